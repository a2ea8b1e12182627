/*
 * Builds a button on Control that keeps per-state maps of title text, title colour, label node and
 * background node, and falls back to the NORMAL entry when a state has none. needsLayout takes the
 * current state's label and background and swaps them in as children, with the label drawn above
 * the background. It then sizes the button either from the title plus margins or from the
 * preferred size grown to fit the title, and centres both. The touch handlers track _isPushed and
 * highlighting and send the matching event bit. When zoom on touch down is set, setHighlighted
 * also runs a short scale action.
 */
#include "extensions/ControlButton.h"

#include <algorithm>
#include <new>

#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/SpriteFrame.h"
#include "base/RetainInto.h"
#include "ui/UIScale9Sprite.h"

namespace cocos2d::extension {

namespace {

// The fallback key shared by every per-state map.
constexpr int kNormal = static_cast<int>(Control::State::NORMAL);
// Marks the zoom action so the next setHighlighted can find it and stop it.
constexpr int kZoomActionTag = 0xCCB0001;  // the zoom on touch down
constexpr float kZoomDuration = 0.05f;

// Same shape as the other factories: on failed allocation or init the button is deleted and null
// returned, otherwise it is autoreleased.
template <class T>
ControlButton* made_button(ControlButton* button, T init) {
    if (button && init(button)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// Releases the holds taken by hold_for_state, so both maps must only ever be filled through it.
void release_all(std::map<int, Node*>& nodes) {
    for (auto& [state, node] : nodes) {
        if (node) node->release();
    }
    nodes.clear();
}

// Stores the node under the state, holding it; the old node is released.
void hold_for_state(std::map<int, Node*>& nodes, int state, Node* node) {
    // operator[] makes a null slot for a new state, so the first store has nothing to release.
    Node*& slot = nodes[state];
    retain_into(slot, node);
}

}  // namespace

ControlButton* ControlButton::create() {
    return made_button(new (std::nothrow) ControlButton(),
                       [](ControlButton* b) { return b->init(); });
}

ControlButton* ControlButton::create(Node* background) {
    return made_button(new (std::nothrow) ControlButton(), [background](ControlButton* b) {
        // The title label starts with empty text; only the background is supplied.
        return b->initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30),
                                                   background);
    });
}

ControlButton* ControlButton::create(Node* label, Node* background) {
    return made_button(new (std::nothrow) ControlButton(), [label, background](ControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(label, background);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize) {
    return made_button(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(
            Label::createWithSystemFont(title, fontName, fontSize), ui::Scale9Sprite::create());
    });
}

ControlButton::~ControlButton() {
    // Drops the holds on the currently shown title and background before the per-state maps
    // release theirs.
    retain_into<Node>(_titleLabel, nullptr);
    retain_into<Node>(_backgroundSprite, nullptr);
    release_all(_titleLabels);
    release_all(_backgrounds);
}

bool ControlButton::init() {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12),
                                            ui::Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Node* background) {
    if (!Control::init()) return false;
    _isPushed = false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // A title node that is not a Label has no text, so NORMAL keeps no title string and its colour
    // defaults to white.
    if (auto* text = dynamic_cast<Label*>(label)) {
        _titles[kNormal] = text->getString();
        const Color4B& c = text->getTextColor();
        // The label's alpha is dropped, because the title colour is RGB only.
        _titleColors[kNormal] = Color3B(c.r, c.g, c.b);
    } else {
        _titleColors[kNormal] = Color3B::WHITE;
    }
    hold_for_state(_titleLabels, kNormal, label);
    hold_for_state(_backgrounds, kNormal, background);
    // Makes the NORMAL label and background children and sizes the button from them.
    needsLayout();
    return true;
}

// Looks up the state's own entry, then NORMAL's, then falls back to a default value (null for the
// node maps, empty for titles); for example, HIGH_LIGHTED with no entry gets NORMAL's.
template <class Map>
auto ControlButton::stateValue(const Map& map, int state) -> typename Map::mapped_type {
    auto it = map.find(state);
    if (it != map.end()) return it->second;
    it = map.find(kNormal);
    return it != map.end() ? it->second : typename Map::mapped_type{};
}

std::string ControlButton::getTitleForState(int state) const { return stateValue(_titles, state); }

void ControlButton::setTitleForState(const std::string& title, int state) {
    _titles[state] = title;
    // Relayout only when the changed state is the one on show.
    if (state == getState()) needsLayout();
}

Color3B ControlButton::getTitleColorForState(int state) const {
    // Same fallback as stateValue, except that the last resort is white rather than a default
    // colour.
    auto it = _titleColors.find(state);
    if (it != _titleColors.end()) return it->second;
    it = _titleColors.find(kNormal);
    return it != _titleColors.end() ? it->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, int state) {
    _titleColors[state] = color;
    if (state == getState()) needsLayout();
}

Node* ControlButton::getTitleLabelForState(int state) const {
    return stateValue(_titleLabels, state);
}

void ControlButton::setTitleLabelForState(Node* label, int state) {
    hold_for_state(_titleLabels, state, label);
    if (state == getState()) needsLayout();
}

// Returns a Label owned by this state. When the state only borrows NORMAL's node, or its node is
// not a Label, it makes one with the state's title and copies the font from the borrowed Label if
// there is one. This way, resizing one state's font never resizes NORMAL's shared label.
Label* ControlButton::labelForState(int state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    if (!label || _titleLabels.find(state) == _titleLabels.end()) {
        label = Label::createWithSystemFont(getTitleForState(state),
                                            label ? label->getSystemFontName() : "Helvetica",
                                            label ? label->getSystemFontSize() : 12);
        setTitleLabelForState(label, state);
    }
    return label;
}

void ControlButton::setTitleTTFForState(const std::string& fontName, int state) {
    Label* old = dynamic_cast<Label*>(getTitleLabelForState(state));
    // Without a Label to copy from, the new font gets size 12.
    const float size = old ? old->getSystemFontSize() : 12;
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, size),
                          state);
}

