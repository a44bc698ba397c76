// Every scene contract of the game against copies of its file that lack its nodes, on the real
// content loaded as the game loads it (the campaign levels' world). The list of the nodes that
// are ways on or off of their screens (or hold one) is written out here, file by file, with what
// losing each does: where none of the screen's keys gives that way, the copy is refused with a
// line naming the file and the node, and the real screen that opens it leaves the player
// somewhere to go: told in a message box where the game tells it (the box whole on the screen and
// drawn above the scene it stands over), and once the box is closed on a screen that takes input
// (or, for the main menu, out of the game). Where a key gives the same way, the copy loads with a
// line naming the node, the screen opens as the game opens it, and the key leads where the
// control leads the whole screen. A file that does not load at all (cut short) is told the same
// way by every screen that opens it. A copy that lacks every other node the screen binds loads,
// with a line naming the file and each node, and the screen opens; contracts that repeat
// another's nodes (the campaign levels, the comic pages) are tried once for those.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/CContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/MessageBoxNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneContract.h"
#include "engine/scene/SceneManager.h"
#include "game/app/GSceneContracts.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/level/model/GGameEvents.h"
#include "game/minigames/GMiniGameScene.h"
#include "game/play/GPlayScreenNames.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GComicsScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMainMenuScene.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/GSelectPlayerScene.h"
#include "tests/game/play/CampaignWorld.h"

namespace brasquel::test {

// The world of the campaign levels' program, loaded once for its tests.
extern CampaignWorld* g_world;

namespace {

namespace fs = std::filesystem;

using Problems = std::vector<std::string>;

// The log lines of a refused file and of a node it lacks.
constexpr const char* WayLine = "Scene file lacks its screen's way on or off: not loaded";
constexpr const char* BindsLine = "Scene file lacks a node its screen binds";
constexpr const char* NotLoadedLine = "Content file not loaded";
// What a renamed node's name ends with.
constexpr const char* RenamedSuffix = "Renamed";
// How long a screen may take to open, and a box to show or go.
constexpr u32 WaitMs = 4000;
// The design screen, on which a box must stand whole.
constexpr f32 DesignRight = 1024.0f;
constexpr f32 DesignBottom = 768.0f;
// The mini-game the mini-games' screens are opened through.
constexpr const char* MiniGameFolder = "minigame_hidden1";
// The campaign level the play screen's screens are opened over.
constexpr const char* LevelFolder = "levels/level1/";

// The game's services with the developer keys on and an achievements tracker of their own, over
// the world's tables, files and managers (installed while they live): what a player who has
// typed the access code meets, and the pop-ups a level's end shows.
struct PlayerServices : TestGameServices {
    explicit PlayerServices(const TestGameServices& world) {
        comics = world.comics;
        upgrades = world.upgrades;
        scores = world.scores;
        buildings = world.buildings;
        hooks = world.hooks;
        logos = world.logos;
        groups = world.groups;
        dictionary = world.dictionary;
        sceneManager = world.sceneManager;
        worldSceneManager = world.worldSceneManager;
        fileSystem = world.fileSystem;
        registerClasses = world.registerClasses;
    }
    bool developerKeysEnabled() const override { return true; }
    GAchievementsProgress* getAchievementsProgress() const override { return progress.get(); }

    CRefPtr<GAchievementsProgress> progress = makeRef<GAchievementsProgress>();
};

// The least and the most depth of what the tree draws in sight (its texts and pictures).
void drawnDepths(const BaseNode* node, f32& least, f32& most) {
    if (!node->isVisible()) return;
    if (node->isKindOf(NodeTypeText) || node->isKindOf(NodeTypeSprite) ||
        node->isKindOf(NodeTypeNineGridSprite)) {
        least = std::min(least, node->getDepth());
        most = std::max(most, node->getDepth());
    }
    for (const BaseNode* child : node->getChildren()) drawnDepths(child, least, most);
    if (node->isKindOf(NodeTypeControl))
        if (const ControlNode* look = static_cast<const ControlNode*>(node)->getTemplateInstance())
            drawnDepths(look, least, most);
}

// A path of names, '/' between them.
std::string pathOf(std::initializer_list<const char*> names) {
    std::string path;
    for (const char* name : names) path += (path.empty() ? "" : "/") + std::string(name);
    return path;
}

// The node's path holds a way of the contract (whether a key gives it too or not): it is one, or
// one lies below it.
bool holdsWay(const SSceneContract& contract, const SContractNode& node) {
    const std::string path = node.path;
    for (const SContractNode& other : contract.nodes) {
        if (other.need == EContractNeed::Filled) continue;
        const std::string way = other.path;
        if (way == path || way.rfind(path + "/", 0) == 0) return true;
    }
    return false;
}

// A contract that repeats the nodes of one before it in the table.
bool repeatsEarlier(const SSceneContract& contract) {
    for (const SSceneContract& other : gameSceneContracts()) {
        if (&other == &contract) return false;
        if (std::string(other.rootClass) != contract.rootClass ||
            other.nodes.size() != contract.nodes.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < other.nodes.size() && same; ++i)
            same = std::string(other.nodes[i].path) == contract.nodes[i].path &&
                   other.nodes[i].need == contract.nodes[i].need;
        if (same) return true;
    }
    return false;
}

// A scene file's text as the scene writer lays it out: each node an element "SceneNode" whose
// class is its ClassOverride (else its Type) and whose name is its first "Name" property; the
// copies of a test rename nodes in it without reading it as a tree.
class SceneText {
public:
    static constexpr size_t None = static_cast<size_t>(-1);

    explicit SceneText(const std::string& text) : m_text(text) {
        std::vector<size_t> open;
        for (size_t at = m_text.find('<'); at != std::string::npos; at = m_text.find('<', at + 1)) {
            if (m_text.compare(at, 12, "</SceneNode>") == 0) {
                if (!open.empty()) open.pop_back();
                continue;
            }
            if (m_text.compare(at, 11, "<SceneNode ") != 0) continue;
            const size_t end = m_text.find('>', at);
            if (end == std::string::npos) break;
            const std::string tag = m_text.substr(at, end - at);
            SElement element;
            element.tagAt = at;
            element.tagLength = end - at;
            element.parent = open.empty() ? None : open.back();
            element.className = attribute(tag, "ClassOverride");
            if (element.className.empty()) element.className = attribute(tag, "Type");
            const std::string marker = "<string Name=\"Name\" Value=\"";
            const size_t name = m_text.find(marker, end);
            const size_t next = m_text.find("SceneNode", end);
            if (name != std::string::npos && name < next) {
                element.nameAt = name + marker.size();
                element.nameLength = m_text.find('"', element.nameAt) - element.nameAt;
            }
            m_elements.push_back(element);
            if (tag.back() != '/') open.push_back(m_elements.size() - 1);
        }
    }

    std::string name(size_t element) const {
        const SElement& e = m_elements[element];
        return e.nameAt == None ? std::string() : m_text.substr(e.nameAt, e.nameLength);
    }
    // The contract's places: the root, or for a control's contract each element of its class.
    std::vector<size_t> places(const char* rootClass) const {
        if (m_elements.empty()) return {};
        if (!rootClass || m_elements[0].className == rootClass) return {0};
        std::vector<size_t> found;
        for (size_t i = 1; i < m_elements.size(); ++i)
            if (m_elements[i].className == rootClass) found.push_back(i);
        return found;
    }
    // The element at the path of names below the element, or None.
    size_t at(size_t element, const std::string& path) const {
        size_t from = 0;
        while (element != None && from <= path.size()) {
            const size_t end = path.find('/', from);
            const std::string wanted =
                path.substr(from, end == std::string::npos ? end : end - from);
            size_t child = None;
            for (size_t i = element + 1; i < m_elements.size() && child == None; ++i)
                if (m_elements[i].parent == element && name(i) == wanted) child = i;
            element = child;
            if (end == std::string::npos) break;
            from = end + 1;
        }
        return element;
    }
    // The text with the elements' names ending in the suffix.
    std::string renamed(std::vector<size_t> elements, const char* suffix) const {
        std::sort(elements.begin(), elements.end(), [this](size_t a, size_t b) {
            return m_elements[a].nameAt > m_elements[b].nameAt;
        });
        std::string text = m_text;
        for (size_t element : elements) {
            const SElement& e = m_elements[element];
            text.insert(e.nameAt + e.nameLength, suffix);
        }
        return text;
    }

