// Feeds arbitrary bytes to the font readers: as a FreeType face (glyphs of several pixel modes
// rendered straight and through an atlas page, with an outline, kerning asked) and as a bitmap
// font's description over a page image of its own (letters laid out by a label).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "platform/Image.h"
#include "tests/support/fuzz_scratch.h"

namespace {

// The page image that bitmap-font inputs name as "page.png".
void writePageImage() {
    static const bool written = [] {
        std::vector<unsigned char> pixels(64 * 64 * 4, 0xff);
        cocos2d::Image image;
        return image.initWithRawData(pixels.data(), 64, 64, 4) &&
               image.saveToFile(fuzz::scratchFolder() + "page.png", false);
    }();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    writePageImage();
    const std::string face = fuzz::writeScratch("input.ttf", bytes, size);
    for (const auto& [pixels, outline] : {std::pair{12, 0}, std::pair{40, 2}}) {
        if (cocos2d::FontFreeType* font = cocos2d::FontFreeType::create(face, pixels, outline)) {
            for (char32_t ch : {U'A', U'g', U' ', U'\u4e2d', U'\U0001F600'}) font->renderGlyph(ch);
            font->getKerning(U'A', U'V');
            delete font;
        }
    }
    cocos2d::Label::createWithTTF("Ag \u4e2d", face, 18);
    const std::string fnt = fuzz::writeScratch("input.fnt", bytes, size);
    cocos2d::Label::createWithBMFont(fnt, "AB\nba");
    // Each run's file has its own atlas: the cached ones go with the pool.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
