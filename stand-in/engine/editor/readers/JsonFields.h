#pragma once
// Reading the members of the editor readers' JSON objects: a missing member, or one of another
// kind, reads as the fallback. Booleans read from true/false or from numbers (0 is false), as
// the editor writes both.

#include <string>

#include <rapidjson/document.h>

namespace cocostudio::json_fields {

inline const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline bool has(const rapidjson::Value& object, const char* key) {
    return member(object, key) != nullptr;
}

inline float number(const rapidjson::Value& object, const char* key, float fallback = 0) {
    const rapidjson::Value* v = member(object, key);
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

inline int integer(const rapidjson::Value& object, const char* key, int fallback = 0) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsNumber()) return fallback;
    if (v->IsInt()) return v->GetInt();
    const double d = v->GetDouble();
    return d > -2147483648.0 && d < 2147483648.0 ? static_cast<int>(d) : fallback;
}

inline bool boolean(const rapidjson::Value& object, const char* key, bool fallback = false) {
    const rapidjson::Value* v = member(object, key);
    if (v && v->IsBool()) return v->GetBool();
    if (v && v->IsNumber()) return v->GetDouble() != 0;
    return fallback;
}

inline std::string text(const rapidjson::Value& object, const char* key,
                        const std::string& fallback = "") {
    const rapidjson::Value* v = member(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// Reads the file (found through the engine's search paths) as a JSON object; false when it is
// missing, empty, malformed or no object. folder receives the file's folder with its last slash
// (empty for a file without one).
bool readObjectFile(const std::string& fileName, rapidjson::Document* doc, std::string* folder);

}  // namespace cocostudio::json_fields
