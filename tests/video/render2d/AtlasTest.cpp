// Atlas textures and atlas collections through the real content manager: regions on pages of
// any size, frame names, registration under normalised names, save and load, the whole-image
// processor, and pages without a driver texture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/io/CXmlWriter.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/AtlasTextureCollection.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "tests/support/TestSupport.h"
#include "tests/video/render2d/RenderContentFixture.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// The texts of one region element's attributes, each written under the attribute letter of its
// field.
struct Region {
    std::string n, i, r, b, a;
};

// A collection file: the pages, then the regions; an empty attribute text leaves it out.
void writeCollection(CXmlWriter& w, const std::vector<std::string>& pages, const std::vector<Region>& regions,
                     bool regionsFirst = false) {
    // The file is the AtlasTextureCollection root, then one a element per page with its path in f,
    // then one t element per region.
    w.writeElement(L"AtlasTextureCollection");
    w.writeLineBreak();
    auto writePages = [&] {
        for (const std::string& page : pages) {
            w.writeElement(L"a", true, L"f", widenLatin1(page.c_str()).c_str());
            w.writeLineBreak();
        }
    };
    // regionsFirst puts the t elements ahead of every a element, so a region is read before any
    // page exists.
    if (!regionsFirst) writePages();
    for (const Region& region : regions) {
        // The names and values are built anew for each region, so an attribute left out of one
        // region never carries over to the next.
        array<stringw> names, values;
        auto put = [&](const wchar_t* name, const std::string& value) {
            if (value.empty()) return;
            names.push_back(name);
            values.push_back(widenLatin1(value.c_str()));
        };
        put(L"n", region.n);
        put(L"i", region.i);
        put(L"r", region.r);
        put(L"b", region.b);
        put(L"a", region.a);
        w.writeElement(L"t", true, names, values);
        w.writeLineBreak();
    }
    if (regionsFirst) writePages();
    w.writeClosingTag(L"AtlasTextureCollection");
}

class AtlasTest : public RenderContentFixture {
protected:
    using AtlasCollectionPtr = CRefPtr<AtlasTextureCollection>;

    // fromRaw takes over the reference the lookup returns, so setting the pointer to nullptr
    // releases the collection; through lets a second manager be asked.
    AtlasCollectionPtr load(const std::string& file, CContentManager* through = nullptr) {
        CContentManager* m = through ? through : manager;
        return AtlasCollectionPtr::fromRaw(
            as<AtlasTextureCollection>(m->getContentByPath(TypeCodeAtlasCollection, file.c_str(), false),
                                       TypeCodeAtlasCollection));
    }
    // The registered region of the name (no reference taken), or none.
    CAtlasTexture* find(const std::string& name, CContentManager* through = nullptr) const {
        CContentManager* m = through ? through : manager;
        return as<CAtlasTexture>(m->findContent(TypeCodeAtlasTexture, CCreationContext(m, name.c_str())),
                                 TypeCodeAtlasTexture);
    }
};

