/*
 * Gives a database box its hooks table as environment, and keeps a weak-valued registry table that
 * maps each Db's address to that table, so C callbacks holding only a Db* can reach the script's
 * functions. Statement and backup boxes take the same table as environment and are listed in it
 * under weak keys. The check functions raise Lua errors for closed, finalized or running boxes.
 * run_callback runs script code protected and keeps the first error's stack index in the Db. The
 * value helpers convert between Lua values and SQLite columns, values and parameters.
 */
#include "extensions/lsqlite3/boxes.h"

#include "base/Log.h"
#include "base/NumberTruncation.h"

namespace lsqlite3 {

namespace {

// Registry table (weak values): light userdata of a Db -> its hooks table.
constexpr const char* kHooksByDb = "lsqlite3 hooks";

}  // namespace

// ---- boxes ----

Db* to_db(lua_State* L, int index) { return static_cast<Db*>(luaL_checkudata(L, index, kDbType)); }

Db* check_db(lua_State* L, int index) {
    Db* db = to_db(L, index);
    if (db->handle == nullptr) luaL_error(L, "attempt to use a closed sqlite database");
    return db;
}

// A non-null L means a CallScope on this database is live, so an SQLite call is on the stack
// beneath the callback that is now running.
Db* check_idle_db(lua_State* L, int index) {
    Db* db = check_db(L, index);
    if (db->L != nullptr)
        luaL_error(L, "attempt to close a sqlite database or its statements from its callbacks");
    return db;
}

Stmt* check_stmt(lua_State* L, int index) {
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, index, kStmtType));
    if (stmt->handle == nullptr) luaL_error(L, "attempt to use a finalized sqlite statement");
    if (stmt->running) luaL_error(L, "attempt to use a sqlite statement from its own callbacks");
    return stmt;
}

// Pushes a new table whose keys (or values, mode "v") are weak.
static void push_weak_table(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

// Leaves the table on top either way: on first use, the copy made by pushvalue stays on the stack
// after setfield stores the other copy in the registry.
void push_registry_table(lua_State* L, const char* name, const char* mode) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    push_weak_table(L, mode);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
}

// The box takes its hooks table as environment, and that table points back at the box under "db".
// The registry entry holds the hooks table only weakly, so the pair can be collected together, and
// push_hooks then finds nil.
Db* push_new_db(lua_State* L) {
    auto* db = static_cast<Db*>(lua_newuserdata(L, sizeof(Db)));
    *db = Db{nullptr, nullptr, 0};
    luaL_getmetatable(L, kDbType);
    lua_setmetatable(L, -2);

    lua_createtable(L, 0, 5);  // the hooks table
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "db");
    push_weak_table(L, "k");
    lua_setfield(L, -2, "statements");
    push_weak_table(L, "k");
    lua_setfield(L, -2, "backups");
    lua_newtable(L);
    lua_setfield(L, -2, "functions");
    lua_newtable(L);
    lua_setfield(L, -2, "collations");

    // The stack here is box, hooks, registry. The hooks table at -3 is stored under the box's
    // address, the registry is popped, and the hooks table then becomes the box's environment.
    push_registry_table(L, kHooksByDb, "v");
    lua_pushlightuserdata(L, db);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_setfenv(L, -2);
    return db;
}

