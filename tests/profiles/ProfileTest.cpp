#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlWriter.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/EngineSettings.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Profile managers over a file system whose data folders lie in a temporary folder.
struct ProfileFixture : ::testing::Test {
    fs::path root = fs::temp_directory_path() /
                    ("oskel-profiles-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CFileSystem* files = nullptr;
    CRefPtr<CPropertySet> settings = createEngineSettings();
    test::LogCapture logs;

    void SetUp() override {
        fs::create_directories(root / "data");
        fs::create_directories(root / "common");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("OSKEL_COMMON_DATA_DIR", (root / "common").c_str(), 1);
        files = new CFileSystemLinux();
        files->setPublisherName("Quorvane");
        files->setTitleName("Brasquel");
        CProfileManager::instance();  // the shared one exists, so the tests' own stay their own
    }
    void TearDown() override {
        files->drop();
        fs::remove_all(root);
    }
    CProfileManager* make() {
        auto* m = new CProfileManager();
        m->setServices(files, settings.get());
        return m;
    }
    fs::path userFile() const { return root / "data/Quorvane/Brasquel/profile.dat"; }
    fs::path globalFile() const { return root / "common/Quorvane/Brasquel/profile.dat"; }
};

}  // namespace

TEST_F(ProfileFixture, FirstRunStartsWithTheDefaults) {
    CProfileManager* m = make();
    m->getCommonDefaults()->addBool("FullScreen", true);
    m->getCommonDefaults()->addInt("VideoDriver", 3);
    EXPECT_TRUE(m->load());
    EXPECT_EQ(m->getProfileCount(), 0u);
    EXPECT_EQ(m->getActiveProfile(), nullptr);
    EXPECT_EQ(m->getCommonProfile()->getPropertyCount(), 2u);
    EXPECT_TRUE(m->getCommonProfile()->getBool("FullScreen"));
    EXPECT_EQ(m->getCommonProfile()->getInt("VideoDriver"), 3);
    EXPECT_FALSE(m->loadUserProfiles());
    // The data folder can be written in: the players' progress is kept.
    EXPECT_EQ(m->getStorage(), ProfileStorageFolder);
    m->drop();
    // Without a file system the profiles live in memory.
    auto* memory = new CProfileManager();
    EXPECT_EQ(memory->getStorage(), ProfileStorageMemory);
    memory->drop();
}

TEST_F(ProfileFixture, PlayersSaveAndLoadWithTheirOrderAndTheActiveOne) {
    CProfileManager* m = make();
    m->getNewProfileDefaults()->addBool("SoundOn", true);
    m->getCommonProfile()->addInt("VideoDriver", 3);
    EXPECT_TRUE(m->addProfile(L"Ana"));
    EXPECT_TRUE(m->addProfile(L"B\u00e9la \U0001F600"));
    EXPECT_TRUE(m->addProfile(L"Cy"));
    EXPECT_FALSE(m->addProfile(L"Ana"));
    m->getProfile(1)->setInt("Level", 7);
    m->setActiveProfile(1);
    EXPECT_TRUE(m->saveUserProfiles());
    m->drop();

    // "Active" is written on the second profile only.
    const std::string bytes = readBytes(userFile());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // UTF-16 byte-order mark: no key
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);

    CProfileManager* again = make();
    again->getNewProfileDefaults()->addBool("SoundOn", true);
    again->getNewProfileDefaults()->addInt("Coins", 100);  // a default added since: it reaches them
    EXPECT_TRUE(again->load());
    ASSERT_EQ(again->getProfileCount(), 3u);
    EXPECT_TRUE(again->getProfile(0)->getName() == stringw(L"Ana"));
    EXPECT_TRUE(again->getProfile(1)->getName() == stringw(L"B\u00e9la \U0001F600"));
    EXPECT_TRUE(again->getProfile(2)->getName() == stringw(L"Cy"));
    EXPECT_EQ(again->getActiveProfile(), again->getProfile(1));
    EXPECT_EQ(again->getProfile(1)->getInt("Level"), 7);
    EXPECT_TRUE(again->getProfile(1)->getBool("SoundOn"));
    EXPECT_EQ(again->getProfile(2)->getInt("Coins"), 100);
    EXPECT_EQ(again->getCommonProfile()->getInt("VideoDriver"), 3);

    // Removing a profile that is not the active one still leaves none active.
    again->removeProfile(0);
    EXPECT_EQ(again->getActiveProfile(), nullptr);
    again->removeProfile(7);  // out of range: nothing
    EXPECT_EQ(again->getProfileCount(), 2u);
    again->drop();
}

