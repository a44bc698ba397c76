#pragma once

#include <functional>
#include <string>

#include "engine/core/CRefPtr.h"
#include "engine/core/Singleton.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/properties/CPropertySet.h"

namespace oskel {

class CFileSystem;
class CProfileManager;
class CXmlReader;
class IPropertyData;
class CXmlWriter;
class IReadableFile;
class IWritableFile;

// A named property set: the machine's choices, a player's settings and progress, or the values
// shared by every user of the machine.
class CProfile : public CPropertySet {
public:
    explicit CProfile(const stringw& name = stringw(), CProfileManager* manager = nullptr)
        : m_name(name), m_manager(manager) {}

    // Reads the values that follow the profile's own start tag, up to the end of its
    // "Parameters" element; the profile is emptied first. False without a reader.
    bool read(CXmlReader* reader);
    // Writes the values as a "Parameters" element. False without a writer.
    bool write(CXmlWriter* writer) const;
    // Adds every value of the defaults whose name the profile lacks (the same value object).
    void mergeDefaults(const CPropertySet& defaults);
    // Saves the file this profile lives in; false when it could not be written.
    [[nodiscard]] bool save();

    const stringw& getName() const { return m_name; }
    void setName(const stringw& name) { m_name = name; }

private:
    stringw m_name;
    CProfileManager* m_manager;
};

// Where the players' profiles are kept, as the last load found it.
enum EProfileStorage : s32 {
    ProfileStorageMemory,    // no file system: kept in memory only (a test's manager)
    ProfileStorageFolder,    // the user data folder, which can be written in
    ProfileStorageNoFolder,  // there is no user data folder: nothing can be saved
    ProfileStorageReadOnly,  // the user data folder cannot be written in: nothing can be saved
};

// Chooses between two copies of one key in a profile's block (a file edited by hand or
// damaged): true when the later copy is the one read rather than the one chosen so far. Every
// copy stays in the profile and in its file; the one read stands last, where the lookups by name
// look. The engine knows no key's meaning; the game hands in the rule that knows which copy
// keeps the player's progress.
using RepeatedValueRule =
    std::function<bool(const stringc& key, const IPropertyData& kept, const IPropertyData& later)>;

// The blocks of the profile files.
enum EProfileBlock : s32 {
    ProfileBlockCommon,  // the common profile, in the user file
    ProfileBlockPlayer,  // a player's profile, in the user file
    ProfileBlockGlobal,  // the global profile, in the global file
};

// Looks at a profile's block as read, its copies of a key ordered and before any default
// completes it: the game checks the types of its keys here. `where` names the file and the
// block for the log ("<path>: player \"Ann\"").
using ProfileReadRule =
    std::function<void(CProfile& profile, EProfileBlock block, const std::string& where)>;

// The profiles of the machine: the common profile and the players' profiles in the user data
// folder's "profile.dat", the global profile in the common data folder's one. Both files pass
// through an XOR filter keyed by the ProfilesCryptKey setting (empty: plain XML).
class CProfileManager : public virtual IReferenceCounted, public TSingleton<CProfileManager> {
public:
    CProfileManager();
    ~CProfileManager() override;

    // The file system and the engine settings the files and their key come from. Without a file
    // system there are no profile files.
    void setServices(CFileSystem* fileSystem, CPropertySet* engineSettings);
    // Where the players' progress is kept, as the last load of the user file found it: without a
    // file system (a test's manager) in memory, and a save has nothing to report (before any
    // load with a file system: ProfileStorageFolder).
    EProfileStorage getStorage() const;
    // The rule for a key a profile's block holds twice; without one the last copy is read.
    void setRepeatedValueRule(RepeatedValueRule rule) { m_repeatedValueRule = std::move(rule); }
    // The rule each block read passes through (none: the values stay as read).
    void setReadRule(ProfileReadRule rule) { m_readRule = std::move(rule); }

