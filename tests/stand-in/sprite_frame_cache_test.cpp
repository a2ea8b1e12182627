// Sprite sheets: the "{{x,y},{w,h}}" rectangles, points and sizes of a sheet read number by number.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "image_fixture.h"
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

// A sheet of format 3 whose frame "hero.png" is also named "hero-alias.png" and "hero-old.png".
const char kAliasedSheet[] =
    "<plist version=\"1.0\"><dict><key>frames</key><dict>"
    "<key>hero.png</key><dict>"
    "<key>aliases</key><array><string>hero-alias.png</string><string>hero-old.png</string></array>"
    "<key>spriteSize</key><string>{4,6}</string>"
    "<key>textureRect</key><string>{{1,2},{4,6}}</string>"
    "</dict>"
    "<key>other.png</key><dict><key>textureRect</key><string>{{0,0},{2,2}}</string></dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>";

// Aliases find their frame, and removing by an alias removes the frame it names.
TEST(SpriteFrameAliases, FindAndRemoveTheirFrame) {
    auto* texture = new cocos2d::Texture2D();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFileContent(kAliasedSheet, texture);
    cocos2d::SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getRect(), Rect(1, 2, 4, 6));
    EXPECT_EQ(cache->getSpriteFrameByName("hero-alias.png"), hero);
    EXPECT_EQ(cache->getSpriteFrameByName("hero-old.png"), hero);
    EXPECT_EQ(cache->getFrameCount(), 2u);

    cache->removeSpriteFrameByName("hero-old.png");
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("hero-alias.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("other.png"), nullptr);

    cache->removeSpriteFrames();
    texture->release();
}

// A sheet one of whose frames was removed by name loads that frame again when it is added again.
TEST(SpriteFrameAliases, ASheetMissingAFrameLoadsAgain) {
    const auto plist = std::filesystem::temp_directory_path() /
                       ("frames-" + std::to_string(::getpid()) + ".plist");
    std::ofstream(plist) << kAliasedSheet;
    auto* texture = new cocos2d::Texture2D();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(plist.string(), texture);
    ASSERT_NE(cache->getSpriteFrameByName("hero.png"), nullptr);
    cache->removeSpriteFrameByName("hero.png");
    cache->addSpriteFramesWithFile(plist.string(), texture);
    EXPECT_NE(cache->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("hero-alias.png"), nullptr);
    cache->removeSpriteFrames();
    texture->release();
    std::filesystem::remove(plist);
}

// A sheet whose texture does not load adds no frames (the engine's sprites of its frame names
// are then nil, not blank), and loads once the texture is there.
TEST(SpriteFrameCacheSheets, ASheetWithoutItsTextureAddsNoFrames) {
    const auto base = std::filesystem::temp_directory_path() /
                      ("frames-" + std::to_string(::getpid()) + "-untextured");
    const std::string plist = base.string() + ".plist", png = base.string() + ".png";
    std::ofstream(plist) << kAliasedSheet;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(plist);
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), nullptr);
    cache->addSpriteFramesWithFile(plist, png);
    EXPECT_EQ(cache->getFrameCount(), 0u);

    image_fixture::writePng(png, 8, 8);
    cache->addSpriteFramesWithFile(plist);
    cocos2d::SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getTexture(), nullptr);
    EXPECT_EQ(hero->getTexture()->getPixelsWide(), 8);
    cache->removeSpriteFrames();
    cocos2d::Director::destroyInstance();
    image_fixture::drain();
    std::filesystem::remove(plist);
    std::filesystem::remove(png);
}

}  // namespace
