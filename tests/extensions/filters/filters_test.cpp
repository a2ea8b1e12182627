#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "2d/SpriteFrame.h"
#include "extensions/filters/BlurFilters.h"
#include "extensions/filters/ColorFilters.h"
#include "extensions/filters/FilteredSprite.h"
#include "extensions/filters/MaskAndCustomFilters.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "tests/extensions/gl_readback_fixture.h"

namespace gl_readback {
namespace {

using namespace cocos2d;
using namespace cocos2d::extension;

using FilterPrograms = GLReadbackTest;

// Every filter with a program of its own, prepared the way it is applied.
TEST_F(FilterPrograms, EveryFilterCompilesAndLinksOncePerKey) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({10, 20, 30, 255}));
    ASSERT_NE(sprite, nullptr);
    const std::vector<std::pair<const char*, std::function<Filter*()>>> makers = {
        {"ccFilterShader_saturation", [] { return SaturationFilter::create(0.5f); }},
        {"ccFilterShader_exposure", [] { return ExposureFilter::create(1.0f); }},
        {"ccFilterShader_gamma", [] { return GammaFilter::create(2.0f); }},
        {"ccFilterShader_contrast", [] { return ContrastFilter::create(2.0f); }},
        {"ccFilterShader_brightness", [] { return BrightnessFilter::create(0.1f); }},
        {"ccFilterShader_hue", [] { return HueFilter::create(90.0f); }},
        {"ccFilterShader_sepia", [] { return SepiaFilter::create(1.0f); }},
        {"ccFilterShader_gray", [] { return GrayFilter::create(); }},
        {"ccFilterShader_rgb", [] { return RGBFilter::create(1, 1, 1); }},
        {"ccFilterShader_haze", [] { return HazeFilter::create(0.1f, 0.1f); }},
        {"ccFilterShader_hblur", [] { return HBlurFilter::create(0.1f); }},
        {"ccFilterShader_vblur", [] { return VBlurFilter::create(0.1f); }},
        {"ccFilterShader_gaussian_hblur", [] { return GaussianHBlurFilter::create(2.0f); }},
        {"ccFilterShader_gaussian_vblur", [] { return GaussianVBlurFilter::create(2.0f); }},
        {"ccFilterShader_zoom_blur", [] { return ZoomBlurFilter::create(1, 0.5f, 0.5f); }},
        {"ccFilterShader_motion_blur", [] { return MotionBlurFilter::create(1, 30); }},
        {"ccFilterShader_sharpen", [] { return SharpenFilter::create(0.5f, 1); }},
        {"ccFilterShader_drop_shadow", [] { return DropShadowFilter::create(); }},
        {"ccFilterShader_test", [] { return TestFilter::create(); }},
    };
    for (const auto& [key, make] : makers) {
        Filter* first = make();
        sprite->setFilter(first);  // prepares the filters that prepare when applied
        GLProgram* program = first->getProgram();
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->isLinked()) << key << ": " << program->getFragmentShaderLog();
        EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(key), program) << key;
        EXPECT_EQ(sprite->getGLProgramState(), first->getGLProgramState()) << key;
        // A second filter of the class finds the cached program and keeps a state of its own.
        Filter* second = make();
        sprite->setFilter(second);
        EXPECT_EQ(second->getProgram(), program) << key;
        EXPECT_NE(second->getGLProgramState(), first->getGLProgramState()) << key;
    }
}

TEST_F(FilterPrograms, FiltersWithoutProgramStayUnprepared) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({10, 20, 30, 255}));
    GLProgramState* own = sprite->getGLProgramState();
    auto* blur = new BlurBaseFilter();
    blur->setParameter(0.3f);
    EXPECT_EQ(blur->getGLProgramState(), nullptr);
    EXPECT_FLOAT_EQ(blur->getRadius(), 0.3f);
    // A filter whose parameterless creator does not prepare leaves the sprite's program alone.
    sprite->setFilter(SepiaFilter::create());
    EXPECT_EQ(sprite->getGLProgramState(), own);
    blur->release();
}

