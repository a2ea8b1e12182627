#pragma once
// Journal of the stand-in engine: the stand-in classes record calls (class, method, arguments as
// text) here, so tests can see which engine overload a script reached.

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
