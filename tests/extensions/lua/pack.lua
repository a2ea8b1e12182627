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

-- Conversions that do not come back as they went in: {format, value, the packed bytes}.
local conversions = {
    {'i', 3e9, '0 0 0 128'},          -- out of the 32-bit range: the smallest int
    {'i', -2.9, '254 255 255 255'},   -- truncated toward zero
    {'I', 2 ^ 32 + 5, '5 0 0 0'},     -- the low 32 bits of a 64-bit integer
    {'I', 1e300, '0 0 0 0'},          -- out of the 64-bit range: its smallest, whose low bits are 0
    {'b', -1.9, '255'},
    {'b', 256.5, '0'},
    {'H', -1, '255 255'},
    {'>f', 1.5, '63 192 0 0'},
    {'f', 1e39, '0 0 128 127'},       -- past the float range: infinity
}
for _, c in ipairs(conversions) do
    local packed = string.pack(c[1], c[2])
    assert(bytes(packed) == c[3], c[1] .. ' ' .. c[2] .. ': ' .. bytes(packed))
end
assert(bytes(string.pack('>a', 'ab')) == '0 0 0 2 97 98' and bytes(string.pack('<P', 'ab')) == '2 0 97 98')
assert(bytes(string.pack('z2', 'a', 'b')) == '97 0 98 0')
assert(bytes(string.pack('b0i', 1)) == '1 0 0 0', 'a count of 0 skips the code and takes no value')

-- {data, format, start, the results: the position after the last byte read, then the values}.
local inf = 1 / 0
local reads = {
    {'\255', 'b', 1, {2, 255}},
    {'\255', 'c', 1, {2, -1}},
    {'\255\255', 'h', 1, {3, -1}},
    {'\255\255', 'H', 1, {3, 65535}},
    {'\255\255\255\255', 'i', 1, {5, -1}},
    {'\255\255\255\255', 'I', 1, {5, 4294967295}},
    {'\255\255\255\255', 'l', 1, {5, -1}},
    {'\255\255\255\255', 'L', 1, {5, 4294967295}},
    {'\0\0\128\127', 'f', 1, {5, inf}},
    {'\2ab', 'p', 1, {4, 'ab'}},
    {'\3ab', 'p', 1, {1}},                 -- the length claims more than is left: stop
    {'\0\2ab', '>P', 1, {5, 'ab'}},
    {'\0\0\0\2ab', '>a', 1, {7, 'ab'}},
    {'\2\0\0\0a', 'a', 1, {1}},
    {'ab', 'z', 1, {3, 'ab'}},             -- no zero byte: to the end of the data
    {'a\0', 'zz', 1, {3, 'a'}},            -- nothing left for the second
    {'abc', 'A0', 1, {1, ''}},
    {'abc', 'A4', 1, {1}},
    {'x', 'A', 1, {2, 'x'}},
    {'abcd', 'b2i', 1, {3, 97, 98}},       -- the first value that does not fit ends the format
    {'\1\0\0\0\2\0\0\0', 'i0 i', 1, {5, 1}},
    {'abc', 'b', 4, {4}},
    {'abc', 'b', 9, {9}},
}
for _, c in ipairs(reads) do
    local got = {string.unpack(c[1], c[2], c[3])}
    local expected = c[4]
    assert(#got == #expected, c[2] .. ': ' .. #got .. ' results')
    for i = 1, #expected do assert(got[i] == expected[i], c[2] .. ': result ' .. i .. ' ' .. tostring(got[i])) end
end

-- Seeded random formats: what is packed unpacks to the same values, and the position is just
-- after the data.
math.randomseed(20261217)
local kinds = {
    b = {0, 255}, c = {-128, 127}, h = {-32768, 32767}, H = {0, 65535}, i = {-2 ^ 31, 2 ^ 31 - 1},
    l = {-2 ^ 31, 2 ^ 31 - 1}, I = {0, 2 ^ 32 - 1}, L = {0, 2 ^ 32 - 1}, d = {-2 ^ 52, 2 ^ 52},
    n = {-2 ^ 52, 2 ^ 52}, f = {-2 ^ 24, 2 ^ 24},
}
local codes = {'b', 'c', 'h', 'H', 'i', 'l', 'I', 'L', 'd', 'n', 'f', 'z', 'p', 'P', 'a'}
local function random_bytes(n, no_zero)
    local t = {}
    for i = 1, n do t[i] = string.char(math.random(no_zero and 1 or 0, 255)) end
    return table.concat(t)
end
for _ = 1, 2000 do
    local format, values = {}, {}
    for _ = 1, math.random(1, 6) do
        format[#format + 1] = ({'', '<', '>', '='})[math.random(4)]
        local code, count = codes[math.random(#codes)], math.random(1, 3)
        format[#format + 1] = code .. count
        for _ = 1, count do
            local range = kinds[code]
            values[#values + 1] = range and math.random(range[1], range[2])
                or random_bytes(math.random(0, 12), code == 'z')
        end
    end
    format = table.concat(format)
    local packed = string.pack(format, unpack(values))
    local back = {string.unpack(packed, format)}
    assert(back[1] == #packed + 1, format)
    for i, v in ipairs(values) do assert(back[i + 1] == v, format .. ': value ' .. i) end
end

-- Errors: an unknown code, a length prefix too small, a start before the data.
t.fails("bad code `q'", string.pack, 'q', 1)
t.fails("bad code `w'", string.unpack, 'abc', 'w')
t.fails("too long for code `p'", string.pack, 'p', string.rep('x', 300))
t.fails('start position must be 1 or more', string.unpack, 'abc', 'b', 0)
print('pack: ok')