// The colour filters on a 2 x 2 sprite of one colour, read back.
TEST_F(FilterPrograms, ColourFiltersReadBack) {
    const Pixel texel{200, 100, 50, 255};
    const struct {
        const char* what;
        std::function<Filter*()> make;
        Pixel expected;
    } cases[] = {
        {"brightness +0.2", [] { return BrightnessFilter::create(0.2f); }, {251, 151, 101, 255}},
        {"brightness clamped to -1",
         [] { return BrightnessFilter::create(-4.0f); },
         {0, 0, 0, 255}},
        {"gray default weights",
         [] { return GrayFilter::create(); },
         {124, 124, 124, 255}},  // 0.299*200 + 0.587*100 + 0.114*50
        {"gray of red only", [] { return GrayFilter::create(1, 0, 0); }, {200, 200, 200, 255}},
        {"rgb gains", [] { return RGBFilter::create(0.5f, 2.0f, 0.0f); }, {100, 200, 0, 255}},
        {"saturation 0", [] { return SaturationFilter::create(0); }, {118, 118, 118, 255}},
        {"contrast 0", [] { return ContrastFilter::create(0); }, {128, 128, 128, 255}},
        {"hue 0", [] { return HueFilter::create(360); }, {200, 100, 50, 255}},
        {"hue 180 through YIQ", [] { return HueFilter::create(180); }, {48, 148, 198, 255}},
        {"exposure +1 doubles", [] { return ExposureFilter::create(1); }, {255, 200, 100, 255}},
        {"gamma 2 squares", [] { return GammaFilter::create(2); }, {157, 39, 10, 255}},
        {"contrast 2", [] { return ContrastFilter::create(2); }, {255, 73, 0, 255}},
        {"saturation 2", [] { return SaturationFilter::create(2); }, {255, 82, 0, 255}},
        {"haze lifted by its distance",
         [] { return HazeFilter::create(0.2f, 0); },
         {186, 61, 0, 255}},  // (c - 0.2) / 0.8, alpha included
        {"line blur of one colour", [] { return HBlurFilter::create(0.1f); }, {200, 100, 50, 255}},
        {"gaussian blur weighs 0.98 in all",
         [] { return GaussianVBlurFilter::create(4); },
         {192, 96, 48, 245}},  // the alpha 0.98 of 255, blended over the cleared target
        {"motion blur of one colour",
         [] { return MotionBlurFilter::create(1, 45); },
         {200, 100, 50, 255}},
        {"zero sharpen", [] { return SharpenFilter::create(0, 1); }, {200, 100, 50, 255}},
        {"test filter shows the sprite", [] { return TestFilter::create(); }, {200, 100, 50, 255}},
        {"hue of NaN degrees refused",
         [] { return HueFilter::create(std::numeric_limits<float>::quiet_NaN()); },
         {200, 100, 50, 255}},
        {"gray of NaN weights refused",
         [] { return GrayFilter::create(std::numeric_limits<float>::quiet_NaN(), 0, 0); },
         {124, 124, 124, 255}},
    };
    for (const auto& c : cases) {
        auto* sprite = FilteredSpriteWithOne::createWithTexture(texture(texel));
        sprite->setFilter(c.make());
        expectNear(drawn(sprite), c.expected, c.what);
    }
}

// The blurs on a 16 x 16 texture, black left of column 8 and white from it: a blur along x greys
// the column beside the edge, one along y leaves it black.
TEST_F(FilterPrograms, BlursSpreadAnEdgeAlongTheirDirectionOnly) {
    std::vector<unsigned char> data;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (const unsigned char c : {x < 8 ? 0 : 255, x < 8 ? 0 : 255, x < 8 ? 0 : 255, 255})
                data.push_back(c);
    auto* image = new Image();
    image->initWithRawData(data.data(), 16, 16, 4);
    auto* edge = new Texture2D();
    ASSERT_TRUE(edge->initWithImage(image));
    image->release();
    edge->autorelease();
    const struct {
        const char* what;
        std::function<Filter*()> make;
        bool spreads;
        unsigned char alpha;  // the Gaussian weights sum to 0.98
    } cases[] = {
        {"line blur along x", [] { return HBlurFilter::create(0.25f); }, true, 255},
        {"line blur along y", [] { return VBlurFilter::create(0.25f); }, false, 255},
        {"gaussian along x, a pixel a step", [] { return GaussianHBlurFilter::create(64); }, true,
         245},
        {"gaussian along y", [] { return GaussianVBlurFilter::create(64); }, false, 245},
        {"motion at 0 degrees", [] { return MotionBlurFilter::create(1, 0); }, true, 255},
        {"motion at 90 degrees", [] { return MotionBlurFilter::create(1, 90); }, false, 255},
    };
    for (const auto& c : cases) {
        auto* sprite = FilteredSpriteWithOne::createWithTexture(edge);
        sprite->setFilter(c.make());
        const Pixel beside = drawn(sprite, 7, 8);
        if (c.spreads) {
            EXPECT_GT(beside[0], 20) << c.what;
            EXPECT_LT(beside[0], 235) << c.what;
        } else {
            expectNear(beside, {0, 0, 0, c.alpha}, c.what);
        }
        expectNear(drawn(sprite, 0, 8), {0, 0, 0, c.alpha}, std::string(c.what) + ", far left");
    }
}

