#pragma once
// Texts cross the player as UTF-8 and reach Windows as UTF-16, through the engine's converters.

#include <string>

#include "base/ccUTF8.h"

namespace player {

inline std::u16string toWide(const std::string& text) {
    std::u16string wide;
    cocos2d::StringUtils::UTF8ToUTF16(text, wide);
    return wide;
}

inline std::string toUtf8(const std::u16string& text) {
    std::string narrow;
    cocos2d::StringUtils::UTF16ToUTF8(text, narrow);
    return narrow;
}

}  // namespace player
