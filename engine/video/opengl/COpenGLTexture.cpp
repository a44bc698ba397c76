/*
 * Keeps image pixels in OpenGL textures and provides render targets that are drawn into and then
 * read or copied. COpenGLTexture takes a prepared image, picks the OpenGL storage, pixel format
 * and type from its color format, uploads it, and builds mip levels either by the SGIS
 * auto-generate parameter or by scaling the image down itself; afterwards it can release the
 * image. Render targets have no image: lock reads level 0 back into an A8R8G8B8 image with its
 * rows turned top-down, and unlock sends it back unless the lock was read-only. A copy target
 * fills its texture from the read buffer in unbindRTT, while COpenGLFBOTexture draws into a
 * framebuffer object with its texture as color attachment 0. COpenGLFBODepthTexture owns a depth
 * (and maybe stencil) buffer that attach puts on such a target, which then holds a reference to
 * it.
 */
#include "engine/video/opengl/COpenGLTexture.h"

#include <cstring>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/PixelRows.h"
#include "engine/image/CImage.h"
#include "engine/video/opengl/COpenGLDriver.h"

namespace oskel {

// Builds a texture from an image: the driver's creation flags are gathered into a mask so
// prepareImage can choose the color format and texture size, then the pixels are uploaded once.
COpenGLTexture::COpenGLTexture(CImage* image, COpenGLDriver* driver) : m_driver(driver) {
    u32 flags = 0;
    const ETextureCreationFlag known[] = {ETCF_ALWAYS_16_BIT, ETCF_ALWAYS_32_BIT,
                                          ETCF_OPTIMIZED_FOR_QUALITY, ETCF_OPTIMIZED_FOR_SPEED,
                                          ETCF_NO_ALPHA_CHANNEL};
    for (ETextureCreationFlag flag : known)
        if (driver->getTextureCreationFlag(flag)) flags |= flag;
    // prepareImage is told whether non-power-of-two sizes are allowed and whether mip levels are
    // wanted; on either failure no GL name is made, so later uploads and read-backs return at
    // once.
    switch (prepareImage(image, flags, driver->queryFeature(EVDF_TEXTURE_NPOT),
                         driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS))) {
        case PrepareNoImage:
            CLogger::instance().log("No image for OpenGL texture.", LogError);
            return;
        case PrepareEmptyImage:
            CLogger::instance().log("Invalid size of image for OpenGL Texture.", LogError);
            return;
        case PrepareOk:
            break;
    }
    // The name must exist before uploadImage, which does nothing while it is 0.
    glGenTextures(1, &m_textureName);
    uploadImage(true);
    // The card has the pixels now; mip levels the texture makes itself are made from the image.
    if (m_textureName && (!m_hasMipMaps || m_automaticMipMaps)) releaseImage();
}

// A render target has no image and no GL name yet; its image and texture sizes are the same, and
// it never has mip levels.
COpenGLTexture::COpenGLTexture(const dimension2di& size, COpenGLDriver* driver,
                               ECOLOR_FORMAT format)
    : m_driver(driver) {
    m_imageSize = size;
    m_textureSize = size;
    m_colorFormat = format;
    m_hasMipMaps = false;
    m_isRenderTarget = true;
}

// Deletes the GL texture and drops the reference held on the image made by readBack.
COpenGLTexture::~COpenGLTexture() {
    if (m_textureName) glDeleteTextures(1, &m_textureName);
    if (m_readBackImage) m_readBackImage->drop();
}

s32 COpenGLTexture::getDriverType() const { return DriverOpenGL; }

// Skips glTexParameteri when one of the four cached parameters already has the value, e.g. setting
// the min filter to GL_LINEAR twice issues one call; other names are always sent. The texture must
// already be bound to GL_TEXTURE_2D.
void COpenGLTexture::setParameter(GLenum name, GLint value) {
    GLint* known = nullptr;
    switch (name) {
        case GL_TEXTURE_MIN_FILTER: known = &m_parameters[0]; break;
        case GL_TEXTURE_MAG_FILTER: known = &m_parameters[1]; break;
        case GL_TEXTURE_WRAP_S: known = &m_parameters[2]; break;
        case GL_TEXTURE_WRAP_T: known = &m_parameters[3]; break;
        default: break;
    }
    if (known && *known == value) return;
    glTexParameteri(GL_TEXTURE_2D, name, value);
    if (known) *known = value;
}

