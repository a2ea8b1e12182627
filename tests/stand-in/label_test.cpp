// Labels measure, wrap and align real text: sizes of known strings with the default face (figures
// measured on this machine with DejaVu Sans), word and character wrapping, alignment inside
// dimensions, UTF-8, letters as sprites with their glyph rectangles, a bitmap font and a
// character map written here, and the fonts that are refused.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "test_files.h"
#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/LabelBMFont.h"
#include "2d/LabelTTF.h"
#include "2d/Sprite.h"
#include "2d/TileMapAtlas.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "image_fixture.h"

namespace {

using namespace cocos2d;

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "h19_label_fixtures";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = folder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string writePng(const std::string& name, int width, int height) {
    return image_fixture::writePng((folder() / name).string(), width, height);
}

using image_fixture::drain;

const std::string& face() { return FontFreeType::defaultFontPath(); }

TEST(Label, SizesOfKnownStringsWithTheDefaultFace) {
    ASSERT_FALSE(face().empty()) << "fonts-dejavu-core is not installed";
    struct Case {
        const char* text;
        int size;
        float width, height;
        int lines;
    } cases[] = {
        {"Hello", 20, 51, 24, 1},
        {"Hello, world", 24, 145, 29, 1},
        {"AV", 32, 42, 38, 1},  // kerned: A and V advance 22 each
        {"Wa", 40, 62, 48, 1},
        {"x", 12, 7, 15, 1},
        {"Hello\nworld", 20, 55, 48, 2},
        {"  ", 20, 12, 24, 1},
        {"", 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
        Label* label = Label::createWithTTF(c.text, face(), static_cast<float>(c.size));
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->getContentSize().width, c.width, 1.0f);
        EXPECT_NEAR(label->getContentSize().height, c.height, 1.0f);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
    }
    drain();
}

TEST(Label, SystemFontNamesResolveToAnInstalledFace) {
    // Names that are not installed fall back (with a log line) and measure as the face they get.
    for (const char* name : {"Arial", "Marker Felt", "no such family", "missing/font.ttf"}) {
        SCOPED_TRACE(name);
        Label* label = Label::createWithSystemFont("Hello", name, 20);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getSystemFontName(), name);
        EXPECT_FALSE(FontFreeType::resolveFontName(name).empty());
        EXPECT_GT(label->getContentSize().width, 30.0f);
        EXPECT_GT(label->getContentSize().height, 20.0f);
        EXPECT_EQ(label->getLetter(0), nullptr);  // a system-font label is one texture
        EXPECT_EQ(label->getLineHeight(), 0.0f);
    }
    EXPECT_EQ(FontFreeType::resolveFontName("missing/font.ttf"), face());
    drain();
}

TEST(Label, WrapsOnWordsThenCharacters) {
    // Each case: text, maximum line width, whether lines may break without spaces, and the
    // line each listed character lands on.
    struct Case {
        const char* text;
        float maxWidth;
        bool withoutSpaces;
        std::vector<std::pair<int, int>> lineOfLetter;
        int lines;
    } cases[] = {
        {"the quick brown fox", 100, false, {{0, 0}, {8, 0}, {10, 1}, {16, 1}}, 2},
        {"the quick brown fox", 60, false, {{0, 0}, {4, 1}, {10, 2}, {16, 3}}, 4},
        {"the quick brown fox", 0, false, {{16, 0}}, 1},
        {"abcdefghijklmnop", 50, false, {{0, 0}, {3, 0}, {4, 1}}, 4},  // no space: characters
        {"ab cdefgh", 50, true, {{3, 0}, {4, 1}, {8, 2}}, 3},          // breaks inside the word
        {"one\ntwo three", 60, false, {{2, 0}, {4, 1}, {8, 2}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.maxWidth));
        Label* label = Label::createWithTTF(c.text, face(), 20);
        label->setLineBreakWithoutSpace(c.withoutSpaces);
        label->setMaxLineWidth(c.maxWidth);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        if (c.maxWidth > 0) {
            EXPECT_LE(label->getContentSize().width, c.maxWidth);
        }
        const float top = label->getContentSize().height;
        for (const auto& [index, line] : c.lineOfLetter) {
            Sprite* letter = label->getLetter(index);
            ASSERT_NE(letter, nullptr) << index;
            // The letter's glyph sits inside its line's band.
            const float y = letter->getPosition().y;
            EXPECT_LT(y, top - 24.0f * static_cast<float>(line)) << index;
            EXPECT_GT(y, top - 24.0f * static_cast<float>(line + 1)) << index;
        }
    }
    drain();
}

