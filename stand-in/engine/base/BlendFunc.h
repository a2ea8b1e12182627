/*
 * Pairs of GL blend factors with four presets: DISABLE lets the source replace the destination,
 * ALPHA_PREMULTIPLIED adds the source to the destination scaled by one minus source alpha,
 * ALPHA_NON_PREMULTIPLIED also scales the source by its own alpha, and ADDITIVE adds the
 * alpha-scaled source to the full destination.
 */
#pragma once

namespace cocos2d {

using GLenum = unsigned int;

// Source and destination blend factors (GL enumerations).
struct BlendFunc {
    // A default pair is {0, 0}, which equals none of the presets.
    GLenum src = 0;
    GLenum dst = 0;

    static constexpr GLenum ZERO_FACTOR = 0;
    static constexpr GLenum ONE_FACTOR = 1;
    static constexpr GLenum SRC_ALPHA_FACTOR = 0x0302;
    static constexpr GLenum ONE_MINUS_SRC_ALPHA_FACTOR = 0x0303;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{ONE_FACTOR, ZERO_FACTOR};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{ONE_FACTOR, ONE_MINUS_SRC_ALPHA_FACTOR};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{SRC_ALPHA_FACTOR,
                                                              ONE_MINUS_SRC_ALPHA_FACTOR};
inline constexpr BlendFunc BlendFunc::ADDITIVE{SRC_ALPHA_FACTOR, ONE_FACTOR};

}  // namespace cocos2d
