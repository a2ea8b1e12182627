#include "platform/Image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

// The file type of data the decoder takes: PNG and JPEG by their marks, TGA (which has none) for
// what bears no mark of the other formats the decoder reads (BMP, GIF, PSD, PIC, PNM, HDR).
Image::Format sniff(const unsigned char* d, long n) {
    const auto starts = [&](const char* mark) {
        const std::size_t length = std::strlen(mark);
        return static_cast<std::size_t>(n) >= length && std::memcmp(d, mark, length) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n")) return Image::Format::PNG;
    if (starts("\xFF\xD8")) return Image::Format::JPG;
    for (const char* mark :
         {"BM", "GIF8", "8BPS", "\x53\x80\xF6\x34", "P5", "P6", "#?RADIANCE", "#?RGBE"})
        if (starts(mark)) return Image::Format::UNKNOWN;
    return Image::Format::TGA;
}

unsigned long bigEndian32(const unsigned char* d) {
    return (static_cast<unsigned long>(d[0]) << 24) | (static_cast<unsigned long>(d[1]) << 16) |
           (static_cast<unsigned long>(d[2]) << 8) | d[3];
}

enum class PngChunks { Whole, Overrun, BadCheckSum };

// Gives `visit` the type of each chunk of a PNG, in order, until it answers false or the chunks
// end (at IEND or the end of the data). Overrun when a chunk declares more data than follows it:
// the decoder would reserve room for what the chunk declares (up to 2 GB for a file of a few
// bytes) before it found the data missing. BadCheckSum when a critical chunk (header, palette,
// image data, end) that is there whole has a check sum that does not match its bytes: damaged
// data, which the decoder would take as it stands. A check sum cut off at the end of the file
// is not checked.
template <class Visit>
PngChunks walkPngChunks(const unsigned char* d, long n, Visit&& visit) {
    for (long at = 8; at + 8 <= n;) {
        const unsigned long length = bigEndian32(d + at);
        if (length > static_cast<unsigned long>(n - at - 8)) return PngChunks::Overrun;
        const unsigned char* type = d + at + 4;
        const long end = at + 8 + static_cast<long>(length);
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && end + 4 <= n &&
            crc32(0, type, static_cast<uInt>(length + 4)) != bigEndian32(d + end))
            return PngChunks::BadCheckSum;
        if (!visit(type) || std::memcmp(type, "IEND", 4) == 0) break;
        at = end + 4;
    }
    return PngChunks::Whole;
}

// Whether a PNG's chunks before its image data hold a transparency chunk: a grey or RGB PNG
// with one has a colour key, which gives its pixels an alpha channel.
bool pngHasTransparency(const unsigned char* d, long n) {
    bool found = false;
    walkPngChunks(d, n, [&](const unsigned char* type) {
        found = std::memcmp(type, "tRNS", 4) == 0;
        return !found && std::memcmp(type, "IDAT", 4) != 0;
    });
    return found;
}

