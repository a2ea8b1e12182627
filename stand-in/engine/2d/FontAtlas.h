#pragma once
// The glyphs of one font at one size, as labels draw them: a definition per character (its
// rectangle in a page texture, its offset from the pen and the line top, its advance), the
// kerning between two characters, the line height, and the page textures. Three sources fill it:
// a FreeType face (glyphs rendered into pages as labels first ask for them), a bitmap font
// (.fnt text file and its page image) and a character map (a grid image of equal items).
// FontAtlasCache keeps one atlas per face and size (per file for the other sources), so labels
// of the same font share it. It holds each FreeType atlas itself: one whose last label went
// stays, glyphs, metrics and pages with it, for the next label of its face and size; of those no
// label uses, the least recently asked for go beyond kKeptUnused, and purgeCachedData lets all of
// them go. An atlas of the other sources (which hold images of the texture cache) leaves when its
// last label lets it go.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/TTFConfig.h"
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Vec2.h"

namespace cocos2d {

class FontFreeType;
struct FontGlyph;
class Texture2D;

struct FontLetterDefinition {
    float U = 0;  // top left corner in the page texture (pixels)
    float V = 0;
    float width = 0;
    float height = 0;
    float offsetX = 0;  // left edge from the pen position
    float offsetY = 0;  // top edge below the top of the line
    int textureID = 0;
    int xAdvance = 0;
    bool validDefinition = false;
};

class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;

    ~FontAtlas() override;

    // False for a character the font has no glyph for.
    bool getLetterDefinitionForChar(char32_t ch, FontLetterDefinition* definition);
    int getKerning(char32_t left, char32_t right) const;
    float getLineHeight() const { return _lineHeight; }
    Texture2D* getTexture(int page) const;
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    // The face file of a FreeType atlas ("" for the other sources).
    const std::string& getFontPath() const { return _fontPath; }
    int getFontSize() const { return _fontSize; }

private:
    friend class FontAtlasCache;
    FontAtlas() = default;

    bool addPage();
    bool renderGlyph(char32_t ch, FontLetterDefinition* definition);
    // The page texels of a glyph: RGBA rows of its bitmap.
    static std::vector<uint8_t> glyphTexels(const FontGlyph& glyph, int outline);

    std::string _key;
    std::uint64_t _lastAsked = 0;  // when the cache last answered it
    std::string _fontPath;
    int _fontSize = 0;
    float _lineHeight = 0;
    std::unique_ptr<FontFreeType> _face;
    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    // (left << 32 | right) -> amount: a bitmap font's pairs, or the face's pairs asked so far.
    mutable std::unordered_map<uint64_t, int> _kerning;
    std::vector<Texture2D*> _pages;  // held
    // FreeType pages: coverage bytes of the current page and the shelf being filled.
    std::vector<uint8_t> _pagePixels;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    // Character maps: items of the grid, by character.
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _itemsPerRow = 0;
    int _itemCount = 0;
    int _startChar = 0;
};

class FontAtlasCache {
public:
    // Each answers a shared atlas (not retained for the caller) or null when the font does not
    // load: a missing or damaged face file, a face size (with its outline) beyond a page, a
    // damaged .fnt file or its missing page image, a missing character map image.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // The TrueType atlas already made for the configuration, or null; never reads the face file.
    static FontAtlas* findTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset = Vec2());
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                          int startChar);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth,
                                          int itemHeight, int startChar);
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static size_t size();
    // Lets go of every FreeType atlas no label uses.
    static void purgeCachedData();
    // Releases a label's reference to the atlas; the cache keeps to its bound when that was the
    // last label.
    static void letGo(FontAtlas* atlas);

    // FreeType atlases no label uses that the cache keeps at most.
    static constexpr std::size_t kKeptUnused = 8;

private:
    friend class FontAtlas;
    static FontAtlas* find(const std::string& key);
    // A new FreeType atlas of the face file at `path`, added under `key`; null when the face
    // does not load or its glyphs would not fit a page.
    static FontAtlas* makeTTF(const TTFConfig& config, const std::string& path, int outline,
                              const std::string& key);
    // Takes the new atlas's own reference as the cache's (a FreeType atlas), or lets it go with
    // the autorelease pool unless a label holds it.
    static void add(FontAtlas* atlas);
    static void forget(FontAtlas* atlas);
    // Lets go of the least recently asked for unused FreeType atlases beyond `keep`.
    static void trim(std::size_t keep);
};

}  // namespace cocos2d
