#pragma once
// The vertex colour of a texture drawn in a node's colour and opacity: a node whose opacity
// modifies RGB (its texture's colours carry their alpha) has the tint multiplied by opacity too.

#include "base/Color.h"

namespace cocos2d {

inline Color4B spriteTint(const Color3B& color, GLubyte opacity, bool opacityModifyRGB) {
    Color4B tint(color, opacity);
    if (opacityModifyRGB) {
        tint.r = static_cast<GLubyte>(tint.r * opacity / 255);
        tint.g = static_cast<GLubyte>(tint.g * opacity / 255);
        tint.b = static_cast<GLubyte>(tint.b * opacity / 255);
    }
    return tint;
}

}  // namespace cocos2d
