/*
 * Runs a parsed walk against the live game, one step at a time. attach hooks the runner into the
 * device's turns, its update, render and video-driver events, and the logger. On each turn the
 * runner takes the current step and waits for an update or a settled scene where the step needs
 * one. It then applies the game-time and real-time limits and calls tryStep, which either finishes
 * the step or leaves a reason in m_lastWhy for the timeout report. Shots and "expect drawn" are
 * judged in the render handler. The walk ends at the first failure, at a quit or short end, or at
 * an expected end of the game; failures and quits also close the device.
 */
#include "tests/game/autoplay/WalkRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <regex>

#include "engine/core/CNameTable.h"
#include "engine/core/CRandom.h"
#include "engine/core/ICursorControl.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/device/IDevice.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/EngineSettings.h"
#include "engine/properties/IPropertyData.h"
#include "engine/video/IVideoDriver.h"
#include "game/app/GApplication.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/play/GGamePlayScene.h"
#include "game/scenes/GShopButton.h"
#include "game/scenes/GShopScene.h"
#include "tests/game/autoplay/ShotChecks.h"

namespace brasquel::autoplay {

using namespace oskel;

namespace {

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// A value as the step expects it: equal, or matching its pattern whole.
bool valueMatches(const SWalkStep& step, const std::string& value) {
    // A pattern is compiled on every call and must match the whole value, not a part of it:
    // "0[0-9]" fails on "05:10". A pattern that does not compile would throw std::regex_error
    // here; the walk parser refuses such patterns.
    return step.pattern ? std::regex_match(value, std::regex(step.value)) : value == step.value;
}

// Decides whether the step waits for isSettled before its first try. Every kind listed here acts
// or checks without it; any other kind waits unless the walk marks it anytime, as in "anytime
// click Scene/Logo2".
bool needsSettledScene(const SWalkStep& step) {
    switch (step.kind) {
        case EStepKind::WaitTime:
        case EStepKind::ExpectText:
        case EStepKind::ExpectChanged:
        case EStepKind::ExpectNode:
        case EStepKind::Note:
        case EStepKind::Short:
        case EStepKind::ExpectVisible:
        case EStepKind::ExpectEnabled:
        case EStepKind::ExpectLog:
        case EStepKind::ExpectProfile:
        case EStepKind::ExpectSetting:
        case EStepKind::ExpectTitle:
        case EStepKind::ExpectCursor:
        case EStepKind::ExpectOpened:
        case EStepKind::ExpectPicture:
        case EStepKind::ExpectQuiet:
        case EStepKind::ExpectState:
        case EStepKind::ExpectDrawn:
        case EStepKind::ExpectSaved:
        case EStepKind::ExpectClock:
        case EStepKind::Disk:
            return false;
        default:
            return !step.anytime;
    }
}

// Steps whose action needs the effects of the step before delivered: at least one update step
// between the two. Waiting and expecting go by their conditions; a focus change may come while
// the game stands still.
bool needsAnUpdateFirst(const SWalkStep& step) {
    switch (step.kind) {
        case EStepKind::WaitTime:
        // Focus is the one kind in this list that needsSettledScene lacks: it skips the update
        // wait but still waits for a settled scene unless marked anytime.
        case EStepKind::Focus:
        case EStepKind::ExpectText:
        case EStepKind::ExpectChanged:
        case EStepKind::ExpectNode:
        case EStepKind::Note:
        case EStepKind::Short:
        case EStepKind::ExpectVisible:
        case EStepKind::ExpectEnabled:
        case EStepKind::ExpectLog:
        case EStepKind::ExpectProfile:
        case EStepKind::ExpectSetting:
        case EStepKind::ExpectTitle:
        case EStepKind::ExpectCursor:
        case EStepKind::ExpectOpened:
        case EStepKind::ExpectPicture:
        case EStepKind::ExpectQuiet:
        case EStepKind::ExpectState:
        case EStepKind::ExpectDrawn:
        case EStepKind::ExpectSaved:
        case EStepKind::ExpectClock:
        case EStepKind::Disk:
            return false;
        default:
            return true;
    }
}

}  // namespace

// ---- The data folder ----

int CDataDiskCalls::openForWriting(const char* path) {
    // readonly refuses every open for writing with EROFS; full and room open as usual.
    if (state != ReadOnly) return platform::IFileSyscalls::openForWriting(path);
    errno = EROFS;
    return -1;
}

long CDataDiskCalls::write(int fd, const void* data, size_t size) {
    // full lets files open but fails every write with ENOSPC, so the game meets the error while
    // writing; readonly and room write as usual.
    if (state != Full) return platform::IFileSyscalls::write(fd, data, size);
    errno = ENOSPC;
    return -1;
}

// Reads the active player's value from the profile file on disk rather than from memory. The file
// is decrypted into a memory file and parsed as XML, and the Profile element whose Name equals the
// active player's name is read into a fresh CProfile. Any stage that fails leaves the reason in
// why and returns false.
bool CWalkRunner::savedValue(const std::string& key, std::string& value, std::string& why) const {
    CProfile* active = CProfileManager::instance().getActiveProfile();
    CFileSystem* files = m_device ? m_device->getFileSystem() : nullptr;
    if (!active || !files) {
        why = "no active profile or no file system";
        return false;
    }
    const stringc path = files->getUserDataFolder() + "/profile.dat";
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(files->createAndOpenFile(path));
    if (!file) {
        why = std::string("no file ") + path.c_str();
        return false;
    }
    // The file's bytes through the profile manager's filter, with the game's key.
    const CPropertySet* settings = m_device->getEngineSettings();
    auto memory = CRefPtr<CVirtualFile>::fromRaw(new CVirtualFile("profile.dat", 0x10000));
    // A negative result from cryptCopy is taken as failure to read the file.
    if (CProfileManager::cryptCopy(
            file.get(), memory.get(),
            settings ? settings->getString(EngineSettingProfilesCryptKey) : stringc()) < 0) {
        why = std::string("the file could not be read: ") + path.c_str();
        return false;
    }
    // Back to the first byte, so the XML reader does not start where the copy stopped.
    memory->seek(0);
    CRefPtr<CXmlReader> reader = CRefPtr<CXmlReader>::fromRaw(files->createXmlReader(memory.get()));
    // A null reader skips the loop and ends in the same no-key message as a file without a
    // matching element.
    while (reader && reader->read()) {
        if (reader->getNodeType() != XmlNodeElement ||
            reader->getNodeName() != stringw(L"Profile") ||
            reader->getAttributeValue(L"Name") != active->getName())
            continue;
        auto saved = makeRef<CProfile>();
        // A profile that cannot be read, or that lacks the key, stops the search: later elements
        // with the same name are not tried.
        if (!saved->read(reader.get()) || !saved->getProperty(key.c_str())) break;
        value = toUtf8(getPropertyTextW(saved->getProperty(key.c_str()).get()).c_str());
        return true;
    }
    why = "the file holds no \"" + key + "\" of the active player";
    return false;
}

// ---- The log ----

void CLogRecorder::install() {
    // Installing twice does nothing, so the saved previous hook is never overwritten with this
    // recorder's own.
    if (m_installed) return;
    m_installed = true;
    m_previous = CLogger::instance().setOutputHook([this](const char* text, const char* hint,
                                                          s32 level) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Lines are appended under m_mutex, which find, warnings and size also take. A null
            // text or hint is kept as empty, and hasHint tells a null hint from an empty one.
            m_lines.push_back(SLine{text ? text : "", hint ? hint : "", level, hint != nullptr});
        }
        if (m_previous) {
            m_previous(text, hint, level);
        } else {
            // With no earlier hook the line goes to stderr; any level other than information,
            // warning and error prints as "log".
            const char* name = level == LogInformation ? "info"
                               : level == LogWarning   ? "warning"
                               : level == LogError     ? "error"
                                                       : "log";
            if (hint)
                std::fprintf(stderr, "[%s] %s: %s\n", name, text, hint);
            else
                std::fprintf(stderr, "[%s] %s\n", name, text);
        }
    });
}