    // The text with the element of another class (its Type that class, its ClassOverride gone).
    std::string retyped(size_t element, const std::string& type) const {
        const SElement& e = m_elements[element];
        std::string tag = m_text.substr(e.tagAt, e.tagLength);
        for (const char* name : {"ClassOverride", "Type"}) {
            const std::string key = std::string(" ") + name + "=\"";
            const size_t at = tag.find(key);
            if (at == std::string::npos) continue;
            const size_t close = tag.find('"', at + key.size());
            tag.erase(at, close + 1 - at);
        }
        tag.insert(std::string("<SceneNode").size(), " Type=\"" + type + "\"");
        std::string text = m_text;
        text.replace(e.tagAt, e.tagLength, tag);
        return text;
    }

private:
    struct SElement {
        size_t tagAt = 0;
        size_t tagLength = 0;
        size_t parent = None;
        std::string className;
        size_t nameAt = None;
        size_t nameLength = 0;
    };

    static std::string attribute(const std::string& tag, const char* name) {
        const std::string key = std::string(" ") + name + "=\"";
        const size_t at = tag.find(key);
        if (at == std::string::npos) return std::string();
        const size_t from = at + key.size();
        return tag.substr(from, tag.find('"', from) - from);
    }

    std::string m_text;
    std::vector<SElement> m_elements;
};

// The real screens of the campaign world, driven as the player drives them.
class Screens {
public:
    // The player's progress is put back as it was once the screens are done.
    explicit Screens(CampaignWorld& world) : m_world(world), m_services(world.services) {
        CProfile* player = m_world.player.profile();
        for (const char* key : IntKeys) m_ints.push_back(player->getInt(key));
        for (const char* key : TextKeys) m_texts.push_back(player->getString(key));
        m_finalCredits = player->getBool(ProfileKeyShowFinalCredits);
    }
    ~Screens() {
        clear();
        CProfile* player = m_world.player.profile();
        for (size_t i = 0; i < std::size(IntKeys); ++i) player->setInt(IntKeys[i], m_ints[i]);
        for (size_t i = 0; i < std::size(TextKeys); ++i) player->setString(TextKeys[i], m_texts[i]);
        player->setBool(ProfileKeyShowFinalCredits, m_finalCredits);
    }

    CampaignWorld& world() { return m_world; }
    PlayerServices& services() { return m_services; }
    Problems& problems() { return m_problems; }

    // The file's cached tree and every failed load forgotten: the next request reads the file.
    void forget(const std::string& file) {
        CContentManager* content = m_world.content.get();
        if (CResource* cached = content->findContent(
                TypeCodeSceneNode, CCreationContext(content, stringc(file.c_str()))))
            content->unregisterContent(cached);
        content->forgetFailedLoads();
    }

