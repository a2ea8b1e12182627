/*
 * Reads a string object's text from a file and as numbers, and compares it with other texts.
 */
#include "base/BoxedScalars.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/NumberTruncation.h"
#include "platform/FileUtils.h"

namespace cocos2d {

__String* __String::createWithContentsOfFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(filename);
    if (path.empty() || !files->isFileExist(path)) return nullptr;
    return create(files->getStringFromFile(path));
}

int __String::intValue() const {
    const long long v = std::strtoll(_string.c_str(), nullptr, 10);
    // Parses a leading base-10 number and holds it to int: "99999999999" gives INT_MAX, "abc"
    // gives 0.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Goes through intValue, so "-1" becomes UINT_MAX and values above INT_MAX stop at INT_MAX.
unsigned int __String::uintValue() const { return static_cast<unsigned int>(intValue()); }

float __String::floatValue() const { return narrowToFloat(doubleValue()); }

double __String::doubleValue() const { return std::strtod(_string.c_str(), nullptr); }

// A null argument compares as the empty text.
int __String::compare(const char* s) const { return std::strcmp(_string.c_str(), s ? s : ""); }

bool __String::isEqual(const Ref* other) const {
    const auto* s = dynamic_cast<const __String*>(other);
    return s && s->_string == _string;
}

}  // namespace cocos2d