// Same caching as setParameter, for the anisotropy degree alone.
void COpenGLTexture::setAnisotropy(GLfloat degree) {
    if (m_anisotropy == degree) return;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, degree);
    m_anisotropy = degree;
}

// Sends the image to level 0, making the storage when newTexture is true and overwriting it
// otherwise; the chosen format triple is kept in the members so sub-image uploads, read-backs and
// mip levels use the same one.
void COpenGLTexture::uploadImage(bool newTexture) {
    if (!m_image || !m_textureName) return;
    switch (m_colorFormat) {
        case ECF_A1R5G5B5:
            m_internalFormat = GL_RGBA;
            m_pixelFormat = GL_BGRA;
            m_pixelType = GL_UNSIGNED_SHORT_1_5_5_5_REV;
            break;
        case ECF_R5G6B5:
            // Packed 5-6-5 pixels go only with RGB: red in the top bits, as the image has it.
            m_internalFormat = GL_RGB;
            m_pixelFormat = GL_RGB;
            m_pixelType = GL_UNSIGNED_SHORT_5_6_5;
            break;
        case ECF_R8G8B8:
            // The image keeps red, green and blue in this order in memory.
            m_internalFormat = GL_RGB;
            m_pixelFormat = GL_RGB;
            m_pixelType = GL_UNSIGNED_BYTE;
            break;
        case ECF_A8R8G8B8:
            m_internalFormat = GL_RGBA;
            m_pixelFormat = GL_BGRA;
            // Both types read the bytes as B, G, R, A; on extension versions above 101 the packed
            // 32-bit type is used.
            m_pixelType = m_driver->getExtensions().Version > 101 ? GL_UNSIGNED_INT_8_8_8_8_REV
                                                                  : GL_UNSIGNED_BYTE;
            break;
        // An unknown color format is logged and nothing is uploaded, so the texture keeps no
        // storage.
        default:
            CLogger::instance().log("Unsupported texture format", LogError);
            return;
    }
    // Binding through the driver keeps the driver's record of unit 0 true; the calls below act on
    // the bound texture.
    m_driver->setTexture(0, this);
    // Rows are read with no padding, so a 3-byte RGB row 5 pixels wide (15 bytes) is not taken to
    // be 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (newTexture) {
        // The card builds the mip levels itself when it can; speed wins over quality when both
        // flags are set.
        if (m_hasMipMaps && m_driver->queryFeature(EVDF_MIP_MAP_AUTO_UPDATE)) {
            GLenum hint = GL_DONT_CARE;
            if (m_driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED))
                hint = GL_FASTEST;
            else if (m_driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY))
                hint = GL_NICEST;
            glHint(GL_GENERATE_MIPMAP_HINT_SGIS, hint);
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
            m_automaticMipMaps = true;
        } else {
            m_automaticMipMaps = false;
        }
        // Mipmapped minification is chosen only when levels will exist, since a texture without
        // them would be incomplete.
        setParameter(GL_TEXTURE_MIN_FILTER, m_hasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The image must already have the texture's size, as glTexImage2D reads width times height
        // pixels from it.
        glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_textureSize.Width, m_textureSize.Height,
                     0, m_pixelFormat, m_pixelType, m_image->lock());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_textureSize.Width, m_textureSize.Height,
                        m_pixelFormat, m_pixelType, m_image->lock());
    }
    // Without automatic generation every upload rebuilds the smaller levels from the image.
    if (m_hasMipMaps && !m_automaticMipMaps) regenerateMipMapLevels();
}

