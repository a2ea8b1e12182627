// The proxy's control callbacks by event mask, on a control read from the document fixture: each
// set bit from 0 to 8 gets its own handler id, so replacing one kind leaves the others working.
#include <gtest/gtest.h>

#include "extensions/Control.h"
#include "tests/bindings/binding_fixture.h"

namespace {

using bindings_test::HostFixture;

class ProxyCallbacks : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_EQ(run(R"(
            proxy = cc.CCBProxy:create(); proxy:retain()
            reader = proxy:createCCBReader(); reader:retain()
            root = proxy:readCCBFromFile("fixtures/menu_scene.json", reader, true); root:retain()
            button = root:getChildByName("press")
            hits = {}
            function record(name) return function(control, events)
                assert(control == button, "the control comes first")
                hits[#hits + 1] = name .. events
            end end
        )"),
                  "");
        lua_getglobal(L, "button");
        auto* ref = static_cast<cocos2d::Ref*>(tolua_arg_object(L, -1, nullptr));
        lua_pop(L, 1);
        button = dynamic_cast<cocos2d::extension::Control*>(ref);
        ASSERT_NE(button, nullptr);
    }

    void TearDown() override {
        EXPECT_EQ(run("root:release(); reader:release(); proxy:release()"), "");
        HostFixture::TearDown();
    }

    // Sends the events and answers what the handlers recorded, as one text.
    std::string send(int events) {
        EXPECT_EQ(run("hits = {}"), "");
        button->sendActionsForControlEvents(events);
        return eval("return table.concat(hits, ' ')");
    }

    cocos2d::extension::Control* button = nullptr;
};

TEST_F(ProxyCallbacks, EachSetBitOfTheMaskGetsTheHandler) {
    ASSERT_EQ(run("proxy:setCallback(button, record('a'), 3)"), "");
    EXPECT_EQ(send(1), "a1");
    EXPECT_EQ(send(2), "a2");
    EXPECT_EQ(send(3), "a3 a3");  // one call per bit that has a handler
    EXPECT_EQ(send(4), "");
}

TEST_F(ProxyCallbacks, ReplacingOneKindLeavesTheOtherWorking) {
    ASSERT_EQ(run("proxy:setCallback(button, record('a'), 3)"), "");
    ASSERT_EQ(run("proxy:setCallback(button, record('b'), 1)"), "");
    EXPECT_EQ(send(1), "b1");
    EXPECT_EQ(send(2), "a2");
    // Dropping the second kind too: its own id goes, the replacement stays.
    ASSERT_EQ(run("ScriptHandlerMgr:getInstance():unregisterScriptHandler(button, 8)"), "");
    EXPECT_EQ(send(3), "b3");
}

TEST_F(ProxyCallbacks, MaskDefaultsAndIgnoredBits) {
    ASSERT_EQ(run("proxy:setCallback(button, record('d'))"), "");  // default mask 1
    EXPECT_EQ(send(1), "d1");
    EXPECT_EQ(send(2), "");
    ASSERT_EQ(run("proxy:setCallback(button, record('z'), 0)"), "");  // nothing registered
    EXPECT_EQ(send(1), "d1");
    ASSERT_EQ(run("proxy:setCallback(button, record('h'), 512 + 256)"), "");  // bit 9 ignored
    EXPECT_EQ(send(256), "h256");
    EXPECT_EQ(send(512), "");
}

}  // namespace
