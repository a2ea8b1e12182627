#include "3d/BillBoard.h"

#include <new>

#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

template <class Init>
BillBoard* made_billboard(BillBoard* board, BillBoard::Mode mode, Init init) {
    if (board && init(board)) {
        board->setMode(mode);
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

}  // namespace

BillBoard* BillBoard::create(Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode,
                          [](BillBoard* b) { return b->init(); });
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode,
                          [&](BillBoard* b) { return b->initWithFile(filename); });
}

BillBoard* BillBoard::create(const std::string& filename, const Rect& rect, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode, [&](BillBoard* b) {
        if (!b->initWithFile(filename)) return false;
        b->setTextureRect(rect);
        return true;
    });
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode, [&](BillBoard* b) {
        if (!texture) return false;
        return b->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    });
}

}  // namespace cocos2d