TEST_F(FilterPrograms, SepiaWeighsBlueBy0144) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({0, 0, 255, 255}));
    sprite->setFilter(SepiaFilter::create(0));
    // gray = 0.144 * 255 = 36.72; rgb = 0.25 * (0, 0, 255) + 0.75 * gray * (1.2, 1, 0.8)
    expectNear(drawn(sprite), {33, 28, 86, 255}, "sepia of blue");
}

TEST_F(FilterPrograms, SepiaIsOpaqueWhateverTheTexelsAlpha) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({0, 0, 0, 0}));
    sprite->setFilter(SepiaFilter::create(0));
    expectNear(drawn(sprite), {0, 0, 0, 255}, "a transparent texel turns opaque");
}

TEST_F(FilterPrograms, VignetteLiesOverA480By320View) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({10, 20, 30, 255}));
    auto* vignette = DropShadowFilter::create();
    sprite->setFilter(vignette);
    EXPECT_EQ(vignette->getResolutionX(), 480.0f);
    EXPECT_EQ(vignette->getResolutionY(), 320.0f);
    EXPECT_NE(vignette->getProgram(), nullptr);
}

// A custom filter of a fragment file, its key and a vector uniform; a second one naming a key
// already cached draws with that program without reading any file.
TEST_F(FilterPrograms, CustomFilterBuildsFromItsDescription) {
    const std::string dir = ::testing::TempDir();
    const std::string frag = dir + "/custom_tint.fsh";
    FILE* f = std::fopen(frag.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "uniform vec4 u_tint;\nuniform float u_gain;\n"
        "void main() { gl_FragColor = u_tint * u_gain; }\n",
        f);
    std::fclose(f);
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    auto* custom = CustomFilter::create(R"({"frag": ")" + frag +
                                        R"(", "shaderName": "ccFilterShader_custom_tint",
                                           "u_tint": [0, 1, 0, 1], "u_gain": 1,
                                           "u_ignored": [1, 2, 3, 4, 5], "u_text": "x"})");
    ASSERT_NE(custom->getProgram(), nullptr);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("ccFilterShader_custom_tint"),
              custom->getProgram());
    sprite->setFilter(custom);
    expectNear(drawn(sprite), {0, 255, 0, 255}, "the uniforms of the description");

    GrayFilter* gray = GrayFilter::create();
    auto* named = CustomFilter::create(R"({"frag": "no-such-file.fsh",
                                           "shaderName": "ccFilterShader_gray"})");
    EXPECT_EQ(named->getProgram(), gray->getProgram());
}

// A custom filter named after a built-in filter's program, made before that filter, never puts
// its own shaders under the built-in's key: the built-in filter still gets its own program.
TEST_F(FilterPrograms, ACustomFilterNeverTakesABuiltInProgramsKey) {
    const std::string frag = ::testing::TempDir() + "/custom_red.fsh";
    FILE* f = std::fopen(frag.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", f);
    std::fclose(f);
    auto* custom = CustomFilter::create(R"({"frag": ")" + frag +
                                        R"(", "shaderName": "ccFilterShader_sepia"})");
    EXPECT_EQ(custom->getProgram(), nullptr);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("ccFilterShader_sepia"), nullptr);
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    sprite->setFilter(SepiaFilter::create(1.0f));
    EXPECT_NE(drawn(sprite), (Pixel{255, 0, 0, 255})) << "drawn with the custom shader";
    EXPECT_NE(GLProgramCache::getInstance()->getGLProgram("ccFilterShader_sepia"), nullptr);
}

