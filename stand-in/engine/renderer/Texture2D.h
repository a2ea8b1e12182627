#pragma once
// A texture: the size and pixel format of the image it was made from, and its pixels (RGBA as
// its pixel format keeps them, alpha premultiplied when the image's was, as its flag tells),
// uploaded to the current OpenGL
// context when it is first drawn or its name is asked for there. Without a context its name is a
// number of its own. Its filters, wrap modes and mipmaps are applied to the GL texture object at
// once when it is in the current context, else when it is uploaded.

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
    // The largest side of a texture made here from text (a larger one fails, as on devices
    // whose GL takes no larger texture).
    static constexpr int kMaxSide = 8192;

    // Filters and wrap modes as GL enum values; a value GL does not take for its parameter is
    // kept here and never reaches GL. The default: linear filters, clamped to the edge.
    struct TexParams {
        unsigned int minFilter = 0x2601;  // GL_LINEAR
        unsigned int magFilter = 0x2601;
        unsigned int wrapS = 0x812F;  // GL_CLAMP_TO_EDGE
        unsigned int wrapT = 0x812F;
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

    // Draws the texture now, in the current GL state, with its program (the position-texture
    // program when it has none) under the director's matrices: at its pixel size with its lower
    // left corner at the point, or stretched over the rectangle. Nothing without a context.
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);
    // Builds the mipmap levels (power-of-two textures only; others are refused with a log line).
    // A new image (an init, a reload by the cache) comes without them, until built again.
    void generateMipmap();
    // Deletes the GL texture: the texture has no name (0) until it is given an image again.
    void releaseGLTexture();
    // Nearest (alias) or linear (anti-alias) filters, the mipmap forms when there are mipmaps.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAntiAlias() const { return _texParams.magFilter != 0x2600; }
    void setTexParameters(const TexParams& params);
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
    // context, the texture's own number. 0 before an image and after releaseGLTexture.
    unsigned int getName() const;
    // Replaces a rectangle of the pixels (RGBA rows, top down, width * height of them); the GL
    // texture, when there is one in the current context, takes them too. False for a rectangle
    // outside the texture.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // An empty RGBA texture of that size made in the current context (a render target's);
    // false without a context.
    bool initAsRenderTarget(int width, int height);
    // The pixels as the pixel format keeps them (RGBA, row 0 at the top); empty for a render
    // target.
    const std::vector<unsigned char>& getPixels() const { return _pixels; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // The program set, else for a texture given an image the position-texture program (nil
    // while no GL context can be made).
    GLProgram* getGLProgram() const;
    void setGLProgram(GLProgram* program);
    int getDrawCount() const { return _draws; }

private:
    // The text's glyphs in white as RGBA8888 pixels, before the default format is applied.
    bool renderString(const char* text, const std::string& fontName, float fontSize,
                      const Size& dimensions, int hAlignment, int vAlignment);
    // Keeps the RGBA8888 pixels of a text in the default format, as far as they convert.
    void keepTextInDefaultFormat();
    // Deletes the GL texture (when it is in the current context) and forgets it.
    void dropGLTexture();
    // New pixels have no mipmap levels, the parameters of a new texture (filters by the alias or
    // antialias choice, edges clamped) and the default program.
    void startNewPixels();
    // True when the GL texture was made in the current context (its name is known there).
    bool inCurrentContext() const;
    // The parameters to the texture object, bound now in the current context.
    void applyTexParameters() const;
    void drawQuad(const float* vertices);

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
    bool _antialias = true;  // the filtering new pixels get
    TexParams _texParams;
    int _draws = 0;
    GLProgram* _program = nullptr;       // held
    std::vector<unsigned char> _pixels;  // RGBA, as the pixel format keeps them
    mutable const void* _glContext = nullptr;
    mutable unsigned int _glName = 0;
};

}  // namespace cocos2d
