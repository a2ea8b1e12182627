// cc.ScrollView's and cc.TableView's delegates and script handlers (kinds 21 to 29), and
// cc.TableView:create with its Lua data source.

#include <new>

#include "base/Dictionary.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_delegates.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"
#include "host/engine/ScriptHandlerMgr.h"

using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::ScrollView;
using cocos2d::extension::TableView;
namespace error_text = bindings::error_text;

namespace {

constexpr char kDataSourceKey[] = "TableViewDataSource";
constexpr char kDelegateKey[] = "TableViewDelegate";

// The object at index 1 when it is a box of the view's Lua type (or a derived one), without
// raising; null for anything else.
template <class T>
T* view_arg(lua_State* L, const char* lua_type) {
    return rows::extension::ref_arg<T>(L, 1, lua_type);
}

// registerScriptHandler(function, offset) of both views: kind 21 + offset under the view; a
// wrong count goes to `wrong(argc)`, which raises the view's own text.
template <class WrongCount>
int register_view_handler(lua_State* L, WrongCount wrong) {
    void* view = tolua_arg_object(L, 1, nullptr);
    const int argc = bindings::argument_count(L);
    if (argc != 2) return wrong(argc);
    const int handler = toluafix_store_function(L, 2);
    const int kind =
        rows::extension::truncated_plus(L, 3, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(view, handler, kind);
    return 0;
}

template <class WrongCount>
int unregister_view_handler(lua_State* L, WrongCount wrong) {
    void* view = tolua_arg_object(L, 1, nullptr);
    const int argc = bindings::argument_count(L);
    if (argc != 1) return wrong(argc);
    const int kind =
        rows::extension::truncated_plus(L, 2, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(view, kind);
    return 0;
}

// ---- cc.ScrollView

int scrollSetDelegate(lua_State* L) {
    auto* view = view_arg<ScrollView>(L, "cc.ScrollView");
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return luaL_error(L, error_text::kWrongCountQuotedFunctionOf, "setDelegate", "ScrollView",
                          argc, 0);
    if (!view) return 0;
    auto* delegate = new (std::nothrow) LuaScrollViewDelegate();
    if (!delegate) return 0;
    view->setUserObject(delegate);  // the view keeps its delegate
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

int scrollRegisterScriptHandler(lua_State* L) {
    return register_view_handler(L, [L](int argc) {
        return luaL_error(L, error_text::kWrongCountFunctionOf,
                          "cc.ScrollView:registerScriptHandler", "ScrollView", argc, 2);
    });
}

int scrollUnregisterScriptHandler(lua_State* L) {
    return unregister_view_handler(L, [L](int argc) {
        return luaL_error(L, error_text::kWrongCountFunctionOfSpaced,
                          "cc.ScrollView:unregisterScriptHandler", "ScrollView", argc, 1);
    });
}

// ---- cc.TableView

// The view's user-object dictionary, made when the view has none. A user object of another kind
// (set by a script) is replaced: the delegates must live in the dictionary.
cocos2d::__Dictionary* table_dictionary(TableView* view) {
    auto* dict = dynamic_cast<cocos2d::__Dictionary*>(view->getUserObject());
    if (dict) return dict;
    dict = cocos2d::__Dictionary::create();
    view->setUserObject(dict);
    return dict;
}

int tableCreate(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 1 && argc != 2)
        return luaL_error(L, error_text::kWrongCountQuotedFunctionOf, "create", "TableView", argc,
                          1);
    cocos2d::Size size;
    bindings::read_shape(L, 2, &size, "cc.TableView:create");  // a non-table leaves 0 by 0
    auto* container =
        argc == 2 ? rows::extension::ref_arg<cocos2d::Node>(L, 3, "cc.Node") : nullptr;
    // Made once the arguments are read: a read that raises leaves nothing behind.
    auto* source = new (std::nothrow) LUA_TableViewDataSource();
    TableView* view =
        argc == 1 ? TableView::create(source, size) : TableView::create(source, size, container);
    if (!view) {
        if (source) source->release();
        return 0;
    }
    view->reloadData();
    auto* dict = cocos2d::__Dictionary::create();
    dict->setObject(source, kDataSourceKey);
    view->setUserObject(dict);
    if (source) source->release();
    return bindings::return_object(L, "cc.TableView", view);
}

// setDataSource() and setDelegate(): a new Lua object of the kind, kept in the view's dictionary
// under its key and made the view's data source or table delegate.
template <class Made, class Install>
int set_table_object(lua_State* L, const char* method, const char* key, Install install) {
    auto* view = view_arg<TableView>(L, "cc.TableView");
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return luaL_error(L, error_text::kWrongCountQuotedFunctionOf, method, "TableView", argc, 0);
    if (!view) return 0;
    auto* made = new (std::nothrow) Made();
    if (!made) return 0;
    table_dictionary(view)->setObject(made, key);
    install(view, made);
    made->release();
    return 0;
}

int tableSetDataSource(lua_State* L) {
    return set_table_object<LUA_TableViewDataSource>(
        L, "setDataSource", kDataSourceKey,
        [](TableView* view, LUA_TableViewDataSource* source) { view->setDataSource(source); });
}

int tableSetDelegate(lua_State* L) {
    return set_table_object<LUA_TableViewDelegate>(
        L, "setDelegate", kDelegateKey,
        [](TableView* view, LUA_TableViewDelegate* delegate) { view->setDelegate(delegate); });
}

int tableRegisterScriptHandler(lua_State* L) {
    return register_view_handler(L, [L](int argc) {
        return luaL_error(L, error_text::kWrongCountManual, "cc.TableView:registerScriptHandler",
                          argc, 2);
    });
}

int tableUnregisterScriptHandler(lua_State* L) {
    return unregister_view_handler(L, [L](int argc) {
        return luaL_error(L, error_text::kWrongCountManual, "cc.TableView:unregisterScriptHandler",
                          argc, 1);
    });
}

}  // namespace

void rows::extension::register_view_entries(lua_State* L) {
    bindings::extend_class(L, "cc.ScrollView",
                           {{"setDelegate", scrollSetDelegate},
                            {"registerScriptHandler", scrollRegisterScriptHandler},
                            {"unregisterScriptHandler", scrollUnregisterScriptHandler}});
    bindings::extend_class(L, "cc.TableView",
                           {{"setDelegate", tableSetDelegate},
                            {"setDataSource", tableSetDataSource},
                            {"create", tableCreate},
                            {"registerScriptHandler", tableRegisterScriptHandler},
                            {"unregisterScriptHandler", tableUnregisterScriptHandler}});
}
