// Feeds arbitrary bytes to the property-list reader (dictionary and array roots), then writes what
// it read and reads that again: the second reading must equal the first. A dictionary that holds
// a particle file's embedded image ("textureImageData") has it decoded as an emitter would.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "2d/ParticleData.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"

namespace {

using cocos2d::Value;

bool same(const Value& a, const Value& b);

template <typename Map>
bool sameMaps(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        auto found = b.find(key);
        if (found == b.end() || !same(value, found->second)) return false;
    }
    return true;
}

// Value equality with NaN equal to itself, and no value equal to the empty text (the writer has
// no element for "no value" and writes it as an empty string).
bool same(const Value& a, const Value& b) {
    const auto type = a.getType();
    if (type == Value::Type::NONE || b.getType() == Value::Type::NONE)
        return a.asString().empty() && b.asString().empty() &&
               (type == Value::Type::NONE || type == Value::Type::STRING) &&
               (b.getType() == Value::Type::NONE || b.getType() == Value::Type::STRING);
    if (type != b.getType()) return false;
    switch (type) {
        case Value::Type::MAP:
            return sameMaps(a.asValueMap(), b.asValueMap());
        case Value::Type::VECTOR: {
            const auto& x = a.asValueVector();
            const auto& y = b.asValueVector();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case Value::Type::DOUBLE:
            return a.asDouble() == b.asDouble() ||
                   (std::isnan(a.asDouble()) && std::isnan(b.asDouble()));
        default:
            return a == b;
    }
}

template <typename Tree>
void roundTrip(const Tree& first, Tree (*read)(const char*, size_t)) {
    const std::optional<std::string> text = cocos2d::plist::write(first);
    if (!text) std::abort();  // what was read is within the nesting limit, so it is written
    const Tree second = read(text->data(), text->size());
    if (!same(Value(first), Value(second))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const char* data = reinterpret_cast<const char*>(bytes);
    const cocos2d::ValueMap map = cocos2d::plist::read_map(data, size);
    roundTrip(map, &cocos2d::plist::read_map);
    const auto embedded = map.find("textureImageData");
    if (embedded != map.end() && embedded->second.getType() == Value::Type::STRING) {
        cocos2d::Image image;
        if (cocos2d::particle_embedded_image(embedded->second.asString(), &image) &&
            (image.getWidth() <= 0 || image.getHeight() <= 0 || !image.getData()))
            std::abort();  // an image reported as read has pixels
    }
    roundTrip(cocos2d::plist::read_vector(data, size), &cocos2d::plist::read_vector);
    return 0;
}
