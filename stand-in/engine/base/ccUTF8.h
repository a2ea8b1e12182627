#pragma once

#include <string>

namespace cocos2d {
namespace StringUtils {

// UTF-8 to UTF-16 and back; a malformed sequence becomes U+FFFD. Answer whether the input was well
// formed.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);

}  // namespace StringUtils
}  // namespace cocos2d
