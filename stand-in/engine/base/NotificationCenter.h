#pragma once
// The engine's older notification centre: observers of named notifications, either a native
// selector or a script handler id.
#include "base/Ref.h"

#include <string>
#include <vector>

namespace cocos2d {

typedef void (Ref::*SEL_CallFuncO)(Ref*);

class __NotificationCenter : public Ref {
public:
    static __NotificationCenter* getInstance();
    static void destroyInstance();

    __NotificationCenter() = default;
    ~__NotificationCenter() override;

    // A native observer; a null sender matches every sender. Adding the same target and name twice
    // does nothing.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of the target; answers how many went.
    int removeAllObservers(Ref* target);

    // A script observer: its handler id is released through the script engine when removed.
    void registerScriptObserver(Ref* target, int handler, const std::string& name);
    void unregisterScriptObserver(Ref* target, const std::string& name);

    // Native observers get their selector; script observers go to the script engine.
    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* sender);

    // The handler id of the first script observer of that name; 0 when there is none.
    int getObserverHandlerByName(const std::string& name) const;

private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::string name;
        Ref* sender;
        int handler;
    };
    bool observerExisted(Ref* target, const std::string& name, Ref* sender) const;
    void removeAt(size_t index);

    std::vector<Observer> _observers;
};

}  // namespace cocos2d
