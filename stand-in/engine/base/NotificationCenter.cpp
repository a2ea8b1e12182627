/*
 * Keeps one flat list of observers, each a native selector or a script handler, matched by name
 * and optionally by sender. Every removal goes through removeAt, which also releases a script
 * handler id when a script engine is installed. Posting walks a snapshot of the list, so observers
 * may change it while being served. The instance is made on first use and dropped with one
 * release.
 */
#include "base/NotificationCenter.h"

#include "base/ScriptSupport.h"

#include <new>

namespace cocos2d {

namespace {
__NotificationCenter* s_center = nullptr;
}

__NotificationCenter* __NotificationCenter::getInstance() {
    // With nothrow a failed allocation leaves the instance null, and the next call tries again.
    if (!s_center) s_center = new (std::nothrow) __NotificationCenter();
    return s_center;
}

void __NotificationCenter::destroyInstance() {
    if (s_center) s_center->release();
    s_center = nullptr;
}

__NotificationCenter::~__NotificationCenter() {
    while (!_observers.empty()) removeAt(_observers.size() - 1);
}

bool __NotificationCenter::observerExisted(Ref* target, const std::string& name,
                                           Ref* sender) const {
    // The selector is not compared, so a second addObserver for the same target, name and sender
    // keeps the first selector.
    for (const Observer& o : _observers)
        if (o.target == target && o.name == name && o.sender == sender) return true;
    return false;
}

void __NotificationCenter::removeAt(size_t index) {
    // Read before the erase, which would invalidate the element.
    int handler = _observers[index].handler;
    _observers.erase(_observers.begin() + static_cast<std::ptrdiff_t>(index));
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (handler != 0 && engine) engine->releaseHandler(handler);
}

void __NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                       Ref* sender) {
    if (observerExisted(target, name, sender)) return;
    _observers.push_back(Observer{target, selector, name, sender, 0});
}

void __NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    // Only the first match goes, native or script.
    for (size_t i = 0; i < _observers.size(); ++i) {
        if (_observers[i].target == target && _observers[i].name == name) {
            removeAt(i);
            return;
        }
    }
}

int __NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    // Walking backwards keeps the indices still to visit valid after each erase.
    for (size_t i = _observers.size(); i-- > 0;) {
        if (_observers[i].target == target) {
            removeAt(i);
            ++removed;
        }
    }
    return removed;
}

void __NotificationCenter::registerScriptObserver(Ref* target, int handler,
                                                  const std::string& name) {
    // A native observer of the same target and name with no sender also blocks this registration.
    if (observerExisted(target, name, nullptr)) return;
    _observers.push_back(Observer{target, nullptr, name, nullptr, handler});
}

void __NotificationCenter::unregisterScriptObserver(Ref* target, const std::string& name) {
    for (size_t i = _observers.size(); i-- > 0;)
        if (_observers[i].target == target && _observers[i].name == name) removeAt(i);
}

void __NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void __NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // A copy: an observer may remove itself or others while it is served.
    std::vector<Observer> observers = _observers;
    for (const Observer& o : observers) {
        // An observer with no sender hears every sender; one with a sender hears only posts from
        // it.
        if (o.name != name || (o.sender && o.sender != sender)) continue;
        if (o.handler != 0) {
            // The engine is given the centre and the name, not the handler id; with no engine the
            // script observer is skipped.
            if (ScriptEngineProtocol* engine =
                    ScriptEngineManager::getInstance()->getScriptEngine())
                engine->runNotificationHandler(this, name.c_str());
        } else if (o.target && o.selector) {
            (o.target->*o.selector)(sender);
        }
    }
}

int __NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    if (name.empty()) return 0;
    for (const Observer& o : _observers)
        if (o.name == name && o.handler != 0) return o.handler;
    return 0;
}

}  // namespace cocos2d
