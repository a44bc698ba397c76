// The asset lint: the real assets/ loaded as the game loads them, on the in-memory texture
// driver and a null audio driver that decodes every sound whole. It fails on any warning or
// error log line and checks that what scene files, fonts, sounds and the game's code name
// resolves.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/audio/CNullAudioDriver.h"
#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/CSoundLoaderRegistry.h"
#include "engine/audio/ISound.h"
#include "engine/audio/SoundCue.h"
#include "engine/audio/SoundPack.h"
#include "engine/content/CContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/device/ContentProcessors.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneContract.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/scene/animation/Animator.h"
#include "engine/scene/animation/KeyFrame.h"
#include "engine/scene/animation/SetProps.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "engine/video/render2d/AtlasTextureCollection.h"
#include "engine/video/render2d/CFont.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "game/app/GApplication.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/app/GSceneContracts.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/minigames/GMiniGameLevels.h"
#include "game/play/GBuildingTypeTables.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/GPlayScreenNames.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GLogosScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/GShopScene.h"
#include "tests/assets/AssetLintWorld.h"
#include "tests/assets/ReachedContent.h"
#include "tests/assets/SourceLiterals.h"
#include "tests/support/FakeSound.h"
#include "tests/support/QuietLogTest.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace oskel::test {
namespace {

// The repository root is fixed at build time. The game's sources are read from its game folder,
// and the assets from assets.
const fs::path SourceDir = BRASQUEL_SOURCE_DIR;
// Every asset name in this file is relative to this root and uses forward slashes. It is also the
// folder mounted as the archive.
const fs::path AssetsDir = SourceDir / "assets";

// What the game loads, in its order, besides the start scene and the tables of the application.
constexpr const char* DictionaryFile = "strings/Dictionary.xml";
// The pack is loaded after the dictionary, and its cues are registered with the sound group
// manager.
constexpr const char* SoundPackFile = "sounds/SoundPack.xml";
// Every .xml file under this folder is loaded as an atlas collection, in sorted order.
constexpr const char* AtlasFolder = "atlases";
// These are only loaded. The references stay in kept, and nothing else reads them.
constexpr const char* ParticleFiles[] = {"scenes/ParticleCollection.xml",
                                         "levels/common/ParticleCollection.xml"};
// The menus' collection. Scene files outside the level folder and those of the mini-games check
// their TemplateName values against it.
constexpr const char* MenuTemplatesFile = "scenes/TemplateCollection.oscn";
constexpr const char* LevelTemplatesFile = "levels/common/TemplateCollection.oscn";
// Scene files under this folder take their templates from the level collection, but for the
// mini-games' folders: they run in the first scene manager, with the menus' collection.
constexpr const char* LevelFolder = "levels/";
// A path such as levels/minigame_x/a.oscn starts with both prefixes, so it takes the menus'
// collection.
constexpr const char* MiniGameFolder = "levels/minigame_";
// A sound's peak must reach this share of full scale.
constexpr double MinimumPeak = 0.01;

// Files the code names whose content comes later. Each must be named by the game's code or by
// the logos file, and must not exist yet: the lint fails on an entry that is no longer pending.
struct SPending {
    // The path as the code or the logos file writes it, relative to the asset root.
    const char* path;
    // The text shown in the problem line when nothing names the path.
    const char* bringer;
};
// While this list is empty, isPending is always false and the pending test has nothing to check.
const std::vector<SPending> PendingFiles = {};

// The match is on the exact string, with no normalising of the path.
bool isPending(const std::string& path) {
    for (const SPending& p : PendingFiles)
        if (path == p.path) return true;
    return false;
}

// Only a regular file counts. A folder at that path gives false.
bool assetExists(const std::string& path) { return fs::is_regular_file(AssetsDir / path); }

std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }

// Every asset file of the extension, by its name from the asset root, sorted.
std::vector<std::string> assetFiles(const std::string& folder, const std::string& extension) {
    // The extension is compared with its dot and case-sensitively. A folder that does not exist
    // makes the iterator throw.
    std::vector<std::string> files;
    // An empty folder name walks the whole asset tree.
    const fs::path root = folder.empty() ? AssetsDir : AssetsDir / folder;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(fs::relative(entry.path(), AssetsDir).generic_string());
    // Sorting keeps both the load order and the problem lists the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// A name inside a file, resolved against the file's folder (both from the asset root).
std::string resolve(const std::string& file, const std::string& name) {
    // For example, resolve("scenes/menu/a.oscn", "../fonts/b.ofnt") gives "scenes/fonts/b.ofnt".
    return (fs::path(file).parent_path() / name).lexically_normal().generic_string();
}

// ---- Sounds decoded whole ----

struct SDecoded {
    u64 frames = 0;     // frames read
    u64 expected = 0;   // frames the decoder announced
    double peak = 0.0;  // the largest sample, as a share of full scale
    std::string error;  // empty when it decoded
};

// The null driver, except that it decodes each sound file whole through the sound loaders and
// records what it found; a file that does not decode gives no sound.
class DecodingAudioDriver : public CNullAudioDriver {
public:
    explicit DecodingAudioDriver(CFileSystem* files) : CNullAudioDriver(files) {}

    // Sounds are keyed by the creation context's name, or by the file name when that is empty. The
    // sound test looks each asset path up by this key.
    ISound* createSound(IReadableFile* file, const CCreationContext& context) override {
        if (!file) return nullptr;
        std::string name = context.getName().c_str();
        if (name.empty()) name = file->getFileName().c_str();
        // The entry is created before decoding, so a file that fails is recorded too. Decoding the
        // same name again overwrites it.
        SDecoded& result = decoded[name];
        result = decode(file, context);
        if (!result.error.empty()) return nullptr;
        // Returning a sound object lets the load succeed. A file that fails to decode returns
        // null, so its content load fails as well.
        return new FakeSound(context);  // plays nothing
    }

    std::map<std::string, SDecoded> decoded;

private:
    static SDecoded decode(IReadableFile* file, const CCreationContext& context) {
        SDecoded result;
        // fromRaw takes over the reference that the loader returns.
        CRefPtr<CSoundDecoder> decoder =
            CRefPtr<CSoundDecoder>::fromRaw(CSoundLoaderRegistry::instance().load(file, context));
        // A decoder that announces no samples counts as a failure, so an empty file is reported
        // rather than judged silent.
        if (!decoder || decoder->getSamples() <= 0) {
            result.error = "no decoder opens it";
            return result;
        }
        result.expected = static_cast<u64>(decoder->getSamples());
        const u32 frameBytes = decoder->getFrameBytes();
        const bool eightBit = soundBytesPerSample(decoder->getFormat()) == 1;
        constexpr u32 ChunkFrames = 4096;
        // The buffer holds 4096 frames, and each frame carries all the channels' bytes.
        std::vector<unsigned char> buffer(static_cast<size_t>(ChunkFrames) * frameBytes);
        s32 peak = 0;
        for (;;) {
            const u32 frames = decoder->read(buffer.data(), ChunkFrames);
            if (frames == 0) break;
            result.frames += frames;
            // For 16-bit sound, 100 stereo frames with 4 bytes each make 200 samples. For 8-bit
            // sound, every byte is one sample.
            const size_t samples = static_cast<size_t>(frames) * frameBytes / (eightBit ? 1 : 2);
            for (size_t i = 0; i < samples; ++i) {
                s32 value;
                if (eightBit) {
                    // 8-bit samples are unsigned and centred on 128. Scaling them by 256 maps 0 to
                    // -32768 and 255 to 32512.
                    value = (static_cast<s32>(buffer[i]) - 128) * 256;
                } else {
                    // The two bytes form a little-endian 16-bit sample.
                    value = static_cast<s16>(static_cast<u16>(buffer[2 * i]) |
                                             static_cast<u16>(buffer[2 * i + 1] << 8));
                }
                // The absolute value is taken as s32, so -32768 gives 32768, and a full-scale peak
                // becomes exactly 1.0 below.
                peak = std::max(peak, std::abs(value));
            }
        }
        // A peak of 328 gives about 0.01, which is the MinimumPeak threshold.
        result.peak = peak / 32768.0;
        // A frame count other than the announced one is an error even when the peak is fine, so a
        // truncated stream fails.
        if (result.frames != result.expected)
            result.error = "decoded " + std::to_string(result.frames) + " of " +
                           std::to_string(result.expected) + " frames";
        return result;
    }
};

// ---- The world: everything loaded once ----

struct AssetWorld {
    // This captures every line logged while the world loads and while the tests run. QuietLogTest
    // watches it through watchedLog.
    LogCapture log;
    // The raw pointers below are each dropped in the destructor.
    CFileSystem* files = nullptr;
    IVideoDriver* video = nullptr;
    CRefPtr<DecodingAudioDriver> audio;
    CContentProcessorsManager* processors = nullptr;
    CContentManager* content = nullptr;
    CRefPtr<brasquel::GApplication> application;
    CRefPtr<CTextDictionary> dictionary;
    CRefPtr<CSoundGroupManager> soundGroups;
    // Holding these references keeps the loaded content alive for the tests.
    std::vector<CRefPtr<CResource>> kept;  // every loaded file, held until the end
    CRefPtr<BaseNode> startScene;
    CRefPtr<SoundPack> soundPack;
    std::vector<CRefPtr<AtlasTextureCollection>> atlases;
    CRefPtr<TemplateCollectionNode> menuTemplates;
    CRefPtr<TemplateCollectionNode> levelTemplates;
    CRefPtr<brasquel::GLogosConfiguration> logos;
    std::vector<std::string> loadFailures;  // what did not load, with why
    std::vector<std::string> tableFailures;
    // The load time is measured by the constructor and printed by the first test.
    double seconds = 0.0;

    // Property types and node classes are registered before anything loads, so scene files can
    // make the game's nodes.
    AssetWorld() {
        const auto started = std::chrono::steady_clock::now();
        registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
        registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
        registerEngineNodes(CNodeFactory::instance());
        u32 count = 0;
        const brasquel::SGameNodeClass* classes = brasquel::getApplicationNodeClasses(count);
        brasquel::registerGameNodeClasses(CNodeFactory::instance(), classes, count);
        classes = brasquel::getPreloaderNodeClasses(count);
        brasquel::registerGameNodeClasses(CNodeFactory::instance(), classes, count);

        files = new CFileSystemLinux();
        // A failed mount is recorded, but loading goes on. Every later load then fails and is
        // recorded too.
        if (!files->addArchive(stringc(AssetsDir.string().c_str()), false, false))
            loadFailures.push_back("assets/ does not mount");
        video = createMemoryTextureDriver(SDeviceParameters(), nullptr);
        // Mip maps are turned off for every texture the lint creates.
        video->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
        audio = CRefPtr<DecodingAudioDriver>::fromRaw(new DecodingAudioDriver(files));
        // The processors tie each content type to its driver, and the content manager loads by
        // path through them.
        processors = createContentProcessors(video, audio.get(), files);
        content = new CContentManager(files, processors);
        application = CRefPtr<brasquel::GApplication>::fromRaw(new brasquel::GApplication());

        // The start scene, then what the preloader loads, in its order.
        startScene = loadAs<BaseNode>(TypeCodeSceneNode, brasquel::GApplication::StartSceneFile);
        dictionary = makeRef<CTextDictionary>(files);
        // A dictionary that does not load is recorded as a load failure.
        if (!dictionary->load(stringc(DictionaryFile)))
            loadFailures.push_back(std::string(DictionaryFile) + ": does not load");
        soundGroups = makeRef<CSoundGroupManager>(audio.get());
        soundPack = loadAs<SoundPack>(TypeCodeSoundPack, SoundPackFile);
        // Cues are registered only when the pack loaded.
        if (soundPack) soundPack->registerCues(soundGroups.get());
        for (const std::string& name : assetFiles(AtlasFolder, ".xml"))
            if (auto atlas = loadAs<AtlasTextureCollection>(TypeCodeAtlasCollection, name))
                atlases.push_back(atlas);
        for (const char* name : ParticleFiles) loadAs<CResource>(TypeCodeParticleCollection, name);
        menuTemplates = loadAs<TemplateCollectionNode>(TypeCodeSceneNode, MenuTemplatesFile);
        levelTemplates = loadAs<TemplateCollectionNode>(TypeCodeSceneNode, LevelTemplatesFile);
        // The tables are read after the template collections and before the scene files.
        readTables();
        // Every scene file.
        for (const std::string& name : assetFiles("", ".oscn"))
            loadAs<BaseNode>(TypeCodeSceneNode, name);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    // References to nodes and resources are dropped first. The content manager then releases
    // everything it holds, and the processors, audio, video and file system are dropped in the
    // reverse of their creation order.
    ~AssetWorld() {
        startScene = nullptr;
        soundPack = nullptr;
        atlases.clear();
        menuTemplates = nullptr;
        levelTemplates = nullptr;
        kept.clear();
        soundGroups = nullptr;
        dictionary = nullptr;
        application = nullptr;
        logos = nullptr;
        content->releaseAll();
        content->drop();
        processors->drop();
        audio = nullptr;
        video->drop();
        files->drop();
    }

    // The file loaded as content of the type, kept; none (with the failure recorded) when it
    // does not load or is not of the class.
    template <class T>
    CRefPtr<T> loadAs(u32 typeCode, const std::string& name) {
        // The reference returned here is adopted by held below.
        CResource* resource = content->getContentByPath(typeCode, stringc(name.c_str()), false);
        if (!resource) {
            loadFailures.push_back(name + ": does not load");
            return nullptr;
        }
        CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(resource);
        kept.push_back(held);
        // Both the type code and the class must match. A resource with the right code but another
        // class counts as another kind, and it stays in kept either way.
        T* typed = resource->getTypeCode() == typeCode ? dynamic_cast<T*>(resource) : nullptr;
        if (!typed) loadFailures.push_back(name + ": loads as another kind of content");
        return CRefPtr<T>(typed);
    }

    // The application's tables from their files, and the logos file.
    void readTables() {
        for (const brasquel::SReloadEntry& entry : application->getReloadEntries()) {
            // Entries without a table have nothing to read.
            if (!entry.table) continue;
            CXmlReader* reader = files->createXmlReader(stringc(entry.path));
            if (!reader) {
                tableFailures.push_back(std::string(entry.path) + ": does not open");
                continue;
            }
            // A reader that stops before the table is complete is recorded as "ends early". The
            // reader is dropped in either case.
            if (!entry.table->read(reader))
                tableFailures.push_back(std::string(entry.path) + ": ends early");
            reader->drop();
        }
        logos = makeRef<brasquel::GLogosConfiguration>();
        CXmlReader* reader = files->createXmlReader(stringc(brasquel::GApplication::LogosFile));
        // A reader that does not open and a file that does not load give the same message. The
        // reader is dropped only when it opened.
        if (!reader || !logos->load(reader))
            tableFailures.push_back(std::string(brasquel::GApplication::LogosFile) +
                                    ": does not load");
        if (reader) reader->drop();
    }
};

// Set by the environment before any test runs and cleared after the last one. world() dereferences
// it without a check.
AssetWorld* g_world = nullptr;

// Loads the world once for all tests and releases it before the program ends (so that the leak
// checker sees nothing held).
class AssetWorldEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_world = new AssetWorld(); }
    void TearDown() override {
        delete g_world;
        g_world = nullptr;
    }
};

