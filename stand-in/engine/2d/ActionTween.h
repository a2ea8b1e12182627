#pragma once
// Tweens a named property of its target from one value to another over its duration: each step
// hands the target (which must be an ActionTweenDelegate) the value for the key. A target that is
// no delegate is left alone.

#include <string>

#include "2d/ActionInterval.h"

namespace cocos2d {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    using ActionInterval::initWithDuration;
    bool initWithDuration(float duration, const std::string& key, float from, float to);

    const std::string& getKey() const { return _key; }
    float getFrom() const { return _from; }
    float getTo() const { return _to; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionTween* clone() const override;
    ActionTween* reverse() const override;

protected:
    std::string _key;
    float _from = 0;
    float _to = 0;
    float _delta = 0;
};

}  // namespace cocos2d
