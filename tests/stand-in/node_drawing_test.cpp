// Each node kind drawn through the renderer on the headless context: a small scene rendered into
// a 32 x 32 target, its pixels compared with the colours worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/ClippingRectangleNode.h"
#include "2d/DrawNode.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/Layer.h"
#include "2d/MotionStreak.h"
#include "2d/ParticleSystem.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "editor/armature/Armature.h"
#include "editor/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "render_fixture.h"

namespace cocos2d {
namespace {

using render_fixture::Pixel;

class NodeDrawingTest : public render_fixture::SceneTest {
protected:
    // A probe: (x, y from the bottom) and the colour expected there.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    static void expectProbes(Image* image, const std::vector<Probe>& probes,
                             const std::string& what) {
        for (const Probe& p : probes)
            expectNear(at(image, p.x, 31 - p.y), p.expected,
                       what + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // How many pixels match the predicate.
    static int count(Image* image, const std::function<bool(const Pixel&)>& match) {
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) n += match(at(image, x, y)) ? 1 : 0;
        return n;
    }
    // A PNG of columns of 8-pixel items in these colours, written in the writable folder.
    static std::string writeStrip(const std::string& name, const std::vector<Pixel>& items) {
        const int w = 8 * static_cast<int>(items.size()), h = 8;
        std::vector<unsigned char> data;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                    data.push_back(static_cast<unsigned char>(items[x / 8][k]));
        auto* image = new Image();
        image->initWithRawData(data.data(), w, h, 4);
        const std::string path = FileUtils::getInstance()->getWritablePath() + name;
        EXPECT_TRUE(image->saveToFile(path, false));
        image->release();
        return path;
    }

    const Pixel black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255},
        blue{0, 0, 255, 255};
};

// An armature bone's key frames as drawn: a 16 x 4 white bar at (16, 16) turns a quarter clockwise
// and tints red over ten frames: half-way it lies diagonal in pink.
TEST_F(NodeDrawingTest, ArmatureKeyFramesTurnAndTintTheirBone) {
    using namespace cocostudio;
    const Pixel clear{0, 0, 0, 0}, white{255, 255, 255, 255}, pink{255, 128, 128, 255};
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture(white, 16), Rect(0, 0, 16, 4)), "armature_bar");
    auto* bone = BoneData::create();
    bone->name = "bar";
    bone->x = bone->y = 16;
    auto* display = SpriteDisplayData::create();
    display->displayName = "armature_bar";
    bone->addDisplayData(display);
    auto* skeleton = ArmatureData::create();
    skeleton->name = "turning";
    skeleton->addBoneData(bone);
    auto* track = MovementBoneData::create();
    track->name = "bar";
    track->duration = 10;
    for (const auto& [index, turn, green] : {std::tuple{0, 0.0f, 255}, {10, 1.5707963f, 0}}) {
        FrameData* frame = FrameData::create();
        frame->frameID = index;
        frame->skewX = turn;
        frame->skewY = -turn;
        frame->isUseColorInfo = true;
        frame->g = frame->b = green;
        track->addFrameData(frame);
    }
    auto* movement = MovementData::create();
    movement->name = "turn";
    movement->duration = 10;
    movement->loop = false;
    movement->addMovementBoneData(track);
    auto* animation = AnimationData::create();
    animation->name = "turning";
    animation->addMovement(movement);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    manager->addArmatureData("turning", skeleton);
    manager->addAnimationData("turning", animation);
    Armature* armature = Armature::create("turning");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("turn");

    const struct {
        int frame;
        Pixel centre, above, right;
    } cases[] = {
        {0, white, clear, white},
        {5, pink, clear, clear},
    };
    for (const auto& c : cases) {
        armature->getAnimation()->gotoAndPause(c.frame);
        Image* image = render({armature}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        const std::string what = "frame " + std::to_string(c.frame);
        expectProbes(image, {{16, 16, c.centre}, {16, 22, c.above}, {22, 16, c.right}}, what);
        image->release();
    }
    manager->removeArmatureData("turning");
    manager->removeAnimationData("turning");
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("armature_bar");
}

