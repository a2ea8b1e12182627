#pragma once
// The Windows back end of the native services: the alert box through MessageBoxW, the text
// input through a message to the GL view's window, and the device identifier.

#include <string>

#include "extensions/native/Native.h"
#include "platform/GLView.h"

namespace cocos2d::extra {

// What the GL view's window receives with the text-input message: it shows title and message
// and writes the entered text into value before SendMessageW returns (the view's own record).
using InputTextRequest = GLViewTextInput;

class NativeWindowsHelper {
public:
    // The text-input message: its number and its word parameter.
    static constexpr unsigned int kInputTextMessage = kTextInputMessage;
    static constexpr unsigned int kInputTextParam = kTextInputParam;

    static NativeWindowsHelper* getInstance();

    void createAlert(const char* title, const char* message, const char* cancelButtonTitle);
    int addAlertButton(const char*) { return 0; }
    void showAlert(AlertViewDelegateProtocol* delegate);
    void showAlertForLua(int listener);
    // The first Ethernet adapter's hardware address ("00-1A-2B-3C-4D-5E"); on a machine without
    // one, a random identifier made once and kept in the file "device-id" of the writable folder
    // (the one the shell keeps). The same for the whole process.
    std::string getOpenUDID();
    std::string getInputText(const char* title, const char* message, const char* defaultValue);

private:
    NativeWindowsHelper() = default;
    // Shows the stored title and message with OK and Cancel; true when OK was chosen.
    bool runAlertBox() const;

    std::string _alertTitle;
    std::string _alertMessage;
    std::string _openUDID;
};

}  // namespace cocos2d::extra
