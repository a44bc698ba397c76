#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/CRandom.h"
#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneNode.h"
#include "tests/nodes/NodeContent.h"

namespace oskel::test {

// A fixture of the node tests: the node content loaded, a shown scene, the random generator
// seeded first. Nodes are placed in the scene and the scene is drawn as a frame draws it.
class ShownSceneTest : public ::testing::Test {
protected:
    // placeAt: where place() puts a node when the test names no place (none: where the node is).
    explicit ShownSceneTest(u32 seed, std::optional<vector3df> placeAt = std::nullopt)
        : m_placeAt(placeAt) {
        CRandom::instance().seed(seed);
        scene = content.showScene();
    }

    // A new node of the class in the scene, at the fixture's place.
    template <class T>
    CRefPtr<T> place() {
        return place<T>(m_placeAt);
    }
    // A new node of the class in the scene, at the place (none: where the node is).
    template <class T>
    CRefPtr<T> place(std::optional<vector3df> at) {
        auto node = makeRef<T>(CCreationContext(content.manager, ""));
        if (at) node->setPosition(*at);
        scene->addChild(node.get());
        return node;
    }

    void draw() {
        DrawList list;
        scene->render(list);
    }

    NodeContentFixture content;
    SceneNode* scene = nullptr;

private:
    std::optional<vector3df> m_placeAt;
};

}  // namespace oskel::test
