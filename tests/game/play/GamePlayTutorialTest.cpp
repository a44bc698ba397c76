/*
 * Checks how the play screen makes, starts and tears down its tutorial controller. Each test
 * writes a tutorial into the level folder, sets the profile keys, prepares the world and then
 * inspects the controller the play screen holds through running(). The settings decide whether a
 * controller is made and which of its two categories, steps and tips, start switched off. Stopping
 * the tutorial, loading a level again or dropping the screen must take the controller out of every
 * receiver list it joined. The skip button switches off only the shown category, and scenes
 * covering the play screen keep all keys and pointer moves from the tutorial.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/nodes/TabSceneNode.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "tests/game/play/tutorial/TutorialWorld.h"

namespace brasquel::test {
namespace {

// Compares by pointer identity over the owner's pre-receivers; true as soon as one entry matches.
bool listed(const CEventReceiver* owner, const CEventReceiver* receiver) {
    const array<CEventReceiver*>& list = owner->getPreReceivers();
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i] == receiver) return true;
    return false;
}

// A step, a tip and a step of the level's tutorial.
const char* const LevelTutorial =
    "<?xml version=\"1.0\"?><Tutorial>"
    "<Hint><Text Value=\"%Tut_Welcome%\"/>"
    "<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>"
    "<Hint Tip=\"true\"><Text Value=\"%Tut_Clock%\"/></Hint>"
    "<Hint><Text Value=\"%Tut_Last%\"/></Hint>"
    "</Tutorial>";

// The tutorial world with the profile and tutorial-file steps these tests need before prepare().
struct PlayTutorialWorld : TutorialWorld {
    // The tests call this before prepare(), so the controller is made from these four profile
    // values.
    void settings(bool tutorialOn, s32 shownLevel, s32 levelIndex, bool tipsOn) {
        CProfile* profile = player.profile();
        profile->setBool(ProfileKeyShowTutorialOn, tutorialOn);
        profile->setInt(ProfileKeyShowTutorialLevel, shownLevel);
        profile->setInt(ProfileKeyLevelIndex, levelIndex);
        profile->setBool(ProfileKeyShowTipsOn, tipsOn);
    }
    // Writes Tutorial.xml into the level folder; a world that never calls this gets no controller
    // at all, as the last check of the first test shows.
    void writeTutorial(const std::string& text = LevelTutorial) {
        write(std::string(Folder) + "Tutorial.xml", text);
    }
    // The controller the play screen holds right now, or null when none was made or it was
    // stopped.
    GTutorialController* running() const { return screenNode->getTutorialController(); }
};

TEST(GamePlayTutorial, TheSettingsSwitchTheTutorialStepsAndTheTips) {
    // The first five fields are inputs and the last three the expected outcome. For example, row
    // two (shown level 3, level index 3) gives a controller with its steps off and tips on, while
    // row seven (shown level 5 above level index 3, tips off) gives none.
    const struct {
        bool tutorialOn;
        bool developerKeys;
        s32 shownLevel;
        s32 levelIndex;
        bool tipsOn;
        bool made;
        bool stepsOff;
        bool tipsOff;
    } cases[] = {
        {true, false, 0, 1, true, true, false, false},
        {true, false, 3, 3, true, true, true, false},
        {true, true, 3, 3, false, true, false, true},
        {false, true, 0, 1, true, true, true, false},
        {true, false, -1, 0, false, true, false, true},
        {false, false, 0, 1, false, false, false, false},
        {true, false, 5, 3, false, false, false, false},
    };
    // A fresh world for each row, so no profile value or file carries over from the row before.
    for (const auto& c : cases) {
        PlayTutorialWorld world;
        world.writeTutorial();
        world.settings(c.tutorialOn, c.shownLevel, c.levelIndex, c.tipsOn);
        world.tutorial.developerKeys = c.developerKeys;
        ASSERT_TRUE(world.prepare());
        // The inputs joined as digits, so row two reads "10331", marking which row failed.
        const std::string label = std::to_string(c.tutorialOn) + std::to_string(c.developerKeys) +
                                  std::to_string(c.shownLevel) + std::to_string(c.levelIndex) +
                                  std::to_string(c.tipsOn);
        GTutorialController* tutorial = world.running();
        ASSERT_EQ(tutorial != nullptr, c.made) << label;
        // Rows expecting no controller end here; the remaining checks need one.
        if (!tutorial) continue;
        EXPECT_EQ(tutorial->areTutorialStepsOff(), c.stepsOff) << label;
        EXPECT_EQ(tutorial->areTipsOff(), c.tipsOff) << label;
        // All three hints are counted whatever category is off.
        EXPECT_EQ(tutorial->getStepCount(), 3u) << label;
        EXPECT_EQ(tutorial->getRequestReceiver(), world.level.get()) << label;
        EXPECT_EQ(tutorial->getWindow()->getParent(), world.find("")) << label;
        // Made, not started.
        EXPECT_FALSE(tutorial->isRegistered()) << label;
        EXPECT_FALSE(tutorial->getWindow()->isVisible()) << label;
    }
    // Same settings as the table's first row, but no tutorial file is written.
    PlayTutorialWorld without;
    without.settings(true, 0, 1, true);
    ASSERT_TRUE(without.prepare());
    EXPECT_EQ(without.running(), nullptr);
}

TEST(GamePlayTutorial, StopTutorialTakesItOutOfEveryReceiverList) {
    PlayTutorialWorld world;
    world.writeTutorial();
    world.settings(true, 0, 1, true);
    // Two lots, so the level has buildings that also list the tutorial as a pre-receiver.
    ASSERT_TRUE(world.prepare(LotWorld::lot("P1", "Empty", 100, 100, true) +
                              LotWorld::lot("P2", "Hotel1", 300, 100, true)));
    // Holds a reference of its own, so the controller can still be inspected after the screen lets
    // it go.
    CRefPtr<GTutorialController> tutorial(world.running());
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(world.probe()->m_actionsTabScene, nullptr);
    // Every owner that must list the tutorial: the play screen, the level, the actions tab scene
    // and, below, each building.
    std::vector<const CEventReceiver*> owners = {world.screenNode.get(), world.level.get(),
                                                 world.probe()->m_actionsTabScene};
    ASSERT_EQ(world.level->getBuildings().size(), 2u);
    for (const CRefPtr<GBuildingNode>& building : world.level->getBuildings())
        owners.push_back(building.get());
    // Listed in all owners already after prepare(), before start().
    for (const CEventReceiver* owner : owners) EXPECT_TRUE(listed(owner, tutorial.get()));
    tutorial->start();
    // start() adds it to the tutorial world's list as well.
    EXPECT_TRUE(world.tutorial.isListed(tutorial.get()));
    // Stopping clears the screen's controller, every owner's list, the tutorial world's list and
    // the controller's window.
    world.screenNode->stopTutorial();
    EXPECT_EQ(world.running(), nullptr);
    for (const CEventReceiver* owner : owners) EXPECT_FALSE(listed(owner, tutorial.get()));
    EXPECT_FALSE(world.tutorial.isListed(tutorial.get()));
    EXPECT_EQ(tutorial->getWindow(), nullptr);
}

TEST(GamePlayTutorial, ALevelLoadedAgainTakesTheOldTutorialOutOfTheOldLevel) {
    PlayTutorialWorld world;
    world.writeTutorial();
    world.settings(true, 0, 1, true);
    const std::string lots = LotWorld::lot("P1", "Empty", 100, 100, true) +
                             LotWorld::lot("P2", "Hotel1", 300, 100, true);
    ASSERT_TRUE(world.prepare(lots));
    CRefPtr<GTutorialController> first(world.running());
    ASSERT_NE(first, nullptr);
    // Keeps the old level and its buildings alive past the reload so their lists can still be
    // read.
    const CRefPtr<GGameLevelScene> old = world.level;
    std::vector<CRefPtr<GBuildingNode>> oldLots(old->getBuildings().begin(),
                                                 old->getBuildings().end());
    ASSERT_EQ(oldLots.size(), 2u);
    // The next level goes through the same screen.
    world.level = nullptr;
    ASSERT_NE(world.makeLevel(lots), nullptr);
    ASSERT_TRUE(world.screenNode->loadLevel(PlayTutorialWorld::Folder, world.level.get()));
    // Loading a level again makes a new controller and drops the old one from the old level and
    // its lots.
    EXPECT_NE(world.running(), first.get());
    EXPECT_FALSE(listed(old.get(), first.get()));
    for (const CRefPtr<GBuildingNode>& lot : oldLots) EXPECT_FALSE(listed(lot.get(), first.get()));
    EXPECT_EQ(first->getWindow(), nullptr);
}

TEST(GamePlayTutorial, TheSkipButtonSwitchesOffTheShownCategoryAndResumesAPausedLevel) {
    PlayTutorialWorld world;
    world.writeTutorial();
    world.settings(true, 0, 1, true);
    ASSERT_TRUE(world.prepare());
    GTutorialController* tutorial = world.running();
    ASSERT_NE(tutorial, nullptr);
    // Records the flag of each request the level gets; with consumes false the level still acts on
    // them.
    RequestRecorder flags;
    flags.consumes = false;
    // Added before start() so it sees the pause request of the first step.
    world.level->addPreReceiver(&flags);
    tutorial->start();
    // The first step's GeneratePauseRequest action paused the level.
    ASSERT_TRUE(world.level->isPaused());
    ButtonNode* skip = tutorial->getSkipButton();
    ASSERT_TRUE(tutorial->getWindow()->isVisible());

    // A tutorial step: the tutorial goes, the tips stay; the paused level resumes.
    EXPECT_FALSE(world.screenNode->onEvent(makeEvent<CEventNodePressed>(skip).get()));
    CProfile* profile = world.player.profile();
    EXPECT_FALSE(profile->getBool(ProfileKeyShowTutorialOn));
    EXPECT_TRUE(profile->getBool(ProfileKeyShowTipsOn));
    EXPECT_FALSE(world.level->isPaused());
    // Two requests were seen: flag 1 from the pause at start, then 0 as the skip resumed the
    // level.
    EXPECT_EQ(flags.flags, (std::vector<u8>{1, 0}));
    // With steps off, the next tick moves to the tip at index 1.
    world.tick(20);
    EXPECT_TRUE(tutorial->isCurrentStepTip());
    EXPECT_EQ(tutorial->getCurrentIndex(), 1);
    // The request count before the tip is skipped, to check that skipping the tip posts nothing.
    const size_t posted = flags.flags.size();

    // A tip: the tips go; the level was not paused, so nothing is posted.
    EXPECT_FALSE(world.screenNode->onEvent(makeEvent<CEventNodePressed>(skip).get()));
    EXPECT_FALSE(profile->getBool(ProfileKeyShowTipsOn));
    EXPECT_EQ(flags.flags.size(), posted);
    // With steps and tips both off, the last step passes within two ticks and the controller is
    // gone.
    world.tick(20);
    world.tick(20);
    EXPECT_EQ(world.running(), nullptr);
    // The recorder lives on the stack and is destroyed before the world, so the level must drop it
    // first.
    world.level->removePreReceiver(&flags);
}

TEST(GamePlayTutorial, ThePlayScreenGoingStopsItsTutorial) {
    PlayTutorialWorld world;
    world.writeTutorial();
    world.settings(true, 0, 1, true);
    ASSERT_TRUE(world.prepare());
    // Its own reference keeps the controller readable after the screen is released.
    CRefPtr<GTutorialController> tutorial(world.running());
    ASSERT_NE(tutorial, nullptr);
    tutorial->start();
    ASSERT_TRUE(world.tutorial.isListed(tutorial.get()));
    // Releasing the world's reference to the play screen must stop the tutorial it owns.
    world.screenNode = nullptr;
    EXPECT_FALSE(world.tutorial.isListed(tutorial.get()));
    EXPECT_FALSE(listed(world.level.get(), tutorial.get()));
    // A stopped controller reports false from update().
    EXPECT_FALSE(tutorial->update(20));
}

}  // namespace

// A bubble under another scene hears no key and no pointer: under the in-game menu, the quit
// question over it, a message box and an achievement's pop-up, Return, Escape and Space as the
// device hands them reach the scene on top (the tutorial takes none), the OK does not play its
// press, the skip button does not light up, the step stays and the level it paused stays
// paused; an OK's press that ends under a cover resumes nothing until the play screen is on top
// again. On top, Return presses the OK.
TEST(GamePlayTutorial, ABubbleUnderAnotherSceneHearsNoKeyAndTheLevelStaysPaused) {
    PlayTutorialWorld world;
    // A goal still open, so that the level's time runs.
    world.writeLevel(
        levelConfigurationXml("7", true, "<Objective Type=\"Money\" Value=\"900000\"/>"));
    // Both message-box steps wait for their OK; only the first pauses the level, and the third is
    // a plain step.
    world.writeTutorial(
        "<?xml version=\"1.0\"?><Tutorial>"
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"welcome\"/>"
        "<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>"
        "<Hint MessageBox=\"true\"><TextBgType Value=\"1\"/><Text Value=\"next\"/></Hint>"
        "<Hint><Text Value=\"last\"/></Hint></Tutorial>");
    world.settings(true, 0, 1, true);
    ASSERT_TRUE(world.prepare());
    world.enter();
    CRefPtr<GTutorialController> tutorial(world.running());
    ASSERT_NE(tutorial, nullptr);
    tutorial->start();
    // Lets the started first step show and pause the level.
    world.advance(100);
    CTimerScheduler* clock = world.level->getTimerScheduler();
    ASSERT_TRUE(clock && world.level->isPaused() && !clock->isEnabled());
    ButtonNode* ok = tutorial->getOkButton();
    BaseNode* highlight = tutorial->getSkipHighlight();
    ASSERT_TRUE(ok && highlight);
    // The skip button's centre, where the pointer is moved later to try to light up its highlight.
    const vector2df skipAt = tutorial->getSkipButton()->getAbsoluteBoundsRect().getCenter();
    // Hidden first, so any later showing of it would be seen by the checks.
    highlight->setVisible(false);

    // The layout for the message-box cover: 200 by 100 with one button.
    BaseNode* box = world.topTemplate("MessageBox2Buttons", new ControlNode(world.context("")));
    box->setBounds(200, 100);
    TutorialWorld::add(box, new ButtonNode(world.context("")), "Button", 20, 70, 60, 20);
    // The scenes shown over the play screen, each made afresh.
    std::vector<CRefPtr<SceneNode>> shown;
    // Keeps the new scene alive in shown, switches the scene below to it and hands back the raw
    // pointer.
    auto over = [&](SceneNode* below, CRefPtr<SceneNode> scene) {
        shown.push_back(scene);
        below->switchTo(scene.get(), true);
        return scene.get();
    };
    // Each cover has a name for the trace, a way to open it over the play screen and a way to
    // close it again.
    const struct {
        const char* cover;
        std::function<SceneNode*()> open;
        std::function<void(SceneNode*)> close;
    } covers[] = {
        {"the in-game menu",
         [&] { return over(world.screenNode.get(), makeScene<GInGameMenuScene>("Menu")); },
         [&](SceneNode* top) { top->goBack(); }},
        {"the quit question over the in-game menu",
         [&] {
             SceneNode* menu = over(world.screenNode.get(), makeScene<GInGameMenuScene>("Menu"));
             // Lets the menu finish coming up before the quit question goes over it.
             world.advance(1000);
             return over(menu, makeScene<GQuitConfirmationScene>("Quit"));
         },
         [&](SceneNode* top) { top->goBack(1); }},
        {"a message box", [&] { return world.screenNode->showNotice(L"note"); },
         [&](SceneNode* top) { top->goBack(0, id("NavBackFrom"), id("NavBackTo")); }},
        {"an achievement's pop-up",
         [&] {
             return over(world.screenNode.get(), makeScene<GAchievementUnlockedScene>("PopUp"));
         },
         [&](SceneNode* top) { top->goBack(); }},
    };
    // The level's time must not move while any cover is up or after it closes with the step still
    // waiting.
    const f32 levelTime = world.level->LevelTimeMs;
    for (const auto& c : covers) {
        SCOPED_TRACE(c.cover);
        SceneNode* top = c.open();
        ASSERT_NE(top, nullptr);
        // Lets the switch finish, so the cover really is the current scene before input is sent.
        world.advance(1000);
        ASSERT_EQ(world.manager->getCurrentScene(), top);
        // Each key, both down and up, must be refused by the tutorial.
        for (u32 key : {VirtualKeyEnter, VirtualKeyEscape, VirtualKeySpace}) {
            EXPECT_FALSE(tutorial->onEvent(
                makeEvent<CEventKeyboardKeyDown>(u16(0), key, false, false).get()));
            EXPECT_FALSE(
                tutorial->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), key, false, false).get()));
        }
        EXPECT_FALSE(tutorial->onEvent(
            makeEvent<CEventMouseMove>(static_cast<s32>(skipAt.X), static_cast<s32>(skipAt.Y))
                .get()));
        EXPECT_FALSE(highlight->isVisible());
        EXPECT_FALSE(ok->isPressRunning());
        // Ten seconds under the cover change neither the step, the window nor the pause.
        world.advance(10000);
        EXPECT_EQ(tutorial->getCurrentIndex(), 0);
        EXPECT_TRUE(tutorial->getWindow()->isVisible());
        EXPECT_TRUE(world.level->isPaused());
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_EQ(world.level->LevelTimeMs, levelTime);
        // After the cover closes, the first step still waits for its OK, so the clock stays off.
        c.close(top);
        world.advance(1000);
        ASSERT_EQ(world.manager->getCurrentScene(), world.screenNode.get());
        EXPECT_EQ(tutorial->getCurrentIndex(), 0);
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_EQ(world.level->LevelTimeMs, levelTime);
    }

    // An OK whose press began on top and ends beneath a cover: the level resumes only once the
    // play screen is on top again.
    SceneNode* top = covers[0].open();
    // The menu covers the play screen while the OK's press is sent to it below.
    world.advance(1000);
    // The level is no longer flagged as paused, yet its clock and time stay still while the menu
    // is on top.
    ok->routeToParent(DispatchSelfThenParents, makeEvent<CEventNodePressed>(ok).get());
    EXPECT_FALSE(world.level->isPaused());
    world.advance(1000);
    EXPECT_FALSE(clock->isEnabled());
    EXPECT_EQ(world.level->LevelTimeMs, levelTime);
    covers[0].close(top);
    world.advance(1000);
    // Back on top, the clock runs again, time moves and the tutorial has gone on to the second
    // step.
    EXPECT_TRUE(clock->isEnabled());
    EXPECT_GT(world.level->LevelTimeMs, levelTime);
    ASSERT_EQ(tutorial->getCurrentIndex(), 1);
    // On top, Return presses the OK.
    EXPECT_TRUE(tutorial->onEvent(
        makeEvent<CEventKeyboardKeyDown>(u16(0), VirtualKeyEnter, false, false).get()));
    world.advance(100);
    EXPECT_EQ(tutorial->getCurrentIndex(), 2);
}

}  // namespace brasquel::test
