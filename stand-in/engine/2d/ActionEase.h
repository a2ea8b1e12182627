/*
 * Declares the ease hierarchy. ActionEase holds the inner action and the identity curve,
 * EaseRateAction and EaseElastic each add one tuning value, and macros declare the concrete eases
 * that override ease, clone and reverse. Callers build an ease through a class's static create.
 * initWithAction must succeed before the ease is started, because startWithTarget and update call
 * into the inner action.
 */
#pragma once
// Easing actions: each wraps an interval action and hands it an eased progress. The inner action
// is retained while the ease holds it; every create refuses a null inner action.

#include "2d/ActionInterval.h"

namespace cocos2d {

// Used directly, this class passes progress through unchanged, and its clone and reverse return
// null; the concrete eases replace all three.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);

    // Hands out the held pointer as is; it is null until initWithAction succeeds.
    ActionInterval* getInnerAction() const { return _inner; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // A bare ActionEase cannot be copied or reversed; every macro class and EaseBezierAction
    // overrides both.
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }

protected:
    // Lists the one wrapped action for code that walks nested actions.
    void addInnerActions(std::vector<const Action*>* inner) const override;
    // The hook each concrete ease overrides: it maps linear progress t to the progress the inner
    // action receives.
    virtual float ease(float t) const { return t; }
    // Set by initWithAction and cleared in the destructor; startWithTarget and update use it
    // without a null check.
    ActionInterval* _inner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    // The rate macros' create reaches this through makeEase, which passes the rate along with the
    // inner action.
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    // A changed rate applies from the next update, and clone copies whatever rate is current.
    void setRate(float rate) { _rate = rate; }

protected:
    // Stays 0 until initWithAction stores the rate.
    float _rate = 0;
};

class EaseElastic : public ActionEase {
public:
    // 0.3 is also the period that the elastic macro's one-argument create passes.
    bool initWithAction(ActionInterval* action, float period = 0.3f);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    // Read by the elastic curves on every update and copied unchanged by clone and reverse.
    float _period = 0.3f;
};

// Adds nothing itself; it only gives the three bounce eases a common base.
class EaseBounce : public ActionEase {};

// Unlike the macro eases, its reverse returns its own class, with the control values mirrored.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    // Until this is called, all four control values are 0.
    void setBezierParamer(float p0, float p1, float p2, float p3);
    EaseBezierAction* clone() const override;
    EaseBezierAction* reverse() const override;

protected:
    float ease(float t) const override;
    // The four control values passed to bezieratFunction together with t.
    float _p0 = 0, _p1 = 0, _p2 = 0, _p3 = 0;
};

// Plain eases: create takes only the inner action, and ease applies a fixed curve.
#define CC_EASE_CLASS(Name, Base)                    \
    class Name : public Base {                       \
    public:                                          \
        static Name* create(ActionInterval* action); \
        Name* clone() const override;                \
        ActionEase* reverse() const override;        \
                                                     \
    protected:                                       \
        float ease(float t) const override;          \
    };

// Rate eases: create also takes the rate, which the curve reads on every update.
#define CC_EASE_RATE_CLASS(Name)                                 \
    class Name : public EaseRateAction {                         \
    public:                                                      \
        static Name* create(ActionInterval* action, float rate); \
        Name* clone() const override;                            \
        ActionEase* reverse() const override;                    \
                                                                 \
    protected:                                                   \
        float ease(float t) const override;                      \
    };

// Elastic eases: the one-argument create forwards the default period 0.3 to the two-argument one.
#define CC_EASE_ELASTIC_CLASS(Name)                                                  \
    class Name : public EaseElastic {                                                \
    public:                                                                          \
        static Name* create(ActionInterval* action) { return create(action, 0.3f); } \
        static Name* create(ActionInterval* action, float period);                   \
        Name* clone() const override;                                                \
        ActionEase* reverse() const override;                                        \
                                                                                     \
    protected:                                                                       \
        float ease(float t) const override;                                          \
    };

// These declarations must match the CC_EASE_*_DEFINE lines in ActionEase.cpp one for one; each
// class declared here needs its create, clone, reverse and ease defined there.
CC_EASE_RATE_CLASS(EaseIn)
CC_EASE_RATE_CLASS(EaseOut)
CC_EASE_RATE_CLASS(EaseInOut)
CC_EASE_ELASTIC_CLASS(EaseElasticIn)
CC_EASE_ELASTIC_CLASS(EaseElasticOut)
CC_EASE_ELASTIC_CLASS(EaseElasticInOut)
CC_EASE_CLASS(EaseBounceIn, EaseBounce)
CC_EASE_CLASS(EaseBounceOut, EaseBounce)
CC_EASE_CLASS(EaseBounceInOut, EaseBounce)
CC_EASE_CLASS(EaseExponentialIn, ActionEase)
CC_EASE_CLASS(EaseExponentialOut, ActionEase)
CC_EASE_CLASS(EaseExponentialInOut, ActionEase)
CC_EASE_CLASS(EaseSineIn, ActionEase)
CC_EASE_CLASS(EaseSineOut, ActionEase)
CC_EASE_CLASS(EaseSineInOut, ActionEase)
CC_EASE_CLASS(EaseBackIn, ActionEase)
CC_EASE_CLASS(EaseBackOut, ActionEase)
CC_EASE_CLASS(EaseBackInOut, ActionEase)
CC_EASE_CLASS(EaseQuadraticActionIn, ActionEase)
CC_EASE_CLASS(EaseQuadraticActionOut, ActionEase)
CC_EASE_CLASS(EaseQuadraticActionInOut, ActionEase)
CC_EASE_CLASS(EaseCubicActionIn, ActionEase)
CC_EASE_CLASS(EaseCubicActionOut, ActionEase)
CC_EASE_CLASS(EaseCubicActionInOut, ActionEase)
CC_EASE_CLASS(EaseQuarticActionIn, ActionEase)
CC_EASE_CLASS(EaseQuarticActionOut, ActionEase)
CC_EASE_CLASS(EaseQuarticActionInOut, ActionEase)
CC_EASE_CLASS(EaseQuinticActionIn, ActionEase)
CC_EASE_CLASS(EaseQuinticActionOut, ActionEase)
CC_EASE_CLASS(EaseQuinticActionInOut, ActionEase)
CC_EASE_CLASS(EaseCircleActionIn, ActionEase)
CC_EASE_CLASS(EaseCircleActionOut, ActionEase)
CC_EASE_CLASS(EaseCircleActionInOut, ActionEase)

#undef CC_EASE_CLASS
#undef CC_EASE_RATE_CLASS
#undef CC_EASE_ELASTIC_CLASS

}  // namespace cocos2d
