#pragma once
// A potentiometer: a round dial with a progress timer showing the value between minimum and
// maximum and a thumb; turning a touch around the centre changes the value (VALUE_CHANGED).

#include "extensions/Control.h"

namespace cocos2d {
class ProgressTimer;
class Sprite;

namespace extension {

class ControlPotentiometer : public Control {
public:
    static ControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                        const char* thumbFile);
    ControlPotentiometer() = default;
    ~ControlPotentiometer() override;

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progress,
                                                       Sprite* thumb);

    // A value or bound that is no number is ignored: the dial keeps what it had (and sends no
    // event).
    float getValue() const { return _value; }
    void setValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    void setMinimumValue(float value);
    float getMaximumValue() const { return _maximumValue; }
    void setMaximumValue(float value);

    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite);
    ProgressTimer* getProgressTimer() const { return _progressTimer; }
    void setProgressTimer(ProgressTimer* timer);
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

    float distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2);
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(Vec2 beginA, Vec2 endA,
                                                                             Vec2 beginB,
                                                                             Vec2 endB);
    void potentiometerBegan(Vec2 location);
    void potentiometerMoved(Vec2 location);
    void potentiometerEnded(Vec2 location);

    bool isTouchInside(Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // A cancelled touch ends as one lifted there.
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 1;
    Vec2 _previousLocation;
    Sprite* _thumbSprite = nullptr;           // held
    ProgressTimer* _progressTimer = nullptr;  // held
};

}  // namespace extension
}  // namespace cocos2d
