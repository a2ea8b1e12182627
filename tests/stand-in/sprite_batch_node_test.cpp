// Batching nodes: the texture they hold, their capacity, their sprite children in atlas order,
// and the grid image an atlas node cuts into items.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "2d/AtlasNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/Director.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "image_fixture.h"

namespace {

using namespace cocos2d;

// A PNG of the given size in the test's temporary folder.
std::string writePng(const std::string& name, int width, int height) {
    return image_fixture::writePng(
        (std::filesystem::temp_directory_path() / ("h19_batch_" + name + ".png")).string(), width,
        height);
}

using image_fixture::drain;

TEST(SpriteBatchNode, CreateHoldsTheTextureOfItsFileAndAnswersNullWithoutOne) {
    const std::string file = writePng("sheet", 64, 32);
    struct Case {
        std::string file;
        ssize_t capacity;
        bool made;
        ssize_t expectedCapacity;
    } cases[] = {
        {file, SpriteBatchNode::DEFAULT_CAPACITY, true, 29},
        {file, 100, true, 100},
        {file, 0, true, 29},
        {file + ".missing.png", 29, false, 0},
        {"", 29, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " capacity " + std::to_string(c.capacity));
        SpriteBatchNode* batch = SpriteBatchNode::create(c.file, c.capacity);
        ASSERT_EQ(batch != nullptr, c.made);
        if (!batch) continue;
        Texture2D* texture = Director::getInstance()->getTextureCache()->getTextureForKey(c.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(batch->getTexture(), texture);
        EXPECT_EQ(texture->getContentSize().width, 64);
        EXPECT_EQ(batch->getCapacity(), c.expectedCapacity);
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
        // A PNG with alpha loads premultiplied: the batch blends with source one.
        EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    }
    // A texture without premultiplied alpha blends by source alpha.
    auto* straight = new Texture2D();
    EXPECT_EQ(SpriteBatchNode::createWithTexture(straight)->getBlendFunc(),
              BlendFunc::ALPHA_NON_PREMULTIPLIED);
    straight->release();
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
    drain();
}

TEST(SpriteBatchNode, KeepsItsTextureAliveWhenTheCacheDropsIt) {
    const std::string file = writePng("held", 8, 8);
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    batch->retain();
    drain();
    Texture2D* texture = batch->getTexture();
    const unsigned before = texture->getReferenceCount();
    Director::getInstance()->getTextureCache()->removeAllTextures();
    EXPECT_EQ(texture->getReferenceCount(), before - 1);
    EXPECT_EQ(texture->getContentSize().height, 8);  // still alive: the batch holds it
    auto* other = new Texture2D();
    batch->setTexture(other);
    EXPECT_EQ(batch->getTexture(), other);
    EXPECT_EQ(other->getReferenceCount(), 2u);
    batch->release();
    EXPECT_EQ(other->getReferenceCount(), 1u);
    other->release();
}

TEST(SpriteBatchNode, TakesSpritesOnlyAndKeepsThemInAtlasOrder) {
    const std::string file = writePng("kids", 32, 32);
    SpriteBatchNode* batch = SpriteBatchNode::create(file, 2);
    ASSERT_NE(batch, nullptr);
    batch->retain();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture(), Rect(i * 8.f, 0, 8, 8));
        batch->addChild(s, i);
        sprites.push_back(s);
    }
    batch->addChild(Node::create());  // refused: not a sprite
    EXPECT_EQ(batch->getChildrenCount(), 3);
    EXPECT_EQ(batch->getDescendants().size(), 3u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_GE(batch->getCapacity(), 3);  // grew past the capacity asked for
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sprites[i]->getBatchNode(), batch);
        EXPECT_EQ(sprites[i]->getAtlasIndex(), i);
    }
    // Texture coordinates of the second sprite's quad: its rectangle in the texture.
    const V3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[1];
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, 0.25f);

    Sprite* first = sprites[0];
    first->retain();
    batch->removeChild(first, true);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_EQ(sprites[1]->getAtlasIndex(), 0);
    EXPECT_EQ(sprites[2]->getAtlasIndex(), 1);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2);

    batch->removeChildAtIndex(5, true);  // out of range: nothing happens
    EXPECT_EQ(batch->getChildrenCount(), 2);
    Sprite* kept = sprites[2];
    kept->retain();
    batch->release();
    drain();  // the batch goes; a sprite a script still holds forgets it
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    EXPECT_EQ(kept->getTextureAtlas(), nullptr);
    kept->release();
    first->release();
}

