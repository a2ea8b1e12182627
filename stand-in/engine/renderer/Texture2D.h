#pragma once
// A texture: the size and pixel format of the image it was made from. There is no GPU here;
// a texture keeps its image's pixels so frames and render targets can read them back.

#include <string>
#include <vector>

#include "base/FontDefinition.h"
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class GLProgram;
class Image;

class Texture2D : public Ref {
public:
    // Filters and wrap modes as GL enum values (there is no GL here: they are kept as state).
    struct TexParams {
        unsigned int minFilter = 0;
        unsigned int magFilter = 0;
        unsigned int wrapS = 0;
        unsigned int wrapT = 0;
    };

    enum class PixelFormat {
        AUTO,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
        DEFAULT = AUTO,
        NONE = -1
    };

    Texture2D();
    ~Texture2D() override;

    static void setDefaultAlphaPixelFormat(PixelFormat format) {
        s_defaultAlphaPixelFormat = format;
    }
    static PixelFormat getDefaultAlphaPixelFormat() { return s_defaultAlphaPixelFormat; }

    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    bool initWithString(const char* text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(0, 0), int hAlignment = 1,
                        int vAlignment = 0);

    void drawAtPoint(const Vec2&) { ++_draws; }
    void drawInRect(const Rect&) { ++_draws; }
    void generateMipmap() { _hasMipmaps = true; }
    void releaseGLTexture() { _name = 0; }
    void setAliasTexParameters() { _antiAlias = false; }
    void setAntiAliasTexParameters() { _antiAlias = true; }
    bool isAntiAlias() const { return _antiAlias; }
    void setTexParameters(const TexParams& params) { _texParams = params; }
    const TexParams& getTexParameters() const { return _texParams; }

    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;
    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    const char* getStringForFormat() const;
    std::string getDescription() const;

    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    unsigned int getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    GLProgram* getGLProgram() const { return _program; }
    void setGLProgram(GLProgram* program) { _program = program; }
    int getDrawCount() const { return _draws; }

private:
    static inline PixelFormat s_defaultAlphaPixelFormat = PixelFormat::DEFAULT;
    PixelFormat _pixelFormat = PixelFormat::DEFAULT;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _name = 0;
    float _maxS = 0;
    float _maxT = 0;
    Size _contentSize;
    bool _hasMipmaps = false;
    bool _premultiplied = false;
    bool _antiAlias = true;
    TexParams _texParams;
    int _draws = 0;
    GLProgram* _program = nullptr;
};

}  // namespace cocos2d
