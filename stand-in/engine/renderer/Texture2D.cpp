/*
 * Keeps a texture's pixels in memory as RGBA and creates the GL texture from them lazily: getName
 * generates and uploads it the first time it is asked for in a context, and records that context
 * so later calls reuse the name. The init methods fill the pixels from an image, text or nothing
 * (a render target), reduce them with storeAs, reset parameters and program through
 * startNewPixels, and drop any GL texture so the next getName uploads afresh. Parameter and mipmap
 * changes reach GL at once only when the texture exists in the current context; otherwise they
 * wait in the fields for the upload.
 */
#include "renderer/Texture2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "2d/Label.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/PixelStoreScope.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// Numbers handed out as texture names, one per init; they start at 1 so that 0 keeps meaning no
// image.
unsigned int g_nextName = 1;

// Mipmap filters are valid only for minification, so a mipmap value given as the magnification
// filter is rejected.
bool isFilter(unsigned int v, bool minifying) {
    switch (v) {
        case GL_NEAREST:
        case GL_LINEAR:
            return true;
        case GL_NEAREST_MIPMAP_NEAREST:
        case GL_LINEAR_MIPMAP_NEAREST:
        case GL_NEAREST_MIPMAP_LINEAR:
        case GL_LINEAR_MIPMAP_LINEAR:
            return minifying;
        default:
            return false;
    }
}

bool isWrap(unsigned int v) {
    return v == GL_REPEAT || v == GL_CLAMP_TO_EDGE || v == GL_MIRRORED_REPEAT;
}

// The v > 0 test excludes 0, which the bit test alone would accept; 64 & 63 is 0, while 48 & 47 is
// 32.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A channel kept to its top bits, widened back to eight as GL widens it.
unsigned char keepBits(unsigned char v, int bits) {
    // For 200 kept to 5 bits: top is 200 >> 3 = 25, and 25 * 255 / 31 = 205. At 1 bit, 128 and
    // above become 255 and the rest 0.
    const int top = v >> (8 - bits);
    return static_cast<unsigned char>(top * 255 / ((1 << bits) - 1));
}

// The RGBA pixels as a texture of the format holds them (and GL reads them back): fewer bits
// per channel, no alpha, alpha alone or grey. Other formats keep the pixels as they are.
void storeAs(Texture2D::PixelFormat format, std::vector<unsigned char>& rgba) {
    using F = Texture2D::PixelFormat;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned char* p = &rgba[i];
        // Weighted grey with rounding: pure red 255 gives (76245 + 500) / 1000 = 76, and white
        // stays 255.
        const auto grey =
            static_cast<unsigned char>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
        switch (format) {
            case F::RGB888:
                p[3] = 255;
                break;
            case F::RGB565:
                p[0] = keepBits(p[0], 5), p[1] = keepBits(p[1], 6), p[2] = keepBits(p[2], 5);
                p[3] = 255;
                break;
            case F::RGBA4444:
                for (int k = 0; k < 4; ++k) p[k] = keepBits(p[k], 4);
                break;
            case F::RGB5A1:
                for (int k = 0; k < 3; ++k) p[k] = keepBits(p[k], 5);
                p[3] = keepBits(p[3], 1);
                break;
            case F::A8:
                p[0] = p[1] = p[2] = 0;
                break;
            case F::I8:
                p[0] = p[1] = p[2] = grey;
                p[3] = 255;
                break;
            case F::AI88:
                p[0] = p[1] = p[2] = grey;
                break;
            default:
                // A format with no case here leaves every pixel unchanged, so returning at the
                // first pixel is enough.
                return;
        }
    }
}

// The format pixels of the image's own format are kept in when the given one is asked for: the
// formats each kind of pixels converts to, or else the image's own (with a log line).
Texture2D::PixelFormat keptFormat(Texture2D::PixelFormat own, Texture2D::PixelFormat asked) {
    using F = Texture2D::PixelFormat;
    // No request, AUTO, or the image's own format needs no conversion. An RGB888 image asked for
    // A8 has no alpha to keep, so it logs and stays RGB888; asked for RGB565, it converts.
    if (asked == F::NONE || asked == F::AUTO || asked == own) return own;
    bool converts = false;
    switch (asked) {
        case F::RGB565:
        case F::RGBA4444:
        case F::RGB5A1:
        case F::RGBA8888:
        case F::RGB888:
            converts = true;
            break;
        case F::I8:
            converts = own != F::I8;
            break;
        case F::AI88:
            converts = own != F::AI88;
            break;
        case F::A8:  // alpha alone: only pixels that have it
            converts = own == F::RGBA8888 || own == F::AI88;
            break;
        default:  // BGRA8888 and the compressed formats: no conversion leads there
            break;
    }
    if (converts) return asked;
    log("Texture2D: pixels cannot be kept in format %d; they keep the image's own format",
        static_cast<int>(asked));
    return own;
}

