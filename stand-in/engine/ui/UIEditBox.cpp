#include "ui/UIEditBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumberTruncation.h"
#include "base/RetainScope.h"
#include "base/ScriptSupport.h"
#include "base/ccUTF8.h"
#include "ui/UICreate.h"
#include "ui/UIHelper.h"
#include "ui/UILabelFont.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

namespace {
EditBoxKeyboard* g_editBoxKeyboard = nullptr;
// Input mode ANY: any text, line breaks included.
constexpr int kInputModeAny = 0;
}  // namespace

void EditBox::setKeyboard(EditBoxKeyboard* keyboard) { g_editBoxKeyboard = keyboard; }
EditBoxKeyboard* EditBox::getKeyboard() { return g_editBoxKeyboard; }

EditBox::~EditBox() {
    if (_onKeyboard && g_editBoxKeyboard) g_editBoxKeyboard->hide(this);
    unregisterScriptEditBoxHandler();
    if (_background) _background->release();
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    return createWith<EditBox>([&](EditBox* box) {
        return box->initWithSizeAndBackgroundSprite(size, normalImage, texType);
    });
}

EditBox* EditBox::create(const Size& size, Node* normalSprite, Node*, Node*) {
    return createWith<EditBox>(
        [&](EditBox* box) { return box->initWithSizeAndBackgroundSprite(size, normalSprite); });
}

namespace {

// The font size of a box's text and place holder when the script gave none: the box's height less
// 12, held to the int range (a script may make a box of a huge or NaN height); negative, as for a
// box of no size, leaves them unsized.
int fontSizeForHeight(float height) {
    const double size = static_cast<double>(height) - 12.0;
    if (std::isnan(size) || size <= std::numeric_limits<int>::min()) return -1;
    return heldToInt(size);
}

}  // namespace

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Node* normalSprite) {
    RetainScope<EditBox> hold(this);  // the background replaced may hold this box
    if (!Widget::init()) return false;
    if (normalSprite && !normalSprite->getParent()) {
        normalSprite->retain();
        if (_background) {
            removeProtectedChild(_background);
            _background->release();
        }
        _background = normalSprite;
        addProtectedChild(normalSprite, -2, -1);
    }
    if (!_label) {
        _label = Label::create();
        if (!_label) return false;
        _label->setAnchorPoint(Vec2(0.0f, 0.5f));
        addRendererChild(_label, -1);
    }
    // The text and the place holder are sized to the box they first come in.
    if (_fontSize < 0) _fontSize = fontSizeForHeight(size.height);
    if (_placeholderFontSize < 0) _placeholderFontSize = fontSizeForHeight(size.height);
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
    setTouchEnabled(true);
    refreshLabel();
    flipsChanged();
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                              TextureResType texType) {
    Scale9Sprite* background = Scale9Sprite::create();
    if (background) loadRendererTexture(background, normalImage, texType);
    return initWithSizeAndBackgroundSprite(size, background);
}

// A script's text stands as given: the maximal length limits typing only.
void EditBox::setText(const char* text) {
    const std::string kept = text ? text : "";
    if (kept == _text) return;
    _text = kept;
    refreshLabel();
    if (_onKeyboard && g_editBoxKeyboard) g_editBoxKeyboard->textChanged(this);
    if (_editing) sendEvent("changed");
}

void EditBox::setInputFlag(int inputFlag) {
    _inputFlag = inputFlag;
    refreshLabel();
}

void EditBox::setPlaceHolder(const char* placeHolder) {
    _placeHolder = placeHolder ? placeHolder : "";
    refreshLabel();
}

void EditBox::setFont(const char* fontName, int fontSize) {
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const char* fontName) {
    _fontName = fontName ? fontName : "";
    refreshLabel();
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    refreshLabel();
}

void EditBox::setFontColor(const Color4B& color) {
    _fontColor = color;
    refreshLabel();
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    setPlaceholderFontName(fontName);
    setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName) {
    _placeholderFontName = fontName ? fontName : "";
    refreshLabel();
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderFontSize = fontSize;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _placeholderFontColor = color;
    refreshLabel();
}

void EditBox::setMaxLength(int maxLength) { _maxLength = maxLength; }

// The label shows the text in the font, or the place holder in the place holder font.
void EditBox::refreshLabel() {
    if (!_label) return;
    const bool placeholder = _text.empty();
    const std::string& font = placeholder ? _placeholderFontName : _fontName;
    const int size = placeholder ? _placeholderFontSize : _fontSize;
    if (!font.empty()) _label->setSystemFontName(font);
    if (size > 0) _label->setSystemFontSize(static_cast<float>(size));
    _label->setTextColor(placeholder ? _placeholderFontColor : _fontColor);
    // The password flag (0) hides the text behind stars.
    _label->setString(placeholder       ? _placeHolder
                      : _inputFlag == 0 ? maskedText(_text, "*")
                                        : _text);
}

