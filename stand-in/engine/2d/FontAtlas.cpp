/*
 * Builds and shares glyph atlases of three kinds. TrueType atlases render glyphs on demand into
 * shelf-packed texture pages. Bitmap atlases are parsed from a .fnt text file with its page
 * images. Character maps cut one texture into a grid. A process-wide map keyed by source and
 * parameters lets equal requests share one atlas, and every answer stamps the atlas with a rising
 * counter so trimming releases the least recently asked unused TrueType atlases first. An atlas
 * removes itself from the map in its destructor, and each add or removal bumps a change counter
 * that voids the shortcut for repeated TrueType requests.
 */
#include "2d/FontAtlas.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <new>
#include <sstream>

#include "2d/FontFreeType.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// A bitmap font of more pages than this is refused.
constexpr int kMaxFntPages = 256;

// Lives as long as the process: atlases let go after the director (by labels that scripts held
// until their state closed) stay reachable here until the end.
std::map<std::string, FontAtlas*>& atlases() {
    static auto* cache = new std::map<std::string, FontAtlas*>();
    return *cache;
}

// Counts the cache's answers, which date each atlas's last use.
std::uint64_t g_asks = 0;

// Counts atlases coming into and leaving the cache.
std::uint64_t g_atlasChanges = 0;

// The last TrueType atlas answered and what it was asked with: labels are mostly made in runs of
// one font, and the answer stands while no atlas came or went and the search paths stay.
struct LastTTF {
    // The font path as the caller gave it, before search-path resolution.
    std::string name;
    int size = 0;
    int outline = 0;
    // The search-path and atlas change counters as they stood when the answer was remembered; any
    // difference sends the next request through the keyed lookup.
    std::uint64_t search = 0, atlases = 0;
    FontAtlas* atlas = nullptr;
};
LastTTF g_lastTTF;

void remember(const TTFConfig& config, FontAtlas* atlas) {
    // The outline is stored clamped at 0, as findTTF compares it, so a negative outline matches a
    // zero one.
    g_lastTTF = {config.fontFilePath,        config.fontSize, std::max(config.outlineSize, 0),
                 FileUtils::searchChanges(), g_atlasChanges,  atlas};
}

// A TrueType atlas's key: its face file's full path, size and outline.
std::string ttfKey(const TTFConfig& config) {
    // The full path lets two names of one file share an atlas: size 24 with outline -1 gives
    // "ttf:" + full path + ":24:0".
    return "ttf:" + FileUtils::getInstance()->fullPathForFilename(config.fontFilePath) + ":" +
           std::to_string(config.fontSize) + ":" + std::to_string(std::max(config.outlineSize, 0));
}

uint64_t pairKey(char32_t left, char32_t right) {
    // left fills the high 32 bits and right the low ones, so each pair of char32_t values gets its
    // own key: 'A','V' gives 65·2^32 + 86.
    return (static_cast<uint64_t>(left) << 32) | static_cast<uint64_t>(right);
}

// One line of a .fnt text file: its tag and its key=value fields (quoted values unquoted).
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> fields;

    // False when the field is missing or not a whole number.
    bool number(const std::string& key, int* out) const {
        const auto it = fields.find(key);
        if (it == fields.end() || it->second.empty()) return false;
        const char* first = it->second.data();
        const char* last = first + it->second.size();
        // from_chars must consume the whole text. "12px" and values beyond int's range give false,
        // while "-3" gives true.
        const auto [end, ec] = std::from_chars(first, last, *out);
        return ec == std::errc() && end == last;
    }
};

// Splits on spaces and tabs after a leading tag: char id=65 face="Open Sans" gives tag char, id 65
// and face Open Sans. A quote that is never closed takes the rest of the line. A key without '='
// gets an empty value, and a repeated key keeps its last value.
FntLine splitFntLine(const std::string& line) {
    FntLine out;
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        out.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= line.size()) break;
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            key += line[i++];
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                const size_t close = line.find('"', i + 1);
                const size_t stop = close == std::string::npos ? line.size() : close;
                value = line.substr(i + 1, stop - i - 1);
                i = close == std::string::npos ? line.size() : close + 1;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value += line[i++];
            }
        }
        out.fields[key] = value;
    }
    return out;
}

