/*
 * Saves one direction's pixel-store row length, skips and pixel buffer binding when constructed,
 * sets them to the plain values for the engine's own transfers, and puts the saved values back
 * when destroyed. names() maps the direction to the matching pack or unpack GL enums, so the
 * constructor and destructor touch the same set.
 */
#include "renderer/PixelStoreScope.h"

#include <GL/glew.h>

#include <cstdio>

namespace cocos2d {

namespace {

struct Names {
    GLenum rowLength, skipRows, skipPixels, alignment, buffer, bufferBinding;
};

// Both tables are built once; a Pack scope reads and writes only GL_PACK_* names, an Unpack scope
// only GL_UNPACK_* names.
const Names& names(PixelStoreScope::Direction direction) {
    static const Names pack{GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,    GL_PACK_SKIP_PIXELS,
                            GL_PACK_ALIGNMENT,  GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING};
    static const Names unpack{GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_ROWS,
                              GL_UNPACK_SKIP_PIXELS,  GL_UNPACK_ALIGNMENT,
                              GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING};
    return direction == PixelStoreScope::Direction::Pack ? pack : unpack;
}

// Pixel buffers came with OpenGL 2.1: an older context has no binding of them to ask for (asking
// would leave an error for the script to read).
bool has_pixel_buffers() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // A version string that does not begin with two dot-separated numbers counts as having no
    // pixel buffers, so no binding is read and _buffer stays 0.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 2 || (major == 2 && minor >= 1);
}

}  // namespace

PixelStoreScope::PixelStoreScope(Direction direction) : _direction(direction) {
    const Names& n = names(direction);
    glGetIntegerv(n.rowLength, &_rowLength);
    glGetIntegerv(n.skipRows, &_skipRows);
    glGetIntegerv(n.skipPixels, &_skipPixels);
    if (has_pixel_buffers()) glGetIntegerv(n.bufferBinding, &_buffer);
    // Only values found non-zero are reset, and the destructor restores exactly those; a zero
    // saved value needs no change either way. Unbinding the buffer makes transfer pointers address
    // client memory rather than offsets into a buffer.
    if (_rowLength) glPixelStorei(n.rowLength, 0);
    if (_skipRows) glPixelStorei(n.skipRows, 0);
    if (_skipPixels) glPixelStorei(n.skipPixels, 0);
    if (_buffer) glBindBuffer(n.buffer, 0);
    glPixelStorei(n.alignment, 1);
}

PixelStoreScope::~PixelStoreScope() {
    const Names& n = names(_direction);
    if (_rowLength) glPixelStorei(n.rowLength, _rowLength);
    if (_skipRows) glPixelStorei(n.skipRows, _skipRows);
    if (_skipPixels) glPixelStorei(n.skipPixels, _skipPixels);
    if (_buffer) glBindBuffer(n.buffer, static_cast<GLuint>(_buffer));
}

}  // namespace cocos2d
