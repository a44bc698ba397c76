// The node factory knows the user-interface classes once a device has composed the engine's
// services, in the order of the engine's class list, and no later registration replaces them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/CDeviceBase.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneManager.h"

using namespace oskel;

namespace {

// A creator that makes only a plain BaseNode, so if the later registration under "TextNode"
// replaced the engine's creator, the node made would no longer answer NodeTypeText.
BaseNode* createPlainNode(const CCreationContext& context) { return new BaseNode(context); }

// The factory is a process-wide instance, so the checks before the device is made hold only while
// no device created earlier in the same process has already registered these classes.
TEST(NodeRegistration, TheDeviceRegistersTheUserInterfaceClassesInTheListsOrder) {
    struct Expected {
        const wchar_t* name;
        s32 typeId;
    };
    const std::vector<Expected> classes = {
        {L"SpriteNode", NodeTypeSprite}, {L"NineGridSpriteNode", NodeTypeNineGridSprite},
        {L"TextNode", NodeTypeText},     {L"ParticleSystemNode", NodeTypeParticleSystem},
        {L"SoundNode", NodeTypeSound},   {L"SpawnerNode", NodeTypeSpawner},
    };
    CNodeFactory& factory = CNodeFactory::instance();
    for (const Expected& c : classes) EXPECT_FALSE(factory.isNodeClassRegistered(c.name));

    CRefPtr<CDeviceBase> device =
        CRefPtr<CDeviceBase>::fromRaw(new CDeviceBase(SDeviceParameters()));
    // The factory's order is copied into wide strings so that std::find can compare it with the
    // wchar_t names of the expected list.
    std::vector<std::wstring> order;
    for (u32 i = 0; i < factory.getNodeClassOrder().size(); ++i)
        order.emplace_back(factory.getNodeClassOrder()[i].c_str());
    // Each class's position in the factory order must be no smaller than the one found before it.
    // If SpriteNode were found at 5 and NineGridSpriteNode at 4, the check on the second would
    // fail.
    size_t previous = 0;
    for (const Expected& c : classes) {
        SCOPED_TRACE(std::wstring(c.name));
        CRefPtr<BaseNode> node =
            CRefPtr<BaseNode>::fromRaw(factory.createNode(c.name, CCreationContext()));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getTypeId(), c.typeId);
        EXPECT_TRUE(node->isKindOf(c.typeId));
        EXPECT_TRUE(node->isKindOf(NodeTypeBase));
        // None of these six classes are controls, even though they all derive from the base kind.
        EXPECT_FALSE(node->isKindOf(NodeTypeControl));
        EXPECT_EQ(node->getClassName(), stringw(c.name));
        EXPECT_EQ(node->getThisClassName(), stringw(c.name));
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(node->getSceneManager(), nullptr);
        // std::find returns the end when a name is missing, which makes the index equal
        // order.size(), and ASSERT_LT stops that case.
        const size_t at =
            static_cast<size_t>(std::find(order.begin(), order.end(), c.name) - order.begin());
        ASSERT_LT(at, order.size());
        EXPECT_GE(at, previous);
        previous = at;
    }
    // A class the game registers later under an engine name does not take it.
    factory.registerNodeClass(L"TextNode", &createPlainNode);
    // The engine's creator still answers, because the node made carries the text node's type id
    // and not the plain node's.
    CRefPtr<BaseNode> text =
        CRefPtr<BaseNode>::fromRaw(factory.createNode(L"TextNode", CCreationContext()));
    EXPECT_EQ(text->getTypeId(), NodeTypeText);
}

