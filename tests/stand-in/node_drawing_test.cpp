// Each node kind drawn through the renderer on the headless context: a small scene rendered into
// a 32 x 32 target, its pixels compared with the colours worked out by hand.

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/ClippingRectangleNode.h"
#include "2d/DrawNode.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/LabelBMFont.h"
#include "2d/LabelTTF.h"
#include "2d/Layer.h"
#include "2d/MotionStreak.h"
#include "2d/ParticleData.h"
#include "2d/ParticleSystem.h"
#include "renderer/TextureAtlas.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "editor/armature/Armature.h"
#include "experimental/TMXLayer.h"
#include "experimental/TMXTiledMap.h"
#include "editor/armature/ArmatureDataManager.h"
#include "editor/components/Components.h"
#include "platform/FileUtils.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"
#include "scene-builder/CCBReader.h"
#include "render_fixture.h"
#include "../support/deflate_text.h"

namespace cocos2d {
namespace {

using render_fixture::Pixel;

class NodeDrawingTest : public render_fixture::SceneTest {
protected:
    // A one-layer ("ground") orthogonal TMX map of columns x rows tiles of tileW x tileH, its ids
    // as CSV, from one tileset of setW x setH tiles in the image (imageW x imageH pixels; an
    // imageW of 0 leaves the image's size unsaid, as older map files do).
    struct TileMapText {
        int columns, rows, tileW, tileH;
        std::string image;
        int imageW, imageH;
        std::string ids;
        int setW = 0, setH = 0;  // 0: the map's tile size
    };
    static std::string tmxText(const TileMapText& m) {
        const auto q = [](auto v) { return "\"" + std::to_string(v) + "\""; };
        const int setW = m.setW ? m.setW : m.tileW, setH = m.setH ? m.setH : m.tileH;
        return "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=" +
               q(m.columns) + " height=" + q(m.rows) + " tilewidth=" + q(m.tileW) +
               " tileheight=" + q(m.tileH) +
               "><tileset firstgid=\"1\" name=\"t\" tilewidth=" + q(setW) +
               " tileheight=" + q(setH) + "><image source=\"" + m.image + "\"" +
               (m.imageW ? " width=" + q(m.imageW) + " height=" + q(m.imageH) : "") +
               "/></tileset><layer name=\"ground\" width=" + q(m.columns) + " height=" + q(m.rows) +
               "><data encoding=\"csv\">" + m.ids + "</data></layer></map>";
    }
    // How many pixels match the predicate.
    static int count(Image* image, const std::function<bool(const Pixel&)>& match) {
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) n += match(at(image, x, y)) ? 1 : 0;
        return n;
    }
    // An emitter of one half-transparent green particle of 8 x 8 at (16, 16), not yet emitted.
    static ParticleSystemQuad* halfGreenEmitter(const BlendFunc& blend) {
        ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
        p->setPositionType(ParticleSystem::GROUPED);
        p->setStartSize(8);
        p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        p->setStartColor(Color4F(0, 1, 0, 0.5f));
        p->setEndColor(Color4F(0, 1, 0, 0.5f));
        p->setLife(10);
        p->setPosition(16, 16);
        p->setBlendFunc(blend);
        return p;
    }

    const Pixel black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255},
        blue{0, 0, 255, 255};
};

// An armature bone's key frames as drawn: a 16 x 4 white bar centred at (16, 16) turns a quarter
// clockwise and tints red over ten frames: half-way it lies diagonal in pink, at frame 9 nearly
// upright and nearly red.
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
        {9, {255, 26, 26, 255}, {255, 26, 26, 255}, clear},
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

// A child bone follows its parent bone: a 4 x 4 green hand 10 to the right of an arm at (16, 16)
// goes round with the arm as the arm's key frames turn it a quarter clockwise (the hand's one key
// frame keeps its rest pose); the armature finds it where it is drawn and takes its box for its
// offset.
TEST_F(NodeDrawingTest, AChildBoneFollowsItsParentsTurn) {
    using namespace cocostudio;
    const Pixel clear{0, 0, 0, 0};
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture(green, 4), Rect(0, 0, 4, 4)), "armature_hand");
    auto* arm = BoneData::create();
    arm->name = "arm";
    arm->x = arm->y = 16;
    auto* hand = BoneData::create();
    hand->name = "hand";
    hand->parentName = "arm";
    hand->x = 10;
    auto* display = SpriteDisplayData::create();
    display->displayName = "armature_hand";
    hand->addDisplayData(display);
    auto* skeleton = ArmatureData::create();
    skeleton->name = "reaching";
    skeleton->addBoneData(arm);
    skeleton->addBoneData(hand);
    auto* track = MovementBoneData::create();
    track->name = "arm";
    track->duration = 10;
    for (const auto& [index, turn] : {std::pair{0, 0.0f}, {10, 1.5707963f}}) {
        FrameData* frame = FrameData::create();
        frame->frameID = index;
        frame->skewX = turn;
        frame->skewY = -turn;
        track->addFrameData(frame);
    }
    auto* still = MovementBoneData::create();  // the hand's one key frame: its rest pose
    still->name = "hand";
    still->duration = 10;
    still->addFrameData(FrameData::create());
    auto* movement = MovementData::create();
    movement->name = "reach";
    movement->duration = 10;
    movement->loop = false;
    movement->addMovementBoneData(track);
    movement->addMovementBoneData(still);
    auto* animation = AnimationData::create();
    animation->name = "reaching";
    animation->addMovement(movement);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    manager->addArmatureData("reaching", skeleton);
    manager->addAnimationData("reaching", animation);
    Armature* armature = Armature::create("reaching");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("reach");

    const struct {
        int frame;
        Probe there, notThere;
        Vec2 offset;  // minus the lower-left corner of the hand's box
    } cases[] = {
        {0, {26, 16, green}, {23, 9, clear}, {-24, -14}},
        // Turned 45 degrees: 7.07 right and down, its box as wide as its diagonal.
        {5, {23, 9, green}, {26, 16, clear}, {-20.243f, -6.101f}},
    };
    for (const auto& c : cases) {
        armature->getAnimation()->gotoAndPause(c.frame);
        Image* image = render({armature}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        expectProbes(image, {c.there, c.notThere}, "frame " + std::to_string(c.frame));
        image->release();
        // Found where it is drawn.
        EXPECT_EQ(armature->getBoneAtPoint(c.there.x + 0.5f, c.there.y + 0.5f),
                  armature->getBone("hand"));
        EXPECT_EQ(armature->getBoneAtPoint(c.notThere.x + 0.5f, c.notThere.y + 0.5f), nullptr);
        // The offset is the lower-left corner of the hand's box (the arm shows nothing).
        armature->updateOffsetPoint();
        EXPECT_NEAR(armature->getOffsetPoints().x, c.offset.x, 0.01f);
        EXPECT_NEAR(armature->getOffsetPoints().y, c.offset.y, 0.01f);
    }
    manager->removeArmatureData("reaching");
    manager->removeAnimationData("reaching");
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("armature_hand");
}

// A render component shows its node as a child of the node that takes it, until that node lets
// it go: an 8 x 8 red sprite at (8, 8) on an owner at (8, 8) covers (16, 16).
TEST_F(NodeDrawingTest, ARenderComponentShowsItsNodeOnItsOwner) {
    const Pixel clear{0, 0, 0, 0};
    auto* sprite = Sprite::createWithTexture(texture(red, 8));
    sprite->setPosition(8, 8);
    auto* owner = Node::create();
    owner->setPosition(8, 8);
    auto* component = cocostudio::ComRender::create(sprite, "look");
    ASSERT_TRUE(owner->addComponent(component));
    EXPECT_EQ(sprite->getParent(), owner);
    for (const auto& [what, shown] : {std::pair{"taken", true}, {"let go", false}}) {
        Image* image = render({owner}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, shown ? red : clear}, {24, 16, clear}}, what);
        image->release();
        owner->removeComponent("look");
    }
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(component->getNode(), sprite) << "the component still holds its node";
}

// Colour bytes of a scene-builder document beyond 0 to 255 are held to that range, as the key
// frames' are: [300, 128, -40, 999] draws opaque (255, 128, 0), not wrapped to (44, 128, 216, 231).
TEST_F(NodeDrawingTest, SceneBuilderColoursBeyondAByteAreHeldToOne) {
    const Pixel orange{255, 128, 0, 255};
    for (const char* root : {
             R"("class": "LayerColor", "color": [300, 128, -40, 999])",
             R"("class": "LayerGradient", "startColor": [300, 128, -40, 999],
                "endColor": [256, 128, -1, 256])",
         }) {
        auto* reader = new cocosbuilder::CCBReader();
        Node* layer = reader->readNodeGraphFromData(
            std::string(R"({"sequences": [], "root": {)") + root + "}}", nullptr, Size(32, 32));
        reader->release();
        ASSERT_NE(layer, nullptr) << root;
        layer->setContentSize(Size(32, 32));
        Image* image = render({layer}, Color4F(0, 0, 0, 0));
        expectProbes(image, {{4, 4, orange}, {28, 28, orange}}, root);
        if (image) image->release();
    }
}

// A taken render component given another node shows that one in place of the first (red at
// (16, 16) gives way to green at (24, 16)), and takes it away when let go.
TEST_F(NodeDrawingTest, ARenderComponentGivenAnotherNodeShowsThatOne) {
    const Pixel clear{0, 0, 0, 0};
    auto* first = Sprite::createWithTexture(texture(red, 8));
    first->setPosition(8, 8);
    auto* second = Sprite::createWithTexture(texture(green, 8));
    second->setPosition(16, 8);
    auto* owner = Node::create();
    owner->setPosition(8, 8);
    auto* component = cocostudio::ComRender::create(first, "look");
    ASSERT_TRUE(owner->addComponent(component));
    component->setNode(second);
    EXPECT_EQ(first->getParent(), nullptr);
    for (const auto& [what, shown] : {std::pair{"given another", true}, {"let go", false}}) {
        Image* image = render({owner}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, clear}, {24, 16, shown ? green : clear}}, what);
        image->release();
        owner->removeComponent("look");
    }
    EXPECT_EQ(owner->getChildrenCount(), 0u);
}

// A bitmap font of two pages: "A" on the red page, "B" on the green one; each page's letters are
// drawn with that page's texture, one batch per page.
TEST_F(NodeDrawingTest, BitmapFontOfTwoPages) {
    writeStrip("page_red.png", {red});
    writeStrip("page_green.png", {green});
    const std::string fnt = FileUtils::getInstance()->getWritablePath() + "two_pages.fnt";
    FILE* f = std::fopen(fnt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2 packed=0\n"
        "page id=0 file=\"page_red.png\"\n"
        "page id=1 file=\"page_green.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
        "char id=66 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=1 chnl=15\n",
        f);
    std::fclose(f);
    Label* label = Label::createWithBMFont(fnt, "AB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 16);
    label->setPosition(16, 16);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->resetStats();
    Image* image = render({label}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{11, 16, red}, {20, 16, green}, {4, 16, black}, {27, 16, black}},
                 "two pages");
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);
    image->release();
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

