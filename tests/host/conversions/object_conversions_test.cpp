// Typed engine objects and engine containers of them.
#include "conversion_fixture.h"

using namespace cocos2d;
using namespace conversion_test;

namespace {

using ObjectConversions = ConversionTest;

// Pushing one sprite under two static type names must give one Lua value, typed by its most
// derived registered class. An object of an unregistered class falls back to the static name
// passed in, and a null pointer pushes nil.
TEST_F(ObjectConversions, ObjectPushUsesTheMostDerivedTypeAndOneBox) {
    TestSprite* sprite = make<TestSprite>();
    Unregistered* unregistered = make<Unregistered>();
    writeGlobal("s1", [&](lua_State* S) { object_to_luaval<TestNode>(S, "cc.Node", sprite); });
    writeGlobal("s2", [&](lua_State* S) { object_to_luaval<TestSprite>(S, "cc.Sprite", sprite); });
    writeGlobal("u", [&](lua_State* S) { object_to_luaval<TestNode>(S, "cc.Node", unregistered); });
    writeGlobal("null", [&](lua_State* S) { object_to_luaval<TestNode>(S, "cc.Node", nullptr); });
    EXPECT_TRUE(check("s1 == s2 and tolua.type(s1) == 'cc.Sprite'"));
    EXPECT_TRUE(check("tolua.type(u) == 'cc.Node' and null == nil"));
    // A push gives the sprite a nonzero _luaID, the id that toluafix_forget_object takes later in
    // this file.
    EXPECT_NE(sprite->_luaID, 0);

    // The name lookup follows the same rule as the push: the registered runtime name, the static
    // name for an unregistered class, and null for a null object.
    EXPECT_STREQ(lua_type_name_of<TestNode>(sprite, "cc.Node"), "cc.Sprite");
    EXPECT_STREQ(lua_type_name_of<TestNode>(unregistered, "cc.Node"), "cc.Node");
    EXPECT_EQ(lua_type_name_of<TestNode>(nullptr, "cc.Node"), nullptr);
}

// A class that is not an engine object has no _luaID. Two pushes of the same address still compare
// equal in Lua, and reading one back yields that address.
TEST_F(ObjectConversions, PlainObjectsArePushedWithoutIdentity) {
    PlainThing thing;
    writeGlobal("p1", [&](lua_State* S) { object_to_luaval(S, "cc.Plain", &thing); });
    writeGlobal("p2", [&](lua_State* S) { object_to_luaval(S, "cc.Plain", &thing); });
    EXPECT_TRUE(check("p1 == p2 and tolua.type(p1) == 'cc.Plain'"));
    PlainThing* back = nullptr;
    ASSERT_TRUE(readValue(
        "p1", [&](lua_State* S, int i) { return luaval_to_object(S, i, "cc.Plain", &back); }));
    EXPECT_EQ(back, &thing);
    // The name passed in, cc.Other, is not what comes back.
    EXPECT_STREQ(lua_type_name_of(&thing, "cc.Other"),
                 "cc.Plain");  // static lookup for plain classes
}

// Acceptance rules of the single-object reader for a cc.Node target. nil and a forgotten box are
// accepted as null, and a table that inherits from the sprite yields the sprite. Another class, a
// number or a plain table is refused.
TEST_F(ObjectConversions, ObjectReaderTestsTheType) {
    TestSprite* sprite = make<TestSprite>();
    TestAction* action = make<TestAction>();
    setGlobalObject("sprite", sprite, "cc.Sprite");
    setGlobalObject("action", action, "cc.Action");
    // tolua.inherit makes the plain table stand in for the sprite, so the reader must look through
    // it.
    run("linked = {} tolua.inherit(linked, sprite)");
    TestNode* gone = make<TestNode>();
    setGlobalObject("gone", gone, "cc.Node");
    ASSERT_EQ(toluafix_forget_object(L, gone->_luaID), 0);  // the box now holds no object
    struct Case {
        const char* expr;
        bool accepted;
        TestNode* expected;
    } cases[] = {
        {"sprite", true, sprite}, {"nil", true, nullptr},     {"linked", true, sprite},
        {"gone", true, nullptr},  {"action", false, nullptr}, {"5", false, nullptr},
        {"{}", false, nullptr},
    };
    for (const Case& c : cases) {
        // 0x1 marks the output so a refused read can be shown to leave it unwritten; the marker is
        // only compared, never dereferenced.
        TestNode* out = reinterpret_cast<TestNode*>(0x1);
        EXPECT_EQ(readValue(c.expr, [&](lua_State* S,
                                        int i) { return luaval_to_object(S, i, "cc.Node", &out); }),
                  c.accepted)
            << c.expr;
        if (c.accepted)
            EXPECT_EQ(out, c.expected) << c.expr;
        else
            EXPECT_EQ(out, reinterpret_cast<TestNode*>(0x1)) << c.expr;
    }
    StackBalance balance(L);
    TestNode* out = nullptr;
    // Index 3 is past the top of the stack here, so nothing is read and the call fails.
    EXPECT_FALSE(luaval_to_object(L, 3, "cc.Node", &out));  // absent argument
}

// The vector holds three elements, because the null push is dropped. The unregistered one has no
// Lua type and is left out, so the table is {sprite, action} with no hole at index 2.
TEST_F(ObjectConversions, VectorWriterSkipsNullAndUnregisteredWithoutGaps) {
    TestSprite* sprite = make<TestSprite>();
    TestAction* action = make<TestAction>();
    Vector<Ref*> vec;
    vec.pushBack(sprite);
    vec.pushBack(make<Unregistered>());
    vec.pushBack(nullptr);  // refused by the vector itself
    vec.pushBack(action);
    const unsigned int before = sprite->getReferenceCount();
    writeGlobal("v", [&](lua_State* S) { ccvector_to_luaval(S, vec); });
    // Writing the table must not retain the elements; the count is the same before and after.
    EXPECT_EQ(sprite->getReferenceCount(), before);
    EXPECT_TRUE(
        check("#v == 2 and tolua.type(v[1]) == 'cc.Sprite' and tolua.type(v[2]) == 'cc.Action'"));
    writeGlobal("empty", [&](lua_State* S) { ccvector_to_luaval(S, Vector<TestNode*>()); });
    EXPECT_TRUE(check("next(empty) == nil"));
}

// The reader appends to what the vector already holds and retains each object it adds. Strings,
// numbers and the forgotten box are passed over: {a, 'x', gone, 3, b} adds a and b after the
// existing b.
TEST_F(ObjectConversions, VectorReaderRetainsAndSkipsNonObjects) {
    TestSprite* a = make<TestSprite>();
    TestNode* b = make<TestNode>();
    setGlobalObject("a", a, "cc.Sprite");
    setGlobalObject("b", b, "cc.Node");
    TestNode* gone = make<TestNode>();
    setGlobalObject("gone", gone, "cc.Node");
    ASSERT_EQ(toluafix_forget_object(L, gone->_luaID), 0);  // a detached box is skipped
    Vector<TestNode*> vec;
    vec.pushBack(b);
    ASSERT_TRUE(readValue("{a, 'x', gone, 3, b}",
                          [&](lua_State* S, int i) { return luaval_to_ccvector(S, i, &vec, ""); }));
    ASSERT_EQ(vec.size(), 3u);  // appended, not cleared
    EXPECT_EQ(vec.at(1), a);
    EXPECT_EQ(vec.at(2), b);
    // Two references: the one held since make, and the one the vector's retain added.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_FALSE(
        readValue("5", [&](lua_State* S, int i) { return luaval_to_ccvector(S, i, &vec, ""); }));
}

