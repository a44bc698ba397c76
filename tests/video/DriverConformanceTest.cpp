// One set of scenes drawn through the OpenGL, the Direct3D 9 and the Direct3D 8 driver in turn on
// one window of the virtual display, each frame read back with the driver's screen shot after
// the frame's end, and the three pictures compared pixel by pixel: each colour channel within 2
// levels, except a band of one pixel along the edges of rotated or scaled geometry.
//
// Known differences are left out of the comparison:
// - flat-shaded primitives whose vertices have unequal colours (OpenGL takes the last vertex's
//   colour, Direct3D the first's): every flat-shaded primitive here has one colour;
// - stretched images (Direct3D 8 ignores the clip rectangle and samples them texel for texel,
//   Direct3D 9 without the half-texel shift): only the inside of flat-coloured stretched images
//   is compared, and they are drawn without a clip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/image/CImage.h"
#include "engine/platform/Window.h"
#include "engine/platform/d3d/D3DTestControl.h"
#include "engine/video/CMeshBuffer.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/CTextureResource.h"
#include "engine/video/d3d8/CD3D8Driver.h"
#include "engine/video/d3d9/CD3D9Driver.h"
#include "engine/video/opengl/COpenGLDriver.h"
#include "tests/support/TestSupport.h"

using namespace oskel;

namespace {

// The window, each driver's back buffer and each screen shot share this size; onAnEdge also uses
// it as the bounds of the reference picture.
constexpr s32 kWidth = 320;
constexpr s32 kHeight = 240;
// Largest difference allowed in one colour channel, in levels of 0 to 255; it is also the step at
// which onAnEdge sees an edge.
constexpr int kTolerance = 2;

// What a scene draws with, made anew for each driver from the same images.
struct SSceneTextures {
    // Must be set before of() is called. Each scene gets a fresh instance, so each texture is made
    // by the driver that draws it.
    IVideoDriver* driver = nullptr;
    std::vector<CTextureResource*> owned;

