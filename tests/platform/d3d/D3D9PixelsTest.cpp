// What Direct3D 9 draws, read back from the back buffer: texel mapping, culling, flat shading,
// the texture stages, addressing and filtering.

#include <algorithm>
#include <cmath>

#include "tests/platform/d3d/D3DTestSupport.h"

using namespace oskel;
using namespace oskel::d3d;
using namespace oskel::d3d::test;

namespace {

using D3D9Pixels = D3DWindowSuite;

// The clear colour for the texel-mapping test: red 0x10, green 0x20, blue 0x30. The edge checks
// compare against it with no tolerance, since no drawing should reach those pixels.
constexpr D3DCOLOR kClear = 0xFF102030u;

// The quad runs from (10, 20) to (18, 28), exactly 8 by 8 pixels for the 8 by 8 texture, so each
// texel must land on one pixel. The same draw is checked under point and under linear filtering,
// and the pixel row and column on every side of the quad must keep the clear colour.
TEST_F(D3D9Pixels, AQuadAtWholeCoordinatesMapsTexelsOneToOne) {
    // Each texel its own colour; linear filtering would mix them at once if texel and pixel
    // centres did not meet.
    std::vector<uint32_t> texels;
    // Red and green grow by 30 per texel, while blue falls by 10 per column and 5 per row. Every
    // channel stays inside 0 to 255 (texel (7, 7) is 210, 210, 95), and neighbouring texels differ
    // by far more than the tolerance of 1 used below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels.push_back(D3DCOLOR_ARGB(255, x * 30, y * 30, 200 - x * 10 - y * 5));
    IDirect3DTexture9* t = texture(8, 8, texels);
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
        // The vertex colour is white, so combining it with the texel in the stage leaves the texel
        // unchanged.
        ASSERT_EQ(quad(10, 20, 18, 28, 0xFFFFFFFFu), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        const std::vector<uint32_t> back = backBuffer();
        // Indexes the back buffer read above row by row, with the back buffer's Width as the row
        // length.
        auto at = [&](int x, int y) { return pixelOf(back[static_cast<size_t>(y) * Width + x]); };
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const SPixel want = pixelOf(texels[static_cast<size_t>(y) * 8 + x]);
                // Texel (x, y) is expected at pixel (10 + x, 20 + y), within 1 per channel.
                EXPECT_TRUE(near(at(10 + x, 20 + y), want.r, want.g, want.b, 1)) << x << ", " << y;
            }
        // Nothing beyond the quad's edges.
        for (int i = 0; i < 8; ++i) {
            // Column 9 lies just left of the quad and column 18 just right of it, since the quad's
            // right edge at 18 is not filled. Row 19 lies above and row 28 below. Any bleed from a
            // half-pixel offset would colour these.
            EXPECT_TRUE(near(at(9, 20 + i), 0x10, 0x20, 0x30, 0));
            EXPECT_TRUE(near(at(18, 20 + i), 0x10, 0x20, 0x30, 0));
            EXPECT_TRUE(near(at(10 + i, 19), 0x10, 0x20, 0x30, 0));
            EXPECT_TRUE(near(at(10 + i, 28), 0x10, 0x20, 0x30, 0));
        }
    }
    // The texture is taken off stage 0 before its reference is released, so no stage is left bound
    // to it.
    device->SetTexture(0, nullptr);
    t->Release();
}

// Each cull mode draws one triangle of each winding in the same frame. D3DCULL_CW removes the
// clockwise triangle and D3DCULL_CCW the counter-clockwise one.
TEST_F(D3D9Pixels, BothWindingsUnderEachCullMode) {
    setUp2D();
    // Clockwise on the screen (y grows downwards) on the left, counter-clockwise on the right.
    const SVertex triangles[6] = {
        {10, 10, 0, 0xFFFF0000u, 0, 0},  {50, 10, 0, 0xFFFF0000u, 0, 0},
        {10, 50, 0, 0xFFFF0000u, 0, 0},  {110, 10, 0, 0xFF00FF00u, 0, 0},
        {110, 50, 0, 0xFF00FF00u, 0, 0}, {150, 10, 0, 0xFF00FF00u, 0, 0},
    };
    // Which winding each cull mode is expected to leave on screen. The pixel checks compare
    // against these flags both ways, so a triangle that should be culled must also be absent.
    const struct {
        DWORD cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    // SELECTARG2 leaves the colour to the stage's second argument. No texture is bound, and the
    // checks expect the pure vertex colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cull);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(SVertex)),
                  D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Pixel (15, 15) lies inside the left triangle (x and y at least 10, x + y at most 60),
        // and (115, 15) lies inside the right one. On a black clear, EXPECT_EQ against the flag
        // also fails when a culled triangle was drawn.
        EXPECT_EQ(near(pixel(15, 15), 255, 0, 0, 1), c.clockwiseDrawn);
        EXPECT_EQ(near(pixel(115, 15), 0, 255, 0, 1), c.counterClockwiseDrawn);
    }
}

