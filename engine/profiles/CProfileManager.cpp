/*
 * Loads and saves the machine's profiles as XML files, each passed through an XOR filter. On load,
 * readProfileFile decrypts a file into memory with openProfileFile and cryptCopy and walks its
 * blocks. Each block goes to CProfile::read, then settleBlock orders keys given twice and runs the
 * read rule, and then defaults are merged. On save, writeFile serialises the profiles into a
 * memory file, and writeProfileFile encrypts it and has the file system swap it in for the old
 * file. The manager owns one counted reference per listed player, m_active points into that list,
 * m_storage is set when the user file is read, and m_lastSaveFailure is set by writeFile.
 */
#include "engine/profiles/CProfileManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/properties/EngineSettings.h"
#include "engine/properties/IPropertyData.h"

namespace oskel {

namespace {

// Both files carry this name, each in its own data folder.
constexpr const char* kProfileFileName = "profile.dat";
constexpr u32 kProfileBlockSize = 0x10000;
// The name a save writes before the file takes the profile file's place.
constexpr const char* kUnfinishedSuffix = ".new";
// The number a name of its own starts from: the second player of a name is "<name> (2)".
constexpr u32 kFirstOwnNameNumber = 2;
// A warning about keys given twice names this many and counts the rest; each value it quotes
// is cut to this many bytes.
constexpr u32 kRepeatedKeysNamed = 8;
constexpr u32 kQuotedValueBytes = 40;

// Wide player names are turned into UTF-8 only for log messages.
std::string utf8Of(const stringw& text) { return toUtf8(text.c_str()); }

// A missing value logs as none. A text longer than 40 bytes keeps its first 40 and gains "...", so
// a 50-byte value shows 40 bytes and the dots, then the whole is quoted.
std::string valueText(const IPropertyData* value) {
    if (!value) return "none";
    std::string text = getPropertyString(value).c_str();
    if (text.size() > kQuotedValueBytes) text = text.substr(0, kQuotedValueBytes) + "...";
    return quotedForLog(text);
}

}  // namespace

// Clearing first means a block with no Parameters element leaves the profile empty rather than
// holding its old values; callers that want defaults merge them afterwards.
bool CProfile::read(CXmlReader* reader) {
    if (!reader) return false;
    clear();
    if (reader->isEmptyElement()) return true;  // a profile element without values
    // The values are the "Parameters" element inside the profile's own element; an empty
    // "<Parameters/>" holds none and must not swallow what follows.
    const stringw own = reader->getNodeName();
    // The profile's own name is copied because the reader's node name changes as it advances. If
    // the profile's closing tag comes first, the block held no values. If the input ends first,
    // the loop falls out and true is returned as well, leaving truncation for the caller to detect
    // through the reader.
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElement && reader->getNodeName() == stringw(L"Parameters"))
            return reader->isEmptyElement() || readXml(reader, true, L"Parameters");
        if (type == XmlNodeElementEnd && reader->getNodeName() == own) return true;
    }
    return true;
}

bool CProfile::write(CXmlWriter* writer) const {
    if (!writer) return false;
    // Mirrors read: the values go inside a Parameters element, which is what read looks for.
    return writeXml(writer, false, L"Parameters", true);
}

// Values the profile already holds are never overwritten. When the defaults hold a name twice,
// only its first copy is added: once added, getPropertyIndex finds the name and later copies are
// skipped.
void CProfile::mergeDefaults(const CPropertySet& defaults) {
    for (u32 i = 0; i < defaults.getPropertyCount(); ++i) {
        const stringc& name = defaults.getPropertyName(i);
        if (getPropertyIndex(name) < 0) addProperty(name, defaults.getPropertyAt(i));
    }
}

// A profile built without a manager, such as a default-constructed one, cannot save and returns
// false.
bool CProfile::save() { return m_manager && m_manager->saveProfile(this); }

