/*
 * Runs the game as a device event receiver: it owns the configuration tables, builds the engine
 * services in init, answers device, system-flow and keyboard events, and tears everything down in
 * shutdown. runGame drives the lifecycle: it constructs the object, runs init, wires the optional
 * single-instance guard and started hook, runs the device loop, then calls shutdown and drop.
 * Between init and shutdown, both a global pointer and IGameServices point at the instance, and
 * other code reaches its tables and services through them. Typing the access code unlocks
 * developer keys, which request a screenshot taken after the next rendered frame or re-read the
 * reloadable tables from disk.
 */
#include "game/app/GApplication.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/IAudioDriver.h"
#include "engine/content/CContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/device/CCursorControl.h"
#include "engine/device/IDevice.h"
#include "engine/image/CImage.h"
#include "engine/io/CXmlReader.h"
#include "engine/platform/CrashDumpWriter.h"
#include "engine/platform/SingleInstanceGuard.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/EngineSettings.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"
#include "game/app/CSoundGroupControl.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/app/GSceneContracts.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/ConfigurationFile.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GProfileKeys.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/play/tutorial/GTutorialController.h"

namespace brasquel {

using namespace oskel;

namespace {

// Set by init, and cleared by shutdown only if it still points at this instance; getInstance
// returns null outside that span.
GApplication* g_application = nullptr;

// Virtual keys of the developer keys.
constexpr u32 kKeyS = 0x53;
constexpr u32 kKeyR = 0x52;

// The files the reload key reads again.
constexpr const char* kReloadFiles[] = {
    "levels/common/BuildingsConfiguration.xml",
    "levels/common/UpgradesConfiguration.xml",
    "scenes/ComicsConfiguration.xml",
    "levels/common/LevelScores.xml",
};

// The value goes through double so that stringc's numeric constructor can produce the text for the
// log lines in fitScreen.
stringc floatText(f32 value) { return stringc(static_cast<double>(value)); }

}  // namespace

// Any stored value other than the three listed drivers falls back to DriverDirect3D8, so a damaged
// or hand-edited profile still yields one of the three driver types.
s32 videoDriverFromSetting(s32 value) {
    return value == DriverDirect3D8 || value == DriverDirect3D9 || value == DriverOpenGL
               ? value
               : DriverDirect3D8;
}

// Returns how many tables had a file to read. Entries without a table or path are skipped, and any
// result other than ConfigurationFileMissing counts as read.
u32 reloadTables(CFileSystem* fileSystem, const std::vector<SReloadEntry>& entries) {
    if (!fileSystem) return 0;
    u32 read = 0;
    for (const SReloadEntry& entry : entries) {
        if (!entry.table || !entry.path) continue;
        // A file that does not open leaves its table as it was.
        if (readConfigurationFile(fileSystem, entry.path, entry.table) != ConfigurationFileMissing)
            ++read;
    }
    return read;
}

// Of all the handlers mapped here, only onDeviceFit returns true; every other handler returns
// false.
OSKEL_BEGIN_EVENT_MAP(GApplication, CEventReceiver)
OSKEL_EVENT_HANDLER(EventDeviceVideoDriverReleasing, onVideoDriverReleasing)
OSKEL_EVENT_HANDLER(EventDeviceVideoDriverCreated, onVideoDriverCreated)
OSKEL_EVENT_HANDLER(EventDeviceFit, onDeviceFit)
OSKEL_EVENT_HANDLER(EventSystemFlowUpdate, onUpdate)
OSKEL_EVENT_HANDLER(EventSystemFlowRender, onRender)
OSKEL_EVENT_HANDLER(EventSystemFlowWindowFocus, onWindowFocus)
OSKEL_EVENT_HANDLER(EventSystemFlowCloseRequest, onCloseRequest)
OSKEL_EVENT_HANDLER(EventSystemFlowQuit, onQuit)
OSKEL_EVENT_HANDLER(EventKeyboardKeyDown, onKeyDown)
OSKEL_EVENT_HANDLER(EventKeyboardKeyUp, onKeyUp)
OSKEL_END_EVENT_MAP()

GApplication::GApplication() {
    setCategoryMask(CategoryDevice | CategorySystemFlow | CategoryKeyboard | CategoryMouse);
    m_logos = makeRef<GLogosConfiguration>();
    m_comics = makeRef<ComicsConfiguration>();
    m_upgrades = makeRef<UpgradesConfiguration>();
    m_levelScores = makeRef<LevelScores>();
    m_hooks = makeRef<GExternalHooks>();
    m_achievements = makeRef<GAchievementsProgress>();
    m_buildings = makeRef<GBuildingsConfiguration>();
    // The reload key reads each table from its file.
    for (const char* path : kReloadFiles) m_reloadEntries.push_back(SReloadEntry{path, nullptr});
    // The tables are attached by path after the entries exist. setReloadTable matches on the path
    // text, so each table lands on the entry that reads its own file.
    setReloadTable(kReloadFiles[0], m_buildings.get());
    setReloadTable(kReloadFiles[1], m_upgrades.get());
    setReloadTable(kReloadFiles[2], m_comics.get());
    setReloadTable(kReloadFiles[3], m_levelScores.get());
}

GApplication::~GApplication() {
    // Once init has registered the application only the device can release it, while it drops
    // its receivers: the device is not called back then.
    m_device = nullptr;
    // m_device is already null here, so shutdown skips every device call, including the grab and
    // drop around removing this receiver, and only releases the members.
    shutdown();
}

GApplication* GApplication::getInstance() { return g_application; }

// Paths are compared as strings, so every entry with that path gets the table, and an unknown path
// changes nothing.
void GApplication::setReloadTable(const char* path, IConfigurationTable* table) {
    for (SReloadEntry& entry : m_reloadEntries)
        if (stringc(entry.path) == path) entry.table = table;
}

// The custom cursor image, with its hotspot at (2, 2), is used only when the common profile does
// not ask for the system cursor and a content manager exists. Either way the cursor is hidden at
// the end.
void GApplication::setUpCursor() {
    ICursorControl* cursor = m_device->getCursorControl();
    CProfile* common = CProfileManager::instance().getCommonProfile();
    if (cursor && common && !common->getBool(ProfileKeyWindowsCursor) && m_contentManager) {
        CResource* image =
            m_contentManager->getContentByPath(TypeCodeImage, CursorImageFile, false);
        if (image) {
            // The type code is checked before the static_cast, in case the content manager returns
            // a resource of another type for this path.
            if (image->getTypeCode() == TypeCodeImage)
                cursor->setCursorImage(static_cast<CImage*>(image), 2, 2);
            image->drop();
        }
    }
    if (cursor) cursor->setVisible(false);
}

// Returns false at the first step that fails: no device, a failed device reset, or a start scene
// that does not load or cannot be set. runGame still calls shutdown after such a failure.
bool GApplication::init() {
    m_device = getDevice();
    if (!m_device) return false;
    m_shutDown = false;
    CRandom::instance().seed(m_device->getTimer()->getRealTime());
    m_device->setUpdateInterval(10);
    m_device->setUpdateStep(10);

    CPropertySet* settings = m_device->getEngineSettings();
    settings->setStringW(EngineSettingPublisherName, PublisherName);
    settings->setStringW(EngineSettingTitleName, TitleName);
    settings->setStringW(EngineSettingTitleCaption, TitleName);
    settings->setStringW(EngineSettingAssetsCryptKey,
                         L"mvtrp2k8(#^#5519qx04ydlkwjhz6ncb7teoa3fgu1rwpsl8nx2kvq5dmzy");
    settings->setStringW(EngineSettingAssetsFolder, L"assets");

    // The defaults are filled in before load, so keys that a profile file lacks read as these
    // values.
    fillGameProfileDefaults(CProfileManager::instance().getCommonDefaults(),
                            CProfileManager::instance().getNewProfileDefaults());
    CProfileManager::instance().setServices(m_device->getFileSystem(), settings);
    // Of a key a damaged block holds twice, the copy with the player's progress is read; a key
    // stored in another type is read by its value or named.
    installGameProfileRules(CProfileManager::instance());
    // Missing or damaged profile files leave the defaults: the game starts either way.
    static_cast<void>(CProfileManager::instance().load());
    // Values out of their range (a profile edited by hand or damaged) are held to it here, once,
    // before any scene reads them.
    static_cast<void>(clampReadProfiles(CProfileManager::instance()));
    // The classes of the first two scenes; the preloader registers the others.
    u32 count = 0;
    // The call fills in count, which tells registerGameNodeClasses how long the returned array is.
    const SGameNodeClass* classes = getApplicationNodeClasses(count);
    registerGameNodeClasses(CNodeFactory::instance(), classes, count);

    // From here on, getInstance and IGameServices::get return this object and the device holds it
    // as a receiver at priority 0; shutdown undoes all three.
    g_application = this;
    IGameServices::install(this);
    m_device->addEventReceiver(this, 0);

    CProfile* common = CProfileManager::instance().getCommonProfile();
    m_parameters = SDeviceParameters();
    m_parameters.driverType = videoDriverFromSetting(common->getInt(ProfileKeyVideoDriver));
    m_parameters.fullscreen = common->getBool(ProfileKeyFullScreen);
    m_parameters.antiAlias = static_cast<u8>(common->getInt(ProfileKeyAntiAlias));
    m_parameters.vsync = common->getBool(ProfileKeyVSync);
    m_parameters.windowSize = irr::core::dimension2d<s32>(1024, 768);
    m_parameters.bits = 32;
    m_parameters.stencilBuffer = false;
    m_parameters.highPrecisionFpu = false;
    m_parameters.useDesktopResolution = true;
    // m_parameters keeps the values last asked for, and resetDevice goes back to them when a later
    // reset fails.
    if (!m_device->reset(m_parameters)) return false;

    m_contentManager = CRefPtr<CContentManager>::fromRaw(m_device->createContentManager());
    // The screens' files are checked against what the screens bind as they are read.
    if (CSceneNodeProcessor* scenes =
            CSceneNodeProcessor::of(m_device->getContentProcessorsManager()))
        scenes->setContracts(&gameSceneContracts());
    m_device->addEventReceiver(m_contentManager.get(), 1);

    m_sceneScheduler = CRefPtr<CTimerScheduler>::fromRaw(m_device->createTimerScheduler());
    m_device->addEventReceiver(m_sceneScheduler.get(), 2);
    m_worldScheduler = CRefPtr<CTimerScheduler>::fromRaw(m_device->createTimerScheduler());
    m_device->addEventReceiver(m_worldScheduler.get(), 2);

    m_sceneManager = CRefPtr<SceneManager>::fromRaw(m_device->createSceneManager());
    m_sceneManager->setSortEnabled(true);
    m_sceneManager->setEventSource(m_sceneScheduler.get());
    m_device->addEventReceiver(m_sceneManager.get(), 2);

    // The level's world: drawn inside the play scene, on a clock of its own.
    m_worldSceneManager = CRefPtr<SceneManager>::fromRaw(m_device->createSceneManager());
    m_worldSceneManager->setSortEnabled(true);
    m_worldSceneManager->setEventSource(m_worldScheduler.get());
    // The world is pushed back 4000 units on z. markTransformDirty follows each change of position
    // or scale in this file so that the new transform is picked up.
    m_worldSceneManager->setPosition(vector3df(0.0f, 0.0f, -4000.0f));
    m_worldSceneManager->markTransformDirty();

    CFileSystem* files = m_device->getFileSystem();
    // The assets folder setting is wide text and is converted to UTF-8 for the file system; the
    // same name plus ".oca" names the optional archive.
    const stringc assets(toUtf8(settings->getStringW(EngineSettingAssetsFolder).c_str()).c_str());
    files->addArchive(assets, false, false);
    // The enciphered archive is optional: only one that is there is mounted (a damaged one is
    // still reported by the file system).
    const stringc archive = assets + ".oca";
    if (files->existFile(archive)) files->addArchive(archive, false, false);

    if (IAudioDriver* audio = m_device->getAudioDriver()) audio->setStreamingThreshold(0x20000);
    configureSoundGroups(m_device->getSoundGroupManager());
    // Until a player is chosen (the first start's name entry) the groups keep a new player's
    // volumes, so that the music does not drop once one is.
    CSoundGroupControl startVolumes(m_device->getSoundGroupManager());
    // The temporary adapter lives only for this call, while the volumes it sets stay in the sound
    // group manager.
    applySoundVolumes(CProfileManager::instance().getNewProfileDefaults(), startVolumes);

    // When a player is already chosen, that player's settings replace the start volumes, and the
    // achievements progress is read from the player's profile string.
    if (CProfile* active = CProfileManager::instance().getActiveProfile()) {
        applySoundSettings();
        if (m_achievements) m_achievements->load(active->getString(ProfileKeyAchievementsProgress));
    }

    setUpCursor();

    // clear runs first, so a logos file that is missing or fails to load leaves an empty
    // configuration rather than old entries.
    m_logos->clear();
    if (CXmlReader* reader = files->createXmlReader(stringc(LogosFile))) {
        if (!m_logos->load(reader))
            CLogger::instance().logHint("Logos file not read", LogosFile, LogWarning);
        reader->drop();
    }

    CResource* loaded =
        m_contentManager->getContentByPath(TypeCodeSceneNode, StartSceneFile, false);
    if (!loaded) return false;
    // A resource of another type gives no scene, so init fails instead of casting it.
    SceneNode* scene = loaded->getTypeCode() == TypeCodeSceneNode
                           ? asSceneNode(static_cast<BaseNode*>(loaded))
                           : nullptr;
    const bool shown = scene && m_sceneManager->setScene(scene);
    loaded->drop();
    if (!shown) return false;
    // fitScreen needs both the scene manager and a video driver, so this is the first point at
    // which it can place the screen.
    fitScreen();
    return true;
}

// Falls back to the global device when init has not stored one or shutdown has cleared it.
bool GApplication::run() {
    IDevice* device = m_device ? m_device : getDevice();
    return device && device->run();
}

void GApplication::shutdown() {
    // Runs only once: the flag turns the destructor's call after runGame's call into a no-op.
    if (m_shutDown) return;
    m_shutDown = true;
    // Never makes a device at the program's end: only the one that exists is told.
    IDevice* device = m_device && IDevice::recordedInstance() == m_device ? m_device : nullptr;
    if (device) {
        // The screenshot user is removed only while the driver it was added to is still current;
        // when that driver was released, onVideoDriverReleasing has already cleared the pointer.
        if (m_screenshotDriver && device->getVideoDriver() == m_screenshotDriver)
            releaseScreenshotUser();
        if (m_raiseHook) device->removeTurnHook(m_raiseHook);
        // Receivers are removed in the reverse of the order in which init added them; this object
        // itself is removed last, below.
        device->removeEventReceiver(m_sceneManager.get());
        device->removeEventReceiver(m_worldScheduler.get());
        device->removeEventReceiver(m_sceneScheduler.get());
        device->removeEventReceiver(m_contentManager.get());
    }
    m_guard = nullptr;
    m_raiseHook = 0;
    m_screenshotDriver = nullptr;
    m_screenshotRequested = false;
    // IGameServices is cleared only if no other object has been installed since.
    if (IGameServices::get() == this) IGameServices::install(nullptr);
    m_sceneScheduler = nullptr;
    m_worldScheduler = nullptr;
    m_sceneManager = nullptr;
    m_worldSceneManager = nullptr;
    m_contentManager = nullptr;
    // The reload entries keep their paths but lose their tables, so a reload after shutdown reads
    // nothing.
    for (SReloadEntry& entry : m_reloadEntries) entry.table = nullptr;
    m_logos = nullptr;
    m_comics = nullptr;
    m_levelScores = nullptr;
    m_upgrades = nullptr;
    m_buildings = nullptr;
    m_achievements = nullptr;
    // The hooks learn of the end once everything else has gone.
    if (m_hooks) m_hooks->onShutdown();
    m_hooks = nullptr;
    if (g_application == this) g_application = nullptr;
    m_device = nullptr;
    // Last: the device may hold the last reference to this object.
    if (device) {
        // grab keeps this object alive through removeEventReceiver, which may release the device's
        // reference. drop may then delete it, so no member may be touched after this block.
        grab();
        device->removeEventReceiver(this);
        drop();
    }
}

// Builds a temporary adapter on each call. With no device, the adapter has no manager and every
// group call does nothing; with no active profile, applySoundSettings returns at once.
void GApplication::applySoundSettings() {
    IDevice* device = m_device ? m_device : getDevice();
    CSoundGroupControl groups(device ? device->getSoundGroupManager() : nullptr);
    brasquel::applySoundSettings(CProfileManager::instance().getActiveProfile(),
                                 m_sceneManager.get(), groups);
}

// If the reset fails, m_parameters goes back to the previous values, so a failed change keeps the
// old parameters. On success the logged hint reads, for example, "window 1024x768".
bool GApplication::resetDevice(const SDeviceParameters& parameters) {
    if (!m_device) return false;
    const SDeviceParameters before = m_parameters;
    m_parameters = parameters;
    if (m_device->reset(m_parameters)) {
        fitScreen();
        IVideoDriver* driver = m_device->getVideoDriver();
        const dimension2di size = driver ? driver->getScreenSize() : dimension2di(0, 0);
        const std::string hint = std::string(m_parameters.fullscreen ? "full screen " : "window ") +
                                 std::to_string(size.Width) + "x" + std::to_string(size.Height);
        CLogger::instance().logHint("Display changed", hint.c_str(), LogInformation);
        return true;
    }
    m_parameters = before;
    return false;
}

void GApplication::closeDevice() {
    if (m_device) m_device->closeDevice();
}

IVideoDriver* GApplication::getVideoDriver() const {
    return m_device ? m_device->getVideoDriver() : nullptr;
}

// While a guard is set, a turn hook polls it on each device turn; setting another guard keeps the
// one hook, and passing null removes it. Without a device, only the guard pointer is stored.
void GApplication::setInstanceGuard(CSingleInstanceGuard* guard) {
    m_guard = guard;
    if (!m_device) return;
    if (guard && !m_raiseHook) m_raiseHook = m_device->addTurnHook([this] { pollRaiseRequest(); });
    if (!guard && m_raiseHook) {
        m_device->removeTurnHook(m_raiseHook);
        m_raiseHook = 0;
    }
}

void GApplication::pollRaiseRequest() {
    if (!m_guard || !m_device) return;
    // Only a true answer from takeRaiseRequest logs and brings the window forward; otherwise the
    // turn passes silently.
    if (m_guard->takeRaiseRequest()) {
        CLogger::instance().log("Another start of the game: the window comes to the front",
                                LogInformation);
        m_device->bringToFront();
    }
}

// Does nothing without a scene manager, device or driver, or without a positive screen size.
// computeScreenFit gives the scene's position and scale plus two side bars, which onRender fills
// black; the numbers are then logged.
void GApplication::fitScreen() {
    if (!m_sceneManager || !m_device) return;
    IVideoDriver* driver = m_device->getVideoDriver();
    if (!driver) return;
    const dimension2di& size = driver->getScreenSize();
    if (size.Width <= 0 || size.Height <= 0) return;  // no screen to fit into
    const SScreenFit fit = computeScreenFit(size.Width, size.Height);
    m_leftBar = fit.leftBar;
    m_rightBar = fit.rightBar;
    if (fit.stretched) CLogger::instance().log("Stretched", LogInformation);
    m_sceneManager->setPosition(
        vector3df(static_cast<f32>(fit.positionX), static_cast<f32>(fit.positionY), 0.0f));
    m_sceneManager->setScale(vector3df(fit.scaleX, fit.scaleY, 1.0f));
    m_sceneManager->markTransformDirty();
    stringc ratio("Screen ratio:");
    ratio += floatText(fit.screenRatio);
    ratio += ", UI ratio:";
    ratio += floatText(fit.designRatio);
    ratio += ", diff:";
    ratio += floatText(fit.difference);
    CLogger::instance().log(ratio.c_str(), LogInformation);
    stringc placed("Game screen alined. Scene pos:");
    placed += floatText(static_cast<f32>(fit.positionX));
    placed += ",";
    placed += floatText(static_cast<f32>(fit.positionY));
    placed += "; Scale:";
    placed += floatText(fit.scaleX);
    placed += ",";
    placed += floatText(fit.scaleY);
    CLogger::instance().log(placed.c_str(), LogInformation);
}

bool GApplication::onVideoDriverReleasing(CEvent*) {
    // The pointer is cleared without calling removeScreenShotUser, because the driver that counted
    // the user is the one being released.
    m_screenshotDriver = nullptr;  // the driver goes, and its users with it
    return false;
}

// A new driver gets mip-mapping switched off. If a screenshot is still pending, it gets a
// screenshot user of its own through registerScreenshotUser. The caption and the screen fit are
// then applied again.
bool GApplication::onVideoDriverCreated(CEvent* event) {
    IVideoDriver* driver = static_cast<CEventDeviceVideoDriverCreated*>(event)->getVideoDriver();
    if (driver) driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    if (driver && driver != m_screenshotDriver) m_screenshotDriver = nullptr;
    registerScreenshotUser();
    if (m_device)
        m_device->setWindowCaption(
            m_device->getEngineSettings()->getStringW(EngineSettingTitleCaption).c_str());
    fitScreen();
    return false;
}

bool GApplication::onDeviceFit(CEvent*) {
    fitScreen();
    return true;
}

bool GApplication::onUpdate(CEvent* event) {
    // The elapsed time of each update is stored and added to the hooks' clock, which getHookTime
    // reads back.
    m_lastStep = static_cast<CEventSystemFlowUpdate*>(event)->getElapsed();
    if (m_hooks) m_hooks->addTime(m_lastStep);
    return false;
}

bool GApplication::onRender(CEvent*) {
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    // Draw order: the scenes first, then the quad batcher is flushed so that batched quads land
    // before the black side bars are drawn over the margins.
    if (!driver || !driver->beginScene(true, true, SColor(0), nullptr, nullptr)) return false;
    if (m_sceneManager) m_sceneManager->render(driver);
    if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
    driver->draw2DRectangle(SColor(0xff000000u), m_leftBar, nullptr);
    driver->draw2DRectangle(SColor(0xff000000u), m_rightBar, nullptr);
    driver->endScene();
    // A pending screenshot is taken only after endScene and only from the driver it was registered
    // with; its user is released right after.
    if (m_screenshotRequested && driver == m_screenshotDriver) {
        m_screenshotRequested = false;
        saveScreenshot();
        releaseScreenshotUser();
    }
    return false;
}

void GApplication::renderFrame() {
    // Renders outside the device loop by sending a render event straight to this object's own
    // handler.
    auto render = makeEvent<CEventSystemFlowRender>();
    static_cast<void>(onEvent(render.get()));
}

bool GApplication::onWindowFocus(CEvent* event) {
    const bool active = static_cast<CEventSystemFlowWindowFocus*>(event)->isActive();
    CLogger::instance().logHint("Window focus", active ? "true" : "false", LogInformation);
    IDevice* device = m_device ? m_device : IDevice::recordedInstance();
    if (CSoundGroupManager* groups = device ? device->getSoundGroupManager() : nullptr) {
        // Losing focus pauses the music and sound groups, and regaining it resumes them; the
        // further sounds group is left as it is.
        groups->setGroupPaused(!active, SoundGroupMusic);
        groups->setGroupPaused(!active, SoundGroupSounds);
    }
    return false;
}

bool GApplication::onCloseRequest(CEvent*) {
    CLogger::instance().log("CEventSystemFlowCloseRequest event received", LogInformation);
    return false;
}

bool GApplication::onQuit(CEvent*) { return false; }

bool GApplication::onKeyDown(CEvent* event) {
    const auto* key = static_cast<CEventKeyboardKey*>(event);
    // Every key goes to the access code watcher first, so typing the code turns the developer keys
    // on for the rest of the process. After that, only Ctrl+Shift with S or R does anything, and
    // the handler returns false in every case.
    if (m_accessCode.onCharacter(key->getChar())) switchDeveloperKeysOn();
    if (!areDeveloperKeysOn() || !key->isControl() || !key->isShift()) return false;
    if (key->getKey() == kKeyS)
        requestScreenshot();
    else if (key->getKey() == kKeyR)
        reloadConfiguration();
    return false;
}

bool GApplication::onKeyUp(CEvent*) { return false; }

void GApplication::requestScreenshot() {
    // The flag is set before registering, because registerScreenshotUser does nothing while no
    // screenshot is pending.
    m_screenshotRequested = true;
    registerScreenshotUser();
}

void GApplication::registerScreenshotUser() {
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    // A driver is registered at most once: a call for the driver already held does nothing.
    if (!m_screenshotRequested || !driver || driver == m_screenshotDriver) return;
    driver->addScreenShotUser();
    m_screenshotDriver = driver;
}

void GApplication::releaseScreenshotUser() {
    if (m_screenshotDriver) m_screenshotDriver->removeScreenShotUser();
    m_screenshotDriver = nullptr;
}

// Returns the saved file's name. It returns an empty name when there is no driver, content
// manager, image or user data folder, or when the save fails. Once the image has been created, it
// is dropped on every path.
stringc GApplication::saveScreenshot() {
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver || !m_contentManager) return stringc();
    CImage* image = driver->createScreenShot();
    if (!image) return stringc();
    CFileSystem* files = m_device->getFileSystem();
    const stringc name = nextScreenshotName(files, files ? files->getUserDataFolder() : stringc());
    bool saved = false;
    if (!name.empty())
        saved = m_contentManager->saveContent(TypeCodeImage, image, name, nullptr);
    else
        CLogger::instance().log("No screenshot: there is no user data folder", LogWarning);
    image->drop();
    if (saved) CLogger::instance().logHint("Screenshot saved", name.c_str(), LogInformation);
    return saved ? name : stringc();
}

