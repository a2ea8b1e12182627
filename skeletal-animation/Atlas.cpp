/*
 * Parses atlas text into a list of texture pages and a list of named rects, loading each page's
 * texture through the host. A LineReader walks the text one trimmed line at a time. Parser::run
 * treats the first line, and each line after a blank one, as a page header, and every other line
 * as the start of a rect. readPage and readRect each pull their own following lines in a fixed
 * order. Pages and rects are appended through tail pointers, so both lists keep file order, and
 * anything linked before a failure is freed by spAtlas_destroy.
 */
#include "skeletal-animation/Atlas.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "skeletal-animation/extension.h"
#include "skeletal-animation/skeleton-host.h"

namespace {
struct Span {
    const char* begin;
    const char* end;
    int length() const { return (int)(end - begin); }
};

// Characters are cast to unsigned char before isspace because a negative char argument is
// undefined; trimming also removes a trailing carriage return.
Span trim(Span s) {
    while (s.begin < s.end && std::isspace((unsigned char)*s.begin)) ++s.begin;
    while (s.end > s.begin && std::isspace((unsigned char)s.end[-1])) --s.end;
    return s;
}

// One cursor over the text; lines are recognised by their position.
struct LineReader {
    const char* cursor;
    const char* end;

    // Returns false only once the text is used up, and the last line needs no newline.
    // Whitespace-only lines come back empty, which run reads as a page break.
    bool line(Span* out) {
        if (cursor >= end) return false;
        const char* newline = (const char*)std::memchr(cursor, '\n', (size_t)(end - cursor));
        const char* lineEnd = newline ? newline : end;
        *out = trim({cursor, lineEnd});
        cursor = newline ? newline + 1 : end;
        return true;
    }

    // The trimmed text after the first ':' of the next line.
    bool value(Span* out) {
        Span s;
        if (!line(&s)) return false;
        const char* colon = (const char*)std::memchr(s.begin, ':', (size_t)s.length());
        // A line without ':' fails the read, which stops the whole parse.
        if (!colon) return false;
        *out = trim({colon + 1, s.end});
        return true;
    }

