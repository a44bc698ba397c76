/*
 * Picks a texture's colour format and size from its image, then keeps a converted image that a
 * driver's texture uploads. Once released, the image gives way to a CHitAlpha for pixel tests. A
 * later lock reads the pixels back from the card, and the unlock uploads them again and releases
 * once more.
 */
#include "engine/video/CImageTexture.h"

#include <cstring>

#include "engine/image/CImage.h"

namespace oskel {

ECOLOR_FORMAT getBestTextureColorFormat(ECOLOR_FORMAT imageFormat, u32 creationFlags) {
    ECOLOR_FORMAT format = ECF_A8R8G8B8;
    switch (imageFormat) {
        case ECF_A1R5G5B5:
        case ECF_R5G6B5:
            // Both 16-bit formats, R5G6B5 included, come out as A1R5G5B5 unless 32 bits are
            // forced.
            format = (creationFlags & ETCF_ALWAYS_32_BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
            break;
        case ECF_R8G8B8:
        case ECF_A8R8G8B8:
            // Example: an A8R8G8B8 image with ETCF_OPTIMIZED_FOR_SPEED gets A1R5G5B5, and with
            // ETCF_NO_ALPHA_CHANNEL as well, R5G6B5.
            format = (creationFlags & (ETCF_ALWAYS_16_BIT | ETCF_OPTIMIZED_FOR_SPEED))
                         ? ECF_A1R5G5B5
                         : ECF_A8R8G8B8;
            break;
        default:
            format = ECF_A8R8G8B8;
            break;
    }
    if (creationFlags & ETCF_NO_ALPHA_CHANNEL) {
        if (format == ECF_A1R5G5B5) format = ECF_R5G6B5;
        if (format == ECF_A8R8G8B8) format = ECF_R8G8B8;
    }
    return format;
}

u32 getPowerOfTwoAtLeast(u32 value) {
    u32 result = 1;
    while (result < value && result < 0x80000000u) result <<= 1;
    return result < value ? value : result;
}

dimension2di getTextureSizeForImage(const dimension2di& imageSize, bool anySize) {
    // A side of 0 or less is returned unchanged, and prepareImage rejects it.
    if (anySize || imageSize.Width <= 0 || imageSize.Height <= 0) return imageSize;
    return dimension2di(static_cast<s32>(getPowerOfTwoAtLeast(static_cast<u32>(imageSize.Width))),
                        static_cast<s32>(getPowerOfTwoAtLeast(static_cast<u32>(imageSize.Height))));
}

CImageTexture::~CImageTexture() {
    if (m_image) m_image->drop();
}

CImageTexture::EPrepareResult CImageTexture::prepareImage(CImage* image, u32 creationFlags,
                                                          bool anySize, bool mipMaps) {
    // Stored even when the image is then rejected.
    m_hasMipMaps = mipMaps;
    if (!image) return PrepareNoImage;
    m_imageSize = image->getDimension();
    if (m_imageSize.Width <= 0 || m_imageSize.Height <= 0) return PrepareEmptyImage;

    m_textureSize = getTextureSizeForImage(m_imageSize, anySize);
    m_colorFormat = getBestTextureColorFormat(image->getColorFormat(), creationFlags);

    if (m_textureSize == m_imageSize) {
        // Same size: the kept image is made straight from the source in the chosen format.
        m_image = new CImage(CCreationContext(), m_colorFormat, image);
    } else {
        // The picture unscaled in the upper-left corner; the rest stays transparent black.
        m_image = new CImage(CCreationContext(), m_colorFormat, m_textureSize);  // zeroed
        image->copyToImage(m_image, vector2di(0, 0));
    }
    // An image beyond what the engine allocates comes out empty.
    if (m_image->getDimension() != m_textureSize) {
        m_image->drop();
        m_image = nullptr;
        return PrepareEmptyImage;
    }
    return PrepareOk;
}

void CImageTexture::releaseImage() {
    if (!m_image) return;
    // Only the picture's part (m_imageSize) is taken, not the padding up to the texture size.
    m_hitAlpha.take(*m_image, m_imageSize);
    m_image->drop();
    m_image = nullptr;
    // This flag lets isPixelOpaque and lock tell a released image from one never prepared.
    m_imageReleased = true;
}

bool CImageTexture::isPixelOpaque(u32 x, u32 y, u32 alphaThreshold) const {
    if (x >= static_cast<u32>(m_imageSize.Width) || y >= static_cast<u32>(m_imageSize.Height))
        return false;
    // Without an image, a released texture answers from the kept alpha, and one never prepared
    // answers false.
    if (!m_image) return m_imageReleased && m_hitAlpha.isOpaque(x, y, alphaThreshold);
    const u32 alpha = m_image->getPixel(static_cast<s32>(x), static_cast<s32>(y)) >> 24;
    return alpha > alphaThreshold;
}

void* CImageTexture::lock(bool readOnly) {
    // A released image comes back from the card for the lock's length.
    if (!m_image && m_imageReleased && !m_locked) m_image = readImageBack();
    if (!m_image) return nullptr;
    // A read-only lock stays read-only until the unlock, whatever later locks ask.
    m_readOnlyLock = m_readOnlyLock || readOnly;
    m_locked = true;
    return m_image->lock();
}

void CImageTexture::unlock() {
    if (!m_locked) return;
    // Decided before the flags are cleared, because uploadImage runs after them.
    const bool upload = m_image && !m_readOnlyLock;
    m_locked = false;
    m_readOnlyLock = false;
    if (upload) uploadImage(false);
    // Releasing again also drops the image read back for the lock.
    if (m_imageReleased) releaseImage();  // the opacity test follows what was written
}

u32 CImageTexture::getPitch() const {
    if (m_image) return m_image->getPitch();
    // A lock of a released image gives rows of the texture's width.
    return m_imageReleased ? static_cast<u32>(m_textureSize.Width) * (CImage::getBitsPerPixel(m_colorFormat) / 8)
                           : 0;
}

}  // namespace oskel