void GApplication::reloadConfiguration() {
    // Re-reads the four tables that the constructor registered; without a device, reloadTables
    // returns 0 at once.
    reloadTables(m_device ? m_device->getFileSystem() : nullptr, m_reloadEntries);
}

ComicsConfiguration* GApplication::getComicsConfiguration() const { return m_comics.get(); }
UpgradesConfiguration* GApplication::getUpgradesConfiguration() const { return m_upgrades.get(); }
LevelScores* GApplication::getLevelScores() const { return m_levelScores.get(); }
GAchievementsProgress* GApplication::getAchievementsProgress() const {
    return m_achievements.get();
}
GBuildingsConfiguration* GApplication::getBuildingsConfiguration() const {
    return m_buildings.get();
}
GExternalHooks* GApplication::getExternalHooks() const { return m_hooks.get(); }

CSoundGroupManager* GApplication::getSoundGroupManager() const {
    return m_device ? m_device->getSoundGroupManager() : nullptr;
}

ITutorial* GApplication::createTutorial(BaseNode* host, TemplateCollectionNode* templates,
                                        IContentManager* content, bool flag) {
    // The flag is ignored. A null host or template collection gives no tutorial; otherwise the
    // caller receives a newly allocated controller.
    static_cast<void>(flag);
    if (!host || !templates) return nullptr;
    return new GTutorialController(host, templates, content);
}