// The four fixed profiles carry an empty name and a back pointer to this manager, so save() on any
// of them reaches saveProfile, which decides which file it belongs to.
CProfileManager::CProfileManager()
    : m_commonDefaults(makeRef<CProfile>(stringw(), this)),
      m_newProfileDefaults(makeRef<CProfile>(stringw(), this)),
      m_globalProfile(makeRef<CProfile>(stringw(), this)),
      m_commonProfile(makeRef<CProfile>(stringw(), this)) {}

// The list holds the reference that new gave each profile in addProfile. m_active only points into
// the list and is not dropped separately.
CProfileManager::~CProfileManager() {
    for (u32 i = 0; i < m_profiles.size(); ++i) m_profiles[i]->drop();
    m_profiles.clear();
    if (m_fileSystem) m_fileSystem->drop();
    if (m_engineSettings) m_engineSettings->drop();
}

// The new services are grabbed before the old ones are dropped, so passing the objects already
// held does not free them in between.
void CProfileManager::setServices(CFileSystem* fileSystem, CPropertySet* engineSettings) {
    if (fileSystem) fileSystem->grab();
    if (engineSettings) engineSettings->grab();
    if (m_fileSystem) m_fileSystem->drop();
    if (m_engineSettings) m_engineSettings->drop();
    m_fileSystem = fileSystem;
    m_engineSettings = engineSettings;
    m_storage = ProfileStorageFolder;  // known at the next load
}

CFileSystem* CProfileManager::fileSystem() const { return m_fileSystem; }

// Without engine settings the key is empty and cryptCopy copies bytes unchanged, so the files are
// plain XML.
stringc CProfileManager::cryptKey() const {
    return m_engineSettings ? m_engineSettings->getString(EngineSettingProfilesCryptKey) : stringc();
}

CProfile* CProfileManager::getProfile(s32 index) const {
    // Negative indexes and indexes at or past the count both give null.
    if (index < 0 || static_cast<u32>(index) >= m_profiles.size()) return nullptr;
    return m_profiles[static_cast<u32>(index)];
}

CProfile* CProfileManager::findProfile(const stringw& name) const {
    for (u32 i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i]->getName() == name) return m_profiles[i];
    return nullptr;
}

s32 CProfileManager::getProfileIndex(const CProfile* profile) const {
    for (u32 i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i] == profile) return static_cast<s32>(i);
    return -1;
}

EProfileStorage CProfileManager::getStorage() const {
    // Without a file system nothing is kept in a folder, whatever the last load recorded.
    return m_fileSystem ? m_storage : ProfileStorageMemory;
}

// An out-of-range index clears the active profile, since getProfile gives null.
void CProfileManager::setActiveProfile(s32 index) { m_active = getProfile(index); }

bool CProfileManager::addProfile(const stringw& name) {
    // A taken name is refused before its characters are checked.
    if (findProfile(name)) return false;
    // A name the profile file cannot hold would come back changed, or empty, after a save.
    for (u32 i = 0; i < name.size(); ++i)
        if (!CXmlWriter::isAllowedInXml(name[i])) return false;
    // The reference that new returns is the list's own, dropped by removeProfile or the
    // destructor.
    auto* profile = new CProfile(name, this);
    profile->mergeDefaults(*m_newProfileDefaults);
    m_profiles.push_back(profile);
    return true;
}

void CProfileManager::removeProfile(s32 index) {
    CProfile* profile = getProfile(index);
    if (!profile) return;
    // The profile leaves the list before it is dropped. m_active is cleared even when a different
    // profile was the active one.
    m_profiles.erase(static_cast<u32>(index));
    profile->drop();
    m_active = nullptr;
}

bool CProfileManager::load() {
    // A missing or unreadable file leaves its profiles as they are: loading goes on either way.
    static_cast<void>(loadUserProfiles());
    static_cast<void>(loadGlobalProfile());
    // The common defaults are merged after both files are read, so values from the file win and
    // only the names the file lacks take defaults.
    m_commonProfile->mergeDefaults(*m_commonDefaults);
    return true;
}

