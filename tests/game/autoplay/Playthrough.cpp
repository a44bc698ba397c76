/*
 * Plans the walk steps that carry the game from whichever scene is on top to the next scene,
 * toward a goal of either a map location or the final credits. plan is called with the current
 * SPlaythroughView and first clears the steps. It then picks the branch for the scene and returns
 * one of three results: true with a stretch of step lines, true with no steps once the goal is
 * met, or false with an error. The free functions convert between level numbers and map locations,
 * in which the last of every eight locations is a mini-game. m_creditsOpened, m_comicHandedOver
 * and m_miniGameFromComic carry what earlier plans did into later calls, so the calls must follow
 * the scenes in the order the game shows them.
 */
#include "tests/game/autoplay/Playthrough.h"

#include <algorithm>

#include "tests/game/autoplay/Walk.h"

namespace brasquel::autoplay {

namespace {

// Scene classes the way goes through.
constexpr const char* kLogos = "GLogosScene";
constexpr const char* kPreloader = "GIntroScene";
constexpr const char* kNameEntry = "GSelectPlayerInputNameScene";
constexpr const char* kSelection = "GSelectPlayerScene";
constexpr const char* kMainMenu = "GMainMenuScene";
constexpr const char* kMap = "GMapScene";
constexpr const char* kShop = "GShopScene";
constexpr const char* kObjectives = "GLevelObjectivesScene";
constexpr const char* kPlay = "GGamePlayScene";
constexpr const char* kCompleted = "GLevelCompletedScene";
constexpr const char* kPopUp = "GAchievementUnlockedScene";
constexpr const char* kComic = "GComicsScene";
constexpr const char* kAuction = "GMiniGameAuctionScene";
constexpr const char* kMiniCompleted = "GMiniCompletedScene";
// A scene counts as a mini-game when its class is in this list; the auction is one of them,
// reached through a comic's hand-over.
const char* const kMiniGames[] = {"GMiniGameHiddenScene", "GMiniGameHidden2Scene", kAuction};

// The map starts the mini-game of these locations by itself when a comic hands back to it.
const int kMiniGamesAfterComics[] = {7, 15, 31};

// Each region holds seven levels and then one mini-game location, so locations run in blocks of
// eight.
constexpr int kLevelsPerRegion = 7;

// A regular expression that matches a ";" list holding the name.
std::string listHolding(const std::string& name) { return "(.*;)?" + name + "(;.*)?"; }

// Names the shots: location 8 gives "level8", while mini-game location 7, having level 0, gives
// "location7".
std::string levelName(int location) {
    const int level = levelOfLocation(location);
    return level > 0 ? "level" + std::to_string(level) : "location" + std::to_string(location);
}

}  // namespace

// Skips one location per finished region: level 8 gives 7 + 7/7 = 8, and level 15 gives 14 + 14/7
// = 16.
int locationOfLevel(int level) { return level - 1 + (level - 1) / kLevelsPerRegion; }

// The inverse of locationOfLevel: location 16 gives 17 - 17/8 = 15. Negative and mini-game
// locations have no level and give 0.
int levelOfLocation(int location) {
    if (location < 0 || isMiniGameLocation(location)) return 0;
    return location + 1 - (location + 1) / (kLevelsPerRegion + 1);
}

// True for locations 7, 15, 23, 31 and so on, the last of each block of eight.
bool isMiniGameLocation(int location) {
    return location >= 0 && (location + 1) % (kLevelsPerRegion + 1) == 0;
}

// Collects the required upgrades whose level sits at this location and that the player has not
// bought. Entries at level 0 never match.
std::vector<std::string> CPlaythrough::missingUpgrades(const SPlaythroughView& view, int location) {
    std::vector<std::string> missing;
    for (const auto& [name, level] : view.obligatoryLevels)
        if (level >= 1 && locationOfLevel(level) == location && !view.bought.count(name))
            missing.push_back(name);
    return missing;
}

// Appends the steps from the level's start to the scene its results lead to, reading levelIndex as
// the location being played; both the objectives branch and the play branch end with it.
void CPlaythrough::planLevelEnd(const SPlaythroughView& view, std::vector<std::string>& steps) {
    const int location = view.levelIndex;
    const int level = levelOfLocation(location);
    const std::string name = levelName(location);
    steps.push_back("tutorial skip");
    // The HUD: the menu button, the money and the goals drawn where they stand.
    for (const char* node : {"MenuButton", "MoneyText", "GoalsNode"})
        steps.push_back("expect drawn " + std::string(node));
    std::string shot = "shot notblank";
    // Winter levels also check that the ground area is white to the set percentage.
    if (level >= WinterFirstLevel && level <= WinterLastLevel)
        shot += " white " + std::string(GroundArea) + " " + std::to_string(WinterWhitePercent);
    steps.push_back(shot + " save " + name);
    steps.push_back("key E");
    // Waits for the results, naming the achievement pop-up as one to dismiss on the way.
    steps.push_back("wait scene " + std::string(kCompleted) + " dismissing " + kPopUp);
    steps.push_back("shot notblank save " + name + "-completed");
    // The last level's results show its times in place of the scores.
    steps.push_back(std::string("expect drawn Scene/") +
                    (level == LastLevel ? "TimeNode" : "ScoreNode") + "/Text uncovered");
    steps.push_back("expect drawn Scene/OkButton uncovered");
    steps.push_back("click Scene/OkButton");
    // Where the results lead, from the progress the level writes: a first completion opens the
    // next location; its comic opens when the location reached is the newest one.
    int maxUnlocked = view.maxUnlocked, reached = view.levelIndex;
    // A first completion mirrors what the level writes: maxUnlocked 5 at location 6 becomes 6 with
    // 7 reached, and comic 7 opens. A replay at location 3 with 20 unlocked keeps reached at 3,
    // below 20, and goes to the map.
    if (maxUnlocked < location) {
        maxUnlocked = location;
        reached = location + 1;
    }
    // Only the last level with the credits enabled leads to the menu; the flag tells the menu
    // branch that the credits were opened.
    if (level == LastLevel && view.showFinalCredits) {
        m_creditsOpened = true;
        steps.push_back("wait scene " + std::string(kMainMenu));
    } else if (reached >= maxUnlocked && view.comics.count(reached)) {
        steps.push_back("wait scene " + std::string(kComic));
    } else {
        steps.push_back("wait scene " + std::string(kMap));
    }
}

bool CPlaythrough::plan(const SPlaythroughView& view, std::vector<std::string>& steps,
                        std::string& error) {
    steps.clear();
    const std::string& scene = view.scene;
    const bool miniGame =
        std::find(std::begin(kMiniGames), std::end(kMiniGames), scene) != std::end(kMiniGames);
    // The comic hand-over flags only survive the comic and its mini-game, so any other scene
    // clears them.
    if (scene != kComic && !miniGame) m_comicHandedOver = m_miniGameFromComic = false;

    if (scene == kLogos || scene == kPreloader) {
        // The start: the menu, which asks for a player when there is none.
        steps = {"wait scene " + std::string(view.hasProfile ? kMainMenu : kNameEntry)};
        return true;
    }
    if (scene == kNameEntry) {
        // The field drops keys for a moment (on the wall clock) after the scene cleared it: a
        // second of game time is at least that much at any speed.
        steps = {"click Scene/NameEdit",
                 "wait time 1000",
                 "text " + quoteWord(m_goal.player),
                 "expect enabled Scene/OkButton yes",
                 "expect drawn Scene/NameEdit uncovered",
                 "click Scene/OkButton",
                 "wait scene " + std::string(kSelection),
                 "shot notblank save players",
                 "expect drawn Scene/OkButton uncovered",
                 "click Scene/OkButton",
                 "wait scene " + std::string(kMainMenu)};
        return true;
    }
    if (scene == kSelection) {
        steps = {"click Scene/OkButton", "wait scene " + std::string(kMainMenu)};
        return true;
    }
    // Past the start and the player screens every branch needs an active profile, so a missing one
    // stops the plan here.
    if (!view.hasProfile) {
        error = "the playthrough has no active player on " + scene;
        return false;
    }
    if (scene == kMainMenu) {
        // Reaching the menu after the credits meets a credits goal with no steps; with a map goal
        // the flag is dropped and the menu is played as usual.
        if (m_creditsOpened) {
            if (m_goal.credits) return true;  // the goal
            m_creditsOpened = false;
        }
        steps.push_back("shot notblank save menu");
        // The menu whole, whichever way it was reached (a first start left it empty).
        for (const char* node : {"Scene/Title", "Scene/WelcomeText", "Scene/NewGameButton"})
            steps.push_back("expect drawn " + std::string(node));
        // The access code is typed only when developer keys are not already on.
        if (!view.developerKeys) steps.push_back("text " + quoteWord(AccessCode));
        steps.push_back("click Scene/NewGameButton");
        // A profile with nothing unlocked goes straight to the first level's objectives; others go
        // to the map.
        steps.push_back("wait scene " + std::string(view.maxUnlocked < 0 ? kObjectives : kMap));
        return true;
    }
    if (scene == kMap) {
        // A map goal is met once the furthest unlocked location reaches it, e.g. goal 9 with 9
        // unlocked, and then no steps are returned.
        if (!m_goal.credits && view.maxUnlocked >= m_goal.location) return true;  // the goal
        const int location = view.levelIndex;
        const std::string button = "Scene/LocationButtons/Location" + std::to_string(location);
        steps.push_back("shot notblank save map");
        steps.push_back("expect drawn Scene/PlayButton");
        steps.push_back("click " + button);
        // A location lacking an upgrade leads to the shop instead of the play button, so the plan
        // stops there and the shop branch does the buying.
        if (!missingUpgrades(view, location).empty()) {
            // A location that lacks an upgrade sends the player to the shop.
            steps.push_back("wait scene " + std::string(kShop));
            return true;
        }
        steps.push_back("expect enabled Scene/PlayButton yes");
        steps.push_back("click Scene/PlayButton");
        // A mini-game location ends with a generic wait, since more than one mini-game class can
        // open.
        steps.push_back(isMiniGameLocation(location) ? std::string("wait minigame")
                                                     : "wait scene " + std::string(kObjectives));
        return true;
    }
    if (scene == kShop) {
        steps.push_back("shot notblank save shop");
        // Buys the same list the map checked, for the location the map was on.
        for (const std::string& name : missingUpgrades(view, view.levelIndex)) {
            const auto card = view.shopCards.find(name);
            // A missing card fails the plan; the steps already appended stay in the vector.
            if (card == view.shopCards.end()) {
                error = "the shop has no card for the upgrade \"" + name + "\"";
                return false;
            }
            steps.push_back("expect enabled " + card->second + " yes");
            steps.push_back("click " + card->second);
            // Each purchase is checked in the profile's ";" list, then the shop is waited for
            // again with pop-ups dismissed.
            steps.push_back("expect profile BoughtUpgrades matches " +
                            quoteWord(listHolding(name)));
            steps.push_back("wait scene " + std::string(kShop) + " dismissing " + kPopUp);
        }
        steps.push_back("click Scene/BackButton");
        steps.push_back("wait scene " + std::string(kMap));
        return true;
    }
    if (scene == kObjectives) {
        const std::string name = levelName(view.levelIndex);
        steps.push_back("shot notblank save " + name + "-objectives");
        steps.push_back("expect drawn Scene/InfoText uncovered");
        steps.push_back("expect drawn Scene/OkButton uncovered");
        steps.push_back("click Scene/OkButton");
        steps.push_back("wait scene " + std::string(kPlay));
        // The play scene's steps follow the objectives directly in the same stretch.
        planLevelEnd(view, steps);
        return true;
    }
    if (scene == kPlay) {
        planLevelEnd(view, steps);
        return true;
    }
    if (scene == kPopUp) {
        steps = {"click Scene/OkButton"};
        return true;
    }
    if (scene == kComic) {
        steps.push_back("shot notblank save comic" + std::to_string(view.levelIndex));
        // The first visit to a comic that hands over reads only until the auction opens. The flags
        // record that the comic is half read and that the mini-game must lead back to it.
        if (view.comicHandsOver && !m_comicHandedOver) {
            m_comicHandedOver = m_miniGameFromComic = true;
            steps.push_back("clickthrough Scene/PageArea until scene " + std::string(kAuction));
            steps.push_back("wait scene " + std::string(kAuction));
            return true;
        }
        // On any other visit, including the return from the auction, the comic is read to its back
        // button.
        m_comicHandedOver = false;
        steps.push_back("clickthrough Scene/PageArea until visible BackButton");
        steps.push_back("click BackButton");
        // Back on the map, locations 7, 15 and 31 start their mini-game by themselves, so the plan
        // waits for any mini-game rather than the map.
        const bool startsMiniGame =
            std::find(std::begin(kMiniGamesAfterComics), std::end(kMiniGamesAfterComics),
                      view.levelIndex) != std::end(kMiniGamesAfterComics);
        steps.push_back(startsMiniGame ? std::string("wait minigame")
                                       : "wait scene " + std::string(kMap));
        return true;
    }
    if (miniGame) {
        const std::string name = "location" + std::to_string(view.levelIndex) + "-minigame";
        steps.push_back("shot notblank save " + name);
        steps.push_back("minigame win");
        steps.push_back("wait scene " + std::string(kMiniCompleted));
        steps.push_back("shot notblank save " + name + "-completed");
        steps.push_back("click OkButton");
        // The flag set by the comic sends the mini-game back to it once; clearing it makes a later
        // mini-game return to the map.
        steps.push_back("wait scene " + std::string(m_miniGameFromComic ? kComic : kMap));
        m_miniGameFromComic = false;
        return true;
    }
    // Any scene no branch knows, or no scene at all, ends the playthrough with an error.
    error = "the playthrough does not know its way from " + (scene.empty() ? "no scene" : scene);
    return false;
}

}  // namespace brasquel::autoplay
