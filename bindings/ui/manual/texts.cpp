// ccui.TextField's event listener: the handler hears (field, 0 attach / 1 detach / 2 insert /
// 3 delete).

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UITextField.h"

using cocos2d::ui::TextField;

namespace {

// The closure forwards each text field event as its number, from 0 to 3, together with the field.
int textFieldAddEventListener(lua_State* L) {
    return rows::ui::add_listener<TextField>(
        L, "ccui.TextField", "addEventListener", "TextField",
        "lua_cocos2dx_ui_TextField_addEventListener", [](TextField* field, int handler) {
            field->addEventListener(rows::ui::event_closure<TextField::EventType>(handler));
        });
}

}  // namespace

// The text field's listener function is added to its class table.
void lua_cocos2dx_ui_TextField_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.TextField", {{"addEventListener", textFieldAddEventListener}});
}
