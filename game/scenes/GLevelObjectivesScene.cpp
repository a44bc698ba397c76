/*
 * Fills the objectives panel each time it is entered and keeps the level's music going once the
 * panel has been up for a while. onLoaded binds the texts and pictures under the body. On entry,
 * fill reads the level held by setLevelScene and the active profile's level index. After
 * MusicWait, onUpdate asks the scene below to start its level music, and the OK button goes back.
 */
#include "game/scenes/GLevelObjectivesScene.h"

#include "engine/core/StringUtils.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/level/IGameLevelInfo.h"
#include "game/scenes/IGamePlayScreen.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

namespace {

void show(BaseNode* node, bool visible) {
    if (node) node->setVisible(visible);
}

// With no active profile the index is 0, which fill treats as the first level: the welcome is
// shown and the objectives are reduced.
s32 activeLevelIndex() {
    CProfile* profile = activeProfile();
    return profile ? profile->getInt(ProfileKeyLevelIndex) : 0;
}

}  // namespace

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GLevelObjectivesScene, GameNodeTypeLevelObjectivesScene)

const SSceneContract& GLevelObjectivesScene::contract() {
    // The lambda builds the contract on the first call only, and later calls return the same
    // object. Each entry pairs a path under the body with the node type expected there, and only
    // the OK button is marked KeyedWay.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, LevelTextNode}), NodeTypeText},
             {contractPath({BodyNode, WelcomeTextNode}), NodeTypeText},
             {contractPath({BodyNode, InfoTextNode}), NodeTypeText},
             {contractPath({BodyNode, ClockNode}), NodeTypeBase},
             {contractPath({BodyNode, ExpertTimeTextNode}), NodeTypeText},
             {contractPath({BodyNode, GoldStarNode}), NodeTypeBase},
             {contractPath({BodyNode, ExpertScoreTextNode}), NodeTypeText},
             {contractPath({BodyNode, SilverStarNode}), NodeTypeBase},
             {contractPath({BodyNode, ScoreTextNode}), NodeTypeText},
             {contractPath({BodyNode, OkButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {}};
    }();
    return contract;
}

GLevelObjectivesScene::GLevelObjectivesScene(const CCreationContext& context, BaseNode* parent,
                                             SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    setBackByKey(true);
}

GLevelObjectivesScene::~GLevelObjectivesScene() = default;

void GLevelObjectivesScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    m_levelText = textChildOf(scene, LevelTextNode);
    m_welcomeText = textChildOf(scene, WelcomeTextNode);
    m_infoText = textChildOf(scene, InfoTextNode);
    m_clockNode = childOf(scene, ClockNode);
    m_expertTimeText = textChildOf(scene, ExpertTimeTextNode);
    m_gStarNode = childOf(scene, GoldStarNode);
    m_expertScoreText = textChildOf(scene, ExpertScoreTextNode);
    m_sStarNode = childOf(scene, SilverStarNode);
    m_scoreText = textChildOf(scene, ScoreTextNode);
}

void GLevelObjectivesScene::setLevelScene(BaseNode* level) {
    m_levelScene = CRefPtr<BaseNode>(level);
}

void GLevelObjectivesScene::fill() {
    // The cue plays before the check below, so it sounds even without a level or its
    // configuration. In that case every text keeps what it held before.
    playCue(GSoundCueIds::get().ObjectivesWindow);
    IGameLevelInfo* level = IGameLevelInfo::of(m_levelScene.get());
    if (!level || !level->hasLevelConfiguration()) return;
    setText(m_levelText, dictionaryText("GamePlay_LEVEL", level->getLevelName()));
    const s32 levelIndex = activeLevelIndex();
    if (m_welcomeText) {
        // The welcome is shown only on level index 0 and hidden on any other index, so a panel
        // reused for a later level drops it.
        m_welcomeText->setVisible(levelIndex == 0);
        if (levelIndex == 0)
            setTextWithName(m_welcomeText, "MainMenu_WelcomeTxt", activePlayerName());
    }
    setText(m_infoText, level->getLevelDescription());
    // The limit is in seconds: 90 becomes 90000 ms, cast to unsigned, before it is formatted.
    const s32 seconds = level->getLevelTimeLimit();
    setText(m_expertTimeText,
            dashedText("Obj_ExpertTimeTxt",
                       formatMinutesSeconds(static_cast<u32>(secondsToMs(seconds)))));
    setText(m_expertScoreText,
            dashedText("Obj_ExpertScoreTxt", groupDigits(level->getLevelExpertScore(), L',')));
    setText(m_scoreText, dashedText("Obj_ScoreTxt", groupDigits(level->getLevelScore(), L',')));
    // Indices 0 to 2 get the reduced panel: the clock, expert time, silver star and score are
    // hidden, while the gold star and expert score stay. This block only hides; nothing in fill
    // shows them again.
    if (levelIndex < FullObjectivesLevel) {
        show(m_clockNode, false);
        show(m_expertTimeText, false);
        show(m_sStarNode, false);
        show(m_scoreText, false);
    }
}

bool GLevelObjectivesScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    // The base handler runs for every scene change. Only a change that enters this panel fills it,
    // and any other change reports false.
    if (!entersThis(event, this)) return false;
    fill();
    return true;
}

bool GLevelObjectivesScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // For the first 2000 ms after entry the music is left alone. After that, every update checks
    // again, so music that stops is restarted while the panel is up.
    if (getElapsedTime() < MusicWait) return true;
    IGamePlayScreen* play = IGamePlayScreen::of(getPreviousScene());
    if (play && !play->isLevelMusicPlaying()) play->playLevelMusic();
    return true;
}

bool GLevelObjectivesScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    // The base handler sees the press first. Only the OK button closes the panel; other presses
    // are reported unhandled.
    if (!isNamed(eventNode(event), OkButton)) return false;
    goBack(0);
    return true;
}

}  // namespace brasquel