TEST(NodeRegistration, EveryClassOfTheEnginesListHasACreatorAndMessageBoxesHaveADefault) {
    CNodeFactory& factory = CNodeFactory::instance();
    CRefPtr<CDeviceBase> device =
        CRefPtr<CDeviceBase>::fromRaw(new CDeviceBase(SDeviceParameters()));
    // The count is an out-parameter filled in by getEngineNodeClasses, and 18 is the length of the
    // list spelled out in the last test.
    u32 count = 0;
    const SNodeClass* classes = getEngineNodeClasses(count);
    EXPECT_EQ(count, 18u);
    for (u32 i = 0; i < count; ++i) {
        SCOPED_TRACE(std::wstring(classes[i].name));
        CRefPtr<BaseNode> node =
            CRefPtr<BaseNode>::fromRaw(factory.createNode(classes[i].name, CCreationContext()));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getTypeId(), classes[i].typeId);
        EXPECT_EQ(node->getClassName(), stringw(classes[i].name));
        EXPECT_TRUE(node->isKindOf(NodeTypeBase));
    }
    // The controls among them are controls.
    for (const wchar_t* name : {L"ButtonNode", L"BackButtonNode", L"CheckBoxNode", L"EditNode",
                                L"ListNode", L"SliderNode", L"ProgressBarNode", L"TabSceneNode"}) {
        CRefPtr<BaseNode> node =
            CRefPtr<BaseNode>::fromRaw(factory.createNode(name, CCreationContext()));
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->isKindOf(NodeTypeControl)) << std::wstring(name);
    }
    // The bar base and the message box are made by no scene file.
    EXPECT_FALSE(factory.isNodeClassRegistered(L"BaseProgressBarNode"));
    EXPECT_FALSE(factory.isNodeClassRegistered(L"MessageBoxNode"));
    // The message box comes from the scene manager's default creator, not from the factory. It is
    // called directly with an empty context and must yield a scene kind.
    SceneManager::MessageBoxCreator creator = SceneManager::getDefaultMessageBoxCreator();
    ASSERT_NE(creator, nullptr);
    CRefPtr<SceneNode> box = CRefPtr<SceneNode>::fromRaw(creator(CCreationContext()));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getTypeId(), NodeTypeMessageBox);
    EXPECT_EQ(box->getClassName(), stringw(L"MessageBoxNode"));
    EXPECT_TRUE(box->isKindOf(NodeTypeScene));
}

// No device is made here: the static list is read as it is, and each row's own creator is called
// without going through the factory.
TEST(EngineNodeClasses, AreListedInRegistrationOrder) {
    u32 count = 0;
    const SNodeClass* classes = getEngineNodeClasses(count);
    const std::vector<std::wstring> expected = {
        L"BaseNode", L"TemplateCollectionNode", L"SpriteNode", L"NineGridSpriteNode", L"TextNode",
        L"ControlNode", L"ButtonNode", L"BackButtonNode", L"CheckBoxNode", L"EditNode", L"ListNode",
        L"SliderNode", L"ProgressBarNode", L"SceneNode", L"TabSceneNode", L"ParticleSystemNode",
        L"SoundNode", L"SpawnerNode"};
    ASSERT_EQ(count, expected.size());
    for (u32 i = 0; i < count; ++i) EXPECT_EQ(classes[i].name, expected[i]);
    // Each row's type id and kinds are its class's own: exactly the ids its nodes answer
    // isKindOf for, its own first.
    for (u32 i = 0; i < count; ++i) {
        SCOPED_TRACE(std::wstring(classes[i].name));
        CRefPtr<BaseNode> node = CRefPtr<BaseNode>::fromRaw(classes[i].creator(CCreationContext()));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getTypeId(), classes[i].typeId);
        EXPECT_EQ(classes[i].kindOf[0], classes[i].typeId);
        std::vector<s32> kinds;
        // A row's kinds end at the first -1 or after MaxKinds entries, whichever comes first.
        for (u32 k = 0; k < SNodeClass::MaxKinds && classes[i].kindOf[k] != -1; ++k)
            kinds.push_back(classes[i].kindOf[k]);
        // Every id from 0 to 99 is probed, so a kind missing from the row or an extra kind
        // answered by the node both fail.
        for (s32 id = 0; id < 100; ++id)
            EXPECT_EQ(node->isKindOf(id), std::find(kinds.begin(), kinds.end(), id) != kinds.end()) << id;
    }
    // Row 8 is CheckBoxNode in the expected list; its chain runs from itself up to the base, then
    // the -1 terminator.
    const s32 checkBoxKinds[] = {NodeTypeCheckBox, NodeTypeButton, NodeTypeControl, NodeTypeBase, -1};
    for (u32 k = 0; k < 5; ++k) EXPECT_EQ(classes[8].kindOf[k], checkBoxKinds[k]) << k;
    EXPECT_EQ(classes[13].typeId, NodeTypeScene);
    // The object class order is kept apart from the node class order, and its first entry is
    // KeyFrame.
    EXPECT_EQ(CNodeFactory::instance().getObjectClassOrder()[0], L"KeyFrame");
}

}  // namespace
