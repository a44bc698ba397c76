// Waits longer than ten game minutes, as a level maker may give them, kept in play: level 3 as
// shipped, but for its regular sell request, first due and due again after 700000 to 900000 ms,
// and for the campings' build time of 700000 ms, played in the harness at seed 7 for fifteen game
// minutes with a camping built at the start. The request sends nothing in the first ten minutes
// and its first request when its time has come; the camping is still being built at ten minutes
// and stands built once its build time has passed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/event/CEventReceiver.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"
#include "tests/game/level/LevelSimRun.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::levelsim;
namespace fs = std::filesystem;

namespace {

const fs::path Assets = ASSETS_DIR;
constexpr u32 Seed = 7;
constexpr u64 TenMinutesMs = 10 * 60 * 1000;
constexpr u64 FifteenMinutesMs = 15 * 60 * 1000;
constexpr u64 LongWaitMs = 700000;
constexpr u64 LongWaitEndMs = 900000;
// The requests' clock calls them every 500 ms: a request fires at the update after its wait.
constexpr u64 RequestStepMs = 500;
const char* const BuiltLot = "Place3";
const char* const BuiltType = "Camping1";

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The text with the first match of the pattern replaced; empty when nothing matches.
std::string replaced(const std::string& text, const char* pattern, const char* replacement) {
    const std::regex expression(pattern);
    if (!std::regex_search(text, expression)) return std::string();
    return std::regex_replace(text, expression, replacement,
                              std::regex_constants::format_first_only);
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Notes the game time of every sell request the level receives.
class SellRequests : public CEventReceiver {
public:
    explicit SellRequests(const LevelRun& run) : m_run(run) {}
    bool onEvent(CEvent* event) override {
        if (event->getTypeId() == GameEventSellRequest) times.push_back(m_run.turn() * TurnMs);
        return false;
    }
    std::vector<u64> times;

private:
    const LevelRun& m_run;
};

// What the fifteen minutes showed.
struct SLongRun {
    bool prepared = false;
    bool loaded = false;
    bool built = false;  // the build was carried out
    std::vector<u64> sellRequestsMs;
    s32 processAtTenMinutes = -1;
    bool looksBuiltAtTenMinutes = false;  // the lot wears the camping's look
    u64 standsBuiltMs = 0;                // 0: not within the run
};

class LevelLongWaits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_run = play(); }
    static SLongRun s_run;

private:
    static SLongRun play();
};

SLongRun LevelLongWaits::s_run;

SLongRun LevelLongWaits::play() {
    SLongRun result;
    const fs::path dir =
        fs::temp_directory_path() / ("brasquel-longwaits-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path level = dir / "level3";
    const fs::path tables = dir / "tables";
    fs::create_directories(tables);
    fs::copy(Assets / "levels/level3", level);
    const std::string configuration = replaced(
        replaced(fileText(level / "LevelConfiguration.xml"),
                 R"((RegularSellBuildingRequest"[^>]*FirstTimeRange=")[^"]*)", "$01700000;900000"),
        R"((RegularSellBuildingRequest"[^>]*PeriodRange=")[^"]*)", "$01700000;900000");
    const std::string catalogue = replaced(
        fileText(Assets / "levels/common/BuildingsConfiguration.xml"),
        R"((<string Name="Name" Value="Camping1" />[\s\S]*?<float Name="BuildTime" Value=")[^"]*)",
        "$01700000");
    result.prepared = !configuration.empty() && !catalogue.empty();
    if (!result.prepared) return result;
    writeFile(level / "LevelConfiguration.xml", configuration);
    writeFile(tables / "BuildingsConfiguration.xml", catalogue);
    fs::copy_file(Assets / "levels/common/UpgradesConfiguration.xml",
                  tables / "UpgradesConfiguration.xml");
    {
        SHostSetup setup;
        setup.assets = Assets.string();
        setup.tables = tables.string();
        setup.seed = Seed;
        LevelHost host(setup);
        Transcript out(std::string(), true);
        LevelRun run(host, out);
        result.loaded = host.ready() && run.load(level.string() + "/");
        if (result.loaded) {
            auto requests = makeRef<SellRequests>(run);
            run.level()->addPreReceiver(requests.get());
            SAction build;
            build.when = "1:0";
            build.text = std::string("build ") + BuiltLot + " " + BuiltType;
            result.built = run.perform(build);
            const GBuildingNode* lot = run.lotNamed(BuiltLot);
            const std::vector<SAction> none;
            while (lot && run.turn() * TurnMs < FifteenMinutesMs) {
                run.step(none);
                const u64 ms = run.turn() * TurnMs;
                if (ms == TenMinutesMs) {
                    result.processAtTenMinutes = lot->getProcessKind();
                    result.looksBuiltAtTenMinutes =
                        lot->getTemplateName() == CNameId(BuiltType).getId();
                }
                if (result.standsBuiltMs == 0 && lot->getProcessKind() == BuildingProcessNone &&
                    lot->getCurrentType()->Name == CNameId(BuiltType))
                    result.standsBuiltMs = ms;
            }
            run.level()->removePreReceiver(requests.get());
            result.sellRequestsMs = requests->times;
        }
    }
    fs::remove_all(dir);
    return result;
}

}  // namespace

TEST_F(LevelLongWaits, ARegularRequestDueAfterTenMinutesSendsNothingBefore) {
    ASSERT_TRUE(s_run.prepared) << "level 3's sell request or the camping's build time moved";
    ASSERT_TRUE(s_run.loaded);
    // Nothing in the first ten minutes (as shipped, its requests come every minute or so).
    size_t inTenMinutes = 0;
    for (const u64 ms : s_run.sellRequestsMs) inTenMinutes += ms <= TenMinutesMs ? 1 : 0;
    EXPECT_EQ(inTenMinutes, 0u);
    // Its first request once its first wait, drawn from 700000 to 900000 ms, has run out; the
    // next one a wait of as long again later, past the fifteen minutes.
    ASSERT_EQ(s_run.sellRequestsMs.size(), 1u);
    EXPECT_GT(s_run.sellRequestsMs[0], LongWaitMs);
    EXPECT_LE(s_run.sellRequestsMs[0], LongWaitEndMs + 2 * RequestStepMs);
}

TEST_F(LevelLongWaits, AConstructionOfMoreThanTenMinutesIsStillBuildingAtTenMinutes) {
    ASSERT_TRUE(s_run.prepared) << "level 3's sell request or the camping's build time moved";
    ASSERT_TRUE(s_run.loaded);
    ASSERT_TRUE(s_run.built);
    EXPECT_EQ(s_run.processAtTenMinutes, BuildingProcessConstruction);
    EXPECT_FALSE(s_run.looksBuiltAtTenMinutes);
    // It stands built once its build time has passed (counted from the supplies' arrival).
    EXPECT_GT(s_run.standsBuiltMs, LongWaitMs);
    EXPECT_LT(s_run.standsBuiltMs, FifteenMinutesMs);
}