// A custom filter whose shader file is not named, not found or empty says so in the log, and
// stays without a program.
TEST_F(FilterPrograms, ACustomFilterWithoutItsShaderTextSaysSo) {
    const std::string empty = ::testing::TempDir() + "/custom_empty.fsh";
    FILE* f = std::fopen(empty.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const struct {
        const char* what;
        std::string json, logged;
    } cases[] = {
        {"no fragment path", R"({"u_gain": 1})", "no fragment shader in \"\""},
        {"missing fragment file", R"({"frag": "no-such.fsh"})",
         "no fragment shader in \"no-such.fsh\""},
        {"empty fragment file", R"({"frag": ")" + empty + R"("})",
         "no fragment shader in \"" + empty + "\""},
        {"missing vertex file", R"({"vert": "no-such.vsh", "frag": ")" + empty + R"("})",
         "no vertex shader in \"no-such.vsh\""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        CustomFilter* filter = CustomFilter::create(c.json);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(filter->getProgram(), nullptr) << c.what;
        EXPECT_NE(log.find("CustomFilter: " + c.logged), std::string::npos)
            << c.what << ": " << log;
    }
}

// Two filters of one class applied to two sprites: each sprite draws with its own parameters.
TEST_F(FilterPrograms, TwoInstancesOfOneClassKeepTheirOwnParameters) {
    auto* red = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    auto* blue = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    red->setFilter(RGBFilter::create(1, 0, 0));
    blue->setFilter(RGBFilter::create(0, 0, 1));
    expectNear(drawn(red), {200, 0, 0, 255}, "first instance");
    expectNear(drawn(blue), {0, 0, 50, 255}, "second instance");
}

TEST_F(FilterPrograms, ClearingAndNilFilterGoBackToTheDefaultProgram) {
    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    sprite->setFilter(RGBFilter::create(0, 0, 0));
    expectNear(drawn(sprite), {0, 0, 0, 255}, "filtered");
    sprite->setFilter(nullptr);
    EXPECT_EQ(sprite->getFilter(), nullptr);
    expectNear(drawn(sprite), {200, 100, 50, 255}, "a nil filter clears");
    sprite->setFilter(RGBFilter::create(0, 0, 0));
    sprite->clearFilter();
    expectNear(drawn(sprite), {200, 100, 50, 255}, "cleared");
}

// An 8 x 8 texture, red in its left half and blue in its right half.
Texture2D* redAndBlueSheet() {
    std::vector<unsigned char> data;
    for (int i = 0; i < 64; ++i)
        for (const int c : {i % 8 < 4 ? 255 : 0, 0, i % 8 < 4 ? 0 : 255, 255})
            data.push_back(static_cast<unsigned char>(c));
    auto* image = new Image();
    image->initWithRawData(data.data(), 8, 8, 4);
    auto* sheet = new Texture2D();
    const bool made = sheet->initWithImage(image);
    image->release();
    sheet->autorelease();
    return made ? sheet : nullptr;
}

// A 4 x 4 white mask image of the given alpha at (x, y) from the top left, saved as a file.
std::string maskFile(const std::string& name, const std::function<int(int, int)>& alpha) {
    std::vector<unsigned char> data;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (const int c : {255, 255, 255, alpha(x, y)})
                data.push_back(static_cast<unsigned char>(c));
    auto* image = new Image();
    image->initWithRawData(data.data(), 4, 4, 4);
    const std::string path = ::testing::TempDir() + "/" + name;
    const bool saved = image->saveToFile(path, false);
    image->release();
    return saved ? path : std::string();
}

// A 4 x 4 mask opaque in its top left quarter only: the sprite keeps that quarter, upright.
TEST_F(FilterPrograms, MaskFilterMasksTheSpritesOwnTexture) {
    const std::string mask =
        maskFile("half_mask.png", [](int x, int y) { return x < 2 && y < 2 ? 255 : 0; });
    ASSERT_FALSE(mask.empty());

    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}, 4));
    sprite->setFilter(MaskFilter::create(mask));
    expectNear(drawn(sprite, 0, 0), {200, 100, 50, 255}, "under the opaque quarter");
    expectNear(drawn(sprite, 3, 0), {0, 0, 0, 0}, "right of it");
    expectNear(drawn(sprite, 0, 3), {0, 0, 0, 0}, "below it");

    auto* unmasked = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}));
    unmasked->setFilter(MaskFilter::create("no-such-mask.png"));
    expectNear(drawn(unmasked), {200, 100, 50, 255}, "unloadable mask: nothing changes");

    // A half-transparent mask halves the picture's alpha, and no more than that: the opaque
    // colour, and the half-white picture of a file, drawn at half their alpha.
    const std::string half = maskFile("half_alpha_mask.png", [](int, int) { return 128; });
    ASSERT_FALSE(half.empty());
    auto* opaque = FilteredSpriteWithOne::createWithTexture(texture({200, 100, 50, 255}, 4));
    opaque->setFilter(MaskFilter::create(half));
    expectNear(drawn(opaque, 1, 1), {100, 50, 25, 128}, "half mask over an opaque colour");
    auto* translucent = FilteredSpriteWithOne::create(half);
    translucent->setFilter(MaskFilter::create(half));
    expectNear(drawn(translucent, 1, 1), {64, 64, 64, 64}, "half mask over a half-white file");
}

