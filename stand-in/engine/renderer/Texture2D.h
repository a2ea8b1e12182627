#pragma once
// A texture: the size and pixel format of the image it was made from, and its pixels (RGBA,
// alpha premultiplied as the engine loads them), uploaded to the current OpenGL context when it
// is first drawn or its name is asked for there. Without a context its name is a number of its
// own.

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
    // The GL texture in the current context (uploaded now if it is not there yet); without a
    // context, the texture's own number.
    unsigned int getName() const;
    // Replaces a rectangle of the pixels (RGBA rows, top down, width * height of them); the GL
    // texture, when there is one in the current context, takes them too. False for a rectangle
    // outside the texture.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // An empty RGBA texture of that size made in the current context (a render target's);
    // false without a context.
    bool initAsRenderTarget(int width, int height);
    // The pixels as loaded (RGBA premultiplied, row 0 at the top); empty for a render target.
    const std::vector<unsigned char>& getPixels() const { return _pixels; }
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
    std::vector<unsigned char> _pixels;  // RGBA, premultiplied
    mutable const void* _glContext = nullptr;
    mutable unsigned int _glName = 0;
};

}  // namespace cocos2d
