#pragma once
// Menu rows: item states, activation reaching the item's tap handler through the script engine,
// images and labels held as the item's children, the class-wide font of font items, and the
// toggle's sub-items with a checked selected index.

#include <lua.hpp>

#include <string>

#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::menu {

// Sends the menu-item event for the item when it is enabled: the script engine calls the item's
// tap handler (kind 1) with the item's tag and the item.
inline void activate(cocos2d::Node* item) {
    if (flag(item, "Disabled")) return;
    cocos2d::ScriptEngineProtocol* engine =
        cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    cocos2d::ScriptTargetPayload payload{item, nullptr};
    cocos2d::ScriptEventPacket packet{cocos2d::kMenuClickedEvent, &payload};
    engine->dispatchEngineEvent(&packet);
}

inline cocos2d::Rect item_rect(cocos2d::Node* item) {
    const cocos2d::Size& size = item->getContentSize();
    const cocos2d::Vec2& anchor = item->getAnchorPoint();
    return cocos2d::Rect(item->getPositionX() - size.width * anchor.x,
                         item->getPositionY() - size.height * anchor.y, size.width, size.height);
}

// Replaces the node held under the key, which is also the item's child.
inline void hold_child(cocos2d::Node* item, const char* key, cocos2d::Node* node) {
    cocos2d::Node* old = held<cocos2d::Node>(item, key);
    if (old == node) return;
    if (old && old->getParent() == item) item->removeChild(old, true);
    hold(item, key, node);
    if (node && !node->getParent()) item->addChild(node);
}

inline std::string& menu_font_name() {
    static std::string name = "Marker Felt";
    return name;
}

inline int& menu_font_size() {
    static int size = 32;
    return size;
}

template <class Toggle, class Item>
void toggle_add(Toggle* self, Item* item) {
    self->addSubItem(item);
    append_node(self, "SubItems", item);
}

template <class Toggle, class Item>
void toggle_set_items(Toggle* self, const cocos2d::Vector<Item*>& list) {
    NodeList items;
    for (Item* item : list) items.pushBack(item);
    cocos2d::standin::put(self, "SubItems", items);
    cocos2d::standin::put(self, "SelectedIndex", 0);
}

template <class Toggle>
void toggle_select(lua_State* L, Toggle* self, unsigned int index, const char* c_name) {
    const NodeList items = node_list(self, "SubItems");
    if (index >= items.size()) {
        luaL_error(L, bindings::error_text::kItemIndexOutOfRange, c_name, index,
                   static_cast<int>(items.size()));
        return;
    }
    self->setSelectedIndex(index);
}

template <class Toggle>
cocos2d::Node* toggle_selected_item(Toggle* self) {
    const NodeList items = node_list(self, "SubItems");
    const auto index = static_cast<size_t>(self->getSelectedIndex());
    return index < items.size() ? items.at(index) : nullptr;
}

}  // namespace rows::menu
