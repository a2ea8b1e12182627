// One box per engine object, retyped to the most specific type; boxes detach when objects die.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"
#include "host/tolua/box_slots.h"
#include "host/tolua/loose_boxes.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_internal.h"

namespace host_test {
namespace {

using cocos2d::Node;
using cocos2d::Sprite;

class Identity : public LuaFixture {};

TEST_F(Identity, SameObjectGivesOneBoxRetypedToMostSpecificType) {
    StackBalance balance(L);
    Node* sprite = Sprite::create();
    // Pushed as a plain node first (no row for its class yet), then under its own type.
    lua_type_by_rtti_name.erase(lua_rtti_key_of<Sprite>());
    push_node(L, sprite, "cc.Node");
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Node");
    lua_pop(L, 2);
    tolua_push_object(L, sprite, "cc.Sprite");
    push_node(L, sprite, "cc.Node");  // a base type keeps the more specific one
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Sprite");
    lua_pop(L, 3);  // with the pushed type name
    lua_register_type_rows<Sprite>("Sprite", "cc.Sprite");
}

TEST_F(Identity, DynamicClassRowTypesThePush) {
    StackBalance balance(L);
    Sprite* sprite = Sprite::create();
    push_node(L, sprite, "cc.Ref");
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Sprite");
    lua_pop(L, 2);  // box and type name
    EXPECT_EQ(sprite->_luaID, static_cast<int>(sprite->_ID));
}

// Only the engine's own boxes may carry a type's metatable: bindings read any value with one as a
// box holding a native address, so a proxy, a file or a light userdata given one would crash the
// first member call.
TEST_F(Identity, DebugSetmetatableGivesTypeMetatablesOnlyToBoxes) {
    StackBalance balance(L);
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "light");
    Node* node = Node::create();
    push_node(L, node);
    lua_setglobal(L, "n");
    ASSERT_EQ(run(L, R"(
        local mt = getmetatable(n)
        for i, value in ipairs({newproxy(false), newproxy(true), io.stdout, light}) do
            local before = getmetatable(value)
            local ok, err = pcall(debug.setmetatable, value, mt)
            assert(not ok, i)
            assert(err:find("debug.setmetatable: the metatable of 'cc.Node' can only be given to an " ..
                            "object of that kind made by the engine", 1, true), err)
            assert(getmetatable(value) == before, i)
        end
        -- Other metatables still go anywhere, and a box may change type and back.
        local proxy = newproxy(false)
        debug.setmetatable(proxy, {})
        debug.setmetatable(n, getmetatable(cc.Ref))
        assert(tolua.type(n) == "cc.Ref")
        debug.setmetatable(n, mt)
        assert(tolua.type(n) == "cc.Node")
    )"),
              "");
    lua_pushnil(L);
    lua_setglobal(L, "light");
    lua_pushnil(L);
    lua_setglobal(L, "n");
}

// A repeated push of a rooted object answers its box straight away; it must still see every
// change of the box's type and of the class rows made in between.
TEST_F(Identity, RepeatedPushSeesRetypesAndChangedRows) {
    StackBalance balance(L);
    Node* node = Node::create();
    push_node(L, node);
    lua_setglobal(L, "n");
    ASSERT_EQ(run(L, "debug.setmetatable(n, getmetatable(cc.Ref))"),
              "");  // typed to a base behind our back
    push_node(L, node);
    EXPECT_STREQ(tolua_value_type_name(L, -1),
                 "cc.Node");  // retyped by the push, as for any base type
    lua_pop(L, 2);
    ASSERT_EQ(run(L, "assert(tolua.type(n) == 'cc.Node')"), "");

    Sprite* first = Sprite::create();
    push_node(L, first);
    push_node(L, first);
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Sprite");
    lua_pop(L, 3);
    lua_type_by_rtti_name.set(lua_rtti_key_of<Sprite>(), "cc.Node");  // the row changes
    Sprite* second = Sprite::create();
    push_node(L, second, "cc.Ref");
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Node");
    lua_pop(L, 2);
    lua_type_by_rtti_name.erase(lua_rtti_key_of<Sprite>());  // and goes: the caller's type
    Sprite* third = Sprite::create();
    push_node(L, third, "cc.Ref");
    EXPECT_STREQ(tolua_value_type_name(L, -1), "cc.Ref");
    lua_pop(L, 2);
    lua_register_type_rows<Sprite>("Sprite", "cc.Sprite");
}

TEST_F(Identity, PeerSurvivesRepushAndGoesWithTheObject) {
    StackBalance balance(L);
    Node* node = Node::create();
    node->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    push_node(L, node);
    lua_setglobal(L, "n");
    ASSERT_EQ(run(L, "n.score = 42"), "");
    push_node(L, node);
    lua_setglobal(L, "again");
    EXPECT_EQ(run(L, "assert(again == n and again.score == 42 and tolua.getpeer(n).score == 42)"),
              "");

    node->release();  // the engine destroys it: the box a script holds reads as null, without peer
    EXPECT_EQ(run(L, "assert(tolua.isnull(n) and n.score == nil and tolua.getpeer(n) == nil)"), "");
    Node* other = Node::create();
    push_node(L, other);
    lua_getglobal(L, "n");
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

TEST_F(Identity, NewBoxForAnAddressAfterItsObjectWasForgotten) {
    StackBalance balance(L);
    Node* node = Node::create();
    push_node(L, node);
    const int id = node->_luaID;
    EXPECT_EQ(toluafix_forget_object(L, id), 0);
    EXPECT_TRUE(tolua_arg_object(L, -1, nullptr) == nullptr);
    node->_luaID = 0;
    push_node(L, node);
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(tolua_arg_object(L, -1, nullptr), node);
    lua_pop(L, 2);

    // A plain object that is gone: its box, found in the cache of its type's tree, holds nothing.
    int plain = 0;
    tolua_push_object(L, &plain, "cc.Sprite");
    tolua_forget_plain_object(L, &plain, "cc.Ref");
    EXPECT_TRUE(tolua_arg_object(L, -1, nullptr) == nullptr);
    tolua_push_object(L, &plain, "cc.Sprite");
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(tolua_arg_object(L, -1, nullptr), &plain);
    lua_pop(L, 2);
}

// A repeated push reads the box from the slot the object keeps; a slot that went back to the free
// list and on to another object, a box that left the root, and a state other than the one that
// gave the slot must all lead to the object's own box.
TEST_F(Identity, RepeatedPushFindsItsOwnBoxWhateverItsSlotHoldsNow) {
    StackBalance balance(L);
    Node* first = Node::create();
    push_node(L, first);
    lua_setglobal(L, "first");
    const int id = first->_luaID;
    ASSERT_EQ(toluafix_forget_object(L, id), 0);  // its slot goes back to the free list ...
    Node* second = Node::create();
    push_node(L, second);  // ... and on to the next object
    lua_setglobal(L, "second");
    push_node(L, first);  // a stale slot copy: the object's new box, not the other one's
    EXPECT_EQ(tolua_arg_object(L, -1, nullptr), first);
    lua_getglobal(L, "first");
    EXPECT_FALSE(lua_rawequal(L, -1, -2));  // the forgotten box stays detached
    lua_pop(L, 2);
    push_node(L, second);
    lua_getglobal(L, "second");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);

    // Another state: its own box; the first state's pushes still answer the first box.
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    toluafix_install_tables(other);
    register_test_classes(other);
    push_node(other, second);
    EXPECT_EQ(tolua_arg_object(other, -1, nullptr), second);
    push_node(other, second);
    EXPECT_TRUE(lua_rawequal(other, -1, -2));
    lua_close(other);
    push_node(L, second);
    lua_getglobal(L, "second");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

// A closed state gives no slots: a state made later at its address must not read the objects'
// slot numbers in its own registry before installing tables of its own. Installing a state's
// tables again keeps it giving slots once the first install's leftovers are collected.
TEST_F(Identity, ClosingTheSlotGivingStateEndsItsSlots) {
    lua_State* other = luaL_newstate();
    toluafix_install_tables(other);
    toluafix_install_tables(other);
    lua_gc(other, LUA_GCCOLLECT, 0);
    EXPECT_EQ(tolua_detail::box_slot_state.L, other);
    lua_close(other);
    EXPECT_EQ(tolua_detail::box_slot_state.L, nullptr);
}

// Installing the identity tables of a state again gives the slots of the first install back to the
// registry; an object's copy of its old slot then names whatever the registry keeps there now,
// never taken for the object's box.
TEST_F(Identity, InstallingTheTablesAgainGivesTheirSlotsBack) {
    StackBalance balance(L);
    Node* node = Node::create();
    push_node(L, node);
    const int slot = node->_luaBoxSlot;
    ASSERT_GT(slot, 0);
    toluafix_install_tables(L);
    // The next reference taken in the registry gets the slot: a userdata laid out as the node's
    // box.
    *static_cast<tolua_detail::Box*>(lua_newuserdata(L, sizeof(tolua_detail::Box))) = {
        node, "cc.Node", 0};
    EXPECT_EQ(luaL_ref(L, LUA_REGISTRYINDEX), slot);
    push_node(L, node);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
    luaL_unref(L, LUA_REGISTRYINDEX, slot);
}

// A box that its script owns leaves the root and its slot: once the script drops it, it is
// collected and releases the object.
TEST_F(Identity, OwnedBoxLeavesItsSlotAndIsCollected) {
    StackBalance balance(L);
    Node* node = new Node();
    push_node(L, node);  // rooted, with a slot
    lua_pop(L, 1);
    tolua_push_box_owned_object(L, node, "cc.Node");
    push_node(L, node);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
    node->release();  // the box's reference is the last one
    const std::size_t before = cocos2d::Ref::getLiveObjectCount();
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(cocos2d::Ref::getLiveObjectCount(), before - 1);
}

// The collector of a class whose box owns a reference releases the object.
int release_box_reference(lua_State* L) {
    if (auto* object = static_cast<cocos2d::Ref*>(tolua_arg_object(L, 1, nullptr)))
        object->release();
    return 0;
}

// A box that owns its object's reference is the box of an engine object while scripts count
// references on it, none included: once the script gave the reference back, its collection
// releases nothing more, even for a class whose collector releases.
TEST_F(Identity, OwnedBoxGivesBackOnlyTheReferencesScriptsStillCount) {
    StackBalance balance(L);
    luaL_getmetatable(L, "cc.Node");
    lua_pushliteral(L, ".collector");
    tolua_push_collector_entry(L, release_box_reference);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    Node* node = new Node();
    node->retain();
    tolua_push_box_owned_object(L, node, "cc.Node");
    EXPECT_EQ(tolua_engine_object(L, -1), node);
    EXPECT_EQ(node->getReferenceCount(), 3u);
    EXPECT_TRUE(tolua_script_release(L, node));
    EXPECT_FALSE(tolua_script_release(L, node));
    EXPECT_EQ(tolua_engine_object(L, -1), node);
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    node->release();
    node->release();
}

// A node once held by nothing but its paused actions is an ordinary node again once it is held
// again, or once its loose box went while something else kept the node: a box a script owns
// later gives its reference back when it is collected.
TEST_F(Identity, NodeOnceHeldLooselyGivesBackTheReferenceOfItsOwnedBox) {
    StackBalance balance(L);
    Node* node = new Node();
    for (const bool boxCollectedWhileLoose : {false, true}) {
        push_node(L, node);
        tolua_loosen_root(L, node);
        if (boxCollectedWhileLoose) {
            lua_pop(L, 1);
            lua_gc(L, LUA_GCCOLLECT, 0);
            push_node(L, node);
        } else {
            tolua_tighten_root(L, node);
        }
        lua_setglobal(L, "n");
        ASSERT_EQ(run(L, "assert(tolua.takeownership(n)); n = nil"), "");
        EXPECT_EQ(node->getReferenceCount(), 2u);
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(node->getReferenceCount(), 1u) << boxCollectedWhileLoose;
    }
    node->release();
}

// A node destroyed while held loosely leaves no record: the next node made at its address is
// collected as any other.
TEST_F(Identity, NodeDestroyedWhileHeldLooselyLeavesNothingToTheNextAtItsAddress) {
    StackBalance balance(L);
    void* storage = ::operator new(sizeof(Node));
    Node* first = new (storage) Node();
    push_node(L, first);
    tolua_loosen_root(L, first);
    lua_pop(L, 1);
    first->~Node();
    Node* second = new (storage) Node();
    tolua_push_box_owned_object(L, second, "cc.Node");
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->~Node();
    ::operator delete(storage);
}

// The collector takes a box whose finalizer is pending out of its type's box cache first, so an
// object destroyed in that window cannot detach the box; a new object made at the same address
// then gets a box of its own. The old box's finalizer must leave the new object alone: the
// reference its box owns, and its record as a node held loosely (only by actions).
class PendingBox : public Identity {
protected:
    // Makes an object with an owned box, takes the box out of the cache as the collector does,
    // destroys the object and makes `second` in its memory with an owned box of its own; the old
    // box stays on the stack at `stale`, the new one above it.
    void SetUp() override {
        Identity::SetUp();
        storage = ::operator new(sizeof(Node));
        Node* first = new (storage) Node();
        tolua_push_box_owned_object(L, first, "cc.Node");
        stale = lua_gettop(L);
        ASSERT_TRUE(lua_getmetatable(L, stale));
        tolua_detail::push_type_cache(L, -1);
        lua_pushlightuserdata(L, first);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 2);
        first->~Node();
        second = new (storage) Node();
        ASSERT_EQ(static_cast<void*>(second), storage);
        tolua_push_box_owned_object(L, second, "cc.Node");
        ASSERT_EQ(second->getReferenceCount(), 2u);
    }
    void finalize_stale() {
        ASSERT_TRUE(luaL_getmetafield(L, stale, "__gc"));
        lua_pushvalue(L, stale);
        lua_call(L, 1, 0);
    }
    // Drops both boxes and the object, keeping the counts sound whatever the finalizer did.
    void TearDown() override {
        if (second->getReferenceCount() == 1) second->retain();
        lua_settop(L, stale - 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(second->getReferenceCount(), 1u);
        second->release();
        Identity::TearDown();
    }
    void* storage = nullptr;
    Node* second = nullptr;
    int stale = 0;
};

TEST_F(PendingBox, FinalizerLeavesTheReferenceTheNextObjectsBoxOwns) {
    finalize_stale();
    EXPECT_EQ(second->getReferenceCount(), 2u);
}

TEST_F(PendingBox, FinalizerLeavesTheNextNodeHeldLoosely) {
    const int fresh = lua_gettop(L);
    lua_pushvalue(L, fresh);
    tolua_root_add(L, static_cast<cocos2d::Ref*>(second));  // rooted, as a pushed node is
    tolua_loosen_root(L, second);
    finalize_stale();
    tolua_tighten_root(L, second);  // the loose record takes the box back into the root
    tolua_detail::push_runtime_table(L, tolua_detail::kValueRoot);
    tolua_detail::rawget_pointer(L, -1, static_cast<cocos2d::Ref*>(second));
    EXPECT_TRUE(lua_rawequal(L, -1, fresh));
    lua_pop(L, 2);
    tolua_root_remove(L, static_cast<cocos2d::Ref*>(second));
}

// Object ids are 32-bit and wrap round in a long session: a new object may get the id of one that
// scripts still hold, or 0. Each must still get a script id of its own, so that the death of one
// detaches its own box and never another object's.
TEST_F(Identity, WrappedObjectIdsStillGiveEachObjectItsOwnScriptId) {
    StackBalance balance(L);
    Node* older = Node::create();
    Node* newer = Node::create();
    Node* zero = Node::create();
    for (Node* node : {older, newer, zero}) node->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    push_node(L, older);
    lua_setglobal(L, "older");
    newer->_ID = older->_ID;
    push_node(L, newer);
    lua_setglobal(L, "newer");
    zero->_ID = 0;
    push_node(L, zero);
    lua_setglobal(L, "zero");
    EXPECT_NE(newer->_luaID, older->_luaID);
    EXPECT_NE(zero->_luaID, 0);
    EXPECT_EQ(older->_luaID, static_cast<int>(older->_ID));

    older->release();
    EXPECT_EQ(run(L, "assert(tolua.isnull(older) and not tolua.isnull(newer))"), "");
    zero->release();
    EXPECT_EQ(run(L, "assert(tolua.isnull(zero) and not tolua.isnull(newer))"), "");
    newer->release();
    EXPECT_EQ(run(L, "assert(tolua.isnull(newer))"), "");
    ASSERT_EQ(run(L, "older, newer, zero = nil"), "");
}

TEST_F(Identity, ForgetAnswers) {
    StackBalance balance(L);
    EXPECT_EQ(toluafix_forget_object(L, 0), -1);
    EXPECT_EQ(toluafix_forget_object(L, 987654), -2);
}

TEST_F(Identity, NullAndUndeclaredTypesPushNil) {
    StackBalance balance(L);
    int slot = 0;
    EXPECT_EQ(toluafix_push_ref_object(L, 1, &slot, nullptr, "cc.Node"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    Node* node = Node::create();
    EXPECT_EQ(toluafix_push_ref_object(L, 1, nullptr, node, "cc.Node"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    tolua_push_object(L, node, "cc.PointArray");
    EXPECT_TRUE(lua_isnil(L, -1));
    tolua_push_object(L, node, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 4);
}

}  // namespace
}  // namespace host_test
