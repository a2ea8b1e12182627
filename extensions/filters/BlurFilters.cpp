/*
 * Implements the blur and sharpen filters on the shared filter base. Each constructor sets the
 * program key, and each create overload builds a bare filter and then calls setParameter on it.
 * createGLProgram pairs a vertex shader with a fragment shader. initSprite derives the values that
 * depend on the sprite, and uploadUniforms sends the stored fields to the shader. A setter that is
 * given a value that is not a finite number keeps its previous values.
 */
#include "extensions/filters/BlurFilters.h"

#include <cmath>

#include "extensions/filters/FilterShaders.h"
#include "extensions/filters/FilteredSprite.h"

namespace cocos2d::extension {

namespace shaders = filter_shaders;

namespace {
// A new filter of the class given the creator's parameters (which prepare it).
template <class T, class... Args>
T* blurFilterWith(Args... args) {
    // A null filter from create() is returned as is, with no parameters set.
    T* filter = T::create();
    if (filter) filter->setParameter(args...);
    return filter;
}

// 1 / extent, or 0 for an extent that is not positive.
double blurInverse(float extent) { return extent > 0.0f ? 1.0 / extent : 0.0; }
}  // namespace

void BlurBaseFilter::setParameter(float radius) {
    // A refused radius keeps the previous one, but the program state is still prepared.
    if (finiteFilterValues("BlurBaseFilter::setParameter", {radius})) _radius = radius;
    prepareProgramState();
}

void BlurBaseFilter::uploadUniforms(GLProgram*) { uploadFloat("u_radius", _radius); }

HBlurFilter::HBlurFilter() { _programKey = "ccFilterShader_hblur"; }
HBlurFilter* HBlurFilter::create(float radius) { return blurFilterWith<HBlurFilter>(radius); }
GLProgram* HBlurFilter::createGLProgram() {
    // The horizontal and vertical line blurs share one fragment shader and differ only in their
    // vertex shader.
    return buildProgram(shaders::kHBlurVert, shaders::kLineBlurFrag);
}

VBlurFilter::VBlurFilter() { _programKey = "ccFilterShader_vblur"; }
VBlurFilter* VBlurFilter::create(float radius) { return blurFilterWith<VBlurFilter>(radius); }
GLProgram* VBlurFilter::createGLProgram() {
    return buildProgram(shaders::kVBlurVert, shaders::kLineBlurFrag);
}

GaussianHBlurFilter::GaussianHBlurFilter() { _programKey = "ccFilterShader_gaussian_hblur"; }
GaussianHBlurFilter* GaussianHBlurFilter::create(float radius) {
    return blurFilterWith<GaussianHBlurFilter>(radius);
}
void GaussianHBlurFilter::initSprite(FilteredSprite*) {
    // The sprite is not read. Each call resets the resolution to 1024 and uploads directly,
    // without preparing the program state.
    _resolution = 1024.0f;
    uploadUniforms(nullptr);
}
GLProgram* GaussianHBlurFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kGaussianHBlurFrag);
}
void GaussianHBlurFilter::uploadUniforms(GLProgram*) {
    uploadFloat("u_radius", _radius);
    uploadFloat("u_resolution", _resolution);
}

GaussianVBlurFilter::GaussianVBlurFilter() { _programKey = "ccFilterShader_gaussian_vblur"; }
GaussianVBlurFilter* GaussianVBlurFilter::create(float radius) {
    return blurFilterWith<GaussianVBlurFilter>(radius);
}
// This class inherits initSprite and uploadUniforms, so its radius and resolution reach the shader
// the same way as in the horizontal blur.
GLProgram* GaussianVBlurFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kGaussianVBlurFrag);
}

// ---- zoom

ZoomBlurFilter::ZoomBlurFilter() { _programKey = "ccFilterShader_zoom_blur"; }
ZoomBlurFilter* ZoomBlurFilter::create(float blurSize, float centerX, float centerY) {
    return blurFilterWith<ZoomBlurFilter>(blurSize, centerX, centerY);
}
void ZoomBlurFilter::setParameter(float blurSize, float centerX, float centerY) {
    // One value that is not finite refuses all three, so the size and the center stay consistent
    // with each other.
    if (finiteFilterValues("ZoomBlurFilter::setParameter", {blurSize, centerX, centerY})) {
        _blurSize = blurSize;
        _centerX = centerX;
        _centerY = centerY;
    }
    prepareProgramState();
}
GLProgram* ZoomBlurFilter::createGLProgram() {
    return buildProgram(shaders::positionTextureColorNoMvpVert(), shaders::kZoomBlurFrag);
}
void ZoomBlurFilter::uploadUniforms(GLProgram*) {
    uploadFloat("u_blurSize", _blurSize);
    // The center is sent as a single vec2 uniform.
    uploadVec2("u_blurCenter", _centerX, _centerY);
}