std::string ControlButton::getTitleTTFForState(int state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, int state) {
    Label* label = labelForState(state);
    if (label) label->setSystemFontSize(size);
    if (state == getState()) needsLayout();
}

float ControlButton::getTitleTTFSizeForState(int state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    // A title that is not a Label reports size 0.
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, int state) {
    setTitleLabelForState(Label::createWithBMFont(fntFile, getTitleForState(state)), state);
}

std::string ControlButton::getTitleBMFontForState(int state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

Node* ControlButton::getBackgroundSpriteForState(int state) const {
    return stateValue(_backgrounds, state);
}

void ControlButton::setBackgroundSpriteForState(Node* sprite, int state) {
    hold_for_state(_backgrounds, state, sprite);
    if (state == getState()) needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, int state) {
    // A null frame leaves the state's background unchanged.
    if (!frame) return;
    setBackgroundSpriteForState(ui::Scale9Sprite::createWithSpriteFrame(frame), state);
}

void ControlButton::setTitleLabel(Node* label) {
    // Setting the same node again is a no-op, so needsLayout can call this every time without
    // removing and re-adding the child.
    if (label == _titleLabel) return;
    if (_titleLabel) removeChild(_titleLabel);
    retain_into(_titleLabel, label);
    // Z order 1 keeps the title above the background, which is added at z order 0.
    if (label) addChild(label, 1);
}

void ControlButton::setBackgroundSprite(Node* sprite) {
    if (sprite == _backgroundSprite) return;
    if (_backgroundSprite) removeChild(_backgroundSprite);
    retain_into(_backgroundSprite, sprite);
    if (sprite) addChild(sprite, 0);
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _adjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point) {
    _labelAnchorPoint = point;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    // A zero size switches to sizing from the title and keeps the old preferred size stored.
    if (size.width == 0 && size.height == 0) {
        _adjustBackgroundImage = true;
    } else {
        _adjustBackgroundImage = false;
        _preferredSize = size;
    }
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV) {
    _marginH = marginH;
    _marginV = marginV;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // Any running zoom is stopped first, so two scale actions never run at once.
    if (Action* zoom = getActionByTag(kZoomActionTag)) stopAction(zoom);
    if (!_zoomOnTouchDown) return;
    // The button zooms only while highlighted, enabled and not selected; otherwise it scales back
    // to 1.
    const float scale = isHighlighted() && isEnabled() && !isSelected() ? _scaleRatio : 1.0f;
    if (Action* zoom = ScaleTo::create(kZoomDuration, scale)) {
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

void ControlButton::needsLayout() {
    const int state = getState();
    setTitleLabel(getTitleLabelForState(state));
    setBackgroundSprite(getBackgroundSpriteForState(state));
    Size titleSize;
    if (_titleLabel) {  // the state's colour tints any title: system font, bitmap font or node
        if (auto* label = dynamic_cast<Label*>(_titleLabel))
            label->setString(getTitleForState(state));
        _titleLabel->setColor(getTitleColorForState(state));
        titleSize = _titleLabel->getContentSize();
    }
    // For example, a 100x30 title with margins of 24 and 12 gives a 148x54 button.
    Size size = _adjustBackgroundImage
                    ? Size(titleSize.width + 2.0f * _marginH, titleSize.height + 2.0f * _marginV)
                    : _preferredSize;
    // A preferred size never clips the title: 80x40 with a 100x30 title gives 100x40.
    if (!_adjustBackgroundImage) {
        size.width = std::max(size.width, titleSize.width);
        size.height = std::max(size.height, titleSize.height);
    }
    setContentSize(size);
    if (_titleLabel) {  // its anchor point at the middle
        _titleLabel->setAnchorPoint(_labelAnchorPoint);
        // The label's anchor point sits at the button's centre, so a different anchor shifts the
        // text from there.
        _titleLabel->setPosition(size.width / 2, size.height / 2);
    }
    if (_backgroundSprite) {
        // The background is resized to the whole button, whichever sizing rule was used.
        _backgroundSprite->setContentSize(size);
        _backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        _backgroundSprite->setPosition(size.width / 2, size.height / 2);
    }
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch for other listeners; returning true claims it, so its moves
    // and end come here.
    if (!acceptsTouch(touch)) return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(static_cast<int>(EventType::TOUCH_DOWN));
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    // A touch that goes on while disabled, not pushed, or selected only drops the highlight and
    // sends no event.
    if (!isEnabled() || !_isPushed || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // Entering sets the highlight, and leaving clears it; the highlight thus records whether the
    // last move was inside.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(static_cast<int>(EventType::DRAG_ENTER));
    } else if (inside) {
        sendActionsForControlEvents(static_cast<int>(EventType::DRAG_INSIDE));
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(static_cast<int>(EventType::DRAG_EXIT));
    } else {
        sendActionsForControlEvents(static_cast<int>(EventType::DRAG_OUTSIDE));
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    _isPushed = false;
    // The highlight is cleared before the event, and the final touch position chooses inside or
    // outside.
    setHighlighted(false);
    sendActionsForControlEvents(static_cast<int>(
        isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE));
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    // A cancelled touch ends the push just as a release does, but sends only TOUCH_CANCEL.
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(static_cast<int>(EventType::TOUCH_CANCEL));
}

}  // namespace cocos2d::extension
