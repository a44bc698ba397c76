// The menus' content and the pictures and texts the code names from its tables, against the code's
// own tables: the map's locations in the campaign's order, their template and the icons of the
// upgrades a location requires; the info panel's type icons, stars and texts and the play
// screen's hint lines; and the pictures whose numbered names a table fixes rather than a frame
// sequence. Part of the asset lint: the content is the one AssetLintTest.cpp loads.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/CContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/app/GApplication.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingKindTraits.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayInfo.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GMapLocationButton.h"
#include "game/scenes/GMapScene.h"
#include "game/scenes/IMiniGame.h"
#include "tests/assets/AssetLintWorld.h"

namespace oskel::test {
namespace {

namespace fs = std::filesystem;

using brasquel::GMapLocationButton;
using brasquel::GMapScene;
using brasquel::GPlayInfo;

const fs::path MenuAssets = fs::path(BRASQUEL_SOURCE_DIR) / "assets";

std::string lines(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += "\n  " + problem;
    return text;
}

bool listsProblem(const std::vector<std::string>& problems, const std::string& problem) {
    for (const std::string& listed : problems)
        if (listed == problem) return true;
    return false;
}

// Every test fails on a warning or error line logged while it ran.
class MenuContentLint : public ::testing::Test {
protected:
    void SetUp() override { m_firstLine = assetLintLogLength(); }
    void TearDown() override {
        const std::vector<std::string> logged = assetLintWarningsSince(m_firstLine);
        EXPECT_TRUE(logged.empty()) << "warnings or errors logged:" << lines(logged);
    }

    const SAssetLintWorld& world() { return assetLintWorld(); }

    // The scene file loaded as the game loads it, as its root class (none otherwise).
    template <class T>
    CRefPtr<T> loadScene(const std::string& file) {
        CResource* loaded =
            world().content->getContentByPath(TypeCodeSceneNode, stringc(file.c_str()), false);
        if (!loaded) return nullptr;
        CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
        return CRefPtr<T>(dynamic_cast<T*>(loaded));
    }

private:
    size_t m_firstLine = 0;
};

// ---- The map ----

// A location button as the map scene holds it.
struct SLocation {
    std::string name;
    std::string level;
    s32 templateName = -1;
};

// What the map's locations break of the campaign: one location per level of the scores table,
// named "Location0" on in order, each made of the location template and leading to a level the
// scores table has: a mini-game location to a mini-game, every other location to the campaign
// level the code places there (the upgrades a level requires are shown on its location).
std::vector<std::string> locationProblems(
    const std::vector<SLocation>& locations, const brasquel::LevelScores& scores,
    const std::function<bool(const std::string&)>& isMiniGame) {
    std::vector<std::string> problems;
    if (locations.size() != scores.size())
        problems.push_back(std::to_string(locations.size()) + " locations for " +
                           std::to_string(scores.size()) + " levels");
    s32 level = 1;  // the next campaign level
    for (u32 i = 0; i < locations.size(); ++i) {
        const SLocation& location = locations[i];
        const std::string where = location.name + " leads to \"" + location.level + "\"";
        if (location.name != "Location" + std::to_string(i))
            problems.push_back(location.name + " out of order");
        if (GMapScene::isMiniGameLocation(i)) {
            if (!isMiniGame(location.level)) problems.push_back(where + ", not to a mini-game");
        } else {
            const std::string wanted =
                brasquel::GLevelConfiguration::ScoresKeyPrefix + std::to_string(level);
            if (GMapScene::locationOfLevel(level) != static_cast<s32>(i) ||
                location.level != wanted)
                problems.push_back(where + ", not to " + wanted);
            ++level;
        }
        if (!scores.find(stringc(location.level.c_str())))
            problems.push_back(where + ", which the level scores lack");
        if (location.templateName != CNameId(GMapLocationButton::TemplateName).getId())
            problems.push_back(location.name + " is not made of the template " +
                               GMapLocationButton::TemplateName);
    }
    return problems;
}

// The upgrades a location requires (an ObligatoryLevel from 1 on) whose map icon is no picture.
std::vector<std::string> upgradeIconProblems(const brasquel::UpgradesConfiguration& upgrades,
                                             const std::set<std::string>& regions) {
    std::vector<std::string> problems;
    for (const auto& [name, record] : upgrades.getRecords()) {
        if (record->ObligatoryLevel < 1) continue;
        const std::string icon = GMapScene::upgradeIconPath(name).c_str();
        if (!regions.count(icon))
            problems.push_back(std::string(name.getName().c_str()) + ": no map icon " + icon);
    }
    return problems;
}

class MapLint : public MenuContentLint {
protected:
    void SetUp() override {
        MenuContentLint::SetUp();
        map = loadScene<GMapScene>(GMapScene::SceneFile);
        ASSERT_TRUE(map) << "the map's root is not a GMapScene";
        for (GMapLocationButton* button : map->getLocationButtons())
            locations.push_back({button->getNodeName().c_str(),
                                 button->getAssociatedLevelName().c_str(),
                                 button->getTemplateName()});
        scores = world().application->getLevelScores();
        ASSERT_NE(scores, nullptr);
    }