// Regression: elements of another class reached the engine as the vector's element class.
TEST_F(ObjectConversions, VectorReaderRefusesOtherClasses) {
    // A table with even one element of the wrong class is refused as a whole, and nothing is
    // appended, not even the sprite that would fit. A file handle counts as a wrong class too.
    TestSprite* sprite = make<TestSprite>();
    TestAction* action = make<TestAction>();
    setGlobalObject("sprite", sprite, "cc.Sprite");
    setGlobalObject("action", action, "cc.Action");
    run("foreign = io.stdout");
    Vector<TestNode*> nodes;
    for (const char* expr : {"{sprite, action}", "{foreign}"}) {
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_ccvector(S, i, &nodes, "");
        })) << expr;
        EXPECT_TRUE(nodes.empty()) << "a refused read appends nothing: " << expr;
    }
    Vector<TestSprite*> sprites;
    EXPECT_TRUE(readValue(
        "{sprite}", [&](lua_State* S, int i) { return luaval_to_ccvector(S, i, &sprites, ""); }));
    EXPECT_EQ(sprites.size(), 1u);

    // Arguments (class table, action1, 5, action2) and a non-object userdata.
    lua_settop(L, 0);
    // The stack is now 1 class table, 2 action, 3 the number 5, 4 action. A count of 3 reads
    // indexes 2 to 4, passing over the number and appending two actions.
    for (const char* arg : {"cc.Action", "action", "5", "action"}) push(arg);
    Vector<TestAction*> actions;
    EXPECT_TRUE(luaargs_to_ccvector(L, 3, &actions));
    EXPECT_EQ(actions.size(), 2u);
    // The sprite lands at index 5, so a count of 4 reaches it. The two actions before it are
    // appended, which takes the vector from 2 to 4, and then the read fails.
    push("sprite");
    EXPECT_FALSE(luaargs_to_ccvector(L, 4, &actions));
    EXPECT_EQ(actions.size(), 4u);  // what came before the refused argument stays
    // A count of zero fails rather than succeeding with nothing.
    EXPECT_FALSE(luaargs_to_ccvector(L, 0, &actions));
    lua_settop(L, 0);
}

