// The sound node with sound groups that play scripted sounds: when it starts, retries, stops and
// what its Play property reads.

#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/SoundNode.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneNode.h"
#include "tests/nodes/NodeContent.h"
#include "tests/support/FakeSound.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// Fixture that registers the cues "Beep" and "Loop" in the cue group of the content's sound
// groups, each holding one FakeSound. Tests find the sound an instance plays through soundOf.
class SoundNodeTest : public ::testing::Test {
protected:
    SoundNodeTest() {
        for (const char* name : {"Beep", "Loop"}) {
            CRefPtr<SoundCue> cue = makeRef<SoundCue>(CNameId(name));
            // The cue joins sounds::CueGroup, the group whose volume the retry test sets to 0 to
            // make starts fail.
            cue->setGroup(sounds::CueGroup);
            // A sound that plays when asked and ends when finish() is called; the cue
            // instances' sounds are recorded.
            auto sound = makeRef<FakeSound>();
            sound->recordClonesIn(&clones);
            cue->addSound(sound.get());
            content.soundGroups->registerCue(cue.get());
        }
    }

    // Builds a node outside any tree and sets its cue by the name's id. A name that was never
    // registered, such as "Nothing", still gives a node; that node just never starts.
    CRefPtr<SoundNode> makeSound(const char* cue) {
        CRefPtr<SoundNode> node = makeRef<SoundNode>(CCreationContext(content.manager, ""));
        node->setCue(CNameId(cue).getId());
        return node;
    }

    // Renders the whole subtree into a throwaway list. In these tests, rendering is what gives a
    // sound node its chance to start.
    static void draw(BaseNode* root) {
        DrawList list;
        root->render(list);
        EXPECT_TRUE(list.empty());  // a sound node draws nothing
    }

    // The cast holds because every cue registered by this fixture holds only FakeSounds. A null
    // instance gives null.
    static FakeSound* soundOf(SoundCue* instance) {
        return instance ? static_cast<FakeSound*>(instance->getCurrentSound()) : nullptr;
    }

    // Declared before content, so clones is built first and destroyed last. The recorded pointer
    // stays valid while content is torn down.
    std::vector<FakeSound*> clones;
    NodeContentFixture content;
};

// A start needs the node to be in a shown scene's tree and to be visible. Once started, the node
// keeps its instance through later renders and through hiding.
TEST_F(SoundNodeTest, StartsAtTheFirstRenderInAShownVisibleTree) {
    CRefPtr<SoundNode> node = makeSound("Beep");
    // Not in a scene manager's tree yet.
    draw(node.get());
    EXPECT_FALSE(node->isStarted());
    EXPECT_EQ(node->getInstance(), nullptr);

    SceneNode* scene = content.showScene();
    node->setVisible(false);
    scene->addChild(node.get());
    // Calling tryStart directly while the node is hidden also refuses, so the visibility check
    // sits in the start path itself and not only in render.
    node->tryStart();
    EXPECT_FALSE(node->isStarted());
    node->setVisible(true);
    draw(scene);
    ASSERT_TRUE(node->isStarted());
    EXPECT_TRUE(node->isPlaying());
    // The playing count covers the whole set of groups, so 1 means only this node's instance is
    // playing.
    EXPECT_EQ(content.soundGroups->getPlayingCount(), 1u);
    ASSERT_NE(soundOf(node->getInstance()), nullptr);
    EXPECT_EQ(soundOf(node->getInstance())->plays, 1);

    // Started once: more frames and hiding change nothing.
    draw(scene);
    node->setVisible(false);
    draw(scene);
    EXPECT_TRUE(node->isPlaying());
    EXPECT_EQ(content.soundGroups->getPlayingCount(), 1u);
}

TEST_F(SoundNodeTest, ARefusedStartIsTriedAgainAtEveryRender) {
    SceneNode* scene = content.showScene();
    // With the group's volume at 0 the start is refused and no instance is kept. That is why every
    // later render tries again until the volume is back at 1.0.
    content.soundGroups->setGroupVolume(0.0f, sounds::CueGroup);
    CRefPtr<SoundNode> node = makeSound("Beep");
    scene->addChild(node.get());
    for (int i = 0; i < 3; ++i) {
        draw(scene);
        EXPECT_FALSE(node->isStarted());
        EXPECT_EQ(node->getInstance(), nullptr);
    }
    content.soundGroups->setGroupVolume(1.0f, sounds::CueGroup);
    draw(scene);
    EXPECT_TRUE(node->isStarted());
    EXPECT_TRUE(node->isPlaying());

    // An unknown cue, or no sound groups at all, refuse as well.
    CRefPtr<SoundNode> unknown = makeSound("Nothing");
    scene->addChild(unknown.get());
    draw(scene);
    EXPECT_FALSE(unknown->isStarted());
    // Clearing the host's sound groups makes every start fail. Putting them back lets the same
    // still-unstarted node start at the next render.
    content.host->soundGroups = nullptr;
    CRefPtr<SoundNode> silent = makeSound("Beep");
    scene->addChild(silent.get());
    draw(scene);
    EXPECT_FALSE(silent->isStarted());
    content.host->soundGroups = content.soundGroups.get();
    draw(scene);
    EXPECT_TRUE(silent->isStarted());
}

