// The OpenGL driver off the sprite road: render targets, screen shots, lights, clip planes, fog
// and stencil shadows.

#include <cstring>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/PixelRows.h"
#include "engine/image/CImage.h"
#include "engine/video/opengl/COpenGLDriver.h"
#include "engine/video/opengl/COpenGLTexture.h"

namespace oskel {

namespace {

// The largest power of two not above the value (1 for 0).
s32 powerOfTwoAtMost(s32 value) {
    // Doubles from 1 while the double still fits, so 600 gives 1, 2, 4 … 512 and stops because
    // 1024 > 600; zero or negative input never enters the loop and yields 1.
    s32 result = 1;
    while (result * 2 <= value) result *= 2;
    return result;
}

// Subtracting 1 flips the lowest set bit and everything below it, so the AND is zero only for a
// single set bit: 64 & 63 = 0, but 96 & 95 = 64.
bool isPowerOfTwo(s32 value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace

// Render targets.

ITexture* COpenGLDriver::createRenderTargetTexture(const dimension2di& size, ECOLOR_FORMAT format) {
    // A zero or negative side returns before the creation flags are touched, so nothing needs
    // restoring.
    if (size.Width <= 0 || size.Height <= 0) return nullptr;
    // The mip-map creation flag is saved and switched off for the texture made here; no return
    // sits between this and its restore at the end, so the caller's setting comes back on every
    // path.
    const bool mipMaps = getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);
    setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);

    ITexture* result = nullptr;
    // With framebuffer objects the target is a colour texture plus an attached depth texture; if
    // the colour texture is invalid, no depth texture is made, or attaching fails, the target is
    // dropped and null is returned.
    if (queryFeature(EVDF_FRAMEBUFFER_OBJECT)) {
        auto* target = new COpenGLFBOTexture(size, this, format);
        ITexture* depth = target->isValid() ? createDepthTexture(target) : nullptr;
        const bool attached =
            depth && static_cast<COpenGLFBODepthTexture*>(depth)->attach(target);
        // When attaching failed, this drop releases the only reference held here.
        if (depth) depth->drop();  // the render target holds it once attached
        if (attached) {
            result = target;
        } else {
            target->drop();
        }
    } else {
        // Without framebuffer objects the texture is limited to the screen size in each direction.
        dimension2di limited = size;
        if (limited.Width > m_screenSize.Width) limited.Width = m_screenSize.Width;
        if (limited.Height > m_screenSize.Height) limited.Height = m_screenSize.Height;
        // The shrink to powers of two tests the requested size, not the limited one: 1024x1024 on
        // an 800x600 screen becomes 800x600 and then 512x512, while 300x200 only gets the screen
        // limit.
        if (isPowerOfTwo(size.Width) && isPowerOfTwo(size.Height)) {
            limited.Width = powerOfTwoAtMost(limited.Width);
            limited.Height = powerOfTwoAtMost(limited.Height);
        }
        // This path always asks for A8R8G8B8, whatever format was passed in.
        ITexture* texture = createTexture(limited, ECF_A8R8G8B8);
        if (texture) static_cast<COpenGLTexture*>(texture)->setIsRenderTarget(true);
        result = texture;
    }

    setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, mipMaps);
    return result;
}

ITexture* COpenGLDriver::createDepthTexture(ITexture* renderTarget) {
    // Only OpenGL textures that are framebuffer objects get a depth texture; anything else,
    // including null, yields null.
    if (!renderTarget || renderTarget->getDriverType() != DriverOpenGL) return nullptr;
    auto* target = static_cast<COpenGLTexture*>(renderTarget);
    if (!target->isFrameBufferObject()) return nullptr;
    return new COpenGLFBODepthTexture(renderTarget->getSize(), this, false);
}

