#include "engine/video/ITexture.h"

#include <mutex>

#include "engine/image/CImage.h"

namespace oskel {

namespace {

// The live textures, newest first. Textures come and go on the thread that owns the driver, but
// a census may be taken from anywhere.
std::mutex g_censusMutex;
ITexture* g_censusFirst = nullptr;

}  // namespace

// The list's links are kept by the texture itself: a texture costs the census no allocation.
ITexture::ITexture() {
    std::lock_guard<std::mutex> lock(g_censusMutex);
    m_censusNext = g_censusFirst;
    if (g_censusFirst) g_censusFirst->m_censusPrevious = this;
    g_censusFirst = this;
}

ITexture::~ITexture() {
    std::lock_guard<std::mutex> lock(g_censusMutex);
    if (m_censusPrevious)
        m_censusPrevious->m_censusNext = m_censusNext;
    else
        g_censusFirst = m_censusNext;
    if (m_censusNext) m_censusNext->m_censusPrevious = m_censusPrevious;
}

void forEachLiveTexture(void (*visit)(const ITexture& texture, void* user), void* user) {
    std::lock_guard<std::mutex> lock(g_censusMutex);
    for (const ITexture* texture = g_censusFirst; texture; texture = texture->m_censusNext)
        visit(*texture, user);
}

u64 textureUploadedBytes(const ITexture& texture) {
    const dimension2di& size = texture.getSize();
    if (size.Width <= 0 || size.Height <= 0) return 0;
    const u64 level = static_cast<u64>(size.Width) * static_cast<u64>(size.Height) *
                      (CImage::getBitsPerPixel(texture.getColorFormat()) / 8);
    return texture.hasMipMaps() ? level + level / 3 : level;
}

STextureCensus takeTextureCensus() {
    STextureCensus census;
    forEachLiveTexture(
        [](const ITexture& texture, void* user) {
            auto* counted = static_cast<STextureCensus*>(user);
            ++counted->Count;
            counted->Bytes += textureUploadedBytes(texture);
        },
        &census);
    return census;
}

}  // namespace oskel
