// The campaign's level folders as the game runs them. The preloader's steps load the real assets
// once; then each folder is loaded as the loading screen loads it and started through the play
// screen's level start, by a player who owns what the campaign expects at the level's place on
// the map, entered and run for a few seconds. A level must log no warning and hold together: its
// lots, objectives, requests, tutorial, paths, scores, setting and lot templates; and every lot
// within the player's reach: its picture clear of what the play screen draws over the level, and
// a press at its middle selecting it. Broken copies of the first level show that each kind of
// check finds its fault. Last, the first level's music as the in-game options meet it: the
// options' sliders and music switch over the play screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/audio/CNullAudioDriver.h"
#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/content/CContentManager.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/device/ContentProcessors.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "game/app/CSoundGroupControl.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/config/ConfigurationFile.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/LevelScores.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/GRandomEventRequest.h"
#include "game/play/tutorial/GTutorialAction.h"
#include "game/play/tutorial/GTutorialHint.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GOptionsScene.h"
#include "game/scenes/GSceneMusic.h"
#include "game/scenes/IGamePlayScreen.h"
#include "tests/game/play/CampaignWorld.h"
#include "tests/game/scenes/GameSceneWorld.h"

namespace brasquel::test {
namespace {

namespace fs = std::filesystem;

const fs::path AssetsDir = BRASQUEL_ASSETS_DIR;

// The setting of each region's levels (the last region goes back to the first one's).
constexpr s32 RegionSettings[] = {1, 2, 3, 4, 1};
// The design screen, and the top of the HUD, which no lot may reach.
constexpr f32 ScreenWidth = 1024.0f;
constexpr f32 ScreenHeight = 768.0f;
constexpr f32 PlayfieldBottom = 640.0f;
// How far beyond an edge of the screen a path may start or end: its movers come in from there.
constexpr f32 OffScreenMargin = 100.0f;
// The least room between two lots.
constexpr f32 LotGap = 10.0f;
// Where a lot's bus stops, from the lot's position.
constexpr f32 LotFrontX = 70.0f;
constexpr f32 LotFrontY = 40.0f;
constexpr f32 PointTolerance = 0.5f;
// The share of a lot's price a money letter may bring.
constexpr f32 LetterMoneyMin = 0.2f;
constexpr f32 LetterMoneyMax = 1.0f;
// The shortest game day, in seconds.
constexpr s32 ShortestDay = 20;
// The paths of the passing cars.
constexpr const char* NeutralCarPaths = "NeutralCar";
constexpr const char* TutorialFile = "Tutorial.xml";
std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }
std::string nameText(const CNameId& name) { return name.getName().c_str(); }
std::string nameText(s32 id) { return CNameId::fromId(id).getName().c_str(); }
std::string number(f32 value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string wholeNumber(f32 value) { return std::to_string(std::llround(value)); }

using oskel::test::joined;

}  // namespace

// The content, loaded once for the program's tests (the scene contracts' too).
CampaignWorld* g_world = nullptr;

namespace {

[[maybe_unused]] ::testing::Environment* const g_environment =
    addCampaignWorldEnvironment(AssetsDir, g_world);

// ---- The checks of one level ----

// The lint of one started level; every fault found is a line of `problems`.
class LevelLint {
public:
    LevelLint(const CampaignWorld& world, const std::string& folder, s32 level,
              const GGameLevelScene& scene, std::vector<std::string>& problems)
        : m_world(world),
          m_folder(folder),
          m_level(level),
          m_scene(scene),
          m_types(*world.services.buildings),
          m_problems(problems) {}

    void run() {
        m_configuration = m_scene.getLevelConfiguration();
        m_upgrades = m_scene.getUpgradeEffects();
        if (!m_configuration || !m_upgrades) {
            fault("the play screen gave it no configuration or no upgrades");
            return;
        }
        checkLots();
        checkConfiguration();
        checkObjectives();
        checkRequests();
        checkTutorial();
        checkPaths();
        checkScores();
        checkTemplates();
    }

private:
    void fault(const std::string& text) { m_problems.push_back(text); }

    bool knownType(const CNameId& type) const { return m_types.find(type) != nullptr; }
    bool isLot(const CNameId& name) const { return m_lots.count(name.getId()) != 0; }
    // Every name a known type; `what` says where the list stands.
    void expectTypes(const array<CNameId>& types, const std::string& what) {
        for (u32 i = 0; i < types.size(); ++i)
            if (!knownType(types[i])) fault(what + " names the unknown type " + nameText(types[i]));
    }
    void expectLots(const array<CNameId>& places, const std::string& what) {
        for (u32 i = 0; i < places.size(); ++i)
            if (!isLot(places[i])) fault(what + " names the missing lot " + nameText(places[i]));
    }
    // A type an objective needs: known, allowed by the owned upgrades and offered for building.
    void expectBuildable(const CNameId& type, const std::string& what) {
        if (!knownType(type)) {
            fault(what + " names the unknown type " + nameText(type));
            return;
        }
        bool listed = false;
        for (u32 i = 0; i < m_configuration->AvailableBuildingsForBuild.size(); ++i)
            listed |= m_configuration->AvailableBuildingsForBuild[i] == type;
        if (!listed)
            fault(what + " needs " + nameText(type) + ", which it does not offer for building");
        if (!m_upgrades->isBuildingAllowed(type))
            fault(what + " needs " + nameText(type) + ", which the owned upgrades do not allow");
    }
    // A text shown to the player: a key the dictionary resolves.
    void expectText(const stringw& text, const std::string& what) {
        const CTextDictionary* texts = m_world.services.dictionary.get();
        if (text.empty()) {
            fault(what + " has no text");
            return;
        }
        if (texts->translate(text).findFirst(L'%') != -1)
            fault(what + " has the unresolved text " + narrow(text));
    }
    // The elements of the name in the folder's file, however the game reads them.
    u32 countElements(const char* file, const wchar_t* element) const {
        CXmlReader* reader = m_world.files->createXmlReader(stringc((m_folder + file).c_str()));
        if (!reader) return 0;
        u32 count = 0;
        while (reader->read())
            if (reader->getNodeType() == XmlNodeElement &&
                reader->getNodeName() == stringw(element))
                ++count;
        reader->drop();
        return count;
    }