// The batch draws the children its sprites take after they joined it, and no longer those
// they let go (which then draw by themselves); a sprite's new z order, set on it or through its
// parent, orders the batch's quads.
TEST_F(NodeDrawingTest, SpriteBatchNodeFollowsItsSpritesChildrenAndZOrders) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture({255, 255, 255, 255}, 8));
    const auto sprite = [&](Color3B colour, float x, float y) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture());
        s->setColor(colour);
        s->setPosition(x, y);
        return s;
    };
    Sprite* parent = sprite(Color3B::RED, 8, 8);
    batch->addChild(parent);
    Sprite* late = sprite(Color3B::GREEN, 20, 20);  // centred at (24, 24)
    parent->addChild(late);
    Sprite* gone = sprite(Color3B::BLUE, 20, 4);  // centred at (24, 8)
    parent->addChild(gone);
    Sprite* under = sprite(Color3B::RED, 4, 20);  // both centred at (8, 24)
    Sprite* over = sprite(Color3B::BLUE, 4, 20);
    parent->addChild(under);
    parent->addChild(over);
    Sprite* first = sprite(Color3B::RED, 24, 40);  // both centred at (24, 40): off the target
    Sprite* second = sprite(Color3B::GREEN, 24, 40);
    batch->addChild(first);
    batch->addChild(second);
    expectDrawn(batch, {{24, 24, green}, {24, 8, blue}, {8, 24, blue}}, "children added late");

    parent->removeChild(gone);
    EXPECT_EQ(gone->getBatchNode(), nullptr);
    under->setLocalZOrder(1);
    first->setLocalZOrder(1);
    first->setPositionY(24);
    second->setPositionY(24);
    first->setPositionX(16);
    second->setPositionX(16);
    expectDrawn(batch, {{24, 8, black}, {8, 24, red}, {16, 24, red}, {24, 24, green}},
                "a child let go, and new z orders");
    expectDrawn(gone, {{20, 4, blue}}, "the child let go, alone at its own position");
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
        {"half-opaque colour layer (its blend by source alpha takes alpha to 0.75 too)",
         [] { return LayerColor::create(Color4B(255, 0, 0, 128), 32, 32); },
         {{16, 16, {128, 0, 0, 191}}}},
        {"half-opaque colour layer added to what lies below (its colour is not premultiplied)",
         [] {
             LayerColor* l = LayerColor::create(Color4B(255, 0, 0, 128), 32, 32);
             l->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
             return l;
         },
         {{16, 16, {255, 0, 0, 255}}}},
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
        {"gradient without a direction: the start colour at the layer's opacity",
         [] {
             return LayerGradient::create(Color4B(255, 0, 0, 64), Color4B(0, 0, 255, 255),
                                          Vec2(0, 0));
         },
         {{16, 16, {255, 0, 0, 255}}}},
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
    // Shadow pixels of a partial alpha: a blurred shadow's fading rim.
    auto isSoftBlue = [](const Pixel& p) {
        return p[2] > 30 && p[2] < 190 && p[0] < 60 && p[1] < 60;
    };
    const struct {
        const char* what;
        int outline;
        bool shadow;
        int minGreen, minBlue;
        bool systemFont = false;
        int blur = 0;
        bool glow = false;
        bool recoloured = false;  // then given another colour by a call without a size
    } cases[] = {
        {"plain", 0, false, 0, 0},
        {"outline", 2, false, 20, 0},
        {"shadow", 0, true, 0, 10},
        {"system font, outline", 2, false, 20, 0, true},
        {"blurred shadow", 0, true, 0, 1, false, 3},
        {"glow", 0, false, 0, 0, false, 0, true},
        {"outline recoloured", 2, false, 0, 20, false, 0, false, true},
    };
    int softUnblurred = -1;
    for (const auto& c : cases) {
        Label* label = c.systemFont
                           ? Label::createWithSystemFont("\u2588", font, 16)
                           : Label::createWithTTF(TTFConfig(font, 16, GlyphCollection::DYNAMIC,
                                                            nullptr, false, c.outline),
                                                  "\u2588");
        ASSERT_NE(label, nullptr) << c.what;
        label->setTextColor(Color4B(255, 0, 0, 255));
        if (c.outline) label->enableOutline(Color4B(0, 255, 0, 255), c.outline);
        if (c.recoloured) label->enableOutline(Color4B(0, 0, 255, 255), 0);
        if (c.shadow) label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4), c.blur);
        if (c.glow) label->enableGlow(Color4B(0, 255, 0, 255));
        label->setPosition(16, 16);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        // The label is placed by its middle: the block covers the target's centre.
        expectNear(at(image, 16, 16), red, std::string(c.what) + ": the block's middle");
        EXPECT_GT(count(image, isRed), 30) << c.what;
        if (c.minGreen) {
            EXPECT_GE(count(image, isGreen), c.minGreen) << c.what;
        }
        if (!c.minGreen) {
            EXPECT_EQ(count(image, isGreen), 0) << c.what;
        }
        if (c.minBlue) {
            EXPECT_GE(count(image, isBlue), c.minBlue) << c.what;
        }
        if (!c.minBlue) {
            EXPECT_EQ(count(image, isBlue), 0) << c.what;
        }
        if (c.shadow && !c.blur) softUnblurred = count(image, isSoftBlue);
        // A glow: a fading halo of its colour round the glyph.
        if (c.glow) {
            EXPECT_GE(count(image, [](const Pixel& p) { return p[1] > 60 && p[0] < 60; }), 20);
        }
        if (c.blur) {
            EXPECT_GT(count(image, isSoftBlue), softUnblurred + 20) << c.what;
        }
        // The page texture holds the glyph's coverage.
        Texture2D* page = label->getFontAtlas()->getTexture(0);
        int covered = 0;
        for (size_t i = 3; i < page->getPixels().size(); i += 4)
            covered += page->getPixels()[i] > 0;
        EXPECT_GT(covered, 30) << c.what;
        image->release();
    }
}

// An outlined label's shadow is cast by its outline: a shadow offset less than the outline's size
// shows beside it (from the glyphs alone it would hide under the outline).
TEST_F(NodeDrawingTest, OutlinedLabelsCastTheirShadowWithTheOutline) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    for (bool systemFont : {false, true}) {
        Label* label = systemFont ? Label::createWithSystemFont("\u2588", font, 12)
                                  : Label::createWithTTF("\u2588", font, 12);
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(255, 0, 0, 255));
        label->enableOutline(Color4B(0, 255, 0, 255), 3);
        label->enableShadow(Color4B(0, 0, 255, 255), Size(2, -2));
        label->setPosition(16, 16);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        const char* what = systemFont ? "system font" : "TrueType";
        EXPECT_GE(count(image, [](const Pixel& p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }),
                  20)
            << what;
        EXPECT_GE(count(image, [](const Pixel& p) { return p[1] > 200 && p[0] < 60; }), 20) << what;
        image->release();
    }
}

// A system-font label draws its outline and shadow inside its box, as its text drawn into a
// texture of its size is: the text is inset by its outline and by a shadow cast up or left, so
// what is drawn starts at the box's left edge (the full block fills its advance).
TEST_F(NodeDrawingTest, SystemFontOutlineAndShadowStayInsideTheLabel) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    const struct {
        const char* what;
        int outline;
        Size shadow;
    } cases[] = {
        {"outline", 3, Size::ZERO},
        {"shadow up and left", 0, Size(-3, 3)},
        {"outline, shadow down and right", 2, Size(3, -3)},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithSystemFont("\u2588", font, 10);
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(255, 0, 0, 255));
        if (c.outline) label->enableOutline(Color4B(0, 255, 0, 255), c.outline);
        if (!c.shadow.equals(Size::ZERO)) label->enableShadow(Color4B(0, 0, 255, 255), c.shadow);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(4, 4);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        // The lit pixels' box, x from the left and y from the bottom.
        int x0 = 32, x1 = -1, y0 = 32, y1 = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel p = at(image, x, 31 - y);
                if (p[0] < 40 && p[1] < 40 && p[2] < 40) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        const Size size = label->getContentSize();
        const int right = 4 + static_cast<int>(size.width) - 1;
        const int top = 4 + static_cast<int>(size.height) - 1;
        EXPECT_EQ(x0, 4) << c.what;
        EXPECT_LE(x1, right) << c.what;
        EXPECT_GE(y0, 4) << c.what;
        EXPECT_LE(y1, top) << c.what;
        image->release();
    }
}

// A texture made from a string holds the text as a system-font label lays it out: a sprite of
// it shows a full block where the glyph is, in white or in a font definition's fill colour, and
// is as large as that label.
TEST_F(NodeDrawingTest, TextureFromAStringShowsItsText) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    FontDefinition red;
    red._fontName = font;
    red._fontSize = 16;
    red._alignment = TextHAlignment::LEFT;
    red._fontFillColor = Color3B(255, 0, 0);
    const struct {
        const char* what;
        bool definition;
        Pixel expected;
    } cases[] = {{"font name form", false, {255, 255, 255, 255}},
                 {"font definition form", true, {255, 0, 0, 255}}};
    for (const auto& c : cases) {
        auto* texture = new Texture2D();
        const bool made = c.definition ? texture->initWithString("\u2588", red)
                                       : texture->initWithString("\u2588", font, 16);
        ASSERT_TRUE(made) << c.what;
        Label* same = Label::createWithSystemFont("\u2588", font, 16);
        EXPECT_EQ(texture->getContentSize().width, same->getContentSize().width) << c.what;
        EXPECT_EQ(texture->getContentSize().height, same->getContentSize().height) << c.what;
        Sprite* sprite = Sprite::createWithTexture(texture);
        texture->release();
        sprite->setPosition(16, 16);
        Image* image = render({sprite}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectNear(at(image, 16, 16), c.expected, std::string(c.what) + ": the block's middle");
        EXPECT_GT(count(image, [&](const Pixel& p) { return p == c.expected; }), 30) << c.what;
        expectNear(at(image, 0, 0), black, std::string(c.what) + ": outside the sprite");
        image->release();
    }
    auto* empty = new Texture2D();
    EXPECT_FALSE(empty->initWithString("", font, 16));
    empty->release();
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

// A letter had as a sprite shows its own colour and opacity over the label's text colour: one
// block tinted blue, one faded out, one left as it was.
TEST_F(NodeDrawingTest, LabelLettersShowTheirOwnColourAndOpacity) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    Label* label = Label::createWithTTF("\u2588\u2588\u2588", font, 10);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 255, 255));
    label->setPosition(16, 16);
    Sprite* tinted = label->getLetter(0);
    Sprite* faded = label->getLetter(1);
    Sprite* plain = label->getLetter(2);
    ASSERT_TRUE(tinted && faded && plain);
    tinted->setColor(Color3B(0, 0, 255));
    faded->setOpacity(0);
    Image* image = render({label}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    const struct {
        Sprite* letter;
        Pixel expected;
        const char* what;
    } letters[] = {{tinted, blue, "tinted blue"},
                   {faded, black, "faded out"},
                   {plain, {255, 0, 255, 255}, "in the text colour"}};
    for (const auto& l : letters) {
        const Vec2 centre = label->convertToWorldSpace(l.letter->getPosition());
        expectNear(at(image, static_cast<int>(centre.x), 31 - static_cast<int>(centre.y)),
                   l.expected, l.what);
    }
    image->release();
}

