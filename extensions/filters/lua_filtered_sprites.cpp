// "cc.FilteredSprite", "cc.FilteredSpriteWithOne" and "cc.FilteredSpriteWithMulti". Like the
// filters' bindings they raise no errors.

#include "2d/SpriteFrame.h"
#include "bindings/support/class_registration.h"
#include "extensions/filters/FilteredSprite.h"
#include "extensions/filters/lua_filter_arguments.h"
#include "renderer/Texture2D.h"

namespace cocos2d::extension::filter_bindings {

using bindings::Function;

namespace {

// Answers one value, the sprite's filters pushed as a sequence by push_objects. A receiver that is
// not a live FilteredSprite box, or any argument, gives no value at all.
int sprite_getFilters(lua_State* L) {
    auto* sprite = self<FilteredSprite>(L);
    if (!sprite || argc(L) != 0) return 0;
    bindings::push_objects(L, sprite->getFilters());
    return 1;
}

// The filters of a table: its filter boxes from 1 to its length, in order.
int sprite_setFilters(lua_State* L) {
    // self uses dynamic_cast, so any class derived from FilteredSprite passes as receiver.
    // setFilters runs only when all three checks pass; when the table does not read, the sprite
    // keeps its old filters.
    auto* sprite = self<FilteredSprite>(L);
    Vector<Filter*> filters;
    if (sprite && argc(L) == 1 && bindings::read_objects(L, 2, &filters, kFiltersFunction))
        sprite->setFilters(filters);
    return 0;
}

// There are two forms, chosen by count. getFilter() answers the sprite's filter, and getFilter(i)
// answers the filter at the index read_unsigned gives. A non-number index, or two arguments,
// answers nothing.
int sprite_getFilter(lua_State* L) {
    auto* sprite = self<FilteredSprite>(L);
    unsigned int index = 0;
    if (!sprite) return 0;
    if (argc(L) == 0) return pushed(L, "cc.Filter", sprite->getFilter());
    if (argc(L) == 1 && bindings::read_unsigned(L, 2, &index, kFiltersFunction))
        return pushed(L, "cc.Filter", sprite->getFilter(index));
    return 0;
}

// This runs only on a filtered sprite called with no arguments; any extra argument makes it do
// nothing.
int sprite_clearFilter(lua_State* L) {
    if (auto* sprite = self<FilteredSprite>(L); sprite && argc(L) == 0) sprite->clearFilter();
    return 0;
}

// A nil filter clears.
int sprite_setFilter(lua_State* L) {
    // filter starts null, so a nil argument reaches setFilter as null.
    auto* sprite = self<FilteredSprite>(L);
    Filter* filter = nullptr;
    if (sprite && argc(L) == 1 && object(L, 2, "cc.Filter", &filter)) sprite->setFilter(filter);
    return 0;
}

// ---- creators shared by both kinds

template <class T>
int sprite_create(lua_State* L) {
    // There are three forms by count: create(file), create() and create(file, rect). Each form
    // tests argc, so their order only affects which reads run. In the last form the rect is read
    // by read_shape from index 3.
    bindings::Text file;
    Rect rect;
    if (argc(L) == 1 && bindings::read_string(L, 2, &file, kFiltersFunction))
        return pushed(L, "cc.FilteredSprite", T::create(file.s));
    // cc.FilteredSprite is only the name handed to lua_type_name_of with the object. The header's
    // pushed boxes the object under its own class's type, and a null result comes back as nil.
    if (argc(L) == 0) return pushed(L, "cc.FilteredSprite", T::create());
    if (argc(L) == 2 && bindings::read_string(L, 2, &file, kFiltersFunction) &&
        bindings::read_shape(L, 3, &rect, kFiltersFunction))
        return pushed(L, "cc.FilteredSprite", T::create(file.s, rect));
    return 0;
}

template <class T>
int sprite_createWithTexture(lua_State* L) {
    // The (texture, rect) form is checked first, then (texture) alone. A texture that object
    // cannot read, or a rect that does not read, gives no value.
    Texture2D* texture = nullptr;
    Rect rect;
    if (argc(L) == 2 && object(L, 2, "cc.Texture2D", &texture) &&
        bindings::read_shape(L, 3, &rect, kFiltersFunction))
        return pushed(L, "cc.FilteredSprite", T::createWithTexture(texture, rect));
    if (argc(L) == 1 && object(L, 2, "cc.Texture2D", &texture))
        return pushed(L, "cc.FilteredSprite", T::createWithTexture(texture));
    return 0;
}

template <class T>
int sprite_createWithSpriteFrameName(lua_State* L) {
    // This takes exactly one string argument; anything else returns nothing, and a null result
    // from the creator comes back as nil.
    bindings::Text name;
    if (argc(L) != 1 || !bindings::read_string(L, 2, &name, kFiltersFunction)) return 0;
    return pushed(L, "cc.FilteredSprite", T::createWithSpriteFrameName(name.s));
}

template <class T>
int sprite_createWithSpriteFrame(lua_State* L) {
    SpriteFrame* frame = nullptr;
    if (argc(L) != 1 || !object(L, 2, "cc.SpriteFrame", &frame)) return 0;
    return pushed(L, "cc.FilteredSprite", T::createWithSpriteFrame(frame));
}

// ---- the multi sprite's source

int multi_setTSFrame(lua_State* L) {
    // The TS setters share one form: exactly one argument of the named kind, on a
    // FilteredSpriteWithMulti receiver. A plain FilteredSprite fails the dynamic_cast in self, and
    // then nothing changes.
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    SpriteFrame* frame = nullptr;
    if (sprite && argc(L) == 1 && object(L, 2, "cc.SpriteFrame", &frame)) sprite->setTSFrame(frame);
    return 0;
}

int multi_setTSTexture(lua_State* L) {
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    Texture2D* texture = nullptr;
    if (sprite && argc(L) == 1 && object(L, 2, "cc.Texture2D", &texture))
        sprite->setTSTexture(texture);
    return 0;
}

// The rect is read by read_shape from index 2, the first argument after the receiver.
int multi_setTSRect(lua_State* L) {
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    Rect rect;
    if (sprite && argc(L) == 1 && bindings::read_shape(L, 2, &rect, kFiltersFunction))
        sprite->setTSRect(rect);
    return 0;
}

int multi_getTSFrame(lua_State* L) {
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    // The TS getters answer through pushed, so a null frame or texture comes back as nil.
    if (!sprite || argc(L) != 0) return 0;
    return pushed(L, "cc.SpriteFrame", sprite->getTSFrame());
}

int multi_getTSRect(lua_State* L) {
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    if (!sprite || argc(L) != 0) return 0;
    // push_shape leaves the rect on the stack, hence the explicit answer of 1.
    bindings::push_shape(L, sprite->getTSRect());
    return 1;
}

int multi_getTSTexture(lua_State* L) {
    auto* sprite = self<FilteredSpriteWithMulti>(L);
    if (!sprite || argc(L) != 0) return 0;
    return pushed(L, "cc.Texture2D", sprite->getTSTexture());
}

}  // namespace

// Each table pairs a Lua name with its function. register_class takes the C++ class, the short
// name, the Lua type and the parent type cc.Sprite. This table has neither creators nor new.
int registerFilteredSprite(lua_State* L) {
    const Function functions[] = {{"getFilters", sprite_getFilters},
                                  {"setFilters", sprite_setFilters},
                                  {"getFilter", sprite_getFilter},
                                  {"clearFilter", sprite_clearFilter},
                                  {"setFilter", sprite_setFilter}};
    bindings::register_class<FilteredSprite>(L, "FilteredSprite", "cc.FilteredSprite", "cc.Sprite",
                                             functions);
    return 1;
}

int registerFilteredSpriteWithOne(lua_State* L) {
    using One = FilteredSpriteWithOne;
    // This table repeats four of the parent's methods, though not getFilters. It adds the creators
    // instantiated for One, so create and its siblings build FilteredSpriteWithOne objects.
    const Function functions[] = {
        {"setFilters", sprite_setFilters},
        {"getFilter", sprite_getFilter},
        {"clearFilter", sprite_clearFilter},
        {"setFilter", sprite_setFilter},
        {"create", sprite_create<One>},
        {"createWithTexture", sprite_createWithTexture<One>},
        {"createWithSpriteFrameName", sprite_createWithSpriteFrameName<One>},
        {"createWithSpriteFrame", sprite_createWithSpriteFrame<One>}};
    bindings::register_class<One>(L, "FilteredSpriteWithOne", "cc.FilteredSpriteWithOne",
                                  "cc.FilteredSprite", functions);
    return 1;
}

int registerFilteredSpriteWithMulti(lua_State* L) {
    // This table adds new, the TS accessors and Multi's own creators. clearFilter and setFilter
    // appear again, bound to the same functions as in the parent's table.
    const Function functions[] = {
        {"new", construct<FilteredSpriteWithMulti>},
        {"setTSFrame", multi_setTSFrame},
        {"setTSTexture", multi_setTSTexture},
        {"setTSRect", multi_setTSRect},
        {"getTSFrame", multi_getTSFrame},
        {"clearFilter", sprite_clearFilter},
        {"getTSRect", multi_getTSRect},
        {"getTSTexture", multi_getTSTexture},
        {"setFilter", sprite_setFilter},
        {"create", sprite_create<FilteredSpriteWithMulti>},
        {"createWithTexture", sprite_createWithTexture<FilteredSpriteWithMulti>},
        {"createWithSpriteFrameName", sprite_createWithSpriteFrameName<FilteredSpriteWithMulti>},
        {"createWithSpriteFrame", sprite_createWithSpriteFrame<FilteredSpriteWithMulti>}};
    bindings::register_class<FilteredSpriteWithMulti>(
        L, "FilteredSpriteWithMulti", "cc.FilteredSpriteWithMulti", "cc.FilteredSprite", functions);
    return 1;
}

}  // namespace cocos2d::extension::filter_bindings

// The exported names only forward to the namespaced registrations and answer what those answer.
int lua_cocos2dx_extension_FilteredSprite_register(lua_State* L) {
    return cocos2d::extension::filter_bindings::registerFilteredSprite(L);
}
int lua_cocos2dx_extension_FilteredSpriteWithOne_register(lua_State* L) {
    return cocos2d::extension::filter_bindings::registerFilteredSpriteWithOne(L);
}
int lua_cocos2dx_extension_FilteredSpriteWithMulti_register(lua_State* L) {
    return cocos2d::extension::filter_bindings::registerFilteredSpriteWithMulti(L);
}
