/*
 * Builds a text node from font-atlas glyphs and queues those glyphs for drawing. The factories
 * make a label, pick its font (system font, TrueType file, bitmap font or character map) through
 * useAtlas, and set its text. Each setter that changes text, font or layout reruns updateContent.
 * That lays the code points out into lines, sets the content size, stores each letter's centre in
 * _letters, and then moves the letter sprites a script has taken. draw turns _letters into quads
 * grouped by atlas page and queues a shadow pass, a glow pass and the text pass; renderGlyphPixels
 * rasterises the same placement on the CPU instead.
 */
#include "2d/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "2d/FontFreeType.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainScope.h"
#include "base/ccUTF8.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

// Runs the shared init and then the factory's own step on a label made without throwing. The label
// is autoreleased only when both succeed; otherwise it is deleted, so a failed factory returns
// null and leaves nothing behind.
template <class Init>
Label* make(Init&& init) {
    auto* label = new (std::nothrow) Label();
    if (label && label->init() && init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// The whole pixel size of a system font: rounded, and held at the int range's ends (a size past
// it is then refused as too large for an atlas page, as a TrueType size is).
int systemFontPixels(float fontSize) { return heldToInt(std::round(fontSize)); }

// Code points of UTF-16 text (a lone surrogate stays as it is).
std::u32string toUtf32(const std::u16string& text) {
    // Walks the UTF-16 units and joins a high surrogate followed by a low one into one code point:
    // 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Every other unit,
    // unpaired surrogates included, is copied as its own value, so the output is never longer than
    // the input.
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The spaces a line may wrap after are space, tab and the ideographic space. Newlines are handled
// by layout itself, and any other character counts as part of a word.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// One colour channel over another.
GLubyte times(GLubyte a, GLubyte b) { return static_cast<GLubyte>(a * b / 255); }

// The colour with its channels under the tint and its alpha under the opacity.
Color4B under(const Color4B& color, const Color3B& tint, GLubyte opacity) {
    // Channels are scaled by integer division, which truncates: a channel of 128 under a tint of
    // 128 gives 16384 / 255 = 64.
    return Color4B(times(color.r, tint.r), times(color.g, tint.g), times(color.b, tint.b),
                   times(color.a, opacity));
}

// The colour with its channels under its own alpha.
Color4B premultiplied(const Color4B& c) {
    // Used for image fonts whose pages hold premultiplied alpha, so that a vertex colour fades
    // with its alpha as the texels do.
    return Color4B(times(c.r, c.a), times(c.g, c.a), times(c.b, c.a), c.a);
}

// Cuts an upright quad to [0, right] x [0, top] (a bound of 0: none on that side), its texture
// coordinates with it; false when nothing of it is left.
bool cutQuad(V3F_C4B_T2F_Quad* quad, float right, float top) {
    // The quad must be upright: its x span comes from bl and br, its y span from bl and tl, and an
    // empty or inverted span drops it. The left and bottom edges are always held at 0; the right
    // and top edges only when their bound is above 0.
    const float x0 = quad->bl.vertices.x, x1 = quad->br.vertices.x;
    const float y0 = quad->bl.vertices.y, y1 = quad->tl.vertices.y;
    if (x1 <= x0 || y1 <= y0) return false;
    const float left = std::max(x0, 0.0f), bottom = std::max(y0, 0.0f);
    const float rightCut = right > 0 ? std::min(x1, right) : x1;
    const float topCut = top > 0 ? std::min(y1, top) : y1;
    // Nothing is left when the kept edges meet or cross, as for a quad lying wholly to the right
    // of the right bound.
    if (rightCut <= left || topCut <= bottom) return false;
    const float u0 = quad->bl.texCoords.u, u1 = quad->br.texCoords.u;
    const float v0 = quad->bl.texCoords.v, v1 = quad->tl.texCoords.v;
    // Texture coordinates are interpolated linearly over the cut. A quad from x = 10 to 30 with u
    // from 0.2 to 0.4, cut at right = 20, keeps u from 0.2 to 0.2 + 0.2 * 10 / 20 = 0.3.
    const auto u = [&](float x) { return u0 + (u1 - u0) * (x - x0) / (x1 - x0); };
    const auto v = [&](float y) { return v0 + (v1 - v0) * (y - y0) / (y1 - y0); };
    quad->bl.vertices.x = quad->tl.vertices.x = left;
    quad->br.vertices.x = quad->tr.vertices.x = rightCut;
    quad->bl.vertices.y = quad->br.vertices.y = bottom;
    quad->tl.vertices.y = quad->tr.vertices.y = topCut;
    quad->bl.texCoords.u = quad->tl.texCoords.u = u(left);
    quad->br.texCoords.u = quad->tr.texCoords.u = u(rightCut);
    quad->bl.texCoords.v = quad->br.texCoords.v = v(bottom);
    quad->tl.texCoords.v = quad->tr.texCoords.v = v(topCut);
    return true;
}

}  // namespace

// A label is placed by its middle.
Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// Each letter sprite holds one retain, taken by getLetter. Atlases go back through
// FontAtlasCache::letGo, which pairs the retain taken in useAtlas or systemOutlineAtlas. The
// outline program states are released because glyphState retained them.
Label::~Label() {
    for (auto& [index, sprite] : _letterSprites) sprite->release();
    if (_fontAtlas) FontAtlasCache::letGo(_fontAtlas);
    if (_outlineAtlas) FontAtlasCache::letGo(_outlineAtlas);
    if (_outlineState) _outlineState->release();
    if (_outlineShadowState) _outlineShadowState->release();
}

// Reports the tag and the UTF-8 text last given to setString, even when that text was not valid
// UTF-8.
std::string Label::getDescription() const {
    return "<Label | Tag = " + std::to_string(_tag) + ", Label = '" + _utf8Text + "'>";
}

// Makes a label with no text on the default system font. The factory step cannot fail, so only the
// shared init decides the result.
Label* Label::create() {
    return make([](Label* l) {
        l->resetSystemFont();
        return true;
    });
}

// The fields are filled before resetSystemFont, so the atlas is asked for with the final font and
// size. setString comes last, so the text is laid out with every setting in place. holdDimensions
// also makes the given width the wrapping width.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return make([&](Label* l) {
        l->_systemFont = font;
        l->_systemFontSize = fontSize;
        l->holdDimensions(dimensions);
        l->_hAlignment = hAlignment;
        l->_vAlignment = vAlignment;
        l->resetSystemFont();
        l->setString(text);
        return true;
    });
}

