/*
 * Routes keyboard input to at most one attached delegate and decides attach and detach requests.
 * Delegates register in their constructor and unregister in their destructor, so the dispatcher
 * only calls objects still in its list. Attaching asks the current holder to let go and the
 * newcomer to accept before switching. Typing, deleting and content queries go to whoever holds
 * the attachment, or nowhere.
 */
#include "base/IMEDispatcher.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Returned by reference when nothing is attached, so it must live in static storage rather than be
// a temporary.
const std::string kNoText;
}  // namespace

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText() { return kNoText; }

// Never destroyed: delegates may outlive the statics at the program's end.
IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    static IMEDispatcher* const dispatcher = new IMEDispatcher;
    return dispatcher;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate && std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        _delegates.push_back(delegate);
}

// A delegate going away leaves without being asked: nothing may call it any more.
void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    std::erase(_delegates, delegate);
    if (_attached == delegate) _attached = nullptr;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        return false;
    // Re-attaching the current holder succeeds without calling didAttachWithIME a second time.
    if (_attached == delegate) return true;
    if (_attached && !_attached->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    // The slot is cleared before the old delegate's callback runs, so that callback already sees
    // no delegate attached.
    if (IMEDelegate* old = _attached) {
        _attached = nullptr;
        old->didDetachWithIME();
    }
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || _attached != delegate || !delegate->canDetachWithIME()) return false;
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, std::size_t len) {
    if (_attached && text && len > 0) _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_attached) _attached->deleteBackward();
}

const std::string& IMEDispatcher::getContentText() {
    return _attached ? _attached->getContentText() : kNoText;
}

}  // namespace cocos2d
