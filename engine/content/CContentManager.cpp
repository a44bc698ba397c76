/*
 * Caches resources by type code and name id, loads missing ones through the content processor
 * registered for their type, and decides how each is handed to callers. Shared objects gain a
 * reference, uncached ones go out as they are, and the others are cloned from the cached
 * prototype. A stack of base paths resolves relative names, and its bottom entry, an empty path,
 * is never popped. Saving writes through a temporary file, and events go to the processors of
 * cached types in priority order. Each cache entry holds one reference, released by
 * unregisterContent, freeUnreferenced or releaseAll.
 */
#include "engine/content/CContentManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/PathUtils.h"

namespace oskel {

namespace {

// Decimal text of a type code, for log hints.
stringc decimal(u32 value) { return stringc(static_cast<unsigned long>(value)); }

}  // namespace

CContentManager::CContentManager(CFileSystem* fileSystem, CContentProcessorsManager* processors)
    : m_fileSystem(fileSystem), m_processors(processors) {
    addCategory(CategoryDevice);
    if (m_fileSystem) m_fileSystem->grab();
    if (m_processors) m_processors->grab();
    // The base entry keeps the path stack non-empty for getAbsolutePath and getRelativePath.
    m_paths.push_back(stringc());
}

CContentManager::~CContentManager() {
    releaseAll();
    if (m_processors) m_processors->drop();
    if (m_fileSystem) m_fileSystem->drop();
}

u32 CContentManager::getCachedCount(u32 typeCode) const {
    auto found = m_cache.find(typeCode);
    return found == m_cache.end() ? 0 : static_cast<u32>(found->second.size());
}

CResource* CContentManager::load(u32 typeCode, const CCreationContext& context,
                                 IReadableFile* file) {
    IContentProcessor* processor = m_processors ? m_processors->getProcessor(typeCode) : nullptr;
    if (!processor) {
        stringc hint("IContentProcessor for the content ");
        hint += file->getFileName();
        hint += " and type #";
        hint += decimal(typeCode);
        hint += " not found";
        CLogger::instance().logHint("CContentManager", hint.c_str(), LogWarning);
        return nullptr;
    }
    // The depth counts nested loads, since a processor may load what a resource depends on; the
    // misses recorded during a load are forgotten only when the outermost load returns.
    ++m_loadDepth;
    CResource* resource = processor->load(this, file, context);
    if (--m_loadDepth == 0) m_missedInLoad.clear();
    // Once the resource is registered, the cache's grab makes the creation reference redundant, so
    // it is dropped. Results that are not registered (caching off, ERF_NOT_CACHED, a name already
    // taken) keep that reference for the caller.
    if (resource && registerContent(resource)) resource->drop();  // the cache holds it now
    return resource;
}

bool CContentManager::isFirstMissOfLoad(u32 typeCode, const stringc& name) {
    // Outside a load every miss counts as first; inside one, a given type and name report true
    // only the first time.
    if (m_loadDepth == 0) return true;
    return m_missedInLoad.emplace(typeCode, name.c_str()).second;
}

CResource* CContentManager::handOut(CResource* resource) {
    // With caching off the result is returned as is, and a loaded one still carries its creation
    // reference.
    if (!resource || !m_cacheEnabled) return resource;
    const u32 flags = resource->getSharingFlags();
    if (flags & ERF_NOT_CACHED) return resource;
    if (flags & ERF_SHARED) {
        resource->grab();
        return resource;
    }
    // With neither flag set, the caller gets a clone and the cached object stays untouched.
    return resource->clone();  // the cached object stays as the prototype
}

CResource* CContentManager::getContent(u32 typeCode, IReadableFile* file) {
    if (!file) return nullptr;
    const CCreationContext context(this, file->getFileName());
    CResource* found = findContent(typeCode, context);
    if (found) {
        // A cached resource always leaves with a reference of the caller's, also while caching
        // is off, so a caller's drop can never free the cache's object.
        if (!m_cacheEnabled) {
            found->grab();
            return found;
        }
        return handOut(found);
    }
    return handOut(load(typeCode, context, file));
}

CResource* CContentManager::getContentByPath(u32 typeCode, const stringc& path, bool relative) {
    if (path.empty()) return nullptr;
    const stringc resolved = relative ? getAbsolutePath(path) : path;
    const CCreationContext context(this, resolved);
    CResource* found = findContent(typeCode, context);
    if (found) {
        if (!m_cacheEnabled) {
            found->grab();
            return found;
        }
        return handOut(found);
    }
    if (!m_fileSystem) return nullptr;
    const std::pair<u32, s32> key(typeCode, context.getNameId());
    // A scene path that failed before is not opened again until releaseAll clears the record.
    if (m_failed.count(key)) return nullptr;
    IReadableFile* file = m_fileSystem->createAndOpenFile(resolved);
    if (!file) return nullptr;
    CResource* resource = load(typeCode, context, file);
    file->drop();
    // Only scene files: other kinds may fail for a while (no audio driver yet) and load later.
    if (!resource && typeCode == TypeCodeSceneNode) m_failed.insert(key);
    return handOut(resource);
}

CResource* CContentManager::findContent(u32 typeCode, const CCreationContext& context) const {
    auto type = m_cache.find(typeCode);
    if (type == m_cache.end()) return nullptr;
    auto entry = type->second.find(context.getNameId());
    return entry == type->second.end() ? nullptr : entry->second;
}

bool CContentManager::saveContent(u32 typeCode, CResource* resource, const stringc& fileName,
                                  void* parameter) {
    IContentProcessor* processor = m_processors ? m_processors->getProcessor(typeCode) : nullptr;
    if (!processor) {
        stringc hint("IContentProcessor for saving the content ");
        hint += fileName;
        hint += " of type #";
        hint += decimal(typeCode);
        hint += " not found";
        CLogger::instance().logHint("CContentManager", hint.c_str(), LogWarning);
        return false;
    }
    if (!m_fileSystem || fileName.empty() || !processor->canSave(resource)) return false;
    // The file is written under a temporary name next to the target and takes the target's
    // place only when the processor has written it all: a failed save leaves the old file.
    // The temporary name keeps the extension: writers may choose their format by it.
    const stringc part = getFileNamePart(fileName);
    // For fileName maps/level.scene with part level.scene, the temporary is
    // maps/.saving.level.scene.
    const stringc temporary = fileName.subString(0, fileName.size() - part.size()) + ".saving." + part;
    IWritableFile* file = m_fileSystem->createAndWriteFile(temporary, false);
    if (!file) return false;
    const bool saved = processor->save(this, resource, file, parameter);
    file->drop();
    // If either the write or the rename fails, the temporary is removed.
    if (saved && m_fileSystem->renameFile(temporary, fileName)) return true;
    m_fileSystem->removeFile(temporary);
    return false;
}

bool CContentManager::registerContentAs(const CCreationContext& context, CResource* resource) {
    if (!resource || !m_cacheEnabled || (resource->getSharingFlags() & ERF_NOT_CACHED)) return false;
    ContentNameMap& names = m_cache[resource->getTypeCode()];
    // A name id already cached for the type keeps its first resource; the new one is neither
    // stored nor grabbed.
    if (!names.emplace(context.getNameId(), resource).second) return false;
    resource->grab();
    return true;
}

bool CContentManager::registerContent(CResource* resource) {
    if (!resource) return false;
    return registerContentAs(resource->getCreationContext(), resource);
}

void CContentManager::unregisterContent(CResource* resource) {
    if (!resource) return;
    auto type = m_cache.find(resource->getTypeCode());
    if (type == m_cache.end()) return;
    auto entry = type->second.find(resource->getCreationContext().getNameId());
    if (entry == type->second.end()) return;
    CResource* stored = entry->second;
    // The entry is erased before the drop, so anything the drop runs finds the cache without it.
    type->second.erase(entry);
    stored->drop();
}

void CContentManager::freeUnreferenced() {
    for (auto& type : m_cache) {
        ContentNameMap& names = type.second;
        for (auto entry = names.begin(); entry != names.end();) {
            CResource* resource = entry->second;
            // A count of 1 means the cache's reference is the only one left.
            if (resource->getReferenceCount() != 1) {
                ++entry;
                continue;
            }
            const s32 nameId = entry->first;
            names.erase(entry);
            // Releasing it may release others (and change the map): go on after its name.
            resource->drop();
            entry = names.upper_bound(nameId);
        }
    }
}

void CContentManager::releaseAll() {
    // Take the entries out first: a resource released here may call back into the cache.
    std::map<u32, ContentNameMap> cache;
    cache.swap(m_cache);
    m_failed.clear();
    for (auto& type : cache)
        for (auto& entry : type.second) entry.second->drop();
}

void CContentManager::pushPath(const stringc& path) { m_paths.push_back(path); }

void CContentManager::popPath() {
    if (m_paths.size() > 1) m_paths.erase(m_paths.size() - 1);
}

stringc CContentManager::getAbsolutePath(const stringc& path) const {
    // Resolves against the top of the path stack, which is the last pushed path or the empty base.
    return resolvePath(m_paths[m_paths.size() - 1], path);
}

stringc CContentManager::getRelativePath(const stringc& path) const {
    return makePathRelative(m_paths[m_paths.size() - 1], path);
}

bool CContentManager::routeToChildren(u32, CEvent* event) {
    if (!m_processors) return false;
    struct Target {
        IContentProcessor* processor;
        ContentNameMap* cache;
        s32 priority;
    };
    std::vector<Target> targets;
    for (auto& type : m_cache) {
        if (type.second.empty()) continue;
        IContentProcessor* processor = m_processors->getProcessor(type.first);
        if (processor) targets.push_back({processor, &type.second, processor->getPriority()});
    }
    // Sorts by ascending priority; the stable sort keeps equal priorities in type code order, the
    // order in which the map iterates.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.priority < b.priority; });
    for (const Target& t : targets) t.processor->onContentEvent(event, *t.cache);
    // Returns false whatever the processors did.
    return false;
}

}  // namespace oskel
