/*
 * Tests the OpenGL driver directly and, through a parameterised suite, the OpenGL and Direct3D
 * video drivers, by drawing and reading pixels back. The first tests check the pure helpers: the
 * ordered list of pixel-format attribute tries that `listPixelFormatTries` builds from a request,
 * the driver name and colour format derived from the context. The fixture-based tests then create
 * a driver on the suite's window and usually follow one pattern: `beginScene`, draw quads through
 * the fixture's `quad()` or the driver's 2D calls, and compare `backPixel` or a window pixel with
 * `near()`. Tests that change a driver switch, a texture creation flag or the window size set it
 * back before they end.
 */
#include <cstring>
#include <functional>

#include "engine/platform/GLContext.h"
#include "engine/video/CImageTexture.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "tests/video/opengl/GLTestSupport.h"
#include "tests/video/opengl/WindowPixels.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// Pixel formats: which attributes are tried, in which order.

using platform::SGLAttributes;
using platform::SPixelFormatRequest;

// Each case traces one request through the fallback list. With stencil asked, the first try is
// depth 24 with stencil 1. The next try is depth 24 without stencil and carries the warning,
// followed by another 24/0 try and finally a 16-bit depth try: four tries in all. Without stencil
// the first try is dropped, giving three. A 16-bit colour request also drops the 16-bit depth try,
// leaving two. An anti-aliasing count of 1 adds no multisample tries, so it lists exactly what the
// plain 32-bit request lists.
TEST(PixelFormatTries, PlainFormatsWithTheirFallbacks) {
    // Expected outcome per request. The depth and stencil of each try are listed in order. The red
    // bits and the zero samples apply to every try. The flag says whether the second try carries
    // the stencil warning.
    struct Case {
        const char* name;
        SPixelFormatRequest request;
        std::vector<std::pair<int, int>> depthAndStencil;  // per try
        int red;
        bool stencilWarning;
    };
    const Case cases[] = {
        {"32-bit with stencil", {32, 24, true, 0}, {{24, 1}, {24, 0}, {24, 0}, {16, 0}}, 8, true},
        {"32-bit", {32, 24, false, 0}, {{24, 0}, {24, 0}, {16, 0}}, 8, false},
        {"16-bit skips the 16-bit depth", {16, 16, false, 0}, {{24, 0}, {24, 0}}, 5, false},
        {"anti-aliasing 1 is none", {32, 24, false, 1}, {{24, 0}, {24, 0}, {16, 0}}, 8, false},
    };
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, since every case runs through the same
        // assertions.
        SCOPED_TRACE(c.name);
        const auto tries = platform::listPixelFormatTries(c.request);
        // A length mismatch would make the indexed checks below read past one of the vectors, so
        // it stops the case.
        ASSERT_EQ(tries.size(), c.depthAndStencil.size());
        for (size_t i = 0; i < tries.size(); ++i) {
            EXPECT_EQ(tries[i].attributes.depth, c.depthAndStencil[i].first) << i;
            EXPECT_EQ(tries[i].attributes.stencil, c.depthAndStencil[i].second) << i;
            EXPECT_EQ(tries[i].attributes.red, c.red);
            EXPECT_EQ(tries[i].attributes.samples, 0);
            // Every plain try, whatever its depth or stencil, asks for a double-buffered format.
            EXPECT_EQ(tries[i].attributes.doubleBuffer, 1);
        }
        // Every case lists at least two tries, so index 1 exists. Only a stencil request expects
        // the warning there; the others must carry any other text or none.
        EXPECT_EQ(tries[1].warning ==
                      "Cannot create a GL device with stencil buffer, disabling stencil shadows.",
                  c.stencilWarning);
    }
}

// Anti-aliasing 4 gives three multisample tries, counting samples down 4, 3, 2, ahead of the four
// plain tries of a 32-bit stencil request: 3 + 4 = 7.
TEST(PixelFormatTries, MultisampleCountsGoDownToTwoThenThePlainFormats) {
    const auto tries = platform::listPixelFormatTries({32, 16, true, 4});
    ASSERT_EQ(tries.size(), 3u + 4u);
    const int samples[] = {4, 3, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tries[i].attributes.samples, samples[i]);
        EXPECT_EQ(tries[i].attributes.sampleBuffers, 1);
        // Multisample tries keep the request's depth (16 here) and its stencil, instead of the
        // 24-bit first plain try.
        EXPECT_EQ(tries[i].attributes.depth, 16);  // the caller's depth
        EXPECT_EQ(tries[i].attributes.alpha, 8);
        EXPECT_EQ(tries[i].attributes.stencil, 1);
    }
    // The first plain try turns multisampling off entirely: no samples and no sample buffers.
    EXPECT_EQ(tries[3].attributes.samples, 0);
    EXPECT_EQ(tries[3].attributes.sampleBuffers, 0);

    // At most 16 samples; 16-bit colour asks for 15 colour bits and 1 alpha bit.
    const auto many = platform::listPixelFormatTries({16, 16, false, 64});
    EXPECT_EQ(many.front().attributes.samples, 16);
    EXPECT_EQ(many.front().attributes.red, 5);
    EXPECT_EQ(many.front().attributes.alpha, 1);
    EXPECT_EQ(many.size(), 15u + 2u);
}

// The name is "OpenGL " followed by the version text up to its first space. So "4.5 (Compatibility
// Profile) …" gives "OpenGL 4.5", a bare "2.1" is kept whole, and an empty version leaves the
// trailing space.
TEST(OpenGLDriverNames, VersionTextAndColourFormat) {
    const struct {
        const char* version;
        const wchar_t* name;
    } names[] = {{"4.5 (Compatibility Profile) Mesa 22.3.6", L"OpenGL 4.5"},
                 {"2.1", L"OpenGL 2.1"},
                 {"1.4.0 NVIDIA 1.2", L"OpenGL 1.4.0"},
                 {"", L"OpenGL "}};
    for (const auto& n : names)
        EXPECT_EQ(COpenGLDriver::makeName(n.version), stringw(n.name)) << n.version;

    EXPECT_EQ(COpenGLDriver::colorFormatOfBits(8, 8), ECF_A8R8G8B8);
    EXPECT_EQ(COpenGLDriver::colorFormatOfBits(1, 5), ECF_A1R5G5B5);
    EXPECT_EQ(COpenGLDriver::colorFormatOfBits(0, 8), ECF_R8G8B8);
    EXPECT_EQ(COpenGLDriver::colorFormatOfBits(0, 5), ECF_R5G6B5);
}

// With no window to make a context on, creation returns null. It also logs the error that
// `LogCapture` collects for this test.
TEST(OpenGLDriverCreation, WithoutAWindowThereIsNoDriver) {
    LogCapture logs;
    SDeviceParameters p;
    p.driverType = DriverOpenGL;
    EXPECT_EQ(createOpenGLDriver(p, nullptr), nullptr);
    EXPECT_TRUE(logs.contains("Cannot create a GL device context.", LogError));
}