// Returns a new image in the texture's own format and size holding level 0, or nullptr; the caller
// owns the returned reference.
CImage* COpenGLTexture::readImageBack() {
    if (!m_textureName) return nullptr;
    auto* image = new CImage(CCreationContext(), m_colorFormat, m_textureSize, EIP_UNINITIALISED);
    // A failed allocation or a size other than the texture's would make glGetTexImage write out of
    // bounds, so the image is dropped.
    if (!image->lock() || image->getDimension() != m_textureSize) {
        image->drop();
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The rows come as they were sent: the image's first row first.
    glGetTexImage(GL_TEXTURE_2D, 0, m_pixelFormat, m_pixelType, image->lock());
    // The earlier binding is restored directly, leaving the driver's record of unit 0 unchanged.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return image;
}

// Builds each smaller level on the CPU by scaling the whole image: each side halves and stops at 1
// until both are 1, e.g. 8x2 gives 4x1, 2x1 and 1x1 as levels 1 to 3.
void COpenGLTexture::regenerateMipMapLevels() {
    if (m_automaticMipMaps || !m_hasMipMaps || !m_image) return;
    s32 width = m_image->getDimension().Width;
    s32 height = m_image->getDimension().Height;
    if (width <= 1 && height <= 1) return;
    // One buffer the size of the image is enough, as every level is smaller.
    std::vector<u8> level(m_image->getImageDataSizeInBytes());
    m_driver->setTexture(0, this);
    for (GLint i = 1; width > 1 || height > 1; ++i) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        m_image->copyToScaled(level.data(), width, height, m_colorFormat);
        glTexImage2D(GL_TEXTURE_2D, i, m_internalFormat, width, height, 0, m_pixelFormat,
                     m_pixelType, level.data());
    }
}

// Refreshes m_readBackImage from level 0, made at the image's size on first use and reused after;
// false when there is no GL texture or the image cannot be allocated.
bool COpenGLTexture::readBack() {
    if (!m_textureName) return false;
    if (!m_readBackImage) {
        // Every read-back writes all its rows.
        m_readBackImage = new CImage(CCreationContext(), ECF_A8R8G8B8, m_imageSize, EIP_UNINITIALISED);
        if (!m_readBackImage->lock()) {
            m_readBackImage->drop();
            m_readBackImage = nullptr;
            return false;
        }
    }
    // The whole level 0 (the texture's size) arrives; the original size is its upper-left part.
    std::vector<u8> level(static_cast<size_t>(m_textureSize.Width) * m_textureSize.Height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    // With the pack-invert extension OpenGL delivers the rows top-down; otherwise they arrive
    // bottom-up and are turned over after reading.
    const bool invert = m_driver->getExtensions().PackInvert;
    if (invert) glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, level.data());
    if (invert) glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    const u32 levelPitch = static_cast<u32>(m_textureSize.Width) * 4;
    if (!invert)
        turnRowsOver(level.data(), levelPitch, levelPitch,
                     static_cast<size_t>(m_textureSize.Height));
    // Read top-down over the texture's height: the image is the top rows of it.
    u8* out = static_cast<u8*>(m_readBackImage->lock());
    const u32 pitch = m_readBackImage->getPitch();
    // Copies the first image-height rows, e.g. a 150-row image out of a 256-row texture takes rows
    // 0 to 149 of the turned-over level.
    for (s32 y = 0; y < m_imageSize.Height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * pitch, level.data() + static_cast<size_t>(y) * levelPitch,
                    pitch);
    return true;
}

// A texture made from an image uses the base class lock; a render target reads its pixels back on
// every lock, and nullptr means the read-back failed.
void* COpenGLTexture::lock(bool readOnly) {
    if ((m_image || isImageReleased()) && !m_isRenderTarget) return CImageTexture::lock(readOnly);
    if (!readBack()) return nullptr;
    // Once any lock since the last unlock was read-only, the unlock will not upload.
    m_readOnlyLock = m_readOnlyLock || readOnly;
    m_locked = true;
    return m_readBackImage->lock();
}