void push_hooks(lua_State* L, const Db* db) {
    push_registry_table(L, kHooksByDb, "v");
    lua_pushlightuserdata(L, const_cast<Db*>(db));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

Stmt* push_new_stmt(lua_State* L, int db_index, sqlite3_stmt* handle, bool temporary) {
    // A relative index is made absolute first, because the pushes below would shift it: with 3
    // slots on the stack, -1 becomes 3.
    db_index = db_index < 0 ? lua_gettop(L) + db_index + 1 : db_index;
    auto* stmt = static_cast<Stmt*>(lua_newuserdata(L, sizeof(Stmt)));
    *stmt = Stmt{nullptr, to_db(L, db_index), false};
    luaL_getmetatable(L, kStmtType);
    lua_setmetatable(L, -2);
    stmt->handle = handle;  // owned from here on: the collector finalizes it

    // The statement is listed under "statements" with its temporary flag as the value, then takes
    // the hooks table as its own environment, which keeps the database box alive for as long as
    // the statement box lives.
    lua_getfenv(L, db_index);
    lua_getfield(L, -1, "statements");
    lua_pushvalue(L, -3);
    lua_pushboolean(L, temporary);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_setfenv(L, -2);
    return stmt;
}

int finalize(lua_State* L, Stmt* stmt) {
    // Any callbacks run during finalizing see this state through the scope; running blocks their
    // use of this statement, and finish drops any error they kept.
    CallScope scope(L, stmt->db);
    stmt->running = true;
    const int rc = sqlite3_finalize(stmt->handle);
    stmt->handle = nullptr;
    stmt->running = false;
    scope.finish();
    return rc;
}

void finalize_statements(lua_State* L, int hooks_index, bool temporary_only) {
    lua_getfield(L, hooks_index, "statements");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        auto* stmt = static_cast<Stmt*>(lua_touserdata(L, -2));
        // Finalizing changes only the box, not the table, so the lua_next walk stays valid; with
        // temporary_only set, only entries whose value is true are finalized.
        if (stmt->handle != nullptr && (!temporary_only || lua_toboolean(L, -1))) finalize(L, stmt);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void new_class(lua_State* L, const char* type, const luaL_Reg* methods) {
    luaL_newmetatable(L, type);
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

int push_failure(lua_State* L, sqlite3* db, int code) {
    lua_pushnil(L);
    lua_pushinteger(L, code);
    lua_pushstring(L, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return 3;
}

// ---- calls into SQLite ----

Outcome run_callback(Db* db, lua_CFunction body, void* data, const char* what) {
    lua_State* L = db->L;
    // A null L means no script call is inside SQLite on this database, so there is no state to run
    // on.
    if (L == nullptr) return Outcome::skipped;
    if (lua_cpcall(L, body, data) == 0) return Outcome::ran;
    if (what != nullptr) {
        const char* text = lua_tostring(L, -1);
        cocos2d::log("lsqlite3: the %s callback raised an error: %s", what,
                     text != nullptr ? text : luaL_typename(L, -1));
    }
    // Only the first error keeps its slot: if it lands at top 7, error becomes 7, and later errors
    // are popped so that slot 7 stays valid.
    if (db->error == 0) {
        db->error = lua_gettop(L);
    } else {
        lua_pop(L, 1);
    }
    return Outcome::failed;
}

// ---- values ----

int check_int(lua_State* L, int index) { return cocos2d::heldToInt(luaL_checknumber(L, index)); }

int opt_int(lua_State* L, int index, int absent) {
    // Nil counts as absent, so opt_int(L, 2, -1) answers -1 both for a missing argument and for
    // nil.
    return lua_isnoneornil(L, index) ? absent : check_int(L, index);
}

void push_integer(lua_State* L, sqlite3_int64 value) { lua_pushnumber(L, lua_Number(value)); }

bool to_int64(lua_Number x, sqlite3_int64& out) {
    // 2^63 is exact as a double; every integral double below it in magnitude fits.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0) ||
        x != lua_Number(sqlite3_int64(x))) {
        // NaN fails both comparisons and ends up here, as do 2^63 and any fraction, since 3.5
        // converts to 3 and 3 != 3.5.
        return false;
    }
    out = sqlite3_int64(x);
    return true;
}

void push_column(lua_State* L, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            push_integer(L, sqlite3_column_int64(stmt, column));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(stmt, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The blob pointer is fetched before the byte count, the order SQLite asks for; text
            // comes back as its stored bytes.
            const void* bytes = sqlite3_column_blob(stmt, column);
            lua_pushlstring(L, static_cast<const char*>(bytes),
                            std::size_t(sqlite3_column_bytes(stmt, column)));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

void push_value(lua_State* L, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            push_integer(L, sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_value_blob(value);
            lua_pushlstring(L, static_cast<const char*>(bytes),
                            std::size_t(sqlite3_value_bytes(value)));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

int bind_value(lua_State* L, sqlite3_stmt* stmt, int n, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(stmt, n);
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(stmt, n, lua_toboolean(L, index));
        case LUA_TNUMBER: {
            const lua_Number x = lua_tonumber(L, index);
            sqlite3_int64 integer = 0;
            // Integral numbers in range bind as integers and all others as doubles: 42.0 binds 42,
            // and 0.5 binds 0.5.
            return to_int64(x, integer) ? sqlite3_bind_int64(stmt, n, integer)
                                        : sqlite3_bind_double(stmt, n, x);
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the Lua string may be collected
            // after the call.
            return sqlite3_bind_text64(stmt, n, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        default:
            return -1;
    }
}

const char* push_bind_refusal(lua_State* L, int index) {
    return lua_pushfstring(L, "nil, boolean, number or string expected, got %s",
                           luaL_typename(L, index));
}

}  // namespace lsqlite3
