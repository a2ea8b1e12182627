// The frame step prefetches the unit tables through the Lua build's table layout; where that layout
// differs it silently stops prefetching, so this build must be one where it holds.
#include "game/mapruntime/TablePrefetch.h"
#include "game/mapruntime/UnitTableReader.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <climits>
#include <limits>

namespace {

TEST(TablePrefetch, LayoutOfThisLuaBuildIsTheOneRead) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    EXPECT_TRUE(mapruntime::TablePrefetch::available(L));
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

}  // namespace

namespace {

// Unit fields read as the engine reads every script number: floats are the nearest float (past the
// largest by less than half a step is the largest, from half a step on an infinity) and integers
// truncate, with NaN and values beyond 32 bits giving -2147483648.
TEST(UnitTableReader, NumbersNarrowAsTheEngineReadsThem) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    mapruntime::UnitTableReader reader(L);
    const double kMax = std::numeric_limits<float>::max();
    const double kHalfStep = 0x1p103;
    const struct {
        double value;
        float number;
        int integer;
    } rows[] = {
        {kMax + kHalfStep / 2, std::numeric_limits<float>::max(), INT_MIN},
        {kMax + kHalfStep * 1.5, std::numeric_limits<float>::infinity(), INT_MIN},
        {-(kMax + kHalfStep * 1.5), -std::numeric_limits<float>::infinity(), INT_MIN},
        {kMax + kHalfStep, std::numeric_limits<float>::infinity(), INT_MIN},
        {-7.9, -7.9f, -7},
        {2147483648.0, 2147483648.0f, INT_MIN},
    };
    for (const auto& row : rows) {
        lua_createtable(L, 0, 1);
        lua_pushnumber(L, row.value);
        lua_setfield(L, -2, "x_");
        const int table = lua_gettop(L);
        EXPECT_EQ(reader.number(table, mapruntime::UnitTableReader::kX), row.number) << row.value;
        EXPECT_EQ(reader.integer(table, mapruntime::UnitTableReader::kX), row.integer) << row.value;
        lua_pop(L, 1);
    }
    lua_close(L);
}

}  // namespace