    // Takes the image over: it is dropped whether or not the driver made a texture, and a failed
    // texture gives nullptr with nothing added to owned.
    CTextureResource* of(CImage* image) {
        ITexture* texture = driver->createTextureFromImage(image);
        image->drop();
        if (!texture) return nullptr;
        auto* resource = new CTextureResource(CCreationContext(), texture, "conformance");
        texture->drop();
        owned.push_back(resource);
        return resource;
    }
    ~SSceneTextures() {
        for (CTextureResource* r : owned) r->drop();
    }
};

// An image of the size whose pixels come from the function.
CImage* imageOf(s32 w, s32 h, const std::function<u32(s32, s32)>& pixel,
                ECOLOR_FORMAT format = ECF_A8R8G8B8) {
    // The caller must drop the returned image, as of() does; pixel is called once per pixel, row
    // by row from the top.
    auto* image = new CImage(CCreationContext(), format, dimension2di(w, h));
    for (s32 y = 0; y < h; ++y)
        for (s32 x = 0; x < w; ++x) image->setPixel(x, y, pixel(x, y));
    return image;
}

// Four cells of an atlas page: red, green, blue and a half-transparent yellow, with a white
// border of one texel in each cell.
CImage* atlasPage() {
    return imageOf(32, 32, [](s32 x, s32 y) {
        // cx and cy are the texel's place inside its 16 by 16 cell, so border texels sit at 0 or
        // 15. Cells are numbered row by row: texel (20, 5) is in cell 1, the top-right one, and
        // (5, 20) in cell 2, the bottom-left one.
        const s32 cx = x % 16, cy = y % 16;
        if (cx == 0 || cy == 0 || cx == 15 || cy == 15) return 0xFFFFFFFFu;
        const u32 cell[4] = {0xFFE02020u, 0xFF20C040u, 0xFF2040E0u, 0x80E0E020u};
        return cell[(y / 16) * 2 + x / 16];
    });
}

// A glyph-like pattern: an opaque ring on a transparent ground, with a soft edge.
CImage* glyphImage() {
    return imageOf(16, 16, [](s32 x, s32 y) {
        // The distance is taken from the grid's centre (7.5, 7.5). Opaque from 4 to 6,
        // half-transparent from 3 to 4 and from 6 to 7, transparent elsewhere: texel (7, 2) at
        // about 5.5 is opaque, texel (7, 0) at about 7.5 transparent.
        const f32 dx = static_cast<f32>(x) - 7.5f, dy = static_cast<f32>(y) - 7.5f;
        const f32 r = std::sqrt(dx * dx + dy * dy);
        if (r > 7.0f || r < 3.0f) return 0x00FFFFFFu;
        if (r > 6.0f || r < 4.0f) return 0x80FFFFFFu;
        return 0xFFFFFFFFu;
    });
}

// The text node's material: one layer, wrap code 3, no Gouraud shading, no depth.
SMaterial textMaterial(CTextureResource* font, bool trilinear) {
    SMaterial m;
    m.MaterialType = EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA;
    m.LayerCount = 1;
    m.TextureLayer[0].Texture = font;
    m.TextureLayer[0].TextureWrap = 3;
    m.TextureLayer[0].BilinearFilter = true;
    // The text scene draws one row with each setting.
    m.TextureLayer[0].TrilinearFilter = trilinear;
    m.TextureLayer[0].AnisotropicFilter = 255;
    m.GouraudShading = false;
    m.Lighting = false;
    m.ZWriteEnable = false;
    m.ZBuffer = ECFN_NEVER;
    return m;
}

// Wrap and filter stay as SMaterial makes them; the clamped-sprite scene changes them on its own
// copy.
SMaterial spriteMaterial(s32 type, CTextureResource* texture) {
    SMaterial m;
    m.MaterialType = type;
    m.LayerCount = 1;
    m.TextureLayer[0].Texture = texture;
    m.Lighting = false;
    m.ZWriteEnable = false;
    m.ZBuffer = ECFN_NEVER;
    return m;
}

// The rectangle node's material: vertex alpha, no texture layer.
SMaterial rectangleMaterial() {
    SMaterial m;
    m.MaterialType = EMT_TRANSPARENT_VERTEX_ALPHA;
    // With no layer nothing is sampled, so the turns scene also hands this material to the batcher
    // to draw untextured quads.
    m.LayerCount = 0;
    m.Lighting = false;
    m.ZWriteEnable = false;
    m.ZBuffer = ECFN_NEVER;
    return m;
}

// A sprite quad through the batcher: centred at (cx, cy), half sizes, turned by the angle.
void sprite(CQuadBatcher* batcher, const SMaterial& m, f32 cx, f32 cy, f32 hw, f32 hh, f32 angle,
            SColor color, vector2df uv0 = {0, 0}, vector2df uv1 = {1, 1}) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    // at() turns the corner offset (x, y) by the angle and moves it to the centre: at angle 0,
    // centre (30, 30) and half sizes 16, the corners are (14, 14), (46, 14), (46, 46), (14, 46).
    // The texture corners follow in that order, uv0 on the first, uv1 on the third.
    auto at = [&](f32 x, f32 y) { return vector2df(cx + x * c - y * s, cy + x * s + y * c); };
    batcher->addQuadCorners(&m, at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh), uv0,
                            vector2df(uv1.X, uv0.Y), uv1, vector2df(uv0.X, uv1.Y), 0.0f, color);
}

// Where a scene's picture is compared.
struct SCompare {
    bool edgeBand = false;  // leave out pixels on the edges of rotated or scaled geometry
    // Half-open: differences() visits columns and rows from the upper-left corner up to, not
    // including, the lower-right one.
    recti area{0, 0, kWidth, kHeight};
};

struct SScene {
    const char* name;
    SCompare compare;
    // Called once per driver between beginScene and endScene with that driver's fresh textures; an
    // ASSERT inside returns only from the lambda.
    std::function<void(IVideoDriver*, SSceneTextures&)> draw;
};

