-- The pack module through require, with every case in one table.

local t = require("harness")
assert(package.loaded.pack == nil and string.pack == nil, 'pack is not opened before a require')
assert(type(package.preload.pack) == 'function')
assert(require('pack') == true)

local function bytes(s)
    local t = {}
    for i = 1, #s do t[i] = s:byte(i) end
    return table.concat(t, ' ')
end

-- {format, values, the packed bytes}; each case is also unpacked back to its values.
local cases = {
    {'>H', {258}, '1 2'},
    {'<H', {258}, '2 1'},
    {'H', {258}, '2 1'},
    {'b', {200}, '200'},
    {'c', {-1}, '255'},
    {'h', {-2}, '254 255'},
    {'i', {-2}, '254 255 255 255'},
    {'I', {4294967295}, '255 255 255 255'},
    {'l', {-1}, '255 255 255 255'},
    {'L', {7}, '7 0 0 0'},
    {'>i', {1}, '0 0 0 1'},
    {'f', {1}, '0 0 128 63'},
    {'>d', {1}, '63 240 0 0 0 0 0 0'},
    {'n', {0.5}, '0 0 0 0 0 0 224 63'},
    {'i3', {1, 2, 3}, '1 0 0 0 2 0 0 0 3 0 0 0'},
    {'z', {'ab'}, '97 98 0'},
    {'p', {'ab'}, '2 97 98'},
    {'>P', {'ab'}, '0 2 97 98'},
    {'a', {'ab'}, '2 0 0 0 97 98'},
    {'p2', {'a', 'bc'}, '1 97 2 98 99'},
    {'A', {'a'}, '97'},
    {'<h >h', {1, 1}, '1 0 0 1'},
}
for _, c in ipairs(cases) do
    local fmt, values, expected = c[1], c[2], c[3]
    local packed = string.pack(fmt, unpack(values))
    assert(bytes(packed) == expected, fmt .. ': ' .. bytes(packed))
    local back = {string.unpack(packed, fmt)}
    assert(back[1] == #packed + 1, fmt .. ': position ' .. tostring(back[1]))
    for i, v in ipairs(values) do assert(back[i + 1] == v, fmt .. ': value ' .. i) end
end

-- "A" packs one string per count but unpacks the count as a length.
assert(string.pack('A3', 'a', 'b', 'c') == 'abc')
local next_at, three = string.unpack('abcdef', 'A3')
assert(next_at == 4 and three == 'abc')

-- Unpack stops at short data and answers where it stopped.
assert(select('#', string.unpack('abc', 'i')) == 1 and string.unpack('abc', 'i') == 1)
local position, text = string.unpack('ab\0c', 'z')
assert(position == 4 and text == 'ab')
local at, value = string.unpack('xy\1\0', 'H', 3)
assert(at == 5 and value == 1)

-- Errors: an unknown code, a length prefix too small, a start before the data.
t.fails("bad code `q'", string.pack, 'q', 1)
t.fails("bad code `w'", string.unpack, 'abc', 'w')
t.fails("too long for code `p'", string.pack, 'p', string.rep('x', 300))
t.fails('start position must be 1 or more', string.unpack, 'abc', 'b', 0)
print('pack: ok')