// A set width is the line width the label wraps at, and the maximum line width follows it.
TEST(Label, DimensionsSetTheMaxLineWidth) {
    Label* label = Label::createWithTTF("the quick brown fox", face(), 20);
    const struct {
        std::function<void()> call;
        float maxLineWidth;
    } steps[] = {
        {[&] { label->setDimensions(90, 0); }, 90}, {[&] { label->setWidth(70); }, 70},
        {[&] { label->setMaxLineWidth(40); }, 70},  // the dimensions' width holds
        {[&] { label->setDimensions(0, 0); }, 0},   {[&] { label->setMaxLineWidth(50); }, 50},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].call();
        EXPECT_EQ(label->getMaxLineWidth(), steps[i].maxLineWidth) << "step " << i;
        if (steps[i].maxLineWidth > 0) {
            EXPECT_LE(label->getContentSize().width, steps[i].maxLineWidth) << "step " << i;
        }
    }
    drain();
}

// A label made with dimensions takes their width as its maximum line width, as setDimensions
// gives it, whatever its font.
TEST(Label, MadeWithDimensionsTakesTheirWidthAsMaxLineWidth) {
    const Size box(90, 40);
    const struct {
        const char* what;
        Label* label;
    } made[] = {
        {"system font", Label::createWithSystemFont("the quick brown fox", "", 20, box)},
        {"TrueType", Label::createWithTTF("the quick brown fox", face(), 20, box)},
    };
    for (const auto& m : made) {
        ASSERT_NE(m.label, nullptr) << m.what;
        EXPECT_EQ(m.label->getMaxLineWidth(), box.width) << m.what;
        EXPECT_EQ(m.label->getDimensions(), box) << m.what;
    }
    drain();
}

TEST(Label, AlignsLinesInsideItsDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstLineLeft;  // pen x of the first line ("ab", 24 wide) in 200
        float firstLineTop;   // its top in 100 (two lines of 24)
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 100},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 88, 74},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 176, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        Label* label = Label::createWithTTF("ab\nabcd", face(), 20, Size(200, 100), c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, 200);
        EXPECT_EQ(label->getContentSize().height, 100);
        Sprite* a = label->getLetter(0);
        Sprite* b = label->getLetter(1);
        ASSERT_TRUE(a && b);
        // "ab" is 12 + 12 wide; the glyph of "a" starts one pixel right of the pen.
        const float aLeft = a->getPosition().x - a->getTextureRect().size.width / 2;
        EXPECT_NEAR(aLeft, c.firstLineLeft + 1, 1.0f);
        // "b" is 15 tall with its top 4 below the line top (ascender 19).
        const float bTop = b->getPosition().y + b->getTextureRect().size.height / 2;
        EXPECT_NEAR(bTop, c.firstLineTop - 4, 1.0f);
    }
    drain();
}

TEST(Label, ReadsUtf8) {
    Label* label = Label::createWithTTF("h\xC3\xA9llo", face(), 20);  // "héllo"
    EXPECT_EQ(label->getStringLength(), 5);
    EXPECT_NEAR(label->getContentSize().width, 49, 1.0f);
    ASSERT_NE(label->getLetter(1), nullptr);  // é is one letter with its own glyph
    EXPECT_NE(label->getLetter(1)->getTextureRect().size.height,
              label->getLetter(4)->getTextureRect().size.height);
    label->setString("a\xF0\x9F\x98\x80");  // a and an emoji: three UTF-16 units
    EXPECT_EQ(label->getStringLength(), 3);
    const Size before = label->getContentSize();
    label->setString("bad \xC3");  // not UTF-8: the label keeps its letters
    EXPECT_EQ(label->getString(), "bad \xC3");
    EXPECT_EQ(label->getContentSize().width, before.width);
    EXPECT_EQ(label->getStringLength(), 3);
    drain();
}