// Nodes added to a label draw as children of any node do, beside its glyphs: a sprite, a sprite
// inside that one, and a colour layer; a letter had as a sprite still shows once, in its place.
TEST_F(NodeDrawingTest, LabelChildrenDrawBesideItsGlyphs) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    Label* label = Label::createWithTTF("\u2588", font, 10);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 255, 255));
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(2, 2);
    Sprite* sprite = Sprite::createWithTexture(texture(red, 8));
    sprite->setPosition(20, 4);  // covers (18..26, 2..10) of the frame
    Sprite* inner = Sprite::createWithTexture(texture(green, 8));
    inner->setPosition(4, 20);  // covers (18..26, 18..26)
    sprite->addChild(inner);
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 6, 6);
    layer->setPosition(0, 22);  // covers (2..8, 24..30)
    label->addChild(sprite);
    label->addChild(layer);
    Sprite* letter = label->getLetter(0);
    ASSERT_NE(letter, nullptr);
    letter->setOpacity(128);  // drawn twice, it would show more than half of its colour
    const Vec2 centre = label->convertToWorldSpace(letter->getPosition());
    Image* image = render({label}, {0, 0, 0, 1});
    expectProbes(image,
                 {{22, 6, red},
                  {22, 22, green},
                  {5, 27, blue},
                  {static_cast<int>(centre.x), static_cast<int>(centre.y), {128, 0, 128, 191}},
                  {29, 14, black}},
                 "label children");
    if (image) image->release();
    // Outside the label's batch, the sprite keeps no place in its atlas.
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), -1);
}

// The red-inked rows of the frame's middle column: how many, the highest and the lowest (rows
// from the top; 32 and -1 when none is).
struct InkedRows {
    int count, highest, lowest;
};
InkedRows inkedRows(Image* image) {
    InkedRows rows{0, 32, -1};
    for (int y = 0; y < 32; ++y)
        if (render_fixture::SceneTest::at(image, 16, y)[0] > 128) {
            ++rows.count;
            rows.highest = std::min(rows.highest, y);
            rows.lowest = std::max(rows.lowest, y);
        }
    return rows;
}

// Given a height that holds fewer lines than it has, a label of three lines of blocks shows those
// that fit (at least the first), aligned in it as those lines: two in a height two and a half
// lines tall, and one, overflowing the box, in a height of half a line. The letters of the lines
// not shown are not there.
TEST_F(NodeDrawingTest, LabelShowsOnlyTheLinesItsHeightHolds) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    const struct {
        float lines;  // the height, in lines
        int shown;
    } heights[] = {{2.5f, 2}, {0.5f, 1}};
    for (const auto& [lines, shown] : heights) {
        for (TextVAlignment v :
             {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM}) {
            Label* label = Label::createWithTTF("\u2588\n\u2588\n\u2588", font, 6);
            ASSERT_NE(label, nullptr);
            const float line = label->getLineHeight();
            label->setDimensions(0, line * lines);
            label->setVerticalAlignment(v);
            label->setPosition(16, 16);
            const int v_ = static_cast<int>(v);
            SCOPED_TRACE(testing::Message() << lines << " lines, alignment " << v_);
            EXPECT_EQ(label->getStringNumLines(), 3);
            EXPECT_NE(label->getLetter(2 * (shown - 1)), nullptr);
            EXPECT_EQ(label->getLetter(2 * shown), nullptr);
            Image* image = render({label}, {0, 0, 0, 1});
            ASSERT_NE(image, nullptr);
            const auto [rows, highest, lowest] = inkedRows(image);
            EXPECT_NEAR(rows, shown * line, 2);
            // The box spans 16 -+ half its height; the lines shown sit at its top, middle or
            // bottom.
            const float box = line * lines, text = line * static_cast<float>(shown);
            const float top = 16 - box / 2 + (box - text) / 2 * static_cast<float>(v_);
            EXPECT_NEAR(highest, top, 2);
            EXPECT_NEAR(lowest + 1, top + text, 2);
            image->release();
        }
    }
}

// A system-font label draws its text into its box: given a height a line and a half tall, a label
// of three lines of blocks shows ink only inside the box, the overflow cut off at the box's edge
// on the side its vertical alignment leaves.
TEST_F(NodeDrawingTest, SystemFontLabelCutsOffWhatOverflowsItsBox) {
    if (FontFreeType::defaultFontPath().empty()) GTEST_SKIP() << "no font installed";
    for (TextVAlignment v : {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM}) {
        Label* label = Label::createWithSystemFont("\u2588\n\u2588\n\u2588", "", 6);
        ASSERT_NE(label, nullptr);
        label->setPosition(16, 16);
        // The box: from 16 - h/2 to 16 + h/2 (rows from the top of the frame).
        const float line = label->getContentSize().height / 3;
        label->setDimensions(0, std::round(line * 1.5f));
        label->setVerticalAlignment(v);
        const float h = label->getContentSize().height;
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        const auto [rows, highest, lowest] = inkedRows(image);
        const int v_ = static_cast<int>(v);
        EXPECT_GT(rows, 0) << v_;
        EXPECT_GE(highest, std::floor(16 - h / 2)) << v_;
        EXPECT_LE(lowest, std::ceil(16 + h / 2)) << v_;
        image->release();
    }
}

// The older system-font label: its colour and opacity tint and fade its text, and its flips
// mirror the text in place. An "L" has more of its pixels left of its middle and below it.
TEST_F(NodeDrawingTest, OlderTextLabelTintsFadesAndFlipsItsText) {
    const std::string font = FontFreeType::defaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    const struct {
        const char* what;
        Color3B color;
        GLubyte opacity;
        bool flipX, flipY;
        Pixel ink;  // the colour of the text's pixels
        bool moreLeft, moreBelow;
    } cases[] = {
        {"plain", Color3B::WHITE, 255, false, false, {255, 255, 255, 255}, true, true},
        {"tinted", Color3B(0, 0, 255), 255, false, false, {0, 0, 255, 255}, true, true},
        {"half faded", Color3B::WHITE, 128, false, false, {128, 128, 128, 191}, true, true},
        {"flipped across", Color3B::WHITE, 255, true, false, {255, 255, 255, 255}, false, true},
        {"flipped upside down",
         Color3B::WHITE,
         255,
         false,
         true,
         {255, 255, 255, 255},
         true,
         false},
    };
    for (const auto& c : cases) {
        LabelTTF* label = LabelTTF::create("L", font, 24);
        ASSERT_NE(label, nullptr);
        label->setPosition(16, 16);
        label->setColor(c.color);
        label->setOpacity(c.opacity);
        label->setFlippedX(c.flipX);
        label->setFlippedY(c.flipY);
        Image* image = render({label}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        int left = 0, right = 0, above = 0, below = 0;
        Pixel brightest{0, 0, 0, 0};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel p = at(image, x, y);
                if (p[0] + p[1] + p[2] < 100) continue;
                (x < 16 ? left : right) += 1;
                (y < 16 ? above : below) += 1;  // y from the top
                if (p[0] + p[1] + p[2] > brightest[0] + brightest[1] + brightest[2]) brightest = p;
            }
        expectNear(brightest, c.ink, std::string(c.what) + ": the text's colour");
        EXPECT_EQ(left > right, c.moreLeft) << c.what << ": " << left << " left, " << right;
        EXPECT_EQ(below > above, c.moreBelow) << c.what << ": " << below << " below, " << above;
        image->release();
    }
}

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