// Applied again, a mask filter masks the sprite's picture, not what an earlier mask left of it:
// another mask shows another part, the same mask the same part, and a texture the sprite is
// given since is masked as it is.
TEST_F(FilterPrograms, AMaskAppliedAgainMasksThePictureNotItsOwnResult) {
    const std::string left = maskFile("left_mask.png", [](int x, int) { return x < 2 ? 255 : 0; });
    const std::string right =
        maskFile("right_mask.png", [](int x, int) { return x >= 2 ? 255 : 0; });
    const std::string half = maskFile("half_alpha_mask.png", [](int, int) { return 128; });
    ASSERT_FALSE(left.empty() || right.empty() || half.empty());
    const Pixel colour{200, 100, 50, 255}, none{0, 0, 0, 0};

    auto* sprite = FilteredSpriteWithOne::createWithTexture(texture(colour, 4));
    MaskFilter* mask = MaskFilter::create(left);
    sprite->setFilter(mask);
    expectNear(drawn(sprite, 0, 0), colour, "left mask, left half");
    expectNear(drawn(sprite, 3, 0), none, "left mask, right half");
    mask->setParameter(right);
    sprite->setFilter(mask);
    expectNear(drawn(sprite, 0, 0), none, "right mask, left half");
    expectNear(drawn(sprite, 3, 0), colour, "right mask, right half");
    sprite->setFilter(MaskFilter::create(left));
    expectNear(drawn(sprite, 0, 0), colour, "another filter's left mask, left half");

    auto* halved = FilteredSpriteWithOne::createWithTexture(texture(colour, 4));
    halved->setFilter(MaskFilter::create(half));
    const Pixel once = drawn(halved, 1, 1);
    EXPECT_GT(once[3], 0);
    halved->setFilter(MaskFilter::create(half));
    expectNear(drawn(halved, 1, 1), once, "the same mask twice", 1);

    const Pixel blue{0, 0, 255, 255};
    sprite->setTexture(texture(blue, 4));
    sprite->setFilter(MaskFilter::create(right));
    expectNear(drawn(sprite, 3, 0), blue, "a new texture, masked");
    expectNear(drawn(sprite, 0, 0), none, "a new texture, masked away");
}

// A sprite showing part of a sheet (its frame, or a rectangle of its texture) is masked over that
// part, and keeps its size: a 4 x 4 mask over the sheet's right, blue half of an 8 x 8 texture.
TEST_F(FilterPrograms, AMaskCoversThePartOfASheetTheSpriteShows) {
    const std::string left = maskFile("left_mask.png", [](int x, int) { return x < 2 ? 255 : 0; });
    const std::string right =
        maskFile("right_mask.png", [](int x, int) { return x >= 2 ? 255 : 0; });
    ASSERT_FALSE(left.empty() || right.empty());
    Texture2D* sheet = redAndBlueSheet();
    const Rect blueHalf(4, 0, 4, 4);
    const Pixel blue{0, 0, 255, 255}, none{0, 0, 0, 0};
    const struct {
        const char* what;
        FilteredSpriteWithOne* sprite;
    } cases[] = {
        {"frame", FilteredSpriteWithOne::createWithSpriteFrame(
                      SpriteFrame::createWithTexture(sheet, blueHalf))},
        {"rectangle", FilteredSpriteWithOne::createWithTexture(sheet, blueHalf)},
    };
    for (const auto& c : cases) {
        c.sprite->setFilter(MaskFilter::create(left));
        EXPECT_EQ(c.sprite->getContentSize(), Size(4, 4)) << c.what;
        expectNear(drawn(c.sprite, 0, 0), blue, std::string(c.what) + ", left mask, left");
        expectNear(drawn(c.sprite, 3, 0), none, std::string(c.what) + ", left mask, right");
        c.sprite->setFilter(MaskFilter::create(right));
        expectNear(drawn(c.sprite, 0, 0), none, std::string(c.what) + ", right mask, left");
        expectNear(drawn(c.sprite, 3, 0), blue, std::string(c.what) + ", right mask, right");
    }
}

// ---- the chain

using FilterChain = GLReadbackTest;

// The sprite keeps the anchor point a script gave it (here its lower left corner) when it comes to
// show the chain's result, and when it shows its source again.
TEST_F(FilterChain, TwoFiltersCompleteAfterThreeUpdates) {
    auto* sprite = FilteredSpriteWithMulti::createWithTexture(texture({200, 100, 50, 255}));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::ZERO);
    Vector<Filter*> filters;
    filters.pushBack(BrightnessFilter::create(0.2f));  // (251, 151, 101)
    filters.pushBack(RGBFilter::create(0.5f, 1.0f, 0.0f));
    sprite->setFilters(filters);
    EXPECT_EQ(sprite->getChainStep(), 0);
    sprite->update(0);
    sprite->update(0);
    EXPECT_EQ(sprite->getChainStep(), 2) << "both steps rendered, the result not shown yet";
    sprite->update(0);
    EXPECT_EQ(sprite->getChainStep(), -1);
    EXPECT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ZERO) << "the result shown where it was anchored";
    sprite->clearFilter();
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ZERO) << "the source shown where it was anchored";
    sprite->setFilters(filters);
    for (int update = 0; update < 3; ++update) sprite->update(0);
    expectNear(drawn(sprite), {125, 151, 0, 255}, "chain result");
    sprite->update(0);  // idle: nothing changes
    expectNear(drawn(sprite), {125, 151, 0, 255}, "kept");
}