    void checkLots() {
        struct SRect {
            std::string name;
            f32 x0, y0, x1, y1;
        };
        std::vector<SRect> rects;
        for (const CRefPtr<GBuildingNode>& lot : m_scene.getBuildings()) {
            const std::string name = nameText(lot->getNameId());
            if (!m_lots.insert(lot->getNameId()).second) fault("two lots are named " + name);
            const CNameId type = CNameId::fromId(lot->getTemplateName());
            if (!knownType(type))
                fault("lot " + name + " is of the unknown type " + nameText(type));
            else
                m_offered.insert(type.getId());
            const vector3df& at = lot->getPosition();
            const vector3df& size = lot->getBounds();
            const SRect rect{name, at.X, at.Y, at.X + size.X, at.Y + size.Y};
            if (rect.x0 < 0.0f || rect.y0 < 0.0f || rect.x1 > ScreenWidth ||
                rect.y1 > PlayfieldBottom)
                fault("lot " + name + " (" + number(rect.x0) + ", " + number(rect.y0) + " to " +
                      number(rect.x1) + ", " + number(rect.y1) + ") is not on the playfield");
            for (const SRect& other : rects)
                if (rect.x0 < other.x1 + LotGap && other.x0 < rect.x1 + LotGap &&
                    rect.y0 < other.y1 + LotGap && other.y0 < rect.y1 + LotGap)
                    fault("lots " + other.name + " and " + name + " are closer than " +
                          number(LotGap) + " px");
            rects.push_back(rect);
        }
        if (m_lots.empty()) fault("it has no lot");
    }

    void checkConfiguration() {
        const GLevelConfiguration& c = *m_configuration;
        // The level's number, or a copy's own name: the folder's ("levels/level7/").
        const std::string prefix = std::string("levels/") + GLevelConfiguration::ScoresKeyPrefix;
        const std::string name =
            m_folder.rfind(prefix, 0) == 0 && m_folder.size() > prefix.size()
                ? m_folder.substr(prefix.size(), m_folder.size() - prefix.size() - 1)
                : std::to_string(m_level);
        if (narrow(c.Name) != name)
            fault("its Name is \"" + narrow(c.Name) + "\", not \"" + name + "\"");
        const std::vector<std::string> unlocks =
            m_level < CampaignLevelCount ? std::vector<std::string>{std::to_string(m_level + 1)}
                                         : std::vector<std::string>{};
        std::vector<std::string> named;
        std::string list;
        for (u32 i = 0; i < c.UnlockLevels.size(); ++i) {
            named.push_back(c.UnlockLevels[i].c_str());
            list += (i ? ";" : "") + named.back();
        }
        if (named != unlocks) fault("its UnlockLevels are \"" + list + "\", not the next level's");
        const s32 setting = RegionSettings[(m_level - 1) / LevelsPerRegion];
        if (c.SettingIndex != setting)
            fault("its SettingIndex is " + std::to_string(c.SettingIndex) + ", its region's is " +
                  std::to_string(setting));
        if (c.DayLength < ShortestDay)
            fault("its DayLength " + std::to_string(c.DayLength) + " is shorter than " +
                  std::to_string(ShortestDay) + " s");
        const std::pair<const char*, const SLevelRange*> ranges[] = {
            {"BuildingsSellTime", &c.BuildingsSellTime},
            {"BuildingsBuyRequestTime", &c.BuildingsBuyRequestTime},
            {"BuildingsBuyRequestTimeWaiting", &c.BuildingsBuyRequestTimeWaiting},
            {"BuildingsBuyRequestPriceMultiplier", &c.BuildingsBuyRequestPriceMultiplier}};
        for (const auto& [key, range] : ranges)
            if (range->Min > range->Max) fault(std::string("its ") + key + " runs backwards");
        if (c.BuildingsBuyRequestPriceMultiplier.Min <= 0.0f)
            fault("its BuildingsBuyRequestPriceMultiplier is not above 0");
        expectText(c.Description, "its Description");
        expectTypes(c.AvailableBuildingsForBuild, "its AvailableBuildingsForBuild");
        for (u32 i = 0; i < c.AvailableBuildingsForBuild.size(); ++i)
            m_offered.insert(c.AvailableBuildingsForBuild[i].getId());
        expectTypes(c.StationIncomeBonus1BuildingTypes, "its StationIncomeBonus1BuildingTypes");
        expectTypes(c.StationIncomeBonus2BuildingTypes, "its StationIncomeBonus2BuildingTypes");
        expectLots(c.PyramidIncomeBonusPlaces, "its PyramidIncomeBonusPlaces");
    }

    void checkObjectives() {
        const GLevelObjectiveList& list = *m_configuration->Objectives;
        if (list.size() == 0) fault("it has no objective");
        if (countElements("LevelConfiguration.xml", L"Objective") != list.size())
            fault("an objective is of an unknown type");
        for (u32 i = 0; i < list.size(); ++i) {
            GLevelObjective* objective = list.get(i);
            const std::string what = "objective " + std::to_string(i + 1) + " (" +
                                     narrow(GLevelObjective::typeNameOf(objective->getKind())) +
                                     ")";
            // Each kind: the types it needs, and whether it needs each of them or one of them.
            const array<CNameId>* types = nullptr;
            switch (objective->getKind()) {
                case LevelObjectiveMoney: {
                    // A sum the player starts with shows met from the start: no goal at all.
                    const f32 sum = static_cast<GLevelObjectiveMoney*>(objective)->Value;
                    const f32 start = m_configuration->InitMoney;
                    if (sum <= start)
                        fault(what + " asks for " + wholeNumber(sum) + ", which the start money " +
                              wholeNumber(start) + " already meets");
                    break;
                }
                case LevelObjectiveIncome: {
                    // Likewise a daily income the owned buildings earn from the start.
                    const f32 goal = static_cast<GLevelObjectiveIncome*>(objective)->Value;
                    const f32 start = m_scene.TotalIncome;
                    if (goal <= start)
                        fault(what + " asks for " + wholeNumber(goal) + " a day, which the start " +
                              "income " + wholeNumber(start) + " already meets");
                    break;
                }
                case LevelObjectiveHaveTypedBuildingsCount: {
                    auto* o = static_cast<GLevelObjectiveHaveTypedBuildingsCount*>(objective);
                    types = &o->BuildingTypes;
                    expectLots(o->PlaceNames, what);
                    if (!o->MustOwn) fault(what + " counts lots without MustOwn");
                    break;
                }
                case LevelObjectiveHaveEachTypeBuildingsCount: {
                    auto* o = static_cast<GLevelObjectiveHaveEachTypeBuildingsCount*>(objective);
                    types = &o->BuildingTypes;
                    if (o->BuildingTypes.size() == 0) fault(what + " names no type");
                    if (!o->MustOwn) fault(what + " counts lots without MustOwn");
                    break;
                }
                case LevelObjectiveTypedHistoryActionsCount: {
                    auto* o = static_cast<GLevelObjectiveTypedHistoryActionsCount*>(objective);
                    types = &o->BuildingTypes;
                    expectLots(o->PlaceNames, what);
                    if (o->Action < LevelHistoryBuilt || o->Action > LevelHistoryCleaned)
                        fault(what + " counts the unknown action " + std::to_string(o->Action));
                    const s32 feature = o->Action == LevelHistoryFeatureUsed    ? 0
                                        : o->Action == LevelHistoryFeature1Used ? 1
                                        : o->Action == LevelHistoryFeature2Used ? 2
                                                                                : -1;
                    for (u32 t = 0; feature >= 0 && t < o->BuildingTypes.size(); ++t)
                        expectFeature(o->BuildingTypes[t], feature, what);
                    break;
                }
                case LevelObjectiveHaveConcurrentFeatures: {
                    auto* o = static_cast<GLevelObjectiveHaveConcurrentFeatures*>(objective);
                    types = &o->BuildingTypes;
                    if (o->BuildingTypes.size() == 0 ||
                        o->BuildingTypes.size() != o->FeatureIndices.size())
                        fault(what + " does not pair each type with a feature");
                    for (u32 t = 0; t < o->BuildingTypes.size() && t < o->FeatureIndices.size();
                         ++t)
                        expectFeature(o->BuildingTypes[t], o->FeatureIndices[t], what);
                    break;
                }
                default:
                    break;
            }
            if (types)
                for (u32 t = 0; t < types->size(); ++t) expectBuildable((*types)[t], what);
            expectText(objective->getInfoText(m_world.services.dictionary.get(), false), what);
        }
    }