TEST_F(AtlasTest, RegionsOnPagesOfAnySizeHaveTheirCoordinatesAndSettings) {
    // These page sizes make the expected coordinates easy to check: 100x50 for region 0 and 30x70
    // for region 1.
    writePng("pages/p0.png", 100, 50);
    writePng("pages/p1.png", 30, 70);
    const std::string file = writeXml("atlases/Menu.xml", [](CXmlWriter& w) {
        writeCollection(w, {"../pages/p0.png", "../pages/p1.png"},
                        {{"Coin0007.png", "0", "10,20,30,40", "1.5,-2", "3,4"},
                         {"Button.png", "1", "3 7 ; 27 ; 70", "", ""}});
    });
    LogCapture log;
    auto collection = load(file);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->getRegionCount(), 2u);
    EXPECT_TRUE(log.contains("Added atlas texture"));

    CAtlasTexture* coin = find("Coin0007.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin, collection->getRegion(0));
    // Pixel rectangle 10,20,30,40 on the 100x50 page gives 10/100 = 0.1, 20/50 = 0.4, 30/100 = 0.3
    // and 40/50 = 0.8.
    EXPECT_FLOAT_EQ(coin->getTextureCoords().left, 0.1f);
    EXPECT_FLOAT_EQ(coin->getTextureCoords().top, 0.4f);
    EXPECT_FLOAT_EQ(coin->getTextureCoords().right, 0.3f);
    EXPECT_FLOAT_EQ(coin->getTextureCoords().bottom, 0.8f);
    EXPECT_EQ(coin->getBefore(), vector2df(1.5f, -2.0f));
    EXPECT_EQ(coin->getAfter(), vector2df(3.0f, 4.0f));
    // Coin0007.png splits into the base Coin, frame 7 and extension .png.
    EXPECT_STREQ(coin->getBaseName().c_str(), "Coin");
    EXPECT_STREQ(coin->getExtension().c_str(), ".png");
    EXPECT_EQ(coin->getFrameIndex(), 7);
    ASSERT_NE(coin->getTexture(), nullptr);
    EXPECT_EQ(coin->getTexture()->getSize(), dimension2di(100, 50));

    CAtlasTexture* button = find("Button.png");
    ASSERT_NE(button, nullptr);
    // "3 7 ; 27 ; 70" is read across mixed separators; on the 30x70 page it gives 3/30 = 0.1, 7/70
    // = 0.1, 27/30 = 0.9 and 70/70 = 1.0.
    EXPECT_FLOAT_EQ(button->getTextureCoords().left, 0.1f);
    EXPECT_FLOAT_EQ(button->getTextureCoords().top, 0.1f);
    EXPECT_FLOAT_EQ(button->getTextureCoords().right, 0.9f);
    EXPECT_FLOAT_EQ(button->getTextureCoords().bottom, 1.0f);
    // Button's b attribute was empty, so it was left out and the region's before offset reads as
    // zero.
    EXPECT_EQ(button->getBefore(), vector2df(0.0f, 0.0f));

    // A lookup hands out the same shared region, and the page is the cached texture resource.
    CResource* again = manager->getContentByPath(TypeCodeAtlasTexture, "Coin0007.png", false);
    EXPECT_EQ(again, coin);
    // The lookup took a reference that this test must give back.
    if (again) again->drop();
    CResource* page = manager->getContentByPath(TypeCodeTexture, path("pages/p0.png").c_str(), false);
    // Pages are loaded through the same manager, so the region's resource is the cached texture
    // for the page's full path.
    EXPECT_EQ(page, coin->getTextureResource());
    if (page) page->drop();

    // Regions outlive the collection through the cache.
    collection = nullptr;
    // Only the test's pointer to the collection was released; the cache still holds the region and
    // its page texture.
    ASSERT_EQ(find("Coin0007.png"), coin);
    EXPECT_NE(coin->getTexture(), nullptr);
}