// Fails, and the label is deleted, when the face has neither a cached atlas nor a file, or when
// its atlas cannot be made. The size reaches the config through heldToInt, so a size beyond the
// int range is held at the range's end.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    return make([&](Label* l) {
        // A face whose atlas is made needs no look at its file: the label draws from the atlas.
        const TTFConfig config(fontFile, heldToInt(fontSize));
        if (!FontAtlasCache::findTTF(config) && !FileUtils::getInstance()->isFileExist(fontFile)) {
            log("Label::createWithTTF - font file \"%s\" not found", fontFile.c_str());
            return false;
        }
        l->holdDimensions(dimensions);
        l->_hAlignment = hAlignment;
        l->_vAlignment = vAlignment;
        if (!l->setTTFConfig(config)) return false;
        l->setString(text);
        return true;
    });
}

// The int width becomes the wrapping width as a float. A value of 0 leaves lines unwrapped until
// dimensions are set.
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text,
                            TextHAlignment hAlignment, int maxLineWidth) {
    return make([&](Label* l) {
        l->_hAlignment = hAlignment;
        l->_maxLineWidth = static_cast<float>(maxLineWidth);
        if (!l->setTTFConfig(config)) return false;
        l->setString(text);
        return true;
    });
}

// The image offset is passed to the cache along with the file. The label fails when the two give
// no atlas.
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth,
                               const Vec2& imageOffset) {
    return make([&](Label* l) {
        l->_hAlignment = hAlignment;
        l->_maxLineWidth = static_cast<float>(maxLineWidth);
        if (!l->setBMFontFilePath(fntFile, imageOffset)) return false;
        l->setString(text);
        return true;
    });
}

