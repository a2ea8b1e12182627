/*
 * Picks random elements and loads a property-list file into an array, turning each Value into an
 * autoreleased engine object.
 */
#include "base/Array.h"

#include <random>

#include "base/Dictionary.h"
#include "base/Value.h"
#include "platform/FileUtils.h"

namespace cocos2d {

Ref* __Array::getRandomObject() const {
    if (data.empty()) return nullptr;
    // Seeded once from random_device and shared by every call; the distribution spans indexes 0 to
    // size-1.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, data.size() - 1);
    return data.at(pick(generator));
}

namespace {

// Declared first because arrays and dictionaries recurse through array_of and object_of in turn.
Ref* object_of(const Value& value);

__Array* array_of(const ValueVector& values) {
    __Array* array = __Array::createWithCapacity(values.size());
    for (const Value& v : values)
        if (Ref* object = object_of(v)) array->addObject(object);
    return array;
}

// Texts, numbers and flags become strings; arrays and dictionaries nest.
Ref* object_of(const Value& value) {
    switch (value.getType()) {
        case Value::Type::NONE:
        case Value::Type::INT_KEY_MAP:
            // Null makes callers skip the element, so [1, none, "a"] becomes the two strings "1"
            // and "a".
            return nullptr;
        case Value::Type::VECTOR:
            return array_of(value.asValueVector());
        case Value::Type::MAP: {
            __Dictionary* dictionary = __Dictionary::create();
            for (const auto& [key, v] : value.asValueMap())
                if (Ref* object = object_of(v)) dictionary->setObject(object, key);
            return dictionary;
        }
        default:
            return __String::create(value.asString());
    }
}

}  // namespace

__Array* __Array::createWithContentsOfFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(filename);
    // An unresolved name or a missing file gives null rather than an empty array.
    if (path.empty() || !files->isFileExist(path)) return nullptr;
    return array_of(files->getValueVectorFromFile(path));
}

}  // namespace cocos2d
