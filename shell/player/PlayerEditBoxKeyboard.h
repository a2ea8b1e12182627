#pragma once
// The desktop player's keyboard for the game's edit boxes: a box that starts editing is shown in
// the edit box service's single-line (or, for the input mode that takes line breaks, multi-line)
// edit window over its rectangle, with its text. Each change of the window's text reaches the box
// (its "changed" event); a return in the single-line window, or the window losing the keyboard
// focus, ends the editing ("ended", "return") and hides the window.

#include "shell/player/PlayerEditBoxServiceWin.h"
#include "ui/UIEditBox.h"

namespace cocos2d {
class GLView;
}

namespace player {

class PlayerEditBoxKeyboard : public cocos2d::ui::EditBoxKeyboard {
public:
    // view maps the boxes' rectangles to the window's pixels (null: taken as they are).
    PlayerEditBoxKeyboard(PlayerEditBoxServiceWin* service, cocos2d::GLView* view);
    ~PlayerEditBoxKeyboard() override;

    void show(cocos2d::ui::EditBox* box, const cocos2d::Rect& rect, bool multiLine) override;
    void hide(cocos2d::ui::EditBox* box) override;
    void textChanged(cocos2d::ui::EditBox* box) override;

    // The game window's WM_COMMAND: the edit windows' notifications. True when it was one of them.
    bool handleCommand(WPARAM wParam, LPARAM lParam);

    cocos2d::ui::EditBox* editing() const { return _box; }

private:
    static LRESULT editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    cocos2d::Rect windowRect(const cocos2d::Rect& rect) const;
    void setWindowText(const std::string& text);
    void finish();

    PlayerEditBoxServiceWin* _service;
    cocos2d::GLView* _view;
    cocos2d::ui::EditBox* _box = nullptr;
    HWND _edit = nullptr;
    bool _settingText = false;
    WNDPROC _singleLineProc = nullptr;
    WNDPROC _multiLineProc = nullptr;
};

}  // namespace player