std::string folderOf(const std::string& path) {
    // "fonts/a.fnt" gives "fonts/", and a bare name gives an empty folder; only '/' counts as a
    // separator.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

FontAtlas::~FontAtlas() {
    // The map entry is dropped first, then each page texture this atlas retained is released.
    FontAtlasCache::forget(this);
    for (Texture2D* page : _pages) page->release();
}

Texture2D* FontAtlas::getTexture(int page) const {
    // Any page outside 0 to count−1 gives null.
    return page >= 0 && page < getPageCount() ? _pages[static_cast<size_t>(page)] : nullptr;
}

int FontAtlas::getKerning(char32_t left, char32_t right) const {
    const uint64_t key = pairKey(left, right);
    const auto it = _kerning.find(key);
    if (it != _kerning.end()) return it->second;
    // A face's pairs are asked of FreeType once; a bitmap font lists all of its own.
    const int amount = _face ? _face->getKerning(left, right) : 0;
    // Face answers are stored even when they are 0, so FreeType is asked about each pair once. A
    // pair missing from a bitmap font just gives 0.
    if (_face) _kerning.emplace(key, amount);
    return amount;
}

bool FontAtlas::getLetterDefinitionForChar(char32_t ch, FontLetterDefinition* definition) {
    const auto known = _letters.find(ch);
    if (known != _letters.end()) {
        *definition = known->second;
        return definition->validDefinition;
    }
    FontLetterDefinition made;
    if (_face) {
        renderGlyph(ch, &made);
    } else if (_itemCount > 0) {
        // Character maps count cells from startChar, row by row. With start 32, 16×20 items and 8
        // per row, 'A' (65) is index 33, at U 16 and V 80.
        const long index = static_cast<long>(ch) - _startChar;
        if (index >= 0 && index < _itemCount) {
            made.U = static_cast<float>((index % _itemsPerRow) * _itemWidth);
            made.V = static_cast<float>((index / _itemsPerRow) * _itemHeight);
            made.width = static_cast<float>(_itemWidth);
            made.height = static_cast<float>(_itemHeight);
            made.xAdvance = _itemWidth;
            made.validDefinition = true;
        }
    }
    // A character that got no placement is stored too, so it is not tried again.
    _letters.emplace(ch, made);
    *definition = made;
    return made.validDefinition;
}

bool FontAtlas::addPage() {
    // Only the newest page's coverage is kept in memory: the buffer is zeroed for the new page
    // before its texture is made, whether or not that succeeds.
    _pagePixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    // The texture starts fully transparent, so its unused areas draw nothing.
    std::vector<unsigned char> rgba(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    auto* image = new (std::nothrow) Image();
    auto* texture = new (std::nothrow) Texture2D();
    const bool ok = image && texture &&
                    image->initWithRawData(rgba.data(), kPageSize, kPageSize, 4) &&
                    texture->initWithImage(image);
    // The image is released once the texture has been initialised from it, whether or not that
    // succeeded.
    if (image) image->release();
    if (!ok) {
        if (texture) texture->release();
        return false;
    }
    _pages.push_back(texture);
    // Placement starts again at the new page's top-left corner.
    _shelfX = _shelfY = _shelfHeight = 0;
    return true;
}

std::vector<uint8_t> FontAtlas::glyphTexels(const FontGlyph& glyph, int outline) {
    // Alpha is the glyph's coverage (white, premultiplied, where no outline is drawn); with an
    // outline, red is the coverage widened by the outline's size, which the outline program
    // reads as the outline's alpha.
    const int w = glyph.width, h = glyph.height;
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t coverage = glyph.bitmap[static_cast<size_t>(y) * w + x];
            uint8_t widened = coverage;
            // The neighbourhood is a disc of the outline's radius. Outline 1 reaches the four
            // direct neighbours but not the diagonals (1+1 > 1); outline 0 skips the loops, and
            // red equals the coverage.
            for (int dy = -outline; dy <= outline && outline > 0; ++dy) {
                for (int dx = -outline; dx <= outline; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h ||
                        dx * dx + dy * dy > outline * outline)
                        continue;
                    widened = std::max(widened, glyph.bitmap[static_cast<size_t>(sy) * w + sx]);
                }
            }
            uint8_t* t = &texels[(static_cast<size_t>(y) * w + x) * 4];
            t[0] = widened;
            t[1] = t[2] = t[3] = coverage;
        }
    }
    return texels;
}

