/*
 * ProgressTo holds only the goal and reads its starting percentage when started, while
 * ProgressFromTo holds both ends from creation. clone rebuilds each from those values, and only
 * ProgressFromTo reverses, by swapping the ends.
 */
#pragma once
// Interval actions that drive the percentage of a progress timer. On any other node they
// change nothing.

#include "2d/ActionInterval.h"

namespace cocos2d {

class ProgressTimer;

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override { return create(_duration, _to); }
    ProgressTo* reverse() const override { return nullptr; }

private:
    // _from is filled by startWithTarget.
    float _to = 0, _from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override { ActionInterval::startWithTarget(target); }
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(_duration, _from, _to); }
    ProgressFromTo* reverse() const override { return create(_duration, _to, _from); }

private:
    float _from = 0, _to = 0;
};

}  // namespace cocos2d
