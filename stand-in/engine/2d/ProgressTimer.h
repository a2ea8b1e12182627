#pragma once
// A node that shows part of a sprite, radially or as a bar, by a percentage from 0 to 100.
// The timer draws the part of its sprite's quad that the percentage uncovers: radially, a fan
// swept clockwise (counter-clockwise when reversed) from twelve o'clock round the midpoint; as a
// bar, a rectangle growing from the midpoint along the axes the change rate names.

#include "2d/Node.h"
#include "2d/Sprite.h"

#include <vector>

namespace cocos2d {

class ProgressTimer : public Node {
public:
    // Any integer a script passes is kept as given (the fixed type makes every int a valid
    // value); a kind other than these two draws nothing.
    enum Type : int { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to [0, 100]; a value that is no number is 100.
    void setPercentage(float percentage);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Each coordinate clamped to [0, 1]; one that is no number is 1.
    void setMidpoint(const Vec2& point);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    void setReverseProgress(bool reverse) { _reverseDirection = reverse; }

    // The timer's colour and opacity are its sprite's: it draws with the sprite's.
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The uncovered part as a triangle fan (radial) or strip (bar), in unit coordinates of the
    // sprite's rectangle (0, 0 its lower left); empty when nothing shows. A reversed bar shows
    // the rest of the sprite, on both sides of the span an unreversed one would show.
    std::vector<Vec2> uncoveredOutline() const;

private:
    const char* defaultGLProgramName() const override;
    Sprite* _sprite = nullptr;  // retained
    Type _type = RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverseDirection = false;
};

}  // namespace cocos2d