// The bytes a PNG's image data inflates to for the size and kind its header gives (each row with
// its filter byte, the seven passes of an interlaced one); 0 when the header is not one.
unsigned long long pngImageBytes(const unsigned char* d, long n) {
    if (n < 29 || std::memcmp(d + 12, "IHDR", 4) != 0) return 0;
    const unsigned long long w = bigEndian32(d + 16), h = bigEndian32(d + 20), depth = d[24];
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    if (d[25] > 6 || channels[d[25]] == 0) return 0;
    const auto rows = [&](unsigned long long pw, unsigned long long ph) {
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * channels[d[25]] * depth + 7) / 8);
    };
    if (d[28] == 0) return rows(w, h);
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    unsigned long long total = 0;
    for (const auto& p : passes)
        total += rows(w > static_cast<unsigned>(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0,
                      h > static_cast<unsigned>(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0);
    return total;
}

// Whether a PNG's image data inflates to more than `most` bytes, read no further than that. The
// decoder inflates the whole stream however long it runs (a file of 1 MB can hold a stream of 1
// GB, for a picture of one pixel), so such a file is caught first. Data that deflate cannot
// grow beyond `most` (it grows at most 1032 times) is not inflated here.
bool pngDataInflatesBeyond(const unsigned char* d, long n, unsigned long long most) {
    unsigned long long packed = 0;
    walkPngChunks(d, n, [&](const unsigned char* type) {
        if (std::memcmp(type, "IDAT", 4) == 0) packed += bigEndian32(type - 4);
        return true;
    });
    if (packed * 1032 <= most) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<unsigned char> out(1 << 16);
    unsigned long long total = 0;
    bool beyond = false, ended = false;
    walkPngChunks(d, n, [&](const unsigned char* type) {
        if (std::memcmp(type, "IDAT", 4) != 0) return true;
        z.next_in = const_cast<Bytef*>(type + 4);
        z.avail_in = static_cast<uInt>(bigEndian32(type - 4));
        while (z.avail_in > 0 && !ended && !beyond) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            total += out.size() - z.avail_out;
            beyond = total > most;
            ended = result != Z_OK;  // its end, or data the decoder will refuse
        }
        return !ended && !beyond;
    });
    inflateEnd(&z);
    return beyond;
}

// The PNG as the decoder should see it, or an empty buffer when it needs no change. A palette
// is grown to 256 entries, the added ones black: the decoder reads a pixel's palette index
// without checking it against the palette's length, so an index past the end took stack bytes
// it never wrote; past the end, a pixel is black (opaque unless its index has a transparency
// entry). A transparency chunk that is not valid for the colour type (on a picture with an alpha
// channel, of a length other than one grey or RGB key, of no entries or more than the palette
// has) is left out, and the picture loads without it as PNG readers load it, where the decoder
// refused the file (or, for a palette, took it). *droppedFromPalette tells a palette's was.
std::vector<unsigned char> sanitisedPng(const unsigned char* d, long n, bool* droppedFromPalette) {
    std::vector<unsigned char> copy;
    *droppedFromPalette = false;
    if (n < 26) return copy;
    const unsigned char colourType = d[25];  // the header's
    long plte = -1, plteLength = 0, trns = -1, trnsLength = 0;
    walkPngChunks(d, n, [&](const unsigned char* type) {
        const long at = static_cast<long>(type - d) - 4;
        const long length = static_cast<long>(bigEndian32(type - 4));
        if (std::memcmp(type, "PLTE", 4) == 0 && plte < 0) plte = at, plteLength = length;
        if (std::memcmp(type, "tRNS", 4) == 0 && trns < 0) trns = at, trnsLength = length;
        return std::memcmp(type, "IDAT", 4) != 0;
    });
    // (A chunk cut short in its check sum is left to the decoder, which finds no image data.)
    const bool palette = colourType == 3 && plte >= 0 && plteLength <= 768 && plteLength % 3 == 0 &&
                         plte + 12 + plteLength <= n;
    const bool growPalette = palette && plteLength < 768;
    bool drop = false;
    if (trns >= 0 && trns + 12 + trnsLength <= n) {
        // A damaged transparency chunk (its check sum wrong) is left out too, as PNG readers
        // leave out an ancillary chunk that does not match its check sum.
        drop = crc32(0, d + trns + 4, static_cast<uInt>(trnsLength + 4)) !=
               bigEndian32(d + trns + 8 + trnsLength);
        switch (colourType) {
            case 0:
                drop = drop || trnsLength != 2;
                break;
            case 2:
                drop = drop || trnsLength != 6;
                break;
            case 3:
                drop = drop || (palette && (trnsLength == 0 || trnsLength > plteLength / 3));
                break;
            default:
                drop = true;
                break;
        }
    }
    *droppedFromPalette = drop && colourType == 3;
    if (!growPalette && !drop) return copy;
    // The chunks in order, the palette replaced and the transparency chunk left out.
    copy.reserve(static_cast<std::size_t>(n) + 768);
    long from = 0;
    const auto keepUpTo = [&](long at) { copy.insert(copy.end(), d + from, d + at); };
    const auto skip = [&](long at, long length) { from = at + 12 + length; };
    struct Cut {
        long at, length;
        bool palette;
    };
    std::vector<Cut> cuts;
    if (growPalette) cuts.push_back({plte, plteLength, true});
    if (drop) cuts.push_back({trns, trnsLength, false});
    if (cuts.size() == 2 && cuts[1].at < cuts[0].at) std::swap(cuts[0], cuts[1]);
    for (const Cut& cut : cuts) {
        keepUpTo(cut.at);
        if (cut.palette) {
            std::vector<unsigned char> chunk(4 + 768, 0);
            std::memcpy(chunk.data(), "PLTE", 4);
            std::memcpy(chunk.data() + 4, d + cut.at + 8, static_cast<std::size_t>(cut.length));
            const unsigned long sum = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
            const unsigned char length[4] = {0, 0, 3, 0};  // 768
            const unsigned char check[4] = {
                static_cast<unsigned char>(sum >> 24), static_cast<unsigned char>(sum >> 16),
                static_cast<unsigned char>(sum >> 8), static_cast<unsigned char>(sum)};
            copy.insert(copy.end(), length, length + 4);
            copy.insert(copy.end(), chunk.begin(), chunk.end());
            copy.insert(copy.end(), check, check + 4);
        }
        skip(cut.at, cut.length);
    }
    keepUpTo(n);
    return copy;
}

