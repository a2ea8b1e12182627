#pragma once
// Helpers of the reader rows (reader.lua): of their computed calls, and the proxy class
// "cc.CCBProxy" with the hand-written registrations of manual/reader.cpp.
#include <lua.hpp>

#include "2d/Layer.h"
#include "base/Value.h"
#include "bindings/support/binding_support.h"
#include "scene-builder/CCBReader.h"

namespace rows::scene_builder {

// An engine value vector as an array table; one result.
inline int push_values(lua_State* L, const cocos2d::ValueVector& values) {
    valuevector_to_luaval(L, values);
    return 1;
}

// setBaseValue: the value at index 2 read as an engine value; false when it does not read.
inline bool set_base_value(lua_State* L, cocosbuilder::CCBAnimationManager* self,
                           cocos2d::Node* node, const std::string& name) {
    cocos2d::Value value;
    if (!luaval_to_value(L, 2, &value,
                         "lua_cocos2dx_cocosbuilder_CCBAnimationManager_setBaseValue"))
        return false;
    self->setBaseValue(value, node, name);
    return true;
}

}  // namespace rows::scene_builder

// The layer through which scripts load scene-builder documents: it makes readers, reads a document
// with itself as the owner, names the Lua type of a node of the tree, and binds menu items and
// controls to script handlers.
class CCBProxy : public cocos2d::Layer {
public:
    static CCBProxy* create();
    CCBProxy() = default;
    ~CCBProxy() override;

    cocosbuilder::CCBReader* createCCBReader();
    // The tree of the file, or null for no reader, no or an empty file name, or a file the reader
    // cannot read.
    cocos2d::Node* readCCBFromFile(const char* pszFileName, cocosbuilder::CCBReader* pCCBReader,
                                   bool bSetOwner = false);
    // The Lua type under which a script treats the node ("No Support" for other kinds; null for
    // no node).
    const char* getNodeTypeName(cocos2d::Node* pNode);
    // A menu item gets the handler for its activation; a control gets a handler for each event bit
    // 0 to 8 set in controlEvents. The first kind takes the handler id itself and every further
    // kind a copy of it, so each kind owns the id it holds. The proxy owns the handle it is given:
    // when no kind takes it (another node, no node, no event bit) it is released. Handle 0 (no
    // function) takes the earlier handler of each kind named away, as a registration would.
    void setCallback(cocos2d::Node* node, int handle, int controlEvents = 0);
};

// "cc.CCBProxy" and the functions it adds to "cc.CCBReader" and "cc.CCBAnimationManager".
int lua_cocos2dx_cocosbuilder_register_manual(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBProxy_register(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBReader_extend(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBAnimationManager_extend(lua_State* L);