// The key position k runs on across 4096-byte chunks, so byte p of the stream meets key[p mod
// length] wherever the chunk boundaries fall; with the key "ab", bytes 0 to 4 meet a, b, a, b, a.
// Since XOR undoes itself, the same call decrypts on load and encrypts on save.
long long CProfileManager::cryptCopy(IReadableFile* source, IWritableFile* destination,
                                     const stringc& key) {
    u8 buffer[4096];
    const u32 keyLength = key.size();
    u32 k = 0;
    long long total = 0;
    for (;;) {
        const s32 got = source->read(buffer, sizeof buffer);
        // A read that returns zero or a negative count ends the copy and is treated as the end of
        // the source.
        if (got <= 0) break;
        if (keyLength) {
            for (s32 i = 0; i < got; ++i) {
                buffer[i] ^= static_cast<u8>(key[k]);
                if (++k == keyLength) k = 0;
            }
        }
        // A short write reports -1, which callers tell apart from any real byte count.
        if (destination->write(buffer, static_cast<u32>(got)) != got) return -1;
        total += got;
    }
    return total;
}

// The whole file is decrypted into a memory file before any XML is parsed. The disk file is
// dropped on both paths, and the memory file is rewound so the reader starts at its first byte.
IReadableFile* CProfileManager::openProfileFile(const stringc& folder) const {
    CFileSystem* fs = fileSystem();
    if (!fs || folder.empty()) return nullptr;  // no data folder: nothing is read
    IReadableFile* file = fs->createAndOpenFile(folder + "/" + kProfileFileName);
    if (!file) return nullptr;
    auto* memory = new CVirtualFile(kProfileFileName, kProfileBlockSize);
    const long long copied = cryptCopy(file, memory, cryptKey());
    file->drop();
    if (copied < 0) {
        memory->drop();
        return nullptr;
    }
    memory->seek(0);
    return memory;
}

bool CProfileManager::writeProfileFile(IReadableFile* memory, const stringc& folder,
                                       platform::EWriteFailure& failure) const {
    // Failure starts as Other, so every early return, including the missing folder, reports that
    // reason.
    failure = platform::WriteFailureOther;
    CFileSystem* fs = fileSystem();
    if (!fs || folder.empty()) {
        CLogger::instance().log("Profiles not saved: there is no data folder", LogError);
        return false;
    }
    // The bytes as the file holds them.
    auto* filtered = new CVirtualFile(kProfileFileName, kProfileBlockSize);
    // The XML in memory is encrypted into a second memory file, then read back into one contiguous
    // buffer for replaceFile.
    const long long size = cryptCopy(memory, filtered, cryptKey());
    std::vector<u8> bytes(size > 0 ? static_cast<size_t>(size) : 0u);
    filtered->seek(0);
    // The copy counts as good only when cryptCopy did not fail (-1 never equals a size) and
    // produced exactly as many bytes as the XML holds; an empty result skips the read. For
    // example, 300 bytes of XML must give size 300 and a 300-byte read.
    const bool copied = size == memory->getSize() &&
                        (bytes.empty() || filtered->read(bytes.data(), static_cast<u32>(bytes.size())) == size);
    filtered->drop();
    // The new file is written beside the old one, synced and only then put in its place, so a
    // failed save (a full disk, a crash, a power loss) never loses the profiles already stored.
    const stringc path = folder + "/" + kProfileFileName;
    // replaceFile gets the final path and the unfinished one ending in ".new"; readProfileFile
    // removes such a leftover on the next load.
    if (!copied || !fs->replaceFile(path, path + kUnfinishedSuffix, bytes.data(), static_cast<u32>(bytes.size()),
                                    &failure)) {
        CLogger::instance().logHint("Profiles not saved: the file could not be written", path.c_str(), LogError);
        return false;
    }
    return true;
}

