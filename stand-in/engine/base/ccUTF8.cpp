#include "base/ccUTF8.h"

#include "win32_control.h"

namespace cocos2d {
namespace StringUtils {

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    outUtf16 = win32_standin::utf8ToUtf16(utf8);
    return outUtf16.find(u'\xFFFD') == std::u16string::npos ||
           utf8.find("\xEF\xBF\xBD") != std::string::npos;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    outUtf8 = win32_standin::utf16ToUtf8(utf16);
    return outUtf8.find("\xEF\xBF\xBD") == std::string::npos ||
           utf16.find(u'\xFFFD') != std::u16string::npos;
}

}  // namespace StringUtils
}  // namespace cocos2d
