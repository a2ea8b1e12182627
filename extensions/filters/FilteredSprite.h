#pragma once
// Sprites drawn through image filters. A one-filter sprite draws its texture through its filter's
// program state every frame; a multi-filter sprite renders its source image through a chain of
// filters into a render texture, one filter per frame update, and then shows the result as its
// own plain texture (a chain of n filters completes on update n + 1).

#include <string>

#include "2d/Sprite.h"
#include "base/Vector.h"
#include "extensions/filters/Filter.h"
#include "math/Rect.h"

namespace cocos2d {
class RenderTexture;
class SpriteFrame;
class Texture2D;
}  // namespace cocos2d

namespace cocos2d::extension {

class FilteredSprite : public Sprite {
public:
    ~FilteredSprite() override;

    // The filter at the index; null when the index is past the list.
    virtual Filter* getFilter(unsigned int index = 0);
    virtual void setFilter(Filter* filter) = 0;
    virtual Vector<Filter*>& getFilters() { return _filters; }
    // The list becomes a copy of the given one, then the filters are applied.
    virtual void setFilters(const Vector<Filter*>& filters);
    virtual void clearFilter() = 0;
    virtual void drawActiveFilter() = 0;

    // A part of a texture a sprite shows: its texture rectangle, perhaps rotated in the texture.
    struct Picture {
        Texture2D* texture = nullptr;
        Rect rect;
        bool rotated = false;
    };
    // The picture a mask filter masks: the one the last mask was made from while the sprite still
    // shows that mask's result, else the part of its texture the sprite shows.
    Picture getUnmaskedPicture() const;
    // Shows a mask's result (a texture of the picture's size, upright) in place of the picture it
    // was made from, keeping the sprite's size, and records both.
    void setMaskedTexture(const Picture& picture, Texture2D* masked);

protected:
    FilteredSprite() = default;
    virtual bool applyFilters() = 0;

    // The sprite initialisers the creators run.
    bool initEmpty() { return initWithTexture(nullptr, Rect(), false); }
    bool initWithWholeTexture(Texture2D* texture);
    bool initWithTextureRect(Texture2D* texture, const Rect& rect) {
        return texture && initWithTexture(texture, rect, false);
    }
    bool initWithFrame(SpriteFrame* frame);
    bool initWithFileRect(const std::string& file, const Rect& rect);

    Vector<Filter*> _filters;

private:
    Picture _unmasked;                    // its texture held
    Texture2D* _maskedTexture = nullptr;  // held
};

class FilteredSpriteWithOne : public FilteredSprite {
public:
    FilteredSpriteWithOne() = default;
    // Null when the image, texture or frame does not make a sprite.
    static FilteredSpriteWithOne* create();
    static FilteredSpriteWithOne* create(const std::string& file);
    static FilteredSpriteWithOne* create(const std::string& file, const Rect& rect);
    static FilteredSpriteWithOne* createWithTexture(Texture2D* texture);
    static FilteredSpriteWithOne* createWithTexture(Texture2D* texture, const Rect& rect);
    static FilteredSpriteWithOne* createWithSpriteFrame(SpriteFrame* frame);
    static FilteredSpriteWithOne* createWithSpriteFrameName(const std::string& name);

    // The first filter whatever the index.
    Filter* getFilter(unsigned int index = 0) override;
    // The list becomes this one filter, applied now; no filter clears.
    void setFilter(Filter* filter) override;
    // A one-filter sprite takes its filter through setFilter only.
    void setFilters(const Vector<Filter*>&) override {}
    // Drops the filter and draws with the engine's default sprite program again.
    void clearFilter() override;
    void drawActiveFilter() override;

protected:
    bool applyFilters() override;
};

class FilteredSpriteWithMulti : public FilteredSprite {
public:
    FilteredSpriteWithMulti() = default;
    ~FilteredSpriteWithMulti() override;

    // An empty sprite with its frame update scheduled: it shows nothing until a chain completes
    // or it is cleared. The others keep their image as the chain's source; an image that does not
    // load (no texture) makes none.
    static FilteredSpriteWithMulti* create();
    static FilteredSpriteWithMulti* create(const std::string& file);
    static FilteredSpriteWithMulti* create(const std::string& file, const Rect& rect);
    static FilteredSpriteWithMulti* createWithTexture(Texture2D* texture);
    static FilteredSpriteWithMulti* createWithTexture(Texture2D* texture, const Rect& rect);
    static FilteredSpriteWithMulti* createWithSpriteFrame(SpriteFrame* frame);
    static FilteredSpriteWithMulti* createWithSpriteFrameName(const std::string& name);

    // A multi-filter sprite takes its filters through setFilters only.
    void setFilter(Filter*) override {}
    // Drops the filters, stops a running chain and shows the source again. The source, and a
    // chain's result, are shown at the anchor point the sprite had.
    void clearFilter() override;
    void drawActiveFilter() override {}
    // Renders the next step of a running chain, or completes it.
    void update(float delta) override;

    Texture2D* getTSTexture() const { return _sourceTexture; }
    void setTSTexture(Texture2D* texture);
    SpriteFrame* getTSFrame() const { return _sourceFrame; }
    void setTSFrame(SpriteFrame* frame);
    Rect getTSRect() const { return _sourceRect; }
    void setTSRect(const Rect& rect) { _sourceRect = rect; }
    // The step of the running chain; -1 when none runs.
    int getChainStep() const { return _step; }

protected:
    // Starts the chain over a new render texture of the source's size (its rectangle of the
    // source texture, or the size a sprite of its frame has, trimmed margins included). Without a
    // source nothing changes; an empty list shows the source.
    bool applyFilters() override;

private:
    // The part of the source texture the chain filters and the cleared sprite shows: the source
    // rectangle, or the whole texture while that has no extent.
    Rect sourceRect() const;
    template <class Init>
    void showPicture(Init&& init);
    void showSource();
    void finishChain();

    Texture2D* _sourceTexture = nullptr;  // held
    SpriteFrame* _sourceFrame = nullptr;  // held
    Rect _sourceRect;
    FilteredSpriteWithOne* _stepSprite = nullptr;  // held
    RenderTexture* _renderTexture = nullptr;       // held
    int _step = -1;
    bool _resultPremultiplied = false;  // the alpha form of the last step's picture
};

// A new autoreleased texture of the render texture's pixels (flipped upright), their colours
// premultiplied by alpha or not as the flag says; null when they cannot be read.
Texture2D* textureOfRenderTexture(RenderTexture* target, bool premultiplied);

}  // namespace cocos2d::extension
