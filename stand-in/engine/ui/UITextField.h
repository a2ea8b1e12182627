#pragma once
// A text input field over a label: shows its text, or its place holder in the place holder colour
// while empty; a maximal length (in UTF-8 characters) and a password style (the label shows one
// style character for each character). A touch on it attaches the input method, a touch
// elsewhere detaches it. While attached it takes the typed text (cut to the maximal length; a
// return ends the typing and detaches) and deletes backward. The input method's notices (attach,
// detach, insert, delete) raise flags that the next frame reports to the event listener, in that
// order.

#include "2d/Label.h"
#include "base/IMEDispatcher.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    TextField() = default;
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName,
                             int fontSize);
    static Ref* createInstance();
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    void setTextColor(const Color4B& textColor);
    const Color4B& getTextColor() const { return _textColor; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    void setPasswordStyleText(const char* styleText);
    std::string getPasswordStyleText() const { return _passwordStyleText; }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    void setTouchSize(const Size& size) { _touchSize = size; }
    Size getTouchSize() const { return _touchSize; }
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    Size getAutoRenderSize();

    void attachWithIME();
    void didNotSelectSelf();
    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleteBackward) { _deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return _deleteBackward; }
    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    bool hitTest(const Vec2& point) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void update(float dt) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _renderer; }
    Widget* createCloneInstance() override { return TextField::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    void refreshLabel();
    void fieldEvent(EventType type);
    void insertText(const char* text, std::size_t len);
    void deleteBackward();

    // The field's side of the input method.
    class Input : public IMEDelegate {
    public:
        explicit Input(TextField& field) : _field(field) {}

    protected:
        bool canAttachWithIME() override;
        bool canDetachWithIME() override;
        void insertText(const char* text, std::size_t len) override;
        void deleteBackward() override;
        const std::string& getContentText() override { return _field._text; }

    private:
        TextField& _field;
    };

    Label* _renderer = nullptr;
    std::string _text, _placeHolder, _fontName = "Thonburi";
    int _fontSize = 10;
    Color4B _placeHolderColor = Color4B(127, 127, 127, 255);
    Color4B _textColor = Color4B::WHITE;
    bool _maxLengthEnabled = false;
    int _maxLength = 10;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    Size _touchSize;
    bool _useTouchArea = false;
    Input _input{*this};
    bool _attachWithIME = false, _detachWithIME = false, _insertText = false,
         _deleteBackward = false;
    ccTextFieldCallback _eventCallback;
};

}  // namespace cocos2d::ui
