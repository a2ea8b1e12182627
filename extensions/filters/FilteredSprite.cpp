/*
 * Implements two sprites that draw through filters, plus a helper that reads a render texture back
 * into a new texture. The one-filter sprite has its filter upload its uniforms and then draws with
 * that filter's program state. The multi-filter sprite keeps a source picture (a texture and
 * rectangle, or a sprite frame) and runs its filter chain one filter per update. Each step draws a
 * temporary one-filter sprite into a render texture: first from the source, then from the previous
 * step's read-back. Once all filters have run, the final read-back becomes the sprite's own
 * texture. _step is −1 while idle, otherwise the index of the next filter.
 */
#include "extensions/filters/FilteredSprite.h"

#include <new>
#include <type_traits>

#include "2d/RenderTexture.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "platform/Image.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d::extension {

namespace {

// Runs the initialiser on a new sprite; the sprite autoreleased, or deleted and null.
template <class T, class Init>
T* makeFilteredSprite(Init&& init) {
    T* sprite = new (std::nothrow) T();
    // The sprite is autoreleased only after its initialiser succeeds. A failed sprite is never in
    // the pool, so deleting it directly is the only release; deleting null does nothing.
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Texture2D* textureOfFile(const std::string& file) {
    // An empty name gives null without touching the texture cache.
    return file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(file);
}

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace

Texture2D* textureOfRenderTexture(RenderTexture* target, bool premultiplied) {
    if (!target) return nullptr;
    // The image comes to the caller owned, and is released further down once its pixels have
    // served to build the new image.
    Image* read = target->newImage(true);
    if (!read) return nullptr;
    // The target's image comes as straight alpha; its pixels are taken as the caller says.
    auto* image = new (std::nothrow) Image();
    const bool flagged = image && image->initWithRawData(read->getData(), read->getWidth(),
                                                         read->getHeight(), 4, premultiplied);
    read->release();
    // A texture is made only when the image was built; otherwise the function falls through to
    // returning null.
    auto* texture = flagged ? new (std::nothrow) Texture2D() : nullptr;
    const bool made = texture && texture->initWithImage(image);
    // Released whether or not the texture was built, once the texture's own initialisation is done
    // with it.
    if (image) image->release();
    if (!made) {
        // The texture was never autoreleased, so a failed one is deleted here directly; null is
        // fine.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// ---- FilteredSprite

FilteredSprite::~FilteredSprite() {
    // Drops what setMaskedTexture stored, so a sprite that was never masked has nothing to
    // release.
    if (_unmasked.texture) _unmasked.texture->release();
    if (_maskedTexture) _maskedTexture->release();
}

FilteredSprite::Picture FilteredSprite::getUnmaskedPicture() const {
    // While the sprite still shows the masked texture it was given, the stored picture is the
    // unmasked one. Once anything else replaced the texture, what it shows now counts as unmasked.
    if (_maskedTexture && _maskedTexture == getTexture()) return _unmasked;
    return {getTexture(), getTextureRect(), isTextureRectRotated()};
}

void FilteredSprite::setMaskedTexture(const Picture& picture, Texture2D* masked) {
    // Stored before the masked texture is shown, so getUnmaskedPicture can give back the picture
    // once the mask is on.
    retain_into(_unmasked.texture, picture.texture);
    _unmasked.rect = picture.rect;
    _unmasked.rotated = picture.rotated;
    retain_into(_maskedTexture, masked);
    setTexture(masked);
    // The masked texture holds only the picture's part, so the rectangle starts at the origin with
    // the part's size, unrotated, and the content size is kept.
    setTextureRect(Rect(Vec2::ZERO, picture.rect.size), false, getContentSize());
}

Filter* FilteredSprite::getFilter(unsigned int index) {
    // An index out of range gives null rather than going through at().
    return index < _filters.size() ? _filters.at(index) : nullptr;
}

void FilteredSprite::setFilters(const Vector<Filter*>& filters) {
    // Passing the sprite's own vector skips the copy, but the filters are still applied again.
    if (&filters != &_filters) _filters = filters;
    applyFilters();
}

bool FilteredSprite::initWithWholeTexture(Texture2D* texture) {
    // A null texture fails here, before any sprite initialisation is run.
    return texture && initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool FilteredSprite::initWithFrame(SpriteFrame* frame) {
    if (!frame || !initEmpty()) return false;
    setSpriteFrame(frame);
    return true;
}

bool FilteredSprite::initWithFileRect(const std::string& file, const Rect& rect) {
    // The rectangle is set after the file loads, so it is measured in the loaded texture.
    if (!initWithFile(file)) return false;
    setTextureRect(rect);
    return true;
}

// ---- FilteredSpriteWithOne

using One = FilteredSpriteWithOne;

One* One::create() {
    return makeFilteredSprite<One>([](One* s) { return s->initEmpty(); });
}
One* One::create(const std::string& file) {
    return makeFilteredSprite<One>([&](One* s) { return s->initWithFile(file); });
}
One* One::create(const std::string& file, const Rect& rect) {
    return makeFilteredSprite<One>([&](One* s) { return s->initWithFileRect(file, rect); });
}
One* One::createWithTexture(Texture2D* texture) {
    return makeFilteredSprite<One>([&](One* s) { return s->initWithWholeTexture(texture); });
}
One* One::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeFilteredSprite<One>([&](One* s) { return s->initWithTextureRect(texture, rect); });
}
One* One::createWithSpriteFrame(SpriteFrame* frame) {
    return makeFilteredSprite<One>([&](One* s) { return s->initWithFrame(frame); });
}
One* One::createWithSpriteFrameName(const std::string& name) {
    // An unknown name gives a null frame, which initWithFrame refuses, so no sprite is made.
    return createWithSpriteFrame(frameNamed(name));
}

// The index is ignored: this sprite holds at most one filter.
Filter* One::getFilter(unsigned int) { return _filters.empty() ? nullptr : _filters.front(); }

void One::setFilter(Filter* filter) {
    // Null is treated as a request to clear the filter.
    if (!filter) {
        clearFilter();
        return;
    }
    // A fresh one-element vector replaces everything, so any earlier filters are dropped.
    Vector<Filter*> one;
    one.pushBack(filter);
    _filters = one;
    applyFilters();
}

void One::clearFilter() {
    _filters.clear();
    // Back to the engine's default sprite program, which the sprite draws with when it holds no
    // program state of its own.
    setGLProgramState(nullptr);
}

void One::drawActiveFilter() {
    // The hook runs only while exactly one filter is held.
    if (_filters.size() == 1) _filters.front()->draw();
}

bool One::applyFilters() {
    if (_filters.empty()) return false;
    Filter* filter = _filters.front();
    // Runs before the state is taken, so the state already holds the uploaded uniforms when the
    // sprite starts drawing with it.
    filter->initSprite(this);
    // An unprepared filter has no state, so the sprite keeps the program it had, yet true is still
    // returned.
    if (GLProgramState* state = filter->getGLProgramState()) setGLProgramState(state);
    return true;
}

// ---- FilteredSpriteWithMulti

using Multi = FilteredSpriteWithMulti;

namespace {
template <class Source>
Multi* multiWithSource(Source* source, const Rect& rect) {
    if (!source) return nullptr;  // an image that did not load makes no sprite
    Multi* sprite = Multi::create();
    if (!sprite) return nullptr;
    // Chosen at compile time: a frame source stores only the frame, and a texture source also
    // stores its rectangle.
    if constexpr (std::is_same_v<Source, SpriteFrame>) {
        sprite->setTSFrame(source);
    } else {
        sprite->setTSTexture(source);
        sprite->setTSRect(rect);
    }
    return sprite;
}

// The size a sprite of the frame has: the picture the frame was trimmed from (its part where the
// frame puts it), or the frame's rectangle when it keeps no such size.
Size frameSize(SpriteFrame* frame) {
    const Size original = frame->getOriginalSize();
    // A frame whose original size is 0×0 falls back to its rectangle's size.
    return original.width > 0 && original.height > 0 ? original : frame->getRect().size;
}

Rect wholeRect(Texture2D* texture) {
    // A null texture gives an empty rectangle, which sourceRect then reads as "not given".
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect();
}
}  // namespace

// Releases every member the destructor finds set; members never set hold nothing to release.
Multi::~FilteredSpriteWithMulti() {
    if (_sourceTexture) _sourceTexture->release();
    if (_sourceFrame) _sourceFrame->release();
    if (_stepSprite) _stepSprite->release();
    if (_renderTexture) _renderTexture->release();
}

Multi* Multi::create() {
    return makeFilteredSprite<Multi>([](Multi* s) {
        if (!s->initEmpty()) return false;
        // Without the update schedule, applyFilters would start the chain, but no step would ever
        // run.
        s->scheduleUpdate();
        return true;
    });
}
Multi* Multi::create(const std::string& file) {
    Texture2D* texture = textureOfFile(file);
    return multiWithSource(texture, wholeRect(texture));
}
Multi* Multi::create(const std::string& file, const Rect& rect) {
    return multiWithSource(textureOfFile(file), rect);
}
Multi* Multi::createWithTexture(Texture2D* texture) {
    return multiWithSource(texture, wholeRect(texture));
}
Multi* Multi::createWithTexture(Texture2D* texture, const Rect& rect) {
    return multiWithSource(texture, rect);
}
Multi* Multi::createWithSpriteFrame(SpriteFrame* frame) { return multiWithSource(frame, Rect()); }
Multi* Multi::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(frameNamed(name));
}

// A texture and a frame can both be held. showSource and applyFilters both prefer the texture.
void Multi::setTSTexture(Texture2D* texture) { retain_into(_sourceTexture, texture); }
void Multi::setTSFrame(SpriteFrame* frame) { retain_into(_sourceFrame, frame); }

// Shows another picture, at the anchor point the sprite had (initialising a sprite centres it).
template <class Init>
void Multi::showPicture(Init&& init) {
    // Read first and restored after the initialiser runs, as the comment above the template says.
    const Vec2 anchor = getAnchorPoint();
    init();
    setAnchorPoint(anchor);
}

void Multi::showSource() {
    // With neither a texture nor a frame, the sprite keeps whatever it shows.
    if (_sourceTexture)
        showPicture([this] { initWithTexture(_sourceTexture, sourceRect(), false); });
    else if (_sourceFrame)
        showPicture([this] { initWithFrame(_sourceFrame); });
}

void Multi::clearFilter() {
    _filters.clear();
    // Marks the sprite idle, so a chain that is still running stops at the next update.
    _step = -1;
    showSource();
}

Rect Multi::sourceRect() const {
    // A width or height of zero or below means the whole texture: Rect() gives the texture's
    // content size.
    const bool given = _sourceRect.size.width > 0 && _sourceRect.size.height > 0;
    return given ? _sourceRect : wholeRect(_sourceTexture);
}

bool Multi::applyFilters() {
    Size size;
    if (_sourceTexture)
        size = sourceRect().size;
    else if (_sourceFrame)
        size = frameSize(_sourceFrame);
    else
        return false;
    // Resets the step as well, so a running chain stops and the source is shown as it is.
    if (_filters.empty()) {  // nothing to run: the source as it is
        _step = -1;
        showSource();
        return false;
    }
    // A new target is made on each apply, sized to the source with its width and height as
    // integers; it replaces the target held before.
    RenderTexture* target = RenderTexture::create(heldToInt(size.width), heldToInt(size.height));
    retain_into(_renderTexture, target);
    // _step keeps its old value here. If a chain was running, the next update sees no target and
    // sets it to −1.
    if (!target) return false;  // no GL to render on
    // Only arms the chain: the first step runs at the next update.
    _step = 0;
    return true;
}

void Multi::update(float delta) {
    // Runs the base sprite's update first, so it goes ahead even while the sprite is idle.
    Sprite::update(delta);
    if (_step < 0) return;
    if (!_renderTexture) {  // no target to render into
        _step = -1;
        return;
    }
    // n filters take n drawing updates plus this one to finish: two filters show their result on
    // the third update.
    if (static_cast<std::size_t>(_step) >= _filters.size()) {
        finishChain();
        return;
    }
    Filter* filter = _filters.at(static_cast<std::size_t>(_step));
    FilteredSpriteWithOne* next = nullptr;
    // The read-back of the previous result must happen here, before beginWithClear below wipes the
    // target.
    if (_step > 0)
        next = FilteredSpriteWithOne::createWithTexture(
            textureOfRenderTexture(_renderTexture, _resultPremultiplied));
    else if (_sourceTexture)
        next = FilteredSpriteWithOne::createWithTexture(_sourceTexture, sourceRect());
    else
        next = FilteredSpriteWithOne::createWithSpriteFrame(_sourceFrame);
    // Holds the step sprite until the chain finishes, after this frame's drawing is done.
    retain_into(_stepSprite, next);
    // The step replaces the picture with what its filter gives, translucent texels as they are:
    // neither blended over the previous step's picture nor multiplied by their alpha again. The
    // result keeps the alpha form of the texture the step drew (a mask's result is premultiplied).
    _renderTexture->beginWithClear(0, 0, 0, 0);
    if (next) {
        next->setFilter(filter);
        next->setAnchorPoint(Vec2::ZERO);
        next->setBlendFunc(BlendFunc::DISABLE);
        // Records the alpha form of what this step drew, so that the next read-back, and the final
        // one, flag their texture the same way.
        _resultPremultiplied = next->getTexture() && next->getTexture()->hasPremultipliedAlpha();
        // Drawn between begin and end, so it lands in the target and not on screen.
        next->visit();
    }
    _renderTexture->end();
    ++_step;
}

void Multi::finishChain() {
    _step = -1;
    // If the read-back fails, the sprite keeps the picture it was showing.
    if (Texture2D* result = textureOfRenderTexture(_renderTexture, _resultPremultiplied)) {
        showPicture([this, result] { initWithWholeTexture(result); });
        // The result already holds every filter's effect, so the sprite goes back to the default
        // program.
        setGLProgramState(nullptr);
    }
    // Drops the last step sprite once the chain is done.
    retain_into(_stepSprite, static_cast<FilteredSpriteWithOne*>(nullptr));
}

}  // namespace cocos2d::extension