    // The real file's text.
    std::string realText(const std::string& file) const {
        std::ifstream in(m_world.assets / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The text put before the real file, read at the next request.
    void putCopy(const std::string& file, const std::string& text) {
        const fs::path copy = m_world.copies / file;
        fs::create_directories(copy.parent_path());
        std::ofstream(copy, std::ios::binary) << text;
        forget(file);
    }

    // A copy of the contract's file put before the real one, with its nodes at the paths renamed
    // at each of the contract's places (what lies below them goes with them). The hints the
    // copy's lines give for them ("FILE: [PLACE: ]PATH") go to `hints`. False when a node is not
    // in the real file.
    bool putRenamedCopy(const SSceneContract& contract,
                        const std::vector<const SContractNode*>& nodes, Problems& hints) {
        const SceneText scene(realText(contract.file));
        std::vector<size_t> renamed;
        for (size_t place : scene.places(contract.rootClass))
            for (const SContractNode* node : nodes) {
                const size_t found = scene.at(place, node->path);
                if (found == SceneText::None) return false;
                renamed.push_back(found);
                const std::string at = place == 0 ? "" : scene.name(place) + ": ";
                hints.push_back(std::string(contract.file) + ": " + at + node->path);
            }
        putCopy(contract.file, scene.renamed(renamed, RenamedSuffix));
        return true;
    }
    // The same for one node at the path below the file's root.
    bool putRenamedCopy(const std::string& file, const std::string& path) {
        const SceneText scene(realText(file));
        const size_t found = scene.at(0, path);
        if (found == SceneText::None) return false;
        putCopy(file, scene.renamed({found}, RenamedSuffix));
        return true;
    }
    // A copy whose node at the path below the root is of the class.
    bool putRetypedCopy(const std::string& file, const std::string& path, const char* type) {
        const SceneText scene(realText(file));
        const size_t found = scene.at(0, path);
        if (found == SceneText::None) return false;
        putCopy(file, scene.retyped(found, type));
        return true;
    }
    // A copy cut off halfway.
    void putCutCopy(const std::string& file) {
        const std::string text = realText(file);
        putCopy(file, text.substr(0, text.size() / 2));
    }
    void takeCopyAway(const std::string& file) {
        clear();
        fs::remove(m_world.copies / file);
        forget(file);
    }

    // The hints of the log lines with the text from the line `first` on.
    std::vector<std::string> hintsSince(size_t first, const char* text) const {
        std::vector<std::string> hints;
        const auto& lines = m_world.log.lines();
        for (size_t i = first; i < lines.size(); ++i)
            if (lines[i].text == text) hints.push_back(lines[i].hint);
        return hints;
    }

    // ---- Driving the screens ----

    SceneNode* top() const { return m_world.menus->getCurrentScene(); }
    bool settled() const { return top() && !m_world.menus->isInTransition(top()); }
    void run(u32 ms) {
        for (u32 turn = 0; turn * CampaignWorld::TurnMs < ms; ++turn)
            m_world.step(turn % CampaignWorld::DrawEveryTurns == 0);
    }
    // Runs until the test holds of the top scene, settled; false (with the problem) after the
    // wait.
    bool waitFor(const std::function<bool(SceneNode*)>& test, const std::string& what) {
        for (u32 turn = 0; turn * CampaignWorld::TurnMs < WaitMs; ++turn) {
            if (settled() && test(top())) return true;
            m_world.step(turn % CampaignWorld::DrawEveryTurns == 0);
        }
        m_problems.push_back("waited for " + what + "; on top: " + topName());
        return false;
    }
    bool waitForKind(s32 kind, const std::string& what) {
        return waitFor([kind](SceneNode* scene) { return scene->isKindOf(kind); }, what);
    }
    bool waitForScene(SceneNode* scene, const std::string& what) {
        return waitFor([scene](SceneNode* shown) { return shown == scene; }, what);
    }
    std::string topName() const {
        return top() ? toUtf8(top()->getClassName().c_str()) : std::string("nothing");
    }

    // The real screen of the file, shown alone.
    CRefPtr<SceneNode> show(const char* file) {
        clear();
        CRefPtr<SceneNode> scene(asSceneNode(m_world.loadScene(file).get()));
        if (!scene) {
            m_problems.push_back(std::string(file) + " does not load");
            return nullptr;
        }
        m_world.menus->setScene(scene.get());
        return waitForScene(scene.get(), file) ? scene : nullptr;
    }
    // Level 1 as the loading screen hands it to the play screen, shown with its objectives
    // closed (when they open).
    CRefPtr<SceneNode> showLevel() {
        clear();
        // Never played: its end improves the score.
        m_world.player.profile()->setString(ProfileKeyScores, "");
        m_world.player.profile()->setString(ProfileKeyTimes, "");
        m_level = m_world.load(LevelFolder, 1, m_problems);
        if (!m_level.screen) return nullptr;
        m_world.menus->setScene(m_level.screen.get());
        // The objectives open once the screen has entered, unless their file does not load.
        SceneNode* screen = m_level.screen.get();
        if (!waitForScene(screen, "the play screen")) return nullptr;
        for (u32 turn = 0; turn * CampaignWorld::TurnMs < WaitMs / 4 && top() == screen; ++turn)
            m_world.step(false);
        if (top() && top()->isKindOf(GameNodeTypeLevelObjectivesScene) &&
            waitForKind(GameNodeTypeLevelObjectivesScene, "the objectives"))
            static_cast<void>(top()->goBack(0));
        return waitForScene(screen, "the play screen") ? m_level.screen : nullptr;
    }
    // Level 1 handed to the play screen, shown with its objectives on top.
    CRefPtr<SceneNode> showObjectives() {
        clear();
        m_world.player.profile()->setString(ProfileKeyScores, "");
        m_level = m_world.load(LevelFolder, 1, m_problems);
        if (!m_level.screen) return nullptr;
        m_world.menus->setScene(m_level.screen.get());
        if (!waitForKind(GameNodeTypeLevelObjectivesScene, "the objectives")) return nullptr;
        return CRefPtr<SceneNode>(top());
    }
    // The campaign level played as a player who has won every level before it (but this one)
    // plays it: the main menu's New game, the map at its place, Play, the loading screen, and the
    // play screen with its objectives closed; the play screen, or none.
    CRefPtr<SceneNode> playFromMap(s32 number) {
        clear();
        CProfile* player = m_world.player.profile();
        const s32 location = locationOfLevel(number);
        player->setInt(ProfileKeyMaxUnlockedLevelIndex, std::max(location - 1, 0));
        player->setInt(ProfileKeyLevelIndex, location);
        player->setString(ProfileKeyBoughtUpgrades,
                          boughtUpgradesAt(*m_world.services.upgrades, number));
        player->setString(ProfileKeyScores, "");
        player->setString(ProfileKeyTimes, "");
        CRefPtr<SceneNode> menu = show(GIntroScene::NextSceneFile);
        if (!menu || !press(menu.get(), "Scene/NewGameButton") ||
            !waitForKind(GameNodeTypeMapScene, "the map"))
            return nullptr;
        if (!press(top(), "Scene/PlayButton") ||
            !waitForKind(GameNodeTypeLevelObjectivesScene, "the level's objectives"))
            return nullptr;
        static_cast<void>(top()->goBack(0));
        if (!waitForKind(GameNodeTypeGamePlayScene, "the play screen")) return nullptr;
        return CRefPtr<SceneNode>(top());
    }
    GGameLevelScene* level() const { return m_level.level.get(); }

    // The players added since the names were taken gone again, the player before active again.
    static std::vector<stringw> playerNames() {
        std::vector<stringw> names;
        CProfileManager& profiles = CProfileManager::instance();
        for (u32 i = 0; i < profiles.getProfileCount(); ++i)
            names.push_back(profiles.getProfile(static_cast<s32>(i))->getName());
        return names;
    }
    void dropPlayersAddedSince(const std::vector<stringw>& before) {
        CProfileManager& profiles = CProfileManager::instance();
        const stringw active =
            m_world.player.profile() ? m_world.player.profile()->getName() : stringw(L"Planner");
        for (const stringw& name : playerNames())
            if (std::find(before.begin(), before.end(), name) == before.end())
                profiles.removeProfile(profiles.getProfileIndex(profiles.findProfile(name)));
        profiles.setActiveProfile(profiles.getProfileIndex(profiles.findProfile(active)));
    }

    // A press of the control at the path below the scene, as the scene hears it.
    bool press(SceneNode* scene, const std::string& path) {
        BaseNode* control = scene ? childAtPath(scene, path.c_str()) : nullptr;
        if (!control) {
            m_problems.push_back("no control " + path);
            return false;
        }
        static_cast<void>(scene->onEvent(makeEvent<CEventNodePressed>(control).get()));
        return true;
    }
    void keyUp(SceneNode* scene, u32 key) {
        static_cast<void>(
            scene->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), key, false, false).get()));
    }

    // A message box comes on top, whole on the screen, whose text holds the words; it is closed
    // with its button.
    bool told(const std::string& words) {
        if (!waitForKind(NodeTypeMessageBox, "a message box with \"" + words + "\"")) return false;
        auto* box = static_cast<MessageBoxNode*>(top());
        const std::string body = toUtf8(box->getBodyText().c_str());
        if (body.find(words) == std::string::npos) {
            m_problems.push_back("the box says \"" + body + "\", not \"" + words + "\"");
            return false;
        }
        const rectf shown = box->getAbsoluteBoundsRect();
        if (shown.getWidth() <= 0.0f || shown.UpperLeftCorner.X < 0.0f ||
            shown.UpperLeftCorner.Y < 0.0f || shown.LowerRightCorner.X > DesignRight ||
            shown.LowerRightCorner.Y > DesignBottom)
            m_problems.push_back("the box stands off the screen at " +
                                 std::to_string(shown.UpperLeftCorner.X) + ", " +
                                 std::to_string(shown.UpperLeftCorner.Y) + " over " +
                                 toUtf8(box->getPreviousScene()->getClassName().c_str()));
        // Drawn in one list with the scene below it: all of it above all of that scene.
        f32 boxLeast = FLT_MAX, boxMost = -FLT_MAX, belowLeast = FLT_MAX, belowMost = -FLT_MAX;
        drawnDepths(box, boxLeast, boxMost);
        if (const SceneNode* below = box->getPreviousScene())
            drawnDepths(below, belowLeast, belowMost);
        if (boxLeast <= belowMost)
            m_problems.push_back("the box draws from depth " + std::to_string(boxLeast) +
                                 ", under " +
                                 toUtf8(box->getPreviousScene()->getClassName().c_str()) +
                                 ", which draws up to " + std::to_string(belowMost));
        static_cast<void>(box->onEvent(makeEvent<CEventNodePressed>(box->getButton(0)).get()));
        return true;
    }
    // The box names the screen's file.
    bool toldOfFile(const std::string& file) { return told(file); }

    // Every scene off the menus and the level layer.
    void clear() {
        m_world.menus->setScene(nullptr);
        m_world.layer->setScene(nullptr);
        m_world.menus->update(0);
        m_world.layer->update(0);
        if (m_level.screen) m_world.stop(m_level);
    }

private:
    static constexpr const char* IntKeys[] = {ProfileKeyMaxUnlockedLevelIndex,
                                              ProfileKeyLevelIndex};
    static constexpr const char* TextKeys[] = {ProfileKeyScores, ProfileKeyTimes,
                                               ProfileKeyLevelName, ProfileKeyBoughtUpgrades};

