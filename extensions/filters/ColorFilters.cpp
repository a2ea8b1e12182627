/*
 * Implements the colour filters. Six single-value filters share SingleValueColorFilter, which
 * holds the program key, the uniform name, the fragment shader and a starting value, and uploads
 * that one float. Each of these subclasses only bounds or converts its value before passing it to
 * the single-parameter setter. The sepia, gray, RGB and haze filters keep their own fields and
 * upload them as floats or vectors. The hue, gray and RGB setters keep their previous values when
 * given one that is not finite.
 */
#include "extensions/filters/ColorFilters.h"

#include <cmath>

#include "extensions/filters/FilterShaders.h"

namespace cocos2d::extension {

namespace shaders = filter_shaders;

// The starting value goes straight into _param rather than through a setter, so it is neither
// bounded nor prepared here.
SingleValueColorFilter::SingleValueColorFilter(const char* key, const char* uniform,
                                               const char* fragment, float value)
    : _uniform(uniform), _fragment(fragment) {
    _programKey = key;
    _param = value;
}

GLProgram* SingleValueColorFilter::createGLProgram() {
    // Each subclass supplies only its fragment shader; they all share this vertex shader.
    return buildProgram(shaders::positionTextureColorNoMvpVert(), _fragment);
}

void SingleValueColorFilter::uploadUniforms(GLProgram*) { uploadFloat(_uniform, _param); }

// Defines create(float) for a class: it makes a bare filter through create(), then calls that
// class's own bounding setParameter. A null filter stays null.
#define HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(NAME) \
    NAME* NAME::create(float value) {               \
        NAME* filter = create();                    \
        if (filter) filter->setParameter(value);    \
        return filter;                              \
    }

HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(SaturationFilter)
HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(ExposureFilter)
HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(GammaFilter)
HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(ContrastFilter)
HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(BrightnessFilter)
HOST_SINGLE_VALUE_COLOR_FILTER_CREATE(HueFilter)
#undef HOST_SINGLE_VALUE_COLOR_FILTER_CREATE

SaturationFilter::SaturationFilter()
    : SingleValueColorFilter("ccFilterShader_saturation", "u_saturation", shaders::kSaturationFrag,
                             1.0f) {}
void SaturationFilter::setParameter(float value) {
    // The value passes through clampFilterValue with bounds 0 and 2; the constructor's default is
    // 1.
    SingleFloatParamFilter::setParameter(clampFilterValue(value, 0.0f, 2.0f));
}

ExposureFilter::ExposureFilter()
    : SingleValueColorFilter("ccFilterShader_exposure", "u_exposure", shaders::kExposureFrag,
                             0.0f) {}
void ExposureFilter::setParameter(float value) {
    // The bounds are -10 and 10 around the default of 0. Gamma, contrast and brightness below
    // follow the same pattern with their own bounds.
    SingleFloatParamFilter::setParameter(clampFilterValue(value, -10.0f, 10.0f));
}

GammaFilter::GammaFilter()
    : SingleValueColorFilter("ccFilterShader_gamma", "u_gamma", shaders::kGammaFrag, 1.0f) {}
void GammaFilter::setParameter(float value) {
    SingleFloatParamFilter::setParameter(clampFilterValue(value, 0.0f, 3.0f));
}

ContrastFilter::ContrastFilter()
    : SingleValueColorFilter("ccFilterShader_contrast", "u_contrast", shaders::kContrastFrag,
                             1.0f) {}
void ContrastFilter::setParameter(float value) {
    SingleFloatParamFilter::setParameter(clampFilterValue(value, 0.0f, 4.0f));
}

BrightnessFilter::BrightnessFilter()
    : SingleValueColorFilter("ccFilterShader_brightness", "u_brightness", shaders::kBrightnessFrag,
                             0.0f) {}
void BrightnessFilter::setParameter(float value) {
    SingleFloatParamFilter::setParameter(clampFilterValue(value, -1.0f, 1.0f));
}

HueFilter::HueFilter()
    : SingleValueColorFilter("ccFilterShader_hue", "u_hueAdjust", shaders::kHueFrag, 0.0f) {}
// Degrees reduced modulo 360 (keeping their sign), then radians, in double precision.
void HueFilter::setParameter(float degrees) {
    // An angle that is not finite keeps the previous one, but the program state is still prepared.
    if (!finiteFilterValues("HueFilter::setParameter", {degrees})) {
        prepareProgramState();
        return;
    }
    // For example, 450 degrees reduces to 90, about 1.5708 radians. -450 keeps its sign and
    // becomes about -1.5708.
    const auto reduced = static_cast<float>(std::fmod(static_cast<double>(degrees), 360.0));
    const auto radians =
        static_cast<float>(static_cast<double>(reduced) * 3.141592653589793 / 180.0);
    SingleFloatParamFilter::setParameter(radians);
}

// ---- sepia

SepiaFilter::SepiaFilter() { _programKey = "ccFilterShader_sepia"; }

SepiaFilter* SepiaFilter::create(float) {
    SepiaFilter* filter = create();
    // The filter is prepared at creation, since no setter call follows. Sepia is the only filter
    // here built on the other vertex shader.
    if (filter) filter->prepareProgramState();
    return filter;
}

GLProgram* SepiaFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorVert(), shaders::kSepiaFrag);
}