// What only the OpenGL driver has: its pixel format and context, its units' state, GLSL and ARB
// programs.
using OpenGLOnly = GLFixture;

// Works on the fixture's driver, which was created for the suite's window before the test body
// runs.
TEST_F(OpenGLOnly, CreationMakesTheWindowAgainForThePixelFormatAndReportsTheContext) {
    EXPECT_EQ(driver->getDriverType(), DriverOpenGL);
    const stringw name(driver->getName());
    // The name has the form made by `makeName`: "OpenGL " and exactly one token after it. The only
    // space is at index 6, and none is found from index 7 on.
    EXPECT_EQ(name.subString(0, 7), stringw(L"OpenGL "));
    EXPECT_EQ(name.findFirst(L' '), 6);
    EXPECT_EQ(name.findNext(L' ', 7), -1);
    EXPECT_TRUE(
        logs.contains("Using renderer: " + std::string(stringc(name).c_str()), LogInformation));
    EXPECT_FALSE(driver->getVendorInfo().empty());
    EXPECT_EQ(driver->getMaximalPrimitiveCount(), 0xFFFFu);
    // 26 built-in material renderers, so the first renderer a shader adds gets index 26, as the
    // GLSL test expects.
    EXPECT_EQ(driver->getMaterialRendererCount(), 26u);
    EXPECT_STREQ(driver->getMaterialRendererName(24), "trans_alphach_vertexalpha");
    // The driver serves as its own programming services, which is why the shader tests call
    // `addHighLevelShaderMaterial` and `addShaderMaterial` on `driver` itself.
    EXPECT_EQ(driver->getGPUProgrammingServices(), driver);

    // The window was made again for the pixel format; the exposed data names the new one.
    const SExposedVideoData& data = driver->getExposedVideoData();
    // The exposed window word must equal the window's current handle, not the one from before the
    // pixel format was set. `fromHandle` must map that new handle back to the same `CWindow`
    // object.
    EXPECT_EQ(data.Words[SExposedVideoData::Window], window().nativeHandle());
    EXPECT_NE(data.Words[SExposedVideoData::RenderingContext], nullptr);
    EXPECT_EQ(platform::CWindow::fromHandle(window().nativeHandle()), &window());
    // Remaking the window keeps its client size.
    s32 w = 0, h = 0;
    window().getClientSize(w, h);
    EXPECT_EQ(w, Width);
    EXPECT_EQ(h, Height);

    // The colour format is read back from what the context got.
    const platform::SGLObtained& got = driver->getObtainedFormat();
    // The colour format is derived from the bits the context actually obtained, not from the bits
    // requested.
    EXPECT_EQ(driver->getColorFormat(), COpenGLDriver::colorFormatOfBits(got.alpha, got.red));
    EXPECT_GE(got.depth, 16);
    EXPECT_TRUE(got.doubleBuffer);

    // Features follow the switches.
    EXPECT_TRUE(driver->queryFeature(EVDF_RENDER_TO_TARGET));
    EXPECT_FALSE(driver->queryFeature(EVDF_HLSL));
    // Saved first because the framebuffer-object feature depends on the hardware. Re-enabling the
    // switch restores what the hardware reports, not a forced true.
    const bool fbo = driver->queryFeature(EVDF_FRAMEBUFFER_OBJECT);
    driver->setFeatureEnabled(EVDF_FRAMEBUFFER_OBJECT, false);
    EXPECT_FALSE(driver->queryFeature(EVDF_FRAMEBUFFER_OBJECT));
    driver->setFeatureEnabled(EVDF_FRAMEBUFFER_OBJECT, true);
    EXPECT_EQ(driver->queryFeature(EVDF_FRAMEBUFFER_OBJECT), fbo);
}

TEST_F(OpenGLOnly, AntiAliasingEndsWithTheSamplesTheContextGot) {
    // Starts from the fixture's parameters so that only the anti-aliasing count differs.
    SDeviceParameters p = parameters();
    p.antiAlias = 4;
    ASSERT_TRUE(remakeDriver(p));
    // Never more than asked, and 0 (not the asked count) when no multisample format exists.
    EXPECT_EQ(driver->getAntiAliasSamples(), driver->getObtainedFormat().samples);
    EXPECT_LE(driver->getAntiAliasSamples(), 4);
    // Samples come from the fallback list, which goes 4, 3, 2 and then 0. So a value of 1 can
    // never be reported.
    EXPECT_NE(driver->getAntiAliasSamples(), 1);
}

// The pixel suites, over both drivers.
using VideoDriver = DriverFixture;
OSKEL_OVER_BOTH_DRIVERS(VideoDriver);

// Making the driver shows nothing: the window's first picture is the first frame presented.
TEST_P(VideoDriver, CreationPresentsNoFrame) {
    // A driver of this test's own, on the suite's window.
    ASSERT_TRUE(remakeDriver(parameters()));
    // Only the OpenGL driver counts presented frames, so the count is checked only there.
    if (isOpenGL()) {
        EXPECT_EQ(gl()->getPresentedFrameCount(), 0u);
    }
    int r = 0, g = 0, b = 0;
    // Reads the window itself rather than the back buffer, so it checks what is shown on screen,
    // not what was drawn.
    ASSERT_TRUE(readWindowPixel(window().nativeHandle(), Width / 2, Height / 2, r, g, b));
    // Not the colour a test frame at creation once showed.
    EXPECT_FALSE(near(RGBA{r, g, b, 255}, 51, 102, 153)) << RGBA{r, g, b, 255};
    // One begin/end pair presents exactly one frame, after which the window shows that frame's
    // clear colour.
    driver->beginScene(true, true, SColor(255, 10, 200, 30));
    driver->endScene();
    if (isOpenGL()) {
        EXPECT_EQ(gl()->getPresentedFrameCount(), 1u);
    }
    ASSERT_TRUE(readWindowPixel(window().nativeHandle(), Width / 2, Height / 2, r, g, b));
    EXPECT_TRUE(near(RGBA{r, g, b, 255}, 10, 200, 30));
}

TEST_P(VideoDriver, BeginSceneClearsToTheColour) {
    // Covers an opaque colour, fully transparent black and white. The check is on RGB only, with a
    // tolerance of 1.
    const SColor colors[] = {SColor(255, 10, 200, 30), SColor(0, 0, 0, 0),
                             SColor(255, 255, 255, 255)};
    for (SColor c : colors) {
        EXPECT_TRUE(driver->beginScene(true, true, c));
        // `backPixel` reads the back buffer while the scene is still open, before `endScene`
        // presents it.
        EXPECT_TRUE(near(backPixel(0, 0), c.getRed(), c.getGreen(), c.getBlue(), 1));
        EXPECT_TRUE(
            near(backPixel(Width - 1, Height - 1), c.getRed(), c.getGreen(), c.getBlue(), 1));
        EXPECT_TRUE(driver->endScene());
    }
}

