// The shell's real scene files on a real window (the virtual display in CI), with stand-ins for
// the level and the play screen: the objectives, the level results (and the comic after location
// 6), the mini-game results, the in-game menu (options, help pages, restart) and the debug
// overlay load, draw something and close as they should; a panel opened over another draws
// wholly above it; and, for each video driver, the options switch to full screen by a real device
// reset at the desktop's size and back.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/content/CContentManager.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/device/IDevice.h"
#include "engine/image/CImage.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/level/IGameLevelInfo.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GHelpScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GOptionsScene.h"
#include "game/scenes/IGamePlayScreen.h"
#include "tests/game/scenes/ShellWorld.h"
#include "tests/support/ScreenStubs.h"
#include "tests/video/opengl/WindowPixels.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// A level scene of the game-level kind with fixed figures for the result panels to read: the
// objectives test expects the name "6" to show as "Level 6", and the results test expects the gain
// of 9300 to be shown as "+9,300".
class StubLevel : public KindScene, public StubLevelInfo {
public:
    StubLevel() : KindScene("Level", GameNodeTypeGameLevelScene) {
        name = L"6";
        description = L"%Obj_Intro%";
        score = 8500;
        expertScore = 12000;
        time = 95000;
        gain = 9300.0f;
    }
};

// A scene of the play-screen kind that reports its music as playing, so panels opened over it have
// a play screen below them.
class StubPlayScreen : public KindScene, public StubPlayScreenInfo {
public:
    StubPlayScreen() : KindScene("Play", GameNodeTypeGamePlayScene) { musicPlaying = true; }
};

// The services of a real device: its sound groups, its dictionary, its driver and its reset.
class ScreenServices : public TestGameServices {
public:
    // The device's parameters are copied once here, so getDeviceParameters reports the start-up
    // state until a reset succeeds.
    explicit ScreenServices(IDevice* device) : m_device(device) {
        parameters = device->getParameters();
    }
    IVideoDriver* getVideoDriver() const override { return m_device->getVideoDriver(); }
    const SDeviceParameters& getDeviceParameters() const override { return parameters; }
    // The reported parameters change only after the device's own reset returns true; a failed
    // reset leaves them as they were, so what the options screen reads back matches the device.
    bool resetDevice(const SDeviceParameters& wanted) override {
        if (!m_device->reset(wanted)) return false;
        parameters = wanted;
        return true;
    }
    CTimerScheduler* getWorldScheduler() const override { return worldScheduler.get(); }
    SDeviceParameters parameters;
    // Each set of services owns its own world scheduler, so no timers carry over from one Screen
    // to the next.
    CRefPtr<CTimerScheduler> worldScheduler = makeRef<CTimerScheduler>();

private:
    // Not owned: the Screen that builds these services drops the device, and resets the services
    // before doing so.
    IDevice* m_device;
};