bool COpenGLDriver::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                                    SColor color) {
    // A texture from another driver is refused with a log entry before any state changes.
    if (texture && texture->getDriverType() != DriverOpenGL) {
        CLogger::instance().log("Fatal Error: Tried to set a texture not owned by this driver.",
                                LogError);
        return false;
    }
    // Texture unit 0 is cleared and a material reset requested, so the next draw reapplies its
    // material from scratch on the new target.
    if (m_ext.MaxTextureUnits > 0 && m_boundTextures[0]) setTexture(0, nullptr);
    m_materialState.requestReset();

    // The previous target is unbound before the new one is bound.
    if (m_renderTarget) static_cast<COpenGLTexture*>(m_renderTarget)->unbindRTT();

    if (texture) {
        const dimension2di& size = texture->getSize();
        // The viewport follows the texture size here and the screen size in the other branch; a
        // size of 0x0 marks that no texture is the target.
        glViewport(0, 0, size.Width, size.Height);
        m_renderTarget = texture;
        static_cast<COpenGLTexture*>(texture)->bindRTT();
        m_renderTargetSize = size;
        m_renderTargetKind = ERT_RENDER_TEXTURE;
    } else {
        glViewport(0, 0, m_screenSize.Width, m_screenSize.Height);
        m_renderTarget = nullptr;
        m_renderTargetSize = dimension2di(0, 0);
        m_renderTargetKind = ERT_FRAME_BUFFER;
    }
    // The viewport changed, so the 2D projection must be rebuilt before the next 2D draw.
    m_reload2DProjection = true;
    // Clearing comes after the bind so it clears the new target, not the old one.
    clearBuffers(clearBackBuffer, clearZBuffer, false, color);
    return true;
}

bool COpenGLDriver::setRenderTargetKind(ERenderTargetKind kind, bool clearBackBuffer,
                                        bool clearZBuffer, SColor color) {
    // Any change of kind first returns drawing to the frame buffer without clearing; this happens
    // even for the render-texture kind refused just below.
    if (kind != m_renderTargetKind) setRenderTarget(nullptr, false, false, SColor(0));
    if (kind == ERT_RENDER_TEXTURE) {
        CLogger::instance().log(
            "Fatal Error: For render textures call setRenderTarget with the actual texture as "
            "first parameter.",
            LogError);
        return false;
    }
    bool ok = true;
    if (kind == ERT_STEREO_RIGHT_BUFFER && m_stereo) {
        glDrawBuffer(m_doubleBuffered ? GL_BACK_RIGHT : GL_FRONT_RIGHT);
    } else if (kind == ERT_STEREO_BOTH_BUFFERS && m_stereo) {
        glDrawBuffer(m_doubleBuffered ? GL_BACK : GL_FRONT);
    } else if (kind >= ERT_AUX_BUFFER0 && kind - ERT_AUX_BUFFER0 < m_ext.MaxAuxBuffers) {
        glDrawBuffer(GL_AUX0 + (kind - ERT_AUX_BUFFER0));
    } else {
        glDrawBuffer(m_doubleBuffered ? GL_BACK : GL_FRONT);
        // Stereo and auxiliary buffers the context lacks are refused.
        ok = kind == ERT_FRAME_BUFFER;
    }
    // On refusal the draw buffer has already been set to the default back or front buffer and the
    // recorded kind stays as it was.
    if (!ok) return false;
    m_renderTargetKind = kind;
    clearBuffers(clearBackBuffer, clearZBuffer, false, color);
    return true;
}

// Screen shots.

