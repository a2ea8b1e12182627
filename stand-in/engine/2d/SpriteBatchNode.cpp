/*
 * Draws many sprites that share one texture as a single queued command. It keeps a list of the
 * sprites it draws (_descendants) next to a texture atlas that holds a quad per sprite at each
 * sprite's atlas index. Sprites enter through addChild and appendChild, which take their sprite
 * children too; each one takes the next index and a quad. removeSpriteFromAtlas drops the quad and
 * moves later indices down, and sortAllChildren renumbers the whole tree after a reorder. Each
 * sprite's _drawingBatches count and _drawnBy pointer track which batches list it, so draws()
 * usually answers without a search.
 */
#include "2d/SpriteBatchNode.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// Same tail as the sprite factories: a failed init deletes the node, including a null one, and
// returns null; success autoreleases it.
SpriteBatchNode* finish(SpriteBatchNode* node, bool ok) {
    if (node && ok) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, ssize_t capacity) {
    auto* node = new (std::nothrow) SpriteBatchNode();
    return finish(node, node && node->initWithFile(file, capacity));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* node = new (std::nothrow) SpriteBatchNode();
    return finish(node, node && node->initWithTexture(texture, capacity));
}

SpriteBatchNode::~SpriteBatchNode() {
    // Each listed sprite loses its batch and atlas and its count from this batch. Linked sprites
    // lose the link, and those whose batch is this one lose the batch too. The atlas goes last.
    for (Sprite* sprite : _descendants) {
        sprite->joinBatch(nullptr, nullptr);
        letDescendantGo(sprite);
    }
    for (Sprite* sprite : _linkedSprites) {
        sprite->_linkedBatch = nullptr;
        if (sprite->_batchNode == this) sprite->joinBatch(nullptr, nullptr);
    }
    if (_textureAtlas) _textureAtlas->release();
}

std::string SpriteBatchNode::getDescription() const {
    return "<SpriteBatchNode | tag = " + std::to_string(_tag) + ">";
}

bool SpriteBatchNode::initWithFile(const std::string& file, ssize_t capacity) {
    if (file.empty()) return false;
    // A file the cache cannot load gives a null texture, which initWithTexture refuses.
    return initWithTexture(Director::getInstance()->getTextureCache()->addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    // Zero or a negative capacity means DEFAULT_CAPACITY.
    if (capacity <= 0) capacity = DEFAULT_CAPACITY;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, capacity);
    if (!atlas) return false;
    setTextureAtlas(atlas);
    updateBlendFunc();
    // Node::init runs only after the atlas and blend function are in place.
    return Node::init();
}

bool SpriteBatchNode::init() {
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return false;
    atlas->resizeCapacity(DEFAULT_CAPACITY);
    setTextureAtlas(atlas);
    // setTextureAtlas took its own reference, so releasing the one from new leaves the batch as
    // the atlas's holder.
    atlas->release();
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    return Node::init();
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    // The blend function follows the new texture's alpha.
    updateBlendFunc();
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    // Setting the same atlas again does nothing, so it is never released while still held.
    if (atlas == _textureAtlas) return;
    if (atlas) atlas->retain();
    TextureAtlas* old = _textureAtlas;
    _textureAtlas = atlas;
    // The sprites this batch draws name its atlas without holding it: they follow it to the new
    // one, as the old one may go now.
    for (Sprite* sprite : _descendants) sprite->joinBatch(this, atlas);
    for (Sprite* sprite : _linkedSprites)
        if (sprite->_batchNode == this && sprite->_textureAtlas == old)
            sprite->_textureAtlas = atlas;
    // The old atlas is released only after every sprite has moved off it.
    if (old) old->release();
}

ssize_t SpriteBatchNode::getCapacity() const {
    return _textureAtlas ? _textureAtlas->getCapacity() : 0;
}

void SpriteBatchNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    // Unlike a sprite, a batch with no texture counts as premultiplied.
    const bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    _blendFunc =
        premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

