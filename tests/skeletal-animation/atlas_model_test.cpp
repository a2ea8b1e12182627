// Seeded model of the atlas reader: random atlas texts (pages with and without a size line, name
// prefixes, every repeat form, split and pad lines, odd spacing and line ends) are parsed and every
// page and rect compared with what the model expects; malformed texts must fail and release the
// pages already loaded.
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
using skeleton_test::FakeTextures;
using skeleton_test::RuntimeTest;

// Expected state of one page: format and filters hold the table index that lookup finds for the
// written name, or -1 for an unknown one. The wraps are the atlas wrap constants. Width and height
// are copied from textureSize, not from the size line.
struct Page {
    std::string name;
    int format, minFilter, magFilter, uWrap, vWrap;
    int width, height;  // of the loaded texture
};
// Expected values of one rect, as written in the text. Splits and pads are compared only when
// their flag is set, and pads are written only after splits.
struct Rect {
    std::string name;
    int page;
    int x, y, width, height, rotate, originalWidth, originalHeight, offsetX, offsetY, index;
    bool hasSplits = false, hasPads = false;
    int splits[4] = {0, 0, 0, 0}, pads[4] = {0, 0, 0, 0};
};

// Paths handed to loadTexture, in load order; compare checks entry i against "dir/" plus page i's
// name, so the list is cleared before each seed.
std::vector<std::string> loadedPaths;
// Set by generate for each seed and reported by loadTexture for every page of that text, so the
// model can expect the loader's size whatever the text's own size line says.
int textureSize[2];
// Only its address is used: it marks the sheets this loader filled, so releaseTexture decrements
// the live count just for them.
int texture;

// Counts each load in FakeTextures::live; the test requires the count back at zero after every
// destroy, including texts that fail part way.
int loadTexture(spAtlasSheet* sheet, const char* path) {
    loadedPaths.push_back(path);
    sheet->rendererObject = &texture;
    sheet->width = textureSize[0];
    sheet->height = textureSize[1];
    ++FakeTextures::live;
    return 1;
}
void releaseTexture(spAtlasSheet* sheet) {
    if (sheet->rendererObject == &texture) --FakeTextures::live;
}

const char* formats[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                         "RGBA4444", "RGB888",    "RGBA8888"};
const char* filters[] = {"Nearest",
                         "Linear",
                         "MipMap",
                         "MipMapNearestNearest",
                         "MipMapLinearNearest",
                         "MipMapNearestLinear",
                         "MipMapLinearLinear"};

// The table index the reader finds for a written name: searched from the last entry, the first
// whose leading characters are the written text.
int lookup(const char* const table[7], const std::string& written) {
    // Searching downward makes a prefix shared by several entries resolve to the last one, e.g.
    // "MipMap" also starts entries 3 to 6 and so yields 6, and an empty name yields 6 for either
    // table.
    for (int i = 6; i >= 0; --i)
        if (std::string(table[i]).compare(0, written.size(), written) == 0 &&
            written.size() <= std::string(table[i]).size())
            return i;
    // Reached for names such as "Bogus" that start no entry.
    return -1;
}

// A fixed seed reproduces the same text, so a failure message naming the seed is enough to replay
// it.
struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}
    // Both bounds are inclusive.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }
    std::string pad() {
        // The empty entry appears twice, so a third of pads add nothing.
        static const char* spaces[] = {"", "", " ", "  ", "\t", " \t"};
        return spaces[pick(0, 5)];
    }
    // A written table name: whole, a prefix, another case or unknown.
    std::string name(const char* const table[7]) {
        std::string whole = table[pick(0, 6)];
        // Cases 0 and 1 give a prefix or an unknown name; cases 2 to 5, about two thirds, give the
        // whole name.
        switch (pick(0, 5)) {
            case 0:
                // The length can be zero, giving an empty name.
                return whole.substr(0, (size_t)pick(0, (int)whole.size()));
            case 1:
                return "Bogus";
            default:
                return whole;
        }
    }
    // "key: a, b" with the given elements; the key is never read.
    std::string tuple(const std::vector<std::string>& elements) {
        // The empty key leaves a line starting with ':', which still parses since the key is
        // skipped.
        static const char* keys[] = {"xy", "size", "k", "orig", ""};
        std::string line = pad() + keys[pick(0, 4)] + ":";
        for (size_t i = 0; i < elements.size(); ++i)
            line += (i ? "," : "") + pad() + elements[i] + pad();
        return line;
    }
    std::string number(int value) {
        std::string text = std::to_string(value);
        // The model keeps the plain value, so the reader must take the number from the element's
        // leading digits.
        if (chance(10)) text += "px";  // converted from the start of the element
        // Only non-negative values get '+', so no text like "+-3" is produced.
        if (value >= 0 && chance(5)) text = "+" + text;
        return text;
    }
};

