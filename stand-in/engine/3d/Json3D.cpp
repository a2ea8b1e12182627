/*
 * Reads JSON files through FileUtils, and reads typed values from their objects. Every getter
 * looks up the key once, and returns its fallback when the key is missing or the value has another
 * type. numbers checks the whole array before it writes anything, and vec3 and vec4 are built on
 * it.
 */
#include "3d/Json3D.h"

#include "base/JsonParse.h"
#include "platform/FileUtils.h"

namespace cocos2d::json3d {

bool readFile(const std::string& path, rapidjson::Document* doc) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty() || !files->isFileExist(full)) return false;
    const std::string content = files->getStringFromFile(full);
    // A file that parses but whose top level is an array or a scalar is rejected too.
    return parseJson(*doc, content, path) && doc->IsObject();
}

float number(const Value& object, const char* key, float fallback) {
    auto it = object.FindMember(key);
    // Any JSON number is accepted, integer or not, and converted to float.
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : fallback;
}

double exactNumber(const Value& object, const char* key, double fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

bool boolean(const Value& object, const char* key, bool fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

std::string text(const Value& object, const char* key) {
    auto it = object.FindMember(key);
    // The stored length is used rather than the terminating character, so a string containing a
    // NUL byte comes back whole. A missing key gives "".
    return it != object.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string();
}

bool numbers(const Value& object, const char* key, float* out, int n) {
    const Value* list = array(object, key);
    // The size must match exactly: for n of 3, a list of 4 numbers fails just as a list of 2 does.
    if (!list || list->Size() != static_cast<rapidjson::SizeType>(n)) return false;
    for (const Value& v : list->GetArray()) {
        if (!v.IsNumber()) return false;
    }
    // This runs only after every element has been checked, so a failure leaves out untouched.
    for (int i = 0; i < n; ++i) out[i] = (*list)[static_cast<rapidjson::SizeType>(i)].GetFloat();
    return true;
}

Vec3 vec3(const Value& object, const char* key, const Vec3& fallback) {
    float v[3];
    return numbers(object, key, v, 3) ? Vec3(v[0], v[1], v[2]) : fallback;
}

Vec4 vec4(const Value& object, const char* key, const Vec4& fallback) {
    float v[4];
    return numbers(object, key, v, 4) ? Vec4(v[0], v[1], v[2], v[3]) : fallback;
}

const Value* array(const Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

}  // namespace cocos2d::json3d