TEST(Label, OutlineAndShadowGrowTheSize) {
    Label* ttf = Label::createWithTTF("Hello", face(), 20);
    ttf->enableShadow();
    EXPECT_NEAR(ttf->getContentSize().width, 51, 1.0f);  // a TrueType shadow is drawn, not laid out
    ttf->enableOutline(Color4B::WHITE);  // no size given and no outline yet: nothing changes
    EXPECT_EQ(ttf->getLabelEffectType(), LabelEffect::NORMAL);
    // The letter's height over the middle of the label, which the outline keeps.
    auto rise = [&] {
        return ttf->getLetter(0)->getPositionY() - ttf->getContentSize().height / 2;
    };
    const float plainRise = rise();
    ttf->enableOutline(Color4B::WHITE, 2);  // each glyph 4 wider, the line 4 taller
    EXPECT_NEAR(ttf->getContentSize().width, 71, 1.0f);
    EXPECT_NEAR(ttf->getContentSize().height, 28, 1.0f);
    EXPECT_NEAR(rise(), plainRise, 0.5f) << "an outlined glyph grows evenly round its place";
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 2);
    ttf->disableEffect();
    EXPECT_NEAR(ttf->getContentSize().width, 51, 1.0f);
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 0);

    Label* system = Label::createWithSystemFont("Hello", face(), 20);
    EXPECT_NEAR(system->getContentSize().width, 51, 1.0f);
    system->enableShadow(Color4B::BLACK, Size(3, -5));
    EXPECT_NEAR(system->getContentSize().width, 54, 1.0f);
    EXPECT_NEAR(system->getContentSize().height, 29, 1.0f);
    system->enableOutline(Color4B::WHITE, 1);
    EXPECT_NEAR(system->getContentSize().width, 56, 1.0f);
    system->disableEffect();
    EXPECT_NEAR(system->getContentSize().height, 24, 1.0f);
    drain();
}

TEST(Label, LettersShowTheirGlyphsFromOneSharedAtlas) {
    Label* first = Label::createWithTTF("Hello\nl", face(), 20);
    Label* second = Label::createWithTTF("lol", face(), 20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getFontAtlas(), second->getFontAtlas());
    EXPECT_NE(first->getFontAtlas(), Label::createWithTTF("l", face(), 21)->getFontAtlas());

    Sprite* l1 = first->getLetter(2);
    Sprite* l2 = first->getLetter(3);
    ASSERT_TRUE(l1 && l2);
    EXPECT_EQ(l1->getParent(), first);
    EXPECT_EQ(first->getLetter(2), l1);  // asked again: the same sprite
    EXPECT_EQ(l1->getTexture(), first->getFontAtlas()->getTexture(0));
    FontLetterDefinition def;
    ASSERT_TRUE(first->getFontAtlas()->getLetterDefinitionForChar(U'l', &def));
    const Rect rect = l1->getTextureRect();
    EXPECT_EQ(rect.origin.x, def.U);
    EXPECT_EQ(rect.origin.y, def.V);
    EXPECT_EQ(rect.size.width, def.width);
    EXPECT_EQ(rect.size.height, def.height);
    EXPECT_EQ(l2->getTextureRect().origin.x, rect.origin.x);          // one glyph for both
    EXPECT_NEAR(l2->getPosition().x - l1->getPosition().x, 6, 1.0f);  // the advance of "l"
    EXPECT_EQ(first->getLetter(5), nullptr);                          // the line break
    EXPECT_EQ(first->getLetter(7), nullptr);
    EXPECT_EQ(first->getLetter(-1), nullptr);
    ASSERT_NE(first->getLetter(6), nullptr);
    EXPECT_NEAR(first->getLetter(6)->getPosition().x, l1->getPosition().x - 27, 1.0f);

    // A letter follows the text; a letter the text no longer has is hidden.
    first->setString("ll");
    EXPECT_TRUE(first->getLetter(1)->isVisible());
    EXPECT_FALSE(l1->isVisible());

    FontAtlasCache::purgeCachedData();  // what earlier tests left unused does not count
    const size_t atlases = FontAtlasCache::size();
    FontAtlas* kept = Label::createWithTTF("x", face(), 77)->getFontAtlas();
    EXPECT_EQ(FontAtlasCache::size(), atlases + 1);
    drain();  // the label goes; its atlas stays, glyphs and pages with it, for the next label
    EXPECT_EQ(FontAtlasCache::size(), atlases + 1);
    EXPECT_EQ(Label::createWithTTF("y", face(), 77)->getFontAtlas(), kept);
    drain();
    FontAtlasCache::purgeCachedData();  // no label uses any of them
    EXPECT_EQ(FontAtlasCache::size(), 0u);
    // The face and size asked for last get an atlas of their own again once theirs went.
    Label* again = Label::createWithTTF("z", face(), 77);
    ASSERT_TRUE(again);
    EXPECT_EQ(FontAtlasCache::size(), 1u);
    EXPECT_GT(again->getFontAtlas()->getLineHeight(), 0);
    drain();
    FontAtlasCache::purgeCachedData();
}

