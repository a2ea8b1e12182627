/*
 * Holds the table from class name to maker behind an instance made on first use.
 */
#include "base/ObjectFactory.h"

#include <new>

namespace cocos2d {

namespace {
ObjectFactory* g_objectFactory = nullptr;
}

ObjectFactory* ObjectFactory::getInstance() {
    if (!g_objectFactory) g_objectFactory = new (std::nothrow) ObjectFactory();
    return g_objectFactory;
}

void ObjectFactory::destroyInstance() {
    delete g_objectFactory;
    g_objectFactory = nullptr;
}

Ref* ObjectFactory::createObject(const std::string& name) const {
    auto it = _typeMap.find(name);
    if (it == _typeMap.end()) return nullptr;
    // A plain function pointer, when set, wins over the std::function.
    if (it->second._fun) return it->second._fun();
    // A copy: the function may register or remove entries while it runs.
    InstanceFunc make = it->second._func;
    return make ? make() : nullptr;
}

// operator[] replaces any entry of the same name, whatever its owner.
void ObjectFactory::registerType(const TInfo& t) { _typeMap[t._class] = t; }

void ObjectFactory::unregisterType(const std::string& name, const void* owner) {
    auto it = _typeMap.find(name);
    // An entry registered without an owner is removed only by passing null.
    if (it != _typeMap.end() && it->second._owner == owner) _typeMap.erase(it);
}

}  // namespace cocos2d
