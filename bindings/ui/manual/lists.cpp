// The listeners of ccui.PageView (0: turning) and ccui.ListView (0 / 1: item selection start /
// end; its scroll events through addScrollViewEventListener), and ccui.EditBox's script handler,
// a handler id the box holds itself.

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UIEditBox.h"
#include "ui/UIListView.h"
#include "ui/UIPageView.h"

using cocos2d::ui::EditBox;
using cocos2d::ui::ListView;
using cocos2d::ui::PageView;
using cocos2d::ui::ScrollView;

namespace {

// The handler receives the page view and the event type number.
int pageViewAddEventListener(lua_State* L) {
    return rows::ui::add_listener<PageView>(
        L, "ccui.PageView", "addEventListener", "PageView",
        "lua_cocos2dx_ui_PageView_addEventListener", [](PageView* view, int handler) {
            view->addEventListener(rows::ui::event_closure<PageView::EventType>(handler));
        });
}

// Covers only the list's item selection events; scroll events use addScrollViewEventListener
// below.
int listViewAddEventListener(lua_State* L) {
    return rows::ui::add_listener<ListView>(
        L, "ccui.ListView", "addEventListener", "ListView",
        "lua_cocos2dx_ui_ListView_addEventListener", [](ListView* list, int handler) {
            list->addEventListener(rows::ui::event_closure<ListView::EventType>(handler));
        });
}

int listViewAddScrollViewEventListener(lua_State* L) {
    return rows::ui::add_listener<ListView>(
        L, "ccui.ListView", "addScrollViewEventListener", "ListView",
        "lua_cocos2dx_ui_ListView_addScrollViewEventListener", [](ListView* list, int handler) {
            // The base is named explicitly, so this closure of ScrollView::EventType goes to
            // ScrollView's addEventListener and not to the ListView function called above.
            list->ScrollView::addEventListener(
                rows::ui::event_closure<ScrollView::EventType>(handler));
        });
}

// Stores the Lua function at argument 2 and gives its id to the box, which keeps it as its script
// handler.
int editBoxRegisterHandler(lua_State* L) {
    auto* box = bindings::self_of<EditBox>(L, "ccui.EditBox",
                                           "lua_cocos2dx_ui_EditBox_registerScriptEditBoxHandler");
    const int argc = bindings::argument_count(L);
    if (argc != 1) {
        // The message names the Lua function in full, since this format has only one slot for it.
        return luaL_error(L, bindings::error_text::kWrongCountOfEditBox,
                          "ccui.EditBox:registerScriptEditBoxHandler", argc, 1);
    }
    box->registerScriptEditBoxHandler(toluafix_store_function(L, 2));
    return 0;
}

// Takes nothing besides self and asks the box to drop the handler it holds.
int editBoxUnregisterHandler(lua_State* L) {
    auto* box = bindings::self_of<EditBox>(
        L, "ccui.EditBox", "lua_cocos2dx_ui_EditBox_unregisterScriptEditBoxHandler");
    const int argc = bindings::argument_count(L);
    if (argc != 0) {
        return luaL_error(L, bindings::error_text::kWrongCountOfEditBox,
                          "ccui.EditBox:unregisterScriptEditBoxHandler", argc, 0);
    }
    box->unregisterScriptEditBoxHandler();
    return 0;
}

}  // namespace

// Adds the page view's listener function to its class table.
void lua_cocos2dx_ui_PageView_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.PageView", {{"addEventListener", pageViewAddEventListener}});
}

// ListView receives both listener functions, one for each event enumeration.
void lua_cocos2dx_ui_ListView_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.ListView",
                           {{"addEventListener", listViewAddEventListener},
                            {"addScrollViewEventListener", listViewAddScrollViewEventListener}});
}

// Both handler functions of the edit box go onto its class table.
void lua_cocos2dx_ui_EditBox_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.EditBox",
                           {{"registerScriptEditBoxHandler", editBoxRegisterHandler},
                            {"unregisterScriptEditBoxHandler", editBoxUnregisterHandler}});
}
