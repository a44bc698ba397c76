// The options: what entry shows, the on/off buttons and the sliders with what they store, save
// and apply, the scene left by the scene below, no player, and a device reset that fails.

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/SliderNode.h"
#include "game/scenes/GOptionsScene.h"
#include "tests/game/scenes/ShellWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Options world: a shell world built with the save-failure texts. It registers the slider cue and
// a menu message box, then calls templates->onLoaded() once the box is added. The save-failure
// tests read that box through boxOnTop.
struct OptionsWorld : ShellWorld {
    OptionsWorld() : ShellWorld("options", kSaveFailedTexts) {
        const GSoundCueIds& cues = GSoundCueIds::get();
        addCue(cues.SoundVolumeChange, 0);
        addMenuMessageBox(templates.get());
        templates->onLoaded();
    }
    // Builds a 1024x768 options scene with transition states. Its "Scene" child holds two 0..100
    // sliders at y 100 and 160, then five buttons 60 apart from y 220 to 460. onLoaded then binds
    // them.
    CRefPtr<GOptionsScene> make() {
        auto scene = makeRef<GOptionsScene>(context("OptionsScene"));
        scene->setNameId(id("OptionsScene"));
        scene->setBounds(1024, 768);
        addTransitionStates(scene.get());
        BaseNode* inner = newNode("Scene", scene.get()).get();
        f32 y = 100;
        for (const char* name : {"SoundSlider", "MusicSlider"}) {
            auto* slider = addControl<SliderNode>(inner, name, 300, y, nullptr);
            // The 0..100 range is what the entry test relies on: a stored music volume of 150
            // reads back on the slider as 100.
            slider->setMinValue(0);
            slider->setMaxValue(100);
            y += 60;
        }
        for (const char* name : {"MuteSoundButton", "MuteMusicButton", "FullscreenButton",
                                 "CursorButton", "BackButton"}) {
            addControl<ButtonNode>(inner, name, 300, y);
            y += 60;
        }
        // onLoaded runs after every child exists, because binding finds the controls among the
        // children. The first test shows that a control that is absent or of the wrong kind binds
        // as null.
        scene->onLoaded();
        return scene;
    }
};

}  // namespace

// A fully built options scene reports the options type id, counts as a base scene, and every
// control getter returns a node.
TEST(Options, BindsItsControlsByKind) {
    OptionsWorld world;
    CRefPtr<GOptionsScene> scene = world.make();
    EXPECT_EQ(scene->getTypeId(), GameNodeTypeOptionsScene);
    EXPECT_TRUE(scene->isKindOf(GameNodeTypeBaseScene));
    EXPECT_NE(scene->getSoundSlider(), nullptr);
    EXPECT_NE(scene->getMusicSlider(), nullptr);
    EXPECT_NE(scene->getMuteSoundButton(), nullptr);
    EXPECT_NE(scene->getMuteMusicButton(), nullptr);
    EXPECT_NE(scene->getFullscreenButton(), nullptr);
    EXPECT_NE(scene->getCursorButton(), nullptr);
    // A node of another kind binds as none.
    auto other = makeRef<GOptionsScene>(world.context("OptionsScene"));
    // A second scene carries a plain node named SoundSlider, a button named MusicSlider and a
    // plain node named CursorButton. Each getter comes back null, so binding checks the node's
    // kind as well as its name.
    BaseNode* inner = newNode("Scene", other.get()).get();
    newNode("SoundSlider", inner);
    addControl<ButtonNode>(inner, "MusicSlider", 0, 0);
    newNode("CursorButton", inner);
    other->onLoaded();
    EXPECT_EQ(other->getSoundSlider(), nullptr);
    EXPECT_EQ(other->getMusicSlider(), nullptr);
    EXPECT_EQ(other->getCursorButton(), nullptr);
}