bool SpriteBatchNode::acceptsChild(Node* child) const {
    return dynamic_cast<Sprite*>(child) != nullptr;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    // Null is not refused here; it passes on to Node::addChild.
    if (child && !acceptsChild(child)) {
        log("SpriteBatchNode::addChild - only sprites can be children of a sprite batch node");
        return;
    }
    Node::addChild(child, localZOrder, tag);
    // The atlas takes the sprite only after the tree has really made this batch its parent.
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getParent() == this)
        appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !acceptsChild(child)) {
        log("SpriteBatchNode::addChild - only sprites can be children of a sprite batch node");
        return;
    }
    Node::addChild(child, localZOrder, name);
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getParent() == this)
        appendChild(sprite);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // A child goes by the child list: one a script gave setParent(nil) is still this batch's.
    if (!child || !_children.contains(child)) return;
    // The atlas entry goes first, while the child is still listed.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool cleanup) {
    // An out-of-range index logs and does nothing.
    if (index < 0 || index >= getChildrenCount()) {
        log("SpriteBatchNode::removeChildAtIndex - index %zd out of range", index);
        return;
    }
    removeChild(_children.at(static_cast<size_t>(index)), cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is copied and cleared before the sprites are let go, so draws() already answers
    // false for them during the loop.
    Vector<Sprite*> sprites = _descendants;
    _descendants.clear();
    for (Sprite* sprite : sprites) {
        letDescendantGo(sprite);
        detachSprite(sprite);
    }
    // An empty list counts as being in atlas order.
    _descendantsInOrder = true;
    if (_textureAtlas) _textureAtlas->removeAllQuads();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder) {
    // A sprite reordered to the z it has keeps its place among its equals.
    if (!child || child->getParent() != this || child->getLocalZOrder() == localZOrder) return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren() {
    // Nothing happens unless a change marked the children dirty; appendChild is one such change.
    if (!_reorderChildDirty) return;
    Node::sortAllChildren();
    // The sprites' own children in their z order first: the batch draws the whole tree.
    std::vector<Node*> pending(_children.begin(), _children.end());
    // A depth-first walk with an explicit stack sorts every node's children, however deep the
    // tree.
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->sortAllChildren();
        pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
    }
    // Atlas order follows the sorted tree: children with a negative z before their parent. A
    // sprite child outside the batch (a label's own sprites draw themselves) takes no index.
    ssize_t index = 0;
    for (Node* child : _children)
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getBatchNode() == this)
            index = rebuildIndexInOrder(sprite, index);
    // The list is put into the new index order; the stable sort keeps equal indices in their
    // former order.
    std::stable_sort(_descendants.begin(), _descendants.end(),
                     [](Sprite* a, Sprite* b) { return a->getAtlasIndex() < b->getAtlasIndex(); });
    _descendantsInOrder = true;
    // The global write count is recorded, so firstDescendantFrom knows the order holds until some
    // sprite's index is set from outside.
    _orderSeenAt = Sprite::atlasIndexWrites();
}

// The atlas quad takes its position minus the anchor and the rectangle's size, with v0 at the top
// edge. Flips and rotation are not applied, and the colour is the displayed colour with no tint. A
// texture of zero size leaves every coordinate at 0.
V3F_C4B_T2F_Quad SpriteBatchNode::quadOf(Sprite* sprite) {
    V3F_C4B_T2F_Quad quad;
    const Rect& r = sprite->getTextureRect();
    const Vec2 origin = sprite->getPosition() - sprite->getAnchorPointInPoints();
    const float x0 = origin.x, y0 = origin.y;
    const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    quad.bl.vertices = Vec3(x0, y0, 0);
    quad.br.vertices = Vec3(x1, y0, 0);
    quad.tl.vertices = Vec3(x0, y1, 0);
    quad.tr.vertices = Vec3(x1, y1, 0);
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (Texture2D* texture = sprite->getTexture()) {
        const float w = static_cast<float>(texture->getPixelsWide());
        const float h = static_cast<float>(texture->getPixelsHigh());
        if (w > 0 && h > 0) {
            u0 = r.origin.x / w;
            u1 = (r.origin.x + r.size.width) / w;
            v0 = r.origin.y / h;
            v1 = (r.origin.y + r.size.height) / h;
        }
    }
    quad.tl.texCoords = {u0, v0};
    quad.tr.texCoords = {u1, v0};
    quad.bl.texCoords = {u0, v1};
    quad.br.texCoords = {u1, v1};
    const Color3B& c = sprite->getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, sprite->getDisplayedOpacity());
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    return quad;
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
    // A sprite already drawn by this batch is not added twice, and a batch without an atlas takes
    // nothing.
    if (!sprite || !_textureAtlas || draws(sprite)) return;
    _reorderChildDirty = true;
    sprite->joinBatch(this, _textureAtlas);
    // A full atlas grows before the insert.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();
    const ssize_t index = static_cast<ssize_t>(_descendants.size());
    // The new index is the list's length. If the last listed sprite holds a higher index, set from
    // elsewhere, the list is no longer in order.
    if (!_descendants.empty() && _descendants.back()->getAtlasIndex() > index)
        _descendantsInOrder = false;
    takeDescendant(sprite);
    _descendants.pushBack(sprite);
    // placeInAtlas leaves the global write count alone, since the batch tracks its own order here.
    sprite->placeInAtlas(index);
    _textureAtlas->insertQuad(quadOf(sprite), index);
    // Sprite children follow their parent in the list, recursively.
    for (Node* child : sprite->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) appendChild(s);
}

