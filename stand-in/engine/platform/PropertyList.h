#pragma once
// Property lists in their XML form: dictionaries, arrays, strings, numbers and booleans read
// into the engine's Value tree, and a Value tree written back.

#include <cstddef>
#include <string>

#include "base/Value.h"

namespace cocos2d::plist {

// The root dictionary of the document (empty for text that is no property list).
ValueMap read_map(const char* data, std::size_t size);
// The root array of the document (empty for text that is no property list with an array root).
ValueVector read_vector(const char* data, std::size_t size);
// The document text of a dictionary or an array.
std::string write(const ValueMap& map);
std::string write(const ValueVector& vector);

}  // namespace cocos2d::plist
