/*
 * Implements the central file system object, which keeps an ordered list of archive kinds and an
 * ordered list of mounted archives. It opens files from the disk before the archives, and it
 * creates disk, memory and XML files for callers. Creating an archive probes each kind in
 * registration order, rewinding the file before each probe and again before creation. The object
 * holds one reference to each listed kind and to each mounted archive, and drops them all in its
 * destructor. The Linux subclass overrides the existence check and the data-folder queries, and
 * logs each newly seen folder once.
 */
#include "engine/io/CFileSystem.h"

#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"

#include <cstdio>

#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/io/CCryptedArchive.h"
#include "engine/io/CDiskFile.h"
#include "engine/io/CFolderArchive.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CZipArchive.h"
#include "engine/io/PathUtils.h"
#include "engine/platform/FileSystemPosix.h"

namespace oskel {

CFileSystem::CFileSystem() {
    // Registration order is probe order: the enciphered kind is tried first, then zip, then
    // folder. The references returned by new are the ones the destructor drops.
    m_archiveTypes.push_back(new CCryptedArchiveType(this));
    m_archiveTypes.push_back(new CZipArchiveType(this));
    m_archiveTypes.push_back(new CFolderArchiveType(this));
}

CFileSystem::~CFileSystem() {
    for (IArchive* archive : m_archives) archive->drop();
    m_archives.clear();
    for (IArchiveType* type : m_archiveTypes) type->drop();
    m_archiveTypes.clear();
}

bool CFileSystem::existFile(const stringc& name, bool lookInArchives) const {
    if (lookInArchives) {
        // Archives are searched first, and a hit in any one of them returns true without touching
        // the disk.
        for (IArchive* archive : m_archives)
            if (archive->findFile(name) != -1) return true;
    }
    // The disk check succeeds only when the platform open returns a stream, which is closed at
    // once.
    FILE* stream = platform::openRegularFileForReading(toForwardSlashes(name).c_str());
    if (!stream) return false;
    std::fclose(stream);
    return true;
}

bool CFileSystem::removeFile(const stringc& name) {
    // An empty name fails without calling remove.
    return !name.empty() && std::remove(toForwardSlashes(name).c_str()) == 0;
}

bool CFileSystem::renameFile(const stringc& oldName, const stringc& newName) {
    if (oldName.empty() || newName.empty()) return false;
    return std::rename(toForwardSlashes(oldName).c_str(), toForwardSlashes(newName).c_str()) == 0;
}

bool CFileSystem::replaceFile(const stringc& name, const stringc& temporary, const void* data, u32 size,
                              platform::EWriteFailure* failure) {
    // Both names are required. An empty one reports WriteFailureOther through failure, when
    // failure is given, before any system call is made.
    if (name.empty() || temporary.empty()) {
        if (failure) *failure = platform::WriteFailureOther;
        return false;
    }
    return platform::replaceFileDurably(toForwardSlashes(name), toForwardSlashes(temporary), data,
                                        size, getFileSyscalls(), failure);
}

platform::IFileSyscalls& CFileSystem::getFileSyscalls() const {
    // Without injected syscalls the process-wide system set is used. The injected object is never
    // deleted here, so it must outlive every use of it.
    return m_syscalls ? *m_syscalls : platform::systemFileSyscalls();
}

stringc CFileSystem::getUniqueTempName(const stringc& folder, const stringc& prefix) {
    for (;;) {
        // The modulo gives 0 to 999998, which is printed as six zero-padded digits plus the
        // terminator; for example, 42 becomes "000042". The loop has no bound and retries until
        // the disk reports the name free.
        const u32 number = CRandom::instance().nextTwister() % 999999u;
        char digits[7];
        std::snprintf(digits, sizeof(digits), "%06u", number);
        const stringc name = prefix + digits;
        if (!existFile(folder + "/" + name, false)) return name;
    }
}

IReadableFile* CFileSystem::createAndOpenFile(const stringc& name) {
    if (name.empty()) return nullptr;
    // The disk path uses forward slashes, while the file reports the name exactly as the caller
    // gave it.
    auto* disk = new CDiskReadFile(toForwardSlashes(name), name);
    if (disk->isOpen()) return disk;
    // A failed disk attempt drops its own object before the archives are tried in mount order. The
    // first archive that opens the name wins.
    disk->drop();
    for (IArchive* archive : m_archives)
        if (IReadableFile* file = archive->openFile(name)) return file;
    return nullptr;
}

IReadableFile* CFileSystem::createMemoryReadFile(void* buffer, s32 size, const stringc& name,
                                                 bool deleteWhenDropped) {
    // Only a null buffer is rejected, and the size is passed through as given.
    if (!buffer) return nullptr;
    return new CMemoryFile(buffer, size, name, deleteWhenDropped);
}

IWritableFile* CFileSystem::createMemoryWriteFile(void* buffer, s32 size, const stringc& name,
                                                  bool deleteWhenDropped) {
    if (!buffer) return nullptr;
    return new CMemoryFile(buffer, size, name, deleteWhenDropped);
}

IWritableFile* CFileSystem::createAndWriteFile(const stringc& name, bool append) {
    if (name.empty()) return nullptr;
    auto* file = new CDiskWriteFile(toForwardSlashes(name), append);
    if (file->isOpen()) return file;
    file->drop();
    return nullptr;
}

IArchive* CFileSystem::mount(IArchive* archive) {
    // Mounting appends without grabbing, so the reference the caller got from createArchive
    // becomes the list's reference.
    m_archives.push_back(archive);
    return archive;
}

IArchive* CFileSystem::createArchiveFromFile(IReadableFile* file, bool ignoreCase,
                                             bool ignorePaths) {
    for (IArchiveType* type : m_archiveTypes) {
        // Each kind is probed from offset 0, and the file is rewound again before creation because
        // canLoadFile may move it. A file that cannot seek ends the search with null.
        if (!file->seek(0)) return nullptr;
        if (!type->canLoadFile(file)) continue;
        if (!file->seek(0)) return nullptr;
        // A kind that recognises the file but fails to create an archive does not stop the search;
        // the next kind is tried.
        if (IArchive* archive = type->createArchive(file, ignoreCase, ignorePaths)) return archive;
    }
    return nullptr;
}

IArchive* CFileSystem::addArchive(IReadableFile* file, bool ignoreCase, bool ignorePaths) {
    if (!file) return nullptr;
    IArchive* archive = createArchiveFromFile(file, ignoreCase, ignorePaths);
    if (!archive) {
        CLogger::instance().logHint("Could not create archive for", file->getFileName().c_str(),
                                    LogError);
        return nullptr;
    }
    // The caller keeps its own reference to file; only the archive is added to the list.
    return mount(archive);
}

IArchive* CFileSystem::addArchive(const stringc& name, bool ignoreCase, bool ignorePaths) {
    for (IArchiveType* type : m_archiveTypes) {
        // In the first pass, kinds that accept the bare name create the archive from the name
        // directly.
        if (!type->canLoadName(name)) continue;
        if (IArchive* archive = type->createArchive(name, ignoreCase, ignorePaths))
            return mount(archive);
    }
    IArchive* archive = nullptr;
    // In the second pass, the name is opened like any file, from the disk or from an archive
    // already mounted, and probed by content. The local reference is dropped afterwards, so the
    // archive must hold its own reference if it keeps the file.
    if (IReadableFile* file = createAndOpenFile(name)) {
        archive = createArchiveFromFile(file, ignoreCase, ignorePaths);
        file->drop();
    }
    if (!archive) {
        CLogger::instance().logHint("Could not create archive for", name.c_str(), LogError);
        return nullptr;
    }
    return mount(archive);
}

void CFileSystem::removeArchive(IArchive* archive) {
    for (size_t i = 0; i < m_archives.size(); ++i) {
        if (m_archives[i] == archive) {
            // Only the first matching entry is erased, and it is not dropped. A pointer that is
            // not in the list changes nothing.
            m_archives.erase(m_archives.begin() + static_cast<long>(i));
            return;
        }
    }
}

u32 CFileSystem::getArchiveCount() const { return static_cast<u32>(m_archives.size()); }

IArchive* CFileSystem::getArchive(u32 index) const {
    // Indices out of range give null instead of failing.
    return index < m_archives.size() ? m_archives[index] : nullptr;
}

IArchiveType* CFileSystem::getArchiveType(u32 index) const {
    return index < m_archiveTypes.size() ? m_archiveTypes[index] : nullptr;
}

void CFileSystem::addArchiveType(IArchiveType* type) {
    if (!type) return;
    // The list keeps its own reference, which the destructor's drop balances.
    type->grab();
    m_archiveTypes.push_back(type);
}

// The listing reflects the working directory at the time of the call.
CFileList* CFileSystem::createFileList() { return new CFileList(getWorkingDirectory()); }

stringc CFileSystem::getAbsolutePath(const stringc& name) const {
    return platform::getAbsolutePath(toForwardSlashes(name).c_str());
}

stringc CFileSystem::getWorkingDirectory() const { return platform::getCurrentDirectory(); }

bool CFileSystem::changeWorkingDirectoryTo(const stringc& name) {
    return platform::changeDirectory(toForwardSlashes(name).c_str());
}

stringc CFileSystem::getUserDataFolder() {
    // The base class has no data folders, so it logs an error and returns an empty string.
    CLogger::instance().log("This file system has no user data folder", LogError);
    return stringc();
}

stringc CFileSystem::getCommonDataFolder() {
    CLogger::instance().log("This file system has no common data folder", LogError);
    return stringc();
}

// The POSIX file system.

bool CFileSystemLinux::existFile(const stringc& name, bool lookInArchives) const {
    // This uses the same archive-first search as the base class, through the public accessors. On
    // the disk it tests the path instead of opening it.
    if (lookInArchives) {
        for (u32 i = 0; i < getArchiveCount(); ++i)
            if (getArchive(i)->findFile(name) != -1) return true;
    }
    return platform::pathExists(toForwardSlashes(name).c_str());
}

stringc CFileSystemLinux::getWorkingDirectory() const { return platform::getCurrentDirectory(); }

bool CFileSystemLinux::changeWorkingDirectoryTo(const stringc& name) {
    return platform::changeDirectory(toForwardSlashes(name).c_str());
}

void CFileSystemLinux::noteFolder(const char* what, const stringc& path, stringc& last) {
    // last holds the folder that was logged most recently, so repeated queries of an unchanged
    // folder log nothing, while a different path logs again.
    if (path.empty() || path == last) return;
    last = path;
    CLogger::instance().logHint(what, path.c_str(), LogInformation);
    // What the folder holds is read all the same; saving in it will fail.
    if (!getFileSyscalls().canWriteFolder(path.c_str()))
        CLogger::instance().logHint("Data folder is read-only: progress cannot be saved",
                                    path.c_str(), LogWarning);
}

stringc CFileSystemLinux::getUserDataFolder() {
    // The names are read on every call, so a settings source that changes later gives a new path
    // and a new log line.
    const stringc path = platform::getUserDataFolder(getPublisherName(), getTitleName());
    noteFolder("User data folder", path, m_lastUserFolder);
    return path;
}

stringc CFileSystemLinux::getCommonDataFolder() {
    const stringc path = platform::getCommonDataFolder(getPublisherName(), getTitleName());
    noteFolder("Common data folder", path, m_lastCommonFolder);
    return path;
}

CXmlReader* CFileSystem::createXmlReader(IReadableFile* file) {
    return file ? new CXmlReader(file) : nullptr;
}

CXmlReader* CFileSystem::createXmlReader(const stringc& name) {
    // The file is opened by the same disk-then-archives search as createAndOpenFile, and the local
    // reference is dropped once the reader exists.
    IReadableFile* file = createAndOpenFile(name);
    if (!file) return nullptr;
    CXmlReader* reader = createXmlReader(file);
    file->drop();
    return reader;
}

CXmlWriter* CFileSystem::createXmlWriter(IWritableFile* file) {
    return file ? new CXmlWriter(file) : nullptr;
}

CXmlWriter* CFileSystem::createXmlWriter(const stringc& name) {
    // append is false, so the named file is opened fresh and not appended to.
    IWritableFile* file = createAndWriteFile(name, false);
    if (!file) return nullptr;
    CXmlWriter* writer = createXmlWriter(file);
    file->drop();
    return writer;
}

}  // namespace oskel
