#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace cocos2d {

// Truncation toward zero to a signed 32-bit integer; a value outside the range, or not a
// number, gives the smallest int. Never undefined behaviour.
inline std::int32_t truncateToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Truncation toward zero to a signed 64-bit integer; outside the range or not a number gives
// the smallest value.
inline std::int64_t truncateToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The low 8, 16 or 32 bits of an integer read as unsigned (negative values wrap).
inline std::uint8_t lowBits8(std::int64_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) & 0xFFu);
}
inline std::uint16_t lowBits16(std::int64_t v) {
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
}
inline std::uint32_t lowBits32(std::int64_t v) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
}

// A number taken as a whole count, size, index or position of an integer type: truncated toward
// zero and held within [low, high] (the type's whole range by default); not a number is 0, or
// the bound nearest to 0 when 0 lies outside. Converting a value beyond the type as it stands is
// undefined, and scripts pass such values (NaN, infinities, 1e300).
template <typename Int = int>
inline Int heldToInt(double value, Int low = std::numeric_limits<Int>::lowest(),
                     Int high = std::numeric_limits<Int>::max()) {
    if (std::isnan(value)) value = 0;
    if (value <= static_cast<double>(low)) return low;
    if (value >= static_cast<double>(high)) return high;
    return static_cast<Int>(value);
}

// The nearest float (no undefined narrowing). A value past the largest float by less than half
// its step, such as 3.4028235e38, is nearest to the largest float; from half a step on it rounds
// to an infinity.
inline float narrowToFloat(double value) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr double kHalfStepPastMax = 0x1.ffffffp127;  // kMax + 2^103
    if (value >= kHalfStepPastMax) return std::numeric_limits<float>::infinity();
    if (value <= -kHalfStepPastMax) return -std::numeric_limits<float>::infinity();
    if (value > static_cast<double>(kMax)) return kMax;
    if (value < -static_cast<double>(kMax)) return -kMax;
    return static_cast<float>(value);
}

}  // namespace cocos2d
