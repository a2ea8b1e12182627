// The script's callbacks on a database: hooks, busy and progress handlers, trace, user functions,
// aggregates and collations. Each runs through run_callback, so its errors never cross SQLite's
// frames: a user function's error is its SQL error (the statement fails with sqlite3.ERROR and
// db:errmsg() gives the message); a handler's or hook's error is logged and answers as told at
// each; a collation's error is logged and compares the two texts as equal.

#include "extensions/lsqlite3/boxes.h"

#include <cctype>
#include <cmath>
#include <string>

namespace lsqlite3 {

namespace {

// ---- hooks and handlers ----

enum class Hook { busy, progress, commit, rollback, update, trace };
constexpr const char* kHookSlots[] = {"busy", "progress", "commit", "rollback", "update", "trace"};

struct HookCall {
    Db* db;
    Hook hook;
    int tries = 0;                   // busy
    int op = 0;                      // update
    const char* database = nullptr;  // update
    const char* table = nullptr;     // update
    sqlite3_int64 rowid = 0;         // update
    const char* sql = nullptr;       // trace
    bool answer = false;
};

// Calls the hook's function(udata, ...) and keeps the truth of its answer.
int hook_body(lua_State* L) {
    auto* call = static_cast<HookCall*>(lua_touserdata(L, 1));
    push_hooks(L, call->db);
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, kHookSlots[static_cast<int>(call->hook)]);
    if (!lua_istable(L, -1)) return 0;
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    int args = 1;
    switch (call->hook) {
        case Hook::busy:
            lua_pushinteger(L, call->tries);
            args = 2;
            break;
        case Hook::update:
            lua_pushinteger(L, call->op);
            lua_pushstring(L, call->database);
            lua_pushstring(L, call->table);
            push_integer(L, call->rowid);
            args = 5;
            break;
        case Hook::trace:
            lua_pushstring(L, call->sql);
            args = 2;
            break;
        default:
            break;
    }
    lua_call(L, args, 1);
    call->answer = lua_toboolean(L, -1);
    return 0;
}

// A true answer retries; an error gives up.
int busy_callback(void* data, int tries) {
    HookCall call{static_cast<Db*>(data), Hook::busy};
    call.tries = tries;
    return run_callback(call.db, hook_body, &call, "busy") == Outcome::ran && call.answer ? 1 : 0;
}

// A true answer (or an error) interrupts the statement, or turns the commit into a rollback.
int stopping_callback(Db* db, Hook hook) {
    HookCall call{db, hook};
    switch (run_callback(db, hook_body, &call, kHookSlots[static_cast<int>(hook)])) {
        case Outcome::ran:
            return call.answer ? 1 : 0;
        case Outcome::failed:
            return 1;
        case Outcome::skipped:
            return 0;
    }
    return 0;
}

int progress_callback(void* data) {
    return stopping_callback(static_cast<Db*>(data), Hook::progress);
}
int commit_callback(void* data) { return stopping_callback(static_cast<Db*>(data), Hook::commit); }

void rollback_callback(void* data) {
    HookCall call{static_cast<Db*>(data), Hook::rollback};
    run_callback(call.db, hook_body, &call, "rollback");
}

void update_callback(void* data, int op, const char* database, const char* table,
                     sqlite3_int64 rowid) {
    HookCall call{static_cast<Db*>(data), Hook::update};
    call.op = op;
    call.database = database;
    call.table = table;
    call.rowid = rowid;
    run_callback(call.db, hook_body, &call, "update");
}

// The text of each statement as it starts, with its bound values written in; a trigger's
// statements come as their "-- comment" text.
int trace_callback(unsigned type, void* data, void* statement, void* text) {
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* sql = static_cast<const char*>(text);
    char* expanded = sql[0] == '-' && sql[1] == '-'
                         ? nullptr
                         : sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    HookCall call{static_cast<Db*>(data), Hook::trace};
    call.sql = expanded != nullptr ? expanded : sql;
    run_callback(call.db, hook_body, &call, "trace");
    sqlite3_free(expanded);
    return 0;
}

// Keeps {function, udata} of the arguments at fn_index and fn_index + 1 for the hook, or drops the
// hook's entry when the function is nil or absent; answers whether a function was kept.
bool store_hook(lua_State* L, Hook hook, int fn_index) {
    const bool set = !lua_isnoneornil(L, fn_index);
    if (set) luaL_checktype(L, fn_index, LUA_TFUNCTION);
    lua_getfenv(L, 1);
    if (set) {
        lua_createtable(L, 2, 0);
        lua_pushvalue(L, fn_index);
        lua_rawseti(L, -2, 1);
        lua_pushvalue(L, fn_index + 1);
        lua_rawseti(L, -2, 2);
    } else {
        lua_pushnil(L);
    }
    lua_setfield(L, -2, kHookSlots[static_cast<int>(hook)]);
    lua_pop(L, 1);
    return set;
}

// Hands the hook's callback to SQLite, or takes it back.
void install(Db* db, Hook hook, bool set, int progress_steps = 0) {
    sqlite3* handle = db->handle;
    switch (hook) {
        case Hook::busy:
            sqlite3_busy_handler(handle, set ? busy_callback : nullptr, db);
            break;
        case Hook::progress:
            sqlite3_progress_handler(handle, set ? progress_steps : 0,
                                     set ? progress_callback : nullptr, db);
            break;
        case Hook::commit:
            sqlite3_commit_hook(handle, set ? commit_callback : nullptr, db);
            break;
        case Hook::rollback:
            sqlite3_rollback_hook(handle, set ? rollback_callback : nullptr, db);
            break;
        case Hook::update:
            sqlite3_update_hook(handle, set ? update_callback : nullptr, db);
            break;
        case Hook::trace:
            sqlite3_trace_v2(handle, set ? SQLITE_TRACE_STMT : 0, set ? trace_callback : nullptr,
                             db);
            break;
    }
}

// db:busy_handler, commit_hook, rollback_hook, update_hook and trace, each (function [, udata]);
// without a function the hook is removed. The function is called with udata and:
//   busy_handler  the number of tries so far; a true answer tries again
//   commit_hook   nothing more; a true answer turns the commit into a rollback
//   update_hook   op (sqlite3.INSERT, UPDATE or DELETE), database, table, rowid, for each row
//   changed trace         the text of each statement as it starts
template <Hook hook>
int db_set_hook(lua_State* L) {
    Db* db = check_db(L, 1);
    install(db, hook, store_hook(L, hook, 2));
    return 0;
}

// db:busy_timeout(ms): waits up to ms for a lock, in place of any busy handler (none when ms <= 0).
int db_busy_timeout(lua_State* L) {
    Db* db = check_db(L, 1);
    const int ms = check_int(L, 2);
    lua_settop(L, 2);
    store_hook(L, Hook::busy, 3);
    sqlite3_busy_timeout(db->handle, ms);
    return 0;
}

// db:progress_handler(n, function [, udata]): function(udata) every n virtual-machine steps; a true
// answer interrupts. Without a function, or with n <= 0, the handler is removed.
int db_progress_handler(lua_State* L) {
    Db* db = check_db(L, 1);
    const int n = check_int(L, 2);
    if (n <= 0) lua_settop(L, 2);
    install(db, Hook::progress, store_hook(L, Hook::progress, 3), n);
    return 0;
}

// ---- user functions and aggregates ----

// SQLite's names of functions and collations ignore ASCII case; so do the keys of their entries.
std::string lowered(const char* name) {
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// What SQLite holds for one function or collation: the database and the key of the script's entry
// in its hooks table ("functions": {fn | step, final, udata}; "collations": the function).
struct EntryData {
    Db* db;
    std::string key;
};

void destroy_entry_data(void* data) { delete static_cast<EntryData*>(data); }

}  // namespace

struct AggregateState {
    int count;  // calls of the step function so far
};

namespace {

enum class Stage { scalar, step, final };

struct FunctionCall {
    EntryData* function;
    sqlite3_context* ctx;
    int argc;
    sqlite3_value** argv;
    Stage stage;
    AggregateState* state;
    Context* box;  // the context handed to the script, closed once the call is over
};

// Pushes a new context box whose environment holds the entry's udata.
Context* push_context(lua_State* L, int entry, sqlite3_context* ctx, AggregateState* state) {
    auto* box = static_cast<Context*>(lua_newuserdata(L, sizeof(Context)));
    *box = Context{ctx, state};
    luaL_getmetatable(L, kContextType);
    lua_setmetatable(L, -2);
    lua_createtable(L, 0, 2);
    lua_getfield(L, entry, "udata");
    lua_setfield(L, -2, "udata");
    lua_setfenv(L, -2);
    return box;
}

int function_body(lua_State* L) {
    auto* call = static_cast<FunctionCall*>(lua_touserdata(L, 1));
    push_hooks(L, call->function->db);
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, "functions");
    lua_getfield(L, -1, call->function->key.c_str());
    if (!lua_istable(L, -1)) return 0;
    const int entry = lua_gettop(L);
    luaL_checkstack(L, call->argc + 2, "too many arguments");
    switch (call->stage) {
        case Stage::scalar:
            lua_getfield(L, entry, "fn");
            call->box = push_context(L, entry, call->ctx, nullptr);
            break;
        case Stage::step:
            lua_getfield(L, entry, "step");
            lua_pushlightuserdata(L, call->state);
            lua_rawget(L, entry);
            if (call->state->count == 1 || lua_isnil(L, -1)) {  // the first row of this aggregate
                lua_pop(L, 1);
                call->box = push_context(L, entry, call->ctx, call->state);
                lua_pushlightuserdata(L, call->state);
                lua_pushvalue(L, -2);
                lua_rawset(L, entry);
            } else {
                call->box = static_cast<Context*>(lua_touserdata(L, -1));
                call->box->ctx = call->ctx;
            }
            break;
        case Stage::final:
            lua_getfield(L, entry, "final");
            if (call->state != nullptr) {
                lua_pushlightuserdata(L, call->state);
                lua_rawget(L, entry);
                lua_pushlightuserdata(L, call->state);
                lua_pushnil(L);
                lua_rawset(L, entry);
            } else {
                lua_pushnil(L);
            }
            if (lua_isnil(L, -1)) {  // an aggregate over no rows
                lua_pop(L, 1);
                push_context(L, entry, call->ctx, call->state);
            }
            call->box = static_cast<Context*>(lua_touserdata(L, -1));
            call->box->ctx = call->ctx;
            break;
    }
    for (int i = 0; i < call->argc; ++i) push_value(L, call->argv[i]);
    lua_call(L, call->argc + 1, 0);
    return 0;
}

void call_function(sqlite3_context* ctx, int argc, sqlite3_value** argv, Stage stage,
                   AggregateState* state) {
    auto* function = static_cast<EntryData*>(sqlite3_user_data(ctx));
    Db* db = function->db;
    FunctionCall call{function, ctx, argc, argv, stage, state, nullptr};
    const Outcome outcome = run_callback(db, function_body, &call, nullptr);
    if (call.box != nullptr) call.box->ctx = nullptr;
    if (outcome == Outcome::failed) {
        const bool text = lua_type(db->L, db->error) == LUA_TSTRING;
        sqlite3_result_error(ctx, text ? lua_tostring(db->L, db->error) : "error in a Lua function",
                             -1);
    } else if (outcome == Outcome::skipped) {
        sqlite3_result_error(ctx, "Lua function called outside a script's call", -1);
    }
}

void scalar_function(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    call_function(ctx, argc, argv, Stage::scalar, nullptr);
}

void aggregate_step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* state =
        static_cast<AggregateState*>(sqlite3_aggregate_context(ctx, sizeof(AggregateState)));
    if (state == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    ++state->count;
    call_function(ctx, argc, argv, Stage::step, state);
}

void aggregate_final(sqlite3_context* ctx) {
    call_function(ctx, 0, nullptr, Stage::final,
                  static_cast<AggregateState*>(sqlite3_aggregate_context(ctx, 0)));
}

// db:create_function(name, nargs, fn [, udata]) and db:create_aggregate(name, nargs, step, final
// [, udata]): true once SQLite has the function. fn(ctx, ...) and step(ctx, ...) take the context
// and the SQL arguments, final(ctx) the context.
int create_function(lua_State* L, bool aggregate) {
    Db* db = check_db(L, 1);
    const char* name = luaL_checkstring(L, 2);
    const int nargs = check_int(L, 3);
    luaL_checktype(L, 4, LUA_TFUNCTION);
    if (aggregate) luaL_checktype(L, 5, LUA_TFUNCTION);
    const int udata = aggregate ? 6 : 5;
    lua_settop(L, udata);
    lua_createtable(L, 0, 3);
    lua_pushvalue(L, 4);
    lua_setfield(L, -2, aggregate ? "step" : "fn");
    if (aggregate) {
        lua_pushvalue(L, 5);
        lua_setfield(L, -2, "final");
    }
    lua_pushvalue(L, udata);
    lua_setfield(L, -2, "udata");
    const std::string key = lowered(name) + "/" + std::to_string(nargs);
    auto* data = new EntryData{db, key};  // SQLite destroys it, also when registering fails
    const int rc = sqlite3_create_function_v2(
        db->handle, name, nargs, SQLITE_UTF8, data, aggregate ? nullptr : scalar_function,
        aggregate ? aggregate_step : nullptr, aggregate ? aggregate_final : nullptr,
        destroy_entry_data);
    if (rc == SQLITE_OK) {
        lua_getfenv(L, 1);
        lua_getfield(L, -1, "functions");
        lua_pushvalue(L, -3);
        lua_setfield(L, -2, key.c_str());
    }
    lua_pushboolean(L, rc == SQLITE_OK);
    return 1;
}

int db_create_function(lua_State* L) { return create_function(L, false); }
int db_create_aggregate(lua_State* L) { return create_function(L, true); }

// ---- collations ----

struct Comparison {
    EntryData* collation;
    int length1;
    const void* text1;
    int length2;
    const void* text2;
    int answer;
};

int compare_body(lua_State* L) {
    auto* comparison = static_cast<Comparison*>(lua_touserdata(L, 1));
    push_hooks(L, comparison->collation->db);
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, "collations");
    lua_getfield(L, -1, comparison->collation->key.c_str());
    lua_pushlstring(L, static_cast<const char*>(comparison->text1),
                    std::size_t(comparison->length1));
    lua_pushlstring(L, static_cast<const char*>(comparison->text2),
                    std::size_t(comparison->length2));
    lua_call(L, 2, 1);
    const lua_Number order = lua_tonumber(L, -1);
    comparison->answer = order < 0 ? -1 : order > 0 ? 1 : 0;
    return 0;
}

