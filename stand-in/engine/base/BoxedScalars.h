#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/Ref.h"

namespace cocos2d {

namespace detail {
// new (nothrow) + autorelease: the engine's create() pattern.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new (std::nothrow) T(std::forward<Args>(args)...);
    if (obj) obj->autorelease();
    return obj;
}
}  // namespace detail

// A text as an engine object, for the object containers.
class __String : public Ref {
public:
    explicit __String(std::string s = {}) : _string(std::move(s)) {}
    static __String* create(const std::string& s) {
        return detail::createAutoreleased<__String>(s);
    }
    // The text of the first length bytes, which ends at a zero byte among them.
    static __String* createWithData(const unsigned char* bytes, std::size_t length) {
        if (!bytes) return create(std::string());
        const char* text = reinterpret_cast<const char*>(bytes);
        return create(std::string(text, strnlen(text, length)));
    }
    // Null when the file cannot be read.
    static __String* createWithContentsOfFile(const std::string& filename);

    const char* getCString() const { return _string.c_str(); }
    std::size_t length() const { return _string.size(); }
    // The leading number of the text (0 without one), held to the range of the result.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false".
    bool boolValue() const { return !(_string.empty() || _string == "0" || _string == "false"); }
    int compare(const char* s) const;
    bool isEqual(const Ref* other) const;

    std::string _string;
};

// A number or flag as an engine object; each boxed kind is its own class.
template <class T, class Self>
class BoxedScalar : public Ref {
public:
    explicit BoxedScalar(T v) : _value(v) {}
    static Self* create(T v) { return detail::createAutoreleased<Self>(v); }
    T getValue() const { return _value; }

private:
    T _value;
};

class __Integer : public BoxedScalar<int, __Integer> {
public:
    using BoxedScalar::BoxedScalar;
};

class __Double : public BoxedScalar<double, __Double> {
public:
    using BoxedScalar::BoxedScalar;
};

class __Float : public BoxedScalar<float, __Float> {
public:
    using BoxedScalar::BoxedScalar;
};

class __Bool : public BoxedScalar<bool, __Bool> {
public:
    using BoxedScalar::BoxedScalar;
};

}  // namespace cocos2d