TEST_P(VideoDriver, TwoDModeQuadsLandExactlyOnTheirPixels) {
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    const SMaterial m = material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA);
    // A quad given as (x1, y1, x2, y2) covers pixels x1..x2-1 and y1..y2-1. The probes check each
    // edge from both sides, with zero tolerance, so a half-pixel offset would fail.
    quad(m, 10, 20, 30, 25, SColor(255, 255, 255, 255));
    // A one-pixel quad in the last row and column, to check the far edge of the target.
    quad(m, Width - 1, Height - 1, Width, Height, SColor(255, 0, 255, 0));
    const struct {
        s32 x, y;
        bool inside;
    } probes[] = {{10, 20, true},  {29, 24, true},  {9, 20, false}, {10, 19, false},
                  {30, 24, false}, {29, 25, false}, {20, 22, true}};
    for (const auto& p : probes) {
        const int v = p.inside ? 255 : 0;
        EXPECT_TRUE(near(backPixel(p.x, p.y), v, v, v, 0)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(near(backPixel(Width - 1, Height - 1), 0, 255, 0, 0));
    EXPECT_TRUE(near(backPixel(Width - 2, Height - 1), 0, 0, 0, 0));
    // The two quads count as four primitives, two per quad.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 4u);

    // The world transform moves the quads in 2D mode.
    matrix4 move;
    // A translation of (100, 50) moves the 5×5 quad at the origin onto pixels 100..104 and 50..54.
    // Pixel 105 stays black.
    move.setTranslation(vector3df(100, 50, 0));
    driver->setTransform(ETS_WORLD, move);
    quad(m, 0, 0, 5, 5, SColor(255, 255, 0, 0));
    // The identity is set back so that drawing after this point is not moved.
    driver->setTransform(ETS_WORLD, matrix4());
    EXPECT_TRUE(near(backPixel(100, 50), 255, 0, 0, 0));
    EXPECT_TRUE(near(backPixel(104, 54), 255, 0, 0, 0));
    EXPECT_TRUE(near(backPixel(105, 50), 0, 0, 0, 0));
}

// Worked values, with the vertex colour scaled to 0..1. For "24 tinted", (200, 100, 50) × (128,
// 255, 0)/255 gives (100, 100, 0). For "24 vertex alpha", 200 × 128/255 ≈ 100 over black. For "24
// both alphas", 255 × 128/255 × 128/255 ≈ 64. For "25 additive", (100, 50, 20) + (50, 60, 70) =
// (150, 110, 90). For "25 saturates", 200 + 100 and 100 + 200 clamp to 255. For "25 vertex alpha",
// (150, 110, 90) scaled by 128/255 gives about (75, 55, 45).
TEST_P(VideoDriver, SpriteMaterialsBlendWithTheVertexColour) {
    CTextureResource* texture = solidTexture(0xFFC86432);    // (200, 100, 50), opaque
    CTextureResource* halfAlpha = solidTexture(0x80FFFFFF);  // white, alpha 128
    CTextureResource* dark = solidTexture(0xFF643214);       // (100, 50, 20)
    ASSERT_TRUE(texture && halfAlpha && dark);
    const s32 alphaVertex = EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA;
    const s32 additive = EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA_ADD;
    const struct {
        const char* name;
        s32 type;
        CTextureResource* texture;
        SColor vertex;
        SColor background;
        int r, g, b;
    } cases[] = {
        // Texture times vertex colour, over black by the vertex alpha.
        {"24 opaque", alphaVertex, texture, SColor(255, 255, 255, 255), SColor(255, 0, 0, 0), 200,
         100, 50},
        {"24 tinted", alphaVertex, texture, SColor(255, 128, 255, 0), SColor(255, 0, 0, 0), 100,
         100, 0},
        {"24 vertex alpha", alphaVertex, texture, SColor(128, 255, 255, 255), SColor(255, 0, 0, 0),
         100, 50, 25},
        {"24 texture alpha over white", alphaVertex, halfAlpha, SColor(255, 0, 0, 0),
         SColor(255, 255, 255, 255), 127, 127, 127},
        {"24 both alphas", alphaVertex, halfAlpha, SColor(128, 255, 255, 255), SColor(255, 0, 0, 0),
         64, 64, 64},
        // Texture plus vertex colour.
        {"25 additive", additive, dark, SColor(255, 50, 60, 70), SColor(255, 0, 0, 0), 150, 110,
         90},
        {"25 saturates", additive, texture, SColor(255, 100, 200, 0), SColor(255, 0, 0, 0), 255,
         255, 50},
        {"25 vertex alpha", additive, dark, SColor(128, 50, 60, 70), SColor(255, 0, 0, 0), 75, 55,
         45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears to its own background, so earlier cases leave nothing behind.
        driver->beginScene(true, true, c.background);
        quad(material(c.type, c.texture), 0, 0, 16, 16, c.vertex);
        EXPECT_TRUE(near(backPixel(8, 8), c.r, c.g, c.b));
        driver->endScene();
    }
}

// Each material is drawn first with a texture and then without one. The untextured quad must show
// the vertex colour alone, so the second draw must empty unit 0 rather than keep sampling the
// first texture.
TEST_P(VideoDriver, UntexturedSpriteQuadIsItsVertexColour) {
    CTextureResource* texture = solidTexture(0xFF2040FF);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    const s32 types[] = {EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA,
                         EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA_ADD,
                         EMT_TRANSPARENT_VERTEX_ALPHA, EMT_SOLID};
    for (s32 type : types) {
        SCOPED_TRACE(type);
        // A textured quad first leaves its texture bound on unit 0.
        quad(material(type, texture), 0, 0, 8, 8, SColor(255, 255, 255, 255));
        quad(material(type), 20, 0, 28, 8, SColor(255, 200, 150, 100));
        EXPECT_TRUE(near(backPixel(24, 4), 200, 150, 100));
        // Unit 0 is empty after the untextured draw, for every material type in the list.
        EXPECT_EQ(boundTexture(0), nullptr);
    }
}

TEST_P(VideoDriver, VertexAlphaAndSolidMaterials) {
    // The texture's alpha is 0, so any material that used texture alpha would draw nothing
    // visible.
    CTextureResource* texture = textureOf(solidImage(8, 8, 0x00C86432));  // alpha 0
    const struct {
        const char* name;
        s32 type;
        SColor vertex;
        int r, g, b;
    } cases[] = {
        // EMT_TRANSPARENT_VERTEX_ALPHA: blended by the vertex alpha alone; the texture's alpha does
        // not matter.
        {"15 opaque vertex", EMT_TRANSPARENT_VERTEX_ALPHA, SColor(255, 255, 255, 255), 200, 100,
         50},
        {"15 half vertex", EMT_TRANSPARENT_VERTEX_ALPHA, SColor(128, 255, 255, 255), 163, 113, 88},
        // EMT_SOLID: opaque whatever the alphas, texture times vertex colour.
        {"0 solid", EMT_SOLID, SColor(0, 255, 128, 255), 200, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->beginScene(true, true, SColor(255, 128, 128, 128));
        quad(material(c.type, texture), 0, 0, 16, 16, c.vertex);
        EXPECT_TRUE(near(backPixel(8, 8), c.r, c.g, c.b));
    }
}

TEST_P(VideoDriver, RectanglesAndLinesLeaveTheNextSpritesTextured) {
    CTextureResource* texture = solidTexture(0xFF00FF00);
    const SMaterial m = material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, texture);
    // Two frames, so the second frame's first quad follows the previous frame's rectangle. It must
    // still be drawn green, that is, with its texture.
    for (int frame = 0; frame < 2; ++frame) {
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        quad(m, 0, 0, 8, 8, SColor(255, 255, 255, 255));
        EXPECT_TRUE(near(backPixel(4, 4), 0, 255, 0)) << frame;
        // The frame's bars empty the texture units behind the material's back.
        driver->draw2DRectangle(SColor(255, 255, 0, 0), recti(50, 0, 60, 10));
        EXPECT_TRUE(near(backPixel(55, 5), 255, 0, 0));
        driver->endScene();
    }
}

// Whatever changes the texture units outside a material's application (emptied units, a texture
// made between two batches, raw OpenGL drawing in between) must not leave the next batch of the
// same material drawing with the wrong texture or none.
TEST_F(OpenGLOnly, SameMaterialAfterOpenGLUnitsChangedBehindItIsTexturedAgain) {
    CTextureResource* texture = solidTexture(0xFF00C800);  // (0, 200, 0)
    ASSERT_NE(texture, nullptr);
    const SMaterial m = material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, texture);
    const struct {
        const char* name;
        // Runs after `endScene`, between two frames, and changes unit or GL state without the
        // material knowing.
        std::function<void()> between;
    } cases[] = {
        {"units emptied", [&] { driver->disableTextures(); }},
        {"a texture made", [&] { solidTexture(0xFFFF0000); }},
        {"raw drawing",
         [&] {
             // Switches off texturing and blending and sets the replace mode behind the driver's
             // back. The next batch must set all of them again.
             glDisable(GL_TEXTURE_2D);
             glDisable(GL_BLEND);
             glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
             driver->disableTextures();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        quad(m, 0, 0, 8, 8, SColor(255, 255, 255, 255));
        EXPECT_TRUE(near(backPixel(4, 4), 0, 200, 0));
        driver->endScene();
        c.between();
        // The next frame, the same material: its texture, tinted by the vertex colour.
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        quad(m, 0, 0, 8, 8, SColor(255, 255, 255, 255));
        EXPECT_TRUE(near(backPixel(4, 4), 0, 200, 0));
        // Vertex colour (255, 0, 255) times texture (0, 200, 0) gives black. Black shows that the
        // texture is multiplied in; the vertex colour alone would give magenta.
        quad(m, 10, 0, 18, 8, SColor(128, 255, 0, 255));
        EXPECT_TRUE(near(backPixel(14, 4), 0, 0, 0));
        driver->endScene();
    }
}

TEST_P(VideoDriver, DepthWritingComesBackAfterSprites) {
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA), 0, 0, 8, 8,
         SColor(255, 255, 255, 255));
    // A solid quad near the viewer writes depth; a farther one behind it stays hidden.
    CQuadBatcher* batcher = driver->getQuadBatcher();
    const SMaterial solid = material(EMT_SOLID);
    batcher->addQuadCorners(&solid, vector2df(20, 0), vector2df(40, 0), vector2df(40, 20),
                            vector2df(20, 20), vector2df(0, 0), vector2df(1, 0), vector2df(1, 1),
                            vector2df(0, 1), 0.0f, SColor(255, 255, 0, 0));
    // The near red quad is flushed before the far green one is added. The depth test between
    // batches then has to hide the green quad, which it can only do if the sprite drawn before
    // left depth writing switched back on.
    batcher->flush();
    batcher->addQuadCorners(&solid, vector2df(20, 0), vector2df(40, 0), vector2df(40, 20),
                            vector2df(20, 20), vector2df(0, 0), vector2df(1, 0), vector2df(1, 1),
                            vector2df(0, 1), 1000.0f, SColor(255, 0, 255, 0));
    batcher->flush();
    EXPECT_TRUE(near(backPixel(30, 10), 255, 0, 0));
}

TEST_P(VideoDriver, RectangleClippingAndGradients) {
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->setMaterial(material(EMT_SOLID));
    // The clip rectangle cuts the 10..20 rectangle at 15, so pixel (12, 12) is blue and (16, 16)
    // stays black.
    const recti clip(0, 0, 15, 15);
    driver->draw2DRectangle(SColor(255, 0, 0, 255), recti(10, 10, 20, 20), &clip);
    EXPECT_TRUE(near(backPixel(12, 12), 0, 0, 255));
    EXPECT_TRUE(near(backPixel(16, 16), 0, 0, 0));
    // Outside the clip rectangle: nothing.
    const recti far(100, 100, 110, 110);
    // The clip rectangle lies wholly outside the drawn rectangle, so nothing is drawn.
    driver->draw2DRectangle(SColor(255, 255, 0, 0), recti(0, 0, 20, 20), &far);
    EXPECT_TRUE(near(backPixel(5, 5), 0, 0, 0));
    driver->draw2DRectangleGradient(recti(200, 0, 300, 10), SColor(255, 0, 0, 0),
                                    SColor(255, 255, 0, 0), SColor(255, 0, 0, 0),
                                    SColor(255, 255, 0, 0));
    // Only the gradient's direction is checked: red near the left end stays under 30 and near the
    // right end goes over 225.
    EXPECT_LT(backPixel(205, 5).r, 30);
    EXPECT_GT(backPixel(295, 5).r, 225);
    // The first pixel lies outside the target; only that the call returns is checked. The second
    // lands exactly at (150, 100).
    driver->drawPixel(Width + 1, 3, SColor(255, 255, 255, 255));
    driver->drawPixel(150, 100, SColor(255, 255, 255, 255));
    EXPECT_TRUE(near(backPixel(150, 100), 255, 255, 255));
}

TEST_P(VideoDriver, ImagesDrawAtTheirPositionAndClip) {
    // A 16-pixel orange texture, drawn 1:1 at (40, 40). It covers pixels 40..55, so (56, 56) stays
    // black.
    CTextureResource* texture = solidTexture(0xFFFF8000, 16);
    ITexture* t = texture->getTexture();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->draw2DImage(t, vector2di(40, 40), recti(0, 0, 16, 16));
    EXPECT_TRUE(near(backPixel(40, 40), 255, 128, 0));
    EXPECT_TRUE(near(backPixel(55, 55), 255, 128, 0));
    EXPECT_TRUE(near(backPixel(56, 56), 0, 0, 0));
    // The clip rectangle's bottom at 45 keeps row 44 of the image drawn at (80, 40) and drops row
    // 46.
    const recti clip(0, 0, 100, 45);
    driver->draw2DImage(t, vector2di(80, 40), recti(0, 0, 16, 16), &clip);
    EXPECT_TRUE(near(backPixel(82, 44), 255, 128, 0));
    EXPECT_TRUE(near(backPixel(82, 46), 0, 0, 0));
    // White corner colours leave the texture's colour unchanged when the image is stretched.
    const SColor corners[4] = {SColor(255, 255, 255, 255), SColor(255, 255, 255, 255),
                               SColor(255, 255, 255, 255), SColor(255, 255, 255, 255)};
    // The 16×16 source is stretched to 64×32 pixels starting at (100, 100). So (160, 130) is
    // inside it.
    driver->draw2DImageStretched(t, recti(100, 100, 164, 132), recti(0, 0, 16, 16), nullptr,
                                 corners);
    EXPECT_TRUE(near(backPixel(160, 130), 255, 128, 0));
    // Sprites after the images have their own projection and states again.
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA), 200, 200, 210, 210,
         SColor(255, 0, 0, 255));
    EXPECT_TRUE(near(backPixel(200, 200), 0, 0, 255));
    EXPECT_TRUE(near(backPixel(210, 210), 0, 0, 0));
}