// Entry reads the player's sound and music settings and the common profile's fullscreen flag. All
// of them must be set before the scene is stacked.
TEST(Options, EntryShowsTheSettingsOfBothProfiles) {
    SavedPlayers players;
    players.add({L"Ada"}, true);
    CProfile* ada = players.profiles().getActiveProfile();
    ada->setFloat(ProfileKeySoundVolume, 35.0f);
    ada->setFloat(ProfileKeyMusicVolume, 150.0f);  // clamped by the slider
    ada->setBool(ProfileKeySoundOn, false);
    ada->setBool(ProfileKeyMusicOn, true);
    players.profiles().getCommonProfile()->setBool(ProfileKeyFullScreen, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    // Stacking the options over the menu is what runs their entry, so the controls only show the
    // profile values from this point.
    world.stack(menu.get(), scene.get());
    EXPECT_FLOAT_EQ(scene->getSoundSlider()->getValue(), 35.0f);
    EXPECT_FLOAT_EQ(scene->getMusicSlider()->getValue(), 100.0f);
    EXPECT_FALSE(GOptionsScene::isOn(scene->getMuteSoundButton()));
    // The mute buttons show the text key for their state, "%Options_Off%" or "%Options_On%", not
    // the state the key resolves to.
    EXPECT_EQ(utf8(scene->getMuteSoundButton()->getText()), "%Options_Off%");
    EXPECT_TRUE(GOptionsScene::isOn(scene->getMuteMusicButton()));
    EXPECT_EQ(utf8(scene->getMuteMusicButton()->getText()), "%Options_On%");
    EXPECT_TRUE(GOptionsScene::isOn(scene->getFullscreenButton()));
    EXPECT_FALSE(GOptionsScene::isOn(scene->getCursorButton()));
}

// One case per toggle: the button, the profile key it writes, whether that key lives in the common
// profile or the player's, and how many sound applies one press causes.
TEST(Options, EachToggleStoresSavesAndApplies) {
    struct Case {
        const char* button;
        const char* key;
        bool common;       // the common profile's, else the player's
        u32 soundApplied;  // sound settings applied by the press
    };
    const Case cases[] = {
        {"MuteSoundButton", ProfileKeySoundOn, false, 1},
        {"MuteMusicButton", ProfileKeyMusicOn, false, 1},
        {"CursorButton", ProfileKeyWindowsCursor, true, 0},
        {"FullscreenButton", ProfileKeyFullScreen, true, 0},
    };
    // Each case starts from fresh players and a fresh world, so stored values and apply counts
    // never carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SavedPlayers players;
        players.add({L"Ada"}, true);
        CProfile* profile = c.common ? players.profiles().getCommonProfile()
                                     : players.profiles().getActiveProfile();
        // The key starts false, so the first press must turn it on and the second off.
        profile->setBool(c.key, false);
        OptionsWorld world;
        auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
        CRefPtr<GOptionsScene> scene = world.make();
        world.stack(menu.get(), scene.get());
        BaseNode* button = scene->findChildByName(c.button, 0);
        EXPECT_FALSE(press(scene.get(), button));  // toggles are not reported as handled
        EXPECT_TRUE(GOptionsScene::isOn(asButtonNode(button)));
        EXPECT_TRUE(profile->getBool(c.key));
        // Only the two sound toggles apply sound settings, once per press. The cursor and
        // fullscreen toggles leave the count at 0.
        EXPECT_EQ(world.services.soundApplied, c.soundApplied);
        // reread loads the saved file into a new manager, so these checks prove the press wrote
        // the file and did not only change memory. Profile 0 is the one player added.
        CRefPtr<CProfileManager> saved = players.reread();
        CProfile* reread = c.common ? saved->getCommonProfile() : saved->getProfile(0);
        ASSERT_NE(reread, nullptr);
        EXPECT_TRUE(reread->getBool(c.key));
        // And back.
        press(scene.get(), button);
        EXPECT_FALSE(GOptionsScene::isOn(asButtonNode(button)));
        EXPECT_FALSE(profile->getBool(c.key));
        CRefPtr<CProfileManager> again = players.reread();
        CProfile* back = c.common ? again->getCommonProfile() : again->getProfile(0);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->getBool(c.key));
    }
}

// The world's display parameters carry driver type 3 and a 1024x768 window. Each fullscreen press
// must reset the device with the new flag and the same driver, and leave the parameters holding
// the flag.
TEST(Options, FullScreenResetsTheDeviceWithTheFlag) {
    SavedPlayers players;
    OptionsWorld world;
    world.services.parameters.driverType = 3;
    world.services.parameters.windowSize = irr::core::dimension2d<s32>(1024, 768);
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    press(scene.get(), scene->getFullscreenButton());
    ASSERT_EQ(world.services.resets.size(), 1u);
    EXPECT_TRUE(world.services.resets[0].fullscreen);
    EXPECT_EQ(world.services.resets[0].driverType, 3);  // the same driver
    EXPECT_TRUE(world.services.parameters.fullscreen);
    // The second press resets again with fullscreen off, making two recorded resets.
    press(scene.get(), scene->getFullscreenButton());
    ASSERT_EQ(world.services.resets.size(), 2u);
    EXPECT_FALSE(world.services.resets[1].fullscreen);
}