    // A feature an objective needs: the type has it and the owned upgrades allow it.
    void expectFeature(const CNameId& type, s32 feature, const std::string& what) {
        const GBuildingConfig* config = m_types.find(type);
        if (!config) return;
        if (feature < 0 || static_cast<u32>(feature) >= config->Features.size()) {
            fault(what + " needs feature " + std::to_string(feature) + " of " + nameText(type) +
                  ", which has none of that index");
            return;
        }
        if (!m_upgrades->isFeatureAllowed(type, feature))
            fault(what + " needs feature " + std::to_string(feature) + " of " + nameText(type) +
                  ", which the owned upgrades do not allow");
    }

    void checkRequests() {
        const GRandomEventList& list = *m_configuration->RandomEvents;
        if (countElements("LevelConfiguration.xml", L"Event") != list.size())
            fault("a request is of an unknown type");
        for (u32 i = 0; i < list.size(); ++i) {
            GRandomEventRequest* request = list.get(i);
            const std::string what = "request " + std::to_string(i + 1);
            const auto timeRange = [&](const SIntRange& range, const char* key) {
                if (range.first > range.second) fault(what + ": its " + key + " runs backwards");
            };
            if (auto* once = dynamic_cast<GOneTimeRequest*>(request))
                timeRange(once->TimeRange, "TimeRange");
            if (auto* regular = dynamic_cast<GRegularRequest*>(request)) {
                timeRange(regular->FirstTimeRange, "FirstTimeRange");
                timeRange(regular->LastTimeRange, "LastTimeRange");
                timeRange(regular->PeriodRange, "PeriodRange");
                if (regular->PeriodRange.first <= 0)
                    fault(what + ": its PeriodRange " + std::to_string(regular->PeriodRange.first) +
                          " to " + std::to_string(regular->PeriodRange.second) +
                          " lets it fire at every update");
            }
            if (auto* weather = dynamic_cast<RegularWeatherEffectRequest*>(request)) {
                timeRange(weather->DurationTimeRange, "DurationTimeRange");
                if (weather->DurationTimeRange.second <= 0)
                    fault(what + ": its weather lasts no time");
            }
            const auto letter = [&](const SFloatRange& money, const SFloatRange& wait) {
                if (money.first < LetterMoneyMin || money.second > LetterMoneyMax ||
                    money.first > money.second)
                    fault(what + ": its MoneyRange " + number(money.first) + " to " +
                          number(money.second) + " is not within " + number(LetterMoneyMin) +
                          " to " + number(LetterMoneyMax));
                if (wait.first > wait.second) fault(what + ": its WaitTimeRange runs backwards");
            };
            if (auto* l = dynamic_cast<OneTimeLetterRequest*>(request))
                letter(l->MoneyRange, l->WaitTimeRange);
            if (auto* l = dynamic_cast<RegularLetterRequest*>(request))
                letter(l->MoneyRange, l->WaitTimeRange);
            checkRequestNames(request, what);
            if (auto* dirty = dynamic_cast<OneTimeDirtyBuildingRequest*>(request))
                checkCleanable(dirty->BuildingTypes, what);
            if (auto* dirty = dynamic_cast<RegularDirtyBuildingRequest*>(request))
                checkCleanable(dirty->BuildingTypes, what);
        }
    }

    // A dirty lot stops working until it is cleaned, and blocks the level's end meanwhile; the
    // play screen offers the cleaning only to types with a serve-area bonus, so a dirty request
    // must keep to those.
    void checkCleanable(const array<CNameId>& types, const std::string& what) {
        if (types.empty()) {
            fault(what + ": it makes lots of any type dirty, and some can never be cleaned");
            return;
        }
        for (u32 i = 0; i < types.size(); ++i) {
            const GBuildingConfig* config = m_types.find(types[i]);
            if (config && !(config->ServeAreaIncomeBonus > 0.0f))
                fault(what + ": a dirty " + nameText(types[i]) + " could never be cleaned");
        }
    }

    template <class T>
    bool requestNames(GRandomEventRequest* request, const std::string& what) {
        auto* typed = dynamic_cast<T*>(request);
        if (!typed) return false;
        expectTypes(typed->BuildingTypes, what);
        expectLots(typed->PlaceNames, what);
        return true;
    }
    void checkRequestNames(GRandomEventRequest* request, const std::string& what) {
        static_cast<void>(requestNames<OneTimeSellBuildingRequest>(request, what) ||
                          requestNames<RegularSellBuildingRequest>(request, what) ||
                          requestNames<OneTimeBrokenBuildingRequest>(request, what) ||
                          requestNames<RegularBrokenBuildingRequest>(request, what) ||
                          requestNames<OneTimeDirtyBuildingRequest>(request, what) ||
                          requestNames<RegularDirtyBuildingRequest>(request, what) ||
                          requestNames<OneTimeCafeBuildingRequest>(request, what) ||
                          requestNames<RegularCafeBuildingRequest>(request, what) ||
                          requestNames<OneTimeLetterRequest>(request, what) ||
                          requestNames<RegularLetterRequest>(request, what));
    }

    // The tutorial's steps name types the level has (offered or standing) and its lots.
    void checkTutorial() {
        const std::string file = m_folder + TutorialFile;
        if (!m_world.files->existFile(stringc(file.c_str()))) return;
        CXmlReader* reader = m_world.files->createXmlReader(stringc(file.c_str()));
        array<CRefPtr<GTutorialHint>> steps;
        const bool whole = reader && readTutorialSteps(reader, steps);
        if (reader) reader->drop();
        if (!whole) fault("its tutorial does not read to its end");
        const auto inLevel = [&](const array<CNameId>& types, const std::string& what) {
            for (u32 i = 0; i < types.size(); ++i)
                if (!knownType(types[i]) || !m_offered.count(types[i].getId()))
                    fault(what + " names " + nameText(types[i]) +
                          ", a type the level does not have");
        };
        for (u32 s = 0; s < steps.size(); ++s)
            for (u32 a = 0; a < steps[s]->Actions.size(); ++a) {
                GTutorialAction* action = steps[s]->Actions[a].get();
                const std::string what = "tutorial step " + std::to_string(s + 1);
                if (auto* press = dynamic_cast<GBuildingPressAction*>(action))
                    inLevel(press->getBuildingTypes(), what);
                if (auto* built = dynamic_cast<GBuildingBuiltAction*>(action))
                    inLevel(built->getBuildingTypes(), what);
                if (auto* request = dynamic_cast<GGenerateRequestAction*>(action)) {
                    inLevel(request->getBuildingTypes(), what);
                    expectLots(request->getPlaceNames(), what);
                }
            }
    }

