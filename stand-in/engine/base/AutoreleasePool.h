#pragma once

#include <string>
#include <vector>

namespace cocos2d {

class Ref;

// Objects handed to autorelease() get one release() when their pool is cleared (once per frame
// for the director's pool).
class AutoreleasePool {
public:
    explicit AutoreleasePool(std::string name = "cocos2d autorelease pool");
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    void clear();
    bool contains(Ref* object) const;
    std::size_t size() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _pools.back(); }
    void push(AutoreleasePool* pool) { _pools.push_back(pool); }
    void pop();
    bool isObjectInPools(Ref* object) const;

private:
    PoolManager();
    ~PoolManager();
    std::vector<AutoreleasePool*> _pools;
};

}  // namespace cocos2d
