// Vector-drawing nodes among the engine's other drawing: seeded scenes of sprites, draw nodes,
// vector-drawing nodes, a clipping rectangle and clipping nodes (inside one another too), drawn
// over a few frames with changes between them and compared pixel for pixel with a painter's
// model of the frame. Odd seeds draw into a target without a stencil buffer (and so without
// clipping nodes), as a render texture is made by default.
//
// The model walks the tree as the engine visits it (children by local Z order, then order of
// arrival; those below 0 before the node's own draw), queues one command per drawing node under
// its global Z order (a clipping rectangle queues a command before and after its visit under its
// own; a clipping node queues one group under its own, in which its children's commands sort
// among themselves), sorts each queue stably by global Z order and paints the commands in turn
// into a cleared RGBA target:
// - a sprite of a texture of straight alpha blends by source alpha on all four channels, its
//   opacity as the vertex alpha;
// - a draw node paints its opaque rectangle;
// - a vector-drawing node fills its rectangle and then strokes its outline, premultiplied over
//   what is there: its rectangle's origin goes through the node's transform, its size and the
//   stroke width do not; a stroke of even width on whole-unit edges covers whole pixels, its
//   corners square (a mitre at a right angle); the node's own opacity changes nothing;
// - the clipping rectangle keeps every draw between its two commands to its box, a clipping
//   node the draws of its group to its stencil's rectangle (outside it when inverted).
// Every shape has whole-unit edges and every transform moves whole units, so each pixel is either
// in a shape or out of it; the only slack is the rounding of each blend to 8 bits, one unit per
// layer at most.

#include <nanovg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/ClippingRectangleNode.h"
#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "extensions/nanovg/NVGNode.h"
#include "tests/extensions/gl_readback_fixture.h"