    // Points on the screen; the first and the last may lie a little beyond an edge.
    void expectOnScreen(const GLevelPath& path, const std::string& what) {
        if (path.Points.size() < 2) {
            fault(what + " has fewer than two points");
            return;
        }
        for (size_t i = 0; i < path.Points.size(); ++i) {
            const f32 margin = i == 0 || i + 1 == path.Points.size() ? OffScreenMargin : 0.0f;
            const SLevelPathPoint& p = path.Points[i];
            if (p.x < -margin || p.y < -margin || p.x > ScreenWidth + margin ||
                p.y > ScreenHeight + margin) {
                fault(what + ": point " + std::to_string(i + 1) + " (" + number(p.x) + ", " +
                      number(p.y) + ") is off the screen");
                return;
            }
        }
    }

    void checkPaths() {
        const GLevelPaths* paths = m_scene.getLevelPaths();
        if (!paths) {
            fault("it has no paths");
            return;
        }
        u32 groups = 0;
        for (const CRefPtr<GBuildingNode>& lot : m_scene.getBuildings()) {
            const std::string name = nameText(lot->getNameId());
            const GLevelPaths::PathList own = paths->getCarPaths(lot->getNameId());
            if (own.empty()) {
                fault("lot " + name + " has no bus path");
                continue;
            }
            ++groups;
            const f32 x = lot->getPosition().X + LotFrontX;
            const f32 y = lot->getPosition().Y + LotFrontY;
            for (const CRefPtr<GLevelPath>& path : own) {
                expectOnScreen(*path, "the bus path of " + name);
                if (path->Points.empty()) continue;
                const SLevelPathPoint& end = path->Points.back();
                if (std::fabs(end.x - x) > PointTolerance || std::fabs(end.y - y) > PointTolerance)
                    fault("the bus path of " + name + " ends at (" + number(end.x) + ", " +
                          number(end.y) + "), not at its front (" + number(x) + ", " + number(y) +
                          ")");
            }
        }
        const GLevelPaths::PathList neutral = paths->getCarPaths(CNameId(NeutralCarPaths).getId());
        if (!neutral.empty()) ++groups;
        for (size_t i = 0; i < neutral.size(); ++i) {
            const GLevelPath& path = *neutral[i];
            const std::string what = "passing-car path " + std::to_string(i + 1);
            expectOnScreen(path, what);
            if (path.Cars.empty()) fault(what + " has no cars");
            const TemplateCollectionNode* templates = m_world.levelTemplates();
            for (const CNameId& car : path.Cars)
                if (!templates || !templates->findTemplate(car.getId()))
                    fault(what + " names the car " + nameText(car) + ", which has no template");
            if (path.Time[0] > path.Time[1] || path.Time[1] <= 0)
                fault(what + " has no time range");
        }
        if (paths->getCarGroupCount() != groups) fault("a group of car paths names no lot");
        const GLevelPaths::PathList& walks = paths->getPedestrianPaths();
        for (size_t i = 0; i < walks.size(); ++i)
            expectOnScreen(*walks[i], "walkway " + std::to_string(i + 1));
    }

    void checkScores() {
        const stringc key = m_configuration->getScoresKey();
        const SLevelScore* entry = m_world.scoresOnFile->find(key);
        if (!entry) {
            fault(std::string("the level scores lack ") + key.c_str());
            return;
        }
        if (entry->Score <= 0 || entry->Score >= entry->ExpertScore)
            fault("its Score " + std::to_string(entry->Score) +
                  " is not above 0 and below its "
                  "ExpertScore " +
                  std::to_string(entry->ExpertScore));
        if (entry->Time <= 0) fault("its Time is not above 0");
    }

    // Every type the level has (offered for building or standing on a lot) has a template in
    // the level collection with the state of the level's setting.
    void checkTemplates() {
        const TemplateCollectionNode* templates = m_world.levelTemplates();
        const std::string state = "Setting" + std::to_string(m_configuration->SettingIndex);
        const s32 stateId = CNameId(state.c_str()).getId();
        const std::function<bool(const BaseNode*)> hasState = [&](const BaseNode* node) {
            if (node->findState(stateId)) return true;
            for (const BaseNode* child : node->getChildren())
                if (hasState(child)) return true;
            return false;
        };
        for (s32 type : m_offered) {
            const BaseNode* look = templates ? templates->findTemplate(type) : nullptr;
            if (!look)
                fault("type " + nameText(type) + " has no template");
            else if (!hasState(look))
                fault("type " + nameText(type) + " has no state " + state);
        }
    }