// A label of a character map or a bitmap font (premultiplied images, so its colour is
// premultiplied by its opacity unless a script turns that off) fades and tints with its opacity
// and colour: a red item over blue shows half of each at half opacity, only the blue faded out,
// and its shadow fades with it. Unpremultiplied, the half faded item adds its whole red.
TEST_F(NodeDrawingTest, ImageFontLabelsFadeAndTintOverWhatIsBehind) {
    const std::string map = writeStrip("node_drawing_fade_map.png", {red});
    const std::string fnt = FileUtils::getInstance()->getWritablePath() + "fade.fnt";
    FILE* f = std::fopen(fnt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "common lineHeight=8\npage id=0 file=\"node_drawing_fade_map.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n",
        f);
    std::fclose(f);
    const struct {
        const char* what;
        GLubyte opacity;
        Color3B color;
        bool shadow;
        bool modifyRGB;
        Pixel expected;
    } cases[] = {
        {"whole", 255, Color3B::WHITE, false, true, red},
        {"half faded", 128, Color3B::WHITE, false, true, {128, 0, 127, 255}},
        {"faded out", 0, Color3B::WHITE, false, true, blue},
        {"tinted black", 255, Color3B::BLACK, false, true, black},
        {"faded out with its shadow", 0, Color3B::WHITE, true, true, blue},
        {"half faded, colour not premultiplied",
         128,
         Color3B::WHITE,
         false,
         false,
         {255, 0, 127, 255}},
    };
    enum Kind { kCharMap, kBitmapFont, kOlderBitmapFont };
    const char* const kinds[] = {"character map", "bitmap font", "older bitmap-font label"};
    for (Kind kind : {kCharMap, kBitmapFont, kOlderBitmapFont}) {
        for (const auto& c : cases) {
            Node* node = nullptr;
            Label* label = nullptr;
            if (kind == kOlderBitmapFont) {
                LabelBMFont* older = LabelBMFont::create("A", fnt);
                ASSERT_NE(older, nullptr);
                node = older;
                label = older->getLabel();
            } else {
                label = kind == kBitmapFont ? Label::createWithBMFont(fnt, "A")
                                            : Label::createWithCharMap(map, 8, 8, 'A');
                ASSERT_NE(label, nullptr);
                label->setString("A");
                node = label;
            }
            const std::string what = std::string(kinds[kind]) + ", " + c.what;
            EXPECT_TRUE(node->isOpacityModifyRGB()) << what;
            node->setOpacityModifyRGB(c.modifyRGB);
            EXPECT_EQ(node->isOpacityModifyRGB(), c.modifyRGB) << what;
            node->setPosition(16, 16);
            node->setOpacity(c.opacity);
            node->setColor(c.color);
            // The shadow under the letter's right half: its colour would show there.
            if (c.shadow) label->enableShadow(Color4B(0, 255, 0, 255), Size(2, 0));
            Image* image = render({node}, {0, 0, 1, 1});
            ASSERT_NE(image, nullptr);
            expectProbes(image, {{15, 16, c.expected}, {19, 16, c.expected}}, what);
            image->release();
        }
    }
    std::remove(fnt.c_str());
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
        // A position type of no known kind draws its particles where the emitter is, as a
        // grouped one (not offset by where a free emitter stood when it emitted them).
        {"particle of an unknown position type",
         [](Texture2D* white) {
             ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
             p->setTexture(white);
             p->setStartSize(8);
             p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
             p->setStartColor(Color4F(1, 0, 0, 1));
             p->setEndColor(Color4F(1, 0, 0, 1));
             p->setLife(10);
             p->setPosition(8, 8);
             p->addParticle();
             p->setPositionType(7);
             return p;
         },
         {{8, 8, {255, 0, 0, 255}}, {16, 16, {0, 0, 0, 255}}}},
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
        // Led up and straight back, the ribbon keeps its width across the turn (the points on
        // either side of the turn are one place: the way there gives the turn's side).
        {"motion streak led up and back",
         [](Texture2D*) {
             MotionStreak* s = MotionStreak::create(1, 1, 6, Color3B(0, 255, 0), nullptr);
             for (int y : {4, 12, 20, 28, 20}) {
                 s->setPosition(16, static_cast<float>(y));
                 s->update(0.001f);
             }
             return s;
         },
         {{14, 27, {0, 255, 0, 255}}, {18, 27, {0, 255, 0, 255}}, {22, 27, {0, 0, 0, 255}}}},
        // Each point keeps the colour the streak had when it was laid; a tint recolours them all.
        {"motion streak turning red",
         [](Texture2D*) {
             MotionStreak* s = MotionStreak::create(1, 1, 6, Color3B(0, 255, 0), nullptr);
             for (int x = 2; x <= 30; x += 4) {
                 if (x == 18) s->setColor(Color3B(255, 0, 0));
                 s->setPosition(static_cast<float>(x), 16);
                 s->update(0.001f);
             }
             return s;
         },
         {{6, 16, {0, 255, 0, 255}}, {26, 16, {255, 0, 0, 255}}}},
        {"motion streak tinted blue",
         [](Texture2D*) {
             MotionStreak* s = MotionStreak::create(1, 1, 6, Color3B(0, 255, 0), nullptr);
             for (int x = 2; x <= 30; x += 4) {
                 s->setPosition(static_cast<float>(x), 16);
                 s->update(0.001f);
             }
             s->tintWithColor(Color3B(0, 0, 255));
             return s;
         },
         {{6, 16, {0, 0, 255, 255}}, {26, 16, {0, 0, 255, 255}}}},
        // The streak's own rotation and scale turn and scale its ribbon about its parent's
        // origin (here the middle of the view); its place only leads the ribbon.
        {"motion streak turned and scaled",
         [](Texture2D*) {
             Node* parent = Node::create();
             parent->setPosition(16, 16);
             MotionStreak* s = MotionStreak::create(1, 1, 4, Color3B(0, 255, 0), nullptr);
             for (int x = -7; x <= 7; x += 7) {
                 s->setPosition(static_cast<float>(x), 0);
                 s->update(0.001f);
             }
             s->setRotation(90);
             s->setScale(2);
             parent->addChild(s);
             return parent;
         },
         {{16, 28, {0, 255, 0, 255}},
          {16, 4, {0, 255, 0, 255}},
          {23, 16, {0, 0, 0, 255}},
          {9, 16, {0, 0, 0, 255}}}},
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
        // Reversed, a bar shows the rest of the sprite: from the other side.
        {"bar timer from the left, a quarter, reversed",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setType(ProgressTimer::BAR);
             t->setMidpoint(Vec2(0, 0.5f));
             t->setBarChangeRate(Vec2(1, 0));
             t->setReverseDirection(true);
             t->setPercentage(25);
             t->setPosition(16, 16);
             return t;
         },
         {{9, 16, {0, 0, 0, 255}}, {13, 16, {255, 255, 255, 255}}, {22, 20, {255, 255, 255, 255}}}},
        {"bar timer from the bottom, a quarter, reversed",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setType(ProgressTimer::BAR);
             t->setMidpoint(Vec2(0.5f, 0));
             t->setBarChangeRate(Vec2(0, 1));
             t->setReverseDirection(true);
             t->setPercentage(25);
             t->setPosition(16, 16);
             return t;
         },
         {{16, 9, {0, 0, 0, 255}}, {16, 13, {255, 255, 255, 255}}, {20, 22, {255, 255, 255, 255}}}},
        // A timer's colour and opacity are its sprite's: a tint or a fade of the timer shows.
        {"full radial timer tinted green",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setPercentage(100);
             t->setColor(Color3B(0, 255, 0));
             t->setPosition(16, 16);
             EXPECT_EQ(t->getSprite()->getColor(), Color3B(0, 255, 0));
             return t;
         },
         {{16, 16, {0, 255, 0, 255}}, {10, 22, {0, 255, 0, 255}}}},
        {"full radial timer faded out",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setPercentage(100);
             t->setOpacity(0);
             t->setPosition(16, 16);
             EXPECT_EQ(t->getSprite()->getOpacity(), 0);
             return t;
         },
         {{16, 16, {0, 0, 0, 255}}, {10, 22, {0, 0, 0, 255}}}},
        // A percentage or midpoint that is no number takes the top of its range: the whole
        // sprite shows.
        {"radial timer at a percentage that is no number",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setPercentage(std::nanf(""));
             t->setPosition(16, 16);
             EXPECT_EQ(t->getPercentage(), 100.0f);
             return t;
         },
         {{12, 12, {255, 255, 255, 255}}, {20, 20, {255, 255, 255, 255}}}},
        {"full bar timer at a midpoint that is no number",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setType(ProgressTimer::BAR);
             t->setMidpoint(Vec2(std::nanf(""), std::nanf("")));
             t->setPercentage(100);
             t->setPosition(16, 16);
             EXPECT_EQ(t->getMidpoint(), Vec2(1, 1));
             return t;
         },
         {{10, 10, {255, 255, 255, 255}}, {22, 22, {255, 255, 255, 255}}}},
        {"bar timer at the middle, half way, reversed",
         [](Texture2D* white) {
             ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
             t->setType(ProgressTimer::BAR);
             t->setMidpoint(Vec2(0.5f, 0.5f));
             t->setBarChangeRate(Vec2(1, 0));
             t->setReverseDirection(true);
             t->setPercentage(50);
             t->setPosition(16, 16);
             return t;
         },
         {{9, 16, {255, 255, 255, 255}}, {16, 16, {0, 0, 0, 255}}, {22, 16, {255, 255, 255, 255}}}},
    };
    Texture2D* white = texture({255, 255, 255, 255}, 16);
    for (const auto& c : cases) {
        Image* image = render({c.make(white)}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        image->release();
    }
}

// Seeded progress timers of every kind, drawn from a sprite of flat red (green and blue by
// column, so each pixel shows its own texel), against a model of the part each one shows in the
// sprite's own unit square: the radial sweep from twelve o'clock about the midpoint (clockwise, or
// counter-clockwise reversed), and the bar's rectangle grown from the midpoint by the change rate
// and pushed back inside (reversed, the sprite on either side of it along the bar). Only pixels a
// shape's edge runs through may differ.
TEST_F(NodeDrawingTest, SeededProgressTimersCoverTheirModelledShape) {
    std::mt19937 random(1217);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    // Red everywhere, green and blue by column: what shows is the sprite's own texel.
    Texture2D* white = textureOfColumns(24, [](int x) {
        return Pixel{255, x * 10, 255 - x * 10, 255};
    });
    for (int trial = 0; trial < 48; ++trial) {
        const bool bar = trial % 2 == 1, reverse = trial % 4 >= 2;
        // Whole and empty timers of every kind among them.
        const int k = trial % 12;
        const float percentage = k < 4 ? 100 : k < 8 ? 0 : uniform(0, 100);
        // Midpoints and rates on the square's edges and corners as often as inside it.
        auto pick = [&] {
            const int kind = std::uniform_int_distribution<int>(0, 3)(random);
            return kind == 0 ? 0.0f : kind == 1 ? 1.0f : uniform(0, 1);
        };
        const Vec2 midpoint(pick(), pick()), rate(pick(), pick());
        const float scaleY = trial % 3 == 0 ? 0.75f : 1;
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(white));
        timer->setType(bar ? ProgressTimer::BAR : ProgressTimer::RADIAL);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setReverseDirection(reverse);
        timer->setPercentage(percentage);
        timer->setPosition(16, 16);
        timer->setScaleY(scaleY);

        const float alpha = percentage / 100;
        Vec2 low, high;  // the bar's rectangle
        if (bar) {
            const Vec2 offset(((1 - rate.x) + alpha * rate.x) / 2,
                              ((1 - rate.y) + alpha * rate.y) / 2);
            low = midpoint - offset;
            high = midpoint + offset;
            for (auto [lo, hi] : {std::tie(low.x, high.x), std::tie(low.y, high.y)}) {
                if (lo < 0) hi -= lo, lo = 0;
                if (hi > 1) lo -= hi - 1, hi = 1;
            }
        }
        auto shown = [&](float u, float v) {
            if (u < 0 || u > 1 || v < 0 || v > 1) return false;
            if (bar) {
                if (!reverse) return u >= low.x && u <= high.x && v >= low.y && v <= high.y;
                if (rate.x == 0) return v < low.y || v > high.y;
                // Each side of the span narrows from the sprite's full height at its edge to
                // the span's height where the span begins.
                const float s = u <= low.x    ? (low.x > 0 ? u / low.x : 1)
                                : u >= high.x ? (high.x < 1 ? (1 - u) / (1 - high.x) : 1)
                                              : -1;
                return s >= 0 && v >= low.y * s && v <= 1 + (high.y - 1) * s;
            }
            if (alpha >= 1) return true;
            float clockwise = std::atan2(u - midpoint.x, v - midpoint.y);  // from twelve o'clock
            if (clockwise < 0) clockwise += 2 * static_cast<float>(M_PI);
            const float turned = reverse ? 2 * static_cast<float>(M_PI) - clockwise : clockwise;
            return turned < alpha * 2 * static_cast<float>(M_PI);
        };
        const float width = 24, height = 24 * scaleY;
        auto shownAt = [&](float x, float y) {
            return shown((x - (16 - width / 2)) / width, (y - (16 - height / 2)) / height);
        };
        Image* image = render({timer}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        std::string first;
        for (int x = 0; x < 32; ++x) {
            for (int y = 0; y < 32; ++y) {
                const bool centre = shownAt(x + 0.5f, y + 0.5f);
                bool edge = false;
                for (float dx : {-0.9f, 0.0f, 0.9f})
                    for (float dy : {-0.9f, 0.0f, 0.9f})
                        edge = edge || shownAt(x + 0.5f + dx, y + 0.5f + dy) != centre;
                if (edge) continue;
                const Pixel got = at(image, x, 31 - y);
                const bool texel = !centre || (std::abs(got[1] - (x - 4) * 10) <= 3 &&
                                               std::abs(got[2] - (255 - (x - 4) * 10)) <= 3);
                if (((got[0] > 127) != centre || !texel) && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + " drawn " +
                            std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                            std::to_string(got[2]);
            }
        }
        image->release();
        EXPECT_EQ(wrong, 0) << "trial " << trial << (bar ? " bar" : " radial")
                            << (reverse ? " reversed" : "") << " at " << percentage
                            << "%, midpoint " << midpoint.x << "," << midpoint.y << ", rate "
                            << rate.x << "," << rate.y << ", scale y " << scaleY
                            << "; first wrong pixel " << first;
    }
}

// A batch's particles blend by the batch's function, not their emitter's: a half-transparent
// green particle over red shows red and green added (additive batch, normal emitter) or mixed
// (normal batch, additive emitter); out of the batch the emitter's own function holds again.
TEST_F(NodeDrawingTest, ParticleBatchBlendsItsParticlesByItsOwnFunction) {
    const Pixel added{255, 128, 0, 255}, mixed{128, 128, 0, 191};
    const struct {
        const char* what;
        BlendFunc batch, emitter;
        Pixel expected;
    } cases[] = {
        {"additive batch", BlendFunc::ADDITIVE, BlendFunc::ALPHA_NON_PREMULTIPLIED, added},
        {"normal batch", BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE, mixed},
    };
    Texture2D* white = texture({255, 255, 255, 255}, 16);
    for (const auto& c : cases) {
        ParticleSystemQuad* p = halfGreenEmitter(c.emitter);
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(white);
        batch->addChild(p);
        batch->setBlendFunc(c.batch);
        p->addParticle();
        EXPECT_EQ(batch->getBlendFunc(), c.batch) << c.what;
        EXPECT_EQ(p->getBlendFunc(), c.emitter) << c.what;
        Image* image = render({batch}, {1, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.expected}, {24, 24, red}}, c.what);
        image->release();
        // Out of the batch, the emitter draws by its own function: the other case's colour.
        p->retain();
        batch->removeChild(p, false);
        image = render({p}, {1, 0, 0, 1});
        p->release();
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.expected == added ? mixed : added}},
                     std::string(c.what) + ", its emitter alone");
        image->release();
    }
}

