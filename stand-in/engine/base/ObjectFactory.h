#pragma once
// Makes engine objects by class name: each type entry names a class and the function that makes
// one (autoreleased, as the classes' createInstance does). The editor readers register the widget
// and component classes they read, and custom widget readers their script classes. A later entry
// under a name replaces the earlier one; an entry may name its owner so that the owner removes
// only its own entry when it goes.

#include <functional>
#include <string>
#include <unordered_map>

namespace cocos2d {

class Ref;

class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {}
        TInfo(const std::string& type, InstanceFunc ins, const void* owner = nullptr)
            : _class(type), _func(std::move(ins)), _owner(owner) {}
        std::string _class;
        Instance _fun = nullptr;
        InstanceFunc _func;
        const void* _owner = nullptr;
    };

    static ObjectFactory* getInstance();
    static void destroyInstance();

    // A new object of the class, or null when no entry names it or its function makes none.
    Ref* createObject(const std::string& name) const;
    bool hasType(const std::string& name) const { return _typeMap.count(name) != 0; }
    void registerType(const TInfo& t);
    // Removes the entry of the name when owner made it.
    void unregisterType(const std::string& name, const void* owner);
    void removeAll() { _typeMap.clear(); }

private:
    std::unordered_map<std::string, TInfo> _typeMap;
};

}  // namespace cocos2d