namespace gl_readback {
namespace {

using namespace cocos2d;
using namespace cocos2d::extension;

// A colour of components from 0 to 1, straight alpha.
using Colour = std::array<double, 4>;

// An axis-aligned box in world units, y up: x0 <= x1, y0 <= y1.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
    static Box spanning(double ax, double ay, double bx, double by) {
        return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }
};

// Clip: a clipping rectangle (a scissor box); Stencil: a clipping node whose stencil is a draw
// node's rectangle.
enum class Kind { Container, Sprite, DrawNode, Vector, Clip, Stencil };

// One node of the scene as the model keeps it.
struct Item {
    Kind kind = Kind::Container;
    Node* host = nullptr;
    int parent = -1;  // -1: the root
    std::vector<int> children;
    int localZ = 0;
    long arrival = 0;
    float globalZ = 0;
    bool visible = true;
    Vec2 position;
    float scale = 1;  // containers only
    // Sprites: a w x h box anchored at its middle; draw nodes and vector nodes: a rectangle from
    // a to b in their own space; a clip: its region from a of size b; a stencil: its rectangle
    // from a to b.
    Vec2 a, b;
    bool inverted = false;  // a stencil's
    Colour colour{};        // sprite texture, draw node, vector fill
    Colour stroke{};        // vector stroke
    bool filled = false;    // vector
    bool stroked = false;   // vector
    float lineWidth = 0;    // vector
    int opacity = 255;      // a sprite's own; set on vector nodes too, where it changes nothing
};

// x' = sx x + tx, y' = sy y + ty: the transforms of these scenes scale and move only.
struct Place {
    double sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const {
        return Vec2(static_cast<float>(sx * p.x + tx), static_cast<float>(sy * p.y + ty));
    }
    Place then(const Place& inner) const {
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
};

// One command of a render queue; a group (a clipping node's) holds a queue of its own, sorted
// apart, run where the group sorts.
struct Command {
    enum What { Paint, ClipOn, ClipOff, Group } what;
    float globalZ;
    int item;
    Place world;
    std::vector<Command> group;
};

void sortQueue(std::vector<Command>* queue) {
    std::stable_sort(queue->begin(), queue->end(),
                     [](const Command& x, const Command& y) { return x.globalZ < y.globalZ; });
}

constexpr int kSize = 64;

// A size x size texture of one colour, straight alpha.
Texture2D* solidTexture(const Colour& c, int size) {
    std::vector<unsigned char> data;
    for (int i = 0; i < size * size; ++i)
        for (int k = 0; k < 4; ++k)
            data.push_back(
                static_cast<unsigned char>(std::lround(c[static_cast<std::size_t>(k)] * 255)));
    auto* image = new Image();
    image->initWithRawData(data.data(), size, size, 4);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

class Scene {
public:
    // Clipping nodes need a stencil buffer in the target.
    Scene(unsigned seed, bool stencil) : _random(seed), _stencil(stencil) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }
    template <class T>
    T oneOf(std::initializer_list<T> values) {
        return *(values.begin() + pick(static_cast<int>(values.size())));
    }
    // A few colours, so that sprites share textures.
    Colour opaque() {
        return oneOf<Colour>({{1, 0, 0, 1},
                              {0, 0.6, 0, 1},
                              {0, 0, 1, 1},
                              {1, 1, 1, 1},
                              {0.4, 0.4, 0.4, 1},
                              {1, 0.6, 0, 1},
                              {0, 0, 0, 1}});
    }
    Colour translucent() {
        Colour c = opaque();
        c[3] = oneOf({1.0, 1.0, 0.5, 0.25});
        return c;
    }
    // Even sizes keep a sprite's middle on a whole unit; sizes are never 0.
    float extent() { return static_cast<float>(oneOf({-1, 1, 1}) * 2 * between(1, 12)); }

    Node* root() const { return _root; }
    const std::vector<Item>& items() const { return _items; }

    void build(std::string* log) {
        _root = Node::create();
        const int count = between(4, 11);
        bool clip = false;
        int stencils = 0, lastStencil = -1;
        for (int i = 0; i < count; ++i) {
            Kind kind =
                oneOf({Kind::Container, Kind::Sprite, Kind::Sprite, Kind::DrawNode, Kind::Vector,
                       Kind::Vector, Kind::Vector, Kind::Clip, Kind::Stencil, Kind::Stencil});
            if (kind == Kind::Stencil && (stencils == 2 || !_stencil)) kind = Kind::Vector;
            if (kind == Kind::Clip && clip) kind = Kind::Vector;
            // A clipping rectangle hangs from the root, unscaled; anything else (clipping nodes
            // inside one another too) from any earlier node.
            int parent = kind == Kind::Clip ? -1 : pick(static_cast<int>(_items.size()) + 1) - 1;
            // Half the things made after a clipping node go inside it.
            if (kind != Kind::Clip && lastStencil >= 0 && pick(2)) parent = lastStencil;
            clip = clip || kind == Kind::Clip;
            stencils += kind == Kind::Stencil;
            if (kind == Kind::Stencil) lastStencil = static_cast<int>(_items.size());
            add(kind, parent, log);
        }
    }

    // A few changes between frames: visibility, local and global Z orders, a fill colour.
    void change(std::string* log) {
        const int count = between(1, 3);
        for (int i = 0; i < count; ++i) {
            Item& it = _items[static_cast<std::size_t>(pick(static_cast<int>(_items.size())))];
            char text[120];
            switch (pick(4)) {
                case 0:
                    it.visible = !it.visible;
                    it.host->setVisible(it.visible);
                    std::snprintf(text, sizeof text, "\n  change: node %d visible %d", index(it),
                                  it.visible);
                    break;
                case 1: {
                    const int z = it.localZ + oneOf({-2, -1, 1, 2});
                    setLocalZ(it, z);
                    std::snprintf(text, sizeof text, "\n  change: node %d local z %d", index(it),
                                  z);
                    break;
                }
                case 2:
                    it.globalZ = oneOf({0.0f, -1.0f, 1.0f, 2.5f});
                    it.host->setGlobalZOrder(it.globalZ);
                    std::snprintf(text, sizeof text, "\n  change: node %d global z %g", index(it),
                                  static_cast<double>(it.globalZ));
                    break;
                default:
                    if (it.kind != Kind::Vector) {
                        text[0] = 0;
                        break;
                    }
                    it.colour = translucent();
                    it.filled = true;
                    static_cast<NVGDrawNode*>(it.host)->setFill(true);
                    static_cast<NVGDrawNode*>(it.host)->setFillColor(color(it.colour));
                    std::snprintf(text, sizeof text, "\n  change: node %d fill %s", index(it),
                                  describe(it.colour).c_str());
                    break;
            }
            *log += text;
        }
    }

    // The commands of one frame, in the order the renderer runs them.
    std::vector<Command> commands() const {
        std::vector<Command> out;
        for (const int child : sorted(_rootChildren)) visit(child, Place(), &out);
        sortQueue(&out);
        return out;
    }

    // The straight-alpha pixel the model paints at (x, y) from the top left, and the count of
    // blends that made it.
    std::pair<Colour, int> pixel(const std::vector<Command>& commands, int x, int y) const {
        const double px = x + 0.5, py = kSize - (y + 0.5);
        Colour d{0, 0, 0, 0};
        int layers = 0;
        std::optional<Box> scissor;
        run(commands, px, py, true, &d, &layers, &scissor);
        return {d, layers};
    }

private:
    // Paints the queue's commands at (px, py), world units from the bottom left; a stencil clip
    // around them lets them through or not.
    void run(const std::vector<Command>& commands, double px, double py, bool through, Colour* out,
             int* layersOut, std::optional<Box>* scissorState) const {
        Colour& d = *out;
        int& layers = *layersOut;
        std::optional<Box>& scissor = *scissorState;
        for (const Command& c : commands) {
            const Item& it = _items[static_cast<std::size_t>(c.item)];
            if (c.what == Command::Group) {
                const Vec2 p = c.world.apply(it.a), q = c.world.apply(it.b);
                const bool inside = Box::spanning(p.x, p.y, q.x, q.y).contains(px, py);
                run(c.group, px, py, through && inside != it.inverted, out, layersOut,
                    scissorState);
                continue;
            }
            if (c.what == Command::ClipOn) {
                const Vec2 o = c.world.apply(it.a);
                scissor = Box::spanning(o.x, o.y, o.x + it.b.x, o.y + it.b.y);
                continue;
            }
            if (c.what == Command::ClipOff) {
                scissor.reset();
                continue;
            }
            if (!through || (scissor && !scissor->contains(px, py))) continue;
            switch (it.kind) {
                case Kind::Sprite: {
                    const Vec2 p = c.world.apply(Vec2(0, 0)), q = c.world.apply(it.a);
                    if (!Box::spanning(p.x, p.y, q.x, q.y).contains(px, py)) break;
                    const double s = it.opacity / 255.0;
                    for (int k = 0; k < 3; ++k) d[k] = it.colour[k] * s + d[k] * (1 - s);
                    d[3] = s * s + d[3] * (1 - s);
                    ++layers;
                    break;
                }
                case Kind::DrawNode: {
                    const Vec2 p = c.world.apply(it.a), q = c.world.apply(it.b);
                    if (!Box::spanning(p.x, p.y, q.x, q.y).contains(px, py)) break;
                    d = it.colour;
                    ++layers;
                    break;
                }
                case Kind::Vector: {
                    // The origin moves with the node; the size stays as drawn.
                    const Vec2 o = c.world.apply(it.a);
                    const Box r =
                        Box::spanning(o.x, o.y, o.x + (it.b.x - it.a.x), o.y + (it.b.y - it.a.y));
                    const auto over = [&](const Colour& s) {
                        for (int k = 0; k < 3; ++k) d[k] = s[k] * s[3] + d[k] * (1 - s[3]);
                        d[3] = s[3] + d[3] * (1 - s[3]);
                        ++layers;
                    };
                    if (it.filled && r.contains(px, py)) over(it.colour);
                    if (it.stroked) {
                        const double h = it.lineWidth / 2;
                        const Box outer{r.x0 - h, r.y0 - h, r.x1 + h, r.y1 + h};
                        const Box inner{r.x0 + h, r.y0 + h, r.x1 - h, r.y1 - h};
                        if (outer.contains(px, py) && !inner.contains(px, py)) over(it.stroke);
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    static Color4F color(const Colour& c) {
        return Color4F(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                       static_cast<float>(c[3]));
    }
    static std::string describe(const Colour& c) {
        char text[64];
        std::snprintf(text, sizeof text, "(%g,%g,%g,%g)", c[0], c[1], c[2], c[3]);
        return text;
    }
    int index(const Item& it) const { return static_cast<int>(&it - _items.data()); }

    void setLocalZ(Item& it, int z) {
        if (z == it.localZ) return;
        it.localZ = z;
        it.arrival = ++_arrivals;  // a new place among its siblings of that order
        it.host->setLocalZOrder(z);
    }

    std::vector<int> sorted(std::vector<int> children) const {
        std::sort(children.begin(), children.end(), [&](int x, int y) {
            const Item &a = _items[static_cast<std::size_t>(x)],
                       &b = _items[static_cast<std::size_t>(y)];
            return a.localZ < b.localZ || (a.localZ == b.localZ && a.arrival < b.arrival);
        });
        return children;
    }

    void visit(int i, const Place& parent, std::vector<Command>* out) const {
        const Item& it = _items[static_cast<std::size_t>(i)];
        if (!it.visible) return;
        Place local{it.scale, it.scale, it.position.x, it.position.y};
        if (it.kind == Kind::Sprite) {
            // Anchored at its middle: its own space starts half its size from the position.
            local.tx -= it.a.x / 2;
            local.ty -= it.a.y / 2;
        }
        const Place world = parent.then(local);
        if (it.kind == Kind::Stencil) {
            // One group at the node's global Z: its children sort among themselves in it.
            Command group{Command::Group, it.globalZ, i, world, {}};
            for (const int child : sorted(it.children)) visit(child, world, &group.group);
            sortQueue(&group.group);
            out->push_back(std::move(group));
            return;
        }
        if (it.kind == Kind::Clip) out->push_back({Command::ClipOn, it.globalZ, i, world, {}});
        const std::vector<int> children = sorted(it.children);
        std::size_t next = 0;
        for (;
             next < children.size() && _items[static_cast<std::size_t>(children[next])].localZ < 0;
             ++next)
            visit(children[next], world, out);
        if (it.kind == Kind::Sprite || it.kind == Kind::DrawNode || it.kind == Kind::Vector)
            out->push_back({Command::Paint, it.globalZ, i, world, {}});
        for (; next < children.size(); ++next) visit(children[next], world, out);
        if (it.kind == Kind::Clip) out->push_back({Command::ClipOff, it.globalZ, i, world, {}});
    }

    void add(Kind kind, int parent, std::string* log) {
        Item it;
        it.kind = kind;
        it.parent = parent;
        it.position =
            Vec2(static_cast<float>(between(-6, 40)), static_cast<float>(between(-6, 40)));
        char text[320];
        switch (kind) {
            case Kind::Container: {
                it.scale = oneOf({1.0f, 1.0f, 2.0f, -1.0f});
                it.host = Node::create();
                it.host->setScale(it.scale);
                std::snprintf(text, sizeof text, "container scaled %g",
                              static_cast<double>(it.scale));
                break;
            }
            case Kind::Sprite: {
                it.a = Vec2(std::fabs(extent()), std::fabs(extent()));
                it.colour = opaque();
                it.opacity = oneOf({255, 255, 128, 64});
                // Sprites of one colour share their texture, as the sprites of a sheet do.
                Texture2D*& shared = _textures[describe(it.colour)];
                if (!shared) shared = solidTexture(it.colour, 32);
                auto* sprite = Sprite::createWithTexture(shared, Rect(0, 0, it.a.x, it.a.y));
                sprite->setOpacity(static_cast<uint8_t>(it.opacity));
                it.host = sprite;
                std::snprintf(text, sizeof text, "sprite %gx%g %s opacity %d",
                              static_cast<double>(it.a.x), static_cast<double>(it.a.y),
                              describe(it.colour).c_str(), it.opacity);
                break;
            }
            case Kind::DrawNode: {
                it.a =
                    Vec2(static_cast<float>(between(-4, 16)), static_cast<float>(between(-4, 16)));
                it.b = it.a + Vec2(extent(), extent());
                it.colour = opaque();
                auto* draw = DrawNode::create();
                draw->drawSolidRect(it.a, it.b, color(it.colour));
                it.host = draw;
                std::snprintf(text, sizeof text, "draw node rect (%g,%g)-(%g,%g) %s",
                              static_cast<double>(it.a.x), static_cast<double>(it.a.y),
                              static_cast<double>(it.b.x), static_cast<double>(it.b.y),
                              describe(it.colour).c_str());
                break;
            }
            case Kind::Vector: {
                it.a =
                    Vec2(static_cast<float>(between(-4, 16)), static_cast<float>(between(-4, 16)));
                it.b = it.a + Vec2(extent(), extent());
                auto* vector = NVGDrawNode::create();
                const int form = pick(3);
                if (form == 0) {  // filled, no outline
                    it.colour = translucent();
                    it.filled = true;
                    vector->drawSolidRect(it.a, it.b, color(it.colour));
                    vector->setLineColor(Color4F(0, 0, 0, -1));
                } else {  // outlined, and filled half the time
                    it.stroke = translucent();
                    it.stroked = true;
                    it.lineWidth = oneOf({2.0f, 4.0f});
                    if (pick(2))
                        vector->drawRect(it.a, it.b, color(it.stroke));
                    else
                        vector->drawRect(Rect(it.a.x, it.a.y, it.b.x - it.a.x, it.b.y - it.a.y),
                                         color(it.stroke));
                    vector->setLineWidth(it.lineWidth);
                    if (form == 2) {
                        it.colour = translucent();
                        it.filled = true;
                        vector->setFill(true);
                        vector->setFillColor(color(it.colour));
                    }
                }
                it.opacity = oneOf({255, 255, 0, 100});
                vector->setOpacity(static_cast<uint8_t>(it.opacity));
                it.host = vector;
                std::snprintf(text, sizeof text,
                              "vector rect (%g,%g)-(%g,%g) fill %d %s stroke %d %s width %g "
                              "node opacity %d",
                              static_cast<double>(it.a.x), static_cast<double>(it.a.y),
                              static_cast<double>(it.b.x), static_cast<double>(it.b.y), it.filled,
                              describe(it.colour).c_str(), it.stroked, describe(it.stroke).c_str(),
                              static_cast<double>(it.lineWidth), it.opacity);
                break;
            }
            case Kind::Stencil: {
                // Near its parent and large, so that clips inside clips overlap.
                it.position =
                    Vec2(static_cast<float>(between(-4, 12)), static_cast<float>(between(-4, 12)));
                it.a =
                    Vec2(static_cast<float>(between(-4, 12)), static_cast<float>(between(-4, 12)));
                const auto side = [&] {
                    return static_cast<float>(oneOf({-1, 1}) * between(12, 40));
                };
                it.b = it.a + Vec2(side(), side());
                it.inverted = pick(3) == 0;
                auto* shape = DrawNode::create();
                shape->drawSolidRect(it.a, it.b, Color4F(1, 1, 1, 1));
                auto* clipping = ClippingNode::create(shape);
                clipping->setInverted(it.inverted);
                it.host = clipping;
                std::snprintf(text, sizeof text, "clipping node, stencil (%g,%g)-(%g,%g)%s",
                              static_cast<double>(it.a.x), static_cast<double>(it.a.y),
                              static_cast<double>(it.b.x), static_cast<double>(it.b.y),
                              it.inverted ? " inverted" : "");
                break;
            }
            case Kind::Clip: {
                it.a = Vec2(static_cast<float>(between(0, 24)), static_cast<float>(between(0, 24)));
                it.b = Vec2(static_cast<float>(between(4, 40)), static_cast<float>(between(4, 40)));
                it.host = ClippingRectangleNode::create(Rect(it.a.x, it.a.y, it.b.x, it.b.y));
                std::snprintf(text, sizeof text, "clip rect (%g,%g) size (%g,%g)",
                              static_cast<double>(it.a.x), static_cast<double>(it.a.y),
                              static_cast<double>(it.b.x), static_cast<double>(it.b.y));
                break;
            }
        }
        it.host->setPosition(it.position);
        it.localZ = oneOf({-1, 0, 0, 0, 1, 2});
        it.globalZ = oneOf({0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 2.5f});
        it.visible = pick(10) != 0;
        it.host->setGlobalZOrder(it.globalZ);
        it.host->setVisible(it.visible);
        Node* parentNode = parent < 0 ? _root : _items[static_cast<std::size_t>(parent)].host;
        parentNode->addChild(it.host, it.localZ);
        it.arrival = ++_arrivals;
        const int id = static_cast<int>(_items.size());
        if (parent < 0)
            _rootChildren.push_back(id);
        else
            _items[static_cast<std::size_t>(parent)].children.push_back(id);
        char head[200];
        std::snprintf(head, sizeof head, "\n  node %d under %d at (%g,%g) z %d global z %g%s: ", id,
                      parent, static_cast<double>(it.position.x),
                      static_cast<double>(it.position.y), it.localZ,
                      static_cast<double>(it.globalZ), it.visible ? "" : " hidden");
        *log += head;
        *log += text;
        _items.push_back(it);
    }

    std::mt19937 _random;
    bool _stencil;
    Node* _root = nullptr;
    std::vector<Item> _items;
    std::vector<int> _rootChildren;
    std::map<std::string, Texture2D*> _textures;
    long _arrivals = 0;
};

using NVGDrawOrderModelTest = GLReadbackTest;

// Every pixel of every frame matches the painter's model; a pixel differs by at most one unit of
// 8 bits for each blend that made it (each blend rounds once), and by one more for the target's
// own rounding. Odd seeds draw into a target without a stencil buffer, as render textures are
// made by default.
TEST_F(NVGDrawOrderModelTest, ScenesOfSpritesDrawNodesAndVectorNodesPaintInTheEnginesOrder) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        const unsigned int depthStencil = seed % 2 ? 0 : FramebufferTarget::kDepthStencil;
        Scene scene(seed, depthStencil != 0);
        std::string log = seed % 2 ? " (no stencil buffer)" : "";
        scene.build(&log);
        for (int frame = 0; frame < 3; ++frame) {
            if (frame > 0) scene.change(&log);
            Image* image = drawnInView(scene.root(), depthStencil);
            ASSERT_NE(image, nullptr);
            const std::vector<Command> commands = scene.commands();
            int wrong = 0;
            std::string first;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const auto [want, layers] = scene.pixel(commands, x, y);
                    const Pixel got = at(image, x, y);
                    bool same = true;
                    for (int k = 0; k < 4; ++k)
                        same = same &&
                               std::abs(got[k] - static_cast<int>(std::lround(want[k] * 255))) <=
                                   layers + 1;
                    if (same) continue;
                    if (wrong++ < 4) {
                        char text[160];
                        std::snprintf(text, sizeof text,
                                      "\n  pixel (%d,%d) from the top: %d,%d,%d,%d, want "
                                      "%.1f,%.1f,%.1f,%.1f",
                                      x, y, got[0], got[1], got[2], got[3], want[0] * 255,
                                      want[1] * 255, want[2] * 255, want[3] * 255);
                        first += text;
                    }
                }
            image->release();
            EXPECT_EQ(wrong, 0) << "seed " << seed << ", frame " << frame << ":" << log << first;
            if (wrong) break;
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace
}  // namespace gl_readback