void CLogRecorder::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    // The previous hook goes back to the logger. m_previous is then set to null outright, since a
    // moved-from std::function holds no promised value.
    CLogger::instance().setOutputHook(std::move(m_previous));
    m_previous = nullptr;
}

long CLogRecorder::find(size_t start, const std::string& text, const std::string* hint) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = start; i < m_lines.size(); ++i)
        if (m_lines[i].text == text && (!hint || (m_lines[i].hasHint && m_lines[i].hint == *hint)))
            return static_cast<long>(i);
    return -1;
}

// Every warning or error line is counted, but only the first 20 are written to lines: with 25 such
// lines the result is 25 and lines holds 20 entries.
size_t CLogRecorder::warnings(std::string& lines) const {
    constexpr size_t kListed = 20;
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    lines.clear();
    for (const SLine& line : m_lines) {
        if (line.level != LogWarning && line.level != LogError) continue;
        if (++count > kListed) continue;
        lines += std::string("  [") + (line.level == LogWarning ? "warning" : "error") + "] " +
                 line.text + (line.hasHint ? ": " + line.hint : std::string()) + "\n";
    }
    return count;
}

size_t CLogRecorder::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

// ---- The runner ----

OSKEL_BEGIN_EVENT_MAP(CWalkRunner, CEventReceiver)
OSKEL_EVENT_HANDLER(EventSystemFlowUpdate, onUpdate)
OSKEL_EVENT_HANDLER(EventSystemFlowRender, onRender)
OSKEL_EVENT_HANDLER(EventDeviceVideoDriverReleasing, onVideoDriverReleasing)
OSKEL_EVENT_HANDLER(EventDeviceVideoDriverCreated, onVideoDriverCreated)
OSKEL_END_EVENT_MAP()

CWalkRunner::CWalkRunner(SWalk walk, SRunnerOptions options)
    : m_walk(std::move(walk)), m_options(std::move(options)) {
    // Takes only system-flow and device events: the update and render ticks, and the release and
    // creation of the video driver.
    setCategoryMask(CategorySystemFlow | CategoryDevice);
    // Without a print function the runner's reports go to stderr.
    if (!m_options.print)
        m_options.print = [](const std::string& text) { std::fprintf(stderr, "%s", text.c_str()); };
}

CWalkRunner::~CWalkRunner() { detach(); }

void CWalkRunner::attach(IDevice* device, SceneManager* scenes) {
    // Detaching first takes back the hooks of any earlier device, so the runner is attached to one
    // device at most.
    detach();
    m_device = device;
    m_scenes = CRefPtr<SceneManager>(scenes);
    m_tree = CLiveTree(scenes);
    // The log is recorded even with no device, so log expectations still see lines.
    m_log.install();
    if (!device) return;
    device->addEventReceiver(this, kRunnerPriority);
    if (m_walk.seeded) {
        // Both generators from the seed alone, whatever start-up drew before.
        CRandom::instance().seed(m_walk.seed);
        CRandom::instance().setLowGeneratorState(m_walk.seed, ~m_walk.seed);
    }
    // The turn hook drives the walk: turn runs each time the device calls it.
    m_turnHook = device->addTurnHook([this] { turn(); });
    registerScreenshotUser();
    say("Walk \"" + m_walk.name + "\": " + std::to_string(m_walk.steps.size()) + " steps\n");
}

void CWalkRunner::detach() {
    // The disk syscalls that a disk step handed to the file system are taken back before the
    // device is let go.
    if (m_device && m_diskHandedIn) {
        if (CFileSystem* files = m_device->getFileSystem()) files->setFileSyscalls(nullptr);
        m_diskHandedIn = false;
    }
    if (m_device) {
        releaseScreenshotUser();
        if (m_turnHook) m_device->removeTurnHook(m_turnHook);
        m_turnHook = 0;
        grab();  // the device may hold the last reference
        m_device->removeEventReceiver(this);
        m_device = nullptr;
        // The log hook is restored before drop, which may free this runner.
        m_log.uninstall();
        drop();
        return;
    }
    // With no device there is only the log hook to restore.
    m_log.uninstall();
}

void CWalkRunner::say(const std::string& text) { m_options.print(text); }

void CWalkRunner::registerScreenshotUser() {
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    // Registers once per driver. An unchanged driver is passed over, and a new driver, or any
    // driver after onVideoDriverReleasing has cleared m_shotDriver, is registered with.
    if (driver == m_shotDriver) return;
    m_shotDriver = driver;
    if (driver) driver->addScreenShotUser();
}

bool CWalkRunner::onVideoDriverReleasing(CEvent*) {
    // The driver takes its users with it. Only this event tells: the next driver may be made at
    // the same address, and would then pass for the one already registered with.
    m_shotDriver = nullptr;
    return false;
}

bool CWalkRunner::onVideoDriverCreated(CEvent*) {
    // Registered before the new driver's first frame, so that frame is kept for the shots.
    if (m_device && !m_finished) registerScreenshotUser();
    return false;
}

void CWalkRunner::releaseScreenshotUser() {
    // Unregisters only from the driver the device still has; a driver already released has taken
    // its users with it.
    if (m_shotDriver && m_device && m_device->getVideoDriver() == m_shotDriver)
        m_shotDriver->removeScreenShotUser();
    m_shotDriver = nullptr;
}

void CWalkRunner::fail(const std::string& reason) {
    // Only the first failure counts: later calls, and calls after a quit or an end, change
    // nothing.
    if (m_finished) return;
    m_failed = true;
    m_finished = true;
    m_shotPending = false;
    std::string report = "Walk \"" + m_walk.name + "\" failed";
    // The step is named only while m_step points into the walk.
    if (m_step < m_walk.steps.size()) {
        const SWalkStep& step = m_walk.steps[m_step];
        report += " at line " + std::to_string(step.line) + ": " + step.text;
    }
    // The report ends with the live tree's dump, showing the state at the failure.
    report += "\n  " + reason + "\n" + m_tree.dump();
    m_failure = report;
    say(report);
    if (m_device) m_device->closeDevice();
}

