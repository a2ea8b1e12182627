#pragma once
// Reading particle files: a property list (XML) whose top dictionary holds the emitter's
// parameters under the particle-file keys ("maxParticles", "startColorRed", ...).

#include <string>

#include "base/Value.h"

namespace cocos2d {

// The top dictionary of a property-list text; false (with a logged reason) when the text is no
// property list with a dictionary at its top.
bool plist_dictionary_from_text(const std::string& text, ValueMap* out);

// The same for a file found through the file utilities.
bool plist_dictionary_from_file(const std::string& file, ValueMap* out);

// A number of the dictionary, or the fallback when the key is absent.
float plist_number(const ValueMap& dict, const char* key, float fallback = 0);

}  // namespace cocos2d
