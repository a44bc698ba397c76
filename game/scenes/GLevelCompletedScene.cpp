/*
 * Two result screens, one shown after a level and one after a mini-game. Each binds its text rows
 * in onLoaded and resets and fills them in prepare when a scene change enters it. onUpdate runs
 * three phases kept in m_countPhase: a pause, a count-up of score and time toward their final
 * values, and done. OK, Escape and Enter all lead to one guarded close per entry, which leaves
 * through the scene stack. The level screen takes its numbers from the scene given to
 * setLevelScene and reads the profile to show the final credits, open the map after the first
 * level, or play a comic. The mini-game screen takes its numbers from setResults.
 */
#include "game/scenes/GLevelCompletedScene.h"

#include <algorithm>
#include <cwchar>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/IGameLevelInfo.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

namespace {

// A value as the results show it: whole units, "," every three digits.
stringw wholeNumber(f32 value) { return groupDigits(clampToInt(static_cast<f64>(value)), L','); }

stringw wholeTime(f64 ms) {
    // A zero or negative time shows as 0, so the cast to u32 only ever sees a positive value.
    return formatMinutesSeconds(ms > 0.0 ? static_cast<u32>(clampToInt(ms)) : 0u);
}

// The value moved on by the share of the final value that the elapsed time counts, capped.
void countUp(f32& shown, s32 final, u32 elapsedMs, f32 rate) {
    // Each update adds elapsed/1000 × rate × final, so reaching the final value takes 1/rate
    // seconds of update time whatever its size. At 20 ms per update, a final of 1000 grows by 20 ×
    // rate on each update.
    shown += static_cast<f32>(elapsedMs) * 0.001f * rate * static_cast<f32>(final);
    if (shown > static_cast<f32>(final)) shown = static_cast<f32>(final);
}

// The same two keys close both screens.
bool isCloseKey(u32 key) { return key == VirtualKeyEscape || key == VirtualKeyEnter; }

}  // namespace

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GLevelCompletedScene, GameNodeTypeLevelCompletedScene)

