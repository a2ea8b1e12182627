#pragma once
// Field readers of the editor's JSON files: a missing field, or one of another kind, reads as the
// fallback.
#include <rapidjson/document.h>

#include <string>

namespace cocostudio::editor_json {

using Value = rapidjson::Value;

inline const Value* field(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline float number(const Value& object, const char* key, float fallback) {
    const Value* v = field(object, key);
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

// Whole numbers are truncated toward zero; numbers past the int range read as the fallback.
inline int integer(const Value& object, const char* key, int fallback) {
    const Value* v = field(object, key);
    if (!v || !v->IsNumber()) return fallback;
    const double d = v->GetDouble();
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int>(d) : fallback;
}

// A boolean may also be written as a number: 0 is false, any other number true.
inline bool boolean(const Value& object, const char* key, bool fallback) {
    const Value* v = field(object, key);
    if (v && v->IsNumber()) return v->GetDouble() != 0;
    return v && v->IsBool() ? v->GetBool() : fallback;
}

inline std::string text(const Value& object, const char* key) {
    const Value* v = field(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

inline bool has(const Value& object, const char* key) { return field(object, key) != nullptr; }

// Whether the member is present as a text: one of another kind reads as left out.
inline bool hasText(const Value& object, const char* key) {
    const Value* v = field(object, key);
    return v && v->IsString();
}

}  // namespace cocostudio::editor_json