// Sprites of a batch in one draw call, a hidden one left out, a nested one in its parent's place.
TEST_F(NodeDrawingTest, SpriteBatchNodeDrawsItsSpritesInOneCall) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture(red, 8));
    Sprite* left = Sprite::createWithTexture(batch->getTexture());
    left->setPosition(8, 8);
    Sprite* hidden = Sprite::createWithTexture(batch->getTexture());
    hidden->setPosition(24, 8);
    hidden->setVisible(false);
    Sprite* parent = Sprite::createWithTexture(batch->getTexture());
    parent->setPosition(8, 24);
    Sprite* nested = Sprite::createWithTexture(batch->getTexture());
    nested->setPosition(20, 4);  // (8, 24) - (4, 4) + (20, 4): centred at (24, 24)
    parent->addChild(nested);
    for (Sprite* s : {left, hidden, parent}) batch->addChild(s);
    renderer->resetStats();
    Image* image = render({batch}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 12u);
    expectProbes(image, {{8, 8, red}, {24, 8, black}, {8, 24, red}, {24, 24, red}, {16, 16, black}},
                 "batch");
    image->release();
}

TEST_F(NodeDrawingTest, ColourAndGradientLayers) {
    const struct {
        const char* what;
        std::function<Node*()> make;
        std::vector<Probe> probes;
    } cases[] = {
        {"colour layer",
         [] {
             LayerColor* l = LayerColor::create(Color4B(0, 0, 255, 255), 16, 8);
             l->setPosition(8, 8);
             return l;
         },
         {{12, 12, {0, 0, 255, 255}}, {12, 20, {0, 0, 0, 255}}, {4, 12, {0, 0, 0, 255}}}},
        {"half-opaque colour layer",
         [] { return LayerColor::create(Color4B(255, 0, 0, 128), 32, 32); },
         {{16, 16, {128, 0, 0, 255}}}},
        {"gradient, red at the top to blue at the bottom",
         [] { return LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)); },
         {{16, 31, {251, 0, 4, 255}}, {16, 0, {4, 0, 251, 255}}, {16, 16, {131, 0, 124, 255}}}},
        {"gradient along x",
         [] {
             LayerGradient* g =
                 LayerGradient::create(Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 255), Vec2(1, 0));
             g->setContentSize(Size(32, 32));
             return g;
         },
         {{0, 16, {0, 251, 0, 255}}, {31, 16, {0, 4, 0, 255}}}},
    };
    for (const auto& c : cases) {
        Node* layer = c.make();
        if (auto* g = dynamic_cast<LayerGradient*>(layer)) g->setContentSize(Size(32, 32));
        Image* image = render({layer}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        image->release();
    }
}

// A FreeType label: its glyphs come from the font's page texture, in the text colour, with an
// outline round them or a shadow beside them. The full block glyph covers its cell.
TEST_F(NodeDrawingTest, LabelGlyphsWithOutlineAndShadow) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    auto isRed = [](const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto isGreen = [](const Pixel& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; };
    auto isBlue = [](const Pixel& p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; };
    const struct {
        const char* what;
        int outline;
        bool shadow;
        int minGreen, minBlue;
    } cases[] = {
        {"plain", 0, false, 0, 0},
        {"outline", 2, false, 20, 0},
        {"shadow", 0, true, 0, 10},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithTTF(
            TTFConfig(font, 16, GlyphCollection::DYNAMIC, nullptr, false, c.outline), "\u2588");
        ASSERT_NE(label, nullptr) << c.what;
        label->setTextColor(Color4B(255, 0, 0, 255));
        if (c.outline) label->enableOutline(Color4B(0, 255, 0, 255), c.outline);
        if (c.shadow) label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4));
        label->setPosition(16, 16);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        // The label is placed by its middle: the block covers the target's centre.
        expectNear(at(image, 16, 16), red, std::string(c.what) + ": the block's middle");
        EXPECT_GT(count(image, isRed), 30) << c.what;
        if (c.minGreen) EXPECT_GE(count(image, isGreen), c.minGreen) << c.what;
        if (!c.minGreen) EXPECT_EQ(count(image, isGreen), 0) << c.what;
        if (c.minBlue) EXPECT_GE(count(image, isBlue), c.minBlue) << c.what;
        if (!c.minBlue) EXPECT_EQ(count(image, isBlue), 0) << c.what;
        // The page texture holds the glyph's coverage.
        Texture2D* page = label->getFontAtlas()->getTexture(0);
        int covered = 0;
        for (size_t i = 3; i < page->getPixels().size(); i += 4)
            covered += page->getPixels()[i] > 0;
        EXPECT_GT(covered, 30) << c.what;
        image->release();
    }
}

