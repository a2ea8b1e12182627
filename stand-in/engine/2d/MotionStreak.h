#pragma once
// A fading ribbon behind a moving node: each frame, once its position was set, a point is added
// where the streak moved at least the minimum segment from the last point and more than the
// minimum segment times the square root of two from the point before it, and every point fades
// out over the fade time. The texture is held with a reference. Each point keeps the colour the
// streak had when it was added; tintWithColor recolours the whole ribbon. A streak takes no
// opacity: its points fade by themselves, setOpacity changes nothing and getOpacity answers 0.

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

    void setOpacity(uint8_t) override {}
    uint8_t getOpacity() const override { return 0; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    // The ribbon's points now (each with what is left of it, from 1 down to 0, its colour and the
    // pair of strip vertices a half stroke to either side of it).
    struct Point {
        Vec2 position;
        float life;
        Color3B color;
        Vec2 side[2];
    };
    const std::vector<Point>& getPoints() const { return _points; }
    size_t getMaxPoints() const { return _maxPoints; }

    // Fades the points, adds one where the streak is led, and lays the strip's vertices: in fast
    // mode only those of the new point (and of the first when it is the second), once, so a
    // point's pair keeps the way the ribbon ran when it was added; otherwise every point's pair
    // again each frame, turned at each bend.
    void update(float delta) override;
    // The ribbon as a triangle strip through its points' pairs, in the streak's own space (its
    // parent's, turned, scaled and skewed by the streak's rotation, scale and skew), each pair of
    // its point's colour with the alpha of what is left of it; the texture runs along it from 0 at
    // the oldest point by one over the number of points a point.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    const char* defaultGLProgramName() const override;
    MotionStreak() = default;
    // Lays the pairs of the points from `first` to `end` - 1 and then uncrosses the quads from
    // the one before `first` on.
    void layPairs(size_t first, size_t end);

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
