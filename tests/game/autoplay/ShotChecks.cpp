/*
 * Pixel checks on frames taken from the screen. Window rectangles become pixel ranges cut to the
 * image, and colours are compared with the top byte (alpha) masked off. isDrawnInside compares
 * five frames of one game time. The pixels that change, in the node's scene drawn alone, when the
 * node is hidden form its picture. The check then measures how much of that picture lies inside
 * the grown rectangle, shows in the full frame and, when uncovered, is drawn over by other scenes.
 * why receives the measures or the failing reason.
 */
#include "tests/game/autoplay/ShotChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/image/CColorConverter.h"
#include "tests/game/autoplay/LiveTree.h"

namespace brasquel::autoplay {

using namespace oskel;

namespace {

constexpr u32 kColourMask = 0x00ffffffu;

// The pixels of the rectangle that lie in the image: [x0, x1) x [y0, y1).
struct SPixelRange {
    s32 x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Starts are floored and ends ceiled, then clamped to [0, size], so partly covered pixels count.
// For x from 10.5 to 20.2 on a 16-wide image, the range is [10, 16). A rectangle wholly outside
// gives an empty range.
SPixelRange rangeOf(const CImage& image, const rectf& rect) {
    const s32 w = image.getDimension().Width, h = image.getDimension().Height;
    auto clamp = [](f32 v, s32 hi) {
        const s32 i = static_cast<s32>(std::floor(v));
        return i < 0 ? 0 : (i > hi ? hi : i);
    };
    return SPixelRange{clamp(rect.UpperLeftCorner.X, w), clamp(rect.UpperLeftCorner.Y, h),
                       clamp(std::ceil(rect.LowerRightCorner.X), w),
                       clamp(std::ceil(rect.LowerRightCorner.Y), h)};
}

}  // namespace

rectf wholeImage(const CImage& image) {
    return rectf(0.0f, 0.0f, static_cast<f32>(image.getDimension().Width),
                 static_cast<f32>(image.getDimension().Height));
}

// An image with no pixels counts as blank.
bool isBlank(const CImage& image) { return !isVariedInside(image, wholeImage(image)); }

bool differsInside(const CImage& a, const CImage& b, const rectf& rect) {
    // Images of different sizes report no difference.
    if (a.getDimension() != b.getDimension()) return false;
    const SPixelRange r = rangeOf(a, rect);
    for (s32 y = r.y0; y < r.y1; ++y)
        for (s32 x = r.x0; x < r.x1; ++x)
            if (((a.getPixel(x, y) ^ b.getPixel(x, y)) & kColourMask) != 0) return true;
    return false;
}

bool isVariedInside(const CImage& image, const rectf& rect) {
    const SPixelRange r = rangeOf(image, rect);
    // An empty range holds no second colour, so it is not varied.
    if (r.empty()) return false;
    const u32 first = image.getPixel(r.x0, r.y0) & kColourMask;
    for (s32 y = r.y0; y < r.y1; ++y)
        for (s32 x = r.x0; x < r.x1; ++x)
            if ((image.getPixel(x, y) & kColourMask) != first) return true;
    return false;
}

double whiteShareInside(const CImage& image, const rectf& rect) {
    const SPixelRange r = rangeOf(image, rect);
    if (r.empty()) return 0.0;
    u64 white = 0;
    for (s32 y = r.y0; y < r.y1; ++y)
        for (s32 x = r.x0; x < r.x1; ++x) {
            const u32 p = image.getPixel(x, y);
            // Red, green and blue come from bits 16, 8 and 0. (200, 190, 230) is white: the lowest
            // is 190 and the spread 40. (255, 255, 100) is not.
            const u32 c[] = {(p >> 16) & 0xffu, (p >> 8) & 0xffu, p & 0xffu};
            const u32 low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
            if (low >= WhiteLeast && high - low <= WhiteSpread) ++white;
        }
    // Not zero, since the range is not empty here.
    const u64 all = static_cast<u64>(r.x1 - r.x0) * static_cast<u64>(r.y1 - r.y0);
    return static_cast<double>(white) / static_cast<double>(all);
}

namespace {

// A colour channel moved by more than DrawnLeast.
bool changed(u32 a, u32 b) {
    // Shifts 0, 8 and 16 cover the three colour channels only. A move of 25 counts as changed, a
    // move of 24 does not.
    for (u32 shift = 0; shift <= 16; shift += 8) {
        const s32 d =
            static_cast<s32>((a >> shift) & 0xffu) - static_cast<s32>((b >> shift) & 0xffu);
        if (d > static_cast<s32>(DrawnLeast) || -d > static_cast<s32>(DrawnLeast)) return true;
    }
    return false;
}

// The pixels of an image row by row, as ARGB (the screen's formats read straight).
class CPixelRows {
public:
    // The image is locked here. isDrawnInside has already checked that lock gives data.
    explicit CPixelRows(const CImage& image)
        : m_data(static_cast<const u8*>(image.lock())),
          m_pitch(image.getPitch()),
          m_bytes(image.getBytesPerPixel()),
          m_format(image.getColorFormat()) {}
    u32 at(s32 x, s32 y) const {
        const u8* p = m_data + static_cast<size_t>(y) * m_pitch + static_cast<size_t>(x) * m_bytes;
        // Three-byte pixels are read in byte order as red, green, blue. Other formats go through
        // CColorConverter::readPixel.
        if (m_format == ECF_R8G8B8)
            return (static_cast<u32>(p[0]) << 16) | (static_cast<u32>(p[1]) << 8) | p[2];
        return CColorConverter::readPixel(p, m_format);
    }

private:
    const u8* m_data;
    u32 m_pitch, m_bytes;
    ECOLOR_FORMAT m_format;
};

std::string percent(double share) {
    // Rounds to the nearest percent: 0.876 gives "88%".
    return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + "%";
}

}  // namespace

bool isDrawnInside(const SDrawnFrames& f, const rectf& rect, bool uncovered, std::string& why) {
    // Without uncovered, frame stands in for below, so the null check passes and below is never
    // compared.
    const CImage* images[] = {f.frame, f.bare, f.alone, f.aloneBare, uncovered ? f.below : f.frame};
    for (const CImage* image : images)
        if (!image || !image->lock() || image->getDimension() != f.frame->getDimension()) {
            why = "the frames to compare are missing or differ in size";
            return false;
        }
    const CPixelRows frame(*f.frame), bare(*f.bare), alone(*f.alone), aloneBare(*f.aloneBare),
        below(uncovered ? *f.below : *f.frame);
    // The rectangle grown for edges, outlines and shadows.
    const f32 marginX = 3.0f + 0.05f * rect.getWidth(), marginY = 3.0f + 0.05f * rect.getHeight();
    const rectf grown(rect.UpperLeftCorner.X - marginX, rect.UpperLeftCorner.Y - marginY,
                      rect.LowerRightCorner.X + marginX, rect.LowerRightCorner.Y + marginY);
    const s32 w = f.frame->getDimension().Width, h = f.frame->getDimension().Height;
    u64 picture = 0, inside = 0, shown = 0, veiled = 0;
    // The bounding box starts inverted and is only printed once the picture has enough pixels.
    s32 x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (s32 y = 0; y < h; ++y)
        for (s32 x = 0; x < w; ++x) {
            if (!changed(alone.at(x, y), aloneBare.at(x, y))) continue;
            ++picture;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            // A pixel counts as inside when its centre lies in the grown rectangle.
            const f32 cx = static_cast<f32>(x) + 0.5f, cy = static_cast<f32>(y) + 0.5f;
            if (cx >= grown.UpperLeftCorner.X && cx <= grown.LowerRightCorner.X &&
                cy >= grown.UpperLeftCorner.Y && cy <= grown.LowerRightCorner.Y)
                ++inside;
            if (changed(frame.at(x, y), bare.at(x, y))) ++shown;
            if (uncovered && changed(frame.at(x, y), below.at(x, y))) ++veiled;
        }
    const double area = static_cast<double>(std::max(0.0f, rect.getWidth())) *
                        static_cast<double>(std::max(0.0f, rect.getHeight()));
    // The least picture is min(DrawnLeastPixels, area times DrawnLeastShare), but at least 1. A 40
    // by 20 rectangle needs 8 pixels, a 100 by 100 one 16, and an empty one 1.
    const u64 least =
        std::max<u64>(1, std::min<u64>(DrawnLeastPixels, static_cast<u64>(area * DrawnLeastShare)));
    const std::string where = " at " + rectText(rect);
    // The checks run in order: nothing drawn, drawn elsewhere, hidden by what lies over it,
    // veiled. The first that fails sets why.
    if (picture < least) {
        why = "it draws nothing" + where + ": hiding it changes " + std::to_string(picture) +
              " pixels of its scene drawn alone (it is empty, transparent or faded out)";
        return false;
    }
    const double insideShare = static_cast<double>(inside) / static_cast<double>(picture);
    const double shownShare = static_cast<double>(shown) / static_cast<double>(picture);
    const double veiledShare = static_cast<double>(veiled) / static_cast<double>(picture);
    const std::string measures = std::to_string(picture) + " pixels of picture, " +
                                 percent(insideShare) + " inside its rectangle, " +
                                 percent(shownShare) + " shown in the frame" +
                                 (uncovered ? ", " + percent(veiledShare) + " covered" : "");
    // On success, why keeps the measures.
    why = measures;
    // Besides the share, the count inside must reach the least picture too.
    if (insideShare < DrawnInsideShare || inside < least) {
        char box[96];
        // The box's end is printed exclusive, one past the last changed pixel.
        std::snprintf(box, sizeof box, "(%d,%d)-(%d,%d)", x0, y0, x1 + 1, y1 + 1);
        why = "it is drawn elsewhere: its picture spans " + std::string(box) +
              ", its rectangle is" + where + " (" + measures + ")";
        return false;
    }
    if (shownShare < DrawnShownShare) {
        why = "what lies over it is drawn instead: hiding it changes only " + percent(shownShare) +
              " of its picture in the frame" + where + " (" + measures + ")";
        return false;
    }
    if (uncovered && veiledShare > DrawnCoveredShare) {
        why = "another scene draws over " + percent(veiledShare) + " of its picture" + where +
              " (" + measures + ")";
        return false;
    }
    return true;
}

}  // namespace brasquel::autoplay