// A real window with the game's content: the menu atlases, the templates, the dictionary and the
// game's node classes; the scenes stepped and drawn by the test.
struct Screen {
    // When no device, no driver, or a driver of another type than the one asked for comes back,
    // the constructor returns with ok false and nothing else set up; the destructor then only
    // drops the device.
    explicit Screen(s32 driverType) {
        SDeviceParameters p;
        p.driverType = driverType;
        p.windowSize = {1024, 768};
        p.bits = 32;
        p.fullscreen = false;
        p.useDesktopResolution = true;
        device = createDevice(p);
        if (!device || !device->getVideoDriver() ||
            device->getVideoDriver()->getDriverType() != driverType)
            return;
        ok = true;
        device->getVideoDriver()->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
        files = device->getFileSystem();
        // Every later asset path is relative, so the working directory is moved to the source tree
        // before the archive is added; the destructor moves it back only when ok is set, which
        // matches the only path that changed it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(BRASQUEL_SOURCE_DIR);
        files->addArchive(stringc("assets"), false, false);
        // The content manager is adopted with fromRaw, so the reference the device handed over is
        // the one released later.
        content = CRefPtr<CContentManager>::fromRaw(device->createContentManager());
        // The content manager takes events at priority 1; the destructor removes it again before
        // the device goes.
        device->addEventReceiver(content.get(), 1);
        scenes = CRefPtr<SceneManager>::fromRaw(device->createSceneManager());
        scenes->setSortEnabled(true);
        u32 count = 0;
        // Both the application's and the preloader's node classes go into the factory, so a scene
        // file may name classes from either table.
        const SGameNodeClass* rows = getApplicationNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        rows = getPreloaderNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);
        // The three menu atlases are loaded up front and held in kept, so the scenes loaded
        // afterwards find them already resident.
        for (const char* atlas :
             {"atlases/MainMenu.xml", "atlases/ObjMenu.xml", "atlases/GameMenu.xml"})
            keep(TypeCodeAtlasCollection, atlas);
        // The template collection is set before any panel is loaded, as panel scene files may
        // refer to its templates.
        if (BaseNode* templates = loadScene("scenes/TemplateCollection.oscn"))
            scenes->setTemplateCollection(dynamic_cast<TemplateCollectionNode*>(templates));
        // The services are built last, once the scene manager, the file system and the content
        // they point to exist.
        services = std::make_unique<ScreenServices>(device);
        services->sceneManager = scenes.get();
        services->fileSystem = files;
        services->dictionary = makeRef<CTextDictionary>(files);
        EXPECT_TRUE(services->dictionary->load(stringc("strings/Dictionary.xml")));
        // The comics configuration is loaded here because the level-results test expects the comic
        // to open after location 6.
        CXmlReader* reader = files->createXmlReader(stringc("scenes/ComicsConfiguration.xml"));
        EXPECT_NE(reader, nullptr);
        if (reader) {
            EXPECT_TRUE(services->comics->load(reader));
            reader->drop();
        }
    }
    // Teardown runs in the reverse order of set-up: services, then held resources, then the
    // current scene and the scene manager, then the event receiver and the working directory; the
    // device, which made all of these, is dropped last.
    ~Screen() {
        services.reset();
        kept.clear();
        if (scenes) scenes->setScene(nullptr);
        scenes = nullptr;
        if (content) device->removeEventReceiver(content.get());
        content = nullptr;
        if (ok) std::filesystem::current_path(previous);
        if (device) device->drop();
    }
    // ASSERT_NE in a void helper returns only from keep, not from the test, so a missing atlas is
    // reported and the constructor simply carries on.
    void keep(u32 type, const char* path) {
        CResource* loaded = content->getContentByPath(type, stringc(path), false);
        ASSERT_NE(loaded, nullptr) << path;
        kept.push_back(CRefPtr<CResource>::fromRaw(loaded));
    }
    // The returned pointer is owned by kept, so it stays valid for the life of the Screen; a
    // missing file records a failure and yields nullptr.
    BaseNode* loadScene(const char* path) {
        CResource* loaded = content->getContentByPath(TypeCodeSceneNode, stringc(path), false);
        EXPECT_NE(loaded, nullptr) << path;
        if (!loaded) return nullptr;
        kept.push_back(CRefPtr<CResource>::fromRaw(loaded));
        return static_cast<BaseNode*>(loaded);
    }
    template <class T>
    T* load(const char* path) {
        // A scene file whose root is of another class gives nullptr here, with the failure
        // recorded against the path.
        auto* scene = dynamic_cast<T*>(loadScene(path));
        EXPECT_NE(scene, nullptr) << path;
        return scene;
    }
    // Steps every shown scene's clock, delivers and draws; true when a frame was drawn.
    bool frame(u32 ms = 30) {
        // The loop runs over a copy of the child list, so a scheduler update that adds or removes
        // scenes cannot disturb the iteration.
        for (BaseNode* child : std::vector<BaseNode*>(scenes->getChildren()))
            if (SceneNode* scene = asSceneNode(child))
                if (CTimerScheduler* scheduler = scene->getTimerScheduler()) scheduler->update(ms);
        // Time has already been advanced through the schedulers, so the manager itself is updated
        // with zero.
        scenes->update(0);
        IVideoDriver* driver = device->getVideoDriver();
        // The frame is cleared to opaque black, which shot counts as unlit; a failed beginScene
        // means nothing was drawn and false is returned.
        if (!driver || !driver->beginScene(true, true, SColor(0xFF000000), nullptr, nullptr))
            return false;
        scenes->render(driver);
        // Quads still queued in the batcher are flushed before endScene, otherwise they would be
        // left out of the frame.
        if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
        driver->endScene();
        return true;
    }
    void run(u32 ms) {
        // Steps of 30 ms until ms is reached: run(600) draws 20 frames, run(1000) draws 34 (t = 0
        // to 990), and run(0) draws none.
        for (u32 t = 0; t < ms; t += 30) frame(30);
    }
    // The next frame read back: its size and how many of its pixels are not the clear black.
    struct Shot {
        // lit counts the samples that are not black; pixels holds them row by row.
        s32 width = 0, height = 0;
        u32 lit = 0;
        std::vector<u32> pixels;
    };
    Shot shot() {
        Shot result;
        IVideoDriver* driver = device->getVideoDriver();
        // The driver is marked as having a screenshot user before the frame is drawn, so that
        // frame can be read back, and the mark is removed straight after.
        driver->addScreenShotUser();
        frame(1);
        CImage* image = driver->createScreenShot();
        driver->removeScreenShotUser();
        EXPECT_NE(image, nullptr);
        if (!image) return result;
        result.width = image->getDimension().Width;
        result.height = image->getDimension().Height;
        // Only every fourth pixel in each direction is sampled: a 1024x768 frame gives 256 x 192 =
        // 49152 samples.
        for (s32 y = 0; y < result.height; y += 4)
            for (s32 x = 0; x < result.width; x += 4) {
                // Alpha is masked off, so only the colour decides whether a sample is lit.
                const u32 c = image->getPixel(x, y) & 0x00FFFFFF;
                result.pixels.push_back(c);
                if (c != 0) ++result.lit;
            }
        image->drop();
        return result;
    }
    static u32 differing(const Shot& a, const Shot& b) {
        u32 count = 0;
        // Samples are compared index by index up to the shorter list, so two shots of different
        // sizes are compared with their rows out of line.
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            count += a.pixels[i] != b.pixels[i];
        return count;
    }
    std::string current() const {
        SceneNode* scene = scenes->getCurrentScene();
        // Gives "-" when no scene is current, so the name checks fail with a readable value rather
        // than crashing.
        return scene ? toUtf8(scene->getClassName().c_str()) : "-";
    }
    void show(SceneNode* scene) {
        scenes->setScene(scene);
        // 600 ms of frames lets the new scene's entry transition finish before anything is
        // checked.
        run(600);
    }
    void push(SceneNode* below, SceneNode* scene, bool keep = true) {
        // keep is passed to switchTo; the tests pass false when the play screen replaces the
        // loading scene. The ASSERT returns only from push.
        ASSERT_TRUE(below->switchTo(scene, keep));
        run(600);
    }

    IDevice* device = nullptr;
    bool ok = false;
    CFileSystem* files = nullptr;
    std::filesystem::path previous;
    CRefPtr<CContentManager> content;
    CRefPtr<SceneManager> scenes;
    std::vector<CRefPtr<CResource>> kept;
    std::unique_ptr<ScreenServices> services;
};