std::vector<SScene> scenes() {
    std::vector<SScene> list;
    // Compared over the whole window without an edge band, so images at whole positions must match
    // within the tolerance everywhere.
    list.push_back({"images at whole positions", {}, [](IVideoDriver* d, SSceneTextures& t) {
                        CTextureResource* page = t.of(atlasPage());
                        ITexture* tex = page->getTexture();
                        d->draw2DImage(tex, {10, 10}, recti(0, 0, 32, 32));
                        // The image at (55, 10) spans 55 to 87 and 10 to 42; the clip leaves only
                        // its part from 60 to 80 and 15 to 35.
                        const recti clip(60, 15, 80, 35);
                        d->draw2DImage(tex, {55, 10}, recti(0, 0, 32, 32), &clip);
                        d->draw2DImage(tex, {100, 10}, recti(0, 0, 32, 32), nullptr,
                                       SColor(0xFFFFFFFFu), true);
                        d->draw2DImage(tex, {145, 10}, recti(16, 0, 32, 16), nullptr,
                                       SColor(0x80FFFFFFu), true);
                        d->draw2DImage(tex, {190, 10}, recti(0, 16, 16, 32), nullptr,
                                       SColor(0xFF80FF80u), false);
                    }});
    SCompare stretchedArea;
    // The stretched image covers (20, 20) to (100, 70); the compared area keeps two pixels inside
    // each of its sides.
    stretchedArea.area = recti(22, 22, 98, 68);
    list.push_back(
        {"a flat-coloured image stretched", stretchedArea, [](IVideoDriver* d, SSceneTextures& t) {
             CTextureResource* flat = t.of(imageOf(8, 8, [](s32, s32) { return 0xFF3080C0u; }));
             d->draw2DImageStretched(flat->getTexture(), recti(20, 20, 100, 70), recti(0, 0, 8, 8));
         }});
    SCompare band;
    band.edgeBand = true;
    list.push_back(
        {"sprites of one atlas page and of several", band, [](IVideoDriver* d, SSceneTextures& t) {
             // A uv range of half the page picks one 16-texel cell: {0, 0}-{0.5, 0.5} is the
             // top-left cell, {0.5, 0.5}-{1, 1} the bottom-right one.
             CTextureResource* page = t.of(atlasPage());
             CTextureResource* other =
                 t.of(imageOf(8, 8, [](s32 x, s32) { return x < 4 ? 0xFF804020u : 0xFF204080u; }));
             CQuadBatcher* b = d->getQuadBatcher();
             b->reset();
             const SMaterial blend =
                 spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, page);
             const SMaterial add =
                 spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA_ADD, page);
             sprite(b, blend, 30, 30, 16, 16, 0, SColor(0xFFFFFFFFu), {0, 0}, {0.5f, 0.5f});
             sprite(b, blend, 70, 30, 16, 16, 0, SColor(0xFF80FF80u), {0.5f, 0}, {1, 0.5f});
             sprite(b, blend, 110, 30, 16, 16, 0, SColor(0x80FFFFFFu), {0, 0.5f}, {0.5f, 1});
             sprite(b, blend, 150, 30, 16, 16, 0, SColor(0xFFFFFFFFu), {0.5f, 0.5f}, {1, 1});
             sprite(b, blend, 40, 90, 20, 14, 0.6f, SColor(0xFFFFFFFFu), {0, 0}, {0.5f, 0.5f});
             // Half sizes of 24 draw a 16-texel cell over 48 pixels, a scale of 3.
             sprite(b, blend, 100, 90, 24, 24, 0.0f, SColor(0xFFFFFFFFu), {0.5f, 0}, {1, 0.5f});
             sprite(b, add, 160, 90, 16, 16, 0, SColor(0xFF404040u), {0, 0.5f}, {0.5f, 1});
             const SMaterial second =
                 spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, other);
             // Even i uses the second texture and odd i the page, at x 40, 80, 120, 160 and angles
             // 0, 0.3, 0.6, 0.9, so each quad changes the texture the batch draws with.
             for (int i = 0; i < 4; ++i) {
                 sprite(b, i % 2 ? blend : second, 40.0f + i * 40.0f, 160, 12, 12, 0.3f * i,
                        SColor(0xFFFFFFFFu), {0, 0}, {0.5f, 0.5f});
             }
             b->flush();
         }});
    list.push_back({"rectangles, grid lines and fans after a textured batch", band,
                    [](IVideoDriver* d, SSceneTextures& t) {
                        CTextureResource* page = t.of(atlasPage());
                        CQuadBatcher* b = d->getQuadBatcher();
                        b->reset();
                        sprite(b, spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, page),
                               40, 40, 16, 16, 0, SColor(0xFFFFFFFFu), {0.5f, 0.5f}, {1, 1});
                        // Flushed before the direct draws, so they run after a textured batch as
                        // the scene's name says.
                        b->flush();
                        // As the rectangle node draws: its material set, then the rectangle.
                        d->setMaterial(rectangleMaterial());
                        d->draw2DRectangle(SColor(0xFF40A0A0u), recti(80, 20, 140, 60));
                        // Half-transparent and overlapping the first rectangle from (100, 40) to
                        // (140, 60), so blending over an opaque colour is compared too.
                        d->draw2DRectangle(SColor(0x80FF0000u), recti(100, 40, 160, 80));
                        // The selection grid: lines in one colour.
                        for (int i = 0; i <= 4; ++i) {
                            // p runs 180, 195, 210, 225, 240: five vertical and five horizontal
                            // lines bound a four by four grid of 15-pixel cells from (180, 20) to
                            // (240, 80).
                            const f32 p = 180.0f + 15.0f * i;
                            d->draw2DLine({p, 20}, {p, 80}, SColor(0xFFFFFF00u));
                            d->draw2DLine({180, 20.0f + 15.0f * i}, {240, 20.0f + 15.0f * i},
                                          SColor(0xFFFFFF00u));
                        }
                        // A fan of one colour.
                        const S2DVertex fan[5] = {S2DVertex(60, 160, 0, SColor(0xFF8040C0u), 0, 0),
                                                  S2DVertex(20, 120, 0, SColor(0xFF8040C0u), 0, 0),
                                                  S2DVertex(100, 120, 0, SColor(0xFF8040C0u), 0, 0),
                                                  S2DVertex(100, 200, 0, SColor(0xFF8040C0u), 0, 0),
                                                  S2DVertex(20, 200, 0, SColor(0xFF8040C0u), 0, 0)};
                        // Four triangles around vertex 0: (0, 1, 2), (0, 2, 3), (0, 3, 4) and the
                        // closing (0, 4, 1), which together fill the square (20, 120) to (100,
                        // 200).
                        const u16 fanIndices[6] = {0, 1, 2, 3, 4, 1};
                        d->set2DRenderMode();
                        d->drawVertexPrimitiveList(fan, 5, fanIndices, 4, EVT_2D, EPT_TRIANGLE_FAN);
                        // The letterbox bars.
                        d->draw2DRectangle(SColor(0xFF000000u), recti(0, 0, kWidth, 8));
                        d->draw2DRectangle(SColor(0xFF000000u),
                                           recti(0, kHeight - 8, kWidth, kHeight));
                    }});
    list.push_back({"a particle mesh buffer under a world transform", band,
                    [](IVideoDriver* d, SSceneTextures& t) {
                        CTextureResource* glyph = t.of(glyphImage());
                        auto* mesh = new CMeshBuffer();
                        mesh->Material =
                            spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, glyph);
                        for (int i = 0; i < 6; ++i) {
                            // Each quad sits 22 pixels right and 6 down from the one before: quad
                            // 5 spans (120, 40) to (136, 56) before the world transform.
                            const f32 x = 10.0f + 22.0f * i, y = 10.0f + 6.0f * i;
                            // The red channel grows by 0x30 per quad, from 0 for quad 0 to 0xF0
                            // for quad 5; the other channels stay fixed.
                            const SColor c(0xFF000000u | (0x30u * i << 16) | 0x80FFu);
                            const S2DVertex v[4] = {S2DVertex(x, y, 0, c, 0, 0),
                                                    S2DVertex(x + 16, y, 0, c, 1, 0),
                                                    S2DVertex(x + 16, y + 16, 0, c, 1, 1),
                                                    S2DVertex(x, y + 16, 0, c, 0, 1)};
                            const u16 idx[6] = {0, 1, 2, 0, 2, 3};
                            mesh->append(v, 4, idx, 6);
                        }
                        // Six quads of six indices make 36 indices, so 12 triangles.
                        mesh->PrimitiveCount = mesh->getIndexCount() / 3;
                        matrix4 world;
                        world.setTranslation(vector3df(30, 60, 0));
                        // A scale of 1.5 puts quad edges off whole pixels, which is why this scene
                        // compares with the edge band.
                        world.setScale(vector3df(1.5f, 1.5f, 1));
                        d->setTransform(ETS_WORLD, world);
                        d->setMaterial(mesh->Material);
                        d->set2DRenderMode();
                        d->drawMeshBuffer(mesh);
                        // The world transform stays on the driver after the draw, so it goes back
                        // to identity before the next scene.
                        d->setTransform(ETS_WORLD, matrix4());
                        mesh->drop();
                    }});
    list.push_back(
        {"text quads at 1:1 and scaled", band, [](IVideoDriver* d, SSceneTextures& t) {
             CTextureResource* font = t.of(glyphImage());
             CQuadBatcher* b = d->getQuadBatcher();
             b->reset();
             // Each pass draws five 16-pixel quads, one texel to a pixel, and three 32-pixel
             // quads, twice the glyph's size; the first pass's rows start at 20, the second's at
             // 120.
             for (bool trilinear : {false, true}) {
                 const SMaterial m = textMaterial(font, trilinear);
                 const f32 top = trilinear ? 120.0f : 20.0f;
                 for (int i = 0; i < 5; ++i)
                     sprite(b, m, 20.0f + 16.0f * i, top + 8, 8, 8, 0, SColor(0xFFFFFFFFu));
                 for (int i = 0; i < 3; ++i)
                     sprite(b, m, 140.0f + 40.0f * i, top + 40, 16, 16, 0, SColor(0xFF80C0FFu));
             }
             b->flush();
         }});
    // Images, batches and clipped text in turns, with no batcher reset between them: a batch
    // drawn after an image must leave the image's mode, and text clipped by planes must keep
    // to its rectangle.
    list.push_back(
        {"images, batches and clipped text in turns", band, [](IVideoDriver* d, SSceneTextures& t) {
             CTextureResource* page = t.of(atlasPage());
             CTextureResource* font = t.of(glyphImage());
             ITexture* tex = page->getTexture();
             CQuadBatcher* b = d->getQuadBatcher();
             b->reset();
             d->draw2DImage(tex, {10, 10}, recti(0, 0, 32, 32));
             // An untextured quad through the batcher right after an image draw.
             sprite(b, rectangleMaterial(), 70, 26, 16, 16, 0, SColor(0xFF20E040u));
             b->flush();
             d->draw2DImage(tex, {100, 10}, recti(0, 16, 16, 32), nullptr, SColor(0xFFFFFFFFu),
                            true);
             sprite(b, spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, page), 150, 26,
                    16, 16, 0, SColor(0xFFFFFFFFu), {0.5f, 0}, {1, 0.5f});
             b->flush();
             d->draw2DImage(tex, {190, 10}, recti(16, 16, 32, 32));
             // A line of text cut to the rectangle (30, 80) - (110, 92), as the text node clips.
             d->setClipPlane(0, plane3df(vector3df(0.0f, 1.0f, 0.0f), -80.0f), true);
             d->setClipPlane(1, plane3df(vector3df(0.0f, -1.0f, 0.0f), 92.0f), true);
             d->setClipPlane(2, plane3df(vector3df(1.0f, 0.0f, 0.0f), -30.0f), true);
             d->setClipPlane(3, plane3df(vector3df(-1.0f, 0.0f, 0.0f), 110.0f), true);
             // The eight quads span y 78 to 94 and x 12 to 140: the first lies wholly left of 30
             // and the last wholly right of 110, so the planes cut on every side.
             for (int i = 0; i < 8; ++i)
                 sprite(b, textMaterial(font, false), 20.0f + 16.0f * i, 86, 8, 8, 0,
                        SColor(0xFFFFFFFFu));
             b->flush();
             // The planes stay on the driver until disabled, so without this the last image, the
             // last quad and later scenes would be clipped.
             for (u32 i = 0; i < 4; ++i) d->enableClipPlane(i, false);
             d->draw2DImage(tex, {10, 120}, recti(0, 0, 16, 16));
             sprite(b, rectangleMaterial(), 80, 128, 30, 8, 0, SColor(0xFFE0E020u));
             b->flush();
         }});
    // A flat picture stretched by a sprite that clamps at its edges: the same colour up to the
    // sprite's sides, with no border colour filtered in.
    SCompare insideSprite;
    // The sprite covers (20, 20) to (100, 80); the compared area stops one pixel inside each side.
    insideSprite.area = recti(21, 21, 99, 79);
    list.push_back({"a stretched sprite clamped at its edges", insideSprite,
                    [](IVideoDriver* d, SSceneTextures& t) {
                        CTextureResource* flat =
                            t.of(imageOf(8, 8, [](s32, s32) { return 0xFFC08030u; }));
                        SMaterial m = spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, flat);
                        m.TextureLayer[0].TextureWrap = ETW_CLAMP;
                        m.TextureLayer[0].BilinearFilter = true;
                        CQuadBatcher* b = d->getQuadBatcher();
                        b->reset();
                        sprite(b, m, 60, 50, 40, 30, 0, SColor(0xFFFFFFFFu));
                        b->flush();
                    }});
    list.push_back({"16-bit textures", {}, [](IVideoDriver* d, SSceneTextures& t) {
                        // Only this texture is made 16-bit: the flags go back to the 32-bit
                        // setting right after, which later scenes on the same driver rely on.
                        d->setTextureCreationFlag(ETCF_ALWAYS_32_BIT, false);
                        d->setTextureCreationFlag(ETCF_ALWAYS_16_BIT, true);
                        CTextureResource* low = t.of(imageOf(16, 16, [](s32 x, s32 y) {
                            // A checkerboard: odd x + y gives an opaque texel, even a fully
                            // transparent one, so the one alpha bit of A1R5G5B5 keeps both exact.
                            return (x + y) % 2 ? 0xFFF80000u : 0x00000000u;
                        }));
                        d->setTextureCreationFlag(ETCF_ALWAYS_16_BIT, false);
                        d->setTextureCreationFlag(ETCF_ALWAYS_32_BIT, true);
                        EXPECT_EQ(low->getTexture()->getColorFormat(), ECF_A1R5G5B5);
                        d->draw2DImage(low->getTexture(), {20, 20}, recti(0, 0, 16, 16), nullptr,
                                       SColor(0xFFFFFFFFu), true);
                        CQuadBatcher* b = d->getQuadBatcher();
                        b->reset();
                        sprite(b, spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, low),
                               80, 28, 8, 8, 0, SColor(0xFFFFFFFFu));
                        b->flush();
                    }});
    list.push_back({"a render target drawn into, read back and drawn",
                    {},
                    [](IVideoDriver* d, SSceneTextures& t) {
                        CTextureResource* page = t.of(atlasPage());
                        // The target is 64 by 64: the two rectangles cover rows 0 to 31 and 32 to
                        // 63 in full, and the atlas cell lands on (16, 16) to (32, 32).
                        ITexture* target = d->createRenderTargetTexture({64, 64});
                        ASSERT_NE(target, nullptr);
                        ASSERT_TRUE(d->setRenderTarget(target, true, true, SColor(0xFF000000u)));
                        // Red over blue: the top half red.
                        d->setMaterial(rectangleMaterial());
                        d->draw2DRectangle(SColor(0xFFFF0000u), recti(0, 0, 64, 32));
                        d->draw2DRectangle(SColor(0xFF0000FFu), recti(0, 32, 64, 64));
                        d->draw2DImage(page->getTexture(), {16, 16}, recti(0, 0, 16, 16));
                        ASSERT_TRUE(d->setRenderTarget(nullptr, false, false));
                        // Read back by lock: rows from the top in every driver.
                        const auto* rows = static_cast<const u8*>(target->lock(true));
                        ASSERT_NE(rows, nullptr);
                        // Rows advance by the texture's pitch.
                        const u32 pitch = target->getPitch();
                        EXPECT_GE(pitch, 64u * 4u);
                        auto red = [&](s32 y) {
                            u32 p = 0;
                            // Pixel x = 4 of row y at four bytes a pixel; memcpy reads it whatever
                            // the alignment, and bits 16 to 23 are taken as red, in A8R8G8B8
                            // order.
                            std::memcpy(&p, rows + static_cast<size_t>(y) * pitch + 4 * 4, 4);
                            return (p >> 16) & 0xFFu;
                        };
                        // Row 2 lies in the red half and row 60 in the blue one, both left of the
                        // atlas cell, so a picture read upside down fails both checks.
                        EXPECT_GT(red(2), 200u);
                        EXPECT_LT(red(60), 50u);
                        target->unlock();
                        // Drawn as an image and as a sprite: right side up.
                        d->draw2DImage(target, {20, 20}, recti(0, 0, 64, 64));
                        CQuadBatcher* b = d->getQuadBatcher();
                        b->reset();
                        auto* resource = new CTextureResource(CCreationContext(), target, "target");
                        // Kept in owned so the scene's SSceneTextures drops it after the screen
                        // shot; the drop below gives up createRenderTargetTexture's reference.
                        t.owned.push_back(resource);
                        sprite(b,
                               spriteMaterial(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, resource),
                               150, 52, 32, 32, 0, SColor(0xFFFFFFFFu));
                        b->flush();
                        target->drop();
                    }});
    return list;
}

