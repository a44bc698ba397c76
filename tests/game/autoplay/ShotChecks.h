#pragma once

// The checks of a shot: a frame taken from the screen after it was drawn.

#include <string>

#include "engine/image/CImage.h"
#include "engine/scene/BaseNode.h"

namespace brasquel::autoplay {

// The whole image is one colour (alpha left out).
bool isBlank(const oskel::CImage& image);
// Some pixel inside the rectangle (window pixels, cut to the images) differs between the two
// images of one size. False for images of different sizes, which cannot be compared.
bool differsInside(const oskel::CImage& a, const oskel::CImage& b, const oskel::rectf& rect);
// At least two colours inside the rectangle: something is drawn there, not a flat fill.
bool isVariedInside(const oskel::CImage& image, const oskel::rectf& rect);
// The share (0 to 1) of the pixels inside the rectangle that are near white, as snow is: every
// channel at least WhiteLeast and the channels no further apart than WhiteSpread. 0 for a
// rectangle outside the image.
constexpr oskel::u32 WhiteLeast = 180;
constexpr oskel::u32 WhiteSpread = 48;
double whiteShareInside(const oskel::CImage& image, const oskel::rectf& rect);
// The whole image as a rectangle.
oskel::rectf wholeImage(const oskel::CImage& image);

// Whether a node is drawn where it stands, judged from frames drawn at one game time:
//   frame, bare    every scene, the node shown / hidden;
//   alone, aloneBare
//                  its scene alone (the other scenes hidden), the node shown / hidden: the
//                  pixels these two differ in are the node's picture;
//   below          (optional) its scene and the scenes below it on the stack, the node shown:
//                  for "uncovered", where the frame must show exactly that over the picture.
// The node is drawn when its picture covers some pixels, lies inside its rectangle (grown by
// a small margin for edges and shadows), and shows in the frame: hiding the node changes the
// frame over nearly all of its picture. Uncovered: nothing of another scene is drawn over the
// picture either, not even a translucent veil. A pixel counts as changed when a colour channel
// moves by more than DrawnLeast.
constexpr oskel::u32 DrawnLeast = 24;
// The least picture: this many pixels, or this share of the rectangle if it is less.
constexpr oskel::u32 DrawnLeastPixels = 16;
constexpr double DrawnLeastShare = 0.01;
// The share of the picture that must lie inside the rectangle, and show in the frame.
constexpr double DrawnInsideShare = 0.9;
constexpr double DrawnShownShare = 0.9;
// A veil over at most this share of the picture still counts as uncovered (a stray particle).
constexpr double DrawnCoveredShare = 0.02;
struct SDrawnFrames {
    const oskel::CImage* frame = nullptr;
    const oskel::CImage* bare = nullptr;
    const oskel::CImage* alone = nullptr;
    const oskel::CImage* aloneBare = nullptr;
    const oskel::CImage* below = nullptr;
};
// True when the node of that window rectangle is drawn there (uncovered: and nothing of
// another scene lies over it); why gets the measures, or what is wrong.
bool isDrawnInside(const SDrawnFrames& frames, const oskel::rectf& rect, bool uncovered,
                   std::string& why);

}  // namespace brasquel::autoplay
