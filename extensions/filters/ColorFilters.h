#pragma once
// The colour filters: each pixel changed from its own texel. Six single-value filters (their
// setters clamp or convert), sepia, weighted grey, channel gains and haze removal.

#include "base/Color.h"
#include "extensions/filters/Filter.h"

namespace cocos2d::extension {

// What the six single-value colour filters share: one float uniform over a fragment source
// paired with the engine's projection-only vertex source.
class SingleValueColorFilter : public SingleFloatParamFilter {
protected:
    SingleValueColorFilter(const char* key, const char* uniform, const char* fragment, float value);
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    const char* _uniform;
    const char* _fragment;
};

#define HOST_SINGLE_VALUE_COLOR_FILTER(NAME)                 \
    class NAME : public SingleValueColorFilter {             \
    public:                                                  \
        NAME();                                              \
        static NAME* create() { return makeFilter<NAME>(); } \
        static NAME* create(float value);                    \
        void setParameter(float value) override;             \
    };

HOST_SINGLE_VALUE_COLOR_FILTER(SaturationFilter)  // [0, 2], default 1
HOST_SINGLE_VALUE_COLOR_FILTER(ExposureFilter)    // [-10, 10], default 0
HOST_SINGLE_VALUE_COLOR_FILTER(GammaFilter)       // [0, 3], default 1
HOST_SINGLE_VALUE_COLOR_FILTER(ContrastFilter)    // [0, 4], default 1
HOST_SINGLE_VALUE_COLOR_FILTER(BrightnessFilter)  // [-1, 1], default 0
HOST_SINGLE_VALUE_COLOR_FILTER(HueFilter)         // degrees in (finite), radians stored, default 0
#undef HOST_SINGLE_VALUE_COLOR_FILTER

class SepiaFilter : public Filter {
public:
    SepiaFilter();
    static SepiaFilter* create() { return makeFilter<SepiaFilter>(); }
    static SepiaFilter* create(float);  // prepared; the value is not used
    void setParameter() { prepareProgramState(); }

protected:
    GLProgram* createGLProgram() override;
};

class GrayFilter : public Filter {
public:
    GrayFilter();
    // Every creator prepares; three numbers give the weights (r, g, b, 0). Weights that are no
    // finite number are refused, as are such gains of the RGB filter.
    static GrayFilter* create();
    static GrayFilter* create(const Color4F& weights);
    static GrayFilter* create(float r, float g, float b, float a = 0.0f);
    void setParameter(const Color4F& weights);
    void setParameter(float r, float g, float b, float a = 0.0f);
    const Color4F& getWeights() const { return _weights; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    Color4F _weights{0.299f, 0.587f, 0.114f, 0.0f};
};

class RGBFilter : public Filter {
public:
    RGBFilter();
    static RGBFilter* create() { return makeFilter<RGBFilter>(); }
    static RGBFilter* create(float red, float green, float blue);
    void setParameter(float red, float green, float blue);
    float getRed() const { return _red; }
    float getGreen() const { return _green; }
    float getBlue() const { return _blue; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _red = 1.0f, _green = 1.0f, _blue = 1.0f;
};

class HazeFilter : public Filter {
public:
    HazeFilter();
    static HazeFilter* create() { return makeFilter<HazeFilter>(); }
    static HazeFilter* create(float distance, float slope);
    // Both clamped to [-0.5, 0.5].
    void setParameter(float distance, float slope);
    float getHazeDistance() const { return _hazeDistance; }
    float getSlope() const { return _slope; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _hazeDistance = 0.0f, _slope = 0.0f;
};

}  // namespace cocos2d::extension
