/*
 * Builds the colour picker from a hue ring and a saturation-brightness square and keeps one HSV
 * colour in step between them. A touch on either part moves its slider, stores that part's value
 * and sends the part's VALUE_CHANGED. The picker's observer on that part copies the value into its
 * own hue, saturation and value, recolours itself through colour_of_hsv and then sends its own
 * VALUE_CHANGED. setColor runs the other way: it converts RGB to HSV and pushes the result into
 * both parts. Parts are swapped through replace_picker_part, which also reparents them under the
 * picker.
 */
#include "extensions/ControlColourPicker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Sprite.h"
#include "base/RetainInto.h"

namespace cocos2d::extension {

namespace {

// The parts of a picker are square; without artwork they measure this much.
constexpr float kPickerSide = 150.0f;

// Finishes a two-phase create: on success the picker is autoreleased and returned; when new gave
// null or initWithTargetAndPos returns false it is deleted (deleting null does nothing), so either
// failure yields nullptr.
template <class T>
T* made_picker(T* picker, Node* target, Vec2 pos) {
    if (picker && picker->initWithTargetAndPos(target, pos)) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

// Putting the same part in again does nothing; the old part is removed only while it is still a
// child of owner, and the new one is added only when it has no parent, so a part already placed
// under another node stays there.
template <class T>
void replace_picker_part(Node* owner, T*& slot, T* part) {
    if (slot == part) return;
    if (slot && slot->getParent() == owner) owner->removeChild(slot);
    retain_into(slot, part);
    if (part && !part->getParent()) owner->addChild(part);
}

// Hue in degrees, saturation and value in [0, 1] to a colour; a hue that is no finite number
// counts as 0.
Color3B colour_of_hsv(float h, float s, float v) {
    // Scales the hue to sectors of 60 degrees: 200 gives 3.33, sector 3 with fraction f = 0.33; a
    // negative hue becomes 0 and 360 wraps to 0, so sector stays in 0..5.
    h = std::isfinite(h) ? std::fmod(std::max(h, 0.0f), 360.0f) / 60.0f : 0.0f;
    const int sector = static_cast<int>(h);
    const float f = h - static_cast<float>(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Sector 0 uses this initial choice, which the default case keeps; with s = 1 and v = 1, hue
    // 200 in sector 3 gives p = 0 and q = 0.67, and so (0, 170, 255).
    float r = v, g = t, b = p;
    switch (sector) {
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        case 5:
            r = v;
            g = p;
            b = q;
            break;
        default:
            break;
    }
    // Clamps each channel into [0, 1] and rounds to the nearest byte, so 0.667 gives 170.
    auto byte = [](float x) {
        return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255));
    };
    return Color3B(byte(r), byte(g), byte(b));
}

}  // namespace

// ---- hue picker

ControlHuePicker* ControlHuePicker::create(Node* target, Vec2 pos) {
    return made_picker(new (std::nothrow) ControlHuePicker(), target, pos);
}

ControlHuePicker::~ControlHuePicker() {
    retain_into<Sprite>(_background, nullptr);
    retain_into<Sprite>(_slider, nullptr);
}

// Places the ring's lower-left corner at pos with a 150 by 150 content size, and joins target only
// when the picker has no parent yet.
bool ControlHuePicker::initWithTargetAndPos(Node* target, Vec2 pos) {
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    setPosition(pos);
    setContentSize(Size(kPickerSide, kPickerSide));
    _startPos = pos;
    _hue = 0;
    _huePercentage = 0;
    if (target && !getParent()) target->addChild(this);
    return true;
}

void ControlHuePicker::setBackground(Sprite* sprite) {
    replace_picker_part(this, _background, sprite);
}
void ControlHuePicker::setSlider(Sprite* sprite) { replace_picker_part(this, _slider, sprite); }

// Goes through the percentage so the hue is clamped: 400 gives 1 and so 360, and -30 gives 0.
void ControlHuePicker::setHue(float hueValue) {
    _hue = hueValue;
    setHuePercentage(_hue / 360.0f);
}

void ControlHuePicker::setHuePercentage(float hueValueInPercent) {
    _huePercentage = std::clamp(hueValueInPercent, 0.0f, 1.0f);
    _hue = _huePercentage * 360.0f;
    if (_slider) {
        // Percentage 0 puts the angle at -90 degrees, straight below the centre, and hue grows
        // anticlockwise: on a 150-wide ring the radius is 70, so 0 sits at (75, 5) and 0.25 at
        // (145, 75).
        const float angle =
            _huePercentage * 2.0f * static_cast<float>(M_PI) - static_cast<float>(M_PI_2);
        const float radius = getContentSize().width / 2 - 5.0f;
        _slider->setPosition(getContentSize().width / 2 + radius * std::cos(angle),
                             getContentSize().height / 2 + radius * std::sin(angle));
    }
}

void ControlHuePicker::updateSliderPosition(Vec2 location) {
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    // Inverts the placement in setHuePercentage: adding 90 degrees makes a touch straight below
    // the centre 0, one to the right 0.25, above 0.5 and to the left 0.75.
    float angle =
        std::atan2(location.y - centre.y, location.x - centre.x) + static_cast<float>(M_PI_2);
    // The sum lies in (-90, 270] degrees; a touch below-left gives -45, which becomes 315 and so
    // 0.875.
    if (angle < 0) angle += 2.0f * static_cast<float>(M_PI);
    setHuePercentage(angle / (2.0f * static_cast<float>(M_PI)));
    // Sent after the hue is stored, so an observer reading getHue sees the new value; a touch
    // exactly at the centre counts as atan2 0 and picks 0.25.
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch)) return false;
    updateSliderPosition(getTouchLocation(touch));
    return true;
}