// A batch's particles carry their alpha in their colours as the batch's blend function takes
// them, whatever their emitter's: a half-transparent green particle over red mixes the two, by a
// premultiplied batch over a non-premultiplied emitter and the other way round.
TEST_F(NodeDrawingTest, ParticleBatchColoursFollowTheBlendTheyAreDrawnWith) {
    const struct {
        const char* what;
        BlendFunc batch, emitter;
        Pixel expected;  // the target's alpha is the blend function's
    } cases[] = {
        {"premultiplied batch",
         BlendFunc::ALPHA_PREMULTIPLIED,
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         {128, 128, 0, 255}},
        {"non-premultiplied batch",
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         BlendFunc::ALPHA_PREMULTIPLIED,
         {128, 128, 0, 191}},
    };
    Texture2D* white = texture({255, 255, 255, 255}, 16);
    for (const auto& c : cases) {
        ParticleSystemQuad* p = halfGreenEmitter(c.emitter);
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(white);
        batch->addChild(p);
        batch->setBlendFunc(c.batch);
        p->addParticle();
        Image* image = render({batch}, {1, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.expected}}, c.what);
        image->release();
    }
}

// A batch takes the blend function of the first emitter that joins it, and keeps it for those
// that follow: in a batch made with a straight-alpha texture, an additive emitter's
// half-transparent green particle adds to red, and so does a normal emitter's added next.
TEST_F(NodeDrawingTest, ParticleBatchTakesItsFirstEmittersBlendFunction) {
    const Pixel added{255, 128, 0, 255};
    ParticleBatchNode* batch =
        ParticleBatchNode::createWithTexture(texture({255, 255, 255, 255}, 16));
    ASSERT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ParticleSystemQuad* first = halfGreenEmitter(BlendFunc::ADDITIVE);
    batch->addChild(first);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
    ParticleSystemQuad* second = halfGreenEmitter(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    second->setPosition(8, 8);
    batch->addChild(second);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE) << "the second emitter changes nothing";
    first->addParticle();
    second->addParticle();
    Image* image = render({batch}, {1, 0, 0, 1});
    expectProbes(image, {{16, 16, added}, {8, 8, added}, {26, 26, red}}, "additive batch");
    if (image) image->release();
}

// A batch made with a texture without premultiplied alpha blends by source alpha, as its
// emitters would alone (a half-transparent particle leaves the target three quarters opaque); one
// with premultiplied alpha keeps the premultiplied function, and so does one a script set.
TEST_F(NodeDrawingTest, ParticleBatchPicksItsBlendFunctionByItsTexture) {
    RenderTexture* target = RenderTexture::create(16, 16);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(1, 1, 1, 1);
    target->end();
    Texture2D* premultiplied = target->getSprite()->getTexture();
    Texture2D* straight = texture({255, 255, 255, 255}, 16);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    const struct {
        const char* what;
        Texture2D* texture;
        BlendFunc expected;
        Pixel drawn;
    } cases[] = {
        {"straight alpha", straight, BlendFunc::ALPHA_NON_PREMULTIPLIED, {128, 128, 0, 191}},
        {"premultiplied alpha", premultiplied, BlendFunc::ALPHA_PREMULTIPLIED, {128, 128, 0, 255}},
    };
    for (const auto& c : cases) {
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(c.texture);
        EXPECT_EQ(batch->getBlendFunc(), c.expected) << c.what;
        ParticleSystemQuad* p = halfGreenEmitter(c.expected);
        batch->addChild(p);
        p->addParticle();
        Image* image = render({batch}, {1, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.drawn}}, c.what);
        image->release();
    }
    ParticleBatchNode* chosen = ParticleBatchNode::createWithTexture(premultiplied);
    chosen->setBlendFunc(BlendFunc::ADDITIVE);
    chosen->setTexture(straight);
    EXPECT_EQ(chosen->getBlendFunc(), BlendFunc::ADDITIVE) << "a blend function a script set";
}

// An emitter's particles carry their alpha in their colours (isOpacityModifyRGB) only while it
// blends by the premultiplied default with a premultiplied texture: a half-transparent green
// particle over red. Any other function draws the colours as they are, as does the default once
// a script says so; with a straight-alpha texture the default turns to the non-premultiplied one.
TEST_F(NodeDrawingTest, EmitterColoursCarryTheirAlphaOnlyForThePremultipliedDefault) {
    RenderTexture* target = RenderTexture::create(16, 16);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(1, 1, 1, 1);
    target->end();
    Texture2D* premultiplied = target->getSprite()->getTexture();
    Texture2D* straight = texture({255, 255, 255, 255}, 16);
    const BlendFunc replace{BlendFunc::ONE_FACTOR, 0};
    const struct {
        const char* what;
        Texture2D* texture;
        const BlendFunc* set;  // after the texture
        bool scriptSaysAsTheyAre;
        BlendFunc blend;
        bool carry;
        Pixel drawn;
    } cases[] = {
        {"the default",
         premultiplied,
         nullptr,
         false,
         BlendFunc::ALPHA_PREMULTIPLIED,
         true,
         {128, 128, 0, 255}},
        {"one, zero", premultiplied, &replace, false, replace, false, {0, 255, 0, 128}},
        {"the default, as they are",
         premultiplied,
         nullptr,
         true,
         BlendFunc::ALPHA_PREMULTIPLIED,
         false,
         {128, 255, 0, 255}},
        {"the default with straight alpha",
         straight,
         &BlendFunc::ALPHA_PREMULTIPLIED,
         false,
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         false,
         {128, 128, 0, 191}},
    };
    for (const auto& c : cases) {
        ParticleSystemQuad* p =
            halfGreenEmitter(c.texture == straight ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                   : BlendFunc::ALPHA_PREMULTIPLIED);
        p->setTexture(c.texture);
        if (c.set) p->setBlendFunc(*c.set);
        if (c.scriptSaysAsTheyAre) p->setOpacityModifyRGB(false);
        EXPECT_EQ(p->getBlendFunc(), c.blend) << c.what;
        EXPECT_EQ(p->isOpacityModifyRGB(), c.carry) << c.what;
        p->addParticle();
        Image* image = render({p}, {1, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.drawn}}, c.what);
        image->release();
    }
}

// An emitter given a whole texture after part of one shows all of it: a 16 x 16 particle from the
// green right half of a red and green image, then from the image itself.
TEST_F(NodeDrawingTest, EmitterShowsTheWholeTextureItIsGiven) {
    Texture2D* halves = textureOfColumns(16, [this](int x) { return x < 8 ? red : green; });
    ParticleSystemQuad* p = halfGreenEmitter(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    p->setStartSize(16);
    p->setStartColor(Color4F(1, 1, 1, 1));
    p->setEndColor(Color4F(1, 1, 1, 1));
    p->setTextureWithRect(halves, Rect(8, 0, 8, 16));
    p->addParticle();
    expectDrawn(p, {{11, 16, green}, {20, 16, green}}, "the right half");
    p->setTexture(halves);
    EXPECT_EQ(p->getTextureRect(), Rect(0, 0, 16, 16));
    expectDrawn(p, {{11, 16, red}, {20, 16, green}}, "the whole texture");
}

// A batch keeps its texture in its own texture atlas, made with the batch at the capacity asked
// for; an atlas given in its place brings its texture to the batch and its emitters: a white
// particle drawn from a white texture shows green once the batch takes an atlas of green.
TEST_F(NodeDrawingTest, ParticleBatchDrawsFromItsTextureAtlas) {
    Texture2D* white = texture({255, 255, 255, 255}, 16);
    Texture2D* green = texture({0, 255, 0, 255}, 16);
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(white, 40);
    TextureAtlas* own = batch->getTextureAtlas();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getTexture(), white);
    EXPECT_EQ(own->getCapacity(), 40);
    ParticleSystemQuad* p = halfGreenEmitter(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    p->setStartColor(Color4F(1, 1, 1, 1));
    p->setEndColor(Color4F(1, 1, 1, 1));
    batch->addChild(p);
    p->addParticle();
    const Pixel whitePixel{255, 255, 255, 255};
    Image* image = render({batch}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{16, 16, whitePixel}}, "from its own atlas");
    image->release();
    batch->setTextureAtlas(TextureAtlas::createWithTexture(green, 10));
    EXPECT_EQ(batch->getTexture(), green);
    EXPECT_EQ(p->getTexture(), green);
    image = render({batch}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{16, 16, {0, 255, 0, 255}}}, "from the atlas given");
    image->release();
}