    CampaignWorld& m_world;
    PlayerServices m_services;
    std::vector<s32> m_ints;
    std::vector<stringc> m_texts;
    bool m_finalCredits = false;
    SStartedLevel m_level;
    Problems m_problems;
};

// How the game opens the screen of a file that does not load (refused for a way it lacks, or cut
// short), and where that leaves the player: each opener drives the real screen that opens it, and
// adds what went otherwise to the screens' problems.
using Opener = std::function<void(Screens&, const std::string& file)>;

// A menu's button that opens the file over the main menu: the player is told, and the menu takes
// input again.
void fromMainMenu(Screens& s, const std::string& file, const char* button) {
    CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
    if (!menu || !s.press(menu.get(), pathOf({GMainMenuScene::BodyNode, button}))) return;
    if (s.toldOfFile(file)) static_cast<void>(s.waitForScene(menu.get(), "the main menu"));
}

// The same over another screen, shown alone.
void fromScreen(Screens& s, const std::string& file, const char* screen,
                const std::string& button) {
    CRefPtr<SceneNode> below = s.show(screen);
    if (!below || !s.press(below.get(), button)) return;
    if (s.toldOfFile(file)) static_cast<void>(s.waitForScene(below.get(), screen));
}

// The loading screen opened from the main menu for the folder: a file that does not load is
// told as a damaged level, and the player is back on the menu.
void throughLoading(Screens& s, const char* folder) {
    CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
    CRefPtr<SceneNode> loading(
        asSceneNode(s.world().loadScene(GMainMenuScene::LoadingLevelFile).get()));
    GLoadingLevelScene* screen = asLoadingLevelScene(loading.get());
    if (!menu || !screen) {
        s.problems().push_back("the loading screen does not load");
        return;
    }
    screen->setLevelName(folder);
    const SceneNode::STransitionStates& states = SceneNode::transitionStates();
    if (!menu->switchTo(loading.get(), false, states.NavFrom, states.NavTo)) {
        s.problems().push_back("the main menu does not switch to the loading screen");
        return;
    }
    if (s.told("The files of this level are damaged"))
        static_cast<void>(s.waitForScene(menu.get(), "the main menu"));
}

// The mini-game's end: its results do not open, the player is told and stays in the game, whose
// menu button leads back to the main menu.
void miniGameEnd(Screens& s, const std::string& file) {
    CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
    CRefPtr<SceneNode> loading(
        asSceneNode(s.world().loadScene(GMainMenuScene::LoadingLevelFile).get()));
    GLoadingLevelScene* screen = asLoadingLevelScene(loading.get());
    if (!menu || !screen) return;
    screen->setLevelName(MiniGameFolder);
    const SceneNode::STransitionStates& states = SceneNode::transitionStates();
    if (!menu->switchTo(loading.get(), false, states.NavFrom, states.NavTo) ||
        !s.waitForKind(GameNodeTypeMiniGameScene, "the mini-game"))
        return;
    CRefPtr<SceneNode> game(s.top());
    static_cast<GMiniGameScene*>(game.get())->finish();
    if (!s.toldOfFile(file) || !s.waitForScene(game.get(), "the mini-game")) return;
    if (s.press(game.get(), GMiniGameScene::MenuButtonPath))
        static_cast<void>(s.waitForScene(menu.get(), "the main menu"));
}

// The play screen's menu button.
const std::string PlayMenuButton =
    pathOf({playnames::InternalGamePlayScene, playnames::GameMenu, playnames::MenuButton});

// The level ended on the play screen (its pop-ups closed as they come): the screen that comes on
// top then.
void endLevel(Screens& s, SceneNode* screen) {
    static_cast<void>(screen->onEvent(makeEvent<GEventLevelCompleted>(u8(1)).get()));
    for (int shown = 0; shown < 8; ++shown) {
        s.run(WaitMs / 4);
        if (!s.settled() || !s.top()->isKindOf(GameNodeTypeAchievementUnlockedScene)) return;
        static_cast<void>(s.press(s.top(), pathOf({GAchievementUnlockedScene::BodyNode,
                                                   GAchievementUnlockedScene::OkButton})));
    }
}

// Every screen's file, with how the game opens it when the file does not load.
const std::map<std::string, Opener>& openers() {
    static const std::map<std::string, Opener> table = [] {
        std::map<std::string, Opener> made;
        // The main menu: the preloader (its steps reading tables of their own, the world's
        // kept) tells which file is damaged, and its box ends the game.
        made[GIntroScene::NextSceneFile] = [](Screens& s, const std::string& file) {
            PlayerServices& services = s.services();
            const CRefPtr<ComicsConfiguration> comics = services.comics;
            const CRefPtr<UpgradesConfiguration> upgrades = services.upgrades;
            const CRefPtr<LevelScores> scores = services.scores;
            const CRefPtr<GBuildingsConfiguration> buildings = services.buildings;
            services.comics = makeRef<ComicsConfiguration>();
            services.upgrades = makeRef<UpgradesConfiguration>();
            services.scores = makeRef<LevelScores>();
            services.buildings = makeRef<GBuildingsConfiguration>();
            CRefPtr<SceneNode> intro = s.show(GIntroScene::SceneFile);
            auto* preloader = dynamic_cast<GIntroScene*>(intro.get());
            for (u32 turn = 0; preloader && turn < 100 && !preloader->hasGivenUp(); ++turn)
                s.run(100);
            if (preloader && s.told(file)) {
                s.run(WaitMs / 8);  // the box's answer reaches the preloader
                const std::vector<std::string>& calls = services.calls;
                if (std::find(calls.begin(), calls.end(), "closeDevice") == calls.end())
                    s.problems().push_back("the preloader's box does not end the game");
            }
            services.comics = comics;
            services.upgrades = upgrades;
            services.scores = scores;
            services.buildings = buildings;
        };
        made[GMainMenuScene::SelectPlayerFile] = [](Screens& s, const std::string& file) {
            fromMainMenu(s, file, GMainMenuScene::ChangePlayerButton);
        };
        made[GMainMenuScene::OptionsFile] = [](Screens& s, const std::string& file) {
            fromMainMenu(s, file, GMainMenuScene::OptionsButton);
        };
        made[GMainMenuScene::CreditsFile] = [](Screens& s, const std::string& file) {
            fromMainMenu(s, file, GMainMenuScene::CreditsButton);
        };
        made[GMainMenuScene::AchievementsFile] = [](Screens& s, const std::string& file) {
            fromMainMenu(s, file, GMainMenuScene::AchievementsButton);
        };
        made[GMainMenuScene::QuitFile] = [](Screens& s, const std::string& file) {
            fromMainMenu(s, file, GMainMenuScene::QuitButton);
        };
        // A player who has played goes from New game to the map.
        made[GMainMenuScene::MapFile] = [](Screens& s, const std::string& file) {
            s.world().player.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 0);
            fromMainMenu(s, file, GMainMenuScene::NewGameButton);
        };
        made[GSelectPlayerScene::InputNameFile] = [](Screens& s, const std::string& file) {
            fromScreen(s, file, GMainMenuScene::SelectPlayerFile,
                       pathOf({GSelectPlayerScene::BodyNode, GSelectPlayerScene::NewPlayerButton}));
        };
        made[GMapScene::ShopFile] = [](Screens& s, const std::string& file) {
            fromScreen(s, file, GMainMenuScene::MapFile,
                       pathOf({GMapScene::BodyNode, GMapScene::ShopButton}));
        };
        made[GInGameMenuScene::HelpFile] = [](Screens& s, const std::string& file) {
            fromScreen(s, file, GInGameMenuScene::SceneFile,
                       pathOf({GInGameMenuScene::BodyNode, "HelpButton"}));
        };
        // The first comic page from the map's developer key: the map stays.
        made[GComicsScene::contracts().front().file] = [](Screens& s, const std::string& file) {
            CRefPtr<SceneNode> map = s.show(GMainMenuScene::MapFile);
            if (!map) return;
            s.keyUp(map.get(), GMapScene::KeyFirstComic);
            if (s.toldOfFile(file)) static_cast<void>(s.waitForScene(map.get(), "the map"));
        };
        // A new player's New game: the loading screen tells the level is damaged.
        made[GLoadingLevelScene::GamePlayFile] = [](Screens& s, const std::string&) {
            s.world().player.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
            CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
            if (!menu || !s.press(menu.get(), pathOf({GMainMenuScene::BodyNode,
                                                      GMainMenuScene::NewGameButton})))
                return;
            if (s.told("The files of this level are damaged"))
                static_cast<void>(s.waitForScene(menu.get(), "the main menu"));
            s.world().player.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 0);
        };
        // The play screen's objectives at the level's start: the level plays without them.
        made[GLevelObjectivesScene::SceneFile] = [](Screens& s, const std::string&) {
            CRefPtr<SceneNode> screen = s.showLevel();
            if (!screen) return;
            const s32 before = s.level()->getLevelTime();
            s.run(WaitMs / 2);
            if (s.top() != screen.get() || s.level()->getLevelTime() <= before)
                s.problems().push_back("the level does not play on; on top: " + s.topName());
        };
        made[GInGameMenuScene::SceneFile] = [](Screens& s, const std::string& file) {
            CRefPtr<SceneNode> screen = s.showLevel();
            if (!screen || !s.press(screen.get(), PlayMenuButton)) return;
            if (s.toldOfFile(file))
                static_cast<void>(s.waitForScene(screen.get(), "the play screen"));
        };
        // The level's end: the results do not open; the player is told, stays on the play
        // screen, whose menu opens.
        made[GLevelCompletedScene::SceneFile] = [](Screens& s, const std::string& file) {
            CRefPtr<SceneNode> screen = s.showLevel();
            if (!screen) return;
            endLevel(s, screen.get());
            if (!s.toldOfFile(file) || !s.waitForScene(screen.get(), "the play screen")) return;
            if (s.press(screen.get(), PlayMenuButton))
                static_cast<void>(s.waitForKind(GameNodeTypeInGameMenuScene, "the in-game menu"));
        };
        // An achievement's pop-up at the level's end (the level that completes the count of
        // levels): dropped, and the results follow.
        made[GAchievementUnlockedScene::SceneFile] = [](Screens& s, const std::string&) {
            GAchievementsProgress* progress = s.services().progress.get();
            const u32 levels = GAchievementsProgress::LevelsCompleted;
            progress->reset();
            progress->addProgress(levels, progress->getThreshold(levels) - 1);
            CRefPtr<SceneNode> screen = s.showLevel();
            if (screen) {
                endLevel(s, screen.get());
                static_cast<void>(
                    s.waitForKind(GameNodeTypeLevelCompletedScene, "the level's results"));
            }
            progress->reset();
        };
        made[GMiniCompletedScene::SceneFile] = miniGameEnd;
        return made;
    }();
    return table;
}

