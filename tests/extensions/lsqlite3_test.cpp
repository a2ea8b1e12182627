/*
 * Exercises the lsqlite3 Lua module inside the CModuleFixture state by running Lua chunks and
 * checking what run or eval answers: an empty string means the chunk ran, anything else is its
 * error message. The tests round-trip values through prepared statements and the row iterators, on
 * an in-memory and on a file database, and drive exec callbacks. They also check that misuse, and
 * errors raised inside callbacks, come back as result codes, nil returns or fixed messages while
 * the database stays usable.
 */
#include "lua_fixture.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// Each test starts with the module loaded into the global sqlite3. The base SetUp must run first,
// since it creates L and leaves the preloads as the only way a require can be met.
class Lsqlite3 : public CModuleFixture {
protected:
    void SetUp() override {
        CModuleFixture::SetUp();
        ASSERT_EQ(run("sqlite3 = require 'lsqlite3'"), "");
    }
};

// Creates a table, inserts rows through bound values (one holding quotes and a statement of its
// own) and reads them back every way.
const char* kRoundTrip = R"(
    local db = assert(DB)
    assert(db:exec('CREATE TABLE units (id INTEGER PRIMARY KEY, name TEXT, hp REAL, data BLOB)') == sqlite3.OK)
    local insert = assert(db:prepare('INSERT INTO units (name, hp, data) VALUES (?, ?, ?)'))
    local tricky = "O'Brien\"; DROP TABLE units; --"
    assert(insert:bind_values(tricky, 12.5, 'a\0b') == sqlite3.OK)
    assert(insert:step() == sqlite3.DONE)
    assert(db:last_insert_rowid() == 1 and db:changes() == 1)
    assert(insert:reset() == sqlite3.OK)
    assert(insert:bind(1, 'plain') == sqlite3.OK)
    assert(insert:bind(2, 7) == sqlite3.OK)
    assert(insert:bind(3, nil) == sqlite3.OK)
    assert(insert:step() == sqlite3.DONE)
    assert(insert:finalize() == sqlite3.OK)

    local names = {}
    for row in db:nrows('SELECT * FROM units ORDER BY id') do names[#names + 1] = row.name end
    assert(names[1] == tricky and names[2] == 'plain', 'the quoted value is stored as it was')

    for id, name, hp, data in db:urows('SELECT id, name, hp, data FROM units WHERE id = 1') do
        assert(id == 1 and name == tricky and hp == 12.5 and data == 'a\0b')
    end
    local count = 0
    for row in db:rows('SELECT hp, data FROM units WHERE id = 2') do
        count = count + 1
        assert(row[1] == 7 and row[2] == nil)
    end
    assert(count == 1)

    local select = db:prepare('SELECT id, name FROM units WHERE name = ?')
    select:bind_values(tricky)
    assert(select:step() == sqlite3.ROW)
    local values, named = select:get_values(), select:get_named_values()
    assert(values[1] == 1 and values[2] == tricky and named.id == 1 and named.name == tricky)
    assert(select:step() == sqlite3.DONE)
    select:finalize()
)";

// kRoundTrip begins and ends with a newline, so the opening assignment and the closing assert each
// keep a line of their own when the three strings are joined. DB must be set first because the
// chunk starts with assert(DB).
TEST_F(Lsqlite3, RoundTripInMemory) {
    EXPECT_EQ(run(std::string("DB = sqlite3.open_memory()") + kRoundTrip +
                  "assert(DB:close() == sqlite3.OK)"),
              "");
}