void EditBox::onSizeChanged() {
    Widget::onSizeChanged();
    if (_background) {  // nine-sliced to the box's size
        _background->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
        _background->setContentSize(_contentSize);
    }
    placeLabel();
}

void EditBox::flipsChanged() {
    if (auto* background = dynamic_cast<Scale9Sprite*>(_background)) {
        background->setFlippedX(_flippedX);
        background->setFlippedY(_flippedY);
    }
    placeLabel();
}

// The text starts at the box's left edge, or at its right edge mirrored.
void EditBox::placeLabel() {
    if (!_label) return;
    _label->setPosition(_flippedX ? _contentSize.width : 0.0f, _contentSize.height / 2.0f);
    scaleLabel(_label, 1.0f, 1.0f, _flippedX, _flippedY);
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptEditBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(_scriptEditBoxHandler);
    _scriptEditBoxHandler = 0;
}

void EditBox::sendEvent(const char* name) {
    if (_scriptEditBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        retain();
        engine->runHandlerWithEvent(_scriptEditBoxHandler, name, this, "ccui.EditBox");
        release();
    }
}

void EditBox::touchDownAction(Ref*, TouchEventType controlEvent) {
    if (controlEvent == TouchEventType::ENDED) openKeyboard();
}

void EditBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::openKeyboard() {
    if (!g_editBoxKeyboard) {
        _input.attachWithIME();
        return;
    }
    if (_editing) return;
    _editing = true;
    _onKeyboard = true;
    retain();  // the handlers may drop the last other reference
    const Vec2 low = convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height));
    const Rect rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                    std::abs(high.y - low.y));
    // A box editing there before ends first.
    g_editBoxKeyboard->show(this, rect, _inputMode == kInputModeAny);
    if (_editing) sendEvent("began");
    release();
}

void EditBox::closeKeyboard() {
    if (!_onKeyboard) {
        _input.detachWithIME();
        return;
    }
    _onKeyboard = false;
    if (g_editBoxKeyboard) g_editBoxKeyboard->hide(this);
    endEditing();
}

// The control's text is typing: beyond the maximal length it keeps no more characters than the
// box had.
void EditBox::keyboardTextChanged(const std::string& text) {
    if (!_onKeyboard) return;
    const long count = StringUtils::getCharacterCountInUTF8String(text);
    const long room =
        std::max(static_cast<long>(_maxLength), StringUtils::getCharacterCountInUTF8String(_text));
    if (_maxLength > 0 && count > room) {
        setText(Helper::getSubStringOfUTF8String(text, 0, static_cast<unsigned int>(room)).c_str());
    } else {
        setText(text.c_str());
    }
}

void EditBox::keyboardDone() {
    if (!_onKeyboard) return;
    _onKeyboard = false;
    endEditing();
}

// A box that leaves the scene stops editing without a word (its handlers may be going too).
void EditBox::onExit() {
    if (_onKeyboard) {
        _onKeyboard = false;
        _editing = false;
        if (g_editBoxKeyboard) g_editBoxKeyboard->hide(this);
    }
    Widget::onExit();
}

void EditBox::endEditing() {
    if (!_editing) return;
    _editing = false;
    retain();  // the handler may drop the last other reference
    sendEvent("ended");
    sendEvent("return");
    release();
}

void EditBox::Input::didAttachWithIME() {
    if (_box._editing) return;
    _box._editing = true;
    _box.sendEvent("began");
}

void EditBox::Input::didDetachWithIME() { _box.endEditing(); }

// Text typed up to a return joins the box's text, as far as the maximal length leaves room (a
// length of 0 or less leaves room for any); a return then ends the editing.
void EditBox::typeText(const char* text, std::size_t len) {
    std::string typed(text, len);
    const std::size_t newline = typed.find('\n');
    if (newline != std::string::npos) typed.erase(newline);
    if (_maxLength > 0) {
        const long have = StringUtils::getCharacterCountInUTF8String(_text);
        const long room = std::max(0L, static_cast<long>(_maxLength) - have);
        typed = Helper::getSubStringOfUTF8String(typed, 0, static_cast<unsigned int>(room));
    }
    retain();
    if (!typed.empty()) setText((_text + typed).c_str());
    if (newline != std::string::npos) closeKeyboard();
    release();
}

void EditBox::deleteBackward() {
    if (!_text.empty()) setText(StringUtils::withoutLastUTF8Character(_text).c_str());
}

}  // namespace cocos2d::ui
