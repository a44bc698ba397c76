#pragma once

#include <memory>

#include "engine/core/CRefPtr.h"
#include "engine/io/IReadableFile.h"

namespace oskel {

class CFileSystem;

// The bytes of a whole file, shared by the readers made on it. A streamed sound decodes from
// a copy of its own, so the worker thread never touches a file handle that the main thread
// (or an archive) also uses. A file the file system opens again by its name keeps no copy: each
// reader reads the file anew into a copy that lives as long as the reader, so a stream holds its
// file's bytes only while it plays.
class CSharedFileData : public virtual IReferenceCounted {
public:
    // A copy of the whole file (the caller holds its creation reference); none when the file is
    // empty or cannot be read or held in memory. Reads from the file's start.
    static CSharedFileData* readAll(IReadableFile* file);
    // The file read again by its name through the file system whenever a reader is made (the
    // caller holds its creation reference), or a copy as readAll makes when the file system does
    // not open the name as a file of the same size.
    static CSharedFileData* openAgainByName(CFileSystem* fileSystem, IReadableFile* file);
    ~CSharedFileData() override;

    // The bytes held (none for a file read again by its name).
    const u8* getData() const { return m_data.get(); }
    s32 getSize() const { return m_size; }
    const stringc& getName() const { return m_name; }
    bool holdsCopy() const { return m_data != nullptr; }

    // A new reader at position 0 (the caller holds its creation reference); none (logged) when a
    // file read by its name cannot be read again as it was.
    [[nodiscard]] IReadableFile* createReader();

private:
    CSharedFileData(std::unique_ptr<u8[]> data, s32 size, const stringc& name);
    CSharedFileData(CFileSystem* fileSystem, s32 size, const stringc& name);

    std::unique_ptr<u8[]> m_data;
    s32 m_size;
    stringc m_name;
    CRefPtr<CFileSystem> m_fileSystem;  // set when the file is read again by its name
};

}  // namespace oskel
