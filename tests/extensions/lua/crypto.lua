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
