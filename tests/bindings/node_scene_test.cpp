// A scene driven over frames: scripts build a node tree under a running scene, run actions on
// it, and read back positions, scales, angles and opacities after the director's frames, with
// one box per object across getChildren, getParent and every other getter.

#include "binding_fixture.h"

#include "2d/Scene.h"
#include "host/conversions/LuaBasicConversions.h"

namespace bindings_test {
namespace {

class NodeScene : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The director's runWithScene: the scene enters and stays alive.
        scene = cocos2d::Scene::create();
        scene->retain();
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        StackBalance balance(L);
        object_to_luaval(L, "cc.Node", scene);
        lua_setglobal(L, "scene");
    }
    void TearDown() override {
        scene->onExit();
        scene->cleanup();
        scene->release();
        HostFixture::TearDown();
    }
    cocos2d::Scene* scene = nullptr;
};

TEST_F(NodeScene, ActionsMoveTheTreeOverFrames) {
    ASSERT_EQ(run(R"(
        mover, scaler, spinner, fader = cc.Node:create(), cc.Node:create(), cc.Node:create(), cc.Node:create()
        scene:addChild(mover, 1, 10)
        scene:addChild(scaler, 0, "scaler")
        mover:addChild(spinner)
        scene:addChild(fader)
        mover:setPosition(10, 20)
        mover:runAction(cc.MoveTo:create(1, {x = 110, y = 70}))
        scaler:runAction(cc.ScaleTo:create(0.5, 2, 3))
        spinner:runAction(cc.RepeatForever:create(cc.RotateBy:create(1, 90)))
        fader:runAction(cc.Repeat:create(cc.FadeTo:create(0.25, 0), 2))
        half = mover:runAction(cc.MoveBy:create(2, {x = 0, y = 0}))
    )"),
              "");
    frames(31);  // the first frame starts the actions, 30 frames make half a second
    EXPECT_EQ(eval("return string.format('%.1f %.1f', mover:getPositionX(), mover:getPositionY())"),
              "60.0 45.0");
    EXPECT_EQ(eval("return string.format('%.2f %.2f', scaler:getScaleX(), scaler:getScaleY())"),
              "2.00 3.00");
    EXPECT_EQ(eval("return scaler:getNumberOfRunningActions()"), "0");
    EXPECT_EQ(eval("return string.format('%.1f', spinner:getRotation())"), "45.0");
    frames(30);
    EXPECT_EQ(eval("return string.format('%.1f %.1f', mover:getPositionX(), mover:getPositionY())"),
              "110.0 70.0");
    EXPECT_EQ(eval("return string.format('%.1f', spinner:getRotation())"), "90.0");
    EXPECT_EQ(eval("return fader:getOpacity() .. ' ' .. fader:getNumberOfRunningActions()"), "0 0");
    frames(2);  // the move to has ended (its elapsed time may fall a rounding short of 1 above)
    EXPECT_EQ(eval("return tolua.type(half) .. ' ' .. mover:getNumberOfRunningActions()"),
              "cc.MoveBy 1");
}

TEST_F(NodeScene, OneBoxPerObjectAcrossTheTree) {
    EXPECT_EQ(eval(R"(
        local a, b = cc.Node:create(), cc.Node:create()
        a:setTag(7)
        scene:addChild(a, 5)
        scene:addChild(b, -1)
        local kids = scene:getChildren()  -- after the scene's default camera
        return tostring(kids[2] == a and kids[3] == b) .. ' ' .. tostring(a:getParent() == scene) .. ' ' ..
               tolua.type(a:getParent()) .. ' ' .. tostring(scene:getChildByTag(7) == a) .. ' ' ..
               tostring(a:getScene() == scene)
    )"),
              "true true cc.Scene true true");
    // Children keep their order of arrival until sorted; sorting is by local z order (the
    // default camera's is 0).
    EXPECT_EQ(eval("scene:sortAllChildren(); local k = scene:getChildren(); return "
                   "k[1]:getLocalZOrder() .. ' ' .. k[2]:getLocalZOrder() .. ' ' .. "
                   "k[3]:getLocalZOrder()"),
              "-1 0 5");
}

TEST_F(NodeScene, ScriptsHearTheLifeCycleOfTheirNodes) {
    ASSERT_EQ(run(R"(
        heard = {}
        local function listen(node, name)
          ScriptHandlerMgr:getInstance():registerScriptHandler(node, function(event)
            heard[#heard + 1] = name .. ':' .. event
          end, 0)
        end
        parent, child = cc.Node:create(), cc.Node:create()
        listen(parent, 'parent'); listen(child, 'child')
        parent:addChild(child)
        scene:addChild(parent)
    )"),
              "");
    EXPECT_EQ(eval("return table.concat(heard, ' ')"),
              "child:enter parent:enter child:enterTransitionFinish parent:enterTransitionFinish");
    ASSERT_EQ(run("heard = {}; parent:removeFromParent()"), "");
    EXPECT_EQ(eval("return table.concat(heard, ' ')"),
              "child:exitTransitionStart parent:exitTransitionStart child:exit parent:exit "
              "parent:cleanup child:cleanup");
}

TEST_F(NodeScene, RemovalStopsActionsOnlyWithCleanup) {
    ASSERT_EQ(run(R"(
        kept, dropped = cc.Node:create(), cc.Node:create()
        kept:retain(); dropped:retain()
        scene:addChild(kept); scene:addChild(dropped)
        kept:runAction(cc.MoveBy:create(1, {x = 60, y = 0}))
        dropped:runAction(cc.MoveBy:create(1, {x = 60, y = 0}))
        kept:removeFromParent(false)
        dropped:removeFromParent()
    )"),
              "");
    EXPECT_EQ(eval("return kept:getNumberOfRunningActions() .. ' ' .. "
                   "dropped:getNumberOfRunningActions()"),
              "1 0");
    EXPECT_EQ(eval("return tostring(kept:isRunning()) .. ' ' .. tostring(kept:getParent())"),
              "false nil");
    // Back in the running tree, the kept action resumes.
    ASSERT_EQ(run("scene:addChild(kept)"), "");
    frames(31);
    EXPECT_EQ(eval("return string.format('%.0f', kept:getPositionX())"), "30");
    ASSERT_EQ(run("kept:release(); dropped:release()"), "");
}

}  // namespace
}  // namespace bindings_test
