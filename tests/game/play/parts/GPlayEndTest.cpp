// The level end part against a fake context: one end per level, and the scenes it asks for.

#include <gtest/gtest.h>

#include "game/play/parts/GPlayEnd.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

TEST(PlayEnd, EndsTheLevelOnceAndAsksForTheResults) {
    PartsWorld w;
    w.run(LotWorld::lot("Camp", "Camping1", 100, 100, true));
    GPlayEnd end(w.fake);
    EXPECT_FALSE(end.isLevelCompleted());
    EXPECT_TRUE(end.completeLevel(false));
    EXPECT_TRUE(end.isLevelCompleted());
    // The music is stopped through the screen, and with no pop-up queued the results are
    // asked for (the fake loads none, so nothing is switched to).
    EXPECT_TRUE(w.fake.asked("stopLevelMusic"));
    EXPECT_TRUE(w.fake.asked(std::string("loadScene ") + GLevelCompletedScene::SceneFile));
    EXPECT_FALSE(w.fake.asked("switchToScene"));
    const size_t asked = w.fake.requests.size();
    EXPECT_TRUE(end.completeLevel(true));
    EXPECT_EQ(w.fake.requests.size(), asked) << "a second end changes nothing";
    // A new level starts without an end; a forced end is remembered until then.
    end.setForcedEnd();
    EXPECT_TRUE(end.isForcedEnd());
    end.resetLevelEnd();
    EXPECT_FALSE(end.isLevelCompleted());
    EXPECT_FALSE(end.isForcedEnd());
}

TEST(PlayEnd, AQueuedAchievementWhosePopUpCannotLoadIsDropped) {
    PartsWorld w;
    GPlayEnd end(w.fake);
    end.queueAchievement(0);
    end.queueAchievement(1);
    EXPECT_FALSE(end.showNextAchievement());
    EXPECT_TRUE(end.getAchievementQueue().empty());
    EXPECT_FALSE(w.fake.asked("switchToScene"));
}
