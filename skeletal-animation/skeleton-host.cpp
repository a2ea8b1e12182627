/*
 * Holds the host hooks the runtime calls to load and release atlas textures and to read files,
 * with defaults that load no texture, release nothing and read through stdio.
 */
#include "skeletal-animation/skeleton-host.h"

#include <climits>
#include <cstdio>

#include "skeletal-animation/extension.h"

namespace {
int noTexture(spAtlasSheet*, const char*) { return 0; }
void releaseNothing(spAtlasSheet*) {}

const spHostHooks kDefaults = {noTexture, releaseNothing, spHost_readFileWithStdio};
spHostHooks g_hooks = kDefaults;
}  // namespace

char* spHost_readFileWithStdio(const char* path, int* length) {
    *length = 0;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return nullptr;
    char* data = nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // Below INT_MAX because the length is an int; the extra byte holds a terminating zero.
    if (size >= 0 && size < INT_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
        data = (char*)spAlloc((size_t)size + 1, __FILE__, __LINE__);
        if (data && std::fread(data, 1, (size_t)size, file) == (size_t)size) {
            data[size] = 0;
            *length = (int)size;
        } else {
            spFree(data);
            data = nullptr;
        }
    }
    std::fclose(file);
    return data;
}

void spHost_setHooks(const spHostHooks* hooks) {
    // Each call starts from the defaults: a member left null keeps its default and a null table
    // restores all of them, so the forwarders below never call through null.
    g_hooks = kDefaults;
    if (!hooks) return;
    if (hooks->loadTexture) g_hooks.loadTexture = hooks->loadTexture;
    if (hooks->releaseTexture) g_hooks.releaseTexture = hooks->releaseTexture;
    if (hooks->readFile) g_hooks.readFile = hooks->readFile;
}

int spHost_loadTexture(spAtlasSheet* sheet, const char* path) {
    return g_hooks.loadTexture(sheet, path);
}
void spHost_releaseTexture(spAtlasSheet* sheet) { g_hooks.releaseTexture(sheet); }
char* spHost_readFile(const char* path, int* length) { return g_hooks.readFile(path, length); }