// Returns false when there is no file system, no folder, no readable file or a damaged file. A
// missing file is not treated as damaged and is not moved.
bool CProfileManager::readProfileFile(bool global) {
    CFileSystem* fs = fileSystem();
    if (!fs) return false;
    const stringc folder = global ? fs->getCommonDataFolder() : fs->getUserDataFolder();
    // The storage kind is recorded only for the user file, and before the empty-folder check, so a
    // missing user folder still reads as ProfileStorageNoFolder.
    if (!global)
        m_storage = folder.empty()                                         ? ProfileStorageNoFolder
                    : fs->getFileSyscalls().canWriteFolder(folder.c_str()) ? ProfileStorageFolder
                                                                           : ProfileStorageReadOnly;
    if (folder.empty()) return false;
    const stringc path = folder + "/" + kProfileFileName;
    // A save that was cut short (the program killed while writing) left its unfinished file:
    // it is never read.
    const stringc unfinished = path + kUnfinishedSuffix;
    if (fs->existFile(unfinished, false)) {
        fs->removeFile(unfinished);
        CLogger::instance().logHint("Unfinished profile save removed", unfinished.c_str(), LogWarning);
    }
    IReadableFile* memory = openProfileFile(folder);
    if (!memory) return false;
    CXmlReader* reader = fs->createXmlReader(memory);
    memory->drop();
    if (!reader) return false;
    bool rootSeen = false;
    bool wrongRoot = false;
    // The first element must be Profiles; any other first element stops the read as a wrong root.
    // The loop ends at the closing Profiles tag or at the end of the input, and elements it does
    // not look for are passed over.
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElementEnd && reader->getNodeName() == stringw(L"Profiles")) break;
        if (type != XmlNodeElement) continue;
        const stringw& element = reader->getNodeName();
        if (!rootSeen) {
            rootSeen = true;
            if (element != stringw(L"Profiles")) {
                wrongRoot = true;
                break;
            }
            continue;
        }
        // The global file reads only its GlobalProfile block, and the user file only CommonProfile
        // and Profile blocks, so each file ignores the other's blocks.
        if (global) {
            if (element == stringw(L"GlobalProfile")) {
                m_globalProfile->read(reader);
                settleBlock(*m_globalProfile, ProfileBlockGlobal, path, "global profile");
            }
        } else if (element == stringw(L"CommonProfile")) {
            m_commonProfile->read(reader);
            settleBlock(*m_commonProfile, ProfileBlockCommon, path, "common profile");
        } else if (element == stringw(L"Profile")) {
            // A character XML does not allow is dropped from the name, as a save would drop it.
            const stringw written = reader->getAttributeValue(L"Name");
            const stringw active = reader->getAttributeValue(L"Active");
            stringw name = CXmlWriter::keptInXml(written);
            // For example, a second player named "Ann" becomes "Ann (2)", and a player with no
            // name becomes "(2)".
            if (name.empty() || findProfile(name)) {
                // Never left out: the next save would lose the player's progress for good.
                const bool nameless = name.empty();
                name = nameOfItsOwn(name);
                const std::string hint = std::string(path.c_str()) + ": " +
                                         quotedForLog(utf8Of(written)) + " kept as " +
                                         quotedForLog(utf8Of(name));
                CLogger::instance().logHint(
                    nameless ? "Player without a name kept under a name of its own"
                             : "Player of a name already taken kept under a name of its own",
                    hint.c_str(), LogWarning);
            }
            if (!addProfile(name)) continue;  // the name is free and holds no control character
            // addProfile appended the new profile, so it is the last one in the list.
            CProfile* profile = m_profiles[m_profiles.size() - 1];
            profile->read(reader);
            settleBlock(*profile, ProfileBlockPlayer, path, "player " + quotedForLog(utf8Of(name)));
            profile->mergeDefaults(*m_newProfileDefaults);  // reading replaced its values
            // Only the exact text true marks a profile active; when several are marked, the last
            // one read wins.
            if (active == stringw(L"true")) m_active = profile;
        }
    }
    // A file with no element at all, a root other than Profiles, or input the reader reports as
    // cut off counts as damaged.
    const bool damaged = !rootSeen || wrongRoot || reader->isTruncated();
    reader->drop();
    // What could be read is kept; the damaged file is moved aside before a save can write over
    // the only copy of a player's progress.
    if (damaged) moveDamagedFileAside(path);
    return !damaged;
}