// Fails when the cache gives no character-map atlas for this texture, cell size and first
// character.
Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    return make(
        [&](Label* l) { return l->setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

// Same as the texture overload, but the cache loads the image from the file.
Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    return make(
        [&](Label* l) { return l->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

// Here the whole character map is described by the plist file.
Label* Label::createWithCharMap(const std::string& plistFile) {
    return make([&](Label* l) { return l->setCharMap(plistFile); });
}

// ---- fonts

bool Label::useAtlas(FontAtlas* atlas, LabelType type) {
    // A null atlas fails and leaves the label unchanged, so a failed font switch keeps the old
    // font.
    if (!atlas) return false;
    // A line height set stands while the font stays; another font brings its own.
    if (atlas != _fontAtlas || type != _labelType) _lineHeight = 0;
    // The new atlas is retained before the old one is let go. When both are the same atlas,
    // letting go first could drop its last hold while it is still needed.
    atlas->retain();
    if (_fontAtlas) FontAtlasCache::letGo(_fontAtlas);
    _fontAtlas = atlas;
    _labelType = type;
    // setTexture may set the blend function from the page. A function a script set through
    // setBlendFunc is put back over it.
    const BlendFunc blend = _blendFunc;
    setTexture(atlas->getTexture(0));
    if (_blendFuncSet) _blendFunc = blend;
    // An image font of premultiplied pages takes its colour premultiplied by its opacity.
    const Texture2D* page = atlas->getTexture(0);
    // Only bitmap fonts and character maps with premultiplied pages take opacity-modified colour.
    // FreeType glyphs are coverage drawn in the text colour.
    setOpacityModifyRGB(type != LabelType::TTF && type != LabelType::STRING_TEXTURE && page &&
                        page->hasPremultipliedAlpha());
    // The label is laid out again because the atlas brings its own letter definitions, advances
    // and line height.
    updateContent();
    return true;
}

// Marks the function as set, so useAtlas keeps it across later font changes.
void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    _blendFuncSet = true;
}

void Label::resetSystemFont() {
    // The font name is resolved to a path and the size rounded to whole pixels before the cache is
    // asked.
    const std::string path = FontFreeType::resolveFontName(_systemFont);
    FontAtlas* atlas =
        FontAtlasCache::getFontAtlasTTF(TTFConfig(path, systemFontPixels(_systemFontSize)));
    // When no atlas can be had, the label still becomes a system-font label, now with no atlas.
    // Layout then finds no letters and no lines, and draw queues nothing.
    if (!useAtlas(atlas, LabelType::STRING_TEXTURE)) {
        if (_fontAtlas) FontAtlasCache::letGo(_fontAtlas);
        _fontAtlas = nullptr;
        _labelType = LabelType::STRING_TEXTURE;
        updateContent();
    }
}

bool Label::setTTFConfig(const TTFConfig& config) {
    // On failure the old font and config stay in place.
    if (!useAtlas(FontAtlasCache::getFontAtlasTTF(config), LabelType::TTF)) return false;
    _fontConfig = config;
    // An outline size above 0 in the config turns the outline effect on, so a config that carries
    // an outline shows it without a call to enableOutline.
    if (config.outlineSize > 0) _currLabelEffect = LabelEffect::OUTLINE;
    updateContent();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    if (!useAtlas(FontAtlasCache::getFontAtlasFNT(fntFile, imageOffset), LabelType::BMFONT))
        return false;
    // The path is stored only after the atlas was found.
    _bmFontPath = fntFile;
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // Switches to the character-map atlas for the texture, or fails and keeps the current font.
    return useAtlas(
        FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
        LabelType::CHARMAP);
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                       int startCharMap) {
    // Same switch, with the image loaded from a file.
    return useAtlas(
        FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
        LabelType::CHARMAP);
}

bool Label::setCharMap(const std::string& plistFile) {
    // Same switch, with the map described by a plist file.
    return useAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile), LabelType::CHARMAP);
}

void Label::setSystemFontName(const std::string& fontName) {
    // Work is skipped only when the name is unchanged and the label already uses a system font.
    // Setting the current name on a TrueType, bitmap or character-map label therefore still
    // switches it to the system font.
    if (fontName == _systemFont && _labelType == LabelType::STRING_TEXTURE) return;
    _systemFont = fontName;
    resetSystemFont();
}

void Label::setSystemFontSize(float fontSize) {
    // Uses the same rule as the name, with an exact float comparison. Sizes that round to the same
    // whole pixels ask for the same atlas again.
    if (fontSize == _systemFontSize && _labelType == LabelType::STRING_TEXTURE) return;
    _systemFontSize = fontSize;
    resetSystemFont();
}

void Label::requestSystemFontRefresh() {
    // Remakes the system-font atlas from the current name and size; labels on other fonts are left
    // alone.
    if (_labelType == LabelType::STRING_TEXTURE) resetSystemFont();
}

// ---- text and layout settings

void Label::setString(const std::string& text) {
    // The UTF-8 text is stored first, whether or not it converts.
    _utf8Text = text;
    std::u16string utf16;
    if (!StringUtils::UTF8ToUTF16(text, utf16)) {
        log("Label::setString - the text is not UTF-8; the label keeps its letters");
    } else {
        // _utf16Length and the code points change together, and only on valid input. When the text
        // is rejected, the relayout below runs on the old code points.
        _utf16Length = utf16.size();
        _utf32Text = toUtf32(utf16);
    }
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // An unchanged alignment skips the relayout.
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Uses the same exact-equality skip. holdDimensions then replaces the wrapping width with the
    // new width, 0 included.
    if (width == _dimensions.width && height == _dimensions.height) return;
    holdDimensions(Size(width, height));
    updateContent();
}

void Label::holdDimensions(const Size& dimensions) {
    // A width of 0 also clears the wrapping width, so lines stop wrapping until setMaxLineWidth
    // sets a new one.
    _dimensions = dimensions;
    _maxLineWidth = dimensions.width;  // the width wraps the lines
}

void Label::setMaxLineWidth(float maxLineWidth) {
    // The width of the dimensions, while they have one, is the line width.
    if (_dimensions.width > 0 || maxLineWidth == _maxLineWidth) return;
    // Only reached when no dimensions width is set, so this value is the width layout wraps at.
    _maxLineWidth = maxLineWidth;
    updateContent();
}

void Label::setLineHeight(float lineHeight) {
    if (_labelType == LabelType::STRING_TEXTURE) {
        log("Label::setLineHeight - not supported by system-font labels");
        return;
    }
    // A height of 0 or below makes layout and getLineHeight fall back to the atlas's own line
    // height.
    _lineHeight = lineHeight;
    updateContent();
}

int Label::getStringNumLines() const {
    // Font labels count the lines layout made, a trailing empty line included, so "a\n" gives 2.
    if (_labelType != LabelType::STRING_TEXTURE) return static_cast<int>(_lines.size());
    if (_utf32Text.empty()) return 0;
    // The range stops one short of the end, so a line feed in the last place is not counted: "a\n"
    // gives 1 and "a\n\nb" gives 3. The range is valid because the text was checked non-empty
    // above.
    const auto feeds = std::count(_utf32Text.begin(), _utf32Text.end() - 1, U'\n');
    return static_cast<int>(feeds) + 1;
}

float Label::getLineHeight() const {
    // System-font labels report 0, matching setLineHeight's refusal. On other fonts a set height
    // wins over the atlas's height.
    if (_labelType == LabelType::STRING_TEXTURE) return 0;
    if (_lineHeight > 0) return _lineHeight;
    return _fontAtlas ? _fontAtlas->getLineHeight() : 0;
}

void Label::setAdditionalKerning(float space) {
    // The spacing is added after every letter, including the last one on a line, so it widens each
    // line's measured width.
    _additionalKerning = space;
    updateContent();
}

void Label::setClipMarginEnabled(bool enabled) {
    // Only TrueType labels clip their margins, but the change relays out any label.
    if (enabled == _clipEnabled) return;
    _clipEnabled = enabled;
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    // When on, an overflowing line breaks at the letter that overflows rather than at the last
    // space or ideograph.
    _lineBreakWithoutSpaces = breakWithoutSpace;
    updateContent();
}

// ---- effects

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlurRadius = blurRadius;
    // Relaid out because a system-font label's content size grows by the shadow offset; draw reads
    // the colour and blur on every frame.
    updateContent();
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // Bitmap fonts and character maps are refused.
    if (_labelType != LabelType::TTF && _labelType != LabelType::STRING_TEXTURE) {
        log("Label::enableOutline - only system-font and TrueType labels have an outline");
        return;
    }
    // A size of 0 or below does nothing on a label with no outline. On an outlined label it
    // changes only the colour, which draw reads on every frame.
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    _effectColor = outlineColor;
    _currLabelEffect = LabelEffect::OUTLINE;
    if (outlineSize <= 0) return;
    // A TrueType outline lives in the config and needs a new atlas, made only when the size
    // changes. A system font's outline size widens its content margins, so it needs a relayout.
    if (_labelType == LabelType::TTF) {
        if (_fontConfig.outlineSize != outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
    } else {
        _outlineSize = outlineSize;
        updateContent();
    }
}

void Label::enableGlow(const Color4B& glowColor) {
    // Glow applies to TrueType labels only. The font switches once to a distance-field atlas with
    // no outline. The effect and colour are set after setTTFConfig, so GLOW replaces whatever
    // effect was current.
    if (_labelType != LabelType::TTF) return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = glowColor;
}

void Label::disableEffect() {
    // A TrueType outline is dropped by reloading the config with no outline. A glow's
    // distance-field config stays; only its effect flag is cleared. The system outline atlas is
    // let go and the shadow turned off before the relayout.
    if (_currLabelEffect == LabelEffect::OUTLINE && _labelType == LabelType::TTF &&
        _fontConfig.outlineSize > 0) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    _currLabelEffect = LabelEffect::NORMAL;
    _outlineSize = 0;
    if (_outlineAtlas) FontAtlasCache::letGo(_outlineAtlas);
    _outlineAtlas = nullptr;
    _shadowEnabled = false;
    updateContent();
}

// ---- layout

void Label::updateContent() {
    // Layout comes first because updateLetterSprites reads the positions and validity that layout
    // writes.
    layout();
    updateLetterSprites();
}

void Label::layout() {
    // Rebuilds _letters with one entry per code point, _lines as index ranges with widths, the
    // content size, and each letter's position.
    const size_t n = _utf32Text.size();
    // Every letter starts invalid. Newlines stay invalid, and so does any code point the atlas
    // lacks; such letters take no width.
    _letters.assign(n, LetterInfo());
    _lines.clear();
    if (_fontAtlas) {
        for (size_t i = 0; i < n; ++i) {
            LetterInfo& info = _letters[i];
            if (_utf32Text[i] != U'\n')
                info.valid = _fontAtlas->getLetterDefinitionForChar(_utf32Text[i], &info.def);
        }
    }
    // A dimensions width takes precedence. A width of 0 or below means lines never wrap.
    const float maxWidth = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    size_t paragraph = 0;
    // Each pass handles one paragraph, up to a newline or the end of the text. The bound paragraph
    // <= n gives text ending in a newline one last empty line. For "a\n", paragraph becomes 2 = n
    // after the first line, which yields the empty line {2, 2}.
    while (_fontAtlas && n > 0 && paragraph <= n) {
        size_t end = paragraph;
        while (end < n && _utf32Text[end] != U'\n') ++end;
        size_t lineBegin = paragraph;
        size_t i = paragraph;
        size_t breakAt =
            0;  // where the line may wrap last: after spaces, at an ideograph (0: none)
        // Holds the line's width up to breakAt, with the spaces just before it left out.
        float widthAtBreak = 0;
        float x = 0;
        bool any = false;
        bool inSpaces = false;
        char32_t previous = 0;
        while (i < end) {
            const LetterInfo& info = _letters[i];
            const char32_t ch = _utf32Text[i];
            if (!info.valid) {
                ++i;
                continue;
            }
            // Kerning applies only between two letters shown on the same line; skipped invalid
            // letters do not break the pair.
            const float kern = any ? static_cast<float>(_fontAtlas->getKerning(previous, ch)) : 0;
            const float advance = static_cast<float>(info.def.xAdvance);
            // An ideograph is a word of its own: a line may wrap before and after it.
            if (any && !isSpace(ch) && !inSpaces &&
                (StringUtils::isCJKUnicode(ch) || StringUtils::isCJKUnicode(previous))) {
                breakAt = i;
                widthAtBreak = x;
            }
            // Only a non-space letter that is not first on its line can overflow. Spaces therefore
            // hang past the edge, and a single letter wider than the line still gets a line of its
            // own.
            if (maxWidth > 0 && any && !isSpace(ch) && x + kern + advance > maxWidth) {
                // Example: width 50, advances of 10, text "abc de". The space at index 3 sets
                // widthAtBreak to 30 and breakAt to 4. "d" reaches exactly 50, and "e" would reach
                // 60, so the line becomes {0, 4, 30} and i goes back to 4 to measure "de" afresh.
                if (!_lineBreakWithoutSpaces && breakAt > lineBegin) {
                    _lines.push_back({lineBegin, breakAt, widthAtBreak});
                    i = breakAt;
                } else {
                    // A hard break: the overflowing letter opens the next line.
                    _lines.push_back({lineBegin, i, x});
                }
                lineBegin = i;
                x = 0;
                any = inSpaces = false;
                breakAt = 0;
                // Continues without advancing i, so the letter at the new line start is measured
                // on that line.
                continue;
            }
            if (isSpace(ch)) {
                // Only the first space of a run records the width, so a wrapped line's trailing
                // spaces are not counted. breakAt moves past the last space, so the next line does
                // not start with one.
                if (!inSpaces) widthAtBreak = x;
                inSpaces = true;
                breakAt = i + 1;
            } else {
                inSpaces = false;
            }
            x += kern + advance + _additionalKerning;
            any = true;
            previous = ch;
            ++i;
        }
        // The last line of a paragraph keeps its full width, trailing spaces included.
        _lines.push_back({lineBegin, end, x});
        paragraph = end + 1;
    }
    if (n == 0) _lines.clear();

    float textWidth = 0;
    for (const Line& line : _lines) textWidth = std::max(textWidth, line.width);
    const float lineHeight =
        _lineHeight > 0 ? _lineHeight : (_fontAtlas ? _fontAtlas->getLineHeight() : 0);
    float textHeight = lineHeight * static_cast<float>(_lines.size());
    // Of a font's glyphs, only the lines that fit a height that is set show (the first always
    // does); those are aligned.
    size_t shown = _lines.size();
    if (_labelType != LabelType::STRING_TEXTURE && _dimensions.height > 0 && lineHeight > 0 &&
        textHeight > _dimensions.height) {
        shown = std::max<size_t>(static_cast<size_t>(_dimensions.height / lineHeight), 1);
        textHeight = lineHeight * static_cast<float>(shown);
        for (size_t l = shown; l < _lines.size(); ++l)
            for (size_t i = _lines[l].begin; i < _lines[l].end; ++i) _letters[i].valid = false;
    }
    // Set dimensions fix the box; otherwise the box fits the widest line and the shown lines.
    const Size text(_dimensions.width > 0 ? _dimensions.width : textWidth,
                    _dimensions.height > 0 ? _dimensions.height : textHeight);
    // A system font's text sits inside the margins of its outline and shadow: the outline's on
    // every side, the shadow's on the side it is cast to.
    Size size = text;
    Vec2 inset;  // of the text from the left and from the top
    if (_labelType == LabelType::STRING_TEXTURE && !_lines.empty()) {
        const auto outline = static_cast<float>(_outlineSize);
        const Size shadow = _shadowEnabled ? _shadowOffset : Size::ZERO;
        // Example: outline 2 with shadow offset (3, -4) grows the size by 7 and 8, and the inset
        // is (2, 2). Offset (-3, 4) gives the same growth but an inset of (5, 6), which moves the
        // text away from the side the shadow falls on.
        size.width += 2.0f * outline + std::fabs(shadow.width);
        size.height += 2.0f * outline + std::fabs(shadow.height);
        inset =
            Vec2(outline + std::max(0.0f, -shadow.width), outline + std::max(0.0f, shadow.height));
    }
    setContentSize(size);
    // Rect is based at the bottom-left, so the text area's bottom is the height minus the top
    // inset and the text height.
    placeLetters(Rect(inset.x, size.height - inset.y - text.height, text.width, text.height),
                 textHeight);
    if (_clipEnabled && _labelType == LabelType::TTF && shown > 0)
        clipMargins(lineHeight, _lines[shown - 1]);
}

// Removes two spaces from the content height: the space above the highest glyph of the first line
// and the space below the lowest glyph of the given line. Letters then move down by the bottom
// margin only. The top margin is cut from the top of the box, which needs no shift.
void Label::clipMargins(float lineHeight, const Line& last) {
    // The first line's space above its highest glyph, the last line's below its lowest.
    auto margin = [&](const Line& line, auto measure) {
        // -1 marks that no glyph has been measured yet. A line of only invalid or empty glyphs
        // therefore gives a margin of 0 through the max below.
        float least = -1;
        for (size_t i = line.begin; i < line.end; ++i) {
            const LetterInfo& info = _letters[i];
            if (!info.valid || info.def.height <= 0) continue;
            const float m = measure(info.def);
            if (least < 0 || m < least) least = m;
        }
        return std::max(least, 0.0f);
    };
    const float top =
        margin(_lines.front(), [](const FontLetterDefinition& d) { return d.offsetY; });
    const float bottom = margin(
        last, [&](const FontLetterDefinition& d) { return lineHeight - d.offsetY - d.height; });
    Size size = getContentSize();
    size.height = std::max(0.0f, size.height - top - bottom);
    setContentSize(size);
    for (LetterInfo& info : _letters) info.position.y -= bottom;
}

void Label::placeLetters(const Rect& area, float textHeight) {
    // Positions are glyph centres, measured from the bottom-left of the content box.
    const float lineHeight =
        _lineHeight > 0 ? _lineHeight : (_fontAtlas ? _fontAtlas->getLineHeight() : 0);
    const float width = area.size.width, height = area.size.height;
    float top = area.getMaxY();
    // TOP leaves the top as is. CENTER moves it down by half the slack and BOTTOM by all of it: in
    // a box 100 high holding 40 of text, CENTER starts 30 below the top. Text taller than its box
    // gives negative slack and starts above the box.
    if (_vAlignment == TextVAlignment::CENTER) top -= (height - textHeight) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top -= height - textHeight;
    for (const Line& line : _lines) {
        float x = area.getMinX();
        // Each line is aligned across the width by its own measured width.
        if (_hAlignment == TextHAlignment::CENTER) x += (width - line.width) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) x += width - line.width;
        bool any = false;
        char32_t previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            LetterInfo& info = _letters[i];
            if (!info.valid) continue;
            const char32_t ch = _utf32Text[i];
            // Kerning and spacing follow layout's rules, so positions agree with the measured
            // widths.
            if (any) x += static_cast<float>(_fontAtlas->getKerning(previous, ch));
            // The centre is the pen x plus the glyph's offsetX and half its width. Vertically, it
            // lies below the line top by offsetY plus half the height.
            info.position = Vec2(x + info.def.offsetX + info.def.width / 2,
                                 top - info.def.offsetY - info.def.height / 2);
            x += static_cast<float>(info.def.xAdvance) + _additionalKerning;
            any = true;
            previous = ch;
        }
        // Every laid-out line takes a line height, hidden lines too; their letters are invalid and
        // skipped.
        top -= lineHeight;
    }
}

