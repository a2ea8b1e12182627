#include "renderer/Texture2D.h"

#include "platform/Image.h"

namespace cocos2d {

namespace {
unsigned int g_nextName = 1;
}

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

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
