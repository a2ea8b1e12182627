/*
 * Tests LuaTypeTable, which maps a class name to a type-name pointer. Setting an existing key
 * replaces its row in place, and erasing rebuilds the index. A generation counter moves with every
 * change but not with lookups. The table grows past its initial capacity without losing rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tolua/lua_type_tables.h"

namespace {

TEST(LuaTypeTable, RowsAreWrittenReplacedAndErased) {
    LuaTypeTable table;
    EXPECT_EQ(table.find("Node"), nullptr);
    EXPECT_FALSE(table.erase("Node"));
    table.set("Node", "cc.Node");
    table.set("Sprite", "cc.Sprite");
    table.set("Node", "cc.Widget");  // a later row replaces the earlier one, in place
    EXPECT_STREQ(table.find("Node"), "cc.Widget");
    EXPECT_STREQ(table.find("Sprite"), "cc.Sprite");
    ASSERT_EQ(table.size(), 2u);
    // Replacing "Node" kept its first position, ahead of "Sprite".
    EXPECT_EQ(table.begin()->key, "Node");
    EXPECT_TRUE(table.erase("Node"));
    EXPECT_EQ(table.find("Node"), nullptr);
    EXPECT_STREQ(table.find("Sprite"), "cc.Sprite");  // found again after the index is rebuilt
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find("Sprite"), nullptr);
}

TEST(LuaTypeTable, EveryChangeMovesTheGeneration) {
    LuaTypeTable table;
    std::uint64_t seen = table.generation();
    const auto moved = [&] {
        const bool changed = table.generation() != seen;
        seen = table.generation();
        return changed;
    };
    table.set("Node", "cc.Node");
    EXPECT_TRUE(moved());
    // A lookup alone must leave the generation unchanged.
    table.find("Node");
    EXPECT_FALSE(moved());
    table.set("Node", "cc.Sprite");
    EXPECT_TRUE(moved());
    table.erase("Node");
    EXPECT_TRUE(moved());
    table.clear();
    EXPECT_TRUE(moved());
}

TEST(LuaTypeTable, GrowsPastItsFirstRoomKeepingEveryRow) {
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back("Class" + std::to_string(i));
    LuaTypeTable table;
    for (const std::string& key : keys) table.set(key, key.c_str());
    ASSERT_EQ(table.size(), keys.size());
    // The comparison is of pointers: find answers the very pointer given to set, not a copy of the
    // text.
    for (const std::string& key : keys) EXPECT_EQ(table.find(key), key.c_str()) << key;
    for (std::size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(table.erase(keys[i]));
    // Even indices were erased and odd ones kept, so "Class0" answers null while "Class1" answers
    // its own pointer.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(table.find(keys[i]), i % 2 ? keys[i].c_str() : nullptr) << keys[i];
}

}  // namespace