TEST_F(Lsqlite3, RoundTripOnAFileThatPersists) {
    // The process id keeps test processes running at the same time off one file. Removing it first
    // clears a file an earlier run left, whose existing table would make the CREATE TABLE in
    // kRoundTrip fail.
    const auto path = std::filesystem::temp_directory_path() /
                      ("lsqlite3-test-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    // The path goes in as a global string rather than being spliced into the code, so quotes or
    // backslashes in the temporary folder's name cannot break the chunk.
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "PATH");
    EXPECT_EQ(run(std::string("DB = sqlite3.open(PATH)") + kRoundTrip +
                  "assert(DB:close() == sqlite3.OK)"),
              "");
    // A second connection counts the rows after the first has closed. The answer 2, one per
    // insert, shows both rows reached the file; the loop closes the database before it returns the
    // first row's count.
    EXPECT_EQ(
        eval(
            "local db = sqlite3.open(PATH) "
            "for n in db:urows('SELECT count(*) FROM units') do db:close() return tostring(n) end"),
        "2");
    std::filesystem::remove(path);
}

// A callback gets the user value, the column count and arrays of values and names; NULL arrives as
// nil, so the second row reads "2:nil". Returning 0 goes on to the next row, while returning 1
// stops after the first row with ABORT, hence calls == 1.
TEST_F(Lsqlite3, ExecCallbackSeesEveryRowAndCanAbort) {
    EXPECT_EQ(run(R"lua(
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x'); INSERT INTO t VALUES (2, NULL)")
        local seen = {}
        local rc = db:exec('SELECT a, b FROM t ORDER BY a', function(udata, n, values, names)
            assert(udata == 'u' and n == 2 and names[1] == 'a' and names[2] == 'b')
            seen[#seen + 1] = values[1] .. ':' .. tostring(values[2])
            return 0
        end, 'u')
        assert(rc == sqlite3.OK and seen[1] == '1:x' and seen[2] == '2:nil', table.concat(seen, ','))
        local calls = 0
        rc = db:exec('SELECT a FROM t', function() calls = calls + 1 return 1 end)
        assert(rc == sqlite3.ABORT and calls == 1)
    )lua"),
              "");
}

// The first chunk checks failures that return values (nil plus a code and a message, or an error
// code). The cases after it raise, and each message starts "test:1:" because run names the chunk
// "=test" and every call sits on its first line.
TEST_F(Lsqlite3, ErrorsAreClearAndNeverCrash) {
    EXPECT_EQ(run(R"(
        DB = sqlite3.open_memory()
        DB:exec('CREATE TABLE t (a); INSERT INTO t VALUES (1)')
        local stmt, code, message = DB:prepare('SELEC nothing')
        assert(stmt == nil and code == sqlite3.ERROR and message:find('syntax error'), message)
        assert(DB:exec('INSERT INTO missing VALUES (1)') == sqlite3.ERROR)
        assert(DB:errcode() == sqlite3.ERROR and DB:errmsg():find('no such table'))
        local db, code2 = sqlite3.open('/nonexistent-folder/x.db')
        assert(db == nil and code2 == sqlite3.CANTOPEN)
    )"),
              "");
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"DB:prepare('INSERT INTO t VALUES (?)'):bind_values(1, 2)",
         "test:1: incorrect number of parameters to bind (2 given, 1 to bind)"},
        {"DB:prepare('INSERT INTO t VALUES (?)'):bind(1, {})",
         "test:1: bad argument #2 to 'bind' (nil, boolean, number or string expected, got table)"},
        {"for r in DB:rows('SELECT * FROM nowhere') do end", "test:1: no such table: nowhere"},
        {"local s = DB:prepare('SELECT 1') s:finalize() s:step()",
         "test:1: attempt to use a finalized sqlite statement"},
        {"local d = sqlite3.open_memory() d:close() d:exec('SELECT 1')",
         "test:1: attempt to use a closed sqlite database"},
        {"DB.exec(42, 'SELECT 1')",
         "test:1: bad argument #1 to 'exec' (lsqlite3 database expected, got number)"},
        {"DB:prepare('SELECT :a, ?'):bind_names({a = print})",
         "test:1: bad value for parameter :a (nil, boolean, number or string expected, got "
         "function)"},
        {"DB:prepare('SELECT :a, ?'):bind_names({a = 1, [2] = {}})",
         "test:1: bad value for parameter 2 (nil, boolean, number or string expected, got table)"},
        {"local s = DB:prepare('SELECT 1') s:step() s:get_value(1)",
         "test:1: bad argument #1 to 'get_value' (column index out of range)"},
        {"DB:create_function('keep', 0, function(c) K = c end) DB:exec('SELECT keep()') "
         "K:result(1)",
         "test:1: attempt to use a function context outside its call"},
        {"local b = sqlite3.backup_init(sqlite3.open_memory(), 'main', DB, 'main') b:finish() "
         "b:remaining()",
         "test:1: attempt to use a finished sqlite backup"},
        {"local d = sqlite3.open_memory() local p = d:get_ptr() d:close() sqlite3.open_ptr(p)",
         "test:1: bad argument #1 to 'open_ptr' (not the pointer of an open database)"},
    };
    // Every case runs as its own chunk against the same DB, so a refusal that left the database
    // unusable would show in the count that follows.
    for (const auto& c : cases) EXPECT_EQ(run(c.code), c.message) << c.code;
    // The database still works after every refusal.
    EXPECT_EQ(eval("for n in DB:urows('SELECT count(*) FROM t') do return tostring(n) end"), "1");
}