bool Label::renderGlyphPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    // Rasterises the laid-out glyphs into a top-down RGBA buffer of the content size, rounded up,
    // by copying texels from the atlas pages' CPU pixel buffers. It fails with no atlas, or when
    // the size is empty or beyond the texture limit.
    width = heldToInt(std::ceil(getContentSize().width));
    height = heldToInt(std::ceil(getContentSize().height));
    if (!_fontAtlas || width <= 0 || height <= 0 || width > Texture2D::kMaxSide ||
        height > Texture2D::kMaxSide)
        return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (const LetterInfo& info : _letters) {
        const Texture2D* page = info.valid ? _fontAtlas->getTexture(info.def.textureID) : nullptr;
        if (!page) continue;
        const std::vector<unsigned char>& texels = page->getPixels();
        const int pageWide = page->getPixelsWide();
        // A page whose pixel buffer does not match its dimensions is skipped.
        if (texels.size() != static_cast<size_t>(pageWide) * page->getPixelsHigh() * 4) continue;
        const int w = heldToInt(info.def.width), h = heldToInt(info.def.height);
        const int left = heldToInt(std::round(info.position.x - info.def.width / 2));
        // Flips y: positions count up from the bottom, while buffer rows count down from the top.
        const int top = heldToInt(
            std::round(static_cast<float>(height) - info.position.y - info.def.height / 2));
        const int u = heldToInt(info.def.U), v = heldToInt(info.def.V);
        // The loops start and stop at the buffer's edges, so glyph parts outside it are skipped.
        for (int y = std::max(0, -top); y < h && top + y < height; ++y) {
            for (int x = std::max(0, -left); x < w && left + x < width; ++x) {
                const unsigned char* in =
                    &texels[(static_cast<size_t>(v + y) * pageWide + static_cast<size_t>(u + x)) *
                            4];
                unsigned char* out =
                    &rgba[(static_cast<size_t>(top + y) * width + static_cast<size_t>(left + x)) *
                          4];
                // Neighbouring glyphs may overlap: keep the stronger coverage.
                for (int c = 0; c < 4; ++c) out[c] = std::max(out[c], in[c]);
            }
        }
    }
    return true;
}

