#include "renderer/Texture2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"

namespace cocos2d {

namespace {
unsigned int g_nextName = 1;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    if (_glName && _glContext == HeadlessGLContext::currentHandle()) glDeleteTextures(1, &_glName);
}

unsigned int Texture2D::getName() const {
    const void* context = HeadlessGLContext::currentHandle();
    if (!context) return _name;
    if (_glContext == context && glIsTexture(_glName)) return _glName;
    _glContext = context;
    glGenTextures(1, &_glName);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, _glName);
    const GLint filter = _antiAlias ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool filled =
        _pixels.size() == static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh) * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelsWide, _pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 filled ? _pixels.data() : nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return _glName;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        offsetX > _pixelsWide - width || offsetY > _pixelsHigh - height)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    const size_t row = static_cast<size_t>(width) * 4;
    if (_pixels.size() == static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh) * 4) {
        for (int y = 0; y < height; ++y)
            std::copy_n(in + static_cast<size_t>(y) * row, row,
                        _pixels.begin() + static_cast<std::ptrdiff_t>(
                                              (static_cast<size_t>(offsetY + y) * _pixelsWide +
                                               static_cast<size_t>(offsetX)) *
                                              4));
    }
    const void* context = HeadlessGLContext::currentHandle();
    if (context && _glContext == context && glIsTexture(_glName)) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, _glName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, GL_RGBA,
                        GL_UNSIGNED_BYTE, data);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return true;
}

bool Texture2D::initAsRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || !HeadlessGLContext::isAnyCurrent()) return false;
    _pixelsWide = width;
    _pixelsHigh = height;
    _contentSize = Size(static_cast<float>(width), static_cast<float>(height));
    _pixelFormat = PixelFormat::RGBA8888;
    _maxS = _maxT = 1;
    _premultiplied = true;
    _pixels.clear();
    _name = g_nextName++;
    return getName() != 0;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, PixelFormat::NONE); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return false;
    }
    _pixelsWide = image->getWidth();
    _pixelsHigh = image->getHeight();
    _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    const auto natural = static_cast<PixelFormat>(image->getRenderFormat());
    if (format == PixelFormat::NONE || format == PixelFormat::AUTO) {
        format = s_defaultAlphaPixelFormat == PixelFormat::AUTO || !image->hasAlpha()
                     ? natural
                     : s_defaultAlphaPixelFormat;
    }
    _pixelFormat = format;
    _maxS = _maxT = 1;
    _premultiplied = image->hasPremultipliedAlpha();
    _name = g_nextName++;
    // RGBA with the alpha premultiplied, as drawing with the default blend function wants.
    const int channels = image->getChannels();
    const unsigned char* data = image->getData();
    const size_t count = static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh);
    _pixels.assign(count * 4, 255);
    if (data && (channels == 3 || channels == 4)) {
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* in = data + i * static_cast<size_t>(channels);
            unsigned char* out = &_pixels[i * 4];
            const unsigned alpha = channels == 4 && !_premultiplied ? in[3] : 255;
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>((in[c] * alpha + 127) / 255);
            out[3] = channels == 4 ? in[3] : 255;
        }
    }
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    return initWithString(text, definition._fontName, definition._fontSize, definition._dimensions);
}

bool Texture2D::initWithString(const char* text, const std::string&, float fontSize,
                               const Size& dimensions, int, int) {
    if (!text || !*text) {
        return false;
    }
    // Without a font renderer: a box as wide as the text's characters at half the font size.
    const std::string s(text);
    _pixelsWide = dimensions.width > 0 ? static_cast<int>(dimensions.width)
                                       : static_cast<int>(s.size() * fontSize / 2);
    _pixelsHigh =
        dimensions.height > 0 ? static_cast<int>(dimensions.height) : static_cast<int>(fontSize);
    _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    _pixelFormat = PixelFormat::RGBA8888;
    _maxS = _maxT = 1;
    _name = g_nextName++;
    return true;
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    switch (format) {
        case PixelFormat::BGRA8888:
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::RGB565:
        case PixelFormat::AI88:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1:
            return 16;
        case PixelFormat::A8:
        case PixelFormat::I8:
            return 8;
        case PixelFormat::PVRTC4:
        case PixelFormat::PVRTC4A:
        case PixelFormat::ETC:
        case PixelFormat::S3TC_DXT1:
        case PixelFormat::ATC_RGB:
            return 4;
        case PixelFormat::PVRTC2:
        case PixelFormat::PVRTC2A:
            return 2;
        case PixelFormat::S3TC_DXT3:
        case PixelFormat::S3TC_DXT5:
        case PixelFormat::ATC_EXPLICIT_ALPHA:
        case PixelFormat::ATC_INTERPOLATED_ALPHA:
            return 8;
        default:
            return 0;
    }
}

const char* Texture2D::getStringForFormat() const {
    switch (_pixelFormat) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::BGRA8888:
            return "BGRA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB5A1:
            return "RGB5A1";
        case PixelFormat::AI88:
            return "AI88";
        case PixelFormat::A8:
            return "A8";
        case PixelFormat::I8:
            return "I8";
        default:
            return "unknown";
    }
}

std::string Texture2D::getDescription() const {
    return "<Texture2D | Name = " + std::to_string(_name) +
           " | Dimensions = " + std::to_string(_pixelsWide) + " x " + std::to_string(_pixelsHigh) +
           ">";
}

Size Texture2D::getContentSize() const { return _contentSize; }

}  // namespace cocos2d
