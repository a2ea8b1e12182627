#pragma once

#include <string>

namespace cocos2d {
namespace StringUtils {

// UTF-8 to UTF-16 and back; a malformed sequence becomes U+FFFD. Answer whether the input was well
// formed.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
// The number of characters: bytes that do not continue a UTF-8 sequence.
long getCharacterCountInUTF8String(const std::string& utf8);
// The text without its last character (a whole UTF-8 sequence); empty stays empty.
std::string withoutLastUTF8Character(const std::string& utf8);
// Whether the character is one of Chinese, Japanese or Korean script (ideographs, kana, hangul,
// their radicals, strokes and punctuation): each is a word of its own when lines wrap.
bool isCJKUnicode(char32_t ch);

}  // namespace StringUtils
}  // namespace cocos2d
