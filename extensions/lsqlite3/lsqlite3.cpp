/*
 * Binds SQLite to Lua, giving module functions that open connections, database methods that run
 * SQL, and statement methods that bind parameters, step and read rows. Each connection or
 * statement lives in a pointer-sized userdata box whose handle becomes null once closed, so a
 * second close and the later collector both do nothing. db:rows, nrows and urows return closures
 * that own a statement box and finalize it when the rows run out or a step fails. db:exec calls
 * the script once per row through a protected call, because SQLite's frames sit below it, and
 * raises any error only after sqlite3_exec returns. luaopen_lsqlite3 must run before any box is
 * made, since it creates the metatables that boxes take from the registry.
 */
#include "extensions/lsqlite3/lsqlite3.h"

#include <lua.hpp>
#include <sqlite3.h>

#include <cmath>

namespace {

// The two kinds of Lua box: each holds one SQLite handle, null once closed. A statement keeps its
// connection alive by itself: connections close with sqlite3_close_v2, which waits for the last
// statement to be finalized.
struct DbKind {
    using Handle = sqlite3;
    // type is the registry key of the metatable that luaL_checkudata checks; what and closed build
    // messages such as "attempt to use a closed sqlite database" and "sqlite statement
    // (finalized)".
    static constexpr const char* type = "lsqlite3 database";
    static constexpr const char* what = "sqlite database";
    static constexpr const char* closed = "closed";
    static int close(sqlite3* handle) { return sqlite3_close_v2(handle); }
};

struct StmtKind {
    using Handle = sqlite3_stmt;
    static constexpr const char* type = "lsqlite3 statement";
    static constexpr const char* what = "sqlite statement";
    static constexpr const char* closed = "finalized";
    static int close(sqlite3_stmt* handle) { return sqlite3_finalize(handle); }
};

// A null handle marks a closed box; every method except close, isopen and tostring refuses such a
// box through check_open.
template <class Kind>
struct Box {
    typename Kind::Handle* handle;
};
using Db = Box<DbKind>;
using Stmt = Box<StmtKind>;

// ---- reading and pushing ----

template <class Kind>
Box<Kind>* to_box(lua_State* L, int index) {
    // Raises a Lua type error when the value is not a box of this kind, e.g. a statement passed
    // where a database is expected.
    return static_cast<Box<Kind>*>(luaL_checkudata(L, index, Kind::type));
}

// The box at index, which must still be open.
template <class Kind>
Box<Kind>* check_open(lua_State* L, int index) {
    Box<Kind>* box = to_box<Kind>(L, index);
    // luaL_error does not return, so callers of check_open always get a non-null handle.
    if (box->handle == nullptr) luaL_error(L, "attempt to use a %s %s", Kind::closed, Kind::what);
    return box;
}

Db* check_db(lua_State* L, int index) { return check_open<DbKind>(L, index); }
Stmt* check_stmt(lua_State* L, int index) { return check_open<StmtKind>(L, index); }

template <class Kind>
void push_new_box(lua_State* L, typename Kind::Handle* handle) {
    auto* box = static_cast<Box<Kind>*>(lua_newuserdata(L, sizeof(Box<Kind>)));
    box->handle = handle;
    // The metatable comes from the registry under Kind::type, so new_class must already have run
    // for this kind.
    luaL_getmetatable(L, Kind::type);
    lua_setmetatable(L, -2);
}

// close() and finalize(), also the collectors: answers the SQLite code (OK when already closed).
template <class Kind>
int box_close(lua_State* L) {
    Box<Kind>* box = to_box<Kind>(L, 1);
    int rc = SQLITE_OK;
    if (box->handle != nullptr) {
        // Nulling the handle right after closing makes an explicit close followed by __gc close
        // the handle only once.
        rc = Kind::close(box->handle);
        box->handle = nullptr;
    }
    lua_pushinteger(L, rc);
    return 1;
}

template <class Kind>
int box_isopen(lua_State* L) {
    lua_pushboolean(L, to_box<Kind>(L, 1)->handle != nullptr);
    return 1;
}

template <class Kind>
int box_tostring(lua_State* L) {
    lua_pushfstring(L, "%s (%s)", Kind::what, to_box<Kind>(L, 1)->handle ? "open" : Kind::closed);
    return 1;
}

// nil, code, message: the failure answer of open and prepare.
int push_failure(lua_State* L, sqlite3* db, int code) {
    lua_pushnil(L);
    lua_pushinteger(L, code);
    // A failed open may leave no connection, so the message then comes from the code alone.
    lua_pushstring(L, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return 3;
}

void push_column(lua_State* L, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            // Integers become lua_Number; with a double lua_Number, values beyond 2^53 are
            // rounded.
            lua_pushnumber(L, lua_Number(sqlite3_column_int64(stmt, column)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(stmt, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // Text is read as a blob so that embedded zero bytes are kept; the length is taken
            // after the pointer, as SQLite asks.
            const void* bytes = sqlite3_column_blob(stmt, column);
            lua_pushlstring(L, static_cast<const char*>(bytes), std::size_t(sqlite3_column_bytes(stmt, column)));
            break;
        }
        default:
            // SQL NULL becomes nil, so an array row has a hole and a named row lacks that key.
            lua_pushnil(L);
            break;
    }
}

// Pushes the current row as an array (named = false) or as a table keyed by column names.
void push_row(lua_State* L, sqlite3_stmt* stmt, bool named) {
    const int columns = sqlite3_column_count(stmt);
    // Presizes the array part for positional rows or the hash part for named ones.
    lua_createtable(L, named ? 0 : columns, named ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        push_column(L, stmt, i);
        if (named) {
            // Keys are column names, so with duplicate names (SELECT a, a) the later column wins.
            lua_setfield(L, -2, sqlite3_column_name(stmt, i));
        } else {
            lua_rawseti(L, -2, i + 1);
        }
    }
}

int push_values(lua_State* L, sqlite3_stmt* stmt) {
    const int columns = sqlite3_column_count(stmt);
    // urows returns one result per column, so the stack must grow by that many slots or raise.
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) push_column(L, stmt, i);
    return columns;
}

// Binds the Lua value at `index` as parameter `n`; answers the SQLite code.
int bind_value(lua_State* L, sqlite3_stmt* stmt, int n, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        // An omitted value (none) binds NULL just as nil does.
        case LUA_TNIL:
            return sqlite3_bind_null(stmt, n);
        case LUA_TBOOLEAN:
            // true binds 1 and false binds 0.
            return sqlite3_bind_int(stmt, n, lua_toboolean(L, index));
        case LUA_TNUMBER: {
            const lua_Number x = lua_tonumber(L, index);
            // Whole numbers inside the int64 range bind as integers: 3.0 binds 3, while 2.5, NaN
            // (floor(NaN) != NaN) and infinity bind as doubles; the upper bound is exclusive
            // because 2^63 does not fit in int64.
            if (std::floor(x) == x && x >= -9223372036854775808.0 && x < 9223372036854775808.0) {
                return sqlite3_bind_int64(stmt, n, sqlite3_int64(x));
            }
            return sqlite3_bind_double(stmt, n, x);
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the Lua string may be collected
            // after this call; the explicit length keeps embedded zero bytes.
            return sqlite3_bind_text64(stmt, n, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        default:
            // luaL_argerror raises, so this return only satisfies the function's type.
            return luaL_argerror(L, index, lua_pushfstring(L, "nil, boolean, number or string expected, got %s",
                                                           luaL_typename(L, index)));
    }
}

// ---- module functions ----

int l_open(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    sqlite3* handle = nullptr;
    // sqlite3_open opens read-write and creates the file if it is missing.
    const int rc = sqlite3_open(path, &handle);
    if (rc != SQLITE_OK) {
        push_failure(L, handle, rc);
        // SQLite may hand back a connection even on failure; its message is read first, then it is
        // closed.
        sqlite3_close_v2(handle);
        return 3;
    }
    push_new_box<DbKind>(L, handle);
    return 1;
}

int l_open_memory(lua_State* L) {
    // Drops any arguments so the literal becomes argument 1 of l_open.
    lua_settop(L, 0);
    lua_pushliteral(L, ":memory:");
    return l_open(L);
}

// ---- database methods ----

int db_errcode(lua_State* L) {
    lua_pushinteger(L, sqlite3_errcode(check_db(L, 1)->handle));
    return 1;
}

int db_errmsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(check_db(L, 1)->handle));
    return 1;
}

int db_last_insert_rowid(lua_State* L) {
    lua_pushnumber(L, lua_Number(sqlite3_last_insert_rowid(check_db(L, 1)->handle)));
    return 1;
}

int db_changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_changes(check_db(L, 1)->handle));
    return 1;
}

