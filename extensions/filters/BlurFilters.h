#pragma once
// The blur and sharpen filters: line blurs of fourteen taps, Gaussian line blurs, a radial zoom
// blur, a directional motion blur, and a sharpen filter subtracting the four neighbours.

#include "extensions/filters/Filter.h"

namespace cocos2d::extension {

// The radius the line and Gaussian blurs share; a plain one has no program.
class BlurBaseFilter : public SingleFloatParamFilter {
public:
    // Stores the radius (not clamped; one that is no finite number is refused) and prepares.
    void setParameter(float radius) override;
    float getRadius() const { return _radius; }

protected:
    void uploadUniforms(GLProgram*) override;

    float _radius = 0.1f;
};

class HBlurFilter : public BlurBaseFilter {
public:
    HBlurFilter();
    static HBlurFilter* create() { return makeFilter<HBlurFilter>(); }
    static HBlurFilter* create(float radius);

protected:
    GLProgram* createGLProgram() override;
};

class VBlurFilter : public BlurBaseFilter {
public:
    VBlurFilter();
    static VBlurFilter* create() { return makeFilter<VBlurFilter>(); }
    static VBlurFilter* create(float radius);

protected:
    GLProgram* createGLProgram() override;
};

// Nine taps, radius / resolution apart, with normalised weights.
class GaussianHBlurFilter : public BlurBaseFilter {
public:
    GaussianHBlurFilter();
    static GaussianHBlurFilter* create() { return makeFilter<GaussianHBlurFilter>(); }
    static GaussianHBlurFilter* create(float radius);
    // The resolution becomes 1024; then the uniforms are uploaded.
    void initSprite(FilteredSprite* sprite) override;
    float getResolution() const { return _resolution; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

    float _resolution = 1024.0f;
};

class GaussianVBlurFilter : public GaussianHBlurFilter {
public:
    GaussianVBlurFilter();
    static GaussianVBlurFilter* create() { return makeFilter<GaussianVBlurFilter>(); }
    static GaussianVBlurFilter* create(float radius);

protected:
    GLProgram* createGLProgram() override;
};

class ZoomBlurFilter : public Filter {
public:
    ZoomBlurFilter();
    static ZoomBlurFilter* create() { return makeFilter<ZoomBlurFilter>(); }
    static ZoomBlurFilter* create(float blurSize, float centerX, float centerY);
    void setParameter(float blurSize, float centerX, float centerY);
    float getBlurSize() const { return _blurSize; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _blurSize = 1.0f, _centerX = 0.5f, _centerY = 0.5f;
};

class MotionBlurFilter : public Filter {
public:
    MotionBlurFilter();
    static MotionBlurFilter* create() { return makeFilter<MotionBlurFilter>(); }
    static MotionBlurFilter* create(float blurSize, float angle);
    // A negative size becomes 0; the angle is in degrees. Prepared when first applied. Here and
    // in the zoom and sharpen setters, values that are no finite number are refused.
    void setParameter(float blurSize, float angle);
    // The texel step: the blur size over the content width along x and over the height along y,
    // in the direction of the angle (0 along an axis of no extent). Then prepares and uploads.
    void initSprite(FilteredSprite* sprite) override;
    float getBlurSize() const { return _blurSize; }
    float getStepX() const { return _stepX; }
    float getStepY() const { return _stepY; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _blurSize = 1.0f, _angle = 0.0f;
    float _stepX = 0.0f, _stepY = 0.0f;
};

class SharpenFilter : public Filter {
public:
    SharpenFilter();
    static SharpenFilter* create() { return makeFilter<SharpenFilter>(); }
    static SharpenFilter* create(float sharpness, float widthFactor, float heightFactor);
    static SharpenFilter* create(float sharpness, int amount);
    void setParameter(float sharpness, float widthFactor, float heightFactor);
    void setParameter(float sharpness, int amount);
    // With an amount, the factors become amount / width and amount / height of the sprite's
    // content (0 along an axis of no extent). Then prepares and uploads.
    void initSprite(FilteredSprite* sprite) override;
    float getWidthFactor() const { return _widthFactor; }
    float getHeightFactor() const { return _heightFactor; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _sharpness = 0.0f, _widthFactor = 0.0f, _heightFactor = 0.0f;
    int _amount = 0;
};

}  // namespace cocos2d::extension