void CWalkRunner::gameEnded() {
    // Finishes the walk only when an ended step expects the game's end. Example: steps "click
    // QuitButton" then "ended 0" with m_step on the click; index moves to the ended step, m_step
    // jumps there and exit code 0 is expected. Any other step at that point leaves the walk
    // unfinished.
    if (m_finished || m_step >= m_walk.steps.size()) return;
    size_t index = m_step;
    // The action that ended the game may still be on its way (a click's release), its step not
    // yet done: the game has answered it.
    const EStepKind acting = m_walk.steps[index].kind;
    if (acting == EStepKind::Click || acting == EStepKind::Key || acting == EStepKind::KeyUp)
        ++index;
    if (index >= m_walk.steps.size()) return;
    const SWalkStep& step = m_walk.steps[index];
    if (step.kind != EStepKind::Ended) return;
    m_step = index;
    m_expectedExitCode = step.number;
    say("Walk \"" + m_walk.name + "\": the game ended, expecting exit code " +
        std::to_string(step.number) + "\n");
    finish();
}

void CWalkRunner::finish() {
    // finish closes nothing itself; quit and short close the device after calling it.
    m_finished = true;
    say("Walk \"" + m_walk.name + "\" done\n");
}

void CWalkRunner::nextStep() {
    // Each per-step field goes back to its start, so the next step begins at phase 0 with no
    // reason and no drawn probe pending.
    ++m_step;
    m_stepStarted = false;
    m_phase = 0;
    m_lastWhy.clear();
    m_drawnPending = false;
}

bool CWalkRunner::onUpdate(CEvent* event) {
    ++m_updates;
    // Game time is the sum of the elapsed times of the update events; waits and timeouts use it
    // rather than the device clock.
    m_gameMs += static_cast<CEventSystemFlowUpdate*>(event)->getElapsed();
    return false;
}

// A top scene is settled once no switch is running and it has seen an update after it came on top.
// Example: a scene comes on top when m_updates is 40; turns at 40 report that its entry has just
// ended, and the first turn at 41 or later reports it settled. A switch or a different top scene
// starts the count again.
bool CWalkRunner::isSettled() {
    SceneNode* top = m_tree.getTopScene();
    if (!top || m_tree.isSwitchRunning()) {
        m_wasSettled = false;
        m_lastWhy = top ? "a scene switch is running" : "there is no scene";
        return false;
    }
    if (!m_wasSettled || top != m_settledScene) {
        // Its entry has just ended: the end of the switch still waits in the scene manager's
        // queue until the next update step delivers it.
        m_wasSettled = true;
        m_settledScene = top;
        m_settledSince = m_updates;
    }
    if (m_updates <= m_settledSince) {
        m_lastWhy = "the top scene's entry has just ended";
        return false;
    }
    return true;
}

void CWalkRunner::turn() {
    if (m_finished || !m_device) return;
    m_input.setWindow(m_device->getParameters().windowId);
    // Called on every turn, so a driver made since the last turn is registered before shots are
    // taken.
    registerScreenshotUser();
    // Running past the last step finishes the walk without closing the device.
    if (m_step >= m_walk.steps.size()) {
        finish();
        return;
    }
    const SWalkStep& step = m_walk.steps[m_step];
    // A step of the other form is passed over.
    if (step.form != EWalkForm::Both && (step.form == EWalkForm::Short) != m_options.shortForm) {
        // In a full run a Short-form step is passed over; in a short run any step whose form is
        // neither Both nor Short is passed over.
        nextStep();
        return;
    }
    const u32 clockNow = m_device->getTimer()->getTime();
    // The first turn of a step fixes its start on all three clocks and the update count; later
    // turns measure from these.
    if (!m_stepStarted) {
        m_stepStarted = true;
        m_stepStartGameMs = m_gameMs;
        m_stepStartClockMs = clockNow;
        m_stepStartReal = std::chrono::steady_clock::now();
        m_stepStartUpdates = m_updates;
        m_phase = 0;
        m_lastWhy.clear();
        m_stepExtraMs = 0;
    }
    // The mini-game player sees the top scene on every turn, whatever the step.
    m_miniGame.observe(m_tree.getTopScene());
    const u64 gameElapsed = m_gameMs - m_stepStartGameMs;
    const auto realElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - m_stepStartReal)
                                 .count();
    // The game-time limit grows by m_stepExtraMs, which a mini-game step sets from its scene; the
    // real-time limit has no such allowance. The last reason left in m_lastWhy ends the message.
    if (gameElapsed > static_cast<u64>(stepGameTimeoutMs(step)) + m_stepExtraMs ||
        realElapsed > stepRealTimeoutMs(step)) {
        fail("Not done within " + std::to_string(gameElapsed) + " ms of game time (" +
             std::to_string(clockNow - m_stepStartClockMs) + " ms of the device's clock, " +
             std::to_string(realElapsed) + " ms of real time)" +
             (m_lastWhy.empty() ? std::string() : ": " + m_lastWhy));
        return;
    }
    // These two waits apply only before a step's first phase: once a step has pushed input or
    // started a dismissal, it keeps its own pace.
    if (m_phase == 0 && needsAnUpdateFirst(step) && m_updates <= m_stepStartUpdates) {
        m_lastWhy = "no update step yet since the step before";
        return;
    }
    if (m_phase == 0 && needsSettledScene(step) && !isSettled()) return;
    // quit and short call finish and still return true; the !m_finished check keeps m_step on the
    // finishing step.
    if (tryStep(step) && !m_finished) nextStep();
}

