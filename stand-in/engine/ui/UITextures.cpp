#include "ui/UITextures.h"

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

Sprite* makeRenderer(Widget* owner, int zOrder) {
    Sprite* renderer = Sprite::create();
    if (renderer) owner->addProtectedChild(renderer, zOrder, -1);
    return renderer;
}

}  // namespace cocos2d::ui
