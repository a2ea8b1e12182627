// Statement boxes: binding, stepping, reading columns and iterating rows.

#include "extensions/lsqlite3/boxes.h"

#include <cstring>

namespace lsqlite3 {

namespace {

// SQLite answers 0 here for a statement that returns no rows, for example an INSERT.
int column_count(sqlite3_stmt* stmt) { return sqlite3_column_count(stmt); }

// The column at index (counted from 0), which must exist.
int check_column(lua_State* L, sqlite3_stmt* stmt, int index) {
    // Only 0 to columns-1 is accepted. With 3 columns, index 3 raises "column index out of range",
    // and a statement with no columns refuses every index.
    const lua_Integer column = luaL_checkinteger(L, index);
    luaL_argcheck(L, column >= 0 && column < column_count(stmt), index,
                  "column index out of range");
    return int(column);
}

// Grows the stack before pushing, so a very wide row raises instead of overflowing. The column
// count is returned so every value comes back as a separate result.
int push_values(lua_State* L, sqlite3_stmt* stmt) {
    const int columns = column_count(stmt);
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) push_column(L, stmt, i);
    return columns;
}

// What a column-wise getter pushes for one column.
using ColumnReader = void (*)(lua_State* L, sqlite3_stmt* stmt, int column);

void push_name(lua_State* L, sqlite3_stmt* stmt, int column) {
    lua_pushstring(L, sqlite3_column_name(stmt, column));
}
void push_decltype(lua_State* L, sqlite3_stmt* stmt, int column) {
    lua_pushstring(L, sqlite3_column_decltype(stmt, column));
}

// get_names and get_types: an array; get_unames and get_utypes: one value per column.
int push_array(lua_State* L, ColumnReader read) {
    // Column 0 is stored at t[1]. A declared type of nil, as for an expression column, leaves a
    // hole in the array.
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int columns = column_count(stmt);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        read(L, stmt, i);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int push_each(lua_State* L, ColumnReader read) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int columns = column_count(stmt);
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) read(L, stmt, i);
    return columns;
}

// bind_value answers a negative number when the Lua value has no SQL form, and that raises on
// argument 3. Otherwise the SQLite code is returned, for example RANGE for a parameter number that
// does not exist.
int stmt_bind(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int n = check_int(L, 2);
    const int rc = bind_value(L, stmt, n, 3);
    if (rc < 0) return luaL_argerror(L, 3, push_bind_refusal(L, 3));
    lua_pushinteger(L, rc);
    return 1;
}

int stmt_bind_blob(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int n = check_int(L, 2);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 3, &length);
    // The length comes from luaL_checklstring, so embedded zero bytes are kept. SQLITE_TRANSIENT
    // makes SQLite take its own copy, since the Lua string may be collected after the call
    // returns.
    lua_pushinteger(L, sqlite3_bind_blob64(stmt, n, bytes, length, SQLITE_TRANSIENT));
    return 1;
}

// Binds parameters 1 to count, parameter n from the stack index value_at(n) answers (it may push
// the value there); pushes the first code that is not OK, else OK. refuse(n, index) raises for a
// value SQL cannot hold.
template <class ValueAt, class Refuse>
int bind_each(lua_State* L, sqlite3_stmt* stmt, int count, ValueAt value_at, Refuse refuse) {
    // Restoring this top after each bind drops any value that value_at pushed, so the stack does
    // not grow with the parameter count. Binding stops at the first code that is not OK, and the
    // later parameters keep their earlier bindings.
    const int top = lua_gettop(L);
    for (int n = 1; n <= count; ++n) {
        const int index = value_at(n);
        const int rc = bind_value(L, stmt, n, index);
        if (rc < 0) return refuse(n, index);
        lua_settop(L, top);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

// The statement sits at index 1, so parameter n takes the value at index n+1. The count must match
// exactly: two values for three parameters raises "(2 given, 3 to bind)".
int stmt_bind_values(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int given = lua_gettop(L) - 1;
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (given != wanted) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given,
                          wanted);
    }
    return bind_each(
        L, stmt, given, [](int n) { return n + 1; },
        [L](int, int index) { return luaL_argerror(L, index, push_bind_refusal(L, index)); });
}

