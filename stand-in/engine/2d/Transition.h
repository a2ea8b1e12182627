#pragma once
// Scene transitions: a scene that shows the change from the running scene to an incoming one
// over a duration. Entering a transition enters the incoming scene and starts the class's effect
// on the two scenes (moves, slides, zooms, flips, fades, grid effects, progress wipes); the
// effect's last step finishes the transition: the incoming scene is shown at its plain position,
// scale and rotation and replaces the transition as the director's running scene, and the
// outgoing one is shown again once the transition has left. The event dispatcher is off while a
// transition runs.

#include <new>

#include "2d/Scene.h"
#include "base/Color.h"
#include "math/Vec2.h"
#include "math/Size.h"

namespace cocos2d {

class ActionInterval;
class FiniteTimeAction;
class NodeGrid;
class RenderTexture;

// The ease interface that several transitions implement beside their scene base.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionScene : public Scene {
public:
    enum class Orientation { LEFT_OVER = 0, RIGHT_OVER = 1, UP_OVER = 0, DOWN_OVER = 1 };

    static TransitionScene* create(float t, Scene* scene);
    ~TransitionScene() override;

    // Refuses a null incoming scene, and one running already. The outgoing scene is the director's
    // running one.
    bool initWithDuration(float t, Scene* scene);
    // Shows the incoming scene, hides the outgoing one and hands the incoming one to the director.
    void finish();
    void hideOutShowIn();

    // The scene on screen as the transition starts is the one it leaves: the running scene may
    // have changed since the transition was made. (Not its incoming scene, which goes on running
    // into it.)
    void leave(Scene* running);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    // Cleans the outgoing scene too once it has left for good (the director's stack no longer
    // holds it), and the incoming one when the transition went before handing it over.
    void cleanup() override;
    // Draws the two scenes (those not drawn through a node grid of the effect), the incoming
    // one over the outgoing one unless the class puts it below.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // What a class shows over the duration, started when the transition enters; it ends by
    // calling finish(). The plain transition only waits for its duration.
    virtual void runEffects();
    // An action that finishes this transition (keeping it alive until it has run).
    FiniteTimeAction* finishAction();
    // A picture of the scene as drawn now, in a render target of the window's size centred in
    // the window (cleared to opaque black first when asked); null without GL.
    static RenderTexture* pictureOf(Scene* scene, bool clearOpaque);
    void placeScenes();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    bool _finished = false;
    bool _entered = false;      // once entered, it keeps its scenes
    bool _inSceneLeft = false;  // sent off unhanded when the transition went before its end
    bool _isInSceneOnTop = true;
    // False for a scene the effect draws itself (through a node grid or a picture of it).
    bool _drawsOutScene = true;
    bool _drawsInScene = true;
};

class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float t, Scene* scene, Orientation orientation);
    Orientation getOrientation() const { return _orientation; }

protected:
    Orientation _orientation = Orientation::LEFT_OVER;
};

// Every concrete transition is made by the same steps; this makes one of class T.
template <class T>
T* makeTransition(float t, Scene* scene) {
    auto* tr = new (std::nothrow) T();
    if (tr && tr->initWithDuration(t, scene)) {
        tr->autorelease();
        return tr;
    }
    delete tr;
    return nullptr;
}

// The flips turn the outgoing scene away over the first half (then hide it) and the incoming one
// in over the second half (shown from then on); the zooming ones also scale them.
#define CC_TRANSITION_FLIP(Name, Default)                           \
    class Name : public TransitionSceneOriented {                   \
    public:                                                         \
        static Name* create(float t, Scene* scene) {                \
            return create(t, scene, Orientation::Default);          \
        }                                                           \
        static Name* create(float t, Scene* scene, Orientation o) { \
            Name* tr = makeTransition<Name>(t, scene);              \
            if (tr) tr->_orientation = o;                           \
            return tr;                                              \
        }                                                           \
                                                                    \
    protected:                                                      \
        void runEffects() override;                                 \
    };

CC_TRANSITION_FLIP(TransitionFlipX, RIGHT_OVER)
CC_TRANSITION_FLIP(TransitionFlipY, UP_OVER)
CC_TRANSITION_FLIP(TransitionFlipAngular, RIGHT_OVER)
CC_TRANSITION_FLIP(TransitionZoomFlipX, RIGHT_OVER)
CC_TRANSITION_FLIP(TransitionZoomFlipY, UP_OVER)
CC_TRANSITION_FLIP(TransitionZoomFlipAngular, RIGHT_OVER)

#define CC_TRANSITION_EFFECT(Name, Base)                                                      \
    class Name : public Base {                                                                \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
                                                                                              \
    protected:                                                                                \
        void runEffects() override;                                                           \
    };

// The outgoing scene fades out over the incoming one.
CC_TRANSITION_EFFECT(TransitionCrossFade, TransitionScene)
// The outgoing scene shrinks and jumps out; the incoming one jumps in and grows.
CC_TRANSITION_EFFECT(TransitionJumpZoom, TransitionScene)
// The outgoing scene spins and shrinks away; the incoming one spins and grows in.
CC_TRANSITION_EFFECT(TransitionRotoZoom, TransitionScene)

// A progress timer showing the scenes wipes from one to the other: its kind, its percentages from
// and to, and (for bars) its midpoint and change rate are the class's.
class TransitionProgress : public TransitionScene {
public:
    static TransitionProgress* create(float t, Scene* scene) {
        return makeTransition<TransitionProgress>(t, scene);
    }

protected:
    struct Wipe {
        int type;  // the progress timer's kind: 0 radial, 1 bar
        bool reverse;
        Vec2 midpoint;
        Vec2 barChangeRate;
        float from, to;
    };
    virtual Wipe wipe() const { return {0, false, Vec2(0.5f, 0.5f), Vec2(1, 1), 100, 0}; }
    void runEffects() override;
};