// Runs the function with the texture bound to unit 0's 2D target, then binds back what was there.
template <class Body>
void withBound(GLuint name, Body body) {
    // The previous binding is read first, so the caller's texture is bound again after the body.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    body();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}
}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    dropGLTexture();
    // The held program goes through retain_into with null, the same helper setGLProgram uses.
    retain_into<GLProgram>(_program, nullptr);
}

void Texture2D::dropGLTexture() {
    // Deletion happens only in the context that made the texture, since the name means nothing
    // there elsewhere. Either way the name and context are forgotten, so the next getName creates
    // a new one.
    if (_glName && _glContext == HeadlessGLContext::currentHandle()) glDeleteTextures(1, &_glName);
    _glName = 0;
    _glContext = nullptr;
}

void Texture2D::releaseGLTexture() {
    dropGLTexture();
    // With _name at 0, getName returns 0 until an init assigns a new number.
    _name = 0;
}

void Texture2D::setGLProgram(GLProgram* program) { retain_into(_program, program); }

GLProgram* Texture2D::getGLProgram() const {
    // Before any image (no width), the set program is returned even when null, instead of the
    // cache's default.
    if (_program || _pixelsWide <= 0) return _program;
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
}

void Texture2D::applyTexParameters() const {
    // Each parameter is checked on its own: an invalid value is skipped and leaves GL's current
    // setting for that parameter, while the others still apply.
    const std::pair<GLenum, bool> checked[] = {
        {GL_TEXTURE_MIN_FILTER, isFilter(_texParams.minFilter, true)},
        {GL_TEXTURE_MAG_FILTER, isFilter(_texParams.magFilter, false)},
        {GL_TEXTURE_WRAP_S, isWrap(_texParams.wrapS)},
        {GL_TEXTURE_WRAP_T, isWrap(_texParams.wrapT)},
    };
    const unsigned int values[] = {_texParams.minFilter, _texParams.magFilter, _texParams.wrapS,
                                   _texParams.wrapT};
    for (int i = 0; i < 4; ++i)
        if (checked[i].second)
            glTexParameteri(GL_TEXTURE_2D, checked[i].first, static_cast<GLint>(values[i]));
}

void Texture2D::setTexParameters(const TexParams& params) {
    _texParams = params;
    // Without the texture in this context, the parameters wait in _texParams and reach GL when
    // getName uploads.
    if (inCurrentContext()) withBound(_glName, [this] { applyTexParameters(); });
}

void Texture2D::setAliasTexParameters() {
    _antialias = false;
    TexParams p = _texParams;
    // With mipmaps, the min filter keeps a mipmap form so the levels stay in use.
    p.minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    p.magFilter = GL_NEAREST;
    setTexParameters(p);
}

void Texture2D::setAntiAliasTexParameters() {
    _antialias = true;
    TexParams p = _texParams;
    p.minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    p.magFilter = GL_LINEAR;
    setTexParameters(p);
}

// New pixels come without mipmaps, filtered as the last alias or antialias choice says (linear
// at first) and clamped at the edges, and draw with the default program: whatever parameters and
// program were set before are gone.
void Texture2D::startNewPixels() {
    _hasMipmaps = false;
    // The last alias or antialias choice survives new pixels; wrap modes and mipmap state do not.
    const unsigned int filter = _antialias ? GL_LINEAR : GL_NEAREST;
    _texParams = TexParams{filter, filter, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setGLProgram(nullptr);
}

void Texture2D::generateMipmap() {
    // Both sides must be powers of two: 256 x 128 passes, while 100 x 128 is refused with
    // _hasMipmaps unchanged.
    if (!isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh)) {
        log("Texture2D: mipmaps need a power-of-two texture, not %d x %d", _pixelsWide,
            _pixelsHigh);
        return;
    }
    _hasMipmaps = true;
    // Otherwise only the flag is set, and getName generates the levels after uploading.
    if (inCurrentContext()) withBound(_glName, [] { glGenerateMipmap(GL_TEXTURE_2D); });
}

void Texture2D::drawAtPoint(const Vec2& point) {
    // _maxS and _maxT scale the pixel size to the used part of the texture: 256 wide with _maxS
    // 0.5 draws 128 units wide.
    const float w = static_cast<float>(_pixelsWide) * _maxS;
    const float h = static_cast<float>(_pixelsHigh) * _maxT;
    // Strip order: lower left, lower right, upper left, upper right.
    const float vertices[] = {point.x, point.y,     point.x + w, point.y,
                              point.x, point.y + h, point.x + w, point.y + h};
    drawQuad(vertices);
}