struct SDriverKind {
    s32 type;
    const char* name;
};
// Index 0, OpenGL, draws the reference picture that the other two drivers are compared against.
const SDriverKind kDrivers[] = {
    {DriverOpenGL, "OpenGL"}, {DriverDirect3D9, "Direct3D 9"}, {DriverDirect3D8, "Direct3D 8"}};

IVideoDriver* makeDriver(s32 type, platform::CWindow& window) {
    SDeviceParameters p;
    p.driverType = type;
    p.windowSize = {kWidth, kHeight};
    p.bits = 32;
    p.zBufferBits = 24;
    p.vsync = false;
    p.windowId = window.nativeHandle();
    if (type == DriverDirect3D9) return createDirect3D9Driver(p, nullptr);
    if (type == DriverDirect3D8) return createDirect3D8Driver(p, nullptr);
    return createOpenGLDriver(p, nullptr);
}

// Pixels that differ from a neighbour in the reference: the edges of its geometry.
bool onAnEdge(const CImage& image, s32 x, s32 y) {
    // Looks at the 3 by 3 block around the pixel, skipping neighbours outside the window, and
    // compares only the low three bytes, leaving alpha out. A pixel on each side of a colour
    // boundary counts.
    const u32 centre = image.getPixel(x, y);
    for (s32 dy = -1; dy <= 1; ++dy)
        for (s32 dx = -1; dx <= 1; ++dx) {
            const s32 nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
            const u32 other = image.getPixel(nx, ny);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((centre >> shift) & 0xFF) -
                             static_cast<int>((other >> shift) & 0xFF)) > kTolerance)
                    return true;
        }
    return false;
}

