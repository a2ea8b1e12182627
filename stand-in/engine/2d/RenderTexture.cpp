#include "2d/RenderTexture.h"

#include <new>
#include <vector>

#include "2d/Sprite.h"
#include "base/RetainInto.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace cocos2d {

namespace {

RenderTexture* made(RenderTexture* rt, bool ok) {
    if (rt && ok) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

unsigned char channel(float v) {
    return static_cast<unsigned char>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}

}  // namespace

RenderTexture::~RenderTexture() {
    if (_sprite) _sprite->release();
}

RenderTexture* RenderTexture::create(int w, int h, int format) {
    auto* rt = new (std::nothrow) RenderTexture();
    return made(rt, rt && rt->initWithWidthAndHeight(w, h, format));
}

RenderTexture* RenderTexture::create(int w, int h, int format, unsigned int depthStencilFormat) {
    auto* rt = new (std::nothrow) RenderTexture();
    return made(rt, rt && rt->initWithWidthAndHeight(w, h, format, depthStencilFormat));
}

RenderTexture* RenderTexture::create(int w, int h) {
    return create(w, h, 2);  // RGBA8888
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, int format) {
    return initWithWidthAndHeight(w, h, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, int format, unsigned int) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    _width = w;
    _height = h;
    _format = format;
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    clear(r, g, b, a);
    _clearDepth = depth;
    _clearStencil = stencil;
}

void RenderTexture::setSprite(Sprite* sprite) { retain_into(_sprite, sprite); }

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect&) {
    _viewport = Rect(rtBegin, fullRect.size);
}

Image* RenderTexture::newImage(bool) {
    if (_width <= 0 || _height <= 0) return nullptr;
    const unsigned char px[4] = {channel(_pixelsColor.r), channel(_pixelsColor.g),
                                 channel(_pixelsColor.b), channel(_pixelsColor.a)};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(_width) * _height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = px[i % 4];
    auto* image = new (std::nothrow) Image();
    if (image && !image->initWithRawData(pixels.data(), _width, _height, 4)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, int format, bool isRGBA,
                               SaveCallback callback) {
    const std::string ext = format == 0 ? ".jpg" : ".png";
    const std::string name =
        filename.size() >= 4 && (filename.rfind(".png") == filename.size() - 4 ||
                                 filename.rfind(".jpg") == filename.size() - 4)
            ? filename
            : filename + ext;
    Image* image = newImage(true);
    const std::string full = FileUtils::getInstance()->getWritablePath() + name;
    const bool ok = image && image->saveToFile(full, !isRGBA);
    if (image) image->release();
    if (ok && callback) callback(this, full);
    return ok;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA, SaveCallback callback) {
    const bool jpg = filename.size() >= 4 && filename.compare(filename.size() - 4, 4, ".jpg") == 0;
    return saveToFile(filename, jpg ? 0 : 1, isRGBA, std::move(callback));
}

}  // namespace cocos2d