CImage* COpenGLDriver::createScreenShot() {
    // The shot matches the screen size with three bytes per pixel.
    auto* image = new CImage(CCreationContext(), ECF_R8G8B8, m_screenSize, EIP_UNINITIALISED);
    u8* pixels = static_cast<u8*>(image->lock());
    // If the image cannot be locked it is dropped and null is returned.
    if (!pixels) {
        image->drop();
        return nullptr;
    }
    const u32 pitch = image->getPitch();
    const u32 rows = static_cast<u32>(m_screenSize.Height);
    const u32 width = static_cast<u32>(m_screenSize.Width);
    // The copy of the last presented frame when there is one; otherwise the front buffer, which
    // holds that frame wherever the front buffer can be read (with neither, the shot shows what
    // the front buffer gives).
    if (m_presentedFrameCurrent && m_presentedFrameSize == m_screenSize) {
        for (u32 y = 0; y < rows; ++y) {
            // The stored frame has four bytes per pixel with rows bottom-up, so image row y reads
            // stored row rows - 1 - y; with 600 rows, row 0 reads row 599.
            const u8* in = m_presentedFrame.data() + static_cast<size_t>(rows - 1 - y) * width * 4;
            u8* out = pixels + static_cast<size_t>(y) * pitch;
            for (u32 x = 0; x < width; ++x, in += 4, out += 3) {
                // The first three stored bytes are written in reverse order and the fourth is
                // dropped.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        return image;
    }
    // When the driver can flip rows during the read, the flip happens in OpenGL and the CPU pass
    // below is skipped.
    const bool invert = m_ext.PackInvert;
    glReadBuffer(GL_FRONT);
    // Alignment 1 packs rows tightly, so rows of width * 3 bytes get no padding from OpenGL.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (invert) glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, m_screenSize.Width, m_screenSize.Height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    if (invert) {
        // Switching the flip off again keeps it from affecting later pixel reads.
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    } else {
        turnRowsOver(pixels, pitch, pitch, rows);  // OpenGL gives the rows bottom-up
    }
    return image;
}

// Lights.

void COpenGLDriver::deleteAllDynamicLights() {
    // Every hardware light is switched off, then both this driver's request list and the base
    // class list are emptied.
    for (u32 i = 0; i < m_ext.MaxLights; ++i) glDisable(GL_LIGHT0 + i);
    m_requestedLights.clear();
    CNullDriver::deleteAllDynamicLights();
}

s32 COpenGLDriver::addDynamicLight(const SLight& light) {
    // The returned index is the base class index, while the request is appended to this driver's
    // own list; turnLightOn indexes that list with the value it is given.
    const s32 index = CNullDriver::addDynamicLight(light);
    SRequestedLight requested;
    requested.Light = light;
    m_requestedLights.push_back(requested);
    // A new light tries to take a hardware slot at once.
    assignHardwareLight(m_requestedLights.size() - 1);
    return index;
}

void COpenGLDriver::assignHardwareLight(u32 index) {
    SRequestedLight& requested = m_requestedLights[index];
    // OpenGL transforms light positions and spot directions by the current modelview matrix at
    // upload time, so the world transform is reset to identity first.
    setTransform(ETS_WORLD, matrix4());

    s32 free = -1;
    // The enabled state of each GL light is the only record of which slots are taken; the first
    // disabled one is used.
    for (u32 i = 0; i < m_ext.MaxLights; ++i) {
        if (!glIsEnabled(GL_LIGHT0 + i)) {
            free = static_cast<s32>(i);
            break;
        }
    }
    // A value of -1 means the light has no slot.
    requested.HardwareLight = free;
    if (free < 0) return;  // stays without one until one is freed
    const GLenum id = GL_LIGHT0 + static_cast<u32>(free);
    const SLight& light = requested.Light;
    GLfloat data[4];
    switch (light.Type) {
        case ELT_SPOT:
            data[0] = light.Direction.X;
            data[1] = light.Direction.Y;
            data[2] = light.Direction.Z;
            data[3] = 0.0f;
            glLightfv(id, GL_SPOT_DIRECTION, data);
            data[0] = light.Position.X;
            data[1] = light.Position.Y;
            data[2] = light.Position.Z;
            data[3] = 1.0f;
            glLightfv(id, GL_POSITION, data);
            glLightf(id, GL_SPOT_EXPONENT, light.Falloff);
            glLightf(id, GL_SPOT_CUTOFF, light.OuterCone);
            break;
        // With w = 0 OpenGL reads the position as the direction toward the light, hence the
        // negation: a light shining down, (0, -1, 0), is uploaded as (0, 1, 0).
        case ELT_DIRECTIONAL:
            data[0] = -light.Direction.X;
            data[1] = -light.Direction.Y;
            data[2] = -light.Direction.Z;
            data[3] = 0.0f;
            glLightfv(id, GL_POSITION, data);
            glLightf(id, GL_SPOT_EXPONENT, 0.0f);
            // A cutoff of 180 degrees turns off the spot cone in OpenGL, so directional and point
            // lights light in every direction.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            break;
        // Every type other than spot and directional is uploaded as a point light at its position.
        default:
            data[0] = light.Position.X;
            data[1] = light.Position.Y;
            data[2] = light.Position.Z;
            data[3] = 1.0f;
            glLightfv(id, GL_POSITION, data);
            glLightf(id, GL_SPOT_EXPONENT, 0.0f);
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            break;
    }
    const SColorf* colors[3] = {&light.DiffuseColor, &light.SpecularColor, &light.AmbientColor};
    const GLenum names[3] = {GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT};
    for (u32 i = 0; i < 3; ++i) {
        data[0] = colors[i]->r;
        data[1] = colors[i]->g;
        data[2] = colors[i]->b;
        data[3] = colors[i]->a;
        glLightfv(id, names[i], data);
    }
    // The three components of Attenuation give the constant, linear and quadratic factors in that
    // order.
    glLightf(id, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
    glLightf(id, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);
    // Enabling marks the slot as taken for the next search.
    glEnable(id);
}

void COpenGLDriver::turnLightOn(s32 index, bool on) {
    // An index outside the request list is ignored.
    if (index < 0 || static_cast<u32>(index) >= m_requestedLights.size()) return;
    SRequestedLight& requested = m_requestedLights[static_cast<u32>(index)];
    // The wish is recorded even if no slot can be had, so a light switched on now can receive a
    // slot freed later.
    requested.DesignatedOn = on;
    if (on) {
        // A light that is already lit stays on its slot; one without a slot tries again and may
        // still stay at -1.
        if (requested.HardwareLight < 0) assignHardwareLight(static_cast<u32>(index));
        return;
    }
    if (requested.HardwareLight < 0) return;
    glDisable(GL_LIGHT0 + static_cast<u32>(requested.HardwareLight));
    requested.HardwareLight = -1;
    // The freed slot goes to the first light that waits for one.
    for (u32 i = 0; i < m_requestedLights.size(); ++i) {
        if (m_requestedLights[i].DesignatedOn && m_requestedLights[i].HardwareLight < 0) {
            // The search in assignHardwareLight starts again at slot 0 and takes the first
            // disabled light, which need not be the slot just freed.
            assignHardwareLight(i);
            break;
        }
    }
}

void COpenGLDriver::setAmbientLight(const SColorf& color) {
    const GLfloat data[4] = {color.r, color.g, color.b, color.a};
    // Sets OpenGL's scene-wide ambient term, separate from each light's own ambient colour.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, data);
}

// Clip planes.

void COpenGLDriver::uploadClipPlane(u32 index) {
    const plane3df& p = m_clipPlanes[index];
    // glClipPlane takes doubles and transforms the equation by the modelview matrix current at
    // upload, so a plane is fixed in eye space at that moment.
    const GLdouble equation[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
    glClipPlane(GL_CLIP_PLANE0 + index, equation);
}

bool COpenGLDriver::setClipPlane(u32 index, const plane3df& plane, bool enable) {
    // Indices beyond the stored planes return false and change nothing.
    if (index >= m_clipPlanes.size()) return false;
    // Disabling keeps the stored plane, so re-enabling with enable alone brings back the old
    // equation.
    if (enable) {
        m_clipPlanes[index] = plane;
        // A plane that is already on takes the new equation at once.
        if (m_clipPlaneEnabled[index]) uploadClipPlane(index);
    }
    // A plane that was off is uploaded by enableClipPlane when it switches on.
    enableClipPlane(index, enable);
    return true;
}

void COpenGLDriver::enableClipPlane(u32 index, bool enable) {
    if (index >= m_clipPlaneEnabled.size()) return;
    // Disabling always reaches OpenGL, even for a plane already off; enabling uploads only when
    // the plane was off, so an enabled plane is not uploaded twice.
    if (!enable) {
        glDisable(GL_CLIP_PLANE0 + index);
    } else if (!m_clipPlaneEnabled[index]) {
        uploadClipPlane(index);
        glEnable(GL_CLIP_PLANE0 + index);
    }
    m_clipPlaneEnabled[index] = enable;
}

// Fog.

void COpenGLDriver::setFog(SColor color, bool linear, f32 start, f32 end, f32 density,
                           bool pixelFog, bool rangeFog) {
    CNullDriver::setFog(color, linear, start, end, density, pixelFog, rangeFog);
    // Every non-linear request maps to GL_EXP.
    glFogi(GL_FOG_MODE, linear ? GL_LINEAR : GL_EXP);
    if (m_ext.FogCoord) glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FRAGMENT_DEPTH_EXT);
    // Only the chosen mode's parameters are sent; the other mode keeps its earlier values in
    // OpenGL.
    if (linear) {
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    } else {
        glFogf(GL_FOG_DENSITY, density);
    }
    glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
    // Channels are scaled from 0..255 to 0..1, so 128 becomes about 0.502.
    const GLfloat data[4] = {color.getRed() / 255.0f, color.getGreen() / 255.0f,
                             color.getBlue() / 255.0f, color.getAlpha() / 255.0f};
    glFogfv(GL_FOG_COLOR, data);
}

// Stencil shadows.

void COpenGLDriver::drawStencilShadowVolume(const vector3df* triangles, s32 cornerCount,
                                            bool depthFail) {
    // Without a stencil buffer, vertices or a positive corner count nothing is drawn.
    if (!m_stencilBuffer || !triangles || cornerCount <= 0) return;
    // In 3D mode the current material renderer is unset and a reset requested, so the next
    // material is fully reapplied after the raw GL state below.
    if (m_renderMode == RenderMode3D) {
        const u32 type = static_cast<u32>(m_materialState.last().MaterialType);
        if (type < m_materialRenderers.size() && m_materialRenderers[type].Renderer)
            m_materialRenderers[type].Renderer->OnUnsetMaterial();
        m_materialState.requestReset();
    }
    // Enables, depth, stencil, colour and polygon state are saved here and restored by
    // glPopAttrib; the vertex array is client state and is switched off by hand at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT |
                 GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthFunc(GL_LEQUAL);
    // Depth and colour writes are off, so the volume changes only the stencil buffer.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A positive units offset moves the volume's depth slightly away from the viewer.
    glPolygonOffset(0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(vector3df), triangles);
    glStencilMask(~0u);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    // Wrapping operations, when available, let counts pass below zero or above the maximum without
    // clamping.
    const GLenum increment = m_ext.StencilWrap ? GL_INCR_WRAP_EXT : GL_INCR;
    const GLenum decrement = m_ext.StencilWrap ? GL_DECR_WRAP_EXT : GL_DECR;
    glEnable(GL_CULL_FACE);
    // With depthFail, back faces increment and front faces decrement where the depth test fails;
    // otherwise front faces increment and back faces decrement where it passes. A surface between
    // a volume's front and back face ends with a count of 1, which marks it as shadowed.
    if (depthFail) {
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, increment, GL_KEEP);
        glDrawArrays(GL_TRIANGLES, 0, cornerCount);
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, decrement, GL_KEEP);
        glDrawArrays(GL_TRIANGLES, 0, cornerCount);
    } else {
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_KEEP, increment);
        glDrawArrays(GL_TRIANGLES, 0, cornerCount);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_KEEP, decrement);
        glDrawArrays(GL_TRIANGLES, 0, cornerCount);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void COpenGLDriver::drawStencilShadow(bool clearStencilBuffer, SColor upperLeft,
                                      SColor upperRight, SColor lowerLeft, SColor lowerRight) {
    if (!m_stencilBuffer) return;
    // Textures are off so the quad shows only its vertex colours.
    disableTextures();
    m_materialState.requestReset();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
                 GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    // The shadow colour lands only where a volume left a nonzero count.
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Both matrices are set to identity, so vertices are in normalized device coordinates; ±1.1
    // reaches past every screen edge and z 0.9 lies inside the depth range.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4ub(lowerLeft.getRed(), lowerLeft.getGreen(), lowerLeft.getBlue(), lowerLeft.getAlpha());
    glVertex3f(-1.1f, -1.1f, 0.9f);
    glColor4ub(upperLeft.getRed(), upperLeft.getGreen(), upperLeft.getBlue(), upperLeft.getAlpha());
    glVertex3f(-1.1f, 1.1f, 0.9f);
    glColor4ub(upperRight.getRed(), upperRight.getGreen(), upperRight.getBlue(),
               upperRight.getAlpha());
    glVertex3f(1.1f, 1.1f, 0.9f);
    glColor4ub(lowerRight.getRed(), lowerRight.getGreen(), lowerRight.getBlue(),
               lowerRight.getAlpha());
    glVertex3f(1.1f, -1.1f, 0.9f);
    glEnd();
    // Pops the projection first because it is the current mode, then the modelview, matching the
    // pushes.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    // Clearing afterwards leaves the stencil at zero for the next set of volumes.
    if (clearStencilBuffer) glClear(GL_STENCIL_BUFFER_BIT);
}

}  // namespace oskel
