/*
 * Implements the property values that hold a resource named through a content manager. setResource
 * is the one place a resource is stored: it checks the type code and may adopt the resource's
 * content manager. setValueString and takeInto both reach it, the former after lookUp turns a name
 * into a resource. asResourceValue lets equals and interpolateWhole accept only values of the same
 * type id.
 */
#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/properties/CPropertyData.h"

namespace oskel {

namespace {

// Matching the type id as well as the class keeps resource values of different types from
// comparing equal or interpolating into each other.
const CPropertyDataResource* asResourceValue(const IPropertyData* value, u32 typeId) {
    const CPropertyDataResource* typed = dynamic_cast<const CPropertyDataResource*>(value);
    return typed && typed->getTypeId() == typeId ? typed : nullptr;
}

}  // namespace

CPropertyDataResource::CPropertyDataResource(IContentManager* contentManager) : m_contentManager(contentManager) {}

CPropertyDataResource::~CPropertyDataResource() = default;

bool CPropertyDataResource::setResource(CResource* resource) {
    // A null resource passes this check, so setResource(nullptr) empties the value.
    if (resource && resource->getTypeCode() != getResourceTypeCode()) {
        CLogger::instance().logHint("Property value refuses a resource of another type", resource->getName().c_str(),
                                    LogWarning);
        return false;
    }
    m_resource.assign(resource);
    // Only a resource that has its own content manager replaces the value's; later names then
    // resolve against that manager's base path.
    if (resource && resource->getContentManager()) m_contentManager = resource->getContentManager();
    return true;
}

stringc CPropertyDataResource::getValueString() const {
    if (!m_resource) return stringc();
    const stringc& name = m_resource->getName();
    return m_contentManager ? m_contentManager->getRelativePath(name) : name;
}

void CPropertyDataResource::setValueString(const c8* text) {
    // An unknown name empties the value: lookUp answers null and setResource(null) clears it.
    if (!m_contentManager) return;
    const CRefPtr<CResource> found = lookUp(stringc(text ? text : ""), true);
    setResource(found.get());
}

bool CPropertyDataResource::equals(const IPropertyData* other) const {
    const CPropertyDataResource* o = asResourceValue(other, getTypeId());
    return o && o->m_resource.get() == m_resource.get();
}

CRefPtr<CResource> CPropertyDataResource::lookUp(const stringc& name, bool relative) const {
    if (!m_contentManager || name.empty()) return CRefPtr<CResource>();
    // The content manager hands out one reference for the caller.
    CRefPtr<CResource> found =
        CRefPtr<CResource>::fromRaw(m_contentManager->getContentByPath(getResourceTypeCode(), name, relative));
    if (!found) {
        // Relative lookups are keyed by their absolute path, so two relative spellings of one path
        // share a key when asking whether this miss is the first.
        const stringc key = relative ? m_contentManager->getAbsolutePath(name) : name;
        if (m_contentManager->isFirstMissOfLoad(getResourceTypeCode(), key))
            CLogger::instance().logHint("Property value names no resource", name.c_str(),
                                        LogWarning);
    } else if (found->getTypeCode() != getResourceTypeCode()) {
        CLogger::instance().logHint("Property value names a resource of another type", name.c_str(), LogWarning);
        // Dropping the answer makes the caller receive null, as for an unknown name.
        found = nullptr;
    }
    return found;
}

bool CPropertyDataResource::takeInto(IPropertyData* result, CResource* chosen) const {
    CPropertyDataResource* out = dynamic_cast<CPropertyDataResource*>(result);
    if (!out || out->getTypeId() != getTypeId()) return false;
    // Returning early keeps "changed" meaning a real change: assigning the resource already held
    // answers false.
    if (out->m_resource.get() == chosen) return false;
    return out->setResource(chosen);
}

bool CPropertyDataResource::interpolateWhole(const IPropertyData* target, IPropertyData* result, f32 t) const {
    const CPropertyDataResource* to = asResourceValue(target, getTypeId());
    if (!to) return false;
    // For example t = 0.99 keeps this value's resource, while t = 1 or more takes the target's.
    return takeInto(result, t >= 1.0f ? to->getResource() : getResource());
}

}  // namespace oskel
