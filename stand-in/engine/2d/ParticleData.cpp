/*
 * Reads XML property lists into ValueMap trees and decodes a particle file's embedded texture. The
 * text is parsed with tinyxml2, and read_dict and read_value walk the top dict under plist
 * recursively. Small lookups give numbers with fallbacks. The embedded image is base64, either
 * plain or compressed with gzip or zlib, and compressed data is inflated up to a size cap before
 * the image loader reads it.
 */
#include "2d/ParticleData.h"

#include <cstdlib>
#include <cstring>

#include "platform/XmlDocument.h"

#include "2d/TMXXMLParser.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"

namespace cocos2d {

namespace {

Value read_value(const tinyxml2::XMLElement* e, int depth);

ValueMap read_dict(const tinyxml2::XMLElement* dict, int depth) {
    ValueMap out;
    // Each key takes the element right after it. A key followed by another key, or by nothing, is
    // skipped, a key without text becomes the empty name, and a repeated key keeps its last value.
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value || std::strcmp(value->Name(), "key") == 0) continue;
        out[key->GetText() ? key->GetText() : ""] = read_value(value, depth + 1);
    }
    return out;
}

Value read_value(const tinyxml2::XMLElement* e, int depth) {
    // Nesting this deep is no particle file; stop rather than recurse without bound.
    if (depth > 64) return Value();
    const char* name = e->Name();
    const char* text = e->GetText() ? e->GetText() : "";
    if (std::strcmp(name, "dict") == 0) return Value(read_dict(e, depth));
    if (std::strcmp(name, "array") == 0) {
        ValueVector items;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            items.push_back(read_value(c, depth + 1));
        return Value(items);
    }
    // strtod gives 0 for text that does not start with a number.
    if (std::strcmp(name, "real") == 0) return Value(std::strtod(text, nullptr));
    if (std::strcmp(name, "integer") == 0) return plist::integer_value(text);
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    // string and any other tag keep their text as a string.
    return Value(std::string(text));
}

}  // namespace

bool plist_dictionary_from_text(const std::string& text, ValueMap* out) {
    XmlDocument doc;
    if (!doc || doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("plist: not well-formed XML: %s", doc.error());
        return false;
    }
    const tinyxml2::XMLElement* plist = doc->FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        log("plist: no dictionary at the top");
        return false;
    }
    *out = read_dict(dict, 0);
    return true;
}

bool plist_dictionary_from_file(const std::string& file, ValueMap* out) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    // An empty file counts as unreadable, so it never reaches the parser.
    if (text.empty()) {
        log("plist: cannot read '%s'", file.c_str());
        return false;
    }
    return plist_dictionary_from_text(text, out);
}

float plist_number(const ValueMap& dict, const char* key, float fallback) {
    auto it = dict.find(key);
    // The fallback applies only to a missing key; a value of another kind that is present goes
    // through asFloat's conversion.
    return it == dict.end() ? fallback : it->second.asFloat();
}

int plist_int(const ValueMap& dict, const char* key, int fallback) {
    auto it = dict.find(key);
    return it == dict.end() ? fallback : it->second.asInt();
}

bool particle_embedded_image(const std::string& base64, Image* out) {
    std::string bytes;
    if (!tmx_base64_decode(base64, &bytes) || bytes.empty()) {
        log("particle: textureImageData is not base64");
        return false;
    }
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    // A one-byte payload compares its missing second byte as 0.
    const auto b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0u;
    const bool gzip = b0 == 0x1f && b1 == 0x8b;
    // These are the zlib header rules: compression method 8, window field at most 7, and the two
    // bytes read as a big-endian number divisible by 31; for 0x78 0x9c, that number is 30876 = 31
    // × 996.
    const bool zlib = (b0 & 0x0f) == 8 && (b0 >> 4) <= 7 && (b0 * 256u + b1) % 31 == 0;
    if (gzip || zlib) {
        std::string inflated;
        if (!tmx_inflate(bytes, &inflated, kMaxEmbeddedImageBytes)) {
            log("particle: textureImageData does not inflate (damaged, or over %zu bytes)",
                kMaxEmbeddedImageBytes);
            return false;
        }
        bytes.swap(inflated);
    }
    // Bytes that match neither header go to the loader as they are.
    if (!out->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<long>(bytes.size()))) {
        log("particle: textureImageData holds no image the loader reads");
        return false;
    }
    return true;
}

}  // namespace cocos2d