// Tries the step once. It returns true when the step is done and false to try again on a later
// turn, with the reason in m_lastWhy for a timeout. Errors that no amount of waiting can mend call
// fail instead.
bool CWalkRunner::tryStep(const SWalkStep& step) {
    switch (step.kind) {
        case EStepKind::WaitScene:
            return waitSceneStep(step);
        case EStepKind::WaitMiniGame: {
            SceneNode* top = m_tree.getTopScene();
            if (top && top->isKindOf(GameNodeTypeMiniGameScene)) return true;
            m_lastWhy = "the top scene is " +
                        (top ? toUtf8(top->getClassName().c_str()) : std::string("none")) +
                        ", not a mini-game";
            return false;
        }
        case EStepKind::TutorialSkip:
            return tutorialSkipStep();
        case EStepKind::Playthrough:
            return playthroughStep(step);
        case EStepKind::Back: {
            SceneNode* top = m_tree.getTopScene();
            const std::string kind = top ? toUtf8(top->getClassName().c_str()) : std::string();
            // Already on the right scene: done at once if no Escape was sent. After an Escape, the
            // scene must also be settled here, since turn checks that only in phase 0.
            if (kind == step.name) return m_phase == 0 || isSettled();
            if (m_phase == 0) {
                SKeyStroke escape;
                std::string error;
                // Escape is sent once as a press and a release; phase 1 then waits for the scene
                // to change.
                if (!parseKeyStroke("Escape", escape, error) || !m_input.keyDown(escape) ||
                    !m_input.keyUp(escape)) {
                    fail("Escape was not queued: " + (error.empty() ? m_input.getError() : error));
                    return false;
                }
                m_phase = 1;
            }
            m_lastWhy = "the top scene is " + (kind.empty() ? std::string("none") : kind);
            return false;
        }
        case EStepKind::WaitTime: {
            const u64 elapsed = m_gameMs - m_stepStartGameMs;
            m_lastWhy = std::to_string(elapsed) + " ms have passed";
            // Measured in game time from the step's start: "wait time 500" is done on the first
            // turn with 500 ms or more of update time since then.
            return elapsed >= static_cast<u64>(step.number);
        }
        case EStepKind::Click:
        case EStepKind::Hover:
        case EStepKind::Drag:
            return pointerStep(step);
        case EStepKind::Key:
        case EStepKind::KeyDown:
        case EStepKind::KeyUp: {
            SKeyStroke stroke;
            std::string error;
            if (!parseKeyStroke(step.name, stroke, error)) {
                fail(error);
                return false;
            }
            bool ok = true;
            // Key sends the press and then the release, KeyDown only the press, and KeyUp only the
            // release.
            if (step.kind != EStepKind::KeyUp) ok = m_input.keyDown(stroke);
            if (ok && step.kind != EStepKind::KeyDown) ok = m_input.keyUp(stroke);
            if (!ok) fail("The key was not queued: " + m_input.getError());
            return ok;
        }
        case EStepKind::Text: {
            std::vector<char32_t> characters;
            // All characters are decoded before any is queued, so bad UTF-8 queues nothing.
            if (!decodeUtf8(step.name, characters)) {
                fail("The text is not UTF-8");
                return false;
            }
            for (char32_t c : characters)
                if (!m_input.typeCharacter(c)) {
                    fail("The text was not queued: " + m_input.getError());
                    return false;
                }
            return true;
        }
        case EStepKind::Focus:
            if (!m_input.focus(step.flag)) {
                fail("The focus change was not queued: " + m_input.getError());
                return false;
            }
            return true;
        case EStepKind::ExpectText:
        case EStepKind::ExpectChanged:
        case EStepKind::ExpectNode:
        case EStepKind::Note:
        case EStepKind::ExpectVisible:
        case EStepKind::ExpectEnabled:
        case EStepKind::ExpectLog:
        case EStepKind::ExpectProfile:
        case EStepKind::ExpectSetting:
        case EStepKind::ExpectTitle:
        case EStepKind::ExpectCursor:
        case EStepKind::ExpectOpened:
        case EStepKind::ExpectPicture:
        case EStepKind::ExpectState:
            return expectation(step, m_lastWhy);
        case EStepKind::ExpectSaved: {
            std::string value;
            if (!savedValue(step.name, value, m_lastWhy)) return false;
            m_lastWhy = "the file holds \"" + value + "\"";
            return valueMatches(step, value);
        }
        case EStepKind::ExpectClock: {
            auto* play = dynamic_cast<GGamePlayScene*>(m_tree.findScene("GGamePlayScene"));
            const GGameLevelScene* level = play ? play->getLevelScene() : nullptr;
            if (!level) {
                m_lastWhy = "no play screen with a level on the scene stack";
                return false;
            }
            // A negative level time is clamped to 0 before formatting; the text is compared as a
            // string with the step's "MM:SS" value.
            const f32 ms = level->LevelTimeMs < 0.0f ? 0.0f : level->LevelTimeMs;
            const std::string clock = toUtf8(formatMinutesSeconds(static_cast<u32>(ms)).c_str());
            m_lastWhy = "the level's clock is at " + clock;
            return clock == step.value;
        }
        case EStepKind::Disk: {
            CFileSystem* files = m_device->getFileSystem();
            if (!files) {
                fail("The device has no file system");
                return false;
            }
            // Any value other than full or readonly becomes Room, so "disk room" hands in syscalls
            // that pass everything through.
            m_disk.state = step.value == "full"       ? CDataDiskCalls::Full
                           : step.value == "readonly" ? CDataDiskCalls::ReadOnly
                                                      : CDataDiskCalls::Room;
            files->setFileSyscalls(&m_disk);
            // detach uses this flag to take the syscalls back from the file system.
            m_diskHandedIn = true;
            return true;
        }
        case EStepKind::ExpectQuiet: {
            std::string lines;
            const size_t count = m_log.warnings(lines);
            // Counts every line recorded since the recorder was installed, not only those after
            // m_logCursor.
            if (count == 0) return true;
            fail(std::to_string(count) + " warning or error lines were logged:\n" + lines);
            return false;
        }
        case EStepKind::Short:
            // In a full run the marker passes as done; in a short run it ends the walk expecting
            // exit code 0.
            if (!m_options.shortForm) return true;
            m_expectedExitCode = 0;
            say("Walk \"" + m_walk.name + "\": the short form ends, expecting exit code 0\n");
            finish();
            m_device->closeDevice();
            return true;
        case EStepKind::Shot:
            // The render handler takes the shot after the next frame and moves on.
            m_shotPending = true;
            m_lastWhy = "no frame drawn yet";
            return false;
        case EStepKind::ExpectDrawn:
            // The render handler judges the next frame, and moves on when the node is drawn.
            if (m_lastWhy.empty()) m_lastWhy = "no frame drawn yet";
            // The first try arms the probe at once; later tries re-arm it only once the retry time
            // set by onRender has come.
            if (m_phase == 0 || m_gameMs >= m_drawnRetryMs) m_drawnPending = true;
            return false;
        case EStepKind::Ended:
            // Never done here: only gameEnded moves past an ended step.
            m_lastWhy = "the game has not ended";
            return false;
        case EStepKind::MiniGame:
            return miniGameStep(step);
        case EStepKind::ClickThrough:
            return clickThroughStep(step);
        case EStepKind::TutorialStep:
            return tutorialStep(step);
        case EStepKind::TutorialShown:
        case EStepKind::TutorialArrow:
        case EStepKind::TutorialTip:
        case EStepKind::TutorialOver:
            return tutorialExpectation(step, m_lastWhy);
        case EStepKind::Quit:
            // quit's number is the exit code expected from the game.
            m_expectedExitCode = step.number;
            say("Walk \"" + m_walk.name + "\": quit, expecting exit code " +
                std::to_string(step.number) + "\n");
            finish();
            m_device->closeDevice();
            return true;
    }
    // Reached only for a kind that no case names.
    return false;
}

