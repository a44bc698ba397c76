// The goals part against a fake context: its boxes laid out for the level's goals.

#include <gtest/gtest.h>

#include "engine/nodes/ButtonNode.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/parts/GPlayGoals.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

TEST(PlayGoals, BoxesBeyondTheLevelsGoalsAreHiddenAndNoneWithoutALevel) {
    PartsWorld w;
    BaseNode* goals = w.base(w.menu, "GoalsNode");
    for (const char* name : {"Goal1", "Goal2", "Goal3"})
        w.add(goals, new CheckBoxNode(w.context("")), name);
    GPlayGoals part(w.fake);
    part.bind(w.menu);
    ASSERT_EQ(part.m_goalBoxes.size(), 3u);
    // Without a level nothing is laid out.
    part.initGoals();
    EXPECT_TRUE(part.m_goalBoxes[2]->isVisible());
    w.objectives("<Objective Type=\"Money\" Value=\"1000\"/>");
    w.run(LotWorld::lot("Camp", "Camping1", 100, 100, true));
    part.initGoals();
    EXPECT_TRUE(part.m_goalBoxes[0]->isVisible());
    EXPECT_FALSE(part.m_goalBoxes[1]->isVisible());
    EXPECT_FALSE(part.m_goalBoxes[2]->isVisible());
}
