#pragma once
// The create step every ui class shares: allocate, initialise, autorelease; nullptr when the
// initialisation fails.

#include <new>

namespace cocos2d::ui {

template <class T, class Init>
T* createWith(Init&& init) {
    T* made = new (std::nothrow) T();
    if (made && init(made)) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

template <class T>
T* createDefault() {
    return createWith<T>([](T* made) { return made->init(); });
}

}  // namespace cocos2d::ui