// Filters, wrap modes and mipmaps reach the GL texture object and show in what is drawn: a 2 x 2
// texture of a red and a green column scaled up 16 times, a sprite over twice the texture's width,
// a 4 x 4 one (one red column, three blue) drawn into one pixel.
TEST_F(NodeDrawingTest, TextureParametersAndMipmapsReachGL) {
    const Pixel r{255, 0, 0, 255}, g{0, 255, 0, 255}, b{0, 0, 255, 255};
    auto glParameter = [](Texture2D* t, GLenum which) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, t->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
        return v;
    };
    using P = Texture2D::TexParams;
    const struct {
        const char* what;
        std::function<void(Texture2D*)> set;
        float spriteWidth;  // texels across the sprite
        std::vector<Probe> probes;
    } cases[] = {
        {"linear by default", [](Texture2D*) {}, 2, {{4, 16, r}, {28, 16, g}}},
        {"alias",
         [](Texture2D* t) { t->setAliasTexParameters(); },
         2,
         {{4, 16, r}, {15, 16, r}, {16, 16, g}, {28, 16, g}}},
        {"nearest, set before the upload",
         [](Texture2D* t) {
             t->setTexParameters(P{GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
         },
         2,
         {{15, 16, r}, {16, 16, g}}},
        {"repeat",
         [](Texture2D* t) {
             t->setTexParameters(P{GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
         },
         4,
         {{4, 16, r}, {12, 16, g}, {20, 16, r}, {28, 16, g}}},
        {"clamped",
         [](Texture2D* t) { t->setAliasTexParameters(); },
         4,
         {{4, 16, r}, {12, 16, g}, {20, 16, g}, {28, 16, g}}},
    };
    for (const auto& c : cases) {
        Texture2D* t = textureOfColumns(2, [&](int x) { return x == 0 ? r : g; });
        if (std::string(c.what).find("before") == std::string::npos) t->getName();  // uploaded
        c.set(t);
        Sprite* sprite = Sprite::createWithTexture(t, Rect(0, 0, c.spriteWidth, 2));
        sprite->setScale(32 / c.spriteWidth, 16);
        sprite->setPosition(16, 16);
        Image* image = render({sprite}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        const P& want = t->getTexParameters();
        EXPECT_EQ(glParameter(t, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(want.minFilter));
        EXPECT_EQ(glParameter(t, GL_TEXTURE_MAG_FILTER), static_cast<GLint>(want.magFilter));
        EXPECT_EQ(glParameter(t, GL_TEXTURE_WRAP_S), static_cast<GLint>(want.wrapS)) << c.what;
        image->release();
    }
    // The linear edge between the columns is blended; the alias one is not.
    Texture2D* soft = textureOfColumns(2, [&](int x) { return x == 0 ? r : g; });
    Sprite* sprite = Sprite::createWithTexture(soft);
    sprite->setScale(16);
    sprite->setPosition(16, 16);
    Image* image = render({sprite}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    const Pixel edge = at(image, 15, 16);
    EXPECT_TRUE(edge[0] > 20 && edge[0] < 235 && edge[1] > 20) << "blended " << edge[0];
    image->release();

    // Mipmaps: a power-of-two texture gets them (a red share in its one-pixel level); an odd
    // size is refused and keeps its filters.
    for (bool mipmapped : {false, true}) {
        Texture2D* t = textureOfColumns(4, [&](int x) { return x == 0 ? r : b; });
        if (mipmapped) t->generateMipmap();
        t->setAntiAliasTexParameters();
        EXPECT_EQ(t->hasMipmaps(), mipmapped);
        EXPECT_EQ(glParameter(t, GL_TEXTURE_MIN_FILTER),
                  mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        Sprite* small = Sprite::createWithTexture(t);
        small->setScale(0.25f);
        small->setPosition(16.5f, 16.5f);
        Image* one = render({small}, {0, 0, 0, 1});
        ASSERT_NE(one, nullptr);
        const int red = at(one, 16, 15)[0];
        if (mipmapped)
            EXPECT_NEAR(red, 64, 12) << "the averaged level";
        else
            EXPECT_LT(red, 12) << "the base level's middle";
        one->release();
    }
    Texture2D* odd = textureOfColumns(3, [&](int) { return r; });
    testing::internal::CaptureStdout();
    odd->generateMipmap();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("power-of-two"), std::string::npos);
    EXPECT_FALSE(odd->hasMipmaps());
}

// drawAtPoint and drawInRect draw the texture at once, in the running command's GL state.
TEST_F(NodeDrawingTest, TextureDrawsAtAPointAndInARect) {
    struct Immediate : Node {
        std::function<void()> body;
        CustomCommand command;
        void draw(Renderer* renderer, const Mat4&, uint32_t) override {
            command.func = body;
            renderer->addCommand(&command, this);
        }
    };
    Texture2D* t = texture({255, 0, 0, 255}, 4);
    const struct {
        const char* what;
        std::function<void()> body;
        std::vector<Probe> probes;
    } cases[] = {
        {"at a point",
         [t] { t->drawAtPoint(Vec2(10, 20)); },
         {{10, 20, red}, {13, 23, red}, {9, 20, black}, {14, 20, black}, {10, 24, black}}},
        {"in a rect",
         [t] { t->drawInRect(Rect(2, 3, 20, 6)); },
         {{2, 3, red}, {21, 8, red}, {22, 5, black}, {10, 9, black}, {1, 3, black}}},
    };
    for (const auto& c : cases) {
        auto* node = new Immediate();
        node->autorelease();
        node->body = c.body;
        const int before = t->getDrawCount();
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, c.probes, c.what);
        EXPECT_EQ(t->getDrawCount(), before + 1);
        image->release();
    }
}

// Every ready-made emitter draws its particles with the soft round texture it falls back on.
TEST_F(NodeDrawingTest, ReadyMadeEmittersLightPixelsOverFrames) {
    const std::vector<std::pair<const char*, std::function<ParticleSystem*()>>> presets = {
        {"fire", [] { return ParticleFire::create(); }},
        {"fireworks", [] { return ParticleFireworks::create(); }},
        {"sun", [] { return ParticleSun::create(); }},
        {"galaxy", [] { return ParticleGalaxy::create(); }},
        {"flower", [] { return ParticleFlower::create(); }},
        {"meteor", [] { return ParticleMeteor::create(); }},
        {"spiral", [] { return ParticleSpiral::create(); }},
        {"explosion", [] { return ParticleExplosion::create(); }},
        {"smoke", [] { return ParticleSmoke::create(); }},
        {"snow", [] { return ParticleSnow::create(); }},
        {"rain", [] { return ParticleRain::create(); }},
    };
    for (const auto& [name, make] : presets) {
        ParticleSystem* p = make();
        ASSERT_NE(p, nullptr) << name;
        ASSERT_NE(p->getTexture(), nullptr) << name << " has its default texture";
        EXPECT_EQ(p->getTexture(),
                  Director::getInstance()->getTextureCache()->getTextureForKey("/__firePngData"));
        p->setPosition(16, 16);
        p->setPosVar(Vec2(0, 0));
        for (int frame = 0; frame < 6; ++frame) p->update(1.0f / 30);
        Image* image = render({p}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        EXPECT_GT(count(image, [](const Pixel& c) { return c[0] + c[1] + c[2] > 30; }), 4)
            << name << " lights pixels";
        image->release();
    }
}

// A particle file whose image is only its embedded data draws that image, whether or not it names
// a texture file; damaged data is refused with a log line and nothing is drawn.
TEST_F(NodeDrawingTest, ParticleFileWithEmbeddedImage) {
    auto base64 = [](const std::string& bytes) {
        static const char digits[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < bytes.size(); i += 3) {
            const size_t n = std::min<size_t>(3, bytes.size() - i);
            unsigned v = 0;
            for (size_t k = 0; k < 3; ++k)
                v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
            for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
        }
        return out;
    };
    auto compress = [](const std::string& bytes, int windowBits) {
        return test_support::deflate_text(bytes, windowBits, 9);
    };
    const std::string png = FileUtils::getInstance()->getStringFromFile(
        writeStrip("embedded_red.png", {{255, 0, 0, 255}}));
    ASSERT_FALSE(png.empty());
    std::string lying = compress(png, 31);
    lying[lying.size() - 1] ^= 1;  // the stated size
    std::string damaged = compress(png, 31);
    damaged[damaged.size() / 2] ^= 0x55;
    const struct {
        const char* what;
        std::string data;
        bool draws;
        bool named = true;  // with a texture file name (that names no file)
    } cases[] = {
        {"gzip", base64(compress(png, 31)), true},
        // Regression: without a file name the image had no cache key and was dropped unlogged.
        {"plain, without a file name", base64(png), true, false},
        {"zlib", base64(compress(png, 15)), true},
        {"plain", base64(png), true},
        {"bad base64", "iVBO*w0K", false},
        {"bad gzip", base64(damaged), false},
        {"lying size", base64(lying), false},
        {"no image", base64(compress("not an image at all", 31)), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        ValueMap d;
        d["maxParticles"] = Value(1);
        d["particleLifespan"] = Value(10);
        d["startParticleSize"] = Value(8);
        d["finishParticleSize"] = Value(-1);
        for (const char* k :
             {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
              "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"})
            d[k] = Value(1);
        d["positionType"] = Value(2);
        if (c.named) d["textureFileName"] = Value("embedded_" + std::to_string(n++) + ".png");
        d["textureImageData"] = Value(c.data);
        testing::internal::CaptureStdout();
        ParticleSystemQuad* p = ParticleSystemQuad::create(d);
        const std::string logged = testing::internal::GetCapturedStdout();
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->getTexture() != nullptr, c.draws) << c.what;
        EXPECT_EQ(logged.find("textureImageData") != std::string::npos, !c.draws)
            << c.what << ": " << logged;
        p->setPosition(16, 16);
        p->addParticle();
        Image* image = render({p}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectNear(at(image, 16, 15), c.draws ? red : black, c.what);
        image->release();
    }
}

// A red layer over the whole target clipped by a stencil square on the left half (or outside
// it, inverted), and by a clipping rectangle.
TEST_F(NodeDrawingTest, ClippingByStencilAndScissor) {
    const Pixel r = red, k = black;
    const struct {
        const char* what;
        int kind;  // 0 stencil, 1 inverted stencil, 2 rectangle, 3 stencil without alpha pixels,
                   // 4 a rectangle far larger than the target
        std::vector<Probe> probes;
    } cases[] = {
        {"stencil", 0, {{8, 16, r}, {24, 16, k}}},
        {"inverted stencil", 1, {{8, 16, k}, {24, 16, r}}},
        {"clipping rectangle", 2, {{8, 16, r}, {24, 16, k}}},
        {"alpha threshold", 3, {{4, 16, r}, {12, 16, k}, {24, 16, k}}},
        {"huge clipping rectangle", 4, {{8, 16, r}, {24, 16, r}}},
    };
    for (const auto& c : cases) {
        Node* clipper = nullptr;
        if (c.kind == 2) {
            clipper = ClippingRectangleNode::create(Rect(0, 0, 16, 32));
        } else if (c.kind == 4) {
            clipper = ClippingRectangleNode::create(Rect(-1e10f, -1e10f, 2e10f, 2e10f));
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

// A stencil clips whatever global Z the clipped children, the stencil's nodes or the clipping
// node have: the children (green, then red, over the whole target) show only on the stencil's
// left half, the one of the greater global Z on top.
TEST_F(NodeDrawingTest, AStencilClipsWhateverGlobalZTheNodesHave) {
    const struct {
        const char* what;
        float clipZ, redZ, stencilZ;
        Pixel inside;
    } cases[] = {
        {"a child above", 0, 5, 0, red},
        {"a child below", 0, -5, 0, green},
        {"the clipping node above its children", 3, 0, 0, red},
        {"a stencil node above", 0, 0, 5, red},
    };
    for (const auto& c : cases) {
        DrawNode* stencil = DrawNode::create();
        stencil->drawSolidRect(Vec2(0, 0), Vec2(16, 32), Color4F(1, 1, 1, 1));
        stencil->setGlobalZOrder(c.stencilZ);
        ClippingNode* node = ClippingNode::create(stencil);
        node->setGlobalZOrder(c.clipZ);
        node->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 32, 32));
        LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), 32, 32);
        top->setGlobalZOrder(c.redZ);
        node->addChild(top);
        Image* image = render({node}, {0, 0, 0, 1});
        expectProbes(image, {{8, 16, c.inside}, {24, 16, black}}, c.what);
        if (image) image->release();
    }
}

// The alpha threshold gives the stencil's nodes the alpha-test program while it is below 1; set
// back to 1 (or the stencil replaced), they have their own programs again, and the stencil marks
// every pixel it draws, its transparent half too.
TEST_F(NodeDrawingTest, AStencilHasItsOwnProgramsAgainAtAThresholdOf1) {
    Texture2D* half = textureOfColumns(16, [](int x) {
        return Pixel{255, 255, 255, x < 8 ? 255 : 0};
    });
    Sprite* stencil = Sprite::createWithTexture(half);
    stencil->setPosition(8, 16);  // over (0, 8) to (16, 24); opaque on its left half
    Sprite* inner = Sprite::createWithTexture(half);
    GLProgramState* innerState =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    inner->setGLProgramState(innerState);
    inner->setVisible(false);
    stencil->addChild(inner);
    GLProgram* own = stencil->getGLProgram();
    ClippingNode* node = ClippingNode::create(stencil);
    node->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
    const std::vector<Probe> opaqueHalf{{4, 16, red}, {12, 16, black}, {24, 16, black}};
    const std::vector<Probe> wholeSprite{{4, 16, red}, {12, 16, red}, {24, 16, black}};

    node->setAlphaThreshold(0.5f);
    expectDrawn(node, opaqueHalf, "threshold 0.5");
    EXPECT_NE(stencil->getGLProgram(), own);
    node->setAlphaThreshold(1);
    EXPECT_EQ(stencil->getGLProgram(), own);
    EXPECT_EQ(inner->getGLProgramState(), innerState) << "the state set on a node";
    expectDrawn(node, wholeSprite, "threshold 1 again");

    node->setAlphaThreshold(0.5f);
    expectDrawn(node, opaqueHalf, "threshold 0.5 again");
    DrawNode* other = DrawNode::create();
    other->drawSolidRect(Vec2(0, 0), Vec2(16, 32), Color4F(1, 1, 1, 1));
    node->setStencil(other);
    EXPECT_EQ(stencil->getGLProgram(), own) << "a stencil replaced";
    EXPECT_EQ(inner->getGLProgramState(), innerState) << "a stencil replaced";

    // A state a script gives a stencil node after it took the alpha test stays at 1 again.
    expectDrawn(node, {{12, 16, red}, {24, 16, black}}, "the other stencil");
    other->setGLProgramState(innerState);
    node->setAlphaThreshold(1);
    EXPECT_EQ(other->getGLProgramState(), innerState) << "a state set since";
}

// A 2 x 2 map of 8 x 8 tiles: ids 1 (red) and 2 (green) drawn from the ids, a tile had as a sprite
// drawn where the sprite is, and no more once the sprite is taken off the layer.
TEST_F(NodeDrawingTest, TMXLayerTiles) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = writeStrip("node_drawing_tiles.png", {red, green});
    const std::string tmx = tmxText({2, 2, 8, 8, "node_drawing_tiles.png", 16, 8, "1,2,\n2,0"});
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
    // Tags are the script's: a tile sprite given another keeps its tile, and a sprite of the
    // layer's that is no tile hides none, whatever its tag.
    tile->setTag(42);
    Sprite* other = Sprite::createWithTexture(layer->getTexture(), Rect(0, 0, 8, 8));
    other->setPosition(-100, -100);
    layer->addChild(other, 0, 1);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), tile);
    image = render({map}, {0, 0, 0, 1});
    expectProbes(image, {{12, 20, black}, {20, 20, green}, {20, 12, red}}, "tile sprites by tag");
    image->release();
    other->removeFromParent();
    // A tile sprite draws in its tile's place among the tiles: tile 1 covers tile 0's sprite.
    tile->setPosition(8, 8);
    image = render({map}, {0, 0, 0, 1});
    expectProbes(image, {{12, 20, black}, {20, 20, green}}, "a tile sprite under a later tile");
    image->release();
    tile->setPosition(8, 0);
    // Taken off the layer, a tile's sprite takes its tile with it.
    layer->getTileAt(Vec2(1, 0))->removeFromParent();
    tile->removeFromParent();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 0u);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    image = render({map}, {0, 0, 0, 1});
    expectProbes(image, {{12, 20, black}, {20, 20, black}, {20, 12, black}, {12, 12, green}},
                 "tile sprites taken off");
    image->release();
    std::remove(tiles.c_str());
}

// A tileset image whose size the map file does not give (or gives wrongly) is cut by the size of
// the image loaded: tiles 1 (red) and 2 (green) of a 16 x 8 strip side by side, on both kinds of
// layer, and the rectangle the tileset answers for tile 2.
TEST_F(NodeDrawingTest, TileRectanglesFollowTheLoadedImage) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = writeStrip("node_drawing_sized_tiles.png", {red, green});
    const std::vector<Probe> probes{{4, 4, red}, {12, 4, green}};
    for (int declared : {0, 8}) {
        const std::string what = declared ? "image width given wrongly" : "image size not given";
        const std::string tmx =
            tmxText({2, 1, 8, 8, "node_drawing_sized_tiles.png", declared, 8, "1,2"});
        TMXTiledMap* map = TMXTiledMap::createWithXML(tmx, folder);
        ASSERT_NE(map, nullptr) << what;
        EXPECT_EQ(map->getLayer("ground")->getTileSet()->getRectForGID(2), Rect(8, 0, 8, 8))
            << what;
        Image* image = render({map}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, probes, what);
        image->release();
        experimental::TMXTiledMap* fast = experimental::TMXTiledMap::createWithXML(tmx, folder);
        ASSERT_NE(fast, nullptr) << what;
        image = render({fast}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, probes, what + ", faster layer");
        image->release();
    }
    std::remove(tiles.c_str());
}

// The faster layer draws its own tiles of 16 x 8 (red left half, green right half) on a 2 x 4 map,
// turned by their flags: none and horizontal on the top row; diagonal (8 x 16, red on top) and
// diagonal with vertical on the third; then the same ids placed by the isometric orientation.
TEST_F(NodeDrawingTest, FastTMXLayerFlippedTiles) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = writeStrip("node_drawing_fast_tiles.png", {red, green});
    const std::string tmx = tmxText({2, 4, 16, 8, "node_drawing_fast_tiles.png", 16, 8,
                                     "1,2147483649,\n0,0,\n536870913,1610612737,\n0,0"});
    experimental::TMXTiledMap* map = experimental::TMXTiledMap::createWithXML(tmx, folder);
    ASSERT_NE(map, nullptr);
    Image* image = render({map}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image,
                 {{4, 28, red},
                  {12, 28, green},
                  {20, 28, green},
                  {28, 28, red},  // none, horizontal
                  {4, 20, red},
                  {4, 12, green},
                  {12, 12, black},  // diagonal
                  {20, 20, green},
                  {20, 12, red}},  // and vertical
                 "flipped tiles");
    image->release();
    experimental::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    layer->setLayerOrientation(TMXOrientationIso);
    image = render({map}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    expectProbes(image,
                 {{12, 28, red}, {20, 30, green}, {28, 22, red}, {4, 24, green}, {4, 16, red}},
                 "isometric");
    image->release();
    std::remove(tiles.c_str());
}

// On the faster layer, a tile sprite a script moved stays where it was put when its tile is set
// again, with flags or without: only its picture and turn change (16 x 8 tiles, red left half,
// green right half; the sprite moved from the lower left to (16, 16)).
TEST_F(NodeDrawingTest, FastTMXLayerTileSpriteKeepsItsPlaceWhenItsTileIsSet) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = writeStrip("node_drawing_moved_tile.png", {red, green});
    const std::string tmx = tmxText({2, 1, 16, 8, "node_drawing_moved_tile.png", 16, 8, "1,0"});
    experimental::TMXTiledMap* map = experimental::TMXTiledMap::createWithXML(tmx, folder);
    ASSERT_NE(map, nullptr);
    experimental::TMXLayer* layer = map->getLayer("ground");
    Sprite* tile = layer->getTileAt(Vec2(0, 0));
    ASSERT_NE(tile, nullptr);
    tile->setPosition(16, 16);
    const struct {
        const char* what;
        uint32_t flags;
        std::vector<Probe> probes;
    } cases[] = {
        {"flipped horizontally", kTMXTileHorizontalFlag, {{20, 20, green}, {28, 20, red}}},
        {"flipped diagonally", kTMXTileDiagonalFlag, {{20, 28, red}, {20, 20, green}}},
        {"without flags", 0, {{20, 20, red}, {28, 20, green}, {20, 28, black}}},
    };
    for (const auto& c : cases) {
        layer->setTileGID(1, Vec2(0, 0), static_cast<TMXTileFlags_>(c.flags));
        Image* image = render({map}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        std::vector<Probe> probes = c.probes;
        probes.insert(probes.end(), {{4, 4, black}, {12, 4, black}});  // its tile's own place
        expectProbes(image, probes, c.what);
        image->release();
    }
    std::remove(tiles.c_str());
}

// The faster layer sends only the tiles the view shows, and draws the same pixels as the plain
// layer, which sends them all: a map of 40 x 40 tiles of 8 x 8 in four colours seen through the
// 32 x 32 target moved, scaled and turned, turned in depth, and shrunk to fit whole.
TEST_F(NodeDrawingTest, FastTMXLayerSendsOnlyTheTilesInView) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles =
        writeStrip("node_drawing_culled_tiles.png", {red, green, blue, {255, 255, 255, 255}});
    std::string ids;
    for (int i = 0; i < 40 * 40; ++i)
        ids += (i ? "," : "") + std::to_string((i % 40 * 7 + i / 40 * 3) % 4 + 1);
    const std::string tmx = tmxText({40, 40, 8, 8, "node_drawing_culled_tiles.png", 32, 8, ids});
    const struct {
        const char* what;
        std::function<void(Node*)> place;
        unsigned int mostQuads;
    } cases[] = {
        {"moved", [](Node* n) { n->setPosition(-100, -60); }, 25},
        {"scaled and turned",
         [](Node* n) {
             n->setPosition(-40, 10);
             n->setScale(1.5f);
             n->setRotation(30);
         },
         40},
        {"turned in depth",
         [](Node* n) {
             n->setPosition(-60, -60);
             n->setRotation3D(Vec3(-30, 0, 0));
         },
         120},
        {"shrunk to fit", [](Node* n) { n->setScale(0.08f); }, 1600},
    };
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (const auto& c : cases) {
        Node* fast = experimental::TMXTiledMap::createWithXML(tmx, folder);
        Node* plain = TMXTiledMap::createWithXML(tmx, folder);
        ASSERT_TRUE(fast && plain);
        c.place(fast);
        c.place(plain);
        Image* want = render({plain}, {0, 0, 0, 1});
        const unsigned int before = renderer->getDrawnVertices();
        Image* got = render({fast}, {0, 0, 0, 1});
        ASSERT_TRUE(want && got);
        const unsigned int quads = (renderer->getDrawnVertices() - before) / 4;
        EXPECT_GT(quads, 0u) << c.what;
        EXPECT_LE(quads, c.mostQuads) << c.what;
        int lit = 0, differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel a = at(got, x, y), b = at(want, x, y);
                lit += b[0] + b[1] + b[2] > 0 ? 1 : 0;
                for (int k = 0; k < 4; ++k) differ += std::abs(a[k] - b[k]) > 2 ? 1 : 0;
            }
        EXPECT_GT(lit, 0) << c.what << ": the plain layer draws tiles";
        EXPECT_EQ(differ, 0) << c.what << ": channels off from the plain layer's";
        want->release();
        got->release();
    }
    std::remove(tiles.c_str());
}

