#pragma once
// TrueType and OpenType faces through FreeType at one pixel size: metrics (line height,
// ascender), glyph bitmaps with their bearing and advance, and kerning. System font names
// resolve through fontconfig to an installed face; the default face is DejaVu Sans.

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {

struct FontGlyph {
    bool found = false;  // the face has a glyph for the character
    int bearingX = 0;    // left edge from the pen position
    int bearingY = 0;    // top edge above the baseline
    int width = 0;       // bitmap size (outline included)
    int height = 0;
    int advance = 0;              // pen advance (outline included)
    std::vector<uint8_t> bitmap;  // width * height coverage bytes
};

class FontFreeType {
public:
    // Null when the file is missing or is not a font FreeType reads.
    static FontFreeType* create(const std::string& fontPath, int fontSize, int outlineSize = 0);
    ~FontFreeType();
    FontFreeType(const FontFreeType&) = delete;
    FontFreeType& operator=(const FontFreeType&) = delete;

    // The file of the default face ("" when no font is installed at all).
    static const std::string& defaultFontPath();
    // The installed face that fontconfig gives for a family name; the default face (with a
    // log line) when fontconfig gives nothing; a log line names a substitute face.
    static std::string resolveSystemFont(const std::string& familyName);
    // A font name that names a readable font file (through the search paths) gives that file;
    // anything else is a family name.
    static std::string resolveFontName(const std::string& fontName);

    const std::string& getPath() const { return _path; }
    int getFontSize() const { return _fontSize; }
    int getOutlineSize() const { return _outlineSize; }
    // Ascender to descender, plus the outline on both sides.
    int getLineHeight() const { return _lineHeight; }
    int getAscender() const { return _ascender; }
    FontGlyph renderGlyph(char32_t ch) const;
    int getKerning(char32_t left, char32_t right) const;
    bool hasKerning() const { return _hasKerning; }

private:
    FontFreeType() = default;

    void* _face = nullptr;  // FT_Face
    std::string _path;
    int _fontSize = 0;
    int _outlineSize = 0;
    int _lineHeight = 0;
    int _ascender = 0;
    bool _hasKerning = false;
};

}  // namespace cocos2d
