#pragma once
// An off-screen render target of a given size: a GL framebuffer with a colour texture (shown by
// the target's sprite, flipped upright, a child of the target drawn by it) and the depth-stencil
// buffer its format asks for (none for 0, as the creates without one give; a format no target
// takes makes no render texture). What is visited between begin and end is drawn into it when
// end is called; newImage and saveToFile read its pixels back. Made on the current context (the
// director's view makes one when needed); without any GL, create answers nil. A target freed
// while begun gives the director back the matrices its begin pushed.

#include <cstddef>
#include <functional>
#include <string>

#include "2d/Node.h"
#include "base/Color.h"
#include "math/Rect.h"
#include "renderer/FramebufferTarget.h"

namespace cocos2d {

class Image;
class Sprite;

class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    RenderTexture() = default;
    ~RenderTexture() override;
    static RenderTexture* create(int w, int h, int format);
    static RenderTexture* create(int w, int h, int format, unsigned int depthStencilFormat);
    static RenderTexture* create(int w, int h);
    bool initWithWidthAndHeight(int w, int h, int format);
    bool initWithWidthAndHeight(int w, int h, int format, unsigned int depthStencilFormat);

    // Draws what is visited from now on into the target, under a projection over its size. A
    // begin while begun ends first (what was visited since is drawn into the target).
    void begin();
    // begin, after clearing the target's colour (and depth, and stencil, as given) with these
    // values, which become its clear values and flags (auto draw clears with them).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Draws what was visited since begin into the target now.
    void end();
    void endToLua() { end(); }
    // Clears the target's colour (beginWithClear, end).
    void clear(float r, float g, float b, float a);
    // Clears the target's depth buffer with the value, which becomes its clear depth.
    void clearDepth(float depth);
    // Clears the target's stencil buffer with the value (its clear stencil stays).
    void clearStencil(int stencil);

    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int stencil) { _clearStencil = stencil; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int flags) { _clearFlags = flags; }
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // Draws into the target the part from rtBegin of a full picture: what fullRect covers (in
    // points) is drawn over fullViewport's size (in pixels), offset so that rtBegin falls on the
    // target's corner (scripts keep the window's matrix with setKeepMatrix to capture a region).
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    // A new image of the target's pixels, owned by the caller (reference count 1, not
    // autoreleased).
    Image* newImage(bool flipImage = true);
    // Saves into the writable path under the name given when it ends in .png, .jpg or .jpeg
    // (in any case), else with the format's extension added: by format (0 JPG, 1 PNG) or by the
    // name's extension.
    bool saveToFile(const std::string& filename, int format, bool isRGBA = true,
                    SaveCallback callback = nullptr);
    bool saveToFile(const std::string& filename, bool isRGBA = true,
                    SaveCallback callback = nullptr);

    int getBeginCount() const { return _begins; }

    // Visits the target's sprite (and, with auto draw, its children into the target).
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    void beginWithClear(const Color4F& color, float depth, int stencil, unsigned int flags);
    // Runs fn with the target's framebuffer bound and the viewport over it.
    template <class Fn>
    void inTarget(Fn&& fn);

    int _width = 0, _height = 0, _format = 0;
    Color4F _clearColor{0, 0, 0, 0};
    FramebufferTarget _target;
    std::size_t _groupMark = 0;
    bool _inGroup = false;
    class Director* _begunOn = nullptr;  // whose matrices the begin open pushed
    class Texture2D* _texture = nullptr;
    float _clearDepth = 0;
    int _clearStencil = 0;
    unsigned int _clearFlags = 0;
    bool _autoDraw = false;
    bool _keepMatrix = false;
    Sprite* _sprite = nullptr;
    // The virtual viewport; by default the target itself.
    Vec2 _rtBegin;
    Rect _fullRect, _fullViewport;
    int _begins = 0, _ends = 0;
};

}  // namespace cocos2d
