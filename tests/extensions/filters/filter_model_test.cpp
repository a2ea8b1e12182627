// A model of every shader filter, computed here from the filters' formulas on small seeded
// images, compared pixel by pixel with what a filtered sprite draws on the headless GL context.
// The sources are opaque, so what is read back is the filter's colour itself, clamped to 0..1
// and rounded to 8 bits. Tolerances: 2 for a filter of one texel (the rounding of the texel and
// of the result, and single-precision arithmetic); 3 for the filters that sample between texels
// (the GL's bilinear weights have a few bits of fraction only).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "extensions/filters/BlurFilters.h"
#include "extensions/filters/ColorFilters.h"
#include "extensions/filters/FilteredSprite.h"
#include "extensions/filters/MaskAndCustomFilters.h"
#include "tests/extensions/gl_readback_fixture.h"

namespace gl_readback {
namespace {

using namespace cocos2d;
using namespace cocos2d::extension;

constexpr double kPi = 3.141592653589793;
constexpr int kView = 64;  // the fixture's view, and the side of the target read back

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Colour operator*(double k) const { return {r * k, g * k, b * k, a * k}; }
};

// An image of W x H texels, its top row first, as the texture holds it.
struct Picture {
    int w = 0, h = 0;
    std::vector<Pixel> px;
    Colour texel(int x, int y) const {
        const Pixel& p = px[std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
    }
    // Linear sampling with clamped edges at texture coordinates (u, v), v from the top row.
    Colour sample(double u, double v) const {
        const double fx = u * w - 0.5, fy = v * h - 0.5;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const double ax = fx - x0, ay = fy - y0;
        return (texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax) * (1 - ay) +
               (texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax) * ay;
    }
};

// Where a pixel is: its texture coordinates and its window position (origin bottom left).
struct At {
    double u, v, fragX, fragY;
};

using Model = std::function<Colour(const Picture&, const At&)>;

struct Case {
    std::string what;
    Filter* filter;
    Model model;
    int tolerance;
};

double clamped(double v, double lo, double hi) { return v < lo ? lo : (v < hi ? v : hi); }
double dot3(const Colour& c, double r, double g, double b) { return c.r * r + c.g * g + c.b * b; }

Colour perTexel(const Picture& s, const At& at) { return s.sample(at.u, at.v); }

// The taps of a blur along (du, dv) with weights w[0] (the centre) and w[k] at k steps each side.
Colour taps(const Picture& s, const At& at, double du, double dv, const std::vector<double>& w) {
    Colour sum = s.sample(at.u, at.v) * w[0];
    for (std::size_t k = 1; k < w.size(); ++k)
        sum = sum +
              (s.sample(at.u - k * du, at.v - k * dv) + s.sample(at.u + k * du, at.v + k * dv)) *
                  w[k];
    return sum;
}

const std::vector<double> kLineWeights = {0.159576912161,   0.147308056121,       0.115876621105,
                                          0.0776744219933,  0.0443683338718,      0.0215963866053,
                                          0.00895781211794, 0.0044299121055113265};
const std::vector<double> kFiveTaps = {0.18, 0.15, 0.12, 0.09, 0.05};

// Blue weighs 0.144, and the result is opaque.
Colour sepiaOf(Colour c) {
    const double gray = dot3(c, 0.299, 0.587, 0.144);
    return {c.r * 0.25 + gray * 1.2 * 0.75, c.g * 0.25 + gray * 0.75,
            c.b * 0.25 + gray * 0.8 * 0.75, 1};
}

// Each kind of shader filter with seeded parameters (some beyond their bounds), its model, and
// the size of the picture it is applied to.
Case makeCase(int kind, std::mt19937& rng, int w, int h) {
    auto uniform = [&](double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng));
    };
    std::ostringstream what;
    switch (kind) {
        case 0: {
            const float s = uniform(-0.5, 2.5);
            what << "saturation " << s;
            const double k = clamped(s, 0, 2);
            return {what.str(), SaturationFilter::create(s),
                    [k](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        const double l = dot3(c, 0.2125, 0.7154, 0.0721);
                        return Colour{l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k, c.a};
                    },
                    2};
        }
        case 1: {
            const float e = uniform(-3, 3);
            what << "exposure " << e;
            const double k = std::pow(2.0, clamped(e, -10, 10));
            return {what.str(), ExposureFilter::create(e),
                    [k](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        return Colour{c.r * k, c.g * k, c.b * k, c.a};
                    },
                    2};
        }
        case 2: {
            const float g = uniform(0.1, 4);
            what << "gamma " << g;
            const double k = clamped(g, 0, 3);
            return {what.str(), GammaFilter::create(g),
                    [k](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        return Colour{std::pow(c.r, k), std::pow(c.g, k), std::pow(c.b, k), c.a};
                    },
                    2};
        }
        case 3: {
            const float v = uniform(-1, 5);
            what << "contrast " << v;
            const double k = clamped(v, 0, 4);
            return {what.str(), ContrastFilter::create(v),
                    [k](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        return Colour{(c.r - 0.5) * k + 0.5, (c.g - 0.5) * k + 0.5,
                                      (c.b - 0.5) * k + 0.5, c.a};
                    },
                    2};
        }
        case 4: {
            const float v = uniform(-1.5, 1.5);
            what << "brightness " << v;
            const double k = clamped(v, -1, 1);
            return {what.str(), BrightnessFilter::create(v),
                    [k](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        return Colour{c.r + k, c.g + k, c.b + k, c.a};
                    },
                    2};
        }
        case 5: {
            const float degrees = uniform(-720, 720);
            what << "hue " << degrees;
            const double adjust = static_cast<float>(
                static_cast<float>(std::fmod(double(degrees), 360.0)) * kPi / 180);
            return {what.str(), HueFilter::create(degrees),
                    [adjust](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        const double y = dot3(c, 0.299, 0.587, 0.114);
                        double i = dot3(c, 0.595716, -0.274453, -0.321263);
                        double q = dot3(c, 0.211456, -0.522591, 0.31135);
                        const double hue = std::atan2(q, i) - adjust;
                        const double chroma = std::sqrt(i * i + q * q);
                        q = chroma * std::sin(hue);
                        i = chroma * std::cos(hue);
                        return Colour{y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q,
                                      y - 1.1070 * i + 1.7046 * q, c.a};
                    },
                    2};
        }
        case 6:
            return {"sepia", SepiaFilter::create(1),
                    [](const Picture& p, const At& at) { return sepiaOf(perTexel(p, at)); }, 2};
        case 7: {
            const float r = uniform(-0.5, 1.5), g = uniform(-0.5, 1.5), b = uniform(-0.5, 1.5);
            const bool four = rng() % 2;
            const float a = four ? uniform(-0.5, 0.5) : 0;
            what << "gray " << r << ", " << g << ", " << b << (four ? ", " : "")
                 << (four ? std::to_string(a) : "");
            return {what.str(), four ? GrayFilter::create(r, g, b, a) : GrayFilter::create(r, g, b),
                    [=](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        const double grey = dot3(c, r, g, b) + c.a * a;
                        return Colour{grey, grey, grey, c.a};
                    },
                    2};
        }
        case 8: {
            const float r = uniform(0, 2), g = uniform(0, 2), b = uniform(0, 2);
            what << "rgb " << r << ", " << g << ", " << b;
            return {what.str(), RGBFilter::create(r, g, b),
                    [=](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        return Colour{c.r * r, c.g * g, c.b * b, c.a};
                    },
                    2};
        }
        case 9: {
            const float distance = uniform(-0.8, 0.8), slope = uniform(-0.8, 0.8);
            what << "haze " << distance << ", " << slope;
            const double dist = clamped(distance, -0.5, 0.5), sl = clamped(slope, -0.5, 0.5);
            return {what.str(), HazeFilter::create(distance, slope),
                    [=](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        const double d = at.v * sl + dist;
                        return Colour{(c.r - d) / (1 - d), (c.g - d) / (1 - d), (c.b - d) / (1 - d),
                                      (c.a - d) / (1 - d)};
                    },
                    2};
        }
        case 10:
        case 11: {
            const bool across = kind == 10;
            const float radius = uniform(0, 0.5);
            what << (across ? "h" : "v") << "blur " << radius;
            return {what.str(),
                    across ? static_cast<Filter*>(HBlurFilter::create(radius))
                           : static_cast<Filter*>(VBlurFilter::create(radius)),
                    [=](const Picture& p, const At& at) {
                        const double step = radius / 7.0;
                        return taps(p, at, across ? step : 0, across ? 0 : step, kLineWeights);
                    },
                    3};
        }
        case 12:
        case 13: {
            const bool across = kind == 12;
            const float radius = uniform(0, 300);
            what << "gaussian " << (across ? "h" : "v") << "blur " << radius;
            return {what.str(),
                    across ? static_cast<Filter*>(GaussianHBlurFilter::create(radius))
                           : static_cast<Filter*>(GaussianVBlurFilter::create(radius)),
                    [=](const Picture& p, const At& at) {
                        const double step = radius / 1024.0;
                        // the weights sum to 0.98: a plain colour comes out a little darker
                        return taps(p, at, across ? step : 0, across ? 0 : step,
                                    {0.16, 0.15, 0.12, 0.09, 0.05});
                    },
                    3};
        }
        case 14: {
            const float size = uniform(0, 40), cx = uniform(0, 1), cy = uniform(0, 1);
            what << "zoom blur " << size << " at " << cx << ", " << cy;
            return {what.str(), ZoomBlurFilter::create(size, cx, cy),
                    [=](const Picture& p, const At& at) {
                        // taps towards the centre (u_blurCenter - tc) a hundredth per unit
                        return taps(p, at, -(cx - at.u) * size / 100, -(cy - at.v) * size / 100,
                                    kFiveTaps);
                    },
                    3};
        }
        case 15: {
            const float size = uniform(0, 3), angle = uniform(0, 360);
            what << "motion blur " << size << " at " << angle << " degrees";
            const double a = angle * kPi / 180;
            // one step is the blur size along the angle, both components over the width
            const double du = std::cos(a) * size / w, dv = std::sin(a) * size / w;
            return {what.str(), MotionBlurFilter::create(size, angle),
                    [=](const Picture& p, const At& at) { return taps(p, at, du, dv, kFiveTaps); },
                    3};
        }
        case 16: {
            const float sharpness = uniform(0, 2);
            const bool byAmount = rng() % 2;
            const int amount = static_cast<int>(rng() % 5) - 2;
            const float wf = uniform(0, 0.3), hf = uniform(0, 0.3);
            double du = wf, dv = hf;
            if (byAmount) {
                what << "sharpen " << sharpness << " by " << amount;
                du = static_cast<float>(1.0f / w * amount);
                dv = static_cast<float>(1.0f / h * amount);
            } else {
                what << "sharpen " << sharpness << " with factors " << wf << ", " << hf;
            }
            return {what.str(),
                    byAmount ? SharpenFilter::create(sharpness, amount)
                             : SharpenFilter::create(sharpness, wf, hf),
                    [=](const Picture& p, const At& at) {
                        const Colour c = p.sample(at.u, at.v);
                        const Colour edges = p.sample(at.u - du, at.v) + p.sample(at.u + du, at.v) +
                                             p.sample(at.u, at.v + dv) + p.sample(at.u, at.v - dv);
                        const Colour bottom = p.sample(at.u, at.v - dv);
                        return Colour{c.r * (1 + 4 * sharpness) - edges.r * sharpness,
                                      c.g * (1 + 4 * sharpness) - edges.g * sharpness,
                                      c.b * (1 + 4 * sharpness) - edges.b * sharpness, bottom.a};
                    },
                    3};
        }
        case 17:
            return {"vignette", DropShadowFilter::create(),
                    [](const Picture& p, const At& at) {
                        Colour c = perTexel(p, at);
                        // over a 480 x 320 view, x scaled by its aspect
                        const double x = (at.fragX / 480 - 0.5) * 1.5, y = at.fragY / 320 - 0.5;
                        const double len = std::sqrt(x * x + y * y);
                        // smoothstep(0.75, 0.3, len)
                        const double t = clamped((len - 0.75) / (0.3 - 0.75), 0, 1);
                        const double vignette = t * t * (3 - 2 * t);
                        const double k = 0.5 + 0.5 * vignette;
                        c = Colour{c.r * k, c.g * k, c.b * k, 1};
                        return sepiaOf(c);
                    },
                    2};
        default:
            return {"test filter", TestFilter::create(), perTexel, 2};
    }
}
constexpr int kKinds = 19;