// resetResults makes the first reset fail and the second succeed.
TEST(Options, AFailedResetComesBackToTheOldDisplayAndStoresNothing) {
    SavedPlayers players;
    OptionsWorld world;
    // The failed switch to fullscreen is followed by a second reset with the old parameters. So
    // there are two resets (on, then off), the button and profile stay off, no file is written,
    // and an error is logged.
    world.services.resetResults = {false, true};
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    LogCapture logs;
    press(scene.get(), scene->getFullscreenButton());
    ASSERT_EQ(world.services.resets.size(), 2u);
    EXPECT_TRUE(world.services.resets[0].fullscreen);
    EXPECT_FALSE(world.services.resets[1].fullscreen);  // the previous parameters again
    EXPECT_FALSE(world.services.parameters.fullscreen);
    EXPECT_FALSE(GOptionsScene::isOn(scene->getFullscreenButton()));
    EXPECT_EQ(utf8(scene->getFullscreenButton()->getText()), "%Options_Off%");
    EXPECT_FALSE(players.profiles().getCommonProfile()->getBool(ProfileKeyFullScreen));
    EXPECT_FALSE(players.fileExists());
    EXPECT_TRUE(logs.contains("Unable to reset the device", LogError));
}

// Sound starts on. Turning it off plays no click, and turning it on plays exactly one. Counts are
// taken against the number before the presses, so earlier clicks do not matter.
TEST(Options, SwitchingSoundOnClicksAndSwitchingItOffIsSilent) {
    SavedPlayers players;
    players.add({L"Ada"}, true);
    players.profiles().getActiveProfile()->setBool(ProfileKeySoundOn, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    const size_t before = world.started("ButtonClick");
    press(scene.get(), scene->getMuteSoundButton());  // off
    EXPECT_EQ(world.started("ButtonClick"), before);
    press(scene.get(), scene->getMuteSoundButton());  // on
    EXPECT_EQ(world.started("ButtonClick"), before + 1);
}

// Changing a slider is not reported as handled.
TEST(Options, TheSoundSliderStoresAppliesAndPlaysItsCueWithoutOverlap) {
    SavedPlayers players;
    players.add({L"Ada"}, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    scene->getSoundSlider()->setValue(40.0f);
    EXPECT_FALSE(changed(scene.get(), scene->getSoundSlider()));
    // Each sound change stores, saves and applies, so two changes give soundApplied 2. The second
    // change starts no new SoundVolumeChange while the first still plays.
    scene->getSoundSlider()->setValue(45.0f);
    changed(scene.get(), scene->getSoundSlider());
    EXPECT_FLOAT_EQ(players.profiles().getActiveProfile()->getFloat(ProfileKeySoundVolume), 45.0f);
    EXPECT_FLOAT_EQ(players.reread()->getProfile(0)->getFloat(ProfileKeySoundVolume), 45.0f);
    EXPECT_EQ(world.services.soundApplied, 2u);
    EXPECT_EQ(world.started("SoundVolumeChange"), 1u);  // the first still plays
    // The music slider stores and applies too (soundApplied 3) but never plays the volume cue.
    scene->getMusicSlider()->setValue(20.0f);
    changed(scene.get(), scene->getMusicSlider());
    EXPECT_FLOAT_EQ(players.profiles().getActiveProfile()->getFloat(ProfileKeyMusicVolume), 20.0f);
    EXPECT_EQ(world.services.soundApplied, 3u);
    EXPECT_EQ(world.started("SoundVolumeChange"), 1u);
}

// With no active player, the sliders keep whatever they held before entry: 77 here, set before
// stacking. The common profile's cursor flag is still shown.
TEST(Options, WithoutAPlayerOnlyTheDisplaySettingsAreKept) {
    SavedPlayers players;
    ASSERT_EQ(players.profiles().getActiveProfile(), nullptr);
    players.profiles().getCommonProfile()->setBool(ProfileKeyWindowsCursor, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    scene->getSoundSlider()->setValue(77.0f);
    world.stack(menu.get(), scene.get());
    EXPECT_FLOAT_EQ(scene->getSoundSlider()->getValue(), 77.0f);  // the file's state
    EXPECT_TRUE(GOptionsScene::isOn(scene->getCursorButton()));
    // The player's controls write nothing and apply nothing.
    changed(scene.get(), scene->getSoundSlider());
    changed(scene.get(), scene->getMusicSlider());
    press(scene.get(), scene->getMuteSoundButton());
    press(scene.get(), scene->getMuteMusicButton());
    EXPECT_EQ(world.services.soundApplied, 0u);
    EXPECT_EQ(world.started("SoundVolumeChange"), 0u);
    // The display settings are saved in the profiles file all the same.
    press(scene.get(), scene->getCursorButton());
    EXPECT_FALSE(players.profiles().getCommonProfile()->getBool(ProfileKeyWindowsCursor));
    ASSERT_TRUE(players.fileExists());
    // Setting memory back to true before reread shows that the false read back came from the file.
    players.profiles().getCommonProfile()->setBool(ProfileKeyWindowsCursor, true);
    EXPECT_FALSE(players.reread()->getCommonProfile()->getBool(ProfileKeyWindowsCursor));
}

// For each kind of scene below, the options are left three ways: the Back button, Escape and
// Enter. Each way is reported as handled and uses the transition pair tied to that kind. The main
// menu gets the slide pair.
TEST(Options, LeavesByTheTransitionsOfTheSceneBelow) {
    struct Case {
        s32 below;
        const char* transition;
    };
    for (const Case& c : {Case{GameNodeTypeMainMenuScene, "NavBackFromSlide>NavBackToSlide"},
                          Case{GameNodeTypeInGameMenuScene, "NavBackFrom>NavBackTo"}}) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::to_string(c.below) + " way " + std::to_string(way));
            OptionsWorld world;
            auto below = makeRef<KindScene>("Below", c.below);
            CRefPtr<GOptionsScene> scene = world.make();
            world.stack(below.get(), scene.get());
            if (way == 0) {
                EXPECT_TRUE(press(scene.get(), scene->findChildByName("BackButton", 0)));
            }
            if (way == 1) {
                EXPECT_TRUE(keyUp(scene.get(), VirtualKeyEscape));
            }
            if (way == 2) {
                EXPECT_TRUE(keyUp(scene.get(), VirtualKeyEnter));
            }
            EXPECT_EQ(world.transition(), c.transition);
            // One second finishes the transition, after which the scene below is current again.
            world.step(1000);
            EXPECT_EQ(world.manager->getCurrentScene(), below.get());
        }
    }
}

