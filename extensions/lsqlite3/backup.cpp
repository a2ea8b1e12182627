// Online backups: sqlite3.backup_init and the backup box.

#include "extensions/lsqlite3/boxes.h"

namespace lsqlite3 {

namespace {

Backup* to_backup(lua_State* L) { return static_cast<Backup*>(luaL_checkudata(L, 1, kBackupType)); }

Backup* check_backup(lua_State* L) {
    Backup* backup = to_backup(L);
    if (backup->handle == nullptr) luaL_error(L, "attempt to use a finished sqlite backup");
    if (backup->running)
        luaL_error(L, "attempt to use a sqlite backup from the callbacks of its step");
    return backup;
}

// backup:step([pages]): copies up to pages pages (all when negative or absent); sqlite3.OK while
// pages remain, sqlite3.DONE at the end, or an error code.
int backup_step(lua_State* L) {
    Backup* backup = check_backup(L);
    const int pages = opt_int(L, 2, -1);
    const int top = lua_gettop(L);
    CallScope dest(L, backup->dest);
    CallScope source(L, backup->source);
    backup->running = true;
    const int rc = sqlite3_backup_step(backup->handle, pages);
    backup->running = false;
    source.leave();
    dest.leave();
    lua_settop(L, top);  // the callbacks' errors, logged
    lua_pushinteger(L, rc);
    return 1;
}

int backup_remaining(lua_State* L) {
    lua_pushinteger(L, sqlite3_backup_remaining(check_backup(L)->handle));
    return 1;
}

int backup_pagecount(lua_State* L) {
    lua_pushinteger(L, sqlite3_backup_pagecount(check_backup(L)->handle));
    return 1;
}

int finish(Backup* backup) {
    const int rc = sqlite3_backup_finish(backup->handle);
    backup->handle = nullptr;
    return rc;
}

// finish(), also the collector: the code of the backup (OK when already finished).
int backup_finish(lua_State* L) {
    Backup* backup = to_backup(L);
    int rc = SQLITE_OK;
    if (backup->handle != nullptr) {
        check_backup(L);
        rc = finish(backup);
    }
    lua_pushinteger(L, rc);
    return 1;
}

int backup_tostring(lua_State* L) {
    lua_pushfstring(L, "sqlite backup (%s)", to_backup(L)->handle != nullptr ? "open" : "finished");
    return 1;
}

}  // namespace

// sqlite3.backup_init(dest, dest_name, source, source_name): a backup copying database source_name
// of source into database dest_name of dest, or nil, code, message. The backup keeps both alive.
int open_backup(lua_State* L) {
    Db* dest = check_db(L, 1);
    const char* dest_name = luaL_checkstring(L, 2);
    Db* source = check_db(L, 3);
    const char* source_name = luaL_checkstring(L, 4);
    auto* backup = static_cast<Backup*>(lua_newuserdata(L, sizeof(Backup)));
    *backup = Backup{nullptr, dest, source, false};
    luaL_getmetatable(L, kBackupType);
    lua_setmetatable(L, -2);
    lua_createtable(L, 2, 0);
    lua_getfenv(L, 1);
    lua_rawseti(L, -2, 1);
    lua_getfenv(L, 3);
    lua_rawseti(L, -2, 2);
    lua_setfenv(L, -2);
    backup->handle = sqlite3_backup_init(dest->handle, dest_name, source->handle, source_name);
    if (backup->handle == nullptr)
        return push_failure(L, dest->handle, sqlite3_errcode(dest->handle));
    lua_getfenv(L, 1);
    lua_getfield(L, -1, "backups");
    lua_pushvalue(L, -3);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return 1;
}

void finish_backups(lua_State* L, int hooks_index) {
    lua_getfield(L, hooks_index, "backups");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        auto* backup = static_cast<Backup*>(lua_touserdata(L, -2));
        if (backup->handle != nullptr) finish(backup);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void register_backup(lua_State* L) {
    static const luaL_Reg methods[] = {
        {"step", backup_step},     {"remaining", backup_remaining}, {"pagecount", backup_pagecount},
        {"finish", backup_finish}, {"__gc", backup_finish},         {"__tostring", backup_tostring},
        {nullptr, nullptr}};
    new_class(L, kBackupType, methods);
}

}  // namespace lsqlite3
