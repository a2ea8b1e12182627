#pragma once
// Interval actions on a node's look: tints towards or by a colour, and blinking.

#include <cstdint>

#include "2d/ActionInterval.h"
#include "base/Color.h"

namespace cocos2d {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(_duration, _to); }
    TintTo* reverse() const override { return nullptr; }

private:
    Color3B _to, _from;
};

// The deltas are 16-bit signed values: only the low 16 bits of a wider number count.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override { return create(_duration, _deltaR, _deltaG, _deltaB); }
    TintBy* reverse() const override;

    int16_t getDeltaRed() const { return _deltaR; }
    int16_t getDeltaGreen() const { return _deltaG; }
    int16_t getDeltaBlue() const { return _deltaB; }

private:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Shows and hides the target `blinks` times; stopping restores its visibility.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override { return create(_duration, _times); }
    Blink* reverse() const override { return create(_duration, _times); }

private:
    int _times = 0;
    bool _originalState = true;
};

}  // namespace cocos2d