// Each test declares its own Screen and is skipped, rather than failed, when no window with that
// driver can be opened.
#define OPEN_SCREEN(screen, driver) \
    Screen screen(driver);          \
    if (!screen.ok) OSKEL_SKIP_WITHOUT_DISPLAY("no window with the driver");

bool pressNamed(SceneNode* scene, const char* name) {
    // A missing child is reported by name and counts as a press that did not happen.
    BaseNode* node = scene->findChildByName(name, 0);
    EXPECT_NE(node, nullptr) << name;
    return node && press(scene, node);
}

}  // namespace

TEST(ShellScreens, TheObjectivesDrawOverThePlayScreenAndGoBack) {
    OPEN_SCREEN(screen, DriverOpenGL);
    SavedPlayers players;
    players.add({L"Zoë"}, true);
    auto play = makeRef<StubPlayScreen>();
    auto level = makeRef<StubLevel>();
    screen.show(play.get());
    // The play screen alone, taken as a baseline for checking that the panel changes the frame.
    const Screen::Shot before = screen.shot();
    auto* panel = screen.load<GLevelObjectivesScene>(GLevelObjectivesScene::SceneFile);
    ASSERT_NE(panel, nullptr);
    panel->setLevelScene(level.get());
    screen.push(play.get(), panel);
    EXPECT_EQ(utf8(panel->getLevelText()->getText()), "Level 6");
    const Screen::Shot shown = screen.shot();
    // The panel must light more than a quarter of the samples and change more than a tenth of them
    // compared with the play screen alone.
    EXPECT_GT(shown.lit, shown.pixels.size() / 4);
    EXPECT_GT(Screen::differing(before, shown), shown.pixels.size() / 10);
    EXPECT_TRUE(pressNamed(panel, "OkButton"));
    screen.run(1000);
    EXPECT_EQ(screen.scenes->getCurrentScene(), play.get());
}