// The opener of a mini-game level's file: the loading screen of its folder.
bool isMiniGameLevel(const std::string& file, std::string& folder) {
    const std::string prefix = std::string(GLoadingLevelScene::LevelsFolder) + "minigame_";
    if (file.rfind(prefix, 0) != 0) return false;
    const size_t end = file.find('/', std::string(GLoadingLevelScene::LevelsFolder).size());
    folder = file.substr(std::string(GLoadingLevelScene::LevelsFolder).size(),
                         end - std::string(GLoadingLevelScene::LevelsFolder).size());
    return true;
}

// ---- The ways on and off that a file loses ----

constexpr u32 Escape = VirtualKeyEscape;
constexpr u32 Enter = VirtualKeyEnter;

// A node of a screen's file that is a way on or off of the screen, or holds one, and what losing
// it does. (A node that holds a way is tried with one of the keys that the way's own row tries.)
enum class EWayLoss {
    // The file is refused.
    Refused,
    // The file loads (the node named), its screen opens as the game opens it, and each of the
    // keys leads to a scene of the kind `leadsTo`, where `button`, the control of that way, leads
    // the whole screen.
    KeysLeadOn,
    // The file loads (the node named), but the play screen starts no level without it: the player
    // is told the level is damaged, and is back where the level was started from.
    NoLevelStarts,
};

struct SWayLoss {
    const char* file;
    const char* node;
    EWayLoss loss;
    std::vector<u32> keys = {};
    const char* button = nullptr;
    s32 leadsTo = 0;
};

SWayLoss refused(const char* file, const char* node) { return {file, node, EWayLoss::Refused}; }
SWayLoss keyed(const char* file, const char* node, std::vector<u32> keys, const char* button,
               s32 leadsTo) {
    return {file, node, EWayLoss::KeysLeadOn, std::move(keys), button, leadsTo};
}

