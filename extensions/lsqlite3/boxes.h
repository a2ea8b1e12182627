#pragma once
// What the files of the "lsqlite3" module share: the Lua boxes of databases, statements, function
// contexts and backups; the scope of a script's call into SQLite, under which callbacks run; and
// the conversions between Lua and SQLite values.

#include <lua.hpp>
#include <sqlite3.h>

#include <cstddef>

namespace lsqlite3 {

inline constexpr const char* kDbType = "lsqlite3 database";
inline constexpr const char* kStmtType = "lsqlite3 statement";
inline constexpr const char* kContextType = "lsqlite3 context";
inline constexpr const char* kBackupType = "lsqlite3 backup";

// A database box. Its environment is the database's hooks table: the box itself under "db", its
// statements under "statements" (weak keys; true marks a row iterator's own statement), the
// script's callbacks under "busy", "progress", "commit", "rollback", "update", "trace" ({function,
// udata}), "functions" and "collations", and the backups it is the destination of under "backups"
// (weak keys). Statements and backups take that table as their environment, so a database box
// outlives them.
struct Db {
    sqlite3* handle;  // null once closed
    lua_State* L;     // the state of the script call now inside SQLite, else null
    int error;        // index on L's stack of the first error a callback raised, else 0
};

struct Stmt {
    sqlite3_stmt* handle;  // null once finalized
    Db* db;
    bool running;  // inside step, reset or finalize: its callbacks may not use it
};

// The first argument of a user function; valid only during its call.
struct AggregateState;
struct Context {
    sqlite3_context* ctx;   // null outside the call
    AggregateState* state;  // the aggregate's own memory, null for a scalar function
};

struct Backup {
    sqlite3_backup* handle;  // null once finished
    Db* dest;
    Db* source;
    bool running;  // inside step
};

// ---- boxes ----

Db* to_db(lua_State* L, int index);     // any database box
Db* check_db(lua_State* L, int index);  // an open one
// An open database that no SQLite call is using: one whose callbacks are not running.
Db* check_idle_db(lua_State* L, int index);
Stmt* check_stmt(lua_State* L, int index);  // a statement neither finalized nor running
// Pushes a new database box for handle (may be null) with its hooks table.
Db* push_new_db(lua_State* L);
// Pushes a statement box of the database at db_index; a temporary one belongs to a row iterator.
Stmt* push_new_stmt(lua_State* L, int db_index, sqlite3_stmt* handle, bool temporary);
// Finalizes an open statement; answers the SQLite code.
int finalize(lua_State* L, Stmt* stmt);
// Finalizes the statements of the database whose hooks table is at hooks_index.
void finalize_statements(lua_State* L, int hooks_index, bool temporary_only);
// Finishes the unfinished backups into the database whose hooks table is at hooks_index: SQLite
// frees a closed destination at once, under them.
void finish_backups(lua_State* L, int hooks_index);
// Pushes the registry's table of that name, made on first use with weak keys ("k") or values ("v").
void push_registry_table(lua_State* L, const char* name, const char* mode);
// Pushes the hooks table of db, or nil once its box is gone.
void push_hooks(lua_State* L, const Db* db);

void new_class(lua_State* L, const char* type, const luaL_Reg* methods);
// nil, code, message: the failure answer of open, prepare and backup_init.
int push_failure(lua_State* L, sqlite3* db, int code);

// ---- calls into SQLite ----

// A script's call into SQLite on one database: while it lasts, the database's callbacks run on L
// and keep the first error they raise on L's stack, where a user function's error becomes its SQL
// error; the call answers SQLite's code and the kept error is dropped when the scope ends. Scopes
// nest (a callback may call in again).
class CallScope {
public:
    CallScope(lua_State* L, Db* db) : L_(L), db_(db), outer_L_(db->L), outer_error_(db->error) {
        db->L = L;
        db->error = 0;
    }
    ~CallScope() { leave(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    int error() const { return db_ ? db_->error : 0; }
    bool failed() const { return error() != 0; }
    // Ends the scope; drops the kept error, if a callback raised one.
    void finish() {
        const int index = error();
        leave();
        if (index != 0) lua_remove(L_, index);
    }
    void leave() {
        if (db_ == nullptr) return;
        db_->L = outer_L_;
        db_->error = outer_error_;
        db_ = nullptr;
    }

private:
    lua_State* L_;
    Db* db_;
    lua_State* outer_L_;
    int outer_error_;
};

enum class Outcome { ran, failed, skipped };

// Runs body protected on the state of the script call now inside SQLite on db, with data as the
// light userdata at index 1. A raised error is kept for that call, never thrown across SQLite's
// frames, and logged naming `what` unless `what` is null (the error then reaches the script
// through SQLite); without a script call in progress nothing runs.
Outcome run_callback(Db* db, lua_CFunction body, void* data, const char* what);

// ---- values ----

// An int argument (a count, index, flag set or time): truncated toward zero and held at the ends
// of the int range, so that 2^32 + 1 is no 1; not a number is 0.
int check_int(lua_State* L, int index);
int opt_int(lua_State* L, int index, int absent);

void push_integer(lua_State* L, sqlite3_int64 value);
// True when x is integral and within the 64-bit range, with its value in out.
bool to_int64(lua_Number x, sqlite3_int64& out);
void push_column(lua_State* L, sqlite3_stmt* stmt, int column);
void push_value(lua_State* L, sqlite3_value* value);
// Binds the Lua value at index as parameter n; answers the SQLite code, or -1 for a value of a kind
// SQL cannot hold.
int bind_value(lua_State* L, sqlite3_stmt* stmt, int n, int index);
// The text of the refusal of such a value.
const char* push_bind_refusal(lua_State* L, int index);

// ---- rows ----

enum class RowShape { array, named, values };
// Pushes the current row as an array or a table keyed by column names.
void push_row(lua_State* L, sqlite3_stmt* stmt, bool named);
// Replaces the statement box on top with an iterator over its rows. The iterator finalizes a
// temporary statement when the rows run out and resets any other.
int push_row_iterator(lua_State* L, RowShape shape, bool temporary);

// ---- the classes ----

void register_database(lua_State* L);     // also adds the callback methods below
void add_callback_methods(lua_State* L);  // to the database metatable on top
void remove_hooks(Db* db);                // hands SQLite none of the script's hooks and handlers
void register_statement(lua_State* L);
void register_context(lua_State* L);
void register_backup(lua_State* L);
int open_backup(lua_State* L);    // sqlite3.backup_init
int open_database(lua_State* L);  // sqlite3.open: path [, flags]
int open_pointer(lua_State* L);   // sqlite3.open_ptr

}  // namespace lsqlite3
