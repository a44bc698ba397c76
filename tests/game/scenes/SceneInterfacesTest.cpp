// The interfaces through which the scenes reach later classes: a node is a play screen, a
// mini-game or a level only with both its kind and its interface; tutorials come from the
// installed game services, which make none unless they can.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"
#include "game/level/IGameLevelInfo.h"
#include "game/scenes/IGamePlayScreen.h"
#include "game/scenes/IMiniGame.h"
#include "tests/game/scenes/GameSceneWorld.h"
#include "tests/game/scenes/RecordingTutorial.h"
#include "tests/support/ScreenStubs.h"

using namespace oskel;
using namespace brasquel;

namespace {

// A scene that claims a kind, with or without the interfaces.
class KindOnlyScene : public SceneNode {
public:
    // Each scene is built with a default creation context and claims only the kind it is given.
    explicit KindOnlyScene(s32 kind) : SceneNode(CCreationContext()), m_kind(kind) {}
    // Answers true for the claimed kind and otherwise defers to SceneNode, so a bare KindOnlyScene
    // has the kind but none of the game interfaces.
    bool isKindOf(s32 typeId) const override {
        return typeId == m_kind || SceneNode::isKindOf(typeId);
    }

private:
    // The type id this scene answers to in isKindOf.
    s32 m_kind;
};

// Has both the play-screen kind and, through the stub, the IGamePlayScreen interface, so it is the
// one case where IGamePlayScreen::of must succeed.
class PlayScreen : public KindOnlyScene, public brasquel::test::StubPlayScreenInfo {
public:
    PlayScreen() : KindOnlyScene(GameNodeTypeGamePlayScene) {}
};

class MiniGame : public KindOnlyScene, public IMiniGame {
public:
    MiniGame() : KindOnlyScene(GameNodeTypeMiniGameScene) {}
    // Always reports success; the tests never call it.
    bool loadConfiguration(const stringc&) override { return true; }
};

// By default has both the level kind and the level info; given another kind, it has the interface
// without the kind.
class Level : public KindOnlyScene, public brasquel::test::StubLevelInfo {
public:
    explicit Level(s32 kind = GameNodeTypeGameLevelScene) : KindOnlyScene(kind) {
        name = L"%Level1_Name%";
        score = 1000;
        expertScore = 1500;
    }
};

}  // namespace

TEST(SceneInterfaces, ANodeIsIdentifiedByItsKindAndItsInterface) {
    auto screen = makeRef<PlayScreen>();
    auto bareScreen = makeRef<KindOnlyScene>(GameNodeTypeGamePlayScene);
    auto miniGame = makeRef<MiniGame>();
    auto bareMiniGame = makeRef<KindOnlyScene>(GameNodeTypeMiniGameScene);
    auto level = makeRef<Level>();
    auto bareLevel = makeRef<KindOnlyScene>(GameNodeTypeGameLevelScene);
    // A node with the level interface but the map kind, which IGameLevelInfo::of must still
    // refuse.
    auto levelOfOtherKind = makeRef<Level>(GameNodeTypeMapScene);

    // The expected value is cast to the interface because, with two bases, the interface pointer
    // need not equal the node's address.
    EXPECT_EQ(IGamePlayScreen::of(screen.get()), static_cast<IGamePlayScreen*>(screen.get()));
    EXPECT_EQ(IGamePlayScreen::of(bareScreen.get()), nullptr);
    EXPECT_EQ(IGamePlayScreen::of(miniGame.get()), nullptr);
    // Every of returns null for a null node.
    EXPECT_EQ(IGamePlayScreen::of(nullptr), nullptr);

    EXPECT_EQ(IMiniGame::of(miniGame.get()), static_cast<IMiniGame*>(miniGame.get()));
    EXPECT_EQ(IMiniGame::of(bareMiniGame.get()), nullptr);
    EXPECT_EQ(IMiniGame::of(screen.get()), nullptr);
    EXPECT_EQ(IMiniGame::of(nullptr), nullptr);

    EXPECT_EQ(IGameLevelInfo::of(level.get()), static_cast<IGameLevelInfo*>(level.get()));
    EXPECT_EQ(IGameLevelInfo::of(bareLevel.get()), nullptr);
    EXPECT_EQ(IGameLevelInfo::of(levelOfOtherKind.get()), nullptr);
    EXPECT_EQ(IGameLevelInfo::of(nullptr), nullptr);
}

TEST(SceneInterfaces, TutorialsComeFromTheInstalledServices) {
    auto host = makeRef<SceneNode>(CCreationContext());
    {
        // While this object is in scope, IGameServices::get returns it; this default makes neither
        // tutorials nor achievements progress.
        brasquel::test::TestGameServices services;
        EXPECT_EQ(IGameServices::get()->createTutorial(host.get(), nullptr, nullptr, true),
                  nullptr);
        EXPECT_EQ(IGameServices::get()->getAchievementsProgress(), nullptr);
    }
    // Services that make tutorials hand each caller a new one with one reference.
    struct TutorialServices : brasquel::test::TestGameServices {
        // Records each host it is asked for and ignores the other arguments.
        ITutorial* createTutorial(BaseNode* h, TemplateCollectionNode*, IContentManager*,
                                  bool) override {
            hosts.push_back(h);
            return new brasquel::test::RecordingTutorial();
        }
        std::vector<BaseNode*> hosts;
    } services;
    // fromRaw takes over the reference that createTutorial hands back, so each tutorial is
    // released with its pointer.
    CRefPtr<ITutorial> first = CRefPtr<ITutorial>::fromRaw(
        IGameServices::get()->createTutorial(host.get(), nullptr, nullptr, true));
    CRefPtr<ITutorial> second = CRefPtr<ITutorial>::fromRaw(
        IGameServices::get()->createTutorial(host.get(), nullptr, nullptr, true));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_NE(first.get(), second.get());
    // One host entry per call, in call order.
    EXPECT_EQ(services.hosts, (std::vector<BaseNode*>{host.get(), host.get()}));
    EXPECT_TRUE(first->load(nullptr, nullptr));
    first->start();
    // Update answers true because updatesUntilEnd starts at -1, which never ends; the call is
    // logged as "update 30".
    EXPECT_TRUE(first->update(30));
    EXPECT_EQ(static_cast<brasquel::test::RecordingTutorial*>(first.get())->calls,
              (std::vector<std::string>{"load", "start", "update 30"}));
}
