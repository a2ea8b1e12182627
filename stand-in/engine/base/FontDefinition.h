/*
 * Bundles what drawing a system-font label needs: font name and size, horizontal and vertical
 * alignment, a box, a fill colour with its own alpha, wrapping, and a shadow and a stroke, each
 * used only when its enabled flag is set.
 */
#pragma once

#include <string>

#include "base/Color.h"
#include "math/Size.h"

namespace cocos2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B::BLACK;
    // Kept apart from _strokeColor, a three-channel colour with no alpha of its own.
    GLubyte _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

// How a system-font label is drawn.
struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions = Size::ZERO;
    Color3B _fontFillColor = Color3B::WHITE;
    GLubyte _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
    bool _enableWrap = true;
    int _overflow = 0;
};

}  // namespace cocos2d