TEST_F(AtlasTest, ElementsThatCannotMakeARegionAreSkippedOrRepaired) {
    writePng("p0.png", 64, 32);
    writePng("p1.png", 16, 16);
    const std::string file = writeXml("set.xml", [](CXmlWriter& w) {
        // The third page, missing.png, is never written, so page index 2 names a page that does
        // not load.
        writeCollection(w, {"p0.png", "p1.png", "missing.png"},
                        {{"Frac.png", "0", "10.7, 20.2, 30.9, 31.5", "", ""},
                         {"Short.png", "0", "5 5", "", ""},
                         {"Zero.png", "0", "0,0,0,0", "", ""},
                         {"Page19.png", "1.9", "0,0,8,8", "", ""},
                         {"Negative.png", "-1", "0,0,8,8", "", ""},
                         {"NegativeFraction.png", "-0.5", "0,0,8,8", "", ""},
                         {"TooHigh.png", "3", "0,0,8,8", "", ""},
                         {"NoPage.png", "2", "0,0,8,8", "", ""},
                         {"", "0", "0,0,8,8", "", ""},
                         {"Twice.png", "0", "0,0,16,16", "", ""},
                         {"Twice.png", "1", "0,0,8,8", "", ""}});
    });
    LogCapture log;
    auto collection = load(file);
    ASSERT_TRUE(collection);

    const auto& entries = collection->getEntries();
    ASSERT_EQ(entries.size(), 5u);
    ASSERT_EQ(collection->getRegionCount(), 5u);
    EXPECT_STREQ(entries[0].name.c_str(), "Frac.png");
    // Fractions are cut toward zero: 10.7, 20.2, 30.9 and 31.5 give 10, 20, 30 and 31, which fit
    // the 64x32 page.
    EXPECT_EQ(std::vector<s32>({entries[0].x0, entries[0].y0, entries[0].x1, entries[0].y1}),
              std::vector<s32>({10, 20, 30, 31}));
    // Two numbers leave x1 = y1 = 0: inverted, so the region is left out, with the file's one
    // warning.
    EXPECT_EQ(find("Short.png"), nullptr);
    EXPECT_TRUE(log.contains("Atlas regions that do not fit their page are left out", LogWarning));
    // A region of zero size is a region.
    ASSERT_NE(find("Zero.png"), nullptr);
    // Zero.png has 0,0,0,0, so its right coordinate is 0.
    EXPECT_EQ(find("Zero.png")->getTextureCoords().right, 0.0f);
    // Page 1.9 is page 1.
    EXPECT_EQ(entries[2].page, 1u);
    // Page 1 is the 16x16 picture.
    EXPECT_EQ(find("Page19.png")->getTexture()->getSize(), dimension2di(16, 16));
    // -1 and 3 lie outside the three pages, 2 is the page that does not load, and -0.5 is refused
    // even though cutting it would give 0.
    for (const char* skipped : {"Negative.png", "NegativeFraction.png", "TooHigh.png", "NoPage.png"})
        EXPECT_EQ(find(skipped), nullptr) << skipped;
    // Both regions of one name are held; lookups find the first.
    EXPECT_STREQ(entries[4].name.c_str(), "Twice.png");
    // Entry 3 is the first Twice.png, on page 0.
    EXPECT_EQ(find("Twice.png"), collection->getRegion(3));
    EXPECT_NE(collection->getRegion(4), collection->getRegion(3));
}

// A page that does not load (a cut picture) is asked for once and logged once, however many
// regions lie on it; its regions are left out, those of the other pages stay.
TEST_F(AtlasTest, APageThatFailsIsTriedOnceAndItsRegionsAreLeftOut) {
    const std::string good = writePng("good.png", 16, 16);
    writePng("cut.png", 64, 64);
    // Cutting the file to 60 bytes leaves a picture the image reader cannot finish.
    std::filesystem::resize_file(path("cut.png"), 60);
    std::vector<Region> regions;
    // All five regions name page 1, the cut picture, to show that the failure is handled once
    // rather than once per region.
    for (int i = 0; i < 5; ++i)
        regions.push_back({"OnCut" + std::to_string(i) + ".png", "1", "0,0,8,8", "", ""});
    regions.push_back({"OnGood.png", "0", "0,0,8,8", "", ""});
    const std::string file = writeXml("broken.xml", [&](CXmlWriter& w) {
        writeCollection(w, {"good.png", "cut.png"}, regions);
    });
    LogCapture log;
    auto collection = load(file);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->getRegionCount(), 1u);
    EXPECT_NE(find("OnGood.png"), nullptr);
    EXPECT_EQ(find("OnCut0.png"), nullptr);
    // pageLines counts the collection's own message; every other error line comes from the picture
    // reader.
    size_t pageLines = 0, imageErrors = 0;
    for (const auto& line : log.lines()) {
        if (line.text == "Atlas page does not load") {
            ++pageLines;
            EXPECT_NE(line.hint.find("cut.png"), std::string::npos) << line.hint;
        } else if (line.level == LogError) {
            ++imageErrors;  // the picture's own reader
        }
    }
    EXPECT_EQ(pageLines, 1u);
    EXPECT_GE(imageErrors, 1u);
    EXPECT_LE(imageErrors, 2u);  // one attempt, not one per region
}

