/*
 * Tests the content manager's caching, loading, path resolution, registration, saving and event
 * forwarding. They use a text resource whose first character picks its sharing mode, and a text
 * processor that counts loads and can be made to fail or to refuse a save. Each fixture test
 * creates a file system, a processor registry holding the text processor, and a content manager
 * over both, inside a temporary directory for that test. Files are written with put and fetched
 * with get. The tests then check reference counts, load counts, cache sizes, log lines and file
 * contents on disk.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/CContentManager.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryFile.h"
#include "tests/support/TestSupport.h"

using namespace oskel;

namespace {

// kTextType is the fixture processor's default type; kOtherType routes a resource to a second
// processor in the priority test.
constexpr u32 kTextType = makeTypeCode('t', 'e', 'x', 't');
constexpr u32 kOtherType = makeTypeCode('o', 't', 'h', 'r');

// A resource holding a file's text. Its first character sets its sharing: 'S' shared, 'N' not
// cached, anything else cloned per request.
class TextResource : public CResource {
public:
    // Flags come only from the first character: "Shared" gives ERF_SHARED and "Not cached" gives
    // ERF_NOT_CACHED. "Clone me", or an empty text, keeps the default flags, which are the
    // cloned-per-request case.
    TextResource(const CCreationContext& context, std::string text, u32 type = kTextType)
        : CResource(context), text(std::move(text)), type(type) {
        if (!this->text.empty() && this->text[0] == 'S') setSharingFlags(ERF_SHARED);
        if (!this->text.empty() && this->text[0] == 'N') setSharingFlags(ERF_NOT_CACHED);
    }
    // The copy goes through the same constructor, so it takes its sharing flags from the same text
    // as the prototype it was cloned from.
    CResource* clone() const override {
        return new TextResource(getCreationContext(), text, type);
    }
    u32 getTypeCode() const override { return type; }
    std::string text;
    u32 type;
};

class TextProcessor : public IContentProcessor {
public:
    explicit TextProcessor(u32 type = kTextType, s32 priority = 0, std::vector<std::string>* calls = nullptr)
        : type(type), priority(priority), calls(calls) {}
    s32 getPriority() const override { return priority; }
    u32 getTypeCode() const override { return type; }
    // The whole file is read into a string sized by getSize. Contents of exactly "fail" yield
    // nullptr to simulate a failed load. The counter goes up before that check, so failed attempts
    // are counted too, and the failed-load test relies on this.
    CResource* load(IContentManager*, IReadableFile* file, const CCreationContext& context) override {
        ++loads;
        std::string text(static_cast<size_t>(file->getSize()), '\0');
        file->read(text.data(), static_cast<u32>(text.size()));
        if (text == "fail") return nullptr;
        return new TextResource(context, text, type);
    }
    // The static_cast assumes every resource saved here is a TextResource. The text "refuse" makes
    // the processor reject the save before anything is written.
    bool canSave(const CResource* resource) const override {
        return resource && static_cast<const TextResource*>(resource)->text != "refuse";
    }
    // rfind(prefix, 0) == 0 is a prefix test. "broken half" is written in full but reported as
    // failed, so tests can check that the manager throws away output that the processor declared
    // bad.
    bool save(IContentManager*, CResource* resource, IWritableFile* file, void*) override {
        const std::string& text = static_cast<TextResource*>(resource)->text;
        const bool written = file->write(text.data(), static_cast<u32>(text.size())) == static_cast<s32>(text.size());
        return written && text.rfind("broken", 0) != 0;  // "broken..." is written, then fails
    }
    // Each call records "priority:event type id:cache size". This lets the priority test check the
    // order of calls, which processors were reached, and how many entries each cache held.
    void onContentEvent(CEvent* event, ContentNameMap& cache) override {
        if (calls)
            calls->push_back(std::to_string(priority) + ":" + std::to_string(event->getTypeId()) + ":" +
                             std::to_string(cache.size()));
    }
    u32 type;
    s32 priority;
    std::vector<std::string>* calls;
    int loads = 0;
};

// Each test gets a fresh manager, so caches, path stacks and failed-load records never carry over
// between tests.
struct ContentFixture : ::testing::Test {
    std::filesystem::path dir;
    CFileSystem* fs = new CFileSystemLinux();
    CContentProcessorsManager* processors = new CContentProcessorsManager();
    TextProcessor* text = new TextProcessor();
    CContentManager* cm = nullptr;

    // The process id and test name in the directory name keep concurrent runs and separate tests
    // from sharing files. The processor is registered before the manager is built over the
    // registry.
    ContentFixture() {
        dir = std::filesystem::temp_directory_path() /
              ("oskel-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        processors->registerProcessor(text);
        cm = new CContentManager(fs, processors);
    }
    // The manager is dropped first, so its cache releases resources while the processors and file
    // system still exist.
    ~ContentFixture() override {
        cm->drop();
        text->drop();
        processors->drop();
        fs->drop();
        std::filesystem::remove_all(dir);
    }
    // Parent directories are created so nested names like "scenes/images/a.png" work. The returned
    // value is the full path, ready to pass to get.
    stringc put(const std::string& name, const std::string& content) {
        const std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return stringc(p.string().c_str());
    }
    // When relative is true, the manager resolves the name against its path stack instead of
    // treating it as given.
    TextResource* get(const stringc& path, bool relative = false, u32 type = kTextType) {
        return static_cast<TextResource*>(cm->getContentByPath(type, path, relative));
    }
};

}  // namespace

TEST_F(ContentFixture, SharedResourcesAreOneObjectWithAReferencePerCaller) {
    const stringc path = put("a.txt", "Shared");
    TextResource* a = get(path);
    TextResource* b = get(path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // After both drops the count is back to 1, which is the cache's own reference.
    EXPECT_EQ(a->getReferenceCount(), 3);  // the cache and two callers
    EXPECT_EQ(text->loads, 1);
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, path)), a);
    EXPECT_EQ(a->getContentManager(), cm);
    EXPECT_STREQ(a->getName().c_str(), path.c_str());
    a->drop();
    b->drop();
    EXPECT_EQ(a->getReferenceCount(), 1);
}

// The cached object serves only as a prototype with count 1. Each request returns a new clone
// owned only by its caller, yet the file is loaded just once.
TEST_F(ContentFixture, ClonedResourcesNeverHandOutThePrototype) {
    const stringc path = put("scene.txt", "Clone me");
    TextResource* a = get(path);
    TextResource* b = get(path);
    CResource* prototype = cm->findContent(kTextType, CCreationContext(cm, path));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, prototype);
    EXPECT_NE(b, prototype);
    EXPECT_EQ(a->text, "Clone me");
    EXPECT_EQ(text->loads, 1);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(prototype->getReferenceCount(), 1);
    a->drop();
    b->drop();
}

// A not-cached resource is loaded again on every request and never enters the cache, so each copy
// has a single reference.
TEST_F(ContentFixture, NotCachedResourcesAreLoadedEveryTime) {
    const stringc path = put("collection.txt", "Not cached");
    TextResource* a = get(path);
    TextResource* b = get(path);
    EXPECT_NE(a, b);
    EXPECT_EQ(text->loads, 2);
    EXPECT_EQ(cm->getCachedCount(kTextType), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1);
    a->drop();
    b->drop();
}

// The empty path and the missing file never reach the processor; only bad.txt does, so loads is 1.
// None of these three cases writes a log line.
TEST_F(ContentFixture, MissingPathsFilesAndFailedLoads) {
    test::LogCapture logs;
    EXPECT_EQ(get(""), nullptr);
    EXPECT_EQ(get(stringc((dir / "nothing.txt").string().c_str())), nullptr);
    EXPECT_EQ(get(put("bad.txt", "fail")), nullptr);
    EXPECT_EQ(text->loads, 1);
    EXPECT_TRUE(logs.lines().empty());

    // A type without a processor says so, with the decimal type code.
    EXPECT_EQ(get(put("font.ofnt", "x"), false, TypeCodeFont), nullptr);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].text, "CContentManager");
    // put is called again only to rebuild the same path string; it rewrites the same content to
    // the same file.
    EXPECT_EQ(logs.lines()[0].hint, "IContentProcessor for the content " +
                                        std::string(put("font.ofnt", "x").c_str()) +
                                        " and type #1953394534 not found");
    EXPECT_EQ(logs.lines()[0].level, LogWarning);
    // A null file yields nullptr without a log line, since the log still holds exactly one entry.
    EXPECT_EQ(cm->getContent(kTextType, nullptr), nullptr);
}

// The pushed entry is a file path, so relative names resolve against its directory:
// dir/scenes/menu plus "../images/a.png" gives dir/scenes/images/a.png. getRelativePath maps that
// result back to the same relative name.
TEST_F(ContentFixture, RelativeNamesResolveAgainstThePathStack) {
    put("scenes/images/a.png", "Shared image");
    cm->pushPath(stringc((dir / "scenes/menu/Main.oscn").string().c_str()));
    TextResource* r = get("../images/a.png", true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getName(), stringc((dir / "scenes/images/a.png").string().c_str()));
    EXPECT_EQ(cm->getRelativePath(stringc((dir / "scenes/images/a.png").string().c_str())),
              stringc("../images/a.png"));
    r->drop();
    cm->popPath();
    // Two pops follow one push. The depth check shows the bottom entry survives, and relative
    // names at that level come back unchanged.
    cm->popPath();  // the bottom entry stays
    EXPECT_EQ(cm->getPathDepth(), 1u);
    EXPECT_EQ(cm->getAbsolutePath("x/y.png"), stringc("x/y.png"));
}

// The 18-byte memory file is keyed by its name "memory/thing.txt". Because the text starts with
// 'S', both requests return one shared object.
TEST_F(ContentFixture, ContentFromAnOpenFileIsKeyedByItsName) {
    char data[] = "Shared from memory";
    CMemoryFile* file = new CMemoryFile(data, 18, "memory/thing.txt", false);
    TextResource* a = static_cast<TextResource*>(cm->getContent(kTextType, file));
    // The file is rewound so the second request starts from the same position as the first.
    file->seek(0);
    TextResource* b = static_cast<TextResource*>(cm->getContent(kTextType, file));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->text, "Shared from memory");
    // The lookup by path hits the cache entry made from the memory file and adds a third caller
    // reference, so three drops follow.
    EXPECT_EQ(get("memory/thing.txt"), a);  // the same key by path, without touching the disk
    a->drop();
    b->drop();
    a->drop();
    file->drop();
}

// Registration adds a cache reference to first, taking it to 2. A second object under the same
// name is refused and keeps only its creator's reference.
TEST_F(ContentFixture, RegistrationAndRelease) {
    TextResource* first = new TextResource(CCreationContext(cm, "reg/one"), "Shared");
    TextResource* second = new TextResource(CCreationContext(cm, "reg/one"), "Shared");
    EXPECT_TRUE(cm->registerContent(first));
    EXPECT_FALSE(cm->registerContent(second));
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_EQ(second->getReferenceCount(), 1);
    // Registered under another name (as collections register their members).
    EXPECT_TRUE(cm->registerContentAs(CCreationContext(cm, "reg/alias"), second));
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, "reg/alias")), second);
    TextResource* notCached = new TextResource(CCreationContext(cm, "reg/n"), "Not cached");
    // Not-cached resources and null are both refused by registerContent.
    EXPECT_FALSE(cm->registerContent(notCached));
    EXPECT_FALSE(cm->registerContent(nullptr));

    // Unregistering drops what is stored under the resource's own name.
    cm->unregisterContent(second);  // its own name holds `first`
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, "reg/one")), nullptr);

    // freeUnreferenced keeps what others hold and frees the rest.
    TextResource* kept = new TextResource(CCreationContext(cm, "reg/kept"), "Shared");
    TextResource* loose = new TextResource(CCreationContext(cm, "reg/loose"), "Shared");
    cm->registerContent(kept);
    cm->registerContent(loose);
    loose->drop();
    cm->freeUnreferenced();
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, "reg/kept")), kept);
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, "reg/loose")), nullptr);
    EXPECT_EQ(cm->findContent(kTextType, CCreationContext(cm, "reg/alias")), second);
    // releaseAll empties the cache and drops its references, leaving kept with its creator's one.
    cm->releaseAll();
    EXPECT_EQ(cm->getCachedCount(kTextType), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    for (TextResource* r : {first, second, notCached, kept}) r->drop();
}

// With caching off, an already cached object is still returned with an added reference: 3 means
// the cache plus two callers.
TEST_F(ContentFixture, CachingOffStillGivesTheCallerAReference) {
    const stringc path = put("off.txt", "Shared");
    TextResource* cached = get(path);
    cm->setCacheEnabled(false);
    EXPECT_FALSE(cm->isCacheEnabled());
    TextResource* again = get(path);
    EXPECT_EQ(again, cached);
    EXPECT_EQ(cached->getReferenceCount(), 3);
    again->drop();
    // A fresh load is not cached and belongs to the caller.
    TextResource* fresh = get(put("fresh.txt", "Shared"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getReferenceCount(), 1);
    EXPECT_EQ(cm->getCachedCount(kTextType), 1u);
    fresh->drop();
    cached->drop();
}

// Saving picks the processor by the type code passed in. With no processor for the font type, the
// save returns false and logs one warning.
TEST_F(ContentFixture, SavingGoesThroughTheProcessor) {
    test::LogCapture logs;
    TextResource* r = new TextResource(CCreationContext(cm, "x"), "Shared text");
    const stringc out((dir / "saved.txt").string().c_str());
    EXPECT_TRUE(cm->saveContent(kTextType, r, out, nullptr));
    std::ifstream in(out.c_str());
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "Shared text");
    EXPECT_FALSE(cm->saveContent(TypeCodeFont, r, out, nullptr));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].hint,
              "IContentProcessor for saving the content " + std::string(out.c_str()) +
                  " of type #1953394534 not found");
    r->drop();
}

// A save that fails, or that the processor refuses, leaves the target as it was and no file
// beside it.
TEST_F(ContentFixture, FailedSavesLeaveTheTargetAlone) {
    // Each failing text is tried both over an existing target and with no target.
    struct Case {
        const char* text;
        bool existing;
    };
    const Case cases[] = {{"broken half", true}, {"broken half", false}, {"refuse", true}, {"refuse", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.existing ? ", over a file" : ", no file"));
        // The directory is recreated for every case, so files left by an earlier case cannot
        // affect the file count.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const stringc out = c.existing ? put("target.txt", "old content") : stringc((dir / "target.txt").string().c_str());
        TextResource* r = new TextResource(CCreationContext(cm, "x"), c.text);
        EXPECT_FALSE(cm->saveContent(kTextType, r, out, nullptr));
        r->drop();
        EXPECT_EQ(std::filesystem::exists(out.c_str()), c.existing);
        if (c.existing) {
            std::ifstream in(out.c_str());
            std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(kept, "old content");
        }
        // Only the old target may remain after a failed save, which shows no temporary or partial
        // file was left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
                  c.existing ? 1 : 0);
    }
    // A good save replaces the old file.
    const stringc out = put("target.txt", "old content");
    TextResource* r = new TextResource(CCreationContext(cm, "x"), "new");
    EXPECT_TRUE(cm->saveContent(kTextType, r, out, nullptr));
    r->drop();
    std::ifstream in(out.c_str());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "new");
}

// The second processor for the same type is refused with a warning and gets no extra reference;
// null is ignored. That leaves one processor.
TEST(ContentProcessors, RegistrationLookupAndDriverEvents) {
    test::LogCapture logs;
    CContentProcessorsManager* pm = new CContentProcessorsManager();
    TextProcessor* font = new TextProcessor(TypeCodeFont);
    TextProcessor* font2 = new TextProcessor(TypeCodeFont);
    pm->registerProcessor(font);
    pm->registerProcessor(font2);
    pm->registerProcessor(nullptr);
    EXPECT_EQ(pm->getProcessorCount(), 1u);
    EXPECT_EQ(pm->getProcessor(TypeCodeFont), font);
    EXPECT_EQ(pm->getProcessor(TypeCodeImage), nullptr);
    EXPECT_EQ(font2->getReferenceCount(), 1);
    EXPECT_TRUE(logs.contains("CContentProcessorsManager", LogWarning));
    EXPECT_EQ(logs.lines()[0].hint, "IContentProcessor for the type #1953394534 is already present");
    // The registry's category mask is exactly CategoryDevice.
    EXPECT_EQ(pm->getCategoryMask(), static_cast<u32>(CategoryDevice));
    font->drop();
    font2->drop();
    pm->drop();
}

// text gets priority 1 and the other-type processor priority 5. The processor with priority -3
// handles a type with nothing cached, and the expected calls show it is never reached.
TEST_F(ContentFixture, DeviceEventsReachTheProcessorsOfCachedTypesByPriority) {
    std::vector<std::string> calls;
    TextProcessor* late = new TextProcessor(kOtherType, 5, &calls);
    TextProcessor* unused = new TextProcessor(makeTypeCode('n', 'o', 'n', 'e'), -3, &calls);
    text->calls = &calls;
    text->priority = 1;
    processors->registerProcessor(late);
    processors->registerProcessor(unused);
    TextResource* a = get(put("a.txt", "Shared"));
    TextResource* b = get(put("b.txt", "Shared"), false, kOtherType);
    CEvent* e = new CEventDeviceVideoDriverReleasing();
    EXPECT_FALSE(cm->dispatchEvent(DispatchSelfThenChildren, e));
    e->drop();
    // The calls go in ascending priority, text first and then late. Each cache held one entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:9:1", "5:9:1"}));
    a->drop();
    b->drop();
    late->drop();
    unused->drop();
}

// The same resource is saved three times: failing into an empty spot, failing over an old file,
// then succeeding once its text no longer starts with "broken".
TEST_F(ContentFixture, FailedSavesLeaveNoFile) {
    TextResource* r = new TextResource(CCreationContext(cm, "x"), "broken half-written text");
    const stringc out((dir / "failed.txt").string().c_str());
    EXPECT_FALSE(cm->saveContent(kTextType, r, out, nullptr));
    EXPECT_FALSE(std::filesystem::exists(out.c_str()));
    // A file that was there stays as it was rather than being replaced by a broken one.
    put("failed.txt", "old");
    EXPECT_FALSE(cm->saveContent(kTextType, r, out, nullptr));
    std::ifstream kept(out.c_str());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "old");
    r->text = "fine";
    EXPECT_TRUE(cm->saveContent(kTextType, r, out, nullptr));
    EXPECT_TRUE(std::filesystem::exists(out.c_str()));
    r->drop();
}

// A scene file that opens but fails to load (a damaged main menu asked for at every step time)
// is read once: asked for again it gives none at once, so its errors are logged once. Files of
// other kinds are read again (they may fail for a while: no audio driver yet); any file after
// the cache is released, or the failures are forgotten, is read again; a missing file is looked
// for again every time (it may appear).
TEST_F(ContentFixture, AFileThatFailedToLoadIsNotReadAgain) {
    // A separate processor for the scene type keeps its load count apart from the text processor's
    // count.
    TextProcessor* scenes = new TextProcessor(TypeCodeSceneNode);
    processors->registerProcessor(scenes);
    const stringc bad = put("menu.txt", "fail");
    // Five requests load the file only once; the later four return nullptr from the recorded
    // failure.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get(bad, false, TypeCodeSceneNode), nullptr) << i;
    EXPECT_EQ(scenes->loads, 1);
    // For the text type each request reads the file again, so loads reaches 2.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(get(bad), nullptr) << i;
    EXPECT_EQ(text->loads, 2);
    // Once the failures are forgotten, the scene file is read again, taking the scene load count
    // to 2.
    cm->forgetFailedLoads();
    EXPECT_EQ(get(bad, false, TypeCodeSceneNode), nullptr);
    EXPECT_EQ(scenes->loads, 2);
    scenes->drop();

    const stringc later = stringc((dir / "later.txt").string().c_str());
    // A missing path records nothing, so the file is found once it has been written.
    EXPECT_EQ(get(later), nullptr);
    put("later.txt", "here");
    TextResource* found = get(later);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text, "here");
    found->drop();
    const int loadsBefore = text->loads;

    // releaseAll also clears the failure record, so the mended scene file loads. The text
    // processor's count stays unchanged because the scene processor handled that load.
    cm->releaseAll();
    put("menu.txt", "mended");
    CResource* mended = get(bad, false, TypeCodeSceneNode);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(static_cast<TextResource*>(mended)->text, "mended");
    mended->drop();
    EXPECT_EQ(text->loads, loadsBefore);
}
