/*
 * Each pool keeps the objects autoreleased into it and releases each entry once on clear or
 * destruction. The manager holds a stack of pools whose top is the current one, and it deletes
 * every pool it holds when popped or destroyed.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace cocos2d {

AutoreleasePool::AutoreleasePool(std::string name) : _name(std::move(name)) {}

AutoreleasePool::~AutoreleasePool() { clear(); }

// An object added twice is held twice and gets two releases.
void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others: those wait for the next
    // clear.
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) !=
           _managedObjects.end();
}

namespace {
PoolManager* g_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance() {
    if (!g_poolManager) {
        g_poolManager = new PoolManager();
    }
    return g_poolManager;
}

void PoolManager::destroyInstance() {
    delete g_poolManager;
    g_poolManager = nullptr;
}

// The bottom pool, made here, is the one pop never removes.
PoolManager::PoolManager() { _pools.push_back(new AutoreleasePool()); }

PoolManager::~PoolManager() {
    while (!_pools.empty()) {
        // Pools go from the top down, so later pools release before earlier ones.
        delete _pools.back();
        _pools.pop_back();
    }
}

void PoolManager::pop() {
    // The first pool is the director's and stays.
    if (_pools.size() > 1) {
        delete _pools.back();
        _pools.pop_back();
    }
}

bool PoolManager::isObjectInPools(Ref* object) const {
    return std::any_of(_pools.begin(), _pools.end(),
                       [object](const AutoreleasePool* p) { return p->contains(object); });
}

}  // namespace cocos2d