bool Label::isLetter(const Node* child) const {
    // A linear search over the held letter sprites.
    return std::any_of(_letterSprites.begin(), _letterSprites.end(),
                       [child](const auto& letter) { return letter.second == child; });
}

void Label::addChild(Node* child, int localZOrder, int tag) {
    // Letter sprites go through SpriteBatchNode's addChild. Any other node is added as a plain
    // Node child, bypassing the batch node's handling.
    if (isLetter(child))
        SpriteBatchNode::addChild(child, localZOrder, tag);
    else
        Node::addChild(child, localZOrder, tag);
}

void Label::addChild(Node* child, int localZOrder, const std::string& name) {
    if (isLetter(child))
        SpriteBatchNode::addChild(child, localZOrder, name);
    else
        Node::addChild(child, localZOrder, name);
}

Sprite* Label::getLetter(int letterIndex) {
    // Returns null for system-font labels, out-of-range indices and invalid letters: newlines,
    // code points the atlas lacks, and letters of hidden lines.
    if (_labelType == LabelType::STRING_TEXTURE || !_fontAtlas || letterIndex < 0 ||
        static_cast<size_t>(letterIndex) >= _letters.size() || !_letters[letterIndex].valid)
        return nullptr;
    const auto known = _letterSprites.find(letterIndex);
    // A sprite still parented to this label is handed back as it is. One that a script removed is
    // replaced by a new sprite.
    if (known != _letterSprites.end() && known->second->getParent() == this) return known->second;
    const LetterInfo& info = _letters[letterIndex];
    // The new sprite shows the letter's atlas rect and is placed at the letter's centre.
    Sprite* sprite =
        Sprite::createWithTexture(_fontAtlas->getTexture(info.def.textureID),
                                  Rect(info.def.U, info.def.V, info.def.width, info.def.height));
    if (!sprite) return nullptr;
    sprite->setPosition(info.position);
    SpriteBatchNode::addChild(sprite, sprite->getLocalZOrder(), sprite->getName());
    // The letter replaced may hold this label; the new one lives through the frame's pool.
    RetainScope<Label> hold(this);
    // The map holds one retain for each sprite, released when the sprite is replaced or in the
    // destructor.
    sprite->retain();
    if (known != _letterSprites.end()) {
        known->second->release();
        known->second = sprite;
    } else {
        _letterSprites.emplace(letterIndex, sprite);
    }
    return sprite;
}