    // The text after the first ':' split at up to three commas; the element count (1 to 4), or 0 on
    // error.
    int tuple(Span out[4]) {
        Span s;
        if (!value(&s)) return 0;
        int count = 0;
        const char* start = s.begin;
        // At most three commas are split, so the fourth element keeps any further commas: "1, 2,3"
        // gives "1", "2", "3", and "a,b,c,d,e" gives "a", "b", "c", "d,e".
        for (; count < 3; ++count) {
            const char* comma = (const char*)std::memchr(start, ',', (size_t)(s.end - start));
            if (!comma) break;
            out[count] = trim({start, comma});
            start = comma + 1;
        }
        out[count++] = trim({start, s.end});
        return count;
    }
};

// At most 31 characters are copied into a terminated buffer for strtol. Text with no leading
// number gives 0, and values beyond int are clamped, so "99999999999" gives INT_MAX.
int toInt(Span s) {
    char buffer[32];
    int n = s.length() < 31 ? s.length() : 31;
    std::memcpy(buffer, s.begin, (size_t)n);
    buffer[n] = 0;
    long value = std::strtol(buffer, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// The text read from the file matches when the word begins with it.
bool matches(Span s, const char* word) {
    // The element must be no longer than the word: "RGB" matches "RGB565", but "RGBA8888x" matches
    // nothing.
    return (size_t)s.length() <= std::strlen(word) &&
           std::strncmp(word, s.begin, (size_t)s.length()) == 0;
}

// Searched from the last entry: the first whose leading characters equal the element.
int indexOf(const char* const* names, int count, Span s) {
    // Returns -1 when nothing matches; cast to the format or filter enums, that is their UNKNOWN
    // value.
    for (int i = count - 1; i >= 0; --i)
        if (matches(s, names[i])) return i;
    return -1;
}

const char* const kFormatNames[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                    "RGBA4444", "RGB888",    "RGBA8888"};
const char* const kFilterNames[] = {"Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};

char* copySpan(Span s) { return spCopyTextN(s.begin, (size_t)s.length(), __FILE__, __LINE__); }

// Null when out of memory, which the callers turn into a failed parse.
int* copyFour(const Span values[4]) {
    int* out = SP_NEW_ARRAY(int, 4);
    if (out)
        for (int i = 0; i < 4; ++i) out[i] = toInt(values[i]);
    return out;
}

struct Parser {
    LineReader reader;
    spAtlas* atlas;
    spAtlasSheet** sheetTail;
    spAtlasRect** rectTail;
    const char* directory;
    bool needsSlash;

    bool readPage(Span name, spAtlasSheet** out) {
        spAtlasSheet* sheet = SP_NEW(spAtlasSheet);
        if (!sheet) return false;
        *out = sheet;
        sheet->atlas = atlas;
        *sheetTail = sheet;
        sheetTail = &sheet->next;
        sheet->name = copySpan(name);
        if (!sheet->name) return false;
        Span tuple[4];
        int count = reader.tuple(tuple);
        // The size line is optional. A two-element tuple is taken as width and height, and the
        // next line is then read as the format; otherwise the tuple just read is the format line.
        if (count == 2) {
            sheet->width = toInt(tuple[0]);
            sheet->height = toInt(tuple[1]);
            count = reader.tuple(tuple);
        }
        if (!count) return false;
        sheet->format = (spAtlasPixelFormat)indexOf(kFormatNames, 7, tuple[0]);
        count = reader.tuple(tuple);
        if (count < 2) return false;
        // The filter line needs two elements: minification first, then magnification.
        sheet->minFilter = (spAtlasTextureFilter)indexOf(kFilterNames, 7, tuple[0]);
        sheet->magFilter = (spAtlasTextureFilter)indexOf(kFilterNames, 7, tuple[1]);
        Span repeat;
        if (!reader.value(&repeat)) return false;
        // A value that is a leading part of "none" leaves both wrap modes as made. Otherwise the
        // first character decides: "x" repeats u and clamps v, "y" clamps u and repeats v, and any
        // other text, such as "xy", repeats both.
        if (!matches(repeat, "none")) {
            char first = repeat.length() ? *repeat.begin : 0;
            sheet->uWrap = first == 'y' ? SP_ATLAS_CLAMP_TO_EDGE : SP_ATLAS_REPEAT;
            sheet->vWrap = first == 'x' ? SP_ATLAS_CLAMP_TO_EDGE : SP_ATLAS_REPEAT;
        }
        size_t directoryLength = std::strlen(directory);
        // The path is the directory, a separator when the directory lacks one at its end, then the
        // page name: "art" and "hero.png" give "art/hero.png", which is 3 + 1 + 8 = 12 characters
        // plus the terminator.
        size_t pathLength = directoryLength + (needsSlash ? 1 : 0) + (size_t)name.length();
        char* path = (char*)spAlloc(pathLength + 1, __FILE__, __LINE__);
        if (!path) return false;
        std::memcpy(path, directory, directoryLength);
        if (needsSlash) path[directoryLength] = '/';
        std::memcpy(path + pathLength - name.length(), name.begin, (size_t)name.length());
        path[pathLength] = 0;
        // The host hook receives the sheet itself, so it can set the texture and size before the
        // checks below.
        int loaded = spHost_loadTexture(sheet, path);
        spFree(path);
        // Without a texture, or one without a size, the page cannot map its rects.
        return loaded && sheet->width > 0 && sheet->height > 0;
    }

    bool readRect(Span name, spAtlasSheet* sheet) {
        spAtlasRect* rect = SP_NEW(spAtlasRect);
        if (!rect) return false;
        *rectTail = rect;
        rectTail = &rect->next;
        rect->sheet = sheet;
        rect->name = copySpan(name);
        if (!rect->name) return false;
        Span value, tuple[4];
        if (!reader.value(&value)) return false;
        // Rotation is on when the value is a leading part of "true".
        rect->rotate = matches(value, "true");
        if (reader.tuple(tuple) != 2) return false;
        rect->x = toInt(tuple[0]);
        rect->y = toInt(tuple[1]);
        if (reader.tuple(tuple) != 2) return false;
        rect->width = toInt(tuple[0]);
        rect->height = toInt(tuple[1]);
        // Only pages that passed readPage's size check get rects, so these divisors are positive.
        float pageWidth = (float)sheet->width, pageHeight = (float)sheet->height;
        rect->u = rect->x / pageWidth;
        rect->v = rect->y / pageHeight;
        // A rotated rect covers height by width pixels in the page, so the spans are swapped. On a
        // 256x128 page, x 32, y 16, width 64, height 32, rotated gives u 0.125, v 0.125, u2
        // (32+32)/256 = 0.25 and v2 (16+64)/128 = 0.625.
        int spanX = rect->rotate ? rect->height : rect->width,
            spanY = rect->rotate ? rect->width : rect->height;
        rect->u2 = ((float)rect->x + spanX) / pageWidth;
        rect->v2 = ((float)rect->y + spanY) / pageHeight;
        // Splits and then pads are optional four-element lines, and pads are looked for only after
        // splits. The first two-element line ends them and gives the original size.
        int count = reader.tuple(tuple);
        if (count == 4) {
            if (!(rect->splits = copyFour(tuple))) return false;
            count = reader.tuple(tuple);
            if (count == 4) {
                if (!(rect->pads = copyFour(tuple))) return false;
                count = reader.tuple(tuple);
            }
        }
        if (count != 2) return false;
        rect->originalWidth = toInt(tuple[0]);
        rect->originalHeight = toInt(tuple[1]);
        if (reader.tuple(tuple) != 2) return false;
        rect->offsetX = toInt(tuple[0]);
        rect->offsetY = toInt(tuple[1]);
        if (!reader.value(&value)) return false;
        rect->index = toInt(value);
        return true;
    }

    bool run() {
        spAtlasSheet* page = nullptr;
        Span line;
        while (reader.line(&line)) {
            // A blank line ends the current page, so the next non-blank line names a new one.
            // Until then, each rect belongs to the page above it.
            if (line.length() == 0) {
                page = nullptr;
            } else if (!page) {
                // Any failed page or rect stops the whole parse.
                if (!readPage(line, &page)) return false;
            } else if (!readRect(line, page)) {
                return false;
            }
        }
        return true;
    }
};
}  // namespace

spAtlas* spAtlas_parse(const char* text, int length, const char* directory, void* rendererObject) {
    spAtlas* atlas = SP_NEW(spAtlas);
    if (!atlas) return nullptr;
    atlas->rendererObject = rendererObject;
    // A null directory means page paths are the bare page names.
    if (!directory) directory = "";
    size_t directoryLength = std::strlen(directory);
    // A length of zero or less reads as empty text, which gives an atlas with no pages or rects. A
    // separator is added to paths only when the directory is non-empty and ends in neither '/' nor
    // '\\'.
    Parser parser{{text, text + (length > 0 ? length : 0)},
                  atlas,
                  &atlas->sheets,
                  &atlas->rects,
                  directory,
                  directoryLength > 0 && directory[directoryLength - 1] != '/' &&
                      directory[directoryLength - 1] != '\\'};
    if (!parser.run()) {
        // Everything linked so far is freed here, including the failed page or rect.
        spAtlas_destroy(atlas);
        return nullptr;
    }
    return atlas;
}

spAtlas* spAtlas_loadFile(const char* path, void* rendererObject) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // Whichever of the last '/' and the last '\\' comes later ends the directory.
    if (!slash || (backslash && backslash > slash)) slash = backslash;
    // "art/hero.atlas" gives "art", "/hero.atlas" keeps just the leading "/", and a bare file name
    // gives an empty directory.
    size_t directoryLength = slash ? (slash == path ? 1 : (size_t)(slash - path)) : 0;
    char* directory = spCopyTextN(path, directoryLength, __FILE__, __LINE__);
    if (!directory) return nullptr;
    int length = 0;
    char* text = spHost_readFile(path, &length);
    // The directory and text are freed after parsing, because the atlas keeps its own copies of
    // the names it uses.
    spAtlas* atlas = text ? spAtlas_parse(text, length, directory, rendererObject) : nullptr;
    spFree(text);
    spFree(directory);
    return atlas;
}

void spAtlas_destroy(spAtlas* atlas) {
    if (!atlas) return;
    for (spAtlasSheet* sheet = atlas->sheets; sheet;) {
        spAtlasSheet* next = sheet->next;
        // Only pages whose texture hook set rendererObject have a texture to release.
        if (sheet->rendererObject) spHost_releaseTexture(sheet);
        spFree(sheet->name);
        spFree(sheet);
        sheet = next;
    }
    for (spAtlasRect* rect = atlas->rects; rect;) {
        spAtlasRect* next = rect->next;
        spFree(rect->name);
        spFree(rect->splits);
        spFree(rect->pads);
        spFree(rect);
        rect = next;
    }
    spFree(atlas);
}

spAtlasRect* spAtlas_lookupRect(const spAtlas* atlas, const char* name) {
    // Names must match exactly and case-sensitively. With duplicate names, the first in file order
    // wins.
    for (spAtlasRect* rect = atlas->rects; rect; rect = rect->next)
        if (std::strcmp(rect->name, name) == 0) return rect;
    return nullptr;
}
