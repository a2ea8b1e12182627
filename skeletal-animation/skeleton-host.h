// The runtime's only contact with its host: loading and releasing page textures, and reading files.
// The host installs its own hooks; the defaults read files with stdio and load no textures.
#pragma once

struct spAtlasSheet;

struct spHostHooks {
    // Loads the page image at path: stores the texture as the sheet's renderer object and its pixel
    // size as the sheet's width and height. Returns 1 on success, 0 when there is no such image.
    int (*loadTexture)(spAtlasSheet* sheet, const char* path);
    void (*releaseTexture)(spAtlasSheet* sheet);
    // The file's bytes in a block of the runtime's allocator (zero-terminated after length bytes),
    // or null when the file cannot be read. An empty file gives a block of length 0.
    char* (*readFile)(const char* path, int* length);
};

// Installs hooks (copied); null restores the defaults. A null entry falls back to the default of
// that hook.
void spHost_setHooks(const spHostHooks* hooks);

int spHost_loadTexture(spAtlasSheet* sheet, const char* path);
void spHost_releaseTexture(spAtlasSheet* sheet);
char* spHost_readFile(const char* path, int* length);

// The default file reader, for hosts that replace only the texture hooks.
char* spHost_readFileWithStdio(const char* path, int* length);