TEST(ShellScreens, TheLevelResultsDrawAndCloseIntoTheComicAfterLocationSix) {
    OPEN_SCREEN(screen, DriverOpenGL);
    SavedPlayers players;
    players.add({L"Zoë"}, true);
    // Location 6 won: the next location, 7, is newly reached and has its comic.
    players.profiles().getActiveProfile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 7);
    players.profiles().getActiveProfile()->setInt(ProfileKeyLevelIndex, 7);
    auto map = makeRef<KindScene>("Map", GameNodeTypeMapScene);
    auto loading = makeRef<KindScene>("Loading", GameNodeTypeLoadingLevelScene);
    auto play = makeRef<StubPlayScreen>();
    auto level = makeRef<StubLevel>();
    screen.show(map.get());
    screen.push(map.get(), loading.get());
    // With keep false, the loading scene is not kept below the play screen.
    screen.push(loading.get(), play.get(), false);
    auto* panel = screen.load<GLevelCompletedScene>(GLevelCompletedScene::SceneFile);
    ASSERT_NE(panel, nullptr);
    panel->setLevelScene(level.get());
    screen.push(play.get(), panel);
    // The score is counted up over time, so 2000 ms pass before the text is read.
    screen.run(2000);  // counted up
    EXPECT_EQ(utf8(panel->getText("ScoreNode")->getText()), "- Added to best +9,300");
    const Screen::Shot shown = screen.shot();
    EXPECT_GT(shown.lit, shown.pixels.size() / 4);
    EXPECT_TRUE(keyUp(panel, VirtualKeyEnter));
    screen.run(2000);
    EXPECT_EQ(screen.current(), "GComicsScene");
    const Screen::Shot comic = screen.shot();
    // The comic must light more than half of the samples and differ from the results panel in more
    // than a quarter of them.
    EXPECT_GT(comic.lit, comic.pixels.size() / 2);
    EXPECT_GT(Screen::differing(shown, comic), comic.pixels.size() / 4);
}

TEST(ShellScreens, TheMiniGameResultsDrawAndGoBackPastTheMiniGame) {
    OPEN_SCREEN(screen, DriverOpenGL);
    auto map = makeRef<KindScene>("Map", GameNodeTypeMapScene);
    auto loading = makeRef<KindScene>("Loading", GameNodeTypeLoadingLevelScene);
    auto mini = makeRef<KindScene>("Mini", GameNodeTypeMiniGameScene);
    screen.show(map.get());
    screen.push(map.get(), loading.get());
    screen.push(loading.get(), mini.get());
    auto* panel = screen.load<GMiniCompletedScene>(GMiniCompletedScene::SceneFile);
    ASSERT_NE(panel, nullptr);
    // A time of 83000 ms is 83 s, which the panel is expected to show as "01:23".
    panel->setResults(1, 83000, 2500);
    screen.push(mini.get(), panel);
    screen.run(2000);
    EXPECT_EQ(utf8(panel->getTimeText()->getText()).find("01:23") != std::string::npos, true);
    const Screen::Shot shown = screen.shot();
    EXPECT_GT(shown.lit, shown.pixels.size() / 4);
    EXPECT_TRUE(pressNamed(panel, "OkButton"));
    screen.run(1000);
    // OK goes back past the mini game and the loading scene straight to the map.
    EXPECT_EQ(screen.scenes->getCurrentScene(), map.get());
}

