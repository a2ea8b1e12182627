// Host hooks for the fuzz targets: every page image "loads" as 64 x 64 pixels except pages named
// "missing.png".
#pragma once

#include <cstring>

#include "skeletal-animation/SkeletonRuntime.h"

namespace fuzz {

inline int fakeTexture;

inline int loadTexture(spAtlasSheet* sheet, const char* path) {
    const char* name = std::strrchr(path, '/');
    if (std::strcmp(name ? name + 1 : path, "missing.png") == 0) return 0;
    sheet->rendererObject = &fakeTexture;
    sheet->width = sheet->height = 64;
    return 1;
}

inline void installHooks() {
    static const spHostHooks hooks = {loadTexture, nullptr, nullptr};
    spHost_setHooks(&hooks);
}

}  // namespace fuzz
