#pragma once

#include "engine/content/CResource.h"

namespace oskel {

class IReadableFile;

// The single entry point through which resources are obtained by path and type code. With
// caching on, every resource handed out by getContent and getContentByPath carries one reference
// owned by the caller; findContent adds none.
class IContentManager : public CEventReceiver {
public:
    ~IContentManager() override = default;

    virtual void setCacheEnabled(bool enabled) = 0;
    virtual bool isCacheEnabled() const = 0;
    virtual CResource* getContent(u32 typeCode, IReadableFile* file) = 0;
    virtual CResource* getContentByPath(u32 typeCode, const stringc& path, bool relative) = 0;
    virtual CResource* findContent(u32 typeCode, const CCreationContext& context) const = 0;
    [[nodiscard]] virtual bool saveContent(u32 typeCode, CResource* resource, const stringc& fileName,
                                           void* parameter) = 0;
    virtual bool registerContentAs(const CCreationContext& context, CResource* resource) = 0;
    virtual bool registerContent(CResource* resource) = 0;
    virtual void unregisterContent(CResource* resource) = 0;
    virtual void freeUnreferenced() = 0;
    virtual void releaseAll() = 0;
    // Files that failed to load are read again when next asked for (new node classes may make
    // a scene file readable).
    virtual void forgetFailedLoads() {}
    // Whether a resource asked for and not found is to be named in the log: true the first time
    // the type and name are missed while a load runs (a file with many values naming one lost
    // resource names it once), and at every miss outside a load.
    virtual bool isFirstMissOfLoad(u32 typeCode, const stringc& name) {
        (void)typeCode;
        (void)name;
        return true;
    }
    virtual void pushPath(const stringc& path) = 0;
    virtual void popPath() = 0;
    virtual stringc getAbsolutePath(const stringc& path) const = 0;
    virtual stringc getRelativePath(const stringc& path) const = 0;
};

}  // namespace oskel