bool CWalkRunner::pointerStep(const SWalkStep& step) {
    // The phases: each one pushes one event, and the next waits for an update step, so the
    // device has taken the event and the game has seen it.
    if (m_phase > 0 && m_updates <= m_phaseUpdates) return false;
    // Each push records the update count and moves to the next phase, and a failed push fails the
    // walk. The lambda always returns false, so a phase that pushes is never the one that finishes
    // the step.
    auto pushed = [&](bool ok) {
        if (!ok) fail("The pointer event was not queued: " + m_input.getError());
        m_phaseUpdates = m_updates;
        ++m_phase;
        return false;
    };
    if (m_phase == 0) {
        BaseNode* node = m_tree.findNode(step.target.path);
        if (!node) {
            m_lastWhy = "no node \"" + step.target.path + "\" below the top scene";
            return false;
        }
        // A tab scene takes no input while it switches its tabs: a press then would be lost.
        for (BaseNode* above = node; above; above = above->getParent()) {
            if (above->isKindOf(NodeTypeTabScene) &&
                static_cast<TabSceneNode*>(above)->isSwitching()) {
                m_lastWhy = "the tab scene above \"" + step.target.path + "\" is switching";
                return false;
            }
        }
        // The start point is computed once and kept in m_from for the later phases, so a node that
        // moves afterwards is still pressed where it first stood.
        m_from = CLiveTree::windowPoint(node, step.target);
        if (step.kind == EStepKind::Drag) {
            BaseNode* end = m_tree.findNode(step.to.path);
            if (!end) {
                m_lastWhy = "no node \"" + step.to.path + "\" below the top scene";
                return false;
            }
            m_to = CLiveTree::windowPoint(end, step.to);
        }
        const s32 x = static_cast<s32>(m_from.X), y = static_cast<s32>(m_from.Y);
        m_input.warpPointer(x, y);
        // Phase 0 ends with the pointer moved and no button down, so the game sees the pointer
        // arrive before any press.
        return pushed(m_input.mouseMove(x, y, false));
    }
    const s32 x = static_cast<s32>(m_from.X), y = static_cast<s32>(m_from.Y);
    const s32 tx = static_cast<s32>(m_to.X), ty = static_cast<s32>(m_to.Y);
    // A hover is done on the first turn after its move has been delivered.
    if (step.kind == EStepKind::Hover) return m_phase >= 1;
    // A click presses at phase 1, releases at phase 2 and is done at phase 3, each phase a turn
    // after an update.
    if (step.kind == EStepKind::Click) {
        if (m_phase == 1) return pushed(m_input.mouseButton(x, y, true));
        if (m_phase == 2) return pushed(m_input.mouseButton(x, y, false));
        return true;
    }
    // A drag: press, half way, all the way, release.
    if (m_phase == 1) return pushed(m_input.mouseButton(x, y, true));
    // The middle point uses integer halves: from (100, 40) to (300, 81) it is (200, 60).
    if (m_phase == 2) {
        m_input.warpPointer((x + tx) / 2, (y + ty) / 2);
        return pushed(m_input.mouseMove((x + tx) / 2, (y + ty) / 2, true));
    }
    if (m_phase == 3) {
        m_input.warpPointer(tx, ty);
        return pushed(m_input.mouseMove(tx, ty, true));
    }
    // Released at the end point; phase 5 is done.
    if (m_phase == 4) return pushed(m_input.mouseButton(tx, ty, false));
    return true;
}

// Clicks the target every 500 ms of game time until the goal holds. With flag set the goal is that
// the node in to.path is visible; otherwise it is that the top scene is of the class in name. In
// phase 1 the step waits to click; in phase 2 it holds a press until an update lets the release
// go.
bool CWalkRunner::clickThroughStep(const SWalkStep& step) {
    constexpr u32 kClickPeriodMs = 500;
    SceneNode* top = m_tree.getTopScene();
    if (step.flag) {
        BaseNode* node = m_tree.findNode(step.to.path);
        if (node && CLiveTree::describe(node).visible) return true;
    } else if (top && toUtf8(top->getClassName().c_str()) == step.name) {
        return true;
    }
    const u64 now = m_gameMs;
    if (m_phase == 0) {
        m_clickScene = top;
        // Backdating the last click lets the first click go without waiting 500 ms; unsigned
        // arithmetic keeps the difference at 500 even in the first 500 ms of the game.
        m_lastClickMs = now - kClickPeriodMs;
        m_phase = 1;
    }
    // A click on its way: its release at the next turn after an update.
    if (m_phase == 2) {
        if (m_updates <= m_phaseUpdates) return false;
        if (!m_input.mouseButton(static_cast<s32>(m_from.X), static_cast<s32>(m_from.Y), false))
            fail("The pointer event was not queued: " + m_input.getError());
        m_phase = 1;
        return false;
    }
    m_lastWhy = step.flag ? "\"" + step.to.path + "\" is not visible"
                          : "the top scene is " +
                                (top ? toUtf8(top->getClassName().c_str()) : std::string("none"));
    // Clicks only while the top scene is the one seen when the step began, that scene is settled,
    // and 500 ms have passed since the last press.
    if (top != m_clickScene || !isSettled() || now - m_lastClickMs < kClickPeriodMs) return false;
    BaseNode* node = m_tree.findNode(step.target.path);
    if (!node) {
        m_lastWhy = "no node \"" + step.target.path + "\" below the top scene";
        return false;
    }
    m_from = CLiveTree::windowPoint(node, step.target);
    const s32 x = static_cast<s32>(m_from.X), y = static_cast<s32>(m_from.Y);
    m_input.warpPointer(x, y);
    // The move and the press go out in one turn; the release comes in phase 2.
    if (!m_input.mouseMove(x, y, false) || !m_input.mouseButton(x, y, true))
        fail("The pointer event was not queued: " + m_input.getError());
    m_lastClickMs = now;
    m_phaseUpdates = m_updates;
    m_phase = 2;
    return false;
}

// Presses at the node with a default target and leaves the release to releaseClick, in the same
// press-then-release shape as clickThroughStep.
void CWalkRunner::pressAt(BaseNode* node) {
    m_from = CLiveTree::windowPoint(node, SWalkTarget());
    const s32 x = static_cast<s32>(m_from.X), y = static_cast<s32>(m_from.Y);
    m_input.warpPointer(x, y);
    if (!m_input.mouseMove(x, y, false) || !m_input.mouseButton(x, y, true))
        fail("The pointer event was not queued: " + m_input.getError());
    m_lastClickMs = m_gameMs;
    m_phaseUpdates = m_updates;
    m_phase = 2;
}

// Returns true while a press from pressAt is outstanding, so the caller waits. The release goes
// out on the first turn after an update and returns to phase 1; the caller still waits that turn
// and looks again on the next.
bool CWalkRunner::releaseClick() {
    if (m_phase != 2) return false;
    if (m_updates > m_phaseUpdates) {
        if (!m_input.mouseButton(static_cast<s32>(m_from.X), static_cast<s32>(m_from.Y), false))
            fail("The pointer event was not queued: " + m_input.getError());
        m_phase = 1;
    }
    return true;
}

bool CWalkRunner::waitSceneStep(const SWalkStep& step) {
    // A scene closed on the way may take this much game time to leave before it is clicked
    // again.
    constexpr u32 kDismissRetryMs = 1000;
    if (releaseClick()) return false;
    SceneNode* top = m_tree.getTopScene();
    const std::string kind = top ? toUtf8(top->getClassName().c_str()) : std::string();
    m_lastWhy = "the top scene is " + (kind.empty() ? std::string("none") : kind);
    // Done at once in phase 0, where turn has already checked that the scene is settled; after a
    // dismissal the scene must settle here.
    if (kind == step.name) return m_phase == 0 || isSettled();
    // Without a scene to dismiss (key), or with some other scene on top, there is nothing to do
    // but wait.
    if (step.key.empty() || kind != step.key || !isSettled()) return false;
    // A scene to close on the way: its OK button.
    const u64 now = m_gameMs;
    // A dismissed scene still on top is clicked again only after 1000 ms of game time.
    if (m_phase == 1 && top == m_clickScene && now - m_lastClickMs < kDismissRetryMs) {
        m_lastWhy = "the " + kind + " clicked is still on top";
        return false;
    }
    BaseNode* ok = m_tree.findNode("OkButton");
    if (!ok) {
        m_lastWhy = "the " + kind + " on top has no \"OkButton\"";
        return false;
    }
    m_clickScene = top;
    say("Walk \"" + m_walk.name + "\": closing the " + kind + " on the way\n");
    // The press goes out now, and releaseClick sends the release on a later turn.
    pressAt(ok);
    return false;
}