// A batch lists a sprite once however often it is appended, also one that a script appended to
// another batch as well, and lists it again once it has let it go.
TEST(SpriteBatchNode, ListsASpriteOnceAmongItsDescendants) {
    const std::string file = writePng("twice", 16, 16);
    SpriteBatchNode* one = SpriteBatchNode::create(file);
    SpriteBatchNode* two = SpriteBatchNode::create(file);
    ASSERT_TRUE(one && two);
    Sprite* sprite = Sprite::createWithTexture(one->getTexture());
    Sprite* other = Sprite::createWithTexture(one->getTexture());
    one->addChild(sprite);
    one->addChild(other);
    const auto counts = [&] {
        return std::to_string(one->getDescendants().size()) + " " +
               std::to_string(two->getDescendants().size());
    };
    const struct {
        std::function<void()> step;
        const char* expected;
    } steps[] = {
        {[&] { one->appendChild(sprite); }, "2 0"},
        {[&] { two->appendChild(sprite); }, "2 1"},
        {[&] { one->appendChild(sprite); }, "2 1"},
        {[&] { two->appendChild(sprite); }, "2 1"},
        {[&] { two->removeSpriteFromAtlas(sprite); }, "2 0"},
        {[&] { one->appendChild(sprite); }, "2 0"},
        {[&] { one->removeSpriteFromAtlas(sprite); }, "1 0"},
        {[&] { one->removeSpriteFromAtlas(sprite); }, "1 0"},
        {[&] { one->appendChild(sprite); }, "2 0"},
        {[&] { one->removeAllChildrenWithCleanup(true); }, "0 0"},
        {[&] { one->appendChild(other); }, "1 0"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].step();
        EXPECT_EQ(counts(), steps[i].expected) << "step " << i;
    }
    EXPECT_EQ(one->getDescendants().at(0), other);
    drain();
}

// A batch given to sprites it does not hold (by setBatchNode, or a quad inserted from them) is
// forgotten by them when it goes, and a sprite that goes first is forgotten by it.
TEST(SpriteBatchNode, SpritesForgetABatchThatDoesNotHoldThemWhenItGoes) {
    const std::string file = writePng("linked", 16, 16);
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    batch->retain();
    Sprite* named = Sprite::createWithTexture(batch->getTexture());
    Sprite* inserted = Sprite::createWithTexture(batch->getTexture());
    Sprite* early = Sprite::createWithTexture(batch->getTexture());
    for (Sprite* s : {named, inserted, early}) s->retain();
    named->setBatchNode(batch);
    batch->insertQuadFromSprite(inserted, 0);
    early->setBatchNode(batch);
    EXPECT_EQ(inserted->getBatchNode(), batch);
    early->release();  // goes before the batch
    drain();
    batch->release();
    drain();
    EXPECT_EQ(named->getBatchNode(), nullptr);
    EXPECT_EQ(inserted->getBatchNode(), nullptr);
    EXPECT_EQ(inserted->getTextureAtlas(), nullptr);
    named->release();
    inserted->release();
}

// Regression: a batch given another atlas (by a script, or by being initialised again, as a TMX
// layer is by initWithTilesetInfo) let its sprites keep the old one, which it had just let go:
// their getTextureAtlas answered a freed atlas.
TEST(SpriteBatchNode, SpritesFollowTheirBatchToANewAtlas) {
    const std::string file = writePng("swap", 16, 16);
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    batch->retain();
    Sprite* child = Sprite::createWithTexture(batch->getTexture());
    Sprite* inserted = Sprite::createWithTexture(batch->getTexture());
    Sprite* elsewhere = Sprite::createWithTexture(batch->getTexture());
    inserted->retain();
    elsewhere->retain();
    batch->addChild(child);
    batch->insertQuadFromSprite(inserted, 0);
    TextureAtlas* own = TextureAtlas::createWithTexture(batch->getTexture(), 4);
    elsewhere->setTextureAtlas(own);  // a sprite that names an atlas of its own keeps it
    own->retain();
    batch->setTextureAtlas(TextureAtlas::createWithTexture(batch->getTexture(), 4));
    drain();  // the first atlas goes with the pool
    for (Sprite* s : {child, inserted}) EXPECT_EQ(s->getTextureAtlas(), batch->getTextureAtlas());
    EXPECT_EQ(elsewhere->getTextureAtlas(), own);
    ASSERT_TRUE(batch->initWithTexture(batch->getTexture(), 8));
    drain();
    for (Sprite* s : {child, inserted}) EXPECT_EQ(s->getTextureAtlas(), batch->getTextureAtlas());
    batch->release();
    drain();
    inserted->release();
    elsewhere->release();
    own->release();
}

