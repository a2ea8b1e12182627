#pragma once
// The Lua C module "lsqlite3" over SQLite, with the interface its users know (module version
// 0.9.5).
//
//   module      sqlite3.open(path [, flags]), open_memory(), open_ptr(ptr), backup_init(...),
//   complete(sql),
//               version(), lversion(), temp_directory([dir]); result codes, OPEN_* flags and the
//               action codes that update hooks report (sqlite3.INSERT, UPDATE, DELETE, ...)
//   database    exec/execute, prepare, rows/nrows/urows, hooks and handlers, user functions,
//   aggregates
//               and collations, close/close_vm, errcode/errmsg, changes/total_changes,
//               load_extension ...
//   statement   bind*, step, reset, finalize, get_* (get_value, get_name and get_type count from
//   0),
//               rows/nrows/urows
//   context     the first argument of a user function: result*, user_data, aggregate data and count
//   backup      step, remaining, pagecount, finish
//
// Numbers: SQLite integers reach Lua as numbers, exact up to 2^53 in magnitude and rounded to the
// nearest double beyond; an integral Lua number within the 64-bit range is bound as an integer, any
// other as a real. Values reach SQL only as bound parameters. Loading extensions is off; only a
// script's db:load_extension(name) loads one, through the C interface (the SQL function stays off).
// Errors raised by a script's callback never cross SQLite's frames, and the script's call reports
// them through its result code: a user function's or aggregate's error fails the statement with
// sqlite3.ERROR and db:errmsg() gives its message; an exec callback's error aborts the exec
// (sqlite3.ABORT); a busy handler's gives up (sqlite3.BUSY); a progress handler's interrupts
// (sqlite3.INTERRUPT); a commit hook's turns the commit into a rollback; those, and the errors of
// collations (which then compare as equal) and of the other hooks, are logged. The module's own
// functions raise on misuse.

struct lua_State;

// Answers the module table, which it also names "sqlite3" in the global table and package.loaded.
extern "C" int luaopen_lsqlite3(lua_State* L);
