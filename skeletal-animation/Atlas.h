// Atlas text: texture pages and the named rectangles packed into them.
#pragma once

enum spAtlasPixelFormat {
    SP_ATLAS_FORMAT_UNKNOWN = -1,
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888,
};

enum spAtlasTextureFilter {
    SP_ATLAS_FILTER_UNKNOWN = -1,
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR,
};

enum spAtlasWrapMode { SP_ATLAS_WRAP_NONE = 0, SP_ATLAS_CLAMP_TO_EDGE = 1, SP_ATLAS_REPEAT = 2 };

struct spAtlas;

struct spAtlasSheet {
    spAtlas* atlas;
    char* name;
    spAtlasPixelFormat format;
    spAtlasTextureFilter minFilter, magFilter;
    spAtlasWrapMode uWrap, vWrap;
    void* rendererObject;  // the page texture, set by the host's texture hook
    int width, height;     // the size line's values until the texture is loaded, then the texture's
    spAtlasSheet* next;
};

struct spAtlasRect {
    char* name;
    int x, y, width, height;  // pixels in the page, unrotated
    float u, v, u2, v2;
    int offsetX,
        offsetY;  // where the kept pixels start in the untrimmed image, from its bottom left
    int originalWidth, originalHeight;
    int index;
    int rotate;
    int flip;
    int* splits;  // 4 values or null
    int* pads;    // 4 values or null
    spAtlasSheet* sheet;
    spAtlasRect* next;
};

struct spAtlas {
    spAtlasSheet* sheets;
    spAtlasRect* rects;
    void* rendererObject;
};

// Reads the file through the host's read hook. Null when the file is missing or its text is
// invalid.
spAtlas* spAtlas_loadFile(const char* path, void* rendererObject);
// Null when a line is malformed, a page image cannot be loaded or has no size, or memory runs out.
spAtlas* spAtlas_parse(const char* text, int length, const char* directory, void* rendererObject);
void spAtlas_destroy(spAtlas* atlas);
spAtlasRect* spAtlas_lookupRect(const spAtlas* atlas, const char* name);
