/*
 * Carries out Native's static calls on Windows by forwarding each to one helper made on first use
 * and never freed. An alert takes two steps: createAlert keeps title and message, then showAlert
 * or showAlertForLua shows them in a blocking OK/Cancel box and reports the button, to a delegate
 * as 0 for OK and 1 otherwise, or to a Lua handler as 1 and 2. Text input is a synchronous message
 * to the GL view's window.
 */
#include "extensions/native/NativeWindowsHelper.h"

#include <vector>

#include "base/Director.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "shell/device/DeviceInfo.h"
#include "windows.h"

namespace cocos2d::extra {

namespace {

// Null becomes empty text, since a std::string cannot be built from a null pointer.
const char* orEmpty(const char* text) { return text ? text : ""; }

// The whole NUL-ended UTF-8 text as UTF-16, NUL included.
std::vector<WCHAR> toWide(const std::string& text) {
    // With length -1 the count includes the NUL: "Hi" gives 3 and a vector of 4 zeroed WCHARs, so
    // a failed conversion still yields an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

}  // namespace

// ---- Native

void Native::createAlert(const char* title, const char* message, const char* cancelButtonTitle) {
    NativeWindowsHelper::getInstance()->createAlert(title, message, cancelButtonTitle);
}

void Native::showAlert(AlertViewDelegateProtocol* delegate) {
    NativeWindowsHelper::getInstance()->showAlert(delegate);
}

void Native::showAlertForLua(int listener) {
    NativeWindowsHelper::getInstance()->showAlertForLua(listener);
}

std::string Native::getOpenUDID() { return NativeWindowsHelper::getInstance()->getOpenUDID(); }

std::string Native::getInputText(const char* title, const char* message, const char* defaultValue) {
    return NativeWindowsHelper::getInstance()->getInputText(title, message, defaultValue);
}

// ---- NativeWindowsHelper

NativeWindowsHelper* NativeWindowsHelper::getInstance() {
    static NativeWindowsHelper* instance = new NativeWindowsHelper();
    return instance;
}

void NativeWindowsHelper::createAlert(const char* title, const char* message, const char*) {
    _alertTitle = orEmpty(title);
    _alertMessage = orEmpty(message);
}

bool NativeWindowsHelper::runAlertBox() const {
    const std::vector<WCHAR> title = toWide(_alertTitle);
    const std::vector<WCHAR> message = toWide(_alertMessage);
    return MessageBoxW(nullptr, message.data(), title.data(), MB_OKCANCEL) == IDOK;
}

void NativeWindowsHelper::showAlert(AlertViewDelegateProtocol* delegate) {
    const bool ok = runAlertBox();
    // The box is shown even with no delegate.
    if (delegate) delegate->onButtonClicked(ok ? 0 : 1);
}

void NativeWindowsHelper::showAlertForLua(int listener) {
    const bool ok = runAlertBox();
    // A zero listener means no handler; the box is still shown.
    if (!listener) return;
    auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
    if (!engine || !engine->stack()) return;
    LuaStack* stack = engine->stack();
    stack->pushVariantMap({{"action", LuaVariant::fromCString("clicked")},
                           {"buttonIndex", LuaVariant::fromInt(ok ? 1 : 2)}});
    // The handler runs once and is released right after.
    stack->callHandler(listener, 1);
    engine->releaseHandler(listener);
}

std::string NativeWindowsHelper::getOpenUDID() {
    // Kept after the first non-empty result; the adapter address is tried before the stored
    // identifier.
    if (_openUDID.empty() && !readAdapterMac(_openUDID)) {
        _openUDID = storedDeviceId(FileUtils::getInstance()->getWritablePath());
    }
    return _openUDID;
}

std::string NativeWindowsHelper::getInputText(const char* title, const char* message,
                                              const char* defaultValue) {
    InputTextRequest request{title ? title : "INPUT TEXT",
                             message ? message : "INPUT TEXT, PRESS ENTER", orEmpty(defaultValue)};
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    if (view && view->getWin32Window()) {
        // SendMessageW returns only once the window has handled the message, so the request on
        // this stack stays valid while it is filled.
        SendMessageW(view->getWin32Window(), kInputTextMessage, kInputTextParam,
                     reinterpret_cast<LPARAM>(&request));
    }
    return request.value;
}

}  // namespace cocos2d::extra
