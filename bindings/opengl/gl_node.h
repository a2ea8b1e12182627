#pragma once
// A node whose drawing is a script function: each frame it queues one command; when the
// renderer runs it, the node's GL draw handler (kind 20) gets the node's model-view transform
// (16 numbers) and the draw flags, and draws through "gl" and "cc.DrawPrimitives".

#include <lua.hpp>

#include <cstdint>

#include "2d/Node.h"
#include "math/Mat4.h"
#include "renderer/CCCustomCommand.h"

class GLNode : public cocos2d::Node {
public:
    ~GLNode() override = default;
    // Visited by the director: queues the command with the transform of this frame.
    void draw() override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void onDraw(const cocos2d::Mat4& transform, uint32_t flags);

private:
    cocos2d::CustomCommand _customCommand;
};

// Adds "cc.GLNode" (with "create" and "setShaderProgram") into the module table that is current.
void register_gl_node_class(lua_State* L);