const SSceneContract& GLevelCompletedScene::contract() {
    // Built once by the lambda on the first call. Every row needs both its node and a text child
    // named RowText.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, ExpertTimeRow}), NodeTypeBase},
             {contractPath({BodyNode, ExpertTimeRow, RowText}), NodeTypeText},
             {contractPath({BodyNode, TimeRow}), NodeTypeBase},
             {contractPath({BodyNode, TimeRow, RowText}), NodeTypeText},
             {contractPath({BodyNode, TimeScoreRow}), NodeTypeBase},
             {contractPath({BodyNode, TimeScoreRow, RowText}), NodeTypeText},
             {contractPath({BodyNode, ExpertScoreRow}), NodeTypeBase},
             {contractPath({BodyNode, ExpertScoreRow, RowText}), NodeTypeText},
             {contractPath({BodyNode, ScoreRow}), NodeTypeBase},
             {contractPath({BodyNode, ScoreRow, RowText}), NodeTypeText},
             {contractPath({BodyNode, DoneTextNode}), NodeTypeText},
             {contractPath({BodyNode, OkButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {}};
    }();
    return contract;
}

GLevelCompletedScene::GLevelCompletedScene(const CCreationContext& context, BaseNode* parent,
                                           SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

GLevelCompletedScene::~GLevelCompletedScene() = default;

void GLevelCompletedScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    // Each row keeps its node, which is hidden or moved, and the text inside it, which shows the
    // values.
    auto row = [scene](const char* name) {
        SRow found;
        found.node = childOf(scene, name);
        found.text = textChildOf(found.node, RowText);
        return found;
    };
    m_expertTime = row(ExpertTimeRow);
    m_time = row(TimeRow);
    m_timeScore = row(TimeScoreRow);
    m_expertScore = row(ExpertScoreRow);
    m_score = row(ScoreRow);
    m_doneText = textChildOf(scene, DoneTextNode);
}

BaseNode* GLevelCompletedScene::getNode(const char* name) const {
    return childOf(childOf(this, BodyNode), name);
}

TextNode* GLevelCompletedScene::getText(const char* nodeName) const {
    return textChildOf(getNode(nodeName), RowText);
}

// Must be set before the screen is entered: prepare, onUpdate and close read the level through it,
// and fall back to zeros when it is unset.
void GLevelCompletedScene::setLevelScene(BaseNode* level) {
    m_levelScene = CRefPtr<BaseNode>(level);
}

s32 GLevelCompletedScene::getLevelNumber() const {
    IGameLevelInfo* level = IGameLevelInfo::of(m_levelScene.get());
    if (!level) return 0;
    const stringw name = level->getLevelName();
    wchar_t* end = nullptr;
    // wcstol reads the leading decimal digits after any whitespace, so "12" and "12_Forest" both
    // give 12. A name with no leading digits leaves end at the start and gives 0, as does a
    // missing level.
    const long number = std::wcstol(name.c_str(), &end, 10);
    return end == name.c_str() ? 0 : static_cast<s32>(number);
}

void GLevelCompletedScene::prepare() {
    // Runs on every entry, so a second visit starts again from the pause, with the score at 0 and
    // the music not yet started.
    m_countPhase = 1;
    m_phaseTime = 0;
    m_musicStarted = false;
    m_closed = false;
    IGameLevelInfo* level = IGameLevelInfo::of(m_levelScene.get());
    const f32 levelTime = level ? static_cast<f32>(level->getLevelTime()) : 0.0f;
    const f32 levelScore = level ? level->getScoreGain() : 0.0f;
    // The time starts at its final value, so only the score visibly counts up; the score starts at
    // 0.
    m_shownTime = levelTime;
    m_finalTime = clampToInt(static_cast<f64>(levelTime));
    m_shownScore = 0.0f;
    m_finalScore = clampToInt(static_cast<f64>(levelScore));
    const s32 target = level ? level->getLevelScore() : 0;
    // Completion is the level's target only when the gain reaches it. A target of 5000 with a gain
    // of 7200 gives completion 5000 and bonus 2200; a gain of 3000 gives completion 0 and bonus
    // 3000.
    const f32 completion = static_cast<f32>(target) <= levelScore ? static_cast<f32>(target) : 0.0f;
    const f32 bonus = std::max(0.0f, levelScore - completion);
    const s32 limit = level ? level->getLevelTimeLimit() : 0;
    // A replay's gain over the best seldom reaches the completion score: its completion row then
    // says that the completion counted at an earlier finish (its points are in the best).
    const bool countedBefore = m_bestBefore > 0 && target > 0 && completion <= 0.0f;
    setText(m_timeScore.text,
            dashedText(countedBefore ? "LevelCompleted_ComplScoreBeforeTxt"
                                     : "LevelCompleted_ComplScoreTxt",
                       wholeNumber(completion)));
    setText(m_expertScore.text, dashedText("LevelCompleted_BonusScoreTxt", wholeNumber(bonus)));
    setText(m_score.text, dashedText("LevelCompleted_ScoreTxt", wholeNumber(m_shownScore)));
    // The expert time is the level's limit, converted from seconds.
    setText(m_expertTime.text,
            dashedText("LevelCompleted_ExpertTimeTxt", wholeTime(secondsToMs(limit))));
    setText(m_time.text, dashedText("LevelCompleted_TimeTxt", wholeTime(m_shownTime)));
    const s32 number = getLevelNumber();
    auto place = [](BaseNode* node, f32 x, f32 y) {
        if (node) node->setPosition(vector3df(x, y, 1.0f));
    };
    auto hide = [](BaseNode* node) {
        if (node) node->setVisible(false);
    };
    // Levels before FirstTimedLevel show only the score rows, moved into place while the time rows
    // are hidden. LastLevel shows only the time rows, and every other level keeps the file's
    // layout.
    if (number < FirstTimedLevel) {
        hide(m_expertTime.node);
        hide(m_time.node);
        place(m_timeScore.node, 81.0f, 126.0f);
        place(m_expertScore.node, 81.0f, 162.0f);
        place(m_score.node, 81.0f, 283.0f);
    } else if (number == LastLevel) {
        hide(m_timeScore.node);
        hide(m_expertScore.node);
        hide(m_score.node);
        place(m_expertTime.node, 80.0f, 145.0f);
        place(m_time.node, 80.0f, 283.0f);
    }
    setTextWithName(m_doneText, "LevelCompleted_Done", activePlayerName());
}

bool GLevelCompletedScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (!entersThis(event, this)) return false;
    prepare();
    return true;
}

