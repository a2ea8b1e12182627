/*
 * Wraps FreeType faces at one pixel size and finds the font files to open. resolveFontName sends a
 * name with a font extension to the file search paths and any other name to fontconfig.
 * resolveSystemFont stores each answer for the life of the process. create opens the face in the
 * one FreeType library that every face shares, and reads its metrics. renderGlyph turns each
 * glyph's bitmap, whatever its pixel mode, into one coverage byte per pixel, with an empty margin
 * the size of the outline on every side. Each FontFreeType owns its FT_Face and frees it when
 * destroyed.
 */
#include "2d/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <new>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

FT_Library library() {
    // The library is made once, on the first call. If FT_Init_FreeType fails it stays null, and
    // create then answers null for every face.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

FT_Face faceOf(void* face) { return static_cast<FT_Face>(face); }

// fontconfig's best match for a family: its file and family name.
bool matchFamily(const std::string& family, std::string* file, std::string* matchedFamily) {
    // fontconfig's configuration lives until the process ends, then goes with it.
    static bool ready = FcInit() == FcTrue && std::atexit([] { FcFini(); }) == 0;
    // ready is computed once. After a failed FcInit, every later match answers false without
    // trying again.
    if (!ready) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return false;
    // Substitution applies the configuration and default properties before matching, so
    // FcFontMatch may answer another family; callers compare the family it gives to find out.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    // path and name point into match's own storage. They are copied into the strings before
    // FcPatternDestroy(match) frees it.
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            *matchedFamily = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
    return ok;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool looksLikeFontFile(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = lower(name.substr(dot + 1));
    // The extension is compared in lower case, so "Serif.TTF" counts as a file. A name with no dot
    // is always a family.
    return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "woff";
}

}  // namespace

const std::string& FontFreeType::defaultFontPath() {
    static const std::string path = [] {
        std::string file, family;
        // fontconfig's answer counts only when the family it gives really is the default family.
        // Otherwise the fixed path is tried, and failing that the substitute file (or "") that
        // fontconfig gave.
        if (matchFamily("DejaVu Sans", &file, &family) && lower(family) == "dejavu sans")
            return file;
        const std::string fixed = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (FileUtils::getInstance()->isFileExist(fixed)) return fixed;
        log("no default font face installed (fonts-dejavu-core)");
        return file;
    }();
    return path;
}

std::string FontFreeType::resolveSystemFont(const std::string& familyName) {
    // Answers are keyed by the exact name asked, the empty name included, so each name logs its
    // substitution once at most.
    static std::map<std::string, std::string> resolved;
    const auto known = resolved.find(familyName);
    if (known != resolved.end()) return known->second;
    std::string file, family;
    std::string answer;
    if (!familyName.empty() && matchFamily(familyName, &file, &family)) {
        answer = file;
        if (lower(family) != lower(familyName))
            log("font \"%s\" is not installed; using %s (%s)", familyName.c_str(), family.c_str(),
                file.c_str());
    } else {
        // Reached for an empty name or when fontconfig gives nothing.
        answer = defaultFontPath();
        log("font \"%s\" is not installed; using the default face %s", familyName.c_str(),
            answer.c_str());
    }
    resolved.emplace(familyName, answer);
    return answer;
}

std::string FontFreeType::resolveFontName(const std::string& fontName) {
    // A name with a font extension never becomes a family lookup: a missing file falls back to the
    // default face.
    if (looksLikeFontFile(fontName)) {
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(fontName)) return files->fullPathForFilename(fontName);
        log("font file \"%s\" not found; using the default face", fontName.c_str());
        return defaultFontPath();
    }
    return resolveSystemFont(fontName);
}

FontFreeType* FontFreeType::create(const std::string& fontPath, int fontSize, int outlineSize) {
    FT_Library lib = library();
    if (!lib || fontPath.empty() || fontSize <= 0) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fontPath);
    if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, full.c_str(), 0, &face) != 0 || !face) return nullptr;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(fontSize) * 64, 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new (std::nothrow) FontFreeType();
    if (!font) {
        FT_Done_Face(face);
        return nullptr;
    }
    font->_face = face;
    font->_path = full;
    font->_fontSize = fontSize;
    font->_outlineSize = std::max(outlineSize, 0);
    const FT_Size_Metrics& m = face->size->metrics;
    // Metrics are 26.6 fixed point, so >> 6 floors them to whole pixels.
    font->_ascender = static_cast<int>(m.ascender >> 6);
    // The height is shifted after subtracting: ascender 1216 and descender -320 give 1536 >> 6 =
    // 24, and with outline 1 the height is 26.
    font->_lineHeight = static_cast<int>((m.ascender - m.descender) >> 6) + 2 * font->_outlineSize;
    font->_hasKerning = FT_HAS_KERNING(face);
    return font;
}