TEST_P(VideoDriver, OnResizeFollowsTheNewSize) {
    // The window is resized first and the driver told afterwards. `OnResize` alone must then
    // update the screen size, the render target size and the viewport.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window().nativeHandle()), 200, 100);
    driver->OnResize(dimension2di(200, 100));
    EXPECT_EQ(driver->getScreenSize(), dimension2di(200, 100));
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), dimension2di(200, 100));
    EXPECT_EQ(driver->getViewPort(), recti(0, 0, 200, 100));
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // A 10×10 quad ending at the new lower-right corner (200, 100). Drawn at the right place only
    // if the projection follows the new size.
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA), 190, 90, 200, 100,
         SColor(255, 255, 255, 255));
    // Rows of the new size: the lower-right corner is at row 99.
    EXPECT_EQ(backPixel(195, 94).r, 255);
    EXPECT_EQ(backPixel(185, 94).r, 0);
    driver->endScene();
    // The suite's window gets its size back.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window().nativeHandle()), Width, Height);
    // Sets the suite's window back so that later tests see the size they expect.
    driver->OnResize(dimension2di(Width, Height));
    EXPECT_EQ(driver->getScreenSize(), dimension2di(Width, Height));
}

TEST_P(VideoDriver, ViewportIsClippedToTheTarget) {
    // The viewport the graphics interface holds, as left, top (OpenGL: bottom), width, height.
    auto held = [&]() {
        std::vector<int> v(4, 0);
        if (isOpenGL()) {
            GLint vp[4];
            glGetIntegerv(GL_VIEWPORT, vp);
            v.assign(vp, vp + 4);
        } else {
            d3d::D3DVIEWPORT vp{};
            if (isDirect3D9())
                d3d9()->getDirect3DDevice()->GetViewport(&vp);
            else
                d3d8()->getDirect3DDevice()->GetViewport(&vp);
            // Direct3D's viewport fields are unsigned, so they are cast to int to compare against
            // the expected vector.
            v = {static_cast<int>(vp.X), static_cast<int>(vp.Y), static_cast<int>(vp.Width),
                 static_cast<int>(vp.Height)};
        }
        return v;
    };
    // Clipped to the target, this rectangle is left with zero width.
    driver->setViewPort(recti(400, 300, 500, 400));
    EXPECT_EQ(driver->getViewPort().getWidth(), 0);
    // The empty rectangle is not passed on: the interface keeps its previous viewport, whose width
    // is the full target width.
    EXPECT_EQ(held()[2], Width);  // the held viewport stays
    if (isDirect3D()) {
        EXPECT_TRUE(logs.contains("Failed setting the viewport.", LogWarning));
    }
    // The left edge −10 is clamped to 0 and the bottom 400 to `Height`. That leaves 100 × (Height
    // − 10) pixels starting at row 10.
    driver->setViewPort(recti(-10, 10, 100, 400));
    EXPECT_EQ(driver->getViewPort(), recti(0, 10, 100, Height));
    // OpenGL counts rows from the bottom, Direct3D from the top.
    const std::vector<int> expected = {0, isOpenGL() ? 0 : 10, 100, Height - 10};
    EXPECT_EQ(held(), expected);
}