// Registering at static initialisation adds the environment before main runs, and gtest takes
// ownership of it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AssetWorldEnvironment());

using oskel::test::joined;

// Every test fails on a warning or error line logged while it ran.
class AssetLint : public oskel::test::QuietLogTest {
protected:
    // Before the world exists, there is no log to watch.
    const LogCapture* watchedLog() const override { return g_world ? &g_world->log : nullptr; }

    AssetWorld& world() { return *g_world; }
};

TEST_F(AssetLint, LoadsInTheGamesOrderWithoutWarnings) {
    std::vector<std::string> problems;
    // Every line at warning level or above counts, each shown with its hint.
    for (const auto& line : world().log.lines())
        if (line.level >= LogWarning) problems.push_back(line.text + " [" + line.hint + "]");
    EXPECT_TRUE(problems.empty()) << "logged while loading:" << joined(problems);
    EXPECT_TRUE(world().loadFailures.empty()) << joined(world().loadFailures);
    EXPECT_TRUE(world().tableFailures.empty()) << joined(world().tableFailures);
    EXPECT_NE(world().startScene, nullptr);
    EXPECT_NE(world().soundPack, nullptr);
    EXPECT_NE(world().menuTemplates, nullptr);
    EXPECT_NE(world().levelTemplates, nullptr);
    EXPECT_FALSE(world().atlases.empty());
    // An empty dictionary fails, even when it loaded.
    EXPECT_GT(world().dictionary->getEntryCount(), 0u);
    std::printf("asset lint: loaded in %.2f s\n", world().seconds);
}

// ---- Scene files ----

// Walks a scene file's elements and records every name in it that does not resolve.
class SceneFileChecker {
public:
    SceneFileChecker(AssetWorld& world, std::string file, TemplateCollectionNode* templates)
        : m_world(world), m_file(std::move(file)), m_templates(templates) {}

    // The root's class as the factory makes it (empty when the file does not open).
    stringw check(std::vector<std::string>& problems) {
        // problem() writes to this list, so check must be called before anything is reported.
        m_problems = &problems;
        CXmlReader* reader = m_world.files->createXmlReader(stringc(m_file.c_str()));
        if (!reader) {
            problem("does not open");
            return stringw();
        }
        stringw rootClass;
        std::vector<u32> animatorTypes;  // property types of the animator being read
        bool inAnimator = false;
        while (reader->read()) {
            // An Animator end tag closes the animator's scope. It is tested here because the
            // filter below skips every end tag.
            if (reader->getNodeType() == XmlNodeElementEnd && reader->getNodeName() == L"Animator")
                inAnimator = false;
            if (reader->getNodeType() != XmlNodeElement) continue;
            const stringw& element = reader->getNodeName();
            // Every attribute of every element is scanned for %key% references.
            for (u32 i = 0; i < reader->getAttributeCount(); ++i)
                checkTextKeys(narrow(reader->getAttributeValue(static_cast<s32>(i))));
            if (element == L"SceneNode") {
                const stringw type = checkSceneElement(reader);
                // The first SceneNode element is the root. An empty class becomes "?", so the root
                // is set only once and will not match a real class.
                if (rootClass.empty()) rootClass = type.empty() ? stringw(L"?") : type;
            } else if (element == L"Animator") {
                inAnimator = true;
                // A new animator starts a new list of property types.
                animatorTypes.clear();
            } else if (element == L"KeyFrame") {
                // The key frame's Value0, Value1 and so on are checked with the types of the
                // animator's named properties, in order. If an atlasTexture property comes before
                // a font, Value0 is checked as an atlas texture and Value1 as a font.
                for (size_t v = 0; v < animatorTypes.size(); ++v) {
                    const stringw attribute = stringw(L"Value") + stringw(static_cast<s32>(v));
                    checkResource(animatorTypes[v],
                                  narrow(reader->getAttributeValue(attribute.c_str())));
                }
            } else {
                const u32 typeCode = resourceType(element);
                // Every named element inside an animator records its type, even when that is 0, so
                // the positions stay aligned with the key frame values.
                if (inAnimator && reader->getAttributeValue(L"Name").size() > 0)
                    animatorTypes.push_back(typeCode);
                // A string property named TemplateName must name a template of the file's
                // collection.
                if (element == L"string" && reader->getAttributeValue(L"Name") == L"TemplateName")
                    checkTemplate(narrow(reader->getAttributeValue(L"Value")));
                // A type of 0 makes checkResource return at once, so only resource elements are
                // resolved.
                checkResource(typeCode, narrow(reader->getAttributeValue(L"Value")));
            }
        }
        reader->drop();
        return rootClass;
    }

private:
    // Only these three element names stand for resources. Every other element gives 0.
    static u32 resourceType(const stringw& element) {
        if (element == L"atlasTexture") return TypeCodeAtlasTexture;
        if (element == L"font") return TypeCodeFont;
        if (element == L"sound") return TypeCodeSound;
        return 0;
    }

    void problem(const std::string& text) { m_problems->push_back(m_file + ": " + text); }

    // The class the factory makes for the element: ClassOverride when registered, else Type.
    stringw checkSceneElement(CXmlReader* reader) {
        const stringw file = reader->getAttributeValue(L"File");
        // A node taken from another file only needs that file to exist. The class "File" is
        // returned for it.
        if (!file.empty()) {
            const std::string path = resolve(m_file, narrow(file));
            if (!assetExists(path)) problem("its File child " + path + " does not exist");
            return stringw(L"File");
        }
        const stringw type = reader->getAttributeValue(L"Type");
        const stringw override = reader->getAttributeValue(L"ClassOverride");
        CNodeFactory& factory = CNodeFactory::instance();
        // Type must be registered even when an override is given.
        if (!factory.isNodeClassRegistered(type))
            problem("class " + narrow(type) + " is not registered");
        if (!override.empty()) {
            // A registered override is the class the factory makes. An unregistered one that is
            // still a game class is not reported, and Type is returned instead.
            if (factory.isNodeClassRegistered(override)) return override;
            if (!brasquel::isGameNodeClass(override))
                problem("class " + narrow(override) + " is no class of the game");
        }
        return type;
    }

    void checkTemplate(const std::string& name) {
        // An empty template name means no template, so there is nothing to check.
        if (name.empty()) return;
        if (!m_templates) {
            problem("template " + name + " has no collection to come from");
            return;
        }
        if (!m_templates->findTemplate(CNameId(name.c_str()).getId()))
            problem("template " + name + " is not in its collection");
    }

    void checkResource(u32 typeCode, const std::string& value) {
        // Non-resource elements, with type 0, and empty values are skipped.
        if (typeCode == 0 || value.empty()) return;
        const std::string path = resolve(m_file, value);
        CResource* resource =
            m_world.content->getContentByPath(typeCode, stringc(path.c_str()), false);
        // A resource of another type also fails. The reference from getContentByPath is dropped
        // either way.
        if (!resource || resource->getTypeCode() != typeCode) problem(path + " does not resolve");
        if (resource) resource->drop();
    }

    // For "50% off %Sale%", the first pair encloses " off ", which has spaces, so the scan moves
    // to the second percent sign. That sign then pairs with the next one, and Sale is checked. A
    // lone trailing percent sign ends the scan.
    void checkTextKeys(const std::string& text) {
        size_t at = 0;
        while ((at = text.find('%', at)) != std::string::npos) {
            const size_t end = text.find('%', at + 1);
            if (end == std::string::npos) return;
            const std::string key = text.substr(at + 1, end - at - 1);
            if (key.empty() || key.find_first_of(" \t\r\n") != std::string::npos) {
                at = end;
                continue;
            }
            if (!m_world.dictionary->hasKey(stringc(key.c_str())))
                problem("text key %" + key + "% is not in the dictionary");
            at = end + 1;
        }
    }

    AssetWorld& m_world;
    std::string m_file;
    TemplateCollectionNode* m_templates;
    std::vector<std::string>* m_problems = nullptr;
};

