#pragma once
// What the libraries loaded on first use share (audio, decoders, GLFW, GLX): opening a library by
// its name, once, and finding its functions.

#include <dlfcn.h>

#include "base/Log.h"

namespace cocos2d::first_use {

// The library opened with dlopen, or null (and a log line, headed by `user`, saying why) when it
// cannot be loaded.
inline void* open(const char* user, const char* file) {
    void* opened = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!opened) cocos2d::log("%s: %s cannot be loaded: %s", user, file, dlerror());
    return opened;
}

// The library's own function of this name, or null without the library.
template <typename Fn>
Fn lookup(void* library, const char* name) {
    return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

}  // namespace cocos2d::first_use

// Inside a function standing for the library's own: `real`, that function, looked up once, by
// whichever thread calls it first.
#define FIRST_USE_FUNCTION(library, name) \
    static const auto real = cocos2d::first_use::lookup<decltype(&name)>(library, #name)
