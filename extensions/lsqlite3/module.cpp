// The module table of "lsqlite3": its functions and constants.

#include "extensions/lsqlite3/lsqlite3.h"

#include "extensions/lsqlite3/boxes.h"

namespace lsqlite3 {

namespace {

// The module's own version, which lversion answers; it is separate from the SQLite library version
// that version() reports.
constexpr const char* kModuleVersion = "0.9.5";

// The settop to 0 drops every argument, including any flags the caller passed, so open_database
// sees ":memory:" as its only argument, at index 1.
int l_open_memory(lua_State* L) {
    lua_settop(L, 0);
    lua_pushliteral(L, ":memory:");
    return open_database(L);
}

// sqlite3_complete answers nonzero when the text ends in a complete SQL statement, for example
// "select 1;" but not "select 1"; lua_pushboolean turns any nonzero into true.
int l_complete(lua_State* L) {
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

int l_version(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int l_lversion(lua_State* L) {
    lua_pushstring(L, kModuleVersion);
    return 1;
}

// sqlite3.temp_directory([dir]): with an argument (a folder, or nil for SQLite's own choice) sets
// the folder of temporary files and answers the previous one; without, answers the current one.
int l_temp_directory(lua_State* L) {
    // The current folder is pushed first, so both paths answer the folder that was in force before
    // this call, with nil when SQLite has none. Called without arguments, the stack then holds one
    // value; an explicit nil argument makes two, which counts as setting the folder.
    lua_pushstring(L, sqlite3_temp_directory);
    if (lua_gettop(L) == 1) return 1;
    const char* dir = luaL_optstring(L, 1, nullptr);
    // The copy comes from sqlite3_mprintf because the old value is released with sqlite3_free. The
    // copy is made before anything is freed, so when memory runs out the previous setting stays in
    // place.
    char* copy = dir != nullptr ? sqlite3_mprintf("%s", dir) : nullptr;
    if (dir != nullptr && copy == nullptr) return luaL_error(L, "not enough memory");
    // Freeing the old folder is harmless to the answer, since lua_pushstring already made its own
    // copy of it.
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = copy;
    return 1;
}

// One name and integer value, set as a field of the module table.
struct Constant {
    const char* name;
    int value;
};

// Result codes, the flags of open, and the action codes that update hooks report.
constexpr Constant kConstants[] = {
    {"OK", SQLITE_OK},
    {"ERROR", SQLITE_ERROR},
    {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},
    {"ABORT", SQLITE_ABORT},
    {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},
    {"NOMEM", SQLITE_NOMEM},
    {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT},
    {"IOERR", SQLITE_IOERR},
    {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND},
    {"FULL", SQLITE_FULL},
    {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL},
    {"EMPTY", SQLITE_EMPTY},
    {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},
    {"CONSTRAINT", SQLITE_CONSTRAINT},
    {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},
    {"NOLFS", SQLITE_NOLFS},
    {"AUTH", SQLITE_AUTH},
    {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},
    {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},

    {"OPEN_READONLY", SQLITE_OPEN_READONLY},
    {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE},
    {"OPEN_URI", SQLITE_OPEN_URI},
    {"OPEN_MEMORY", SQLITE_OPEN_MEMORY},
    {"OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX},
    {"OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX},
    {"OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE},
    {"OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE},

    {"CREATE_INDEX", SQLITE_CREATE_INDEX},
    {"CREATE_TABLE", SQLITE_CREATE_TABLE},
    {"CREATE_TEMP_INDEX", SQLITE_CREATE_TEMP_INDEX},
    {"CREATE_TEMP_TABLE", SQLITE_CREATE_TEMP_TABLE},
    {"CREATE_TEMP_TRIGGER", SQLITE_CREATE_TEMP_TRIGGER},
    {"CREATE_TEMP_VIEW", SQLITE_CREATE_TEMP_VIEW},
    {"CREATE_TRIGGER", SQLITE_CREATE_TRIGGER},
    {"CREATE_VIEW", SQLITE_CREATE_VIEW},
    {"DELETE", SQLITE_DELETE},
    {"DROP_INDEX", SQLITE_DROP_INDEX},
    {"DROP_TABLE", SQLITE_DROP_TABLE},
    {"DROP_TEMP_INDEX", SQLITE_DROP_TEMP_INDEX},
    {"DROP_TEMP_TABLE", SQLITE_DROP_TEMP_TABLE},
    {"DROP_TEMP_TRIGGER", SQLITE_DROP_TEMP_TRIGGER},
    {"DROP_TEMP_VIEW", SQLITE_DROP_TEMP_VIEW},
    {"DROP_TRIGGER", SQLITE_DROP_TRIGGER},
    {"DROP_VIEW", SQLITE_DROP_VIEW},
    {"INSERT", SQLITE_INSERT},
    {"PRAGMA", SQLITE_PRAGMA},
    {"READ", SQLITE_READ},
    {"SELECT", SQLITE_SELECT},
    {"TRANSACTION", SQLITE_TRANSACTION},
    {"UPDATE", SQLITE_UPDATE},
    {"ATTACH", SQLITE_ATTACH},
    {"DETACH", SQLITE_DETACH},
    {"ALTER_TABLE", SQLITE_ALTER_TABLE},
    {"REINDEX", SQLITE_REINDEX},
    {"ANALYZE", SQLITE_ANALYZE},
    {"CREATE_VTABLE", SQLITE_CREATE_VTABLE},
    {"DROP_VTABLE", SQLITE_DROP_VTABLE},
    {"FUNCTION", SQLITE_FUNCTION},
    {"SAVEPOINT", SQLITE_SAVEPOINT},
};

}  // namespace

}  // namespace lsqlite3

// The four class metatables are set up first, then the module table holding the functions below.
extern "C" int luaopen_lsqlite3(lua_State* L) {
    using namespace lsqlite3;
    static const luaL_Reg functions[] = {
        {"open", open_database},    {"open_memory", l_open_memory},
        {"open_ptr", open_pointer}, {"backup_init", open_backup},
        {"complete", l_complete},   {"version", l_version},
        {"lversion", l_lversion},   {"temp_directory", l_temp_directory},
        {nullptr, nullptr}};
    register_database(L);
    register_statement(L);
    register_context(L);
    register_backup(L);
    // Named "sqlite3" in the global table and package.loaded, as Lua 5.1 modules name themselves.
    luaL_register(L, "sqlite3", functions);
    // After lua_pushinteger, the module table that luaL_register left on the stack sits at -2.
    // Each entry becomes an integer field of that table, for example sqlite3.DONE.
    for (const auto& constant : kConstants) {
        lua_pushinteger(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
    // Answers the module table, which is still on the top of the stack.
    return 1;
}
