-- The "Crypto" class of table "cc": MD5 and Base64 vectors, XXTEA round trips.
local Crypto = assert(cc.Crypto)

local md5 = {
    [''] = 'd41d8cd98f00b204e9800998ecf8427e',
    ['a'] = '0cc175b9c0f1b6a831c399e269772661',
    ['abc'] = '900150983cd24fb0d6963f7d28e17f72',
    ['message digest'] = 'f96b697d7cb7938d525a2f31aaf161d0',
    ['abcdefghijklmnopqrstuvwxyz'] = 'c3fcd3d76192e4007dfb496cca67e13b',
}
for text, digest in pairs(md5) do
    assert(Crypto:MD5(text) == digest, text)
    assert(Crypto:MD5(text, false) == digest, text)
    local raw = Crypto:MD5(text, true)
    assert(#raw == 16 and raw:gsub('.', function(c) return string.format('%02x', c:byte()) end) == digest)
end
assert(Crypto:MD5('a\0b') ~= Crypto:MD5('a'), 'every byte is digested, zero bytes included')

local base64 = {
    f = 'Zg==', fo = 'Zm8=', foo = 'Zm9v', foob = 'Zm9vYg==', fooba = 'Zm9vYmE=', foobar = 'Zm9vYmFy',
}
for plain, encoded in pairs(base64) do
    assert(Crypto:encodeBase64(plain, #plain) == encoded, plain)
    assert(Crypto:decodeBase64(encoded) == plain, encoded)
end
assert(Crypto:encodeBase64('', 0) == nil, 'no data gives nil')
assert(Crypto:decodeBase64('=Zm9v') == nil, 'decoding stops at the first non-digit')
assert(Crypto:decodeBase64('Zm9v\nYmFy') == 'foo')
assert(Crypto:encodeBase64('foobar', 1000) == 'Zm9vYmFy', 'a length past the string is held to it')

local key = '0123456789abcdefg'
for _, plain in ipairs{'a', 'abc', 'abcd', 'hello', string.rep('x', 1000), 'with\0zero'} do
    local cipher = assert(Crypto:encryptXXTEA(plain, #plain, key, #key))
    assert(#cipher == 4 * (math.ceil(#plain / 4) + 1))
    assert(Crypto:decryptXXTEA(cipher, #cipher, key, #key) == plain)
end
local cipher = Crypto:encryptXXTEA('abc', 3, key, #key)
assert(Crypto:decryptXXTEA(cipher, #cipher, 'another key', 11) == nil)
-- The lengths count: a shorter one takes the head of its string, a longer one is held to it.
assert(Crypto:encryptXXTEA('abcdef', 3, key, #key) == cipher)
assert(Crypto:encryptXXTEA('abc', 99, key, #key) == cipher)
assert(Crypto:encryptXXTEA('abc', 3, 'shortXYZ', 5) == Crypto:encryptXXTEA('abc', 3, 'short', 5))
assert(Crypto:decryptXXTEA(cipher .. 'junk', #cipher, key, #key) == 'abc')

-- Reference values computed apart from the host.
local function hex(s)
    return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end))
end

-- MD5 across the block and padding boundaries (55/56 bytes: the length still fits the block or
-- not), of bytes (i * 7 + n) % 256, zero bytes among them.
local boundaries = {
    [55] = 'f1289732253518750e22b62a571a1748', [56] = '179e3b9fa272a23e2a8b32bde1015414',
    [57] = 'd5f0a59aa9d6d8164d3754fb91f67809', [63] = 'dd785945d1d6b87eca0d276dbb8756fd',
    [64] = 'e3ab394ce4eb7da020a27d2e2443143c', [65] = '28a6b0f918d9aea03e979a1657d8d0f6',
    [119] = 'd49720530a386a3191eac0dc840dd1bd', [120] = '8a440004b569286a42c722295ce1c5a6',
    [1000] = 'c3b2968d34e038455d14c8827156e193',
}
for n, digest in pairs(boundaries) do
    local t = {}
    for i = 0, n - 1 do t[#t + 1] = string.char((i * 7 + n) % 256) end
    local text = table.concat(t)
    assert(Crypto:MD5(text) == digest, n)
    local file = os.tmpname()
    local f = assert(io.open(file, 'wb'))
    f:write(text)
    f:close()
    assert(Crypto:MD5File(file) == digest, 'file of ' .. n)
    os.remove(file)
end

-- Decoding ends at the first character outside the alphabet; a last group of two or three
-- digits gives one or two bytes, a lone digit none.
local decodings = {
    {'Zg', 'f'}, {'Zm8', 'fo'}, {'Z', nil}, {'Zm9vY', 'foo'}, {'Zh==', 'f'}, {'', nil},
    {'Zm9v YmFy', 'foo'}, {'Zm9v-_', 'foo'}, {'Zm9vYg==Zm9v', 'foob'}, {'Zm9v\0YmFy', 'foo'},
    {'AP+A', '\0\255\128'},
}
for _, c in ipairs(decodings) do
    assert(Crypto:decodeBase64(c[1]) == c[2], c[1])
end
assert(Crypto:encodeBase64('\0\255\128 \1', 5) == 'AP+AIAE=')

-- XXTEA cipher texts: keys shorter than 16 bytes are padded with zeros, longer ones cut to 16.
local ciphers = {
    {'a', '', '961de06119ec65c5'},
    {'abcd', '', '74c68be25517af4b'},
    {'hello', '', 'dc858a79c70a6413eda437a7'},
    {'with\0zero', '', '31c0599ae7f37af6db9a36d0b26db431'},
    {'a', 'short', '1496052f81889c55'},
    {'abc', 'short', '4ea487d8c7e3beb0'},
    {'hello', 'short\0\0\0', 'f952283bbd57a2299a23d8fd'},
    {'\0\0\0\0\0\0\0\0\255', 'short', '254ce9bc81d2ccf58697ed338ed807af'},
    {'abcd', '0123456789abcdef', '4f899b071e20367b'},
    {'hello', '0123456789abcdefg', '44b08d5d74d5d9c96a2daedd'},
    {'with\0zero', '0123456789abcdef\0\0\1', 'e5bc9f565d37d3c34419193105364981'},
}
for _, c in ipairs(ciphers) do
    local plain, k, expected = c[1], c[2], c[3]
    local enciphered = Crypto:encryptXXTEA(plain, #plain, k, #k)
    assert(enciphered and hex(enciphered) == expected, hex(plain) .. ' / ' .. hex(k))
    assert(Crypto:decryptXXTEA(enciphered, #enciphered, k, #k) == plain)
end
-- What is not a cipher text of this form gives nil: cut, damaged or too short.
local sealed = Crypto:encryptXXTEA('hello', 5, key, #key)
for _, bad in ipairs{sealed:sub(1, 11), sealed:sub(1, 8), sealed:sub(1, 4), sealed:sub(1, 3), '',
                     'x' .. sealed:sub(2), sealed:sub(1, 11) .. 'x'} do
    assert(Crypto:decryptXXTEA(bad, #bad, key, #key) == nil, hex(bad))
end

-- Seeded random round trips over every length class and key length.
math.randomseed(1217)
for _ = 1, 500 do
    local function random_bytes(n)
        local t = {}
        for i = 1, n do t[i] = string.char(math.random(0, 255)) end
        return table.concat(t)
    end
    local plain, k = random_bytes(math.random(1, 40)), random_bytes(math.random(0, 24))
    local enciphered = Crypto:encryptXXTEA(plain, #plain, k, #k)
    assert(#enciphered == 4 * (math.ceil(#plain / 4) + 1))
    assert(Crypto:decryptXXTEA(enciphered, #enciphered, k, #k) == plain, hex(plain) .. ' / ' .. hex(k))
    local encoded = Crypto:encodeBase64(plain, #plain)
    assert(#encoded == math.ceil(#plain / 3) * 4 and Crypto:decodeBase64(encoded) == plain)
end

assert(Crypto:getAES256KeyLength() == 0)
assert(Crypto:encryptAES256('text', 4, 'key', 3) == nil and Crypto:decryptAES256('text', 4, 'key', 3) == nil)

local path = os.tmpname()
local f = assert(io.open(path, 'wb'))
f:write(string.rep('0123456789', 300))
f:close()
assert(Crypto:MD5File(path) == Crypto:MD5(string.rep('0123456789', 300)))
os.remove(path)
assert(Crypto:MD5File(path) == nil, 'a missing file gives nil')
assert(Crypto:MD5File('/dev/zero') == nil, 'a device, which never ends, is no file to digest')
print('crypto: ok')
