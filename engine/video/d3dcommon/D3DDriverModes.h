/*
 * Keeps the Direct3D device's render state in step with the driver's render mode. Each mode
 * function sends the states its mode needs only when the mode changes or m_transformChanged is
 * set, then records the mode in m_renderMode, so repeated draws in one mode send nothing again.
 * setMaterial only stores the material and binds its textures. applyMaterial, run by the 2D and 3D
 * mode switches, then has m_materialState send the material and calls its renderer's OnRender.
 * Fog, ambient light, lights and clip planes are kept in driver members as well as sent, so
 * sendLightsAndClipPlanes can give them again.
 */
#pragma once

// What the Direct3D drivers share of their render modes, materials, textures bound to stages,
// fog, lights and clip planes, written once over the driver (whose state the driver base,
// D3DDriverBase.h, holds and lets this helper reach) and the face's traits (see
// D3DDeviceStates.h; also setVertexFormat(Device*, DWORD), the call that takes a flexible vertex
// format). The driver base's functions hand over to it.

#include "engine/video/CMaterialState.h"
#include "engine/video/d3dcommon/D3DDeviceStates.h"
#include "engine/video/d3dcommon/D3DPrimitives.h"
#include "engine/video/d3dcommon/D3DTables.h"

namespace oskel::d3dcommon {

using namespace oskel::d3d;

template <class Driver, class Traits>
struct TDriverModes {
    // set3DRenderMode passes whether the driver was already in 3D; set2DRenderMode always passes
    // true. No renderer counts as success.
    static bool applyMaterial(Driver& d, bool unsetPrevious) {
        d.m_materialState.apply(d, &d, unsetPrevious);
        if (IMaterialRenderer* renderer = d.m_materialState.currentRenderer(d))
            return renderer->OnRender(&d, d.m_lastVertexType);
        return true;
    }

    static bool set3DRenderMode(Driver& d) {
        if (!d.m_device) return false;
        const bool was3D = d.m_renderMode == Driver::RenderMode3D;
        // Entering 3D sends the stored transforms, turns the stencil off and asks for every
        // material state to be sent again.
        if (!was3D) {
            d.sendStoredTransforms();
            d.m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            d.m_materialState.requestReset();
        }
        const bool result = d.applyMaterial(was3D);
        // The mode is recorded even when the material failed.
        d.m_renderMode = Driver::RenderMode3D;
        return result;
    }

    static bool set2DRenderMode(Driver& d) {
        if (!d.m_device) return false;
        // Entering 2D also sets m_transformChanged, so the pixel projection below is always sent
        // on the way in.
        if (d.m_renderMode != Driver::RenderMode2D) {
            d.m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            d.m_materialState.requestReset();
            d.m_transformChanged = true;
            d.m_renderMode = Driver::RenderMode2D;
        }
        if (d.m_transformChanged) {
            // The projection is built from the current render target's size, so a target change
            // followed by m_transformChanged gives the right pixel mapping.
            d3dcommon::sendPixelProjection(d.m_device, d.getCurrentRenderTargetSize(),
                                           d.m_transforms[ETS_WORLD].Matrix);
            d.m_transformChanged = false;
        }
        return d.applyMaterial(true);
    }

    static void sendStoredTransforms(Driver& d) {
        d3dcommon::sendTransforms(d.m_device, d.m_transforms[ETS_VIEW].Matrix,
                                  d.m_transforms[ETS_WORLD].Matrix,
                                  d.m_transforms[ETS_PROJECTION].Matrix);
    }

    static void enterFixed2DMode(Driver& d) {
        if (!d.m_device) return;
        // Image states are sent only on entry or after a transform change.
        if (d.m_renderMode != Driver::RenderModeImages || d.m_transformChanged) {
            d3dcommon::sendImageModeStates<Traits>(d.m_device);
            d.m_transformChanged = false;
            // The material whose states are on the device lets go of them: the images have their
            // own, and the next 2D or 3D drawing sends every material state again as a mode change.
            if (d.m_renderMode == Driver::RenderMode2D || d.m_renderMode == Driver::RenderMode3D) {
                // A negative material type means no renderer to unset.
                const s32 type = d.m_materialState.last().MaterialType;
                if (IMaterialRenderer* renderer =
                        type >= 0 ? d.getMaterialRenderer(static_cast<u32>(type)) : nullptr)
                    renderer->OnUnsetMaterial();
            }
            d.m_materialState.requestReset();
        }
        d.m_renderMode = Driver::RenderModeImages;
    }

