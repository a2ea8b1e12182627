-- The documented interface of lsqlite3, group by group: each case is a name and a function that
-- raises when the behaviour is wrong; the failures of a group are listed together.
local sqlite3 = require 'lsqlite3'

local t = require('harness')

local function one(db, sql, ...)
    local stmt = assert(db:prepare(sql))
    if select('#', ...) > 0 then assert(stmt:bind_values(...) == sqlite3.OK) end
    assert(stmt:step() == sqlite3.ROW, db:errmsg())
    local values = { stmt:get_uvalues() }
    stmt:finalize()
    return unpack(values)
end

local function memory_with_table()
    local db = sqlite3.open_memory()
    assert(db:exec('CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n REAL)') == sqlite3.OK)
    return db
end

local function temp_path()
    local path = os.tmpname()
    os.remove(path)
    return path
end

t.run({
    { 'versions', function()
        assert(sqlite3.version():match('^3%.%d+%.%d+'), sqlite3.version())
        assert(sqlite3.lversion() == '0.9.5')
    end },
    { 'complete', function()
        for _, c in ipairs({ { 'SELECT 1;', true }, { 'SELECT 1', false }, { "SELECT ';'", false },
                             { 'CREATE TRIGGER r AFTER INSERT ON t BEGIN SELECT 1;', false } }) do
            assert(sqlite3.complete(c[1]) == c[2], c[1])
        end
    end },
    { 'constants', function()
        for name, value in pairs({ OK = 0, BUSY = 5, DONE = 101, INSERT = 18, UPDATE = 23, DELETE = 9,
                                   OPEN_READONLY = 1, OPEN_READWRITE = 2, OPEN_CREATE = 4 }) do
            assert(sqlite3[name] == value, name)
        end
    end },
    { 'temp_directory sets and answers the previous folder', function()
        local before = sqlite3.temp_directory()
        assert(sqlite3.temp_directory('/tmp') == before)
        assert(sqlite3.temp_directory() == '/tmp')
        assert(sqlite3.temp_directory(nil) == '/tmp')
        assert(sqlite3.temp_directory() == nil)
    end },
    { 'open with flags', function()
        local path = temp_path()
        local db, code = sqlite3.open(path, sqlite3.OPEN_READONLY)
        assert(db == nil and code == sqlite3.CANTOPEN)
        db = assert(sqlite3.open(path))
        db:exec('CREATE TABLE t (a)')
        db:close()
        db = assert(sqlite3.open(path, sqlite3.OPEN_READONLY))
        assert(db:exec('INSERT INTO t VALUES (1)') == sqlite3.READONLY)
        db:close()
        os.remove(path)
    end },
    { 'open_ptr answers the database of get_ptr', function()
        local db = sqlite3.open_memory()
        local ptr = db:get_ptr()
        assert(type(ptr) == 'userdata' and rawequal(sqlite3.open_ptr(ptr), db))
        db:close()
        t.fails('not the pointer of an open database', sqlite3.open_ptr, ptr)
        t.fails("bad argument #1 to 'open_ptr' (userdata expected", function() sqlite3.open_ptr('x') end)
    end },
})