// A change whose save fails is told over the options once the action has ended, with the cause
// the save met, in a box the options hear nothing of (its OK is no press of theirs); the change
// stays and the next save writes it. A second failure is not told until a save has worked, the
// options' own or another (a level's); where the start found the folder read-only (and said so)
// nothing is told.
TEST(Options, AFailedSaveIsToldOverTheOptionsOnceUntilASaveWorks) {
    // The toggle helper presses and steps 100 ms so the action ends before any box is looked for.
    // backOnOptions closes the box on top and waits 1000 ms until the options are current again.
    SavedPlayers players;
    players.add({L"Ada"}, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    auto toggle = [&](ButtonNode* button) {
        press(scene.get(), button);
        world.step(100);
    };
    auto backOnOptions = [&] {
        EXPECT_TRUE(closeBoxOnTop(*world.manager));
        world.step(1000);
        EXPECT_EQ(world.manager->getCurrentScene(), scene.get());
    };
    CProfile* ada = players.profiles().getActiveProfile();
    // A save that works tells nothing.
    toggle(scene->getMuteSoundButton());
    EXPECT_EQ(boxOnTop(*world.manager), "no box");
    {
        // While this object lives, writes fail with ENOSPC. The box shows the disk-full text over
        // the options, which become its previous scene.
        FailingFileWrites full(players.files, ENOSPC);
        toggle(scene->getMuteMusicButton());
        ASSERT_EQ(boxOnTop(*world.manager), "Not saved: the disk is full.");
        EXPECT_EQ(world.manager->getCurrentScene()->getPreviousScene(), scene.get());
        backOnOptions();
        // Told once: the next failures are not told again.
        toggle(scene->getCursorButton());
        EXPECT_EQ(boxOnTop(*world.manager), "no box");
    }
    {
        // A read-only failure is not told either, since no save has worked since the last one
        // told.
        FailingFileWrites readOnly(players.files, EROFS);
        toggle(scene->getMuteSoundButton());
        EXPECT_EQ(boxOnTop(*world.manager), "no box");
    }
    // The failed saves left the file behind memory: its music flag differs from the player's.
    EXPECT_NE(players.reread()->getProfile(0)->getBool(ProfileKeyMusicOn),
              ada->getBool(ProfileKeyMusicOn));
    // A save of another screen works: the next failure is told again, with its own cause.
    ASSERT_TRUE(players.profiles().saveUserProfiles());
    {
        FailingFileWrites readOnly(players.files, EROFS);
        toggle(scene->getMuteMusicButton());
        EXPECT_EQ(boxOnTop(*world.manager), "Not saved: the folder is read-only.");
        backOnOptions();
    }
    // With room the next change writes every change before it.
    toggle(scene->getMuteMusicButton());
    EXPECT_EQ(boxOnTop(*world.manager), "no box");
    CRefPtr<CProfileManager> saved = players.reread();
    EXPECT_EQ(saved->getProfile(0)->getBool(ProfileKeyMusicOn), ada->getBool(ProfileKeyMusicOn));
    EXPECT_EQ(saved->getProfile(0)->getBool(ProfileKeySoundOn), ada->getBool(ProfileKeySoundOn));
    EXPECT_TRUE(saved->getCommonProfile()->getBool(ProfileKeyWindowsCursor));
    // The options take their keys again: Escape leaves them.
    world.input<CEventKeyboardKeyUp>(u16(0), VirtualKeyEscape, false, false);
    world.step(1000);
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), menu.get());
}