// For example, with "Ann (2)" taken and "Ann (3)" free, "Ann" gives "Ann (3)".
stringw CProfileManager::nameOfItsOwn(const stringw& name) const {
    // One of the first (players + 1) numbers is free.
    for (u32 n = kFirstOwnNameNumber;; ++n) {
        stringw candidate = name;
        if (!candidate.empty()) candidate += L" ";
        candidate += L"(";
        candidate += stringw(n);
        candidate += L")";
        if (!findProfile(candidate)) return candidate;
    }
}

void CProfileManager::settleBlock(CProfile& profile, EProfileBlock block, const stringc& path,
                                  const std::string& whose) const {
    // The positions of each key's copies, keys in the order of their first copy.
    std::vector<std::pair<stringc, std::vector<u32>>> keys;
    // where maps a key's text to its slot in keys. For example, names a, b, a, a at positions 0 to
    // 3 give a: 0, 2, 3 and b: 1.
    std::map<std::string, size_t> where;
    for (u32 i = 0; i < profile.getPropertyCount(); ++i) {
        const stringc& key = profile.getPropertyName(i);
        const auto found = where.emplace(key.c_str(), keys.size());
        if (found.second) keys.emplace_back(key, std::vector<u32>());
        keys[found.first->second].second.push_back(i);
    }
    std::string named;
    u32 repeated = 0;
    for (const auto& [key, positions] : keys) {
        if (positions.size() < 2) continue;
        std::vector<CRefPtr<IPropertyData>> copies;
        for (u32 position : positions) copies.push_back(profile.getPropertyAt(position));
        // read starts at the first copy. Each later copy that exists replaces it when the chosen
        // one is null, when no rule is set, or when the rule prefers the later one. Without a
        // rule, the last non-null copy is read, and a null later copy is never chosen.
        size_t read = 0;
        for (size_t i = 1; i < copies.size(); ++i) {
            const IPropertyData* chosen = copies[read].get();
            const IPropertyData* later = copies[i].get();
            // A copy of a type no one reads holds nothing: any value is read before it.
            if (later && (!chosen || !m_repeatedValueRule || m_repeatedValueRule(key, *chosen, *later)))
                read = i;
        }
        // The copy read goes last, where the lookups by name look; the others keep their order.
        std::vector<CRefPtr<IPropertyData>> ordered;
        // For example, copies c0, c1, c2 with c1 read become c0, c2, c1 and are written back to
        // positions 0, 2, 3. The profile's count and the other keys' positions do not change.
        for (size_t i = 0; i < copies.size(); ++i)
            if (i != read) ordered.push_back(copies[i]);
        ordered.push_back(copies[read]);
        for (size_t i = 0; i < positions.size(); ++i) profile.setPropertyAt(positions[i], ordered[i]);
        // Every repeated key is counted, but only the first eight are described; "also kept"
        // quotes the first of the copies not read.
        if (repeated++ < kRepeatedKeysNamed) {
            named += named.empty() ? " " : ", ";
            named += quotedForLog(key.c_str()) + " (read " + valueText(copies[read].get()) +
                     ", also kept " + valueText(ordered.front().get());
            if (ordered.size() > 2) named += " and " + std::to_string(ordered.size() - 2) + " more";
            named += ")";
        }
    }
    if (repeated > 0) {
        // For example, eleven repeated keys name eight and end with " and 3 more".
        if (repeated > kRepeatedKeysNamed)
            named += " and " + std::to_string(repeated - kRepeatedKeysNamed) + " more";
        const std::string hint = std::string(path.c_str()) + ": " + whose + ":" + named;
        CLogger::instance().logHint("Profile keys given twice: every copy kept, one read",
                                    hint.c_str(), LogWarning);
    }
    // The read rule sees the block after the reordering and before the caller merges defaults, so
    // it judges only what the file held.
    if (m_readRule) m_readRule(profile, block, std::string(path.c_str()) + ": " + whose);
}

