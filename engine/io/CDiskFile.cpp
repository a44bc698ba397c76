/*
 * Implements disk-backed read and write files and a bounded read window over another readable
 * file. The read file keeps its own 64-bit position and passes it to each positioned read, so
 * seeking never touches the descriptor. The write file leaves its position and seeking to a C
 * stream. The window grabs the file beneath it on construction and drops it on destruction, and it
 * reseeks that file before every read, so it does not depend on where other users left it.
 */
#include "engine/io/CDiskFile.h"

#include <climits>

#include "engine/core/CLogger.h"
#include "engine/platform/FileSystemPosix.h"

namespace oskel {

CDiskReadFile::CDiskReadFile(const stringc& diskName, const stringc& reportedName)
    : m_name(reportedName) {
    if (diskName.empty()) return;
    long long size = 0;
    m_fd = platform::openRegularFileDescriptor(diskName.c_str(), size);
    if (m_fd < 0) return;
    // The size is reported as s32, so a file above INT_MAX bytes is closed and left not open
    // (isOpen false) instead of reporting a cut-down size.
    if (size < 0 || size > INT_MAX) {
        CLogger::instance().logHint("File is too large to be read", diskName.c_str(), LogError);
        platform::closeFileDescriptor(m_fd);
        m_fd = -1;
        return;
    }
    m_size = static_cast<s32>(size);
}

CDiskReadFile::~CDiskReadFile() {
    platform::closeFileDescriptor(m_fd);
}

s32 CDiskReadFile::read(void* buffer, u32 byteCount) {
    if (m_fd < 0 || !buffer) return 0;
    // At most what a signed count can report; the rest on the next call.
    const size_t wanted = byteCount < static_cast<u32>(INT_MAX) ? byteCount : INT_MAX;
    // The read starts at m_pos, and m_pos advances only by the bytes actually read, so a short
    // read at the end of the file leaves m_pos at the end.
    const size_t got = platform::readFileAt(m_fd, buffer, wanted, m_pos);
    m_pos += static_cast<long long>(got);
    return static_cast<s32>(got);
}

bool CDiskReadFile::seek(long position, bool relative) {
    if (m_fd < 0) return false;
    // Only negative targets are refused, and no system seek happens, so a target beyond the size
    // is accepted. Example: m_pos 10 with relative position -20 gives -10, which returns false and
    // leaves m_pos unchanged.
    const long long target = relative ? m_pos + position : position;
    if (target < 0) return false;
    m_pos = target;
    return true;
}

s32 CDiskReadFile::getPos() const {
    if (m_fd < 0) return 0;
    // A position past INT_MAX can be reached through seek, and it is reported as 0 because s32
    // cannot hold it.
    return m_pos > INT_MAX ? 0 : static_cast<s32>(m_pos);
}

CDiskWriteFile::CDiskWriteFile(const stringc& name, bool append) : m_name(name) {
    if (name.empty()) return;
    m_stream = platform::openFileForWriting(name.c_str(), append);
    if (!m_stream) return;
    if (append) {
        // In append mode the stream is moved to the end so that ftell gives the existing length.
        // An ftell failure or a length above INT_MAX records 0.
        std::fseek(m_stream, 0, SEEK_END);
        const long size = std::ftell(m_stream);
        m_size = size < 0 || size > INT_MAX ? 0 : static_cast<s32>(size);
    }
}

CDiskWriteFile::~CDiskWriteFile() {
    if (m_stream) std::fclose(m_stream);
}

s32 CDiskWriteFile::write(const void* buffer, u32 byteCount) {
    if (!m_stream || !buffer) return 0;
    return static_cast<s32>(std::fwrite(buffer, 1, byteCount, m_stream));
}

bool CDiskWriteFile::seek(long position, bool relative) {
    if (!m_stream) return false;
    return std::fseek(m_stream, position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

s32 CDiskWriteFile::getPos() const {
    if (!m_stream) return 0;
    const long pos = std::ftell(m_stream);
    return pos < 0 || pos > INT_MAX ? 0 : static_cast<s32>(pos);
}

CLimitReadFile::CLimitReadFile(IReadableFile* file, u32 start, u32 size, const stringc& name)
    : m_file(file), m_start(start), m_size(0), m_name(name) {
    if (m_file) {
        m_file->grab();
        // The window never reaches past the end of the file below it.
        const s32 fileSize = m_file->getSize();
        // Example: fileSize 100, start 90 and size 50 give left 10, so m_size is 10. A start
        // beyond 100 or an empty file leaves m_size at 0.
        if (fileSize > 0 && start <= static_cast<u32>(fileSize)) {
            const u32 left = static_cast<u32>(fileSize) - start;
            m_size = static_cast<s32>(size < left ? size : left);
        }
    }
}

CLimitReadFile::~CLimitReadFile() {
    if (m_file) m_file->drop();
}

s32 CLimitReadFile::read(void* buffer, u32 byteCount) {
    if (!m_file || !buffer || m_pos >= m_size) return 0;
    // The early return guarantees m_pos < m_size here, so left is positive, and count is clamped
    // so that the read stops at the window's end.
    const u32 left = static_cast<u32>(m_size - m_pos);
    const u32 count = byteCount < left ? byteCount : left;
    // The offset in the underlying file is m_start + m_pos. Seeking before every read keeps
    // interleaved windows on one file independent.
    if (!m_file->seek(static_cast<long>(m_start) + m_pos)) return 0;
    const s32 got = m_file->read(buffer, count);
    if (got > 0) m_pos += got;
    return got > 0 ? got : 0;
}

bool CLimitReadFile::seek(long position, bool relative) {
    const long target = clampedSeekTarget(position, relative, m_pos, m_size);
    // A negative result means the move is refused, and m_pos keeps its old value.
    if (target < 0) return false;
    m_pos = static_cast<s32>(target);
    return true;
}

}  // namespace oskel