// Gathers what the playthrough planner judges by: the top scene, the active profile's progress and
// bought upgrades, the application's upgrades and comics, a marker node, and the shop's cards by
// path.
SPlaythroughView CWalkRunner::viewOfGame() const {
    SPlaythroughView view;
    SceneNode* top = m_tree.getTopScene();
    view.scene = top ? toUtf8(top->getClassName().c_str()) : std::string();
    if (CProfile* profile = CProfileManager::instance().getActiveProfile()) {
        view.hasProfile = true;
        view.maxUnlocked = profile->getInt(ProfileKeyMaxUnlockedLevelIndex);
        view.levelIndex = profile->getInt(ProfileKeyLevelIndex);
        view.showFinalCredits = profile->getBool(ProfileKeyShowFinalCredits);
        const std::string bought = profile->getString(ProfileKeyBoughtUpgrades).c_str();
        std::string name;
        // The bought list splits on semicolons and drops spaces: "Speed; Armor;;" gives Speed and
        // Armor, and the appended ";" closes the last name.
        for (char c : bought + ";") {
            if (c != ';') {
                if (c != ' ') name += c;
                continue;
            }
            if (!name.empty()) view.bought.insert(name);
            name.clear();
        }
    }
    if (GApplication* application = GApplication::getInstance()) {
        view.developerKeys = application->developerKeysEnabled();
        if (UpgradesConfiguration* upgrades = application->getUpgradesConfiguration())
            for (const auto& [id, record] : upgrades->getRecords())
                view.obligatoryLevels[record->Name.getName().c_str()] = record->ObligatoryLevel;
        // A level counts as having a comic only when its entry names a scene.
        if (ComicsConfiguration* comics = application->getComicsConfiguration())
            for (const auto& [level, entry] : comics->getEntries())
                if (!entry->ScenePath.empty()) view.comics.insert(level);
    }
    view.comicHandsOver = m_tree.findNode("NavToMini3Marker") != nullptr;
    if (auto* shop = dynamic_cast<GShopScene*>(top)) {
        for (GShopButton* card : shop->getShopButtons()) {
            std::string path;
            // A card's path runs from the card up to the top scene, which it leaves out, joined by
            // "/": Card1 under Cards gives "Cards/Card1". A node without a name id on the way
            // drops the card.
            for (const BaseNode* n = card; n && n != top; n = n->getParent()) {
                if (n->getNameId() == -1) {
                    path.clear();
                    break;
                }
                path = std::string(n->getNodeName().c_str()) + (path.empty() ? "" : "/" + path);
            }
            if (!path.empty())
                view.shopCards[CNameId::fromId(card->getUpgradeName()).getName().c_str()] = path;
        }
    }
    return view;
}

// The planner is made once, from the goal of the first call, and kept across calls until its goal
// is reached. Each call plans from a fresh view of the game, and an empty plan means the goal has
// been reached.
bool CWalkRunner::playthroughStep(const SWalkStep& step) {
    if (!m_playthrough)
        m_playthrough =
            std::make_unique<CPlaythrough>(SPlaythroughGoal{step.flag, step.number, step.name});
    const SPlaythroughView view = viewOfGame();
    std::vector<std::string> lines;
    std::string error;
    if (!m_playthrough->plan(view, lines, error)) {
        fail("The playthrough cannot go on: " + error);
        return false;
    }
    if (lines.empty()) {
        m_playthrough.reset();
        say("Walk \"" + m_walk.name + "\": the playthrough has reached its goal on " + view.scene +
            "\n");
        return true;
    }
    std::vector<SWalkStep> steps;
    std::string planned;
    for (const std::string& line : lines) {
        SWalkStep planStep;
        if (!parseStepLine(line, planStep, error)) {
            fail("The playthrough planned a step that is not one: \"" + line + "\": " + error);
            return false;
        }
        // Planned steps report the playthrough step's own line, and their text marks them as
        // planned.
        planStep.line = step.line;
        planStep.text = "(playthrough) " + line;
        steps.push_back(planStep);
        planned += "  " + line + "\n";
    }
    say("Walk \"" + m_walk.name + "\": the playthrough on " + view.scene + " plans\n" + planned);
    // The planned steps go before this one, which plans again when they are done.
    m_walk.steps.insert(m_walk.steps.begin() + static_cast<std::ptrdiff_t>(m_step), steps.begin(),
                        steps.end());
    // m_step now points at the first planned step; clearing m_stepStarted gives it its own start
    // and timeout.
    m_stepStarted = false;
    m_phase = 0;
    m_lastWhy.clear();
    return false;
}

bool CWalkRunner::miniGameStep(const SWalkStep& step) {
    // The goal and the extra time are set on the first try only; any name other than brief or win
    // means lose.
    if (m_phase == 0) {
        m_miniGame.start(step.name == "brief" ? CMiniGamePlayer::EGoal::Brief
                         : step.name == "win" ? CMiniGamePlayer::EGoal::Win
                                              : CMiniGamePlayer::EGoal::Lose);
        // m_stepExtraMs widens turn's game-time limit for this step only; it goes back to 0 when
        // the next step starts.
        m_stepExtraMs = CMiniGamePlayer::extraTime(m_tree.getTopScene());
        m_phase = 1;
    }
    // The player keeps time in 32 bits; its differences stay right across a wrap.
    switch (m_miniGame.turn(static_cast<u32>(m_gameMs), m_updates)) {
        case CMiniGamePlayer::EResult::Done:
            return true;
        case CMiniGamePlayer::EResult::Going:
            m_lastWhy = m_miniGame.why();
            return false;
        case CMiniGamePlayer::EResult::Failed:
            fail(m_miniGame.why());
            return false;
    }
    return false;
}