    // Whether the level's folder holds a mini-game.
    bool isMiniGame(const std::string& level) {
        const std::string file = std::string(brasquel::GLoadingLevelScene::LevelsFolder) + level +
                                 "/" + brasquel::GLoadingLevelScene::LevelSceneFile;
        if (!fs::is_regular_file(MenuAssets / file)) return false;
        CRefPtr<BaseNode> root = loadScene<BaseNode>(file);
        return root && brasquel::IMiniGame::of(root.get()) != nullptr;
    }

    CRefPtr<GMapScene> map;
    std::vector<SLocation> locations;
    brasquel::LevelScores* scores = nullptr;
};

TEST_F(MapLint, TheLocationsLeadToTheCampaignsLevelsInOrder) {
    const auto miniGame = [this](const std::string& level) { return isMiniGame(level); };
    EXPECT_TRUE(locations.size() > 8u);
    const std::vector<std::string> problems = locationProblems(locations, *scores, miniGame);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

// Each break of the campaign's order alone fails: two levels swapped, a mini-game location
// leading to a level, a level the scores lack, another template, a location missing.
TEST_F(MapLint, TheLocationsCheckFindsABrokenCopy) {
    ASSERT_GT(locations.size(), 8u);
    const auto miniGame = [this](const std::string& level) { return isMiniGame(level); };
    auto broken = [&](const std::function<void(std::vector<SLocation>&)>& change) {
        std::vector<SLocation> copy = locations;
        change(copy);
        return locationProblems(copy, *scores, miniGame);
    };
    const u32 miniGameAt = 7;
    ASSERT_TRUE(GMapScene::isMiniGameLocation(miniGameAt));
    EXPECT_EQ(broken([](auto& l) { std::swap(l[0].level, l[1].level); }),
              (std::vector<std::string>{"Location0 leads to \"level2\", not to level1",
                                        "Location1 leads to \"level1\", not to level2"}));
    EXPECT_EQ(broken([&](auto& l) { l[miniGameAt].level = l[0].level; }),
              std::vector<std::string>{"Location7 leads to \"level1\", not to a mini-game"});
    EXPECT_EQ(broken([](auto& l) { l[2].level = "level3b"; }),
              (std::vector<std::string>{"Location2 leads to \"level3b\", not to level3",
                                        "Location2 leads to \"level3b\", which the level "
                                        "scores lack"}));
    EXPECT_EQ(broken([](auto& l) { l[4].templateName = CNameId("ShopButton").getId(); }),
              std::vector<std::string>{"Location4 is not made of the template MapLocationButton"});
    EXPECT_TRUE(listsProblem(broken([](auto& l) { l.pop_back(); }),
                      std::to_string(locations.size() - 1) + " locations for " +
                          std::to_string(scores->size()) + " levels"));
}

// The location template has the parts the button finds in it, of their kinds, and its star
// group waves; a copy without its platform fails.
TEST_F(MapLint, TheLocationTemplateHasItsParts) {
    BaseNode* location =
        world().menuTemplates->findTemplate(CNameId(GMapLocationButton::TemplateName).getId());
    ASSERT_NE(location, nullptr);
    const SSceneContract& contract = GMapLocationButton::templateContract();
    const std::vector<std::string> problems = sceneContractProblems(location, contract);
    EXPECT_TRUE(problems.empty()) << lines(problems);

    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(location->clone(nullptr, nullptr));
    ASSERT_TRUE(copy);
    BaseNode* group = copy->findChildByName(GMapLocationButton::StarGroupNode, 1);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->removeChild(group->findChildByName(GMapLocationButton::PlatformNode, 1)));
    EXPECT_EQ(sceneContractProblems(copy.get(), contract),
              std::vector<std::string>{std::string(contract.file) + ": no node Star/Platform"});
}

// Every upgrade a location requires has its map icon; a missing one fails.
TEST_F(MapLint, EveryRequiredUpgradeHasItsMapIcon) {
    brasquel::UpgradesConfiguration* upgrades = world().application->getUpgradesConfiguration();
    ASSERT_NE(upgrades, nullptr);
    std::string required;
    for (const auto& [name, record] : upgrades->getRecords())
        if (record->ObligatoryLevel >= 1) required = name.getName().c_str();
    ASSERT_FALSE(required.empty()) << "no upgrade is required by a location";
    const std::vector<std::string> problems = upgradeIconProblems(*upgrades, world().regions);
    EXPECT_TRUE(problems.empty()) << lines(problems);

    std::set<std::string> withoutIcon = world().regions;
    const std::string icon = GMapScene::upgradeIconPath(CNameId(required.c_str())).c_str();
    ASSERT_EQ(withoutIcon.erase(icon), 1u);
    EXPECT_EQ(upgradeIconProblems(*upgrades, withoutIcon),
              std::vector<std::string>{required + ": no map icon " + icon});
}

// ---- The play screen's info panel, tooltips and hints ----

// The dictionary keys a text names: each "%Key%" in it, or the whole text when it has no marker
// (a display name is a bare key).
std::vector<std::string> textKeys(const std::string& text) {
    std::vector<std::string> keys;
    size_t at = 0;
    while ((at = text.find('%', at)) != std::string::npos) {
        const size_t end = text.find('%', at + 1);
        if (end == std::string::npos) break;
        keys.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    if (keys.empty()) keys.push_back(text);
    return keys;
}

// What the catalogue's types lack: the icon and the snow icon of each type as pictures, and the
// texts the info panel shows of it in the dictionary (the display name, a built type's two
// descriptions and each feature's name, info and button texts).
std::vector<std::string> typeProblems(const brasquel::GBuildingsConfiguration& types,
                                      const std::set<std::string>& regions,
                                      const std::function<bool(const std::string&)>& hasKey) {
    std::vector<std::string> problems;
    auto needText = [&](const std::string& label, const char* field, const std::string& text) {
        if (text.empty()) {
            problems.push_back(label + ": no " + field);
            return;
        }
        for (const std::string& key : textKeys(text))
            if (!hasKey(key))
                problems.push_back(label + ": its " + field + " " + key +
                                   " is not in the dictionary");
    };
    for (const auto& [name, type] : types.getTypes()) {
        const std::string label = name.getName().c_str();
        for (bool snow : {false, true}) {
            const std::string icon = GPlayInfo::typeIconPath(name, snow).c_str();
            if (!regions.count(icon)) problems.push_back(label + ": no icon " + icon);
        }
        needText(label, "DisplayName", type->DisplayName.c_str());
        if (type->Level > 0) {
            needText(label, "Description", toUtf8(type->Description.c_str()));
            needText(label, "FullDescription", toUtf8(type->FullDescription.c_str()));
        }
        for (u32 f = 0; f < type->Features.size(); ++f) {
            const std::string feature = label + " feature " + std::to_string(f + 1);
            needText(feature, "Name", toUtf8(type->Features[f].Name.c_str()));
            needText(feature, "InfoText", toUtf8(type->Features[f].InfoText.c_str()));
            needText(feature, "ButtonInfoText", toUtf8(type->Features[f].ButtonInfoText.c_str()));
        }
    }
    return problems;
}

// Every type of the catalogue, the empty building place included, has its icons and texts; a
// missing snow icon, icon or text fails.
TEST_F(MenuContentLint, EveryTypeHasItsInfoPanelIconsAndTexts) {
    brasquel::GBuildingsConfiguration* types = world().application->getBuildingsConfiguration();
    ASSERT_TRUE(types && types->size() > 0);
    ASSERT_TRUE(world().dictionary);
    bool sawPlace = false;
    for (const auto& [name, type] : types->getTypes()) sawPlace = sawPlace || type->Level <= 0;
    EXPECT_TRUE(sawPlace) << "the catalogue has no empty building place";
    const auto hasKey = [&](const std::string& key) {
        return world().dictionary->hasKey(stringc(key.c_str()));
    };
    const std::vector<std::string> problems = typeProblems(*types, world().regions, hasKey);
    EXPECT_TRUE(problems.empty()) << lines(problems);

    ASSERT_TRUE(types->find(CNameId("Cafe")) && types->find(CNameId("BuildingPlace")));
    for (const auto& [type, snow] :
         {std::pair<const char*, bool>{"Cafe", true}, {"BuildingPlace", false}}) {
        std::set<std::string> without = world().regions;
        const std::string icon = GPlayInfo::typeIconPath(CNameId(type), snow).c_str();
        ASSERT_EQ(without.erase(icon), 1u) << icon;
        EXPECT_EQ(typeProblems(*types, without, hasKey),
                  std::vector<std::string>{std::string(type) + ": no icon " + icon});
    }
    const auto withoutKey = [&](const std::string& missing) {
        return [&, missing](const std::string& key) { return key != missing && hasKey(key); };
    };
    EXPECT_EQ(typeProblems(*types, world().regions, withoutKey("Bld_Cafe_Feature1Button")),
              std::vector<std::string>{
                  "Cafe feature 1: its ButtonInfoText Bld_Cafe_Feature1Button is not in the "
                  "dictionary"});
}

// The keys of the panel's figures, the tooltips' titles and the works' texts, and of every hint
// line: the play screen's tables and the building kinds' traits.
std::set<std::string> infoPanelKeys() {
    std::set<std::string> keys;
    auto add = [&](const char* text) {
        if (text && *text)
            for (const std::string& key : textKeys(text)) keys.insert(key);
    };
    for (const char* text : brasquel::playtexts::infoTexts()) add(text);
    for (const char* text : brasquel::playtexts::hintTexts()) add(text);
    for (s32 kind = brasquel::BuildingKindLodging; kind < brasquel::BuildingKindCount; ++kind) {
        const brasquel::GBuildingKindTraits& traits = brasquel::traitsOf(kind);
        for (const char* text :
             {traits.restoreHint.enabled, traits.restoreHint.disabled, traits.serviceHint.enabled,
              traits.serviceHint.disabled, traits.serviceCostTitle, traits.maintenanceWork.title,
              traits.maintenanceWork.hint, traits.featureWork.title, traits.featureWork.hint})
            add(text);
    }
    return keys;
}

// The stars below the panel's icon that are no pictures, and the keys not in the dictionary.
std::vector<std::string> infoPanelProblems(const std::set<std::string>& regions,
                                           const std::function<bool(const std::string&)>& hasKey) {
    std::vector<std::string> problems;
    for (const char* star : {GPlayInfo::FilledStarPicture, GPlayInfo::EmptyStarPicture})
        if (!regions.count(star)) problems.push_back(std::string(star) + ": no such picture");
    for (const std::string& key : infoPanelKeys())
        if (!hasKey(key)) problems.push_back(key + ": not in the dictionary");
    return problems;
}

TEST_F(MenuContentLint, TheInfoPanelsStarsAndTheHintAndTooltipTextsAreThere) {
    ASSERT_TRUE(world().dictionary);
    const auto hasKey = [&](const std::string& key) {
        return world().dictionary->hasKey(stringc(key.c_str()));
    };
    const std::vector<std::string> problems = infoPanelProblems(world().regions, hasKey);
    EXPECT_TRUE(problems.empty()) << lines(problems);
    // Each missing star or text alone fails: a hint, a process's text, a tooltip's title, a
    // figure's line, a kind's service hint and cost title, a star.
    for (const char* missing :
         {"Hint_BuildingTabNoUpgrade", "PyramidConfInProgressHint", "Hint_SaleBuildingTitle",
          "GamePlay_ServedGuests", "Hint_BuildingTabHQCantBuild", "Hint_BuildingTabExcavate",
          "InProgress_Destroy", "Hint_BuildTabBuild"})
        EXPECT_EQ(infoPanelProblems(
                      world().regions,
                      [&](const std::string& key) { return key != missing && hasKey(key); }),
                  std::vector<std::string>{std::string(missing) + ": not in the dictionary"});
    std::set<std::string> withoutStar = world().regions;
    withoutStar.erase(GPlayInfo::EmptyStarPicture);
    EXPECT_EQ(
        infoPanelProblems(withoutStar, hasKey),
        std::vector<std::string>{std::string(GPlayInfo::EmptyStarPicture) + ": no such picture"});
}

// ---- Numbered pictures ----

// A picture's name ending in a number before its extension names a frame of a sequence, with four
// digits ("Name0001.png"), unless a table names the picture: the achievements' icons, the map's
// icons of the upgrades, the info panel's type icons, the auction's banknotes (by value) and the
// pictures scene files name (the feature faces, the play screen's offer buttons).
bool endsInOtherNumber(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    size_t digits = 0;
    while (digits < dot && std::isdigit(static_cast<unsigned char>(name[dot - digits - 1])))
        ++digits;
    return digits > 0 && digits != 4;
}

// The pictures the scene files name, from the asset root.
std::set<std::string> scenePictures() {
    static const std::string element = "<atlasTexture ";
    static const std::string value = "Value=\"";
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(MenuAssets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".oscn") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        const fs::path folder = fs::relative(entry.path(), MenuAssets).parent_path();
        for (size_t at = content.find(element); at != std::string::npos;
             at = content.find(element, at + 1)) {
            const size_t start = content.find(value, at);
            const size_t end = start == std::string::npos ? std::string::npos
                                                          : content.find('"', start + value.size());
            if (end == std::string::npos || end > content.find('>', at)) continue;
            const std::string name =
                content.substr(start + value.size(), end - start - value.size());
            names.insert((folder / name).lexically_normal().generic_string());
        }
    }
    return names;
}

// The pictures the game's tables name.
std::set<std::string> tablePictures(const SAssetLintWorld& world) {
    std::set<std::string> names;
    auto progress = makeRef<brasquel::GAchievementsProgress>();
    for (u32 i = 0; i < brasquel::GAchievementsProgress::AchievementCount; ++i)
        names.insert(progress->getIconPath(i).c_str());
    for (const auto& [name, record] : world.application->getUpgradesConfiguration()->getRecords())
        names.insert(GMapScene::upgradeIconPath(name).c_str());
    for (const auto& [name, type] : world.application->getBuildingsConfiguration()->getTypes())
        for (bool snow : {false, true}) names.insert(GPlayInfo::typeIconPath(name, snow).c_str());
    return names;
}

std::vector<std::string> numberedPictureProblems(const std::set<std::string>& regions,
                                                 const std::set<std::string>& named) {
    const std::string banknotes = brasquel::GMiniGameAuctionScene::MoneyFolder;
    std::vector<std::string> problems;
    for (const std::string& region : regions)
        if (endsInOtherNumber(region) && !named.count(region) && region.rfind(banknotes, 0) != 0)
            problems.push_back(region +
                               ": ends in a number that is not a four-digit frame "
                               "number, and no table names it");
    return problems;
}

TEST_F(MenuContentLint, ANumberedPictureIsAFrameOrNamedByATable) {
    std::set<std::string> named = tablePictures(world());
    const std::set<std::string> scenes = scenePictures();
    named.insert(scenes.begin(), scenes.end());
    const std::vector<std::string> problems = numberedPictureProblems(world().regions, named);
    EXPECT_TRUE(problems.empty()) << lines(problems);

    // A picture numbered otherwise fails; four digits, a banknote and a named icon pass.
    std::set<std::string> regions = {
        "scenes/images/Loose/Picture12.png", "scenes/images/Loose/Frame0012.png",
        std::string(brasquel::GMiniGameAuctionScene::MoneyFolder) + "20.png"};
    const std::string icon = makeRef<brasquel::GAchievementsProgress>()->getIconPath(2).c_str();
    ASSERT_TRUE(endsInOtherNumber(icon));
    regions.insert(icon);
    const std::string loose =
        "scenes/images/Loose/Picture12.png: ends in a number that is not a four-digit frame "
        "number, and no table names it";
    EXPECT_EQ(numberedPictureProblems(regions, named), std::vector<std::string>{loose});
    EXPECT_EQ(numberedPictureProblems(regions, {}),
              (std::vector<std::string>{
                  icon + ": ends in a number that is not a four-digit frame number, and no table "
                         "names it",
                  loose}));
}

}  // namespace
}  // namespace oskel::test
