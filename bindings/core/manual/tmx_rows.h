#pragma once
// Tile-map rows of the colour-image tile map: its tiles kept by position.

#include <string>

#include "base/NumberTruncation.h"
#include "bindings/core/manual/rows_support.h"

namespace rows::tmx {

// ---- colour-image tile maps: tiles kept by position

inline std::string atlas_key(const cocos2d::Vec2& pos) {
    return "Tile:" + std::to_string(cocos2d::truncateToInt32(pos.x)) + "," +
           std::to_string(cocos2d::truncateToInt32(pos.y));
}

inline cocos2d::Color3B atlas_tile(const void* atlas, const cocos2d::Vec2& pos) {
    return cocos2d::standin::get<cocos2d::Color3B>(atlas, atlas_key(pos).c_str());
}

template <class Atlas>
void set_atlas_tile(Atlas* self, const cocos2d::Color3B& tile, const cocos2d::Vec2& pos) {
    self->setTile(tile, pos);
    cocos2d::standin::put(self, atlas_key(pos).c_str(), tile);
}

}  // namespace rows::tmx
