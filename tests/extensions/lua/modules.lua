-- cjson, zlib and lfs come from package.preload, with no file on disk.

local t = require("harness")
package.path, package.cpath = '', ''

local cjson = require 'cjson'
local value, message = cjson.decode('{')
assert(value == nil and type(message) == 'string', 'a bad JSON text answers nil and a message')
assert(cjson.decode('[1,{"a":"b"}]')[2].a == 'b')

local zlib = require 'zlib'
local text = string.rep('round trip ', 100) .. '\0\255'
local deflated = zlib.deflate()(text, 'finish')
assert(#deflated < #text and zlib.inflate()(deflated) == text)

local lfs = require 'lfs'
local base = os.tmpname()
os.remove(base)
assert(lfs.mkdir(base))
local f = assert(io.open(base .. '/one.txt', 'w'))
f:write('12345')
f:close()
local names = {}
for name in lfs.dir(base) do names[#names + 1] = name end
table.sort(names)
assert(table.concat(names, ',') == '.,..,one.txt', table.concat(names, ','))
assert(lfs.attributes(base .. '/one.txt', 'size') == 5)
assert(lfs.attributes(base, 'mode') == 'directory')
assert(os.remove(base .. '/one.txt') and lfs.rmdir(base))
assert(lfs.attributes(base) == nil)

-- The directory object's close and collector refuse a call without their object instead of
-- crashing.
local _, dir = lfs.dir('.')
for _, close in ipairs({ dir.close, getmetatable(dir).__gc }) do
  for _, args in ipairs({ {}, { 1 }, { io.stdout } }) do
    t.fails('directory metatable expected', close, unpack(args))
  end
end
assert(pcall(dir.close, dir), 'the object itself still closes')
assert(pcall(getmetatable(dir).__gc, dir), 'and is collected as before')
