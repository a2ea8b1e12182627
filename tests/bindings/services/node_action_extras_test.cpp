// The node's additional transform and quaternion rotation, "cc.Spawn:create", the animate's
// current frame and the orbit camera's spherical coordinates.

#include "tests/bindings/services/services_rows.h"

#include "2d/Node.h"

namespace bindings_test {
namespace {

// Adds a way to reach the native node behind a Lua global, so tests can check what the bindings
// stored.
class NodeActionExtras : public ServicesFixture {
protected:
    // Reads the global as a userdata block whose first word is the native pointer. lua_touserdata
    // yields null when the global is no userdata, and the function then answers null.
    cocos2d::Node* global_node(const char* name) {
        StackBalance balance(L);
        lua_getglobal(L, name);
        auto* block = static_cast<void* const*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return block ? static_cast<cocos2d::Node*>(*block) : nullptr;
    }
};

// Each row gives a label, a script, and the text the script should yield, either its return value
// or the error line.
TEST_F(NodeActionExtras, AdditionalTransformTakesAffineOrMatrix) {
    // With position 10, 20 and the affine a 2, d 3, tx 1, ty 2, the translation m[13], m[14] reads
    // 11, 22. The offsets add, and the affine's scale does not touch the node's position. m[1] and
    // m[6] are the scale entries, and the setter returns the node itself.
    check_rows({
        {"affine is applied after the node's own transform",
         "local n = cc.Node:create(); n:setPosition(10, 20);"
         " local r = n:setAdditionalTransform({a = 2, b = 0, c = 0, d = 3, tx = 1, ty = 2});"
         " local m = n:getNodeToParentTransform(); return tostring(r == n) .. ':' .. m[1] .. ',' "
         ".. m[6] .. ',' .. m[13] .. ',' .. m[14]",
         "true:2,3,11,22"},
        {"sixteen numbers are a matrix",
         "local n = cc.Node:create(); local t = {1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,0,1};"
         " local r = n:setAdditionalTransform(t); local m = n:getNodeToParentTransform(); return "
         "tostring(r == n) .. ':' .. m[13] .. ',' .. m[14]",
         "true:5,6"},
        {"four numbers are no transform", "cc.Node:create():setAdditionalTransform({1, 0, 0, 1})",
         "cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
        {"an affine key missing is no transform",
         "cc.Node:create():setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 0})",
         "cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
        {"a number is no transform", "cc.Node:create():setAdditionalTransform(3)",
         "cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
        {"setAdditionalTransform count", "cc.Node:create():setAdditionalTransform()",
         "cc.Node:setAdditionalTransform has wrong number of arguments: 0, was expecting 1 \n"},
        {"setAdditionalTransform without a node", "cc.Node.setAdditionalTransform(nil, {})",
         "invalid arguments in function 'lua_cocos2dx_Node_setAdditionalTransform'"},
    });
}

// The quaternion (0, 0, 0.6, 0.8) has length 1, since 0.36 + 0.64 = 1. The setter answers the node
// it was called on.
TEST_F(NodeActionExtras, RotationQuatIsStored) {
    ASSERT_EQ(eval("node = cc.Node:create(); return node:setRotationQuat({x = 0, y = 0, z = 0.6, w "
                   "= 0.8}) == node"),
              "true");
    // Reads the stored rotation from the native node itself rather than through a binding getter.
    const cocos2d::Quaternion& q = global_node("node")->getRotationQuat();
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    check_rows({
        {"a number is no quaternion", "cc.Node:create():setRotationQuat(1)",
         "cc.Node:setRotationQuat has wrong number of arguments: 1, was expecting 1 \n"},
        {"setRotationQuat count", "cc.Node:create():setRotationQuat({}, {})",
         "cc.Node:setRotationQuat has wrong number of arguments: 2, was expecting 1 \n"},
    });
    EXPECT_FLOAT_EQ(global_node("node")->getRotationQuat().w, 0.8f);  // failed calls change nothing
}

// A spawn lasts as long as its longest action: 1 and 2 give 2, and 0.5 and 1.5 give 1.5. Arguments
// that are no action, such as nil or strings, are skipped, and when none remain create answers
// nil.
TEST_F(NodeActionExtras, SpawnTakesArgumentsOrAnArray) {
    check_rows({
        {"arguments, nil skipped",
         "local s = cc.Spawn:create(cc.DelayTime:create(1), nil, cc.DelayTime:create(2));"
         " return tolua.type(s) .. ':' .. s:getDuration()",
         "cc.Spawn:2"},
        {"array, strings skipped",
         "return cc.Spawn:create({cc.DelayTime:create(0.5), 'x', "
         "cc.DelayTime:create(1.5)}):getDuration()",
         "1.5"},
        {"one action", "return cc.Spawn:create(cc.DelayTime:create(0.25)):getDuration()", "0.25"},
        {"no action at all gives nil", "return cc.Spawn:create('x', 4)", "nil"},
        {"Spawn count", "cc.Spawn:create()",
         "cc.Spawn:create has wrong number of arguments: 0, was expecting 1\n"},
    });
}

TEST_F(NodeActionExtras, SpawnRunsItsActionsTogether) {
    // The spawn runs on the running scene itself. Over 0.02 seconds it moves the scene 10 to the
    // right and scales it to 2.
    ASSERT_EQ(run("scene = cc.Scene:create(); cc.Director:getInstance():runWithScene(scene)\n"
                  "scene:runAction(cc.Spawn:create(cc.MoveBy:create(0.02, {x = 10, y = 0}), "
                  "cc.ScaleTo:create(0.02, 2)))"),
              "");
    // Both parts have ended after these frames, so the final values, 10 and 2, are read back
    // together.
    frames(4);
    EXPECT_EQ(eval("return scene:getPositionX() .. ',' .. scene:getScale()"), "10,2");
}

TEST_F(NodeActionExtras, AnimateReportsItsCurrentFrame) {
    // Three frames at a delay of 10 per unit keep the first frame on screen well past the two
    // frames run below. The global animate is retained here and released at the end.
    ASSERT_EQ(run("local frames = {}\n"
                  "for i = 1, 3 do frames[i] = cc.SpriteFrame:create('f' .. i, {x = 0, y = 0, "
                  "width = 2, height = 2}) end\n"
                  "animate = cc.Animate:create(cc.Animation:createWithSpriteFrames(frames, 10))\n"
                  "animate:retain()\n"
                  "before = animate:getCurrentFrameIndex()\n"
                  "sprite = cc.Sprite:create()\n"
                  "local scene = cc.Scene:create(); scene:addChild(sprite); "
                  "cc.Director:getInstance():runWithScene(scene)\n"
                  "sprite:runAction(animate)"),
              "");
    frames(2);
    // 0 before the first frame shows, as while it shows.
    EXPECT_EQ(eval("return before .. ',' .. animate:getCurrentFrameIndex()"), "0,0");
    check_rows({
        {"getCurrentFrameIndex count", "animate:getCurrentFrameIndex(1)",
         "cc.Animate:getCurrentFrameIndex has wrong number of arguments: 1, was expecting 0 \n"},
    });
    // Balances the retain made before the animate ran.
    ASSERT_EQ(run("animate:release()"), "");
}

// The orbit keeps its eye at a radius scaled down by FLT_EPSILON (2^-23), so that the view turns
// the node without moving it; the radius it reads from the eye is scaled back up.
TEST_F(NodeActionExtras, OrbitCameraGivesSphericalCoordinates) {
    // The radius read back divides the eye's distance from the center by FLT_EPSILON: 10 gives
    // 83886080, and (4, 5) is 5 from center (1, 1), giving 41943040. An eye in the plane has z
    // angle π/2, 1.5708, and x angle 0.9273 for offset (3, 4) or π − 0.9273 = 2.2143 for (−3, 4).
    // Radius 10 plus 2, z angle 30 plus 30 and x angle 45 less 15 end at 12, 1.0472 and 0.5236
    // radians. NaN from 0 / 0 leaves the eye at (3, 0, 4).
    check_rows({
        {"eye on the z axis",
         "local o = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0); o:setEye({x = 0, y = 0, z = 10});"
         " local r, z, a = o:sphericalRadius(7, 8, 9); return r .. ',' .. z .. ',' .. a",
         "83886080,0,0"},
        {"the eye of a new orbit",
         "local r, z, a = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0):sphericalRadius(0, 0, 0);"
         " return r .. ',' .. z .. ',' .. a",
         "1,0,0"},
        {"where an orbit ends",
         "local o = cc.OrbitCamera:create(1, 10, 2, 30, 30, 45, -15);"
         " local m, n = cc.ActionManager:new(), cc.Node:create(); m:addAction(o, n, false);"
         " m:update(0); m:update(1); local r, z, a = o:sphericalRadius(0, 0, 0);"
         " return string.format('%.3f,%.4f,%.4f', r, z, a)",
         "12.000,1.0472,0.5236"},
        {"an orbit without a radius and angles keeps its eye",
         "local o = cc.OrbitCamera:create(1, 0 / 0, 0, 0 / 0, 0, 0 / 0, 0);"
         " o:setEye({x = 3, y = 0, z = 4});"
         " local m, n = cc.ActionManager:new(), cc.Node:create(); m:addAction(o, n, false);"
         " m:update(0); m:update(0.5); local e = o:getEye();"
         " return string.format('%.4f,%.4f,%.4f', e.x, e.y, e.z)",
         "3.0000,0.0000,4.0000"},
        {"eye in the plane, x positive",
         "local o = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0); o:setCenter({x = 1, y = 1, z = "
         "0}); o:setEye({x = 4, y = 5, z = 0});"
         " local r, z, a = o:sphericalRadius(0, 0, 0); return string.format('%.4f,%.4f,%.4f', r, "
         "z, a)",
         "41943040.0000,1.5708,0.9273"},
        {"eye in the plane, x negative",
         "local o = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0); o:setEye({x = -3, y = 4, z = 0});"
         " local r, z, a = o:sphericalRadius(0, 0, 0); return string.format('%.4f,%.4f,%.4f', r, "
         "z, a)",
         "41943040.0000,1.5708,2.2143"},
        {"sphericalRadius count",
         "cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0):sphericalRadius(1, 2)",
         "cc.OrbitCamera:sphericalRadius has wrong number of arguments: 2, was expecting 3 \n"},
        {"sphericalRadius reads numbers",
         "cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0):sphericalRadius(1, 2, {})",
         "invalid arguments in function 'lua_cocos2dx_OrbitCamera_sphericalRadius'"},
        {"sphericalRadius on another action",
         "cc.OrbitCamera.sphericalRadius(cc.DelayTime:create(1), 0, 0, 0)",
         "invalid arguments in function 'lua_cocos2dx_OrbitCamera_sphericalRadius'"},
    });
}

}  // namespace
}  // namespace bindings_test