// A rectangle that reaches beyond its page would draw other regions' pixels or the whole page
// at every use (a damaged file made every sprite of a menu the whole page): the region is left
// out, and one warning names the collection file, the count and the first with its page.
TEST_F(AtlasTest, RectanglesThatDoNotFitTheirPageAreLeftOutAndLoggedOncePerFile) {
    writePng("p.png", 64, 32);
    const std::string file = writeXml("out.xml", [](CXmlWriter& w) {
        writeCollection(w, {"p.png"},
                        {{"Huge.png", "0", "-5,-5,2147483647,2147483647", "", ""},
                         {"Edge.png", "0", "60,10,70,40", "", ""},
                         {"Off.png", "0", "-50,-40,-10,-1", "", ""},
                         {"Inside.png", "0", "0,0,64,32", "", ""}});
    });
    LogCapture log;
    auto collection = load(file);
    ASSERT_TRUE(collection);
    const auto& e = collection->getEntries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::vector<s32>({e[0].x0, e[0].y0, e[0].x1, e[0].y1}),
              std::vector<s32>({0, 0, 64, 32}));
    for (const char* left : {"Huge.png", "Edge.png", "Off.png"}) EXPECT_EQ(find(left), nullptr) << left;
    EXPECT_NE(find("Inside.png"), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        if (line.level >= LogWarning) lines.push_back(line.text + " | " + line.hint);
    // Exactly one warning is logged: the hint gives the file, the count of three and the first
    // region left out with its page.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Atlas regions that do not fit their page are left out | " + file +
                         ": 3 regions, the first Huge.png on p.png"}));
}

// A picture of 1x1 as a page: every region of it is left out, named by one line with the page.
TEST_F(AtlasTest, APageTooSmallForItsRegionsIsNamed) {
    writePng("tiny.png", 1, 1);
    std::vector<Region> regions;
    // With 40 regions of 8x8 on a 1x1 page, none fits, yet the count and the first name come in a
    // single line.
    for (int i = 0; i < 40; ++i) regions.push_back({"Lot" + std::to_string(i) + ".png", "0", "0,0,8,8", "", ""});
    const std::string file = writeXml("tiny.xml", [&](CXmlWriter& w) { writeCollection(w, {"tiny.png"}, regions); });
    LogCapture log;
    auto collection = load(file);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->getRegionCount(), 0u);
    size_t warnings = 0;
    for (const auto& line : log.lines())
        if (line.level >= LogWarning) {
            ++warnings;
            EXPECT_EQ(line.hint, file + ": 40 regions, the first Lot0.png on tiny.png");
        }
    EXPECT_EQ(warnings, 1u);
}

TEST_F(AtlasTest, RegionBeforeItsPageIsSkipped) {
    writePng("p0.png", 8, 8);
    const std::string file = writeXml("late.xml", [](CXmlWriter& w) {
        // (A fraction above -1 names no page either: with none read yet it would reach past them.)
        writeCollection(w, {"p0.png"},
                        {{"Early.png", "0", "0,0,4,4", "", ""},
                         {"EarlyFraction.png", "-0.5", "0,0,4,4", "", ""}},
                        true);
    });
    auto collection = load(file);
    ASSERT_TRUE(collection);
    // The page after them is still read; only the regions that came before it are lost.
    EXPECT_EQ(collection->getPages().size(), 1u);
    EXPECT_EQ(collection->getRegionCount(), 0u);
    EXPECT_EQ(find("Early.png"), nullptr);
}

// A name is read as a save of the collection writes it, without the characters XML does not
// allow: a region whose name is only such characters is no region (its save would lose it), and
// the others keep the rest of their names, so a collection and its saved copy hold the same
// regions.
TEST_F(AtlasTest, NamesAreReadAsASaveWritesThem) {
    writePng("p0.png", 8, 8);
    const std::string file = path("control.xml");
    {
        // The file is written by hand so that the characters XML does not allow reach it
        // unchanged.
        std::ofstream out(file, std::ios::binary);
        out << "<AtlasTextureCollection>\n<a f=\"p0.png\" />\n"
               "<t n=\"\x01\x02\" i=\"0\" r=\"0,0,1,1\" />\n"
               "<t n=\"Co\x02in.png\" i=\"0\" r=\"0,0,2,2\" />\n"
               "</AtlasTextureCollection>\n";
    }
    auto original = load(file);
    ASSERT_TRUE(original);
    // The first t element's name is made only of such characters, so only the Co...in region
    // remains, under the cleaned name.
    ASSERT_EQ(original->getRegionCount(), 1u);
    EXPECT_STREQ(original->getEntries()[0].name.c_str(), "Coin.png");
    const std::string copy = path("control-copy.xml");
    ASSERT_TRUE(manager->saveContent(TypeCodeAtlasCollection, original.get(), copy.c_str(), nullptr));
    // A fresh manager has nothing registered, so the copy's regions are found as its own and not
    // as the original's.
    CContentManager* fresh = makeManager();
    {
        auto loaded = load(copy, fresh);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->getRegionCount(), 1u);
        EXPECT_STREQ(loaded->getEntries()[0].name.c_str(), "Coin.png");
    }
    // makeManager hands out a reference that the test gives back once the loaded collection is out
    // of scope.
    fresh->drop();
}

