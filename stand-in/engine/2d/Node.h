#pragma once
// The scene-graph node of the stand-in engine.
//
// Behaviour scripts can observe is real: the child list in arrival order, parent links, tag and
// name lookup, local z order with a stable sort, the running state with enter / exit / cleanup
// events sent to the script engine, removal with and without cleanup, the user object, actions
// through the node's ActionManager, scheduleUpdate through its Scheduler, and the 2D transform
// of position, anchor, scale, rotation and skew, with the 3D parts (position z, scale z, turns
// about the x and y axes) in the node's matrix.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "base/Color.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

class Action;
class ActionManager;
class Component;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    static Node* create();

    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Hands the children of that name, in child order, to the callback until it answers true.
    // The name is a path of regular expressions ("a/b": the children b of the children a); a
    // leading "//" searches from every node of the subtree, a trailing "/.." from the parent.
    void enumerateChildren(const std::string& name,
                           const std::function<bool(Node*)>& callback) const;
    const Vector<Node*>& getChildren() const { return _children; }
    ssize_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // A parent that does not hold the node (set directly, not through addChild) keeps no reference
    // either: it tells the node when it goes, so getParent() never answers a freed node. A parent
    // that is the node itself or one of its descendants is refused (logged, nothing changes).
    virtual void setParent(Node* parent);
    // True when this node is the node itself or one of its ancestors: up the parent chain, or
    // down the child lists (a child whose parent link a script cleared is still in the list).
    bool isSelfOrAncestorOf(const Node* node) const;
    Scene* getScene() const;

    // ---- components
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(Component* component);
    bool removeComponent(const std::string& name);
    void removeAllComponents();

    // ---- identity
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    virtual std::string getDescription() const;
    Ref* getUserObject() const { return _userObject; }
    void setUserObject(Ref* object);

    // ---- ordering
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setLocalZOrder(int localZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    void setGlobalZOrder(float z) { _globalZOrder = z; }
    // 64 bits: handed out one by one, the counter never runs out.
    std::int64_t getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(std::int64_t order) { _orderOfArrival = order; }

    // ---- geometry
    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vec2& position) { setPosition(position.x, position.y); }
    // The place a script sets and reads; a node that keeps it apart from where it stands (a
    // motion streak) answers its own.
    virtual const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return getPosition().x; }
    void setPositionX(float x) { setPosition(x, getPosition().y); }
    float getPositionY() const { return getPosition().y; }
    void setPositionY(float y) { setPosition(getPosition().x, y); }
    float getPositionZ() const { return _positionZ; }
    void setPositionZ(float z) { placeBy(_positionZ, z); }
    Vec3 getPosition3D() const {
        const Vec2& p = getPosition();
        return Vec3(p.x, p.y, _positionZ);
    }
    void setPosition3D(const Vec3& p) {
        setPosition(p.x, p.y);
        setPositionZ(p.z);
    }
    const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    // Places the node at that share of its parent's content size, now and whenever it gets a
    // parent or its parent a new size, until a position is set.
    void setNormalizedPosition(const Vec2& p);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    void ignoreAnchorPointForPosition(bool ignore) {
        placeBy(_ignoreAnchorPointForPosition, ignore);
    }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& size);
    virtual Rect getBoundingBox() const;

    float getScale() const { return _scaleX; }
    void setScale(float scale) {
        placeBy(_scaleX, scale);
        placeBy(_scaleY, scale);
        placeBy(_scaleZ, scale);
    }
    void setScale(float scaleX, float scaleY) {
        placeBy(_scaleX, scaleX);
        placeBy(_scaleY, scaleY);
    }
    float getScaleX() const { return _scaleX; }
    void setScaleX(float s) { placeBy(_scaleX, s); }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float s) { placeBy(_scaleY, s); }
    float getScaleZ() const { return _scaleZ; }
    void setScaleZ(float s) { placeBy(_scaleZ, s); }
    // The 2D rotation (degrees, clockwise) is the rotation about the z axis; its skew forms turn
    // the x and y axes apart. The 3D rotation adds turns about the x and y axes (degrees).
    float getRotation() const { return _rotationZ_X; }
    void setRotation(float degrees) {
        placeBy(_rotationZ_X, degrees);
        placeBy(_rotationZ_Y, degrees);
        updateRotationQuat();
    }
    Vec3 getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }
    void setRotation3D(const Vec3& r) {
        placeBy(_rotationX, r.x);
        placeBy(_rotationY, r.y);
        placeBy(_rotationZ_X, r.z);
        placeBy(_rotationZ_Y, r.z);
        updateRotationQuat();
    }
    float getRotationSkewX() const { return _rotationZ_X; }
    void setRotationSkewX(float r) {
        placeBy(_rotationZ_X, r);
        updateRotationQuat();
    }
    float getRotationSkewY() const { return _rotationZ_Y; }
    void setRotationSkewY(float r) {
        placeBy(_rotationZ_Y, r);
        updateRotationQuat();
    }
    // The rotation as a quaternion; setting one sets the angles it gives.
    const Quaternion& getRotationQuat() const {
        if (_rotationQuatStale) computeRotationQuat();
        return _rotationQuat;
    }
    void setRotationQuat(const Quaternion& q);
    float getSkewX() const { return _skewX; }
    void setSkewX(float s) { placeBy(_skewX, s); }
    float getSkewY() const { return _skewY; }
    void setSkewY(float s) { placeBy(_skewY, s); }

    // ---- look
    bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    // Turned on, the displayed opacity is passed down at once; turned off, the node and its
    // children show their own again.
    void setCascadeOpacityEnabled(bool enabled);
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    const Color3B& getColor() const { return _realColor; }
    virtual void setColor(const Color3B& color);
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    // As for opacity: the displayed colour is passed down at once, or the children's let go.
    void setCascadeColorEnabled(bool enabled);
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool modify) { _opacityModifyRGB = modify; }
    unsigned short getCameraMask() const { return _cameraMask; }
    void setCameraMask(unsigned short mask, bool applyChildren = true);
    // The node's program is the program of its program state; both are held with a reference.
    // Setting a program takes the program's shared state (the one it has while it lives). While
    // none is set, a node that draws answers its kind's default state, the one it draws with
    // (nil while no GL context can be made).
    GLProgram* getGLProgram();
    void setGLProgram(GLProgram* program);
    GLProgramState* getGLProgramState() {
        return _glProgramState ? _glProgramState : defaultGLProgramState();
    }
    // A kind whose parts draw with states of their own (a 3D sprite's meshes) hands them the state.
    virtual void setGLProgramState(GLProgramState* state);

    // ---- transforms
    const Mat4& getNodeToParentTransform() const;
    // Places the node by this transform, in place of its own properties, until one of them
    // changes (or an additional transform is set): from then on they place it again.
    void setNodeToParentTransform(const Mat4& transform);
    // A transform applied after the node's own one (post-multiplied); null when there is none.
    const Mat4* getAdditionalTransform() const {
        return _hasAdditionalTransform ? &_additionalTransform : nullptr;
    }
    void setAdditionalTransform(const Mat4* additional);
    void setAdditionalTransform(const Mat4& additional) { setAdditionalTransform(&additional); }
    void setAdditionalTransform(const AffineTransform& additional);
    AffineTransform getNodeToParentAffineTransform() const;
    Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }
    AffineTransform getParentToNodeAffineTransform() const;
    Mat4 getNodeToWorldTransform() const;
    AffineTransform getNodeToWorldAffineTransform() const;
    Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }
    AffineTransform getWorldToNodeAffineTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    virtual void updateTransform() {}

    // ---- drawing
    // The draw flags a visit hands to draw and to the children: set on the frame (the first the
    // node is drawn in, or the first after a change) its transform, or one of its ancestors',
    // changed, or its content size.
    enum : uint32_t { FLAGS_TRANSFORM_DIRTY = 1u << 0, FLAGS_CONTENT_SIZE_DIRTY = 1u << 1 };
    // Queues the node's own drawing with the renderer; transform is the node's model-view; flags
    // the draw flags. A node kind that draws overrides it; the plain node only counts its draws.
    virtual void draw() { ++_drawCount; }
    virtual void draw(Renderer*, const Mat4&, uint32_t) { draw(); }
    // Visits the visible subtree in scene order: the children of negative local z, the node
    // itself, then the other children, each with its model-view (the parent's times its own).
    // Without arguments: under the director's model-view, into the director's renderer.
    virtual void visit();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    int getDrawCount() const { return _drawCount; }

    // ---- life cycle
    bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    void pause();
    void resume();
    // The node's per-frame work; the base runs its enabled components' update, in the order
    // they were added.
    virtual void update(float delta);
    float getLastUpdateDelta() const { return _lastUpdateDelta; }

    // ---- scheduling and actions
    // Every frame: the script's update handler when one is set, then update(). scheduleUpdate
    // keeps a handler set by scheduleUpdateWithPriorityLua, at priority 0.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // The same at a priority: lower ones run first in the frame.
    void scheduleUpdateWithPriority(int priority);
    // Takes the handler id (released when the update is unscheduled, or at once without a
    // scheduler) in place of an earlier one.
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    // Takes every callback of the node (its update among them) out of its scheduler.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* manager);
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // ---- callbacks of the engine's own code
    // The physics body that moves this node (held by the node); null for none. The body joins
    // the world of the node's scene while the node runs in it.
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }
    void removeFromPhysicsWorld();

    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