// A tile taken as a sprite shows what the layer drew there, for every flip of a 16 x 8 tile of four
// colours (a diagonal one stands 8 x 16): the sprite made of a flipped tile, one made before its
// tile is set with the flags, and that one set back without flags. Both kinds of layer, on a
// one-tile map of 16 x 16.
TEST_F(NodeDrawingTest, FlippedTileSpritesShowWhatTheLayerShows) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string tiles = folder + "node_drawing_quarters.png";
    {
        // Red and green on the top row, blue and white below.
        const Pixel quarters[2][2] = {{red, green}, {blue, {255, 255, 255, 255}}};
        std::vector<unsigned char> data;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                for (int k = 0; k < 4; ++k)
                    data.push_back(static_cast<unsigned char>(quarters[y / 4][x / 8][k]));
        auto* image = new Image();
        image->initWithRawData(data.data(), 16, 8, 4);
        ASSERT_TRUE(image->saveToFile(tiles, false));
        image->release();
    }
    auto tmx = [](uint32_t raw) {
        return tmxText(
            {1, 1, 16, 16, "node_drawing_quarters.png", 16, 8, std::to_string(raw), 16, 8});
    };
    auto expectSame = [](Image* got, Image* want, const std::string& what) {
        ASSERT_NE(got, nullptr);
        int lit = 0, differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel a = at(got, x, y), b = at(want, x, y);
                lit += b[0] + b[1] + b[2] > 0 ? 1 : 0;
                for (int k = 0; k < 4; ++k) differ += std::abs(a[k] - b[k]) > 2 ? 1 : 0;
            }
        EXPECT_EQ(lit, 128) << what << ": the layer draws the tile";
        EXPECT_EQ(differ, 0) << what << ": channels off from the layer's";
    };
    // Draws the map as its layer draws the tile, then with the tile as a sprite (taken from the
    // flipped tile, or taken first and then set flipped).
    auto check = [&](auto* (*make)(const std::string&, const std::string&), uint32_t flags,
                     const std::string& what) {
        auto* layerDrawn = make(tmx(1 | flags), folder);
        ASSERT_NE(layerDrawn, nullptr);
        Image* want = render({layerDrawn}, {0, 0, 0, 1});
        ASSERT_NE(want, nullptr);
        auto* taken = make(tmx(1 | flags), folder);
        ASSERT_NE(taken->getLayer("ground")->getTileAt(Vec2(0, 0)), nullptr);
        Image* got = render({taken}, {0, 0, 0, 1});
        expectSame(got, want, what + ", taken flipped");
        if (got) got->release();
        auto* set = make(tmx(1), folder);
        ASSERT_NE(set->getLayer("ground")->getTileAt(Vec2(0, 0)), nullptr);
        set->getLayer("ground")->setTileGID(1, Vec2(0, 0), static_cast<TMXTileFlags_>(flags));
        got = render({set}, {0, 0, 0, 1});
        expectSame(got, want, what + ", set flipped");
        if (got) got->release();
        want->release();
        // Set back without flags, the sprite shows the plain tile again.
        set->getLayer("ground")->setTileGID(1, Vec2(0, 0), static_cast<TMXTileFlags_>(0));
        got = render({set}, {0, 0, 0, 1});
        want = render({make(tmx(1), folder)}, {0, 0, 0, 1});
        ASSERT_NE(want, nullptr);
        expectSame(got, want, what + ", set back");
        if (got) got->release();
        want->release();
    };
    for (uint32_t flags = 0; flags < 8; ++flags) {
        const uint32_t raw = (flags & 1 ? uint32_t{kTMXTileHorizontalFlag} : 0) |
                             (flags & 2 ? uint32_t{kTMXTileVerticalFlag} : 0) |
                             (flags & 4 ? uint32_t{kTMXTileDiagonalFlag} : 0);
        const std::string what = std::string("flipped") + (flags & 1 ? " horizontally" : "") +
                                 (flags & 2 ? " vertically" : "") +
                                 (flags & 4 ? " diagonally" : "");
        check(
            +[](const std::string& xml, const std::string& at) {
                return TMXTiledMap::createWithXML(xml, at);
            },
            raw, "TMXLayer " + what);
        check(
            +[](const std::string& xml, const std::string& at) {
                return experimental::TMXTiledMap::createWithXML(xml, at);
            },
            raw, "faster TMXLayer " + what);
    }
    std::remove(tiles.c_str());
}

