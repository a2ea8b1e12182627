/*
 * Shows a modal Windows message box on the player's window, mapping the protocol's button set in
 * and the pressed button out through the protocol's enums.
 */
#include "shell/player/PlayerMessageBoxServiceWin.h"

#include "base/Log.h"
#include "shell/player/WideText.h"

namespace player {

int PlayerMessageBoxServiceWin::showMessageBox(const std::string& title, const std::string& message,
                                               int buttons) {
    cocos2d::log("PlayerMessageBoxServiceWin::showMessageBox() - title = %s, message = %s",
                 title.c_str(), message.c_str());
    // Any buttons value other than the three below, BUTTONS_OK included, gives a single OK button
    // with an information icon.
    UINT style = MB_OK | MB_ICONINFORMATION;
    switch (buttons) {
        case BUTTONS_OK_CANCEL:
            style = MB_OKCANCEL | MB_ICONQUESTION;
            break;
        case BUTTONS_YES_NO:
            style = MB_YESNO | MB_ICONQUESTION;
            break;
        case BUTTONS_YES_NO_CANCEL:
            style = MB_YESNOCANCEL | MB_ICONQUESTION;
            break;
        default:
            break;
    }
    const std::u16string wideTitle = toWide(title);
    const std::u16string wideMessage = toWide(message);
    int result = BUTTON_OK;
    // Returns only after the user closes the box. IDOK and any other value, including the 0 that
    // MessageBoxW gives on failure, stay BUTTON_OK.
    switch (MessageBoxW(_window, wideMessage.c_str(), wideTitle.c_str(), style)) {
        case IDCANCEL:
            result = BUTTON_CANCEL;
            break;
        case IDYES:
            result = BUTTON_YES;
            break;
        case IDNO:
            result = BUTTON_NO;
            break;
        default:
            break;
    }
    cocos2d::log("PlayerMessageBoxServiceWin::showMessageBox() - result = %d", result);
    return result;
}

}  // namespace player
