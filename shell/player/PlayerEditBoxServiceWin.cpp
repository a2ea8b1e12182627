/*
 * Owns two edit controls made as hidden, zero-sized children of the game window, and the one font
 * they share. show places a control over a rectangle given in window pixels, shows it and gives it
 * the keyboard focus. setFont swaps the shared font, and the destructor frees that font before
 * destroying the controls.
 */
#include "shell/player/PlayerEditBoxServiceWin.h"

#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "shell/player/WideText.h"

namespace player {

namespace {

// A window coordinate from a float: cut toward zero, held to the int range, NaN as 0 (a box far
// outside the screen, or with no number for a place, must not make an undefined conversion).
int windowCoordinate(float value) { return cocos2d::heldToInt(value); }

}  // namespace

PlayerEditBoxServiceWin::PlayerEditBoxServiceWin(HWND window) : _window(window) {
    // Without WS_VISIBLE the controls stay hidden until show.
    _singleLine = CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | ES_AUTOHSCROLL, 0, 0,
                                  0, 0, window, nullptr, nullptr, nullptr);
    _multiLine =
        CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", u"",
                        WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
                        0, 0, window, nullptr, nullptr, nullptr);
}

PlayerEditBoxServiceWin::~PlayerEditBoxServiceWin() {
    removeFont();
    DestroyWindow(_singleLine);
    DestroyWindow(_multiLine);
}

void PlayerEditBoxServiceWin::showSingleLine(const cocos2d::Rect& rect) { show(_singleLine, rect); }

void PlayerEditBoxServiceWin::showMultiLine(const cocos2d::Rect& rect) { show(_multiLine, rect); }

void PlayerEditBoxServiceWin::show(HWND edit, const cocos2d::Rect& rect) {
    MoveWindow(edit, windowCoordinate(rect.origin.x), windowCoordinate(rect.origin.y),
               windowCoordinate(rect.size.width), windowCoordinate(rect.size.height), TRUE);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
}

void PlayerEditBoxServiceWin::removeFont() {
    if (_font) {
        // Both controls let go of the font before DeleteObject frees it, so neither keeps a
        // deleted handle.
        SendMessageW(_singleLine, WM_SETFONT, 0, 0);
        SendMessageW(_multiLine, WM_SETFONT, 0, 0);
        DeleteObject(_font);
        _font = nullptr;
    }
}

void PlayerEditBoxServiceWin::setFont(const std::string& name, int size) {
    removeFont();
    HDC dc = GetDC(_window);
    // A negative height asks GDI for that character height in pixels: size 12 on a
    // 96-dots-per-inch screen gives -MulDiv(12, 96, 72) = -16.
    const int height = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(_window, dc);
    const std::u16string face = toWide(name);
    _font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, 400, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        face.c_str());
    // The old font is already removed, so on failure the controls fall back to their default font.
    if (!_font) {
        cocos2d::log(
            "PlayerEditBoxServiceWin::setFont() - create HFONT for font \"%s\" failed, error code "
            "= 0x%08x",
            name.c_str(), GetLastError());
        return;
    }
    // FALSE leaves the controls unredrawn for now; the font shows at their next paint.
    SendMessageW(_singleLine, WM_SETFONT, reinterpret_cast<WPARAM>(_font), FALSE);
    SendMessageW(_multiLine, WM_SETFONT, reinterpret_cast<WPARAM>(_font), FALSE);
}

}  // namespace player
