#pragma once

#include <cstddef>

namespace cocos2d {

// Reference-counted root of every engine object. A new object holds one reference; release()
// at zero deletes it. _ID numbers the objects of the process in the order they are made (32 bits:
// in a long session it wraps round, so two live objects may share one); _luaID is 0 until the
// object first reaches a script and then holds the script id under which the script host knows it.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }
    // The number of engine objects alive in the process (for tests and leak checks).
    static std::size_t getLiveObjectCount();

    virtual ~Ref();

protected:
    Ref();

public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    unsigned int _referenceCount = 1;
    unsigned int _ID = 0;
    int _luaID = 0;
    // The script host's registry slot of the object's rooted box and the serial of the script
    // state that gave it (0: none), so that a repeated push finds the box with one lookup.
    int _luaBoxSlot = 0;
    unsigned int _luaBoxState = 0;
};

}  // namespace cocos2d