// With its margins clipped a TrueType label is as tall as its glyphs: the highest glyph of its
// first line touches its top, the lowest of its last line its bottom.
TEST(Label, ClippedMarginsLeaveTheGlyphsHeight) {
    Label* label = Label::createWithTTF("Hx\nxg", face(), 20);
    ASSERT_NE(label, nullptr);
    const float full = label->getContentSize().height;
    label->setClipMarginEnabled(true);
    EXPECT_TRUE(label->isClipMarginEnabled());
    const float clipped = label->getContentSize().height;
    EXPECT_LT(clipped, full - 4);
    auto edge = [&](int index, float side) {
        Sprite* letter = label->getLetter(index);
        return letter->getPosition().y + side * letter->getContentSize().height / 2;
    };
    EXPECT_NEAR(edge(0, 1), clipped, 0.5f) << "the top of the H";
    EXPECT_NEAR(edge(4, -1), 0, 0.5f) << "the bottom of the g";
    label->setClipMarginEnabled(false);
    EXPECT_EQ(label->getContentSize().height, full);
    EXPECT_LT(edge(0, 1), full - 2);
    drain();
}

// A face and size whose atlas is made give labels without a look at the face file; another size
// reads the file, so a font file removed is refused there, and a purge of the full paths makes
// a missing face missing again.
TEST(Label, AFaceWhoseAtlasIsMadeGivesLabelsWithoutItsFile) {
    const auto copy = folder() / "copied face.ttf";
    std::filesystem::copy_file(face(), copy, std::filesystem::copy_options::overwrite_existing);
    Label* first = Label::createWithTTF("one", copy.string(), 23);
    ASSERT_TRUE(first);
    first->retain();
    std::filesystem::remove(copy);
    Label* second = Label::createWithTTF("two", copy.string(), 23);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getFontAtlas(), first->getFontAtlas());
    EXPECT_EQ(Label::createWithTTF("three", copy.string(), 24), nullptr);
    first->release();
    drain();
    FontAtlasCache::purgeCachedData();
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(Label::createWithTTF("four", copy.string(), 23), nullptr);

    // A face named through the search paths is the file they find now: once another search path
    // finds another file of the name, labels get that file's atlas.
    FileUtils* files = FileUtils::getInstance();
    for (const char* sub : {"faces a", "faces b"}) {
        std::filesystem::create_directories(folder() / sub);
        std::filesystem::copy_file(face(), folder() / sub / "named.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    files->setSearchPaths({(folder() / "faces a").string()});
    Label* fromA = Label::createWithTTF("a", "named.ttf", 25);
    files->setSearchPaths({(folder() / "faces b").string()});
    Label* fromB = Label::createWithTTF("b", "named.ttf", 25);
    files->setSearchPaths({});
    ASSERT_TRUE(fromA && fromB);
    EXPECT_NE(fromB->getFontAtlas(), fromA->getFontAtlas());
    drain();
    FontAtlasCache::purgeCachedData();
}

// Atlases no label uses stay up to a bound, the least recently asked for going first; one a
// label holds stays through a purge.
TEST(Label, TheAtlasCacheKeepsUnusedFacesUpToItsBound) {
    FontAtlasCache::purgeCachedData();
    Label* held = Label::createWithTTF("held", face(), 30);
    ASSERT_TRUE(held);
    held->retain();
    for (int size = 40; size < 40 + static_cast<int>(FontAtlasCache::kKeptUnused) + 3; ++size)
        ASSERT_TRUE(Label::createWithTTF("x", face(), size));
    drain();
    EXPECT_EQ(FontAtlasCache::size(), FontAtlasCache::kKeptUnused + 1);
    TTFConfig oldest(face(), 40),
        newest(face(), 39 + static_cast<int>(FontAtlasCache::kKeptUnused) + 3);
    const size_t before = FontAtlasCache::size();
    FontAtlas* again = FontAtlasCache::getFontAtlasTTF(newest);  // kept: no new atlas
    EXPECT_EQ(FontAtlasCache::size(), before);
    FontAtlasCache::getFontAtlasTTF(oldest);  // gone: made again, and the oldest kept one goes
    EXPECT_EQ(FontAtlasCache::size(), before);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(newest), again);
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::size(), 1u);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig(face(), 30)), held->getFontAtlas());
    held->release();
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::size(), 0u);
}

