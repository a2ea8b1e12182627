#pragma once
// A one-line text entry box on a nine-slice background: its text (cut to the maximal length;
// a star for each character with the password input flag), place holder, fonts and colours, and
// the input mode, flag and return type the keyboard would use. A release inside it starts editing:
// the box attaches the input method and takes the typed text and deletes until a return, or another
// field taking the input method, ends the editing. The script handler it holds hears "began",
// "changed" (each change of the text while editing), then "ended" and "return" with the box. Where
// the platform has its own text control (the desktop player's edit windows), the box edits through
// that control instead of the input method.

#include "2d/Label.h"
#include "base/IMEDispatcher.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class EditBox;

// A platform's own text control for edit boxes. While one is installed, a box that starts editing
// shows it over the box with the box's text; the control then reports each change of its text
// (EditBox::keyboardTextChanged) and the end of the editing (EditBox::keyboardDone) to the box
// until it is hidden.
class EditBoxKeyboard {
public:
    virtual ~EditBoxKeyboard() = default;
    // rect: the box's rectangle in the view's design coordinates (origin bottom left).
    virtual void show(EditBox* box, const Rect& rect, bool multiLine) = 0;
    // Hides the control without a report; the box ends its editing itself.
    virtual void hide(EditBox* box) = 0;
    // The box's text changed otherwise than through the control (a script set it).
    virtual void textChanged(EditBox* box) = 0;
};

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
    void setInputFlag(int inputFlag);
    int getInputFlag() const { return _inputFlag; }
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

    // The platform's text control all boxes edit through (null: the input method). The caller
    // keeps it alive while it is installed.
    static void setKeyboard(EditBoxKeyboard* keyboard);
    static EditBoxKeyboard* getKeyboard();
    // The control's reports: its whole text now (line breaks as "\n"), and the end of the editing
    // (a return, or the control losing the keys). Ignored while the box is not editing.
    void keyboardTextChanged(const std::string& text);
    void keyboardDone();
    bool isEditing() const { return _editing; }
    const std::string& getFontName() const { return _fontName; }
    int getFontSize() const { return _fontSize; }

protected:
    void releaseUpEvent() override;
    void onExit() override;
    void endEditing();
    void onSizeChanged() override;
    // Flipped, the background and the text are mirrored in the box.
    void flipsChanged() override;
    void placeLabel();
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

    // A Scale9Sprite sized to the box, shown as a protected child and held (a script may take it
    // away).
    Node* _background = nullptr;
    Label* _label = nullptr;
    std::string _text, _placeHolder;
    std::string _fontName, _placeholderFontName;
    int _fontSize = -1, _placeholderFontSize = -1;  // until set: 12 below the first size
    Color4B _fontColor = Color4B::WHITE;
    Color4B _placeholderFontColor = Color4B(Color3B::GRAY);
    int _inputMode = 6;  // SINGLE_LINE
    int _inputFlag = 4;  // INITIAL_CAPS_ALL_CHARACTERS; 0 is PASSWORD
    int _returnType = 0;
    int _maxLength = -1;
    int _scriptEditBoxHandler = 0;
    bool _editing = false;
    bool _onKeyboard = false;  // editing through the platform's control
    Input _input{*this};
};

}  // namespace cocos2d::ui