// Builds one atlas text from the seed and appends the values the reader should produce to pages
// and rects; malformed is set when a rect line was broken on purpose.
std::string generate(unsigned seed, std::vector<Page>& pages, std::vector<Rect>& rects,
                     bool& malformed) {
    Gen g(seed);
    std::vector<std::string> lines;
    malformed = false;
    int pageCount = g.pick(1, 3);
    // Widths are 64, 128, 256 or 512; heights 32 to 256.
    textureSize[0] = 64 << g.pick(0, 3);
    textureSize[1] = 32 << g.pick(0, 3);
    if (g.chance(30)) lines.push_back("");
    for (int p = 0; p < pageCount; ++p) {
        Page page;
        // The " x.png" form puts a space inside the name, while the pads around the line must be
        // trimmed.
        page.name = "page" + std::to_string(p) + (g.chance(30) ? " x.png" : ".png");
        page.width = textureSize[0];
        page.height = textureSize[1];
        lines.push_back(g.pad() + page.name + g.pad());
        // The size line is optional; its numbers never reach the model.
        if (g.chance(60))
            lines.push_back(g.tuple({g.number(g.pick(1, 999)), g.number(g.pick(1, 999))}));
        std::string format = g.name(formats);
        page.format = lookup(formats, format);
        lines.push_back(g.tuple({format}));
        std::string minFilter = g.name(filters), magFilter = g.name(filters);
        page.minFilter = lookup(filters, minFilter);
        page.magFilter = lookup(filters, magFilter);
        lines.push_back(g.tuple({minFilter, magFilter}));
        static const char* repeats[] = {"none", "no", "", "x", "y", "xy", "yx", "q", "n"};
        std::string repeat = repeats[g.pick(0, 8)];
        // An empty text or a prefix of "none" ("n", "no") means no wrap. Otherwise the first
        // character decides, so "xy" takes the x case and "q" repeats both ways.
        if (std::string("none").compare(0, repeat.size(), repeat) == 0) {
            page.uWrap = page.vWrap = SP_ATLAS_WRAP_NONE;
        } else if (repeat[0] == 'x') {
            page.uWrap = SP_ATLAS_REPEAT;
            page.vWrap = SP_ATLAS_CLAMP_TO_EDGE;
        } else if (repeat[0] == 'y') {
            page.uWrap = SP_ATLAS_CLAMP_TO_EDGE;
            page.vWrap = SP_ATLAS_REPEAT;
        } else {
            page.uWrap = page.vWrap = SP_ATLAS_REPEAT;
        }
        lines.push_back(g.pad() + "repeat:" + g.pad() + repeat + g.pad());
        pages.push_back(page);
        // Zero to four rects, so pages without rects occur.
        for (int r = g.pick(0, 4); r > 0; --r) {
            Rect rect;
            // Only six names are used, so duplicates are common and exercise the first-match
            // lookup; ": odd" keeps a colon in a name line.
            rect.name = "r" + std::to_string(g.pick(0, 5)) + (g.chance(20) ? ": odd" : "");
            rect.page = p;
            lines.push_back(g.pad() + rect.name);
            static const char* rotates[] = {"true", "false", "t", "", "tru", "yes", "True"};
            std::string rotate = rotates[g.pick(0, 6)];
            // Rotated only when the text is a prefix of "true": "", "t" and "tru" count, "yes" and
            // "True" do not.
            rect.rotate = std::string("true").compare(0, rotate.size(), rotate) == 0;
            lines.push_back(g.pad() + "rotate:" + g.pad() + rotate);
            rect.x = g.pick(0, 200);
            rect.y = g.pick(0, 200);
            rect.width = g.pick(1, 100);
            rect.height = g.pick(1, 100);
            // Remembered so the position or size line can be corrupted below.
            size_t positionLine = lines.size();
            lines.push_back(g.tuple({g.number(rect.x), g.number(rect.y)}));
            lines.push_back(g.tuple({g.number(rect.width), g.number(rect.height)}));
            if ((rect.hasSplits = g.chance(30))) {
                std::vector<std::string> e;
                // Values run from -5 to 20, so negative splits and pads are checked too.
                for (int& v : rect.splits) e.push_back(g.number(v = g.pick(-5, 20)));
                lines.push_back(g.tuple(e));
                if ((rect.hasPads = g.chance(50))) {
                    e.clear();
                    for (int& v : rect.pads) e.push_back(g.number(v = g.pick(-5, 20)));
                    lines.push_back(g.tuple(e));
                }
            }
            rect.originalWidth = g.pick(1, 120);
            rect.originalHeight = g.pick(1, 120);
            lines.push_back(g.tuple({g.number(rect.originalWidth), g.number(rect.originalHeight)}));
            rect.offsetX = g.pick(0, 9);
            rect.offsetY = g.pick(0, 9);
            lines.push_back(g.tuple({g.number(rect.offsetX), g.number(rect.offsetY)}));
            rect.index = g.pick(-1, 9);
            lines.push_back(g.pad() + "index:" + g.pad() + g.number(rect.index));
            // With 4% chance per rect, the position or size line gets a third element or loses its
            // ':'; either must make the whole parse fail.
            if (g.chance(4)) {
                // A position line of three elements, or a value line without ':'.
                size_t at = positionLine + (size_t)g.pick(0, 1);
                lines[at] = g.chance(50) ? lines[at] + ",1" : "xy 1, 2";
                malformed = true;
            }
            rects.push_back(rect);
        }
        // A blank line ends a page, so the next non-blank line is read as a page name.
        lines.push_back("");
        if (g.chance(30)) lines.push_back(g.pad());
    }
    std::string text, end = g.chance(30) ? "\r\n" : "\n";
    // The chosen line end is used throughout and is not put after the last line; a final one is
    // added half the time.
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? end : "");
    if (g.chance(50)) text += end;
    return text;
}