// Checks one expectation against the live game. It returns true when the expectation holds, and
// why describes what was seen either way.
bool CWalkRunner::expectation(const SWalkStep& step, std::string& why) {
    switch (step.kind) {
        case EStepKind::ExpectText:
        case EStepKind::ExpectChanged:
        case EStepKind::Note:
        case EStepKind::ExpectVisible:
        case EStepKind::ExpectEnabled: {
            // Below the top scene, or below the scene of the class on the stack ("in CLASS").
            SceneNode* scene = nullptr;
            // A named class that is not on the stack fails the try; an empty name means the top
            // scene.
            if (!step.name.empty() && !(scene = m_tree.findScene(step.name))) {
                why = "no scene of the class " + step.name + " on the scene stack";
                return false;
            }
            BaseNode* node = scene ? CLiveTree::findNodeBelow(scene, step.target.path)
                                   : m_tree.findNode(step.target.path);
            if (!node) {
                why = "no node \"" + step.target.path + "\" below the " +
                      (scene ? step.name : std::string("top scene"));
                return false;
            }
            const SNodeInfo info = CLiveTree::describe(node);
            if (step.kind == EStepKind::ExpectText || step.kind == EStepKind::ExpectChanged ||
                step.kind == EStepKind::Note) {
                if (!info.hasText) {
                    why = "the node has no text (" + info.kind + ")";
                    return false;
                }
                why = "its text is \"" + info.text + "\"";
                // ExpectText records the text only when it matches, Note records it and is always
                // done, and ExpectChanged needs an earlier record and a different text, then
                // records the new one. Example: "note Score" at "10", then "expect changed Score"
                // waits until the text is not "10", say "20", which becomes the record.
                const auto noted = m_notedTexts.find(step.target.path);
                bool done = true;
                if (step.kind == EStepKind::ExpectText) {
                    done = valueMatches(step, info.text);
                } else if (step.kind == EStepKind::ExpectChanged) {
                    if (noted == m_notedTexts.end()) {
                        why = "no text was noted for \"" + step.target.path + "\" before";
                        return false;
                    }
                    why += ", as noted before";
                    done = info.text != noted->second;
                }
                if (done) m_notedTexts[step.target.path] = info.text;
                return done;
            }
            if (step.kind == EStepKind::ExpectVisible) {
                why = "visible: " + yesNo(info.visible);
                return info.visible == step.flag;
            }
            // Only ExpectEnabled gets here, and it needs a control.
            if (!info.isControl) {
                why = "the node is not a control (" + info.kind + ")";
                return false;
            }
            why = "enabled: " + yesNo(info.enabled);
            return info.enabled == step.flag;
        }
        case EStepKind::ExpectPicture: {
            BaseNode* node = m_tree.findNode(step.target.path);
            std::string name;
            if (!node) {
                why = "no node \"" + step.target.path + "\" below the top scene";
                return false;
            }
            if (!CLiveTree::getPicture(node, name)) {
                why = "the node is not a sprite (" + CLiveTree::describe(node).kind + ")";
                return false;
            }
            why = "its picture is \"" + name + "\"";
            return name == step.value;
        }
        case EStepKind::ExpectState: {
            BaseNode* node = m_tree.findNode(step.target.path);
            if (!node) {
                why = "no node \"" + step.target.path + "\" below the top scene";
                return false;
            }
            // Its own animation of the state runs, or the state set on it still runs below it.
            const s32 state = CNameId(step.value.c_str()).getId();
            why = "it does not play \"" + step.value + "\"";
            // The state counts as played if an animation of the state named in value runs on the
            // node, or the node's counter for that state id is above 0.
            return CMiniGamePlayer::plays(node, step.value.c_str()) ||
                   node->getStateCounter(state) > 0;
        }
        case EStepKind::ExpectNode: {
            std::string seen;
            if (m_tree.findNodeWithProperty(step.name, step.key, step.value, seen)) return true;
            why = seen.empty()
                      ? "no " + step.name + " with a property " + step.key + " below the top scene"
                      : "its " + step.key + " is " + seen;
            return false;
        }
        case EStepKind::ExpectLog: {
            // Searches from m_logCursor and moves the cursor past the line found, so two equal
            // "expect log" steps need two lines.
            const long found =
                m_log.find(m_logCursor, step.name, step.hasValue ? &step.value : nullptr);
            why = "no such log line after line " + std::to_string(m_logCursor) + " of the log";
            if (found < 0) return false;
            m_logCursor = static_cast<size_t>(found) + 1;
            return true;
        }
        case EStepKind::ExpectProfile: {
            CProfile* profile = CProfileManager::instance().getActiveProfile();
            if (!profile) {
                why = "no active profile";
                return false;
            }
            const std::string value =
                toUtf8(getPropertyTextW(profile->getProperty(step.name.c_str()).get()).c_str());
            why = "the value is \"" + value + "\"";
            // A key that the profile lacks fails even if its empty text would match.
            return profile->getProperty(step.name.c_str()) && valueMatches(step, value);
        }
        case EStepKind::ExpectSetting: {
            CPropertySet* settings = m_device->getEngineSettings();
            const std::string value =
                settings
                    ? toUtf8(
                          getPropertyTextW(settings->getProperty(step.name.c_str()).get()).c_str())
                    : std::string();
            why = "the setting is \"" + value + "\"";
            return value == step.value;
        }
        case EStepKind::ExpectTitle: {
            SDL_Window* window = static_cast<SDL_Window*>(m_device->getParameters().windowId);
            const std::string title = window ? SDL_GetWindowTitle(window) : "";
            why = window ? "the title is \"" + title + "\"" : std::string("there is no window");
            return window && title == step.value;
        }
        case EStepKind::ExpectOpened: {
            const std::string refused = "Unable to load scene file";
            const long refusal = m_log.find(m_logCursor, refused, &step.name);
            const long entered = m_log.find(m_logCursor, "Scene entered", nullptr);
            why = "neither a scene entered nor the file refused after line " +
                  std::to_string(m_logCursor) + " of the log";
            if (refusal < 0 && entered < 0) return false;
            const long found = refusal < 0   ? entered
                               : entered < 0 ? refusal
                                             : std::min(refusal, entered);
            m_logCursor = static_cast<size_t>(found) + 1;
            return true;
        }
        case EStepKind::ExpectCursor: {
            ICursorControl* cursor = m_device->getCursorControl();
            // SDL_ShowCursor(SDL_QUERY) reads the window cursor's state without changing it.
            const bool shown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
            // The game's picture: a cursor of its own, not the system's arrow.
            const bool ownPicture = SDL_GetCursor() && SDL_GetCursor() != SDL_GetDefaultCursor();
            if (!cursor) {
                why = "the device has no cursor control";
                return false;
            }
            why = std::string("the cursor control is ") +
                  (cursor->isVisible() ? "visible" : "hidden") + ", the window's cursor is " +
                  (shown ? "shown" : "hidden") + " with " +
                  (ownPicture ? "the game's picture" : "the system's arrow");
            // "hidden" needs the cursor control and the window cursor both hidden. With flag set
            // and value "system", both must be shown with SDL's default cursor; otherwise both
            // must be shown with some other cursor set.
            if (!step.flag) return !cursor->isVisible() && !shown;
            if (step.value == "system") return cursor->isVisible() && shown && !ownPicture;
            return cursor->isVisible() && shown && ownPicture;
        }
        default:
            return false;
    }
}