TEST_F(D3D9Pixels, FlatShadingTakesTheFirstVertex) {
    setUp2D();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // A list of two triangles and a strip of two: each triangle takes its own first vertex.
    const SVertex list[6] = {
        {10, 10, 0, 0xFFFF0000u, 0, 0},  {60, 10, 0, 0xFF00FF00u, 0, 0},
        {10, 60, 0, 0xFF0000FFu, 0, 0},  {80, 10, 0, 0xFF00FF00u, 0, 0},
        {130, 10, 0, 0xFFFF0000u, 0, 0}, {80, 60, 0, 0xFF0000FFu, 0, 0},
    };
    // Strip vertex order is blue, red, green, white. The first triangle (0, 1, 2) flat-shades blue
    // and the second (1, 2, 3) red, as the later checks expect.
    const SVertex strip[4] = {
        {150, 10, 0, 0xFF0000FFu, 0, 0},
        {200, 10, 0, 0xFFFF0000u, 0, 0},
        {150, 60, 0, 0xFF00FF00u, 0, 0},
        {200, 60, 0, 0xFFFFFFFFu, 0, 0},
    };
    for (DWORD shade : {D3DSHADE_FLAT, D3DSHADE_GOURAUD}) {
        SCOPED_TRACE(shade);
        device->SetRenderState(D3DRS_SHADEMODE, shade);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(SVertex)), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SVertex)), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Worked example for the first list triangle, with red at (10, 10), green at (60, 10) and
        // blue at (10, 60). Pixel (50, 14) has weights 0.12, 0.8 and 0.08, so Gouraud red is about
        // 31, far outside the tolerance of 2, while flat shading gives 255. EXPECT_EQ against the
        // flag thus checks both modes.
        const bool flat = shade == D3DSHADE_FLAT;
        // Near the second and third corners, where smooth shading differs most.
        EXPECT_EQ(near(pixel(50, 14), 255, 0, 0, 2), flat);
        EXPECT_EQ(near(pixel(14, 50), 255, 0, 0, 2), flat);
        // The second list triangle starts with green, so flat shading gives green even near its
        // red second corner (130, 10) and its blue third corner (80, 60).
        EXPECT_EQ(near(pixel(120, 14), 0, 255, 0, 2), flat);
        EXPECT_EQ(near(pixel(84, 50), 0, 255, 0, 2), flat);
        // The strip's second triangle (1, 2, 3) starts at vertex 1.
        EXPECT_TRUE(near(pixel(152, 20), 0, 0, 255, flat ? 2 : 255));
        // The tolerance of 255 above accepts any colour under Gouraud, so only flat shading is
        // held to blue there. (196, 56) lies in the second strip triangle near the white last
        // vertex, so it is red only if that triangle takes vertex 1.
        EXPECT_EQ(near(pixel(196, 56), 255, 0, 0, 2), flat);
    }
}