// Where the start found the folder read-only (and said that nothing can be saved), a failed save
// of the options tells nothing more.
TEST(Options, WhereTheStartFoundTheFolderReadOnlyAFailedSaveTellsNothingMore) {
    // A failing-writes object whose folder check always says not writable. Loading with no file
    // under it leaves the storage marked read-only.
    struct ReadOnlyFolder : FailingFileWrites {
        using FailingFileWrites::FailingFileWrites;
        bool canWriteFolder(const char*) override { return false; }
    };
    SavedPlayers players;
    {
        ReadOnlyFolder folder(players.files, EROFS);
        static_cast<void>(players.profiles().loadUserProfiles());  // no file yet
    }
    ASSERT_EQ(players.profiles().getStorage(), ProfileStorageReadOnly);
    // The player is added after the read-only load, and the direct save runs once the first folder
    // object is gone. That save succeeds, so no earlier failure is pending.
    players.add({L"Bo"}, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    ASSERT_TRUE(players.profiles().saveUserProfiles());  // no failure told before this one
    ReadOnlyFolder folder(players.files, EROFS);
    LogCapture logs;
    // The failed save is only logged as a warning: no box opens and the options stay current.
    press(scene.get(), scene->getMuteSoundButton());
    world.step(1000);
    EXPECT_TRUE(logs.contains("Unable to save the profiles", LogWarning));
    EXPECT_EQ(boxOnTop(*world.manager), "no box");
    EXPECT_EQ(world.manager->getCurrentScene(), scene.get());
}

// A failed save while a slider is dragged is told once the slider is let go: a box opened under
// the drag would take the button's release, and the knob would follow the pointer afterwards.
TEST(Options, AFailedSaveUnderADragIsToldOnceTheSliderIsLetGo) {
    // A successful save first, so the failure below is one that would be told.
    SavedPlayers players;
    players.add({L"Ada"}, true);
    OptionsWorld world;
    auto menu = makeRef<KindScene>("MainMenu", GameNodeTypeMainMenuScene);
    CRefPtr<GOptionsScene> scene = world.make();
    world.stack(menu.get(), scene.get());
    ASSERT_TRUE(players.profiles().saveUserProfiles());
    FailingFileWrites full(players.files, ENOSPC);
    SliderNode* slider = scene->getMusicSlider();
    // setPressed(true) stands for a held drag. Both changes store their value (35 last), but no
    // box opens while the slider stays pressed.
    slider->setPressed(true);
    slider->setValue(30.0f);
    changed(scene.get(), slider);
    world.step(100);
    slider->setValue(35.0f);
    changed(scene.get(), slider);
    world.step(100);
    EXPECT_EQ(boxOnTop(*world.manager), "no box");
    EXPECT_FLOAT_EQ(players.profiles().getActiveProfile()->getFloat(ProfileKeyMusicVolume), 35.0f);
    // Releasing the slider and stepping 100 ms opens the disk-full box.
    slider->setPressed(false);
    world.step(100);
    EXPECT_EQ(boxOnTop(*world.manager), "Not saved: the disk is full.");
}