// A picture of seeded texels, opaque or of seeded alpha.
Picture seededPicture(std::mt19937& rng, int w, int h, bool translucent = false) {
    Picture p{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        p.px.push_back({static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                        static_cast<int>(rng() % 256),
                        translucent ? static_cast<int>(rng() % 256) : 255});
    return p;
}

// A texture of the texels, of straight alpha or premultiplied (as image files load).
Texture2D* textureOf(const Picture& p, bool premultiplied = false) {
    std::vector<unsigned char> data;
    for (const Pixel& q : p.px)
        for (const int c : q) data.push_back(static_cast<unsigned char>(c));
    auto* image = new Image();
    image->initWithRawData(data.data(), p.w, p.h, 4, premultiplied);
    auto* t = new Texture2D();
    const bool made = t->initWithImage(image);
    image->release();
    t->autorelease();
    return made ? t : nullptr;
}

// The node with its lower left corner at (left, bottom) of the view, drawn into a cleared target
// of the view's size; the part of its content size, top row first.
Picture drawnPicture(Node* node, int left = 0, int bottom = 0) {
    const Size size = node->getContentSize();
    Picture p{static_cast<int>(size.width), static_cast<int>(size.height), {}};
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(Vec2(static_cast<float>(left), static_cast<float>(bottom)));
    auto* target = RenderTexture::create(kView, kView);
    if (!target) return p;
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    Image* image = target->newImage();
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* q =
                image->getData() + ((kView - bottom - p.h + y) * kView + left + x) * 4;
            p.px.push_back({q[0], q[1], q[2], q[3]});
        }
    image->release();
    return p;
}