// Every player the file holds is kept, so that a save never writes one out of the file: a
// second player of a name, or one without a name, is kept under a name of its own.
TEST_F(ProfileFixture, EveryPlayerIsKeptAndACapitalTrueIsIgnored) {
    fs::create_directories(userFile().parent_path());
    CVirtualFile* memory = new CVirtualFile("profile.dat");
    CXmlWriter* w = new CXmlWriter(memory);
    w->writeXMLHeader();
    w->writeElement(L"Profiles");
    w->writeElement(L"Profile", false, L"Name", L"Dup", L"Active", L"True");
    w->writeElement(L"Parameters");
    w->writeElement(L"int", true, L"Name", L"Level", L"Value", L"1");
    w->writeClosingTag(L"Parameters");
    w->writeClosingTag(L"Profile");
    w->writeElement(L"Profile", false, L"Name", L"Dup", L"Active", L"true");
    w->writeElement(L"Parameters");
    w->writeElement(L"int", true, L"Name", L"Level", L"Value", L"2");
    w->writeClosingTag(L"Parameters");
    w->writeClosingTag(L"Profile");
    w->writeElement(L"Profile", true, L"Name", L"");  // no name: a name of its own
    w->writeElement(L"Profile", false, L"Name", L"Empty");
    w->writeElement(L"Parameters", true);  // no values: the next profile is still read
    w->writeClosingTag(L"Profile");
    w->writeElement(L"Profile", false, L"Name", L"After");
    w->writeElement(L"Parameters");
    w->writeElement(L"int", true, L"Name", L"Level", L"Value", L"3");
    w->writeClosingTag(L"Parameters");
    w->writeClosingTag(L"Profile");
    w->writeClosingTag(L"Profiles");
    w->drop();
    std::string text(static_cast<size_t>(memory->getSize()), '\0');
    memory->seek(0);
    memory->read(text.data(), static_cast<u32>(text.size()));
    memory->drop();
    std::ofstream(userFile(), std::ios::binary) << text;

    const std::vector<std::wstring> names = {L"Dup", L"Dup (2)", L"(2)", L"Empty", L"After"};
    const std::vector<s32> levels = {1, 2, 0, 0, 3};
    CProfileManager* m = make();
    EXPECT_TRUE(m->load());
    ASSERT_EQ(m->getProfileCount(), names.size());
    for (u32 i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(m->getProfile(static_cast<s32>(i))->getName() == stringw(names[i].c_str()))
            << i;
        EXPECT_EQ(m->getProfile(static_cast<s32>(i))->getInt("Level"), levels[i]) << i;
    }
    EXPECT_EQ(m->getProfile(3)->getPropertyCount(), 0u);
    // "True" makes no one active; the second "Dup" is active under its own name.
    EXPECT_EQ(m->getActiveProfile(), m->getProfile(1));
    // Each player given a name of its own is named in a warning, with the name the file held.
    std::vector<std::string> renamed;
    for (const auto& line : logs.lines())
        if (line.level == LogWarning && line.text.find("name of its own") != std::string::npos)
            renamed.push_back(line.text + "|" + line.hint);
    const std::string file = userFile().string();
    EXPECT_EQ(renamed, (std::vector<std::string>{
                           "Player of a name already taken kept under a name of its own|" + file +
                               ": \"Dup\" kept as \"Dup (2)\"",
                           "Player without a name kept under a name of its own|" + file +
                               ": \"\" kept as \"(2)\""}));
    // The next save writes every one of them, and they come back as they are.
    ASSERT_TRUE(m->saveUserProfiles());
    m->drop();
    CProfileManager* again = make();
    EXPECT_TRUE(again->load());
    ASSERT_EQ(again->getProfileCount(), names.size());
    for (u32 i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(again->getProfile(static_cast<s32>(i))->getName() == stringw(names[i].c_str()))
            << i;
        EXPECT_EQ(again->getProfile(static_cast<s32>(i))->getInt("Level"), levels[i]) << i;
    }
    EXPECT_EQ(again->getActiveProfile(), again->getProfile(1));
    again->drop();
}

