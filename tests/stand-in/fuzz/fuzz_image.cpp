// Feeds arbitrary bytes to the image decoder (PNG, JPEG, BMP, TGA, GIF and the others it sniffs):
// a decoded image holds exactly its announced pixels, within the size limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    cocos2d::Image image;
    if (!image.initWithImageData(bytes, static_cast<long>(size))) return 0;
    const long long width = image.getWidth();
    const long long height = image.getHeight();
    if (width <= 0 || height <= 0 || width > cocos2d::Image::kMaxSide ||
        height > cocos2d::Image::kMaxSide || width * height > cocos2d::Image::kMaxPixels)
        std::abort();
    // Reading the last pixel byte lets the sanitizer check the buffer's size.
    volatile unsigned char last = image.getData()[width * height * image.getChannels() - 1];
    (void)last;
    return 0;
}
