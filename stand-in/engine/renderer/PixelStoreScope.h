#pragma once
// The engine's own pixel transfers (texture uploads, captures, render-texture reads) move tightly
// packed client memory of exactly their image. Scripts reach the GL pixel-store settings and the
// pixel buffer bindings through "gl" and may leave them set; for its life a scope gives the
// transfers of one direction the plain settings (rows as wide as the image, no skipped rows or
// pixels, byte alignment, no pixel buffer bound) and then puts back what it found, except the
// alignment, which the engine leaves at 1 as it always has.

namespace cocos2d {

class PixelStoreScope {
public:
    enum class Direction { Pack, Unpack };  // Pack: reads into client memory; Unpack: uploads

    explicit PixelStoreScope(Direction direction);
    ~PixelStoreScope();
    PixelStoreScope(const PixelStoreScope&) = delete;
    PixelStoreScope& operator=(const PixelStoreScope&) = delete;

private:
    Direction _direction;
    int _rowLength = 0;
    int _skipRows = 0;
    int _skipPixels = 0;
    int _buffer = 0;
};

}  // namespace cocos2d
