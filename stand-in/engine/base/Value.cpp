/*
 * Holds a loosely typed value in one variant whose alternatives follow the order of Type, so
 * getType is the variant's index. Containers sit behind unique_ptr, so copying a Value deep-copies
 * its container, while moving hands the container over. Every scalar reading goes through
 * asDouble, except a held value of the same kind, which is returned directly. Const container
 * reads of the wrong kind return shared empty containers, while mutable reads replace the content.
 */
#include "base/Value.h"

#include <cstdlib>
#include <sstream>

#include "base/NumberTruncation.h"

namespace cocos2d {

// Default-constructed, so it holds monostate and reads as NONE.
const Value Value::Null;

namespace {

// Returned by the const container accessors when the value holds another kind, so callers get a
// reference that never dangles.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

template <class T>
std::unique_ptr<T> cloneOf(const std::unique_ptr<T>& p) {
    // A null pointer, such as a moved-from container value leaves, clones into an empty container
    // rather than a null one.
    return p ? std::make_unique<T>(*p) : std::make_unique<T>();
}

}  // namespace

Value::Value(const ValueVector& v) : _data(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : _data(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : _data(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : _data(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const ValueMapIntKey& v) : _data(std::make_unique<ValueMapIntKey>(v)) {}
Value::Value(ValueMapIntKey&& v) : _data(std::make_unique<ValueMapIntKey>(std::move(v))) {}
Value::~Value() = default;

// _data starts as monostate, and the assignment below then replaces it with a deep copy.
Value::Value(const Value& other) { *this = other; }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // Copy first: `other` may live inside this value's own container.
    Data copy = std::visit(
        [](const auto& held) -> Data {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::unique_ptr<ValueVector>> ||
                          std::is_same_v<T, std::unique_ptr<ValueMap>> ||
                          std::is_same_v<T, std::unique_ptr<ValueMapIntKey>>)
                return cloneOf(held);
            else
                return held;
        },
        other._data);
    // The old content is destroyed only here, after the copy exists, so assigning an element of
    // this value's own container still reads live data.
    _data = std::move(copy);
    return *this;
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BYTE:
            return std::get<unsigned char>(_data);
        case Type::INTEGER:
            return std::get<int>(_data);
        case Type::FLOAT:
            return std::get<float>(_data);
        case Type::DOUBLE:
            return std::get<double>(_data);
        case Type::BOOLEAN:
            return std::get<bool>(_data) ? 1.0 : 0.0;
        case Type::STRING:
            // strtod reads the longest numeric prefix, so "3.5abc" gives 3.5 and "abc" gives 0.0.
            return std::strtod(std::get<std::string>(_data).c_str(), nullptr);
        // NONE and every container kind read as zero.
        default:
            return 0.0;
    }
}

int Value::asInt() const {
    if (getType() == Type::INTEGER) return std::get<int>(_data);
    if (getType() == Type::STRING)
        return truncateToInt32(std::strtod(std::get<std::string>(_data).c_str(), nullptr));
    return truncateToInt32(asDouble());
}

unsigned char Value::asByte() const {
    if (getType() == Type::BYTE) return std::get<unsigned char>(_data);
    // Every kind other than BYTE passes through asInt and then keeps only what lowBits8 returns.
    return lowBits8(asInt());
}

float Value::asFloat() const {
    if (getType() == Type::FLOAT) return std::get<float>(_data);
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(_data);
        case Type::STRING: {
            const std::string& s = std::get<std::string>(_data);
            // Only these three spellings are false, so "False", "no" and "0.0" all read as true.
            return !(s == "0" || s == "false" || s.empty());
        }
        case Type::NONE:
        case Type::VECTOR:
        case Type::MAP:
        case Type::INT_KEY_MAP:
            return false;
        default:
            // Numeric kinds are true when nonzero, so a NaN double reads as true.
            return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    // The stream's default precision is six significant digits, so 3.14159265 becomes "3.14159".
    std::ostringstream out;
    switch (getType()) {
        case Type::STRING:
            return std::get<std::string>(_data);
        case Type::BYTE:
            out << static_cast<int>(std::get<unsigned char>(_data));
            break;
        case Type::INTEGER:
            out << std::get<int>(_data);
            break;
        case Type::FLOAT:
            out << std::get<float>(_data);
            break;
        case Type::DOUBLE:
            out << std::get<double>(_data);
            break;
        case Type::BOOLEAN:
            return std::get<bool>(_data) ? "true" : "false";
        // NONE and containers give the empty string.
        default:
            break;
    }
    return out.str();
}

ValueVector& Value::asValueVector() {
    // Any other content, a number or a string included, is discarded and the value becomes an
    // empty vector.
    if (getType() != Type::VECTOR) _data = std::make_unique<ValueVector>();
    return *std::get<std::unique_ptr<ValueVector>>(_data);
}
const ValueVector& Value::asValueVector() const {
    return getType() == Type::VECTOR ? *std::get<std::unique_ptr<ValueVector>>(_data)
                                     : kEmptyVector;
}
ValueMap& Value::asValueMap() {
    if (getType() != Type::MAP) _data = std::make_unique<ValueMap>();
    return *std::get<std::unique_ptr<ValueMap>>(_data);
}
const ValueMap& Value::asValueMap() const {
    return getType() == Type::MAP ? *std::get<std::unique_ptr<ValueMap>>(_data) : kEmptyMap;
}
ValueMapIntKey& Value::asIntKeyMap() {
    if (getType() != Type::INT_KEY_MAP) _data = std::make_unique<ValueMapIntKey>();
    return *std::get<std::unique_ptr<ValueMapIntKey>>(_data);
}
const ValueMapIntKey& Value::asIntKeyMap() const {
    return getType() == Type::INT_KEY_MAP ? *std::get<std::unique_ptr<ValueMapIntKey>>(_data)
                                          : kEmptyIntKeyMap;
}

bool Value::operator==(const Value& v) const {
    // Kinds must match exactly, so Value(1) and Value(1.0) are unequal.
    if (getType() != v.getType()) return false;
    switch (getType()) {
        case Type::NONE:
            return true;
        case Type::VECTOR:
            // Contents are compared here because the variant's own == would compare the unique_ptr
            // addresses.
            return asValueVector() == v.asValueVector();
        case Type::MAP:
            return asValueMap() == v.asValueMap();
        case Type::INT_KEY_MAP:
            return asIntKeyMap() == v.asIntKeyMap();
        default:
            // Scalars and strings compare through the variant, and a NaN float is unequal to
            // itself.
            return _data == v._data;
    }
}

}  // namespace cocos2d
