#pragma once
// Text as a node: from a TrueType file, a system font name (resolved to an installed face), a
// bitmap font or a character map. The label lays out its text with its font's metrics (advances,
// kerning, line height), wraps on word boundaries at its maximum line width or the width of its
// dimensions (between characters where a word does not fit), breaks lines at "\n", aligns the
// lines inside its dimensions, and sizes itself to the result. Each visible character can be had
// as a sprite showing its glyph.
//
// Sizes: without dimensions the content is as wide as the longest line (the sum of its advances,
// kerning and additional kerning) and as tall as its lines times the line height; a dimension
// that is set replaces the measured one. Given a height, a font label shows only the lines that
// fit it (at least the first). An outline of a TrueType label widens every glyph and
// the line height by twice its size; on a system-font label an outline adds twice its size to
// both sides of the box and a shadow adds its offset, and the text is inset so that they show
// inside the box.

#include <map>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/SpriteBatchNode.h"
#include "2d/TTFConfig.h"
#include "base/Color.h"
#include "base/FontDefinition.h"
#include "math/Size.h"

namespace cocos2d {

class Sprite;
class Texture2D;

enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW };

class Label : public SpriteBatchNode {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file is missing or damaged.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                int maxLineWidth = 0);
    // Null when the .fnt file or its page image is missing or damaged.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2::ZERO);
    // Null when the image (or the property list) does not load.
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);
    ~Label() override;
    // "<Label | Tag = 3, Label = 'text'>".
    std::string getDescription() const override;

    // Font sources; false (the label unchanged) when the font does not load.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _fontConfig; }
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                    int startCharMap);
    bool setCharMap(const std::string& plistFile);
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    void requestSystemFontRefresh();
    LabelType getLabelType() const { return _labelType; }
    FontAtlas* getFontAtlas() const { return _fontAtlas; }

    // Text.
    void setString(const std::string& text);
    const std::string& getString() const { return _utf8Text; }
    // UTF-16 units, as the engine counts them.
    int getStringLength() const { return static_cast<int>(_utf16Length); }
    // A system font's text counts its line feeds (a final one opens no line; wrapping adds none);
    // the others count their laid-out lines.
    int getStringNumLines() const;

    // Layout.
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlignment, v); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    // Refused while the dimensions have a width (theirs is the line width).
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Not for system-font labels (their line height is the face's).
    void setLineHeight(float lineHeight);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpaces; }
    // A TrueType label with its margins clipped is only as tall as its glyphs: the space above
    // the first line's glyphs and below the last line's is cut off.
    void setClipMarginEnabled(bool enabled);
    bool isClipMarginEnabled() const { return _clipEnabled; }

    // Look and effects.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Color4B& getEffectColor() const { return _effectColor; }
    int getOutlineSize() const { return _outlineSize; }

    // The sprite of the letter at a character index (null for a line break, a character the font
    // lacks, or an index outside the text); the label holds it as a child.
    Sprite* getLetter(int letterIndex);
    // Lays the text out again (every setter already does).
    void updateContent();
    // The glyphs laid out as now, drawn in white (premultiplied) into RGBA pixels of the
    // content size, rows from the top; false when the label has no font or no area.
    bool renderGlyphPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

    // A blend function set here stays when the font changes (which otherwise takes the one of
    // the font's pages).
    void setBlendFunc(const BlendFunc& blendFunc) override;

    // A label takes any node as a child. Its letters join its batch and show with its glyphs;
    // every other child, sprites too, draws itself as the children of any node do.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    // Its children are visited as any node's; its glyphs are drawn from the font's pages (a
    // letter had as a sprite shows the sprite's place, look and visibility), the shadow first.
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Label();

private:
    GLProgramState* findDefaultGLProgramState() override;
    struct LetterInfo {
        bool valid = false;
        FontLetterDefinition def;
        Vec2 position;  // centre of the glyph in the label
    };
    struct Line {
        size_t begin = 0;  // indices into _utf32Text
        size_t end = 0;
        float width = 0;
    };

    bool useAtlas(FontAtlas* atlas, LabelType type);
    // Takes the dimensions and their width as the maximum line width (no layout).
    void holdDimensions(const Size& dimensions);
    void resetSystemFont();
    float advanceOf(size_t i, char32_t previous, bool first);
    void layout();
    // Places the lines' letters aligned in the area (of the label's box).
    void placeLetters(const Rect& area, float textHeight);
    // Cuts the empty margins above the first line's glyphs and below the last shown line's.
    void clipMargins(float lineHeight, const Line& last);
    void updateLetterSprites();
    bool isLetter(const Node* child) const;
    // The glyph quads by page of the atlas (the label's own, or one of the same font with
    // outlined glyphs, centred where the label's glyphs are), in the colour given, moved by the
    // offset.
    std::map<int, std::vector<V3F_C4B_T2F_Quad>> glyphQuads(const Color4B& color,
                                                            const Vec2& offset,
                                                            FontAtlas* atlas) const;
    // The shadow's quads spread over its blur radius.
    static std::map<int, std::vector<V3F_C4B_T2F_Quad>> blurredShadow(
        const std::map<int, std::vector<V3F_C4B_T2F_Quad>>& pages, GLubyte alpha, int radius);
    // True when the glyphs are drawn with their outline: a TrueType font of an outline size, or
    // a system font with an outline enabled.
    bool drawsOutline() const;
    // The atlas of the system font's glyphs with the outline round them, held; null when there
    // is none.
    FontAtlas* systemOutlineAtlas();
    // The program state the glyphs of a FreeType font are drawn with: the shared one of plain
    // glyphs (the text colour goes with the vertices), the label's own for an outline, and for
    // the shadow of an outline one that draws it with its glyphs in the vertices' colour.
    GLProgramState* glyphState(bool shadow);

    LabelType _labelType = LabelType::STRING_TEXTURE;
    FontAtlas* _fontAtlas = nullptr;     // held
    FontAtlas* _outlineAtlas = nullptr;  // held: a system font's outlined glyphs
    TTFConfig _fontConfig;
    std::string _bmFontPath;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12;
    std::string _utf8Text;
    std::u32string _utf32Text;
    size_t _utf16Length = 0;

    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _maxLineWidth = 0;
    float _lineHeight = 0;  // 0: the font's
    float _additionalKerning = 0;
    bool _lineBreakWithoutSpaces = false;
    bool _clipEnabled = false;
    bool _blendFuncSet = false;  // by setBlendFunc

    Color4B _textColor = Color4B::WHITE;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor = Color4B::BLACK;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    Color4B _shadowColor = Color4B::BLACK;
    int _outlineSize = 0;  // system-font outline (a TrueType outline lives in its config)

    std::vector<LetterInfo> _letters;  // one per character of _utf32Text
    std::vector<FontLetterDefinition> _defs;
    std::vector<Line> _lines;
    std::map<int, Sprite*> _letterSprites;          // children made by getLetter, by index
    GLProgramState* _outlineState = nullptr;        // held
    GLProgramState* _outlineShadowState = nullptr;  // held: the shadow of an outlined text
};

}  // namespace cocos2d