    const CampaignWorld& m_world;
    const std::string m_folder;
    const s32 m_level;
    const GGameLevelScene& m_scene;
    const GBuildingsConfiguration& m_types;
    std::vector<std::string>& m_problems;
    const GLevelConfiguration* m_configuration = nullptr;
    const GLevelUpgrades* m_upgrades = nullptr;
    std::set<s32> m_lots;
    std::set<s32> m_offered;
};

// ---- The lots within the player's reach ----

// The play screen's node that holds what it draws over the level, and a lot's building picture.
constexpr const char* PlayMenu = "GameMenu";
constexpr const char* LotPicture = "Image";
// Every how many pixels a lot's picture is tried for its visible pixels.
constexpr f32 PictureStep = 2.0f;
// Long enough for a pressed lot's answer and the notice of the press.
constexpr u32 PressAnswerMs = 300;

// What draws its rectangle: pictures, texts, controls with a look of their own, plain fills.
bool drawsItsBounds(const BaseNode& node) {
    for (s32 kind : {static_cast<s32>(NodeTypeSprite), static_cast<s32>(NodeTypeNineGridSprite),
                     static_cast<s32>(NodeTypeText), static_cast<s32>(NodeTypeButton),
                     static_cast<s32>(NodeTypeCheckBox), static_cast<s32>(NodeTypeBaseProgressBar),
                     static_cast<s32>(NodeTypeList), static_cast<s32>(GameNodeTypeRectangleNode)})
        if (node.isKindOf(kind)) return true;
    return false;
}

struct SPanel {
    std::string name;
    rectf rect;
};

// The rectangles the play screen's menu draws as it shows now (what is hidden is left out).
void collectPanels(BaseNode& node, const std::string& path, std::vector<SPanel>& panels) {
    if (!node.isVisible()) return;
    const std::string name = path + "/" + nameText(node.getNameId());
    if (drawsItsBounds(node)) panels.push_back({name, node.getAbsoluteBoundsRect()});
    for (BaseNode* child : node.getChildren()) collectPanels(*child, name, panels);
}

bool overlaps(const rectf& a, const rectf& b) {
    return a.UpperLeftCorner.X < b.LowerRightCorner.X &&
           b.UpperLeftCorner.X < a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

std::string rectText(const rectf& r) {
    return "(" + wholeNumber(r.UpperLeftCorner.X) + ", " + wholeNumber(r.UpperLeftCorner.Y) +
           " to " + wholeNumber(r.LowerRightCorner.X) + ", " + wholeNumber(r.LowerRightCorner.Y) +
           ")";
}

// A press and its release at a point, as the device hands them to the menus' scene manager (the
// play screen holds the level's layer), then the turns of the press's answer and its notices.
void pressAt(CampaignWorld& world, f32 x, f32 y) {
    const CRefPtr<CEventMouseLeftDown> down = makeEvent<CEventMouseLeftDown>(x, y);
    const CRefPtr<CEventMouseLeftUp> up = makeEvent<CEventMouseLeftUp>(x, y);
    for (CEvent* event : {static_cast<CEvent*>(down.get()), static_cast<CEvent*>(up.get())})
        if (world.menus->acceptsEvent(event))
            world.menus->dispatchEvent(DispatchSelfThenChildren, event);
    for (u32 turn = 0; turn * CampaignWorld::TurnMs < PressAnswerMs; ++turn) world.step(false);
}

// Every lot of the started level as a player meets it: its building's picture (its visible
// pixels, as they take a press) lies clear of every rectangle the play screen draws over the
// level, and a press at the middle of the picture selects the lot.
void checkLotsInReach(CampaignWorld& world, const SStartedLevel& started,
                      std::vector<std::string>& problems) {
    BaseNode* menu = started.screen->findChildByName(CNameId(PlayMenu).getId(), -1);
    if (!menu) {
        problems.push_back(std::string("the play screen has no ") + PlayMenu);
        return;
    }
    std::vector<SPanel> panels;
    collectPanels(*menu, "", panels);
    for (const CRefPtr<GBuildingNode>& lot : started.level->getBuildings()) {
        const std::string name = nameText(lot->getNameId());
        ControlNode* look = lot->getTemplateInstance();
        BaseNode* picture = look ? look->findChildByName(CNameId(LotPicture).getId(), 1) : nullptr;
        if (!picture) {
            problems.push_back("lot " + name + " has no " + LotPicture);
            continue;
        }
        const rectf frame = picture->getAbsoluteBoundsRect();
        rectf drawn;
        bool any = false;
        for (f32 y = frame.UpperLeftCorner.Y; y < frame.LowerRightCorner.Y; y += PictureStep)
            for (f32 x = frame.UpperLeftCorner.X; x < frame.LowerRightCorner.X; x += PictureStep) {
                if (!picture->hitTest(vector2df(x, y))) continue;
                const rectf point(x, y, x + PictureStep, y + PictureStep);
                if (any) drawn.addInternalPoint(point.LowerRightCorner);
                if (any) drawn.addInternalPoint(point.UpperLeftCorner);
                if (!any) drawn = point;
                any = true;
            }
        if (!any) {
            problems.push_back("lot " + name + "'s picture shows no pixel");
            continue;
        }
        for (const SPanel& panel : panels)
            if (overlaps(drawn, panel.rect))
                problems.push_back("lot " + name + " " + rectText(drawn) +
                                   " lies under the play screen's " + panel.name + " " +
                                   rectText(panel.rect));
        // The middle of what shows of the picture between the panels: the visible pixel no
        // panel covers nearest the middle of all such pixels.
        std::vector<vector2df> shown;
        for (f32 y = drawn.UpperLeftCorner.Y; y < drawn.LowerRightCorner.Y; y += PictureStep)
            for (f32 x = drawn.UpperLeftCorner.X; x < drawn.LowerRightCorner.X; x += PictureStep) {
                const vector2df point(x, y);
                if (!picture->hitTest(point)) continue;
                if (std::none_of(panels.begin(), panels.end(), [&](const SPanel& panel) {
                        return panel.rect.isPointInside(point);
                    }))
                    shown.push_back(point);
            }
        if (shown.empty()) {
            problems.push_back("lot " + name + " is hidden under the play screen's panels");
            continue;
        }
        rectf around(shown.front(), shown.front());
        for (const vector2df& point : shown) around.addInternalPoint(point);
        const vector2df middle = around.getCenter();
        vector2df at = shown.front();
        for (const vector2df& point : shown)
            if ((point - middle).getLengthSQ() < (at - middle).getLengthSQ()) at = point;
        pressAt(world, at.X, at.Y);
        if (started.level->getSelectedBuilding() != lot.get()) {
            const GBuildingNode* got = started.level->getSelectedBuilding();
            problems.push_back("a press at the middle of lot " + name + " (" + wholeNumber(at.X) +
                               ", " + wholeNumber(at.Y) + ") selects " +
                               (got ? "lot " + nameText(got->getNameId()) : "no lot"));
        }
    }
}

// Loads, starts and checks the folder as the level of the number; every fault found.
std::vector<std::string> lintLevel(CampaignWorld& world, const std::string& folder, s32 level) {
    std::vector<std::string> problems;
    SStartedLevel started = world.start(folder, level, problems);
    if (started.level && started.screen) {
        LevelLint lint(world, folder, level, *started.level, problems);
        lint.run();
        checkLotsInReach(world, started, problems);
    }
    world.stop(started);
    return problems;
}

}  // namespace

// ---- The tests ----

TEST(CampaignLevels, ThePreloaderLoadsTheGamesContentWithoutAWarning) {
    ASSERT_NE(g_world, nullptr);
    EXPECT_TRUE(g_world->preloaderProblems.empty()) << joined(g_world->preloaderProblems);
    EXPECT_GT(g_world->services.buildings->size(), 0u);
    EXPECT_GT(g_world->services.upgrades->size(), 0u);
    ASSERT_NE(g_world->levelTemplates(), nullptr);
    // The map's place of a level is the one whose regular levels before it are the level's.
    for (s32 level = 1; level <= CampaignLevelCount; ++level)
        EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(locationOfLevel(level)), level - 1) << level;
}

TEST(CampaignLevels, ThereAreExactlyTheThirtyFiveLevelFolders) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(AssetsDir / "levels")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name.rfind("level", 0) == 0) found.insert(name);
    }
    std::set<std::string> wanted;
    for (s32 level = 1; level <= CampaignLevelCount; ++level)
        wanted.insert("level" + std::to_string(level));
    std::vector<std::string> missing, extra;
    std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(),
                        std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing:" << joined(missing);
    EXPECT_TRUE(extra.empty()) << "not of the campaign:" << joined(extra);
}

class CampaignLevel : public ::testing::TestWithParam<s32> {};

TEST_P(CampaignLevel, LoadsAsTheGameLoadsItAndHoldsTogether) {
    ASSERT_NE(g_world, nullptr);
    const s32 level = GetParam();
    const std::string name = "level" + std::to_string(level);
    ASSERT_TRUE(fs::is_directory(AssetsDir / "levels" / name)) << name << ": no folder";
    const std::vector<std::string> problems = lintLevel(*g_world, "levels/" + name + "/", level);
    EXPECT_TRUE(problems.empty()) << name << ":" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevel, ::testing::Range(1, CampaignLevelCount + 1),
                         [](const ::testing::TestParamInfo<s32>& info) {
                             return "level" + std::to_string(info.param);
                         });