// ---- motion

MotionBlurFilter::MotionBlurFilter() { _programKey = "ccFilterShader_motion_blur"; }
MotionBlurFilter* MotionBlurFilter::create(float blurSize, float angle) {
    MotionBlurFilter* filter = create();
    if (filter) filter->setParameter(blurSize, angle);
    return filter;
}
void MotionBlurFilter::setParameter(float blurSize, float angle) {
    // Unlike the zoom setter, this one neither prepares the state nor derives the steps;
    // initSprite does both.
    if (!finiteFilterValues("MotionBlurFilter::setParameter", {blurSize, angle})) return;
    _blurSize = blurSize < 0.0f ? 0.0f : blurSize;
    _angle = angle;
}
void MotionBlurFilter::initSprite(FilteredSprite* sprite) {
    if (sprite) {
        const Size size = sprite->getContentSize();
        const double radians = static_cast<double>(_angle) * 3.141592653589793 / 180.0;
        // For example, size 2 at angle 0 on a width of 200 gives stepX 0.01 and stepY 0. Angle 90
        // on a width of 100 gives stepX near 0 and stepY 0.02.
        _stepX = static_cast<float>(std::cos(radians) * _blurSize * blurInverse(size.width));
        // Both steps over the width: scripts' blur sizes were tuned to this stretch.
        _stepY = static_cast<float>(std::sin(radians) * _blurSize * blurInverse(size.width));
    }
    // With no sprite, the previous steps are kept but still uploaded.
    prepareProgramState();
    uploadUniforms(nullptr);
}
GLProgram* MotionBlurFilter::createGLProgram() {
    return buildProgram(shaders::kMotionBlurVert, shaders::kMotionBlurFrag);
}
void MotionBlurFilter::uploadUniforms(GLProgram*) {
    uploadVec2("u_directionalTexelStep", _stepX, _stepY);
}

// ---- sharpen

SharpenFilter::SharpenFilter() { _programKey = "ccFilterShader_sharpen"; }
SharpenFilter* SharpenFilter::create(float sharpness, float widthFactor, float heightFactor) {
    SharpenFilter* filter = create();
    if (filter) filter->setParameter(sharpness, widthFactor, heightFactor);
    return filter;
}
SharpenFilter* SharpenFilter::create(float sharpness, int amount) {
    SharpenFilter* filter = create();
    if (filter) filter->setParameter(sharpness, amount);
    return filter;
}
// These factors last only until initSprite meets a sprite while a nonzero amount is set; it then
// recomputes them.
void SharpenFilter::setParameter(float sharpness, float widthFactor, float heightFactor) {
    if (!finiteFilterValues("SharpenFilter::setParameter", {sharpness, widthFactor, heightFactor}))
        return;
    _sharpness = sharpness;
    _widthFactor = widthFactor;
    _heightFactor = heightFactor;
}
// The stored factors stay as they are here; initSprite replaces them when it gets a sprite and the
// amount is nonzero.
void SharpenFilter::setParameter(float sharpness, int amount) {
    if (!finiteFilterValues("SharpenFilter::setParameter", {sharpness})) return;
    _sharpness = sharpness;
    _amount = amount;
}
void SharpenFilter::initSprite(FilteredSprite* sprite) {
    if (sprite && _amount != 0) {
        const Size size = sprite->getContentSize();
        // For example, amount 2 on a 100 by 50 sprite gives widthFactor 0.02 and heightFactor
        // 0.04.
        _widthFactor = static_cast<float>(blurInverse(size.width)) * static_cast<float>(_amount);
        _heightFactor = static_cast<float>(blurInverse(size.height)) * static_cast<float>(_amount);
    }
    prepareProgramState();
    uploadUniforms(nullptr);
}
GLProgram* SharpenFilter::createGLProgram() {
    return buildProgram(shaders::kSharpenVert, shaders::kSharpenFrag);
}
void SharpenFilter::uploadUniforms(GLProgram*) {
    uploadFloat("u_sharpness", _sharpness);
    uploadFloat("u_widthFactor", _widthFactor);
    uploadFloat("u_heightFactor", _heightFactor);
}

}  // namespace cocos2d::extension