TEST(SpriteBatchNode, AtlasIndexesFollowZOrderAroundParents) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(new Texture2D());
    batch->getTexture()->release();  // the batch holds the only reference now
    Sprite* parent = Sprite::create();
    Sprite* below = Sprite::create();
    Sprite* above = Sprite::create();
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    batch->addChild(parent);
    EXPECT_EQ(batch->rebuildIndexInOrder(parent, 0), 3);
    EXPECT_EQ(below->getAtlasIndex(), 0);
    EXPECT_EQ(parent->getAtlasIndex(), 1);
    EXPECT_EQ(above->getAtlasIndex(), 2);
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 2);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 0);
    EXPECT_EQ(batch->atlasIndexForChild(below, -1), 1);  // first child, negative z: parent's
    EXPECT_EQ(batch->atlasIndexForChild(above, 1), 2);
    EXPECT_EQ(batch->atlasIndexForChild(parent, 0), 0);
    drain();
}

// A sprite added without a quad goes before the first descendant whose atlas index is its z or
// more, also after appends, removals and indices a script sets from outside have left the
// descendants out of atlas order: a model that walks the list from the front agrees after every
// step of a long mixed run.
TEST(SpriteBatchNode, SpritesWithoutQuadsGoBeforeTheFirstOfTheirIndexOrMore) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(new Texture2D());
    batch->getTexture()->release();
    std::vector<Sprite*> model;
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned what = next(10);
        if (what < 5 || model.empty()) {
            Sprite* sprite = Sprite::create();
            const int z = static_cast<int>(next(400));
            batch->addSpriteWithoutQuad(sprite, z, z);
            size_t at = 0;
            while (at < model.size() && model[at]->getAtlasIndex() < z) ++at;
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), sprite);
        } else if (what < 7) {
            Sprite* sprite = Sprite::create();
            batch->addChild(sprite);
            model.push_back(sprite);
        } else if (what < 8) {
            model[next(static_cast<unsigned>(model.size()))]->setAtlasIndex(next(400));
        } else {
            const size_t at = next(static_cast<unsigned>(model.size()));
            batch->removeChild(model[at], true);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        const Vector<Sprite*>& held = batch->getDescendants();
        ASSERT_TRUE(std::equal(held.begin(), held.end(), model.begin(), model.end()))
            << "step " << step;
    }
    drain();
}

// An atlas never holds more quads than its capacity: a lower capacity drops the quads past it,
// an update names a slot inside it, and an insert into a full atlas grows it by a third and one.
TEST(TextureAtlas, HoldsNoQuadPastItsCapacity) {
    Texture2D* texture =
        Director::getInstance()->getTextureCache()->addImage(writePng("quads", 4, 4));
    ASSERT_NE(texture, nullptr);
    auto quadAt = [](float x) {
        V3F_C4B_T2F_Quad quad{};
        quad.tl.vertices.x = x;
        return quad;
    };
    auto xs = [](const TextureAtlas* atlas) {
        std::vector<float> out;
        for (const V3F_C4B_T2F_Quad& q : atlas->getQuads()) out.push_back(q.tl.vertices.x);
        return out;
    };
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, 4);
    ASSERT_NE(atlas, nullptr);
    for (int i = 0; i < 4; ++i) atlas->insertQuad(quadAt(float(i + 1)), i);
    EXPECT_EQ(atlas->getCapacity(), 4);
    atlas->insertQuad(quadAt(5), 9);  // full: (4 + 1) * 4 / 3 + 1
    EXPECT_EQ(atlas->getCapacity(), 7);
    EXPECT_EQ(xs(atlas), (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(atlas->resizeCapacity(-1));
    EXPECT_EQ(atlas->getCapacity(), 7);
    EXPECT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3);
    EXPECT_EQ(xs(atlas), (std::vector<float>{1, 2, 3}));
    struct Update {
        ssize_t index;
        std::vector<float> after;
    } updates[] = {
        {3, {1, 2, 3}},  // at the capacity: refused
        {-1, {1, 2, 3}},
        {1, {1, 9, 3}},
    };
    for (const Update& u : updates) {
        SCOPED_TRACE("update at " + std::to_string(u.index));
        atlas->updateQuad(quadAt(9), u.index);
        EXPECT_EQ(xs(atlas), u.after);
        EXPECT_EQ(atlas->getCapacity(), 3);
    }
    EXPECT_TRUE(atlas->resizeCapacity(6));
    atlas->updateQuad(quadAt(7), 3);  // just past the quads: appended
    EXPECT_EQ(xs(atlas), (std::vector<float>{1, 9, 3, 7}));
    atlas->updateQuad(quadAt(8), 5);  // further inside the capacity: the gap is blank
    EXPECT_EQ(xs(atlas), (std::vector<float>{1, 9, 3, 7, 0, 8}));
    TextureAtlas* empty = TextureAtlas::createWithTexture(texture, 0);
    ASSERT_NE(empty, nullptr);
    empty->updateQuad(quadAt(1), 0);
    EXPECT_EQ(empty->getTotalQuads(), 0);
    empty->insertQuad(quadAt(1), 0);  // (0 + 1) * 4 / 3 + 1
    EXPECT_EQ(empty->getCapacity(), 2);
    EXPECT_EQ(xs(empty), (std::vector<float>{1}));
    drain();
}