bool GApplication::addInputReceiver(CEventReceiver* receiver, s32 priority) {
    // False without a device or without a receiver; otherwise the device's answer is returned.
    return m_device && receiver && m_device->addEventReceiver(receiver, priority);
}

void GApplication::removeInputReceiver(CEventReceiver* receiver) {
    if (m_device && receiver) m_device->removeEventReceiver(receiver);
}

// Registers the preloader's node classes, which init leaves out, and returns what
// registerGameNodeClasses returns.
u32 GApplication::registerNodeClasses() {
    u32 count = 0;
    const SGameNodeClass* classes = getPreloaderNodeClasses(count);
    return registerGameNodeClasses(CNodeFactory::instance(), classes, count);
}

CFileSystem* GApplication::getFileSystem() const {
    return m_device ? m_device->getFileSystem() : nullptr;
}

CTextDictionary* GApplication::getTextDictionary() const {
    return m_device ? m_device->getTextDictionary() : nullptr;
}

void GApplication::setWindowCaption(const stringw& caption) {
    if (!m_device) return;
    // The caption is stored in the engine settings as well, so onVideoDriverCreated sets it again
    // after a driver change.
    m_device->getEngineSettings()->setStringW(EngineSettingTitleCaption, caption);
    m_device->setWindowCaption(caption.c_str());
}

