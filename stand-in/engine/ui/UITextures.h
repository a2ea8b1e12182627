#pragma once
// Loads a widget renderer's texture from a file (LOCAL) or a sprite frame name (PLIST); answers
// the renderer's natural size (zero when nothing loaded).

#include <string>

#include "2d/Sprite.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

Size loadRendererTexture(Sprite* renderer, const std::string& file, Widget::TextureResType texType);
// The same for a nine-slice renderer, which keeps its insets; the size is the image's original
// size (the renderer keeps its image when the new one does not load).
Size loadRendererTexture(Scale9Sprite* renderer, const std::string& file,
                         Widget::TextureResType texType);

// Shows a renderer of the given natural size at the widget's size: its own size while the widget
// adapts to its renderer, else scaled to the widget's size, or sliced to it when nine-slicing is
// on.
void fitRenderer(Scale9Sprite* renderer, const Size& natural, const Size& size, bool adapt,
                 bool scale9);

// Shows the first part (0 to 1) of an image across, as fitRenderer shows the whole: the image
// (its original size, of a trimmed or turned sheet frame too) cut to the part at the scale of the
// whole, or nine-sliced to the part of the size.
void fitRendererPart(Scale9Sprite* renderer, Sprite* image, float part, const Size& size,
                     bool adapt, bool scale9);

// A renderer made for a widget, held as one of its protected children.
Sprite* makeRenderer(Widget* owner, int zOrder);
Scale9Sprite* makeScale9Renderer(Widget* owner, int zOrder);
// Draws the renderer through the grayscale program, or through its own kind's program again.
void setRendererGray(Sprite* renderer, bool gray);

}  // namespace cocos2d::ui