// What a plain sprite of a texture of these texels shows: the filters' colours reach the target
// blended as a plain sprite's texels are.
Picture shownAsPlain(const Picture& texels, bool premultiplied = false) {
    return drawnPicture(Sprite::createWithTexture(textureOf(texels, premultiplied)));
}

// The picture saved as an image file under the name; the texels a texture of the file holds
// (premultiplied), or none when it does not save or load.
Picture savedAndLoaded(const Picture& p, const std::string& path) {
    std::vector<unsigned char> data;
    for (const Pixel& q : p.px)
        for (const int c : q) data.push_back(static_cast<unsigned char>(c));
    auto* image = new Image();
    image->initWithRawData(data.data(), p.w, p.h, 4);
    const bool saved = image->saveToFile(path, false);
    image->release();
    Picture loaded{p.w, p.h, {}};
    auto* file = new Image();
    if (saved && file->initWithImageFile(path) && file->getWidth() == p.w &&
        file->getHeight() == p.h)
        for (int i = 0; i < p.w * p.h; ++i) {
            const unsigned char* q = file->getData() + i * 4;
            loaded.px.push_back({q[0], q[1], q[2], q[3]});
        }
    file->release();
    return loaded;
}

Pixel rounded(const Colour& c) {
    auto byte = [](double v) { return static_cast<int>(std::lround(clamped(v, 0, 1) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The model's picture of the filter on the source, drawn with its lower left corner at (left,
// bottom) of the view.
Picture modelled(const Picture& source, const Model& model, int left = 0, int bottom = 0) {
    Picture p{source.w, source.h, {}};
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.px.push_back(rounded(model(source, {(x + 0.5) / p.w, (y + 0.5) / p.h, left + x + 0.5,
                                                  bottom + p.h - y - 0.5})));
    return p;
}

// The first pixel where the two pictures differ by more than the tolerance, described; empty
// when none does.
std::string firstDifference(const Picture& got, const Picture& want, int tolerance) {
    if (got.w != want.w || got.h != want.h || got.px.size() != want.px.size())
        return "drawn " + std::to_string(got.w) + " x " + std::to_string(got.h) + ", modelled " +
               std::to_string(want.w) + " x " + std::to_string(want.h);
    for (std::size_t i = 0; i < got.px.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (std::abs(got.px[i][k] - want.px[i][k]) > tolerance) {
                std::ostringstream s;
                s << "pixel (" << i % got.w << ", " << i / got.w << ") of " << got.w << " x "
                  << got.h << ": drawn (" << got.px[i][0] << ", " << got.px[i][1] << ", "
                  << got.px[i][2] << ", " << got.px[i][3] << "), modelled (" << want.px[i][0]
                  << ", " << want.px[i][1] << ", " << want.px[i][2] << ", " << want.px[i][3] << ")";
                return s.str();
            }
    return "";
}

using FilterModel = GLReadbackTest;

// Every shader filter, with seeded parameters, on seeded pictures of seeded sizes at seeded places
// in the view: opaque textures, translucent ones, and translucent image files (their texels
// premultiplied, as the filters then take them).
TEST_F(FilterModel, EveryFilterDrawsItsFormula) {
    const char* forms[] = {"opaque", "translucent", "translucent file"};
    for (int seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const int form = seed % 3;
        for (int kind = 0; kind < kKinds; ++kind) {
            const int w = 3 + static_cast<int>(rng() % 10), h = 3 + static_cast<int>(rng() % 10);
            Picture source = seededPicture(rng, w, h, form > 0);
            Case c = makeCase(kind, rng, w, h);
            FilteredSpriteWithOne* sprite = nullptr;
            if (form == 2) {
                const std::string path = ::testing::TempDir() + "/model_source_" +
                                         std::to_string(seed) + "_" + std::to_string(kind) + ".png";
                source = savedAndLoaded(source, path);
                ASSERT_EQ(source.px.size(), static_cast<std::size_t>(w * h)) << path;
                sprite = FilteredSpriteWithOne::create(path);
            } else {
                sprite = FilteredSpriteWithOne::createWithTexture(textureOf(source));
            }
            ASSERT_NE(sprite, nullptr);
            sprite->setFilter(c.filter);
            const int left = static_cast<int>(rng() % 50), bottom = static_cast<int>(rng() % 50);
            const Picture want = shownAsPlain(modelled(source, c.model, left, bottom), form == 2);
            const std::string difference =
                firstDifference(drawnPicture(sprite, left, bottom), want, c.tolerance + (form > 0));
            EXPECT_EQ(difference, "") << "seed " << seed << ", " << forms[form] << ", " << c.what
                                      << ", at " << left << ", " << bottom;
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// The filters of one texel each (the haze reads the texture coordinate, so not it).
constexpr int kPerTexelKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 18};

// Part of a seeded 16 x 16 sheet (a rectangle of its texture, or a frame, upright or rotated),
// through one filter or a chain of up to three, is the filters' formulas applied one after the
// other to the part as a plain sprite shows it.
TEST_F(FilterModel, PartsOfASheetAndChainsDrawTheirFormulas) {
    for (int seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        const bool translucent = seed % 2 == 0;
        const Picture sheet = seededPicture(rng, 16, 16, translucent);
        Texture2D* texture = textureOf(sheet);
        ASSERT_NE(texture, nullptr);
        const int w = 2 + static_cast<int>(rng() % 7), h = 2 + static_cast<int>(rng() % 7);
        const int side = std::max(w, h);
        const Rect rect(static_cast<float>(rng() % (17 - side)),
                        static_cast<float>(rng() % (17 - side)), static_cast<float>(w),
                        static_cast<float>(h));
        const int form = static_cast<int>(rng() % 3);  // rectangle, frame, rotated frame
        const char* forms[] = {"rectangle", "frame", "rotated frame"};
        auto frame = [&] {
            return form == 1 ? SpriteFrame::createWithTexture(texture, rect)
                             : SpriteFrame::createWithTexture(
                                   texture, rect, true, Vec2::ZERO,
                                   Size(static_cast<float>(w), static_cast<float>(h)));
        };
        // The part's texels, as a plain sprite of an opaque copy of the sheet shows them.
        Picture opaque = sheet;
        for (Pixel& p : opaque.px) p[3] = 255;
        Texture2D* opaqueTexture = textureOf(opaque);
        Picture shown = drawnPicture(
            form == 0 ? Sprite::createWithTexture(opaqueTexture, rect)
                      : Sprite::createWithSpriteFrame(
                            form == 1 ? SpriteFrame::createWithTexture(opaqueTexture, rect)
                                      : SpriteFrame::createWithTexture(
                                            opaqueTexture, rect, true, Vec2::ZERO,
                                            Size(static_cast<float>(w), static_cast<float>(h)))));
        ASSERT_EQ(shown.px.size(), static_cast<std::size_t>(w * h)) << "seed " << seed;
        for (Pixel& p : shown.px) {
            const auto found = std::find_if(opaque.px.begin(), opaque.px.end(),
                                            [&](const Pixel& q) { return q == p; });
            ASSERT_NE(found, opaque.px.end()) << "seed " << seed << ": a texel of the sheet";
            p[3] = sheet.px[found - opaque.px.begin()][3];
        }
        std::ostringstream where;
        where << "seed " << seed << (translucent ? ", translucent " : ", ") << forms[form] << " ("
              << rect.origin.x << ", " << rect.origin.y << ", " << w << ", " << h << ")";

        // One filter.
        Case one = makeCase(kPerTexelKinds[rng() % 10], rng, w, h);
        FilteredSpriteWithOne* sprite =
            form == 0 ? FilteredSpriteWithOne::createWithTexture(texture, rect)
                      : FilteredSpriteWithOne::createWithSpriteFrame(frame());
        ASSERT_NE(sprite, nullptr);
        sprite->setFilter(one.filter);
        EXPECT_EQ(firstDifference(drawnPicture(sprite), shownAsPlain(modelled(shown, one.model)),
                                  one.tolerance + translucent),
                  "")
            << where.str() << ", " << one.what;

        // A chain: each step filters what the step before it gave, rounded to 8 bits. The first
        // step samples the sheet where the part lies (any filter on an upright part, one of a
        // texel on a rotated one); the steps after it a picture of the part's size.
        const int length = 1 + static_cast<int>(rng() % 3);
        int tolerance = translucent;
        Vector<Filter*> filters;
        Picture want = shown;
        std::string chain;
        for (int i = 0; i < length; ++i) {
            const bool onTheSheet = i == 0 && form != 2;
            Case step = makeCase(i == 0 && !onTheSheet ? kPerTexelKinds[rng() % 10]
                                                       : static_cast<int>(rng() % kKinds),
                                 rng, w, h);
            tolerance += step.tolerance;
            filters.pushBack(step.filter);
            if (onTheSheet) {
                want.px.clear();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        want.px.push_back(rounded(step.model(
                            sheet, {(rect.origin.x + x + 0.5) / sheet.w,
                                    (rect.origin.y + y + 0.5) / sheet.h, x + 0.5, h - y - 0.5})));
            } else {
                want = modelled(want, step.model);
            }
            chain += (i ? ", then " : "") + step.what;
        }
        FilteredSpriteWithMulti* multi =
            form == 0 ? FilteredSpriteWithMulti::createWithTexture(texture, rect)
                      : FilteredSpriteWithMulti::createWithSpriteFrame(frame());
        ASSERT_NE(multi, nullptr);
        multi->setFilters(filters);
        for (int update = 0; update <= length; ++update) multi->update(0);
        EXPECT_EQ(multi->getChainStep(), -1) << where.str();
        EXPECT_EQ(firstDifference(drawnPicture(multi), shownAsPlain(want), tolerance), "")
            << where.str() << ", chain " << chain;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A value set on a filter a sprite already draws with reaches the picture when the sprite applies
// the filter again, not before: seeded values for a filter of each kind with setters, the sprite
// translucent.
TEST_F(FilterModel, ValuesSetAfterwardsShowWhenTheFilterIsAppliedAgain) {
    std::mt19937 rng(7);
    const Picture source = seededPicture(rng, 6, 5, true);
    const struct {
        int kind;
        std::function<void(Filter*)> retune;  // to the model of kind with values 0
        Model model;
    } cases[] = {
        {4, [](Filter* f) { static_cast<BrightnessFilter*>(f)->setParameter(-5); },
         [](const Picture& p, const At& at) {
             Colour c = perTexel(p, at);
             return Colour{c.r - 1, c.g - 1, c.b - 1, c.a};
         }},
        {8, [](Filter* f) { static_cast<RGBFilter*>(f)->setParameter(0, 1, 0); },
         [](const Picture& p, const At& at) {
             Colour c = perTexel(p, at);
             return Colour{0, c.g, 0, c.a};
         }},
        {7, [](Filter* f) { static_cast<GrayFilter*>(f)->setParameter(0, 0, 1); },
         [](const Picture& p, const At& at) {
             Colour c = perTexel(p, at);
             return Colour{c.b, c.b, c.b, c.a};
         }},
        {9, [](Filter* f) { static_cast<HazeFilter*>(f)->setParameter(0, 0); }, perTexel},
        {5, [](Filter* f) { static_cast<HueFilter*>(f)->setParameter(720); }, perTexel},
        {14, [](Filter* f) { static_cast<ZoomBlurFilter*>(f)->setParameter(0, 0.5f, 0.5f); },
         perTexel},
    };
    for (const auto& c : cases) {
        Case first = makeCase(c.kind, rng, source.w, source.h);
        auto* sprite = FilteredSpriteWithOne::createWithTexture(textureOf(source));
        sprite->setFilter(first.filter);
        const Picture before = drawnPicture(sprite);
        EXPECT_EQ(firstDifference(before, shownAsPlain(modelled(source, first.model)),
                                  first.tolerance + 1),
                  "")
            << first.what;
        c.retune(first.filter);
        EXPECT_EQ(firstDifference(drawnPicture(sprite), before, 0), "")
            << first.what << ", set again but not applied";
        sprite->setFilter(first.filter);
        EXPECT_EQ(firstDifference(drawnPicture(sprite), shownAsPlain(modelled(source, c.model)), 3),
                  "")
            << first.what << ", set again and applied";
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The sprite's colour and opacity (the vertex colour) tint what the sepia, gray and Gaussian
// filters give; the other filters leave it out.
TEST_F(FilterModel, OnlySomeFiltersTakeTheSpritesColour) {
    for (int seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(100 + seed);
        for (int kind = 0; kind < kKinds; ++kind) {
            const Picture source = seededPicture(rng, 5, 4);
            Case c = makeCase(kind, rng, 5, 4);
            const Color3B colour(static_cast<GLubyte>(rng() % 256),
                                 static_cast<GLubyte>(rng() % 256),
                                 static_cast<GLubyte>(rng() % 256));
            const GLubyte opacity = static_cast<GLubyte>(rng() % 256);
            const bool tinted = kind == 6 || kind == 7 || kind == 12 || kind == 13;
            auto* sprite = FilteredSpriteWithOne::createWithTexture(textureOf(source));
            sprite->setColor(colour);
            sprite->setOpacity(opacity);
            sprite->setFilter(c.filter);
            // The vertex colour multiplies the filter's colour before it is clamped.
            const Picture filtered = modelled(source, [&](const Picture& p, const At& at) {
                const Colour t = c.model(p, at);
                return tinted ? Colour{t.r * colour.r / 255, t.g * colour.g / 255,
                                       t.b * colour.b / 255, t.a * opacity / 255}
                              : t;
            });
            EXPECT_EQ(
                firstDifference(drawnPicture(sprite), shownAsPlain(filtered), c.tolerance + 1), "")
                << "seed " << seed << ", " << c.what << ", colour " << int(colour.r) << ", "
                << int(colour.g) << ", " << int(colour.b) << ", opacity " << int(opacity);
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A custom filter's description with seeded members: the numbers and arrays of 2, 3 or 4 numbers
// reach the shader as uniforms of their names (the last one of a name in the text wins), other
// members are left out, and uniforms never given keep 0. The shader shows its four uniforms in the
// four columns of a 4 x 1 sprite. Described again, the filter draws by its new description once
// applied again.
TEST_F(FilterModel, ACustomFilterUploadsTheUniformsOfItsDescription) {
    const std::string frag = ::testing::TempDir() + "/model_uniforms.fsh";
    FILE* f = std::fopen(frag.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "varying vec2 v_texCoord;\n"
        "uniform float u_f; uniform vec2 u_a; uniform vec3 u_b; uniform vec4 u_c;\n"
        "void main() {\n"
        "  float x = v_texCoord.x * 4.0;\n"
        "  if (x < 1.0) gl_FragColor = vec4(u_f, u_a, 1.0);\n"
        "  else if (x < 2.0) gl_FragColor = vec4(u_b, 1.0);\n"
        "  else if (x < 3.0) gl_FragColor = vec4(u_c.xyz, 1.0);\n"
        "  else gl_FragColor = vec4(u_c.w, 0.0, 0.0, 1.0);\n"
        "}\n",
        f);
    std::fclose(f);
    const char* names[] = {"u_f", "u_a", "u_b", "u_c"};
    for (int seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        auto value = [&] { return static_cast<int>(rng() % 101) / 100.0; };
        // A seeded description, and the values its shader should show.
        auto describe = [&](std::vector<std::vector<double>>& uniforms) {
            uniforms = {{0}, {0, 0}, {0, 0, 0}, {0, 0, 0, 0}};
            std::ostringstream json;
            json << "{\"frag\": \"" << frag << "\"";
            if (seed % 2) json << ", \"shaderName\": \"ccFilterShader_model_uniforms\"";
            const int members = static_cast<int>(rng() % 7);
            for (int m = 0; m < members; ++m) {
                const int u = static_cast<int>(rng() % 4);
                json << ", \"" << names[u] << "\": ";
                switch (rng() % 4) {
                    case 0:  // its own kind
                    case 1: {
                        if (u == 0) {
                            uniforms[0][0] = value();
                            json << uniforms[0][0];
                            break;
                        }
                        json << "[";
                        for (std::size_t k = 0; k < uniforms[u].size(); ++k)
                            json << (k ? ", " : "") << (uniforms[u][k] = value());
                        json << "]";
                        break;
                    }
                    case 2:  // arrays of another length
                        json << (rng() % 2 ? "[0.5]" : "[0.5, 0.5, 0.5, 0.5, 0.5]");
                        break;
                    default:  // neither number nor array
                        json << (rng() % 4 == 0   ? "\"0.5\""
                                 : rng() % 3 == 0 ? "true"
                                 : rng() % 2 == 0 ? "null"
                                                  : "{\"x\": 0.5}");
                }
            }
            json << "}";
            return json.str();
        };
        auto shown = [](const std::vector<std::vector<double>>& u) {
            return Picture{
                4,
                1,
                {rounded({u[0][0], u[1][0], u[1][1], 1}), rounded({u[2][0], u[2][1], u[2][2], 1}),
                 rounded({u[3][0], u[3][1], u[3][2], 1}), rounded({u[3][3], 0, 0, 1})}};
        };
        std::vector<std::vector<double>> uniforms;
        const std::string first = describe(uniforms);
        auto* sprite = FilteredSpriteWithOne::createWithTexture(texture({9, 9, 9, 255}, 4));
        sprite->setTextureRect(Rect(0, 0, 4, 1));
        CustomFilter* custom = CustomFilter::create(first);
        ASSERT_NE(custom->getProgram(), nullptr) << first;
        sprite->setFilter(custom);
        EXPECT_EQ(firstDifference(drawnPicture(sprite), shown(uniforms), 1), "")
            << "seed " << seed << ": " << first;
        // Described again and applied again: the new description, whatever the first gave.
        const std::string second = describe(uniforms);
        custom->setParameter(second);
        sprite->setFilter(custom);
        EXPECT_EQ(firstDifference(drawnPicture(sprite), shown(uniforms), 1), "")
            << "seed " << seed << ": " << first << ", then " << second;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A 4 x 4 mask, seeded opaque or clear texel by texel, over a sprite showing a seeded 4 x 4 part
// of a seeded sheet (a rectangle, a frame, a rotated frame): what the plain sprite shows where the
// mask is opaque, nothing where it is clear.
TEST_F(FilterModel, AMaskKeepsWhatTheSpriteShowsWhereItIsOpaque) {
    for (int seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        Picture maskPicture{4, 4, {}};
        for (int i = 0; i < 16; ++i) maskPicture.px.push_back({255, 255, 255, rng() % 2 ? 255 : 0});
        std::vector<unsigned char> data;
        for (const Pixel& q : maskPicture.px)
            for (const int c : q) data.push_back(static_cast<unsigned char>(c));
        auto* image = new Image();
        image->initWithRawData(data.data(), 4, 4, 4);
        const std::string mask =
            ::testing::TempDir() + "/model_mask_" + std::to_string(seed) + ".png";
        const bool saved = image->saveToFile(mask, false);
        image->release();
        ASSERT_TRUE(saved);

        Texture2D* sheet = textureOf(seededPicture(rng, 12, 12));
        const Rect rect(static_cast<float>(rng() % 9), static_cast<float>(rng() % 9), 4, 4);
        const int form = static_cast<int>(rng() % 3);
        SpriteFrame* frame =
            form == 2 ? SpriteFrame::createWithTexture(sheet, rect, true, Vec2::ZERO, Size(4, 4))
                      : SpriteFrame::createWithTexture(sheet, rect);
        Picture want = drawnPicture(form == 0 ? Sprite::createWithTexture(sheet, rect)
                                              : Sprite::createWithSpriteFrame(frame));
        ASSERT_EQ(want.px.size(), 16u);
        for (int i = 0; i < 16; ++i)
            if (maskPicture.px[i][3] == 0) want.px[i] = {0, 0, 0, 0};
        FilteredSpriteWithOne* sprite = form == 0
                                            ? FilteredSpriteWithOne::createWithTexture(sheet, rect)
                                            : FilteredSpriteWithOne::createWithSpriteFrame(frame);
        sprite->setFilter(MaskFilter::create(mask));
        EXPECT_EQ(firstDifference(drawnPicture(sprite), want, 2), "")
            << "seed " << seed << ", form " << form << " at " << rect.origin.x << ", "
            << rect.origin.y;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A one-filter sprite showing a rectangle of a sheet, flipped or not, samples the sheet: texture
// coordinates, and so the blurs' taps and the haze's height, are the sheet's (steps that depend on
// the sprite's size take the rectangle's).
TEST_F(FilterModel, ASpriteOfAPartOfASheetFiltersTheSheetsTexels) {
    for (int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(200 + seed);
        const Picture sheet = seededPicture(rng, 16, 12, seed % 2 == 0);
        Texture2D* texture = textureOf(sheet);
        for (int kind = 0; kind < kKinds; ++kind) {
            const int w = 2 + static_cast<int>(rng() % 9), h = 2 + static_cast<int>(rng() % 7);
            const int rx = static_cast<int>(rng() % (17 - w)),
                      ry = static_cast<int>(rng() % (13 - h));
            const Rect rect(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(w),
                            static_cast<float>(h));
            Case c = makeCase(kind, rng, w, h);
            auto* sprite = rng() % 2 ? FilteredSpriteWithOne::createWithTexture(texture, rect)
                                     : FilteredSpriteWithOne::createWithSpriteFrame(
                                           SpriteFrame::createWithTexture(texture, rect));
            const bool flipX = rng() % 2, flipY = rng() % 2;
            sprite->setFlippedX(flipX);
            sprite->setFlippedY(flipY);
            sprite->setFilter(c.filter);
            Picture want{w, h, {}};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // a flipped sprite shows its texels mirrored; the window position is its own
                    const int tx = flipX ? w - 1 - x : x, ty = flipY ? h - 1 - y : y;
                    want.px.push_back(
                        rounded(c.model(sheet, {(rx + tx + 0.5) / sheet.w,
                                                (ry + ty + 0.5) / sheet.h, x + 0.5, h - y - 0.5})));
                }
            EXPECT_EQ(firstDifference(drawnPicture(sprite), shownAsPlain(want),
                                      c.tolerance + (seed % 2 == 0)),
                      "")
                << "seed " << seed << ", " << c.what << ", rectangle (" << rx << ", " << ry << ", "
                << w << ", " << h << ")" << (flipX ? ", flipped across" : "")
                << (flipY ? ", flipped upside down" : "");
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// Seeded runs of a multi-filter sprite: new lists (also while a chain runs), clearing, frame
// updates, each followed by the picture it shows, against a model of the chain: a list of n
// filters shows its result from the (n + 1)th update on and the picture before until then; an
// empty list or clearing shows the source; a filter without a program passes its step's picture on.
TEST_F(FilterModel, AChainShowsItsResultAfterOneUpdatePerFilter) {
    for (int seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(300 + seed);
        const Picture sheet = seededPicture(rng, 10, 8, seed % 2 == 0);
        Texture2D* texture = textureOf(sheet);
        const int w = 2 + static_cast<int>(rng() % 8), h = 2 + static_cast<int>(rng() % 6);
        const Rect rect(static_cast<float>(rng() % (11 - w)), static_cast<float>(rng() % (9 - h)),
                        static_cast<float>(w), static_cast<float>(h));
        auto* multi = FilteredSpriteWithMulti::createWithTexture(texture, rect);
        multi->clearFilter();
        const Picture source = drawnPicture(multi);
        ASSERT_EQ(source.px.size(), static_cast<std::size_t>(w * h));
        Picture plainSource = source;  // the part's texels, as the model takes them
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plainSource.px[y * w + x] =
                    sheet.px[(static_cast<int>(rect.origin.y) + y) * sheet.w +
                             static_cast<int>(rect.origin.x) + x];

        Picture shown = source;    // what the model says the sprite shows
        std::vector<Model> chain;  // the list of the running chain
        int step = -1;
        int tolerance = 1;
        std::string log;
        for (int op = 0; op < 14; ++op) {
            const int what = static_cast<int>(rng() % 6);
            if (what == 0) {  // a new list of 0..3 filters
                const int n = static_cast<int>(rng() % 4);
                Vector<Filter*> filters;
                chain.clear();
                tolerance = 1;
                log += " setFilters(";
                for (int i = 0; i < n; ++i) {
                    Case c = makeCase(kPerTexelKinds[rng() % 10], rng, w, h);
                    if (rng() % 5 == 0)  // a filter without a program: its step copies
                        c = {"unprepared", RGBFilter::create(), perTexel, 1};
                    filters.pushBack(c.filter);
                    chain.push_back(c.model);
                    tolerance += c.tolerance;
                    log += (i ? ", " : "") + c.what;
                }
                log += ")";
                multi->setFilters(filters);
                step = 0;
                if (n == 0) {
                    step = -1;
                    shown = source;
                }
            } else if (what == 1) {
                log += " clearFilter";
                multi->clearFilter();
                chain.clear();
                step = -1;
                shown = source;
            } else {
                log += " update";
                multi->update(0);
                if (step >= 0 && step < static_cast<int>(chain.size())) {
                    ++step;
                } else if (step >= 0) {
                    Picture result = plainSource;
                    for (const Model& m : chain) result = modelled(result, m);
                    shown = shownAsPlain(result);
                    step = -1;
                }
            }
            EXPECT_EQ(multi->getChainStep(), step) << "seed " << seed << ":" << log;
            const std::string difference = firstDifference(drawnPicture(multi), shown, tolerance);
            EXPECT_EQ(difference, "") << "seed " << seed << ":" << log;
            if (!difference.empty()) break;
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A mask named as a sprite frame (a rectangle of a sheet, upright or rotated) takes its alpha as
// a plain sprite of that frame shows it: the masked sprite keeps its picture where that alpha is
// opaque and shows nothing where it is clear.
TEST_F(FilterModel, AMaskOfASpriteFrameTakesTheFramesAlpha) {
    for (int seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(400 + seed);
        Picture sheet = seededPicture(rng, 10, 10);
        for (Pixel& p : sheet.px) p[3] = rng() % 2 ? 255 : 0;
        Texture2D* sheetTexture = textureOf(sheet);
        const Rect rect(static_cast<float>(rng() % 7), static_cast<float>(rng() % 7), 4, 4);
        const bool rotated = rng() % 2;
        const std::string name = "model_mask_frame_" + std::to_string(seed);
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(sheetTexture, rect, rotated, Vec2::ZERO, Size(4, 4)),
            name);
        const Picture mask = drawnPicture(Sprite::createWithSpriteFrameName(name));
        ASSERT_EQ(mask.px.size(), 16u);

        const Picture source = seededPicture(rng, 4, 4);
        Picture want = shownAsPlain(source);
        for (int i = 0; i < 16; ++i)
            if (mask.px[i][3] == 0) want.px[i] = {0, 0, 0, 0};
        auto* sprite = FilteredSpriteWithOne::createWithTexture(textureOf(source));
        sprite->setFilter(MaskFilter::createWithSpriteFrameName(name));
        EXPECT_EQ(firstDifference(drawnPicture(sprite), want, 2), "")
            << "seed " << seed << (rotated ? ", rotated" : "") << " frame at " << rect.origin.x
            << ", " << rect.origin.y;
        SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace
}  // namespace gl_readback