bool FontAtlas::renderGlyph(char32_t ch, FontLetterDefinition* definition) {
    const FontGlyph glyph = _face->renderGlyph(ch);
    if (!glyph.found) return false;
    constexpr int padding = 2;
    // A glyph that could not fit even an empty page is refused, and the definition is left as it
    // was.
    if (glyph.width + padding > kPageSize || glyph.height + padding > kPageSize) return false;
    // Shelf packing: glyphs go left to right with 2 pixels between them. One that would overrun
    // the right edge starts a new row, below the tallest glyph of this row plus the padding.
    if (_shelfX + glyph.width + padding > kPageSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + padding;
        _shelfHeight = 0;
    }
    // When the row would overrun the bottom, or no page exists yet, a new page resets the shelf to
    // its top-left corner; if the page cannot be made, the glyph is refused.
    if (_pages.empty() || _shelfY + glyph.height + padding > kPageSize) {
        if (!addPage()) return false;
    }
    // The single-channel coverage is also copied into the page buffer.
    for (int y = 0; y < glyph.height; ++y) {
        std::copy_n(
            glyph.bitmap.begin() + static_cast<ptrdiff_t>(y) * glyph.width, glyph.width,
            _pagePixels.begin() + static_cast<ptrdiff_t>(_shelfY + y) * kPageSize + _shelfX);
    }
    // Empty glyphs such as a space get a definition and an advance but no texture upload; the
    // shelf still moves on by the padding.
    if (glyph.width > 0 && glyph.height > 0)
        _pages.back()->updateWithData(glyphTexels(glyph, _face->getOutlineSize()).data(), _shelfX,
                                      _shelfY, glyph.width, glyph.height);
    definition->U = static_cast<float>(_shelfX);
    definition->V = static_cast<float>(_shelfY);
    definition->width = static_cast<float>(glyph.width);
    definition->height = static_cast<float>(glyph.height);
    definition->offsetX = static_cast<float>(glyph.bearingX);
    // The distance from the line's top to the glyph's top: ascender 20, outline 0 and bearing 15
    // put the glyph 5 down.
    definition->offsetY =
        static_cast<float>(_face->getAscender() + _face->getOutlineSize() - glyph.bearingY);
    // Glyphs are placed only on the newest page.
    definition->textureID = getPageCount() - 1;
    definition->xAdvance = glyph.advance;
    definition->validDefinition = true;
    _shelfX += glyph.width + padding;
    _shelfHeight = std::max(_shelfHeight, glyph.height);
    return true;
}

// ---- cache

FontAtlas* FontAtlasCache::find(const std::string& key) {
    const auto it = atlases().find(key);
    if (it == atlases().end()) return nullptr;
    // Every hit stamps the atlas with the next ask number, which trim sorts by.
    it->second->_lastAsked = ++g_asks;
    return it->second;
}

void FontAtlasCache::add(FontAtlas* atlas) {
    atlases()[atlas->_key] = atlas;  // a key is looked up before its atlas is made
    ++g_atlasChanges;
    atlas->_lastAsked = ++g_asks;
    // Atlases without a face are autoreleased, so the cache holds no reference of its own and they
    // last as long as their users hold them. A TrueType atlas keeps its creation reference as the
    // cache's, which trim may release.
    if (!atlas->_face) {
        atlas->autorelease();
        return;
    }
    // Adding a TrueType atlas may release older unused ones beyond kKeptUnused.
    trim(kKeptUnused);
}

