#pragma once
// Small readers of the JSON files of the 3D stand-in (particle scripts, material files,
// animation files): a file read through FileUtils into a document, and values of an object by
// key with a fallback when the key is missing or of another type.

#include <rapidjson/document.h>

#include <string>

#include "math/Vec3.h"
#include "math/Vec4.h"

namespace cocos2d::json3d {

using Value = rapidjson::Value;

// The file (found through the search paths) parsed into doc; false when it is missing, is not
// JSON or is not an object.
bool readFile(const std::string& path, rapidjson::Document* doc);

float number(const Value& object, const char* key, float fallback);
// The number at the key as the file holds it, without rounding to a float.
double exactNumber(const Value& object, const char* key, double fallback);
bool boolean(const Value& object, const char* key, bool fallback);
std::string text(const Value& object, const char* key);
// An array of n numbers at the key into out[0..n-1]; false (out unchanged) when the key is
// missing, and when the value is not such an array.
bool numbers(const Value& object, const char* key, float* out, int n);
Vec3 vec3(const Value& object, const char* key, const Vec3& fallback);
Vec4 vec4(const Value& object, const char* key, const Vec4& fallback);
// The array at the key; null when it is missing or not an array.
const Value* array(const Value& object, const char* key);

}  // namespace cocos2d::json3d