// The quad of a glyph shows only its coverage: the empty corner of an "L" keeps the background,
// for the first label of a font as for the others.
TEST_F(NodeDrawingTest, LabelGlyphQuadsShowOnlyTheirCoverage) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    for (int size : {21, 22}) {  // fresh atlases: each label is its font's first
        Label* label = Label::createWithTTF("L", font, static_cast<float>(size));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
        label->setPosition(16, 16);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (at(image, x, y)[0] > 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GT(right - left, 4) << size;
        ASSERT_GT(bottom - top, 8) << size;
        expectNear(at(image, right, top), black, "the L's empty corner");
        EXPECT_GT(at(image, left + 1, bottom)[0], 128) << "the L's corner stroke";
        image->release();
    }
}

// Character map items: a label atlas shows the item of each character, tinted by its colour.
TEST_F(NodeDrawingTest, LabelAtlasItems) {
    const std::string map = writeStrip("node_drawing_charmap.png", {red, green, blue});
    LabelAtlas* label = LabelAtlas::create("20", map, 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(4, 4);  // "2" (blue) then "0" (red), from (4, 4)
    Image* image = render({label}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{8, 8, blue}, {16, 8, red}, {24, 8, black}}, "label atlas");
    image->release();
    label->setColor(Color3B(0, 0, 0));
    image = render({label}, {0, 0, 1, 1});
    expectProbes(image, {{8, 8, black}}, "label atlas tinted black");
    image->release();
    std::remove(map.c_str());
}

TEST_F(NodeDrawingTest, ParticlesMotionStreakAndProgressTimers) {
    const struct {
        const char* what;
        std::function<Node*(Texture2D*)> make;
        std::vector<Probe> probes;
    } cases[] = {
        {"one particle",
         [](Texture2D* white) {
             ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
             p->setTexture(white);
             p->setPositionType(ParticleSystem::GROUPED);
             p->setStartSize(8);
             p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
             p->setStartColor(Color4F(1, 0, 0, 1));
             p->setEndColor(Color4F(1, 0, 0, 1));
             p->setLife(10);
             p->setPosition(16, 16);
             p->addParticle();
             return p;
         },
         {{16, 16, {255, 0, 0, 255}}, {18, 18, {255, 0, 0, 255}}, {22, 16, {0, 0, 0, 255}}}},
        {"motion streak",
         [](Texture2D*) {
             MotionStreak* s = MotionStreak::create(1, 1, 6, Color3B(0, 255, 0), nullptr);
             for (int x = 4; x <= 28; x += 8) {
                 s->setPosition(static_cast<float>(x), 16);
                 s->update(0.001f);
             }
             return s;
         },
         {{16, 16, {0, 255, 0, 255}}, {16, 18, {0, 255, 0, 255}}, {16, 24, {0, 0, 0, 255}}}},
        {"radial timer at a quarter",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setScale(1);
             t->setPercentage(25);
             t->setPosition(16, 16);
             return t;
         },
         // The quarter from twelve to three o'clock: the upper right.
         {{20, 20, {255, 255, 255, 255}},
          {12, 20, {0, 0, 0, 255}},
          {12, 12, {0, 0, 0, 255}},
          {20, 12, {0, 0, 0, 255}}}},
        {"radial timer at three quarters, reversed",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setReverseDirection(true);
             t->setPercentage(75);
             t->setPosition(16, 16);
             return t;
         },
         {{20, 20, {0, 0, 0, 255}},
          {12, 20, {255, 255, 255, 255}},
          {12, 12, {255, 255, 255, 255}},
          {20, 12, {255, 255, 255, 255}}}},
        {"bar timer from the left, half way",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setType(ProgressTimer::BAR);
             t->setMidpoint(Vec2(0, 0.5f));
             t->setBarChangeRate(Vec2(1, 0));
             t->setPercentage(50);
             t->setPosition(16, 16);
             return t;
         },
         {{10, 10, {255, 255, 255, 255}}, {18, 22, {0, 0, 0, 255}}}},
    };
    Texture2D* white = texture({255, 255, 255, 255}, 16);
    for (const auto& c : cases) {
        Image* image = render({c.make(white)}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        image->release();
    }
}