// A face size whose glyphs could not fit an atlas page is refused before any glyph is rendered
// (a label of size 20000 rendered every glyph at that size before).
TEST(Label, FaceSizesBeyondAnAtlasPageAreRefusedFirst) {
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig(face(), 20000)), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(
                  TTFConfig(face(), 500, GlyphCollection::DYNAMIC, nullptr, false, 7)),
              nullptr);
    EXPECT_EQ(Label::createWithTTF("AB", face(), 20000), nullptr);
    Label* large = Label::createWithTTF("AB", face(), FontAtlas::kPageSize / 2);
    ASSERT_TRUE(large);
    EXPECT_NE(large->getLetter(1), nullptr);
    // A system-font size past the int range is held at its end, refused as too large: it never
    // wraps round to a size that would draw (2^32 + 512 to 512, -2^32 + 256 to 256).
    for (const double size : {4294967808.0, -4294967040.0, 1e300}) {
        Label* system = Label::createWithSystemFont("AB", face(), static_cast<float>(size));
        ASSERT_TRUE(system);
        EXPECT_EQ(system->getFontAtlas(), nullptr) << size;
        EXPECT_EQ(system->getContentSize().width, 0) << size;
        system->setSystemFontSize(10);
        EXPECT_NE(system->getFontAtlas(), nullptr);
        system->setSystemFontSize(static_cast<float>(size));
        EXPECT_EQ(system->getFontAtlas(), nullptr) << size;
    }
    drain();
}

// A bitmap-only face (a BDF file under a .ttf name, which FreeType opens) gives 1-bit glyphs whose
// rows are narrower than their width in pixels: a 10x12 box, edges set, inside clear.
TEST(Label, GlyphsOfABitmapOnlyFaceAreReadByTheirPixelMode) {
    std::unique_ptr<FontFreeType> font(
        FontFreeType::create(testFile("stand-in/fixtures/fonts/bitmap_only.ttf"), 12));
    ASSERT_TRUE(font);
    const FontGlyph glyph = font->renderGlyph(U'A');
    ASSERT_TRUE(glyph.found);
    ASSERT_EQ(glyph.width, 10);
    ASSERT_EQ(glyph.height, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool edge = y == 0 || y == 11 || x == 0 || x == 9;
            ASSERT_EQ(glyph.bitmap[y * 10 + x], edge ? 255 : 0) << x << "," << y;
        }
    Label* label =
        Label::createWithTTF("AA", testFile("stand-in/fixtures/fonts/bitmap_only.ttf"), 12);
    ASSERT_TRUE(label);
    EXPECT_NE(label->getLetter(1), nullptr);
}

// A bitmap font: a 64x64 page with "A" (10x12), "B" (8x12) and a kerning pair.
std::string writeBMFont(const std::string& name, const std::string& body) {
    writePng(name + ".png", 64, 64);
    return writeFile(name + ".fnt", body);
}

