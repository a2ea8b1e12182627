/*
 * Builds each key frame's interval action and wraps it in an easing chosen by number. A table maps
 * easing types 1 to 30 to ease constructors, and type -1 builds a Bezier ease from four
 * parameters. Any other type returns the action unwrapped. Subclasses create their target action
 * and pass it through getEasingAction; the base frame only logs and answers null.
 */
#include "editor/actions/ActionFrame.h"

#include "2d/ActionEase.h"
#include "2d/ActionTint.h"
#include "base/Log.h"

namespace cocostudio {

namespace {

using cocos2d::ActionInterval;
using EaseMaker = ActionInterval* (*)(ActionInterval*);

// One instantiation per ease class gives every table entry the same function-pointer type.
template <class Ease>
ActionInterval* easeWith(ActionInterval* action) {
    return Ease::create(action);
}

// Easing types 1 to 30, in the editor's order.
constexpr EaseMaker kFrameEasings[] = {
    easeWith<cocos2d::EaseSineIn>,
    easeWith<cocos2d::EaseSineOut>,
    easeWith<cocos2d::EaseSineInOut>,
    easeWith<cocos2d::EaseQuadraticActionIn>,
    easeWith<cocos2d::EaseQuadraticActionOut>,
    easeWith<cocos2d::EaseQuadraticActionInOut>,
    easeWith<cocos2d::EaseCubicActionIn>,
    easeWith<cocos2d::EaseCubicActionOut>,
    easeWith<cocos2d::EaseCubicActionInOut>,
    easeWith<cocos2d::EaseQuarticActionIn>,
    easeWith<cocos2d::EaseQuarticActionOut>,
    easeWith<cocos2d::EaseQuarticActionInOut>,
    easeWith<cocos2d::EaseQuinticActionIn>,
    easeWith<cocos2d::EaseQuinticActionOut>,
    easeWith<cocos2d::EaseQuinticActionInOut>,
    easeWith<cocos2d::EaseExponentialIn>,
    easeWith<cocos2d::EaseExponentialOut>,
    easeWith<cocos2d::EaseExponentialInOut>,
    easeWith<cocos2d::EaseCircleActionIn>,
    easeWith<cocos2d::EaseCircleActionOut>,
    easeWith<cocos2d::EaseCircleActionInOut>,
    easeWith<cocos2d::EaseElasticIn>,
    easeWith<cocos2d::EaseElasticOut>,
    easeWith<cocos2d::EaseElasticInOut>,
    easeWith<cocos2d::EaseBackIn>,
    easeWith<cocos2d::EaseBackOut>,
    easeWith<cocos2d::EaseBackInOut>,
    easeWith<cocos2d::EaseBounceIn>,
    easeWith<cocos2d::EaseBounceOut>,
    easeWith<cocos2d::EaseBounceInOut>,
};

}  // namespace

// The base frame has no value to move to, so it logs and yields no action; ActionNode::buildAction
// leaves null steps out.
ActionInterval* ActionFrame::getAction(float) {
    cocos2d::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// Frames that do not override this ignore the source frame and reach their own value by the
// one-argument form, which is virtual and so picks the subclass's action.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

// The custom easing is the Bezier curve of the frame's four parameters (linear without them); an
// elastic easing takes its period from the first parameter when there is one.
ActionInterval* ActionFrame::getEasingAction(ActionInterval* action) {
    if (!action) return nullptr;
    if (_easingType == static_cast<int>(FrameEaseType::Custom)) {
        // With fewer than four parameters the curve is undefined, so the action stays linear and
        // comes back unwrapped.
        if (_parameter.size() < 4) return action;
        auto* bezier = cocos2d::EaseBezierAction::create(action);
        // When the Bezier wrapper is not created, null is returned rather than the bare action.
        if (bezier)
            bezier->setBezierParamer(_parameter[0], _parameter[1], _parameter[2], _parameter[3]);
        return bezier;
    }
    // The table index is the type minus one: type 1 picks EaseSineIn, type 30 EaseBounceInOut; 0
    // (linear) and anything outside 1 to 30 return the action as given.
    const int count = static_cast<int>(sizeof(kFrameEasings) / sizeof(kFrameEasings[0]));
    if (_easingType < 1 || _easingType > count) return action;
    ActionInterval* eased = kFrameEasings[_easingType - 1](action);
    // Only an ease deriving from EaseElastic passes this cast; given at least one parameter, its
    // period becomes the first.
    if (auto* elastic = dynamic_cast<cocos2d::EaseElastic*>(eased); elastic && !_parameter.empty())
        elastic->setPeriod(_parameter[0]);
    return eased;
}

// MoveTo, ScaleTo, RotateTo, FadeTo and TintTo all aim at absolute values, so each step reaches
// the frame's value from wherever the node stands.
ActionInterval* ActionMoveFrame::getAction(float duration) {
    return getEasingAction(cocos2d::MoveTo::create(duration, _position));
}

ActionInterval* ActionScaleFrame::getAction(float duration) {
    return getEasingAction(cocos2d::ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionInterval* ActionRotationFrame::getAction(float duration) {
    return getEasingAction(cocos2d::RotateTo::create(duration, _rotation));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame) {
    auto* from = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!from) return getAction(duration);
    // Turns by the difference: from a frame at 30 degrees to one at 90 this is RotateBy 60; a
    // source that is no rotation frame falls back to RotateTo.
    return getEasingAction(cocos2d::RotateBy::create(duration, _rotation - from->_rotation));
}

ActionInterval* ActionFadeFrame::getAction(float duration) {
    return getEasingAction(cocos2d::FadeTo::create(duration, static_cast<uint8_t>(_opacity)));
}

ActionInterval* ActionTintFrame::getAction(float duration) {
    return getEasingAction(cocos2d::TintTo::create(duration, _color));
}

}  // namespace cocostudio