protected:
    // The built-in program this kind draws with while no state is set (a name in constant
    // storage), or none for a node that draws nothing of its own.
    virtual const char* defaultGLProgramName() const { return nullptr; }
    // The state this kind draws with while no state is set: by default the shared state of the
    // program named above.
    virtual GLProgramState* findDefaultGLProgramState();
    // Makes this node the child's parent and, when running, enters it and passes the cascaded
    // colour and opacity down: the last steps of adding a child of any list.
    void adoptChild(Node* child);
    // Adds without the checks of the public forms.
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                        bool setTag);
    void detachChild(Node* child, bool cleanup);
    // The first position of the child in the child list, or -1.
    long childIndex(const Node* child) const;
    void sendScriptEvent(int action);
    // A second list of children the node holds, enters and draws (protected children), if any.
    virtual const Vector<Node*>* heldChildList() const { return nullptr; }
    bool holdsBelow(const Node* node) const;
    AffineTransform nodeToParentAffine() const;
    // The transform with turns about x or y, or a z scale.
    Mat4 nodeToParent3D() const;
    // The quaternion follows the angles when it is next asked for (most nodes never ask).
    void updateRotationQuat() { _rotationQuatStale = true; }
    void computeRotationQuat() const;
    // Sets the position from the normalized one when the node is placed by it and has a parent.
    void placeByNormalizedPosition();
    // Sets a property of the node's transform; a new value lets go of a transform set by hand.
    template <class T>
    void placeBy(T& property, T value) {
        if (property == value) return;
        property = value;
        _useAdditionalTransform = false;
        _transformUpdated = true;
    }
    // A kind with a child list of its own visits those of its children below zero (negative)
    // after the plain ones below zero, and the rest right after its own draw.
    virtual void visitOwnChildren(Renderer*, const Mat4&, uint32_t, bool /*negative*/) {}
    // True unless a camera is drawing that the node's camera mask leaves out.
    bool isVisitableByVisitingCamera() const;
    // The flags the node's visit passes on: the parent's with the node's own changes, which are
    // taken (for the next frame they are clear) unless the camera drawing leaves the node out.
    uint32_t processParentFlags(uint32_t parentFlags) {
        return processParentFlags(parentFlags, isVisitableByVisitingCamera());
    }
    // The same, `seen` telling whether the camera drawing sees the node.
    uint32_t processParentFlags(uint32_t parentFlags, bool seen) {
        return seen ? takeFlags(parentFlags) : parentFlags;
    }
    // The parent's flags with the node's own changes, which are taken.
    uint32_t takeFlags(uint32_t parentFlags) {
        if (!_transformUpdated && !_contentSizeDirty) return parentFlags;  // no store: most frames
        const uint32_t flags = parentFlags | (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0u) |
                               (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0u);
        _transformUpdated = _contentSizeDirty = false;
        return flags;
    }
    // A visit of a kind that draws through something of its own (a node grid through its grid):
    // open(node) runs first, then the lead node (if any) is visited, then the node's children and
    // its draw as visit walks them, then close(node). It walks as visit does, by recursion for
    // the first levels of nesting and deeper on the walk loop's stack, open and close included,
    // so a chain of such nodes takes no more native stack than a chain of plain nodes.
    struct VisitBracket {
        void (*open)(Node*);
        void (*close)(Node*);
        Node* lead;
    };
    void visitBracketed(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags,
                        const VisitBracket& bracket);

    // What a frame's visit reads and writes of every node, together at the start of the object:
    // the transform's parts, the flags and orders of the walk, the displayed colour and the
    // children, then the transform itself.
    // A move writes the position, clears the normalized placement and a transform set by hand and
    // marks the transform changed; a z-order change writes the order and, under a parent, the
    // order of arrival: one cache line for each.
    Vec2 _position;
    int _localZOrder = 0;
    bool _usingNormalizedPosition = false;
    bool _useAdditionalTransform = false;  // placed by the transform set by hand
    // Changed since the node's last visit (the draw flags): the transform, the content size.
    bool _transformUpdated = true, _contentSizeDirty = true;
    std::int64_t _orderOfArrival = 0;
    Node* _parent = nullptr;  // beside the position: a move and a z-order change read both
    float _positionZ = 0.0f;
    Vec2 _anchorPointInPoints;
    float _scaleX = 1.0f, _scaleY = 1.0f, _scaleZ = 1.0f;
    // Turns about the x and y axes, and the 2D rotation of the x and y axes (about z).
    float _rotationX = 0.0f, _rotationY = 0.0f, _rotationZ_X = 0.0f, _rotationZ_Y = 0.0f;
    float _skewX = 0.0f, _skewY = 0.0f;
    Size _contentSize;
    float _globalZOrder = 0.0f;
    int _drawCount = 0;
    bool _visible = true;
    bool _reorderChildDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    bool _hasAdditionalTransform = false;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    unsigned short _cameraMask = 1;
    Vector<Node*> _children;
    mutable Mat4 _transform;

    bool _parentHoldsNode = true;        // false while _parent is a parent set directly
    unsigned _childListEntries = 0;      // entries of child lists (of any node) holding this node
    std::vector<Node*> _directChildren;  // nodes that name this node as parent without being held
    int _tag = INVALID_TAG;
    std::string _name;
    Ref* _userObject = nullptr;
    Vector<Component*> _components;

    Vec2 _normalizedPosition;
    Vec2 _anchorPoint;
    Mat4 _customTransform;
    Mat4 _additionalTransform;
    mutable Quaternion _rotationQuat;
    mutable bool _rotationQuatStale = false;

    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false, _opacityModifyRGB = false;
    GLProgramState* _glProgramState = nullptr;  // held
    // The default last answered, held so that values set on it last while the node does.
    GLProgramState* _defaultGLProgramState = nullptr;

    bool _running = false;
    // Set by onEnterTransitionDidFinish, cleared by onEnter: a child joining a running node hears
    // its enterTransitionFinish then, or later with the node's own.
    bool _isTransitionFinished = false;
    int _updateScriptHandler = 0;  // owned by the scheduler's update entry
    float _lastUpdateDelta = 0.0f;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    std::function<void()> _onEnterCallback, _onExitCallback;
    PhysicsBody* _physicsBody = nullptr;
    void enterPhysicsWorld();  // the node's body joins its scene's world
    std::function<void()> _onEnterTransitionDidFinishCallback, _onExitTransitionDidStartCallback;

private:
    GLProgramState* defaultGLProgramState();
    // A node's own part of a visit on the walk loop: its own lists' children and its draw.
    static void drawInWalk(Node* node, Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The children below zero, the node's own part, then the other children, by recursion.
    // `seen`: the visiting camera sees the node.
    void visitChildrenAndDraw(Renderer* renderer, const Mat4& transform, uint32_t flags, bool seen);
    friend class ActionManager;
    friend class ClippingNode;  // puts back the program states its alpha test replaced
    // Tells the scripts that a node offered to them as held only by its actions is held again.
    void heldAgain();
    bool _heldOnlyByActions = false;  // offered to the scripts by the action manager
    void scheduleUpdateAt(int priority);
    void updateFrame(float delta);
};

}  // namespace cocos2d