bool GLevelCompletedScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    const GSoundCueIds& cues = GSoundCueIds::get();
    // Both cues are timed by getElapsedTime rather than by the count phases. Each plays at most
    // once while its flag stays set, and prepare clears only the music's flag.
    if (!m_fanfarePlayed && getElapsedTime() > FanfareTime) {
        m_fanfarePlayed = true;
        playCue(cues.AchievementUnlocked);
    }
    if (!m_musicStarted && getElapsedTime() > MusicTime) {
        m_musicStarted = true;
        playCue(cues.MenuMusic, true);
    }
    m_phaseTime += periodMs;
    // Phase 1 waits for PauseTime. The update that ends it does not count yet, because phase 2
    // sits in the else branch.
    if (m_countPhase == 1 && m_phaseTime >= PauseTime) {
        m_countPhase = 2;
        m_phaseTime = 0;
    } else if (m_countPhase == 2) {
        countUp(m_shownTime, m_finalTime, periodMs, CountRate);
        countUp(m_shownScore, m_finalScore, periodMs, CountRate);
        const s32 number = getLevelNumber();
        // The score row of LastLevel is hidden, so only its time is rewritten; levels before
        // FirstTimedLevel rewrite only the score.
        if (number != LastLevel)
            setText(m_score.text, dashedText("LevelCompleted_ScoreTxt", wholeNumber(m_shownScore)));
        if (number >= FirstTimedLevel)
            setText(m_time.text, dashedText("LevelCompleted_TimeTxt", wholeTime(m_shownTime)));
        // Both values must reach their final values before phase 0; from then on nothing is
        // rewritten until the next prepare.
        if (m_shownTime >= static_cast<f32>(m_finalTime) &&
            m_shownScore >= static_cast<f32>(m_finalScore)) {
            m_countPhase = 0;
            m_phaseTime = 0;
        }
    }
    return true;
}

void GLevelCompletedScene::close() {
    if (m_closed) return;  // one close per entry, however many requests are queued
    m_closed = true;
    // A reference on this scene is held until close returns, across the scene changes it starts.
    CRefPtr<BaseNode> self(this);
    clearUpperLayer();
    CProfile* profile = activeProfile();
    const s32 maxUnlocked = profile ? profile->getInt(ProfileKeyMaxUnlockedLevelIndex) : 0;
    const s32 levelIndex = profile ? profile->getInt(ProfileKeyLevelIndex) : 0;
    // Read before anything changes: only a level index at or beyond the highest unlocked one can
    // lead to a comic.
    const bool comicCandidate = profile && levelIndex >= maxUnlocked;
    // The final level with the credits flag set clears and saves the flag first, so this route is
    // taken once per profile. It goes back three links and skips the map and the comic.
    if (getLevelNumber() == LastLevel && profile && profile->getBool(ProfileKeyShowFinalCredits)) {
        profile->setBool(ProfileKeyShowFinalCredits, false);
        if (!profile->save()) CLogger::instance().log("Unable to save the profiles", LogWarning);
        goBack(3);
        return;
    }
    // The scene reached: two links below the play screen.
    SceneNode* reached = getPreviousScene();
    // Walked before goBack(2) changes the stack: starting from the previous scene, two more links
    // down.
    for (int i = 0; i < 2 && reached; ++i) reached = reached->getPreviousScene();
    goBack(2);
    // After the first level the map opens, unless the level was started from the map.
    if (levelIndex == 1 && !(reached && reached->isKindOf(GameNodeTypeMapScene)))
        switchToSceneFile(MapFile, false, stateId("NavFrom"), stateId("NavTo"));
    // Reached after the map switch above, so for level 1 a comic is switched to after the map; a
    // level that is not a comic candidate stops here.
    if (!comicCandidate) return;
    IGameServices* services = IGameServices::get();
    ComicsConfiguration* comics = services ? services->getComicsConfiguration() : nullptr;
    ComicsEntry* entry = comics ? comics->find(levelIndex) : nullptr;
    // With no comics table, no entry for this index, or an empty path, close ends after going back
    // in the stack.
    if (!entry || entry->ScenePath.empty()) return;
    // The wide scene path is converted to UTF-8 for the file switch.
    switchToSceneFile(stringc(toUtf8(entry->ScenePath.c_str()).c_str()), false, stateId("NavFrom"),
                      stateId("NavTo"));
}

bool GLevelCompletedScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    // Only the OK button closes; any other press the base class did not take returns false.
    if (!isNamed(eventNode(event), OkButton)) return false;
    close();
    return true;
}

bool GLevelCompletedScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    if (!isCloseKey(eventKey(event))) return false;
    close();
    return true;
}

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GMiniCompletedScene, GameNodeTypeMiniCompletedScene)

