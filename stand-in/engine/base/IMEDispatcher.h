#pragma once
// The input method: text typed on the keyboard goes to the one delegate attached to it (a text
// field being edited). A delegate asks to attach or detach; the one attached before is detached
// first, and either side may refuse. Delegates enter the dispatcher's list when made and leave it
// when destroyed (detaching if attached).

#include <cstddef>
#include <string>
#include <vector>

#include "math/Rect.h"

namespace cocos2d {

struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;
    IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char*, std::size_t) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();
};

class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    // The window's typing: text (UTF-8; "\n" is the return key) and the delete key.
    void dispatchInsertText(const char* text, std::size_t len);
    void dispatchDeleteBackward();
    const std::string& getContentText();
    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }

private:
    friend class IMEDelegate;
    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

}  // namespace cocos2d