// ---- Edits of the copies of a level's files ----

// The quoted text that follows the mark, from `from` on; npos when there is none.
size_t quotedAfter(const std::string& xml, const std::string& mark, size_t from, size_t* length) {
    const size_t at = xml.find(mark, from);
    if (at == std::string::npos) return at;
    const size_t start = at + mark.size();
    const size_t end = xml.find('"', start);
    if (end == std::string::npos) return end;
    *length = end - start;
    return start;
}

// The numbers of a value such as "200.000000;532.000000;0.000000".
std::vector<f32> numbersOf(const std::string& value) {
    std::vector<f32> numbers;
    std::stringstream parts(value);
    std::string part;
    while (std::getline(parts, part, ';')) numbers.push_back(std::strtof(part.c_str(), nullptr));
    return numbers;
}

std::string pointText(f32 x, f32 y) { return number(x) + ";" + number(y) + ";0"; }

// The value of the property in the scene node named `node` passed through the change; false
// when the node or its property is missing.
bool editProperty(std::string& xml, const std::string& node, const std::string& key,
                  const std::function<std::string(const std::string&)>& change) {
    const size_t named = xml.find("Name=\"Name\" Value=\"" + node + "\"");
    if (named == std::string::npos) return false;
    size_t length = 0;
    const size_t at = quotedAfter(xml, "Name=\"" + key + "\" Value=\"", named, &length);
    if (at == std::string::npos || at > xml.find("</SceneNode>", named)) return false;
    xml.replace(at, length, change(xml.substr(at, length)));
    return true;
}

// The value of the configuration's property replaced.
bool setSetting(std::string& xml, const std::string& key, const std::string& value) {
    size_t length = 0;
    const size_t at = quotedAfter(xml, "Name=\"" + key + "\" Value=\"", 0, &length);
    if (at == std::string::npos) return false;
    xml.replace(at, length, value);
    return true;
}

// The text put in right after the mark, or right before it.
bool insertAfter(std::string& xml, const std::string& mark, const std::string& text) {
    const size_t at = xml.find(mark);
    if (at == std::string::npos) return false;
    xml.insert(at + mark.size(), text);
    return true;
}
bool insertBefore(std::string& xml, const std::string& mark, const std::string& text) {
    const size_t at = xml.find(mark);
    if (at == std::string::npos) return false;
    xml.insert(at, text);
    return true;
}

// The last point of the lot's bus path moved by the offset.
bool moveBusStop(std::string& xml, const std::string& lot, f32 dx, f32 dy) {
    const size_t path = xml.find("<Path ID=\"" + lot + "\"");
    const size_t end = path == std::string::npos ? path : xml.find("</Path>", path);
    if (end == std::string::npos) return false;
    const size_t last = xml.rfind("p=\"", end);
    if (last == std::string::npos || last < path) return false;
    size_t length = 0;
    const size_t at = quotedAfter(xml, "p=\"", last, &length);
    const std::vector<f32> point = numbersOf(xml.substr(at, length));
    if (point.size() < 2) return false;
    xml.replace(at, length, number(point[0] + dx) + ";" + number(point[1] + dy));
    return true;
}

// A copy of the first level with one fault put in, and what the lint must report about it: the
// parts of one of its lines (none: the copy must pass).
struct SBrokenCopy {
    const char* label;
    const char* file;
    std::function<bool(std::string&)> edit;
    std::vector<std::string> reported;
};

const std::string CountObjective =
    "<Objective Type=\"HaveTypedBuildingsCount\" InfoStr=\"%Obj_Level1_Upgrade%\" "
    "BuildingTypes=\"Camping2\" Value=\"2\" />";
const std::string HostelObjective =
    "<Objective Type=\"HaveTypedBuildingsCount\" InfoStr=\"%Obj_Level1_Upgrade%\" "
    "BuildingTypes=\"Hostel1\" Value=\"1\" MustOwn=\"true\" />";
const std::string RichLetters =
    "<Event Type=\"RegularLetterRequest\" PeriodRange=\"30000;60000\" MoneyRange=\"0.5;1.5\" "
    "WaitTimeRange=\"8000;12000\" />";
const std::string MissingLotRequest =
    "<Event Type=\"RegularBrokenBuildingRequest\" PeriodRange=\"30000;60000\" "
    "PlaceNames=\"Nowhere\" />";