TEST(AtlasNode, CutsItsImageIntoItems) {
    const std::string file = writePng("grid", 100, 45);
    struct Case {
        int w, h, items;
        int perRow, perColumn;
    } cases[] = {
        {10, 15, 30, 10, 3},
        {30, 20, 4, 3, 2},
        {200, 50, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        AtlasNode* node = AtlasNode::create(file, c.w, c.h, c.items);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getItemWidth(), c.w);
        EXPECT_EQ(node->getItemHeight(), c.h);
        EXPECT_EQ(node->getItemsPerRow(), c.perRow);
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn);
        EXPECT_EQ(node->getQuadsToDraw(), c.items);
        EXPECT_EQ(node->getTextureAtlas()->getCapacity(), c.items);
        EXPECT_EQ(node->getTexture(),
                  Director::getInstance()->getTextureCache()->getTextureForKey(file));
        EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);  // a PNG with alpha
    }
    EXPECT_EQ(AtlasNode::create(file + ".missing.png", 10, 10, 1), nullptr);
    drain();
}

// A premultiplied texture (a PNG with alpha) has the node modify RGB by opacity; one loaded with
// premultiplication off does not, and blends by source alpha.
TEST(AtlasNode, QuadColourTakesOpacityOnlyWhenModifyingRGB) {
    const Color3B set(200, 100, 50), modified(100, 50, 25);
    for (bool premultiplied : {true, false}) {
        SCOPED_TRACE(premultiplied ? "premultiplied" : "straight");
        Image::setPNGPremultipliedAlphaEnabled(premultiplied);
        AtlasNode* node =
            AtlasNode::create(writePng(premultiplied ? "tint" : "tint_straight", 16, 16), 8, 8, 4);
        Image::setPNGPremultipliedAlphaEnabled(true);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isOpacityModifyRGB(), premultiplied);
        EXPECT_EQ(node->getBlendFunc(), premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED
                                                      : BlendFunc::ALPHA_NON_PREMULTIPLIED);
        node->setColor(set);
        node->setOpacity(128);
        EXPECT_EQ(node->getColor(), set);  // the colour as set
        EXPECT_EQ(node->getQuadColor(), premultiplied ? modified : set);
        node->setOpacityModifyRGB(!premultiplied);
        EXPECT_EQ(node->getQuadColor(), premultiplied ? set : modified);
    }
    drain();
}

// Flipped, a sprite shows its rectangle mirrored: in x its left and right corners trade texture
// coordinates, in y its top and bottom ones, whether the rectangle lies upright in the texture or a
// quarter turn round (where the sprite's x runs down the texture).
TEST(Sprite, FlipsMirrorUprightAndRotatedRectangles) {
    Texture2D* texture =
        Director::getInstance()->getTextureCache()->addImage(writePng("flips", 16, 16));
    ASSERT_NE(texture, nullptr);
    auto corner = [](const V3F_C4B_T2F_Quad& q, bool right, bool top) {
        const V3F_C4B_T2F& v = top ? (right ? q.tr : q.tl) : (right ? q.br : q.bl);
        return Vec2(v.texCoords.u, v.texCoords.v);
    };
    for (const bool rotated : {false, true}) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(2, 4, 6, 10), rotated);
        ASSERT_NE(sprite, nullptr);
        const V3F_C4B_T2F_Quad upright = sprite->getQuad();
        for (const bool fx : {false, true}) {
            for (const bool fy : {false, true}) {
                SCOPED_TRACE(std::string(rotated ? "rotated" : "upright") +
                             (fx ? ", flipped x" : "") + (fy ? ", flipped y" : ""));
                sprite->setFlippedX(fx);
                sprite->setFlippedY(fy);
                const V3F_C4B_T2F_Quad q = sprite->getQuad();
                for (const bool right : {false, true})
                    for (const bool top : {false, true})
                        EXPECT_EQ(corner(q, right, top), corner(upright, right != fx, top != fy));
            }
        }
    }
    drain();
}

}  // namespace
