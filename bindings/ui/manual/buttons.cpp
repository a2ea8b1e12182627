// ccui.CheckBox's event listener: the handler hears (check box, 0 selected / 1 unselected).

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UICheckBox.h"

using cocos2d::ui::CheckBox;

namespace {

// The argument count is checked inside add_listener before any handler is stored; the stored id
// then travels in a closure that the check box keeps.
int checkBoxAddEventListener(lua_State* L) {
    return rows::ui::add_listener<CheckBox>(
        L, "ccui.CheckBox", "addEventListener", "CheckBox",
        "lua_cocos2dx_ui_CheckBox_addEventListener", [](CheckBox* box, int handler) {
            box->addEventListener(rows::ui::event_closure<CheckBox::EventType>(handler));
        });
}

}  // namespace

// Adds the hand-written addEventListener to the ccui.CheckBox class table.
void lua_cocos2dx_ui_CheckBox_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.CheckBox", {{"addEventListener", checkBoxAddEventListener}});
}