// Moves keep following the touch around the ring whether or not it stays inside.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*) {
    updateSliderPosition(getTouchLocation(touch));
}

// ---- saturation and brightness picker

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target,
                                                                             Vec2 pos) {
    return made_picker(new (std::nothrow) ControlSaturationBrightnessPicker(), target, pos);
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker() {
    retain_into<Sprite>(_background, nullptr);
    retain_into<Sprite>(_overlay, nullptr);
    retain_into<Sprite>(_shadow, nullptr);
    retain_into<Sprite>(_slider, nullptr);
}

// The square is two thirds of a picker side, 100 by 100, with its lower-left corner at pos.
bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, Vec2 pos) {
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    setPosition(pos);
    setContentSize(Size(kPickerSide * 2 / 3, kPickerSide * 2 / 3));
    _startPos = pos;
    _saturation = 0;
    _brightness = 0;
    if (target && !getParent()) target->addChild(this);
    return true;
}

// The hue is stored only for the background tint and for later touches; the background shows it at
// full saturation and value, and the slider sits at saturation across and value up, so 0.5 and
// 0.75 put it at (50, 75) in a 100-wide square.
void ControlSaturationBrightnessPicker::updateWithHSV(float hue, float saturation, float value) {
    _hue = hue;
    _saturation = std::clamp(saturation, 0.0f, 1.0f);
    _brightness = std::clamp(value, 0.0f, 1.0f);
    if (_background) _background->setColor(colour_of_hsv(hue, 1, 1));
    if (_slider)
        _slider->setPosition(_saturation * getContentSize().width,
                             _brightness * getContentSize().height);
}

void ControlSaturationBrightnessPicker::updateFromLocation(Vec2 location) {
    const Size size = getContentSize();
    // A touch becomes a fraction of the square: x 50 in 100 gives saturation 0.5; touches past the
    // edges give values outside [0, 1] that updateWithHSV clamps, and an empty size gives 0.
    const float s = size.width > 0 ? location.x / size.width : 0;
    const float v = size.height > 0 ? location.y / size.height : 0;
    // Keeps the stored hue, so dragging in the square changes only saturation and brightness.
    updateWithHSV(_hue, s, v);
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch)) return false;
    updateFromLocation(getTouchLocation(touch));
    return true;
}

void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*) {
    updateFromLocation(getTouchLocation(touch));
}

// ---- colour picker

