#pragma once
// Journal of the stand-in engine: the property-holding stand-in classes record every call
// (class, method, arguments as text) here and keep their properties in a side table, so tests
// can see which engine overload a script reached and read back what it stored.

#include <any>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Color.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d::standin {

struct Call {
    std::string cls;
    std::string method;
    std::vector<std::string> args;
};

// The journal keeps the latest calls only: when it holds kJournalLimit calls, the older half goes.
inline constexpr std::size_t kJournalLimit = 4096;
void record(const char* cls, const char* method, std::vector<std::string> args);
const std::vector<Call>& journal();
void clear_journal();

// Properties of one object, by name; dropped when the object is destroyed.
void put_any(const void* object, const char* key, std::any value);
const std::any* find_any(const void* object, const char* key);
void forget(const void* object);

template <class T>
void put(const void* object, const char* key, const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        put_any(object, key, static_cast<double>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        put_any(object, key, static_cast<const void*>(value));
    } else {
        put_any(object, key, value);
    }
}

// The stored property, or a value-initialised T when it was never set.
template <class T>
T get(const void* object, const char* key) {
    const std::any* v = find_any(object, key);
    if (!v) return T{};
    if constexpr (std::is_arithmetic_v<T>) {
        if (auto* d = std::any_cast<double>(v)) return static_cast<T>(*d);
    } else if constexpr (std::is_pointer_v<T>) {
        if (auto* p = std::any_cast<const void*>(v)) return static_cast<T>(const_cast<void*>(*p));
    } else {
        if (auto* t = std::any_cast<T>(v)) return *t;
    }
    return T{};
}

// Lets a hand-written base class set up a generated stand-in that a create function made: the
// base's standinInit runs with the create's arguments when it accepts them.
template <class T, class... A>
void init_made(T* made, const A&... args) {
    if constexpr (requires { made->standinInit(args...); }) made->standinInit(args...);
}

std::string text(double v);
std::string text(bool v);
std::string text(const std::string& v);
std::string text(const Vec2& v);
std::string text(const Vec3& v);
std::string text(const Size& v);
std::string text(const Rect& v);
std::string text(const Color3B& v);
std::string text(const Mat4& v);
inline std::string text(const char* v) { return text(std::string(v ? v : "")); }
inline std::string text(const std::function<void()>& f) { return f ? "callback" : "no callback"; }
template <class T>
std::string text(T* p) {
    return p ? "object" : "nil";
}
template <class T>
requires std::is_arithmetic_v<T> std::string text(T v) { return text(static_cast<double>(v)); }
template <class T>
requires(!std::is_arithmetic_v<T> && !std::is_pointer_v<T>) std::string text(const T&) {
    return "value";
}

}  // namespace cocos2d::standin
