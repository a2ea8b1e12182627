#include "renderer/PixelStoreScope.h"

#include <GL/glew.h>

namespace cocos2d {

namespace {

struct Names {
    GLenum rowLength, skipRows, skipPixels, alignment, buffer, bufferBinding;
};

const Names& names(PixelStoreScope::Direction direction) {
    static const Names pack{GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,    GL_PACK_SKIP_PIXELS,
                            GL_PACK_ALIGNMENT,  GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING};
    static const Names unpack{GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_ROWS,
                              GL_UNPACK_SKIP_PIXELS,  GL_UNPACK_ALIGNMENT,
                              GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING};
    return direction == PixelStoreScope::Direction::Pack ? pack : unpack;
}

}  // namespace

PixelStoreScope::PixelStoreScope(Direction direction) : _direction(direction) {
    const Names& n = names(direction);
    glGetIntegerv(n.rowLength, &_rowLength);
    glGetIntegerv(n.skipRows, &_skipRows);
    glGetIntegerv(n.skipPixels, &_skipPixels);
    glGetIntegerv(n.bufferBinding, &_buffer);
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
