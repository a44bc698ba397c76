/*
 * Moves atlas textures and fonts in and out of property values and builds the shared 2D node
 * material. Unboxing checks both the value's class and its reported type id. Boxing wraps the
 * resource as a CResource in a new value.
 */
#include "engine/nodes/NodeResources.h"

#include "engine/properties/CPropertySet.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "engine/video/render2d/CFont.h"
#include "engine/video/render2d/RenderPropertyTypes.h"

namespace oskel {

CAtlasTexture* unboxAtlasTexture(const IPropertyData* value) {
    const auto* typed = dynamic_cast<const CPropertyDataAtlasTexture*>(value);
    // A value that passes the cast but reports another type id unboxes to null, as does a null
    // value.
    return typed && typed->getTypeId() == PropertyTypeAtlasTexture ? typed->getAtlasTexture()
                                                                   : nullptr;
}

CFont* unboxFont(const IPropertyData* value) {
    const auto* typed = dynamic_cast<const CPropertyDataFont*>(value);
    return typed && typed->getTypeId() == PropertyTypeFont ? typed->getFont() : nullptr;
}

CRefPtr<IPropertyData> boxAtlasTexture(CAtlasTexture* texture) {
    return makeAtlasTextureProperty(static_cast<CResource*>(texture));
}

CRefPtr<IPropertyData> boxFont(CFont* font) {
    return makeRef<CPropertyDataFont>(static_cast<CResource*>(font));
}

const stringw& CAtlasTextureBox::typeName() { return CPropertyDataAtlasTexture::staticTypeName(); }

const stringw& CFontBox::typeName() { return CPropertyDataFont::staticTypeName(); }

SMaterial makeNodeMaterial(u8 wrap, bool bilinear, bool trilinear, u8 anisotropic) {
    SMaterial material;
    material.MaterialType = EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA;
    material.LayerCount = 1;
    material.TextureLayer[0].TextureWrap = wrap;
    material.TextureLayer[0].BilinearFilter = bilinear;
    material.TextureLayer[0].TrilinearFilter = trilinear;
    material.TextureLayer[0].AnisotropicFilter = anisotropic;
    material.GouraudShading = false;
    material.Lighting = false;
    material.ZWriteEnable = false;
    // Depth state is fixed here; only the wrap mode and filters of the first layer come from the
    // caller.
    material.ZBuffer = ECFN_NEVER;
    return material;
}

bool hasNodeProperty(const CPropertySet* set, const char* name) {
    // A null set, or a negative index for an unknown name, gives false.
    return set && set->getPropertyIndex(name) >= 0;
}

}  // namespace oskel