const SBrokenCopy BrokenCopies[] = {
    {"unchanged", "", [](std::string&) { return true; }, {}},
    {"a lot moved below the playfield",
     "Level.oscn",
     [](std::string& xml) {
         return editProperty(xml, "Place5", "Position", [](const std::string& at) {
             return pointText(numbersOf(at)[0], PlayfieldBottom - 40.0f);
         });
     },
     {"lot Place5 (", "is not on the playfield"}},
    {"a lot under the goal panel",
     "Level.oscn",
     [](std::string& xml) {
         return editProperty(xml, "Place4", "Position",
                             [](const std::string&) { return pointText(860.0f, 120.0f); });
     },
     {"lot Place4 (", "lies under the play screen's /GameMenu/GoalsNode/Panel"}},
    {"a lot under the tabs",
     "Level.oscn",
     [](std::string& xml) {
         return editProperty(xml, "Place5", "Position",
                             [](const std::string&) { return pointText(20.0f, 570.0f); });
     },
     {"lot Place5 (", "lies under the play screen's /GameMenu/ActionsTabScene/Tab4Button"}},
    {"a lot in front of another one's middle",
     "Level.oscn",
     [](std::string& xml) {
         std::string place1;
         return editProperty(xml, "Place1", "Position",
                             [&](const std::string& at) { return place1 = at; }) &&
                editProperty(xml, "Place2", "Position", [&](const std::string&) {
                    const std::vector<f32> at = numbersOf(place1);
                    return pointText(at[0], at[1] + 20.0f);
                });
     },
     {"a press at the middle of lot Place1", "selects lot Place2"}},
    {"a lot over another",
     "Level.oscn",
     [](std::string& xml) {
         std::string place1;
         return editProperty(xml, "Place1", "Position",
                             [&](const std::string& at) { return place1 = at; }) &&
                editProperty(xml, "Place2", "Position", [&](const std::string&) {
                    const std::vector<f32> at = numbersOf(place1);
                    return pointText(at[0] + 60.0f, at[1] + 8.0f);
                });
     },
     {"lots Place1 and Place2 are closer than 10 px"}},
    {"two lots of one name",
     "Level.oscn",
     [](std::string& xml) {
         return editProperty(xml, "Place6", "Name", [](const std::string&) { return "Place5"; });
     },
     {"two lots are named Place5"}},
    {"a lot of an unknown type",
     "Level.oscn",
     [](std::string& xml) {
         return editProperty(xml, "Place1", "TemplateName",
                             [](const std::string&) { return "Castle"; });
     },
     {"lot Place1 is of the unknown type Castle"}},
    {"a bus path that misses its lot",
     "LevelPaths.xml",
     [](std::string& xml) { return moveBusStop(xml, "Place2", 0.0f, -32.0f); },
     {"the bus path of Place2 ends at (", "not at its front"}},
    {"a passing-car path off the screen",
     "LevelPaths.xml",
     [](std::string& xml) {
         return insertBefore(xml, "</CarPaths>",
                             "<Path ID=\"NeutralCar\" Time=\"3000;7000\" Cars=\"Car1\">"
                             "<p p=\"-80;430\" /><p p=\"500;1430\" /></Path>");
     },
     {"passing-car path", "point 2 (500, 1430) is off the screen"}},
    {"a count objective without MustOwn",
     "LevelConfiguration.xml",
     [](std::string& xml) { return insertBefore(xml, "</Objectives>", CountObjective); },
     {"(HaveTypedBuildingsCount) counts lots without MustOwn"}},
    {"an objective type the owned upgrades do not allow",
     "LevelConfiguration.xml",
     [](std::string& xml) { return insertBefore(xml, "</Objectives>", HostelObjective); },
     {"(HaveTypedBuildingsCount) needs Hostel1, which the owned upgrades do not allow"}},
    {"a money goal the start money meets",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertBefore(xml, "</Objectives>",
                             "<Objective Type=\"Money\" InfoStr=\"%Obj_Level1_Upgrade%\" "
                             "Value=\"100000\" />");
     },
     // The game itself refuses it, as damaged.
     {"Objective Value 100000", "is met at the level's start: InitMoney is 120000"}},
    {"an income goal the start income meets",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertBefore(xml, "</Objectives>", "<Objective Type=\"Income\" Value=\"4000\" />");
     },
     {"(Income) asks for 4000 a day, which the start income 4000 already meets"}},
    {"an objective of an unknown type",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertBefore(xml, "</Objectives>", "<Objective Type=\"Happiness\" Value=\"1\" />");
     },
     // The game itself refuses the level and names the file and the type.
     {"LevelConfiguration.xml: Objective Type \"Happiness\" is of no known type"}},
    {"a setting of another region",
     "LevelConfiguration.xml",
     [](std::string& xml) { return setSetting(xml, "SettingIndex", "2"); },
     {"its SettingIndex is 2, its region's is 1"}},
    {"a short day",
     "LevelConfiguration.xml",
     [](std::string& xml) { return setSetting(xml, "DayLength", "12"); },
     {"its DayLength 12 is shorter than 20 s"}},
    {"a letter of too much money",
     "LevelConfiguration.xml",
     [](std::string& xml) { return insertAfter(xml, "<RandomEvents>", RichLetters); },
     {"request 1: its MoneyRange 0.5 to 1.5 is not within 0.2 to 1"}},
    {"a request without a period",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertAfter(xml, "<RandomEvents>",
                            "<Event Type=\"RegularDirtyBuildingRequest\" />");
     },
     {"request 1: its PeriodRange 0 to 0 lets it fire at every update"}},
    {"dirt on any type",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertAfter(
             xml, "<RandomEvents>",
             "<Event Type=\"RegularDirtyBuildingRequest\" PeriodRange=\"30000;60000\" />");
     },
     {"request 1: it makes lots of any type dirty, and some can never be cleaned"}},
    {"dirt on a type that is never cleaned",
     "LevelConfiguration.xml",
     [](std::string& xml) {
         return insertAfter(
             xml, "<RandomEvents>",
             "<Event Type=\"RegularDirtyBuildingRequest\" PeriodRange=\"30000;60000\" "
             "BuildingTypes=\"Statue;Cafe\" />");
     },
     {"request 1: a dirty Cafe could never be cleaned"}},
    {"a request for a missing lot",
     "LevelConfiguration.xml",
     [](std::string& xml) { return insertAfter(xml, "<RandomEvents>", MissingLotRequest); },
     {"request 1 names the missing lot Nowhere"}},
    {"a tutorial step on a type the level lacks",
     "Tutorial.xml",
     [](std::string& xml) { return insertAfter(xml, "BuildingTypes=\"", "AquaPark;"); },
     {"tutorial step", "names AquaPark, a type the level does not have"}},
};

// Whether one of the lines holds every part.
bool reports(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
            return line.find(part) != std::string::npos;
        });
    });
}

TEST(CampaignLevels, BrokenCopiesOfTheFirstLevelReportTheirFault) {
    ASSERT_NE(g_world, nullptr);
    int copy = 0;
    for (const SBrokenCopy& broken : BrokenCopies) {
        SCOPED_TRACE(broken.label);
        bool edited = std::string(broken.file).empty();
        const std::string folder =
            g_world->copyLevel("level1", "brokencopy" + std::to_string(++copy),
                               [&](const std::string& file, std::string& bytes) {
                                   if (file == broken.file) edited = broken.edit(bytes);
                               });
        ASSERT_TRUE(edited) << "the copy's " << broken.file << " does not take the edit";
        const std::vector<std::string> problems = lintLevel(*g_world, folder, 1);
        if (broken.reported.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            EXPECT_TRUE(reports(problems, broken.reported))
                << "wanted:" << joined(broken.reported) << "\nfound:" << joined(problems);
        }
    }
}

// ---- The sound settings over a level ----

namespace {

// How long the play screen takes to start the level's music once it is shown, how long a scene
// may take to open or close, and how long the level is heard after it is resumed.
constexpr u32 MusicStartMs = 2500;
constexpr u32 SceneChangeMs = 3000;
constexpr u32 ResumedMs = 3000;

// The instances of the cue that sound now (fading in or out, or not).
std::vector<SoundCue*> soundingInstances(const CSoundGroupManager& groups, const CNameId& cue) {
    std::vector<SoundCue*> found;
    for (u32 i = 0; i < groups.getPlayingCount(); ++i) {
        SoundCue* instance = groups.getPlaying(i);
        if (instance && instance->getName() == cue && instance->getState() != SoundStopped)
            found.push_back(instance);
    }
    return found;
}

// Steps the world until the top scene of the menus is of the type with its entry ended; that
// scene, or none when it does not come within SceneChangeMs.
SceneNode* settleOn(CampaignWorld& world, s32 type) {
    for (u32 turn = 0;; ++turn) {
        SceneNode* top = world.menus->getCurrentScene();
        if (top && top->isKindOf(type) && !world.menus->isInTransition(top)) return top;
        if (turn * CampaignWorld::TurnMs >= SceneChangeMs) return nullptr;
        world.step(turn % CampaignWorld::DrawEveryTurns == 0);
    }
}

// A key let go, as the device hands it to the menus.
void keyUpOn(CampaignWorld& world, u32 key) {
    const CRefPtr<CEventKeyboardKeyUp> up =
        makeEvent<CEventKeyboardKeyUp>(u16(0), key, false, false);
    if (world.menus->acceptsEvent(up.get()))
        world.menus->dispatchEvent(DispatchSelfThenChildren, up.get());
    world.step(false);
}

// The node of the name below the scene, pressed at a point of its own (its middle by default).
bool pressNode(CampaignWorld& world, SceneNode* scene, const char* name, f32 x = -1.0f) {
    BaseNode* node = scene ? scene->findChildByName(CNameId(name).getId(), -1) : nullptr;
    if (!node) return false;
    if (node->isTransformDirty()) node->updateAbsoluteTransform();
    const vector3df& bounds = node->getBounds();
    const vector3df at =
        node->transformPoint(vector3df(x < 0.0f ? bounds.X * 0.5f : x, bounds.Y * 0.5f, 0.0f));
    pressAt(world, at.X, at.Y);
    return true;
}

}  // namespace