int compare_callback(void* data, int length1, const void* text1, int length2, const void* text2) {
    auto* collation = static_cast<EntryData*>(data);
    Comparison comparison{collation, length1, text1, length2, text2, 0};
    run_callback(collation->db, compare_body, &comparison, "collation");
    return comparison.answer;
}

// db:create_collation(name, fn): fn(a, b) answers a negative number, zero or a positive number as a
// sorts before, with or after b. Without fn the collation is removed.
int db_create_collation(lua_State* L) {
    Db* db = check_db(L, 1);
    const char* name = luaL_checkstring(L, 2);
    const bool set = !lua_isnoneornil(L, 3);
    if (set) luaL_checktype(L, 3, LUA_TFUNCTION);
    lua_settop(L, 3);
    const std::string key = lowered(name);
    EntryData* data = set ? new EntryData{db, key} : nullptr;
    const int rc = sqlite3_create_collation_v2(db->handle, name, SQLITE_UTF8, data,
                                               set ? compare_callback : nullptr,
                                               set ? destroy_entry_data : nullptr);
    if (rc != SQLITE_OK) {
        delete data;  // unlike the other registrations, a failed one leaves the data to its caller
        return luaL_error(L, "%s", sqlite3_errmsg(db->handle));
    }
    lua_getfenv(L, 1);
    lua_getfield(L, -1, "collations");
    lua_pushvalue(L, 3);
    lua_setfield(L, -2, key.c_str());
    return 0;
}