TEST_F(AtlasTest, CollectionsAreLoadedAfreshAndKeepTheFirstRegistration) {
    writePng("p0.png", 8, 8);
    const std::string file = writeXml("c.xml", [](CXmlWriter& w) {
        writeCollection(w, {"p0.png"}, {{"Only.png", "0", "0,0,4,4", "", ""}});
    });
    auto first = load(file);
    auto second = load(file);
    ASSERT_TRUE(first && second);
    // Collections are not cached, so each load builds a new object.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(manager->getCachedCount(TypeCodeAtlasCollection), 0u);
    // The name stays registered to the region from the first load; the second load's region is a
    // separate object.
    EXPECT_EQ(find("Only.png"), first->getRegion(0));
    EXPECT_NE(second->getRegion(0), first->getRegion(0));
}

TEST_F(AtlasTest, RegionNamesAreRegisteredAsRelativeLookupsResolveThem) {
    writePng("p0.png", 8, 8);
    const std::string file = writeXml("atlases/names.xml", [](CXmlWriter& w) {
        writeCollection(w, {"../p0.png"},
                        {{"./sprites\\Coin.png", "0", "0,0,4,4", "", ""},
                         {"ui/./panels/../Frame.png", "0", "0,0,4,4", "", ""}});
    });
    auto collection = load(file);
    ASSERT_TRUE(collection);
    ASSERT_EQ(collection->getRegionCount(), 2u);
    // The leading ./ is dropped and the backslash becomes a slash; in the second name, ./ and
    // panels/.. cancel out to ui/Frame.png.
    EXPECT_STREQ(collection->getRegion(0)->getName().c_str(), "sprites/Coin.png");
    EXPECT_STREQ(collection->getRegion(1)->getName().c_str(), "ui/Frame.png");

    // A scene in scenes/ asks for ../sprites/Coin.png relative to itself.
    manager->pushPath("scenes/Menu.oscn");
    CResource* coin = manager->getContentByPath(TypeCodeAtlasTexture, "../sprites/Coin.png", true);
    CResource* frame = manager->getContentByPath(TypeCodeAtlasTexture, "../ui/Frame.png", true);
    // popPath undoes pushPath, so later lookups are no longer relative to the scene.
    manager->popPath();
    EXPECT_EQ(coin, collection->getRegion(0));
    EXPECT_EQ(frame, collection->getRegion(1));
    if (coin) coin->drop();
    if (frame) frame->drop();
}