// Textures.

TEST_P(VideoDriver, TexturesKeepTheirImageAndUploadEachFormat) {
    // For each image format and pair of creation flags: the format the texture must report, and
    // the one Direct3D 8 reports instead.
    const struct {
        const char* name;
        ECOLOR_FORMAT imageFormat;
        ETextureCreationFlag flags[2];
        ECOLOR_FORMAT textureFormat;
        // Direct3D 8 does not read the "no alpha channel" flag: its textures keep alpha.
        ECOLOR_FORMAT direct3D8Format;
    } cases[] = {
        {"32-bit",
         ECF_A8R8G8B8,
         {ETCF_ALWAYS_32_BIT, ETCF_ALWAYS_32_BIT},
         ECF_A8R8G8B8,
         ECF_A8R8G8B8},
        {"16-bit with alpha",
         ECF_A8R8G8B8,
         {ETCF_ALWAYS_16_BIT, ETCF_ALWAYS_16_BIT},
         ECF_A1R5G5B5,
         ECF_A1R5G5B5},
        {"24-bit without alpha",
         ECF_R8G8B8,
         {ETCF_ALWAYS_32_BIT, ETCF_NO_ALPHA_CHANNEL},
         ECF_R8G8B8,
         ECF_A8R8G8B8},
        {"16-bit without alpha",
         ECF_R5G6B5,
         {ETCF_OPTIMIZED_FOR_QUALITY, ETCF_NO_ALPHA_CHANNEL},
         ECF_R5G6B5,
         ECF_A1R5G5B5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The no-alpha flag is cleared at the start of each case, since only the cases that need
        // it set it again through their flags.
        driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, false);
        for (ETextureCreationFlag flag : c.flags) driver->setTextureCreationFlag(flag, true);
        // Solid red 248 in every format. 248 has no bits below the top five, so the 16-bit formats
        // keep it exactly, and tolerance 8 covers rounding.
        CTextureResource* texture = textureOf(solidImage(8, 8, 0xFFF80000, c.imageFormat));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getTexture()->getColorFormat(),
                  isDirect3D8() ? c.direct3D8Format : c.textureFormat);
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        quad(material(EMT_SOLID, texture), 0, 0, 8, 8, SColor(255, 255, 255, 255));
        // Red stays red whatever the format (red and blue are not swapped).
        EXPECT_TRUE(near(backPixel(4, 4), 248, 0, 0, 8));
    }
    // Sets the creation flags back for the tests that follow.
    driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, false);
    driver->setTextureCreationFlag(ETCF_ALWAYS_32_BIT, true);
}

