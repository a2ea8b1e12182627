/*
 * A text input field over one Label. _text and the place holder, colours, password and length
 * settings live in fields, and refreshLabel is the one path that pushes them to the label and
 * resizes the widget. The nested Input is the input method's delegate: it forwards typing and
 * deletes to the field and raises notice flags. update runs every frame once init schedules it; it
 * clears each raised flag and reports it to the listener. A touch on the field attaches the input
 * method, and a touch that misses detaches it.
 */
#include "ui/UITextField.h"

#include <algorithm>
#include <utility>

#include "base/ccUTF8.h"
#include "ui/UICreate.h"
#include "ui/UIHelper.h"
#include "ui/UILabelFont.h"

namespace cocos2d::ui {

TextField* TextField::create() { return createDefault<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             int fontSize) {
    // Each setter ends in refreshLabel, so the empty field shows the place holder in the chosen
    // font.
    return createWith<TextField>([&](TextField* field) {
        if (!field->init()) return false;
        field->setPlaceHolder(placeholder);
        field->setFontName(fontName);
        field->setFontSize(fontSize);
        return true;
    });
}

Ref* TextField::createInstance() { return create(); }

bool TextField::init() {
    if (!Widget::init()) return false;
    _renderer = Label::create();
    if (!_renderer) return false;
    _renderer->setSystemFontName(_fontName);
    _renderer->setSystemFontSize(static_cast<float>(_fontSize));
    addRendererChild(_renderer, -1);
    // Touch and per-frame updates are turned on here; update is what delivers the input method's
    // notices.
    setTouchEnabled(true);
    scheduleUpdate();
    refreshLabel();
    return true;
}

namespace {

// Counts characters, not bytes: "é" is two bytes and counts once.
std::size_t utf8_characters(const std::string& text) {
    return static_cast<std::size_t>(StringUtils::getCharacterCountInUTF8String(text));
}

}  // namespace

int TextField::getStringLength() const { return static_cast<int>(utf8_characters(_text)); }

void TextField::setString(const std::string& text) {
    std::string kept = text;
    // With a maximal length of 3, "héllo" (5 characters) is cut to "hél".
    if (_maxLengthEnabled && utf8_characters(kept) > static_cast<std::size_t>(_maxLength)) {
        kept = Helper::getSubStringOfUTF8String(kept, 0, static_cast<unsigned int>(_maxLength));
    }
    // Setting the text directly raises no notice; only typing does.
    _text = kept;
    refreshLabel();
}

// The label shows the text (masked in password style) or, while empty, the place holder.
void TextField::refreshLabel() {
    if (!_renderer) return;
    if (_text.empty()) {
        // The place holder is never masked and always uses its own colour.
        _renderer->setString(_placeHolder);
        _renderer->setTextColor(_placeHolderColor);
    } else {
        _renderer->setString(_passwordEnabled ? maskedText(_text, _passwordStyleText) : _text);
        _renderer->setTextColor(_textColor);
    }
    // Every refresh resizes the widget to the label's measured size.
    updateContentSizeWithTextureSize(_renderer->getContentSize());
}

void TextField::setPlaceHolder(const std::string& value) {
    _placeHolder = value;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeHolderColor = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& textColor) {
    _textColor = textColor;
    refreshLabel();
}

void TextField::setFontSize(int size) {
    _fontSize = size;
    if (_renderer) _renderer->setSystemFontSize(static_cast<float>(size));
    refreshLabel();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    if (_renderer) _renderer->setSystemFontName(name);
    refreshLabel();
}

void TextField::setMaxLengthEnabled(bool enable) {
    _maxLengthEnabled = enable;
    // setString runs again so the current text is cut to the new limit at once. Disabling the
    // limit does not bring back text already cut.
    setString(_text);
}

void TextField::setMaxLength(int length) {
    _maxLength = length;
    setString(_text);
}

void TextField::setPasswordEnabled(bool enable) {
    _passwordEnabled = enable;
    refreshLabel();
}

void TextField::setPasswordStyleText(const char* styleText) {
    // One character only, as the engine takes it.
    if (!styleText || utf8_characters(styleText) != 1) return;
    // The field keeps the style only once it passes that check.
    _passwordStyleText = styleText;
    refreshLabel();
}

void TextField::setTextAreaSize(const Size& size) {
    if (_renderer) _renderer->setDimensions(size.width, size.height);
    // As in the text widget, the area becomes the custom size only while the field is given a
    // size.
    if (!_ignoreSize) _customSize = size;
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(int alignment) {
    // The int is taken as the label's alignment value directly.
    if (_renderer) _renderer->setHorizontalAlignment(static_cast<TextHAlignment>(alignment));
}

void TextField::setTextVerticalAlignment(int alignment) {
    if (_renderer) _renderer->setVerticalAlignment(static_cast<TextVAlignment>(alignment));
}

// The label's size: while the field is given a size, the text's own size, measured without it.
Size TextField::getAutoRenderSize() {
    if (!_renderer) return Size::ZERO;
    if (_ignoreSize) return _renderer->getContentSize();
    // Unlike the text widget, this restores the label's previous dimensions, not the field's size.
    const Size area = _renderer->getDimensions();
    _renderer->setDimensions(0, 0);
    const Size natural = _renderer->getContentSize();
    _renderer->setDimensions(area.width, area.height);
    return natural;
}

Size TextField::getVirtualRendererSize() const {
    return _renderer ? _renderer->getContentSize() : Size::ZERO;
}

bool TextField::hitTest(const Vec2& point) const {
    if (!_useTouchArea) return Widget::hitTest(point);
    // The touch area sits on the field's anchor point as the field itself does.
    const Vec2 local = convertToNodeSpace(point);
    // With a 200x40 field, a 100x20 touch size and anchor (0.5, 0.5), the origin is (50, 10), so
    // the area spans 50–150 by 10–30.
    const Vec2 origin((_contentSize.width - _touchSize.width) * _anchorPoint.x,
                      (_contentSize.height - _touchSize.height) * _anchorPoint.y);
    return Rect(origin.x, origin.y, _touchSize.width, _touchSize.height).containsPoint(local);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    if (pass) {
        // A disabled field still passes the touch on but does not attach.
        if (isEnabled()) attachWithIME();
    } else {
        // A touch outside the field detaches the input method.
        didNotSelectSelf();
    }
    return pass;
}

void TextField::attachWithIME() { _input.attachWithIME(); }

void TextField::didNotSelectSelf() { _input.detachWithIME(); }

bool TextField::Input::canAttachWithIME() {
    // Every request is accepted. The flag is only reported by the next update.
    _field._attachWithIME = true;
    return true;
}

bool TextField::Input::canDetachWithIME() {
    _field._detachWithIME = true;
    return true;
}

void TextField::Input::insertText(const char* text, std::size_t len) {
    _field.insertText(text, len);
}

void TextField::Input::deleteBackward() { _field.deleteBackward(); }

// Typed text up to a return is added (as much as the maximal length leaves room for; nothing at
// all once full); a return then detaches the input method.
void TextField::insertText(const char* text, std::size_t len) {
    std::string typed(text, len);
    const std::size_t newline = typed.find('\n');
    // "ab\ncd" keeps "ab" and then detaches below.
    if (newline != std::string::npos) typed.erase(newline);
    if (!typed.empty()) {
        const std::size_t have = utf8_characters(_text);
        // A negative maximal length counts as no room.
        const auto room = static_cast<std::size_t>(std::max(0, _maxLength));
        if (_maxLengthEnabled && have >= room) return;
        // With a maximal length of 5, 3 characters already typed, and "wxyz" typed, only "wx" is
        // added.
        if (_maxLengthEnabled && have + utf8_characters(typed) > room) {
            typed =
                Helper::getSubStringOfUTF8String(typed, 0, static_cast<unsigned int>(room - have));
        }
        // The flag is reported on the next frame.
        _insertText = true;
        _text += typed;
        refreshLabel();
    }
    if (newline != std::string::npos) _input.detachWithIME();
}

// The last UTF-8 character goes; an empty field ignores the key.
void TextField::deleteBackward() {
    if (_text.empty()) return;
    _deleteBackward = true;
    // The text shrinks by one character, never by one byte of a multi-byte character.
    _text = StringUtils::withoutLastUTF8Character(_text);
    refreshLabel();
}

// The input method's notices reach the listener on the frame after they happen.
void TextField::update(float) {
    const std::pair<bool*, EventType> notices[] = {{&_attachWithIME, EventType::ATTACH_WITH_IME},
                                                   {&_detachWithIME, EventType::DETACH_WITH_IME},
                                                   {&_insertText, EventType::INSERT_TEXT},
                                                   {&_deleteBackward, EventType::DELETE_BACKWARD}};
    retain();  // a listener may drop the last other reference
    for (const auto& [flag, event] : notices) {
        // Each flag is cleared before its event, so a listener that raises it again is reported on
        // the next frame.
        if (!*flag) continue;
        *flag = false;
        fieldEvent(event);
    }
    release();
}

void TextField::fieldEvent(EventType type) {
    if (!_eventCallback) return;
    // The field stays alive while its own callback runs.
    retain();
    _eventCallback(this, type);
    release();
}

// The label's scale only ever carries the flips; the field never stretches it.
void TextField::flipsChanged() { scaleLabel(_renderer, 1.0f, 1.0f, _flippedX, _flippedY); }

// Given a size, the label lays the text out in it: the text wraps and aligns there.
void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_renderer) return;
    // An adapting field leaves the label's dimensions alone so it keeps measuring the text.
    if (!_ignoreSize) _renderer->setDimensions(_contentSize.width, _contentSize.height);
    _renderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void TextField::copySpecialProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) return;
    setFontName(field->_fontName);
    setFontSize(field->_fontSize);
    setPlaceHolder(field->_placeHolder);
    setPlaceHolderColor(field->_placeHolderColor);
    setTextColor(field->_textColor);
    setPasswordEnabled(field->_passwordEnabled);
    // The style is copied without the one-character check, since the model already passed it. The
    // setString below refreshes the label with it.
    _passwordStyleText = field->_passwordStyleText;
    // The limit settings come before setString, so the model's text is then cut to the model's
    // limit.
    setMaxLengthEnabled(field->_maxLengthEnabled);
    setMaxLength(field->_maxLength);
    setString(field->_text);
    _touchSize = field->_touchSize;
    _useTouchArea = field->_useTouchArea;
    // The listener is shared, and it receives this field as its sender.
    _eventCallback = field->_eventCallback;
}

}  // namespace cocos2d::ui
