#pragma once
// A decoded picture in memory: loaded from an image file (PNG, JPEG, BMP, TGA, GIF) with its
// real size and channel count (grey, grey-alpha, RGB or RGBA), and saved to PNG or JPEG. An RGBA
// PNG has its colours multiplied by alpha as it loads (unless that is turned off for the
// process), and says so.

#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Image : public Ref {
public:
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    // Images are refused before decoding when their header announces a side beyond the largest
    // texture a GL context is sure to take, or more pixels than the budget (256 MiB as RGBA).
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 8192LL * 8192;

    Image() = default;

    bool initWithImageFile(const std::string& path);
    // False, with a log line for an image beyond the size limits, when the data does not decode.
    bool initWithImageData(const unsigned char* data, long size);
    // 8-bit RGBA or RGB pixels, row 0 at the top, kept as given; preMulti tells whether their
    // colours are already multiplied by alpha.
    bool initWithRawData(const unsigned char* data, int width, int height, int channels,
                         bool preMulti = false);
    // PNG for a ".png" name, JPEG for ".jpg"/".jpeg", grey for a grey image. isToRGB (and
    // JPEG, whatever it says) drops the alpha channel, writing the colours as held; a PNG keeping
    // alpha has premultiplied colours written with straight alpha.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
        s_pvrPremultiplied = haveAlphaPremultiplied;
    }
    // Whether PNGs loaded from now on have their alpha premultiplied (on by default).
    static void setPNGPremultipliedAlphaEnabled(bool enabled) { s_pngPremultiplied = enabled; }

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getBitPerPixel() const { return _channels * 8; }
    int getFileType() const { return static_cast<int>(_fileType); }
    // The texture pixel format the data maps to (RGBA8888, RGB888, AI88 or I8), NONE before a
    // load.
    int getRenderFormat() const;
    // Mipmap levels come only with the compressed formats, which are not read: always 0.
    int getNumberOfMipmaps() const { return 0; }
    bool hasAlpha() const { return _channels == 4 || _channels == 2; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    bool isCompressed() const { return false; }
    const unsigned char* getData() const { return _pixels.data(); }
    int getChannels() const { return _channels; }

private:
    static inline bool s_pvrPremultiplied = false;
    static inline bool s_pngPremultiplied = true;
    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    int _channels = 0;
    bool _premultiplied = false;
    Format _fileType = Format::UNKNOWN;
};

}  // namespace cocos2d