// One row of db:exec, handed from SQLite's callback to a protected Lua call.
struct ExecRow {
    // The arrays belong to SQLite and stay valid only while exec_callback runs.
    int columns;
    char** values;
    char** names;
};

// Stack on entry: callback, udata, row (light userdata). Calls callback(udata, n, values, names).
int exec_call_row(lua_State* L) {
    const auto* row = static_cast<const ExecRow*>(lua_touserdata(L, 3));
    // Pops the row pointer, leaving callback and udata; with the count and two tables pushed,
    // lua_call gets the function and four arguments.
    lua_pop(L, 1);
    lua_pushinteger(L, row->columns);
    lua_createtable(L, row->columns, 0);
    lua_createtable(L, row->columns, 0);
    for (int i = 0; i < row->columns; ++i) {
        if (row->values[i] != nullptr) {
            lua_pushstring(L, row->values[i]);
        } else {
            lua_pushnil(L);
        }
        lua_rawseti(L, -3, i + 1);
        lua_pushstring(L, row->names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    // An error from the script's function propagates to the lua_pcall in exec_callback.
    lua_call(L, 4, 1);
    return 1;
}

struct ExecContext {
    lua_State* L;
    // Absolute indices into db_exec's frame; they stay valid because the callback runs on the same
    // state above that frame.
    int callback;  // stack index of the function
    int udata;     // stack index of the user value
    bool failed;   // the error message is then on top of the stack
};

// Runs on SQLite's frames: nothing may raise here, so the Lua work is one protected call.
int exec_callback(void* data, int columns, char** values, char** names) {
    auto* ctx = static_cast<ExecContext*>(data);
    lua_State* L = ctx->L;
    ExecRow row{columns, values, names};
    lua_pushcfunction(L, exec_call_row);
    lua_pushvalue(L, ctx->callback);
    lua_pushvalue(L, ctx->udata);
    lua_pushlightuserdata(L, &row);
    // The error message stays on the stack, and the non-zero answer makes sqlite3_exec stop with
    // SQLITE_ABORT.
    if (lua_pcall(L, 3, 1, 0) != 0) {
        ctx->failed = true;
        return 1;
    }
    // Only a non-zero number aborts, including a numeric string such as "1"; nil, booleans and
    // other strings let exec continue.
    const bool abort = lua_isnumber(L, -1) ? lua_tonumber(L, -1) != 0 : false;
    lua_pop(L, 1);
    return abort ? 1 : 0;
}

int db_exec(lua_State* L) {
    sqlite3* db = check_db(L, 1)->handle;
    const char* sql = luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3)) {
        lua_pushinteger(L, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
        return 1;
    }
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // Fixes the stack at four slots so udata has index 4 (nil when omitted) for the context.
    lua_settop(L, 4);
    ExecContext ctx{L, 3, 4, false};
    const int rc = sqlite3_exec(db, sql, exec_callback, &ctx, nullptr);
    // Raised here, after sqlite3_exec has returned, so no SQLite frames are skipped by the error.
    if (ctx.failed) return lua_error(L);
    lua_pushinteger(L, rc);
    return 1;
}

int db_prepare(lua_State* L) {
    sqlite3* db = check_db(L, 1)->handle;
    std::size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    sqlite3_stmt* handle = nullptr;
    // Passing the length bounds the text; only the first statement is prepared and the rest is
    // ignored.
    const int rc = sqlite3_prepare_v2(db, sql, int(length), &handle, nullptr);
    // Text with no statement, such as only a comment, prepares with OK and a null handle, and is
    // answered as nil, 0 and the connection's message.
    if (rc != SQLITE_OK || handle == nullptr) return push_failure(L, db, rc);
    push_new_box<StmtKind>(L, handle);
    return 1;
}

// ---- statement methods ----

int stmt_bind(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    // Parameters count from 1; an index out of range comes back as a SQLite code, not raised.
    const int n = int(luaL_checkinteger(L, 2));
    lua_pushinteger(L, bind_value(L, stmt, n, 3));
    return 1;
}

int stmt_bind_values(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int given = lua_gettop(L) - 1;
    const int wanted = sqlite3_bind_parameter_count(stmt);
    // The count must match exactly: "?, ?" takes two values after the statement.
    if (given != wanted) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, wanted);
    }
    for (int n = 1; n <= given; ++n) {
        // Parameter n is argument n + 1; the first failing code is returned with earlier
        // parameters left bound.
        const int rc = bind_value(L, stmt, n, n + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int stmt_step(lua_State* L) {
    // Answers the raw code, to be compared with the module's ROW and DONE.
    lua_pushinteger(L, sqlite3_step(check_stmt(L, 1)->handle));
    return 1;
}

int stmt_reset(lua_State* L) {
    lua_pushinteger(L, sqlite3_reset(check_stmt(L, 1)->handle));
    return 1;
}

int stmt_columns(lua_State* L) {
    lua_pushinteger(L, sqlite3_column_count(check_stmt(L, 1)->handle));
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

int stmt_get_names(lua_State* L) {
    sqlite3_stmt* stmt = check_stmt(L, 1)->handle;
    const int columns = sqlite3_column_count(stmt);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt, i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// ---- row iterators of db:rows, db:nrows, db:urows ----

enum class RowShape { Array, Named, Values };

// Upvalue 1: the statement, owned by the iterator; it is finalized when the rows run out.
int next_row(lua_State* L) {
    // The upvalue is always the box rows_of pushed, so no type check is needed.
    auto* stmt = static_cast<Stmt*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Once finished the iterator keeps answering nothing, so calling it again ends a loop again.
    if (stmt->handle == nullptr) return 0;
    const int rc = sqlite3_step(stmt->handle);
    if (rc == SQLITE_ROW) {
        // The shape travels as an integer upvalue, since upvalues must be Lua values.
        switch (static_cast<RowShape>(lua_tointeger(L, lua_upvalueindex(2)))) {
            case RowShape::Array: push_row(L, stmt->handle, false); return 1;
            case RowShape::Named: push_row(L, stmt->handle, true); return 1;
            case RowShape::Values: return push_values(L, stmt->handle);
        }
    }
    // Taken before finalizing, because the statement pointer is invalid afterwards.
    sqlite3* db = sqlite3_db_handle(stmt->handle);
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(stmt->handle);
        stmt->handle = nullptr;
        return 0;
    }
    // The message is copied onto the stack before finalize can change the connection's error
    // state.
    lua_pushstring(L, sqlite3_errmsg(db));
    sqlite3_finalize(stmt->handle);
    stmt->handle = nullptr;
    // The statement is finalized before raising, so a failed loop leaves no open statement behind.
    return lua_error(L);
}

int rows_of(lua_State* L, RowShape shape) {
    sqlite3* db = check_db(L, 1)->handle;
    std::size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    sqlite3_stmt* handle = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, int(length), &handle, nullptr);
    // Unlike db:prepare, a preparation error here is raised rather than answered.
    if (rc != SQLITE_OK) return luaL_error(L, "%s", sqlite3_errmsg(db));
    push_new_box<StmtKind>(L, handle);  // a null handle (no statement in the text) gives no rows
    lua_pushinteger(L, static_cast<int>(shape));
    // If a loop breaks off early, the closure keeps the box until both are collected, and the
    // box's __gc finalizes the statement.
    lua_pushcclosure(L, next_row, 2);
    return 1;
}

int db_rows(lua_State* L) { return rows_of(L, RowShape::Array); }
int db_nrows(lua_State* L) { return rows_of(L, RowShape::Named); }
int db_urows(lua_State* L) { return rows_of(L, RowShape::Values); }

// The metatable serves as its own __index, so boxes find their methods in it, while the __gc and
// __tostring entries act as metamethods.
void new_class(lua_State* L, const char* type, const luaL_Reg* methods) {
    luaL_newmetatable(L, type);
    // With a null name luaL_register fills the table on top of the stack.
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

}  // namespace

extern "C" int luaopen_lsqlite3(lua_State* L) {
    static const luaL_Reg db_methods[] = {
        {"close", box_close<DbKind>}, {"isopen", box_isopen<DbKind>}, {"exec", db_exec}, {"prepare", db_prepare},
        {"rows", db_rows}, {"nrows", db_nrows}, {"urows", db_urows}, {"errcode", db_errcode},
        {"error_code", db_errcode}, {"errmsg", db_errmsg}, {"error_message", db_errmsg},
        {"last_insert_rowid", db_last_insert_rowid}, {"changes", db_changes},
        {"__gc", box_close<DbKind>}, {"__tostring", box_tostring<DbKind>}, {nullptr, nullptr}};
    static const luaL_Reg stmt_methods[] = {
        {"bind", stmt_bind}, {"bind_values", stmt_bind_values}, {"step", stmt_step},
        {"reset", stmt_reset}, {"finalize", box_close<StmtKind>}, {"isopen", box_isopen<StmtKind>},
        {"columns", stmt_columns}, {"get_values", stmt_get_values},
        {"get_named_values", stmt_get_named_values}, {"get_names", stmt_get_names},
        {"__gc", box_close<StmtKind>}, {"__tostring", box_tostring<StmtKind>}, {nullptr, nullptr}};
    static const luaL_Reg functions[] = {
        {"open", l_open}, {"open_memory", l_open_memory}, {nullptr, nullptr}};
    static const struct {
        const char* name;
        int value;
    } codes[] = {
        {"OK", SQLITE_OK}, {"ERROR", SQLITE_ERROR}, {"INTERNAL", SQLITE_INTERNAL}, {"PERM", SQLITE_PERM},
        {"ABORT", SQLITE_ABORT}, {"BUSY", SQLITE_BUSY}, {"LOCKED", SQLITE_LOCKED}, {"NOMEM", SQLITE_NOMEM},
        {"READONLY", SQLITE_READONLY}, {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR},
        {"CORRUPT", SQLITE_CORRUPT}, {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL},
        {"CANTOPEN", SQLITE_CANTOPEN}, {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY},
        {"SCHEMA", SQLITE_SCHEMA}, {"TOOBIG", SQLITE_TOOBIG}, {"CONSTRAINT", SQLITE_CONSTRAINT},
        {"MISMATCH", SQLITE_MISMATCH}, {"MISUSE", SQLITE_MISUSE}, {"NOLFS", SQLITE_NOLFS},
        {"AUTH", SQLITE_AUTH}, {"FORMAT", SQLITE_FORMAT}, {"RANGE", SQLITE_RANGE},
        {"NOTADB", SQLITE_NOTADB}, {"ROW", SQLITE_ROW}, {"DONE", SQLITE_DONE}};

    // Both metatables are registered before any box can be pushed.
    new_class(L, DbKind::type, db_methods);
    new_class(L, StmtKind::type, stmt_methods);
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    // Publishes result codes on the module table, e.g. sqlite3.DONE equals what step answers after
    // the last row.
    for (const auto& code : codes) {
        lua_pushinteger(L, code.value);
        lua_setfield(L, -2, code.name);
    }
    return 1;
}