// Mirrors lock: image textures go to the base class; for render targets an unlock with no lock
// before it does nothing.
void COpenGLTexture::unlock() {
    if ((m_image || isImageReleased()) && !m_isRenderTarget) {
        CImageTexture::unlock();
        return;
    }
    if (!m_locked) return;
    const bool upload = m_readBackImage && !m_readOnlyLock;
    m_locked = false;
    m_readOnlyLock = false;
    if (!upload) return;
    // The changed pixels go back to the upper-left part of the level, which is top-down in the
    // image and bottom-up in OpenGL.
    const u32 pitch = m_readBackImage->getPitch();
    // The rows are turned over in a copy, so the read-back image stays top-down for the next lock.
    std::vector<u8> rows(static_cast<const u8*>(m_readBackImage->lock()),
                         static_cast<const u8*>(m_readBackImage->lock()) +
                             m_readBackImage->getImageDataSizeInBytes());
    turnRowsOver(rows.data(), pitch, pitch, static_cast<size_t>(m_imageSize.Height));
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // In OpenGL's bottom-up rows the image's top part starts at texture height minus image height,
    // e.g. 256 - 150 = 106.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_textureSize.Height - m_imageSize.Height,
                    m_imageSize.Width, m_imageSize.Height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// A copy target is drawn in the frame's own buffer, so binding only limits the viewport to the
// texture's size.
void COpenGLTexture::bindRTT() { glViewport(0, 0, m_textureSize.Width, m_textureSize.Height); }

void COpenGLTexture::unbindRTT() {
    m_driver->setTexture(0, this);
    // The picture was drawn into the back buffer; the driver reads the front one otherwise.
    GLint previous = GL_FRONT;
    // The read buffer is saved and restored so the copy does not change what later reads use.
    glGetIntegerv(GL_READ_BUFFER, &previous);
    glReadBuffer(m_driver->isDoubleBuffered() ? GL_BACK : GL_FRONT);
    // Copies the lower-left region of the read buffer, the texture's size, into level 0.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_textureSize.Width, m_textureSize.Height);
    glReadBuffer(static_cast<GLenum>(previous));
}

// Frame-buffer render targets.

COpenGLFBOTexture::COpenGLFBOTexture(const dimension2di& size, COpenGLDriver* driver,
                                     ECOLOR_FORMAT format)
    : COpenGLTexture(size, driver, format) {
    // Formats 4 to 9 get float storage with nearest filtering; any other gets 8-bit RGBA with
    // linear filtering.
    GLint filter = GL_NEAREST;
    switch (static_cast<u32>(format)) {
        case 4: m_internalFormat = GL_RGB16F_ARB; m_pixelFormat = GL_RED; m_pixelType = GL_FLOAT; break;
        case 5: m_internalFormat = GL_RGB16F_ARB; m_pixelFormat = GL_RGB; m_pixelType = GL_FLOAT; break;
        case 6: m_internalFormat = GL_RGBA16F_ARB; m_pixelFormat = GL_RGBA; m_pixelType = GL_FLOAT; break;
        case 7: m_internalFormat = GL_RGB32F_ARB; m_pixelFormat = GL_RED; m_pixelType = GL_FLOAT; break;
        case 8: m_internalFormat = GL_RGB32F_ARB; m_pixelFormat = GL_RGB; m_pixelType = GL_FLOAT; break;
        case 9: m_internalFormat = GL_RGBA32F_ARB; m_pixelFormat = GL_RGBA; m_pixelType = GL_FLOAT; break;
        default:
            m_internalFormat = GL_RGBA8;
            m_pixelFormat = GL_RGBA;
            m_pixelType = GL_UNSIGNED_BYTE;
            filter = GL_LINEAR;
            break;
    }
    const COpenGLExtensionHandler& ext = driver->getExtensions();
    // The delete function is kept before the support check; the destructor uses it only when a
    // frame buffer was made.
    m_deleteFramebuffers = ext.pDeleteFramebuffers;
    // Without framebuffer objects no frame buffer or texture is made, and bindRTT and unbindRTT do
    // nothing.
    if (!ext.FrameBufferObjects) return;
    ext.pGenFramebuffers(1, &m_frameBuffer);
    ext.bindFramebuffer(m_frameBuffer);
    glGenTextures(1, &m_textureName);
    driver->setTexture(0, this);
    setParameter(GL_TEXTURE_MIN_FILTER, filter);
    setParameter(GL_TEXTURE_MAG_FILTER, filter);
    setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage is made with no data, so its contents are undefined until drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, size.Width, size.Height, 0, m_pixelFormat,
                 m_pixelType, nullptr);
    ext.pFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              m_textureName, 0);
    // The default frame buffer is bound again so later drawing does not go into this target.
    ext.bindFramebuffer(0);
}

// Base for a depth texture: the formats are set, but no frame buffer or color texture is made.
COpenGLFBOTexture::COpenGLFBOTexture(const dimension2di& size, COpenGLDriver* driver, DepthOnly)
    : COpenGLTexture(size, driver, ECF_UNKNOWN) {
    m_internalFormat = GL_RGBA;
    m_pixelFormat = GL_RGBA;
    m_pixelType = GL_UNSIGNED_BYTE;
}

// Releases the depth texture taken by attach, then the frame buffer.
COpenGLFBOTexture::~COpenGLFBOTexture() {
    if (m_depthTexture) m_depthTexture->drop();
    if (m_frameBuffer && m_deleteFramebuffers) m_deleteFramebuffers(1, &m_frameBuffer);
}