void Label::updateLetterSprites() {
    // Sprites detached from the label are left alone. Each relayout hides sprites whose letter is
    // no longer valid and resets the texture, rect and position of the rest. A position a script
    // set on a letter is therefore overwritten by any change that relays out.
    for (auto& [index, sprite] : _letterSprites) {
        if (sprite->getParent() != this) continue;
        const bool shown = _fontAtlas && static_cast<size_t>(index) < _letters.size() &&
                           _letters[static_cast<size_t>(index)].valid;
        sprite->setVisible(shown);
        if (!shown) continue;
        const LetterInfo& info = _letters[static_cast<size_t>(index)];
        sprite->setTexture(_fontAtlas->getTexture(info.def.textureID));
        sprite->setTextureRect(Rect(info.def.U, info.def.V, info.def.width, info.def.height));
        sprite->setPosition(info.position);
    }
}

// ---- drawing

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Visits the label as a plain Node, so its drawing comes from draw below.
    Node::visit(renderer, parentTransform, parentFlags);
}

// The shadow's glyphs spread over the blur radius: copies at the taps of a disc of that radius,
// each faint enough that the copies together cover an inner pixel as densely as the shadow's own
// alpha (nearly: a full one stays a shade short of opaque), while pixels towards the rim are
// reached by fewer copies and fade out.
std::map<int, std::vector<V3F_C4B_T2F_Quad>> Label::blurredShadow(
    const std::map<int, std::vector<V3F_C4B_T2F_Quad>>& pages, GLubyte alpha, int radius) {
    // Radius 1 gives steps 1, spacing 1 and five taps. Radius 6 gives steps 3, spacing 2 and 29
    // taps.
    const int steps = std::min(radius, 3);  // taps each way from the centre
    const float spacing = static_cast<float>(radius) / static_cast<float>(steps);
    std::vector<Vec2> taps;
    for (int y = -steps; y <= steps; ++y)
        for (int x = -steps; x <= steps; ++x)
            if (x * x + y * y <= steps * steps)
                taps.emplace_back(static_cast<float>(x) * spacing, static_cast<float>(y) * spacing);
    // N copies of alpha e laid over each other cover 1 - (1 - e)^N, so e is solved from the wanted
    // coverage. With a whole alpha of 1, each copy would be opaque and the rim would not fade.
    // Example: full alpha over five taps gives whole 0.98 and each = 1 - 0.02^(1/5) ≈ 0.543, a tap
    // alpha of 138.
    const float whole = std::min(static_cast<float>(alpha) / 255.0f, 0.98f);
    const float each = 1.0f - std::pow(1.0f - whole, 1.0f / static_cast<float>(taps.size()));
    const auto tapAlpha = static_cast<GLubyte>(std::lround(255.0f * each));
    std::map<int, std::vector<V3F_C4B_T2F_Quad>> out;
    for (const auto& [page, quads] : pages) {
        std::vector<V3F_C4B_T2F_Quad>& spread = out[page];
        // The output holds one copy of every quad per tap, grouped tap by tap.
        spread.reserve(quads.size() * taps.size());
        for (const Vec2& tap : taps)
            for (V3F_C4B_T2F_Quad quad : quads) {
                for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
                    v->vertices.x += tap.x;
                    v->vertices.y += tap.y;
                    // Each copy takes the tap alpha in place of its vertex alpha; its RGB stays as
                    // it was.
                    v->colors.a = tapAlpha;
                }
                spread.push_back(quad);
            }
    }
    return out;
}

