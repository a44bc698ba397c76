#pragma once

#include "engine/video/d3d8/CD3D8Driver.h"
#include "engine/video/d3dcommon/D3DTextureBase.h"

namespace oskel {

// The Direct3D 8 driver's texture (see d3dcommon's TTextureBase): its render targets take the
// back buffer's format and are cleared with the device's depth-stencil surface set.
class CD3D8Texture : public d3dcommon::TTextureBase<CD3D8Traits> {
public:
    // A texture of the image with the driver's creation flags; without an image nothing is made.
    using TTextureBase::TTextureBase;
    // A render target of the size, in the back buffer's format.
    CD3D8Texture(CD3D8Driver* driver, const dimension2di& size);

    bool restoreRenderTarget() override;

    // The 16-bit box filter of this driver: each 5-bit channel the sum of four divided by four,
    // the alpha bit set only when all four are set; coordinates beyond the upper level's edge
    // take its last row or column.
    static void copy16BitMipMap(const u8* upper, u32 upperWidth, u32 upperHeight, u32 upperPitch,
                                u8* lower, u32 lowerWidth, u32 lowerHeight, u32 lowerPitch);

private:
    bool createRenderTarget();
};

}  // namespace oskel
