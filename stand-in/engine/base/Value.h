#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace cocos2d {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A loosely typed value: nothing, a byte, a number, a boolean, a text, or a container of values.
class Value {
public:
    // The numbering is part of the interface: conversions switch on it.
    enum class Type {
        NONE = 0,
        BYTE,
        INTEGER,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP
    };

    static const Value Null;

    Value() = default;
    explicit Value(unsigned char v) : _data(v) {}
    explicit Value(int v) : _data(v) {}
    explicit Value(float v) : _data(v) {}
    explicit Value(double v) : _data(v) {}
    explicit Value(bool v) : _data(v) {}
    explicit Value(const char* v) : _data(std::string(v ? v : "")) {}
    explicit Value(const std::string& v) : _data(v) {}
    explicit Value(std::string&& v) : _data(std::move(v)) {}
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    // Scalar readings convert between kinds; a container or nothing reads as 0, false or "".
    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Container access: the held container, or an empty one when the value holds another kind
    // (the mutable forms turn the value into an empty container of that kind first).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool operator==(const Value& v) const;
    bool operator!=(const Value& v) const { return !(*this == v); }

    void clear() { _data = std::monostate{}; }

private:
    using Data = std::variant<std::monostate, unsigned char, int, float, double, bool, std::string,
                              std::unique_ptr<ValueVector>, std::unique_ptr<ValueMap>,
                              std::unique_ptr<ValueMapIntKey>>;
    Data _data;
};

}  // namespace cocos2d
