// The application's parts that stand on their own: the video driver choice, the logos file,
// the sound settings, the screen fit, the access code, screenshot names and the table reload.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/CDeviceLinux.h"
#include "engine/io/CFileSystem.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"
#include "game/app/CSoundGroupControl.h"
#include "game/app/GAccessCodeWatcher.h"
#include "game/app/GApplication.h"
#include "game/app/GScreenFit.h"
#include "game/config/ConfigurationFile.h"
#include "game/config/GLogosConfiguration.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
namespace fs = std::filesystem;

// Settings 1, 2 and 3 choose Direct3D8, Direct3D9 and OpenGL; 0, and values past either end such
// as 7 and -1, all fall back to Direct3D8.
TEST(VideoDriverSetting, OnlyTheThreeDriversAreTakenEverythingElseIsDirect3D8) {
    const struct {
        s32 setting, driver;
    } cases[] = {{0, DriverDirect3D8}, {1, DriverDirect3D8}, {2, DriverDirect3D9},
                 {3, DriverOpenGL},    {7, DriverDirect3D8}, {-1, DriverDirect3D8}};
    for (const auto& c : cases) EXPECT_EQ(videoDriverFromSetting(c.setting), c.driver) << c.setting;
}

// ---- The logos file ----

namespace {

// Returns the configuration by value, so each test gets its own copy. A load that fails is
// reported as a test failure but still returns whatever was read.
GLogosConfiguration parseLogos(const std::string& xml) {
    GLogosConfiguration logos;
    CRefPtr<CXmlReader> reader = test::readerOf(xml);
    EXPECT_TRUE(logos.load(reader.get()));
    return logos;
}

}  // namespace

