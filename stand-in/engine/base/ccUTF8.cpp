#include "base/ccUTF8.h"

#include "win32_control.h"

namespace cocos2d {
namespace StringUtils {

namespace {

// How many times `part` occurs in `text`.
template <class Text>
size_t occurrences(const Text& text, const Text& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != Text::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const std::string kReplacement8 = "\xEF\xBF\xBD";
const std::u16string kReplacement16 = u"\xFFFD";

}  // namespace

// Well formed when every replacement character out stands for one that was in.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    outUtf16 = win32_standin::utf8ToUtf16(utf8);
    return occurrences(outUtf16, kReplacement16) == occurrences(utf8, kReplacement8);
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    outUtf8 = win32_standin::utf16ToUtf8(utf16);
    return occurrences(outUtf8, kReplacement8) == occurrences(utf16, kReplacement16);
}

long getCharacterCountInUTF8String(const std::string& utf8) {
    long count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string withoutLastUTF8Character(const std::string& utf8) {
    if (utf8.empty()) return utf8;
    std::size_t cut = utf8.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return utf8.substr(0, cut);
}

bool isCJKUnicode(char32_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF)        // radicals
           || (ch >= 0x2FF0 && ch <= 0x30FF)     // description, punctuation, kana
           || (ch >= 0x3100 && ch <= 0x31BF)     // bopomofo, hangul compatibility, kanbun
           || (ch >= 0x31C0 && ch <= 0x4DBF)     // strokes, katakana extension, enclosed, ext. A
           || (ch >= 0x4E00 && ch <= 0x9FFF)     // unified ideographs
           || (ch >= 0xAC00 && ch <= 0xD7AF)     // hangul syllables
           || (ch >= 0xF900 && ch <= 0xFAFF)     // compatibility ideographs
           || (ch >= 0xFE30 && ch <= 0xFE4F)     // compatibility forms
           || (ch >= 0xFF00 && ch <= 0xFFEF)     // half and full width forms
           || (ch >= 0x20000 && ch <= 0x3134F);  // supplementary ideographs
}

}  // namespace StringUtils
}  // namespace cocos2d