t.run({
    { 'changes, total_changes and last_insert_rowid', function()
        local db = memory_with_table()
        db:exec("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')")
        assert(db:last_insert_rowid() == 2 and db:changes() == 1 and db:total_changes() == 2)
        assert(db:execute('UPDATE t SET n = 1') == sqlite3.OK)
        assert(db:changes() == 2 and db:total_changes() == 4)
    end },
    { 'db_filename', function()
        local path = temp_path()
        local db = sqlite3.open(path)
        assert(db:db_filename('main') == path, db:db_filename('main'))
        db:close()
        os.remove(path)
        assert(sqlite3.open_memory():db_filename('main') == '')
    end },
    { 'close_vm finalizes iterators first, then every statement', function()
        local db = memory_with_table()
        db:exec("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')")
        local stmt = db:prepare('SELECT 1')
        local next_row = db:rows('SELECT * FROM t')
        assert(next_row())
        db:close_vm(true)
        assert(next_row() == nil and stmt:isopen())
        db:close_vm()
        assert(not stmt:isopen())
    end },
    { 'close with a live statement', function()
        local db = memory_with_table()
        local stmt = db:prepare('SELECT 42')
        assert(db:close() == sqlite3.OK and not db:isopen())
        assert(stmt:step() == sqlite3.ROW and stmt:get_value(0) == 42)
        stmt:finalize()
        t.fails('closed sqlite database', db.exec, db, 'SELECT 1')
    end },
    { 'interrupt from a function', function()
        local db = memory_with_table()
        db:create_function('stop', 0, function(ctx) db:interrupt() ctx:result_null() end)
        assert(db:exec('SELECT stop() FROM t UNION ALL SELECT stop()') == sqlite3.INTERRUPT)
        assert(db:exec('SELECT 1') == sqlite3.OK)
    end },
    { 'load_extension is off unless asked for', function()
        local db = sqlite3.open_memory()
        assert(db:exec("SELECT load_extension('/nonexistent/ext')") == sqlite3.ERROR)
        assert(db:errmsg():find('not authorized'), db:errmsg())
        local ok, message = db:load_extension('/nonexistent/ext')
        assert(ok == false and type(message) == 'string')
        assert(db:load_extension() == true)
        assert(db:exec("SELECT load_extension('/nonexistent/ext')") == sqlite3.ERROR)
    end },
    { 'exec hands a query without rows to its callback once it asks for it', function()
        local db = memory_with_table()
        local calls = {}
        local function seen(udata, columns, values, names)
            calls[#calls + 1] = table.concat({ udata, columns, #values, names[1], names[3] }, ':')
        end
        assert(db:exec('SELECT * FROM t', seen, 'u') == sqlite3.OK and #calls == 0)
        db:exec('PRAGMA empty_result_callbacks = ON')
        assert(db:exec('SELECT * FROM t', seen, 'u') == sqlite3.OK)
        assert(table.concat(calls, ',') == 'u:3:0:id:n', table.concat(calls, ','))
    end },
    { 'row iterators', function()
        local db = memory_with_table()
        db:exec("INSERT INTO t VALUES (1, 'a', 1.5); INSERT INTO t VALUES (2, 'b', NULL)")
        local seen = {}
        for id, name, n in db:urows('SELECT * FROM t ORDER BY id') do seen[#seen + 1] = id .. name .. tostring(n) end
        for row in db:nrows('SELECT * FROM t ORDER BY id') do seen[#seen + 1] = row.name end
        for row in db:rows('SELECT * FROM t ORDER BY id') do seen[#seen + 1] = row[2] end
        assert(table.concat(seen, ',') == '1a1.5,2bnil,a,b,a,b', table.concat(seen, ','))
    end },
})

t.run({
    { 'named parameters with : $ @', function()
        local db = sqlite3.open_memory()
        for _, prefix in ipairs({ ':', '$', '@' }) do
            local stmt = db:prepare('SELECT ' .. prefix .. 'a, ' .. prefix .. 'b')
            assert(stmt:bind_parameter_count() == 2 and stmt:bind_parameter_name(1) == prefix .. 'a')
            assert(stmt:bind_names({ a = 'x', b = 2 }) == sqlite3.OK and stmt:step() == sqlite3.ROW)
            local a, b = stmt:get_uvalues()
            assert(a == 'x' and b == 2, prefix)
            stmt:finalize()
        end
    end },
    { 'nameless parameters take the array part', function()
        local stmt = sqlite3.open_memory():prepare('SELECT ?, ?3, :x')
        assert(stmt:bind_parameter_name(1) == nil and stmt:bind_parameter_name(3) == '?3')
        assert(stmt:bind_names({ 10, 20, 30, x = 'y' }) == sqlite3.OK and stmt:step() == sqlite3.ROW)
        local row = stmt:get_values()
        assert(row[1] == 10 and row[2] == 30 and row[3] == 'y')
    end },
    { 'a blob with zero bytes round-trips', function()
        local db = sqlite3.open_memory()
        db:exec('CREATE TABLE b (data)')
        local blob = 'a\0b\0\255'
        local insert = db:prepare('INSERT INTO b VALUES (?)')
        assert(insert:bind_blob(1, blob) == sqlite3.OK and insert:step() == sqlite3.DONE)
        local data, kind, size = one(db, 'SELECT data, typeof(data), length(data) FROM b')
        assert(data == blob and kind == 'blob' and size == 5)
        assert(one(db, 'SELECT typeof(?)', blob) == 'text')
    end },
    { 'integers and reals kept apart', function()
        local db = sqlite3.open_memory()
        for _, c in ipairs({ { 7, 'integer', 7 }, { -7, 'integer', -7 }, { 7.5, 'real', 7.5 },
                             { 2 ^ 53, 'integer', 2 ^ 53 }, { -2 ^ 53, 'integer', -2 ^ 53 },
                             { 2 ^ 63, 'real', 2 ^ 63 }, { -2 ^ 63, 'integer', -2 ^ 63 }, { true, 'integer', 1 } }) do
            local value, kind = one(db, 'SELECT ?1, typeof(?1)', c[1])
            assert(value == c[3] and kind == c[2], tostring(c[1]) .. ' ' .. kind)
        end
        -- beyond 2^53 an SQLite integer reaches Lua rounded to the nearest double
        local exact, rounded = one(db, 'SELECT 9007199254740992, 9007199254740993')
        assert(exact == 2 ^ 53 and rounded == 2 ^ 53)
        assert(one(db, 'SELECT 9223372036854775807') == 2 ^ 63)
        assert(one(db, 'SELECT 9007199254740992 + 1 = ?', 2 ^ 53 + 2) == 0)
    end },
    { 'column getters', function()
        local db = memory_with_table()
        db:exec("INSERT INTO t VALUES (1, 'a', 2.5)")
        local stmt = db:prepare('SELECT id, name, n, n * 2 AS twice FROM t')
        assert(stmt:step() == sqlite3.ROW)
        assert(stmt:get_value(0) == 1 and stmt:get_value(3) == 5 and stmt:get_name(1) == 'name')
        assert(stmt:get_type(0) == 'INTEGER' and stmt:get_type(3) == nil)
        local types, names = stmt:get_types(), stmt:get_names()
        assert(types[2] == 'TEXT' and types[3] == 'REAL' and names[4] == 'twice')
        local t1, t2 = stmt:get_utypes()
        local n1, n2 = stmt:get_unames()
        assert(t1 == 'INTEGER' and t2 == 'TEXT' and n1 == 'id' and n2 == 'name')
        local named = stmt:get_named_types()
        assert(named.n == 'REAL' and named.twice == nil)
        assert(stmt:get_named_values().twice == 5 and stmt:columns() == 4)
    end },
    { 'statement iterators reset for reuse', function()
        local db = memory_with_table()
        db:exec("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')")
        local stmt = db:prepare('SELECT name FROM t WHERE id >= ? ORDER BY id')
        for _, shape in ipairs({ 'rows', 'nrows', 'urows' }) do
            stmt:bind(1, 1)
            local got = {}
            for v in stmt[shape](stmt) do got[#got + 1] = type(v) == 'table' and (v[1] or v.name) or v end
            assert(table.concat(got) == 'ab', shape .. ' ' .. table.concat(got))
        end
        assert(stmt:isopen())
    end },
    { 'counts and indexes beyond the int range are held at its ends, not wrapped', function()
        local db = sqlite3.open_memory()
        local stmt = db:prepare('SELECT ?1, ?2')
        for _, n in ipairs({ 2 ^ 32 + 1, -2 ^ 32 + 2, 2 ^ 31, 0 / 0, 1 / 0 }) do
            assert(stmt:bind(n, 'x') == sqlite3.RANGE and stmt:bind_blob(n, 'x') == sqlite3.RANGE, n)
            assert(stmt:bind_parameter_name(n) == nil, n)
        end
        assert(stmt:step() == sqlite3.ROW and stmt:get_value(0) == nil and stmt:get_value(1) == nil)
        stmt:finalize()
        assert(db:create_function('f', 2 ^ 32 + 1, function(ctx) ctx:result(1) end) == false)
        local calls = 0
        db:progress_handler(2 ^ 32 + 1, function() calls = calls + 1 end)
        assert(db:exec('SELECT 1') == sqlite3.OK and calls == 0, calls)
        db:progress_handler(0)
        local source = sqlite3.open_memory()
        source:exec('CREATE TABLE b (x); INSERT INTO b VALUES (zeroblob(100000))')
        local backup = sqlite3.backup_init(db, 'main', source, 'main')
        assert(backup:step(2 ^ 32) == sqlite3.DONE and backup:finish() == sqlite3.OK)
    end },
    { 'last_insert_rowid', function()
        local db = memory_with_table()
        local insert = db:prepare('INSERT INTO t (name) VALUES (?)')
        insert:bind_values('x')
        insert:step()
        assert(insert:last_insert_rowid() == 1)
    end },
})

t.run({
    { 'a function written in Lua with user data', function()
        local db = sqlite3.open_memory()
        assert(db:create_function('add_scaled', 2, function(ctx, a, b)
            ctx:result_number((a + b) * ctx:user_data())
        end, 10) == true)
        assert(one(db, 'SELECT add_scaled(1, 2), ADD_SCALED(?, 0.5)', 2) == 30)
        assert(select(2, one(db, 'SELECT 0, add_scaled(?, 0.5)', 2)) == 25)
    end },
    { 'every kind of result', function()
        local db = sqlite3.open_memory()
        for _, c in ipairs({ { 'result_int', 3.7, 3, 'integer' }, { 'result_int', -3.7, -3, 'integer' },
                             { 'result_number', 2, 2, 'real' }, { 'result_double', 2, 2, 'real' },
                             { 'result_text', 'x', 'x', 'text' }, { 'result_blob', 'a\0b', 'a\0b', 'blob' },
                             { 'result_null', nil, nil, 'null' }, { 'result_bool', true, 1, 'integer' },
                             { 'result', 5, 5, 'integer' }, { 'result', 5.5, 5.5, 'real' },
                             { 'result', 'y', 'y', 'text' }, { 'result', nil, nil, 'null' } }) do
            db:create_function('f', 0, function(ctx) ctx[c[1]](ctx, c[2]) end)
            local value, kind = one(db, 'SELECT f(), typeof(f())')
            assert(value == c[3] and kind == c[4], c[1] .. ' ' .. tostring(c[2]) .. ' ' .. kind)
        end
    end },
    { 'result_error fails the statement', function()
        local db = sqlite3.open_memory()
        db:create_function('bad', 0, function(ctx) ctx:result_error('no good') end)
        local stmt = db:prepare('SELECT bad()')
        assert(stmt:step() == sqlite3.ERROR and db:errmsg() == 'no good')
    end },
    { 'an aggregate written in Lua', function()
        local db = sqlite3.open_memory()
        db:exec('CREATE TABLE v (g, x); INSERT INTO v VALUES (1, 2), (1, 3), (2, 10)')
        assert(db:create_aggregate('lsum', 1, function(ctx, x)
            ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + x)
        end, function(ctx)
            ctx:result_number((ctx:get_aggregate_data() or 0) * ctx:user_data() + ctx:aggregate_count() / 10)
        end, 100) == true)
        local sums = {}
        for g, s in db:urows('SELECT g, lsum(x) FROM v GROUP BY g ORDER BY g') do sums[g] = s end
        assert(sums[1] == 500.2 and sums[2] == 1000.1, tostring(sums[1]) .. ' ' .. tostring(sums[2]))
        assert(one(db, 'SELECT lsum(x) FROM v WHERE g = 9') == 0)
    end },
    { 'a collation ordering rows', function()
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE w (s); INSERT INTO w VALUES ('bb'), ('a'), ('ccc')")
        db:create_collation('by_length_desc', function(a, b) return #b - #a end)
        local order = {}
        for s in db:urows('SELECT s FROM w ORDER BY s COLLATE BY_LENGTH_DESC') do order[#order + 1] = s end
        assert(table.concat(order, ',') == 'ccc,bb,a', table.concat(order, ','))
        db:create_collation('by_length_desc')
        assert(db:prepare('SELECT s FROM w ORDER BY s COLLATE by_length_desc') == nil)
    end },
    { 'a context used after its call', function()
        local db = sqlite3.open_memory()
        local kept
        db:create_function('keep', 0, function(ctx) kept = ctx end)
        one(db, 'SELECT keep()')
        t.fails('function context outside its call', kept.result_int, kept, 1)
    end },
    { 'errors from callbacks come back as result codes with their message', function()
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE v (x, s); INSERT INTO v VALUES (1, 'a'), (2, 'b')")
        db:create_function('boom', 1, function(ctx, x) error('function boom ' .. x) end)
        db:create_aggregate('agg_step', 1, function() error('step boom') end, function() end)
        db:create_aggregate('agg_final', 1, function() end, function() error('final boom') end)
        local function failed(code, message)
            assert(code == sqlite3.ERROR and db:errcode() == sqlite3.ERROR, 'code ' .. tostring(code))
            assert(db:errmsg():find(message, 1, true), db:errmsg())
        end
        for _, c in ipairs({ { 'SELECT boom(x) FROM v', 'function boom 1' }, { 'SELECT agg_step(x) FROM v', 'step boom' },
                             { 'SELECT agg_final(x) FROM v', 'final boom' } }) do
            local stmt = db:prepare(c[1])
            failed(stmt:step(), c[2])
            failed(db:exec(c[1]), c[2])
            -- The row iterators raise SQLite's message, as for any failed statement.
            t.fails(c[2], function() for _ in db:rows(c[1]) do end end)
            stmt:finalize()
        end
        t.fails('function boom 1', function() for _ in db:nrows('SELECT boom(x) FROM v') do end end)
        -- A collation cannot fail its statement: its error compares the texts as equal.
        db:create_collation('bad', function() error('collation boom') end)
        assert(db:exec('SELECT s FROM v ORDER BY s COLLATE bad') == sqlite3.OK)
        assert(one(db, 'SELECT count(*) FROM v') == 2)
    end },
    { 'callbacks that query the database, raise tables or run in coroutines', function()
        local db = sqlite3.open_memory()
        db:exec('CREATE TABLE v (x); INSERT INTO v VALUES (1), (2), (3)')
        db:create_function('boom', 1, function(ctx, x) error({ code = x }) end)
        db:create_function('nested', 0, function(ctx)
            ctx:result(db:exec('SELECT boom(7)') * 10 + one(db, 'SELECT count(*) FROM v'))
        end)
        assert(one(db, 'SELECT nested()') == 13)
        local stmt = db:prepare('SELECT boom(x) FROM v')
        assert(stmt:step() == sqlite3.ERROR)
        assert(db:errmsg() == 'error in a Lua function', db:errmsg())
        stmt:finalize()

        db:create_function('twice', 1, function(ctx, x) ctx:result(2 * x) end)
        local co = coroutine.wrap(function()
            for y in db:urows('SELECT twice(x) FROM v ORDER BY x') do coroutine.yield(y) end
        end)
        assert(co() == 2 and co() == 4 and co() == 6)
        db:create_function('yields', 0, function() coroutine.yield() end)
        local thread = coroutine.create(function() return db:exec('SELECT yields()') end)
        local resumed, code = coroutine.resume(thread)
        assert(resumed and code == sqlite3.ERROR and db:errmsg():find('yield across'), db:errmsg())
        assert(one(db, 'SELECT twice(21)') == 42)
    end },
    { 'a callback may not close its database or touch its running statement', function()
        local db = sqlite3.open_memory()
        db:exec('CREATE TABLE v (x); INSERT INTO v VALUES (1), (2)')
        local stmt
        db:create_function('close', 0, function() db:close() end)
        db:create_function('close_vm', 0, function() db:close_vm() end)
        db:create_function('touch', 1, function(ctx, x) ctx:result(x) stmt[TOUCH](stmt) end)
        local closing = 'attempt to close a sqlite database or its statements from its callbacks'
        for _, sql in ipairs({ 'SELECT close()', 'SELECT close_vm()' }) do
            assert(db:exec(sql) == sqlite3.ERROR and db:errmsg():find(closing, 1, true), db:errmsg())
            t.fails(closing, function() for _ in db:rows(sql) do end end)
        end
        local touching = 'attempt to use a sqlite statement from its own callbacks'
        for _, method in ipairs({ 'step', 'reset', 'finalize', '__gc', 'get_value', 'bind' }) do
            TOUCH = method
            stmt = db:prepare('SELECT touch(x) FROM v')
            assert(stmt:step() == sqlite3.ERROR and db:errmsg():find(touching, 1, true), db:errmsg())
            t.fails(touching, function() for _ in stmt:rows() do end end)
            stmt:finalize()
            assert(not stmt:isopen())
        end
        TOUCH = nil
        local path = temp_path()
        local dest = sqlite3.open(path)
        local backup = sqlite3.backup_init(dest, 'main', db, 'main')
        local other = sqlite3.open(path)
        other:exec('BEGIN EXCLUSIVE')
        local refused
        dest:busy_handler(function()
            refused = select(2, pcall(backup.finish, backup))
            backup:finish()
        end)
        assert(backup:step() == sqlite3.BUSY)
        assert(refused:find('attempt to use a sqlite backup from the callbacks of its step', 1, true), refused)
        other:exec('COMMIT')
        assert(backup:step() == sqlite3.DONE and backup:finish() == sqlite3.OK)
        assert(db:isopen() and one(db, 'SELECT count(*) FROM v') == 2)
        other:close()
        dest:close()
        os.remove(path)
    end },
    { 'wrong arguments', function()
        local db = sqlite3.open_memory()
        t.fails("bad argument #3 to 'create_function' (function expected", function() db:create_function('f', 0, 1) end)
        t.fails("bad argument #4 to 'create_aggregate' (function expected", function() db:create_aggregate('f', 0, print) end)
        assert(db:create_function('f', 500, print) == false)
        -- The collectors, reachable through the metatables, take only their own boxes.
        local stmt = db:prepare('SELECT 1')
        for _, box in ipairs({ stmt, db }) do
            for _, args in ipairs({ {}, { 1 }, { io.stdout } }) do
                t.fails(' expected, got ', getmetatable(box).__gc, unpack(args))
            end
            getmetatable(box).__gc(box)
            assert(not box:isopen())
        end
    end },
})

t.run({
    { 'an update hook sees inserts, updates and deletes', function()
        local db = memory_with_table()
        local seen = {}
        db:update_hook(function(udata, op, database, tbl, rowid)
            seen[#seen + 1] = table.concat({ udata, op, database, tbl, rowid }, ':')
        end, 'u')
        db:exec("INSERT INTO t (name) VALUES ('a'); UPDATE t SET name = 'b'; DELETE FROM t WHERE id = 1")
        db:update_hook()
        db:exec("INSERT INTO t (name) VALUES ('c')")
        local expected = { 'u:18:main:t:1', 'u:23:main:t:1', 'u:9:main:t:1' }
        assert(table.concat(seen, ',') == table.concat(expected, ','), table.concat(seen, ','))
    end },
    { 'commit and rollback hooks', function()
        local db = memory_with_table()
        local events = {}
        db:commit_hook(function(udata) events[#events + 1] = 'commit ' .. udata return udata == 'veto' end, 'ok')
        db:rollback_hook(function(udata) events[#events + 1] = 'rollback ' .. udata end, 'r')
        db:exec("INSERT INTO t (name) VALUES ('kept')")
        db:exec("BEGIN; INSERT INTO t (name) VALUES ('undone'); ROLLBACK")
        db:commit_hook(function(udata) events[#events + 1] = 'commit ' .. udata return true end, 'veto')
        assert(db:exec("INSERT INTO t (name) VALUES ('vetoed')") == sqlite3.CONSTRAINT)
        assert(table.concat(events, ',') == 'commit ok,rollback r,commit veto,rollback r', table.concat(events, ','))
        assert(one(db, 'SELECT group_concat(name) FROM t') == 'kept')
    end },
    { 'trace sees each statement with its values', function()
        local db = sqlite3.open_memory()
        local traced = {}
        db:trace(function(udata, sql) traced[#traced + 1] = udata .. sql end, '> ')
        one(db, 'SELECT ?', 'x')
        db:trace(nil)
        one(db, 'SELECT 2')
        assert(#traced == 1 and traced[1] == "> SELECT 'x'", traced[1])
    end },
    { 'a progress handler interrupts', function()
        local db = sqlite3.open_memory()
        local calls = 0
        db:progress_handler(10, function(udata) calls = calls + 1 return calls >= udata end, 3)
        local sql = 'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c'
        assert(db:exec(sql) == sqlite3.INTERRUPT and calls == 3)
        db:progress_handler(0)
        assert(db:exec('SELECT 1') == sqlite3.OK)
    end },
    { 'a busy handler and a busy timeout', function()
        local path = temp_path()
        local a, b = sqlite3.open(path), sqlite3.open(path)
        a:exec('CREATE TABLE t (x); BEGIN EXCLUSIVE')
        local tries = {}
        b:busy_handler(function(udata, n) tries[#tries + 1] = udata .. n return n < 2 end, 'try')
        assert(b:exec('SELECT * FROM t') == sqlite3.BUSY)
        assert(table.concat(tries, ',') == 'try0,try1,try2', table.concat(tries, ','))
        b:busy_handler(function() error('busy boom') end)
        assert(b:exec('SELECT * FROM t') == sqlite3.BUSY)
        b:busy_timeout(20)
        assert(b:exec('SELECT * FROM t') == sqlite3.BUSY)
        a:exec('COMMIT')
        assert(b:exec('SELECT * FROM t') == sqlite3.OK)
        a:close()
        b:close()
        os.remove(path)
    end },
    { 'errors from hooks come back as result codes', function()
        local db = memory_with_table()
        db:update_hook(function() error('update boom') end)
        assert(db:exec("INSERT INTO t (name) VALUES ('a')") == sqlite3.OK)
        db:update_hook()
        db:commit_hook(function() error('commit boom') end)
        assert(db:exec("INSERT INTO t (name) VALUES ('b')") == sqlite3.CONSTRAINT)
        db:commit_hook()
        db:trace(function() error('trace boom') end)
        local stmt = db:prepare('SELECT 1')
        assert(stmt:step() == sqlite3.ROW)
        db:trace()
        db:progress_handler(1, function() error('progress boom') end)
        assert(db:exec('SELECT 1') == sqlite3.INTERRUPT)
        db:progress_handler(0)
        assert(one(db, 'SELECT group_concat(name) FROM t') == 'a')
    end },
    { 'wrong arguments', function()
        local db = sqlite3.open_memory()
        t.fails("bad argument #1 to 'update_hook' (function expected", function() db:update_hook(1) end)
        t.fails("bad argument #1 to 'busy_timeout' (number expected", function() db:busy_timeout() end)
    end },
})

t.run({
    { 'an online backup of a file database', function()
        local path = temp_path()
        local source = sqlite3.open(path)
        source:exec('CREATE TABLE big (x); BEGIN')
        local insert = source:prepare('INSERT INTO big VALUES (?)')
        for i = 1, 300 do insert:bind_values(string.rep('x', 100) .. i) insert:step() insert:reset() end
        insert:finalize()
        source:exec('COMMIT')
        local copy = sqlite3.open_memory()
        local backup = assert(sqlite3.backup_init(copy, 'main', source, 'main'))
        assert(backup:step(1) == sqlite3.OK)
        local total = backup:pagecount()
        assert(total > 2 and backup:remaining() == total - 1, total)
        assert(backup:step(-1) == sqlite3.DONE and backup:remaining() == 0)
        assert(backup:finish() == sqlite3.OK)
        t.fails('finished sqlite backup', backup.step, backup)
        assert(one(copy, 'SELECT count(*), max(length(x)) FROM big') == 300)
        source:close()
        os.remove(path)
    end },
    { 'a backup keeps its databases alive', function()
        local source = memory_with_table()
        source:exec("INSERT INTO t (name) VALUES ('kept')")
        local path = temp_path()
        local backup = sqlite3.backup_init(sqlite3.open(path), 'main', source, 'main')
        source = nil
        collectgarbage()
        assert(backup:step() == sqlite3.DONE and backup:finish() == sqlite3.OK)
        backup = nil
        collectgarbage()
        local copy = sqlite3.open(path)
        assert(one(copy, 'SELECT name FROM t') == 'kept')
        copy:close()
        os.remove(path)
    end },
    { 'closing the destination finishes its backup; closing the source does not', function()
        local source = memory_with_table()
        source:exec("INSERT INTO t (name) VALUES ('kept')")
        local dest = sqlite3.open_memory()
        local backup = sqlite3.backup_init(dest, 'main', source, 'main')
        assert(dest:close() == sqlite3.OK and tostring(backup) == 'sqlite backup (finished)')
        t.fails('finished sqlite backup', backup.step, backup)
        assert(backup:finish() == sqlite3.OK)
        dest = sqlite3.open_memory()
        backup = sqlite3.backup_init(dest, 'main', source, 'main')
        assert(source:close() == sqlite3.OK)
        assert(backup:step() == sqlite3.DONE and backup:finish() == sqlite3.OK)
        assert(one(dest, 'SELECT name FROM t') == 'kept')
    end },
    { 'refusals', function()
        local db = sqlite3.open_memory()
        local backup, code, message = sqlite3.backup_init(db, 'main', db, 'main')
        assert(backup == nil and code == sqlite3.ERROR and message:find('distinct'), message)
        t.fails('unknown database nowhere', function()
            local b, _, m = sqlite3.backup_init(sqlite3.open_memory(), 'main', db, 'nowhere')
            assert(b == nil)
            error(m)
        end)
    end },
})

-- Seeded random values against a model of the binding rules: nil and NaN are NULL, booleans 1
-- and 0, integral numbers within the 64-bit range integers (read back as the same double), other
-- numbers reals, strings texts with every byte. SQLite checks the model's own literal for each
-- value, and the value must come back unchanged through every way in and out.
local function model(v)
    if v == nil or v ~= v then return 'null', nil, 'NULL' end
    if type(v) == 'boolean' then return 'integer', v and 1 or 0, v and '1' or '0' end
    if type(v) == 'string' then
        return 'text', v, "CAST(X'" .. v:gsub('.', function(c) return ('%02x'):format(c:byte()) end) .. "' AS TEXT)"
    end
    if v == math.floor(v) and v >= -2 ^ 63 and v < 2 ^ 63 then return 'integer', v, ('%d'):format(v) end
    if v == 1 / 0 or v == -1 / 0 then return 'real', v, v > 0 and '9e999' or '-9e999' end
    return 'real', v, ('%.17g'):format(v)
end

local function random_value()
    local k = math.random(8)
    if k == 1 then return ({ nil, true, false, 0 / 0, 1 / 0, -1 / 0, -0.0, 2 ^ 63, -2 ^ 63, 2 ^ 53 + 2 })[math.random(10)] end
    if k == 2 then return math.random(-2 ^ 31, 2 ^ 31) * 2 ^ math.random(0, 33) end
    if k == 3 then return (math.random() - 0.5) * 10 ^ math.random(-300, 300) end
    if k == 4 then return math.random(-1000, 1000) / 8 end
    local bytes = {}
    for i = 1, math.random(0, 6) do bytes[i] = string.char(({ 0, 39, 34, 65, 255, 10 })[math.random(6)]) end
    return table.concat(bytes)
end

local function same(a, b) return a == b or (a ~= a and b ~= b) end

t.run({
    { 'random values through every way in and out agree with the model', function()
        math.randomseed(20261217)
        local db = sqlite3.open_memory()
        db:exec('CREATE TABLE m (x, y)')
        db:create_function('ret', 1, function(ctx, x) ctx:result(x) end)
        db:create_aggregate('kinds', 1, function(ctx, x)
            ctx:set_aggregate_data((ctx:get_aggregate_data() or '') .. (x == nil and '-' or type(x):sub(1, 1)))
        end, function(ctx) ctx:result(ctx:get_aggregate_data() or '') end)
        local kinds = {}
        local insert = db:prepare('INSERT INTO m VALUES (?, :y)')
        for i = 1, 400 do
            local v = random_value()
            local kind, value, literal = model(v)
            local what = ('value %d (%s %s)'):format(i, kind, literal)
            local stmt = assert(db:prepare('SELECT ?1, typeof(?1), ?1 IS ' .. literal .. ', ret(?1), typeof(ret(?1))'))
            assert(stmt:bind(1, v) == sqlite3.OK and stmt:step() == sqlite3.ROW, what)
            local got = stmt:get_values()
            stmt:finalize()
            t.check(same(got[1], value) and got[2] == kind and got[3] == 1, what)
            t.check(same(got[4], value) and got[5] == kind, what .. ' through a function')
            local how = i % 3
            local rc = how == 0 and insert:bind_values(v, i) or how == 1 and insert:bind_names({ v, y = i })
                or (insert:bind(1, v) == sqlite3.OK and insert:bind(2, i))
            assert(rc == sqlite3.OK and insert:step() == sqlite3.DONE and insert:reset() == sqlite3.OK, what)
            kinds[i] = value == nil and '-' or type(value):sub(1, 1)
        end
        insert:finalize()
        local read = {
            function() local out = {} for row in db:rows('SELECT x, y FROM m ORDER BY y') do out[row[2]] = { n = 1, row[1] } end return out end,
            function() local out = {} for row in db:nrows('SELECT x, y FROM m ORDER BY y') do out[row.y] = { n = 1, row.x } end return out end,
            function() local out = {} for y, x in db:urows('SELECT y, x FROM m ORDER BY y') do out[y] = { n = 1, x } end return out end,
            function()
                local out, stmt = {}, db:prepare('SELECT x, y FROM m ORDER BY y')
                while stmt:step() == sqlite3.ROW do
                    local x, y = stmt:get_uvalues()
                    out[y] = { n = 3, x, stmt:get_named_values().x, stmt:get_value(0) }
                end
                stmt:finalize()
                return out
            end,
        }
        math.randomseed(20261217)
        local expected = {}
        for i = 1, 400 do expected[i] = select(2, model(random_value())) end
        for way, reader in ipairs(read) do
            local got = reader()
            for i = 1, 400 do
                for k = 1, got[i].n do t.check(same(got[i][k], expected[i]), ('read %d, row %d'):format(way, i)) end
            end
        end
        t.equal(select(1, one(db, 'SELECT kinds(x) FROM m')), table.concat(kinds), 'aggregate argument kinds')
    end },
})

t.run({
    { 'boxes collected without close release their locks', function()
        local path = temp_path()
        local setup = sqlite3.open(path)
        setup:exec('CREATE TABLE t (x); INSERT INTO t VALUES (1), (2)')
        setup:close()
        local other = sqlite3.open(path)
        local function writable()
            local rc = other:exec('BEGIN EXCLUSIVE; COMMIT')
            other:exec('ROLLBACK')
            return rc
        end
        for _, c in ipairs({
            { 'an open transaction', function(db) db:exec('BEGIN EXCLUSIVE') end },
            { 'a statement that stepped', function(db) local s = db:prepare('SELECT x FROM t') s:step() return s end },
            { 'an iterator broken off', function(db) local rows = db:rows('SELECT x FROM t') rows() return rows end },
            { 'a statement of a closed database', function(db)
                local s = db:prepare('SELECT x FROM t') s:step() db:close() return s end },
            { 'callbacks that hold the database', function(db)
                db:create_function('f', 0, function(ctx) ctx:result(db:total_changes()) end)
                db:update_hook(function() end)
                local s = db:prepare('SELECT f() FROM t') s:step() return s end },
        }) do
            local db = sqlite3.open(path)
            local kept = c[2](db)
            t.equal(writable(), sqlite3.BUSY, c[1] .. ' holds its lock')
            db, kept = nil, nil
            collectgarbage()
            collectgarbage()
            t.equal(writable(), sqlite3.OK, c[1] .. ' after collection')
        end
        other:close()
        os.remove(path)
    end },
})

-- Boxes dropped in any order are collected without harm.
do
    local db = memory_with_table()
    db:create_function('f', 0, function(ctx) ctx:result(1) end)
    db:update_hook(function() end)
    db:exec('CREATE TABLE v (g, x); INSERT INTO v VALUES (1, 1), (2, 2), (2, 3)')
    local finals = 0
    db:create_aggregate('agg', 1, function() end, function() finals = finals + 1 end)
    local stmt = db:prepare('SELECT f()')
    local rows = db:rows('SELECT f()')
    rows()
    local groups = db:rows('SELECT agg(x) FROM v GROUP BY g')
    groups()
    db, stmt, rows, groups = nil, nil, nil, nil
    collectgarbage()
    collectgarbage()
    assert(finals == 1, finals)  -- the first group only: the iterator stopped before the second
    collectgarbage()
    collectgarbage()
end

print('lsqlite3 interface: ok')