// Map values of an unregistered class are left out, so their key is absent from the Lua table.
TEST_F(ObjectConversions, MapWriterPushesRegisteredValuesByKey) {
    Map<std::string, Ref*> map;
    map.insert("sprite", make<TestSprite>());
    map.insert("hidden", make<Unregistered>());
    writeGlobal("m", [&](lua_State* S) { ccmap_to_luaval(S, map); });
    EXPECT_TRUE(check("tolua.type(m.sprite) == 'cc.Sprite' and m.hidden == nil"));
}

// Reference counting of the engine containers, starting from the one reference make leaves. Each
// vector slot retains, even for a duplicate. A copy retains again, a move transfers without
// retaining, and erasing with the second argument true removes every occurrence.
TEST_F(ObjectConversions, RetainingContainers) {
    TestNode* node = make<TestNode>();
    {
        Vector<TestNode*> a;
        a.pushBack(node);
        a.pushBack(node);
        EXPECT_EQ(node->getReferenceCount(), 3u);
        Vector<TestNode*> copy(a);
        EXPECT_EQ(node->getReferenceCount(), 5u);
        copy.eraseObject(node, true);
        EXPECT_EQ(node->getReferenceCount(), 3u);
        Vector<TestNode*> moved(std::move(a));
        EXPECT_EQ(node->getReferenceCount(), 3u);
        // copy is empty after the erase, so moved's two references are dropped and nothing is
        // added: 3 − 2 = 1.
        moved = copy;  // assigning releases the old elements
        EXPECT_EQ(node->getReferenceCount(), 1u);
        Map<std::string, TestNode*> map;
        map.insert("k", node);
        // A second insert under an existing key adds no reference, so the count goes only from 1
        // to 2.
        map.insert("k", node);
        EXPECT_EQ(node->getReferenceCount(), 2u);
        EXPECT_EQ(map.erase("k"), 1u);
        map.insert("j", node);
    }
    // Leaving the scope releases the map's remaining entry "j", returning to the reference from
    // make.
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

}  // namespace