    static void setFixed2DStates(Driver& d, bool alpha, bool texture, bool alphaChannel) {
        if (!d.m_device) return;
        // Entering image mode comes first so the per-image states land on top of the mode's
        // states.
        d.enterFixed2DMode();
        d3dcommon::sendImageStates<Traits>(d.m_device, alpha, texture, alphaChannel);
    }

    static void setStencilFillStates(Driver& d, bool alpha) {
        if (!d.m_device) return;
        // Same rule as image mode: states sent only on entry or after a transform change.
        if (d.m_renderMode != Driver::RenderModeStencilFill || d.m_transformChanged) {
            d3dcommon::sendStencilFillStates(d.m_device, alpha);
            d.m_transformChanged = false;
        }
        d.m_renderMode = Driver::RenderModeStencilFill;
    }

    static void setShadowVolumeStates(Driver& d, bool zFail) {
        if (!d.m_device) return;
        // The previous mode is captured before anything changes. It decides both the full setup
        // and whether the stencil operations must be sent.
        const typename Driver::ERenderMode previous = d.m_renderMode;
        // Moving between the two shadow modes skips the full setup; only the stencil part below
        // changes.
        if ((previous != Driver::RenderModeShadowVolumeZFail &&
             previous != Driver::RenderModeShadowVolumeZPass) ||
            d.m_transformChanged) {
            d.sendStoredTransforms();
            d.m_transformChanged = false;
            // Every stage is unbound and its colour and alpha operations disabled, so only
            // position and stencil matter.
            for (u32 stage = 0; stage < MATERIAL_MAX_TEXTURES; ++stage) {
                if (d.m_currentTextures[stage]) d.setTexture(stage, nullptr);
                d.m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
                d.m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            }
            Traits::setVertexFormat(d.m_device, d3dcommon::kFVFPosition);
            // The format was set behind setVertexType's back, so the stored vertex type is marked
            // stale.
            d.m_lastVertexType = 0xFFFFFFFFu;
            d.m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            d.m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
            d.m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
            if (previous == Driver::RenderMode3D) {
                if (IMaterialRenderer* renderer = d.m_materialState.currentRenderer(d))
                    renderer->OnUnsetMaterial();
            }
        }
        const typename Driver::ERenderMode wanted =
            zFail ? Driver::RenderModeShadowVolumeZFail : Driver::RenderModeShadowVolumeZPass;
        // For example, going from ZPass to ZFail sends the stencil operations; ZFail to ZFail does
        // not.
        if (previous != wanted) d3dcommon::sendShadowVolumeStencil(d.m_device, zFail);
        d.m_renderMode = wanted;
    }

    static void setMaterial(Driver& d, const SMaterial& material) {
        d.m_materialState.setCurrent(material);
        const SMaterial& current = d.m_materialState.current();
        // Units past the material's LayerCount are unbound, up to the device's m_textureUnits.
        for (u32 unit = 0; unit < d.m_textureUnits; ++unit) {
            const CTextureResource* resource =
                unit < current.LayerCount ? current.TextureLayer[unit].Texture : nullptr;
            d.setTexture(unit, resource ? resource->getTexture() : nullptr);
        }
    }

    static ITexture* getCurrentTexture(const Driver& d, u32 stage) {
        // A stage out of range gives nullptr.
        return stage < MATERIAL_MAX_TEXTURES ? d.m_currentTextures[stage].get() : nullptr;
    }

    static void unbindStage0(Driver& d) {
        // setTexture runs only when something is bound.
        if (d.m_currentTextures[0]) d.setTexture(0, nullptr);
    }

