// Database boxes: opening, closing, exec, prepare and the row iterators, and the plain queries.

#include "extensions/lsqlite3/boxes.h"

namespace lsqlite3 {

namespace {

// Registry table (weak values): light userdata of an open connection -> its database box. open_ptr
// answers only pointers found here.
constexpr const char* kOpenDatabases = "lsqlite3 databases";

void push_open_databases(lua_State* L) { push_registry_table(L, kOpenDatabases, "v"); }

void forget_open_database(lua_State* L, sqlite3* handle) {
    push_open_databases(L);
    lua_pushlightuserdata(L, handle);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// db:close(): finalizes the row iterators' own statements and finishes the backups into the
// database, then closes. Statements the script prepared, and backups from the database, keep the
// connection until they are done, and still work until then.
int db_close(lua_State* L) {
    Db* db = to_db(L, 1);
    int rc = SQLITE_OK;
    if (db->handle != nullptr) {
        check_idle_db(L, 1);
        lua_getfenv(L, 1);
        finalize_statements(L, lua_gettop(L), true);
        finish_backups(L, lua_gettop(L));
        sqlite3* handle = db->handle;
        forget_open_database(L, handle);
        db->handle = nullptr;
        CallScope scope(L, db);
        rc = sqlite3_close_v2(handle);
        scope.finish();
    }
    lua_pushinteger(L, rc);
    return 1;
}

int db_gc(lua_State* L) {
    Db* db = to_db(L, 1);
    if (db->handle != nullptr) {
        // The script's hooks stop with the box: a connection that lingers for a statement being
        // finalized calls nothing of a collected database.
        remove_hooks(db);
        lua_getfenv(L, 1);
        finish_backups(L, lua_gettop(L));
        sqlite3_close_v2(db->handle);
        db->handle = nullptr;
    }
    return 0;
}

int db_isopen(lua_State* L) {
    lua_pushboolean(L, to_db(L, 1)->handle != nullptr);
    return 1;
}

int db_tostring(lua_State* L) {
    lua_pushfstring(L, "sqlite database (%s)", to_db(L, 1)->handle ? "open" : "closed");
    return 1;
}

// db:close_vm([temporary_only])
int db_close_vm(lua_State* L) {
    check_idle_db(L, 1);
    const bool temporary_only = lua_toboolean(L, 2);
    lua_getfenv(L, 1);
    finalize_statements(L, lua_gettop(L), temporary_only);
    return 0;
}

int db_errcode(lua_State* L) {
    lua_pushinteger(L, sqlite3_errcode(check_db(L, 1)->handle));
    return 1;
}

int db_errmsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(check_db(L, 1)->handle));
    return 1;
}

int db_last_insert_rowid(lua_State* L) {
    push_integer(L, sqlite3_last_insert_rowid(check_db(L, 1)->handle));
    return 1;
}

int db_changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_changes(check_db(L, 1)->handle));
    return 1;
}

int db_total_changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_total_changes(check_db(L, 1)->handle));
    return 1;
}

int db_interrupt(lua_State* L) {
    sqlite3_interrupt(check_db(L, 1)->handle);
    return 0;
}

// db:db_filename(name): the file of the attached database name ("main", "temp", ...).
int db_filename(lua_State* L) {
    sqlite3* db = check_db(L, 1)->handle;
    lua_pushstring(L, sqlite3_db_filename(db, luaL_checkstring(L, 2)));
    return 1;
}

int db_get_ptr(lua_State* L) {
    lua_pushlightuserdata(L, check_db(L, 1)->handle);
    return 1;
}

