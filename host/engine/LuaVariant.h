#pragma once
// A tagged native value that native code builds for a script callback before it has a Lua
// stack at hand; LuaStack::pushVariant turns it into one Lua value.
#include <list>
#include <map>
#include <string>

namespace cocos2d {

class Ref;
class LuaVariant;

using LuaVariantMap =
    std::map<std::string, LuaVariant>;  // filled into tables in byte-wise key order
using LuaVariantList = std::list<LuaVariant>;

enum LuaVariantKind {
    LUA_VARIANT_INT = 0,
    LUA_VARIANT_FLOAT = 1,
    LUA_VARIANT_BOOL = 2,
    LUA_VARIANT_STRING = 3,
    LUA_VARIANT_MAP = 4,
    LUA_VARIANT_LIST = 5,
    LUA_VARIANT_OBJECT = 6,
};

// Owns its string, map or list; an object variant holds one reference on its object.
class LuaVariant {
public:
    static LuaVariant fromInt(int value);
    static LuaVariant fromFloat(float value);
    static LuaVariant fromBool(bool value);
    static LuaVariant fromString(const std::string& value);
    static LuaVariant fromCString(const char* value);  // null gives the empty string
    static LuaVariant fromMap(const LuaVariantMap& value);
    static LuaVariant fromList(const LuaVariantList& value);
    // The object is pushed under the given Lua type; a null object pushes nil.
    static LuaVariant fromObject(Ref* object, const char* luaTypeName);
    static LuaVariant fromObject(Ref* object, const std::string& luaTypeName);

    LuaVariant() = default;  // the integer 0
    LuaVariant(const LuaVariant& other);
    LuaVariant(LuaVariant&& other) noexcept;
    LuaVariant& operator=(const LuaVariant& other);
    LuaVariant& operator=(LuaVariant&& other) noexcept;
    ~LuaVariant();

    LuaVariantKind kind() const { return _kind; }
    int intValue() const { return _kind == LUA_VARIANT_INT ? _value.intValue : 0; }
    float floatValue() const { return _kind == LUA_VARIANT_FLOAT ? _value.floatValue : 0.0f; }
    bool boolValue() const { return _kind == LUA_VARIANT_BOOL && _value.boolValue; }
    const std::string& stringValue() const;
    const LuaVariantMap& mapValue() const;
    const LuaVariantList& listValue() const;
    Ref* objectValue() const { return _kind == LUA_VARIANT_OBJECT ? _value.objectValue : nullptr; }
    const std::string& typeName() const;  // the object's Lua type; empty for other kinds

private:
    void copyFrom(const LuaVariant& other);
    void releaseContent();
    void takeFrom(LuaVariant& other) noexcept;

    union {
        int intValue;
        float floatValue;
        bool boolValue;
        std::string* stringValue;
        LuaVariantMap* mapValue;
        LuaVariantList* listValue;
        Ref* objectValue;
    } _value{0};
    LuaVariantKind _kind = LUA_VARIANT_INT;
    std::string* _typeName = nullptr;
};

}  // namespace cocos2d