void GApplication::releaseUnused() {
    if (m_contentManager) m_contentManager->freeUnreferenced();
}

void GApplication::onLevelCompleted(const stringc& levelName, const stringc& seconds) {
    if (m_hooks) m_hooks->onLevelCompleted(levelName, seconds);
}

u32 GApplication::getHookTime() const { return m_hooks ? m_hooks->getTime() : 0; }

int runGame(CSingleInstanceGuard* guard, CCrashDumpWriter* crashWriter,
            const StartedHook& started) {
    // The application is allocated on the heap and ends with drop, not delete. shutdown runs on
    // both the success path and the failure path before that.
    auto* application = new GApplication();
    int exitCode = 0;
    if (application->init()) {
        IDevice* device = getDevice();
        // The crash writer's fallback folder and the guard's window are set only after init has
        // succeeded, and the started hook runs before the device loop begins.
        if (crashWriter)
            crashWriter->setFallbackFolder(device->getFileSystem()->getUserDataFolder().c_str());
        if (guard) {
            guard->setWindow(device->getParameters().windowId);
            application->setInstanceGuard(guard);
        }
        if (started) started(*application);
        if (!application->run()) {
            CLogger::instance().log("Failed to run game", LogError);
            exitCode = 1;
        }
    } else {
        CLogger::instance().log("Failed to initialize game", LogError);
        exitCode = 1;
    }
    application->shutdown();
    application->drop();
    return exitCode;
}

}  // namespace brasquel