// The pixels of the picture that differ from the reference beyond the tolerance, as text; the
// count in `differing`.
std::string differences(const CImage& reference, const CImage& picture, const SCompare& compare,
                        int& differing) {
    // Each pixel of the area counts once; only the first five differing ones are written out, as "
    // (x, y): picture against reference;", while the count goes on.
    differing = 0;
    std::string first;
    for (s32 y = compare.area.UpperLeftCorner.Y; y < compare.area.LowerRightCorner.Y; ++y)
        for (s32 x = compare.area.UpperLeftCorner.X; x < compare.area.LowerRightCorner.X; ++x) {
            const u32 a = reference.getPixel(x, y), b = picture.getPixel(x, y);
            bool same = true;
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                             static_cast<int>((b >> shift) & 0xFF)) > kTolerance)
                    same = false;
            // The edge test runs only for a pixel that already differs, and only when the scene
            // asks for the band.
            if (same || (compare.edgeBand && onAnEdge(reference, x, y))) continue;
            if (++differing <= 5) {
                char text[96];
                std::snprintf(text, sizeof text, " (%d, %d): %08X against %08X;", x, y, b, a);
                first += text;
            }
        }
    return first;
}

TEST(DriverConformance, TheThreeDriversDrawTheSamePixels) {
    if (!platform::startVideo()) OSKEL_SKIP_WITHOUT_DISPLAY("no video on the display");
    d3d::D3DTestControl::reset();
    const std::vector<SScene> list = scenes();
    // pictures[driver][scene]
    std::vector<std::vector<CImage*>> pictures(3, std::vector<CImage*>(list.size(), nullptr));
    {
        // The window lives only in this block, so it is gone before the pictures are compared and
        // before stopVideo.
        platform::CWindow window;
        ASSERT_TRUE(window.create("Driver conformance", kWidth, kHeight, false, false))
            << "no window";
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(kDrivers[k].name);
            IVideoDriver* driver = makeDriver(kDrivers[k].type, window);
            ASSERT_NE(driver, nullptr) << "no " << kDrivers[k].name << " driver";
            // Set once per driver before any scene; the 16-bit scene switches them only around its
            // one texture.
            driver->setTextureCreationFlag(ETCF_ALWAYS_32_BIT, true);
            driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, true);
            // A user of screen shots registers before the frames it takes.
            driver->addScreenShotUser();
            for (size_t s = 0; s < list.size(); ++s) {
                SCOPED_TRACE(list[s].name);
                // Declared inside the loop so the scene's resources are dropped after its screen
                // shot and before the next scene.
                SSceneTextures textures;
                textures.driver = driver;
                ASSERT_TRUE(driver->beginScene(true, true, SColor(0xFF203040u)));
                // A default material before each scene, so no scene starts from the state the one
                // before it left.
                driver->setMaterial(SMaterial());
                list[s].draw(driver, textures);
                ASSERT_TRUE(driver->endScene());
                pictures[k][s] = driver->createScreenShot();
                ASSERT_NE(pictures[k][s], nullptr);
                ASSERT_EQ(pictures[k][s]->getDimension(), dimension2di(kWidth, kHeight));
            }
            driver->removeScreenShotUser();
            driver->drop();
        }
    }
    for (size_t s = 0; s < list.size(); ++s) {
        // Something was drawn: the picture is not the clear colour alone.
        int drawn = 0;
        SCompare whole;
        const CImage* reference = pictures[0][s];
        // An image of only the clear colour given to beginScene; more than 50 reference pixels
        // must differ from it, so a scene that drew nothing cannot pass by matching in all three
        // drivers.
        CImage* cleared = imageOf(kWidth, kHeight, [](s32, s32) { return 0xFF203040u; });
        differences(*cleared, *reference, whole, drawn);
        cleared->drop();
        EXPECT_GT(drawn, 50) << list[s].name << ": nothing drawn";
        // k = 1 is Direct3D 9 and k = 2 Direct3D 8, each checked against OpenGL with the scene's
        // own area and edge band.
        for (size_t k = 1; k < 3; ++k) {
            int differing = 0;
            const std::string text =
                differences(*reference, *pictures[k][s], list[s].compare, differing);
            EXPECT_EQ(differing, 0)
                << list[s].name << ", " << kDrivers[k].name << " against OpenGL:" << text;
        }
    }
    for (auto& row : pictures)
        for (CImage* image : row)
            if (image) image->drop();
    platform::stopVideo();
    d3d::D3DTestControl::reset();
}

}  // namespace