TEST_P(VideoDriver, PowerOfTwoPlacementWhenAnySizeIsOff) {
    // Any-size textures are off, so a 100×50 image is placed in a 128×64 texture, the next powers
    // of two. Its original size is kept apart.
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, false);
    auto* image = solidImage(100, 50, 0xFF0000FF);
    ITexture* texture = driver->createTextureFromImage(image);
    image->drop();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getOriginalSize(), dimension2di(100, 50));
    EXPECT_EQ(texture->getSize(), dimension2di(128, 64));
    EXPECT_TRUE(texture->isPixelOpaque(10, 10, 0));
    // (110, 10) lies in the padding beyond the original 100 columns, which counts as not opaque.
    EXPECT_FALSE(texture->isPixelOpaque(110, 10, 0));
    // −1 becomes the largest u32, far out of range, and gives false rather than a read outside the
    // texture.
    EXPECT_FALSE(texture->isPixelOpaque(static_cast<u32>(-1), 0, 0));
    texture->drop();
    driver->setFeatureEnabled(EVDF_TEXTURE_NPOT, true);
}

TEST_P(VideoDriver, LockedPixelsAreUploadedOnUnlock) {
    CTextureResource* texture = solidTexture(0xFF0000FF);
    ITexture* t = texture->getTexture();
    auto* pixels = static_cast<u32*>(t->lock(false));
    ASSERT_NE(pixels, nullptr);
    // Writes green over all 64 locked pixels. `unlock` after a writable lock must send them to the
    // card.
    for (u32 i = 0; i < 64; ++i) pixels[i] = 0xFF00FF00;
    t->unlock();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    quad(material(EMT_SOLID, texture), 0, 0, 8, 8, SColor(255, 255, 255, 255));
    EXPECT_TRUE(near(backPixel(4, 4), 0, 255, 0));

    // A read-only lock uploads nothing.
    pixels = static_cast<u32*>(t->lock(true));
    // Red written through a read-only lock must not reach the card: the quad is still green.
    for (u32 i = 0; i < 64; ++i) pixels[i] = 0xFFFF0000;
    t->unlock();
    quad(material(EMT_SOLID, texture), 0, 0, 8, 8, SColor(255, 255, 255, 255));
    EXPECT_TRUE(near(backPixel(4, 4), 0, 255, 0));

    // What a read-only lock wrote is not kept either: the next lock reads the card's pixels.
    pixels = static_cast<u32*>(t->lock(true));
    // The next lock reads back the card's green, not the red written under the read-only lock.
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    t->unlock();

    // Colour keys go through the lock. The OpenGL texture's hit test follows its pixels; the
    // Direct3D textures answer the hit test from their image, which the lock does not reach.
    driver->makeColorKeyTexture(t, SColor(0xFF00FF00));
    EXPECT_EQ(t->isPixelOpaque(0, 0, 0), isDirect3D());
    // The keyed pixels reached the card: they draw nothing over black.
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // With the alpha-channel material, the fully keyed texture leaves the black clear colour.
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL, texture), 0, 0, 8, 8, SColor(255, 255, 255, 255));
    EXPECT_TRUE(near(backPixel(4, 4), 0, 0, 0));
}