// ---- function contexts ----

Context* check_context(lua_State* L) {
    auto* box = static_cast<Context*>(luaL_checkudata(L, 1, kContextType));
    if (box->ctx == nullptr) luaL_error(L, "attempt to use a function context outside its call");
    return box;
}

int ctx_result(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    switch (lua_type(L, 2)) {
        case LUA_TNONE:
        case LUA_TNIL:
            sqlite3_result_null(ctx);
            break;
        case LUA_TBOOLEAN:
            sqlite3_result_int(ctx, lua_toboolean(L, 2));
            break;
        case LUA_TNUMBER: {
            const lua_Number x = lua_tonumber(L, 2);
            sqlite3_int64 integer = 0;
            if (to_int64(x, integer)) {
                sqlite3_result_int64(ctx, integer);
            } else {
                sqlite3_result_double(ctx, x);
            }
            break;
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, 2, &length);
            sqlite3_result_text64(ctx, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        default:
            return luaL_argerror(L, 2, push_bind_refusal(L, 2));
    }
    return 0;
}

int ctx_result_null(lua_State* L) {
    sqlite3_result_null(check_context(L)->ctx);
    return 0;
}

int ctx_result_number(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    sqlite3_result_double(ctx, luaL_checknumber(L, 2));
    return 0;
}

// result_int(n): n truncated toward zero to a 64-bit integer.
int ctx_result_int(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    const lua_Number x = luaL_checknumber(L, 2);
    sqlite3_int64 integer = 0;
    luaL_argcheck(L, to_int64(x < 0 ? -std::floor(-x) : std::floor(x), integer), 2,
                  "integer out of range");
    sqlite3_result_int64(ctx, integer);
    return 0;
}

int ctx_result_bool(lua_State* L) {
    sqlite3_result_int(check_context(L)->ctx, lua_toboolean(L, 2));
    return 0;
}

int ctx_result_text(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    sqlite3_result_text64(ctx, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
    return 0;
}

int ctx_result_blob(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    sqlite3_result_blob64(ctx, bytes, length, SQLITE_TRANSIENT);
    return 0;
}

int ctx_result_error(lua_State* L) {
    sqlite3_context* ctx = check_context(L)->ctx;
    std::size_t length = 0;
    const char* message = luaL_checklstring(L, 2, &length);
    sqlite3_result_error(ctx, message, int(length));
    return 0;
}

int ctx_user_data(lua_State* L) {
    check_context(L);
    lua_getfenv(L, 1);
    lua_getfield(L, -1, "udata");
    return 1;
}

int ctx_aggregate_count(lua_State* L) {
    const Context* box = check_context(L);
    lua_pushinteger(L, box->state != nullptr ? box->state->count : 0);
    return 1;
}

int ctx_get_aggregate_data(lua_State* L) {
    check_context(L);
    lua_getfenv(L, 1);
    lua_getfield(L, -1, "data");
    return 1;
}

int ctx_set_aggregate_data(lua_State* L) {
    check_context(L);
    lua_settop(L, 2);
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_setfield(L, -2, "data");
    return 0;
}

int ctx_tostring(lua_State* L) {
    const auto* box = static_cast<Context*>(luaL_checkudata(L, 1, kContextType));
    lua_pushfstring(L, "sqlite function context (%s)",
                    box->ctx != nullptr ? "in its call" : "expired");
    return 1;
}

}  // namespace

void remove_hooks(Db* db) {
    for (Hook hook :
         {Hook::busy, Hook::progress, Hook::commit, Hook::rollback, Hook::update, Hook::trace}) {
        install(db, hook, false);
    }
}

void add_callback_methods(lua_State* L) {
    static const luaL_Reg methods[] = {{"busy_handler", db_set_hook<Hook::busy>},
                                       {"busy_timeout", db_busy_timeout},
                                       {"progress_handler", db_progress_handler},
                                       {"commit_hook", db_set_hook<Hook::commit>},
                                       {"rollback_hook", db_set_hook<Hook::rollback>},
                                       {"update_hook", db_set_hook<Hook::update>},
                                       {"trace", db_set_hook<Hook::trace>},
                                       {"create_function", db_create_function},
                                       {"create_aggregate", db_create_aggregate},
                                       {"create_collation", db_create_collation},
                                       {nullptr, nullptr}};
    luaL_register(L, nullptr, methods);
}

void register_context(lua_State* L) {
    static const luaL_Reg methods[] = {{"result", ctx_result},
                                       {"result_null", ctx_result_null},
                                       {"result_number", ctx_result_number},
                                       {"result_double", ctx_result_number},
                                       {"result_int", ctx_result_int},
                                       {"result_bool", ctx_result_bool},
                                       {"result_text", ctx_result_text},
                                       {"result_blob", ctx_result_blob},
                                       {"result_error", ctx_result_error},
                                       {"user_data", ctx_user_data},
                                       {"aggregate_count", ctx_aggregate_count},
                                       {"get_aggregate_data", ctx_get_aggregate_data},
                                       {"set_aggregate_data", ctx_set_aggregate_data},
                                       {"__tostring", ctx_tostring},
                                       {nullptr, nullptr}};
    new_class(L, kContextType, methods);
}

}  // namespace lsqlite3
