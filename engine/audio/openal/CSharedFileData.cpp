/*
 * Holds a file's bytes either as one in-memory copy or as a name to open again through the file
 * system, and hands out readers over a copy. Each reader keeps its own position, so several
 * readers can read the same bytes independently. Readers made on a name read the file again and
 * are refused when its size no longer matches.
 */
#include "engine/audio/openal/CSharedFileData.h"

#include <cstring>
#include <new>

#include "engine/core/CLogger.h"
#include "engine/core/CRefPtr.h"
#include "engine/io/CFileSystem.h"

namespace oskel {

namespace {

// A read-only file over shared bytes, with a position of its own.
class CSharedFileReader : public IReadableFile {
public:
    explicit CSharedFileReader(CSharedFileData* data) : m_data(data) {}

    s32 read(void* buffer, u32 byteCount) override {
        // Reads clamp to what is left: with size 100, position 90 and 32 bytes asked, 10 bytes are
        // copied and the next read returns 0.
        if (!buffer || m_pos >= m_data->getSize()) return 0;
        const u32 left = static_cast<u32>(m_data->getSize() - m_pos);
        const u32 count = byteCount < left ? byteCount : left;
        std::memcpy(buffer, m_data->getData() + m_pos, count);
        m_pos += static_cast<s32>(count);
        return static_cast<s32>(count);
    }
    bool seek(long position, bool relative) override {
        // Relative targets are summed in long long; a target may equal the size (the end of the
        // file) but not pass it.
        const long long target = relative ? static_cast<long long>(m_pos) + position : position;
        if (target < 0 || target > m_data->getSize()) return false;
        m_pos = static_cast<s32>(target);
        return true;
    }
    s32 getSize() const override { return m_data->getSize(); }
    s32 getPos() const override { return m_pos; }
    const stringc& getFileName() const override { return m_data->getName(); }

private:
    CRefPtr<CSharedFileData> m_data;
    s32 m_pos = 0;
};

}  // namespace

CSharedFileData* CSharedFileData::readAll(IReadableFile* file) {
    if (!file) return nullptr;
    const s32 size = file->getSize();
    if (size <= 0 || !file->seek(0)) return nullptr;
    std::unique_ptr<u8[]> data(new (std::nothrow) u8[static_cast<size_t>(size)]);
    if (!data) return nullptr;
    s32 done = 0;
    while (done < size) {
        const s32 got = file->read(data.get() + done, static_cast<u32>(size - done));
        // A short or failed read ends the loop; only the bytes actually read are kept, and their
        // count is passed below as the size.
        if (got <= 0) break;
        done += got;
    }
    if (done <= 0) return nullptr;
    return new CSharedFileData(std::move(data), done, file->getFileName());
}

CSharedFileData::CSharedFileData(std::unique_ptr<u8[]> data, s32 size, const stringc& name)
    : m_data(std::move(data)), m_size(size), m_name(name) {}

CSharedFileData::CSharedFileData(CFileSystem* fileSystem, s32 size, const stringc& name)
    : m_size(size), m_name(name), m_fileSystem(fileSystem) {}

CSharedFileData::~CSharedFileData() = default;

CSharedFileData* CSharedFileData::openAgainByName(CFileSystem* fileSystem, IReadableFile* file) {
    if (!file) return nullptr;
    const s32 size = file->getSize();
    CRefPtr<IReadableFile> again =
        CRefPtr<IReadableFile>::fromRaw(fileSystem ? fileSystem->createAndOpenFile(file->getFileName()) : nullptr);
    // Falls back to a full copy when the name does not open again or opens with another size.
    if (!again || size <= 0 || again->getSize() != size) return readAll(file);
    return new CSharedFileData(fileSystem, size, file->getFileName());
}

IReadableFile* CSharedFileData::createReader() {
    if (m_data) return new CSharedFileReader(this);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(m_fileSystem->createAndOpenFile(m_name));
    // Each reader made on a name gets a fresh copy, held by that reader; a copy whose size differs
    // from the recorded one is refused.
    CRefPtr<CSharedFileData> copy = CRefPtr<CSharedFileData>::fromRaw(file ? readAll(file.get()) : nullptr);
    if (!copy || copy->getSize() != m_size) {
        CLogger::instance().logHint("Could not read sound file again", m_name.c_str(), LogError);
        return nullptr;
    }
    return copy->createReader();
}

}  // namespace oskel
