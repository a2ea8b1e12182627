/*
 * Builds tagged values whose string, map or list lives on the heap and whose object carries one
 * retain, and keeps that ownership through every copy, move and destruction. Factories set the
 * payload first and the kind after it. Copies duplicate the heap content and retain the object
 * again, while moves hand the pointers over and leave the source as the integer 0. releaseContent
 * frees by kind and resets, and accessors fall back to shared empty constants on a kind mismatch.
 */
#include "host/engine/LuaVariant.h"

#include "base/Ref.h"

namespace cocos2d {

namespace {
// These are returned by reference on a kind mismatch, so stringValue, mapValue, listValue and
// typeName never need a null check.
const std::string kEmptyString;
const LuaVariantMap kEmptyMap;
const LuaVariantList kEmptyList;
}  // namespace

// The default value already has the integer kind, so only the payload is set.
LuaVariant LuaVariant::fromInt(int value) {
    LuaVariant v;
    v._value.intValue = value;
    return v;
}

LuaVariant LuaVariant::fromFloat(float value) {
    LuaVariant v;
    v._kind = LUA_VARIANT_FLOAT;
    v._value.floatValue = value;
    return v;
}

LuaVariant LuaVariant::fromBool(bool value) {
    LuaVariant v;
    v._kind = LUA_VARIANT_BOOL;
    v._value.boolValue = value;
    return v;
}

// The string is allocated before the kind is set: if the allocation throws, v is still the integer
// 0 and its destructor frees nothing.
LuaVariant LuaVariant::fromString(const std::string& value) {
    LuaVariant v;
    v._value.stringValue = new std::string(value);
    v._kind = LUA_VARIANT_STRING;
    return v;
}

LuaVariant LuaVariant::fromCString(const char* value) {
    return fromString(value ? std::string(value) : std::string());
}

LuaVariant LuaVariant::fromMap(const LuaVariantMap& value) {
    LuaVariant v;
    v._value.mapValue = new LuaVariantMap(value);
    v._kind = LUA_VARIANT_MAP;
    return v;
}

LuaVariant LuaVariant::fromList(const LuaVariantList& value) {
    LuaVariant v;
    v._value.listValue = new LuaVariantList(value);
    v._kind = LUA_VARIANT_LIST;
    return v;
}

// Every object variant gets a type name, which copyFrom dereferences without a check; the retain
// here is balanced by the release in releaseContent.
LuaVariant LuaVariant::fromObject(Ref* object, const std::string& luaTypeName) {
    LuaVariant v;
    v._typeName = new std::string(luaTypeName);
    v._value.objectValue = object;
    v._kind = LUA_VARIANT_OBJECT;
    if (object) object->retain();
    return v;
}

LuaVariant LuaVariant::fromObject(Ref* object, const char* luaTypeName) {
    return fromObject(object, luaTypeName ? std::string(luaTypeName) : std::string());
}

LuaVariant::LuaVariant(const LuaVariant& other) { copyFrom(other); }

LuaVariant::LuaVariant(LuaVariant&& other) noexcept { takeFrom(other); }

LuaVariant& LuaVariant::operator=(const LuaVariant& other) {
    if (this != &other) {
        LuaVariant copy(other);  // built first, so a failed copy leaves this value untouched
        releaseContent();
        takeFrom(copy);
    }
    return *this;
}

// Example: a = std::move(b), where a holds a string and b a list, frees a's string, takes b's list
// pointer and leaves b as the integer 0.
LuaVariant& LuaVariant::operator=(LuaVariant&& other) noexcept {
    if (this != &other) {
        releaseContent();
        takeFrom(other);
    }
    return *this;
}

LuaVariant::~LuaVariant() { releaseContent(); }

const std::string& LuaVariant::stringValue() const {
    return _kind == LUA_VARIANT_STRING ? *_value.stringValue : kEmptyString;
}

const LuaVariantMap& LuaVariant::mapValue() const {
    return _kind == LUA_VARIANT_MAP ? *_value.mapValue : kEmptyMap;
}

const LuaVariantList& LuaVariant::listValue() const {
    return _kind == LUA_VARIANT_LIST ? *_value.listValue : kEmptyList;
}

const std::string& LuaVariant::typeName() const { return _typeName ? *_typeName : kEmptyString; }

// Only the copy constructor calls this, on a fresh integer-0 value, so nothing has to be released
// first.
void LuaVariant::copyFrom(const LuaVariant& other) {
    switch (other._kind) {
        case LUA_VARIANT_STRING:
            _value.stringValue = new std::string(*other._value.stringValue);
            break;
        case LUA_VARIANT_MAP:
            _value.mapValue = new LuaVariantMap(*other._value.mapValue);
            break;
        case LUA_VARIANT_LIST:
            _value.listValue = new LuaVariantList(*other._value.listValue);
            break;
        case LUA_VARIANT_OBJECT:
            _typeName = new std::string(*other._typeName);
            _value.objectValue = other._value.objectValue;
            if (_value.objectValue) _value.objectValue->retain();
            break;
        default:
            _value = other._value;
            break;
    }
    _kind = other._kind;
}

// The source is reset so its destructor cannot free or release what now belongs to this value; no
// allocation happens, which is why it can be noexcept.
void LuaVariant::takeFrom(LuaVariant& other) noexcept {
    _value = other._value;
    _kind = other._kind;
    _typeName = other._typeName;
    other._value.intValue = 0;
    other._kind = LUA_VARIANT_INT;
    other._typeName = nullptr;
}

// _typeName is deleted whatever the kind, since only object variants ever set it.
void LuaVariant::releaseContent() {
    switch (_kind) {
        case LUA_VARIANT_STRING:
            delete _value.stringValue;
            break;
        case LUA_VARIANT_MAP:
            delete _value.mapValue;
            break;
        case LUA_VARIANT_LIST:
            delete _value.listValue;
            break;
        case LUA_VARIANT_OBJECT:
            if (_value.objectValue) _value.objectValue->release();
            break;
        default:
            break;
    }
    delete _typeName;
    _typeName = nullptr;
    _value.intValue = 0;
    _kind = LUA_VARIANT_INT;
}

}  // namespace cocos2d
