// Seeded chunks of every size, enciphered with the script key or another, cut short or with bytes
// added, loaded through every road into the state (the buffer loader, script files, require and
// zips of chunks) and compared with a model: an XXTEA of its own decides what the bytes after the
// tag decipher to, and a bare Lua state says how that text loads.
#include "chunk_fixture.h"

#include "host/loader/LuaLoadChunksFromZIP.h"

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>

namespace loadertest {
namespace {

constexpr std::uint32_t kDelta = 0x9e3779b9;

std::vector<std::uint32_t> toWords(const std::string& bytes) {
    std::vector<std::uint32_t> words((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * (i % 4));
    return words;
}

std::string toBytes(const std::vector<std::uint32_t>& words) {
    std::string out;
    for (std::uint32_t w : words)
        for (int b = 0; b < 4; ++b) out += char((w >> (8 * b)) & 0xff);
    return out;
}

std::vector<std::uint32_t> keyWords(const std::string& key) {
    std::string k = key.substr(0, 16);
    k.resize(16, '\0');
    return toWords(k);
}

std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, unsigned p, unsigned e,
                  const std::vector<std::uint32_t>& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

std::string modelEncipher(const std::string& plain, const std::string& key) {
    std::vector<std::uint32_t> v = toWords(plain), k = keyWords(key);
    v.push_back(std::uint32_t(plain.size()));
    size_t n = v.size();
    if (n > 1) {
        std::uint32_t sum = 0, z = v[n - 1];
        for (unsigned rounds = 6 + 52 / unsigned(n); rounds > 0; --rounds) {
            sum += kDelta;
            unsigned e = (sum >> 2) & 3;
            for (size_t p = 0; p < n; ++p) {
                std::uint32_t y = v[(p + 1) % n];
                z = v[p] += mix(y, z, sum, unsigned(p), e, k);
            }
        }
    }
    return kTag + toBytes(v);
}

// The plain text the bytes after the tag decipher to, or nothing when the length word is out of
// range. The cipher text of an empty text, one zero word, deciphers to an empty text.
std::optional<std::string> modelDecipher(const std::string& cipher, const std::string& key) {
    if (cipher == std::string(4, '\0')) return std::string();
    std::vector<std::uint32_t> v = toWords(cipher), k = keyWords(key);
    size_t n = v.size();
    if (n < 2) return std::nullopt;
    unsigned rounds = 6 + 52 / unsigned(n);
    std::uint32_t sum = rounds * kDelta, y = v[0];
    for (; rounds > 0; --rounds) {
        unsigned e = (sum >> 2) & 3;
        for (size_t p = n; p-- > 0;) {
            std::uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= mix(y, z, sum, unsigned(p), e, k);
        }
        sum -= kDelta;
    }
    std::uint32_t length = v[n - 1];
    if (length > 4 * n - 4 || length + 7 < 4 * n) return std::nullopt;
    return toBytes(v).substr(0, length);
}

// How a plain Lua state loads and runs a text under a chunk name: its result as text, or
// "error: " and the message.
std::string bareOutcome(const std::string& text, const std::string& name) {
    lua_State* bare = luaL_newstate();
    int status = luaL_loadbuffer(bare, text.data(), text.size(), name.c_str());
    if (status == 0) status = lua_pcall(bare, 0, 1, 0);
    std::string out = status == 0 ? "" : "error: ";
    out += lua_isnil(bare, -1) ? "nil" : lua_tostring(bare, -1);
    lua_close(bare);
    return out;
}

struct Chunk {
    std::string bytes;
    std::string describe;
    std::optional<std::string> plain;  // what the model deciphers (the bytes when not tagged)
};

// Texts of the given size: blanks below 12 bytes, else "return <n>" padded.
std::string plainOfSize(size_t size, int n) {
    if (size < 12) return std::string(size, ' ');
    std::string text = "return " + std::to_string(n);
    text.resize(size, ' ');
    return text;
}

// A chunk under the script key, the same key cut or padded to 16 bytes, or another key; as
// made, cut short or with bytes added.
Chunk seededChunk(std::mt19937& r, int n, const std::string& scriptKey) {
    static const size_t sizes[] = {0, 1, 3, 4, 7, 8, 12, 13, 15, 16, 17, 40, 777, 5000};
    std::string plain = plainOfSize(sizes[r() % std::size(sizes)], n);
    std::string key = scriptKey;
    const char* keyName = "script key";
    switch (r() % 4) {
        case 1:
            key = scriptKey.substr(0, 16), keyName = "its first 16 bytes, padded";
            key.resize(16, '\0');
            break;
        case 2:
            key = "another key 12345", keyName = "another key";
            break;
        default:
            break;
    }
    std::string bytes = modelEncipher(plain, key);
    std::ostringstream what;
    what << plain.size() << " bytes under " << keyName;
    switch (r() % 5) {
        case 1: {
            size_t cut = 1 + r() % 8;
            bytes.resize(bytes.size() > kTag.size() + cut ? bytes.size() - cut : kTag.size());
            what << ", cut by " << cut;
            break;
        }
        case 2: {
            size_t extra = 1 + r() % 8;
            for (size_t i = 0; i < extra; ++i) bytes += char(r() & 0xff);
            what << ", " << extra << " bytes added";
            break;
        }
        default:
            break;
    }
    return {bytes, what.str(), modelDecipher(bytes.substr(kTag.size()), scriptKey)};
}

// The model's verdict for a chunk loaded and run under a chunk name.
std::string expected(const Chunk& c, const std::string& name) {
    if (!c.plain)
        return "error: " + name + ": enciphered chunk does not decipher with the script key";
    return bareOutcome(*c.plain, name);
}

class EncipheredChunkModel : public ChunkFixture {};

// Script keys of 17 bytes, of 10 bytes (padded with zero bytes) and with a zero byte inside. The
// zip of chunks is itself enciphered under the shorter keys.
TEST_F(EncipheredChunkModel, EveryRoadLoadsSeededChunksAsTheModelSays) {
    std::mt19937 r(20261217);
    const std::string scriptKeys[] = {kKey, "short key!", std::string("ke\0y with a zero", 17)};
    constexpr int kChunks = 100;
    lua_pushcfunction(L, lua_cocos2dx_LuaLoadChunksFromZIP);
    lua_setglobal(L, "LuaLoadChunksFromZIP");
    eval("package.path = '" + dir.string() + "/?.lua;' .. package.path");
    for (size_t k = 0; k < std::size(scriptKeys); ++k) {
        const std::string& scriptKey = scriptKeys[k];
        stack->setScriptKeyAndTag(scriptKey.data(), int(scriptKey.size()), kTag.data(),
                                  int(kTag.size()));
        std::string prefix = "k" + std::to_string(k);
        std::vector<Chunk> chunks;
        Entries entries;
        for (int i = 0; i < kChunks; ++i) {
            chunks.push_back(seededChunk(r, i, scriptKey));
            entries.emplace_back("zm/" + prefix + "/m" + std::to_string(i) + ".luac",
                                 chunks.back().bytes);
        }
        std::string archive = makeZip(dir / (prefix + ".zip"), entries);
        if (k > 0) write(prefix + ".zip", modelEncipher(archive, scriptKey));
        EXPECT_EQ(eval("return LuaLoadChunksFromZIP('" + (dir / (prefix + ".zip")).string() + "')"),
                  "true");

        for (int i = 0; i < kChunks; ++i) {
            const Chunk& c = chunks[size_t(i)];
            SCOPED_TRACE("key " + std::to_string(k) + ", chunk " + std::to_string(i) + ": " +
                         c.describe);
            // The buffer loader.
            EXPECT_EQ(load(c.bytes), expected(c, "chunk"));

            // A script file: its result as a number, 0 when it does not load or run.
            std::string file = prefix + "f" + std::to_string(i);
            std::string path = write(file + ".lua", c.bytes);
            std::string outcome = expected(c, path);
            std::string number =
                outcome.rfind("error: ", 0) == 0 || outcome == "nil" ? "0" : outcome;
            EXPECT_EQ(std::to_string(stack->runScriptFile(path.c_str())), number);
            lua_settop(L, 0);

            // require through the file searcher: its result, or an error that carries the
            // model's message. A chunk that does not decipher is then also tried by Lua's own
            // file searcher, whose error names the file.
            std::string got = eval("return require('" + file + "')");
            if (!c.plain) {
                EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
                EXPECT_NE(got.find(path), std::string::npos) << got;
            } else if (outcome.rfind("error: ", 0) == 0) {
                EXPECT_NE(got.find(outcome.substr(7)), std::string::npos) << got << "\n" << outcome;
            } else {
                EXPECT_EQ(got, outcome == "nil" ? "true" : outcome);
            }

            // The zip: the entries that load are preloaded under their module names.
            std::string module = "zm." + prefix + ".m" + std::to_string(i);
            std::string want = expected(c, module);
            bool loads = want.rfind("error: ", 0) != 0;
            EXPECT_EQ(eval("return type(package.preload['" + module + "'])"),
                      loads ? "function" : "nil");
            if (loads) {
                EXPECT_EQ(eval("return require('" + module + "')"), want == "nil" ? "true" : want);
            }
        }
    }
    eval("LuaLoadChunksFromZIP = nil");
    eval(
        "for k in pairs(package.preload) do if k:find('^zm') then package.preload[k] = nil end end "
        "for k in pairs(package.loaded) do if k:find('^zm') or k:find('^k%df') then "
        "package.loaded[k] = nil end end");
}

}  // namespace
}  // namespace loadertest
