#pragma once

#include "base/Ref.h"

// An engine object that counts its live instances.
struct CountedRef : cocos2d::Ref {
    static inline int live = 0;
    CountedRef() { ++live; }
    ~CountedRef() override { --live; }
};
