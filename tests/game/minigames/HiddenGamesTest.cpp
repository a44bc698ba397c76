/*
 * Drives the two hidden-object mini-games through MiniWorld, which builds a scene, writes its
 * files, and feeds it clicks, pointer moves and elapsed time. HiddenWorld builds the free-order
 * game with three hit boxes, two of which overlap, and a hint-path file. Its tests enter the game,
 * pass the intro or call startPlaying, run a frame and click, then read the probe's state, the UI
 * texts, the sound cues and the profile. OrderedWorld builds the ordered game with three items,
 * preview pictures and the same path format. Its tests check the seeded order, the preview, the
 * hover and button hints, the trail velocity and a level with no items.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/minigames/MiniGameWorld.h"

namespace brasquel::test {
namespace {

// Hint paths: one car path per name, from (x, y) pairs.
std::string pathsFile(
    const std::vector<std::pair<const char*, std::vector<std::pair<int, int>>>>& paths) {
    // Builds the XML as one string: each entry becomes a Path element with its ID, holding one p
    // element per point written as "x,y". For example, {"Hat", {{400, 300}}} yields <Path
    // ID="Hat"><p p="400,300"/></Path> inside LevelPaths and CarPaths.
    std::string text = "<LevelPaths><CarPaths>";
    for (const auto& p : paths) {
        text += std::string("<Path ID=\"") + p.first + "\">";
        for (const auto& point : p.second)
            text += "<p p=\"" + std::to_string(point.first) + "," + std::to_string(point.second) +
                    "\"/>";
        text += "</Path>";
    }
    return text + "</CarPaths></LevelPaths>";
}

struct HiddenWorld : MiniWorld {
    explicit HiddenWorld(bool withCompleted = true) : MiniWorld(withCompleted) {}

    // The items are added before loading, so the configuration and hint paths are read with them
    // in place. Boxes are taken as x, y, width and height, as the centres checked below bear out:
    // the cup spans 100..140 by 100..200, the key 120..180 by 150..210 and the hat 400..600 by
    // 300..500. An empty config selects a 90000 ms limit, expert score 700 and the path file just
    // written.
    CRefPtr<Probe<GMiniGameHiddenScene>> makeHidden(const std::string& config = std::string()) {
        auto game = makeGame<Probe<GMiniGameHiddenScene>>();
        BaseNode* items = hitObjects(game.get());
        addHitNode(items, "Cup", 100, 100, 40, 100);
        addHitNode(items, "Key", 120, 150, 60, 60);  // overlaps the cup's lower part
        addHitNode(items, "Hat", 400, 300, 200, 200);
        write("levels/mg/HintPaths.xml", pathsFile({{"Cup", {{0, 0}, {50, 0}, {100, 100}}},
                                                    {"Key", {{0, 0}, {120, 150}}},
                                                    {"Hat", {{400, 300}}}}));
        loadWithConfiguration(
            game.get(),
            config.empty() ? "<MiniGame><MaxLevelTime Value=\"90000\"/><ExpertScore Value=\"700\"/>"
                             "<HintPaths Value=\"levels/mg/HintPaths.xml\"/></MiniGame>"
                           : config);
        return game;
    }
    // Keeps the children in their stored order, so a test checks both which items remain and the
    // order they are kept in under the hit-object parent.
    static std::vector<std::string> names(const BaseNode* parent) {
        std::vector<std::string> found;
        for (BaseNode* child : parent->getChildren()) found.push_back(child->getNodeName().c_str());
        return found;
    }
};

TEST(MiniGameHidden, TheBriefingClickFindsNothingThenTheFirstOfOverlappingItemsIsFound) {
    HiddenWorld world;
    auto game = world.makeHidden();
    world.enter(game.get());
    // Before play, the counter shows all three items and the clock shows the 90000 ms limit as
    // 01:30.
    EXPECT_EQ(textOf(MiniWorld::uiText(game.get(), "ObjCount")), "3");
    EXPECT_EQ(textOf(MiniWorld::uiText(game.get(), "TimeCurr")), "01:30");
    // Runs exactly the intro delay so the game sits in its briefing, where the next click only
    // ends the briefing.
    MiniWorld::run(game.get(), GMiniGameScene::IntroDelayMs);
    world.frame();
    world.down(130, 170);  // the briefing ends; the cup stays
    EXPECT_EQ(game->getPhase(), MiniGamePhase::Playing);
    EXPECT_EQ(HiddenWorld::names(game->getHitObjects()),
              (std::vector<std::string>{"Cup", "Key", "Hat"}));
    world.down(130, 170);  // both the cup and the key lie here: the cup comes first
    EXPECT_EQ(HiddenWorld::names(game->getHitObjects()), (std::vector<std::string>{"Key", "Hat"}));
    EXPECT_EQ(textOf(MiniWorld::uiText(game.get(), "ObjCount")), "2");
    // Each find starts one ObjFound cue.
    EXPECT_EQ(world.started("ObjFound"), 1u);
    world.down(900, 700);  // a miss costs nothing
    EXPECT_EQ(game->getHitObjects()->getChildCount(), 2u);
    EXPECT_FALSE(game->isFinished());
}

TEST(MiniGameHidden, TheFoundEffectGrowsWithTheItem) {
    HiddenWorld world;
    auto game = world.makeHidden();
    world.enter(game.get());
    world.startPlaying(game.get());
    world.frame();
    // Each row holds a click, the expected start and end of the star's first acceleration range,
    // the found node's emission rate and its position. (110, 110) hits only the cup, centred at
    // (100 + 40/2, 100 + 100/2) = (120, 150). (500, 400) hits the hat, centred at (400 + 200/2,
    // 300 + 200/2) = (500, 400). In both rows the end lies 180 past the start, and the larger hat
    // gets the larger values.
    const struct {
        s32 x, y;
        f32 start, end, rate;
        vector3df centre;
    } finds[] = {{110, 110, 240.0f, 420.0f, 250.0f, vector3df(120, 150, 0)},
                 {500, 400, 880.0f, 1060.0f, 600.0f, vector3df(500, 400, 0)}};
    for (const auto& f : finds) {
        world.down(f.x, f.y);
        // Each range is checked as a pair with equal ends, so for a given item the value is fixed
        // rather than drawn from a spread.
        EXPECT_EQ(world.star()->Accel1StartTimeRange, vector2df(f.start, f.start));
        EXPECT_EQ(world.star()->Accel1EndTimeRange, vector2df(f.end, f.end));
        EXPECT_EQ(game->getFoundNode()->getObjectsPerSecRange(), vector2df(f.rate, f.rate));
        EXPECT_EQ(game->getFoundNode()->getPosition(), f.centre);
    }
}

TEST(MiniGameHidden, OneTrailPerFourSecondsUntilTheHintedItemIsFound) {
    HiddenWorld world;
    auto game = world.makeHidden();
    world.enter(game.get());
    world.startPlaying(game.get());
    world.frame();
    world.down(500, 400);  // the hat goes first: the two left have paths to walk
    BaseNode* hint = newNode("HintButton", game.get()).get();
    EXPECT_TRUE(press(game.get(), hint));
    BaseNode* hinted = game->getHintedItem();
    ASSERT_NE(hinted, nullptr);
    // The press hints one of the two items left, sets a trail walking its path at
    // HintTrailVelocity, and arms the hint timer at HintPauseMs.
    EXPECT_TRUE(game->getHintTrail()->isWalking());
    EXPECT_EQ(game->getHintTrail()->Velocity, GMiniGameHiddenScene::HintTrailVelocity);
    EXPECT_EQ(game->getHintTime(), GMiniGameHiddenScene::HintPauseMs);
    // After 100 ms the trail has moved; its position is kept to prove the second press leaves it
    // alone.
    MiniWorld::run(game.get(), 100);
    const vector3df moved = game->getHintTrail()->getPosition();
    EXPECT_TRUE(press(game.get(), hint));  // within four seconds: only the cue
    EXPECT_EQ(game->getHintTrail()->getPosition(), moved);
    EXPECT_EQ(game->getHintedItem(), hinted);
    // Both presses play the HOHint cue, though only the first started a hint.
    EXPECT_EQ(world.started("HOHint"), 2u);
    // Finding the hinted item allows a new hint at once.
    world.frame();
    const vector3df p = hinted->getPosition();
    // One pixel past the hinted item's position lies inside its box, so this click finds it.
    world.down(static_cast<s32>(p.X) + 1, static_cast<s32>(p.Y) + 1);
    EXPECT_EQ(game->getHintedItem(), nullptr);
    // A hint time of -1 means no hint is pending, so the next press starts a new hint at once
    // rather than only cueing.
    EXPECT_EQ(game->getHintTime(), -1);
    EXPECT_FALSE(game->getHintTrail()->isWalking());
    EXPECT_TRUE(press(game.get(), hint));
    EXPECT_NE(game->getHintedItem(), nullptr);
    // The new hint goes to the item still left, which cannot be the one just found.
    EXPECT_NE(game->getHintedItem(), hinted);
    EXPECT_EQ(game->getHintTime(), GMiniGameHiddenScene::HintPauseMs);
}

TEST(MiniGameHidden, APathOfOnePointStartsNoTrail) {
    HiddenWorld world;
    auto game = world.makeHidden();
    world.enter(game.get());
    world.startPlaying(game.get());
    // Only the hat is left: its path has a single point.
    world.frame();
    // (110, 110) lies in the cup alone; (170, 200) then lies in the key alone, since it is past
    // the cup's right edge at 140.
    world.down(110, 110);
    world.down(170, 200);
    ASSERT_EQ(HiddenWorld::names(game->getHitObjects()), (std::vector<std::string>{"Hat"}));
    EXPECT_TRUE(press(game.get(), newNode("HintButton", game.get()).get()));
    EXPECT_EQ(game->getHintedItem()->getNodeName(), stringc("Hat"));
    // With one point there is nothing to walk, yet the hat is still hinted and the pause timer
    // still starts.
    EXPECT_FALSE(game->getHintTrail()->isWalking());
    EXPECT_EQ(game->getHintTime(), GMiniGameHiddenScene::HintPauseMs);
}

TEST(MiniGameHidden, TheHighlightLightsTheHintedItem) {
    HiddenWorld world;
    // Built by hand rather than with makeHidden, so the background can hold a highlight node
    // before onLoaded looks it up.
    auto game = world.makeGame<Probe<GMiniGameHiddenScene>>();
    addHitNode(MiniWorld::hitObjects(game.get()), "Vase", 100, 200, 40, 90);
    BaseNode* background = game->findChildByName("BgObjects", 0);
    auto highlight = makeRef<GHOHintParticlesNode>(CCreationContext());
    highlight->setNameId(id("HintHighlight"));
    // HintOn shows the node and HintOff hides it, so plays() tells which state the game asked for.
    highlight->addState(animatorWith("HintOn", {setVisible(true).get()}).get());
    highlight->addState(animatorWith("HintOff", {setVisible(false).get()}).get());
    background->addChild(highlight.get());
    game->onLoaded();
    ASSERT_EQ(game->getHintHighlight(), highlight.get());
    world.enter(game.get());
    world.startPlaying(game.get());
    EXPECT_TRUE(press(game.get(), newNode("HintButton", game.get()).get()));
    // The highlight sits at the vase's centre, (100 + 40/2, 200 + 90/2) = (120, 245), with the
    // half-width 20 and half-height 45 as its emit radii. 3600 is the 40 by 90 box's area.
    EXPECT_EQ(highlight->getPosition(), vector3df(120, 245, 0));
    EXPECT_EQ(highlight->EmitRadiusXRange, vector2df(20, 20));
    EXPECT_EQ(highlight->EmitRadiusYRange, vector2df(45, 45));
    EXPECT_EQ(highlight->PPS, 60);  // the root of 3600
    EXPECT_TRUE(plays(highlight.get(), "HintOn"));
    // Once the hint pause runs out, the highlight is switched off.
    MiniWorld::run(game.get(), GMiniGameHiddenScene::HintPauseMs);
    EXPECT_TRUE(plays(highlight.get(), "HintOff"));
}

TEST(MiniGameHidden, TheLastFindWinsWithTheExpertScoreAndTheWholeTime) {
    HiddenWorld world;
    CProfile* profile = world.profile();
    // Level 7 lies past the highest unlocked level 6, so a win unlocks it and moves the index on
    // to 8.
    profile->setInt(ProfileKeyMaxUnlockedLevelIndex, 6);
    profile->setInt(ProfileKeyLevelIndex, 7);
    auto game = world.makeHidden();
    world.enter(game.get());
    MiniWorld::run(game.get(), 1000);  // intro and briefing count
    world.frame();
    world.down(900, 700);
    // The play time then totals 1000 + 2000 = 3000 ms, the value stored in the times list below.
    MiniWorld::run(game.get(), 2000);
    world.down(110, 110);
    world.down(170, 200);
    EXPECT_FALSE(game->isFinished());
    world.down(500, 400);
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->getScore(), 700);
    // Both lists are padded with zeros up to index 7, which holds the result. The score equals the
    // configured expert score of 700.
    EXPECT_EQ(std::string(profile->getString(ProfileKeyScores).c_str()), "0;0;0;0;0;0;0;700");
    EXPECT_EQ(std::string(profile->getString(ProfileKeyTimes).c_str()), "0;0;0;0;0;0;0;3000");
    EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), 8);
    ASSERT_NE(world.completed(), nullptr);
    EXPECT_EQ(world.completed()->getResultScore(), 700);
}

// The menu button leaves past the loading screen to the map the game was chosen on.
TEST(MiniGameHidden, TheMenuButtonLeavesWithTheProfileUnchanged) {
    HiddenWorld world;
    CProfile* profile = world.profile();
    profile->setInt(ProfileKeyLevelIndex, 3);
    auto game = world.makeHidden();
    world.enter(game.get());
    world.startPlaying(game.get());
    world.frame();
    // One find is made before leaving, to show that a game in progress records nothing when left.
    world.down(110, 110);
    EXPECT_TRUE(press(game.get(), newNode("MenuButton", game.get()).get()));
    // Stepping a second lets the scene change run its course before the current scene is read.
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), world.map.get());
    EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), 3);
    EXPECT_TRUE(profile->getString(ProfileKeyScores).empty());
}

// ---- The ordered game ----

struct OrderedWorld : MiniWorld {
    // When items is false, no hit items are added, and the flag is also passed to makeGame. The
    // preview sprite, hint paths and preview pictures are written either way, and the
    // configuration names a file for each of the three items.
    CRefPtr<Probe<GMiniGameHidden2Scene>> makeOrdered(const std::string& extra = std::string(),
                                                      bool items = true) {
        auto game = makeGame<Probe<GMiniGameHidden2Scene>>(items);
        if (items) {
            BaseNode* hit = hitObjects(game.get());
            addHitNode(hit, "Pen", 100, 100, 50, 50);
            addHitNode(hit, "Cup", 300, 100, 50, 50);
            addHitNode(hit, "Hat", 500, 100, 50, 50);
        }
        auto preview = makeRef<SpriteNode>(CCreationContext());
        // The name is kept exactly as spelled; the preview test expects the game to find this
        // sprite.
        preview->setNameId(id("PrevewImage"));
        ui(game.get())->addChild(preview.get());
        // Each path ends at its item's centre (pen 125,125; cup 325,125; hat 525,125) and has at
        // least two points, so whichever item is wanted, its trail can walk.
        write("levels/mg/HintPaths.xml", pathsFile({{"Pen", {{0, 0}, {60, 0}, {125, 125}}},
                                                    {"Cup", {{0, 0}, {325, 125}}},
                                                    {"Hat", {{0, 0}, {525, 125}}}}));
        writePicture("levels/minigame_hidden2/Preview/pen.png", 81, 40, 200);
        writePicture("levels/minigame_hidden2/Preview/cup.png", 30, 30, 90);
        writePicture("levels/minigame_hidden2/Preview/hat.png", 30, 30, 30);
        loadWithConfiguration(
            game.get(),
            "<MiniGame><ExpertScore Value=\"500\"/><HintPaths Value=\"levels/mg/HintPaths.xml\"/>"
            "<ItemsToFind><Item Name=\"Pen\" Filename=\"pen\"/><Item Name=\"Cup\" "
            "Filename=\"cup\"/>"
            "<Item Name=\"Hat\" Filename=\"hat\"/></ItemsToFind>" +
                extra + "</MiniGame>");
        return game;
    }
    // The items come back in the order the game wants them, so index 0 is the first to find, as
    // the counting test relies on.
    static std::vector<std::string> order(const GMiniGameHidden2Scene* game) {
        std::vector<std::string> names;
        for (BaseNode* item : game->getItems()) names.push_back(item->getNodeName().c_str());
        return names;
    }
    // A point inside the item.
    static void clickOn(MiniWorld& world, BaseNode* item) {
        // Adding 5 to the item's position lands inside its 50 by 50 box.
        world.frame();
        world.down(static_cast<s32>(item->getPosition().X) + 5,
                   static_cast<s32>(item->getPosition().Y) + 5);
    }
};

// Two fresh worlds must give the same order, and the sorted names must be exactly the three items.
// Together these show the order is a permutation fixed by a seed, not redrawn on each run.
TEST(MiniGameHidden2, TheOrderIsASeededPermutation) {
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        OrderedWorld world;
        auto game = world.makeOrdered();
        std::vector<std::string> names = OrderedWorld::order(game.get());
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"Cup", "Hat", "Pen"}));
        if (run == 0)
            first = names;
        else
            EXPECT_EQ(names, first);
    }
}

TEST(MiniGameHidden2, OnlyTheWantedItemCountsAndTheLastFindWins) {
    OrderedWorld world;
    auto game = world.makeOrdered();
    world.enter(game.get());
    TextNode* count = MiniWorld::uiText(game.get(), "ObjCount");
    EXPECT_EQ(textOf(count), "3");
    world.startPlaying(game.get());
    std::vector<BaseNode*> items = game->getItems();
    OrderedWorld::clickOn(world, items[1]);  // not the wanted one
    EXPECT_EQ(game->getCurrentIndex(), 0u);
    EXPECT_TRUE(items[1]->isVisible());
    EXPECT_EQ(textOf(count), "3");
    // Finding the wanted item hides it and counts the display down.
    OrderedWorld::clickOn(world, items[0]);
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_EQ(textOf(count), "2");
    OrderedWorld::clickOn(world, items[1]);
    EXPECT_EQ(textOf(count), "1");
    EXPECT_FALSE(game->isFinished());
    OrderedWorld::clickOn(world, items[2]);
    EXPECT_TRUE(game->isFinished());
    // Nothing left to find: the counter below the results reads so.
    EXPECT_EQ(textOf(count), "0");
    // 500 is the configured expert score.
    EXPECT_EQ(game->getScore(), 500);
    EXPECT_EQ(world.started("ObjFound"), 3u);
    ASSERT_NE(world.completed(), nullptr);
}

TEST(MiniGameHidden2, ThePreviewShowsTheWantedItemTurningAboutItsCentre) {
    OrderedWorld world;
    auto game = world.makeOrdered();
    world.enter(game.get());
    SpriteNode* preview = game->getPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->getAtlasTexture(), nullptr);
    // The pivot must be half the bounds, rounded to the nearest whole value. For example, bounds
    // 31 by 30 give floor(15.5 + 0.5) = 16 and floor(15 + 0.5) = 15.
    const vector3df& bounds = preview->getBounds();
    EXPECT_EQ(preview->getPivotPoint(),
              vector2df(std::floor(bounds.X * 0.5f + 0.5f), std::floor(bounds.Y * 0.5f + 0.5f)));
    // The item-file map is keyed by the name id and holds the Item's Filename attribute.
    EXPECT_EQ(game->getItemFiles().at(id("Pen")), stringc("pen"));
}

TEST(MiniGameHidden2, HoverStartsOnePassAndReArmsOnlyWhenIdle) {
    OrderedWorld world;
    auto game = world.makeOrdered();
    world.enter(game.get());
    BaseNode* wanted = game->getWantedItem();
    world.frame();
    const s32 x = static_cast<s32>(wanted->getPosition().X) + 5;
    const s32 y = static_cast<s32>(wanted->getPosition().Y) + 5;
    // Hovering the wanted item starts one trail pass; the stored point count after it is the
    // length of one pass.
    world.move(x, y);
    EXPECT_TRUE(game->isHovering());
    GPathMovableNode* trail = game->getHintTrail();
    ASSERT_TRUE(trail->isWalking());
    const size_t onePass = trail->getStoredPoints().size();
    world.move(900, 700);
    EXPECT_FALSE(game->isHovering());
    world.move(x, y);  // the trail still runs: no new pass
    EXPECT_EQ(trail->getStoredPoints().size(), onePass);
    MiniWorld::run(game.get(), 60000);  // idle again while the cursor rests: another pass
    EXPECT_TRUE(trail->isWalking());
}

TEST(MiniGameHidden2, TheHintButtonStartsFourPasses) {
    OrderedWorld world;
    auto game = world.makeOrdered();
    world.enter(game.get());
    BaseNode* hint = newNode("HintButton", game.get()).get();
    EXPECT_TRUE(press(game.get(), hint));
    GPathMovableNode* trail = game->getHintTrail();
    ASSERT_TRUE(trail->isWalking());
    const size_t points = trail->getStoredPoints().size();
    // A press stores HintButtonPasses passes over the path, each of at least two points, so the
    // total divides evenly by the pass count.
    EXPECT_EQ(points % GMiniGameHidden2Scene::HintButtonPasses, 0u);
    EXPECT_GE(points, 2u * GMiniGameHidden2Scene::HintButtonPasses);
    EXPECT_EQ(trail->Velocity, GMiniGameHidden2Scene::DefaultTrailVelocity);
    MiniWorld::run(game.get(), 100);
    const vector3df at = trail->getPosition();
    EXPECT_TRUE(press(game.get(), hint));  // while it runs: only the cue
    EXPECT_EQ(trail->getPosition(), at);
    EXPECT_EQ(world.started("HOHint"), 2u);
}

TEST(MiniGameHidden2, AVelocityWithoutValueHoldsTheTrailUntilAFind) {
    OrderedWorld world;
    // An empty HintTrailVelocity element yields velocity 0, and the HintTrailPPS value 40 becomes
    // the trail rate.
    auto game = world.makeOrdered("<HintTrailVelocity/><HintTrailPPS Value=\"40\"/>");
    EXPECT_EQ(game->getTrailVelocity(), 0.0f);
    EXPECT_EQ(game->getTrailRate(), 40);
    world.enter(game.get());
    world.startPlaying(game.get());
    EXPECT_TRUE(press(game.get(), newNode("HintButton", game.get()).get()));
    GPathMovableNode* trail = game->getHintTrail();
    // Five seconds at zero velocity leave the trail still walking; only finding the wanted item
    // stops it.
    MiniWorld::run(game.get(), 5000);
    EXPECT_TRUE(trail->isWalking());
    OrderedWorld::clickOn(world, game->getWantedItem());
    EXPECT_FALSE(trail->isWalking());
}

// A level without items to find is broken, not won: nothing is recorded, and the menu button
// still leaves.
TEST(MiniGameHidden2, NoItemsIsNoWin) {
    OrderedWorld world;
    CProfile* profile = world.profile();
    profile->setInt(ProfileKeyLevelIndex, 2);
    // With items false, there are no hit items, though the configuration still lists three.
    auto game = world.makeOrdered(std::string(), false);
    // Capturing starts before enter, so the single error logged on entry is counted.
    LogCapture logs;
    world.enter(game.get());
    EXPECT_FALSE(game->isFinished());
    EXPECT_EQ(MiniWorld::errors(logs).size(), 1u);
    EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), 2);
    EXPECT_TRUE(profile->getString(ProfileKeyScores).empty());
    // The game stays the current scene; no completed scene opens.
    EXPECT_EQ(world.manager->getCurrentScene(), game.get());
    EXPECT_TRUE(press(game.get(), newNode("MenuButton", game.get()).get()));
    world.step(1000);
    EXPECT_EQ(world.manager->getCurrentScene(), world.map.get());
}

}  // namespace
}  // namespace brasquel::test
