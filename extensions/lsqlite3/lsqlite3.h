#pragma once
// The Lua C module "lsqlite3" over SQLite.
//
//   sqlite3.open(path) / sqlite3.open_memory()  -> db, or nil, code, message
//   db:exec(sql [, callback [, udata]])          -> code; callback(udata, columns, values, names) per row,
//                                                   a non-zero answer aborts
//   db:prepare(sql)                              -> stmt, or nil, code, message
//   db:rows(sql) / nrows(sql) / urows(sql)       -> iterators over arrays, name-keyed tables, values
//   db:errcode(), errmsg(), last_insert_rowid(), changes(), isopen(), close()
//   stmt:bind(n, value), bind_values(...), step(), reset(), finalize(), get_values(),
//   get_named_values(), get_names(), columns(), rows(), nrows(), urows(), isopen()
//   sqlite3.OK ... sqlite3.DONE                  the result codes
//
// Values reach SQL only as bound parameters. Errors raised by a row callback abort the statement and
// are raised again once SQLite has returned.

struct lua_State;

extern "C" int luaopen_lsqlite3(lua_State* L);