// Each colour channel times its pixel's alpha, as c * (a + 1) / 256 (RGBA pixels).
void premultiply(std::vector<unsigned char>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned scale = rgba[i + 3] + 1u;
        for (std::size_t c = i; c < i + 3; ++c)
            rgba[c] = static_cast<unsigned char>((rgba[c] * scale) >> 8);
    }
}

// The inverse, for writing premultiplied RGBA pixels to a file that keeps straight alpha: each
// colour channel divided by its alpha (rounded, at most 255); a transparent pixel is black.
std::vector<unsigned char> unpremultiplied(const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> straight(rgba);
    for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
        const unsigned alpha = straight[i + 3];
        for (std::size_t c = i; c < i + 3; ++c)
            straight[c] = alpha == 0 ? 0
                                     : static_cast<unsigned char>(std::min(
                                           255u, (straight[c] * 255u + alpha / 2) / alpha));
    }
    return straight;
}

std::string lower_extension(const std::string& name) {
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

bool Image::initWithImageFile(const std::string& path) {
    const Data data = FileUtils::getInstance()->getDataFromFile(
        FileUtils::getInstance()->fullPathForFilename(path));
    return data.getSize() > 0 &&
           initWithImageData(data.getBytes(), static_cast<long>(data.getSize()));
}

bool Image::initWithImageData(const unsigned char* data, long size) {
    if (!data || size <= 0 || size > 0x7fffffff) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) return false;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<long long>(w) * h > kMaxPixels) {
        log("Image: refused an image of %dx%d pixels (at most %d a side and %lld in all)", w, h,
            kMaxSide, kMaxPixels);
        return false;
    }
    const Format type = sniff(data, size);
    if (type == Format::PNG) {
        // The decoder takes a "CgBI" chunk (a variant of the format whose data is no standard
        // PNG data: BGR colours, premultiplied, a bare deflate stream) where a PNG reader
        // refuses a critical chunk it does not know.
        bool variant = false;
        const auto seeVariant = [&](const unsigned char* chunk) {
            variant = variant || std::memcmp(chunk, "CgBI", 4) == 0;
            return true;
        };
        switch (walkPngChunks(data, size, seeVariant)) {
            case PngChunks::Overrun:
                log("Image: refused a PNG whose chunk declares more data than the file holds");
                return false;
            case PngChunks::BadCheckSum:
                log("Image: refused a PNG whose chunk does not match its check sum");
                return false;
            case PngChunks::Whole:
                break;
        }
        if (variant) {
            log("Image: refused a PNG with a critical chunk a PNG reader does not know (CgBI)");
            return false;
        }
        // Some room past the size for the extra bytes a careless writer leaves.
        const unsigned long long needed = pngImageBytes(data, size);
        if (needed > 0 && pngDataInflatesBeyond(data, size, needed + (1u << 20))) {
            log("Image: refused a PNG whose image data inflates to more than its %dx%d pixels", w,
                h);
            return false;
        }
    }
    // Grey stays grey (I8), grey with alpha or a colour key becomes grey-alpha (AI88); colours
    // (a palette's too) become RGB, or RGBA with alpha or a colour key.
    bool dropped = false;
    const std::vector<unsigned char> sanitised =
        type == Format::PNG ? sanitisedPng(data, size, &dropped) : std::vector<unsigned char>();
    if (!sanitised.empty()) {
        data = sanitised.data();
        size = static_cast<long>(sanitised.size());
    }
    const bool keyed = type == Format::PNG && pngHasTransparency(data, size);
    const bool grey = n == 1 || n == 2;
    const int channels = (grey ? 1 : 3) + ((n == 2 || (n == 4 && !dropped) || keyed) ? 1 : 0);
    unsigned char* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, channels);
    if (!pixels) return false;
    _pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * channels);
    stbi_image_free(pixels);
    _width = w;
    _height = h;
    _channels = channels;
    _fileType = type;
    // Only RGBA PNGs are premultiplied: grey-alpha keeps its straight alpha, and says so.
    _premultiplied = _fileType == Format::PNG && channels == 4 && s_pngPremultiplied;
    if (_premultiplied) premultiply(_pixels);
    return true;
}