FontFreeType::~FontFreeType() {
    if (_face) FT_Done_Face(faceOf(_face));
}

namespace {

// Bytes one row of w pixels takes in a bitmap of the pixel mode; 0 for modes not read here.
int rowBytes(unsigned char mode, int w) {
    switch (mode) {
        case FT_PIXEL_MODE_MONO:
            // Packed bits: a 10 pixel mono row takes 2 bytes.
            return (w + 7) / 8;
        case FT_PIXEL_MODE_GRAY2:
            return (w + 3) / 4;
        case FT_PIXEL_MODE_GRAY4:
            return (w + 1) / 2;
        case FT_PIXEL_MODE_GRAY:
            return w;
        case FT_PIXEL_MODE_BGRA:
            return w * 4;
        default:
            return 0;
    }
}

// The coverage (0 to 255) of pixel x of a row in the pixel mode.
uint8_t coverage(unsigned char mode, const uint8_t* row, int x) {
    switch (mode) {
        case FT_PIXEL_MODE_MONO:
            // Mono packs the most significant bit first: x = 10 reads byte 1, bit 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        case FT_PIXEL_MODE_GRAY2:
            // Two-bit levels 0 to 3 scale by 85, so 3 gives 255. Four-bit levels scale by 17, so
            // 15 gives 255.
            return static_cast<uint8_t>(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
        case FT_PIXEL_MODE_GRAY4:
            return static_cast<uint8_t>(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
        case FT_PIXEL_MODE_BGRA:
            return row[x * 4 + 3];  // colour glyphs: their alpha
        default:
            // One byte per pixel (GRAY). Other modes never get here, because rowBytes answers 0
            // for them.
            return row[x];
    }
}

}  // namespace

FontGlyph FontFreeType::renderGlyph(char32_t ch) const {
    FontGlyph glyph;
    FT_Face face = faceOf(_face);
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    // Index 0 means the face has no glyph, so the glyph comes back with found false and no size.
    // The render goes into the face's one glyph slot, which every call overwrites, so the result
    // is copied out before returning.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) != 0)
        return glyph;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.found = true;
    // The outline pads every side: with outline 2, a bearing of 3 becomes 1 and an advance of 10
    // becomes 14.
    glyph.bearingX = static_cast<int>(m.horiBearingX >> 6) - _outlineSize;
    glyph.bearingY = static_cast<int>(m.horiBearingY >> 6) + _outlineSize;
    glyph.advance = static_cast<int>(m.horiAdvance >> 6) + 2 * _outlineSize;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    // The bitmap is copied only when its mode can be read and a row fits inside its pitch.
    // Otherwise the glyph is found but has no bitmap, width or height, as a space would.
    if (w > 0 && h > 0 && bitmap.buffer && rowBytes(bitmap.pixel_mode, w) > 0 &&
        rowBytes(bitmap.pixel_mode, w) <= std::abs(bitmap.pitch)) {
        glyph.width = w + 2 * _outlineSize;
        glyph.height = h + 2 * _outlineSize;
        // The buffer starts at zero so the outline margin has no coverage.
        glyph.bitmap.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
        // A negative pitch flows upward: the top row is the last one in memory.
        const uint8_t* top = bitmap.buffer;
        // With h = 3 and pitch -4, top is buffer + 8, and rows are read at offsets 8, 4 and 0.
        if (bitmap.pitch < 0) top -= static_cast<ptrdiff_t>(h - 1) * bitmap.pitch;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = top + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            uint8_t* out = glyph.bitmap.data() +
                           static_cast<ptrdiff_t>((y + _outlineSize) * glyph.width + _outlineSize);
            for (int x = 0; x < w; ++x) out[x] = coverage(bitmap.pixel_mode, row, x);
        }
    }
    return glyph;
}

int FontFreeType::getKerning(char32_t left, char32_t right) const {
    if (!_hasKerning) return 0;
    FT_Face face = faceOf(_face);
    FT_Vector delta{0, 0};
    const FT_UInt a = FT_Get_Char_Index(face, left);
    const FT_UInt b = FT_Get_Char_Index(face, right);
    if (a == 0 || b == 0 || FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    // The 26.6 kerning is floored to whole pixels: 128 gives 2.
    return static_cast<int>(delta.x >> 6);
}

}  // namespace cocos2d
