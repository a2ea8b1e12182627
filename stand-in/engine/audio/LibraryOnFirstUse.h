#pragma once
// What the audio libraries loaded on first use share: opening a library by its name, once, and
// finding its functions.

#include <dlfcn.h>

#include "base/Log.h"

namespace cocos2d::audio_libraries {

// The library opened with dlopen, or null (and a log line saying why) when it cannot be loaded.
inline void* open(const char* file) {
    void* opened = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!opened) cocos2d::log("audio: %s cannot be loaded: %s", file, dlerror());
    return opened;
}

// The library's own function of this name, or null without the library.
template <typename Fn>
Fn lookup(void* library, const char* name) {
    return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

}  // namespace cocos2d::audio_libraries
