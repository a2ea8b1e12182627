#pragma once
// A one-line text entry box on a nine-slice background: its text (cut to the maximal length),
// place holder, fonts and colours, and the input mode, flag and return type the keyboard would
// use. A release inside it starts editing: the box attaches the input method and takes the typed
// text and deletes until a return, or another field taking the input method, ends the editing.
// The script handler it holds hears "began", "changed" (each change of the text while editing),
// then "ended" and "return" with the box.

#include "2d/Label.h"
#include "base/IMEDispatcher.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class EditBox : public Widget {
public:
    EditBox() = default;
    ~EditBox() override;
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);
    // The backgrounds are nine-slice sprites (any node serves).
    static EditBox* create(const Size& size, Node* normalSprite, Node* pressedSprite = nullptr,
                           Node* disabledSprite = nullptr);
    bool initWithSizeAndBackgroundSprite(const Size& size, Node* normalSprite);
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                         TextureResType texType = TextureResType::LOCAL);

    void setText(const char* text);
    const char* getText() const { return _text.c_str(); }
    void setPlaceHolder(const char* placeHolder);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color4B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color4B& color);
    void setInputMode(int inputMode) { _inputMode = inputMode; }
    void setInputFlag(int inputFlag) { _inputFlag = inputFlag; }
    void setReturnType(int returnType) { _returnType = returnType; }
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }

    // The handler id is the box's own: a new one releases the one before, and so does the box's
    // end.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }
    void touchDownAction(Ref* sender, TouchEventType controlEvent);
    // Editing as the keyboard would do it: begin, change the text, end (with "return").
    void openKeyboard();
    void closeKeyboard();

protected:
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void refreshLabel();
    void sendEvent(const char* name);
    void typeText(const char* text, std::size_t len);
    void deleteBackward();

    // The box's side of the input method.
    class Input : public IMEDelegate {
    public:
        explicit Input(EditBox& box) : _box(box) {}

    protected:
        bool canAttachWithIME() override { return true; }
        void didAttachWithIME() override;
        bool canDetachWithIME() override { return true; }
        void didDetachWithIME() override;
        void insertText(const char* text, std::size_t len) override { _box.typeText(text, len); }
        void deleteBackward() override { _box.deleteBackward(); }
        const std::string& getContentText() override { return _box._text; }

    private:
        EditBox& _box;
    };

    Node* _background = nullptr;  // a Scale9Sprite or a sprite, held as a protected child
    Label* _label = nullptr;
    std::string _text, _placeHolder;
    std::string _fontName, _placeholderFontName;
    int _fontSize = -1, _placeholderFontSize = -1;
    Color4B _fontColor = Color4B::WHITE;
    Color4B _placeholderFontColor = Color4B(128, 128, 128, 255);
    int _inputMode = 6;  // SINGLE_LINE
    int _inputFlag = 4;  // INITIAL_CAPS_ALL_CHARACTERS
    int _returnType = 0;
    int _maxLength = -1;
    int _scriptEditBoxHandler = 0;
    bool _editing = false;
    Input _input{*this};
};

}  // namespace cocos2d::ui