const std::vector<SWayLoss>& wayLosses() {
    static const std::vector<SWayLoss> rows = [] {
        std::vector<SWayLoss> made = {
            // The main menu has no key: New game and Quit are its only ways on.
            refused("scenes/MainMenuScene.oscn", "Scene"),
            refused("scenes/MainMenuScene.oscn", "Scene/NewGameButton"),
            refused("scenes/MainMenuScene.oscn", "Scene/QuitButton"),
            // Escape and Enter choose the selected player as OK does; no key adds one.
            refused("scenes/SelectPlayerScene.oscn", "Scene"),
            keyed("scenes/SelectPlayerScene.oscn", "Scene/OkButton", {Escape, Enter},
                  "Scene/OkButton", GameNodeTypeMainMenuScene),
            refused("scenes/SelectPlayerScene.oscn", "Scene/NewPlayerButton"),
            // Enter makes the player of a free name as OK does; Escape cancels.
            keyed("scenes/SelectPlayerInputNameScene.oscn", "Scene", {Escape}, "Scene/CancelButton",
                  GameNodeTypeSelectPlayerScene),
            keyed("scenes/SelectPlayerInputNameScene.oscn", "Scene/OkButton", {Enter},
                  "Scene/OkButton", GameNodeTypeSelectPlayerScene),
            keyed("scenes/SelectPlayerInputNameScene.oscn", "Scene/CancelButton", {Escape},
                  "Scene/CancelButton", GameNodeTypeSelectPlayerScene),
            keyed("scenes/OptionsScene.oscn", "Scene", {Escape}, "Scene/BackButton",
                  GameNodeTypeMainMenuScene),
            keyed("scenes/OptionsScene.oscn", "Scene/BackButton", {Escape, Enter},
                  "Scene/BackButton", GameNodeTypeMainMenuScene),
            keyed("scenes/HelpScene.oscn", "Scene", {Enter}, "Scene/CloseButton",
                  GameNodeTypeInGameMenuScene),
            keyed("scenes/HelpScene.oscn", "Scene/CloseButton", {Escape, Enter},
                  "Scene/CloseButton", GameNodeTypeInGameMenuScene),
            keyed("scenes/CreditsScene.oscn", "Scene", {Escape}, "Scene/BackButton",
                  GameNodeTypeMainMenuScene),
            keyed("scenes/CreditsScene.oscn", "Scene/BackButton", {Escape, Enter},
                  "Scene/BackButton", GameNodeTypeMainMenuScene),
            // The map: Escape goes back, no key plays.
            refused("scenes/MapScene.oscn", "Scene"),
            refused("scenes/MapScene.oscn", "Scene/PlayButton"),
            keyed("scenes/MapScene.oscn", "Scene/BackButton", {Escape}, "Scene/BackButton",
                  GameNodeTypeMainMenuScene),
            keyed("scenes/ShopScene.oscn", "Scene", {Escape}, "Scene/BackButton",
                  GameNodeTypeMapScene),
            keyed("scenes/ShopScene.oscn", "Scene/BackButton", {Escape}, "Scene/BackButton",
                  GameNodeTypeMapScene),
            keyed("scenes/LevelObjectivesScene.oscn", "Scene", {Enter}, "Scene/OkButton",
                  GameNodeTypeGamePlayScene),
            keyed("scenes/LevelObjectivesScene.oscn", "Scene/OkButton", {Escape, Enter},
                  "Scene/OkButton", GameNodeTypeGamePlayScene),
            // The play screen: Escape opens the menu; without its inner scene it starts no level.
            {"scenes/GamePlayScene.oscn", "InternalGamePlayScene", EWayLoss::NoLevelStarts},
            keyed("scenes/GamePlayScene.oscn", "InternalGamePlayScene/GameMenu", {Escape},
                  "InternalGamePlayScene/GameMenu/MenuButton", GameNodeTypeInGameMenuScene),
            keyed("scenes/GamePlayScene.oscn", "InternalGamePlayScene/GameMenu/MenuButton",
                  {Escape}, "InternalGamePlayScene/GameMenu/MenuButton",
                  GameNodeTypeInGameMenuScene),
            // The results close the level on Escape and Enter: level 1's lead to the map.
            keyed("scenes/LevelCompletedScene.oscn", "Scene", {Enter}, "Scene/OkButton",
                  GameNodeTypeMapScene),
            keyed("scenes/LevelCompletedScene.oscn", "Scene/OkButton", {Escape, Enter},
                  "Scene/OkButton", GameNodeTypeMapScene),
            keyed("scenes/MiniCompletedScene.oscn", "Scene", {Escape}, "Scene/OkButton",
                  GameNodeTypeMainMenuScene),
            keyed("scenes/MiniCompletedScene.oscn", "Scene/OkButton", {Escape, Enter},
                  "Scene/OkButton", GameNodeTypeMainMenuScene),
            keyed("scenes/AchievementsScene.oscn", "Scene", {Enter}, "Scene/BackButton",
                  GameNodeTypeMainMenuScene),
            keyed("scenes/AchievementsScene.oscn", "Scene/BackButton", {Escape, Enter},
                  "Scene/BackButton", GameNodeTypeMainMenuScene),
            // The pop-up at a level's end goes back, and the results follow.
            keyed("scenes/AchievementUnlockedScene.oscn", "Scene", {Escape}, "Scene/OkButton",
                  GameNodeTypeLevelCompletedScene),
            keyed("scenes/AchievementUnlockedScene.oscn", "Scene/OkButton", {Escape, Enter},
                  "Scene/OkButton", GameNodeTypeLevelCompletedScene),
            // The in-game menu: Escape and Enter resume; no key leads to the main menu.
            refused("scenes/InGameMenuScene.oscn", "Scene"),
            keyed("scenes/InGameMenuScene.oscn", "Scene/ResumeButton", {Escape, Enter},
                  "Scene/ResumeButton", GameNodeTypeGamePlayScene),
            refused("scenes/InGameMenuScene.oscn", "Scene/MainMenuButton"),
            // The quit question: Escape stays as No does; no key quits.
            keyed("scenes/QuitConfirmationScene.oscn", "Scene/NoButton", {Escape}, "Scene/NoButton",
                  GameNodeTypeMainMenuScene),
            refused("scenes/QuitConfirmationScene.oscn", "Scene/YesButton"),
        };
        // A comic page: Escape leaves it, at any time.
        for (const char* page :
             {"scenes/ComicsScene1.oscn", "scenes/ComicsScene2.oscn", "scenes/ComicsScene3.oscn",
              "scenes/ComicsScene4.oscn", "scenes/ComicsScene5.oscn"})
            for (const char* node : {"Scene", "Scene/BackButton"})
                made.push_back(
                    keyed(page, node, {Escape}, "Scene/BackButton", GameNodeTypeMapScene));
        // A mini-game has no key: its menu button is its only way off.
        for (const char* game :
             {"levels/minigame_hidden1/Level.oscn", "levels/minigame_hidden2/Level.oscn",
              "levels/minigame_hidden3/Level.oscn", "levels/minigame_auction/Level.oscn"})
            for (const char* node : {"Scene", "Scene/UI", "Scene/UI/MenuButton"})
                made.push_back(refused(game, node));
        return made;
    }();
    return rows;
}

// How the game opens each screen whose file keeps its ways by keys: the screen on top, settled
// (none, with the problem, when it does not come).
using ScreenOpener = std::function<CRefPtr<SceneNode>(Screens&)>;

// The screen of the kind that the main menu's button opens over it.
CRefPtr<SceneNode> overMainMenu(Screens& s, const char* button, s32 kind) {
    CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
    if (!menu || !s.press(menu.get(), pathOf({"Scene", button})) ||
        !s.waitForKind(kind, "the screen " + std::string(button) + " opens"))
        return nullptr;
    return CRefPtr<SceneNode>(s.top());
}

// The map from the main menu's New game, for a player who has played.
CRefPtr<SceneNode> openMap(Screens& s) {
    s.world().player.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, 0);
    s.world().player.profile()->setInt(ProfileKeyLevelIndex, 0);
    return overMainMenu(s, "NewGameButton", GameNodeTypeMapScene);
}

// The screen of the kind a press on the control at the path of the screen below opens.
CRefPtr<SceneNode> overScreen(Screens& s, CRefPtr<SceneNode> below, const char* control, s32 kind) {
    if (!below || !s.press(below.get(), control) ||
        !s.waitForKind(kind, "the screen " + std::string(control) + " opens"))
        return nullptr;
    return CRefPtr<SceneNode>(s.top());
}

// The scene of the kind on top once the level on the play screen has been ended by the
// developers' key (its pop-ups left open).
CRefPtr<SceneNode> afterLevelEnd(Screens& s, SceneNode* screen, s32 kind) {
    if (!screen) return nullptr;
    s.keyUp(screen, VirtualKeyE);
    if (!s.waitForKind(kind, "the level's end")) return nullptr;
    return CRefPtr<SceneNode>(s.top());
}