// Textures keep their pixels on the card only: what they keep in main memory is the alpha the
// hit test reads. A lock reads the pixels back, a lock that writes sends them again, and a
// Direct3D texture's pixels come back whole after a reset of the device.
TEST_P(VideoDriver, TexturesKeepOnlyTheirAlphaAndReadTheirPixelsBack) {
    const struct {
        const char* name;
        u32 (*argb)(s32 x, s32 y);
    } pictures[] = {
        {"every alpha", [](s32 x, s32 y) { return static_cast<u32>((x * 16 + y) << 24) | 0x00C08040u; }},
        {"cut out", [](s32 x, s32 y) { return (x + y) % 3 ? 0xFF2060A0u : 0x002060A0u; }},
        {"opaque", [](s32 x, s32 y) { return 0xFF000000u | static_cast<u32>(x * 16) << 16 | static_cast<u32>(y * 16); }},
    };
    constexpr s32 kSide = 16;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        // Starts from a zero image, then sets every pixel from the picture's function.
        CImage* image = solidImage(kSide, kSide, 0);
        for (s32 y = 0; y < kSide; ++y)
            for (s32 x = 0; x < kSide; ++x) image->setPixel(x, y, picture.argb(x, y));
        // A snapshot of Direct3D texture memory, so that creating, locking and unlocking can be
        // shown to leave no pixel copy behind.
        const size_t heldBefore = d3d::D3DTestControl::textureMemoryBytes();
        ITexture* t = driver->createTextureFromImage(image);
        image->drop();
        ASSERT_NE(t, nullptr);
        // Every picture is read as 4 bytes per pixel below, which holds only for this format.
        ASSERT_EQ(t->getColorFormat(), ECF_A8R8G8B8);
        // Wrapped in a resource so that `material()` can take it.
        resources.push_back(new CTextureResource(CCreationContext(), t, "test"));
        CTextureResource* resource = resources.back();
        // No copy of the pixels stays behind in main memory.
        if (isOpenGL()) {
            EXPECT_EQ(static_cast<CImageTexture*>(t)->getImage(), nullptr);
        } else {
            EXPECT_EQ(d3d::D3DTestControl::textureMemoryBytes(), heldBefore);
        }
        // A pixel is opaque exactly when its alpha is above the threshold. The thresholds 0, 127
        // and 254 cover each picture's range, and one past the last row or column always reports
        // not opaque.
        auto checkHits = [&](u32 (*argb)(s32, s32)) {
            for (u32 threshold : {0u, 127u, 254u})
                for (s32 y = 0; y < kSide; ++y)
                    for (s32 x = 0; x < kSide; ++x)
                        ASSERT_EQ(t->isPixelOpaque(static_cast<u32>(x), static_cast<u32>(y), threshold),
                                  (argb(x, y) >> 24) > threshold)
                            << x << "," << y << " over " << threshold;
            EXPECT_FALSE(t->isPixelOpaque(kSide, 0, 0));
            EXPECT_FALSE(t->isPixelOpaque(0, kSide, 0));
        };
        // Reads every pixel of a read-only lock, stepping rows by the pitch, which may exceed 16 ×
        // 4 bytes. `memcpy` avoids unaligned u32 reads.
        auto checkLock = [&](u32 (*argb)(s32, s32)) {
            const auto* pixels = static_cast<const u8*>(t->lock(true));
            ASSERT_NE(pixels, nullptr);
            const u32 pitch = t->getPitch();
            ASSERT_GE(pitch, static_cast<u32>(kSide) * 4);
            for (s32 y = 0; y < kSide; ++y)
                for (s32 x = 0; x < kSide; ++x) {
                    u32 got = 0;
                    std::memcpy(&got, pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4, 4);
                    ASSERT_EQ(got, argb(x, y)) << x << "," << y;
                }
            t->unlock();
            // The pixels read back for the lock are let go again.
            if (isOpenGL()) {
                EXPECT_EQ(static_cast<CImageTexture*>(t)->getImage(), nullptr);
            } else {
                EXPECT_EQ(d3d::D3DTestControl::textureMemoryBytes(), heldBefore);
            }
        };
        // Draws the texture 1:1 and compares the lower-right pixel with the given colour's RGB. It
        // leaves the scene open for the caller to end.
        auto drawn = [&](u32 argb) {
            driver->beginScene(true, true, SColor(255, 0, 0, 0));
            quad(material(EMT_SOLID, resource), 0, 0, kSide, kSide, SColor(255, 255, 255, 255));
            return near(backPixel(kSide - 1, kSide - 1), (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        };
        checkHits(picture.argb);
        checkLock(picture.argb);
        // The lower-right pixel is the last one of the picture, the one `drawn` reads back.
        EXPECT_TRUE(drawn(picture.argb(kSide - 1, kSide - 1)));
        // Only the Direct3D drivers have a device reset. After it, drawing, locking and the hit
        // test must all give the picture again.
        if (isDirect3D()) {
            // A reset: the texture's pixels are still there, drawn and read.
            driver->endScene();
            EXPECT_TRUE(isDirect3D9() ? d3d9()->resetDevice() : d3d8()->resetDevice());
            EXPECT_TRUE(drawn(picture.argb(kSide - 1, kSide - 1)));
            checkLock(picture.argb);
            checkHits(picture.argb);
        }

        // A lock that writes: drawn with the new pixels, which the next lock reads. The OpenGL
        // texture's hit test follows its pixels; the Direct3D textures' follows their image.
        constexpr u32 kWritten = 0x4010E020u;
        auto* pixels = static_cast<u8*>(t->lock(false));
        ASSERT_NE(pixels, nullptr);
        for (s32 y = 0; y < kSide; ++y)
            for (s32 x = 0; x < kSide; ++x)
                std::memcpy(pixels + static_cast<size_t>(y) * t->getPitch() + static_cast<size_t>(x) * 4,
                            &kWritten, 4);
        t->unlock();
        EXPECT_TRUE(drawn(kWritten));
        checkLock([](s32, s32) { return kWritten; });
        // After the write, only OpenGL's hit test sees the new alpha. Direct3D keeps answering
        // from the image it was made from.
        if (isOpenGL()) checkHits([](s32, s32) { return kWritten; });
        else checkHits(picture.argb);
        driver->endScene();
        t->drop();
    }
}

TEST_P(VideoDriver, MipMapLevelsAreMadeAutomaticallyOrByTheTexture) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "generated by OpenGL" : "made from the kept image");
        // The same test runs with automatic mip-map generation on and then off, so both ways of
        // filling the levels are exercised.
        driver->setFeatureEnabled(EVDF_MIP_MAP_AUTO_UPDATE, automatic);
        CTextureResource* texture = textureOf(solidImage(64, 32, 0xFFFF0000));
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->getTexture()->hasMipMaps());
        SMaterial m = material(EMT_SOLID, texture);
        // Trilinear filtering makes sampling use the mip levels, so drawing fails if any level is
        // missing.
        m.TextureLayer[0].TrilinearFilter = true;
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        // Minified eight times: without its levels the texture would be incomplete (white).
        quad(m, 0, 0, 8, 4, SColor(255, 255, 255, 255));
        EXPECT_TRUE(near(backPixel(4, 2), 255, 0, 0));
    }
    // Automatic mip-maps are switched back on for the tests that follow.
    driver->setFeatureEnabled(EVDF_MIP_MAP_AUTO_UPDATE, true);
}

TEST_P(VideoDriver, MissingOrEmptyImagesGiveNoTexture) {
    EXPECT_EQ(driver->createTextureFromImage(nullptr), nullptr);
    // A 0×4 image, which has no pixels.
    auto* empty = new CImage(CCreationContext(), ECF_A8R8G8B8, dimension2di(0, 4));
    ITexture* texture = driver->createDeviceDependentTexture(empty);
    // OpenGL refuses both a null image and an empty one, logging an error for each.
    if (isOpenGL()) {
        EXPECT_EQ(driver->createDeviceDependentTexture(nullptr), nullptr);
        EXPECT_TRUE(logs.contains("No image for OpenGL texture.", LogError));
        EXPECT_EQ(texture, nullptr);
        EXPECT_TRUE(logs.contains("Invalid size of image for OpenGL Texture.", LogError));
    } else {
        // A Direct3D texture whose making failed stays a texture without a Direct3D texture:
        // it binds nothing, locks nothing and answers the hit test from its image.
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(logs.contains(isDirect3D9() ? "Could not create DIRECT3D9 Texture."
                                                : "Could not create DIRECT3D8 Texture.",
                                  LogWarning));
        EXPECT_EQ(texture->lock(), nullptr);
        EXPECT_FALSE(texture->isPixelOpaque(0, 0, 0));
        // The failed Direct3D texture is still accepted by `setTexture` and binds without error.
        EXPECT_TRUE(setTexture(0, texture));
        texture->drop();
    }
    empty->drop();
}

TEST_P(VideoDriver, ReleasedTextureIsNotMistakenForANewOne) {
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    for (u32 round = 0; round < 8; ++round) {
        // Alternates blue and red each round, so a texture mistaken for the previous round's would
        // show the wrong colour.
        const u32 colour = (round % 2) ? 0xFFFF0000 : 0xFF0000FF;
        auto* image = solidImage(8, 8, colour);
        ITexture* texture = driver->createTextureFromImage(image);
        image->drop();
        auto* resource = new CTextureResource(CCreationContext(), texture, "t");
        // Drops the test's texture reference; the resource keeps the texture alive for the draw.
        texture->drop();
        quad(material(EMT_SOLID, resource), 0, 0, 8, 8, SColor(255, 255, 255, 255));
        // Read straight after drawing, while the quad is the frame's latest.
        const RGBA got = backPixel(4, 4);
        EXPECT_TRUE((round % 2) ? near(got, 255, 0, 0) : near(got, 0, 0, 255)) << round;
        // Released while still bound: the unit keeps it alive until something else is bound.
        resource->drop();
    }
}