void Texture2D::drawInRect(const Rect& rect) {
    const float x0 = rect.origin.x, y0 = rect.origin.y;
    const float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    const float vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    drawQuad(vertices);
}

void Texture2D::drawQuad(const float* vertices) {
    // Counted before any check, so a draw without a context or program still counts.
    ++_draws;
    if (!HeadlessGLContext::isAnyCurrent()) return;
    GLProgram* program = getGLProgram();
    if (!program || !program->isLinked()) return;
    // getName may upload the texture here, on its first draw in this context.
    const GLuint name = getName();
    // Row 0 of the pixels is the top of the image: t runs down from the top.
    const float coordinates[] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
    GLint buffer = 0;
    // The array buffer binding is saved because the pointers below need none bound to read client
    // memory; it is put back after the draw.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    program->setUniformsForBuiltins();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                            (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0,
                          coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
}

bool Texture2D::inCurrentContext() const {
    const void* context = HeadlessGLContext::currentHandle();
    // A current context, a GL name, and that name having been made in this context are all
    // required.
    return context && _glContext == context && _glName;
}

unsigned int Texture2D::getName() const {
    const void* context = HeadlessGLContext::currentHandle();
    // Without a context, the texture's own number is returned; with _name 0 there is no image to
    // upload, so 0 is returned.
    if (!context || _name == 0) return _name;
    if (_glContext == context && _glName) return _glName;
    // The context is recorded before generation so later calls in it take the early return above;
    // both fields are mutable because this is a const getter.
    _glContext = context;
    glGenTextures(1, &_glName);
    withBound(_glName, [this] {
        applyTexParameters();
        const PixelStoreScope plain(PixelStoreScope::Direction::Unpack);
        // A render target holds no pixels, so its storage is allocated without contents; otherwise
        // the RGBA pixels upload under the plain unpack settings.
        const bool filled = _pixels.size() ==
                            static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh) * 4;
        // The upload is always RGBA bytes: lower-bit formats were already applied to the pixel
        // values by storeAs.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelsWide, _pixelsHigh, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, filled ? _pixels.data() : nullptr);
        if (_hasMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    });
    return _glName;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    // The offset is compared with size minus width rather than offset plus width, so large values
    // cannot overflow: a 64-wide texture with width 16 takes offsetX from 0 to 48.
    if (!data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        offsetX > _pixelsWide - width || offsetY > _pixelsHigh - height)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    const size_t row = static_cast<size_t>(width) * 4;
    // The memory pixels are updated only when the full RGBA set is held; a render target's empty
    // vector is left as it is.
    if (_pixels.size() == static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh) * 4) {
        for (int y = 0; y < height; ++y)
            std::copy_n(in + static_cast<size_t>(y) * row, row,
                        _pixels.begin() + static_cast<std::ptrdiff_t>(
                                              (static_cast<size_t>(offsetY + y) * _pixelsWide +
                                               static_cast<size_t>(offsetX)) *
                                              4));
    }
    if (inCurrentContext()) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, _glName);
        // The scope resets the unpack row length, skips and buffer, so the rectangle is read as
        // tightly packed rows of its own width.
        const PixelStoreScope plain(PixelStoreScope::Direction::Unpack);
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, GL_RGBA,
                        GL_UNSIGNED_BYTE, data);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return true;
}

bool Texture2D::initAsRenderTarget(int width, int height) {
    // The GL texture is created at once, so a context is required.
    if (width <= 0 || height <= 0 || !HeadlessGLContext::isAnyCurrent()) return false;
    _pixelsWide = width;
    _pixelsHigh = height;
    _contentSize = Size(static_cast<float>(width), static_cast<float>(height));
    _pixelFormat = PixelFormat::RGBA8888;
    _maxS = _maxT = 1;
    _premultiplied = true;
    // With no pixels held, getName below allocates the storage without contents.
    _pixels.clear();
    startNewPixels();
    _name = g_nextName++;
    return getName() != 0;
}

