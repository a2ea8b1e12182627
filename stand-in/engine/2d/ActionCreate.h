#pragma once
// The create of most actions: non-throwing allocation, set-up, autorelease.

#include <new>

#include "2d/ActionInterval.h"

namespace cocos2d {

template <class A, class Init>
A* createAction(Init init) {
    auto* a = new (std::nothrow) A();
    if (!a) return nullptr;
    init(a);
    a->autorelease();
    return a;
}

// An interval action of the given duration.
template <class A, class Init>
A* createInterval(float duration, Init init) {
    return createAction<A>([&](A* a) {
        a->ActionInterval::initWithDuration(duration);
        init(a);
    });
}

}  // namespace cocos2d