const char* kFnt =
    "info face=\"Test\" size=16 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=18 base=14 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"%s.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

std::string fnt(const std::string& name) {
    char text[1024];
    std::snprintf(text, sizeof text, kFnt, name.c_str());
    return text;
}

TEST(Label, BitmapFontFromItsFntFile) {
    const std::string file = writeBMFont("good", fnt("good"));
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {
        {"A", 11, 18},     {"AB", 18, 18},  {"BA", 20, 18}, {"A B", 25, 18},
        {"AB\nB", 18, 36}, {"AzB", 18, 18},  // z is not in the font: no letter, no advance (and no
                                             // kerning across)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont(file, c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, c.width);
        EXPECT_EQ(label->getContentSize().height, c.height);
    }
    Label* label = Label::createWithBMFont(file, "AB", TextHAlignment::LEFT, 0, Vec2(2, 3));
    EXPECT_EQ(label->getBMFontFilePath(), file);
    EXPECT_EQ(label->getLineHeight(), 18);
    // A line height set stands while the font stays; another font brings its own.
    Label* spaced = Label::createWithBMFont(file, "A\nB");
    ASSERT_NE(spaced, nullptr);
    spaced->setLineHeight(30);
    ASSERT_TRUE(spaced->setBMFontFilePath(file));
    EXPECT_EQ(spaced->getLineHeight(), 30);
    EXPECT_EQ(spaced->getContentSize().height, 60);
    ASSERT_TRUE(spaced->setTTFConfig(TTFConfig(face(), 20)));
    EXPECT_EQ(spaced->getLineHeight(),
              Label::createWithTTF(TTFConfig(face(), 20), "A")->getLineHeight());
    Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTextureRect().origin.x, 12);  // 10 in the page, moved by the image offset
    EXPECT_EQ(b->getTextureRect().origin.y, 3);
    EXPECT_EQ(b->getTextureRect().size.width, 8);
    EXPECT_EQ(b->getPosition().x, 9 + 4);  // after A's 11 and the -2 kerning, half its width
    EXPECT_EQ(b->getPosition().y, 18 - 2 - 6);
    EXPECT_EQ(label->getLetter(2), nullptr);
    drain();
}

TEST(Label, DamagedBitmapFontsAreRefused) {
    const std::string good = fnt("bad");
    const auto without = [&](const std::string& line) {
        std::string text = good;
        text.erase(text.find(line), line.size());
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no common line",
         without("common lineHeight=18 base=14 scaleW=64 scaleH=64 pages=1 packed=0\n")},
        {"no page", without("page id=0 file=\"bad.png\"\n")},
        {"missing page image", "common lineHeight=18\npage id=0 file=\"nothing.png\"\n"},
        {"letters in a number",
         good + "char id=67 x=zero y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"negative size",
         good + "char id=67 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"line height zero", "common lineHeight=0\npage id=0 file=\"bad.png\"\n"},
        {"pages with a gap", good + "page id=2 file=\"bad.png\"\n"},
        {"page id out of range", good + "page id=100000 file=\"bad.png\"\n"},
        {"missing second page image", good + "page id=1 file=\"nothing.png\"\n"},
        {"binary", std::string("BMF\3\1\0\0\0", 8)},
    };
    writePng("bad.png", 64, 64);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string file = writeFile("bad" + std::to_string(i) + ".fnt", cases[i].text);
        EXPECT_EQ(Label::createWithBMFont(file, "AB"), nullptr);
        Label* label = Label::createWithTTF("x", face(), 20);
        EXPECT_FALSE(label->setBMFontFilePath(file));
        EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);  // unchanged
    }
    EXPECT_EQ(Label::createWithBMFont((folder() / "none.fnt").string(), "AB"), nullptr);
    // A damaged or missing face file is refused the same way.
    const std::string junk = writeFile("junk.ttf", "not a font at all");
    EXPECT_EQ(Label::createWithTTF("x", junk, 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", (folder() / "none.ttf").string(), 20), nullptr);
    Label* label = Label::create();
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(junk, 20)));
    EXPECT_TRUE(label->setTTFConfig(TTFConfig(face(), 20)));
    drain();
}

