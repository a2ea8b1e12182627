#pragma once
// The vertex colour of a texture drawn in a node's colour and opacity with a blend function:
// the texture's colours carry their alpha, so with a blend of source one the tint does too.

#include "base/BlendFunc.h"
#include "base/Color.h"

namespace cocos2d {

inline Color4B spriteTint(const Color3B& color, GLubyte opacity, const BlendFunc& blend) {
    Color4B tint(color, opacity);
    if (blend.src == BlendFunc::ONE_FACTOR) {
        tint.r = static_cast<GLubyte>(tint.r * opacity / 255);
        tint.g = static_cast<GLubyte>(tint.g * opacity / 255);
        tint.b = static_cast<GLubyte>(tint.b * opacity / 255);
    }
    return tint;
}

}  // namespace cocos2d