TEST_F(AtlasTest, SavedCollectionLoadsAsTheSameCollection) {
    writePng("p0.png", 50, 40);
    writePng("p1.png", 20, 10);
    const std::string file = writeXml("orig.xml", [](CXmlWriter& w) {
        // Wrong.png is inverted (9,9 to 1,1) and is left out, so the saved copy should hold two
        // regions.
        writeCollection(w, {"p0.png", "p1.png"},
                        {{"Walk0001.png", "0", "1,2,11,22", "0.5,-1.25", "2,3"},
                         {"Wrong.png", "1", "9,9,1,1", "", ""},
                         {"Big.png", "1", "0,0,20,10", "-4,5", ""}});
    });
    auto original = load(file);
    ASSERT_TRUE(original);
    ASSERT_EQ(original->getRegionCount(), 2u);  // the inverted one is left out
    const std::string copy = path("copy.xml");
    // The save writes the regions that were kept, so the copy has no counterpart for Wrong.png.
    ASSERT_TRUE(manager->saveContent(TypeCodeAtlasCollection, original.get(), copy.c_str(), nullptr));

    CContentManager* fresh = makeManager();
    {
        auto loaded = load(copy, fresh);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->getPages().size(), original->getPages().size());
        for (u32 i = 0; i < loaded->getPages().size(); ++i)
            EXPECT_STREQ(loaded->getPages()[i].c_str(), original->getPages()[i].c_str());
        ASSERT_EQ(loaded->getRegionCount(), original->getRegionCount());
        for (u32 i = 0; i < loaded->getRegionCount(); ++i) {
            const auto& a = original->getEntries()[i];
            const auto& b = loaded->getEntries()[i];
            EXPECT_STREQ(a.name.c_str(), b.name.c_str());
            EXPECT_EQ(a.page, b.page);
            EXPECT_EQ(std::vector<s32>({a.x0, a.y0, a.x1, a.y1}), std::vector<s32>({b.x0, b.y0, b.x1, b.y1}));
            EXPECT_EQ(a.before, b.before);
            EXPECT_EQ(a.after, b.after);
            CAtlasTexture* ra = original->getRegion(i);
            CAtlasTexture* rb = loaded->getRegion(i);
            EXPECT_FLOAT_EQ(ra->getTextureCoords().left, rb->getTextureCoords().left);
            EXPECT_FLOAT_EQ(ra->getTextureCoords().bottom, rb->getTextureCoords().bottom);
            EXPECT_EQ(ra->getBefore(), rb->getBefore());
            EXPECT_EQ(ra->getAfter(), rb->getAfter());
            EXPECT_EQ(ra->getFrameIndex(), rb->getFrameIndex());
            // Each region of the copy is registered in the fresh manager under its saved name.
            EXPECT_EQ(find(b.name.c_str(), fresh), rb);
        }
    }
    fresh->drop();
}

TEST_F(AtlasTest, WholeImageAtlasTextureCoversThePictureOnAPaddedTexture) {
    // With non-power-of-two textures turned off, the 30x20 picture is padded to 32x32.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, false);
    const std::string file = writePng("odd.png", 30, 20);
    LogCapture log;
    CResource* resource = manager->getContentByPath(TypeCodeAtlasTexture, file.c_str(), false);
    CAtlasTexture* atlas = as<CAtlasTexture>(resource, TypeCodeAtlasTexture);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(log.contains("Loaded atlas texture", LogInformation));
    ASSERT_NE(atlas->getTexture(), nullptr);
    EXPECT_EQ(atlas->getTexture()->getSize(), dimension2di(32, 32));
    EXPECT_EQ(atlas->getTextureCoords().left, 0.0f);
    EXPECT_EQ(atlas->getTextureCoords().top, 0.0f);
    // The region covers only the picture: 30/32 = 0.9375 across and 20/32 = 0.625 down.
    EXPECT_FLOAT_EQ(atlas->getTextureCoords().right, 30.0f / 32.0f);
    EXPECT_FLOAT_EQ(atlas->getTextureCoords().bottom, 20.0f / 32.0f);
    EXPECT_EQ(atlas->getBefore(), vector2df(0.0f, 0.0f));
    EXPECT_STREQ(atlas->getExtension().c_str(), ".png");
    // Shared: a second lookup is the same object.
    CResource* again = manager->getContentByPath(TypeCodeAtlasTexture, file.c_str(), false);
    EXPECT_EQ(again, resource);
    if (again) again->drop();
    resource->drop();
    // A missing file gives no atlas texture.
    EXPECT_EQ(manager->getContentByPath(TypeCodeAtlasTexture, path("none.png").c_str(), false), nullptr);
}

struct SplitCase {
    const char* name;
    const char* base;
    const char* extension;
    s32 frame;
};

class AtlasNameSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AtlasNameSplit, SplitsIntoBaseFrameAndExtension) {
    const SplitCase& c = GetParam();
    stringc base, extension;
    s32 frame = 0;
    CAtlasTexture::splitName(c.name, base, extension, frame);
    EXPECT_STREQ(base.c_str(), c.base);
    EXPECT_STREQ(extension.c_str(), c.extension);
    EXPECT_EQ(frame, c.frame);
}

