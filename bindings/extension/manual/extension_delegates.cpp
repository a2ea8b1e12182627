/*
 * Connects table-view and scroll-view callbacks, and the asset manager's delegate callbacks, to
 * Lua handlers. Each callback first looks up the handler filed under the view, or under the
 * delegate, for one kind, and it skips Lua entirely when there is none. Questions that need an
 * answer (cell size, cell, count) go through dispatchHandlerQuery, with a collector that reads and
 * pops the results from the Lua stack and maps bad values to zero or null. Notifications go
 * through dispatchHandlerEvent with a target payload. The plain scroll delegate instead sends a
 * common event carrying the handler id and an empty string.
 */
#include "bindings/extension/manual/extension_delegates.h"

#include <cmath>
#include <cstdint>

#include <lua.hpp>

#include "base/Log.h"
#include "base/ScriptEventPayloads.h"
#include "bindings/support/error_texts.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::LuaEngine;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::ScrollView;
using cocos2d::extension::TableView;
using cocos2d::extension::TableViewCell;

namespace {

// A null holder or a handler id of 0 both mean no handler.
bool has_handler(void* holder, int kind) {
    return holder && ScriptHandlerMgr::getInstance()->findScriptHandler(holder, kind) != 0;
}

// A table-view query: the view and, for the size and cell queries, the index.
int query_table(TableView* table, int kind, ssize_t* index, int results,
                const std::function<void(lua_State*, int)>& collector) {
    // The index pointer is null for the count query, which has no index.
    cocos2d::TableViewEventPayload value{index};
    cocos2d::ScriptTargetPayload payload{table, &value};
    return LuaEngine::getInstance()->dispatchHandlerQuery(kind, &payload, results, collector);
}

// A table-view event: the view and the cell (null for scroll and zoom).
void tell_table(ScrollView* view, int kind, TableViewCell* cell) {
    // Only the cell pointer rides in the event value; the view goes in the outer payload.
    cocos2d::TableViewEventPayload value{cell};
    cocos2d::ScriptTargetPayload payload{view, &value};
    LuaEngine::getInstance()->dispatchHandlerEvent(kind, &payload);
}

// The number at index, 0 for anything else; a number that is no finite value gives 0 too.
double number_or_zero(lua_State* L, int index) {
    // Non-numbers, NaN and infinities all become 0, so the callers below never see them.
    const double d = lua_isnumber(L, index) ? lua_tonumber(L, index) : 0.0;
    return std::isfinite(d) ? d : 0.0;
}

// The largest cell count a table view takes from a script: the view keeps one position per cell.
constexpr double kMostCells = 1 << 24;

}  // namespace

// ---- data source

cocos2d::Size LUA_TableViewDataSource::cellSizeAtIndex(TableView* table, ssize_t idx) {
    // With no handler the table gets a zero size, and Lua is not called.
    if (!has_handler(table, ScriptHandlerKind::HANDLER_TABLE_CELL_SIZE)) return cocos2d::Size::ZERO;
    float width = 0, height = 0;
    query_table(table, ScriptHandlerKind::HANDLER_TABLE_CELL_SIZE, &idx, 2, [&](lua_State* L, int) {
        // The last result is the width, the one before it the height.
        width = static_cast<float>(number_or_zero(L, -1));
        height = static_cast<float>(number_or_zero(L, -2));
        // Both results that were read are popped.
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
                // A cell box holding no object still yields a null cell.
                void* raw = tolua_arg_object(L, -1, nullptr);
                // The pointer is taken as a Ref first and then down to the cell.
                cell = raw ? static_cast<TableViewCell*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
            } else if (!lua_isnil(L, -1)) {
                // A result that is neither a cell nor nil is logged with its index, and the cell
                // stays null. A nil result gives null silently.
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
            // The count is clamped and then truncated. For example, -2 gives 0, 3.7 gives 3, 1e9
            // gives 16777216, and NaN (already 0) gives 0.
            count = static_cast<ssize_t>(std::trunc(std::fmin(std::fmax(n, 0.0), kMostCells)));
            lua_pop(L, 1);
        });
    return count;
}

// ---- table delegate

void LUA_TableViewDelegate::scrollViewDidScroll(ScrollView* view) {
    // Scroll and zoom events carry no cell.
    if (has_handler(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED))
        tell_table(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED, nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(ScrollView* view) {
    if (has_handler(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED))
        tell_table(view, ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED, nullptr);
}

void LUA_TableViewDelegate::onCellTouched(TableView* table, TableViewCell* cell) {
    // A null cell is never passed on, even when a handler exists.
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

// A null view or a missing handler ends here without dispatching.
void tell_scroll(ScrollView* view, int kind) {
    if (!view) return;
    const int handler = ScriptHandlerMgr::getInstance()->findScriptHandler(view, kind);
    if (handler == 0) return;
    // The handler id is put straight into the payload, and the call's single argument is the empty
    // string.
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

// ---- assets delegate: handlers filed under the delegate itself

namespace {

// The handler is looked up under the delegate itself, not under the manager.
void tell_assets(LuaAssetsManagerDelegateProtocol* delegate, int kind, int value) {
    if (!has_handler(delegate, kind)) return;
    // The value is copied into a local so that the payload points at storage that lives through
    // the dispatch.
    int word = value;
    cocos2d::ScriptTargetPayload payload{delegate, &word};
    LuaEngine::getInstance()->dispatchHandlerEvent(kind, &payload);
}

}  // namespace

// Handlers filed under this delegate are dropped with it, so none are left keyed by a freed
// pointer.
LuaAssetsManagerDelegateProtocol::~LuaAssetsManagerDelegateProtocol() {
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

void LuaAssetsManagerDelegateProtocol::onUpdateError(int errorCode) {
    tell_assets(this, ScriptHandlerKind::HANDLER_ASSETS_FAILED, errorCode);
}

void LuaAssetsManagerDelegateProtocol::onUpdateProgress(int percent) {
    tell_assets(this, ScriptHandlerKind::HANDLER_ASSETS_PROGRESS, percent);
}

void LuaAssetsManagerDelegateProtocol::onUpdateSuccess() {
    // Success carries the value 0, so all three handlers receive one integer.
    tell_assets(this, ScriptHandlerKind::HANDLER_ASSETS_SUCCEEDED, 0);
}