TEST(Label, CharacterMapsCutTheirImageIntoItems) {
    // 40x30 image of 10x15 items: 4 per row, 2 rows, starting at '0'.
    const std::string image = writePng("digits.png", 40, 30);
    writeFile("digits.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>version</key><integer>1</integer>"
              "<key>textureFilename</key><string>digits.png</string>"
              "<key>itemWidth</key><integer>10</integer><key>itemHeight</key><integer>15</integer>"
              "<key>firstChar</key><integer>48</integer></dict></plist>");
    const std::string plist = (folder() / "digits.plist").string();
    Label* fromFile = Label::createWithCharMap(image, 10, 15, '0');
    Label* fromPlist = Label::createWithCharMap(plist);
    ASSERT_TRUE(fromFile && fromPlist);
    for (Label* label : {fromFile, fromPlist}) {
        label->setString("0159");
        EXPECT_EQ(label->getContentSize().width, 30);  // '9' is past the 8 items: no letter
        EXPECT_EQ(label->getContentSize().height, 15);
        Sprite* five = label->getLetter(2);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->getTextureRect().origin.x, 10);  // item 5: second row, second column
        EXPECT_EQ(five->getTextureRect().origin.y, 15);
        EXPECT_EQ(five->getPosition().x, 25);
    }
    EXPECT_EQ(Label::createWithCharMap((folder() / "none.png").string(), 10, 15, '0'), nullptr);

    LabelAtlas* atlas = LabelAtlas::create("0159", image, 10, 15, '0');
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize().width, 40);  // every byte takes an item's width
    EXPECT_EQ(atlas->getContentSize().height, 15);
    EXPECT_EQ(atlas->getQuadsToDraw(), 4);
    const auto& quads = atlas->getTextureAtlas()->getQuads();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[2].tl.texCoords.u, 0.25f);  // '5': column 1 of 4
    EXPECT_FLOAT_EQ(quads[2].tl.texCoords.v, 0.5f);   // row 1 of 2
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 20);
    atlas->setString("12345");
    EXPECT_EQ(atlas->getContentSize().width, 50);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 5);
    LabelAtlas* fromPlistAtlas = LabelAtlas::create("00", plist);
    ASSERT_NE(fromPlistAtlas, nullptr);
    EXPECT_EQ(fromPlistAtlas->getContentSize().width, 20);
    EXPECT_EQ(LabelAtlas::create("0", (folder() / "none.plist").string()), nullptr);
    // A map of another version is refused by both classes.
    writeFile("digits2.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>version</key><integer>2</integer>"
              "<key>textureFilename</key><string>digits.png</string>"
              "<key>itemWidth</key><integer>10</integer><key>itemHeight</key><integer>15</integer>"
              "<key>firstChar</key><integer>48</integer></dict></plist>");
    const std::string second = (folder() / "digits2.plist").string();
    EXPECT_EQ(LabelAtlas::create("0", second), nullptr);
    EXPECT_EQ(Label::createWithCharMap(second), nullptr);
    drain();
}