// A scene change frees the textures of the last frame's last batch; the next frame's batcher
// reset enters 2D mode, which applies the driver's current material again after the bars.
TEST_P(VideoDriver, TextureReleasedAfterTheLastBatchIsNotReadAgain) {
    auto* image = solidImage(8, 8, 0xFF0000FF);
    ITexture* texture = driver->createTextureFromImage(image);
    image->drop();
    auto* resource = new CTextureResource(CCreationContext(), texture, "t");
    texture->drop();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA, resource), 0, 0, 8, 8,
         SColor(255, 255, 255, 255));
    // The rectangle after the sprite ends the frame with the sprite's textured batch as the last
    // batch.
    driver->draw2DRectangle(SColor(255, 0, 0, 0), recti(100, 0, 110, 10));
    driver->endScene();
    resource->drop();  // its owner's reference was the last one outside the driver

    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // The untextured quad in the next frame must show only its green vertex colour. The material
    // applied again when 2D mode is entered must not sample the released texture.
    quad(material(EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA), 0, 0, 8, 8, SColor(255, 0, 255, 0));
    EXPECT_TRUE(near(backPixel(4, 4), 0, 255, 0));
    driver->endScene();
}

TEST_P(VideoDriver, ForeignTexturesAreRefused) {
    CImage* image = solidImage(4, 4, 0xFFFFFFFF);
    // A texture from the memory texture driver, which this driver did not create.
    auto* foreign = new CMemoryTexture(image, 0, true, false);
    image->drop();
    // Refused both as a texture and as a render target, with the same logged message each time.
    EXPECT_FALSE(setTexture(0, foreign));
    EXPECT_TRUE(
        logs.contains("Fatal Error: Tried to set a texture not owned by this driver.", LogError));
    logs.clear();
    EXPECT_FALSE(driver->setRenderTarget(foreign));
    EXPECT_TRUE(
        logs.contains("Fatal Error: Tried to set a texture not owned by this driver.", LogError));
    foreign->drop();
    // Unit 9 is refused even with no texture.
    EXPECT_FALSE(setTexture(9, nullptr));
}

TEST_F(OpenGLOnly, GlslShaderServicesReportWhatTheyCannotDo) {
    // Setting a constant by name on the driver is refused with a message pointing to the services
    // passed to the callback.
    EXPECT_FALSE(driver->setPixelShaderConstant("x", nullptr, 1));
    EXPECT_TRUE(
        logs.contains("Error: Please call services->setPixelShaderConstant(), not "
                      "VideoDriver->setPixelShaderConstant().",
                      LogError));
    // Without GLSL the rest of the test is skipped.
    if (!driver->queryFeature(EVDF_ARB_GLSL)) OSKEL_SKIP_WITHOUT_DISPLAY("no GLSL");
    // A shader that fails to compile adds no material and returns −1.
    EXPECT_EQ(driver->addHighLevelShaderMaterial("void main() { nonsense }", "main", 0, nullptr,
                                                 "main", 0, nullptr, EMT_SOLID, 0),
              -1);
    EXPECT_TRUE(logs.contains("GLSL shader failed to compile", LogError));
    const s32 index = driver->addHighLevelShaderMaterial(
        "void main() { gl_Position = ftransform(); }", "main", 0,
        "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }", "main", 0, nullptr, EMT_SOLID,
        0);
    // The first added material takes the index right after the 26 built-in renderers.
    ASSERT_EQ(index, 26);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    quad(material(index), 0, 0, 8, 8, SColor(255, 255, 255, 255));
    EXPECT_TRUE(near(backPixel(4, 4), 0, 255, 0));
    // A solid quad after the shader material draws red, so the shader program does not stay bound.
    quad(material(EMT_SOLID), 10, 0, 18, 8, SColor(255, 255, 0, 0));
    EXPECT_TRUE(near(backPixel(14, 4), 255, 0, 0));
}

TEST_F(OpenGLOnly, ArbProgramMaterials) {
    // Skipped when the hardware has no ARB fragment programs.
    if (!driver->queryFeature(EVDF_ARB_FRAGMENT_PROGRAM_1))
        OSKEL_SKIP_WITHOUT_DISPLAY("no ARB programs");
    // A program with an invalid instruction adds no material and logs the compile failure.
    EXPECT_EQ(driver->addShaderMaterial(nullptr, "!!ARBfp1.0\nNOT AN INSTRUCTION;\nEND\n", nullptr,
                                        EMT_SOLID, 0),
              -1);
    EXPECT_TRUE(logs.contains("Shader program failed to compile", LogError));
    // The colour comes from a local parameter set through the services.
    struct Constants : IShaderConstantSetCallBack {
        // Sets `program.local[0]` to opaque blue for every draw with the material: register 0, one
        // four-float register.
        void OnSetConstants(IMaterialRendererServices* services, s32) override {
            const f32 blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            services->setPixelShaderConstant(blue, 0, 1);
        }
    };
    auto* constants = new Constants();
    const s32 index = driver->addShaderMaterial(
        nullptr, "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n", constants, EMT_SOLID, 0);
    constants->drop();
    // At least 26, since the built-ins come first. The index depends on what earlier tests added
    // to this driver.
    ASSERT_GE(index, 26);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    quad(material(index), 0, 0, 8, 8, SColor(255, 255, 255, 255));
    // The quad is blue from the local parameter, though its vertex colour is white.
    EXPECT_TRUE(near(backPixel(4, 4), 0, 0, 255));
    quad(material(EMT_SOLID), 10, 0, 18, 8, SColor(255, 255, 0, 0));
    EXPECT_TRUE(near(backPixel(14, 4), 255, 0, 0));
}

TEST_F(OpenGLOnly, ImpossiblePixelFormatKeepsTheOldWindow) {
    void* before = window().nativeHandle();
    platform::CGLContext context;
    platform::SGLAttributes impossible;
    // 64 bits per channel and 64 depth bits, which no pixel format offers.
    impossible.red = impossible.green = impossible.blue = 64;
    impossible.depth = 64;
    // Context creation reports a window failure, sets an error text and leaves no context.
    EXPECT_EQ(context.create(window(), impossible), platform::CGLContext::WindowFailed);
    EXPECT_FALSE(context.error().empty());
    EXPECT_FALSE(context.exists());
    // The failed creation leaves the window as it was: same native handle, still existing.
    EXPECT_EQ(window().nativeHandle(), before);
    EXPECT_TRUE(window().exists());
}

}  // namespace
