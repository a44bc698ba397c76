#pragma once

// Helpers of the game scene tests: game services of the test (installed while they live), a
// sound group manager whose cues record what plays, and the scene world of the scene tests
// (a windowless device, a scene manager, scene clocks that move only when stepped).

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/content/CContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/device/ContentProcessors.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/MessageBoxNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "tests/game/config/FakeGameServices.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/FakeSound.h"
#include "tests/support/TestSupport.h"

namespace brasquel::test {

using namespace oskel;
using namespace oskel::test;

// Game services of a test, installed while they live: tables and a logos list of their own, a
// sound group manager with the two button cues, the scene manager and files the test hands in,
// and records of the class registrations and window captions asked for.
class TestGameServices : public FakeGameServices {
public:
    TestGameServices() {
        for (const CNameId* cue :
             {&GSoundCueIds::get().ButtonClick, &GSoundCueIds::get().ButtonOver}) {
            auto made = makeRef<SoundCue>(*cue);
            made->setGroup(0);
            auto sound = makeRef<FakeSound>();
            made->addSound(sound.get());
            static_cast<void>(groups->registerCue(made.get()));
        }
        m_before = IGameServices::install(this);
    }
    ~TestGameServices() override { IGameServices::install(m_before); }

    // The names of the cues started so far, in order.
    std::vector<std::string> playedCues() const {
        std::vector<std::string> names;
        for (u32 i = 0; i < groups->getPlayingCount(); ++i)
            names.push_back(groups->getPlaying(i)->getName().getName().c_str());
        return names;
    }

private:
    IGameServices* m_before = nullptr;
};

// A scene world whose content comes from a folder of the test's own (the working folder while
// the world lives), read through the engine's content processors.
struct ContentSceneWorld : SceneWorld {
    explicit ContentSceneWorld(const char* label)
        : folder(std::filesystem::temp_directory_path() /
                 (std::string("brasquel-") + label + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // Real textures in main memory, so that pictures load as atlas textures.
        device.setVideoDriver(
            createMemoryTextureDriver(SDeviceParameters(), device.getFileSystem()));
        processors =
            createContentProcessors(device.getVideoDriver(), nullptr, device.getFileSystem());
        content = CRefPtr<CContentManager>::fromRaw(
            new CContentManager(device.getFileSystem(), processors));
    }
    ~ContentSceneWorld() {
        content = nullptr;
        if (processors) processors->drop();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // A small picture (a binary PPM of w x h pixels of one colour).
    void writePicture(const std::string& name, int w, int h, unsigned char shade) const {
        std::string data = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        data.append(static_cast<size_t>(w * h * 3), static_cast<char>(shade));
        write(name, data);
    }
    CCreationContext context(const char* name) const {
        return CCreationContext(content.get(), name);
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
    CContentProcessorsManager* processors = nullptr;
    CRefPtr<CContentManager> content;
};

// The menus' message box in the templates, as the game's collection lays it out: a title, a
// body and two buttons.
inline void addMenuMessageBox(BaseNode* templates) {
    BaseNode* box = newNode("MessageBox2Buttons", templates).get();
    for (const char* name : {"TitleText", "BodyText"}) {
        auto text = makeRef<TextNode>(CCreationContext());
        text->setNameId(id(name));
        box->addChild(text.get());
    }
    addControl<ButtonNode>(box, "Button", 20, 70);
    addControl<ButtonNode>(box, "Button", 120, 70);
}

// The texts of the box that says a save failed, by its cause, as a dictionary of the test words
// them.
constexpr const char* kSaveFailedTexts =
    "<s n=\"Save_FailedDiskFull\">Not saved: the disk is full.</s>"
    "<s n=\"Save_FailedReadOnly\">Not saved: the folder is read-only.</s>"
    "<s n=\"Save_FailedOther\">Not saved: the write failed.</s>";

// While it lives, every file the file system makes fails with the error number (ENOSPC: a full
// disk, EROFS: a read-only file system); the file system's own calls come back at its end.
struct FailingFileWrites : platform::IFileSyscalls {
    FailingFileWrites(CFileSystem* files, int error) : files(files), error(error) {
        files->setFileSyscalls(this);
    }
    ~FailingFileWrites() override { files->setFileSyscalls(nullptr); }
    int openForWriting(const char*) override {
        errno = error;
        return -1;
    }
    CFileSystem* files;
    int error;
};

// The body of the message box the manager shows on top, or "no box".
inline std::string boxOnTop(const SceneManager& manager) {
    auto* box = dynamic_cast<MessageBoxNode*>(manager.getCurrentScene());
    return box ? toUtf8(box->getBodyText().c_str()) : "no box";
}

// Closes the message box on top with its first button ("OK"); false without one.
inline bool closeBoxOnTop(const SceneManager& manager) {
    auto* box = dynamic_cast<MessageBoxNode*>(manager.getCurrentScene());
    return box && box->getButton(0) &&
           box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get());
}

// Presses and keys as the scene's event map hands them to the handlers.
inline bool press(BaseNode* scene, BaseNode* control) {
    return scene->onEvent(makeEvent<CEventNodePressed>(control).get());
}
inline bool keyUp(BaseNode* scene, u32 key) {
    return scene->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), key, false, false).get());
}

// The lines of the log with that text, as "text|hint".
inline std::vector<std::string> linesOf(const LogCapture& logs, const std::string& text) {
    std::vector<std::string> found;
    for (const LogCapture::Line& line : logs.lines())
        if (line.text == text) found.push_back(line.text + "|" + line.hint);
    return found;
}

}  // namespace brasquel::test
