// Variant data (Value and its containers, __Array, __Dictionary) to and from Lua values, nested
// to any depth. Containers that contain themselves are refused instead of recursing without end.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "host/conversions/LuaBasicConversions.h"
#include "host/conversions/conversion_support.h"
#include "host/conversions/tolua_checks.h"

using namespace cocos2d;
using namespace host::conversions;

namespace {

// The containers on the path from the outermost one to the one being converted. Entering one that
// is already on the path (a cycle), or nesting deeper than the limit, fails.
class NestingPath {
public:
    static constexpr std::size_t kMaxDepth = 200;

    bool enter(const void* container) {
        if (_path.size() >= kMaxDepth ||
            std::find(_path.begin(), _path.end(), container) != _path.end())
            return false;
        _path.push_back(container);
        return true;
    }
    void leave() { _path.pop_back(); }

private:
    std::vector<const void*> _path;
};

// Enters a container for the lifetime of the scope.
class NestingScope {
public:
    NestingScope(NestingPath& path, const void* container)
        : _path(path), _entered(path.enter(container)) {}
    ~NestingScope() {
        if (_entered) _path.leave();
    }
    bool entered() const { return _entered; }

private:
    NestingPath& _path;
    bool _entered;
};

// Enters the table at the index, with stack room for one nesting level.
bool enter_table(lua_State* L, int index, NestingPath& path, std::optional<NestingScope>& scope) {
    scope.emplace(path, lua_topointer(L, index));
    return scope->entered() && lua_checkstack(L, 8);
}

bool element_one_is_set(lua_State* L, int table) {
    push_element(L, table, 1);
    const bool set = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return set;
}

bool read_vector(lua_State* L, int table, ValueVector* out, NestingPath& path);
bool read_map(lua_State* L, int table, ValueMap* out, NestingPath& path);

enum class ElementRead { kValue, kSkipped, kFailed };

// Converts one element: a table to a nested vector or map, strings, booleans and numbers to
// values; anything else is skipped.
ElementRead read_element(lua_State* L, int index, Value* out, NestingPath& path) {
    switch (lua_type(L, index)) {
        case LUA_TTABLE:
            if (element_one_is_set(L, index)) {
                ValueVector vector;
                if (!read_vector(L, index, &vector, path)) return ElementRead::kFailed;
                *out = Value(std::move(vector));
            } else {
                ValueMap map;
                if (!read_map(L, index, &map, path)) return ElementRead::kFailed;
                *out = Value(std::move(map));
            }
            return ElementRead::kValue;
        case LUA_TSTRING:
            *out = Value(text_at(L, index));
            return ElementRead::kValue;
        case LUA_TBOOLEAN:
            *out = Value(lua_toboolean(L, index) != 0);
            return ElementRead::kValue;
        case LUA_TNUMBER:
            *out = Value(static_cast<double>(lua_tonumber(L, index)));
            return ElementRead::kValue;
        default:
            return ElementRead::kSkipped;
    }
}

bool read_vector(lua_State* L, int table, ValueVector* out, NestingPath& path) {
    std::optional<NestingScope> scope;
    if (!enter_table(L, table, path, scope)) return false;
    return keeping_top(L, [&] {
        const int n = table_length(L, table);
        for (int i = 1; i <= n; ++i) {
            push_element(L, table, i);
            Value value;
            const ElementRead read = read_element(L, lua_gettop(L), &value, path);
            if (read == ElementRead::kFailed) return false;
            if (read == ElementRead::kValue) out->push_back(std::move(value));
            lua_pop(L, 1);
        }
        return true;
    });
}

// Calls store(keyText, value) for every pair with a string or number key whose value converts.
template <class Store>
bool read_pairs(lua_State* L, int table, NestingPath& path, Store store) {
    std::optional<NestingScope> scope;
    if (!enter_table(L, table, path, scope)) return false;
    return keeping_top(L, [&] {
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            const int keyType = lua_type(L, -2);
            if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
                // The text is taken from a copy so that the key itself stays as it is for lua_next.
                lua_pushvalue(L, -2);
                std::string key = text_at(L, -1);
                lua_pop(L, 1);
                Value value;
                const ElementRead read = read_element(L, lua_gettop(L), &value, path);
                if (read == ElementRead::kFailed) return false;
                if (read == ElementRead::kValue) store(std::move(key), std::move(value));
            }
            lua_pop(L, 1);
        }
        return true;
    });
}

