#include "2d/Sprite.h"

#include <new>

namespace cocos2d {

Sprite* Sprite::create() {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithFile(filename)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty() || !init()) {
        return false;
    }
    _fileName = filename;
    return true;
}

}  // namespace cocos2d