// A chain gives what its filters give one after the other, translucent texels included: each
// step takes the previous step's picture as it is, neither blended over it nor multiplied by its
// alpha again. A half-transparent picture (a file, premultiplied; a raw texture, straight alpha)
// through a chain of two filters that change nothing draws as the picture itself; through a
// brightness and a gain, as the two filters give it in turn.
TEST_F(FilterChain, AChainKeepsTranslucentTexelsAsItsFiltersGiveThem) {
    const std::string file = maskFile("half_white.png", [](int, int) { return 128; });
    ASSERT_FALSE(file.empty());
    const auto chained = [](FilteredSpriteWithMulti* sprite, Filter* first, Filter* second) {
        Vector<Filter*> filters;
        filters.pushBack(first);
        filters.pushBack(second);
        sprite->setFilters(filters);
        for (int update = 0; update < 3; ++update) sprite->update(0);
        return sprite;
    };
    const auto unchanged = [] { return RGBFilter::create(1, 1, 1); };
    const Pixel file_shown = drawn(Sprite::create(file), 1, 1);
    expectNear(
        drawn(chained(FilteredSpriteWithMulti::create(file), unchanged(), unchanged()), 1, 1),
        file_shown, "a file through two filters that change nothing");
    Texture2D* raw = texture({200, 100, 50, 128}, 4);
    expectNear(
        drawn(chained(FilteredSpriteWithMulti::createWithTexture(raw), unchanged(), unchanged()), 1,
              1),
        drawn(Sprite::createWithTexture(raw), 1, 1),
        "a straight-alpha texture through two filters that change nothing");

    // Brightness +0.2 and then red halved, on the file's premultiplied (128, 128, 128, 128):
    // 128 + 51 = 179, and half of that red, at the picture's alpha.
    expectNear(drawn(chained(FilteredSpriteWithMulti::create(file), BrightnessFilter::create(0.2f),
                             RGBFilter::create(0.5f, 1, 1)),
                     1, 1),
               {90, 179, 179, 128}, "brightness, then red halved", 3);
}

TEST_F(FilterChain, ClearingOrEmptyListShowsTheSource) {
    auto* sprite = FilteredSpriteWithMulti::createWithTexture(texture({200, 100, 50, 255}));
    Vector<Filter*> filters;
    filters.pushBack(RGBFilter::create(0, 0, 0));
    sprite->setFilters(filters);
    sprite->update(0);
    sprite->clearFilter();
    sprite->update(0);
    sprite->update(0);
    EXPECT_EQ(sprite->getChainStep(), -1);
    expectNear(drawn(sprite), {200, 100, 50, 255}, "cleared during the chain");

    sprite->setFilters(Vector<Filter*>());
    sprite->update(0);
    expectNear(drawn(sprite), {200, 100, 50, 255}, "empty list");

    // A source texture given without a rectangle (or with one of no extent) is shown whole, as
    // the chain filters it, not as a sprite of no (or of a negative) size.
    auto* unsized = FilteredSpriteWithMulti::create();
    unsized->setTSTexture(texture({200, 100, 50, 255}, 4));
    auto* negative = FilteredSpriteWithMulti::createWithTexture(texture({200, 100, 50, 255}, 4),
                                                                Rect(0, 0, -3, -3));
    auto* flat = FilteredSpriteWithMulti::createWithTexture(texture({200, 100, 50, 255}, 4),
                                                            Rect(0, 0, 3, 0));
    for (FilteredSpriteWithMulti* source : {unsized, negative, flat}) {
        source->clearFilter();
        EXPECT_EQ(source->getContentSize(), Size(4, 4));
        expectNear(drawn(source, 3, 3), {200, 100, 50, 255}, "the whole source, cleared");
    }
}

TEST_F(FilterChain, OneFilterSpriteTakesNoListAndMultiSpriteNoSingleFilter) {
    auto* one = FilteredSpriteWithOne::createWithTexture(texture({1, 2, 3, 255}));
    auto* multi = FilteredSpriteWithMulti::createWithTexture(texture({1, 2, 3, 255}));
    Vector<Filter*> two;
    two.pushBack(RGBFilter::create(1, 1, 1));
    two.pushBack(GrayFilter::create());
    one->setFilters(two);
    EXPECT_TRUE(one->getFilters().empty());
    multi->setFilter(RGBFilter::create(1, 1, 1));
    EXPECT_TRUE(multi->getFilters().empty());
    multi->setFilters(two);
    EXPECT_EQ(multi->getFilter(1), two.at(1));
    EXPECT_EQ(multi->getFilter(5), nullptr);
    one->setFilter(two.at(0));
    EXPECT_EQ(one->getFilter(5), two.at(0));
}

