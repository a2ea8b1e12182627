#pragma once
// Reading particle files: a property list (XML) whose top dictionary holds the emitter's
// parameters under the particle-file keys ("maxParticles", "startColorRed", ...), and the image a
// file may carry in itself ("textureImageData").

#include <cstddef>
#include <string>

#include "base/Value.h"

namespace cocos2d {

class Image;

// The top dictionary of a property-list text; false (with a logged reason) when the text is no
// property list with a dictionary at its top.
bool plist_dictionary_from_text(const std::string& text, ValueMap* out);

// The same for a file found through the file utilities.
bool plist_dictionary_from_file(const std::string& file, ValueMap* out);

// A number of the dictionary, or the fallback when the key is absent.
float plist_number(const ValueMap& dict, const char* key, float fallback = 0);
// The same as an int (truncated; beyond the int range or not a number, the smallest int).
int plist_int(const ValueMap& dict, const char* key, int fallback = 0);

// The image embedded in a particle file: base64 text of an image file (any format the image
// loader reads), gzip- or zlib-compressed or not. False, with the reason logged, for bad base64,
// a stream that does not inflate (damaged, truncated, or its stated size or checksum wrong), more
// than kMaxEmbeddedImageBytes inflated, or bytes that are no image.
constexpr std::size_t kMaxEmbeddedImageBytes = 32u << 20;
bool particle_embedded_image(const std::string& base64, Image* out);

}  // namespace cocos2d
