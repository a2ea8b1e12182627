#pragma once
// Scene transitions: a scene that shows the change from the running scene to an incoming one
// over a duration. Entering a transition enters the incoming scene; when the duration has passed
// it finishes: the incoming scene is shown and replaces the transition as the director's running
// scene. The per-class animations are not drawn here; each class keeps its engine's create
// forms and answers its action functions with actions of the right duration.

#include <new>

#include "2d/Scene.h"
#include "base/Color.h"
#include "math/Vec2.h"
#include "math/Size.h"

namespace cocos2d {

class ActionInterval;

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

    // Refuses a null incoming scene. The outgoing scene is the director's running one.
    bool initWithDuration(float t, Scene* scene);
    // Shows the incoming scene, hides the outgoing one and hands the incoming one to the director.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    // Cleans the outgoing scene too when the director cleans scenes it replaces.
    void cleanup() override;

protected:
    // What a class shows over the duration, started when the transition enters.
    virtual void runEffects() {}

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    bool _finished = false;
    bool _sendCleanupToScene = false;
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

#define CC_TRANSITION(Name, Base)                                                             \
    class Name : public Base {                                                                \
    public:                                                                                   \
        static Name* create(float t, Scene* scene) { return makeTransition<Name>(t, scene); } \
    };

#define CC_TRANSITION_FLIP(Name)                                    \
    class Name : public TransitionSceneOriented {                   \
    public:                                                         \
        static Name* create(float t, Scene* scene) {                \
            return create(t, scene, Orientation::RIGHT_OVER);       \
        }                                                           \
        static Name* create(float t, Scene* scene, Orientation o) { \
            Name* tr = makeTransition<Name>(t, scene);              \
            if (tr) tr->_orientation = o;                           \
            return tr;                                              \
        }                                                           \
    };

CC_TRANSITION_FLIP(TransitionFlipX)
CC_TRANSITION_FLIP(TransitionFlipY)
CC_TRANSITION_FLIP(TransitionFlipAngular)
CC_TRANSITION_FLIP(TransitionZoomFlipX)
CC_TRANSITION_FLIP(TransitionZoomFlipY)
CC_TRANSITION_FLIP(TransitionZoomFlipAngular)

CC_TRANSITION(TransitionCrossFade, TransitionScene)
CC_TRANSITION(TransitionJumpZoom, TransitionScene)
CC_TRANSITION(TransitionRotoZoom, TransitionScene)
CC_TRANSITION(TransitionProgress, TransitionScene)
CC_TRANSITION(TransitionProgressRadialCCW, TransitionProgress)
CC_TRANSITION(TransitionProgressRadialCW, TransitionProgress)
CC_TRANSITION(TransitionProgressHorizontal, TransitionProgress)
CC_TRANSITION(TransitionProgressVertical, TransitionProgress)
CC_TRANSITION(TransitionProgressInOut, TransitionProgress)
CC_TRANSITION(TransitionProgressOutIn, TransitionProgress)

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float t, Scene* scene) {
        return create(t, scene, Color3B::BLACK);
    }
    static TransitionFade* create(float t, Scene* scene, const Color3B& color);
    const Color3B& getColor() const { return _color; }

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
CC_TRANSITION_EASED(TransitionSplitCols, TransitionScene)
CC_TRANSITION_SUB(TransitionSplitRows, TransitionSplitCols)
CC_TRANSITION_EASED(TransitionShrinkGrow, TransitionScene)
CC_TRANSITION_EASED(TransitionTurnOffTiles, TransitionScene)

// The tile fades act through a grid action of the grid size they are given.
class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float t, Scene* scene) {
        return makeTransition<TransitionFadeTR>(t, scene);
    }
    ActionInterval* easeActionWithAction(ActionInterval* action) override { return action; }
    virtual ActionInterval* actionWithSize(const Size& size);
};

CC_TRANSITION(TransitionFadeBL, TransitionFadeTR)
CC_TRANSITION(TransitionFadeUp, TransitionFadeTR)
CC_TRANSITION(TransitionFadeDown, TransitionFadeTR)

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);
    bool initWithDuration(float t, Scene* scene, bool backwards);
    ActionInterval* actionWithSize(const Size& size);
    bool isBackwards() const { return _back; }

private:
    bool _back = false;
};

#undef CC_TRANSITION
#undef CC_TRANSITION_FLIP
#undef CC_TRANSITION_EASED
#undef CC_TRANSITION_SUB
#undef CC_TRANSITION_ENTERING
#undef CC_TRANSITION_ENTERING_FROM_LEFT

}  // namespace cocos2d