void FontAtlasCache::forget(FontAtlas* atlas) {
    const auto it = atlases().find(atlas->_key);
    // Only an entry still pointing at this atlas is erased, so a replaced key keeps its newer
    // atlas. The change counter moves either way, which voids the last-TrueType shortcut.
    if (it != atlases().end() && it->second == atlas) atlases().erase(it);
    ++g_atlasChanges;
}

void FontAtlasCache::trim(std::size_t keep) {
    std::vector<FontAtlas*> unused;
    for (const auto& [key, atlas] : atlases())
        if (atlas->_face && atlas->getReferenceCount() == 1) unused.push_back(atlas);
    if (unused.size() <= keep) return;
    // Newest first, so the keep most recently asked atlases survive: keep 2 with stamps 9, 4, 7
    // and 1 releases those stamped 4 and 1. Releasing waits until collecting is done, because each
    // release erases from the map being walked.
    std::sort(unused.begin(), unused.end(),
              [](const FontAtlas* a, const FontAtlas* b) { return a->_lastAsked > b->_lastAsked; });
    for (std::size_t i = keep; i < unused.size(); ++i) unused[i]->release();  // each forgets itself
}

// Releases every TrueType atlas that no one but the cache holds.
void FontAtlasCache::purgeCachedData() { trim(0); }

void FontAtlasCache::letGo(FontAtlas* atlas) {
    const auto held = atlases().find(atlas->_key);
    // Checked before release, which can destroy the atlas. A count of 2 means the caller's and the
    // cache's references, so after the release only the cache holds it and trim may drop it.
    const bool last = atlas->_face && atlas->getReferenceCount() == 2 && held != atlases().end() &&
                      held->second == atlas;
    atlas->release();
    if (last) trim(kKeptUnused);
}

size_t FontAtlasCache::size() { return atlases().size(); }

