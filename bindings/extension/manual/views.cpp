// cc.ScrollView's and cc.TableView's delegates and script handlers (kinds 21 to 29), and
// cc.TableView:create with its Lua data source, with the native delegates behind them: each is a
// Ref kept alive by the view (the table view's user-object dictionary holds its data source and
// table delegate; a scroll view's delegate is its user object), and the handlers they call are
// filed under the view.

#include <cmath>
#include <cstdint>
#include <functional>
#include <new>

#include <lua.hpp>

#include "base/Dictionary.h"
#include "base/Log.h"
#include "base/ScriptEventPayloads.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "extensions/ScrollView.h"
#include "extensions/TableView.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::LuaEngine;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::ScrollView;
using cocos2d::extension::TableView;
using cocos2d::extension::TableViewCell;
namespace error_text = bindings::error_text;

class LUA_TableViewDataSource : public cocos2d::Ref,
                                public cocos2d::extension::TableViewDataSource {
public:
    cocos2d::Size cellSizeAtIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    cocos2d::extension::TableViewCell* cellForIndex(cocos2d::extension::TableView* table,
                                                    ssize_t idx) override;
    ssize_t cellCount(cocos2d::extension::TableView* table) override;
};

class LUA_TableViewDelegate : public cocos2d::Ref, public cocos2d::extension::TableViewDelegate {
public:
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override;
    void onCellTouched(cocos2d::extension::TableView* table,
                       cocos2d::extension::TableViewCell* cell) override;
    void onCellHighlighted(cocos2d::extension::TableView* table,
                           cocos2d::extension::TableViewCell* cell) override;
    void onCellUnhighlighted(cocos2d::extension::TableView* table,
                             cocos2d::extension::TableViewCell* cell) override;
    void onCellWillRecycle(cocos2d::extension::TableView* table,
                           cocos2d::extension::TableViewCell* cell) override;
};

class LuaScrollViewDelegate : public cocos2d::Ref, public cocos2d::extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override;
};

namespace {

bool has_handler(void* holder, int kind) {
    return holder && ScriptHandlerMgr::getInstance()->findScriptHandler(holder, kind) != 0;
}

// A table-view query: the view and, for the size and cell queries, the index.
int query_table(TableView* table, int kind, ssize_t* index, int results,
                const std::function<void(lua_State*, int)>& collector) {
    cocos2d::TableViewEventPayload value{index};
    cocos2d::ScriptTargetPayload payload{table, &value};
    return LuaEngine::getInstance()->dispatchHandlerQuery(kind, &payload, results, collector);
}

// A table-view event: the view and the cell (null for scroll and zoom).
void tell_table(ScrollView* view, int kind, TableViewCell* cell) {
    cocos2d::TableViewEventPayload value{cell};
    cocos2d::ScriptTargetPayload payload{view, &value};
    LuaEngine::getInstance()->dispatchHandlerEvent(kind, &payload);
}

// The number at index, 0 for anything else; a number that is no finite value gives 0 too.
double number_or_zero(lua_State* L, int index) {
    const double d = lua_isnumber(L, index) ? lua_tonumber(L, index) : 0.0;
    return std::isfinite(d) ? d : 0.0;
}

// The largest cell count a table view takes from a script: the view keeps one position per cell.
constexpr double kMostCells = 1 << 24;

}  // namespace

// ---- data source

cocos2d::Size LUA_TableViewDataSource::cellSizeAtIndex(TableView* table, ssize_t idx) {
    if (!has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_SIZE)) return cocos2d::Size::ZERO;
    float width = 0, height = 0;
    query_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_SIZE, &idx, 2, [&](lua_State* L, int) {
        // The last result is the width, the one before it the height.
        width = static_cast<float>(number_or_zero(L, -1));
        height = static_cast<float>(number_or_zero(L, -2));
        lua_pop(L, 2);
    });
    return cocos2d::Size(width, height);
}

TableViewCell* LUA_TableViewDataSource::cellForIndex(TableView* table, ssize_t idx) {
    if (!has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_FOR_INDEX)) return nullptr;
    TableViewCell* cell = nullptr;
    query_table(
        table, ScriptHandlerKind::HANDLER_TABLE_CELL_FOR_INDEX, &idx, 1, [&](lua_State* L, int) {
            // Only a box of a table-view cell is taken: anything else would be laid out
            // and recycled as a cell.
            if (tolua_is_object_of(L, -1, "cc.TableViewCell")) {
                void* raw = tolua_arg_object(L, -1, nullptr);
                cell = raw ? static_cast<TableViewCell*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
            } else if (!lua_isnil(L, -1)) {
                cocos2d::log(bindings::error_text::kNotATableViewCell, static_cast<int>(idx));
            }
            lua_pop(L, 1);
        });
    return cell;
}

ssize_t LUA_TableViewDataSource::cellCount(TableView* table) {
    if (!has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_COUNT)) return 0;
    ssize_t count = 0;
    query_table(
        table, ScriptHandlerKind::HANDLER_TABLE_CELL_COUNT, nullptr, 1, [&](lua_State* L, int) {
            const double n = number_or_zero(L, -1);
            count = static_cast<ssize_t>(std::trunc(std::fmin(std::fmax(n, 0.0), kMostCells)));
            lua_pop(L, 1);
        });
    return count;
}

// ---- table delegate

void LUA_TableViewDelegate::scrollViewDidScroll(ScrollView* view) {
    if (has_handler(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED))
        tell_table(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED, nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(ScrollView* view) {
    if (has_handler(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED))
        tell_table(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED, nullptr);
}

void LUA_TableViewDelegate::onCellTouched(TableView* table, TableViewCell* cell) {
    if (cell && has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_TOUCH))
        tell_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_TOUCH, cell);
}

void LUA_TableViewDelegate::onCellHighlighted(TableView* table, TableViewCell* cell) {
    if (cell && has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_PRESS))
        tell_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_PRESS, cell);
}

void LUA_TableViewDelegate::onCellUnhighlighted(TableView* table, TableViewCell* cell) {
    if (cell && has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_UNPRESS))
        tell_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_UNPRESS, cell);
}

void LUA_TableViewDelegate::onCellWillRecycle(TableView* table, TableViewCell* cell) {
    if (cell && has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_RECYCLE))
        tell_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_RECYCLE, cell);
}

// ---- scroll delegate: the handler gets one argument, the empty string

namespace {

void tell_scroll(ScrollView* view, int kind) {
    if (!view) return;
    const int handler = ScriptHandlerMgr::getInstance()->findScriptHandler(view, kind);
    if (handler == 0) return;
    cocos2d::CommonEventPayload payload(handler, "");
    cocos2d::ScriptEventPacket packet{cocos2d::kCommonEvent, &payload};
    LuaEngine::getInstance()->dispatchEngineEvent(&packet);
}

}  // namespace

void LuaScrollViewDelegate::scrollViewDidScroll(ScrollView* view) {
    tell_scroll(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED);
}

void LuaScrollViewDelegate::scrollViewDidZoom(ScrollView* view) {
    tell_scroll(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED);
}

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
    if (!view) return 0;  // no view (nil, or one that went): no handler is kept for it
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