const SSceneContract& GMiniCompletedScene::contract() {
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        using Rows = GLevelCompletedScene;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{Rows::BodyNode, NodeTypeBase},
             {contractPath({Rows::BodyNode, Rows::TimeRow}), NodeTypeBase},
             {contractPath({Rows::BodyNode, Rows::TimeRow, Rows::RowText}), NodeTypeText},
             {contractPath({Rows::BodyNode, Rows::ScoreRow}), NodeTypeBase},
             {contractPath({Rows::BodyNode, Rows::ScoreRow, Rows::RowText}), NodeTypeText},
             {contractPath({Rows::BodyNode, Rows::DoneTextNode}), NodeTypeText},
             {contractPath({Rows::BodyNode, Rows::OkButton}), NodeTypeButton,
              EContractNeed::KeyedWay}},
            {}};
    }();
    return contract;
}

GMiniCompletedScene::GMiniCompletedScene(const CCreationContext& context, BaseNode* parent,
                                         SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

// Uses the level screen's node names but binds only the time and score rows.
void GMiniCompletedScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    using Rows = GLevelCompletedScene;
    BaseNode* scene = childOf(this, Rows::BodyNode);
    m_timeNode = childOf(scene, Rows::TimeRow);
    m_timeText = textChildOf(m_timeNode, Rows::RowText);
    m_scoreNode = childOf(scene, Rows::ScoreRow);
    m_scoreText = textChildOf(m_scoreNode, Rows::RowText);
    m_doneText = textChildOf(scene, Rows::DoneTextNode);
}

// The values are only stored here. prepare copies them into the final values on entry, so they
// must be set before the scene change starts.
void GMiniCompletedScene::setResults(s32 code, s32 timeMs, s32 score) {
    m_resultCode = code;
    m_resultTime = timeMs;
    m_resultScore = score;
}

void GMiniCompletedScene::showValues() {
    setText(m_scoreText, dashedText("LevelCompleted_ScoreTxt", wholeNumber(m_shownScore)));
    setText(m_timeText, dashedText("LevelCompleted_TimeTxt", wholeTime(m_shownTime)));
}

void GMiniCompletedScene::prepare() {
    // The fanfare plays at once on every entry, unlike the timed cue of the level screen.
    playCue(GSoundCueIds::get().AchievementUnlocked);
    m_countPhase = 1;
    m_phaseTime = 0;
    m_closed = false;
    // Here both values count up from 0, the time included.
    m_shownTime = 0.0f;
    m_finalTime = m_resultTime;
    m_shownScore = 0.0f;
    m_finalScore = m_resultScore;
    showValues();
    setTextWithName(m_doneText, "LevelCompleted_Done", activePlayerName());
}

bool GMiniCompletedScene::onSceneChangeStarted(CEvent* event) {
    const bool base = GBaseSceneNode::onSceneChangeStarted(event);
    // A change that does not enter this scene passes the base result through unchanged.
    if (!entersThis(event, this)) return base;
    prepare();
    return true;
}

bool GMiniCompletedScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    m_phaseTime += periodMs;
    if (m_countPhase == 1 && m_phaseTime >= GLevelCompletedScene::PauseTime) {
        m_countPhase = 2;
        m_phaseTime = 0;
    } else if (m_countPhase == 2) {
        countUp(m_shownTime, m_finalTime, periodMs, GLevelCompletedScene::CountRate);
        countUp(m_shownScore, m_finalScore, periodMs, GLevelCompletedScene::CountRate);
        showValues();
        if (m_shownTime >= static_cast<f32>(m_finalTime) &&
            m_shownScore >= static_cast<f32>(m_finalScore)) {
            m_countPhase = 0;
            m_phaseTime = 0;
        }
    }
    // The mini-game's records that could not be written are told over its results.
    static_cast<void>(tellSaveFailure());
    return true;
}

void GMiniCompletedScene::close() {
    if (m_closed) return;  // one close per entry
    m_closed = true;
    clearUpperLayer();
    // Goes back two links, with no profile, map or comic handling.
    goBack(2);
}

bool GMiniCompletedScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    if (!isNamed(eventNode(event), GLevelCompletedScene::OkButton)) return false;
    close();
    return true;
}

bool GMiniCompletedScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    if (!isCloseKey(eventKey(event))) return false;
    close();
    return true;
}

}  // namespace brasquel