FontAtlas* FontAtlasCache::findTTF(const TTFConfig& config) {
    const int outline = std::max(config.outlineSize, 0);
    LastTTF& last = g_lastTTF;
    // The shortcut compares the name as given, not its full path, so it holds only while no atlas
    // came or went and the search paths are unchanged; it stamps the atlas as find does.
    if (last.atlas && last.atlases == g_atlasChanges && last.search == FileUtils::searchChanges() &&
        last.size == config.fontSize && last.outline == outline &&
        last.name == config.fontFilePath) {
        last.atlas->_lastAsked = ++g_asks;
        return last.atlas;
    }
    FontAtlas* atlas = find(ttfKey(config));
    if (atlas) remember(config, atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    if (FontAtlas* known = findTTF(config)) return known;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    FontAtlas* atlas = makeTTF(config, path, std::max(config.outlineSize, 0), ttfKey(config));
    if (atlas) remember(config, atlas);
    return atlas;
}

// Size plus twice the outline is checked against the page before the face is loaded, in long long
// so the sum cannot overflow int: size 60 with outline 3 needs 66 pixels.
FontAtlas* FontAtlasCache::makeTTF(const TTFConfig& config, const std::string& path, int outline,
                                   const std::string& key) {
    // A glyph of a size beyond a page could never be placed: refused before any is rendered.
    if (static_cast<long long>(config.fontSize) + 2LL * outline > FontAtlas::kPageSize) {
        log("font \"%s\": size %d with outline %d does not fit an atlas page of %d pixels",
            config.fontFilePath.c_str(), config.fontSize, outline, FontAtlas::kPageSize);
        return nullptr;
    }
    // The face is held by a unique_ptr, so each early return below frees it until the atlas takes
    // it.
    std::unique_ptr<FontFreeType> face(FontFreeType::create(path, config.fontSize, outline));
    if (!face) return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas();
    if (!atlas) return nullptr;
    atlas->_key = key;
    atlas->_fontPath = face->getPath();
    atlas->_fontSize = config.fontSize;
    atlas->_lineHeight = static_cast<float>(face->getLineHeight());
    atlas->_face = std::move(face);
    // The first page is there from the start: a label takes its texture (and with it the blend
    // function of its coverage, which is not premultiplied) before its first glyph is made.
    if (!atlas->addPage()) {
        delete atlas;
        return nullptr;
    }
    add(atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    // The image offset is part of the key, printed with to_string's six decimals, so one file at
    // two offsets makes two atlases.
    const std::string key =
        "fnt:" + path + ":" + std::to_string(imageOffset.x) + "," + std::to_string(imageOffset.y);
    if (FontAtlas* shared = find(key)) return shared;
    const std::string text = fntFile.empty() ? std::string() : files->getStringFromFile(path);
    if (text.empty()) {
        log("BMFont file \"%s\" is missing or empty", fntFile.c_str());
        return nullptr;
    }
    // -1 marks that no common line has been read yet; the value is checked again after the loop.
    int lineHeight = -1;
    std::map<int, std::string> pageFiles;  // by page id
    std::unordered_map<char32_t, FontLetterDefinition> letters;
    std::unordered_map<uint64_t, int> kerning;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    const auto refuse = [&](const char* why) -> FontAtlas* {
        log("BMFont file \"%s\" is damaged (line %d): %s", fntFile.c_str(), lineNumber, why);
        return nullptr;
    };
    // Tags other than common, page, char and kerning are skipped, and any damaged line refuses the
    // whole file.
    while (std::getline(lines, raw)) {
        ++lineNumber;
        const FntLine line = splitFntLine(raw);
        if (line.tag == "common") {
            if (!line.number("lineHeight", &lineHeight) || lineHeight <= 0)
                return refuse("no line height");
        } else if (line.tag == "page") {
            int id = -1;
            const auto file = line.fields.find("file");
            if (!line.number("id", &id) || file == line.fields.end() || file->second.empty())
                return refuse("a page without id or file");
            // Page ids run from 0 to kMaxFntPages−1; a repeated id keeps its last file.
            if (id < 0 || id >= kMaxFntPages) return refuse("a page id out of range");
            pageFiles[id] = file->second;
        } else if (line.tag == "char") {
            int id, x, y, w, h, xo, yo, adv, page = 0;
            // 0x10FFFF is the largest Unicode code point.
            if (!line.number("id", &id) || !line.number("x", &x) || !line.number("y", &y) ||
                !line.number("width", &w) || !line.number("height", &h) ||
                !line.number("xoffset", &xo) || !line.number("yoffset", &yo) ||
                !line.number("xadvance", &adv) || id < 0 || id > 0x10FFFF || w < 0 || h < 0 ||
                x < 0 || y < 0)
                return refuse("a character without its numbers");
            // page is optional and stays 0 when absent.
            line.number("page", &page);
            if (page < 0 || page >= kMaxFntPages) return refuse("a character on no page");
            FontLetterDefinition d;
            d.textureID = page;
            // Texture coordinates are shifted by the image offset.
            d.U = static_cast<float>(x) + imageOffset.x;
            d.V = static_cast<float>(y) + imageOffset.y;
            d.width = static_cast<float>(w);
            d.height = static_cast<float>(h);
            d.offsetX = static_cast<float>(xo);
            d.offsetY = static_cast<float>(yo);
            d.xAdvance = adv;
            d.validDefinition = true;
            // A repeated char id replaces the earlier definition.
            letters[static_cast<char32_t>(id)] = d;
        } else if (line.tag == "kerning") {
            int first, second, amount;
            if (!line.number("first", &first) || !line.number("second", &second) ||
                !line.number("amount", &amount) || first < 0 || second < 0)
                return refuse("a kerning pair without its numbers");
            // Negative amounts are kept, and a repeated pair keeps its last amount.
            kerning[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
        }
    }
    if (lineHeight <= 0) return refuse("no common line");
    // Map keys are sorted and unique, so a first key of 0 and a last of n−1 mean the ids are
    // exactly 0 to n−1. Ids 0, 1 and 3 give a last of 3 against n−1 = 2 and are refused.
    if (pageFiles.empty() || pageFiles.begin()->first != 0) return refuse("no page 0");
    if (pageFiles.rbegin()->first != static_cast<int>(pageFiles.size()) - 1)
        return refuse("pages not numbered one after another");
    // Letters on a page the file does not name have no image: they are left out.
    const auto dropped = std::erase_if(letters, [&](const auto& letter) {
        return letter.second.textureID >= static_cast<int>(pageFiles.size());
    });
    if (dropped)
        log("BMFont file \"%s\": %zu characters on pages it does not name are left out",
            fntFile.c_str(), static_cast<size_t>(dropped));
    std::vector<Texture2D*> textures;
    // Every page image must load before the atlas is made. Pages resolve relative to the .fnt
    // file's folder and load in id order, so a page's index equals its textureID.
    for (const auto& [id, file] : pageFiles) {
        const std::string pagePath = folderOf(path) + file;
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(pagePath);
        if (!texture) {
            log("BMFont file \"%s\": page image \"%s\" does not load", fntFile.c_str(),
                pagePath.c_str());
            return nullptr;
        }
        textures.push_back(texture);
    }
    auto* atlas = new (std::nothrow) FontAtlas();
    if (!atlas) return nullptr;
    atlas->_key = key;
    atlas->_lineHeight = static_cast<float>(lineHeight);
    atlas->_letters = std::move(letters);
    atlas->_kerning = std::move(kerning);
    for (Texture2D* texture : textures) {
        // Each page is retained here and released by the atlas's destructor.
        texture->retain();
        atlas->_pages.push_back(texture);
    }
    add(atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0) return nullptr;
    char address[32];
    // The texture's address stands for it in the key, so requests share an atlas only for the same
    // texture object with the same item size and start.
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(texture));
    const std::string key = std::string("map:") + address + ":" + std::to_string(itemWidth) + ":" +
                            std::to_string(itemHeight) + ":" + std::to_string(startChar);
    if (FontAtlas* shared = find(key)) return shared;
    const Size size = texture->getContentSize();
    // Only whole cells count: a 256×128 texture of 16×32 items gives 16 per row, 4 per column and
    // 64 characters.
    const int perRow = static_cast<int>(size.width) / itemWidth;
    const int perColumn = static_cast<int>(size.height) / itemHeight;
    auto* atlas = new (std::nothrow) FontAtlas();
    if (!atlas) return nullptr;
    atlas->_key = key;
    atlas->_lineHeight = static_cast<float>(itemHeight);
    atlas->_itemWidth = itemWidth;
    atlas->_itemHeight = itemHeight;
    // Kept at least 1 so the index arithmetic never divides by zero. A texture narrower or shorter
    // than one item gives a count of 0, and no character is placed.
    atlas->_itemsPerRow = std::max(perRow, 1);
    atlas->_itemCount = perRow * perColumn;
    atlas->_startChar = startChar;
    texture->retain();
    atlas->_pages.push_back(texture);
    add(atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth,
                                               int itemHeight, int startChar) {
    if (charMapFile.empty()) return nullptr;
    // A texture that does not load comes back null and is refused by the next overload.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    return getFontAtlasCharMap(texture, itemWidth, itemHeight, startChar);
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
    if (plistFile.empty()) return nullptr;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    const ValueMap dict = files->getValueMapFromFile(path);
    const auto value = [&](const char* key) {
        const auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    // Only version 1 is read, and the image file resolves relative to the plist's folder.
    if (value("version").asInt() != 1) {
        log("character map \"%s\": unsupported version", plistFile.c_str());
        return nullptr;
    }
    const std::string image = folderOf(path) + value("textureFilename").asString();
    return getFontAtlasCharMap(image, value("itemWidth").asInt(), value("itemHeight").asInt(),
                               value("firstChar").asInt());
}

}  // namespace cocos2d