bool read_map(lua_State* L, int table, ValueMap* out, NestingPath& path) {
    return read_pairs(L, table, path, [out](std::string key, Value value) {
        (*out)[std::move(key)] = std::move(value);
    });
}

// The standard text-to-integer reading: optional sign and leading digits, 0 without digits;
// held to the int range.
int int_key_of(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

// ---- Value readers ----

bool luaval_to_value(lua_State* L, int lo, Value* ret, const char*) {
    if (!L || !ret || is_absent(L, lo)) return false;
    lo = absolute_index(L, lo);
    NestingPath path;
    Value value;
    switch (read_element(L, lo, &value, path)) {
        case ElementRead::kValue:
            *ret = std::move(value);
            return true;
        case ElementRead::kSkipped:
            return true;  // other types leave the result as it was
        case ElementRead::kFailed:
            return false;
    }
    return false;
}

bool luaval_to_valuemap(lua_State* L, int lo, ValueMap* ret, const char*) {
    if (!L || !ret || !passes_table_check(L, lo)) return false;
    ValueMap map;
    NestingPath path;
    if (!read_map(L, absolute_index(L, lo), &map, path)) return false;
    for (auto& [key, value] : map) (*ret)[key] = std::move(value);
    return true;
}

bool luaval_to_intkeymap(lua_State* L, int lo, ValueMapIntKey* ret, const char*) {
    if (!L || !ret || !passes_table_check(L, lo)) return false;
    ValueMapIntKey map;
    NestingPath path;
    if (!read_pairs(L, absolute_index(L, lo), path, [&map](const std::string& key, Value value) {
            map[int_key_of(key)] = std::move(value);
        }))
        return false;
    for (auto& [key, value] : map) (*ret)[key] = std::move(value);
    return true;
}

bool luaval_to_valuevector(lua_State* L, int lo, ValueVector* ret, const char*) {
    if (!L || !ret || !passes_table_check(L, lo)) return false;
    ValueVector vector;
    NestingPath path;
    if (!read_vector(L, absolute_index(L, lo), &vector, path)) return false;
    ret->insert(ret->end(), std::make_move_iterator(vector.begin()),
                std::make_move_iterator(vector.end()));
    return true;
}

// ---- Value writers ----

namespace {

bool is_pushed_type(const Value& v) {
    return v.getType() != Value::Type::NONE && v.getType() != Value::Type::BYTE;
}

void push_value(lua_State* L, const Value& value);

// A new table with map[key] under keyText(key) for every value that is pushed.
template <class Map, class KeyText>
void push_value_map(lua_State* L, const Map& map, KeyText keyText) {
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
        if (!is_pushed_type(value) || !lua_checkstack(L, 4)) continue;
        push_text(L, keyText(key));
        push_value(L, value);
        lua_rawset(L, -3);
    }
}

// Integer keys become their decimal text ("7", "-2").
std::string int_key_text(int key) { return std::to_string(key); }

void push_value_vector(lua_State* L, const ValueVector& vector) {
    lua_createtable(L, static_cast<int>(vector.size()), 0);
    int index = 1;
    for (const Value& value : vector) {
        if (!is_pushed_type(value) || !lua_checkstack(L, 4)) continue;
        push_value(L, value);
        lua_rawseti(L, -2, index++);
    }
}

void push_value(lua_State* L, const Value& value) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
            lua_pushinteger(L, value.asInt());
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            lua_pushnumber(L, value.asDouble());
            break;
        case Value::Type::BOOLEAN:
            lua_pushboolean(L, value.asBool());
            break;
        case Value::Type::STRING:
            push_text(L, value.asString());
            break;
        case Value::Type::VECTOR:
            push_value_vector(L, value.asValueVector());
            break;
        case Value::Type::MAP:
            push_value_map(L, value.asValueMap(), [](const std::string& key) { return key; });
            break;
        case Value::Type::INT_KEY_MAP:
            push_value_map(L, value.asIntKeyMap(), int_key_text);
            break;
        case Value::Type::NONE:
        case Value::Type::BYTE:
            lua_pushnil(L);
            break;
    }
}

}  // namespace