bool Label::drawsOutline() const {
    // Bitmap fonts and character maps never draw an outline.
    if (_currLabelEffect != LabelEffect::OUTLINE) return false;
    if (_labelType == LabelType::TTF) return _fontConfig.outlineSize > 0;
    return _labelType == LabelType::STRING_TEXTURE && _outlineSize > 0;
}

FontAtlas* Label::systemOutlineAtlas() {
    // Asks for the outlined atlas of the same resolved font and pixel size. A different atlas is
    // retained before the old one is let go, and it is held until disableEffect or the destructor.
    // The result is null when the cache has none.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(
        TTFConfig(FontFreeType::resolveFontName(_systemFont), systemFontPixels(_systemFontSize),
                  GlyphCollection::DYNAMIC, nullptr, false, _outlineSize));
    if (atlas != _outlineAtlas) {
        if (atlas) atlas->retain();
        if (_outlineAtlas) FontAtlasCache::letGo(_outlineAtlas);
        _outlineAtlas = atlas;
    }
    return _outlineAtlas;
}

std::map<int, std::vector<V3F_C4B_T2F_Quad>> Label::glyphQuads(const Color4B& color,
                                                               const Vec2& offset,
                                                               FontAtlas* atlas) const {
    // Builds one quad for each drawable letter, coloured and offset for one pass and grouped by
    // atlas page in page order. atlas must not be null.
    std::map<int, std::vector<V3F_C4B_T2F_Quad>> pages;
    // A system font draws its text into its box: what overflows a dimension that is set is cut.
    const bool cut = _labelType == LabelType::STRING_TEXTURE &&
                     (_dimensions.width > 0 || _dimensions.height > 0);
    // The cut bounds are the content box edges, with 0 (no cut) on a side that has no dimension
    // set.
    const float right = _dimensions.width > 0 ? getContentSize().width : 0;
    const float top = _dimensions.height > 0 ? getContentSize().height : 0;
    for (size_t i = 0; i < _letters.size(); ++i) {
        const LetterInfo& info = _letters[i];
        if (!info.valid || info.def.width <= 0 || info.def.height <= 0) continue;
        FontLetterDefinition def = info.def;
        // A different atlas (the system outline one) is asked for the glyph again, and its page,
        // rect and offsets replace the label's.
        if (atlas != _fontAtlas &&
            (!atlas->getLetterDefinitionForChar(_utf32Text[i], &def) || def.width <= 0))
            continue;
        const int page = def.textureID;
        Texture2D* texture = atlas->getTexture(page);
        if (!texture) continue;
        V3F_C4B_T2F_Quad quad;
        const auto sprite = _letterSprites.find(static_cast<int>(i));
        const bool child = sprite != _letterSprites.end() && sprite->second->getParent() == this;
        // A letter sprite in the label's own atlas draws as the quad shownQuadOf gives for it, and
        // is skipped when it gives none; such quads are not cut.
        if (child && atlas == _fontAtlas) {
            if (!shownQuadOf(sprite->second, &quad)) continue;
        } else {
            if (child && !sprite->second->isVisible()) continue;
            // Otherwise a child sprite's position is used, so an outline or shadow follows a moved
            // letter. A hidden sprite draws nothing.
            const Vec2 centre = child ? sprite->second->getPosition() : info.position;
            const Rect rect(def.U, def.V, def.width, def.height);
            // The quad's bottom-left is the centre minus half the glyph's size.
            quad = rectQuad(texture, rect, centre - Vec2(def.width / 2, def.height / 2), color);
            if (cut && !cutQuad(&quad, right, top)) continue;
        }
        // A letter had as a sprite shows its own colour and opacity over the label's.
        const Color4B shown =
            child ? under(color, sprite->second->getColor(), sprite->second->getOpacity()) : color;
        for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            v->vertices.x += offset.x;
            v->vertices.y += offset.y;
            v->colors = shown;
        }
        pages[page].push_back(quad);
    }
    return pages;
}

