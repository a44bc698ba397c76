// What the two Direct3D drivers draw alike and the OpenGL driver does not: texture transforms in
// 2D mode (OpenGL's 2D mode keeps the caller's texture coordinates as they are). Each driver on a
// real window, through the Direct3D-shaped layer.

#include <iterator>

#include "tests/video/opengl/GLTestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

using Direct3DVideoDriver = DriverFixture;
INSTANTIATE_TEST_SUITE_P(Direct3D9, Direct3DVideoDriver, ::testing::Values(DriverDirect3D9),
                         DriverFixture::nameOf);
INSTANTIATE_TEST_SUITE_P(Direct3D8, Direct3DVideoDriver, ::testing::Values(DriverDirect3D8),
                         DriverFixture::nameOf);

// Batches of one material, each after a texture transform of its own: each batch samples through
// the transform given last before it, whatever the batch before it drew with. The texture's left
// half is red and its right half blue; each quad's left and right quarters tell which half they
// sample.
TEST_P(Direct3DVideoDriver, ATextureTransformSetBetweenTwoBatchesReachesTheSecond) {
    auto* image = new CImage(CCreationContext(), ECF_A8R8G8B8, dimension2di(16, 16));
    for (s32 y = 0; y < 16; ++y)
        for (s32 x = 0; x < 16; ++x) image->setPixel(x, y, x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
    CTextureResource* texture = textureOf(image);
    ASSERT_NE(texture, nullptr);
    const SMaterial m = material(EMT_SOLID, texture);

    matrix4 shifted, halved, halvedAndShifted;
    shifted.setTextureTranslate(0.5f, 0.0f);
    halved.setTextureScale(0.5f, 1.0f);
    halvedAndShifted.setTextureScale(0.5f, 1.0f).setTextureTranslate(0.5f, 0.0f);
    const RGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const struct {
        const char* name;
        matrix4 transform;
        RGBA left, right;
    } batches[] = {
        {"identity", matrix4(), red, blue},
        {"shifted by half the width (wrapping)", shifted, blue, red},
        {"the left half stretched", halved, red, red},
        {"the right half stretched", halvedAndShifted, blue, blue},
        {"identity again", matrix4(), red, blue},
    };
    constexpr s32 Size = 32, Step = 40, Top = 8;
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    for (size_t i = 0; i < std::size(batches); ++i) {
        driver->setTransform(ETS_TEXTURE_0, batches[i].transform);
        const f32 x = static_cast<f32>(8 + Step * static_cast<s32>(i));
        quad(m, x, Top, x + Size, Top + Size, SColor(255, 255, 255, 255));
    }
    for (size_t i = 0; i < std::size(batches); ++i) {
        SCOPED_TRACE(batches[i].name);
        const s32 x = 8 + Step * static_cast<s32>(i), y = Top + Size / 2;
        const RGBA& left = batches[i].left;
        const RGBA& right = batches[i].right;
        EXPECT_TRUE(near(backPixel(x + Size / 4, y), left.r, left.g, left.b, 8));
        EXPECT_TRUE(near(backPixel(x + 3 * Size / 4, y), right.r, right.g, right.b, 8));
    }
    driver->endScene();
}

}  // namespace