// The writers push from a copy of the data: pushing may run the collector, whose finalizers may
// run script code that changes the engine's data being pushed (a property map set anew).

void value_to_luaval(lua_State* L, const Value& inValue) {
    if (!L) return;
    switch (inValue.getType()) {
        case Value::Type::VECTOR:
        case Value::Type::MAP:
        case Value::Type::INT_KEY_MAP:
            push_value(L, Value(inValue));
            break;
        default:
            push_value(L, inValue);
    }
}

void valuemap_to_luaval(lua_State* L, const ValueMap& inValue) {
    if (!L) return;
    push_value_map(L, ValueMap(inValue), [](const std::string& key) { return key; });
}

void intkeymap_to_luaval(lua_State* L, const ValueMapIntKey& inValue) {
    if (!L) return;
    push_value_map(L, ValueMapIntKey(inValue), int_key_text);
}

void valuevector_to_luaval(lua_State* L, const ValueVector& inValue) {
    if (!L) return;
    push_value_vector(L, ValueVector(inValue));
}

// ---- __Array and __Dictionary readers ----

namespace {

bool read_array(lua_State* L, int table, __Array** out, NestingPath& path);
bool read_dictionary(lua_State* L, int table, __Dictionary** out, NestingPath& path);

constexpr std::size_t kArrayRoomLimit = 1024;

// The object an element becomes: engine objects as they are, tables as nested containers,
// strings, booleans and numbers boxed; null when the element is skipped.
ElementRead read_object_element(lua_State* L, int index, Ref** out, NestingPath& path) {
    *out = nullptr;
    switch (lua_type(L, index)) {
        case LUA_TUSERDATA:
        case LUA_TLIGHTUSERDATA:
            if (is_object_of(L, index, "cc.Ref"))
                *out = static_cast<Ref*>(tolua_arg_object(L, index, nullptr));
            break;
        case LUA_TTABLE:
            if (element_one_is_set(L, index)) {
                __Array* nested = nullptr;
                if (!read_array(L, index, &nested, path)) return ElementRead::kFailed;
                *out = nested;
            } else {
                __Dictionary* nested = nullptr;
                if (!read_dictionary(L, index, &nested, path)) return ElementRead::kFailed;
                *out = nested;
            }
            break;
        case LUA_TSTRING:
            *out = __String::create(text_at(L, index));
            break;
        case LUA_TBOOLEAN:
            *out = __Bool::create(lua_toboolean(L, index) != 0);
            break;
        case LUA_TNUMBER:
            *out = __Double::create(lua_tonumber(L, index));
            break;
        default:
            break;
    }
    return *out ? ElementRead::kValue : ElementRead::kSkipped;
}

bool read_array(lua_State* L, int table, __Array** out, NestingPath& path) {
    std::optional<NestingScope> scope;
    if (!enter_table(L, table, path, scope)) return false;
    const int n = table_length(L, table);
    if (n == 0) return true;
    // #t of a sparse table can be far beyond the entries it holds: room grows with what is read.
    __Array* array = __Array::createWithCapacity(std::min<std::size_t>(n, kArrayRoomLimit));
    if (!array) return false;
    return keeping_top(L, [&] {
        for (int i = 1; i <= n; ++i) {
            push_element(L, table, i);
            Ref* obj = nullptr;
            if (read_object_element(L, lua_gettop(L), &obj, path) == ElementRead::kFailed)
                return false;
            if (obj) array->addObject(obj);
            lua_pop(L, 1);
        }
        *out = array;
        return true;
    });
}

bool read_dictionary(lua_State* L, int table, __Dictionary** out, NestingPath& path) {
    std::optional<NestingScope> scope;
    if (!enter_table(L, table, path, scope)) return false;
    return keeping_top(L, [&] {
        __Dictionary* dict = nullptr;
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            const int keyType = lua_type(L, -2);
            if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
                lua_pushvalue(L, -2);
                const std::string key = text_at(L, -1);
                lua_pop(L, 1);
                if (!dict && !(dict = __Dictionary::create())) return false;
                Ref* obj = nullptr;
                if (read_object_element(L, lua_gettop(L), &obj, path) == ElementRead::kFailed)
                    return false;
                if (obj) dict->setObject(obj, key);
            }
            lua_pop(L, 1);
        }
        *out = dict;
        return true;
    });
}

}  // namespace