#define CC_TRANSITION_PROGRESS(Name)                                                          \
    class Name : public TransitionProgress {                                                  \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
                                                                                              \
    protected:                                                                                \
        Wipe wipe() const override;                                                           \
    };

CC_TRANSITION_PROGRESS(TransitionProgressRadialCCW)
CC_TRANSITION_PROGRESS(TransitionProgressRadialCW)
CC_TRANSITION_PROGRESS(TransitionProgressHorizontal)
CC_TRANSITION_PROGRESS(TransitionProgressVertical)
CC_TRANSITION_PROGRESS(TransitionProgressInOut)
CC_TRANSITION_PROGRESS(TransitionProgressOutIn)

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float t, Scene* scene) {
        return create(t, scene, Color3B::BLACK);
    }
    static TransitionFade* create(float t, Scene* scene, const Color3B& color);
    const Color3B& getColor() const { return _color; }

protected:
    // A layer of the colour covers the outgoing scene, then uncovers the incoming one.
    void runEffects() override;

private:
    Color3B _color;
};

// Transitions with the ease interface: their own action, and an ease of a given action.
#define CC_TRANSITION_EASED(Name, Base)                                                       \
    class Name : public Base, public TransitionEaseScene {                                    \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
        ActionInterval* easeActionWithAction(ActionInterval* action) override;                \
        virtual ActionInterval* action();                                                     \
                                                                                              \
    protected:                                                                                \
        void runEffects() override;                                                           \
    };

#define CC_TRANSITION_SUB(Name, Base)                                                         \
    class Name : public Base {                                                                \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
        ActionInterval* action() override;                                                    \
    };

// The incoming scene moves in from an edge (and with a slide the outgoing one moves out).
#define CC_TRANSITION_ENTERING(Name, Base)                                                    \
    class Name : public Base {                                                                \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
        ActionInterval* action() override;                                                    \
                                                                                              \
    protected:                                                                                \
        Vec2 entryPosition() const override;                                                  \
    };

#define CC_TRANSITION_ENTERING_FROM_LEFT(Name)                                                \
    class Name : public TransitionScene, public TransitionEaseScene {                         \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
        ActionInterval* easeActionWithAction(ActionInterval* action) override;                \
        virtual ActionInterval* action();                                                     \
                                                                                              \
    protected:                                                                                \
        virtual Vec2 entryPosition() const;                                                   \
        void runEffects() override;                                                           \
    };

CC_TRANSITION_ENTERING_FROM_LEFT(TransitionMoveInL)

CC_TRANSITION_ENTERING(TransitionMoveInR, TransitionMoveInL)
CC_TRANSITION_ENTERING(TransitionMoveInT, TransitionMoveInL)
CC_TRANSITION_ENTERING(TransitionMoveInB, TransitionMoveInL)

CC_TRANSITION_ENTERING_FROM_LEFT(TransitionSlideInL)

CC_TRANSITION_ENTERING(TransitionSlideInR, TransitionSlideInL)
CC_TRANSITION_ENTERING(TransitionSlideInT, TransitionSlideInL)
CC_TRANSITION_ENTERING(TransitionSlideInB, TransitionSlideInL)
// The outgoing scene splits into columns (rows) that slide apart; the incoming one's come together.
CC_TRANSITION_EASED(TransitionSplitCols, TransitionScene)
CC_TRANSITION_SUB(TransitionSplitRows, TransitionSplitCols)
// The outgoing scene shrinks while the incoming one grows.
CC_TRANSITION_EASED(TransitionShrinkGrow, TransitionScene)
// The outgoing scene's tiles turn off in a random order.
CC_TRANSITION_EASED(TransitionTurnOffTiles, TransitionScene)

// The outgoing scene's tiles fade out by a tile-fade effect of the size given.
class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float t, Scene* scene) {
        return makeTransition<TransitionFadeTR>(t, scene);
    }
    ActionInterval* easeActionWithAction(ActionInterval* action) override { return action; }
    virtual ActionInterval* actionWithSize(const Size& size);

protected:
    void runEffects() override;
};

#define CC_TRANSITION_TILE_FADE(Name)                                                         \
    class Name : public TransitionFadeTR {                                                    \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
        ActionInterval* actionWithSize(const Size& size) override;                            \
    };

CC_TRANSITION_TILE_FADE(TransitionFadeBL)
CC_TRANSITION_TILE_FADE(TransitionFadeUp)
CC_TRANSITION_TILE_FADE(TransitionFadeDown)

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);
    bool initWithDuration(float t, Scene* scene, bool backwards);
    // A page turn of the size (run backwards when the transition is).
    ActionInterval* actionWithSize(const Size& size);
    bool isBackwards() const { return _back; }

protected:
    // The outgoing page turns away (backwards: the incoming page turns back in).
    void runEffects() override;

private:
    bool _back = false;
};

#undef CC_TRANSITION_FLIP
#undef CC_TRANSITION_EASED
#undef CC_TRANSITION_SUB
#undef CC_TRANSITION_ENTERING
#undef CC_TRANSITION_ENTERING_FROM_LEFT
#undef CC_TRANSITION_EFFECT
#undef CC_TRANSITION_PROGRESS
#undef CC_TRANSITION_TILE_FADE

}  // namespace cocos2d
