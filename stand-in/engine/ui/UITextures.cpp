#include "ui/UITextures.h"

#include "2d/SpriteFrameCache.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d::ui {

Size loadRendererTexture(Sprite* renderer, const std::string& file,
                         Widget::TextureResType texType) {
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
    if (scale9 && !adapt) {
        renderer->setPreferredSize(size);
        renderer->setScale(1.0f);
        return;
    }
    renderer->setPreferredSize(natural);
    const bool stretch = !adapt && natural.width > 0 && natural.height > 0;
    renderer->setScaleX(stretch ? size.width / natural.width : 1.0f);
    renderer->setScaleY(stretch ? size.height / natural.height : 1.0f);
}

void fitRendererPart(Scale9Sprite* renderer, Sprite* image, const Rect& imageRect, float part,
                     const Size& size, bool adapt, bool scale9) {
    if (!renderer || !image) return;
    if (scale9 && !adapt) {
        renderer->updateWithSprite(image, imageRect, false, renderer->getCapInsets());
        fitRenderer(renderer, imageRect.size, Size(size.width * part, size.height), false, true);
        return;
    }
    Rect cut = imageRect;
    cut.size.width *= part;
    renderer->updateWithSprite(image, cut, false, renderer->getCapInsets());
    fitRenderer(renderer, imageRect.size, size, adapt, false);
    renderer->setPreferredSize(cut.size);
}

Sprite* makeRenderer(Widget* owner, int zOrder) {
    Sprite* renderer = Sprite::create();
    if (renderer) owner->addProtectedChild(renderer, zOrder, -1);
    return renderer;
}

void setRendererGray(Sprite* renderer, bool gray) {
    renderer->setGLProgramState(
        gray ? GLProgramState::getOrCreateWithBuiltInName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE)
             : nullptr);
}

Scale9Sprite* makeScale9Renderer(Widget* owner, int zOrder) {
    Scale9Sprite* renderer = Scale9Sprite::create();
    if (renderer) {
        renderer->setScale9Enabled(false);
        owner->addProtectedChild(renderer, zOrder, -1);
    }
    return renderer;
}

}  // namespace cocos2d::ui
