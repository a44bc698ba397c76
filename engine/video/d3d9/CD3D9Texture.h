#pragma once

#include "engine/video/d3d9/CD3D9Driver.h"
#include "engine/video/d3dcommon/D3DTextureBase.h"

namespace oskel {

// The Direct3D 9 driver's texture (see d3dcommon's TTextureBase): its render targets take the
// format asked for, or the back buffer's.
class CD3D9Texture : public d3dcommon::TTextureBase<CD3D9Traits> {
public:
    // A texture of the image with the driver's creation flags; without an image nothing is made.
    using TTextureBase::TTextureBase;
    // A render target of the size; ECF_UNKNOWN takes the back buffer's format.
    CD3D9Texture(CD3D9Driver* driver, const dimension2di& size, ECOLOR_FORMAT format);

    bool restoreRenderTarget() override;

private:
    bool createRenderTarget();

    ECOLOR_FORMAT m_requestedFormat = ECF_UNKNOWN;
};

}  // namespace oskel
