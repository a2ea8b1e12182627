// The script stack's Lua state: registrations carved from the start-up block with the collector
// stopped, scripts' small pieces from a region that keeps its pages, everything else on LuaJIT's
// allocator, all of it given back at close.

#include <gtest/gtest.h>

#include <string>

#include "host/stack/lua_state_memory.h"

namespace host_test {
namespace {

// Runs `code` and answers its one result as a string.
std::string eval(lua_State* L, const char* code) {
    if (luaL_dostring(L, code) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "error: " + error;
    }
    std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(not a string)";
    lua_pop(L, 1);
    return result;
}

int kilobytes(lua_State* L) { return lua_gc(L, LUA_GCCOUNT, 0); }

class LuaStateMemory : public ::testing::Test {
protected:
    void SetUp() override {
        L = host_new_lua_state();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
    }
    void TearDown() override { host_close_lua_state(L); }

    lua_State* L = nullptr;
};

TEST_F(LuaStateMemory, PanicFunctionIsLuaJITsOwn) {
    lua_State* plain = luaL_newstate();
    ASSERT_NE(plain, nullptr);
    const lua_CFunction panic = lua_atpanic(plain, nullptr);
    lua_close(plain);
    EXPECT_EQ(lua_atpanic(L, panic), panic);
}

TEST_F(LuaStateMemory, RegistrationsComeFromTheBlockAndScriptsFromLuaJIT) {
    const HostLuaStartBlock made = host_lua_start_block(L);
    ASSERT_GT(made.size, 0u);
    EXPECT_GT(made.used, 0u);  // the state itself and its libraries

    // Registrations that grow, shrink, move and free pieces of the block keep every value.
    ASSERT_EQ(eval(L, R"(
        names = {}
        for i = 1, 20000 do names["key" .. i] = i end
        for i = 1, 20000, 2 do names["key" .. i] = nil end
        local list = {}
        for i = 1, 5000 do list[i] = tostring(i) end
        kept = list
        return "ok")"),
              "ok");
    const std::size_t registered = host_lua_start_block(L).used;
    EXPECT_GT(registered, made.used + 256 * 1024);
    const int heap = kilobytes(L);

    host_lua_end_registrations(L);
    // What scripts allocate after the registrations (and tables of the block that grow) goes to
    // the small region or LuaJIT's allocator; the collector runs again, so garbage does not pile
    // up.
    ASSERT_EQ(eval(L, R"(
        for i = 5001, 40000 do kept[i] = tostring(i) end
        for round = 1, 2000 do local t = {} for i = 1, 100 do t[i] = {i} end end
        local sum = 0
        for i = 2, 20000, 2 do sum = sum + names["key" .. i] end
        return kept[1] .. kept[5000] .. kept[40000] .. " " .. sum)"),
              "1500040000 100010000");
    EXPECT_EQ(host_lua_start_block(L).used, registered);
    EXPECT_LT(kilobytes(L), heap + 4 * 1024);
}

// A table that grows gives back its old parts; the next tables that grow take them again, so a
// table costs about its final size, not the sum of every size it had.
TEST_F(LuaStateMemory, PartsGivenBackAreTakenAgain) {
    ASSERT_EQ(eval(L, "jit.off() for k = 1, 64 do local _ = 'k' .. k end return 'ok'"), "ok");
    const std::size_t before = host_lua_start_block(L).used;
    ASSERT_EQ(eval(L, R"(
        kept = {}
        for i = 1, 200 do
            local t = {}
            for k = 1, 64 do t["k" .. k] = k end
            kept[i] = t
        end
        return "ok")"),
              "ok");
    const std::size_t perTable = (host_lua_start_block(L).used - before) / 200;
    EXPECT_LT(perTable, 2400u);
}

TEST_F(LuaStateMemory, CollectorStopsDuringRegistrations) {
    host_lua_end_registrations(L);
    host_lua_begin_registrations(L);
    const int before = kilobytes(L);
    ASSERT_EQ(eval(L, "jit.off() for i = 1, 100000 do local t = {i} end return 'ok'"), "ok");
    EXPECT_GT(kilobytes(L), before + 2 * 1024);  // every table is still there
    host_lua_end_registrations(L);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_LT(kilobytes(L), before + 256);
}

TEST_F(LuaStateMemory, RegistrationsBeyondTheBlockGoToLuaJIT) {
    const std::size_t size = host_lua_start_block(L).size;
    ASSERT_EQ(eval(L, R"(
        parts = {}
        for i = 1, 3000 do parts[i] = string.rep(string.char(65 + i % 26), 2000) .. i end
        return "ok")"),
              "ok");
    EXPECT_LE(host_lua_start_block(L).used, size);
    EXPECT_EQ(eval(L, "return #parts[1] .. parts[3000]:sub(1, 1) .. parts[3000]:sub(-4)"),
              "2001K3000");
}

// After the registrations, scripts' small pieces come from the small region, and the garbage of one
// round is taken again by the next: rounds of the same work do not take new memory.
TEST_F(LuaStateMemory, SmallPiecesOfScriptsAreTakenAgainAfterEachCollection) {
    host_lua_end_registrations(L);
    ASSERT_GT(host_lua_small_region(L).size, 0u);
    const char* round = R"(
        local events = {}
        for i = 1, 20000 do events[i] = {i % 4, "u" .. (i % 500), "v" .. i} end
        local t = {}
        for i = 1, 300 do t["key" .. i] = i end
        local answer = tostring(#events) .. events[20000][3] .. t.key300
        events, t = nil, nil
        collectgarbage()
        return answer)";
    ASSERT_EQ(eval(L, round), "20000v20000300");
    const std::size_t first = host_lua_small_region(L).used;
    EXPECT_GT(first, 20000u * 64);  // the event tables and their strings
    for (int i = 0; i < 3; ++i) ASSERT_EQ(eval(L, round), "20000v20000300");
    EXPECT_LT(host_lua_small_region(L).used, first + first / 8);
    // Pieces that grow past the region's largest size move to LuaJIT's allocator whole.
    EXPECT_EQ(eval(L, R"(
        local s = {}
        for i = 1, 2000 do s[i] = i end
        local text = string.rep("x", 3000)
        return #s .. s[2000] .. #text)"),
              "200020003000");
}

// The small pieces continue where the registrations' pieces end, in the page the start-up already
// took; registrations opened again after scripts ran continue after the scripts' pieces, so
// neither side hands out the other's memory.
TEST_F(LuaStateMemory, SmallPiecesFollowTheRegistrationsInOneRegion) {
    ASSERT_EQ(eval(L, "early = {} for i = 1, 3000 do early[i] = {i} end return 'ok'"), "ok");
    const std::size_t registered = host_lua_start_block(L).used;
    host_lua_end_registrations(L);
    EXPECT_EQ(host_lua_small_region(L).used, registered);

    ASSERT_EQ(eval(L, "late = {} for i = 1, 3000 do late[i] = {2 * i} end return 'ok'"), "ok");
    const std::size_t scripts = host_lua_small_region(L).used;
    EXPECT_GT(scripts, registered + 3000 * 32);

    host_lua_begin_registrations(L);
    ASSERT_EQ(eval(L, "again = {} for i = 1, 3000 do again[i] = {3 * i} end return 'ok'"), "ok");
    EXPECT_GT(host_lua_start_block(L).used, scripts);
    host_lua_end_registrations(L);
    ASSERT_EQ(eval(L, "after = {} for i = 1, 3000 do after[i] = {4 * i} end return 'ok'"), "ok");
    EXPECT_EQ(eval(L, R"(
        local sum = 0
        for i = 1, 3000 do
            sum = sum + early[i][1] + late[i][1] + again[i][1] + after[i][1]
        end
        return tostring(sum))"),
              std::to_string(10 * 3000 * 3001 / 2));
}

// The collector gives dead objects back in the order of its list, the newest first. Pieces of one
// size are taken again in that order, so the tables made next lie where the last ones lay, in one
// direction through memory: the collector's next walk through them goes the same way, and the
// prefetcher follows it. (Taken newest given back first, a walk would jump at every batch of its
// incremental steps, and wait for a cache miss at each object.)
TEST_F(LuaStateMemory, PiecesAreTakenAgainInTheOrderTheCollectorGaveThemBack) {
    host_lua_end_registrations(L);
    ASSERT_EQ(eval(L, R"lua(
        jit.off()
        local n = 2000
        local function make()
            local tables, at = {}, {}
            for i = 1, n do tables[i] = {i, "a", "b"} end
            for i = 1, n do at[i] = tostring(tables[i]) end
            return at
        end
        collectgarbage()
        local first = make()
        collectgarbage()
        local second = make()
        local reversed = 0
        for i = 1, n do
            if second[i] == first[n + 1 - i] then reversed = reversed + 1 end
        end
        return tostring(reversed))lua"),
              "2000");
}

// What the finalizers run at close build: the length of the text each one made.
std::string built_at_close;

int note_built(lua_State* L) {
    built_at_close += std::to_string(luaL_checkinteger(L, 1)) + " ";
    return 0;
}

// Closing drops the region's pieces without keeping them, while finalizers run by the close still
// get pieces of every kind: small ones, large ones from LuaJIT's allocator, grown ones.
TEST(LuaStateMemoryClose, FinalizersRunAtCloseStillAllocate) {
    built_at_close.clear();
    lua_State* L = host_new_lua_state();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    lua_register(L, "note", note_built);
    ASSERT_EQ(eval(L, R"lua(
        big = {}
        for i = 1, 3000 do big[i] = {("x"):rep(i % 50), i} end
        for _, size in ipairs({10, 5000}) do
            local probe = newproxy(true)
            getmetatable(probe).__gc = function()
                local parts = {}
                for i = 1, size do parts[i] = tostring(i) end
                note(#table.concat(parts, ","))
            end
            big[#big + 1] = probe
        end
        return "ok")lua"),
              "ok");
    host_close_lua_state(L);
    EXPECT_EQ(built_at_close, "23892 20 ");  // the newer probe's finalizer runs first
}

TEST(LuaStateMemoryOther, StateOfAnotherAllocatorHasNoBlock) {
    lua_State* plain = luaL_newstate();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(host_lua_start_block(plain).size, 0u);
    EXPECT_EQ(host_lua_small_region(plain).size, 0u);
    host_lua_begin_registrations(plain);
    host_lua_end_registrations(plain);
    lua_close(plain);
}

}  // namespace
}  // namespace host_test
