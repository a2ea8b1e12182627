#pragma once
// Helpers of the sprite rows (sprites.lua): bones, which have no Lua type (their results are nil
// and their arguments take nil only); and the registrations of the module's hand-written part.

#include <lua.hpp>

#include "3d/Animation3D.h"
#include "3d/BillBoard.h"
#include "3d/Mesh.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "host/conversions/LuaBasicConversions.h"
#include "renderer/Texture2D.h"

namespace rows::three_d {

// Pushes nil for a bone (no Lua type names bones); answers 1.
int push_bone(lua_State* L, cocos2d::Bone3D* bone);
// cc.Skeleton3D:getBoneIndex(bone): only nil reads as a bone (index -1).
int bone_index(lua_State* L, cocos2d::Skeleton3D* skeleton, const char* c_name);
// cc.AttachNode:create(bone): only nil reads as a bone.
int create_attach_node(lua_State* L, const char* c_name);

void register_sprite_entries(lua_State* L);

}  // namespace rows::three_d

int lua_cocos2dx_3d_register_manual(lua_State* L);
int lua_cocos2dx_3d_register_geometry(lua_State* L);