// A half-transparent white PNG over black draws at half brightness whichever node shows it: the
// PNG loads premultiplied, so every node that picks its blend function by the texture blends it
// once (about 128, not 64). Loaded with premultiplication off, it stays straight and sprites and
// emitters blend by source alpha, leaving the same colour (the target's alpha takes it too).
TEST_F(NodeDrawingTest, HalfTransparentPngBlendsOnceInEveryNodeKind) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string soft = writeStrip("node_drawing_soft.png", {{255, 255, 255, 128}});
    const std::string fnt = folder + "node_drawing_soft.fnt";
    FILE* f = std::fopen(fnt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1 packed=0\n"
        "page id=0 file=\"node_drawing_soft.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n",
        f);
    std::fclose(f);
    const std::string tmx = tmxText({1, 1, 8, 8, "node_drawing_soft.png", 8, 8, "1"});
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache->addImage(soft);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->hasPremultipliedAlpha());
    Image::setPNGPremultipliedAlphaEnabled(false);
    const std::string straightFile =
        writeStrip("node_drawing_straight.png", {{255, 255, 255, 128}});
    Texture2D* straight = cache->addImage(straightFile);
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_NE(straight, nullptr);
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    // One white particle of 8 x 8 at (16, 16) with the texture.
    auto emitter = [](Texture2D* t) {
        ParticleSystemQuad* p = halfGreenEmitter(BlendFunc::ALPHA_PREMULTIPLIED);
        p->setStartColor(Color4F(1, 1, 1, 1));
        p->setEndColor(Color4F(1, 1, 1, 1));
        p->setTexture(t);
        return p;
    };
    const Pixel half{128, 128, 128, 255}, halfOverStraight{128, 128, 128, 191};
    const struct {
        const char* what;
        std::function<Node*()> make;
        Pixel expected;
    } cases[] = {
        {"sprite",
         [&] {
             Sprite* s = Sprite::create(soft);
             s->setPosition(16, 16);
             return s;
         },
         half},
        {"sprite batch node",
         [&] {
             SpriteBatchNode* batch = SpriteBatchNode::create(soft);
             Sprite* s = Sprite::createWithTexture(batch->getTexture());
             s->setPosition(16, 16);
             batch->addChild(s);
             return batch;
         },
         half},
        {"atlas node",
         [&] {
             LabelAtlas* label = LabelAtlas::create("0", soft, 8, 8, '0');
             label->setPosition(12, 12);
             return label;
         },
         half},
        {"bitmap font label",
         [&] {
             Label* label = Label::createWithBMFont(fnt, "A");
             label->setPosition(16, 16);
             return label;
         },
         half},
        {"tile map layer",
         [&] {
             TMXTiledMap* map = TMXTiledMap::createWithXML(tmx, folder);
             map->setPosition(12, 12);
             return map;
         },
         half},
        {"faster tile map layer",
         [&] {
             auto* map = experimental::TMXTiledMap::createWithXML(tmx, folder);
             map->setPosition(12, 12);
             return map;
         },
         half},
        {"particle system",
         [&] {
             ParticleSystemQuad* p = emitter(texture);
             p->addParticle();
             return p;
         },
         half},
        {"particle batch node",
         [&] {
             ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture);
             ParticleSystemQuad* p = emitter(texture);
             batch->addChild(p);
             p->addParticle();
             return batch;
         },
         half},
        {"sprite of a PNG loaded straight",
         [&] {
             Sprite* s = Sprite::createWithTexture(straight);
             EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
             s->setPosition(16, 16);
             return s;
         },
         halfOverStraight},
        {"particle system of a PNG loaded straight",
         [&] {
             ParticleSystemQuad* p = emitter(straight);
             EXPECT_EQ(p->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
             p->addParticle();
             return p;
         },
         halfOverStraight},
    };
    for (const auto& c : cases) {
        Node* node = c.make();
        ASSERT_NE(node, nullptr) << c.what;
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectProbes(image, {{16, 16, c.expected}, {8, 8, black}}, c.what);
        image->release();
    }
    for (const std::string& file : {soft, fnt, straightFile}) std::remove(file.c_str());
}

}  // namespace
}  // namespace cocos2d