// Returns the first mismatch from the enclosing function as text, so it only fits functions
// returning std::string, and the test shows a single difference per seed.
#define SAME(host, expected, what)                                              \
    do {                                                                        \
        if (!((host) == (expected))) {                                          \
            std::ostringstream message;                                         \
            message << what << ": host " << (host) << ", model " << (expected); \
            return message.str();                                               \
        }                                                                       \
    } while (0)

// Walks the sheet list and the rect list in order; rects are expected in text order across all
// pages, each pointing at its own page's sheet. An empty result means no difference.
std::string compare(const spAtlas* atlas, const std::vector<Page>& pages,
                    const std::vector<Rect>& rects) {
    std::vector<const spAtlasSheet*> sheets;
    for (const spAtlasSheet* s = atlas->sheets; s; s = s->next) sheets.push_back(s);
    SAME(sheets.size(), pages.size(), "page count");
    for (size_t i = 0; i < pages.size(); ++i) {
        const spAtlasSheet* s = sheets[i];
        const Page& p = pages[i];
        SAME(std::string(s->name), p.name, "page " << i << " name");
        // The path is the directory passed to spAtlas_parse, a '/', then the page name.
        SAME(loadedPaths[i], "dir/" + p.name, "page " << i << " path");
        SAME((int)s->format, p.format, "page " << i << " format");
        SAME((int)s->minFilter, p.minFilter, "page " << i << " min filter");
        SAME((int)s->magFilter, p.magFilter, "page " << i << " mag filter");
        SAME((int)s->uWrap, p.uWrap, "page " << i << " u wrap");
        SAME((int)s->vWrap, p.vWrap, "page " << i << " v wrap");
        SAME(s->width, p.width, "page " << i << " width");
        SAME(s->height, p.height, "page " << i << " height");
        SAME(s->atlas, atlas, "page " << i << " atlas");
    }
    size_t i = 0;
    for (const spAtlasRect* h = atlas->rects; h; h = h->next, ++i) {
        if (i >= rects.size()) return "more rects than written";
        const Rect& r = rects[i];
        const Page& p = pages[(size_t)r.page];
        SAME(std::string(h->name), r.name, "rect " << i << " name");
        SAME(h->sheet, sheets[(size_t)r.page], "rect " << i << " page");
        SAME(h->x, r.x, "rect " << i << " x");
        SAME(h->y, r.y, "rect " << i << " y");
        SAME(h->width, r.width, "rect " << i << " width");
        SAME(h->height, r.height, "rect " << i << " height");
        SAME(h->rotate, r.rotate, "rect " << i << " rotate");
        SAME(h->flip, 0, "rect " << i << " flip");
        SAME(h->u, (float)r.x / p.width, "rect " << i << " u");
        SAME(h->v, (float)r.y / p.height, "rect " << i << " v");
        // A rotated rect swaps width and height on the page: x 10, width 20, height 30 on a
        // 64-wide page gives u2 = 40 / 64 = 0.625.
        SAME(h->u2, (float)(r.x + (r.rotate ? r.height : r.width)) / p.width,
             "rect " << i << " u2");
        SAME(h->v2, (float)(r.y + (r.rotate ? r.width : r.height)) / p.height,
             "rect " << i << " v2");
        SAME(h->originalWidth, r.originalWidth, "rect " << i << " untrimmed width");
        SAME(h->originalHeight, r.originalHeight, "rect " << i << " untrimmed height");
        SAME(h->offsetX, r.offsetX, "rect " << i << " offset x");
        SAME(h->offsetY, r.offsetY, "rect " << i << " offset y");
        SAME(h->index, r.index, "rect " << i << " index");
        SAME(h->splits != nullptr, r.hasSplits, "rect " << i << " splits");
        SAME(h->pads != nullptr, r.hasPads, "rect " << i << " pads");
        for (int k = 0; k < 4; ++k) {
            if (r.hasSplits) SAME(h->splits[k], r.splits[k], "rect " << i << " split " << k);
            if (r.hasPads) SAME(h->pads[k], r.pads[k], "rect " << i << " pad " << k);
        }
        // Lookups find the first rect of a name.
        size_t first = 0;
        while (rects[first].name != r.name) ++first;
        // The found rect is checked by position: at counts nodes before it, or the whole list when
        // nothing is found.
        const spAtlasRect* found = spAtlas_lookupRect(atlas, r.name.c_str());
        size_t at = 0;
        for (const spAtlasRect* k = atlas->rects; k && k != found; k = k->next) ++at;
        SAME(at, first, "lookup of " << r.name);
    }
    // Catches a host list shorter than the model's.
    SAME(i, rects.size(), "rect count");
    return "";
}