void COpenGLFBOTexture::bindRTT() {
    if (m_frameBuffer) m_driver->getExtensions().bindFramebuffer(m_frameBuffer);
}

void COpenGLFBOTexture::unbindRTT() {
    if (m_frameBuffer) m_driver->getExtensions().bindFramebuffer(0);
}

// With stencil the buffers are textures, a packed depth-stencil one serving both when the
// extension exists; without stencil the depth is a renderbuffer.
COpenGLFBODepthTexture::COpenGLFBODepthTexture(const dimension2di& size, COpenGLDriver* driver,
                                               bool useStencil)
    : COpenGLFBOTexture(size, driver, DepthOnly()), m_useStencil(useStencil) {
    const COpenGLExtensionHandler& ext = driver->getExtensions();
    m_deleteRenderbuffers = ext.pDeleteRenderbuffers;
    if (!ext.FrameBufferObjects) return;
    if (useStencil) {
        glGenTextures(1, &m_depthBuffer);
        glBindTexture(GL_TEXTURE_2D, m_depthBuffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (ext.PackedDepthStencil) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8_EXT, size.Width, size.Height, 0,
                         GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT, nullptr);
            // One name serves both attachments; the destructor checks for this so the texture is
            // deleted once.
            m_stencilBuffer = m_depthBuffer;
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.Width, size.Height, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
        }
        // The driver's own binding of unit 0 is no longer true.
        driver->setTexture(0, nullptr);
    } else {
        ext.pGenRenderbuffers(1, &m_depthBuffer);
        ext.pBindRenderbuffer(GL_RENDERBUFFER_EXT, m_depthBuffer);
        ext.pRenderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, size.Width, size.Height);
        ext.pBindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    }
}

// Deletes buffers the way they were made: textures for the stencil path, renderbuffers otherwise.
COpenGLFBODepthTexture::~COpenGLFBODepthTexture() {
    if (m_useStencil) {
        if (m_depthBuffer) glDeleteTextures(1, &m_depthBuffer);
        if (m_stencilBuffer && m_stencilBuffer != m_depthBuffer)
            glDeleteTextures(1, &m_stencilBuffer);
    } else if (m_depthBuffer && m_deleteRenderbuffers) {
        m_deleteRenderbuffers(1, &m_depthBuffer);
    }
}

// Attaches this depth buffer to a target's frame buffer and checks it is complete; on success the
// target holds a reference to this texture, on failure the target keeps its earlier depth texture
// and gets no new reference.
bool COpenGLFBODepthTexture::attach(COpenGLFBOTexture* renderTarget) {
    if (!renderTarget) return false;
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    // No buffer was made when framebuffer objects are missing, so there is nothing to attach.
    if (!ext.FrameBufferObjects || !m_depthBuffer) return false;
    renderTarget->bindRTT();
    if (m_useStencil) {
        ext.pFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                  m_stencilBuffer, 0);
        ext.pFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                  m_depthBuffer, 0);
    } else {
        ext.pFramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                     GL_RENDERBUFFER_EXT, m_depthBuffer);
    }
    // A frame buffer that is not complete cannot be drawn into, so the attachment is not recorded.
    const GLenum status = ext.pCheckFramebufferStatus(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        const char* message = nullptr;
        switch (status) {
            case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
                message = "FBO has one or several incomplete image attachments";
                break;
            case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
                message = "FBO missing an image attachment";
                break;
            case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
                message = "FBO has one or several image attachments with different dimensions";
                break;
            case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
                message = "FBO has one or several image attachments with different internal formats";
                break;
            case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
                message = "FBO has invalid draw buffer";
                break;
            case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
                message = "FBO has invalid read buffer";
                break;
            case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
                message = "FBO format unsupported";
                break;
            default:
                break;
        }
        // A status not listed gets only the two general lines.
        if (message) CLogger::instance().log(message, LogError);
        CLogger::instance().log("FBO error", LogError);
        CLogger::instance().log("FBO incomplete", LogInformation);
        renderTarget->unbindRTT();
        return false;
    }
    // The reference is taken before the old one is dropped, so attaching the same depth texture
    // again cannot free it in between.
    grab();
    if (renderTarget->m_depthTexture) renderTarget->m_depthTexture->drop();
    renderTarget->m_depthTexture = this;
    renderTarget->unbindRTT();
    return true;
}

}  // namespace oskel
