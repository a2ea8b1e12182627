#pragma once
// A slider: a background, a progress sprite clipped to the value and a thumb. Its value lies in
// [minimum allowed, maximum allowed] inside [minimum, maximum]; a changed value sends
// VALUE_CHANGED. A touch inside (or on the thumb at either end) moves the thumb to the touch and
// the value with it.

#include <string>

#include "extensions/Control.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    static ControlSlider* create(const char* bgFile, const char* progressFile,
                                 const char* thumbFile);
    static ControlSlider* create(const char* bgFile, const char* progressFile,
                                 const char* thumbFile, const char* selectedThumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb,
                                 Sprite* selectedThumb);
    ControlSlider() = default;
    ~ControlSlider() override;

    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                 Sprite* selectedThumb);

    // A value, bound or allowed bound that is no number is ignored: the slider keeps what it had
    // (and sends no event).
    float getValue() const { return _value; }
    virtual void setValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    virtual void setMinimumValue(float value);
    float getMaximumValue() const { return _maximumValue; }
    virtual void setMaximumValue(float value);
    float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    void setMinimumAllowedValue(float value);
    float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    void setMaximumAllowedValue(float value);

    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite);
    Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    void setSelectedThumbSprite(Sprite* sprite);
    Sprite* getProgressSprite() const { return _progressSprite; }
    void setProgressSprite(Sprite* sprite);
    Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    void setBackgroundSprite(Sprite* sprite);

    // The touch in the slider's space, clamped to the background's width.
    Vec2 locationFromTouch(Touch* touch);
    // The bounding box widened by half the thumb's width on each side.
    bool isTouchInside(Touch* touch) override;
    void setEnabled(bool enabled) override;
    void needsLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // A cancelled touch lets the thumb go where the drag left it.
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void letGo();
    float valueForLocation(const Vec2& location) const;
    void replaceChild(Sprite*& slot, Sprite* sprite, int z);

    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    float _minimumAllowedValue = 0;
    float _maximumAllowedValue = 0;
    Sprite* _thumbSprite = nullptr;  // all four held
    Sprite* _selectedThumbSprite = nullptr;
    Sprite* _progressSprite = nullptr;
    Sprite* _backgroundSprite = nullptr;
};

}  // namespace extension
}  // namespace cocos2d
