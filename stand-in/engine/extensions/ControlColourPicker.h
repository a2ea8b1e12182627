#pragma once
// The colour picker and its two parts. ControlHuePicker: a hue in degrees [0, 360) chosen by the
// angle of a touch around the centre of its ring. ControlSaturationBrightnessPicker: saturation
// and brightness in [0, 1] chosen by a touch in its square. ControlColourPicker holds one of
// each as children and keeps its colour (hue, saturation, value) in step with them: a change in
// either part sends its VALUE_CHANGED and then the picker's. The parts' artwork comes from the
// picker's sprite sheet when one is loaded; without it the sprites stay null and the parts still
// take touches over their content size.

#include "base/Color.h"
#include "extensions/Control.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlHuePicker : public Control {
public:
    static ControlHuePicker* create(Node* target, Vec2 pos);
    ControlHuePicker() = default;
    ~ControlHuePicker() override;
    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);

    float getHue() const { return _hue; }
    virtual void setHue(float hueValue);
    float getHuePercentage() const { return _huePercentage; }
    virtual void setHuePercentage(float hueValueInPercent);
    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);
    Sprite* getSlider() const { return _slider; }
    void setSlider(Sprite* sprite);
    const Vec2& getStartPos() const { return _startPos; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

private:
    void updateSliderPosition(Vec2 location);
    float _hue = 0;
    float _huePercentage = 0;
    Vec2 _startPos;
    Sprite* _background = nullptr;  // held
    Sprite* _slider = nullptr;      // held
};

class ControlSaturationBrightnessPicker : public Control {
public:
    static ControlSaturationBrightnessPicker* create(Node* target, Vec2 pos);
    ControlSaturationBrightnessPicker() = default;
    ~ControlSaturationBrightnessPicker() override;
    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);

    float getSaturation() const { return _saturation; }
    float getBrightness() const { return _brightness; }
    // Places the slider for the colour (hue in degrees, saturation and value in [0, 1]).
    void updateWithHSV(float hue, float saturation, float value);
    Sprite* getBackground() const { return _background; }
    Sprite* getOverlay() const { return _overlay; }
    Sprite* getShadow() const { return _shadow; }
    Sprite* getSlider() const { return _slider; }
    const Vec2& getStartPos() const { return _startPos; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

private:
    void updateFromLocation(Vec2 location);
    float _saturation = 0;
    float _brightness = 0;
    float _hue = 0;
    Vec2 _startPos;
    Sprite* _background = nullptr;  // the four held
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
};

class ControlColourPicker : public Control {
public:
    static ControlColourPicker* create();
    ControlColourPicker() = default;
    ~ControlColourPicker() override;
    bool init() override;

    void setColor(const Color3B& color) override;
    void setEnabled(bool enabled) override;

    void hueSliderValueChanged(Ref* sender, int controlEvent);
    void colourSliderValueChanged(Ref* sender, int controlEvent);

    ControlHuePicker* getHuePicker() const { return _huePicker; }
    void setHuePicker(ControlHuePicker* picker);
    ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);

    // The colour as hue (degrees), saturation and value.
    float getHue() const { return _hue; }
    float getSaturation() const { return _saturation; }
    float getBrightness() const { return _value; }

private:
    void updateColourFromHSV();
    float _hue = 0;
    float _saturation = 0;
    float _value = 0;
    ControlHuePicker* _huePicker = nullptr;                      // held
    ControlSaturationBrightnessPicker* _colourPicker = nullptr;  // held
    Sprite* _background = nullptr;                               // held
};

}  // namespace extension
}  // namespace cocos2d