// A source given as a rectangle of its texture (or a frame of a sheet) is filtered as the sprite
// shows it: the chain's result is that part, at its size. A frame trimmed out of a larger picture
// keeps that picture's size, with the trimmed part where the frame puts it (here one pixel right
// of the middle of 8 x 8: columns 3 to 6, rows 2 to 5 from the top).
TEST_F(FilterChain, ASourcePartOfItsTextureIsFilteredAsShown) {
    Texture2D* sheet = redAndBlueSheet();
    ASSERT_NE(sheet, nullptr);
    const Rect blueHalf(4, 0, 4, 4);
    const Pixel filtered{0, 0, 128, 255}, none{0, 0, 0, 0};
    const struct {
        const char* what;
        FilteredSpriteWithMulti* sprite;
        Size size;
        std::vector<std::pair<Vec2, Pixel>> probes;
    } cases[] = {
        {"rectangle",
         FilteredSpriteWithMulti::createWithTexture(sheet, blueHalf),
         Size(4, 4),
         {{Vec2(0, 0), filtered}, {Vec2(3, 3), filtered}}},
        {"frame",
         FilteredSpriteWithMulti::createWithSpriteFrame(
             SpriteFrame::createWithTexture(sheet, blueHalf)),
         Size(4, 4),
         {{Vec2(0, 0), filtered}, {Vec2(3, 3), filtered}}},
        {"trimmed frame",
         FilteredSpriteWithMulti::createWithSpriteFrame(
             SpriteFrame::createWithTexture(sheet, blueHalf, false, Vec2(1, 0), Size(8, 8))),
         Size(8, 8),
         {{Vec2(3, 2), filtered},
          {Vec2(6, 5), filtered},
          {Vec2(2, 2), none},
          {Vec2(7, 5), none},
          {Vec2(3, 1), none},
          {Vec2(6, 6), none}}},
    };
    for (const auto& c : cases) {
        Vector<Filter*> filters;
        filters.pushBack(RGBFilter::create(1, 1, 0.5f));
        c.sprite->setFilters(filters);
        c.sprite->update(0);
        c.sprite->update(0);
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.what;
        if (c.sprite->getContentSize() != c.size) continue;  // the probes lie inside the size
        for (const auto& [at, pixel] : c.probes)
            expectNear(drawn(c.sprite, static_cast<int>(at.x), static_cast<int>(at.y)), pixel,
                       std::string(c.what) + " at " + std::to_string(static_cast<int>(at.x)) +
                           ", " + std::to_string(static_cast<int>(at.y)));
    }
}