// A player in a level opens the options from the in-game menu and moves the sliders, switches
// the music off and on, and resumes the level: after each the level's music plays on as it
// played, at the new volume, and neither the menus' music nor the street's ambience is heard.
TEST(CampaignLevels, UnderTheInGameOptionsTheLevelsMusicPlaysOnAtTheNewVolume) {
    ASSERT_NE(g_world, nullptr);
    CampaignWorld& world = *g_world;
    CSoundGroupManager& groups = *world.services.groups;
    CProfile* player = world.player.profile();
    player->setBool(ProfileKeySoundOn, true);
    player->setBool(ProfileKeyMusicOn, true);
    player->setFloat(ProfileKeySoundVolume, 100.0f);
    player->setFloat(ProfileKeyMusicVolume, 100.0f);
    CSoundGroupControl control(&groups);
    applySoundVolumes(player, control);

    std::vector<std::string> problems;
    SStartedLevel started = world.load("levels/level1/", 1, problems);
    ASSERT_TRUE(started.screen) << joined(problems);
    ASSERT_TRUE(world.show(started, problems)) << joined(problems);
    ASSERT_NE(settleOn(world, GameNodeTypeGamePlayScene), nullptr);
    for (u32 ms = 0; ms < MusicStartMs; ms += CampaignWorld::TurnMs) world.step(false);
    const CNameId music = IGamePlayScreen::of(started.screen.get())->getLevelMusicCue();
    EXPECT_EQ(nameText(music), "GameMusicSetting1");  // the first region's setting
    const SoundCue* registered = groups.getRegisteredCue(music);
    ASSERT_NE(registered, nullptr);
    std::vector<SoundCue*> sounding = soundingInstances(groups, music);
    ASSERT_EQ(sounding.size(), 1u);
    CRefPtr<SoundCue> levelMusic(sounding[0]);

    // What is heard: the level's music as it played (not started again, not fading out) at the
    // music's volume, the sounds at theirs, and nothing of the menus.
    const auto expectLevelHeard = [&](const std::string& after) {
        SCOPED_TRACE(after);
        const std::vector<SoundCue*> now = soundingInstances(groups, music);
        ASSERT_EQ(now.size(), 1u) << "the level's music is not heard";
        EXPECT_EQ(now[0], levelMusic.get()) << "the level's music started again";
        EXPECT_NE(now[0]->getFadeState(), SoundCue::FadeOut);
        const f32 musicVolume = player->getFloat(ProfileKeyMusicVolume) * 0.01f;
        const f32 soundVolume = player->getFloat(ProfileKeySoundVolume) * 0.01f;
        EXPECT_FLOAT_EQ(now[0]->getEffectiveVolume(), registered->getVolume() * musicVolume);
        EXPECT_FLOAT_EQ(groups.getGroupVolume(SoundGroupMusic), musicVolume);
        EXPECT_FLOAT_EQ(groups.getGroupVolume(SoundGroupSounds), soundVolume);
        EXPECT_FLOAT_EQ(groups.getGroupVolume(SoundGroupFurtherSounds), soundVolume);
        for (const CNameId& menu : menuMusicCues())
            EXPECT_TRUE(soundingInstances(groups, menu).empty()) << nameText(menu) << " is heard";
    };
    expectLevelHeard("the level");

    keyUpOn(world, VirtualKeyEscape);
    SceneNode* menu = settleOn(world, GameNodeTypeInGameMenuScene);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(pressNode(world, menu, "OptionsButton"));
    SceneNode* options = settleOn(world, GameNodeTypeOptionsScene);
    ASSERT_NE(options, nullptr);

    // Each slider pressed at a point of its track (x from its left edge).
    const struct {
        const char* slider;
        const char* key;
        f32 x;
    } moves[] = {{GOptionsScene::SoundSliderNode, ProfileKeySoundVolume, 60.0f},
                 {GOptionsScene::MusicSliderNode, ProfileKeyMusicVolume, 120.0f},
                 {GOptionsScene::MusicSliderNode, ProfileKeyMusicVolume, 40.0f},
                 {GOptionsScene::SoundSliderNode, ProfileKeySoundVolume, 180.0f}};
    for (const auto& move : moves) {
        const f32 before = player->getFloat(move.key);
        ASSERT_TRUE(pressNode(world, options, move.slider, move.x)) << move.slider;
        ASSERT_NE(player->getFloat(move.key), before) << move.slider << " did not move";
        expectLevelHeard(std::string(move.slider) + " at " + number(player->getFloat(move.key)));
    }

    // The music switched off stops the level's music; switched on again, it plays the level's.
    ASSERT_TRUE(pressNode(world, options, GOptionsScene::MuteMusicButton));
    ASSERT_FALSE(player->getBool(ProfileKeyMusicOn));
    EXPECT_TRUE(soundingInstances(groups, music).empty());
    for (const CNameId& cue : menuMusicCues())
        EXPECT_TRUE(soundingInstances(groups, cue).empty()) << nameText(cue) << " is heard";
    ASSERT_TRUE(pressNode(world, options, GOptionsScene::MuteMusicButton));
    ASSERT_TRUE(player->getBool(ProfileKeyMusicOn));
    sounding = soundingInstances(groups, music);
    ASSERT_EQ(sounding.size(), 1u) << "the level's music is not heard again";
    levelMusic = CRefPtr<SoundCue>(sounding[0]);
    expectLevelHeard("the music switched on again");

    // Back to the in-game menu, and the level resumed.
    keyUpOn(world, VirtualKeyEscape);
    menu = settleOn(world, GameNodeTypeInGameMenuScene);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(pressNode(world, menu, "ResumeButton"));
    ASSERT_NE(settleOn(world, GameNodeTypeGamePlayScene), nullptr);
    for (u32 ms = 0; ms < ResumedMs; ms += CampaignWorld::TurnMs) world.step(false);
    expectLevelHeard("the level resumed");

    world.stop(started);
    player->setFloat(ProfileKeySoundVolume, 100.0f);
    player->setFloat(ProfileKeyMusicVolume, 100.0f);
    applySoundVolumes(player, control);
    groups.stopGroup(-1);
}

}  // namespace brasquel::test