// db:load_extension([name [, entry]]): true, or false and the message. Loading goes through the C
// interface only, enabled for this call alone; without a name it only confirms loading is off.
int db_load_extension(lua_State* L) {
    sqlite3* db = check_db(L, 1)->handle;
    const char* name = luaL_optstring(L, 2, nullptr);
    const char* entry = luaL_optstring(L, 3, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (name == nullptr) {
        lua_pushboolean(L, 1);
        return 1;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(db, name, entry, &message);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    lua_pushboolean(L, rc == SQLITE_OK);
    if (rc == SQLITE_OK) return 1;
    lua_pushstring(L, message != nullptr ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return 2;
}

// ---- exec ----

// One row of db:exec, handed from SQLite's callback to the script's function.
struct ExecRow {
    int callback;  // registry reference of {function, udata}
    int columns;
    char** values;
    char** names;
    bool abort;
};

int exec_row_body(lua_State* L) {
    auto* row = static_cast<ExecRow*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, row->callback);
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    lua_pushinteger(L, row->columns);
    lua_createtable(L, row->columns, 0);
    lua_createtable(L, row->columns, 0);
    for (int i = 0; i < row->columns; ++i) {
        // A query without rows reaches the callback with no values at all (PRAGMA
        // empty_result_callbacks).
        if (row->values != nullptr && row->values[i] != nullptr) {
            lua_pushstring(L, row->values[i]);
        } else {
            lua_pushnil(L);
        }
        lua_rawseti(L, -3, i + 1);
        lua_pushstring(L, row->names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_call(L, 4, 1);
    row->abort = lua_isnumber(L, -1) && lua_tonumber(L, -1) != 0;
    return 0;
}

struct ExecContext {
    Db* db;
    int callback;
};

int exec_callback(void* data, int columns, char** values, char** names) {
    auto* exec = static_cast<ExecContext*>(data);
    ExecRow row{exec->callback, columns, values, names, false};
    return run_callback(exec->db, exec_row_body, &row, "exec") == Outcome::ran && !row.abort ? 0
                                                                                             : 1;
}

// db:exec(sql [, callback [, udata]]): the code; callback(udata, columns, values, names) per row, a
// non-zero answer aborts. SQLite's exec hands each value as text up to its first zero byte; the
// statements and row iterators give every byte.
int db_exec(lua_State* L) {
    Db* db = check_db(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    int rc = SQLITE_OK;
    if (lua_isnoneornil(L, 3)) {
        CallScope scope(L, db);
        rc = sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr);
        scope.finish();
    } else {
        luaL_checktype(L, 3, LUA_TFUNCTION);
        lua_settop(L, 4);
        lua_createtable(L, 2, 0);
        lua_pushvalue(L, 3);
        lua_rawseti(L, -2, 1);
        lua_pushvalue(L, 4);
        lua_rawseti(L, -2, 2);
        ExecContext exec{db, luaL_ref(L, LUA_REGISTRYINDEX)};
        CallScope scope(L, db);
        rc = sqlite3_exec(db->handle, sql, exec_callback, &exec, nullptr);
        luaL_unref(L, LUA_REGISTRYINDEX, exec.callback);
        scope.finish();
    }
    lua_pushinteger(L, rc);
    return 1;
}

// Prepares the first statement of the text at index 2; answers the SQLite code.
int prepare(lua_State* L, Db* db, sqlite3_stmt** handle) {
    std::size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    CallScope scope(L, db);
    const int rc = sqlite3_prepare_v2(db->handle, sql, int(length), handle, nullptr);
    if (scope.failed()) sqlite3_finalize(*handle);
    scope.finish();
    return rc;
}

// db:prepare(sql): a statement, or nil, code, message.
int db_prepare(lua_State* L) {
    Db* db = check_db(L, 1);
    sqlite3_stmt* handle = nullptr;
    const int rc = prepare(L, db, &handle);
    if (rc != SQLITE_OK || handle == nullptr) return push_failure(L, db->handle, rc);
    push_new_stmt(L, 1, handle, false);
    return 1;
}

// db:rows(sql), nrows(sql), urows(sql): iterators over a statement of their own, finalized when the
// rows run out (or by db:close() and the collector when a loop breaks off).
int rows_of(lua_State* L, RowShape shape) {
    Db* db = check_db(L, 1);
    sqlite3_stmt* handle = nullptr;
    if (prepare(L, db, &handle) != SQLITE_OK)
        return luaL_error(L, "%s", sqlite3_errmsg(db->handle));
    push_new_stmt(L, 1, handle, true);  // a null handle (no statement in the text) gives no rows
    return push_row_iterator(L, shape, true);
}

int db_rows(lua_State* L) { return rows_of(L, RowShape::array); }
int db_nrows(lua_State* L) { return rows_of(L, RowShape::named); }
int db_urows(lua_State* L) { return rows_of(L, RowShape::values); }

}  // namespace

int open_database(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    const int flags = opt_int(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Db* db = push_new_db(L);
    const int rc = sqlite3_open_v2(path, &db->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        push_failure(L, db->handle, rc);
        sqlite3_close_v2(db->handle);
        db->handle = nullptr;
        return 3;
    }
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    push_open_databases(L);
    lua_pushlightuserdata(L, db->handle);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}

// sqlite3.open_ptr(ptr): the box of the open database of this Lua state whose db:get_ptr() gave
// ptr. Any other pointer is refused, so no script can make a box of memory that is no connection.
int open_pointer(lua_State* L) {
    luaL_checktype(L, 1, LUA_TLIGHTUSERDATA);
    push_open_databases(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) return luaL_argerror(L, 1, "not the pointer of an open database");
    return 1;
}

void register_database(lua_State* L) {
    static const luaL_Reg methods[] = {{"close", db_close},
                                       {"close_vm", db_close_vm},
                                       {"isopen", db_isopen},
                                       {"exec", db_exec},
                                       {"execute", db_exec},
                                       {"prepare", db_prepare},
                                       {"rows", db_rows},
                                       {"nrows", db_nrows},
                                       {"urows", db_urows},
                                       {"errcode", db_errcode},
                                       {"error_code", db_errcode},
                                       {"errmsg", db_errmsg},
                                       {"error_message", db_errmsg},
                                       {"last_insert_rowid", db_last_insert_rowid},
                                       {"changes", db_changes},
                                       {"total_changes", db_total_changes},
                                       {"interrupt", db_interrupt},
                                       {"db_filename", db_filename},
                                       {"get_ptr", db_get_ptr},
                                       {"load_extension", db_load_extension},
                                       {"__gc", db_gc},
                                       {"__tostring", db_tostring},
                                       {nullptr, nullptr}};
    new_class(L, kDbType, methods);
    luaL_getmetatable(L, kDbType);
    add_callback_methods(L);
    lua_pop(L, 1);
}

}  // namespace lsqlite3