// Turning Play off stops the instance at once but leaves isStarted true. Turning it on creates a
// fresh instance rather than resuming the stopped one.
TEST_F(SoundNodeTest, PlayOffStopsAtOnceAndOnStartsANewInstance) {
    SceneNode* scene = content.showScene();
    CRefPtr<SoundNode> node = makeSound("Beep");
    scene->addChild(node.get());
    draw(scene);
    // The test keeps its own reference so the first instance can still be queried after the node
    // replaces it.
    CRefPtr<SoundCue> first(node->getInstance());
    ASSERT_TRUE(first);
    node->setPlay(false);
    EXPECT_EQ(first->getState(), SoundStopped);
    EXPECT_FALSE(node->isPlaying());
    EXPECT_TRUE(node->isStarted());
    node->setPlay(true);
    ASSERT_NE(node->getInstance(), nullptr);
    EXPECT_NE(node->getInstance(), first.get());
    EXPECT_TRUE(node->isPlaying());

    // A new cue stops the old instance at once and plays the new cue.
    CRefPtr<SoundCue> second(node->getInstance());
    node->setCue(CNameId("Loop").getId());
    EXPECT_EQ(second->getState(), SoundStopped);
    ASSERT_NE(node->getInstance(), nullptr);
    EXPECT_EQ(node->getInstance()->getName(), CNameId("Loop"));
    // Through the property table as well.
    node->setPropertyByName("Play", makePropertyDataBool(false));
    EXPECT_FALSE(node->isPlaying());
    EXPECT_FALSE(node->getPlay());
}

// The "Play" property reports whether the node is playing. getPlay reports the stored switch.
// After a one-shot ends, the two differ: the property reads false, the switch stays true.
TEST_F(SoundNodeTest, PlayReadsFalseOnceAOneShotHasEnded) {
    SceneNode* scene = content.showScene();
    CRefPtr<SoundNode> node = makeSound("Beep");
    scene->addChild(node.get());
    draw(scene);
    EXPECT_TRUE(unboxPropertyBool(node->getPropertyByName("Play").get()));
    // The sound ends; the groups' next update finds it ended and lets the instance go.
    soundOf(node->getInstance())->finish();
    // One update of the groups is enough for them to notice the ended sound and release the
    // instance, so the count drops to 0.
    content.soundGroups->update(10);
    EXPECT_EQ(content.soundGroups->getPlayingCount(), 0u);
    EXPECT_FALSE(unboxPropertyBool(node->getPropertyByName("Play").get()));
    EXPECT_TRUE(node->getPlay());
    // It is not started again.
    draw(scene);
    EXPECT_FALSE(node->isPlaying());
    EXPECT_EQ(content.soundGroups->getPlayingCount(), 0u);
    // Setting the switch again plays anew.
    node->setPlay(true);
    EXPECT_TRUE(node->isPlaying());
}

TEST_F(SoundNodeTest, TheNodesEndLeavesItsCuePlaying) {
    SceneNode* scene = content.showScene();
    CRefPtr<SoundNode> node = makeSound("Beep");
    scene->addChild(node.get());
    draw(scene);
    // The test holds its own reference so the instance can be checked after the node is removed
    // and dropped.
    CRefPtr<SoundCue> instance(node->getInstance());
    scene->removeChild(node.get());
    node = nullptr;
    EXPECT_EQ(instance->getState(), SoundPlaying);
}

TEST_F(SoundNodeTest, SavesTheCueAndTheSwitchAndCopiesThemButNotTheInstance) {
    CRefPtr<SoundNode> node = makeRef<SoundNode>(CCreationContext(content.manager, ""));
    CRefPtr<CPropertySet> set = makeRef<CPropertySet>(content.manager);
    // A fresh node has no cue, so only the switch, which defaults to true, is written.
    node->saveProperties(set.get());
    ASSERT_EQ(set->getPropertyCount(), 1u);  // Play is always written
    EXPECT_TRUE(set->getBool("Play"));

    SceneNode* scene = content.showScene();
    node->setCue(CNameId("Beep").getId());
    scene->addChild(node.get());
    // Rendering starts the node, so the node has an instance when it is cloned below.
    draw(scene);
    node->setPlay(false);
    set = makeRef<CPropertySet>(content.manager);
    node->saveProperties(set.get());
    EXPECT_EQ(set->getString("SoundCueName"), stringc("Beep"));
    EXPECT_FALSE(set->getBool("Play"));

    CRefPtr<SoundNode> loaded = makeRef<SoundNode>(CCreationContext(content.manager, ""));
    // Loading turns the saved "SoundCueName" back into the same cue id.
    loaded->loadProperties(set.get());
    EXPECT_EQ(loaded->getCue(), CNameId("Beep").getId());
    EXPECT_FALSE(loaded->getPlay());
    // "Play" of another type reads as false.
    CRefPtr<CPropertySet> wrong = makeRef<CPropertySet>(content.manager);
    wrong->addInt("Play", 1);
    // Set to true first, so the false that follows can only come from reading the int "Play".
    loaded->setPlay(true);
    loaded->loadProperties(wrong.get());
    EXPECT_FALSE(loaded->getPlay());

    node->setPlay(true);
    ASSERT_NE(node->getInstance(), nullptr);
    // The copy takes the cue and the switch but is not started, so it has no instance of its own.
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(node->clone(nullptr, nullptr));
    auto* other = dynamic_cast<SoundNode*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getCue(), node->getCue());
    EXPECT_TRUE(other->getPlay());
    EXPECT_EQ(other->getInstance(), nullptr);
}

}  // namespace