// A name holding a character the file cannot store (a control character in a damaged file) is
// read as a save would write it: without the character. A name that is then empty or taken is
// kept under a name of its own, so a save and a load keep every player with their progress, and
// no new player can take such a name.
TEST_F(ProfileFixture, NamesTheFileCannotHoldAreReadAsASaveWritesThem) {
    fs::create_directories(userFile().parent_path());
    std::ofstream(userFile(), std::ios::binary)
        << "<Profiles><Profile Name=\"Ann\"/><Profile Name=\"B\x02ob\"/>"
           "<Profile Name=\"Ann\x01\"><Parameters><int Name=\"MaxUnlockedLevelIndex\" "
           "Value=\"6\"/></Parameters></Profile><Profile Name=\"\x01\"/></Profiles>";
    CProfileManager* m = make();
    EXPECT_TRUE(m->loadUserProfiles());
    ASSERT_EQ(m->getProfileCount(), 4u);
    EXPECT_TRUE(m->getProfile(1)->getName() == stringw(L"Bob"));
    EXPECT_TRUE(m->getProfile(2)->getName() == stringw(L"Ann (2)"));
    EXPECT_EQ(m->getProfile(2)->getInt("MaxUnlockedLevelIndex"), 6);
    EXPECT_TRUE(m->getProfile(3)->getName() == stringw(L"(2)"));
    // The name the file held is quoted in the log with its control character escaped.
    const std::string file = userFile().string();
    bool named = false;
    for (const auto& line : logs.lines())
        named = named || line.hint == file + ": \"Ann\\x01\" kept as \"Ann (2)\"";
    EXPECT_TRUE(named);
    EXPECT_TRUE(
        logs.contains("Player of a name already taken kept under a name of its own", LogWarning));
    EXPECT_TRUE(logs.contains("Player without a name kept under a name of its own", LogWarning));
    EXPECT_FALSE(m->addProfile(stringw(L"Cy\x01")));
    EXPECT_FALSE(m->addProfile(stringw(L"\xFFFE")));
    EXPECT_TRUE(m->addProfile(stringw(L"Cy")));
    ASSERT_TRUE(m->saveUserProfiles());
    m->drop();

    CProfileManager* again = make();
    EXPECT_TRUE(again->loadUserProfiles());
    ASSERT_EQ(again->getProfileCount(), 5u);
    const wchar_t* names[] = {L"Ann", L"Bob", L"Ann (2)", L"(2)", L"Cy"};
    for (s32 i = 0; i < 5; ++i)
        EXPECT_TRUE(again->getProfile(i)->getName() == stringw(names[i])) << i;
    EXPECT_EQ(again->getProfile(2)->getInt("MaxUnlockedLevelIndex"), 6);
    again->drop();
}

