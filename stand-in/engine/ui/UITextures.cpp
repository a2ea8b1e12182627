/*
 * Free helpers that widgets use to load an image into a Sprite or Scale9Sprite, fit a scale9
 * renderer to a widget size, and show only part of an image's width. Loads return the natural size
 * that the fitting helpers take next. The make helpers create a renderer and attach it to its
 * owner at a given z-order.
 */
#include "ui/UITextures.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d::ui {

Size loadRendererTexture(Sprite* renderer, const std::string& file,
                         Widget::TextureResType texType) {
    // A null renderer or empty name changes nothing and gives zero size. PLIST names a sprite
    // frame; any other type names an image file.
    if (!renderer || file.empty()) return Size::ZERO;
    if (texType == Widget::TextureResType::PLIST) {
        renderer->setSpriteFrame(file);
    } else {
        renderer->setTexture(file);
    }
    return renderer->getContentSize();
}

Size loadRendererTexture(Scale9Sprite* renderer, const std::string& file,
                         Widget::TextureResType texType) {
    if (!renderer || file.empty()) return Size::ZERO;
    // The cap insets are read before loading so the new image keeps them.
    const Rect insets = renderer->getCapInsets();
    if (texType == Widget::TextureResType::PLIST) {
        renderer->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(file),
                                 insets);
    } else if (Sprite* sprite = Sprite::create(file)) {
        renderer->updateWithSprite(sprite, Rect::ZERO, false, insets);
    }
    return renderer->getSprite() ? renderer->getOriginalSize() : Size::ZERO;
}

void fitRenderer(Scale9Sprite* renderer, const Size& natural, const Size& size, bool adapt,
                 bool scale9) {
    if (!renderer) return;
    renderer->setScale9Enabled(scale9);
    // A scale9 renderer given a size lays itself out at that size, unscaled.
    if (scale9 && !adapt) {
        renderer->setPreferredSize(size);
        renderer->setScale(1.0f);
        return;
    }
    renderer->setPreferredSize(natural);
    // Otherwise it keeps its natural size and is scaled: natural 50x20 for a 100x20 size gives
    // scales 2 and 1. Adapting, or a zero natural side, keeps scale 1.
    const bool stretch = !adapt && natural.width > 0 && natural.height > 0;
    renderer->setScaleX(stretch ? size.width / natural.width : 1.0f);
    renderer->setScaleY(stretch ? size.height / natural.height : 1.0f);
}

void fitRendererPart(Scale9Sprite* renderer, Sprite* image, float part, const Size& size,
                     bool adapt, bool scale9) {
    SpriteFrame* frame = image ? image->getSpriteFrame() : nullptr;
    if (!renderer || !frame) return;
    const Rect& rect = frame->getRect();
    const bool rotated = frame->isRotated();
    const Vec2& offset = frame->getOffset();
    const Size& original = frame->getOriginalSize();
    if (scale9 && !adapt) {
        renderer->updateWithSprite(image, rect, rotated, offset, original,
                                   renderer->getCapInsets());
        // As scale9 the whole image is laid out at the part's width: 200x30 at part 0.25 becomes
        // 50x30.
        fitRenderer(renderer, original, Size(size.width * part, size.height), false, true);
        return;
    }
    // The original image cut at the part: the texture's rectangle keeps what lies left of the
    // cut, where it stood in the image (a trimmed frame's rectangle starts after its margin).
    const Size cut(original.width * part, original.height);
    // margin is how far the rectangle starts from the original's left edge. For an original 100
    // wide, a rectangle 80 wide and offset.x 4, the margin is 14; a 0.5 cut at 50 keeps 36, and
    // the new offset is 14 - (50 - 36) / 2 = 7.
    const float margin = (original.width - rect.size.width) / 2.0f + offset.x;
    Rect kept = rect;
    kept.size.width = std::clamp(cut.width - margin, 0.0f, rect.size.width);
    const Vec2 keptOffset(margin - (cut.width - kept.size.width) / 2.0f, offset.y);
    renderer->updateWithSprite(image, kept, rotated, keptOffset, cut, renderer->getCapInsets());
    // The scale comes from the whole original against the widget size; only the preferred size
    // shrinks to the cut, so the part shows at the full image's scale.
    fitRenderer(renderer, original, size, adapt, false);
    renderer->setPreferredSize(cut);
}

Sprite* makeRenderer(Widget* owner, int zOrder) {
    Sprite* renderer = Sprite::create();
    if (renderer) owner->addRendererChild(renderer, zOrder);
    return renderer;
}

void setRendererGray(Sprite* renderer, bool gray) {
    // Gray picks the built-in grayscale shader state; otherwise nullptr is passed.
    renderer->setGLProgramState(
        gray ? GLProgramState::getOrCreateWithBuiltInName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE)
             : nullptr);
}

Scale9Sprite* makeScale9Renderer(Widget* owner, int zOrder) {
    Scale9Sprite* renderer = Scale9Sprite::create();
    if (renderer) {
        // Scale9 starts off until fitRenderer sets it.
        renderer->setScale9Enabled(false);
        owner->addRendererChild(renderer, zOrder);
    }
    return renderer;
}

}  // namespace cocos2d::ui