TEST(Label, OlderLabelClassesTakeTheSizeOfTheirLabel) {
    const std::string file = writeBMFont("older", fnt("older"));
    LabelBMFont* bm = LabelBMFont::create("AB", file);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getContentSize().width, 18);
    EXPECT_EQ(bm->getContentSize().height, 18);
    EXPECT_EQ(bm->getFntFile(), file);
    bm->setString("A B");
    EXPECT_EQ(bm->getContentSize().width, 25);
    EXPECT_NE(bm->getLetter(0), nullptr);
    bm->setColor(Color3B(0, 0, 255));
    bm->setOpacity(10);
    EXPECT_EQ(bm->getLabel()->getDisplayedColor(), Color3B(0, 0, 255));  // the label shows both
    EXPECT_EQ(bm->getLabel()->getDisplayedOpacity(), 10);
    EXPECT_EQ(LabelBMFont::create("AB", (folder() / "none.fnt").string()), nullptr);
    EXPECT_FALSE(LabelBMFont::create()->initWithString("AB", (folder() / "none.fnt").string()));

    LabelTTF* ttf = LabelTTF::create("Hello", face(), 20);
    ASSERT_NE(ttf, nullptr);
    EXPECT_NEAR(ttf->getContentSize().width, 51, 1.0f);
    EXPECT_EQ(ttf->getHorizontalAlignment(), TextHAlignment::CENTER);
    ttf->enableShadow(Size(3, -5), 0.5f, 0);
    EXPECT_NEAR(ttf->getContentSize().height, 29, 1.0f);
    EXPECT_EQ(ttf->getRenderLabel()->getShadowColor().a, 127);
    // Numbers beyond the range, or not numbers, are held (converting them as they stand is
    // undefined behaviour).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [opacity, blur, alpha, radius] :
         {std::tuple{nan, nan, 0, 0}, std::tuple{7.0f, 1e30f, 255, INT_MAX},
          std::tuple{-1.0f, -1e30f, 0, INT_MIN}}) {
        ttf->enableShadow(Size(3, -5), opacity, blur);
        EXPECT_EQ(ttf->getRenderLabel()->getShadowColor().a, alpha);
        EXPECT_EQ(ttf->getRenderLabel()->getShadowBlurRadius(), radius);
    }
    ttf->disableShadow();
    ttf->setFontSize(40);
    EXPECT_NEAR(ttf->getContentSize().height, 48, 1.0f);
    EXPECT_EQ(ttf->getTextDefinition()._fontSize, 40);
    drain();
}

// A TGA map: width, height, then RGB pixels from the bottom row.
std::string writeTga(const std::string& name, int w, int h, const std::vector<uint8_t>& reds) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(w);
    bytes[14] = static_cast<char>(h);
    bytes[16] = 24;
    for (uint8_t r : reds) bytes += std::string{0, 0, static_cast<char>(r)};  // BGR
    return writeFile(name, bytes);
}

TEST(TileMapAtlas, TilesFromTheRedOfItsMap) {
    const std::string tiles = writePng("tiles.png", 32, 16);  // 4 x 2 tiles of 8
    const std::string map = writeTga("map.tga", 3, 2, {0, 1, 5, 2, 0, 0});
    TileMapAtlas* atlas = TileMapAtlas::create(tiles, map, 8, 8);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize().width, 24);
    EXPECT_EQ(atlas->getContentSize().height, 16);
    EXPECT_EQ(atlas->getQuadsToDraw(), 3);
    EXPECT_EQ(atlas->getTileAt(Vec2(2, 0)), Color3B(5, 0, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(9, 9)), Color3B());
    atlas->setTile(Color3B(0, 0, 0), Vec2(2, 0));  // refused: a tile is never 0
    EXPECT_EQ(atlas->getTileAt(Vec2(2, 0)), Color3B(5, 0, 0));
    // Regression: a cell without a tile took one, beyond the quads the map was made with.
    atlas->setTile(Color3B(3, 0, 0), Vec2(1, 1));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 1)), Color3B());
    EXPECT_EQ(atlas->getQuadsToDraw(), 3);
    atlas->setTile(Color3B(3, 0, 0), Vec2(2, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(2, 0)), Color3B(3, 0, 0));
    EXPECT_EQ(atlas->getQuadsToDraw(), 3);
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 1)), Color3B());
    // Items of any int size: the atlas's size and places are counted without overflow.
    TileMapAtlas* huge = TileMapAtlas::create(tiles, map, 1 << 30, 1 << 30);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getContentSize().width, 3.0f * (1 << 30));
    EXPECT_EQ(huge->getContentSize().height, 2.0f * (1 << 30));
    EXPECT_EQ(huge->getTextureAtlas()->getQuads().at(2).br.vertices.x, 3.0f * (1 << 30));
    EXPECT_EQ(TileMapAtlas::create(tiles, writeFile("short.tga", "\0\0\2"), 8, 8), nullptr);
    std::string truncated(18, '\0');
    truncated[2] = 2, truncated[12] = 100, truncated[14] = 100, truncated[16] = 24;
    EXPECT_EQ(TileMapAtlas::create(tiles, writeFile("trunc.tga", truncated), 8, 8), nullptr);
    drain();
}

}  // namespace