using AtlasModelTest = RuntimeTest;

// Runs 500 seeds through the fake loader; well-formed texts are compared field by field, malformed
// ones must return null.
TEST_F(AtlasModelTest, SeededAtlasTextsParseAsTheModelExpects) {
    spHostHooks hooks = {loadTexture, releaseTexture, nullptr};
    spHost_setHooks(&hooks);
    int malformedCount = 0;
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::vector<Page> pages;
        std::vector<Rect> rects;
        bool malformed;
        loadedPaths.clear();
        std::string text = generate(seed, pages, rects, malformed);
        spAtlas* atlas = spAtlas_parse(text.data(), (int)text.size(), "dir", nullptr);
        if (malformed) {
            ++malformedCount;
            EXPECT_EQ(atlas, nullptr) << "seed " << seed << "\n" << text;
        } else {
            ASSERT_NE(atlas, nullptr) << "seed " << seed << "\n" << text;
            std::string difference = compare(atlas, pages, rects);
            EXPECT_EQ(difference, "") << "seed " << seed << "\n" << text;
        }
        spAtlas_destroy(atlas);
        // Checked after every seed so a texture left unreleased by a failed parse is tied to that
        // seed.
        ASSERT_EQ(FakeTextures::live, 0) << "seed " << seed << ": every page texture is released";
    }
    // Makes sure the failure path was exercised often enough to matter.
    EXPECT_GT(malformedCount, 10);
}

}  // namespace