    CProfile* getCommonDefaults() const { return m_commonDefaults.get(); }
    CProfile* getNewProfileDefaults() const { return m_newProfileDefaults.get(); }
    CProfile* getGlobalProfile() const { return m_globalProfile.get(); }
    CProfile* getCommonProfile() const { return m_commonProfile.get(); }
    CProfile* getActiveProfile() const { return m_active; }
    u32 getProfileCount() const { return m_profiles.size(); }
    CProfile* getProfile(s32 index) const;
    CProfile* findProfile(const stringw& name) const;
    s32 getProfileIndex(const CProfile* profile) const;
    // The listed profile at the index becomes the active one (none out of range).
    void setActiveProfile(s32 index);
    // A new player profile with the new-profile defaults; false when the name is taken or holds
    // a character the profile file cannot store (a control character). Does not save.
    bool addProfile(const stringw& name);
    // Removes the listed profile; no profile is active afterwards.
    void removeProfile(s32 index);

    // Reads both files (missing or unreadable ones leave the profiles as they are), then
    // completes the common profile with its defaults. Always true.
    [[nodiscard]] bool load();
    // Every player the file holds is kept: a player without a name, or with the name of a player
    // read before (two names the file held apart can read as one once the characters it cannot
    // hold are dropped), is kept under a name of its own, the name followed by " (2)" (" (3)",
    // ... when taken), with a warning naming the file and both names. A key a block holds twice
    // keeps every copy: the one read (the repeated-value rule's choice, else the last) is moved
    // after the others, where the lookups look, and the next save writes them all; the keys are
    // named in a warning. Then each block passes through the read rule.
    [[nodiscard]] bool loadUserProfiles();
    [[nodiscard]] bool loadGlobalProfile();
    // Writes the file the profile lives in; false for a profile of neither file.
    [[nodiscard]] bool saveProfile(const CProfile* profile);
    // Each writes its whole file, replacing the old one only once the new one is complete.
    [[nodiscard]] bool saveUserProfiles();
    [[nodiscard]] bool saveGlobalProfile();
    // Why the last save of a file failed, as the system told it (a folder that takes no write, a
    // full disk, another reason; the last, too, where there was no folder to write in);
    // WriteFailureNone when it worked.
    platform::EWriteFailure getLastSaveFailure() const { return m_lastSaveFailure; }

    // The XOR filter: copies the source into the destination, byte p XOR-ed with
    // key[p mod length] (an empty key copies unchanged). Returns the bytes copied, or -1 when a
    // write fell short.
    static long long cryptCopy(IReadableFile* source, IWritableFile* destination, const stringc& key);

private:
    CFileSystem* fileSystem() const;
    stringc cryptKey() const;
    // The file in the folder, decrypted into memory; none when it cannot be opened.
    IReadableFile* openProfileFile(const stringc& folder) const;
    bool writeProfileFile(IReadableFile* memory, const stringc& folder,
                          platform::EWriteFailure& failure) const;
    // Reads the user file (the common and the players' profiles) or the global file.
    // A damaged file (no XML, another root, cut off) keeps what could be read and is moved aside
    // (false).
    bool readProfileFile(bool global);
    // The first name of the form "<name> (n)", n from 2, that no listed player has ("(n)" for
    // an empty name).
    stringw nameOfItsOwn(const stringw& name) const;
    // Of each key the profile holds more than once, moves the copy the repeated-value rule
    // chooses after the others (the others keep their order); the keys are named in one warning
    // with the file and whose profile it is. Then the read rule sees the block.
    void settleBlock(CProfile& profile, EProfileBlock block, const stringc& path,
                     const std::string& whose) const;
    // Renames the file to "<name>.damaged" (".damaged.1", ".damaged.2", ... when taken).
    void moveDamagedFileAside(const stringc& path) const;
    bool writeFile(const stringc& folder, bool global);

    CRefPtr<CProfile> m_commonDefaults;
    CRefPtr<CProfile> m_newProfileDefaults;
    CRefPtr<CProfile> m_globalProfile;
    CRefPtr<CProfile> m_commonProfile;
    CProfile* m_active = nullptr;
    array<CProfile*> m_profiles;  // counted references
    CFileSystem* m_fileSystem = nullptr;
    CPropertySet* m_engineSettings = nullptr;
    EProfileStorage m_storage = ProfileStorageFolder;
    platform::EWriteFailure m_lastSaveFailure = platform::WriteFailureNone;
    RepeatedValueRule m_repeatedValueRule;
    ProfileReadRule m_readRule;
};

}  // namespace oskel
