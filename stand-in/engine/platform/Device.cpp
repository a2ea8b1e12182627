/*
 * Answers the screen's DPI from the desktop device context's horizontal logical pixels per inch.
 */
#include "platform/Device.h"

#include "windows.h"

namespace cocos2d {

int Device::getDPI() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace cocos2d
