#pragma once
// The device services scripts reach through the table "Native" in "cc": a modal alert with a
// listener, a text-input request, the device identifier and the device name. The activity
// indicator, vibration, opening a URL and cancelling an alert do nothing on this platform.

#include <string>

namespace cocos2d::extra {

// A native alert listener; not owned by the alert.
class AlertViewDelegateProtocol {
public:
    virtual ~AlertViewDelegateProtocol() = default;
    virtual void onButtonClicked(int buttonIndex) = 0;
};

class Native {
public:
    static void showActivityIndicator() {}
    static void hideActivityIndicator() {}
    static void createAlert(const char* title, const char* message, const char* cancelButtonTitle);
    // No button is added: the box always has OK and Cancel.
    static int addAlertButton(const char*) { return 0; }
    static int addAlertButtonForLua(const char*) { return 1; }
    static void showAlert(AlertViewDelegateProtocol* delegate);
    // Calls the listener (a handler id, given up afterwards) with {action, buttonIndex}.
    static void showAlertForLua(int listener);
    static void cancelAlert() {}
    static std::string getOpenUDID();
    static void openURL(const char*) {}
    static std::string getInputText(const char* title, const char* message,
                                    const char* defaultValue);
    static std::string getDeviceName() { return "Win32"; }
    static void vibrate() {}
};

}  // namespace cocos2d::extra