const std::map<std::string, ScreenOpener>& screenOpeners() {
    static const std::map<std::string, ScreenOpener> table = [] {
        std::map<std::string, ScreenOpener> made;
        made["scenes/SelectPlayerScene.oscn"] = [](Screens& s) {
            return overMainMenu(s, "ChangePlayerButton", GameNodeTypeSelectPlayerScene);
        };
        // A free name typed.
        made["scenes/SelectPlayerInputNameScene.oscn"] = [](Screens& s) {
            CRefPtr<SceneNode> names =
                overScreen(s, overMainMenu(s, "ChangePlayerButton", GameNodeTypeSelectPlayerScene),
                           "Scene/NewPlayerButton", GameNodeTypeSelectPlayerInputNameScene);
            BaseNode* edit = names ? childAtPath(names.get(), "Scene/NameEdit") : nullptr;
            if (edit && edit->isKindOf(NodeTypeEdit)) {
                static_cast<EditNode*>(edit)->setText(L"Newcomer");
                static_cast<void>(names->onEvent(makeEvent<CEventNodeValueChanged>(edit).get()));
            }
            return names;
        };
        made["scenes/OptionsScene.oscn"] = [](Screens& s) {
            return overMainMenu(s, "OptionsButton", GameNodeTypeOptionsScene);
        };
        made["scenes/CreditsScene.oscn"] = [](Screens& s) {
            return overMainMenu(s, "CreditsButton", GameNodeTypeCreditsScene);
        };
        made["scenes/AchievementsScene.oscn"] = [](Screens& s) {
            return overMainMenu(s, "AchievementsButton", GameNodeTypeAchievementsScene);
        };
        made["scenes/QuitConfirmationScene.oscn"] = [](Screens& s) {
            return overMainMenu(s, "QuitButton", GameNodeTypeQuitConfirmationScene);
        };
        made["scenes/HelpScene.oscn"] = [](Screens& s) {
            return overScreen(s, s.show(GInGameMenuScene::SceneFile), "Scene/HelpButton",
                              GameNodeTypeHelpScene);
        };
        made["scenes/MapScene.oscn"] = openMap;
        made["scenes/ShopScene.oscn"] = [](Screens& s) {
            return overScreen(s, openMap(s), "Scene/ShopButton", GameNodeTypeShopScene);
        };
        made["scenes/LevelObjectivesScene.oscn"] = [](Screens& s) { return s.showObjectives(); };
        made["scenes/GamePlayScene.oscn"] = [](Screens& s) { return s.showLevel(); };
        made["scenes/InGameMenuScene.oscn"] = [](Screens& s) {
            return overScreen(s, s.showLevel(), PlayMenuButton.c_str(),
                              GameNodeTypeInGameMenuScene);
        };
        made["scenes/LevelCompletedScene.oscn"] = [](Screens& s) {
            CRefPtr<SceneNode> screen = s.playFromMap(1);
            return afterLevelEnd(s, screen.get(), GameNodeTypeLevelCompletedScene);
        };
        // The level that completes the count of levels: its pop-up.
        made["scenes/AchievementUnlockedScene.oscn"] = [](Screens& s) {
            GAchievementsProgress* progress = s.services().progress.get();
            const u32 levels = GAchievementsProgress::LevelsCompleted;
            progress->reset();
            progress->addProgress(levels, progress->getThreshold(levels) - 1);
            CRefPtr<SceneNode> screen = s.showLevel();
            return afterLevelEnd(s, screen.get(), GameNodeTypeAchievementUnlockedScene);
        };
        // The first hidden-object game finished from the main menu through the loading screen.
        made["scenes/MiniCompletedScene.oscn"] = [](Screens& s) -> CRefPtr<SceneNode> {
            CRefPtr<SceneNode> menu = s.show(GIntroScene::NextSceneFile);
            CRefPtr<SceneNode> loading(
                asSceneNode(s.world().loadScene(GMainMenuScene::LoadingLevelFile).get()));
            GLoadingLevelScene* screen = asLoadingLevelScene(loading.get());
            if (!menu || !screen) return nullptr;
            screen->setLevelName(MiniGameFolder);
            const SceneNode::STransitionStates& states = SceneNode::transitionStates();
            if (!menu->switchTo(loading.get(), false, states.NavFrom, states.NavTo) ||
                !s.waitForKind(GameNodeTypeMiniGameScene, "the mini-game"))
                return nullptr;
            static_cast<GMiniGameScene*>(s.top())->finish();
            if (!s.waitForKind(GameNodeTypeMiniCompletedScene, "the mini-game's results"))
                return nullptr;
            return CRefPtr<SceneNode>(s.top());
        };
        // A page from the map's developer key.
        for (u32 page = 1; page <= GComicsScene::PageFileCount; ++page)
            made[GComicsScene::PageFilePrefix + std::to_string(page) +
                 GComicsScene::PageFileSuffix] = [page](Screens& s) -> CRefPtr<SceneNode> {
                s.world().player.profile()->setInt(ProfileKeyLevelIndex, 0);
                CRefPtr<SceneNode> map = s.show(GMainMenuScene::MapFile);
                if (!map) return nullptr;
                s.keyUp(map.get(), GMapScene::KeyFirstComic + page - 1);
                if (!s.waitForKind(GameNodeTypeComicsScene, "the comic page")) return nullptr;
                return CRefPtr<SceneNode>(s.top());
            };
        return made;
    }();
    return table;
}

// The screen of the file opened as the game opens it and taken on by the act: a scene of the kind
// comes on top. The players the act adds and the achievements it earns are taken back after.
void expectLeadsTo(Screens& s, const std::string& file, const std::function<void(SceneNode*)>& act,
                   s32 kind, const std::string& how) {
    SCOPED_TRACE(how);
    const auto opener = screenOpeners().find(file);
    ASSERT_NE(opener, screenOpeners().end()) << "no opener for " << file;
    const std::vector<stringw> players = Screens::playerNames();
    s.problems().clear();
    CRefPtr<SceneNode> screen = opener->second(s);
    if (screen) {
        act(screen.get());
        static_cast<void>(s.waitForKind(kind, "where " + how + " leads"));
    }
    EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    s.clear();
    s.dropPlayersAddedSince(players);
    s.services().progress->reset();
}

// The copy without the node at the path is refused: the node is named with the file (as a way,
// or as a node that holds one named so), and the file is not loaded.
void expectRefused(Screens& s, const std::string& file, const std::string& node) {
    ASSERT_TRUE(s.putRenamedCopy(file, node)) << "no " << node << " in " << file;
    const size_t first = s.world().log.lines().size();
    EXPECT_EQ(s.world().loadScene(file).get(), nullptr);
    const std::vector<std::string> ways = s.hintsSince(first, WayLine);
    std::vector<std::string> named = s.hintsSince(first, BindsLine);
    named.insert(named.end(), ways.begin(), ways.end());
    EXPECT_NE(std::find(named.begin(), named.end(), file + ": " + node), named.end())
        << joined(named);
    EXPECT_FALSE(ways.empty());
    for (const std::string& way : ways) EXPECT_EQ(way.rfind(file + ": " + node, 0), 0u) << way;
    EXPECT_EQ(s.hintsSince(first, NotLoadedLine), (std::vector<std::string>{file}));
}

// The copy without the node loads with the node named, and no way is missed.
void expectLoadsNamed(Screens& s, const std::string& file, const std::string& node) {
    ASSERT_TRUE(s.putRenamedCopy(file, node)) << "no " << node << " in " << file;
    const size_t first = s.world().log.lines().size();
    EXPECT_TRUE(s.world().loadScene(file)) << joined(s.hintsSince(first, WayLine));
    const std::vector<std::string> named = s.hintsSince(first, BindsLine);
    EXPECT_NE(std::find(named.begin(), named.end(), file + ": " + node), named.end())
        << joined(named);
    EXPECT_TRUE(s.hintsSince(first, WayLine).empty()) << joined(s.hintsSince(first, WayLine));
    s.forget(file);
}

// The refused file's screen opened as the game opens it: the file is asked for (and named again
// in a line of the text), and the player is left somewhere to go.
void expectToldAndLeftAWay(Screens& s, const std::string& file, const char* line) {
    s.forget(file);
    const size_t first = s.world().log.lines().size();
    s.problems().clear();
    std::string folder;
    const auto opener = openers().find(file);
    if (opener != openers().end()) {
        opener->second(s, file);
    } else if (isMiniGameLevel(file, folder)) {
        throughLoading(s, folder.c_str());
    } else {
        ADD_FAILURE() << "no opener for " << file;
    }
    EXPECT_TRUE(s.problems().empty()) << joined(s.problems());
    const std::vector<std::string> asked = s.hintsSince(first, line);
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                            [&file](const std::string& hint) { return hint.rfind(file, 0) == 0; }))
        << "the file was not asked for:" << joined(asked);
}

TEST(SceneContractRefusal, AScreenLosingAWayIsRefusedOnlyWhereNoKeyOfItGivesThatWay) {
    ASSERT_NE(g_world, nullptr);
    Screens s(*g_world);
    // The list is whole: it holds every node a contract marks as a way or that holds one, and
    // nothing else.
    std::set<std::pair<std::string, std::string>> listed, marked;
    for (const SWayLoss& row : wayLosses())
        EXPECT_TRUE(listed.insert({row.file, row.node}).second) << row.file << ": " << row.node;
    for (const SSceneContract& contract : gameSceneContracts())
        for (const SContractNode& node : contract.nodes)
            if (holdsWay(contract, node)) marked.insert({contract.file, node.path});
    for (const auto& [file, node] : marked)
        EXPECT_TRUE(listed.count({file, node})) << file << ": " << node << " is not listed";
    for (const auto& [file, node] : listed)
        EXPECT_TRUE(marked.count({file, node})) << file << ": " << node << " is no way";

    std::set<std::pair<std::string, std::string>> pressed;
    for (const SWayLoss& row : wayLosses()) {
        const std::string file = row.file;
        SCOPED_TRACE(file + ": " + row.node);
        if (row.loss == EWayLoss::Refused) {
            expectRefused(s, file, row.node);
            expectToldAndLeftAWay(s, file, WayLine);
            s.takeCopyAway(file);
            continue;
        }
        if (row.loss == EWayLoss::NoLevelStarts) {
            expectLoadsNamed(s, file, row.node);
            expectToldAndLeftAWay(s, file, BindsLine);
            s.takeCopyAway(file);
            continue;
        }
        // Where the way's control leads the whole screen (once a control).
        if (pressed.insert({file, row.button}).second) {
            const std::string button = row.button;
            expectLeadsTo(
                s, file, [&s, button](SceneNode* screen) { s.press(screen, button); }, row.leadsTo,
                "the press on " + button);
        }
        // Without the node the screen opens, and each key leads there.
        expectLoadsNamed(s, file, row.node);
        for (u32 key : row.keys)
            expectLeadsTo(
                s, file, [&s, key](SceneNode* screen) { s.keyUp(screen, key); }, row.leadsTo,
                "the key " + std::to_string(key) + " without " + row.node);
        s.takeCopyAway(file);
    }
}