// ---- gray

GrayFilter::GrayFilter() { _programKey = "ccFilterShader_gray"; }

GrayFilter* GrayFilter::create() {
    // The gray filter defines its no-argument create here and prepares the state at once.
    GrayFilter* filter = makeFilter<GrayFilter>();
    if (filter) filter->prepareProgramState();
    return filter;
}

GrayFilter* GrayFilter::create(const Color4F& weights) {
    GrayFilter* filter = makeFilter<GrayFilter>();
    if (filter) filter->setParameter(weights);
    return filter;
}

GrayFilter* GrayFilter::create(float r, float g, float b, float a) {
    return create(Color4F(r, g, b, a));
}

void GrayFilter::setParameter(const Color4F& weights) {
    // The weights are checked as one colour: a single channel that is not finite keeps all four
    // previous weights.
    if (finiteFilterValues("GrayFilter::setParameter",
                           {weights.r, weights.g, weights.b, weights.a}))
        _weights = weights;
    prepareProgramState();
}

void GrayFilter::setParameter(float r, float g, float b, float a) {
    setParameter(Color4F(r, g, b, a));
}

GLProgram* GrayFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kGrayFrag);
}

void GrayFilter::uploadUniforms(GLProgram*) {
    // The four weights are sent as one vec4 uniform.
    uploadVec4("u_grayParam", _weights.r, _weights.g, _weights.b, _weights.a);
}

// ---- rgb

RGBFilter::RGBFilter() { _programKey = "ccFilterShader_rgb"; }

RGBFilter* RGBFilter::create(float red, float green, float blue) {
    RGBFilter* filter = create();
    if (filter) filter->setParameter(red, green, blue);
    return filter;
}

void RGBFilter::setParameter(float red, float green, float blue) {
    // The three adjustments are accepted or refused together.
    if (finiteFilterValues("RGBFilter::setParameter", {red, green, blue})) {
        _red = red;
        _green = green;
        _blue = blue;
    }
    prepareProgramState();
}

GLProgram* RGBFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kRgbFrag);
}

void RGBFilter::uploadUniforms(GLProgram*) {
    uploadFloat("u_redAdj", _red);
    uploadFloat("u_greenAdj", _green);
    uploadFloat("u_blueAdj", _blue);
}

// ---- haze

HazeFilter::HazeFilter() { _programKey = "ccFilterShader_haze"; }

HazeFilter* HazeFilter::create(float distance, float slope) {
    HazeFilter* filter = create();
    if (filter) filter->setParameter(distance, slope);
    return filter;
}

void HazeFilter::setParameter(float distance, float slope) {
    // Both values pass through clampFilterValue with bounds -0.5 and 0.5, and then the state is
    // prepared.
    _hazeDistance = clampFilterValue(distance, -0.5f, 0.5f);
    _slope = clampFilterValue(slope, -0.5f, 0.5f);
    prepareProgramState();
}

GLProgram* HazeFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kHazeFrag);
}

void HazeFilter::uploadUniforms(GLProgram*) {
    uploadFloat("u_hazeDistance", _hazeDistance);
    uploadFloat("u_slope", _slope);
}

}  // namespace cocos2d::extension
