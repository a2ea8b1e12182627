#pragma once
// Loads a widget renderer's texture from a file (LOCAL) or a sprite frame name (PLIST); answers
// the renderer's natural size (zero when nothing loaded).

#include <string>

#include "2d/Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

Size loadRendererTexture(Sprite* renderer, const std::string& file, Widget::TextureResType texType);

// A renderer made for a widget, held as one of its protected children.
Sprite* makeRenderer(Widget* owner, int zOrder);

}  // namespace cocos2d::ui