// A file cut short does not load: every screen that opens it tells the player and leaves a way.
TEST(SceneContractRefusal, AScreenWhoseFileDoesNotLoadIsToldAndLeavesThePlayerAWay) {
    ASSERT_NE(g_world, nullptr);
    Screens s(*g_world);
    for (const auto& [file, opener] : openers()) {
        SCOPED_TRACE(file + " cut short");
        s.putCutCopy(file);
        expectToldAndLeftAWay(s, file, NotLoadedLine);
        s.takeCopyAway(file);
    }
}

// The results of a won level whose OK is lost: Enter closes them, and what the OK would open
// follows: after level 7 the map and the story's first comic page; after the last level, on the
// first win, the final credits over the main menu (its menu slid away, the scroll playing).
TEST(SceneContractRefusal, ResultsWithoutTheirOkAreLeftByEnterAndTheComicOrTheCreditsFollow) {
    ASSERT_NE(g_world, nullptr);
    Screens s(*g_world);
    const std::string results = "scenes/LevelCompletedScene.oscn";
    const struct {
        s32 level;
        const char* comic;  // none: the final credits
    } cases[] = {{7, "scenes/ComicsScene1.oscn"}, {35, nullptr}};
    ASSERT_TRUE(s.putRenamedCopy(results, "Scene/OkButton"));
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        s.problems().clear();
        s.world().player.profile()->setBool(ProfileKeyShowFinalCredits, true);
        s.forget(results);
        const size_t first = s.world().log.lines().size();
        CRefPtr<SceneNode> screen = s.playFromMap(c.level);
        CRefPtr<SceneNode> shown = afterLevelEnd(s, screen.get(), GameNodeTypeLevelCompletedScene);
        ASSERT_TRUE(shown) << joined(s.problems());
        const std::vector<std::string> named = s.hintsSince(first, BindsLine);
        EXPECT_NE(std::find(named.begin(), named.end(), results + ": Scene/OkButton"), named.end());
        s.run(WaitMs / 2);  // the score counted up
        s.keyUp(shown.get(), Enter);
        if (c.comic) {
            const std::string page = c.comic;
            EXPECT_TRUE(s.waitFor(
                [&page](SceneNode* top) {
                    return top->isKindOf(GameNodeTypeComicsScene) && top->getName() == page.c_str();
                },
                page))
                << joined(s.problems());
            SceneNode* below = s.top() ? s.top()->getPreviousScene() : nullptr;
            EXPECT_TRUE(below && below->isKindOf(GameNodeTypeMapScene));
        } else {
            ASSERT_TRUE(s.waitForKind(GameNodeTypeMainMenuScene, "the main menu"))
                << joined(s.problems());
            SceneNode* menu = s.top();
            BaseNode* scroll = childAtPath(menu, "BgScene/ActiveBg/ClipNode");
            BaseNode* body = childAtPath(menu, "Scene");
            EXPECT_TRUE(scroll && scroll->isVisible());
            EXPECT_TRUE(body && !body->isVisible());
            EXPECT_FALSE(s.world().player.profile()->getBool(ProfileKeyShowFinalCredits));
        }
        s.clear();
    }
    s.takeCopyAway(results);
}

// Where a screen asks for a control, a plain control serves: a map whose Play is one opens (named
// by nothing) and Play leads on to the level; so does a main menu whose Quit is one.
TEST(SceneContractRefusal, AWayThatIsAPlainControlWhereAControlIsAskedForServes) {
    ASSERT_NE(g_world, nullptr);
    Screens s(*g_world);
    const struct {
        const char* file;
        const char* node;
        std::function<CRefPtr<SceneNode>(Screens&)> open;
        s32 leadsTo;
    } cases[] = {
        {"scenes/MapScene.oscn", "Scene/PlayButton", openMap, GameNodeTypeLoadingLevelScene},
        {"scenes/MainMenuScene.oscn", "Scene/QuitButton",
         [](Screens& s) { return s.show(GIntroScene::NextSceneFile); },
         GameNodeTypeQuitConfirmationScene},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.node);
        ASSERT_TRUE(s.putRetypedCopy(c.file, c.node, "ControlNode"));
        const size_t first = s.world().log.lines().size();
        s.problems().clear();
        CRefPtr<SceneNode> screen = c.open(s);
        ASSERT_TRUE(screen) << joined(s.problems()) << joined(s.hintsSince(first, WayLine));
        BaseNode* control = childAtPath(screen.get(), c.node);
        ASSERT_TRUE(control);
        EXPECT_EQ(toUtf8(control->getClassName().c_str()), "ControlNode");
        EXPECT_TRUE(s.hintsSince(first, WayLine).empty());
        const std::vector<std::string> named = s.hintsSince(first, BindsLine);
        for (const std::string& hint : named)
            EXPECT_EQ(hint.find(c.node), std::string::npos) << hint;
        EXPECT_TRUE(s.press(screen.get(), c.node));
        EXPECT_TRUE(s.waitForKind(c.leadsTo, "where the control leads")) << joined(s.problems());
        s.takeCopyAway(c.file);
    }
}

TEST(SceneContractRefusal, AScreenWithoutTheNodesItFillsIsNamedAndStillOpens) {
    ASSERT_NE(g_world, nullptr);
    Screens s(*g_world);
    u32 named = 0;
    for (const SSceneContract& contract : gameSceneContracts()) {
        if (repeatsEarlier(contract)) continue;
        SCOPED_TRACE(contract.file);
        std::vector<const SContractNode*> filled;
        for (const SContractNode& node : contract.nodes)
            if (!holdsWay(contract, node)) filled.push_back(&node);
        if (filled.empty()) continue;
        Problems hints;
        ASSERT_TRUE(s.putRenamedCopy(contract, filled, hints));
        const size_t first = s.world().log.lines().size();
        CRefPtr<BaseNode> root = s.world().loadScene(contract.file);
        ASSERT_TRUE(root) << "refused:" << joined(s.hintsSince(first, WayLine));
        EXPECT_TRUE(s.hintsSince(first, WayLine).empty());
        const std::vector<std::string> lines = s.hintsSince(first, BindsLine);
        for (const std::string& hint : hints) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), hint), lines.end()) << hint;
            ++named;
        }
        // A menu screen opens (comes on top and ends its entry); a level's world is the play
        // screen's to take.
        SceneNode* scene = asSceneNode(root.get());
        if (scene && scene->isKindOf(GameNodeTypeBaseScene)) {
            s.problems().clear();
            s.world().menus->setScene(scene);
            EXPECT_TRUE(s.waitForScene(scene, contract.file)) << joined(s.problems());
        }
        root = nullptr;
        s.takeCopyAway(contract.file);
    }
    EXPECT_GT(named, 100u);
}

}  // namespace
}  // namespace brasquel::test