GLProgramState* Label::glyphState(bool shadow) {
    // Without an outline, returns the shared built-in label state with a white text colour; the
    // colour then comes from the vertices. With an outline, each role has its own state, retained
    // by the label and remade when the cached program is no longer the one it was made from.
    const bool outline = _fontAtlas && drawsOutline();
    if (!outline) {
        GLProgramState* state =
            GLProgramState::getOrCreateWithBuiltInName(GLProgram::SHADER_NAME_LABEL_NORMAL);
        if (state) state->setUniformVec4("u_textColor", Vec4(1, 1, 1, 1));
        return state;
    }
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_LABEL_OUTLINE);
    if (!program) return nullptr;
    GLProgramState*& held = shadow ? _outlineShadowState : _outlineState;
    if (!held || held->getGLProgram() != program) {
        GLProgramState* state = GLProgramState::create(program);
        if (!state) return nullptr;
        state->retain();
        if (held) held->release();
        held = state;
    }
    // The shadow of the text and its outline in one: its colour comes with its vertices.
    const Color4F text = shadow ? Color4F::WHITE : Color4F(_textColor);
    const Color4F effect = shadow ? Color4F::WHITE : Color4F(_effectColor);
    // The uniforms are set on every call, so colour changes show on the next draw.
    held->setUniformVec4("u_textColor", Vec4(text.r, text.g, text.b, text.a));
    held->setUniformVec4("u_effectColor", Vec4(effect.r, effect.g, effect.b, effect.a));
    return held;
}

// FreeType glyphs draw as coverage through the label programs (the outline's own state while an
// outline shows); bitmap fonts and character maps as images.
GLProgramState* Label::findDefaultGLProgramState() {
    const bool freeType = _labelType == LabelType::TTF || _labelType == LabelType::STRING_TEXTURE;
    return freeType ? glyphState(false) : SpriteBatchNode::findDefaultGLProgramState();
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Nothing is queued without a renderer, an atlas, letters or a current GL context. Node::draw
    // runs first regardless.
    if (!renderer || !_fontAtlas || _letters.empty() || !HeadlessGLContext::isAnyCurrent()) return;
    // FreeType glyphs are coverage drawn in the text colour; bitmap fonts and character maps
    // show their images' own colours.
    const bool freeType = _labelType == LabelType::TTF || _labelType == LabelType::STRING_TEXTURE;
    const GLubyte opacity = getDisplayedOpacity();
    const Color3B& tint = getDisplayedColor();
    const bool outline = freeType && drawsOutline();
    // A system font's outline comes from the outlined glyphs of the same font.
    FontAtlas* atlas =
        outline && _labelType == LabelType::STRING_TEXTURE ? systemOutlineAtlas() : _fontAtlas;
    // Falls back to the label's atlas when no outline atlas can be had.
    if (!atlas) atlas = _fontAtlas;
    // FreeType text without an outline gets its text colour under tint and opacity. Outlined text
    // carries only tint and opacity in its vertices, because its text and outline colours come
    // from uniforms. Images get the tint and opacity alone.
    const Color4B text =
        freeType && !outline ? under(_textColor, tint, opacity) : Color4B(tint, opacity);
    // Images of premultiplied alpha take their colour premultiplied too, unless a script said
    // otherwise.
    const bool premultiply = !freeType && isOpacityModifyRGB();
    // Takes a pass's quads by value and drops the pass when it has no program state. Otherwise it
    // queues one batch per page, using that page's texture, the label's global z and its blend
    // function. Premultiplying applies to every pass of an image font.
    auto queue = [&](std::map<int, std::vector<V3F_C4B_T2F_Quad>> pages, GLProgramState* state,
                     FontAtlas* from) {
        if (!state) return;
        for (auto& [page, quads] : pages) {
            if (premultiply)
                for (V3F_C4B_T2F_Quad& quad : quads)
                    for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
                        v->colors = premultiplied(v->colors);
            renderer->addQuads(_globalZOrder, from->getTexture(page)->getName(), state, _blendFunc,
                               quads.data(), quads.size(), transform);
        }
    };
    // Image fonts draw their shadow through the plain textured program; FreeType fonts go through
    // glyphState.
    GLProgramState* plain = freeType ? nullptr
                                     : GLProgramState::getOrCreateWithBuiltInName(
                                           GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (_shadowEnabled) {
        // The shadow takes its own colour in place of the label's: only a parent that cascades
        // its colour tints it.
        const Node* parent = getParent();
        const Color3B& shade = parent && parent->isCascadeColorEnabled()
                                   ? parent->getDisplayedColor()
                                   : Color3B::WHITE;
        // The label's own tint is not applied to the shadow, but its displayed opacity is.
        const Color4B shadow = under(_shadowColor, shade, opacity);
        // An outlined text casts its shadow with the outline.
        FontAtlas* caster = outline ? atlas : _fontAtlas;
        auto quads = glyphQuads(shadow, Vec2(_shadowOffset.width, _shadowOffset.height), caster);
        // The blur uses the shadow colour's alpha after opacity has been applied.
        if (_shadowBlurRadius > 0) quads = blurredShadow(quads, shadow.a, _shadowBlurRadius);
        queue(std::move(quads), freeType ? glyphState(true) : plain, caster);
    }
    if (_labelType == LabelType::TTF && _currLabelEffect == LabelEffect::GLOW) {
        // The glow: a halo of the glow colour round the glyphs, fading over a sixth of the size.
        const Color4B glow = under(_effectColor, tint, opacity);
        // The radius is a sixth of the font size, rounded, and at least 2: size 24 gives 4, size 6
        // gives 2.
        const int radius = std::max(2, static_cast<int>(std::lround(_fontConfig.fontSize / 6.0)));
        // A glow is never an outline, so glyphState(true) gives the plain label state with white
        // uniforms and the halo colour comes from the vertices.
        queue(blurredShadow(glyphQuads(glow, Vec2::ZERO, _fontAtlas), glow.a, radius),
              glyphState(true), _fontAtlas);
    }
    // The text pass uses the node's current program state, so a program a script set is used in
    // place of the default one.
    GLProgramState* state = getGLProgramState();
    queue(glyphQuads(text, Vec2::ZERO, atlas), state, atlas);
}

}  // namespace cocos2d
