/*
 * Declares the edit box service the player's keyboard draws on. It has two parts: an interface
 * whose show and font calls each implementation must supply, with empty defaults for the rest, and
 * its Windows form over two native edit controls. The accessors hand out the handles so the
 * keyboard can replace the controls' procedures, tell their notifications apart and give the focus
 * back to the game window.
 */
#pragma once

#include <string>

#include "math/Rect.h"
#include "shell/player/PlayerProtocol.h"
#include "windows.h"

namespace player {

class PlayerEditBoxServiceProtocol : public PlayerServiceProtocol {
public:
    virtual void showSingleLine(const cocos2d::Rect& rect) = 0;
    virtual void showMultiLine(const cocos2d::Rect& rect) = 0;
    virtual void hide() {}
    virtual void setText(const std::string& text) {}
    virtual void setFont(const std::string& name, int size) = 0;
    virtual void setFontColor(unsigned int color) {}
    virtual void registerHandler(int handler) {}
};

// Two native edit controls laid over the game window: one single-line, one multi-line.
class PlayerEditBoxServiceWin : public PlayerEditBoxServiceProtocol {
public:
    explicit PlayerEditBoxServiceWin(HWND window);
    ~PlayerEditBoxServiceWin() override;

    void showSingleLine(const cocos2d::Rect& rect) override;
    void showMultiLine(const cocos2d::Rect& rect) override;
    void setFont(const std::string& name, int size) override;

    HWND windowHandle() const { return _window; }
    HWND singleLineWindow() const { return _singleLine; }
    HWND multiLineWindow() const { return _multiLine; }
    HFONT font() const { return _font; }

private:
    void show(HWND edit, const cocos2d::Rect& rect);
    void removeFont();

    HWND _window;
    HWND _singleLine = nullptr;
    HWND _multiLine = nullptr;
    // Made by setFont and deleted by removeFont; null while no font is set.
    HFONT _font = nullptr;
};

}  // namespace player
