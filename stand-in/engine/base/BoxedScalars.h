#pragma once

#include <cstdlib>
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
    static __String* create(const std::string& s) { return detail::createAutoreleased<__String>(s); }
    static __String* createWithData(const unsigned char* bytes, std::size_t length) {
        return create(bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string());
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

class __Integer : public Ref {
public:
    explicit __Integer(int v) : _value(v) {}
    static __Integer* create(int v) { return detail::createAutoreleased<__Integer>(v); }
    int getValue() const { return _value; }

private:
    int _value;
};

class __Double : public Ref {
public:
    explicit __Double(double v) : _value(v) {}
    static __Double* create(double v) { return detail::createAutoreleased<__Double>(v); }
    double getValue() const { return _value; }

private:
    double _value;
};

class __Float : public Ref {
public:
    explicit __Float(float v) : _value(v) {}
    static __Float* create(float v) { return detail::createAutoreleased<__Float>(v); }
    float getValue() const { return _value; }

private:
    float _value;
};

class __Bool : public Ref {
public:
    explicit __Bool(bool v) : _value(v) {}
    static __Bool* create(bool v) { return detail::createAutoreleased<__Bool>(v); }
    bool getValue() const { return _value; }

private:
    bool _value;
};

}  // namespace cocos2d
