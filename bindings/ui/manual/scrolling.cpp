// The event listeners of ccui.Slider (0: percent changed) and ccui.ScrollView (its scroll
// events, 0 to 8).

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"

using cocos2d::ui::ScrollView;
using cocos2d::ui::Slider;

namespace {

int sliderAddEventListener(lua_State* L) {
    return rows::ui::add_listener<Slider>(
        L, "ccui.Slider", "addEventListener", "Slider", "lua_cocos2dx_ui_Slider_addEventListener",
        rows::ui::ListenerSlot::event, [](Slider* slider, int handler) {
            slider->addEventListener(rows::ui::event_closure<Slider::EventType>(handler));
        });
}

int scrollViewAddEventListener(lua_State* L) {
    return rows::ui::add_listener<ScrollView>(
        L, "ccui.ScrollView", "addEventListener", "ScrollView",
        "lua_cocos2dx_ui_ScrollView_addEventListener", rows::ui::ListenerSlot::scroll,
        [](ScrollView* view, int handler) {
            view->addEventListener(rows::ui::event_closure<ScrollView::EventType>(handler));
        });
}

}  // namespace

void lua_cocos2dx_ui_Slider_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.Slider", {{"addEventListener", sliderAddEventListener}});
}

void lua_cocos2dx_ui_ScrollView_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.ScrollView",
                           {{"addEventListener", scrollViewAddEventListener}});
}
