-- lsqlite3 round trips in memory and on a file, with values bound as parameters.
local sqlite3 = require 'lsqlite3'

-- Like the other modules of this Lua, it also names itself globally, as scripts that only require
-- it expect.
assert(rawget(_G, 'sqlite3') == sqlite3 and package.loaded.sqlite3 == sqlite3)
assert(package.loaded.lsqlite3 == sqlite3 and require 'lsqlite3' == sqlite3)

local function round_trip(db)
    assert(db:exec('CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)') == sqlite3.OK)
    local quoted = "it's \"quoted\"'); DROP TABLE notes; --"
    local insert = db:prepare('INSERT INTO notes (body) VALUES (?)')
    assert(insert:bind_values(quoted) == sqlite3.OK and insert:step() == sqlite3.DONE)
    insert:finalize()
    local bodies = {}
    for row in db:nrows('SELECT body FROM notes') do bodies[#bodies + 1] = row.body end
    assert(#bodies == 1 and bodies[1] == quoted)
end

local memory = sqlite3.open_memory()
round_trip(memory)
memory:close()

local path = os.tmpname()
os.remove(path)
local db = assert(sqlite3.open(path))
round_trip(db)
db:close()
db = assert(sqlite3.open(path))
for count in db:urows('SELECT count(*) FROM notes') do assert(count == 1) end
db:close()
os.remove(path)
print('lsqlite3: ok')