// The stage table: a known texture colour and diffuse colour through each operation.
TEST_F(D3D9Pixels, EachStageOperationGivesItsPixel) {
    // T and D hold the texel and diffuse colours as fractions in the order alpha, red, green,
    // blue, matching the bytes of texel 0x804080C0 and diffuse 0xC0804020. The channel functions
    // are called with 1 to 3 for red, green and blue; index 0 is alpha.
    const double T[4] = {0x80 / 255.0, 0x40 / 255.0, 0x80 / 255.0, 0xC0 / 255.0};  // a, r, g, b
    const double D[4] = {0xC0 / 255.0, 0x80 / 255.0, 0x40 / 255.0, 0x20 / 255.0};
    const D3DCOLOR texel = 0x804080C0u, diffuse = 0xC0804020u;
    // A 4 by 4 texture of one colour, so every sample gives the texel whatever the filter or
    // coordinates.
    IDirect3DTexture9* t = texture(4, 4, std::vector<uint32_t>(16, texel));
    ASSERT_NE(t, nullptr);

    // Keeps an expected value inside 0 to 1, the range an 8-bit channel can store, before it is
    // scaled to 255.
    auto clamp = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    struct Case {
        const char* name;
        DWORD op;
        DWORD arg1, arg2;
        // Computes the expected value of channel c, in 0 to 1, from the texel fractions t and the
        // diffuse fractions d.
        double (*channel)(const double* t, const double* d, int c);
    };
    // The expected results assume stage 0, where CURRENT is the diffuse colour. Hence SELECTARG1
    // of CURRENT and DISABLE expect the diffuse, and BLENDCURRENTALPHA blends by the diffuse
    // alpha. For ADD the expected pixel is 0x40 + 0x80 = 192 red, 0x80 + 0x40 = 192 green and 0xC0
    // + 0x20 = 224 blue.
    const Case cases[] = {
        {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] * d[c]; }},
        {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return 2 * t[c] * d[c]; }},
        {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return 4 * t[c] * d[c]; }},
        {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] + d[c]; }},
        {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] + d[c] - 0.5; }},
        {"SELECTARG1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double*, int c) { return t[c]; }},
        {"SELECTARG2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double*, const double* d, int c) { return d[c]; }},
        {"SELECTARG1 of CURRENT", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE,
         [](const double*, const double* d, int c) { return d[c]; }},
        {"BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] * d[0] + d[c] * (1 - d[0]); }},
        {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] * t[0] + d[c] * (1 - t[0]); }},
        {"BLENDCURRENTALPHA", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double* t, const double* d, int c) { return t[c] * d[0] + d[c] * (1 - d[0]); }},
        {"DISABLE", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         [](const double*, const double* d, int c) { return d[c]; }},
    };
    setUp2D();
    device->SetTexture(0, t);
    // Alpha is held at the diffuse alpha for all colour cases, so each case changes only the
    // colour operation and its two arguments.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 16, 16, diffuse), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Worked example for MODULATE2X blue: 2 × 0xC0/255 × 0x20/255 ≈ 0.189, and times 255 that
        // is ≈ 48.2, rounded to 48. The pixel at the quad's centre must be within 3 of it.
        const int r = static_cast<int>(std::lround(clamp(c.channel(T, D, 1)) * 255));
        const int g = static_cast<int>(std::lround(clamp(c.channel(T, D, 2)) * 255));
        const int b = static_cast<int>(std::lround(clamp(c.channel(T, D, 3)) * 255));
        EXPECT_TRUE(near(pixel(8, 8), r, g, b, 3));
    }

    // The alpha operations, read from the back buffer's alpha.
    struct AlphaCase {
        const char* name;
        DWORD op;
        int alpha;
    };
    // SELECTARG1 takes the texture alpha 0x80. SELECTARG2 and DISABLE give the diffuse alpha 0xC0,
    // ALPHAARG2 still being the diffuse set above. MODULATE gives 0x80 × 0xC0 / 255 ≈ 96. ADD
    // gives 0x80 + 0xC0 = 320, held at 255.
    const AlphaCase alphas[] = {
        {"SELECTARG1", D3DTOP_SELECTARG1, 0x80},
        {"SELECTARG2", D3DTOP_SELECTARG2, 0xC0},
        {"MODULATE", D3DTOP_MODULATE, static_cast<int>(std::lround(T[0] * D[0] * 255))},
        {"ADD", D3DTOP_ADD, 255},
        {"DISABLE", D3DTOP_DISABLE, 0xC0},
    };
    // Colour now just selects the texture. The alpha cases vary only ALPHAOP, with argument 1 the
    // texture and argument 2 still the diffuse.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    for (const AlphaCase& c : alphas) {
        SCOPED_TRACE(c.name);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Cleared with alpha 0, so the alpha read at (8, 8) can only come from the drawn quad.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 16, 16, diffuse), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_NEAR(pixel(8, 8).a, c.alpha, 3);
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

