/*
 * Provides the shared base of the mini-game scenes. Entering the scene starts a visit, resets the
 * time and moves the phase to Intro. onUpdate then moves it to Briefing after the intro delay, and
 * the first click in the briefing moves it to Playing. Configuration is read from an XML file,
 * which fills the time limit and expert score and hands other elements to readCustomConfig in each
 * game. finish runs once per visit: it applies the completion to the active profile, saves it and
 * opens the completed panel with the results. It also holds helpers for the found-star effect,
 * reversed hint paths and hint-path files.
 */
#include "game/minigames/GMiniGameScene.h"

#include <cmath>
#include <string>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpawnerNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/FileValues.h"
#include "game/config/GCompletionRules.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GLevelPaths.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GSceneSupport.h"
#include "game/world/GShieldStarNode.h"

namespace brasquel {

using namespace oskel;

namespace {

CFileSystem* fileSystem() {
    IGameServices* services = IGameServices::get();
    // Without game services there is no file system, and the loaders below then fail quietly.
    return services ? services->getFileSystem() : nullptr;
}

}  // namespace

GMiniGameScene* asMiniGameScene(BaseNode* node) {
    return node && node->isKindOf(GameNodeTypeMiniGameScene) ? static_cast<GMiniGameScene*>(node)
                                                             : nullptr;
}

GMiniGameScene::GMiniGameScene(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    setUpdatePeriod(BaseUpdatePeriod);
}

GMiniGameScene::~GMiniGameScene() = default;

// The scene never yields a copy.
BaseNode* GMiniGameScene::clone(BaseNode*, SceneManager*) const { return nullptr; }

OSKEL_DEFINE_NODE_IDENTITY(GMiniGameScene, GameNodeTypeMiniGameScene, GBaseSceneNode)

SSceneContract GMiniGameScene::sceneContract() {
    return {nullptr,
            nullptr,
            {{ScenePath, NodeTypeControl},
             {UiPath, NodeTypeBase},
             {LinetPath, NodeTypeBase},
             {LinetTextPath, NodeTypeBase},
             {MenuButtonPath, NodeTypeButton, EContractNeed::Way},
             {GamePath, NodeTypeControl}},
            {{ScenePath, scenes::navigationStates()},
             {LinetPath, {DisappearState}},
             {LinetTextPath, {AppearState, DisappearState}}}};
}

void GMiniGameScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    m_linet = nodeAt(LinetPath);
    m_linetText = nodeAt(LinetTextPath);
}

void GMiniGameScene::copyFrom(const BaseNode* source, SceneManager* manager) {
    GBaseSceneNode::copyFrom(source, manager);
}

bool GMiniGameScene::onSceneChangeStarted(CEvent* event) {
    if (GBaseSceneNode::onSceneChangeStarted(event)) return true;
    // Events that enter another scene are left to others.
    if (!entersThis(event, this)) return false;
    beginVisit();
    scenes::playCue(GSoundCueIds::get().MiniGamesMusic, true);
    // The time is reset before startVisit, so each game starts its visit at zero. The phase is set
    // last, so Intro hides the briefing text.
    setGameTime(0);
    startVisit();
    setPhase(MiniGamePhase::Intro);
    return true;
}

bool GMiniGameScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    if (!scenes::isNamed(scenes::eventNode(event), leafOf(MenuButtonPath))) return false;
    // Back past the loading screen to the scene the game came from: the map, or for the auction
    // the comic that handed over to it (which goes on where it stopped). A count of 1 goes back
    // two scenes; with no scene there the game stays.
    static_cast<void>(goBack(1, transitionStates().NavBackFrom, transitionStates().NavBackTo));
    return true;
}

// Play clicks count only in the Playing phase. The first click during the briefing starts play but
// is itself ignored.
bool GMiniGameScene::takesPlayClick() {
    switch (m_phase) {
        case MiniGamePhase::None:
        case MiniGamePhase::Intro:
            return false;
        case MiniGamePhase::Briefing:
            setPhase(MiniGamePhase::Playing);
            return false;
        case MiniGamePhase::Playing:
            break;
    }
    return true;
}

void GMiniGameScene::finishWithExpertScore() {
    setScore(getExpertScore());
    finish();
}

BaseNode* GMiniGameScene::nodeAt(const char* path) const { return childAtPath(this, path); }

TextNode* GMiniGameScene::textAt(const char* path) const {
    BaseNode* node = nodeAt(path);
    return node && node->isKindOf(NodeTypeText) ? static_cast<TextNode*>(node) : nullptr;
}