// Lists the sprite with z as its atlas index, without making a quad. It goes before the first
// listed sprite whose index is z or more: with indices 0, 2, 5 and z = 3 it goes before 5.
SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int aTag) {
    // A null sprite or one that already has a parent is refused with a log line.
    if (!child || child->getParent()) {
        log("SpriteBatchNode::addSpriteWithoutQuad - the sprite is null or already has a parent");
        return this;
    }
    Node::addChild(child, z, aTag);
    // Node::addChild may not take the sprite; in that case it is not listed.
    if (child->getParent() != this) return this;
    child->placeInAtlas(z);
    takeDescendant(child);
    _descendants.insert(firstDescendantFrom(z), child);
    child->joinBatch(this, _textureAtlas);
    reorderBatch(false);
    return this;
}

size_t SpriteBatchNode::firstDescendantFrom(ssize_t z) {
    const auto below = [z](const Sprite* sprite) { return sprite->getAtlasIndex() < z; };
    if (_orderSeenAt != Sprite::atlasIndexWrites()) {
        // Indices were set from outside since the order was last known: look again, once.
        _descendantsInOrder = std::is_sorted(
            _descendants.begin(), _descendants.end(),
            [](Sprite* a, Sprite* b) { return a->getAtlasIndex() < b->getAtlasIndex(); });
        _orderSeenAt = Sprite::atlasIndexWrites();
    }
    // In atlas order the first index of z or more is found by halving; out of order, by walking
    // from the front, which finds the same sprite where both apply.
    const auto found = _descendantsInOrder
                           ? std::partition_point(_descendants.begin(), _descendants.end(), below)
                           : std::find_if_not(_descendants.begin(), _descendants.end(), below);
    // Example: indices 0, 2, 5 and z = 3 give position 2 by either search.
    return static_cast<size_t>(found - _descendants.begin());
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite || !_textureAtlas) return;
    // The index may equal the quad count, which appends at the end.
    if (index < 0 || index > _textureAtlas->getTotalQuads()) {
        log("SpriteBatchNode::insertQuadFromSprite - index %zd out of range", index);
        return;
    }
    // The atlas grows until the index lies inside the capacity and there is room for one more
    // quad.
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads())
        increaseAtlasCapacity();
    // These public setters link the sprite and raise the global index write count, so the next
    // firstDescendantFrom checks the order again. The sprite is not added to _descendants here.
    sprite->setBatchNode(this);
    sprite->setTextureAtlas(_textureAtlas);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(quadOf(sprite), index);
}

bool SpriteBatchNode::draws(const Sprite* sprite) const {
    if (sprite->_drawnBy == this) return true;
    // If no batch lists the sprite, the search is skipped.
    if (sprite->_drawingBatches == 0) return false;
    // Another batch took the sprite last, so this batch must search its own list.
    return _descendants.contains(const_cast<Sprite*>(sprite));  // listed by other batches too
}

