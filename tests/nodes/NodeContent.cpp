/*
 * Writes a small content folder into a per-test temporary directory and builds the engine objects
 * that load it: one atlas page with its region list, a bitmap font whose glyphs are solid blocks
 * on that page, and a one-cue sound pack. The fixture constructor registers property types and
 * node factories, writes the content, mounts the folder as an archive, then loads the atlas
 * collection and the font through a content manager before creating the host, dictionary, sound
 * groups, scene manager and template collection. TestSceneHost owns the timer schedulers it hands
 * out, and step advances the enabled ones. The destructor releases these objects and deletes the
 * folder.
 */
#include "tests/nodes/NodeContent.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/device/ContentProcessors.h"
#include "engine/image/CImage.h"
#include "engine/image/CImageManager.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneNode.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "tests/audio/AudioTestSupport.h"

namespace oskel::test {

const u32 atlas::GridColors[9] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u, 0xffff00ffu,
                                  0xff00ffffu, 0xff800000u, 0xff008000u, 0xff000080u};

namespace {

// Glyph rows on the font page: blocks with gutters of two pixels.
constexpr s32 GlyphGutter = 2;
// Glyph rows start this many pixels apart, whatever the widths of the glyphs on them.
constexpr s32 GlyphRowHeight = 14;
constexpr s32 FontPageWidth = atlas::PageWidth;

// A glyph's block in half-open form: x1 and y1 are one past its last column and row, as fillRect
// expects.
struct SGlyphPlace {
    wchar_t c;
    s32 x0, y0, x1, y1;
};

// Where each glyph's block lies on the font page.
std::vector<SGlyphPlace> glyphPlaces() {
    std::vector<SGlyphPlace> places;
    s32 x = GlyphGutter, y = GlyphGutter;
    // The layout depends only on the character order and widths, so the PNG writer, the font XML
    // and pagePlace each recompute the same positions.
    for (wchar_t c : blockfont::characters()) {
        if (c == L' ') {
            // A space takes an empty box and no room on the row.
            places.push_back({c, 0, 0, 0, 0});
            continue;
        }
        const s32 w = static_cast<s32>(blockfont::glyphWidth(c));
        // Wraps when the glyph plus its trailing gutter would pass the page edge; a glyph of width
        // 5 at x = 2 covers 2..7 and moves x to 9.
        if (x + w + GlyphGutter > FontPageWidth) {
            x = GlyphGutter;
            y += GlyphRowHeight;
        }
        places.push_back({c, x, y, x + w, y + static_cast<s32>(blockfont::GlyphHeight)});
        x += w + GlyphGutter;
    }
    return places;
}

// Handles code points below 0x800 as one or two bytes; 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29
// = 0xA9.
std::string utf8(wchar_t c) {
    std::string out;
    const u32 v = static_cast<u32>(c);
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else {
        out += static_cast<char>(0xc0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3f));
    }
    return out;
}

// Escapes the five XML markup characters so that glyphs such as '<' or '"' can sit inside an
// attribute value.
std::string xmlChar(wchar_t c) {
    switch (c) {
        case L'<':
            return "&lt;";
        case L'>':
            return "&gt;";
        case L'&':
            return "&amp;";
        case L'"':
            return "&quot;";
        case L'\'':
            return "&apos;";
        default:
            return utf8(c);
    }
}

// Prepends a UTF-8 byte order mark and writes in binary mode, so newlines reach the file
// unchanged; missing parent folders are created first.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << "\xef\xbb\xbf" << text;
}

// Fills the half-open rectangle; nothing is drawn when x1 <= x0 or y1 <= y0.
void fillRect(CImage* image, s32 x0, s32 y0, s32 x1, s32 y1, u32 color) {
    for (s32 y = y0; y < y1; ++y)
        for (s32 x = x0; x < x1; ++x)
            image->setPixel(static_cast<u32>(x), static_cast<u32>(y), color);
}

// A file that cannot be opened fails the test but does not stop it; both references are dropped on
// every path.
void writePng(CImage* image, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    CFileSystem* files = new CFileSystemLinux();
    IWritableFile* out = files->createAndWriteFile(stringc(file.string().c_str()));
    EXPECT_NE(out, nullptr) << file;
    if (out) {
        EXPECT_TRUE(getImageManager().writeImage(image, out));
        out->drop();
    }
    files->drop();
}

