// Sprite sheets: the "{{x,y},{w,h}}" rectangles, points and sizes of a sheet read number by number.

#include <gtest/gtest.h>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"

namespace {

using cocos2d::Rect;
using cocos2d::SpriteFrameCache;

// The frame rectangle a sheet of format 2 gives for the "frame" text.
Rect frameRectOf(const std::string& frame) {
    auto* texture = new cocos2d::Texture2D();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFileContent(
        "<plist "
        "version=\"1.0\"><dict><key>frames</key><dict><key>f</key><dict><key>frame</key><string>" +
            frame +
            "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</"
            "integer></dict></dict></plist>",
        texture);
    texture->release();
    const cocos2d::SpriteFrame* made = cache->getSpriteFrameByName("f");
    return made ? made->getRect() : Rect(-1, -1, -1, -1);
}

TEST(SpriteFrameText, RectanglesReadNumberByNumber) {
    const std::string dashes(800000, '-');
    const std::string digits(800000, '7');
    struct Case {
        std::string text;
        Rect rect;
    } cases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{ {-1.5 , +2e1} , {.25,4.} }", Rect(-1.5f, 20, 0.25f, 4)},
        {"{{1}}", Rect(1, 0, 0, 0)},
        {"{{a,b},{c,d}}", Rect(0, 0, 0, 0)},
        {"{{1e99,2},{3,-1e99}}", Rect(0, 2, 3, 0)},
        {"{{1,2},{3,4},{5,6}}", Rect(1, 2, 3, 4)},
        {"{{+-.5,--2},{3,4}}", Rect(-0.5f, -2, 3, 4)},
        // Long texts: every character is looked at once (they once took quadratic time).
        {"{{" + dashes + "1,2},{3,4}}", Rect(-1, 2, 3, 4)},
        {"{{" + digits + ",2},{3,4}}", Rect(0, 2, 3, 4)},
        {"{{1,2},{3,4}}" + dashes, Rect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const Rect r = frameRectOf(c.text);
        EXPECT_EQ(r.origin.x, c.rect.origin.x);
        EXPECT_EQ(r.origin.y, c.rect.origin.y);
        EXPECT_EQ(r.size.width, c.rect.size.width);
        EXPECT_EQ(r.size.height, c.rect.size.height);
    }
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

}  // namespace