ControlNode* GMiniGameScene::controlAt(const char* path) const {
    BaseNode* node = nodeAt(path);
    return node && node->isKindOf(NodeTypeControl) ? static_cast<ControlNode*>(node) : nullptr;
}

bool GMiniGameScene::loadConfiguration(const stringc& folder) {
    stringc path = folder;
    // The folder is joined as given, so it must end with a separator.
    path += ConfigurationFile;
    CFileSystem* files = fileSystem();
    CXmlReader* reader = files ? files->createXmlReader(path) : nullptr;
    if (!reader) {
        CLogger::instance().logHint("Unable to find configuration for the minigame", folder.c_str(),
                                    LogError);
        return false;
    }
    // The reader is dropped whatever the reading returned.
    const bool whole = readConfiguration(reader);
    reader->drop();
    return whole;
}

bool GMiniGameScene::readConfiguration(CXmlReader* reader) {
    if (!reader) return false;
    const config::FileValues values(reader);
    stringw root;
    bool ended = false;
    // The loop stops at the end of MiniGame or at the end of input.
    while (!ended && reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElementEnd) {
            // Any other end tag is passed over.
            ended = reader->getNodeName() == stringw(L"MiniGame");
            continue;
        }
        if (type != XmlNodeElement) continue;
        const stringw& name = reader->getNodeName();
        if (root.empty()) {
            root = name;
            // An empty MiniGame element has no end tag, so it counts as ended at once.
            if (name == stringw(L"MiniGame") && reader->isEmptyElement()) ended = true;
        }
        if (name == stringw(L"MaxLevelTime")) {
            // A value that is not a number leaves the previous limit in place.
            if (values.isNumberAttribute(reader, L"Value"))
                m_maxLevelTime = reader->getAttributeValueAsInt(L"Value", m_maxLevelTime);
        } else if (name == stringw(L"ExpertScore")) {
            m_expertScore =
                values.intAttribute(reader, L"Value", config::ScoreBounds, m_expertScore);
        } else {
            // Every other element, the MiniGame root included, goes to the game's own reader.
            readCustomConfig(reader);
        }
    }
    // Whatever the file gave, the game gets a time limit it can be played in.
    m_maxLevelTime = values.clamp("MaxLevelTime Value", m_maxLevelTime, TimeLimitBounds);

    const char* damage = nullptr;
    // The first matching reason is reported. Values read before the damage are kept either way.
    if (root.empty())
        damage = "it holds no element";
    else if (root != stringw(L"MiniGame"))
        damage = "its root element is not \"MiniGame\"";
    else if (!ended)
        damage = "it ends before the end of \"MiniGame\"";
    if (!damage) return true;
    stringc hint = values.getFile();
    hint += ": ";
    hint += damage;
    CLogger::instance().logHint("Mini-game configuration is damaged, what could be read is kept",
                                hint.c_str(), LogError);
    return false;
}

void GMiniGameScene::readCustomConfig(CXmlReader*) {}

void GMiniGameScene::setPhase(MiniGamePhase phase) {
    m_phase = phase;
    // Each phase change restarts the phase timer that onUpdate checks.
    m_phaseTime = 0;
    switch (phase) {
        case MiniGamePhase::Intro:
            if (m_linetText) {
                // Intro hides the text by tint; Briefing then plays its appear state.
                m_linetText->setTintColor(HiddenTextColor);
                m_linetText->markColorDirty();
            }
            break;
        case MiniGamePhase::Briefing:
            if (m_linetText) m_linetText->playState(nameIdOf(AppearState));
            break;
        case MiniGamePhase::Playing:
            if (m_linet) m_linet->playState(nameIdOf(DisappearState));
            if (m_linetText) m_linetText->playState(nameIdOf(DisappearState));
            break;
        case MiniGamePhase::None:
            break;
    }
}

bool GMiniGameScene::onUpdate(u32 periodMs) {
    static_cast<void>(GBaseSceneNode::onUpdate(periodMs));
    m_phaseTime += periodMs;
    // m_phaseTime sums the update periods, so Intro ends at the first update where the sum reaches
    // m_introDelay.
    if (m_phase == MiniGamePhase::Intro && m_phaseTime >= m_introDelay)
        setPhase(MiniGamePhase::Briefing);
    return true;
}