bool luaval_to_array(lua_State* L, int lo, __Array** ret, const char*) {
    if (!L || !ret || !passes_table_check(L, lo)) return false;
    NestingPath path;
    __Array* array = nullptr;
    if (!read_array(L, absolute_index(L, lo), &array, path)) return false;
    if (array) *ret = array;
    return true;
}

bool luaval_to_dictionary(lua_State* L, int lo, __Dictionary** ret, const char*) {
    if (!L || !ret || !passes_table_check(L, lo)) return false;
    NestingPath path;
    __Dictionary* dict = nullptr;
    if (!read_dictionary(L, absolute_index(L, lo), &dict, path)) return false;
    *ret = dict;
    return true;
}

// ---- __Array and __Dictionary writers ----

namespace {

bool push_array(lua_State* L, __Array* array, NestingPath& path);
bool push_dictionary(lua_State* L, __Dictionary* dict, NestingPath& path);

// Pushes one element and answers true, or pushes nothing and answers false for an element of no
// known kind. *cycle is set when a nested container recurs (it is then left out).
bool push_object_element(lua_State* L, Ref* obj, NestingPath& path, bool* cycle) {
    if (!lua_checkstack(L, 4)) return false;
    // Strings, containers and boxed scalars are values, whatever Lua type rows they have.
    if (auto* s = dynamic_cast<__String*>(obj)) {
        push_text(L, s->_string);
    } else if (auto* d = dynamic_cast<__Dictionary*>(obj)) {
        NestingScope scope(path, d);
        if (!scope.entered()) return (*cycle = true, false);
        if (!push_dictionary(L, d, path)) *cycle = true;
    } else if (auto* a = dynamic_cast<__Array*>(obj)) {
        NestingScope scope(path, a);
        if (!scope.entered()) return (*cycle = true, false);
        if (!push_array(L, a, path)) *cycle = true;
    } else if (auto* dbl = dynamic_cast<__Double*>(obj)) {
        lua_pushnumber(L, dbl->getValue());
    } else if (auto* flt = dynamic_cast<__Float*>(obj)) {
        lua_pushnumber(L, flt->getValue());
    } else if (auto* i = dynamic_cast<__Integer*>(obj)) {
        lua_pushinteger(L, i->getValue());
    } else if (auto* b = dynamic_cast<__Bool*>(obj)) {
        lua_pushboolean(L, b->getValue());
    } else if (const char* type = lua_registered_type(typeid(*obj))) {
        // The array keeps the object alive; the conversion adds no reference of its own.
        host::conversions::push_engine_object(L, obj, type);
    } else {
        return false;
    }
    return true;
}

bool push_array(lua_State* L, __Array* array, NestingPath& path) {
    lua_createtable(L, array ? static_cast<int>(array->count()) : 0, 0);
    if (!array) return true;
    bool cycle = false;
    int index = 1;
    for (Ref* obj : *array) {
        if (!obj) break;
        if (push_object_element(L, obj, path, &cycle)) lua_rawseti(L, -2, index++);
    }
    return !cycle;
}

bool push_dictionary(lua_State* L, __Dictionary* dict, NestingPath& path) {
    lua_newtable(L);
    if (!dict) return true;
    bool cycle = false;
    for (const DictElement& element : *dict) {
        if (!element.getObject()) break;
        push_text(L, element.getStrKey());
        if (push_object_element(L, element.getObject(), path, &cycle))
            lua_rawset(L, -3);
        else
            lua_pop(L, 1);
    }
    return !cycle;
}

}  // namespace

bool array_to_luaval(lua_State* L, __Array* inValue) {
    if (!L) return false;
    NestingPath path;
    NestingScope scope(path, inValue);
    return push_array(L, inValue, path);
}

bool dictionary_to_luaval(lua_State* L, __Dictionary* dict) {
    if (!L) return false;
    NestingPath path;
    NestingScope scope(path, dict);
    return push_dictionary(L, dict, path);
}
