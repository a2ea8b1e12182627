/*
 * Holds the settings for building a TrueType label: the font file, the size, which glyph set to
 * prepare, the custom glyph text, distance-field use and the outline size. Both constructors and
 * the assignment set every plain field first and then pass the custom text through
 * setCustomGlyphs. That call copies the text into the private string and points customGlyphs at
 * that copy.
 */
#pragma once

#include <string>

namespace cocos2d {

enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

// How a TrueType label is built. The configuration owns its custom glyph text: `customGlyphs`
// is null or points into the configuration's own copy, also after copying the record.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize;
    GlyphCollection glyphs;
    const char* customGlyphs;
    bool distanceFieldEnabled;
    int outlineSize;

    TTFConfig(const std::string& filePath = "", int size = 12,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false,
              int outline = 0)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(nullptr),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline) {
        setCustomGlyphs(customGlyphCollection);
    }
    TTFConfig(const TTFConfig& o)
        : fontFilePath(o.fontFilePath),
          fontSize(o.fontSize),
          glyphs(o.glyphs),
          customGlyphs(nullptr),
          distanceFieldEnabled(o.distanceFieldEnabled),
          outlineSize(o.outlineSize) {
        setCustomGlyphs(o.customGlyphs);
    }
    TTFConfig& operator=(const TTFConfig& o) {
        // Self-assignment is skipped entirely, so customGlyphs is not reset through its own
        // buffer.
        if (this != &o) {
            fontFilePath = o.fontFilePath;
            fontSize = o.fontSize;
            glyphs = o.glyphs;
            distanceFieldEnabled = o.distanceFieldEnabled;
            outlineSize = o.outlineSize;
            setCustomGlyphs(o.customGlyphs);
        }
        return *this;
    }

    // Copies the text (null clears it).
    void setCustomGlyphs(const char* text) {
        if (!text) {
            _customGlyphsText.clear();
            customGlyphs = nullptr;
            return;
        }
        // The text may already be this record's own buffer, as in setCustomGlyphs(customGlyphs);
        // the copy is then skipped and only the pointer is taken again.
        if (text != _customGlyphsText.c_str()) _customGlyphsText.assign(text);
        customGlyphs = _customGlyphsText.c_str();
    }

private:
    std::string _customGlyphsText;
};

}  // namespace cocos2d
