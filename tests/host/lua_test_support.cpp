/*
 * Builds the Lua state that the host's tests share and takes it down again. SetUp opens the
 * standard libraries, installs the identity tables and registers the test classes, then sets a
 * script engine. The test classes are cc.Ref, cc.Node and cc.Sprite, whose functions are C
 * callbacks over real engine nodes. That engine detaches a node's box when the node dies, so
 * scripts holding it see a null object. TearDown empties the autorelease pool while the engine and
 * the state still exist, so nodes that die in that clear can still reach forgetScriptObject.
 */
#include "lua_test_support.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"

namespace host_test {

namespace {

int node_create(lua_State* L) {
    push_node(L, cocos2d::Node::create());
    return 1;
}

int sprite_create(lua_State* L) {
    push_node(L, cocos2d::Sprite::create(), "cc.Sprite");
    return 1;
}

// Argument 1 passes the cc.Node check for cc.Sprite boxes too, through the class chain. A box
// whose object was detached passes the check but answers null, hence the second error naming the
// caller.
cocos2d::Node* self_node(lua_State* L, const char* function) {
    tolua_failure err{};
    if (!tolua_check_object(L, 1, "cc.Node", 0, &err)) {
        tolua_raise_error(L, "#ferror in function 'node'.", &err);
    }
    auto* node = static_cast<cocos2d::Node*>(tolua_arg_object(L, 1, nullptr));
    if (!node) {
        luaL_error(L, "invalid 'cobj' in function '%s'", function);
    }
    return node;
}

int node_add_child(lua_State* L) {
    cocos2d::Node* node = self_node(L, "addChild");
    tolua_failure err{};
    // The tag may be left out; tolua_arg_double then answers -1.
    if (!tolua_check_object(L, 2, "cc.Node", 0, &err) || !tolua_check_number(L, 3, 1, &err)) {
        tolua_raise_error(L, "#ferror in function 'addChild'.", &err);
    }
    auto* child = static_cast<cocos2d::Node*>(tolua_arg_object(L, 2, nullptr));
    node->addChild(child, 0, static_cast<int>(tolua_arg_double(L, 3, -1)));
    // Drops the child and tag so that self is the one result, letting calls chain.
    lua_settop(L, 1);
    return 1;
}

int node_get_child_by_tag(lua_State* L) {
    cocos2d::Node* node = self_node(L, "getChildByTag");
    cocos2d::Node* child = node->getChildByTag(static_cast<int>(luaL_checknumber(L, 2)));
    // An unknown tag answers nil rather than a box.
    if (child) {
        push_node(L, child);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int node_get_tag(lua_State* L) {
    lua_pushinteger(L, self_node(L, "getTag")->getTag());
    return 1;
}

}  // namespace

void register_test_classes(lua_State* L) {
    tolua_install_runtime(L);
    for (const char* type : {"cc.Ref", "cc.Node", "cc.Sprite"}) {
        tolua_declare_type(L, type);
    }
    // The globals table is the parent of module "cc" and is popped again at the end.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    tolua_declare_class(L, "Ref", "cc.Ref", "", nullptr);
    tolua_declare_class(L, "Node", "cc.Node", "cc.Ref", nullptr);
    // Functions added between enter and leave land in the Node class table, which Sprite reaches
    // as its base.
    tolua_enter_module(L, "Node");
    tolua_add_function(L, "create", node_create);
    tolua_add_function(L, "addChild", node_add_child);
    tolua_add_function(L, "getChildByTag", node_get_child_by_tag);
    tolua_add_function(L, "getTag", node_get_tag);
    tolua_leave_module(L);
    tolua_declare_class(L, "Sprite", "cc.Sprite", "cc.Node", nullptr);
    tolua_enter_module(L, "Sprite");
    tolua_add_function(L, "create", sprite_create);
    tolua_leave_module(L);
    tolua_leave_module(L);
    lua_pop(L, 1);
    // Rows map each engine class name to its Lua type name for lookups made outside this
    // registration.
    lua_register_type_rows<cocos2d::Node>("Node", "cc.Node");
    lua_register_type_rows<cocos2d::Sprite>("Sprite", "cc.Sprite");
}

std::string run(lua_State* L, const char* code) {
    return test_support::run_chunk(L, code, LUA_MULTRET);
}

namespace {

// Detaches boxes when engine objects die, as the script engine does.
class ForgettingEngine : public cocos2d::ScriptEngineProtocol {
public:
    explicit ForgettingEngine(lua_State* L) : _L(L) {}
    void forgetScriptObject(cocos2d::Ref* object) override {
        toluafix_forget_object(_L, object->_luaID);
    }

private:
    lua_State* _L;
};

}  // namespace

void LuaFixture::SetUp() {
    L = luaL_newstate();
    luaL_openlibs(L);
    toluafix_install_tables(L);
    register_test_classes(L);
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(new ForgettingEngine(L));
}

void LuaFixture::TearDown() {
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    lua_close(L);
}

}  // namespace host_test