TEST_F(AssetLint, EverySceneFileLoadsWithItsRootClassAndEveryNameInItResolves) {
    const std::vector<std::string> scenes = assetFiles("", ".oscn");
    ASSERT_FALSE(scenes.empty());
    std::vector<std::string> problems;
    for (const std::string& name : scenes) {
        // A scene under levels/ but not under levels/minigame_ takes the level collection. Every
        // other scene takes the menus' collection.
        TemplateCollectionNode* templates =
            name.rfind(LevelFolder, 0) == 0 && name.rfind(MiniGameFolder, 0) != 0
                ? world().levelTemplates.get()
                : world().menuTemplates.get();
        SceneFileChecker checker(world(), name, templates);
        const stringw rootClass = checker.check(problems);
        // The factory's class for the loaded root must equal the class that the file's first
        // SceneNode names.
        CResource* loaded =
            world().content->getContentByPath(TypeCodeSceneNode, stringc(name.c_str()), false);
        if (!loaded || loaded->getTypeCode() != TypeCodeSceneNode) {
            problems.push_back(name + ": does not load as a scene node");
        } else if (static_cast<BaseNode*>(loaded)->getClassName() != rootClass) {
            problems.push_back(name + ": its root is a " +
                               narrow(static_cast<BaseNode*>(loaded)->getClassName()) +
                               ", the file names " + narrow(rootClass));
        }
        // The reference from getContentByPath is dropped.
        if (loaded) loaded->drop();
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The main menu as the game loads it binds the parts its code keeps (their names and kinds are
// its scene contract's; the movers' lint checks its street).
TEST_F(AssetLint, TheMainMenusParts) {
    CRefPtr<brasquel::GMainMenuScene> menu;
    {
        CResource* loaded = world().content->getContentByPath(
            TypeCodeSceneNode, stringc("scenes/MainMenuScene.oscn"), false);
        ASSERT_NE(loaded, nullptr);
        // held adopts the lookup's reference and releases it at the end of the block. menu is the
        // pointer the test keeps afterwards.
        CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
        menu = CRefPtr<brasquel::GMainMenuScene>(dynamic_cast<brasquel::GMainMenuScene*>(loaded));
    }
    // A root of another class leaves menu empty and stops the test here.
    ASSERT_TRUE(menu) << "the main menu's root is not a GMainMenuScene";
    EXPECT_NE(menu->getSceneNode(), nullptr);
    EXPECT_NE(menu->getWelcomeText(), nullptr);
    EXPECT_NE(menu->getScrollBackButton(), nullptr);
    EXPECT_NE(menu->getClipNode(), nullptr);
}

// The scene file loaded as the game loads it, as its root class (none otherwise).
template <class T>
CRefPtr<T> loadScene(AssetWorld& world, const char* file) {
    CResource* loaded = world.content->getContentByPath(TypeCodeSceneNode, stringc(file), false);
    if (!loaded) return nullptr;
    // The lookup's reference is adopted and released on return. The returned pointer is null when
    // the class differs.
    CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
    return CRefPtr<T>(dynamic_cast<T*>(loaded));
}

// Whether the node or a node below it has an animation for the state.
bool playsState(const BaseNode* node, const char* state) {
    if (!node) return false;
    // The search goes depth first and stops at the first node that has the state.
    if (node->findState(CNameId(state).getId())) return true;
    for (const BaseNode* child : node->getChildren())
        if (playsState(child, state)) return true;
    return false;
}

bool isText(const BaseNode* node) { return node && node->isKindOf(NodeTypeText); }

// The shop as the game loads it (its parts are the scene contract's): a button for every upgrade
// of the table and for nothing else, each with its price and ribbon, the first and second stages
// in pairs, and the card template's conditions.
TEST_F(AssetLint, TheShopsPartsAndItsUpgrades) {
    CRefPtr<brasquel::GShopScene> shop =
        loadScene<brasquel::GShopScene>(world(), brasquel::GShopScene::SceneFile);
    ASSERT_TRUE(shop) << "the shop's root is not a GShopScene";
    ASSERT_NE(shop->getShopButtonsNode(), nullptr);

    brasquel::UpgradesConfiguration* table = world().application->getUpgradesConfiguration();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->size(), 0u);
    std::vector<std::string> problems;
    std::set<s32> sold;
    for (brasquel::GShopButton* button : shop->getShopButtons()) {
        const std::string name = button->getNodeName().c_str();
        const s32 upgrade = button->getUpgradeName();
        // -1 means a button names no upgrade. Otherwise the button's node name must equal the
        // upgrade's name.
        if (upgrade == -1 || !table->find(CNameId::fromId(upgrade)))
            problems.push_back(name + ": its UpgradeName is not in the upgrades table");
        else if (name != CNameId::fromId(upgrade).getName().c_str())
            problems.push_back(name + ": named otherwise than its upgrade");
        // A repeated upgrade is reported at its second button. Nameless buttons all share -1, so
        // the second of them is reported too.
        if (!sold.insert(upgrade).second) problems.push_back(name + ": a second button");
        if (!button->getPriceText()) problems.push_back(name + ": no PriceText");
        if (!button->getBoughtNode()) problems.push_back(name + ": no Bought ribbon");
        if (button->getTemplateName() != CNameId("ShopButton").getId())
            problems.push_back(name + ": not shown as a card (template ShopButton)");
    }
    // The reverse check: every row of the table needs a button.
    for (const auto& [name, record] : table->getRecords())
        if (!sold.count(name.getId()))
            problems.push_back(std::string(name.getName().c_str()) + ": no button sells it");
    // Each paired upgrade needs its own button plus one named with the second-stage suffix.
    for (const char* first : brasquel::GShopScene::PairedUpgrades)
        for (const std::string& name :
             {std::string(first), std::string(first) + brasquel::GShopScene::SecondStageSuffix})
            if (!brasquel::asShopButton(
                    shop->getShopButtonsNode()->findChildByName(CNameId(name.c_str()).getId(), 1)))
                problems.push_back(name + ": no button of the pair");
    EXPECT_TRUE(problems.empty()) << joined(problems);

    BaseNode* card = world().menuTemplates->findTemplate(CNameId("ShopButton").getId());
    ASSERT_NE(card, nullptr);
    // The card template must play each of these states on itself or on a node below it.
    for (const char* state : {"Normal", "NormalHover", "NormalDisable", "Bought", "Locked"})
        EXPECT_TRUE(playsState(card, state)) << state;
    EXPECT_NE(card->findChildByName(CNameId("Image").getId(), 1), nullptr);
    EXPECT_TRUE(isText(card->findChildByName(CNameId("Text").getId(), 1)));
}

// The achievements screen as the game loads it (its parts and the pop-up's are the scene
// contracts'): lists whose elements take an icon and three texts, and the twelve icons with their
// texts.
TEST_F(AssetLint, TheAchievementsScreensAndIcons) {
    CRefPtr<brasquel::GAchievementsScene> scene = loadScene<brasquel::GAchievementsScene>(
        world(), brasquel::GAchievementsScene::SceneFile);
    ASSERT_TRUE(scene) << "the achievements' root is not a GAchievementsScene";
    for (ListNode* list : {scene->getAllList(), scene->getEarnedList(), scene->getToEarnList()}) {
        ASSERT_NE(list, nullptr);
        // The element template is found by the list's template name, and its child "Element" holds
        // the parts.
        BaseNode* element = world().menuTemplates->findTemplate(list->getTemplateName());
        element = element ? element->findChildByName(CNameId("Element").getId(), 1) : nullptr;
        ASSERT_NE(element, nullptr);
        // Only a child named "Text" that is a text node, or named "Image" that is a sprite, is
        // counted.
        u32 texts = 0, images = 0;
        for (const BaseNode* part : element->getChildren()) {
            if (part->getNodeName() == "Text" && isText(part)) ++texts;
            if (part->getNodeName() == "Image" && part->isKindOf(NodeTypeSprite)) ++images;
        }
        EXPECT_EQ(texts, 3u);
        EXPECT_EQ(images, 1u);
    }

    auto progress = makeRef<brasquel::GAchievementsProgress>();
    std::vector<std::string> problems;
    const std::string earned = narrow(stringw(brasquel::GAchievementsScene::AlreadyEarnedText));
    // The text is expected to be a %key% reference. "%Earned%" gives the key Earned, and anything
    // shorter than three characters cannot hold one.
    if (earned.size() < 3 ||
        !world().dictionary->hasKey(stringc(earned.substr(1, earned.size() - 2).c_str())))
        problems.push_back(earned + " is not in the dictionary");
    // Each achievement needs its icon as an atlas texture and three dictionary keys, each stripped
    // of its percent signs.
    for (u32 i = 0; i < brasquel::GAchievementsProgress::AchievementCount; ++i) {
        const stringc path = progress->getIconPath(i);
        CResource* icon = world().content->getContentByPath(TypeCodeAtlasTexture, path, false);
        if (!icon || icon->getTypeCode() != TypeCodeAtlasTexture)
            problems.push_back(std::string(path.c_str()) + " does not resolve");
        if (icon) icon->drop();
        for (const stringw& key : {progress->getNameKey(i), progress->getDescBeforeKey(i),
                                   progress->getDescAfterKey(i)}) {
            const std::string text = narrow(key);
            if (text.size() < 3 ||
                !world().dictionary->hasKey(stringc(text.substr(1, text.size() - 2).c_str())))
                problems.push_back(text + " is not in the dictionary");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The name entry's field: what it takes (digits, letters, spaces) and how much.
TEST_F(AssetLint, TheNameEntryTakesAShortNameOfLettersDigitsAndSpaces) {
    CResource* loaded = world().content->getContentByPath(
        TypeCodeSceneNode, stringc("scenes/SelectPlayerInputNameScene.oscn"), false);
    ASSERT_NE(loaded, nullptr);
    CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
    auto* root = static_cast<BaseNode*>(loaded);
    BaseNode* edit = root->findChildByName("NameEdit", 0);
    ASSERT_TRUE(edit && edit->isKindOf(NodeTypeEdit));
    const stringc mask = static_cast<EditNode*>(edit)->getInputMask();
    // The mask is checked both for lacking 'R' and for being exactly "0AS".
    EXPECT_EQ(std::string(mask.c_str()).find('R'), std::string::npos) << mask.c_str();
    EXPECT_EQ(std::string(mask.c_str()), "0AS");
    const s32 limit = static_cast<EditNode*>(edit)->getMaxTextLength();
    // The length limit must lie between 1 and 16.
    EXPECT_GT(limit, 0);
    EXPECT_LE(limit, 16);
}

// Every page of the comics table is a comic page.
TEST_F(AssetLint, EveryComicsPageLoadsAsAComicPage) {
    auto comics = makeRef<brasquel::ComicsConfiguration>();
    CXmlReader* reader = world().files->createXmlReader(stringc("scenes/ComicsConfiguration.xml"));
    ASSERT_NE(reader, nullptr);
    // The table must load completely and hold at least one page.
    EXPECT_TRUE(comics->load(reader));
    reader->drop();
    EXPECT_GT(comics->size(), 0u);
    std::vector<std::string> problems;
    for (const auto& [level, entry] : comics->getEntries()) {
        // Entries without a scene path have no page to check.
        if (entry->ScenePath.empty()) continue;
        const std::string path = narrow(entry->ScenePath);
        CResource* loaded =
            world().content->getContentByPath(TypeCodeSceneNode, stringc(path.c_str()), false);
        // The page must load as a scene node whose root is of the comics scene's kind.
        if (!loaded || loaded->getTypeCode() != TypeCodeSceneNode ||
            !static_cast<BaseNode*>(loaded)->isKindOf(brasquel::GameNodeTypeComicsScene))
            problems.push_back(std::to_string(level) + ": " + path + " is no comic page");
        if (loaded) loaded->drop();
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}


// ---- Fonts, atlases, sounds ----

TEST_F(AssetLint, FontsCoverEveryCharacterOfTheDictionary) {
    std::set<u32> characters;
    for (const auto& [key, text] : world().dictionary->getTexts())
        for (u32 i = 0; i < text.size(); ++i)
            if (static_cast<u32>(text[i]) >= 0x20) characters.insert(static_cast<u32>(text[i]));
    // More than 26 distinct characters are required, so a dictionary that is nearly empty fails.
    ASSERT_GT(characters.size(), 26u);
    const std::vector<std::string> fonts = assetFiles("scenes/fonts", ".ofnt");
    ASSERT_FALSE(fonts.empty());
    std::vector<std::string> problems;
    for (const std::string& name : fonts) {
        CResource* resource =
            world().content->getContentByPath(TypeCodeFont, stringc(name.c_str()), false);
        auto* font = dynamic_cast<CFont*>(resource);
        if (!font) {
            problems.push_back(name + ": does not load");
        } else {
            std::string missing;
            for (u32 c : characters)
                if (!font->hasGlyph(c)) {
                    char code[16];
                    // A missing é, for example, is listed as " U+00E9".
                    std::snprintf(code, sizeof code, " U+%04X", c);
                    missing += code;
                }
            if (!missing.empty()) problems.push_back(name + ": no glyph for" + missing);
        }
        // The reference from the lookup is dropped, whichever kind of resource it was.
        if (resource) resource->drop();
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(AssetLint, NoAtlasRegionNameAppearsTwice) {
    std::map<std::string, std::string> owners;
    std::vector<std::string> problems;
    u32 regions = 0;
    for (const auto& atlas : world().atlases) {
        const auto& entries = atlas->getEntries();
        for (u32 i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            ++regions;
            const std::string name = entry.name.c_str();
            const std::string owner = atlas->getName().c_str();
            // The first atlas to hold a name owns it. A later holder is reported with both owners,
            // and so is a repeat within the same atlas.
            auto [at, added] = owners.emplace(name, owner);
            if (!added) problems.push_back(name + " in " + at->second + " and " + owner);
        }
    }
    EXPECT_GT(regions, 0u);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(AssetLint, EverySoundDecodesWholeAndIsNotSilent) {
    std::vector<std::string> sounds = assetFiles("", ".ogg");
    // .wav files are added after the .ogg files, so the problem order follows the extension first.
    for (const std::string& wav : assetFiles("", ".wav")) sounds.push_back(wav);
    ASSERT_FALSE(sounds.empty());
    std::vector<std::string> problems;
    for (const std::string& name : sounds) {
        auto& decoded = world().audio->decoded;
        // A sound that loading never reached is loaded now, so the decoding driver sees it. The
        // reference is dropped at once.
        if (decoded.count(name) == 0) {
            CResource* sound =
                world().content->getContentByPath(TypeCodeSound, stringc(name.c_str()), false);
            if (sound) sound->drop();
        }
        auto found = decoded.find(name);
        // No entry means the driver never received the file under its asset path.
        if (found == decoded.end()) {
            problems.push_back(name + ": never reached the audio driver");
            continue;
        }
        const SDecoded& result = found->second;
        // A decode error is reported first. The peak is judged only for a sound that decoded
        // completely.
        if (!result.error.empty())
            problems.push_back(name + ": " + result.error);
        else if (result.peak < MinimumPeak)
            problems.push_back(name + ": silent (peak " + std::to_string(result.peak) + ")");
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The cues the code names that the sound pack (its cues as `find` finds them) lacks or that have
// no sound.
std::vector<std::string> cueProblems(const std::function<SoundCue*(const CNameId&)>& find) {
    const char* const* names = brasquel::GSoundCueIds::names();
    std::vector<std::string> problems;
    for (u32 i = 0; i < brasquel::GSoundCueIds::Count; ++i) {
        const std::string name = names[i];
        // Cue names the game never plays are skipped.
        if (!brasquel::GSoundCueIds::isPlayed(CNameId(names[i]))) continue;
        SoundCue* cue = find(CNameId(names[i]));
        if (!cue)
            problems.push_back(name + ": not in the sound pack");
        else if (cue->getSoundCount() == 0)
            problems.push_back(name + ": has no sound");
    }
    return problems;
}

TEST_F(AssetLint, EveryCueTheGamePlaysIsInTheSoundPackWithASound) {
    ASSERT_NE(world().soundPack, nullptr);
    auto find = [&](const CNameId& name) { return world().soundPack->findCue(name); };
    const std::vector<std::string> problems = cueProblems(find);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // A pack without one of the cues fails.
    const std::vector<std::string> broken = cueProblems([&](const CNameId& name) {
        return name.getId() == CNameId("ButtonClick").getId() ? nullptr : find(name);
    });
    EXPECT_EQ(broken, std::vector<std::string>{"ButtonClick: not in the sound pack"});
}

// ---- Files the code names ----

// Every file-name literal of the game's sources, with where it stands.
std::map<std::string, std::string> codeFileNames() {
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir / "game")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // When several files use the same literal, emplace keeps the first one reached. That makes
        // "where it stands" whichever file the directory walk reaches first.
        for (const std::string& literal : stringLiterals(text.str()))
            if (isFileNameLiteral(literal))
                names.emplace(literal, fs::relative(entry.path(), SourceDir).generic_string());
    }
    return names;
}

// The names of the atlases' regions: pictures the code names are regions, not files.
std::set<std::string> atlasRegionNames(const AssetWorld& world) {
    std::set<std::string> names;
    for (const CRefPtr<AtlasTextureCollection>& atlas : world.atlases)
        for (u32 i = 0; i < atlas->getRegionCount(); ++i)
            if (CAtlasTexture* region = atlas->getRegion(i))
                names.insert(region->getName().c_str());
    return names;
}

// Whether a name the code uses resolves: a folder (ending in "/") exists or holds a region; a
// file exists or is a region; a bare file name (no folder) is some file's own name or the end of
// a region's name (the code puts the folder, and maybe a type's name, before it); a name without
// an extension is the start of a file's or a region's name (the code adds the rest).
bool nameResolves(const std::string& name, const std::set<std::string>& regions) {
    // Each call walks every region and then the whole asset tree, so the check is thorough but
    // slow.
    auto startsSome = [&](const std::string& prefix) {
        for (const std::string& region : regions)
            if (region.rfind(prefix, 0) == 0) return true;
        for (const auto& entry : fs::recursive_directory_iterator(AssetsDir))
            if (entry.is_regular_file() &&
                fs::relative(entry.path(), AssetsDir).generic_string().rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    if (name.empty()) return false;
    // "scenes/images/GameMenu/Buttons/" ends in a slash, so a folder there, or a file or region
    // whose name starts with it, is enough.
    if (name.back() == '/') return fs::is_directory(AssetsDir / name) || startsSome(name);
    if (assetExists(name) || regions.count(name) != 0) return true;
    // A bare name such as "f.oscn" matches any file of that name in the tree, or any region whose
    // name ends in it.
    if (name.find('/') == std::string::npos) {
        for (const auto& entry : fs::recursive_directory_iterator(AssetsDir))
            if (entry.is_regular_file() && entry.path().filename() == name) return true;
        for (const std::string& region : regions)
            if (region.size() > name.size() &&
                region.compare(region.size() - name.size(), name.size(), name) == 0)
                return true;
        return false;
    }
    const size_t slash = name.rfind('/');
    // The dot is searched for after the last slash. "levels/common/Fireworks/1/f" has none, so any
    // file or region that starts with it resolves the name.
    if (name.find('.', slash) == std::string::npos) return startsSome(name);
    // A name with both a folder and an extension that matches neither a file nor a region does not
    // resolve.
    return false;
}

TEST_F(AssetLint, EveryFileTheCodeNamesExists) {
    const std::map<std::string, std::string> names = codeFileNames();
    ASSERT_FALSE(names.empty());
    const std::set<std::string> regions = atlasRegionNames(world());
    std::vector<std::string> problems;
    for (const auto& [name, source] : names) {
        if (!nameResolves(name, regions) && !isPending(name))
            problems.push_back(name + " (named in " + source + ")");
    }
    // The code's tables of files.
    for (const brasquel::SReloadEntry& entry : world().application->getReloadEntries())
        if (!assetExists(entry.path) && !isPending(entry.path))
            problems.push_back(std::string(entry.path) + " (the reload key's table)");
    // The application's own files have no pending excuse.
    for (const char* name :
         {brasquel::GApplication::StartSceneFile, brasquel::GApplication::LogosFile,
          brasquel::GApplication::CursorImageFile})
        if (!assetExists(name)) problems.push_back(std::string(name) + " (the application)");
    // The logos the start-up shows.
    for (const brasquel::GLogoEntry& logo : world().logos->getLogos())
        if (!assetExists(logo.Image.c_str()) && !isPending(logo.Image.c_str()))
            problems.push_back(std::string(logo.Image.c_str()) + " (the logos file)");
    for (const brasquel::GMMLogoEntry& logo : world().logos->getMMLogos())
        if (!assetExists(logo.Image.c_str()) && !isPending(logo.Image.c_str()))
            problems.push_back(std::string(logo.Image.c_str()) + " (the logos file)");
    EXPECT_TRUE(problems.empty()) << "missing:" << joined(problems);
}

// The check of the code's file names fails on a name the content lacks, as a file, a folder or
// a region.
TEST_F(AssetLint, TheCodesFileNamesCheckFindsWhatIsMissing) {
    const std::set<std::string> regions = atlasRegionNames(world());
    // The folder name resolves through the atlas regions found under it.
    for (const char* name : {"levels/common/Fireworks/1/f.oscn", "scenes/TemplateCollection.oscn",
                             "scenes/images/GameMenu/Buttons/"})
        EXPECT_TRUE(nameResolves(name, regions)) << name;
    std::set<std::string> withoutLock = regions;
    // The lock picture is removed from a copy of the regions, so that name must now fail.
    withoutLock.erase("scenes/images/GameMenu/Buttons/CafeButtonLock.png");
    for (const char* name : {"levels/common/Fireworks/9/f.oscn", "scenes/NoSuchScene.oscn",
                             "scenes/images/NoSuchFolder/"})
        EXPECT_FALSE(nameResolves(name, regions)) << name;
    EXPECT_FALSE(nameResolves("scenes/images/GameMenu/Buttons/CafeButtonLock.png", withoutLock));
}

TEST_F(AssetLint, EveryPendingFileIsNamedAndNotThereYet) {
    const std::map<std::string, std::string> names = codeFileNames();
    std::set<std::string> logoImages;
    for (const brasquel::GLogoEntry& logo : world().logos->getLogos())
        logoImages.insert(logo.Image.c_str());
    for (const brasquel::GMMLogoEntry& logo : world().logos->getMMLogos())
        logoImages.insert(logo.Image.c_str());
    const std::set<std::string> regions = atlasRegionNames(world());
    std::vector<std::string> problems;
    for (const SPending& pending : PendingFiles) {
        // An entry that resolves now must come off the list.
        if (nameResolves(pending.path, regions))
            problems.push_back(std::string(pending.path) + " exists now: take it off the list");
        // An entry must be named either by a literal in the code or by a logo image.
        if (names.count(pending.path) == 0 && logoImages.count(pending.path) == 0)
            problems.push_back(std::string(pending.path) + " is named by nothing (" +
                               pending.bringer + ")");
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// ---- What the game ships reaches the player ----

// What nothing in the game places, each with why: registered node classes, templates of the
// collections, and classes of the game's code that play never starts. The README's list of what
// the game does not do gives the same.
const SExceptions Unplaced = {
    {
        {"BackButtonNode",
         "the engine's back button: the game's screens go back by buttons of their own and by "
         "Escape, so no scene file needs it"},
        {"SoundNode",
         "the engine's sound node: the game plays its cues from its code, so no scene file "
         "needs it"},
        {"SceneNode",
         "the engine's plain scene: every screen of the game is a scene of its own class (its "
         "scene file names the class as the root's ClassOverride)"},
        {"GDebugStatsScene",
         "the debug-stats overlay: nothing in the game opens it (no key, menu or scene file)"},
    },
    {
        {"ArrowRightButton",
         "one of the skin's four arrow buttons; no screen pages to the right (the skin sampler "
         "shows it with the other three)"},
        {"CheckBox",
         "the skin's check box; the screens' check boxes take looks of their own (the goals') "
         "(the skin sampler shows it)"},
        {"Slider",
         "the skin's slider; the options' sliders take a look of their own (the skin sampler "
         "shows it)"},
        {"PanelSmall",
         "the skin's small panel; the screens frame their panels with pictures of their own "
         "(the skin sampler shows it)"},
        {"PanelLarge",
         "the skin's large panel; the screens frame their panels with pictures of their own "
         "(the skin sampler shows it)"},
        {"Game_BackToBuildButton",
         "the play screen's card for going back from a build list; the build lists go back by "
         "the skin's left arrow (the skin sampler shows it)"},
        {"Game_TabBuild",
         "the play screen's tab for the build page; the build page opens from a place's page, "
         "never from a tab (the skin sampler shows it)"},
    },
    {
        {"GCustomServeProcess",
         "a lot's custom service (the bus that brings it): started only by a lot in the problem "
         "state that asks for a service, which nothing in the game sets"},
        {"GTimedServeProcess",
         "a serving building's timed service: started only when a lot in a problem state that "
         "asks for a service is served, and nothing in the game sets such a state"},
    },
};

// This source is passed to the reach as a flag, so the registration table's own class names are
// told apart from real uses.
constexpr const char* RegistrationSource = "game/app/GNodeClassRegistration.cpp";

// The classes in the factory's registration order, collected as a sorted set.
std::set<std::string> classNames(const CNodeFactory& factory) {
    std::set<std::string> names;
    const array<stringw>& order = factory.getNodeClassOrder();
    for (u32 i = 0; i < order.size(); ++i) names.insert(narrow(order[i]));
    return names;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every source file of the game's code, by its name from the repository's root.
std::vector<std::pair<std::string, std::string>> gameSources() {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir / "game")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        sources.emplace_back(fs::relative(entry.path(), SourceDir).generic_string(),
                             readText(entry.path()));
    }
    // Sorting makes the reach's sources come in a fixed order.
    std::sort(sources.begin(), sources.end());
    return sources;
}

// The classes the factory registers, the templates of both collections, the game's classes.
SShipped shippedContent(AssetWorld& world, const CNodeFactory& factory) {
    SShipped shipped;
    const std::set<std::string> classes = classNames(factory);
    shipped.classes.assign(classes.begin(), classes.end());
    // Every direct child of each collection is a template, listed by its node name.
    for (TemplateCollectionNode* collection :
         {world.menuTemplates.get(), world.levelTemplates.get()})
        if (collection)
            for (const BaseNode* child : collection->getChildren())
                shipped.templates.push_back(child->getNodeName().c_str());
    for (const auto& source : gameSources())
        for (const std::string& name : declaredClasses(source.second))
            shipped.codeClasses.insert(name);
    return shipped;
}

// What the assets (every scene file and table, but the files `leftOut` takes) and the game's
// code reach.
SReach reachOf(AssetWorld& world, const std::set<std::string>& registered,
               const std::function<bool(const std::string&)>& leftOut = {}) {
    SReach reach;
    auto read = [&](const std::string& name, bool scene) {
        // Files the filter takes are skipped completely, as if they were not shipped.
        if (leftOut && leftOut(name)) return;
        CXmlReader* reader = world.files->createXmlReader(stringc(name.c_str()));
        if (scene)
            reach.addSceneFile(reader, registered);
        else
            reach.addTable(reader);
        if (reader) reader->drop();
    };
    for (const std::string& name : assetFiles("", ".oscn")) read(name, true);
    // The dictionary's texts are no names.
    for (const std::string& name : assetFiles("", ".xml"))
        if (name != DictionaryFile) read(name, false);
    for (const auto& [name, text] : gameSources())
        reach.addSource(text, name == RegistrationSource, registered);
    return reach;
}

bool mentions(const std::vector<std::string>& problems, const std::string& name) {
    // A name counts as mentioned when it stands between spaces or leads a line followed by a
    // colon. "GUnusedEffectNode: ..." matches.
    for (const std::string& problem : problems)
        if (problem.find(" " + name + " ") != std::string::npos ||
            problem.rfind(name + ":", 0) == 0)
            return true;
    return false;
}

TEST_F(AssetLint, EveryNodeClassAndTemplateReachesThePlayerOrIsListedWithItsReason) {
    CNodeFactory& factory = CNodeFactory::instance();
    const SShipped shipped = shippedContent(world(), factory);
    // The lower bounds catch a factory or collection that loaded nearly empty.
    ASSERT_GT(shipped.classes.size(), 40u);
    ASSERT_GT(shipped.templates.size(), 100u);
    std::vector<std::string> unplaced;
    const std::vector<std::string> problems =
        reachProblems(shipped, reachOf(world(), classNames(factory)), Unplaced, &unplaced);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    std::printf("asset lint: what the game ships and never places or starts:%s\n",
                joined(unplaced).c_str());
}

// The check fails on a node class registered and used by nothing, on templates whose only
// placing file is gone, and on an exception that is placed.
TEST_F(AssetLint, TheReachCheckFindsWhatNothingPlaces) {
    // A private factory gets the same registrations plus one class that nothing places, so the
    // global factory is left untouched.
    CNodeFactory factory;
    registerEngineNodes(factory);
    for (auto* get : {brasquel::getApplicationNodeClasses, brasquel::getPreloaderNodeClasses}) {
        u32 count = 0;
        const brasquel::SGameNodeClass* rows = get(count);
        brasquel::registerGameNodeClasses(factory, rows, count);
    }
    factory.registerNodeClass(L"GUnusedEffectNode", [](const CCreationContext& context) {
        return new BaseNode(context);
    });
    const std::set<std::string> registered = classNames(factory);
    const SReach reach = reachOf(world(), registered);
    std::vector<std::string> problems =
        reachProblems(shippedContent(world(), factory), reach, Unplaced);
    // Exactly one problem, for the extra class, must come back.
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_TRUE(mentions(problems, "GUnusedEffectNode")) << problems[0];

    // Without the hidden-object games, nothing gathers the shield sparks; without the levels'
    // scene files, nothing whirls the leaves or the flakes or draws the lots' grid.
    const SShipped shipped = shippedContent(world(), CNodeFactory::instance());
    const std::set<std::string> real = classNames(CNodeFactory::instance());
    // With the mini-game folders left out, the shield's template and class lose their only
    // placers.
    problems = reachProblems(
        shipped,
        reachOf(world(), real,
                [](const std::string& name) { return name.rfind(MiniGameFolder, 0) == 0; }),
        Unplaced);
    EXPECT_TRUE(mentions(problems, "ShieldSpark")) << joined(problems);
    EXPECT_TRUE(mentions(problems, "GShieldEffectNode")) << joined(problems);
    // With the numbered level folders left out, the spiral templates and their node class are no
    // longer placed.
    problems = reachProblems(
        shipped,
        reachOf(world(), real,
                [](const std::string& name) { return name.rfind("levels/level", 0) == 0; }),
        Unplaced);
    for (const char* name : {"SpiralLeaf", "SpiralFlake", "GSpiralMovableNode"})
        EXPECT_TRUE(mentions(problems, name)) << name << joined(problems);

    // An exception that is placed, one that names nothing, one without a reason.
    SExceptions stale = Unplaced;
    stale.classes.push_back({"GSelectGridNode", "a stale entry"});
    stale.templates.push_back({"NoSuchTemplate", "a stale entry"});
    stale.unstarted.push_back({"GFeatureProcess", ""});
    problems = reachProblems(shipped, reachOf(world(), real), stale);
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
    for (const char* name : {"GSelectGridNode", "NoSuchTemplate", "GFeatureProcess"})
        EXPECT_TRUE(mentions(problems, name)) << name << joined(problems);
}

// ---- The lots' templates ----

namespace {

// The states a lot enters on itself, which its type's picture answers.
const char* const LotStates[] = {"Setting1",   "Setting2",       "Setting3",     "Setting4",
                                 "Done",       "Owned",          "NotOwned",     "Feature1",
                                 "Feature2",   "Feature1Stop",   "Feature2Stop", "Press",
                                 "Focus",      "KillFocus",      "NormalHover",  "NormalKillHover",
                                 "FocusHover", "FocusKillHover", "MoneyBurst"};

// The search goes one level down, through direct children only, and is null-safe on the node.
BaseNode* childOf(const BaseNode* node, const char* name) {
    return node ? node->findChildByName(name, 1) : nullptr;
}

bool hasState(const BaseNode* node, const char* state) {
    return node && node->findState(CNameId(state).getId()) != nullptr;
}

// Whether an animation of the state, started, running or ended, gives the node that property.
bool stateSets(const Animator* state, const char* property) {
    // Only key frame and set-props animations carry property sets. Every other kind of animation
    // is skipped.
    auto sets = [property](const animation::Base* a) {
        const CPropertySet* set = nullptr;
        if (a && a->isKindOf(animation::AnimationTypeKeyFrame))
            set = static_cast<const animation::KeyFrame*>(a)->getProperties();
        else if (a && a->isKindOf(animation::AnimationTypeSetProps))
            set = static_cast<const animation::SetProps*>(a)->getProperties();
        return set && set->getPropertyIndex(property) >= 0;
    };
    for (u32 i = 0; i < state->getAnimationCount(); ++i)
        if (sets(state->getAnimation(i))) return true;
    // Besides the main list, the start and end animations are searched.
    for (const auto* list : {&state->getStartAnimations(), &state->getEndAnimations()})
        for (const animation::Base* a : *list)
            if (sets(a)) return true;
    return false;
}

// A countdown clock: a face, an ellipse sector with its alert, a hand; "Normal" on the clock.
void checkClock(const BaseNode* clock, const std::string& where, std::vector<std::string>& out) {
    if (!clock) {
        out.push_back(where + ": no clock");
        return;
    }
    if (clock->getChildCount() < 3) {
        out.push_back(where + ": a clock needs a face, a sector and a hand");
        return;
    }
    // The ellipse sector is found by its position as the second child, not by its name.
    const BaseNode* sector = clock->getChildren()[1];
    if (!sector->isKindOf(brasquel::GameNodeTypeEllipseSectorNode))
        out.push_back(where + ": the clock's second child is not an ellipse sector");
    else if (!hasState(sector, "Alert"))
        out.push_back(where + ": the clock's sector has no \"Alert\"");
    if (!hasState(clock, "Normal")) out.push_back(where + ": the clock has no \"Normal\"");
}

}  // namespace

// Every building type of the catalogue has its lot template with the parts the lot binds, and
// every part the lot makes from the collection is there with its kind and states.
TEST_F(AssetLint, EveryBuildingTypeHasItsLotTemplateAndEveryPartIsThere) {
    TemplateCollectionNode* templates = world().levelTemplates.get();
    ASSERT_NE(templates, nullptr);
    brasquel::GBuildingsConfiguration* types = world().application->getBuildingsConfiguration();
    ASSERT_TRUE(types && types->size() > 0);
    std::vector<std::string> problems;
    for (const auto& [name, type] : types->getTypes()) {
        const std::string label = name.getName().c_str();
        const BaseNode* look = templates->findTemplate(name.getId());
        if (!look) {
            problems.push_back(label + ": no template");
            continue;
        }
        // The picture must be a sprite that can be hit, and it must answer every one of the lot's
        // states.
        const BaseNode* image = childOf(look, "Image");
        if (!image || !image->isKindOf(NodeTypeSprite) || !image->canBeHit())
            problems.push_back(label + ": no hittable sprite \"Image\"");
        for (const char* state : LotStates)
            if (!hasState(image, state)) problems.push_back(label + ": Image lacks " + state);
        if (!hasState(childOf(look, "Selector"), "Focus"))
            problems.push_back(label + ": no \"Selector\" with \"Focus\"");
        // A lot's highlight gives the pictures it reaches an additive tint of its own: a colour
        // a state gave one of them would be added to it (the cafe's happy hour turned it white).
        for (const BaseNode* child : look->getChildren()) {
            // Children that the highlight passes over may change their colour freely.
            if (brasquel::GBuildingView::isPassedOverByHighlight(child)) continue;
            for (const auto& [id, state] : child->getStates())
                if (stateSets(state, "TintColor"))
                    problems.push_back(label + ": the highlighted picture " +
                                       child->getNodeName().c_str() + " changes its colour in " +
                                       CNameId::fromId(id).getName().c_str());
        }
        const BaseNode* workers = childOf(look, "WorkersText");
        if (!workers || !workers->isKindOf(NodeTypeText))
            problems.push_back(label + ": no text \"WorkersText\"");
        // Only lodging types go on to the star and smile checks.
        if (type->Type != brasquel::BuildingKindLodging) continue;
        const BaseNode* stars = childOf(look, "StarIcons");
        u32 sprites = 0;
        if (stars)
            for (const BaseNode* star : stars->getChildren())
                sprites += star->isKindOf(NodeTypeSprite) ? 1 : 0;
        if (sprites < 2) problems.push_back(label + ": \"StarIcons\" needs two star sprites");
        const BaseNode* smile = childOf(look, "SmileIcon");
        if (!smile || !smile->isKindOf(NodeTypeText) || smile->getChildCount() == 0 ||
            !smile->getChildren()[0]->isKindOf(NodeTypeSprite))
            problems.push_back(label + ": no \"SmileIcon\" text with its sprite");
    }

    // A part that is not found is reported, and the null it returns makes the later checks skip
    // it.
    auto part = [&](const char* name) -> const BaseNode* {
        const BaseNode* found = templates->findTemplate(CNameId(name).getId());
        if (!found) problems.push_back(std::string(name) + ": no part template");
        return found;
    };
    // A null node adds nothing, because part has already reported it.
    auto states = [&](const BaseNode* node, const char* name,
                      std::initializer_list<const char*> wanted) {
        for (const char* state : wanted)
            if (node && !hasState(node, state))
                problems.push_back(std::string(name) + ": no state " + state);
    };
    if (const BaseNode* smile = part("SmileIcon"))
        if (!smile->isKindOf(NodeTypeText) || smile->getChildCount() == 0 ||
            !smile->getChildren()[0]->isKindOf(NodeTypeSprite))
            problems.push_back("SmileIcon: not a text with its sprite first");
    states(part("ServeArea"), "ServeArea", {"Blue", "Green"});
    if (const BaseNode* tag = part("ForSaleNode")) {
        const BaseNode* price = childOf(tag, "PriceText");
        if (!price || !price->isKindOf(NodeTypeText))
            problems.push_back("ForSaleNode: no text \"PriceText\"");
        if (!childOf(tag, "Bg")) problems.push_back("ForSaleNode: no \"Bg\"");
        checkClock(childOf(tag, "Progress"), "ForSaleNode", problems);
    }
    if (const BaseNode* phone = part("PhoneIcon")) {
        states(phone, "PhoneIcon", {"Active"});
        checkClock(childOf(phone, "Progress"), "PhoneIcon", problems);
    }
    if (const BaseNode* workers = part("WorkersText"))
        if (!workers->isKindOf(NodeTypeText)) problems.push_back("WorkersText: not a text");
    for (const char* name : {"Feature1Icon", "Feature2Icon"}) {
        const BaseNode* icon = part(name);
        if (!icon) continue;
        states(icon, name, {"Active", "Recharging", "Ready"});
        if (icon->getChildCount() < 2 || !icon->getChildren()[0]->isKindOf(NodeTypeSprite) ||
            !icon->getChildren()[1]->isKindOf(NodeTypeSprite))
            problems.push_back(std::string(name) + ": needs two sprites");
    }
    // The coins only need to exist as a template here. The play screen's test checks what they
    // play.
    part("MoneyBurst");
    for (const char* name : {"RepairIcon", "DirtyIcon"}) states(part(name), name, {"Active"});
    EXPECT_TRUE(problems.empty()) << joined(problems);
}


// ---- The templates of building work ----

namespace {

const char* const LotWorkStates[] = {
    "AfterBuild",   "DestroySetting1", "DestroySetting2", "DestroySetting3", "DestroySetting4",
    "Destroy",      "DoneSetting1",    "DoneSetting2",    "DoneSetting3",    "DoneSetting4",
    "Restoring",    "CancelRestoring"};
const char* const FlightDirections[] = {"LeftUp", "LeftDown", "RightUp", "RightDown"};
const char* const UnloadingSteps[] = {"_BeforeUnloading", "_Unloading", "_AfterUnloading"};
const char* const DriveDirections[] = {"Right", "RightUp", "Up",   "LeftUp",
                                       "Left",  "LeftDown", "Down", "RightDown"};
const char* const SiteStages[] = {"PreBuild1",  "PreBuild2",  "Build",
                                  "Working",    "PostBuild1", "PostBuild2"};
// The stages whose ends the construction waits for.
const char* const FiniteSiteStages[] = {"PreBuild1", "PreBuild2", "PostBuild1", "PostBuild2"};

// A state that ends by itself: none of its key frame animations jumps back.
bool endsByItself(const Animator* state) {
    // Only key frame animations can loop. A state without any therefore counts as ending.
    for (u32 i = 0; i < state->getAnimationCount(); ++i) {
        const animation::Base* a = state->getAnimation(i);
        if (!a || !a->isKindOf(animation::AnimationTypeKeyFrame)) continue;
        for (const animation::KeyFrameKey& key :
             static_cast<const animation::KeyFrame*>(a)->getKeys())
            if (key.gotoKey >= 0) return false;
    }
    return true;
}

// What a node's direct children do with a state the node is set to: whether any answers it,
// and whether all that answer end.
struct SChildrenPlay {
    // With no children, nothing answers the state, and ends stays true.
    bool answered = false;
    bool ends = true;
};

SChildrenPlay childrenPlay(const BaseNode* node, const char* state) {
    SChildrenPlay play;
    if (!node) return play;
    for (const BaseNode* child : node->getChildren()) {
        const Animator* found = child->findState(CNameId(state).getId());
        if (!found) continue;
        play.answered = true;
        // One looping child is enough to make the whole state never end.
        play.ends = play.ends && endsByItself(found);
    }
    return play;
}

// The key frame animation of that name in a node's own state.
const animation::KeyFrame* namedKeys(const BaseNode* node, const char* state, const char* name) {
    const Animator* found = node ? node->findState(CNameId(state).getId()) : nullptr;
    const animation::Base* a = found ? found->findAnimation(CNameId(name).getId()) : nullptr;
    // A missing state, a missing animation and an animation of another kind all give null.
    if (!a || !a->isKindOf(animation::AnimationTypeKeyFrame)) return nullptr;
    return static_cast<const animation::KeyFrame*>(a);
}

}  // namespace

// The lots answer the states that building work plays on them, and the work finds its
// templates with the kinds, children and states it uses; the states it waits for end.
TEST_F(AssetLint, BuildingWorkFindsItsTemplatesAndStates) {
    TemplateCollectionNode* templates = world().levelTemplates.get();
    ASSERT_NE(templates, nullptr);
    brasquel::GBuildingsConfiguration* types = world().application->getBuildingsConfiguration();
    ASSERT_TRUE(types && types->size() > 0);
    std::vector<std::string> problems;
    for (const auto& [name, type] : types->getTypes()) {
        const std::string label = name.getName().c_str();
        const BaseNode* look = templates->findTemplate(name.getId());
        // The label of a type without a template already appears in the lot templates' problems.
        if (!look) continue;  // reported by the lot templates' check
        for (const char* state : LotWorkStates) {
            const SChildrenPlay play = childrenPlay(look, state);
            if (!play.answered) problems.push_back(label + ": nothing answers " + state);
            if (!play.ends) problems.push_back(label + ": " + state + " never ends");
        }
        // The restoring's length is given to the second key of its animations.
        bool timed = false;
        // Any child whose "Restoring" state has a key frame animation of two or more keys is
        // enough.
        for (const BaseNode* child : look->getChildren())
            if (const Animator* restoring = child->findState(CNameId("Restoring").getId()))
                for (u32 i = 0; i < restoring->getAnimationCount(); ++i) {
                    const animation::Base* a = restoring->getAnimation(i);
                    timed = timed || (a && a->isKindOf(animation::AnimationTypeKeyFrame) &&
                                      static_cast<const animation::KeyFrame*>(a)->getKeys().size() >= 2);
                }
        if (!timed) problems.push_back(label + ": \"Restoring\" has no animation of two keys");
        // The heap holds its picture: its fade-in must not meet the highlight's tint.
        const BaseNode* rubble = childOf(look, "Rubble");
        // The rubble must be a holder rather than a sprite, and it needs a child named "Picture".
        if (!rubble || rubble->isKindOf(NodeTypeSprite) || !childOf(rubble, "Picture"))
            problems.push_back(label + ": no \"Rubble\" holding its \"Picture\"");
    }

    // A kind of -1 skips the kind check and only requires the template to exist.
    auto found = [&](const char* name, s32 kind) -> const BaseNode* {
        const BaseNode* node = templates->findTemplate(CNameId(name).getId());
        if (!node)
            problems.push_back(std::string(name) + ": no template");
        else if (kind >= 0 && !node->isKindOf(kind))
            problems.push_back(std::string(name) + ": not of the kind the work asks for");
        return node;
    };
    auto played = [&](const BaseNode* node, const std::string& where, const char* state,
                      bool mustEnd) {
        const SChildrenPlay play = childrenPlay(node, state);
        if (!play.answered) problems.push_back(where + ": nothing answers " + state);
        if (mustEnd && !play.ends) problems.push_back(where + ": " + state + " never ends");
    };
    // The node must not be null. Both callers pass a template that found returned.
    auto ownEnding = [&](const BaseNode* node, const std::string& where, const char* state) {
        const Animator* own = node->findState(CNameId(state).getId());
        if (!own)
            problems.push_back(where + ": no state " + state);
        else if (!endsByItself(own))
            problems.push_back(where + ": " + state + " never ends");
    };

    if (const BaseNode* helicopter = found("Helicopter", brasquel::GameNodeTypePathMovableNode)) {
        for (const char* flight : {"MovingTo", "MovingFrom"}) {
            const animation::KeyFrame* mover = namedKeys(helicopter, flight, "Mover");
            // Each flight needs a "Mover" key frame of exactly two keys, with Position among its
            // properties.
            if (!mover || mover->getKeys().size() != 2 || !mover->getProperties() ||
                mover->getProperties()->getPropertyIndex("Position") < 0)
                problems.push_back(std::string("Helicopter: ") + flight +
                                   " needs a \"Mover\" of two keys on Position");
        }
        for (const char* child : {"Cargo", "CargoShadow"})
            if (!childOf(helicopter, child))
                problems.push_back(std::string("Helicopter: no child ") + child);
        for (const char* direction : FlightDirections) {
            played(helicopter, "Helicopter", direction, false);
            // For example, LeftUp is followed by LeftUp_BeforeUnloading, LeftUp_Unloading and
            // LeftUp_AfterUnloading, and each of those must end.
            for (const char* step : UnloadingSteps)
                played(helicopter, "Helicopter", (std::string(direction) + step).c_str(), true);
        }
    }
    if (const BaseNode* cargo = found("Cargo", -1))
        for (const char* direction : FlightDirections) ownEnding(cargo, "Cargo", direction);
    if (const BaseNode* bus = found("Bus", brasquel::GameNodeTypePathMovableNode)) {
        for (const char* direction : DriveDirections) played(bus, "Bus", direction, false);
        ownEnding(bus, "Bus", "MovingFrom");
    }
    if (const BaseNode* selector = found("ConstructionSelector", NodeTypeSprite))
        if (!hasState(selector, "Focus")) problems.push_back("ConstructionSelector: no Focus");
    if (const BaseNode* site = found("Construction", -1)) {
        const BaseNode* bar = childOf(site, "ProgressBar");
        if (!bar || !bar->isKindOf(NodeTypeBaseProgressBar))
            problems.push_back("Construction: no progress bar \"ProgressBar\"");
        // Every stage must be answered by some child. Only the finite stages must also end.
        for (const char* stage : SiteStages) played(site, "Construction", stage, false);
        for (const char* stage : FiniteSiteStages) played(site, "Construction", stage, true);
    }
    if (const BaseNode* star = found("LevelStarEffect", -1))
        played(star, "LevelStarEffect", "Activate", true);
    if (const BaseNode* bar = found("ProgressBarOverBuilding", NodeTypeBaseProgressBar)) {
        const s32 look = static_cast<const ControlNode*>(bar)->getTemplateName();
        // -1 means the bar names no look at all.
        if (look == -1 || !templates->findTemplate(look))
            problems.push_back("ProgressBarOverBuilding: its look is not in the collection");
    }
    for (const char* name : {"Cloud1", "Cloud2", "Cloud3"})
        if (const BaseNode* cloud = found(name, brasquel::GameNodeTypePathMovableNode)) {
            bool sprite = false;
            // Any sprite child serves as the cloud's shadow.
            for (const BaseNode* child : cloud->getChildren())
                sprite = sprite || child->isKindOf(NodeTypeSprite);
            if (!sprite) problems.push_back(std::string(name) + ": no shadow sprite");
        }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// ---- The play screen ----

// A node at a path of names below the node, each a direct child of the one before.
BaseNode* nodeAt(BaseNode* node, const std::string& path) {
    // Every part of the path must be a direct child of the one before it.
    return childAtPath(node, path.c_str());
}

// ---- The nodes and states the scenes' code looks up ----

// What the node lacks of the contract's paths (found as the scene node processor finds them) and
// states, each line led by where.
void contractProblemsAt(BaseNode* at, const SSceneContract& contract, const std::string& where,
                        std::vector<std::string>& problems) {
    SSceneContract here = contract;
    // The copy's root class is cleared, so contractMisses checks the paths from this node whatever
    // its class.
    here.rootClass = nullptr;  // the paths start at this node, whatever its class
    for (const SContractMiss& miss : contractMisses(at, here)) {
        const std::string path = miss.node->path;
        if (!miss.found)
            problems.push_back(where + ": no node " + path);
        else
            problems.push_back(where + ": " + path + " is a " + narrow(miss.found->getClassName()) +
                               ", not of kind " + std::to_string(miss.node->kind));
    }
    // An empty path stands for the node itself. A node that is missing adds no state problems,
    // because its miss is already listed.
    for (const auto& [path, states] : contract.states) {
        const std::string on = *path ? path : "the root";
        BaseNode* node = *path ? nodeAt(at, path) : at;
        if (!node) continue;
        for (const char* state : states)
            if (!hasState(node, state))
                problems.push_back(where + ": " + on + " has no state " + state);
    }
}

// What a loaded scene lacks of its contract. A control's contract (its root class is not the
// file's root's but that of nodes in the file) is checked at each node of its class.
std::vector<std::string> contractProblems(BaseNode* root, const SSceneContract& contract) {
    std::vector<std::string> problems;
    const std::string file = contract.file;
    // A null root gives a single problem line.
    if (!root) return {file + ": does not load"};
    if (contract.rootClass && narrow(root->getClassName()) != contract.rootClass) {
        const std::vector<BaseNode*> controls = contractPlaces(root, contract);
        // A control's contract is checked at every node of its class, each reported with the
        // node's name after the file.
        for (BaseNode* control : controls)
            contractProblemsAt(control, contract, file + ": " + control->getNodeName().c_str(),
                               problems);
        if (!controls.empty()) return problems;
        // When no node of the class exists, the root is wrong. The paths are then still checked
        // from the root, as the LogosScene case below shows.
        problems.push_back(file + ": the root is a " + narrow(root->getClassName()) + ", not a " +
                           contract.rootClass);
    }
    contractProblemsAt(root, contract, file, problems);
    return problems;
}

// Every contract of the game's table: the menus', the play screen's and the mini-games' levels'.
TEST_F(AssetLint, EveryScenesNodesAndStatesAreThereAsItsCodeTakesThem) {
    std::vector<std::string> problems;
    for (const SSceneContract& contract : brasquel::gameSceneContracts()) {
        CRefPtr<BaseNode> root = loadScene<BaseNode>(world(), contract.file);
        for (const std::string& problem : contractProblems(root.get(), contract))
            problems.push_back(problem);
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The contract check on a scene that breaks a contract: a wrong root, a node of another kind, a
// missing node, a missing state (and no state check on a missing node).
TEST_F(AssetLint, TheSceneContractCheckFindsWhatAFileBreaks) {
    CRefPtr<BaseNode> root = loadScene<BaseNode>(world(), "scenes/LogosScene.oscn");
    ASSERT_TRUE(root);
    const SSceneContract broken = {"scenes/LogosScene.oscn",
                                   "GIntroScene",
                                   {{"Scene/Logo2", NodeTypeText}, {"Scene/Logo9", NodeTypeBase}},
                                   {{"Scene/Logo1", {"Swap", "Blink"}}, {"Scene/Logo9", {"On"}}}};
    // The expected order is the wrong root first, then the node misses, then the states.
    EXPECT_EQ(contractProblems(root.get(), broken),
              (std::vector<std::string>{
                  "scenes/LogosScene.oscn: the root is a GLogosScene, not a GIntroScene",
                  "scenes/LogosScene.oscn: Scene/Logo2 is a SpriteNode, not of kind " +
                      std::to_string(NodeTypeText),
                  "scenes/LogosScene.oscn: no node Scene/Logo9",
                  "scenes/LogosScene.oscn: Scene/Logo1 has no state Blink"}));

    // A control's contract over the shop: each card of the class is checked, a missing child or
    // one of another kind named with its card; a class no node of the file has is a wrong root.
    CRefPtr<brasquel::GShopScene> shop =
        loadScene<brasquel::GShopScene>(world(), brasquel::GShopScene::SceneFile);
    ASSERT_TRUE(shop);
    ASSERT_GT(shop->getShopButtons().size(), 1u);
    const SSceneContract card = {"scenes/ShopScene.oscn",
                                 "GShopButton",
                                 {{"PriceText", NodeTypeText}, {"Bought", NodeTypeText}},
                                 {}};
    const std::vector<std::string> problems = contractProblems(shop.get(), card);
    // Each card breaks the contract once, at its Bought child.
    EXPECT_EQ(problems.size(), shop->getShopButtons().size()) << joined(problems);
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "scenes/ShopScene.oscn: Camping: Bought is a SpriteNode, not of kind " +
                            std::to_string(NodeTypeText)),
              problems.end())
        << joined(problems);
    SSceneContract missing = card;
    missing.nodes = {{"PriceText", NodeTypeText}, {"Price", NodeTypeText}};
    const std::vector<std::string> lacking = contractProblems(shop.get(), missing);
    EXPECT_EQ(lacking.size(), shop->getShopButtons().size()) << joined(lacking);
    for (const std::string& problem : lacking)
        EXPECT_NE(problem.find(": no node Price"), std::string::npos) << problem;
    SSceneContract absent = card;
    absent.rootClass = "GSelectGridNode";
    // No node in the shop is of that class, so only the wrong root is reported and the body node
    // is found.
    absent.nodes = {{brasquel::GShopScene::BodyNode, NodeTypeBase}};
    EXPECT_EQ(contractProblems(shop.get(), absent),
              (std::vector<std::string>{
                  "scenes/ShopScene.oscn: the root is a GShopScene, not a GSelectGridNode"}));
}

// The play screen as the game loads it: every node its code binds or fills is there, of its
// kind; the HUD's goal row has five check boxes; the stars and the clock answer what the code
// plays on them.
std::vector<std::string> boundNodeProblems(BaseNode* screen) {
    return contractProblems(screen, brasquel::GGamePlayScene::contract());
}

TEST_F(AssetLint, ThePlayScreensNodesAreThereOfTheirKinds) {
    CRefPtr<BaseNode> screen = loadScene<BaseNode>(world(), "scenes/GamePlayScene.oscn");
    ASSERT_TRUE(screen);
    const std::vector<std::string> problems = boundNodeProblems(screen.get());
    EXPECT_TRUE(problems.empty()) << joined(problems);

    BaseNode* goals = nodeAt(screen.get(), "InternalGamePlayScene/GameMenu/GoalsNode");
    ASSERT_NE(goals, nullptr);
    u32 boxes = 0;
    for (const BaseNode* child : goals->getChildren())
        boxes += child->isKindOf(NodeTypeCheckBox) ? 1 : 0;
    // Exactly five check boxes must sit directly under the goals node.
    EXPECT_EQ(boxes, 5u);
    for (const char* row : {"InternalGamePlayScene/GameMenu/RatingNode",
                            "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode"})
        for (int n = 1; n <= 6; ++n) {
            BaseNode* star = nodeAt(screen.get(), std::string(row) + "/Star" + std::to_string(n));
            EXPECT_TRUE(hasState(star, "Full") && hasState(star, "Empty")) << row << " star " << n;
        }
    for (const char* state : {"NavTo", "NavFrom", "NavBackTo", "NavBackFrom"})
        EXPECT_TRUE(hasState(nodeAt(screen.get(), "InternalGamePlayScene"), state)) << state;
    auto* tabs = dynamic_cast<TabSceneNode*>(
        nodeAt(screen.get(), "InternalGamePlayScene/GameMenu/ActionsTabScene"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getTabsCount(), 10);
}

// The level template and state of the coins a lot bursts into when it earns.
constexpr const char* MoneyBurstTemplate = "MoneyBurst";

bool anyNodePlays(const BaseNode* node, const char* state) {
    if (hasState(node, state)) return true;
    for (const BaseNode* child : node->getChildren())
        if (anyNodePlays(child, state)) return true;
    return false;
}

// What the play screen's lists lack: each list (found anywhere below the root) names an element
// template whose "Element" holds the parts the code writes, as many as it writes.
std::vector<std::string> listPartProblems(const BaseNode* root, TemplateCollectionNode* templates) {
    std::vector<std::string> problems;
    for (const brasquel::GPlayScreenList& list : brasquel::playScreenLists()) {
        const BaseNode* node = root->findChildByName(CNameId(list.list).getId(), -1);
        const auto* owner =
            node && node->isKindOf(NodeTypeList) ? static_cast<const ListNode*>(node) : nullptr;
        const BaseNode* look =
            owner && templates ? templates->findTemplate(owner->getTemplateName()) : nullptr;
        const BaseNode* element = look ? childOf(look, "Element") : nullptr;
        for (const char* part : list.parts) {
            // A part named twice in the list needs two children of that name. Each occurrence that
            // is short is reported, so a shortfall can appear twice.
            const size_t wanted = static_cast<size_t>(
                std::count_if(list.parts.begin(), list.parts.end(),
                              [&](const char* other) { return std::strcmp(other, part) == 0; }));
            size_t have = 0;
            if (element)
                for (const BaseNode* child : element->getChildren())
                    have += child->getNodeName() == part ? 1 : 0;
            if (have < wanted)
                problems.push_back(std::string(list.list) + ": its element lacks its " + part);
        }
    }
    return problems;
}

// The build menus' types (in the catalogue) and their lock pictures, as the code's tables give
// them.
std::vector<std::string> buildMenuProblems(const std::function<bool(const CNameId&)>& isType,
                                           const std::set<std::string>& regions) {
    std::vector<std::string> problems;
    for (const brasquel::GBuildingTypeTable* menu :
         {&brasquel::hotelBuildingTypes(), &brasquel::joyBuildingTypes(),
          &brasquel::factoryBuildingTypes()})
        for (const brasquel::GBuildingTypeEntry& entry : *menu) {
            if (!isType(entry.name))
                problems.push_back(std::string(entry.name.getName().c_str()) + ": not a type");
            // Lock pictures must be atlas regions. A file on disk does not count.
            if (!regions.count(entry.lockImage.c_str()))
                problems.push_back(std::string(entry.lockImage.c_str()) + ": no such picture");
        }
    return problems;
}

// The templates the play screen's code makes by name, of those `find` finds.
std::vector<std::string> playTemplateProblems(
    const std::function<const BaseNode*(const std::string&)>& find) {
    std::vector<std::string> problems;
    for (const std::string& name : brasquel::playScreenTemplates())
        if (!find(name)) problems.push_back(name + ": no template");
    return problems;
}

// The templates the play screen's code and lists ask for, the pictures its code loads, the
// build menus' types and each level's music.
TEST_F(AssetLint, ThePlayScreensTemplatesPicturesTypesAndMusic) {
    TemplateCollectionNode* templates = world().menuTemplates.get();
    ASSERT_NE(templates, nullptr);
    brasquel::GBuildingsConfiguration* types = world().application->getBuildingsConfiguration();
    ASSERT_TRUE(types && types->size() > 0);
    const std::set<std::string> regions = atlasRegionNames(world());
    std::vector<std::string> problems;
    auto needTemplate = [&](const std::string& name) -> BaseNode* {
        BaseNode* found = templates->findTemplate(CNameId(name.c_str()).getId());
        if (!found) problems.push_back(name + ": no template");
        return found;
    };
    for (const std::string& problem : playTemplateProblems([&](const std::string& name) {
             return templates->findTemplate(CNameId(name.c_str()).getId());
         }))
        problems.push_back(problem);
    if (BaseNode* window = needTemplate(brasquel::playnames::TutorialWindowTemplate)) {
        const vector3df& at = window->getPosition();
        // The window must sit exactly at this position and depth.
        EXPECT_EQ(at, vector3df(570.0f, 516.0f, 1999.0f));
        BaseNode* line = childOf(window, "Text");
        EXPECT_TRUE(line && line->isKindOf(NodeTypeText) && hasState(line, "Type1") &&
                    hasState(line, "Type2"));
        BaseNode* skip = childOf(window, brasquel::playnames::SkipTutorialButton);
        EXPECT_TRUE(skip && skip->isKindOf(NodeTypeButton) && childOf(skip, "bg"));
        EXPECT_TRUE(hasState(window, "NavTo") && hasState(window, "NavFrom"));
    }
    for (const auto& [name, type] : types->getTypes()) {
        const std::string label = name.getName().c_str();
        // A type without a button template is skipped.
        if (!type->ButtonTemplate.isEmpty())
            needTemplate(type->ButtonTemplate.getName().c_str());
        for (u32 f = 0; f < type->Features.size(); ++f) {
            BaseNode* button = needTemplate(type->Features[f].ButtonName.getName().c_str());
            const std::vector<BaseNode*> parts =
                button ? button->getChildren() : std::vector<BaseNode*>();
            // A feature's button needs a sprite face first and a sprite fill second.
            if (button && (parts.size() < 2 || !parts[0]->isKindOf(NodeTypeSprite) ||
                           !parts[1]->isKindOf(NodeTypeSprite)))
                problems.push_back(label + ": its feature button lacks the face and the fill");
        }
        if (type->Features.size() >= 2) {
            // The display name Cafe gives
            // scenes/images/GameMenu/Buttons/CafeFeature2ButtonLock.png.
            const std::string lock = "scenes/images/GameMenu/Buttons/" +
                                     std::string(type->DisplayName.c_str()) +
                                     "Feature2ButtonLock.png";
            if (!regions.count(lock)) problems.push_back(lock + ": no such picture");
        }
    }
    for (const std::string& problem : buildMenuProblems(
             [&](const CNameId& name) { return types->find(name) != nullptr; }, regions))
        problems.push_back(problem);
    // The lists' element templates have the parts the code writes.
    CRefPtr<BaseNode> screen = loadScene<BaseNode>(world(), "scenes/GamePlayScene.oscn");
    ASSERT_TRUE(screen);
    for (const std::string& wanted : listPartProblems(screen.get(), templates))
        problems.push_back(wanted);
    // The coins that burst from a lot: a template of the level collection that plays them.
    const BaseNode* burst =
        world().levelTemplates
            ? world().levelTemplates->findTemplate(CNameId(MoneyBurstTemplate).getId())
            : nullptr;
    // The same name serves as the template's name and as the state that some node below it must
    // play.
    if (!burst || !anyNodePlays(burst, MoneyBurstTemplate))
        problems.push_back(std::string(MoneyBurstTemplate) + ": no level template that plays it");
    for (const std::string& file : assetFiles("levels", ".xml")) {
        if (fs::path(file).filename() != "LevelConfiguration.xml") continue;
        auto level = makeRef<brasquel::GLevelConfiguration>();
        CXmlReader* reader = world().files->createXmlReader(stringc(file.c_str()));
        ASSERT_NE(reader, nullptr) << file;
        EXPECT_TRUE(level->read(reader)) << file;
        reader->drop();
        // SettingIndex 2 gives the cue GameMusicSetting2.
        const std::string cue = "GameMusicSetting" + std::to_string(level->SettingIndex);
        if (!world().soundPack || !world().soundPack->findCue(CNameId(cue.c_str())))
            problems.push_back(file + ": no music cue " + cue);
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

bool lists(const std::vector<std::string>& problems, const std::string& problem) {
    return std::find(problems.begin(), problems.end(), problem) != problems.end();
}

// Each check of what the play screen's code relies on fails on a broken copy of the content: a
// bound node taken away, a list whose element lacks a part, a build menu's type or lock picture
// missing, a template the code makes missing.
TEST_F(AssetLint, ThePlayScreensChecksFindABrokenCopy) {
    TemplateCollectionNode* templates = world().menuTemplates.get();
    ASSERT_NE(templates, nullptr);
    const std::string label = "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab1/Label";
    {
        // The screen is changed in place inside this block and released at its end.
        CRefPtr<BaseNode> screen = loadScene<BaseNode>(world(), "scenes/GamePlayScene.oscn");
        ASSERT_TRUE(screen);
        EXPECT_TRUE(boundNodeProblems(screen.get()).empty());
        EXPECT_TRUE(listPartProblems(screen.get(), templates).empty());
        BaseNode* node = nodeAt(screen.get(), label);
        ASSERT_NE(node, nullptr);
        node->getParent()->removeChild(node);
        EXPECT_TRUE(
            lists(boundNodeProblems(screen.get()), "scenes/GamePlayScene.oscn: no node " + label));
        auto* list = dynamic_cast<ListNode*>(
            screen->findChildByName(CNameId(brasquel::playnames::HotelsBuildList).getId(), -1));
        ASSERT_NE(list, nullptr);
        // The list is switched to a template without an Image, so its element must now lack that
        // part.
        list->setTemplateByName(brasquel::playnames::MoneyStarTemplate);
        EXPECT_TRUE(lists(listPartProblems(screen.get(), templates),
                          "HotelsBuildList: its element lacks its Image"));
    }
    const std::set<std::string> regions = atlasRegionNames(world());
    const std::string lock = "scenes/images/GameMenu/Buttons/CafeButtonLock.png";
    // Every type is accepted here, so only the lock pictures can fail.
    auto anyType = [](const CNameId&) { return true; };
    EXPECT_TRUE(buildMenuProblems(anyType, regions).empty());
    std::set<std::string> withoutLock = regions;
    withoutLock.erase(lock);
    EXPECT_TRUE(lists(buildMenuProblems(anyType, withoutLock), lock + ": no such picture"));
    EXPECT_TRUE(lists(
        buildMenuProblems(
            [](const CNameId& name) { return name.getId() != CNameId("Cafe").getId(); }, regions),
        "Cafe: not a type"));
    auto find = [&](const std::string& name) -> const BaseNode* {
        return templates->findTemplate(CNameId(name.c_str()).getId());
    };
    EXPECT_TRUE(playTemplateProblems(find).empty());
    EXPECT_TRUE(lists(playTemplateProblems([&](const std::string& name) {
                          return name == brasquel::playnames::UpgradeMarkTemplate ? nullptr
                                                                                  : find(name);
                      }),
                      std::string(brasquel::playnames::UpgradeMarkTemplate) + ": no template"));
}

// ---- The tutorials ----

// The window's OK button lies in its text, shown by the task look and hidden by the hint look;
// the arrow's template holds its picture.
TEST_F(AssetLint, TheTutorialWindowHasItsOkButtonAndTheArrowItsPicture) {
    TemplateCollectionNode* templates = world().menuTemplates.get();
    ASSERT_NE(templates, nullptr);
    BaseNode* window = templates->findTemplate(CNameId("TutorialWindow").getId());
    ASSERT_NE(window, nullptr);
    BaseNode* button = childOf(childOf(window, "Text"), "Button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isKindOf(NodeTypeButton));
    // The OK button starts hidden.
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(hasState(button, "Type1") && hasState(button, "Type2"));
    for (const char* name : {"TutorialOkButton", "TutorialSkipButton"}) {
        BaseNode* face = templates->findTemplate(CNameId(name).getId());
        EXPECT_TRUE(face && childOf(face, "Text")) << name;
    }
    BaseNode* arrow = templates->findTemplate(CNameId("TutorialArrow").getId());
    ASSERT_NE(arrow, nullptr);
    BaseNode* picture = childOf(arrow, "Arrow");
    ASSERT_TRUE(picture && picture->isKindOf(NodeTypeSprite));
    // the tip (the picture's bottom middle) is the template's origin
    const vector3df& at = picture->getPosition();
    // The tip must sit at the template's origin. With bounds of 40 by 60, the picture's position
    // must be (-20, -60).
    EXPECT_FLOAT_EQ(at.X + picture->getBounds().X / 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(at.Y + picture->getBounds().Y, 0.0f);
    const std::set<std::string> regions = atlasRegionNames(world());
    EXPECT_TRUE(regions.count("scenes/images/GameMenu/Tutorial/Arrow.png"));
    EXPECT_TRUE(regions.count("scenes/images/GameMenu/Tutorial/Wave.png"));
}

}  // namespace

// ---- What the lint's other sources share ----

const SAssetLintWorld& assetLintWorld() {
    // The shared struct is refilled from the world on every call, while the regions are computed
    // only on the first. g_world must already exist.
    static SAssetLintWorld shared;
    shared.content = g_world->content;
    shared.files = g_world->files;
    shared.application = g_world->application.get();
    shared.dictionary = g_world->dictionary.get();
    shared.menuTemplates = g_world->menuTemplates.get();
    if (shared.regions.empty()) shared.regions = atlasRegionNames(*g_world);
    return shared;
}

// Callers compare this length before and after their own loads, to see which lines those loads
// added.
size_t assetLintLogLength() { return g_world->log.lines().size(); }

std::vector<std::string> assetLintWarningsSince(size_t first) {
    return g_world->log.warningsSince(first);
}

// This lets the lint's other sources run the same contract check as the tests here.
std::vector<std::string> sceneContractProblems(BaseNode* root, const SSceneContract& contract) {
    return contractProblems(root, contract);
}

}  // namespace oskel::test