// Emits one atlas entry: r is left, top, right, bottom from x, y, w, h; b and a default to zero; i
// is always 0, the only atlas file.
std::string region(const char* name, s32 x, s32 y, s32 w, s32 h, f32 bx = 0, f32 by = 0, f32 ax = 0,
                   f32 ay = 0) {
    std::ostringstream s;
    s << "\t<t n=\"" << name << "\" i=\"0\" r=\"" << x << "," << y << "," << x + w << "," << y + h
      << "\" b=\"" << bx << "," << by << "\" a=\"" << ax << "," << ay << "\" />\n";
    return s.str();
}

}  // namespace

std::wstring blockfont::characters() {
    std::wstring chars;
    // Printable ASCII comes first, so space is the first character and lands at the start of the
    // layout.
    for (wchar_t c = 32; c < 127; ++c) chars += c;
    chars += Latin1Letters;
    return chars;
}

bool blockfont::pagePlace(wchar_t c, s32& x0, s32& y0, s32& x1, s32& y1) {
    // A linear search over a freshly computed layout; on a miss it returns false and leaves the
    // outputs untouched, while a space is found with all four at zero.
    for (const SGlyphPlace& g : glyphPlaces()) {
        if (g.c != c) continue;
        x0 = g.x0;
        y0 = g.y0;
        x1 = g.x1;
        y1 = g.y1;
        return true;
    }
    return false;
}