TEST(ShellScreens, TheInGameMenuOpensOptionsAndHelpAndRestarts) {
    OPEN_SCREEN(screen, DriverOpenGL);
    auto menu = makeRef<KindScene>("Menu", GameNodeTypeMainMenuScene);
    auto loading = makeRef<KindScene>("Loading", GameNodeTypeLoadingLevelScene);
    auto play = makeRef<StubPlayScreen>();
    screen.show(menu.get());
    screen.push(menu.get(), loading.get());
    screen.push(loading.get(), play.get(), false);
    auto* ingame = screen.load<GInGameMenuScene>("scenes/InGameMenuScene.oscn");
    ASSERT_NE(ingame, nullptr);
    screen.push(play.get(), ingame);
    const Screen::Shot paused = screen.shot();
    EXPECT_GT(paused.lit, paused.pixels.size() / 4);

    EXPECT_TRUE(pressNamed(ingame, "OptionsButton"));
    screen.run(1000);
    ASSERT_EQ(screen.current(), "GOptionsScene");
    const Screen::Shot options = screen.shot();
    // The options screen must change more than a twentieth of the samples of the paused menu;
    // Escape then returns to the in-game menu.
    EXPECT_GT(Screen::differing(paused, options), options.pixels.size() / 20);
    EXPECT_TRUE(keyUp(screen.scenes->getCurrentScene(), VirtualKeyEscape));
    screen.run(1000);
    ASSERT_EQ(screen.scenes->getCurrentScene(), ingame);

    EXPECT_TRUE(pressNamed(ingame, "HelpButton"));
    screen.run(1000);
    ASSERT_EQ(screen.current(), "GHelpScene");
    auto* help = static_cast<GHelpScene*>(screen.scenes->getCurrentScene());
    ASSERT_NE(help->getTabScene(), nullptr);
    // The help has ten pages, and on the first page the previous button is disabled.
    EXPECT_EQ(help->getTabScene()->getTabsCount(), 10);
    EXPECT_FALSE(help->getPrevButton()->isEnabled());
    const Screen::Shot first = screen.shot();
    press(help, help->getNextButton());
    screen.run(1000);
    EXPECT_EQ(help->getTabScene()->getActiveTabIndex(), 1);
    const Screen::Shot second = screen.shot();
    // Going to page 1 must change more than 50 samples.
    EXPECT_GT(Screen::differing(first, second), 50u);
    EXPECT_TRUE(pressNamed(help, "CloseButton"));
    screen.run(1000);
    ASSERT_EQ(screen.scenes->getCurrentScene(), ingame);

    EXPECT_TRUE(pressNamed(ingame, "RestartButton"));
    screen.run(1000);
    // Restart goes back to the loading scene kept below the play screen.
    EXPECT_EQ(screen.scenes->getCurrentScene(), loading.get());
}