// A red layer over the whole target clipped by a stencil square on the left half (or outside
// it, inverted), and by a clipping rectangle.
TEST_F(NodeDrawingTest, ClippingByStencilAndScissor) {
    const Pixel r = red, k = black;
    const struct {
        const char* what;
        int kind;  // 0 stencil, 1 inverted stencil, 2 rectangle, 3 stencil without alpha pixels
        std::vector<Probe> probes;
    } cases[] = {
        {"stencil", 0, {{8, 16, r}, {24, 16, k}}},
        {"inverted stencil", 1, {{8, 16, k}, {24, 16, r}}},
        {"clipping rectangle", 2, {{8, 16, r}, {24, 16, k}}},
        {"alpha threshold", 3, {{4, 16, r}, {12, 16, k}, {24, 16, k}}},
    };
    for (const auto& c : cases) {
        Node* clipper = nullptr;
        if (c.kind == 2) {
            clipper = ClippingRectangleNode::create(Rect(0, 0, 16, 32));
        } else if (c.kind == 3) {
            // A sprite stencil whose right half is transparent: only its left half clips.
            Texture2D* half = textureOfColumns(16, [](int x) {
                return Pixel{255, 255, 255, x < 8 ? 255 : 0};
            });
            Sprite* stencil = Sprite::createWithTexture(half);
            stencil->setPosition(8, 16);
            auto* node = ClippingNode::create(stencil);
            node->setAlphaThreshold(0.5f);
            clipper = node;
        } else {
            DrawNode* stencil = DrawNode::create();
            stencil->drawSolidRect(Vec2(0, 0), Vec2(16, 32), Color4F(1, 1, 1, 1));
            auto* node = ClippingNode::create(stencil);
            node->setInverted(c.kind == 1);
            clipper = node;
        }
        clipper->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
        Image* image = render({clipper}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        image->release();
        // Nothing stays clipped after the node.
        LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 32, 32);
        image = render({clipper, after}, {0, 0, 0, 1});
        expectProbes(image, {{8, 16, blue}, {24, 16, blue}}, std::string(c.what) + ", after");
        image->release();
    }
}

// A 2 x 2 map of 8 x 8 tiles: ids 1 (red) and 2 (green) drawn from the ids, a tile had as a sprite
// drawn where the sprite is.
TEST_F(NodeDrawingTest, TMXLayerTiles) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = writeStrip("node_drawing_tiles.png", {red, green});
    const std::string tmx =
        "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" "
        "height=\"2\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" "
        "tilewidth=\"8\" tileheight=\"8\"><image source=\"node_drawing_tiles.png\" width=\"16\" "
        "height=\"8\"/></tileset><layer name=\"ground\" width=\"2\" height=\"2\"><data "
        "encoding=\"csv\">1,2,\n2,0</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(tmx, folder);
    ASSERT_NE(map, nullptr);
    map->setPosition(8, 8);  // the map spans (8, 8) to (24, 24); row 0 is the top one
    Image* image = render({map}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{12, 20, red}, {20, 20, green}, {12, 12, green}, {20, 12, black}},
                 "tiles from their ids");
    image->release();
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    Sprite* tile = layer->getTileAt(Vec2(0, 0));
    ASSERT_NE(tile, nullptr);
    tile->setPosition(8, 0);  // moved onto the empty tile
    image = render({map}, {0, 0, 0, 1});
    expectProbes(image, {{12, 20, black}, {20, 12, red}, {12, 12, green}}, "a tile sprite moved");
    image->release();
    std::remove(tiles.c_str());
}

}  // namespace
}  // namespace cocos2d