TEST_F(FilterChain, UnloadableImagesMakeNoSprite) {
    EXPECT_EQ(FilteredSpriteWithMulti::create("no-such-image.png"), nullptr);
    EXPECT_EQ(FilteredSpriteWithMulti::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(FilteredSpriteWithOne::create("no-such-image.png"), nullptr);
    EXPECT_EQ(FilteredSpriteWithOne::createWithSpriteFrame(nullptr), nullptr);
}

// ---- stored values (no GL needed)

// A value a filter holds once made or set, and what it should be.
struct StoredValue {
    const char* what;
    std::function<float()> stored;
    float expected;
};

TEST(FilterValues, ClampsAndConversions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double pi = 3.141592653589793;
    const StoredValue cases[] = {
        {"saturation 5", [] { return SaturationFilter::create(5)->getParameter(); }, 2},
        {"saturation -1", [] { return SaturationFilter::create(-1)->getParameter(); }, 0},
        {"saturation NaN", [&] { return SaturationFilter::create(nan)->getParameter(); }, 2},
        {"contrast 4", [] { return ContrastFilter::create(4)->getParameter(); }, 4},
        {"contrast 3.99", [] { return ContrastFilter::create(3.99f)->getParameter(); }, 3.99f},
        {"exposure -11", [] { return ExposureFilter::create(-11)->getParameter(); }, -10},
        {"gamma 7", [] { return GammaFilter::create(7)->getParameter(); }, 3},
        {"hue 720", [] { return HueFilter::create(720)->getParameter(); }, 0},
        {"hue -90", [] { return HueFilter::create(-90)->getParameter(); },
         static_cast<float>(-pi / 2)},
        {"hue 370", [] { return HueFilter::create(370)->getParameter(); },
         static_cast<float>(10 * pi / 180)},
        {"haze distance", [] { return HazeFilter::create(0.8f, -2)->getHazeDistance(); }, 0.5f},
        {"haze slope", [] { return HazeFilter::create(0.8f, -2)->getSlope(); }, -0.5f},
        {"motion blur size", [] { return MotionBlurFilter::create(-3, 45)->getBlurSize(); }, 0},
        {"gray weight a", [] { return GrayFilter::create(0.3f, 0.6f, 0.1f)->getWeights().a; }, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.stored(), c.expected) << c.what;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A value that is no finite number, for a parameter the filter takes without clamping, is refused
// with a log line: the filter keeps what it held (the shader would draw anything from it), and a
// creator given one makes the filter of its defaults, prepared as the creator prepares.
TEST(FilterValues, ValuesThatAreNoFiniteNumbersAreRefusedWhereNotClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double pi = 3.141592653589793;
    const StoredValue cases[] = {
        {"hue NaN", [&] { return HueFilter::create(nan)->getParameter(); }, 0},
        {"hue infinite",
         [&] {
             auto* hue = HueFilter::create(90);
             hue->setParameter(-inf);
             return hue->getParameter();
         },
         static_cast<float>(pi / 2)},
        {"blur radius NaN", [&] { return HBlurFilter::create(nan)->getRadius(); }, 0.1f},
        {"blur radius infinite",
         [&] {
             auto* blur = GaussianVBlurFilter::create(4);
             blur->setParameter(inf);
             return blur->getRadius();
         },
         4},
        {"rgb gains with a NaN",
         [&] {
             auto* rgb = RGBFilter::create(0.5f, 0.5f, 0.5f);
             rgb->setParameter(2, nan, 2);
             return rgb->getRed() + rgb->getGreen() + rgb->getBlue();
         },
         1.5f},
        {"gray weights with an infinity",
         [&] { return GrayFilter::create(inf, 0.5f, 0.5f)->getWeights().r; }, 0.299f},
        {"zoom centre NaN", [&] { return ZoomBlurFilter::create(3, nan, 0.5f)->getBlurSize(); }, 1},
        {"motion size NaN", [&] { return MotionBlurFilter::create(nan, 0)->getBlurSize(); }, 1},
        {"motion angle infinite", [&] { return MotionBlurFilter::create(2, inf)->getBlurSize(); },
         1},
        {"sharpen factor NaN",
         [&] {
             auto* sharpen = SharpenFilter::create(0.5f, 0.25f, 0.25f);
             sharpen->setParameter(1, nan, 1);
             return sharpen->getWidthFactor();
         },
         0.25f},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FLOAT_EQ(c.stored(), c.expected) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("refused a value that is not a finite number"), std::string::npos)
            << c.what << ": " << log;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The motion blur's steps are both over the content width; the sharpen factors each over their
// own axis.
TEST(FilterValues, SizeDependentStepsAndNeverDivideByZero) {
    auto* sprite = FilteredSpriteWithOne::create();
    sprite->setContentSize(Size(200, 100));
    auto* motion = MotionBlurFilter::create(2, 90);
    motion->initSprite(sprite);
    EXPECT_NEAR(motion->getStepX(), 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(motion->getStepY(), 0.01f);  // over the width 200, not the height 100
    motion->setParameter(2, 0);
    motion->initSprite(sprite);
    EXPECT_FLOAT_EQ(motion->getStepX(), 0.01f);
    auto* sharpen = SharpenFilter::create(0.5f, 2);
    sprite->setContentSize(Size(100, 50));
    sharpen->initSprite(sprite);
    EXPECT_FLOAT_EQ(sharpen->getWidthFactor(), 0.02f);
    EXPECT_FLOAT_EQ(sharpen->getHeightFactor(), 0.04f);

    sprite->setContentSize(Size(0, 0));
    motion->initSprite(sprite);
    sharpen->initSprite(sprite);
    for (float v : {motion->getStepX(), motion->getStepY(), sharpen->getWidthFactor(),
                    sharpen->getHeightFactor()})
        EXPECT_EQ(v, 0.0f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(FilterValues, CustomFilterReadsOnlyAnObjectAndOwnsItsKey) {
    auto* filter = CustomFilter::create();
    filter->setParameter("[1, 2]");
    filter->setParameter("{not json");
    EXPECT_EQ(filter->getProgramKey(), "");
    std::string text = R"({"frag": "a.fsh", "shaderName": "ccFilterShader_mine", "u_v": 1})";
    filter->setParameter(text);
    text.assign(text.size(), 'x');  // the filter keeps its own copy
    EXPECT_EQ(filter->getProgramKey(), "ccFilterShader_mine");
    EXPECT_EQ(filter->getFragmentShaderPath(), "a.fsh");
    filter->setParameter(R"("a string root")");
    EXPECT_EQ(filter->getFragmentShaderPath(), "a.fsh");
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace gl_readback