// Every image takes the default format, whether it has alpha or not.
bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, s_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return false;
    }
    dropGLTexture();  // the new pixels upload when the texture is next drawn
    startNewPixels();
    _pixelsWide = image->getWidth();
    _pixelsHigh = image->getHeight();
    _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    // Asked for no format in particular, the pixels keep the image's own.
    format = keptFormat(static_cast<PixelFormat>(image->getRenderFormat()), format);
    _pixelFormat = format;
    _maxS = _maxT = 1;
    _premultiplied = image->hasPremultipliedAlpha();
    // Each init takes a fresh number, so a reinitialised texture does not keep its old name.
    _name = g_nextName++;
    // The image's pixels as RGBA, their colours as it holds them (grey in all three, opaque
    // where it has no alpha).
    const int channels = image->getChannels();
    const unsigned char* data = image->getData();
    const size_t count = static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh);
    // Filled with 255 so that three-channel pixels come out opaque; missing data or an unusable
    // channel count leaves opaque white.
    _pixels.assign(count * 4, 255);
    if (data && channels >= 1 && channels <= 4) {
        const bool grey = channels <= 2;
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* from = data + i * static_cast<size_t>(channels);
            unsigned char* to = &_pixels[i * 4];
            if (grey) {
                to[0] = to[1] = to[2] = from[0];
                // One channel gives grey with full alpha; two give grey and alpha.
                if (channels == 2) to[3] = from[1];
            } else {
                // Three or four channels copy as they are, and the fourth stays 255 when there are
                // three.
                std::copy_n(from, channels, to);
            }
        }
    }
    // Reduces the values to what the chosen format holds; for example, RGB565 keeps five, six and
    // five bits.
    storeAs(_pixelFormat, _pixels);
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    if (!renderString(text, definition._fontName, static_cast<float>(definition._fontSize),
                      definition._dimensions, static_cast<int>(definition._alignment),
                      static_cast<int>(definition._vertAlignment)))
        return false;
    // The white glyphs in the fill colour and alpha (premultiplied).
    const Color3B& fill = definition._fontFillColor;
    // The colour is premultiplied by the alpha: fill 255, 0, 0 with alpha 128 gives 128, 0, 0,
    // 128.
    const unsigned tint[4] = {fill.r * definition._fontAlpha / 255u,
                              fill.g * definition._fontAlpha / 255u,
                              fill.b * definition._fontAlpha / 255u, definition._fontAlpha};
    // Each byte is scaled by its channel's tint, so a white glyph pixel becomes the tint itself
    // and a transparent one stays 0.
    for (size_t i = 0; i < _pixels.size(); ++i)
        _pixels[i] = static_cast<unsigned char>(_pixels[i] * tint[i % 4] / 255u);
    keepTextInDefaultFormat();
    return true;
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize,
                               const Size& dimensions, int hAlignment, int vAlignment) {
    if (!renderString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) return false;
    keepTextInDefaultFormat();
    return true;
}

// A text's pixels take the default format as an image's do.
void Texture2D::keepTextInDefaultFormat() {
    // Text pixels start as RGBA8888, so every uncompressed format except BGRA8888 converts; the
    // others log and stay RGBA8888.
    _pixelFormat = keptFormat(PixelFormat::RGBA8888, s_defaultAlphaPixelFormat);
    storeAs(_pixelFormat, _pixels);
}

bool Texture2D::renderString(const char* text, const std::string& fontName, float fontSize,
                             const Size& dimensions, int hAlignment, int vAlignment) {
    // Null or empty text fails before any label is made, leaving the texture as it was.
    if (!text || !*text) {
        return false;
    }
    // The text as a system-font label lays it out, its glyphs drawn in white.
    Label* label = Label::createWithSystemFont(text, fontName, fontSize, dimensions,
                                               static_cast<TextHAlignment>(hAlignment),
                                               static_cast<TextVAlignment>(vAlignment));
    std::vector<unsigned char> rgba;
    int wide = 0, high = 0;
    // A failure here also leaves the texture unchanged, because its state is replaced only after
    // the glyphs are in hand.
    if (!label || !label->renderGlyphPixels(rgba, wide, high)) return false;
    dropGLTexture();  // the new pixels upload when the texture is next drawn
    startNewPixels();
    _pixelsWide = wide;
    _pixelsHigh = high;
    _contentSize = Size(static_cast<float>(wide), static_cast<float>(high));
    _pixelFormat = PixelFormat::RGBA8888;
    _maxS = _maxT = 1;
    _premultiplied = true;
    _pixels = std::move(rgba);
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
            // AUTO, NONE and any other value give 0.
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
        default:  // no format yet (or one no pixels are kept in): nothing to name
            return nullptr;
    }
}

std::string Texture2D::getDescription() const {
    char coordinates[64];  // the coordinate limits, two decimals each
    // snprintf keeps the text within the buffer, cutting it short if the values are very large.
    std::snprintf(coordinates, sizeof coordinates, "(%.2f, %.2f)", _maxS, _maxT);
    return "<Texture2D | Name = " + std::to_string(_name) +
           " | Dimensions = " + std::to_string(_pixelsWide) + " x " + std::to_string(_pixelsHigh) +
           " | Coordinates = " + coordinates + ">";
}

Size Texture2D::getContentSize() const { return _contentSize; }

}  // namespace cocos2d
