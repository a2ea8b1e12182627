// The event listeners of ccui.Slider (0: percent changed) and ccui.ScrollView (its scroll
// events, 0 to 8), and the children of a scroll view (and list view): those of its inner
// container, where addChild puts them.

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"

using cocos2d::ui::ScrollView;
using cocos2d::ui::Slider;

namespace {

// The handler receives the slider and the event number 0 whenever the percent changes.
int sliderAddEventListener(lua_State* L) {
    return rows::ui::add_listener<Slider>(
        L, "ccui.Slider", "addEventListener", "Slider", "lua_cocos2dx_ui_Slider_addEventListener",
        [](Slider* slider, int handler) {
            slider->addEventListener(rows::ui::event_closure<Slider::EventType>(handler));
        });
}

// The closure forwards each scroll event as its number, from 0 to 8.
int scrollViewAddEventListener(lua_State* L) {
    return rows::ui::add_listener<ScrollView>(
        L, "ccui.ScrollView", "addEventListener", "ScrollView",
        "lua_cocos2dx_ui_ScrollView_addEventListener", [](ScrollView* view, int handler) {
            view->addEventListener(rows::ui::event_closure<ScrollView::EventType>(handler));
        });
}

// The inner container of the scroll view at index 1, after the count check; a view made by new
// has none yet, nor children: it answers its own (none).
cocos2d::Node* innerOf(lua_State* L, const char* lua_name, const char* c_name, int expected) {
    // live_member resolves self and checks the argument count against expected, so every caller
    // below passes the count it needs.
    ScrollView* view =
        bindings::live_member<ScrollView>(L, "ccui.ScrollView", lua_name, c_name, expected);
    cocos2d::Node* inner = view->getInnerContainer();
    return inner ? inner : view;
}

// Pushes the children as one Lua value taken from the container that addChild fills, so Lua sees
// the added items and not the container.
int scrollViewGetChildren(lua_State* L) {
    bindings::push_objects(
        L, innerOf(L, "ccui.ScrollView:getChildren", "lua_cocos2dx_ui_ScrollView_getChildren", 0)
               ->getChildren());
    return 1;
}

// The count comes from the same container; for example, three items added through addChild give 3,
// converted to a double.
int scrollViewGetChildrenCount(lua_State* L) {
    return bindings::return_number(
        L, static_cast<double>(innerOf(L, "ccui.ScrollView:getChildrenCount",
                                       "lua_cocos2dx_ui_ScrollView_getChildrenCount", 0)
                                   ->getChildrenCount()));
}

int scrollViewGetChildByName(lua_State* L) {
    cocos2d::Node* inner = innerOf(L, "ccui.ScrollView:getChildByName",
                                   "lua_cocos2dx_ui_ScrollView_getChildByName", 1);
    bindings::Text name;
    // A name that is not a string ends in invalid_arguments, and no lookup runs.
    if (!bindings::read_string(L, 2, &name, "ccui.ScrollView:getChildByName"))
        return bindings::invalid_arguments(L, "lua_cocos2dx_ui_ScrollView_getChildByName");
    return bindings::return_object(L, "cc.Node", inner->getChildByName(name.s));
}

int scrollViewGetChildByTag(lua_State* L) {
    cocos2d::Node* inner =
        innerOf(L, "ccui.ScrollView:getChildByTag", "lua_cocos2dx_ui_ScrollView_getChildByTag", 1);
    int tag = 0;
    // The tag must read as an integer; tag starts at 0 but is used only after a successful read.
    if (!bindings::read_integer(L, 2, &tag, "ccui.ScrollView:getChildByTag"))
        return bindings::invalid_arguments(L, "lua_cocos2dx_ui_ScrollView_getChildByTag");
    // Tag lookup runs on the inner container, as the name lookup does.
    return bindings::return_object(L, "cc.Node", inner->getChildByTag(tag));
}

}  // namespace

// The slider's listener function is added to its class table.
void lua_cocos2dx_ui_Slider_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.Slider", {{"addEventListener", sliderAddEventListener}});
}

// Adds the listener and the four child functions, which take the place of the plain Node ones for
// scroll views.
void lua_cocos2dx_ui_ScrollView_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.ScrollView",
                           {{"addEventListener", scrollViewAddEventListener},
                            {"getChildren", scrollViewGetChildren},
                            {"getChildrenCount", scrollViewGetChildrenCount},
                            {"getChildByName", scrollViewGetChildByName},
                            {"getChildByTag", scrollViewGetChildByTag}});
}