// Only Logo and MMLogo elements inside the root count, in file order. The Unknown element and the
// Logo after the closing root tag are both dropped, which leaves three logos and two MM logos.
TEST(LogosFile, EntriesKeepTheFileOrderAndTheirAttributes) {
    const GLogosConfiguration logos = parseLogos(
        "<?xml version=\"1.0\"?>\n<Logos>\n"
        "<Logo Image=\"logos/a.png\" Time=\"3000\" Skippable=\"true\"/>\n"
        "<MMLogo Image=\"logos/m.png\" Pos=\"100.5, -20\" URL=\"https://example.org/\"/>\n"
        "<Unknown Image=\"skipped.png\"/>\n"
        "<Logo Image=\"logos/b.png\" Skippable=\"True\"/>\n"
        "<MMLogo Image=\"logos/n.png\" Pos=\"7\"/>\n"
        "<Logo Image=\"logos/c.png\" Time=\"250\" Skippable=\"false\"/>\n"
        "</Logos>\n<Logo Image=\"after-the-root.png\"/>");
    ASSERT_EQ(logos.getLogos().size(), 3u);
    const struct {
        const char* image;
        s32 time;
        bool skippable;
    } expected[] = {
        {"logos/a.png", 3000, true}, {"logos/b.png", 0, false}, {"logos/c.png", 250, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(logos.getLogos()[i].Image.c_str(), expected[i].image) << i;
        EXPECT_EQ(logos.getLogos()[i].Time, expected[i].time) << i;  // no Time: 0
        EXPECT_EQ(logos.getLogos()[i].Skippable, expected[i].skippable)
            << i;  // "True" is not "true"
    }
    ASSERT_EQ(logos.getMMLogos().size(), 2u);
    EXPECT_STREQ(logos.getMMLogos()[0].Image.c_str(), "logos/m.png");
    // Pos is read as two numbers split at the comma, so "100.5, -20" gives X 100.5 and Y -20.
    EXPECT_FLOAT_EQ(logos.getMMLogos()[0].Pos.X, 100.5f);
    EXPECT_FLOAT_EQ(logos.getMMLogos()[0].Pos.Y, -20.0f);
    EXPECT_STREQ(logos.getMMLogos()[0].URL.c_str(), "https://example.org/");
    EXPECT_FLOAT_EQ(logos.getMMLogos()[1].Pos.X, 7.0f);  // a missing number is 0
    EXPECT_FLOAT_EQ(logos.getMMLogos()[1].Pos.Y, 0.0f);
    // An MMLogo without a URL attribute keeps an empty URL rather than failing the load.
    EXPECT_TRUE(logos.getMMLogos()[1].URL.empty());
}

// Loading from a null reader returns false. A self-closing root loads but fills neither list.
TEST(LogosFile, NoReaderAndAnEmptyRootLeaveNoEntries) {
    GLogosConfiguration logos;
    EXPECT_FALSE(logos.load(nullptr));
    const GLogosConfiguration empty = parseLogos("<Logos/>");
    EXPECT_TRUE(empty.getLogos().empty());
    EXPECT_TRUE(empty.getMMLogos().empty());
}

// ---- Sound settings ----

namespace {

// Records each call as text, so a whole sequence, order included, can be compared in one check. A
// volume is kept as a rounded percent: 0.4 * 100 + 0.5 = 40.5, which truncates to 40.
class RecordingGroups : public ISoundGroupControl {
public:
    std::vector<std::string> calls;
    void setGroupVolume(f32 volume, s32 group) override {
        calls.push_back("volume " + std::to_string(group) + " " +
                        std::to_string(static_cast<int>(volume * 100.0f + 0.5f)));
    }
    void playCueIfNotPlaying(const CNameId& cue) override {
        calls.push_back(std::string("play ") + CNameTable::instance().getName(cue.getId()).c_str());
    }
    void stopGroup(s32 group) override { calls.push_back("stop " + std::to_string(group)); }
};

// Fills exactly the four keys applySoundSettings reads, with volumes on the profile's 0–100 scale.
CRefPtr<CPropertySet> soundProfile(bool soundOn, bool musicOn, f32 soundVolume, f32 musicVolume) {
    auto profile = makeRef<CPropertySet>();
    profile->setBool("SoundOn", soundOn);
    profile->setBool("MusicOn", musicOn);
    profile->setFloat("SoundVolume", soundVolume);
    profile->setFloat("MusicVolume", musicVolume);
    return profile;
}

}  // namespace

// Groups 0 and 2 take the sound volume and group 1 the music volume. A profile value of 40 arrives
// as 0.4 and is recorded as "volume 0 40". Music on plays both menu cues even when sound is off;
// the groups that are switched off are then stopped. With both off, group 1 is stopped before
// groups 0 and 2.
TEST(SoundSettings, VolumesMusicAndStopsFollowTheSwitches) {
    using Calls = std::vector<std::string>;
    const struct {
        bool soundOn, musicOn;
        Calls expected;
    } cases[] = {
        {true, true,
         Calls{"volume 0 40", "volume 2 40", "volume 1 70", "play MenuMusic",
               "play MainMenuAmbient"}},
        {false, true,
         Calls{"volume 0 0", "volume 2 0", "volume 1 70", "play MenuMusic", "play MainMenuAmbient",
               "stop 0", "stop 2"}},
        {true, false, Calls{"volume 0 40", "volume 2 40", "volume 1 0", "stop 1"}},
        {false, false,
         Calls{"volume 0 0", "volume 2 0", "volume 1 0", "stop 1", "stop 0", "stop 2"}},
    };
    // A fresh recorder for each case, so calls from an earlier case never show up in a later one.
    for (const auto& c : cases) {
        RecordingGroups groups;
        applySoundSettings(soundProfile(c.soundOn, c.musicOn, 40.0f, 70.0f).get(), nullptr, groups);
        EXPECT_EQ(groups.calls, c.expected) << "sound " << c.soundOn << " music " << c.musicOn;
    }
}

// Without a profile not even the volumes are set; nothing is called at all.
TEST(SoundSettings, NoProfileChangesNothing) {
    RecordingGroups groups;
    applySoundSettings(nullptr, nullptr, groups);
    EXPECT_TRUE(groups.calls.empty());
}

// ---- Screen fit ----

TEST(ScreenFit, TheDesignFitsEveryScreen) {
    using Rect = irr::core::rect<s32>;
    // Worked case: 1920x1080 scales by 1080 / 768 = 1.40625. The design is then 1024 * 1.40625 =
    // 1440 wide, centred at (1920 - 1440) / 2 = 240, with bars from 0–240 and 1680–1920. 1280x1024
    // is stretched on both axes instead of barred. 1024x600 scales by 600 / 768 = 0.78125 and
    // centres at x = (1024 - 800) / 2 = 112. 1024x1024 keeps scale 1 and is centred vertically at
    // y = 128.
    const struct {
        s32 w, h;
        f32 scaleX, scaleY;
        s32 x, y;
        Rect left, right;
        bool stretched;
    } cases[] = {
        {1024, 768, 1.0f, 1.0f, 0, 0, Rect(0, 0, 0, 768), Rect(1024, 0, 1024, 768), true},
        {1280, 1024, 1.25f, 1024.0f / 768.0f, 0, 0, Rect(0, 0, 0, 1024), Rect(1280, 0, 1280, 1024),
         true},
        {1920, 1080, 1.40625f, 1.40625f, 240, 0, Rect(0, 0, 240, 1080), Rect(1680, 0, 1920, 1080),
         false},
        {800, 600, 0.78125f, 0.78125f, 0, 0, Rect(0, 0, 0, 600), Rect(800, 0, 800, 600), true},
        {1024, 600, 0.78125f, 0.78125f, 112, 0, Rect(0, 0, 112, 600), Rect(912, 0, 1024, 600),
         false},
        {1024, 1024, 1.0f, 1.0f, 0, 128, Rect(0, 0, 1024, 128), Rect(0, 895, 1024, 1024), false},
    };
    // Every field is checked per case, with the screen size streamed out so a failure names its
    // case.
    for (const auto& c : cases) {
        const SScreenFit fit = computeScreenFit(c.w, c.h);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_FLOAT_EQ(fit.scaleX, c.scaleX) << what;
        EXPECT_FLOAT_EQ(fit.scaleY, c.scaleY) << what;
        EXPECT_EQ(fit.positionX, c.x) << what;
        EXPECT_EQ(fit.positionY, c.y) << what;
        EXPECT_EQ(fit.leftBar, c.left) << what;
        EXPECT_EQ(fit.rightBar, c.right) << what;
        EXPECT_EQ(fit.stretched, c.stretched) << what;
    }
}

// A zero or negative width or height gives an unscaled fit at the origin, never a division by
// zero.
TEST(ScreenFit, AScreenWithoutSizeIsNotDividedBy) {
    for (const auto& size : {std::pair<s32, s32>{0, 0}, {1024, 0}, {0, 768}, {-5, 10}}) {
        const SScreenFit fit = computeScreenFit(size.first, size.second);
        EXPECT_FLOAT_EQ(fit.scaleX, 1.0f);
        EXPECT_FLOAT_EQ(fit.scaleY, 1.0f);
        EXPECT_EQ(fit.positionX, 0);
        EXPECT_EQ(fit.positionY, 0);
    }
}

// ---- Access code ----

namespace {

// Types the text: '_' stands for a key without a character. Returns after which keys the code
// was complete.
std::vector<size_t> typeKeys(GAccessCodeWatcher& watcher, const std::string& keys) {
    std::vector<size_t> unlocked;
    // '_' is sent as character 0. The cast through unsigned char stops bytes above 127 from
    // sign-extending into large u16 values.
    for (size_t i = 0; i < keys.size(); ++i)
        if (watcher.onCharacter(
                keys[i] == '_' ? 0 : static_cast<u16>(static_cast<unsigned char>(keys[i]))))
            unlocked.push_back(i);
    return unlocked;
}

}  // namespace

// Matching ignores case and looks only at the last eight keys. A key without a character empties
// the progress. Once the code completes, the buffer starts over, so the same code typed twice in a
// row unlocks twice.
TEST(AccessCode, OnlyTheEightLettersInARowSwitchTheKeysOn) {
    const struct {
        const char* keys;
        std::vector<size_t> unlockedAfter;
    } cases[] = {
        {"plumvast", {7}},
        {"PLUMVAST", {7}},  // caps lock on
        {"PlUmVaSt", {7}},
        {"xxplumvast", {9}},          // earlier keys fall out of the buffer
        {"plum_vast", {}},            // a key without a character breaks the code
        {"plum_vastplumvast", {16}},  // ... and typing it again afterwards works
        {"plumvas", {}},
        {"plumvastplumvast", {7, 15}},  // the buffer starts empty again
        {"plumvasT_", {7}},
    };
    for (const auto& c : cases) {
        GAccessCodeWatcher watcher;
        EXPECT_EQ(typeKeys(watcher, c.keys), c.unlockedAfter) << c.keys;
        // After any sequence the buffer holds at most CodeLength characters.
        EXPECT_LE(watcher.getBuffer().size(), GAccessCodeWatcher::CodeLength) << c.keys;
    }
}

// The low bytes of 0x170 and 0x174 are 'p' and 't'. A watcher that kept only the low byte would
// therefore see the whole code.
TEST(AccessCode, WideCharactersDoNotPassForLetters) {
    GAccessCodeWatcher watcher;
    // Characters whose low byte is a letter of the code.
    const u16 keys[] = {0x170, 'l', 'u', 'm', 'v', 'a', 's', 0x174};
    bool unlocked = false;
    // The call comes before || so that every key is fed, even after a result of true.
    for (u16 key : keys) unlocked = watcher.onCharacter(key) || unlocked;
    EXPECT_FALSE(unlocked);
}

// ---- Screenshot names and the table reload ----

namespace {

// The folder is named from the process id and the test name, so parallel runs and separate tests
// never share one. It is removed, with everything in it, when the object goes.
struct TempFolder {
    fs::path path = fs::temp_directory_path() /
                    ("brasquel-app-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
    void write(const std::string& name, const std::string& text) const {
        // The parent folders are made first, so names with subfolders can be written.
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
    }
};

// Counts its reads and keeps the name of the first element it meets. This shows whether its file
// was opened, and which file it was. It always reports success.
class CountingTable : public IConfigurationTable {
public:
    int reads = 0;
    std::wstring root;
    bool read(CXmlReader* reader) override {
        ++reads;
        // The loop stops at the first element; the rest of the document is never read.
        while (reader->read())
            if (reader->getNodeType() == XmlNodeElement) {
                root = reader->getNodeName().c_str();
                break;
            }
        return true;
    }
};

}  // namespace

// The first unused number is taken, counting from 0. With 0, 1 and 3 present the name is
// screenshot2, so gaps are filled rather than going past the highest number.
TEST(Screenshot, TheNumberSkipsFilesThatExist) {
    TempFolder folder;
    auto files = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    const stringc base(folder.path.c_str());
    EXPECT_EQ(nextScreenshotName(files.get(), base), base + "/screenshot0.jpg");
    folder.write("screenshot0.jpg", "taken");
    EXPECT_EQ(nextScreenshotName(files.get(), base), base + "/screenshot1.jpg");
    folder.write("screenshot1.jpg", "taken");
    folder.write("screenshot3.jpg", "taken");
    EXPECT_EQ(nextScreenshotName(files.get(), base), base + "/screenshot2.jpg");
    // No folder: no name, so nothing is ever written at the root.
    EXPECT_TRUE(nextScreenshotName(files.get(), stringc()).empty());
    EXPECT_TRUE(nextScreenshotName(nullptr, base).empty());
}

// The comics file is never written, so its table must stay untouched: no read, and the root "kept"
// survives. The third entry has no table. The count returned is the number of tables read, here 1.
// A null file system reads nothing.
TEST(ReloadKey, AFileThatDoesNotOpenLeavesItsTable) {
    TempFolder folder;
    folder.write("levels/common/LevelScores.xml", "<LevelScores/>");
    auto files = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    const std::string scores = (folder.path / "levels/common/LevelScores.xml").string();
    const std::string comics = (folder.path / "scenes/ComicsConfiguration.xml").string();
    CountingTable present, missing;
    missing.root = L"kept";
    const std::vector<SReloadEntry> entries = {{comics.c_str(), &missing},
                                               {scores.c_str(), &present},
                                               {"levels/common/Unused.xml", nullptr}};
    EXPECT_EQ(reloadTables(files.get(), entries), 1u);
    EXPECT_EQ(present.reads, 1);
    EXPECT_EQ(present.root, L"LevelScores");
    EXPECT_EQ(missing.reads, 0);
    EXPECT_EQ(missing.root, L"kept");
    EXPECT_EQ(reloadTables(nullptr, entries), 0u);
}

// There are three buildings files: a complete one, one cut off inside an element, and one whose
// Mall record has Cost -5. A read replaces the earlier catalogue, which is why Cafe is gone after
// the cut file. The log is cleared before each read, so the final check shows that a missing file
// logs exactly one warning.
TEST(ReloadKey, EachFileGivesOneLogLineNamingIt) {
    TempFolder folder;
    folder.write("whole.xml",
                 "<BuildingsConfiguration><Building><Properties><string Name=\"Name\" "
                 "Value=\"Cafe\"/></Properties></Building></BuildingsConfiguration>");
    folder.write("cut.xml",
                 "<BuildingsConfiguration><Building><Properties><string Name=\"Name\" "
                 "Value=\"Statue\"/></Properties></Building><Building><Prop");
    folder.write("refused.xml",
                 "<BuildingsConfiguration><Building><Properties><string Name=\"Name\" "
                 "Value=\"Mall\"/><float Name=\"Cost\" Value=\"-5\"/></Properties></Building>"
                 "<Building><Properties><string Name=\"Name\" Value=\"Park\"/></Properties>"
                 "</Building></BuildingsConfiguration>");
    auto files = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    const std::string whole = (folder.path / "whole.xml").string();
    const std::string cut = (folder.path / "cut.xml").string();
    const std::string refused = (folder.path / "refused.xml").string();
    const std::string missing = (folder.path / "missing.xml").string();
    auto buildings = makeRef<GBuildingsConfiguration>();
    test::LogCapture log;
    EXPECT_EQ(readConfigurationFile(files.get(), whole.c_str(), buildings.get()),
              ConfigurationFileRead);
    EXPECT_TRUE(log.contains("Configuration read: " + whole, LogInformation));
    EXPECT_TRUE(buildings->find(CNameId("Cafe")));
    log.clear();
    EXPECT_EQ(readConfigurationFile(files.get(), cut.c_str(), buildings.get()),
              ConfigurationFileDamaged);
    EXPECT_TRUE(log.contains(
        "Configuration file ends early, what came before the damage is kept: " + cut, LogError));
    EXPECT_TRUE(buildings->find(CNameId("Statue")));
    EXPECT_FALSE(buildings->find(CNameId("Cafe")));
    // A whole file in which a record was refused says so, not that it ends early.
    log.clear();
    EXPECT_EQ(readConfigurationFile(files.get(), refused.c_str(), buildings.get()),
              ConfigurationFileDamaged);
    EXPECT_TRUE(log.contains(
        "Configuration file read without the records refused above: " + refused, LogError));
    EXPECT_FALSE(log.contains(
        "Configuration file ends early, what came before the damage is kept: " + refused));
    EXPECT_TRUE(buildings->find(CNameId("Park")));
    EXPECT_FALSE(buildings->find(CNameId("Mall")));
    log.clear();
    EXPECT_EQ(readConfigurationFile(files.get(), missing.c_str(), buildings.get()),
              ConfigurationFileMissing);
    EXPECT_TRUE(log.contains("Configuration file not found: " + missing, LogWarning));
    EXPECT_TRUE(buildings->find(CNameId("Park")));  // kept as it was
    EXPECT_EQ(log.lines().size(), 1u);
}

// One buildings catalogue is shared three ways: by the application, by the game services and by
// the first reload entry. Shutdown releases it, and the getter then returns null.
TEST(ReloadKey, TheApplicationKeepsTheBuildingsCatalogueAndServesIt) {
    auto application = makeRef<GApplication>();
    GBuildingsConfiguration* buildings = application->getBuildingsConfiguration();
    ASSERT_TRUE(buildings);
    const IGameServices& services = *application;
    EXPECT_EQ(services.getBuildingsConfiguration(), buildings);
    const SReloadEntry& entry = application->getReloadEntries()[0];
    EXPECT_STREQ(entry.path, "levels/common/BuildingsConfiguration.xml");
    EXPECT_EQ(entry.table, static_cast<IConfigurationTable*>(buildings));
    application->shutdown();
    EXPECT_EQ(application->getBuildingsConfiguration(), nullptr);
}

// The reload entries come in a fixed order: buildings, upgrades, comics, then level scores.
// setReloadTable swaps the table of the entry with the matching path, which here is index 3.
TEST(ReloadKey, TheApplicationReadsTheLevelScoresFromTheLevelsFolder) {
    auto application = makeRef<GApplication>();
    std::vector<std::string> paths;
    for (const SReloadEntry& entry : application->getReloadEntries()) paths.push_back(entry.path);
    const std::vector<std::string> expected = {
        "levels/common/BuildingsConfiguration.xml", "levels/common/UpgradesConfiguration.xml",
        "scenes/ComicsConfiguration.xml", "levels/common/LevelScores.xml"};
    EXPECT_EQ(paths, expected);
    CountingTable scores;
    application->setReloadTable("levels/common/LevelScores.xml", &scores);
    EXPECT_EQ(application->getReloadEntries()[3].table, &scores);
    application->shutdown();
}