// Stage 0 selects the red texture and stage 1 modulates the half-grey texture with stage 0's
// result, expecting 255 × 0x80 / 255 = 128 red. A second quad, drawn after stage 1 is disabled,
// must show stage 0's red alone.
TEST_F(D3D9Pixels, SecondStageWorksOnTheFirstStagesResult) {
    IDirect3DTexture9* red = texture(2, 2, std::vector<uint32_t>(4, 0xFFFF0000u));
    IDirect3DTexture9* half = texture(2, 2, std::vector<uint32_t>(4, 0xFF808080u));
    ASSERT_NE(red, nullptr);
    ASSERT_NE(half, nullptr);
    setUp2D();
    device->SetTexture(0, red);
    device->SetTexture(1, half);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1 reads the vertices' first coordinate set, the same set as stage 0.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(quad(0, 0, 16, 16, 0xFFFFFFFFu), D3D_OK);
    // With stage 1 off, stage 0's result alone.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    ASSERT_EQ(quad(20, 0, 36, 16, 0xFFFFFFFFu), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(near(pixel(8, 8), 128, 0, 0, 3));
    EXPECT_TRUE(near(pixel(28, 8), 255, 0, 0, 1));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    red->Release();
    half->Release();
}

// No texture is bound to stage 0. The test expects every listed operation, even those naming the
// texture as an argument, to give the diffuse colour 0x40, 0x60, 0x80 unchanged.
TEST_F(D3D9Pixels, AStageWithoutATexturePassesItsInputThrough) {
    setUp2D();
    const D3DCOLOR diffuse = 0xFF406080u;
    for (DWORD op : {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SELECTARG1, D3DTOP_BLENDTEXTUREALPHA}) {
        SCOPED_TRACE(op);
        device->SetTextureStageState(0, D3DTSS_COLOROP, op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 16, 16, diffuse), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_TRUE(near(pixel(8, 8), 0x40, 0x60, 0x80, 1));
    }
    // A second stage without a texture passes the first one's result on, also when adding.
    IDirect3DTexture9* green = texture(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
    ASSERT_NE(green, nullptr);
    // Stage 0 selects a green texture, and stage 1 adds TEXTURE to CURRENT with no texture bound
    // on stage 1. The result must stay pure green.
    device->SetTexture(0, green);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(quad(0, 0, 16, 16, diffuse), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(near(pixel(8, 8), 0, 255, 0, 1));
    device->SetTexture(0, nullptr);
    green->Release();
}

// ADDSMOOTH is expected to draw as a modulation of the half-grey texture with the diffuse
// 0x804020: 0x80 × 0x80 / 255 ≈ 0x40, 0x40 gives 0x20 and 0x20 gives 0x10. The warning must be
// logged once even though the stage is set up for ADDSMOOTH in two passes.
TEST_F(D3D9Pixels, AnOperationWithoutAnOpenGLFormDrawsAsModulateAndLogsOnce) {
    IDirect3DTexture9* t = texture(2, 2, std::vector<uint32_t>(4, 0xFF808080u));
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    // Collects log lines from here on; the count at the end reads them.
    oskel::test::LogCapture logs;
    for (int pass = 0; pass < 2; ++pass) {
        // Switching the operation back and forth makes the stage be worked out again.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Drawn only so the stage is used under MODULATE. The Clear after the switch wipes it
        // before the pixel is read.
        ASSERT_EQ(quad(0, 0, 4, 4, 0xFF804020u), D3D_OK);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSMOOTH);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 16, 16, 0xFF804020u), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_TRUE(near(pixel(8, 8), 0x40, 0x20, 0x10, 2));
    }
    const std::string text = "Direct3D layer: texture colour operation " +
                             std::to_string(D3DTOP_ADDSMOOTH) +
                             " has no OpenGL form; it is drawn as a modulation.";
    // Counts exact matches of the message, which carries the operation's numeric value. A count of
    // two would mean the warning was repeated on the second pass.
    EXPECT_EQ(std::count_if(logs.lines().begin(), logs.lines().end(),
                            [&](const oskel::test::LogCapture::Line& l) { return l.text == text; }),
              1);
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Pixels, EachAddressingMode) {
    // Red, green / blue, white; u and v run from -0.5 to 1.5 over 32 pixels, so the texture lies
    // in the middle 16 pixels and each texel covers 8.
    IDirect3DTexture9* t = texture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Alpha also comes from the texture, so the border case's transparent black reaches the back
    // buffer's alpha, where it can be told apart from the opaque grey clear.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    struct Case {
        const char* name;
        DWORD mode;
        uint32_t left, right;  // what lies left of and right of the texture in its top row
    };
    // Worked example, with u = -0.5 + 2 × (x + 0.5) / 32 at a pixel centre. Pixel 4 gives u ≈
    // -0.22, which wraps to 0.78 (green), clamps to 0 (red) and mirrors to 0.22 (red). Pixel 28
    // gives u ≈ 1.28, which wraps to 0.28 (red), clamps to 1 (green) and mirrors to 0.72 (green).
    // Row 12 has v ≈ 0.28, in the top row.
    const Case cases[] = {
        {"WRAP", D3DTADDRESS_WRAP, 0xFF00FF00u, 0xFFFF0000u},
        {"CLAMP", D3DTADDRESS_CLAMP, 0xFFFF0000u, 0xFF00FF00u},
        {"MIRROR", D3DTADDRESS_MIRROR, 0xFFFF0000u, 0xFF00FF00u},
        {"BORDER", D3DTADDRESS_BORDER, 0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.mode);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 32, 32, 0xFFFFFFFFu, -0.5f, -0.5f, 1.5f, 1.5f), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Pixel 12 lies in the texture's top-left texel, which must be exactly opaque red in every
        // mode.
        const SPixel inside = pixel(12, 12), left = pixel(4, 12), right = pixel(28, 12);
        EXPECT_TRUE(near(inside, 255, 0, 0, 0, 255));
        const SPixel wantLeft = pixelOf(c.left), wantRight = pixelOf(c.right);
        EXPECT_TRUE(near(left, wantLeft.r, wantLeft.g, wantLeft.b, 0, wantLeft.a));
        EXPECT_TRUE(near(right, wantRight.r, wantRight.g, wantRight.b, 0, wantRight.a));
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Pixels, PointAgainstLinearMagnification) {
    // Black and white, stretched over 64 pixels: point sampling keeps the halves, linear
    // filtering grades between the texel centres at 16 and 48.
    IDirect3DTexture9* t = texture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Clamping u keeps the linear filter from reaching round to the other texel at the quad's
    // ends. Pixels before 16 thus stay black and those after 48 stay white.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // No Clear is needed, since the 64 by 4 quad covers every pixel that is read.
        ASSERT_EQ(quad(0, 0, 64, 4, 0xFFFFFFFFu), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        const std::vector<uint32_t> back = backBuffer();
        // Reads the red channel of row 2, inside the 4-pixel-high quad.
        auto red = [&](int x) { return pixelOf(back[static_cast<size_t>(2) * Width + x]).r; };
        if (filter == D3DTEXF_POINT) {
            for (int x = 0; x < 32; ++x) EXPECT_EQ(red(x), 0) << x;
            for (int x = 32; x < 64; ++x) EXPECT_EQ(red(x), 255) << x;
        } else {
            // Pixels 10 and 54 lie outside the two texel centres, so they read as black and white.
            EXPECT_LE(red(10), 1);
            EXPECT_GE(red(54), 254);
            // Half way between the centres, and rising all the way.
            EXPECT_NEAR(red(31), 124, 6);
            // Pixel 31, with centre 31.5, lies (31.5 − 16) / 32 ≈ 0.48 of the way from the black
            // centre to the white one, hence about 124 above. Between the centres, each pixel must
            // be strictly brighter than the one before.
            for (int x = 17; x < 48; ++x) EXPECT_LT(red(x), red(x + 1)) << x;
        }
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

// A 2 by 2 texture drawn into one pixel is minified, which brings the mip filter into play. Under
// point and linear mip filtering alike, the pixel must be the texture's green, not the black
// clear.
TEST_F(D3D9Pixels, MipFiltersWorkOnOneLevelTextures) {
    IDirect3DTexture9* t = texture(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    for (DWORD mip : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(quad(0, 0, 1, 1, 0xFFFFFFFFu), D3D_OK);  // minified
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_TRUE(near(pixel(0, 0), 0, 255, 0, 1)) << mip;
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Pixels, EachVertexFormatReadsItsFieldsInFormatOrder) {
    // Red on the left, green on the right; the coordinates that matter pick green, the others
    // red, and the normals hold values that no colour or coordinate has.
    IDirect3DTexture9* t = texture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    const D3DCOLOR grey = 0xFF808080u;
    // 36 bytes: position and normal as six floats, a 4-byte colour and one coordinate pair.
    struct V152 {
        float x, y, z, nx, ny, nz;
        D3DCOLOR c;
        float u, v;
    };
    // A second coordinate pair makes 44 bytes.
    struct V252 {
        float x, y, z, nx, ny, nz;
        D3DCOLOR c;
        float u0, v0, u1, v1;
    };
    // One pair, then two sets of three floats, makes 60 bytes.
    struct V140352 {
        float x, y, z, nx, ny, nz;
        D3DCOLOR c;
        float u0, v0, s1[3], s2[3];
    };
    struct VXYZ {
        float x, y, z;
    };
    // The sizes are the strides passed to DrawPrimitiveUP, so they must match the formats' byte
    // layouts with no padding.
    static_assert(sizeof(V152) == 36 && sizeof(V252) == 44 && sizeof(V140352) == 60, "layouts");
    const float xs[4] = {0, 16, 0, 16}, ys[4] = {0, 0, 16, 16};
    V152 a[4];
    V252 b[4];
    V140352 c[4];
    VXYZ d[4];
    for (int i = 0; i < 4; ++i) {
        // Only the set each case picks holds u = 0.75, the green half of the clamped texture; the
        // other sets hold 0.25, the red half. The grey 0x80 vertex colour modulated with green
        // gives 0, 128, 0.
        a[i] = {xs[i], ys[i], 0, 5, 6, 7, grey, 0.75f, 0.5f};
        b[i] = {xs[i], ys[i], 0, 5, 6, 7, grey, 0.25f, 0.5f, 0.75f, 0.5f};
        // In c, set 1 is (0.25, 0.5, 0) and set 2 is (0.75, 0.5, 0). If set 1 were read as a pair,
        // set 2 would begin at s1's third value, u = 0, and draw red.
        c[i] = {
            xs[i], ys[i], 0, 5, 6, 7, grey, 0.25f, 0.5f, {0.25f, 0.5f, 0.0f}, {0.75f, 0.5f, 0.0f}};
        d[i] = {xs[i], ys[i], 0};
    }
    const struct {
        const char* name;
        DWORD fvf;
        const void* vertices;
        UINT stride;
        DWORD coordinateSet;
        int r, g, b;
    } cases[] = {
        {"0x152", 0x152, a, sizeof(V152), 0, 0, 128, 0},
        {"0x252", 0x252, b, sizeof(V252), 1, 0, 128, 0},
        {"0x140352", 0x140352, c, sizeof(V140352), 2, 0, 128, 0},
        // No colour: opaque white; no coordinates: (0, 0).
        {"position only", D3DFVF_XYZ, d, sizeof(VXYZ), 0, 255, 0, 0},
    };
    // The last case expects the texel at (0, 0), red, at full strength. The blue clear makes a
    // quad that was not drawn fail each case.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(device->SetFVF(k.fvf), D3D_OK);
        // Stage 0 reads the coordinate set the case names: 0, 1 or 2.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, k.coordinateSet);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, k.vertices, k.stride), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_TRUE(near(pixel(8, 8), k.r, k.g, k.b, 2));
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Pixels, EachDrawHasItsOwnTextureAndColoursWhateverHappenedBetweenDraws) {
    // A draw sends only what differs from the draw before; what happens in between (a texture
    // made and filled, which binds it for a moment; a texture released, whose name OpenGL may give
    // to the next; a vertex format without colours after one with them) must not leave a draw
    // with another texture or colour.
    setUp2D();
    // Clears, draws a 16 by 16 quad in the given vertex colour and returns its centre pixel. It
    // uses EXPECT because an ASSERT cannot be used in a lambda that returns a value.
    auto drawn = [&](D3DCOLOR color) {
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(quad(0, 0, 16, 16, color), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return pixel(8, 8);
    };
    // Makes a 2 by 2 texture of one colour.
    auto solid = [&](D3DCOLOR argb) { return texture(2, 2, std::vector<uint32_t>(4, argb)); };
    IDirect3DTexture9* red = solid(0xFFFF0000u);
    ASSERT_NE(red, nullptr);
    device->SetTexture(0, red);
    SPixel p = drawn(0xFFFFFFFFu);
    EXPECT_TRUE(near(p, 255, 0, 0, 1));

    // Blue is made but not bound, so the next draw must still use red.
    IDirect3DTexture9* blue = solid(0xFF0000FFu);
    ASSERT_NE(blue, nullptr);
    p = drawn(0xFFFFFFFFu);
    EXPECT_TRUE(near(p, 255, 0, 0, 1)) << "after a texture was made";
    device->SetTexture(0, blue);
    p = drawn(0xFFFFFFFFu);
    EXPECT_TRUE(near(p, 0, 0, 255, 1));

    // Stage 0 goes back to red before blue is released, so the released texture is bound to no
    // stage.
    device->SetTexture(0, red);
    blue->Release();
    IDirect3DTexture9* green = solid(0xFF00FF00u);
    ASSERT_NE(green, nullptr);
    device->SetTexture(1, green);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    p = drawn(0xFFFFFFFFu);
    // 255 red from stage 0 plus 255 green from stage 1 gives yellow.
    EXPECT_TRUE(near(p, 255, 255, 0, 1)) << "the second stage adds its texture";
    // The released texture's name goes to the next one made, as drivers that reuse names at
    // once would give it.
    D3DTestControl::reuseTextureNames(true);
    device->SetTexture(1, nullptr);
    green->Release();
    IDirect3DTexture9* gray = solid(0xFF404040u);
    // Name reuse is turned off before the ASSERT below, since a failing ASSERT leaves the test at
    // once and would skip this call.
    D3DTestControl::reuseTextureNames(false);
    ASSERT_NE(gray, nullptr);
    device->SetTexture(1, gray);
    p = drawn(0xFFFFFFFFu);
    // Red plus grey 0x40 in each channel: red stays at 255, while green and blue become 0x40.
    EXPECT_TRUE(near(p, 255, 0x40, 0x40, 1)) << "a texture made after one was released";
    // Stage 1 is turned off and emptied before the grey texture is released.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
    gray->Release();

    // Half-bright vertex colours, then a format without colours: opaque white again.
    p = drawn(0xFF808080u);
    // A half-bright vertex colour modulated with the red texture gives 0x80 red.
    EXPECT_TRUE(near(p, 0x80, 0, 0, 1));
    struct SPlain {
        float x, y, z, u, v;
    };
    const SPlain strip[4] = {{0, 0, 0, 0, 0}, {16, 0, 0, 1, 0}, {0, 16, 0, 0, 1}, {16, 16, 0, 1, 1}};
    // Positions and one coordinate pair, 20 bytes per vertex with no colour. The red texture must
    // come through at full strength, as under white.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SPlain)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(near(pixel(8, 8), 255, 0, 0, 1)) << "a format without colours draws in white";
    // Restores kVertexFVF so later draws are not read with the plain format.
    device->SetFVF(kVertexFVF);
    device->SetTexture(0, nullptr);
    red->Release();
}

TEST_F(D3D9Pixels, ATwoCoordinateTextureTransformMovesTheCoordinates) {
    // Direct3D moves two coordinates by the matrix's third row.
    IDirect3DTexture9* t = texture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    ASSERT_NE(t, nullptr);
    setUp2D();
    device->SetTexture(0, t);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    D3DMATRIX shift = identityMatrix();
    shift._31 = 0.5f;
    shift._41 = -7.0f;  // the fourth row does not touch two coordinates
    ASSERT_EQ(device->SetTransform(D3DTS_TEXTURE0, &shift), D3D_OK);
    // The transform stays set for both passes; only the flags decide whether it is applied.
    for (DWORD flags : {D3DTTFF_DISABLE, D3DTTFF_COUNT2}) {
        SCOPED_TRACE(flags);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(quad(0, 0, 16, 4, 0xFFFFFFFFu), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Pixel 2 samples u ≈ 2.5 / 16 ≈ 0.16, red without the transform and 0.66, green, with the
        // 0.5 shift. Pixel 13 samples u ≈ 0.84, green, and after the shift 1.34, which clamps to
        // green. Had the fourth row's -7 been applied, both would clamp to red.
        if (flags == D3DTTFF_DISABLE)
            EXPECT_TRUE(near(pixel(2, 2), 255, 0, 0, 0));
        else
            EXPECT_TRUE(near(pixel(2, 2), 0, 255, 0, 0));
        EXPECT_TRUE(near(pixel(13, 2), 0, 255, 0, 0));
    }
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Pixels, DepthAndStencilTestsUseTheDepthStencilBuffer) {
    // The back buffer of the window's size is drawn straight into the window with the window's
    // depth-stencil; one of another size is the layer's own, its depth-stencil made by the first
    // draw that needs it.
    for (const UINT side : {0u, 100u}) {
        SCOPED_TRACE(side);
        D3DPRESENT_PARAMETERS pp = presentParameters();
        pp.BackBufferWidth = pp.BackBufferHeight = side;
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        // setUp2D is given the 100 by 100 size for the smaller back buffer and its default
        // otherwise.
        if (side)
            setUp2D(side, side);
        else
            setUp2D();
        // Reads through D3DTestControl with the width it reports, since the back buffer's size
        // differs between passes. An index past the end reads as 0.
        auto pixelAt = [](int x, int y) {
            std::vector<uint32_t> pixels;
            uint32_t w = 0, h = 0;
            EXPECT_TRUE(D3DTestControl::readBackBuffer(pixels, w, h));
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x);
            return pixelOf(at < pixels.size() ? pixels[at] : 0u);
        };
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        // Near red first, far green over it: the depth test keeps red where they overlap.
        auto layered = [&](float zNear, float zFar) {
            const SVertex nearQuad[4] = {{0, 0, zNear, 0xFFFF0000u, 0, 0},
                                         {20, 0, zNear, 0xFFFF0000u, 0, 0},
                                         {0, 20, zNear, 0xFFFF0000u, 0, 0},
                                         {20, 20, zNear, 0xFFFF0000u, 0, 0}};
            const SVertex farQuad[4] = {{10, 0, zFar, 0xFF00FF00u, 0, 0},
                                        {30, 0, zFar, 0xFF00FF00u, 0, 0},
                                        {10, 20, zFar, 0xFF00FF00u, 0, 0},
                                        {30, 20, zFar, 0xFF00FF00u, 0, 0}};
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nearQuad, sizeof(SVertex)),
                      D3D_OK);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, farQuad, sizeof(SVertex)),
                      D3D_OK);
        };
        // A clear made before any draw needed the depth storage holds once one does: cleared
        // to 0, the depth buffer lets nothing through.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Depth is cleared to 0 with the depth test on. Both quads, at z 100 and 200, are expected
        // to fail the test, leaving (15, 10) black.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0),
                  D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        layered(100.0f, 200.0f);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_TRUE(near(pixelAt(15, 10), 0, 0, 0, 0));
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

        for (DWORD z : {D3DZB_TRUE, D3DZB_FALSE}) {
            SCOPED_TRACE(z);
            device->SetRenderState(D3DRS_ZENABLE, z);
            ASSERT_EQ(device->BeginScene(), D3D_OK);
            ASSERT_EQ(
                device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0),
                D3D_OK);
            layered(100.0f, 200.0f);
            ASSERT_EQ(device->EndScene(), D3D_OK);
            // With the depth test on, the near red quad stays where the quads overlap. With it
            // off, the far green quad, drawn second, covers it. (25, 10) is green either way.
            EXPECT_TRUE(near(pixelAt(15, 10), z ? 255 : 0, z ? 0 : 255, 0, 0));
            EXPECT_TRUE(near(pixelAt(25, 10), 0, 255, 0, 0));
        }
        // A stencil mark where the first quad went lets the second through only there.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0),
            D3D_OK);
        // The depth test stays off here, since ZENABLE is FALSE after the loop's last pass. The
        // stencil is cleared to 0, and the first quad writes the reference 1 over x and y 0 to 10.
        // Colour writes are off, so only the stencil changes.
        device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_STENCILREF, 1);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        ASSERT_EQ(quad(0, 0, 10, 10, 0xFFFF0000u), D3D_OK);
        // 0xF turns all four colour channels back on. The blue quad then passes only where the
        // stencil equals 1.
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        ASSERT_EQ(quad(0, 0, 40, 40, 0xFF0000FFu), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // (5, 5) lies in the marked square and turns blue; (15, 15) lies outside it and keeps the
        // black clear.
        EXPECT_TRUE(near(pixelAt(5, 5), 0, 0, 255, 0));
        EXPECT_TRUE(near(pixelAt(15, 15), 0, 0, 0, 0));
        // The stencil test is turned off, so the next pass's depth checks run without it.
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    }
}

}  // namespace