// stmt:bind_names(values): a parameter ":name", "$name" or "@name" takes values.name, a parameter
// "?" or "?N" takes values[its index]; a missing value binds NULL.
int stmt_bind_names(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    luaL_checktype(L, 2, LUA_TTABLE);
    // Trims the stack to the statement and the table, so the values pushed in the loop start at
    // index 3 and are dropped back to 2 after each bind.
    lua_settop(L, 2);
    // Names that begin with '?' count as nameless, so both "?" and "?N" take the index path.
    const auto name_of = [stmt](int n) {
        const char* name = sqlite3_bind_parameter_name(stmt, n);
        return name != nullptr && name[0] != '?' ? name : nullptr;
    };
    return bind_each(
        L, stmt, sqlite3_bind_parameter_count(stmt),
        [L, name_of](int n) {
            const char* name = name_of(n);
            if (name != nullptr) {
                // Skips the one-character prefix, so ":id", "$id" and "@id" all read values.id.
                // lua_getfield may run an __index metamethod, whereas lua_rawgeti on the other
                // path never does.
                lua_getfield(L, 2, name + 1);
            } else {
                lua_rawgeti(L, 2, n);
            }
            // The value just pushed is now on the top of the stack, which is where bind_value
            // reads it.
            return lua_gettop(L);
        },
        [L, name_of](int n, int index) {
            // The refusal text is pushed first, then either the parameter's name or its number as
            // a string, and the two go into the error message.
            const char* refusal = push_bind_refusal(L, index);
            const char* name = name_of(n);
            return luaL_error(L, "bad value for parameter %s (%s)",
                              name != nullptr ? name : lua_pushfstring(L, "%d", n), refusal);
        });
}

int stmt_bind_parameter_count(lua_State* L) {
    lua_pushinteger(L, sqlite3_bind_parameter_count(check_stmt(L, 1)->handle));
    return 1;
}

// stmt:bind_parameter_name(n): the name with its prefix, nil for a nameless or missing parameter.
int stmt_bind_parameter_name(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    lua_pushstring(L, sqlite3_bind_parameter_name(stmt, check_int(L, 2)));
    return 1;
}

// step() and reset(): the SQLite code.
template <int (*run)(sqlite3_stmt*)>
int stmt_run(lua_State* L) {
    // The running flag is set for the whole step or reset. next_row refuses to step a statement
    // while this flag is set, so a callback that runs during the call cannot drive the same
    // statement through an iterator. scope.finish() is called only after the flag is cleared.
    Stmt* stmt = check_stmt(L, 1);
    CallScope scope(L, stmt->db);
    stmt->running = true;
    const int rc = run(stmt->handle);
    stmt->running = false;
    scope.finish();
    lua_pushinteger(L, rc);
    return 1;
}

// finalize(), also the collector, which scripts reach through the metatable: the SQLite code (OK
// when already finalized).
int stmt_finalize(lua_State* L) {
    // luaL_checkudata also accepts a finalized box, so calling finalize a second time, or
    // collection after finalize, answers OK. check_stmt is applied only while a handle remains.
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType));
    int rc = SQLITE_OK;
    if (stmt->handle != nullptr) {
        check_stmt(L, 1);
        rc = finalize(L, stmt);
    }
    lua_pushinteger(L, rc);
    return 1;
}

int stmt_isopen(lua_State* L) {
    lua_pushboolean(L, static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType))->handle != nullptr);
    return 1;
}

int stmt_tostring(lua_State* L) {
    const bool open = static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType))->handle != nullptr;
    lua_pushfstring(L, "sqlite statement (%s)", open ? "open" : "finalized");
    return 1;
}

int stmt_columns(lua_State* L) {
    lua_pushinteger(L, column_count(check_stmt(L, 1)->handle));
    return 1;
}

int stmt_last_insert_rowid(lua_State* L) {
    // The rowid belongs to the connection, so this is the latest insert on the statement's
    // database, which may come from a different statement.
    push_integer(L, sqlite3_last_insert_rowid(sqlite3_db_handle(check_stmt(L, 1)->handle)));
    return 1;
}

// get_value(n), get_name(n), get_type(n) of the column n counted from 0; get_type answers the
// declared type, nil for an expression.
template <ColumnReader read>
int stmt_get_one(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    read(L, stmt, check_column(L, stmt, 2));
    return 1;
}

int stmt_get_values(lua_State* L) {
    push_row(L, check_stmt(L, 1)->handle, false);
    return 1;
}

int stmt_get_named_values(lua_State* L) {
    push_row(L, check_stmt(L, 1)->handle, true);
    return 1;
}

int stmt_get_uvalues(lua_State* L) { return push_values(L, check_stmt(L, 1)->handle); }
int stmt_get_names(lua_State* L) { return push_array(L, push_name); }
int stmt_get_unames(lua_State* L) { return push_each(L, push_name); }
int stmt_get_types(lua_State* L) { return push_array(L, push_decltype); }
int stmt_get_utypes(lua_State* L) { return push_each(L, push_decltype); }

// Fields are keyed by column name, so when two columns share a name the later column's type wins.
// A nil declared type leaves its field absent.
int stmt_get_named_types(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int columns = column_count(stmt);
    lua_createtable(L, 0, columns);
    for (int i = 0; i < columns; ++i) {
        push_decltype(L, stmt, i);
        lua_setfield(L, -2, sqlite3_column_name(stmt, i));
    }
    return 1;
}

