#pragma once
// A fading ribbon behind a moving node: each frame, once its position was set, a point is added
// where the streak moved at least the minimum segment from the last point, and every point fades
// out over the fade time. The texture is held with a reference. Each point keeps the colour the
// streak had when it was added; tintWithColor recolours the whole ribbon.

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"

namespace cocos2d {

class Texture2D;

class MotionStreak : public Node {
public:
    // A minimum segment of -1 takes a fifth of the stroke width.
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth,
                                const Color3B& color, Texture2D* texture);
    // The texture of an image file through the texture cache (none when the file does not load).
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth,
                                const Color3B& color, const std::string& texturePath);
    ~MotionStreak() override;

    bool initWithFade(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                      Texture2D* texture);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    void tintWithColor(const Color3B& color);
    // Drops every point of the ribbon.
    void reset() { _points.clear(); }

    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) {
        _startingPositionInitialized = initialized;
    }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    float getFadeTime() const { return _fadeTime; }
    float getMinSegment() const { return _minSegment; }

    // Setting the position starts the ribbon and leads it there; the node itself stays at its
    // parent's origin (its children and its space do not follow), and the position read back is
    // the place the ribbon was led to.
    void setPosition(float x, float y) override;
    using Node::setPosition;
    const Vec2& getPosition() const override { return _led; }

    // The ribbon's points now (each with what is left of it, from 1 down to 0, and its colour).
    struct Point {
        Vec2 position;
        float life;
        Color3B color;
    };
    const std::vector<Point>& getPoints() const { return _points; }
    size_t getMaxPoints() const { return _maxPoints; }

    void update(float delta) override;
    // The ribbon as a triangle strip through its points, in the streak's own space (its parent's,
    // turned, scaled and skewed by the streak's rotation, scale and skew), each point's pair of its
    // colour fading with its life; the texture runs along it.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    const char* defaultGLProgramName() const override;
    MotionStreak() = default;

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    float _stroke = 0.0f;
    float _minSegment = 0.0f;
    float _fadeTime = 0.0f;
    size_t _maxPoints = 0;
    std::vector<Point> _points;
    Vec2 _led;  // where the ribbon is led, in the streak's space
};

}  // namespace cocos2d
