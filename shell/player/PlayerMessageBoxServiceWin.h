/*
 * Declares the message box service contract and its Windows form, which keeps only the handle of
 * the owner window.
 */
#pragma once

#include <string>

#include "shell/player/PlayerProtocol.h"
#include "windows.h"

namespace player {

class PlayerMessageBoxServiceProtocol : public PlayerServiceProtocol {
public:
    // Passed to showMessageBox as a plain int.
    enum Buttons {
        BUTTONS_OK = 0,
        BUTTONS_OK_CANCEL = 1,
        BUTTONS_YES_NO = 2,
        BUTTONS_YES_NO_CANCEL = 3
    };
    // showMessageBox returns one of these as an int.
    enum Result { BUTTON_OK = 0, BUTTON_CANCEL = 1, BUTTON_YES = 2, BUTTON_NO = 3 };

    virtual int showMessageBox(const std::string& title, const std::string& message,
                               int buttons) = 0;
};

// Modal message boxes owned by the game window.
class PlayerMessageBoxServiceWin : public PlayerMessageBoxServiceProtocol {
public:
    explicit PlayerMessageBoxServiceWin(HWND window) : _window(window) {}

    int showMessageBox(const std::string& title, const std::string& message, int buttons) override;

private:
    HWND _window;
};

}  // namespace player