void writeNodeContent(const std::filesystem::path& dir) {
    using namespace atlas;
    // The page: frames above, glyph blocks below.
    CImage* page =
        new CImage(CCreationContext(), ECF_A8R8G8B8, dimension2di(PageWidth, PageHeight));
    // Everything not painted below keeps alpha zero.
    page->fill(0x00000000u);
    fillRect(page, OpaqueX, OpaqueY, OpaqueX + 16, OpaqueY + 16, OpaqueColor);
    fillRect(page, HoledX, HoledY, HoledX + HoledWidth, HoledY + HoledHeight, HoledColor);
    // The hole is punched after the frame is filled, then the band is drawn over the lower rows
    // with the frame's colour and BandAlpha, covering any part of the hole within it.
    fillRect(page, HoledX + HoleX0, HoledY + HoleY0, HoledX + HoleX1, HoledY + HoleY1, 0x00000000u);
    fillRect(page, HoledX, HoledY + BandY0, HoledX + HoledWidth, HoledY + HoledHeight,
             (BandAlpha << 24) | (HoledColor & 0x00ffffffu));
    fillRect(page, TrimmedX, TrimmedY, TrimmedX + TrimmedWidth, TrimmedY + TrimmedHeight,
             TrimmedColor);
    for (s32 cell = 0; cell < 9; ++cell) {
        // Cells run row by row: cell 4 is column 1, row 1.
        const s32 x = GridX + (cell % 3) * GridCell, y = GridY + (cell / 3) * GridCell;
        fillRect(page, x, y, x + GridCell, y + GridCell, GridColors[cell]);
    }
    fillRect(page, DotX, DotY, DotX + DotSize, DotY + DotSize, 0xffffffffu);
    for (const SControlFrame* f : ControlFrames)
        fillRect(page, f->x, f->y, f->x + f->width, f->y + f->height, f->color);
    // Glyph blocks are drawn relative to the font page's origin, matching the r values written to
    // the font file.
    for (const SGlyphPlace& g : glyphPlaces())
        fillRect(page, FontPageX + g.x0, FontPageY + g.y0, FontPageX + g.x1, FontPageY + g.y1,
                 0xffffffffu);
    writePng(page, dir / "atlases" / "NodeAtlas.png");
    page->drop();

    std::string collection =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AtlasTextureCollection>\n";
    collection += "\t<a f=\"NodeAtlas.png\" />\n";
    collection += region(Opaque, OpaqueX, OpaqueY, 16, 16);
    collection += region(Holed, HoledX, HoledY, HoledWidth, HoledHeight);
    // The same pixels as Holed, with nonzero before and after trim offsets.
    collection +=
        region(HoledTrimmed, HoledX, HoledY, HoledWidth, HoledHeight, HoledTrimX, HoledTrimY, 3, 2);
    collection += region(Trimmed, TrimmedX, TrimmedY, TrimmedWidth, TrimmedHeight, TrimBeforeX,
                         TrimBeforeY, TrimAfterX, TrimAfterY);
    collection += region(Grid, GridX, GridY, 3 * GridCell, 3 * GridCell);
    collection += region(Dot, DotX, DotY, DotSize, DotSize);
    for (const SControlFrame* f : ControlFrames)
        collection += region(f->name, f->x, f->y, f->width, f->height);
    // The font page region spans the full width from FontPageY down to the bottom of the page.
    collection += region(FontPage, FontPageX, FontPageY, PageWidth, PageHeight - FontPageY);
    collection += "</AtlasTextureCollection>\n";
    writeFile(dir / CollectionFile, collection);

    // The font: its first page is the atlas region, its second a file that does not exist.
    std::ostringstream font;
    font << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Font Type=\"Bitmap\">\n";
    font << "\t<Properties>\n\t\t<float Name=\"OriginalSize\" Value=\"" << blockfont::OriginalSize
         << "\" />\n\t</Properties>\n";
    font
        << "\t<Texture Filename=\"BlockPage.png\" />\n\t<Texture Filename=\"MissingPage.png\" />\n";
    for (const SGlyphPlace& g : glyphPlaces()) {
        const bool space = g.c == L' ';
        // The character MissingPageChar points at texture index 1, the page file that is never
        // written.
        const bool missing = g.c == blockfont::MissingPageChar;
        // A space has no offsets and no drop below, and advances by SpaceAdvance instead of
        // GlyphSpacing.
        font << "\t<c c=\"" << xmlChar(g.c) << "\" r=\"" << g.x0 << "," << g.y0 << "," << g.x1
             << "," << g.y1 << "\" b=\"" << (space ? 0.0f : blockfont::GlyphOffsetX) << ","
             << (space ? 0.0f : blockfont::GlyphOffsetY) << "\" a=\""
             << (space ? blockfont::SpaceAdvance : blockfont::GlyphSpacing) << ","
             << (space ? 0.0f : blockfont::GlyphBelow) << "\" i=\"" << (missing ? 1 : 0)
             << "\" />\n";
    }
    // Both characters of the kerning pair go together in one c attribute.
    font << "\t<k c=\"" << xmlChar(blockfont::KernFirst) << xmlChar(blockfont::KernSecond)
         << "\" k=\"" << blockfont::KernOffset << "\" />\n";
    font << "</Font>\n";
    writeFile(dir / blockfont::FontFile, font.str());

    // The sound pack: one cue of a short WAV tone.
    const Bytes wav = makeWav16(makeTones(2205, 22050, {440.0}), 1, 22050);
    std::filesystem::create_directories(dir / "sounds");
    // Written directly rather than through writeFile, which would put a text byte order mark in
    // front of the audio data.
    std::ofstream(dir / "sounds" / "beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    writeFile(dir / sounds::PackFile,
              std::string(
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SoundPack>\n\t<SoundCue Name=\"") +
                  sounds::Cue +
                  "\" GroupID=\"0\" Vol=\"1.0\">\n\t\t<Sound Filename=\"beep.wav\" "
                  "/>\n\t</SoundCue>\n</SoundPack>\n");
}

// ---- The host ----

CTimerScheduler* TestSceneHost::createDrivenScheduler() {
    auto* scheduler = new CTimerScheduler();
    // The host keeps a reference, so the returned pointer stays valid until releaseDrivenScheduler
    // drops it.
    schedulers.emplace_back(scheduler);
    return scheduler;
}

void TestSceneHost::releaseDrivenScheduler(CTimerScheduler* scheduler) {
    // Removes by pointer identity; a scheduler that was never handed out leaves the list
    // unchanged.
    schedulers.erase(std::remove_if(schedulers.begin(), schedulers.end(),
                                    [scheduler](const CRefPtr<CTimerScheduler>& s) {
                                        return s.get() == scheduler;
                                    }),
                     schedulers.end());
}

