#pragma once
// Layer rows: colour and gradient layers made with their colours, and the multiplexer's list of
// layers, of which the one switched to is its child. An index outside the list is refused.

#include <lua.hpp>

#include "base/Director.h"
#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::layer {

inline cocos2d::Size screen_size() { return cocos2d::Director::getInstance()->getWinSize(); }

template <class LayerColor>
LayerColor* layer_color(const cocos2d::Color4B& color, const cocos2d::Size& size) {
    LayerColor* layer = LayerColor::create();
    if (!layer) return nullptr;
    layer->setColor(cocos2d::Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    layer->setContentSize(size);
    return layer;
}

template <class LayerGradient>
LayerGradient* layer_gradient(const cocos2d::Color4B& start, const cocos2d::Color4B& end,
                              const cocos2d::Vec2& vector) {
    LayerGradient* layer =
        layer_color<LayerGradient>(cocos2d::Color4B(start.r, start.g, start.b, 255), screen_size());
    if (!layer) return nullptr;
    layer->setStartColor(cocos2d::Color3B(start.r, start.g, start.b));
    layer->setEndColor(cocos2d::Color3B(end.r, end.g, end.b));
    layer->setStartOpacity(start.a);
    layer->setEndOpacity(end.a);
    layer->setVector(vector);
    layer->setCompressedInterpolation(true);
    return layer;
}

// Adds a layer to the list; the first one added is shown.
template <class Multiplex, class Layer>
void multiplex_add(Multiplex* self, Layer* layer) {
    self->addLayer(layer);
    if (!layer) return;
    if (append_node(self, "Layers", layer) == 1) {
        cocos2d::standin::put(self, "EnabledLayer", 0);
        self->addChild(layer);
    }
}

template <class Multiplex>
void multiplex_switch(lua_State* L, Multiplex* self, int index, const char* c_name) {
    const NodeList layers = node_list(self, "Layers");
    if (index < 0 || static_cast<size_t>(index) >= layers.size()) {
        luaL_error(L, bindings::error_text::kLayerIndexOutOfRange, c_name, index,
                   static_cast<int>(layers.size()));
        return;
    }
    const int current = cocos2d::standin::get<int>(self, "EnabledLayer");
    if (static_cast<size_t>(current) < layers.size()) {
        cocos2d::Node* shown = layers.at(static_cast<size_t>(current));
        if (shown->getParent() == self) self->removeChild(shown, true);
    }
    cocos2d::standin::put(self, "EnabledLayer", index);
    cocos2d::Node* next = layers.at(static_cast<size_t>(index));
    if (next) self->addChild(next);
}

}  // namespace rows::layer