ControlColourPicker* ControlColourPicker::create() {
    auto* picker = new (std::nothrow) ControlColourPicker();
    if (picker && picker->init()) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

// Observers are cleared before the parts are released, so a part kept alive elsewhere no longer
// calls a lambda that captures this picker.
ControlColourPicker::~ControlColourPicker() {
    if (_huePicker) _huePicker->setEventObserver(nullptr);
    if (_colourPicker) _colourPicker->setEventObserver(nullptr);
    retain_into<ControlHuePicker>(_huePicker, nullptr);
    retain_into<ControlSaturationBrightnessPicker>(_colourPicker, nullptr);
    retain_into<Sprite>(_background, nullptr);
}

bool ControlColourPicker::init() {
    if (!Control::init()) return false;
    _hue = 0;
    _saturation = 0;
    _value = 0;
    setContentSize(Size(kPickerSide, kPickerSide));
    // The ring takes the picker's corner; the 100-wide square is inset by 25 on each side (25 +
    // 100 + 25 = 150), so it sits inside the ring.
    setHuePicker(ControlHuePicker::create(this, Vec2::ZERO));
    const float inset = kPickerSide / 6;
    setcolourPicker(ControlSaturationBrightnessPicker::create(this, Vec2(inset, inset)));
    if (_colourPicker) _colourPicker->updateWithHSV(_hue, _saturation, _value);
    // Fails when either part could not be created, since the setters accept null.
    return _huePicker && _colourPicker;
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker) {
    // Detaching the old part's observer first keeps a replaced part from still reporting into this
    // picker.
    if (_huePicker && _huePicker != picker) _huePicker->setEventObserver(nullptr);
    replace_picker_part(this, _huePicker, picker);
    if (picker)
        picker->setEventObserver([this](Ref* sender, int events) {
            if (events & static_cast<int>(EventType::VALUE_CHANGED))
                hueSliderValueChanged(sender, events);
        });
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker) {
    if (_colourPicker && _colourPicker != picker) _colourPicker->setEventObserver(nullptr);
    replace_picker_part(this, _colourPicker, picker);
    if (picker)
        picker->setEventObserver([this](Ref* sender, int events) {
            if (events & static_cast<int>(EventType::VALUE_CHANGED))
                colourSliderValueChanged(sender, events);
        });
}

void ControlColourPicker::setBackground(Sprite* sprite) {
    replace_picker_part(this, _background, sprite);
}

// The shown colour comes from the picker's own HSV, not from the parts, so each handler stores its
// values before calling this.
void ControlColourPicker::updateColourFromHSV() {
    Control::setColor(colour_of_hsv(_hue, _saturation, _value));
}

void ControlColourPicker::setColor(const Color3B& color) {
    // The colour is kept exactly as given rather than rebuilt from the HSV computed below.
    Control::setColor(color);
    const float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min;
    float h = 0;
    // Grey and black have delta 0 and keep hue 0; black also gets saturation 0 because max is 0.
    if (delta > 0) {
        if (max == r)
            h = 60.0f * std::fmod((g - b) / delta, 6.0f);
        else if (max == g)
            h = 60.0f * ((b - r) / delta + 2);
        else
            h = 60.0f * ((r - g) / delta + 4);
        // Only the red case can go negative: (255, 0, 128) gives 60 * fmod(-0.502, 6) = -30.1,
        // which becomes 329.9.
        if (h < 0) h += 360.0f;
    }
    _hue = h;
    _saturation = max > 0 ? delta / max : 0;
    _value = max;
    // setHue and updateWithHSV send no event, so setting a colour by code moves both sliders
    // without any VALUE_CHANGED.
    if (_huePicker) _huePicker->setHue(_hue);
    if (_colourPicker) _colourPicker->updateWithHSV(_hue, _saturation, _value);
}

// Passes the state to both parts so their touches follow the picker's.
void ControlColourPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_huePicker) _huePicker->setEnabled(enabled);
    if (_colourPicker) _colourPicker->setEnabled(enabled);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, int) {
    // Events from a sender that is not a hue picker are ignored.
    auto* picker = dynamic_cast<ControlHuePicker*>(sender);
    if (!picker) return;
    _hue = picker->getHue();
    // The square is retinted to the new hue before the colour is rebuilt; saturation and value
    // stay as they were.
    if (_colourPicker) _colourPicker->updateWithHSV(_hue, _saturation, _value);
    updateColourFromHSV();
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlColourPicker::colourSliderValueChanged(Ref* sender, int) {
    auto* picker = dynamic_cast<ControlSaturationBrightnessPicker*>(sender);
    if (!picker) return;
    // Hue stays as it was; only saturation and brightness come from the square.
    _saturation = picker->getSaturation();
    _value = picker->getBrightness();
    updateColourFromHSV();
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

}  // namespace cocos2d::extension