// Errors raised inside callbacks do not escape exec: the module reports them on standard output,
// captured here, and exec answers ABORT or ERROR, or OK under the update hook. The final count is
// 2: the INSERT ahead of the raising SELECT callback and the insert under the hook both stayed.
TEST_F(Lsqlite3, CallbackErrorsComeBackAsResultCodes) {
    testing::internal::CaptureStdout();
    const std::string result = run(R"lua(
        DB = sqlite3.open_memory()
        DB:exec('CREATE TABLE t (a)')
        local rc = DB:exec('INSERT INTO t VALUES (1); SELECT a FROM t', function() error('from the callback') end)
        assert(rc == sqlite3.ABORT, rc)
        DB:create_function('bad', 0, function(c) c:result({}) end)
        assert(DB:exec('SELECT bad()') == sqlite3.ERROR)
        assert(DB:errmsg():find("bad argument #1 to 'result' (nil, boolean, number or string expected, got table)", 1, true))
        DB:update_hook(function() error('update boom') end)
        assert(DB:exec('INSERT INTO t VALUES (2)') == sqlite3.OK)
    )lua");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "");
    EXPECT_NE(log.find("lsqlite3: the exec callback raised an error: "), std::string::npos) << log;
    EXPECT_NE(log.find("from the callback"), std::string::npos) << log;
    EXPECT_NE(log.find("lsqlite3: the update callback raised an error: "), std::string::npos)
        << log;
    // A call with no SQL at all still raises a plain argument error after the callback failures
    // above.
    EXPECT_EQ(run("DB:exec()"),
              "test:1: bad argument #1 to 'exec' (string expected, got no value)");
    EXPECT_EQ(eval("for n in DB:urows('SELECT count(*) FROM t') do return tostring(n) end"), "2");
}

// After close, dropping the last reference and a full collection, the statement still has to step
// and read its row.
TEST_F(Lsqlite3, StatementOutlivesItsClosedDatabase) {
    EXPECT_EQ(run(R"(
        local db = sqlite3.open_memory()
        local stmt = db:prepare('SELECT 1')
        db:close()
        db = nil
        collectgarbage()
        assert(stmt:step() == sqlite3.ROW and stmt:get_values()[1] == 1)
        stmt:finalize()
    )"),
              "");
}

// tostring of each constant must give SQLite's result code number, e.g. sqlite3.DONE reads "101".
TEST_F(Lsqlite3, ResultCodes) {
    const struct {
        const char* name;
        int value;
    } cases[] = {{"OK", 0},      {"ERROR", 1}, {"BUSY", 5},  {"CONSTRAINT", 19},
                 {"MISUSE", 21}, {"ROW", 100}, {"DONE", 101}};
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("return tostring(sqlite3.") + c.name + ")"),
                  std::to_string(c.value));
}

}  // namespace