void GMiniGameScene::finish() {
    // A game ends once per visit: a completed scene that does not open leaves the game on
    // screen, and the progress keys must not move again.
    if (m_finished) return;
    m_finished = true;

    s32 gain = 0;
    if (CProfile* profile = scenes::activeProfile()) {
        const SCompletionResult result = applyLevelCompletion(
            profile, m_score, static_cast<s32>(m_gameTime), CompletionByMiniGame);
        if (result.applied) {
            // gain counts only improvement. For example, a previous score of 300 and a new one of
            // 500 give 200; a lower score gives 0.
            if (m_score > result.previousScore) gain = m_score - result.previousScore;
            // One that fails is told over the results.
            static_cast<void>(scenes::saveProfile(profile));
            IGameServices* services = IGameServices::get();
            if (GExternalHooks* hooks = services ? services->getExternalHooks() : nullptr)
                hooks->onLevelCompleted(profile->getString(ProfileKeyLevelName),
                                        decimalText(static_cast<s32>(m_gameTime / 1000)));
        }
    }

    IContentManager* content = getContentManager();
    CResource* loaded = content
                            ? content->getContentByPath(
                                  TypeCodeSceneNode, stringc(GMiniCompletedScene::SceneFile), true)
                            : nullptr;
    BaseNode* node = loaded && loaded->getTypeCode() == TypeCodeSceneNode
                         ? static_cast<BaseNode*>(loaded)
                         : nullptr;
    // The panel is opened only when the loaded scene is of the completed-scene kind.
    if (node && node->isKindOf(GameNodeTypeMiniCompletedScene)) {
        auto* completed = static_cast<GMiniCompletedScene*>(node);
        completed->setResults(m_maxLevelTime, static_cast<s32>(m_gameTime), gain);
        static_cast<void>(switchToPanel(completed, scenestack::MiniGameCompleted));
    } else {
        // The result is kept; the game's own menu button leads back to the map.
        static_cast<void>(tellScreenNotOpened(GMiniCompletedScene::SceneFile));
    }
    // The loaded scene is dropped on both branches.
    if (loaded) loaded->drop();
}

void GMiniGameScene::playFoundEffect(const BaseNode* item, SpawnerNode* spawner) const {
    if (!item || !spawner) return;
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    BaseNode* found = templates ? templates->findNamedTemplate(nameIdOf(FoundStarTemplate),
                                                               GameNodeTypeShieldStarNode)
                                : nullptr;
    // Without the star template there is no effect.
    if (!found) return;
    auto* star = static_cast<GShieldStarNode*>(found);

    const vector3df& bounds = item->getBounds();
    const f32 w = bounds.X;
    const f32 h = bounds.Y;
    // Stars of smaller items accelerate sooner. For example, a 60 by 40 item gives s = 20, v = 240
    // and an end time of 420.
    const f32 s = (w < h ? w : h) * 0.5f;
    const f32 v = s * 8.0f + 80.0f;
    star->Accel1StartTimeRange = vector2df(v, v);
    star->Accel1EndTimeRange = vector2df(v + 180.0f, v + 180.0f);

    // The spawn rate grows with the item's size, with a floor of 250. For example, 60 + 40 gives
    // 150, which is raised to 250, while 200 by 150 gives 525.
    f32 rate = std::trunc(std::trunc(w + h) * 1.5f);
    if (rate < 250.0f) rate = 250.0f;
    spawner->setObjectsPerSecRange(vector2df(rate, rate));

    const vector3df& p = item->getPosition();
    spawner->setPosition(vector3df(p.X + w * 0.5f, p.Y + h * 0.5f, p.Z + bounds.Z * 0.5f));
    spawner->markTransformDirty();
    // Clears the stars of an earlier find before the effect plays again.
    spawner->removeAllChildren();
    spawner->playState(nameIdOf(FoundEffectState));
}

GPathMovableNode::PathPoints GMiniGameScene::reversedPathPoints(const GLevelPath& path,
                                                                u32 repeats) {
    GPathMovableNode::PathPoints points;
    // The path is walked backwards, once for each repeat. For example, points A, B, C with 2
    // repeats give C, B, A, C, B, A.
    points.reserve(path.Points.size() * repeats);
    for (u32 r = 0; r < repeats; ++r)
        for (auto it = path.Points.rbegin(); it != path.Points.rend(); ++it)
            points.emplace_back(it->x, it->y);
    return points;
}

bool GMiniGameScene::readHintPaths(CXmlReader* reader, GLevelPaths& paths) const {
    const stringw& value = reader->getAttributeValue(L"Value");
    // An empty Value attribute means no hint-path file.
    if (value.empty()) return false;
    CFileSystem* files = fileSystem();
    CXmlReader* file = files ? files->createXmlReader(narrowLowBytes(value.c_str())) : nullptr;
    if (!file) return false;
    // The result of paths.read is ignored; true means only that the file opened.
    static_cast<void>(paths.read(file));
    file->drop();
    return true;
}

}  // namespace brasquel