// Candidates run .damaged, .damaged.1, .damaged.2 and on to the first name not taken. When the
// rename fails, the damaged file stays at its path. The only caller is readProfileFile, after it
// has checked the file system.
void CProfileManager::moveDamagedFileAside(const stringc& path) const {
    CFileSystem* fs = fileSystem();
    stringc aside = path + ".damaged";
    for (u32 n = 1; fs->existFile(aside, false); ++n) aside = path + ".damaged." + stringc(n);
    if (fs->renameFile(path, aside))
        CLogger::instance().logHint("Profile file damaged: moved aside", aside.c_str(), LogError);
    else
        CLogger::instance().logHint("Profile file damaged and could not be moved aside", path.c_str(), LogError);
}

bool CProfileManager::loadUserProfiles() { return readProfileFile(false); }

bool CProfileManager::loadGlobalProfile() { return readProfileFile(true); }

// Without a file system this returns false and leaves the last failure as it was. Otherwise the
// failure starts as Other, so a missing writer reports that reason.
bool CProfileManager::writeFile(const stringc& folder, bool global) {
    CFileSystem* fs = fileSystem();
    if (!fs) return false;
    m_lastSaveFailure = platform::WriteFailureOther;
    auto* memory = new CVirtualFile(kProfileFileName, kProfileBlockSize);
    CXmlWriter* writer = fs->createXmlWriter(memory);
    if (!writer) {
        memory->drop();
        return false;
    }
    writer->writeXMLHeader();
    writer->writeElement(L"Profiles");
    writer->writeLineBreak();
    // The global file holds only the global profile. The user file holds the common profile and
    // then each listed player in list order.
    if (global) {
        writer->writeElement(L"GlobalProfile");
        writer->writeLineBreak();
        m_globalProfile->write(writer);
        writer->writeClosingTag(L"GlobalProfile");
        writer->writeLineBreak();
    } else {
        writer->writeElement(L"CommonProfile");
        writer->writeLineBreak();
        m_commonProfile->write(writer);
        writer->writeClosingTag(L"CommonProfile");
        writer->writeLineBreak();
        for (u32 i = 0; i < m_profiles.size(); ++i) {
            CProfile* profile = m_profiles[i];
            // Only the active player gets Active="true", which readProfileFile uses to restore the
            // active profile.
            if (profile == m_active)
                writer->writeElement(L"Profile", false, L"Name", profile->getName().c_str(),
                                     L"Active", L"true");
            else
                writer->writeElement(L"Profile", false, L"Name", profile->getName().c_str());
            writer->writeLineBreak();
            profile->write(writer);
            writer->writeClosingTag(L"Profile");
            writer->writeLineBreak();
        }
    }
    writer->writeClosingTag(L"Profiles");
    writer->writeLineBreak();
    // The writer's state is read before it is dropped, and the memory file is rewound so
    // writeProfileFile encrypts it from the first byte.
    const bool good = writer->isGood();
    writer->drop();
    memory->seek(0);
    platform::EWriteFailure failure = platform::WriteFailureOther;
    // A writer that went bad skips writing the file, and the failure then stays Other.
    const bool saved = good && writeProfileFile(memory, folder, failure);
    memory->drop();
    m_lastSaveFailure = saved ? platform::WriteFailureNone : failure;
    return saved;
}

bool CProfileManager::saveUserProfiles() {
    CFileSystem* fs = fileSystem();
    return fs && writeFile(fs->getUserDataFolder(), false);
}

bool CProfileManager::saveGlobalProfile() {
    CFileSystem* fs = fileSystem();
    return fs && writeFile(fs->getCommonDataFolder(), true);
}

bool CProfileManager::saveProfile(const CProfile* profile) {
    if (!profile) return false;
    // The common profile and every listed player live in the user file and are saved together. The
    // two defaults profiles belong to neither file and give false.
    if (profile == m_commonProfile.get() || getProfileIndex(profile) >= 0) return saveUserProfiles();
    if (profile == m_globalProfile.get()) return saveGlobalProfile();
    return false;
}

}  // namespace oskel