// Upvalues: the statement box, the row shape, whether the statement is the iterator's own.
int next_row(lua_State* L) {
    // The upvalue is always the box that push_row_iterator captured, so no type check is made
    // here. Once the handle is cleared, every further call answers nothing, which ends a generic
    // for loop.
    auto* stmt = static_cast<Stmt*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (stmt->handle == nullptr) return 0;
    if (stmt->running)
        return luaL_error(L, "attempt to use a sqlite statement from its own callbacks");
    // A temporary statement belongs to the iterator, so the iterator finalizes it at the end of
    // the rows. Any other statement is only reset.
    const bool temporary = lua_toboolean(L, lua_upvalueindex(3));
    CallScope scope(L, stmt->db);
    stmt->running = true;
    const int rc = sqlite3_step(stmt->handle);
    stmt->running = false;
    if (rc == SQLITE_ROW) {
        scope.finish();
        // The row shape comes from upvalue 2. A value outside the three shapes yields no row,
        // which ends the loop.
        switch (static_cast<RowShape>(lua_tointeger(L, lua_upvalueindex(2)))) {
            case RowShape::array:
                push_row(L, stmt->handle, false);
                return 1;
            case RowShape::named:
                push_row(L, stmt->handle, true);
                return 1;
            case RowShape::values:
                return push_values(L, stmt->handle);
        }
        return 0;
    }
    // The error message is read before the statement is reset or finalized, and it stays on the
    // stack until the lua_error below raises it.
    if (rc != SQLITE_DONE) lua_pushstring(L, sqlite3_errmsg(sqlite3_db_handle(stmt->handle)));
    stmt->running = true;  // under this call's scope, which keeps a callback's error
    // Finalizing and clearing the handle makes later calls end at once. Resetting lets a later
    // rows() start again from the first row.
    if (temporary) {
        sqlite3_finalize(stmt->handle);
        stmt->handle = nullptr;
    } else {
        sqlite3_reset(stmt->handle);
    }
    stmt->running = false;
    scope.finish();
    return rc == SQLITE_DONE ? 0 : lua_error(L);
}

// stmt:rows(), nrows(), urows()
template <RowShape shape>
int stmt_iterate(lua_State* L) {
    // Leaves only the box on the stack, so it becomes upvalue 1. As an upvalue, the box stays
    // alive for as long as the loop holds the iterator.
    check_stmt(L, 1);
    lua_settop(L, 1);
    return push_row_iterator(L, shape, false);
}

}  // namespace

// Named rows use only the hash part, so columns that share a name overwrite one another, the last
// column winning. Array rows store column i at index i+1.
void push_row(lua_State* L, sqlite3_stmt* stmt, bool named) {
    const int columns = column_count(stmt);
    lua_createtable(L, named ? 0 : columns, named ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        push_column(L, stmt, i);
        if (named) {
            lua_setfield(L, -2, sqlite3_column_name(stmt, i));
        } else {
            lua_rawseti(L, -2, i + 1);
        }
    }
}

// The statement box must already be on the top of the stack. The upvalues are, in order: the box,
// the shape as an integer, and the temporary flag.
int push_row_iterator(lua_State* L, RowShape shape, bool temporary) {
    lua_pushinteger(L, static_cast<int>(shape));
    lua_pushboolean(L, temporary);
    lua_pushcclosure(L, next_row, 3);
    return 1;
}

// __gc is the same function as finalize, so a collected statement that is still open gets
// finalized.
void register_statement(lua_State* L) {
    static const luaL_Reg methods[] = {{"bind", stmt_bind},
                                       {"bind_blob", stmt_bind_blob},
                                       {"bind_names", stmt_bind_names},
                                       {"bind_parameter_count", stmt_bind_parameter_count},
                                       {"bind_parameter_name", stmt_bind_parameter_name},
                                       {"bind_values", stmt_bind_values},
                                       {"step", stmt_run<sqlite3_step>},
                                       {"reset", stmt_run<sqlite3_reset>},
                                       {"finalize", stmt_finalize},
                                       {"isopen", stmt_isopen},
                                       {"columns", stmt_columns},
                                       {"last_insert_rowid", stmt_last_insert_rowid},
                                       {"get_value", stmt_get_one<push_column>},
                                       {"get_name", stmt_get_one<push_name>},
                                       {"get_type", stmt_get_one<push_decltype>},
                                       {"get_values", stmt_get_values},
                                       {"get_named_values", stmt_get_named_values},
                                       {"get_uvalues", stmt_get_uvalues},
                                       {"get_names", stmt_get_names},
                                       {"get_unames", stmt_get_unames},
                                       {"get_types", stmt_get_types},
                                       {"get_utypes", stmt_get_utypes},
                                       {"get_named_types", stmt_get_named_types},
                                       {"rows", stmt_iterate<RowShape::array>},
                                       {"nrows", stmt_iterate<RowShape::named>},
                                       {"urows", stmt_iterate<RowShape::values>},
                                       {"__gc", stmt_finalize},
                                       {"__tostring", stmt_tostring},
                                       {nullptr, nullptr}};
    new_class(L, kStmtType, methods);
}

}  // namespace lsqlite3