// A panel opened over another scene that stays in sight draws wholly above it: inside the panel,
// the frame is the same whether the scene below is the other panel or nothing at all.
TEST(ShellScreens, APanelOpenedOverAnotherDrawsWhollyAboveIt) {
    // Each panel with the scene it opens over and the states the game switches with.
    struct Case {
        // The scene file of the panel that stays in sight below.
        const char* below;
        const char* above;
        // The state the lower panel leaves by when the copy opens over it; NavTo is always the
        // state of the copy.
        const char* leave;
    };
    const Case cases[] = {
        {"scenes/InGameMenuScene.oscn", "scenes/QuitConfirmationScene.oscn", "NoTransTo"},
        {"scenes/InGameMenuScene.oscn", "scenes/OptionsScene.oscn", "NavFrom"},
        {"scenes/InGameMenuScene.oscn", "scenes/HelpScene.oscn", "NavFrom"},
        {"scenes/SelectPlayerScene.oscn", "scenes/SelectPlayerInputNameScene.oscn", "NavFrom"},
    };
    for (const Case& c : cases) {
        // Each case opens its own window and players, so one case's scenes cannot carry over into
        // the next.
        OPEN_SCREEN(screen, DriverOpenGL);
        SavedPlayers players;
        players.add({L"Zoë", L"Tom"}, true);
        // The panel over an empty screen, then a copy of it over the other panel.
        auto empty = makeRef<KindScene>("Empty", GameNodeTypeMainMenuScene);
        screen.show(empty.get());
        auto* alone = dynamic_cast<SceneNode*>(screen.loadScene(c.above));
        ASSERT_NE(alone, nullptr) << c.above;
        // The copy is cloned before the panel is pushed, so it starts from the loaded state rather
        // than from the shown one.
        CRefPtr<BaseNode> copy =
            CRefPtr<BaseNode>::fromRaw(alone->clone(nullptr, screen.scenes.get()));
        ASSERT_NE(asSceneNode(copy.get()), nullptr) << c.above;
        screen.push(empty.get(), alone);
        const Screen::Shot single = screen.shot();
        BaseNode* panel = alone->findChildByName("Panel", 0);
        ASSERT_NE(panel, nullptr) << c.above;
        // The panel's bounds are taken from the panel shown alone; the test expects the copy over
        // the other panel to occupy the same area.
        const rectf area = panel->getAbsoluteBoundsRect();

        auto* below = dynamic_cast<SceneNode*>(screen.loadScene(c.below));
        ASSERT_NE(below, nullptr) << c.below;
        screen.show(below);
        const Screen::Shot under = screen.shot();
        ASSERT_TRUE(below->switchTo(asSceneNode(copy.get()), true, id(c.leave), id("NavTo")));
        screen.run(600);
        const Screen::Shot stacked = screen.shot();
        // The samples inside the panel (its rounded rim left out).
        u32 inside = 0, changed = 0, belowShows = 0;
        // Samples per row, rounded up: a width of 1024 gives 256, so the pixel (100, 40) is sample
        // 10 * 256 + 25 = 2585.
        const s32 columns = (single.width + 3) / 4;
        // An 8-pixel inset on every side leaves the rounded rim out of the comparison.
        for (s32 y = static_cast<s32>(area.UpperLeftCorner.Y) + 8;
             y < static_cast<s32>(area.LowerRightCorner.Y) - 8; y += 4)
            for (s32 x = static_cast<s32>(area.UpperLeftCorner.X) + 8;
                 x < static_cast<s32>(area.LowerRightCorner.X) - 8; x += 4) {
                const size_t i = static_cast<size_t>((y / 4) * columns + x / 4);
                if (i >= single.pixels.size() || i >= stacked.pixels.size()) continue;
                ++inside;
                changed += single.pixels[i] != stacked.pixels[i];
                belowShows += under.pixels[i] != 0;
            }
        // Fewer than 1000 samples inside would make the ratios below too coarse to mean anything.
        ASSERT_GT(inside, 1000u) << c.above;
        // The scene below shows something in that area, and none of it comes through.
        EXPECT_GT(belowShows, inside / 10) << c.below;
        // Fewer than 1 in 200 samples may differ from the panel shown alone, so the panel below
        // shows through nowhere inside it.
        EXPECT_LT(changed, inside / 200) << c.above << " over " << c.below << ": " << changed
                                         << " of " << inside << " samples differ";
    }
}

TEST(ShellScreens, TheDebugOverlayShowsItsFigures) {
    OPEN_SCREEN(screen, DriverOpenGL);
    auto play = makeRef<StubPlayScreen>();
    screen.show(play.get());
    const Screen::Shot before = screen.shot();
    // The overlay is made by class name from the factory rather than from a scene file; held
    // adopts the reference the factory returned.
    BaseNode* made = CNodeFactory::instance().createNode(
        L"GDebugStatsScene", CCreationContext(screen.content.get(), ""));
    ASSERT_NE(made, nullptr);
    CRefPtr<BaseNode> held = CRefPtr<BaseNode>::fromRaw(made);
    auto* stats = dynamic_cast<GDebugStatsScene*>(made);
    ASSERT_NE(stats, nullptr);
    screen.push(play.get(), stats);
    screen.run(300);
    ASSERT_NE(stats->getStatsText(), nullptr);
    // rfind with position 0 checks that the text starts with "fps: ".
    EXPECT_EQ(utf8(stats->getStatsText()->getText()).rfind("fps: ", 0), 0u);
    const Screen::Shot shown = screen.shot();
    EXPECT_GT(Screen::differing(before, shown), 20u);
}