bool Image::initWithRawData(const unsigned char* data, int width, int height, int channels,
                            bool preMulti) {
    if (!data || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    _pixels.assign(data, data + static_cast<std::size_t>(width) * height * channels);
    _width = width;
    _height = height;
    _channels = channels;
    _fileType = Format::RAW_DATA;
    _premultiplied = preMulti;
    return true;
}

int Image::getRenderFormat() const {
    if (_channels == 4) return static_cast<int>(Texture2D::PixelFormat::RGBA8888);
    if (_channels == 3) return static_cast<int>(Texture2D::PixelFormat::RGB888);
    if (_channels == 2) return static_cast<int>(Texture2D::PixelFormat::AI88);
    if (_channels == 1) return static_cast<int>(Texture2D::PixelFormat::I8);
    return static_cast<int>(Texture2D::PixelFormat::NONE);
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    if (_pixels.empty()) return false;
    const std::string ext = lower_extension(filename);
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    std::vector<unsigned char> converted;
    const unsigned char* pixels = _pixels.data();
    int channels = _channels;
    // Without alpha (asked for, or a JPEG, which has none) the colours are written as held:
    // premultiplied ones are the picture over black.
    // Grey images are written grey.
    if ((isToRGB || jpeg) && (channels == 4 || channels == 2)) {
        const int kept = channels - 1;
        converted.reserve(static_cast<std::size_t>(_width) * _height * kept);
        for (std::size_t i = 0; i < _pixels.size(); i += channels)
            converted.insert(converted.end(), &_pixels[i], &_pixels[i] + kept);
        pixels = converted.data();
        channels = kept;
    } else if (channels == 4 && _premultiplied) {
        // Files keep straight alpha: a PNG loaded premultiplied and saved loads back the same.
        converted = unpremultiplied(_pixels);
        pixels = converted.data();
    }
    // Encoded whole in memory, then written as files are saved: a save cut short leaves the file
    // as it was.
    std::string encoded;
    auto append = [](void* out, void* bytes, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(bytes),
                                               static_cast<std::size_t>(size));
    };
    bool ok = false;
    if (ext == ".png")
        ok = stbi_write_png_to_func(append, &encoded, _width, _height, channels, pixels,
                                    _width * channels) != 0;
    else if (jpeg)
        ok = stbi_write_jpg_to_func(append, &encoded, _width, _height, channels, pixels, 90) != 0;
    return ok && FileUtils::getInstance()->writeStringToFile(encoded, filename);
}

}  // namespace cocos2d