namespace {

// A profile's entries in order, "name=value" each.
std::vector<std::string> entriesOf(const CProfile* profile) {
    std::vector<std::string> entries;
    for (u32 i = 0; i < profile->getPropertyCount(); ++i)
        entries.push_back(std::string(profile->getPropertyName(i).c_str()) + "=" +
                          getPropertyString(profile->getPropertyAt(i).get()).c_str());
    return entries;
}

}  // namespace

// A key a block holds twice (a copy the player's progress went into, and a stale one) keeps
// every copy: the one read is the last, or the one the rule chooses, moved after the others,
// where the lookups look; the keys are named in one warning per block, and a save writes every
// copy, the one read last, so that the file read again reads the same.
TEST_F(ProfileFixture, AKeyGivenTwiceKeepsEveryCopyAndReadsOne) {
    fs::create_directories(userFile().parent_path());
    const std::string text =
        "<Profiles><CommonProfile><Parameters><int Name=\"VideoDriver\" Value=\"3\"/>"
        "<int Name=\"VideoDriver\" Value=\"2\"/></Parameters></CommonProfile>"
        "<Profile Name=\"Bob\"><Parameters><int Name=\"MaxUnlockedLevelIndex\" Value=\"6\"/>"
        "<string Name=\"Scores\" Value=\"1;2\"/><int Name=\"MaxUnlockedLevelIndex\" "
        "Value=\"0\"/><string Name=\"Scores\" Value=\"5\x01\"/><bool Name=\"SoundOn\" "
        "Value=\"false\"/><int Name=\"MaxUnlockedLevelIndex\" Value=\"4\"/></Parameters>"
        "</Profile><Profile Name=\"Cy\"><Parameters><int Name=\"Level\" Value=\"4\"/>"
        "</Parameters></Profile></Profiles>";
    const std::string file = userFile().string();
    struct Case {
        bool rule;  // the rule: the later copy when it is a greater int
        std::vector<std::string> bob;  // Bob's entries as read, the copies read last
        const char* common;            // the hint's part on the common profile
        const char* named;             // the hint's part on Bob
    };
    const Case cases[] = {
        {false,
         {"MaxUnlockedLevelIndex=6", "Scores=1;2", "MaxUnlockedLevelIndex=0", "Scores=5\x01",
          "SoundOn=false", "MaxUnlockedLevelIndex=4"},
         ": common profile: \"VideoDriver\" (read \"2\", also kept \"3\")",
         ": player \"Bob\": \"MaxUnlockedLevelIndex\" (read \"4\", also kept \"6\" and 1 more), "
         "\"Scores\" (read \"5\\x01\", also kept \"1;2\")"},
        {true,
         {"MaxUnlockedLevelIndex=0", "Scores=5\x01", "MaxUnlockedLevelIndex=4", "Scores=1;2",
          "SoundOn=false", "MaxUnlockedLevelIndex=6"},
         ": common profile: \"VideoDriver\" (read \"3\", also kept \"2\")",
         ": player \"Bob\": \"MaxUnlockedLevelIndex\" (read \"6\", also kept \"0\" and 1 more), "
         "\"Scores\" (read \"1;2\", also kept \"5\\x01\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        std::ofstream(userFile(), std::ios::binary) << text;
        logs.clear();
        CProfileManager* m = make();
        if (c.rule)
            m->setRepeatedValueRule(
                [](const stringc&, const IPropertyData& kept, const IPropertyData& later) {
                    return kept.getTypeId() == PropertyTypeInt &&
                           later.getTypeId() == PropertyTypeInt &&
                           unboxPropertyInt(&later) > unboxPropertyInt(&kept);
                });
        EXPECT_TRUE(m->loadUserProfiles());
        ASSERT_EQ(m->getProfileCount(), 2u);
        CProfile* bob = m->getProfile(0);
        EXPECT_EQ(entriesOf(bob), c.bob);
        const std::string read = c.bob.back().substr(c.bob.back().find('=') + 1);
        EXPECT_EQ(bob->getInt("MaxUnlockedLevelIndex"), std::stoi(read));
        EXPECT_EQ(std::string(bob->getString("Scores").c_str()), c.bob[3].substr(7));
        EXPECT_FALSE(bob->getBool("SoundOn"));
        EXPECT_EQ(m->getProfile(1)->getInt("Level"), 4);
        EXPECT_EQ(m->getCommonProfile()->getInt("VideoDriver"), c.rule ? 3 : 2);
        EXPECT_EQ(m->getCommonProfile()->getPropertyCount(), 2u);
        std::vector<std::string> named;
        for (const auto& line : logs.lines())
            if (line.text == "Profile keys given twice: every copy kept, one read") {
                EXPECT_EQ(line.level, LogWarning);
                named.push_back(line.hint);
            }
        EXPECT_EQ(named, (std::vector<std::string>{file + c.common, file + c.named}));
        // Saved and read again without a rule: every copy, the ones read before read again (the
        // control character, which XML cannot hold, left out).
        ASSERT_TRUE(m->saveUserProfiles());
        m->drop();
        CProfileManager* again = make();
        EXPECT_TRUE(again->loadUserProfiles());
        std::vector<std::string> saved = c.bob;
        for (std::string& entry : saved)
            if (entry == "Scores=5\x01") entry = "Scores=5";
        EXPECT_EQ(entriesOf(again->getProfile(0)), saved);
        EXPECT_EQ(again->getCommonProfile()->getInt("VideoDriver"), c.rule ? 3 : 2);
        again->drop();
    }
}

// Many keys given twice are named up to a count, the rest counted.
TEST_F(ProfileFixture, ManyKeysGivenTwiceGiveOneBoundedLine) {
    fs::create_directories(userFile().parent_path());
    std::string text = "<Profiles><Profile Name=\"Bob\"><Parameters>";
    for (int copy = 0; copy < 2; ++copy)
        for (int k = 0; k < 20; ++k)
            text +=
                "<int Name=\"K" + std::to_string(k) + "\" Value=\"" + std::to_string(copy) + "\"/>";
    text += "</Parameters></Profile></Profiles>";
    std::ofstream(userFile(), std::ios::binary) << text;
    CProfileManager* m = make();
    EXPECT_TRUE(m->loadUserProfiles());
    EXPECT_EQ(m->getProfile(0)->getPropertyCount(), 40u);
    EXPECT_EQ(m->getProfile(0)->getInt("K19"), 1);
    size_t lines = 0;
    for (const auto& line : logs.lines())
        if (line.text == "Profile keys given twice: every copy kept, one read") {
            ++lines;
            EXPECT_NE(line.hint.find("\"K7\" (read \"1\", also kept \"0\") and 12 more"),
                      std::string::npos)
                << line.hint;
            EXPECT_EQ(line.hint.find("K8"), std::string::npos) << line.hint;
        }
    EXPECT_EQ(lines, 1u);
    m->drop();
}

// Each block read passes through the read rule once, with its file and whose it is, after its
// copies are ordered and before any default completes it; what the rule changes is what is read
// and saved.
TEST_F(ProfileFixture, TheReadRuleSeesEachBlockAsRead) {
    fs::create_directories(userFile().parent_path());
    fs::create_directories(globalFile().parent_path());
    std::ofstream(userFile(), std::ios::binary)
        << "<Profiles><CommonProfile><Parameters><int Name=\"A\" Value=\"1\"/></Parameters>"
           "</CommonProfile><Profile Name=\"Ann\"><Parameters><int Name=\"B\" Value=\"1\"/>"
           "<int Name=\"B\" Value=\"2\"/></Parameters></Profile><Profile Name=\"Bo\"/>"
           "</Profiles>";
    std::ofstream(globalFile(), std::ios::binary)
        << "<Profiles><GlobalProfile><Parameters><int Name=\"G\" Value=\"1\"/></Parameters>"
           "</GlobalProfile></Profiles>";
    CProfileManager* m = make();
    m->getCommonDefaults()->addInt("Default", 1);
    m->getNewProfileDefaults()->addInt("Default", 1);
    std::vector<std::string> seen;
    m->setReadRule([&](CProfile& profile, EProfileBlock block, const std::string& where) {
        std::string entries;
        for (const std::string& entry : entriesOf(&profile)) entries += " " + entry;
        seen.push_back(std::to_string(block) + " " + where + ":" + entries);
        profile.setInt("Seen", 1);
    });
    EXPECT_TRUE(m->load());
    const std::string user = userFile().string();
    EXPECT_EQ(seen, (std::vector<std::string>{
                        std::to_string(ProfileBlockCommon) + " " + user + ": common profile: A=1",
                        std::to_string(ProfileBlockPlayer) + " " + user +
                            ": player \"Ann\": B=1 B=2",
                        std::to_string(ProfileBlockPlayer) + " " + user + ": player \"Bo\":",
                        std::to_string(ProfileBlockGlobal) + " " + globalFile().string() +
                            ": global profile: G=1"}));
    EXPECT_EQ(m->getProfile(0)->getInt("Seen"), 1);
    EXPECT_EQ(m->getProfile(0)->getInt("Default"), 1);
    EXPECT_EQ(m->getGlobalProfile()->getInt("Seen"), 1);
    ASSERT_TRUE(m->saveUserProfiles());
    m->drop();
    CProfileManager* again = make();
    EXPECT_TRUE(again->loadUserProfiles());
    EXPECT_EQ(again->getProfile(1)->getInt("Seen"), 1);
    EXPECT_EQ(again->getCommonProfile()->getInt("Seen"), 1);
    again->drop();
}

namespace {

// Folders in which nothing can be made (the superuser's access test passes everywhere).
struct ReadOnlyFolders : platform::IFileSyscalls {
    bool canWriteFolder(const char*) override { return false; }
};

}  // namespace

// A data folder that cannot be written in still holds the players' progress: it is read, and a
// warning says once that progress cannot be saved there.
TEST_F(ProfileFixture, AReadOnlyDataFolderIsReadWithOneWarning) {
    CProfileManager* first = make();
    ASSERT_TRUE(first->addProfile(L"Ana"));
    first->getProfile(0)->setInt("Level", 7);
    ASSERT_TRUE(first->saveUserProfiles());
    first->drop();

    const fs::path folder = userFile().parent_path();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    files->drop();
    files = new CFileSystemLinux();
    files->setPublisherName("Quorvane");
    files->setTitleName("Brasquel");
    ReadOnlyFolders readOnly;
    files->setFileSyscalls(&readOnly);
    logs.clear();
    CProfileManager* m = make();
    EXPECT_TRUE(m->loadUserProfiles());
    ASSERT_EQ(m->getProfileCount(), 1u);
    EXPECT_EQ(m->getProfile(0)->getInt("Level"), 7);
    EXPECT_EQ(m->getStorage(), ProfileStorageReadOnly);
    static_cast<void>(m->saveUserProfiles());
    EXPECT_TRUE(m->loadUserProfiles());
    size_t warnings = 0;
    for (const auto& line : logs.lines())
        if (line.text == "Data folder is read-only: progress cannot be saved") {
            ++warnings;
            EXPECT_EQ(line.hint, folder.string());
            EXPECT_EQ(line.level, LogWarning);
        }
    EXPECT_EQ(warnings, 1u);
    files->setFileSyscalls(nullptr);
    fs::permissions(folder, fs::perms::owner_all);
    m->drop();
}

TEST_F(ProfileFixture, TheKeyFiltersEveryByteAcrossBlocks) {
    settings->setStringW(EngineSettingProfilesCryptKey, L"k3y!x");
    CProfileManager* m = make();
    m->addProfile(L"Long");
    for (int i = 0; i < 300; ++i)  // well beyond one 4096-byte block
        m->getProfile(0)->addInt(stringc("Value") + stringc(i), i);
    m->setActiveProfile(0);
    ASSERT_TRUE(m->saveUserProfiles());
    m->drop();

    const std::string stored = readBytes(userFile());
    ASSERT_GT(stored.size(), 8192u);
    const std::string key = "k3y!x";
    std::string plain = stored;
    for (size_t p = 0; p < plain.size(); ++p) plain[p] = static_cast<char>(plain[p] ^ key[p % key.size()]);
    EXPECT_EQ(static_cast<unsigned char>(plain[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(plain[1]), 0xFE);

    CProfileManager* again = make();
    EXPECT_TRUE(again->load());
    ASSERT_EQ(again->getProfileCount(), 1u);
    EXPECT_EQ(again->getProfile(0)->getInt("Value299"), 299);
    again->drop();
}

TEST_F(ProfileFixture, GlobalProfileLivesInTheCommonFolder) {
    CProfileManager* m = make();
    m->getGlobalProfile()->addInt("Installs", 2);
    m->getCommonProfile()->addInt("Mine", 1);
    EXPECT_TRUE(m->saveProfile(m->getGlobalProfile()));
    EXPECT_TRUE(m->saveProfile(m->getCommonProfile()));
    EXPECT_FALSE(m->saveProfile(m->getNewProfileDefaults()));
    EXPECT_TRUE(fs::exists(globalFile()));
    EXPECT_TRUE(fs::exists(userFile()));
    EXPECT_NE(fs::canonical(globalFile()), fs::canonical(userFile()));
    m->drop();
    CProfileManager* again = make();
    EXPECT_TRUE(again->load());
    EXPECT_EQ(again->getGlobalProfile()->getInt("Installs"), 2);
    EXPECT_EQ(again->getCommonProfile()->getInt("Mine"), 1);
    EXPECT_EQ(again->getCommonProfile()->getInt("Installs"), 0);
    again->drop();
}

TEST_F(ProfileFixture, AFailedSaveKeepsTheStoredProfiles) {
    CProfileManager* m = make();
    m->addProfile(L"Kept");
    ASSERT_TRUE(m->saveUserProfiles());
    const std::string before = readBytes(userFile());
    // The new file cannot be made (a folder stands in its place).
    fs::create_directories(fs::path(userFile().string() + ".new"));
    m->addProfile(L"Lost");
    EXPECT_FALSE(m->saveUserProfiles());
    EXPECT_EQ(readBytes(userFile()), before);
    m->drop();
    CProfileManager* again = make();
    EXPECT_TRUE(again->load());
    EXPECT_EQ(again->getProfileCount(), 1u);
    again->drop();
}

TEST_F(ProfileFixture, NoDataFolderMeansNoFileAtAll) {
    files->setTitleName("..");  // refused by the file system: no data folder
    CProfileManager* m = make();
    m->addProfile(L"Nowhere");
    EXPECT_FALSE(m->saveUserProfiles());
    EXPECT_FALSE(m->loadUserProfiles());
    EXPECT_TRUE(m->load());
    EXPECT_EQ(m->getStorage(), ProfileStorageNoFolder);
    EXPECT_TRUE(logs.contains("Profiles not saved: there is no data folder", LogError));
    EXPECT_FALSE(fs::exists("/profile.dat.new"));
    m->drop();
}

TEST(ProfileFilter, EmptyKeyCopiesUnchanged) {
    char data[] = "abcdef";
    CMemoryFile* in = new CMemoryFile(data, 6, "in", false);
    CVirtualFile* out = new CVirtualFile("out");
    EXPECT_EQ(CProfileManager::cryptCopy(in, out, ""), 6);
    char back[7] = {};
    out->seek(0);
    out->read(back, 6);
    EXPECT_STREQ(back, "abcdef");
    in->drop();
    out->drop();
}
