// The circular bird: its body from the template collection, the internal bird on two ellipses,
// its flaps, the template looked up again on events, a bird removed by other code, and what is
// saved.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CRandom.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/world/GCircularBirdNode.h"
#include "tests/nodes/NodeContent.h"
#include "tests/support/ShownSceneTest.h"

using namespace oskel;
using namespace oskel::test;
using namespace brasquel;

namespace {

// Each test gets a scene with two templates registered: "TestBird", which holds a child named
// "Body", and "BareBird", which holds none.
class CircularBirdTest : public ShownSceneTest {
protected:
    CircularBirdTest() : ShownSceneTest(3) {
        auto bird = makeRef<BaseNode>(CCreationContext(content.manager, ""));
        bird->setNameId(CNameId("TestBird").getId());
        auto body = makeRef<BaseNode>(CCreationContext(content.manager, ""));
        body->setNameId(CNameId("Body").getId());
        bird->addChild(body.get());
        content.templates->addTemplate(bird.get());
        auto bare = makeRef<BaseNode>(CCreationContext(content.manager, ""));
        bare->setNameId(CNameId("BareBird").getId());
        content.templates->addTemplate(bare.get());
    }

    // Builds a bird node with ellipse sizes 100x50 and 20x10 and adds it to the scene before
    // naming its template. A null name leaves the template unset. A known name gives the node its
    // body at once, before any draw.
    CRefPtr<GCircularBirdNode> place(const char* templateName) {
        auto node = makeRef<GCircularBirdNode>(CCreationContext(content.manager, ""));
        node->Ellipse1Size = vector2df(100.0f, 50.0f);
        node->Ellipse2Size = vector2df(20.0f, 10.0f);
        scene->addChild(node.get());
        if (templateName) node->setBirdTemplate(CNameId(templateName).getId());
        return node;
    }

};

}  // namespace

// No template, a template without a "Body" child, and a name no template has all end the same way:
// no body, no start at the draw and no internal bird. Removing each node leaves the next case
// alone in the scene.
TEST_F(CircularBirdTest, WithoutATemplateOrABodyThereIsNoBird) {
    for (const char* name : {static_cast<const char*>(nullptr), "BareBird", "NoSuchBird"}) {
        auto node = place(name);
        draw();
        EXPECT_EQ(node->getBody(), nullptr);
        EXPECT_FALSE(node->isRunning());
        EXPECT_EQ(node->getChildCount(), 0u);
        scene->removeChild(node.get());
    }
}

TEST_F(CircularBirdTest, TheBirdFliesOnTheSumOfTheEllipses) {
    auto node = place("TestBird");
    ASSERT_NE(node->getBody(), nullptr);
    EXPECT_EQ(node->AngularVelocity1, 5.0f);
    draw();
    ASSERT_TRUE(node->isRunning());
    BaseNode* bird = node->getBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(bird->isInternal());
    EXPECT_EQ(bird->getParent(), node.get());
    EXPECT_GE(node->getFlapTimer(), 4000u);
    EXPECT_LE(node->getFlapTimer(), 7000u);
    // Over one 30 ms step, angle 1 moves by its velocity times the seconds: 5 × 0.03 = 0.15.
    const f32 a1 = node->getAngle1();
    content.step(30);
    EXPECT_NEAR(node->getAngle1(), a1 + 0.15f, 1e-4f);
    EXPECT_NE(node->getDirection(), -1);
    // The bird stays within the sum of the two sizes on each axis: |X| ≤ 100 + 20 and |Y| ≤ 50 +
    // 10, with Z kept at 0.
    const vector3df& at = bird->getPosition();
    EXPECT_LE(std::fabs(at.X), 120.0f);
    EXPECT_LE(std::fabs(at.Y), 60.0f);
    EXPECT_EQ(at.Z, 0.0f);
}

TEST_F(CircularBirdTest, FlapPeriodsAreAddedToTheTimerLeft) {
    auto node = place("TestBird");
    draw();
    while (node->getFlapTimer() > 30) content.step(30);
    // The loop stops with at most 30 ms left on the flap timer, so the next 30 ms step is the one
    // that draws a new period.
    const u32 left = node->getFlapTimer();
    content.step(30);
    EXPECT_GE(node->getFlapTimer(), left + 4000u);
    EXPECT_LE(node->getFlapTimer(), left + 7000u);
}

TEST_F(CircularBirdTest, EventsLookTheTemplateUpAgainWithoutConsumingThem) {
    auto node = place("TestBird");
    draw();
    ASSERT_TRUE(node->isRunning());
    // Activation stops the flight without consuming the event. The next draw starts it again, and
    // the single child shows that the old internal bird was replaced.
    EXPECT_FALSE(node->onSceneActivated(nullptr));
    EXPECT_FALSE(node->isRunning());
    draw();
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(node->getChildCount(), 1u);  // the old bird gave way to the new one
    EXPECT_FALSE(node->onTemplatesChanged(nullptr));
    EXPECT_FALSE(node->isRunning());
}

TEST_F(CircularBirdTest, ABirdRemovedByOtherCodeEndsTheFlight) {
    auto node = place("TestBird");
    draw();
    // Children removed by other code leave getBird() null at once, and within two 30 ms steps the
    // node stops running.
    node->removeAllChildren();
    EXPECT_EQ(node->getBird(), nullptr);
    content.step(30, 2);
    EXPECT_FALSE(node->isRunning());
}

TEST_F(CircularBirdTest, SavedWithItsTemplateNeverItsBird) {
    auto node = place("TestBird");
    // An angular velocity 2 of zero is left out of the saved set, while the template is saved as
    // its name text.
    node->AngularVelocity2 = 0.0f;
    draw();
    auto set = makeRef<CPropertySet>();
    node->saveProperties(set.get());
    EXPECT_EQ(getPropertyString(set->getProperty("BirdTemplateID").get()), stringc("TestBird"));
    EXPECT_GE(set->getPropertyIndex("AngularVelocity1"), 0);  // 5 is written
    EXPECT_LT(set->getPropertyIndex("AngularVelocity2"), 0);
    EXPECT_GE(set->getPropertyIndex("Ellipse1Size"), 0);
    // Copies take the properties and the template, not the bird.
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(node->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<GCircularBirdNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The clone has no internal bird but resolves its body from the copied template name, just as
    // place() does.
    EXPECT_EQ(clone->getChildCount(), 0u);
    EXPECT_EQ(clone->getBirdTemplate(), CNameId("TestBird").getId());
    EXPECT_NE(clone->getBody(), nullptr);
    EXPECT_EQ(clone->Ellipse2Size, vector2df(20.0f, 10.0f));
    // Through the table, any value's text names the template.
    clone->setPropertyByName("BirdTemplateID", makePropertyDataFromNameId(CNameId("BareBird")));
    // Naming a template without a "Body" child through the property table clears the body again.
    EXPECT_EQ(clone->getBody(), nullptr);
    EXPECT_EQ(getPropertyString(clone->getPropertyByName("BirdTemplateID").get()),
              stringc("BareBird"));
}
