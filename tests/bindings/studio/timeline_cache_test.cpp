// A box of the timeline cache kept across destroyInstance holds no object: its methods refuse it
// instead of reaching the deleted cache, and a box of the new cache works.
#include <gtest/gtest.h>

#include "editor/timeline/ActionTimelineCache.h"
#include "tests/bindings/binding_fixture.h"

namespace {

using bindings_test::HostFixture;
using cocostudio::timeline::ActionTimelineCache;

class TimelineCacheBox : public HostFixture {
protected:
    // Sets the global `name` to a plain box of the cache, as scripts receive it.
    void boxAs(const char* name, ActionTimelineCache* cache) {
        tolua_push_object(L, cache, "ccs.ActionTimelineCache");
        lua_setglobal(L, name);
    }
};

TEST_F(TimelineCacheBox, ABoxKeptAcrossDestroyInstanceIsRefused) {
    boxAs("cache", ActionTimelineCache::getInstance());
    EXPECT_EQ(eval("return cache:purge() == cache"), "true");
    EXPECT_EQ(eval("return ccs.ActionTimelineCache:destroyInstance() == ccs.ActionTimelineCache"),
              "true");
    EXPECT_NE(run("cache:purge()").find("lua_cocos2dx_studio_ActionTimelineCache_purge"),
              std::string::npos);
    EXPECT_NE(run("cache:loadAnimationActionWithFile('a.json')").find("invalid arguments"),
              std::string::npos);
    boxAs("fresh", ActionTimelineCache::getInstance());
    EXPECT_EQ(eval("return fresh:loadAnimationActionWithContent('a.json', "
                   "'{\"action\": {\"duration\": 4}}'):getDuration()"),
              "4");
    ActionTimelineCache::destroyInstance();
}

}  // namespace
