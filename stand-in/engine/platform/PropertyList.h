#pragma once
// Property lists in their XML form: dictionaries, arrays, strings, numbers and booleans read
// into the engine's Value tree, and a Value tree written back. Integers stay integers and reals
// are written in their shortest form that reads back to the same double, so a written list reads
// back equal. Reader and writer share one nesting limit: a tree nested deeper is not written, and
// a document nested deeper is not read.

#include <cstddef>
#include <optional>
#include <string>

#include "base/Value.h"

namespace cocos2d::plist {

// The deepest nesting of dictionaries and arrays, the root one counted as 1.
inline constexpr int kMaxNesting = 64;

// The value of an <integer> element's text: an integer in the int range stays one; beyond it the
// value is kept as a real, which holds it exactly up to 2^53 (never wrapped into the range).
Value integer_value(const char* text);

// The root dictionary of the document (empty for text that is no property list, or nested too
// deep).
ValueMap read_map(const char* data, std::size_t size);
// The root array of the document (empty for text that is no property list with an array root).
ValueVector read_vector(const char* data, std::size_t size);
// The document text of a dictionary or an array; nothing for a tree nested deeper than the limit.
std::optional<std::string> write(const ValueMap& map);
std::optional<std::string> write(const ValueVector& vector);

}  // namespace cocos2d::plist