// Work done at render time: tutorial frames, then a pending drawn probe, or else a pending shot. A
// drawn probe takes the whole turn, so a shot waits for the next frame.
bool CWalkRunner::onRender(CEvent*) {
    if (m_tutorial.shot != 0 && !m_finished) tutorialFrame();
    if (m_drawnPending && !m_finished && m_step < m_walk.steps.size()) {
        m_drawnPending = false;
        // A failed probe sets phase 1 and a retry 250 ms of game time later, which tryStep waits
        // for before arming the probe again.
        constexpr u64 kDrawnRetryMs = 250;
        std::string why;
        if (probeDrawn(m_walk.steps[m_step], why)) {
            nextStep();
        } else if (!m_finished) {
            m_lastWhy = why;
            m_phase = 1;
            m_drawnRetryMs = m_gameMs + kDrawnRetryMs;
        }
        return false;
    }
    if (!m_shotPending || m_finished || m_step >= m_walk.steps.size()) return false;
    const SWalkStep& step = m_walk.steps[m_step];
    m_shotPending = false;
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    CRefPtr<CImage> image =
        driver ? CRefPtr<CImage>::fromRaw(driver->createScreenShot()) : CRefPtr<CImage>();
    if (!image) {
        fail("The video driver gave no shot of the frame");
        return false;
    }
    ++m_shotCount;
    // Shots are numbered across the walk: the third shot, saved as "logos", is named after the
    // walk with "-03-logos.png" added.
    if (m_options.saveShot) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", m_shotCount);
        std::string name = m_walk.name + "-" + number +
                           (step.shot.save.empty() ? "" : "-" + step.shot.save) + ".png";
        if (!m_options.saveShot(image.get(), name))
            say("The shot " + name + " could not be kept\n");
    }
    std::string why;
    if (!checkShot(step, image.get(), why)) {
        fail(why);
        return false;
    }
    // Kept only when every check passes, as the frame that the next unlike check compares with.
    m_previousShot = image;
    nextStep();
    return false;
}

CRefPtr<CImage> CWalkRunner::redrawnFrame() {
    m_options.redraw();
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    return driver ? CRefPtr<CImage>::fromRaw(driver->createScreenShot()) : CRefPtr<CImage>();
}

// Tells whether the node's own pixels reach the frame inside its rectangle, by redrawing several
// times. It draws with the node hidden, then with the other visible scenes hidden too, then with
// the node alone, and, when flag is set, with only the scenes below its own on the stack.
// isDrawnInside compares these with the frame as first seen.
bool CWalkRunner::probeDrawn(const SWalkStep& step, std::string& why) {
    SceneNode* scene = step.name.empty() ? m_tree.getTopScene() : m_tree.findScene(step.name);
    if (!scene) {
        why = step.name.empty() ? "there is no scene"
                                : "no scene of the class " + step.name + " on the scene stack";
        return false;
    }
    BaseNode* node = CLiveTree::findNodeBelow(scene, step.target.path);
    if (!node) {
        why = "no node \"" + step.target.path + "\" below the " +
              toUtf8(scene->getClassName().c_str());
        return false;
    }
    const SNodeInfo info = CLiveTree::describe(node);
    if (!info.visible) {
        why = "it is hidden (itself or a node above it)";
        return false;
    }
    if (!m_options.redraw) {
        fail("This run cannot draw a frame again, which \"expect drawn\" needs");
        return false;
    }
    SceneNode* own = m_tree.sceneOf(node);
    IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    // Taken before anything is hidden: the frame the player sees.
    CRefPtr<CImage> frame =
        driver ? CRefPtr<CImage>::fromRaw(driver->createScreenShot()) : CRefPtr<CImage>();
    // The scenes shown besides the node's own, with the ones below it on the stack.
    struct SShown {
        BaseNode* scene;
        bool below;
    };
    std::vector<SShown> others;
    std::vector<const SceneNode*> stack;
    // The walk down the stack stops after SceneManager::MaxStackWalk scenes.
    u32 walked = 0;
    for (const SceneNode* s = own ? own->getPreviousScene() : nullptr;
         s && walked < SceneManager::MaxStackWalk; s = s->getPreviousScene(), ++walked)
        stack.push_back(s);
    // Only top-level children of the scene manager that are visible now are counted, so scenes
    // already hidden stay hidden when the others are restored.
    for (BaseNode* child : m_scenes->getChildren())
        if (child != own && child->isVisible())
            others.push_back(
                SShown{child, std::find(stack.begin(), stack.end(), child) != stack.end()});
    node->setVisible(false);
    CRefPtr<CImage> bare = redrawnFrame();
    for (const SShown& other : others) other.scene->setVisible(false);
    CRefPtr<CImage> aloneBare = redrawnFrame();
    node->setVisible(true);
    CRefPtr<CImage> alone = redrawnFrame();
    CRefPtr<CImage> below;
    if (step.flag) {
        for (const SShown& other : others) other.scene->setVisible(other.below);
        below = redrawnFrame();
    }
    // Every other scene is made visible again; the node itself was shown again above.
    for (const SShown& other : others) other.scene->setVisible(true);
    // The frame the player sees again.
    m_options.redraw();
    // Any missing frame fails the walk, but only after everything is visible again.
    if (!frame || !bare || !aloneBare || !alone || (step.flag && !below)) {
        fail("The video driver gave no shot of the frame");
        return false;
    }
    SDrawnFrames frames;
    frames.frame = frame.get();
    frames.bare = bare.get();
    frames.alone = alone.get();
    frames.aloneBare = aloneBare.get();
    frames.below = below.get();
    return isDrawnInside(frames, info.rect, step.flag, why);
}

// Runs its checks in a fixed order and stops at the first failure: blank, not blank, unlike the
// previous kept shot, each near-white share, then each varied region.
bool CWalkRunner::checkShot(const SWalkStep& step, CImage* image, std::string& why) {
    const SShotChecks& c = step.shot;
    const std::string size = std::to_string(image->getDimension().Width) + " x " +
                             std::to_string(image->getDimension().Height);
    if (c.blank && !isBlank(*image)) {
        why = "The shot (" + size + ") is not blank";
        return false;
    }
    if (c.notBlank && isBlank(*image)) {
        why = "The shot (" + size + ") is blank";
        return false;
    }
    if (c.unlike) {
        if (!m_previousShot) {
            why = "There is no earlier shot to compare the shot with";
            return false;
        }
        rectf rect = wholeImage(*image);
        // Without a region, unlike compares the whole image.
        if (c.unlikeInRegion && !m_tree.regionRect(c.unlikeRegion, rect, why)) return false;
        if (!differsInside(*m_previousShot, *image, rect)) {
            why = "The shot is like the one before it inside " + rectText(rect);
            return false;
        }
    }
    for (const auto& [region, percent] : c.white) {
        rectf rect;
        if (!m_tree.regionRect(region, rect, why)) return false;
        const double share = whiteShareInside(*image, rect);
        say("Walk \"" + m_walk.name + "\": shot " + std::to_string(m_shotCount) +
            " is near white over " + std::to_string(static_cast<int>(share * 100.0)) + "% of " +
            rectText(rect) + "\n");
        // The share is compared unrounded and printed truncated: 0.799 prints as 79% and fails an
        // 80% threshold.
        if (share * 100.0 < percent) {
            why = "The shot is near white over " + std::to_string(static_cast<int>(share * 100.0)) +
                  "% of " + rectText(rect) + ", less than " + std::to_string(percent) + "%";
            return false;
        }
    }
    for (const SWalkRegion& region : c.varied) {
        rectf rect;
        if (!m_tree.regionRect(region, rect, why)) return false;
        if (!isVariedInside(*image, rect)) {
            why = "The shot holds one flat colour inside " + rectText(rect) +
                  (region.isArea ? std::string() : " (\"" + region.path + "\")");
            return false;
        }
    }
    return true;
}

}  // namespace brasquel::autoplay