// Digits just before the extension form the frame, and the base keeps any path and other
// characters, such as the dot in Coin.7; a name with no dot gets an empty base and extension and
// frame -1.
INSTANTIATE_TEST_SUITE_P(
    Names, AtlasNameSplit,
    ::testing::Values(SplitCase{"Anim0012.png", "Anim", ".png", 12}, SplitCase{"Button.png", "Button", ".png", -1},
                      SplitCase{"Coin.7.png", "Coin.", ".png", 7}, SplitCase{"Button", "", "", -1},
                      SplitCase{"", "", "", -1}, SplitCase{".png", ".", "", -1},
                      SplitCase{"0042.png", "", ".png", 42}, SplitCase{"fx/Spark0003.tga", "fx/Spark", ".tga", 3},
                      SplitCase{"Big123456789.png", "Big", ".png", 123456789},
                      // Longer digit runs are no frame numbers: they stay in the base name.
                      SplitCase{"Big1234567890.png", "Big1234567890", ".png", -1},
                      SplitCase{"99999999999999999999.png", "99999999999999999999", ".png", -1}));

TEST(AtlasFrameNames, FramesOfASequenceAreNamedWithFourDigits) {
    CAtlasTexture region(CCreationContext(nullptr, "fx/Coin0007.png"), nullptr, SAtlasCoords(), vector2df(),
                         vector2df());
    // Frames are padded to four digits, 8 giving 0008; 12345 is already longer and is kept whole.
    EXPECT_STREQ(region.makeFrameName(8).c_str(), "fx/Coin0008.png");
    EXPECT_STREQ(region.makeFrameName(12345).c_str(), "fx/Coin12345.png");
    // The region was made without a resource, so it has no texture.
    EXPECT_EQ(region.getTexture(), nullptr);
}

struct ScanCase {
    const wchar_t* text;
    std::vector<f32> expected;
    u32 read;
};

class AtlasNumberScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(AtlasNumberScan, ReadsNumbersBetweenAnySeparators) {
    const ScanCase& c = GetParam();
    f32 out[4];
    // The return value counts the numbers read, at most the four asked for.
    EXPECT_EQ(scanAtlasNumbers(c.text, out, 4), c.read);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i], c.expected[i]) << i;
        // Slots that read no number must hold positive zero, not -0.
        EXPECT_FALSE(std::signbit(out[i]) && out[i] == 0.0f) << "negative zero at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AtlasNumberScan,
    ::testing::Values(ScanCase{L"1,2,3,4", {1, 2, 3, 4}, 4}, ScanCase{L"(1 2; 3)", {1, 2, 3, 0}, 3},
                      ScanCase{L"-1.5e1,.5", {-15, 5, 0, 0}, 2}, ScanCase{L"", {0, 0, 0, 0}, 0},
                      ScanCase{L"-", {0, 0, 0, 0}, 1}, ScanCase{L"1;-;2", {1, 0, 2, 0}, 3},
                      ScanCase{L"--5", {0, -5, 0, 0}, 2}, ScanCase{L"1 2 3 4 5 6", {1, 2, 3, 4}, 4}));

// Texture resources made without a driver hold no texture: atlas pages then have no size.
class AtlasWithoutDriverTest : public RenderContentFixture {
protected:
    // false makes the fixture without a driver, so the texture resources hold no texture.
    AtlasWithoutDriverTest() : RenderContentFixture(false) {}
};

TEST_F(AtlasWithoutDriverTest, PagesWithoutATextureAreSkippedWithALogLine) {
    writePng("p0.png", 8, 8);
    const std::string file = writeXml("c.xml", [](CXmlWriter& w) {
        writeCollection(w, {"p0.png"}, {{"A.png", "0", "0,0,4,4", "", ""}});
    });
    LogCapture log;
    CResource* content = manager->getContentByPath(TypeCodeAtlasCollection, file.c_str(), false);
    auto* collection = as<AtlasTextureCollection>(content, TypeCodeAtlasCollection);
    ASSERT_NE(collection, nullptr);
    // The only page has no texture, so it has no size against which A.png could be placed.
    EXPECT_EQ(collection->getRegionCount(), 0u);
    EXPECT_TRUE(log.contains("Atlas page has no texture", LogWarning));
    content->drop();

    log.clear();
    // A whole-image atlas texture fails on the same missing texture and logs the same warning
    // instead of the load message.
    EXPECT_EQ(manager->getContentByPath(TypeCodeAtlasTexture, path("p0.png").c_str(), false), nullptr);
    EXPECT_TRUE(log.contains("Atlas page has no texture", LogWarning));
    EXPECT_FALSE(log.contains("Loaded atlas texture"));
}

}  // namespace
