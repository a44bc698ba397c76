/*
 * Helpers for POSIX files and folders: opening regular files as descriptors or streams, reading at
 * an offset, testing, making and listing folders, resolving paths, choosing the user and common
 * data folders, and replacing a file durably. Data folders are always base/publisher/title, made
 * by makeDataFolder after the two names pass isSafeFolderName. The common folder is chosen in
 * order: the override root, then the system root, then a "Common" folder under the user's own data
 * folder. replaceFileDurably makes every system call through the IFileSyscalls object it is given,
 * in the order open, write, sync, close, rename, then sync of the folder.
 */
#include "engine/platform/FileSystemPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CLogger.h"

namespace oskel::platform {

namespace {

// Joins a folder and a name with one '/'.
stringc joinPath(const stringc& folder, const stringc& name) {
    // "a" and "b" give "a/b", "a/" and "b" give "a/b" too, and an empty folder gives "b" with no
    // slash.
    stringc result(folder);
    if (!result.empty() && result[result.size() - 1] != '/') result += "/";
    result += name;
    return result;
}

// Write permission lets entries be added; search (X) permission is needed to reach anything
// inside.
bool isWritableFolder(const stringc& path) {
    return isFolder(path.c_str()) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Makes base/publisher/title; true and the path when it is a folder afterwards, and, when
// writable is asked for, one that files can be made in. createdTitle tells whether the title
// folder was made by this call.
bool makeDataFolder(const stringc& base, const stringc& publisher, const stringc& title,
                    stringc& path, bool writable, bool* createdTitle = nullptr) {
    // No data home was found; path is left as it was.
    if (base.empty()) return false;
    path = joinPath(joinPath(base, publisher), title);
    // createdTitle is set only on success, and only says whether the whole path was missing
    // before; makeFolders may also have made the publisher folder.
    const bool existed = isFolder(path.c_str());
    if (!existed && !makeFolders(path)) return false;
    if (createdTitle) *createdTitle = !existed;
    return writable ? isWritableFolder(path) : isFolder(path.c_str());
}

}  // namespace

// size is zeroed first, so every failure leaves it at 0. The type is checked with fstat on the
// opened descriptor, so the check and later reads concern the same file; directories, FIFOs and
// devices are closed and refused.
int openRegularFileDescriptor(const char* name, long long& size) {
    size = 0;
    if (!name || !*name) return -1;
    // Non-blocking, so that opening a FIFO without a writer does not wait.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<long long>(info.st_size);
    return fd;
}

// pread may return fewer bytes than asked, so it loops; EINTR is retried, and end of file (0) or
// an error stops it. The result is the bytes read: with count 100 and 60 bytes left after offset,
// 60. pread leaves the descriptor's file offset unchanged.
size_t readFileAt(int fd, void* buffer, size_t count, long long offset) {
    size_t got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < count) {
        const ssize_t n =
            ::pread(fd, out + got, count - got, static_cast<off_t>(offset + static_cast<long long>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

void closeFileDescriptor(int fd) {
    if (fd >= 0) ::close(fd);
}

// O_NONBLOCK is cleared so that stdio reads on the stream block normally. After fdopen succeeds,
// fclose of the stream closes the descriptor.
FILE* openRegularFileForReading(const char* name) {
    long long size = 0;
    const int fd = openRegularFileDescriptor(name, size);
    if (fd < 0) return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream) ::close(fd);
    return stream;
}

FILE* openFileForWriting(const char* name, bool append) {
    if (!name || !*name) return nullptr;
    struct stat info;
    // A missing file passes (stat fails) and fopen creates it; an existing directory or device is
    // refused.
    if (::stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return nullptr;
    return std::fopen(name, append ? "ab" : "wb");
}

bool pathExists(const char* name) {
    struct stat info;
    return name && *name && ::stat(name, &info) == 0;
}

bool isFolder(const char* name) {
    struct stat info;
    return name && *name && ::stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

stringc getCurrentDirectory() {
    std::vector<char> buffer(256);
    // The buffer doubles from 256 bytes: 256, 512, ... up to 1 MiB, the last size tried. ERANGE
    // means too small; any other error gives an empty string.
    while (buffer.size() <= (1u << 20)) {
        if (::getcwd(buffer.data(), buffer.size())) return stringc(buffer.data());
        if (errno != ERANGE) return stringc();
        buffer.resize(buffer.size() * 2);
    }
    return stringc();
}

bool changeDirectory(const char* name) { return name && *name && ::chdir(name) == 0; }

stringc getAbsolutePath(const char* name) {
    if (!name || !*name) return stringc();
    if (char* resolved = ::realpath(name, nullptr)) {
        stringc result(resolved);
        std::free(resolved);
        return result;
    }
    // A name that does not exist (yet): resolve it by its text against the current directory.
    std::string full;
    // Example: cwd "/home/u" and name "a/../b/./c" give "/home/u/a/../b/./c", reduced below to
    // "/home/u/b/c". Symbolic links are not resolved on this path.
    if (name[0] != '/') {
        const stringc cwd = getCurrentDirectory();
        if (cwd.empty()) return stringc();
        full = cwd.c_str();
        full += '/';
    }
    full += name;
    std::vector<std::string> stack;
    std::string part;
    // The loop runs to i == size so the last part is flushed; ".." at the root stays at the root,
    // and empty parts from "//" are dropped.
    for (size_t i = 0; i <= full.size(); ++i) {
        if (i == full.size() || full[i] == '/') {
            if (part == "..") {
                if (!stack.empty()) stack.pop_back();
            } else if (!part.empty() && part != ".") {
                stack.push_back(part);
            }
            part.clear();
        } else {
            part += full[i];
        }
    }
    std::string result;
    for (const std::string& s : stack) result += "/" + s;
    if (result.empty()) result = "/";
    return stringc(result.c_str());
}

bool makeFolders(const stringc& path) {
    if (path.empty()) return false;
    std::string current;
    const std::string text = path.c_str();
    // Each prefix ending at a '/' or at the end is made when it is not a folder; "/" itself is
    // skipped. EEXIST is accepted, as the folder may have been made meanwhile; a regular file with
    // that name also gives EEXIST, and the final isFolder then returns false.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '/') {
            if (!current.empty() && current != "/" && !isFolder(current.c_str())) {
                if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < text.size()) current += text[i];
    }
    return isFolder(path.c_str());
}

// Only one path component is accepted: empty, ".", ".." and any '/' or '\\' are refused, so the
// folder stays under its base.
bool isSafeFolderName(const stringc& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (u32 i = 0; i < name.size(); ++i)
        if (name[i] == '/' || name[i] == '\\') return false;
    return true;
}

stringc getUserDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only absolute values count; a relative XDG_DATA_HOME falls back to HOME/.local/share, and
    // neither gives an empty string, which makeDataFolder refuses.
    if (xdg && xdg[0] == '/') return stringc(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return joinPath(stringc(home), ".local/share");
    return stringc();
}

stringc getUserDataFolder(const stringc& publisher, const stringc& title) {
    if (!isSafeFolderName(publisher) || !isSafeFolderName(title)) {
        CLogger::instance().log("Invalid publisher or title name for the user data folder",
                                LogError);
        return stringc();
    }
    stringc path;
    // The user data folder is only required to exist, not tested for write access.
    if (!makeDataFolder(getUserDataHome(), publisher, title, path, false)) {
        CLogger::instance().logHint("Could not create the user data folder", path.c_str(),
                                    LogError);
        return stringc();
    }
    return path;
}

stringc chooseCommonDataFolder(const char* overrideRoot, const stringc& systemRoot,
                               const stringc& userDataHome, const stringc& publisher,
                               const stringc& title) {
    if (!isSafeFolderName(publisher) || !isSafeFolderName(title)) {
        CLogger::instance().log("Invalid publisher or title name for the common data folder",
                                LogError);
        return stringc();
    }
    stringc path;
    // A given override root is used alone: when it fails there is no fallback.
    if (overrideRoot && *overrideRoot) {
        if (makeDataFolder(stringc(overrideRoot), publisher, title, path, false)) return path;
        CLogger::instance().logHint("Could not create the common data folder", path.c_str(),
                                    LogError);
        return stringc();
    }
    bool created = false;
    if (makeDataFolder(systemRoot, publisher, title, path, true, &created)) {
        // Every user of the machine may write here: open the new folder to the group.
        if (created) ::chmod(path.c_str(), 02775);
        return path;
    }
    // A folder of this user's own, never the user data folder itself: both hold a profile.
    if (makeDataFolder(userDataHome, publisher, title, path, true)) {
        // "Common" sits below base/publisher/title, so it never equals the user data folder for
        // the same names.
        path = joinPath(path, "Common");
        if (makeFolders(path) && isWritableFolder(path)) return path;
    }
    CLogger::instance().log("Could not create a common data folder", LogError);
    return stringc();
}

stringc getCommonDataFolder(const stringc& publisher, const stringc& title) {
    return chooseCommonDataFolder(std::getenv("OSKEL_COMMON_DATA_DIR"), stringc("/var/games"),
                                  getUserDataHome(), publisher, title);
}

std::vector<SFolderEntry> listFolder(const stringc& folder) {
    std::vector<SFolderEntry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return entries;
    stringc prefix = folder;
    if (!prefix.empty() && prefix[prefix.size() - 1] != '/') prefix += "/";
    // Entries come in readdir order, unsorted. stat follows links, so a link to a folder lists as
    // a folder; when stat fails the entry keeps isDirectory false and size 0.
    while (const dirent* item = ::readdir(dir)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        SFolderEntry entry{stringc(item->d_name), false, 0};
        const stringc full = prefix + entry.name;
        struct stat info;
        if (::stat(full.c_str(), &info) == 0) {
            entry.isDirectory = S_ISDIR(info.st_mode);
            // Sizes above UINT_MAX are clamped to UINT_MAX.
            entry.size = info.st_size > static_cast<off_t>(UINT_MAX) ? UINT_MAX : static_cast<u32>(info.st_size);
        }
        entries.push_back(entry);
    }
    ::closedir(dir);
    return entries;
}

int IFileSyscalls::openForWriting(const char* path) {
    // A link is removed, not followed; a file made again in the meantime makes the open fail.
    if (::unlink(path) != 0 && errno != ENOENT) return -1;
    // Mode 0644 is reduced by the process umask.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
// These wrappers return the raw system results and leave errno set, which replaceFileDurably reads
// right after each call.
long IFileSyscalls::write(int fd, const void* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }
int IFileSyscalls::sync(int fd) { return ::fsync(fd); }
int IFileSyscalls::close(int fd) { return ::close(fd); }
int IFileSyscalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int IFileSyscalls::remove(const char* path) { return ::unlink(path); }
int IFileSyscalls::openFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
bool IFileSyscalls::canWriteFolder(const char* path) { return isWritableFolder(stringc(path)); }

IFileSyscalls& systemFileSyscalls() {
    // One instance, made on the first call; C++11 makes that initialisation thread-safe.
    static IFileSyscalls calls;
    return calls;
}

namespace {

// errno is read here, so this must run before any other call that may change it.
void logFailure(const char* step, const stringc& path) {
    stringc hint = path;
    hint += ": ";
    hint += std::strerror(errno);
    CLogger::instance().logHint(step, hint.c_str(), LogError);
}

// The step of a replacement that failed with the error number: logged with the system's reason;
// its cause.
EWriteFailure failedStep(const char* step, const stringc& path, int error) {
    // errno is restored first so the log shows the saved reason: a write returning 0 logs ENOSPC's
    // text and gives WriteFailureNoSpace.
    errno = error;
    logFailure(step, path);
    return writeFailureOf(error);
}

// The folder part of a path ("." for a bare name).
stringc folderOf(const stringc& path) {
    // "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
    const s32 slash = path.findLast('/');
    if (slash < 0) return stringc(".");
    if (slash == 0) return stringc("/");
    return path.subString(0, static_cast<u32>(slash));
}

}  // namespace

EWriteFailure writeFailureOf(int error) {
    switch (error) {
        case EROFS:
        case EACCES:
        case EPERM:
            return WriteFailureReadOnly;
        case ENOSPC:
        case EDQUOT:
            return WriteFailureNoSpace;
        default:
            return WriteFailureOther;
    }
}

// Returns true once the rename has put the new file at path; a failure to sync the folder is only
// logged. Because rename replaces the target in one step, readers see either the old file or the
// new one.
bool replaceFileDurably(const stringc& path, const stringc& temporary, const void* data, size_t size,
                        IFileSyscalls& calls, EWriteFailure* failure) {
    // The cause of a failure is taken from the failing call's error number at once, before any
    // other call (the log, the removal) can change it.
    EWriteFailure cause = WriteFailureNone;
    if (failure) *failure = WriteFailureNone;
    const int fd = calls.openForWriting(temporary.c_str());
    if (fd < 0) {
        cause = failedStep("File not written: it could not be created", temporary, errno);
        if (failure) *failure = cause;
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const long wrote = calls.write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write that makes no progress: the disk is full.
            cause = failedStep("File not written: writing failed", temporary,
                               wrote == 0 ? ENOSPC : errno);
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    // The close runs even after an earlier failure so the descriptor is released, but its error is
    // recorded only when nothing failed before.
    if (cause == WriteFailureNone && calls.sync(fd) != 0)
        cause = failedStep("File not written: it could not be synced", temporary, errno);
    // The close is checked too: some file systems report a failed write only here.
    if (calls.close(fd) != 0 && cause == WriteFailureNone)
        cause = failedStep("File not written: it could not be closed", temporary, errno);
    if (cause == WriteFailureNone && calls.rename(temporary.c_str(), path.c_str()) != 0)
        cause = failedStep("File not written: it could not take the old file's place", path, errno);
    if (cause != WriteFailureNone) {
        // The temporary is removed on any failure; path was not renamed over and keeps its old
        // content.
        calls.remove(temporary.c_str());
        if (failure) *failure = cause;
        return false;
    }
    // The rename itself lasts only once the folder is synced.
    const stringc folder = folderOf(path);
    const int folderFd = calls.openFolder(folder.c_str());
    // The folder sync is tried even when opening the folder worked only partly; its descriptor is
    // closed whether or not the sync succeeded.
    if (folderFd < 0 || calls.sync(folderFd) != 0) logFailure("Folder not synced after a file was replaced", folder);
    if (folderFd >= 0) calls.close(folderFd);
    return true;
}

}  // namespace oskel::platform