void TestSceneHost::step(u32 elapsedMs) {
    // Iterates over a copy, so an update that creates or releases schedulers neither invalidates
    // the loop nor frees a scheduler in mid-update.
    std::vector<CRefPtr<CTimerScheduler>> current = schedulers;
    for (const CRefPtr<CTimerScheduler>& scheduler : current)
        if (scheduler->isEnabled()) scheduler->update(elapsedMs);
}

// ---- The fixture ----

NodeContentFixture::NodeContentFixture(IVideoDriver* videoDriver) {
    // Registration has to precede the first load, since loading the atlas and the font below
    // depends on these types.
    registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
    registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
    registerEngineNodes(CNodeFactory::instance());

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "content";
    // Parameterised test names contain '/', which would otherwise create nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and test name keep concurrent runs and separate tests out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("oskel-nodes-" + std::to_string(::getpid()) + "-" + name);
    // Clears any leftovers from an earlier run of the same name before writing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    writeNodeContent(dir);

    fileSystem = new CFileSystemLinux();
    // The result is discarded; a failed mount shows up as the null atlas or font expectations
    // below.
    static_cast<void>(fileSystem->addArchive(stringc(dir.string().c_str()), false, false));
    driver = videoDriver;
    // Only a driver created here is marked as owned, and only that one is dropped in the
    // destructor.
    if (!driver) {
        driver = createMemoryTextureDriver(SDeviceParameters(), nullptr);
        m_ownDriver = true;
    }
    // As the game makes its textures: without mipmaps.
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    processors = createContentProcessors(driver, nullptr, fileSystem);
    manager = new CContentManager(fileSystem, processors);

    m_atlas = manager->getContentByPath(TypeCodeAtlasCollection, atlas::CollectionFile, true);
    EXPECT_NE(m_atlas, nullptr);
    CResource* font = manager->getContentByPath(TypeCodeFont, blockfont::FontFile, true);
    m_font = dynamic_cast<CFont*>(font);
    // A loaded resource that is not a font is dropped at once, and the null m_font fails the
    // expectation.
    if (font && !m_font) font->drop();
    EXPECT_NE(m_font, nullptr);

    host = makeRef<TestSceneHost>();
    dictionary = makeRef<CTextDictionary>(fileSystem);
    soundGroups = makeRef<CSoundGroupManager>();
    // The host holds raw pointers; the fixture's own references keep both objects alive for its
    // lifetime.
    host->dictionary = dictionary.get();
    host->soundGroups = soundGroups.get();
    sceneManager = makeRef<SceneManager>(CCreationContext(manager, ""));
    sceneManager->setHost(host.get());
    templates = makeRef<TemplateCollectionNode>(CCreationContext(manager, ""));
    sceneManager->setTemplateCollection(templates.get());
}

NodeContentFixture::~NodeContentFixture() {
    // The scene manager and templates are released first, while the manager they were created with
    // still exists.
    sceneManager = nullptr;
    templates = nullptr;
    if (m_font) m_font->drop();
    if (m_atlas) m_atlas->drop();
    manager->drop();
    processors->drop();
    if (m_ownDriver) driver->drop();
    host = nullptr;
    soundGroups = nullptr;
    dictionary = nullptr;
    fileSystem->drop();
    std::filesystem::remove_all(dir);
}

CAtlasTexture* NodeContentFixture::frame(const char* name) const {
    // Null when no content of that name is found or it is not an atlas texture.
    return dynamic_cast<CAtlasTexture*>(
        manager->findContent(TypeCodeAtlasTexture, CCreationContext(manager, name)));
}

void NodeContentFixture::writeText(const std::string& name, const std::string& text) const {
    // The file lands in the mounted folder and gets a byte order mark like the generated content.
    writeFile(dir / name, text);
}

SceneNode* NodeContentFixture::showScene() {
    CRefPtr<SceneNode> scene = makeRef<SceneNode>(CCreationContext(manager, ""));
    scene->setBounds(800.0f, 600.0f);
    // The local reference ends on return, so the pointer stays valid only while the scene manager
    // holds the scene.
    EXPECT_TRUE(sceneManager->setScene(scene.get()));
    return scene.get();
}

void NodeContentFixture::step(u32 elapsedMs, u32 times) {
    // Runs separate ticks: step(10, 3) gives three 10 ms updates, not one of 30 ms.
    for (u32 i = 0; i < times; ++i) host->step(elapsedMs);
}

}  // namespace oskel::test