void SpriteBatchNode::takeDescendant(Sprite* sprite) {
    // Each take must be matched by one letDescendantGo, or draws() answers wrongly afterwards.
    ++sprite->_drawingBatches;
    sprite->_drawnBy = this;
}

void SpriteBatchNode::letDescendantGo(Sprite* sprite) {
    --sprite->_drawingBatches;
    // _drawnBy is cleared only if this batch was the last taker; the count still falls for any
    // batch.
    if (sprite->_drawnBy == this) sprite->_drawnBy = nullptr;
}

void SpriteBatchNode::detachSprite(Sprite* sprite) {
    sprite->joinBatch(nullptr, nullptr);
    sprite->placeInAtlas(-1);
}

void SpriteBatchNode::forgetLinkedSprite(Sprite* sprite) {
    // Every entry for the sprite is removed, not just the first.
    _linkedSprites.erase(std::remove(_linkedSprites.begin(), _linkedSprites.end(), sprite),
                         _linkedSprites.end());
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (!sprite || !_textureAtlas || !draws(sprite)) return;
    const long at = _descendants.getIndex(sprite);
    // A sprite that draws() reports but that is not in this list is left as it is.
    if (at < 0) return;
    // The quad at the sprite's own index is removed, which shifts the later quads down by one.
    _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    Ref* keep = sprite;  // the descendants may hold the last reference while we finish
    keep->retain();
    _descendants.erase(static_cast<size_t>(at));
    letDescendantGo(sprite);
    // The later sprites' indices drop by one to match the atlas. Example: removing the sprite at
    // position 1 of indices 0, 1, 2, 3 leaves 0, 1, 2.
    for (size_t i = static_cast<size_t>(at); i < _descendants.size(); ++i) {
        Sprite* later = _descendants.at(i);
        later->placeInAtlas(later->getAtlasIndex() - 1);
    }
    const size_t next = static_cast<size_t>(at);
    // Only the two sprites that now meet across the gap are compared; an inversion there marks the
    // list as out of order.
    if (next > 0 && next < _descendants.size() &&
        _descendants.at(next - 1)->getAtlasIndex() > _descendants.at(next)->getAtlasIndex())
        _descendantsInOrder = false;
    detachSprite(sprite);
    // The removed sprite's sprite children leave after it, recursively.
    for (Node* child : sprite->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(s);
    keep->release();
}

void SpriteBatchNode::increaseAtlasCapacity() {
    if (!_textureAtlas) return;
    // Growth is about a third: a capacity of 29 becomes 40, and 0 becomes 1, so the atlas never
    // stays at zero.
    const ssize_t quantity = (_textureAtlas->getCapacity() + 1) * 4 / 3;
    _textureAtlas->resizeCapacity(quantity);
}

// Numbers a subtree in draw order: children with a negative z, then the parent, then the rest; the
// batch itself takes no index. Example: starting at 0, a parent with children at z -1 and z 1
// gives 0, 1 and 2 and returns 3.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index) {
    if (!parent) return index;
    const auto sprites = [&](bool negative) {
        for (Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && (child->getLocalZOrder() < 0) == negative)
                index = rebuildIndexInOrder(sprite, index);
        }
    };
    sprites(true);
    if (parent != static_cast<Node*>(this)) {
        parent->setAtlasIndex(index);
        ++index;
    }
    sprites(false);
    return index;
}

ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) {
    if (!sprite) return 0;
    const auto& children = sprite->getChildren();
    auto* last = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.back());
    // Follows the last child at each level to the deepest one; a sprite with no sprite last child
    // answers its own index.
    return last ? highestAtlasIndexInChild(last) : sprite->getAtlasIndex();
}

ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) {
    if (!sprite) return 0;
    const auto& children = sprite->getChildren();
    auto* first = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.front());
    // Follows the first child at each level in the same way.
    return first ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