namespace {

void fullScreenRoundTrip(s32 driverType) {
    OPEN_SCREEN(screen, driverType);
    SavedPlayers players;
    int desktopWidth = 0, desktopHeight = 0;
    // The desktop size is read from the X screen, because the full-screen frame is expected to
    // match it.
    ASSERT_TRUE(oskel::test::readXScreenSize(desktopWidth, desktopHeight));
    auto menu = makeRef<KindScene>("Menu", GameNodeTypeMainMenuScene);
    screen.show(menu.get());
    auto* options = screen.load<GOptionsScene>("scenes/OptionsScene.oscn");
    ASSERT_NE(options, nullptr);
    screen.push(menu.get(), options);
    // Not const: the same variable holds the windowed shot again after returning from full screen.
    Screen::Shot windowed = screen.shot();
    EXPECT_EQ(windowed.width, 1024);
    EXPECT_EQ(windowed.height, 768);
    EXPECT_GT(windowed.lit, windowed.pixels.size() / 4);

    press(options, options->getFullscreenButton());
    screen.run(300);
    // The switch must leave the device in full screen with the same driver type, with the button
    // on and the setting stored in the common profile.
    EXPECT_TRUE(screen.device->isFullscreen());
    EXPECT_TRUE(GOptionsScene::isOn(options->getFullscreenButton()));
    EXPECT_TRUE(players.profiles().getCommonProfile()->getBool(ProfileKeyFullScreen));
    ASSERT_NE(screen.device->getVideoDriver(), nullptr);
    EXPECT_EQ(screen.device->getVideoDriver()->getDriverType(), driverType);
    const Screen::Shot full = screen.shot();
    EXPECT_EQ(full.width, desktopWidth);
    EXPECT_EQ(full.height, desktopHeight);
    // The frame must match the desktop size, and more than a quarter of the samples must be lit.
    EXPECT_GT(full.lit, full.pixels.size() / 4);  // the textures came back with the driver

    press(options, options->getFullscreenButton());
    screen.run(300);
    EXPECT_FALSE(screen.device->isFullscreen());
    EXPECT_FALSE(players.profiles().getCommonProfile()->getBool(ProfileKeyFullScreen));
    windowed = screen.shot();
    // After switching back, the frame is the window's 1024x768 again.
    EXPECT_EQ(windowed.width, 1024);
    EXPECT_EQ(windowed.height, 768);
    EXPECT_GT(windowed.lit, windowed.pixels.size() / 4);

    // The cursor: the system's arrow, then the game's picture again.
    press(options, options->getCursorButton());
    // With the setting on, the cursor in use is SDL's default one; turning it off again sets a
    // different cursor.
    EXPECT_TRUE(players.profiles().getCommonProfile()->getBool(ProfileKeyWindowsCursor));
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    press(options, options->getCursorButton());
    EXPECT_FALSE(players.profiles().getCommonProfile()->getBool(ProfileKeyWindowsCursor));
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
}

}  // namespace

// A suite of their own: each driver's device is made three times, which takes as long as the
// other screens together, so the two suites run side by side.
TEST(ShellFullScreen, AndBackOnOpenGL) { fullScreenRoundTrip(DriverOpenGL); }
// OPEN_SCREEN skips this test whenever the device comes back with any other driver type than
// Direct3D 9.
TEST(ShellFullScreen, AndBackOnDirect3D9) { fullScreenRoundTrip(DriverDirect3D9); }
TEST(ShellFullScreen, AndBackOnDirect3D8) { fullScreenRoundTrip(DriverDirect3D8); }