    static void setFog(Driver& d, SColor color, bool linear, f32 start, f32 end, f32 density,
                       bool pixelFog, bool rangeFog) {
        // The base runs even without a device; only the send needs one.
        d.CNullDriver::setFog(color, linear, start, end, density, pixelFog, rangeFog);
        if (d.m_device)
            d3dcommon::sendFog(d.m_device, color, linear, start, end, density, pixelFog, rangeFog);
    }

    static void setAmbientLight(Driver& d, const SColorf& color) {
        if (!d.m_device) return;
        // The ambient colour is stored only when there is a device.
        d.m_ambientLight = color;
        d.m_device->SetRenderState(D3DRS_AMBIENT, d3dcommon::colorOf(color));
    }

    static s32 addDynamicLight(Driver& d, const SLight& light) {
        d.CNullDriver::addDynamicLight(light);
        // The index is used up before the device check, so a -1 return still advances it. For
        // example, the first light makes m_lastLight 0 and m_lightOn one entry long.
        ++d.m_lastLight;
        d.m_lightOn.resize(static_cast<size_t>(d.m_lastLight) + 1, false);
        if (!d.m_device) return -1;
        const D3DLIGHT d3dLight = d3dcommon::lightOf(light, d.m_largestLightRange);
        // If SetLight fails, the light stays recorded as off.
        if (d.m_device->SetLight(static_cast<DWORD>(d.m_lastLight), &d3dLight) != D3D_OK) return -1;
        d.m_device->LightEnable(static_cast<DWORD>(d.m_lastLight), TRUE);
        d.m_lightOn[static_cast<size_t>(d.m_lastLight)] = true;
        return d.m_lastLight;
    }

    static void deleteAllDynamicLights(Driver& d) {
        // Every index up to m_lastLight is switched off on the device before the record is
        // cleared.
        if (d.m_device)
            for (s32 i = 0; i <= d.m_lastLight; ++i)
                d.m_device->LightEnable(static_cast<DWORD>(i), FALSE);
        d.m_lastLight = -1;
        d.m_lightOn.clear();
        d.CNullDriver::deleteAllDynamicLights();
    }

    static void turnLightOn(Driver& d, s32 index, bool on) {
        // Indices outside 0..m_lastLight are ignored.
        if (index < 0 || index > d.m_lastLight) return;
        d.m_lightOn[static_cast<size_t>(index)] = on;
        if (d.m_device) d.m_device->LightEnable(static_cast<DWORD>(index), on ? TRUE : FALSE);
    }

    static bool setClipPlane(Driver& d, u32 index, const plane3df& plane, bool enable) {
        if (index >= d.m_clipPlaneCount) return false;
        if (enable) {
            std::array<f32, 4>& stored = d.m_clipPlanes[index];
            // The plane is transformed by the world matrix current at this call and stored that
            // way, so later world changes do not move it.
            d3dcommon::transformedPlane(plane, d.m_transforms[ETS_WORLD].Matrix, stored.data());
            if (d.m_device) d.m_device->SetClipPlane(index, stored.data());
        }
        // The enable bit is updated either way; disabling keeps the stored plane.
        d.enableClipPlane(index, enable);
        return true;
    }

    static void enableClipPlane(Driver& d, u32 index, bool enable) {
        if (index >= d.m_clipPlaneCount) return;
        // One bit per plane: index 2 is bit value 4.
        if (enable)
            d.m_clipPlanesEnabled |= 1u << index;
        else
            d.m_clipPlanesEnabled &= ~(1u << index);
        if (d.m_device) d3dcommon::switchClipPlane(d.m_device, index, enable);
    }

    static bool isClipPlaneEnabled(const Driver& d, u32 index) {
        return index < d.m_clipPlaneCount && (d.m_clipPlanesEnabled & (1u << index)) != 0;
    }

    static void sendLightsAndClipPlanes(Driver& d) {
        // Sends every stored light, on/off flag, plane and enable bit, as restoreAfterReset needs
        // after a reset.
        d3dcommon::sendLightsAndClipPlanes(d.m_device, d.m_lights, d.m_lastLight,
                                           d.m_largestLightRange, d.m_lightOn, d.m_clipPlanes,
                                           d.m_clipPlaneCount, d.m_clipPlanesEnabled);
    }
};

}  // namespace oskel::d3dcommon