// The index a sprite would take among its siblings. A direct child goes just after its previous
// sibling's subtree, or at 0. A sprite child with no previous sibling takes the parent's index
// when z is negative, otherwise the next one. A previous sibling on the same side of zero puts it
// just after that sibling's subtree; on the other side, just after the parent.
ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) {
    if (!sprite || !sprite->getParent()) return 0;
    Node* parentNode = sprite->getParent();
    const auto& siblings = parentNode->getChildren();
    const long childIndex = siblings.getIndex(sprite);
    auto* previous = childIndex > 0 ? dynamic_cast<Sprite*>(siblings.at(childIndex - 1)) : nullptr;
    if (parentNode == this) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    auto* parent = dynamic_cast<Sprite*>(parentNode);
    const ssize_t parentIndex = parent ? parent->getAtlasIndex() : 0;
    if (!previous) return z < 0 ? parentIndex : parentIndex + 1;
    if ((previous->getLocalZOrder() < 0) == (z < 0)) return highestAtlasIndexInChild(previous) + 1;
    return parentIndex + 1;
}

// ---- drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // An invisible batch draws none of its sprites; the children are not visited one by one,
    // because the batch draws them.
    if (!_visible || !renderer) return;
    // Sorting first makes the drawn order match the tree.
    sortAllChildren();
    // The batch draws its sprites for the cameras its own mask names.
    if (isVisitableByVisitingCamera())
        draw(renderer, parentTransform * getNodeToParentTransform(), takeFlags(parentFlags));
}

bool SpriteBatchNode::shownQuadOf(Sprite* sprite, V3F_C4B_T2F_Quad* quad) const {
    // A sprite whose parent link a script cleared (setParent(nil)) is still drawn, placed in
    // the batch's space.
    Mat4 toBatch;
    // The walk climbs to the batch; any invisible node on the way hides the sprite. Each step
    // multiplies on the left, so the nearest ancestor's transform is applied last.
    for (const Node* n = sprite; n && n != this; n = n->getParent()) {
        if (!n->isVisible()) return false;
        toBatch = n->getNodeToParentTransform() * toBatch;
    }
    *quad = sprite->getQuad();
    // Every vertex of the sprite-space quad moves into the batch's space.
    for (V3F_C4B_T2F* v : {&quad->tl, &quad->bl, &quad->tr, &quad->br})
        toBatch.transformPoint(&v->vertices);
    return true;
}

void SpriteBatchNode::collectQuads(std::vector<V3F_C4B_T2F_Quad>* quads) const {
    // Room is reserved for one quad per listed sprite; hidden sprites add nothing.
    quads->reserve(quads->size() + _descendants.size());
    for (Sprite* sprite : _descendants) {
        V3F_C4B_T2F_Quad quad;
        if (shownQuadOf(sprite, &quad)) quads->push_back(quad);
    }
}

// A texture-coordinate quad for a rectangle at an origin, with no rotation. Without a texture, or
// with one of zero size, every coordinate stays 0; the flips swap the opposite edges.
V3F_C4B_T2F_Quad SpriteBatchNode::rectQuad(const Texture2D* texture, const Rect& rect,
                                           const Vec2& origin, const Color4B& color, bool flipX,
                                           bool flipY) {
    const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 0;
    const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 0;
    float left = 0, right = 0, top = 0, bottom = 0;
    if (w > 0 && h > 0) {
        left = rect.origin.x / w;
        right = (rect.origin.x + rect.size.width) / w;
        top = rect.origin.y / h;
        bottom = (rect.origin.y + rect.size.height) / h;
    }
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(top, bottom);
    const float x0 = origin.x, y0 = origin.y;
    const float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    V3F_C4B_T2F_Quad quad;
    quad.tl = {Vec3(x0, y1, 0), color, {left, top}};
    quad.tr = {Vec3(x1, y1, 0), color, {right, top}};
    quad.bl = {Vec3(x0, y0, 0), color, {left, bottom}};
    quad.br = {Vec3(x1, y0, 0), color, {right, bottom}};
    return quad;
}

const char* SpriteBatchNode::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    Texture2D* texture = getTexture();
    // Nothing is queued without a renderer, a texture or a current GL context.
    if (!renderer || !texture || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    std::vector<V3F_C4B_T2F_Quad> quads;
    collectQuads(&quads);
    // All the collected quads go out as one command with the batch's transform, its texture and
    // its blend function.
    renderer->addQuads(_globalZOrder, texture->getName(), state, _blendFunc, quads.data(),
                       quads.size(), transform);
}

}  // namespace cocos2d
