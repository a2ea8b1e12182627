/*
 * Plays timeline sequences on a node tree. Each run sets per-property key-frame actions on the
 * nodes registered with addNode, plus one timing action on the root whose end calls
 * sequenceCompleted, which may then chain the next sequence. Animated nodes other than the root
 * are retained. The root is retained only when its user object is not this manager, and nodes that
 * are not retained are passed to _watcher. Base values and objects captured per node restore the
 * properties a sequence leaves alone. Every callback placed in an action captures the shared
 * _alive flag, which the destructor clears, so actions that outlive the manager do nothing.
 */
#include "scene-builder/CCBAnimationManager.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TweenFunction.h"
#include "base/Log.h"
#include "base/RetainInto.h"

#include <algorithm>
#include <new>
#include <set>

namespace cocosbuilder {

namespace {

// The early return keeps a same-object assignment away from retain_into. stopRunning passes null
// through here to empty a slot.
template <class T>
void holdManagerRef(T*& slot, T* object) {
    if (object == slot) return;
    cocos2d::retain_into(slot, object);
}

// Key-frame actions run under this tag, so a new sequence stops them and no other action.
constexpr int kKeyframeActionTag = 0x0ccb;

// Maps linear progress t in 0..1 to eased progress using the from key frame's easing. An option of
// 0 or less falls back to rate 3 for the cubic curves and period 0.3 for the elastic ones. INSTANT
// stays at 0 until t reaches 1, and LINEAR at t 0.4 gives 0.4.
float easedProgress(const CCBKeyframe& from, float t) {
    namespace tf = cocos2d::tweenfunc;
    using E = CCBKeyframe::EasingType;
    const float opt = from.getEasingOpt();
    const float rate = opt > 0 ? opt : 3.0f;
    const float period = opt > 0 ? opt : 0.3f;
    switch (from.getEasingType()) {
        case E::INSTANT:
            return t < 1 ? 0.0f : 1.0f;
        case E::LINEAR:
            return t;
        case E::CUBIC_IN:
            return tf::easeIn(t, rate);
        case E::CUBIC_OUT:
            return tf::easeOut(t, rate);
        case E::CUBIC_INOUT:
            return tf::easeInOut(t, rate);
        case E::ELASTIC_IN:
            return tf::elasticEaseIn(t, period);
        case E::ELASTIC_OUT:
            return tf::elasticEaseOut(t, period);
        case E::ELASTIC_INOUT:
            return tf::elasticEaseInOut(t, period);
        case E::BOUNCE_IN:
            return tf::bounceEaseIn(t);
        case E::BOUNCE_OUT:
            return tf::bounceEaseOut(t);
        case E::BOUNCE_INOUT:
            return tf::bounceEaseInOut(t);
        case E::BACK_IN:
            return tf::backEaseIn(t);
        case E::BACK_OUT:
            return tf::backEaseOut(t);
        case E::BACK_INOUT:
            return tf::backEaseInOut(t);
    }
    // Reached only for an easing value outside the listed cases, which then progresses linearly.
    return t;
}

// A vector gives one float per element, a none value gives nothing, and anything else gives one
// float. So [10, 20] gives {10, 20} and 5 gives {5}.
std::vector<float> numbersOf(const cocos2d::Value& value) {
    std::vector<float> numbers;
    if (value.getType() == cocos2d::Value::Type::VECTOR) {
        for (const cocos2d::Value& v : value.asValueVector()) numbers.push_back(v.asFloat());
    } else if (value.getType() != cocos2d::Value::Type::NONE) {
        numbers.push_back(value.asFloat());
    }
    return numbers;
}

// Packs floats into the list form that numbersOf reads back.
cocos2d::Value valueOfNumbers(std::initializer_list<float> numbers) {
    cocos2d::ValueVector list;
    for (float n : numbers) list.emplace_back(n);
    return cocos2d::Value(list);
}

// Opacity and colour channels between key frames drop their fraction, as the engine's fade and
// tint actions do; a curve that overshoots is held to 0..255.
uint8_t byteOf(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Sets a node's animatable property: "position" [x, y], "scale" [x, y] (or one number),
// "rotation", "rotationX", "rotationY", "skew" [x, y], "opacity", "color" [r, g, b], "visible"
// and "displayFrame" (a sprite frame name, else an image file, on a sprite).
void applyProperty(cocos2d::Node* node, const std::string& name, const cocos2d::Value& value) {
    if (name == "visible") {
        node->setVisible(value.asBool());
        return;
    }
    if (name == "displayFrame") {
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(node);
        const std::string frameName = value.asString();
        // A node that is not a sprite, or an empty name, leaves the node untouched.
        if (!sprite || frameName.empty()) return;
        if (auto* frame =
                cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
            sprite->setSpriteFrame(frame);
        } else {
            // A name missing from the sprite frame cache is taken as an image file for the
            // sprite's texture.
            sprite->setTexture(frameName);
        }
        return;
    }
    const std::vector<float> n = numbersOf(value);
    // A none value changes nothing for the numeric properties.
    if (n.empty()) return;
    // Lets one number scale both axes, so 2 gives 2 x 2.
    const float second = n.size() > 1 ? n[1] : n[0];
    if (name == "position") {
        // A single number moves only x and keeps the current y.
        node->setPosition(n[0], n.size() > 1 ? n[1] : node->getPositionY());
    } else if (name == "scale") {
        node->setScaleX(n[0]);
        node->setScaleY(second);
    } else if (name == "rotation") {
        node->setRotation(n[0]);
    } else if (name == "rotationX") {
        node->setRotationSkewX(n[0]);
    } else if (name == "rotationY") {
        node->setRotationSkewY(n[0]);
    } else if (name == "skew") {
        node->setSkewX(n[0]);
        // Unlike scale, a single skew number sets y to 0.
        node->setSkewY(n.size() > 1 ? n[1] : 0);
    } else if (name == "opacity") {
        node->setOpacity(byteOf(n[0]));
    } else if (name == "color" && n.size() >= 3) {
        node->setColor(cocos2d::Color3B(byteOf(n[0]), byteOf(n[1]), byteOf(n[2])));
    }
}

// The node's current value of a property, in the form applyProperty takes.
cocos2d::Value propertyOf(cocos2d::Node* node, const std::string& name) {
    if (name == "visible") return cocos2d::Value(node->isVisible());
    if (name == "position") return valueOfNumbers({node->getPositionX(), node->getPositionY()});
    if (name == "scale") return valueOfNumbers({node->getScaleX(), node->getScaleY()});
    if (name == "rotation") return cocos2d::Value(node->getRotation());
    if (name == "rotationX") return cocos2d::Value(node->getRotationSkewX());
    if (name == "rotationY") return cocos2d::Value(node->getRotationSkewY());
    if (name == "skew") return valueOfNumbers({node->getSkewX(), node->getSkewY()});
    if (name == "opacity") return cocos2d::Value(static_cast<int>(node->getOpacity()));
    if (name == "color") {
        const cocos2d::Color3B c = node->getColor();
        return valueOfNumbers({float(c.r), float(c.g), float(c.b)});
    }
    // Any other name, displayFrame included, gives a none value.
    return cocos2d::Value();
}

// Moves a node's property from one key frame's value to the next one's along the first's
// easing; values that do not interpolate (visibility, sprite frames) change at the end.
class KeyframeTween : public cocos2d::ActionInterval {
public:
    // Copies both key frames' values but only the from frame's easing. The tween therefore keeps
    // no pointer to either frame, and runKeyframes can pass frames that live on its stack.
    static KeyframeTween* create(float duration, const std::string& property, CCBKeyframe* from,
                                 CCBKeyframe* to) {
        auto* tween = new (std::nothrow) KeyframeTween();
        if (!tween) return nullptr;
        tween->initWithDuration(duration);
        tween->_property = property;
        tween->_from = from->getValue();
        tween->_to = to->getValue();
        tween->_fromFrame.setEasingType(from->getEasingType());
        tween->_fromFrame.setEasingOpt(from->getEasingOpt());
        tween->autorelease();
        return tween;
    }

    void update(float t) override {
        cocos2d::Node* node = getTarget();
        if (!node) return;
        // Clamped so the easing curve is evaluated only inside 0..1.
        const float p = easedProgress(_fromFrame, std::clamp(t, 0.0f, 1.0f));
        std::vector<float> a = numbersOf(_from), b = numbersOf(_to);
        if (_property == "scale") {
            // A scale the same both ways may be one number.
            if (a.size() == 1) a.push_back(a[0]);
            if (b.size() == 1) b.push_back(b[0]);
        }
        // Sizes that differ, such as [x, y] against one number, do not interpolate and jump to the
        // target at the end instead.
        const bool numeric = _property != "visible" && _property != "displayFrame" && !a.empty() &&
                             a.size() == b.size();
        if (!numeric) {
            if (t >= 1) applyProperty(node, _property, _to);
            return;
        }
        cocos2d::ValueVector mixed;
        // Position 0 to 100 at p 0.25 gives 25. A back or elastic curve can push p outside 0..1,
        // and byteOf then holds opacity and colour to 0..255.
        for (std::size_t i = 0; i < a.size(); ++i) mixed.emplace_back(a[i] + (b[i] - a[i]) * p);
        applyProperty(node, _property, cocos2d::Value(mixed));
    }

private:
    std::string _property;
    cocos2d::Value _from, _to;
    // A bare key frame holding only the easing type and option of the segment's start.
    CCBKeyframe _fromFrame;
};

}  // namespace

CCBAnimationManager::CCBAnimationManager() { init(); }

// _alive is cleared before anything is released, so a queued key-frame or timing callback does
// nothing. Then the running root action stops and every held reference is dropped: a retained
// root, captured objects, call-funcs and retained animated nodes.
CCBAnimationManager::~CCBAnimationManager() {
    _watcher.clear();  // the nodes released below are not forgotten one by one
    *_alive = false;
    stopRunning();
    if (_rootRetained) _rootNode->release();
    for (auto& [node, objects] : _objects) {
        for (auto& [name, object] : objects) object->release();
    }
    for (auto& [name, callFunc] : _callFuncs) callFunc->release();
    for (auto& [node, animated] : _nodeSequences) {
        if (animated.retained) node->release();
    }
}

bool CCBAnimationManager::init() { return true; }

void CCBAnimationManager::setRootNode(cocos2d::Node* rootNode) {
    if (rootNode == _rootNode) return;
    stopRunning();
    cocos2d::Node* old = _rootRetained ? _rootNode : nullptr;
    _rootNode = rootNode;
    // A root whose user object is this manager is watched rather than retained, and any other root
    // is retained.
    _rootRetained = rootNode && rootNode->getUserObject() != this;
    if (_rootRetained)
        rootNode->retain();
    else
        _watcher.watch(rootNode);
    // Released last, once the fields name the new root, so anything the release sets off sees the
    // manager already moved on.
    if (old) old->release();
}

void CCBAnimationManager::forgetNode(const cocos2d::Node* node) {
    if (node == _rootNode) {
        // The root is cleared here without a release.
        stopRunning();  // its action has lost its target already
        _rootNode = nullptr;
        _rootRetained = false;
    }
    auto* key = const_cast<cocos2d::Node*>(node);
    _nodeSequences.erase(key);
    _baseValues.erase(key);
    if (auto it = _objects.find(key); it != _objects.end()) {
        // The entry is moved out and erased before its objects are released, so a release that
        // re-enters the manager finds no entry for this node.
        auto objects = std::move(it->second);
        _objects.erase(it);
        for (auto& [name, object] : objects) object->release();
    }
}

void CCBAnimationManager::addDocumentCallbackNode(cocos2d::Node* node) {
    if (node) _documentCallbackNodes.pushBack(node);
}

void CCBAnimationManager::addDocumentCallbackName(std::string name) {
    _documentCallbackNames.push_back(cocos2d::Value(name));
}

void CCBAnimationManager::addDocumentCallbackControlEvents(int eventType) {
    _documentCallbackEvents.emplace_back(eventType);
}

void CCBAnimationManager::addDocumentOutletNode(cocos2d::Node* node) {
    if (node) _documentOutletNodes.pushBack(node);
}

void CCBAnimationManager::addDocumentOutletName(std::string name) {
    _documentOutletNames.push_back(cocos2d::Value(name));
}

const cocos2d::Size& CCBAnimationManager::getContainerSize(cocos2d::Node* node) {
    // A null node gives the root container size.
    return node ? node->getContentSize() : _rootContainerSize;
}

void CCBAnimationManager::addNode(cocos2d::Node* node, const NodeSequences& seq) {
    if (!node) return;
    // The entry is created on first sight, and the retained flag stops a repeat addNode from
    // retaining the node again.
    AnimatedNode& animated = _nodeSequences[node];
    if (!animated.retained && node != _rootNode) {
        node->retain();
        animated.retained = true;
    }
    if (!animated.retained) _watcher.watch(node);
    for (const auto& [id, properties] : seq) {
        for (CCBSequenceProperty* property : properties) {
            const std::string name = property->getName();
            auto& base = _baseValues[node];
            // The first registration of a property captures the node's current value as its base,
            // and later calls keep that base. A displayFrame is instead stored in _objects as the
            // sprite's current frame. Since it never lands in base here, every addNode captures it
            // anew.
            if (!base.count(name)) {
                if (name == "displayFrame") {
                    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node))
                        setObject(sprite->getSpriteFrame(), node, name);
                } else {
                    base[name] = propertyOf(node, name);
                }
            }
            // Properties accumulate under the sequence id, so registering the same property twice
            // appends it twice.
            animated.sequences[id].pushBack(property);
        }
    }
}

void CCBAnimationManager::setNodeProperty(cocos2d::Node* node, const std::string& propName,
                                          const cocos2d::Value& value) {
    if (node) applyProperty(node, propName, value);
}

void CCBAnimationManager::setBaseValue(const cocos2d::Value& value, cocos2d::Node* node,
                                       const std::string& propName) {
    if (!node) return;
    _watcher.watch(node);
    // Overwrites any base that addNode captured.
    _baseValues[node][propName] = value;
}

void CCBAnimationManager::setObject(cocos2d::Ref* obj, cocos2d::Node* node,
                                    const std::string& propName) {
    if (!node) return;
    _watcher.watch(node);
    std::map<std::string, cocos2d::Ref*>& objects = _objects[node];
    auto found = objects.find(propName);
    cocos2d::Ref* old = found == objects.end() ? nullptr : found->second;
    // The same object, or null with no entry, changes nothing.
    if (obj == old) return;
    if (obj) {
        obj->retain();
        objects[propName] = obj;
    } else {
        // Reached only with an existing entry, since a null object with no entry returned above.
        objects.erase(found);
    }
    if (old) old->release();  // last: the old object may hold this manager
}

void CCBAnimationManager::moveAnimationsFromNode(cocos2d::Node* fromNode, cocos2d::Node* toNode) {
    if (!fromNode || !toNode || fromNode == toNode) return;
    _watcher.watch(toNode);
    if (auto it = _baseValues.find(fromNode); it != _baseValues.end()) {
        // Replaces whatever base values toNode already had.
        _baseValues[toNode] = std::move(it->second);
        _baseValues.erase(fromNode);
    }
    bool heldFrom = false;
    if (auto it = _nodeSequences.find(fromNode); it != _nodeSequences.end()) {
        AnimatedNode moved = std::move(it->second);
        heldFrom = moved.retained;
        _nodeSequences.erase(it);
        // toNode's hold depends only on whether it is the root, not on how fromNode was held.
        moved.retained = toNode != _rootNode;
        if (moved.retained) toNode->retain();
        AnimatedNode& slot = _nodeSequences[toNode];
        // Retaining before releasing the slot's old hold means a toNode that was already retained
        // goes +1 and then −1, and is not freed during the move.
        if (slot.retained) toNode->release();
        slot = std::move(moved);
    }
    if (auto it = _objects.find(fromNode); it != _objects.end()) {
        auto objects = std::move(it->second);
        _objects.erase(it);
        // toNode's own objects are released and replaced by fromNode's.
        for (auto& [name, object] : _objects[toNode]) object->release();
        _objects[toNode] = std::move(objects);
    }
    // Last: the node may go with this reference, and be forgotten then.
    if (heldFrom) fromNode->release();
}

CCBSequence* CCBAnimationManager::sequenceFromId(int sequenceId) const {
    for (CCBSequence* seq : _sequences) {
        // The first sequence with a matching id wins.
        if (seq->getSequenceId() == sequenceId) return seq;
    }
    return nullptr;
}

int CCBAnimationManager::getSequenceId(const char* sequenceName) {
    // A null name counts as empty. An unknown name gives −1, which finds no sequence unless one
    // uses that id.
    const std::string name = sequenceName ? sequenceName : "";
    for (CCBSequence* seq : _sequences) {
        if (name == seq->getName()) return seq->getSequenceId();
    }
    return -1;
}

float CCBAnimationManager::getSequenceDuration(const char* sequenceName) {
    CCBSequence* seq = sequenceFromId(getSequenceId(sequenceName));
    // An unknown name gives a duration of 0.
    return seq ? seq->getDuration() : 0;
}

const char* CCBAnimationManager::getRunningSequenceName() {
    return _runningSequence ? _runningSequence->getName() : nullptr;
}

void CCBAnimationManager::runAnimationsForSequenceNamed(const char* name) {
    runAnimationsForSequenceNamedTweenDuration(name, 0);
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name,
                                                                     float tweenDuration) {
    runAnimationsForSequenceIdTweenDuration(getSequenceId(name), tweenDuration);
}

void CCBAnimationManager::stopRunning() {
    if (_runningAction) {
        // A running action has a target (kept alive by its action manager); a finished one none.
        if (cocos2d::Node* target = _runningAction->getTarget()) target->stopAction(_runningAction);
        // The null is cast so the template's T matches the slot's type.
        holdManagerRef(_runningAction, static_cast<cocos2d::Action*>(nullptr));
    }
    holdManagerRef(_runningSequence, static_cast<CCBSequence*>(nullptr));
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId,
                                                                  float tweenDuration) {
    CCBSequence* seq = sequenceFromId(sequenceId);
    if (!seq) {
        cocos2d::log("CCBAnimationManager: no sequence %d", sequenceId);
        return;
    }
    if (!_rootNode) {
        cocos2d::log("CCBAnimationManager: no root node to run sequence %d on", sequenceId);
        return;
    }
    // The previous run stops before the new sequence is held and its key frames start.
    stopRunning();
    holdManagerRef(_runningSequence, seq);
    runKeyframes(sequenceId, tweenDuration);
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    // The timing covers the tween-in as well: with duration 2 and tween 0.5, completion comes at
    // 2.5 s.
    steps.pushBack(cocos2d::DelayTime::create(seq->getDuration() + tweenDuration));
    steps.pushBack(cocos2d::CallFunc::create([this, alive = _alive] {
        // The _alive copy lets this step outlive the manager without calling into it.
        if (*alive) sequenceCompleted();
    }));
    cocos2d::Sequence* timing = cocos2d::Sequence::create(steps);
    cocos2d::Action* action = timing;
    // The callback channel runs beside the timing inside one action, so stopping the running
    // action stops both.
    if (cocos2d::Sequence* callbacks = actionForCallbackChannel(seq->getCallbackChannel())) {
        action = cocos2d::Spawn::createWithTwoActions(timing, callbacks);
    }
    holdManagerRef(_runningAction, action);
    _rootNode->runAction(_runningAction);
}

void CCBAnimationManager::runKeyframes(int sequenceId, float tweenDuration) {
    for (auto& [node, animated] : _nodeSequences) {
        // Only key-frame actions from an earlier run are stopped; the node's other actions go on.
        node->stopAllActionsByTag(kKeyframeActionTag);
        std::set<std::string> animatedHere;
        if (auto it = animated.sequences.find(sequenceId); it != animated.sequences.end()) {
            for (CCBSequenceProperty* property : it->second) {
                auto& keyframes = property->getKeyframes();
                // A property with no key frames does not count as animated, so its base value is
                // restored below.
                if (keyframes.empty()) continue;
                const std::string name = property->getName();
                animatedHere.insert(name);
                cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
                CCBKeyframe* first = keyframes.at(0);
                // The first key frame's value is set at once (reached over the tween duration).
                if (tweenDuration > 0) {
                    CCBKeyframe now;
                    now.setValue(propertyOf(node, name));
                    if (auto* tween = KeyframeTween::create(tweenDuration, name, &now, first))
                        steps.pushBack(tween);
                } else {
                    applyProperty(node, name, first->getValue());
                }
                // Times are offset by the tween: key frames at 0.5 and 1.5 with tween 0.3 run a
                // 0.3 tween, a delay to 0.8, then a tween ending at 1.8.
                if (first->getTime() > 0)
                    steps.pushBack(cocos2d::DelayTime::create(first->getTime()));
                for (std::size_t i = 1; i < keyframes.size(); ++i) {
                    CCBKeyframe* from = keyframes.at(i - 1);
                    CCBKeyframe* to = keyframes.at(i);
                    // Key frames out of time order give a zero-length step instead of a negative
                    // one.
                    const float span = std::max(0.0f, to->getTime() - from->getTime());
                    if (auto* tween = KeyframeTween::create(span, name, from, to))
                        steps.pushBack(tween);
                }
                // A lone key frame at time 0 with no tween was already applied and needs no
                // action.
                if (steps.empty()) continue;
                cocos2d::Action* action = cocos2d::Sequence::create(steps);
                if (!action) continue;
                action->setTag(kKeyframeActionTag);
                node->runAction(action);
            }
        }
        // What this sequence leaves alone goes back to how the document set it (over the tween
        // duration, as the first key frames are reached).
        for (const auto& [name, base] : _baseValues[node]) {
            // Properties this sequence animates start from their key frames instead of their base.
            if (animatedHere.count(name)) continue;
            if (tweenDuration > 0) {
                CCBKeyframe now, to;
                now.setValue(propertyOf(node, name));
                to.setValue(base);
                if (auto* tween = KeyframeTween::create(tweenDuration, name, &now, &to)) {
                    tween->setTag(kKeyframeActionTag);
                    node->runAction(tween);
                    continue;
                }
            }
            // With no tween, or when the tween could not be made, the base is set at once.
            applyProperty(node, name, base);
        }
        // The captured frame object comes back unless this sequence animates displayFrame.
        if (!animatedHere.count("displayFrame")) {
            auto objects = _objects.find(node);
            auto* sprite = dynamic_cast<cocos2d::Sprite*>(node);
            if (sprite && objects != _objects.end()) {
                auto frame = objects->second.find("displayFrame");
                if (frame != objects->second.end())
                    sprite->setSpriteFrame(dynamic_cast<cocos2d::SpriteFrame*>(frame->second));
            }
        }
    }
}

void CCBAnimationManager::sequenceCompleted() {
    CCBSequence* finished = _runningSequence;
    // Nothing happens once the run was stopped or never started.
    if (!finished) return;
    // A sequence that ends on the step that starts it lasts no finite time (a duration or callback
    // time beyond the float range): chained again and again, it would never let the step end.
    const auto* timing = dynamic_cast<cocos2d::ActionInterval*>(_runningAction);
    const bool endless = timing && timing->getElapsed() == 0;
    retain();  // the completion callback may drop the manager
    // Held because stopRunning drops the manager's reference to it, and it is still read below.
    finished->retain();
    _lastCompletedSequenceName = finished->getName();
    // The sequence's action ends with it: key-frame callbacks a document puts past the duration
    // never run, and nothing left on the root calls this manager once it has gone. (The action
    // is in its step here; the root's action manager holds it until the step is over.)
    stopRunning();
    // −1 means no chained sequence.
    const int next = finished->getChainedSequenceId();
    if (next != -1 && endless) {
        cocos2d::log(
            "CCBAnimationManager: sequence %d ended as it began; its chained sequence %d "
            "is not run",
            finished->getSequenceId(), next);
    } else if (next != -1) {
        // The chain starts before the completion callback runs, with no tween, so the callback
        // sees the chained sequence as running.
        runAnimationsForSequenceIdTweenDuration(next, 0);
    }
    if (_completedCallback) {
        // Called through a copy, so the callback may replace or clear itself.
        auto callback = _completedCallback;
        callback();
    }
    finished->release();
    // May destroy the manager, so nothing follows it.
    release();
}

void CCBAnimationManager::setAnimationCompletedCallback(std::function<void()> callback) {
    _completedCallback = std::move(callback);
}

void CCBAnimationManager::setCallFunc(cocos2d::CallFunc* callFunc,
                                      const std::string& callbackNamed) {
    cocos2d::CallFunc*& slot = _callFuncs[callbackNamed];
    // A null call-func releases the old one, and the emptied entry is then erased.
    holdManagerRef(slot, callFunc);
    if (!slot) _callFuncs.erase(callbackNamed);
}

cocos2d::CallFunc* CCBAnimationManager::getCallFunc(const std::string& callbackNamed) const {
    auto it = _callFuncs.find(callbackNamed);
    return it == _callFuncs.end() ? nullptr : it->second;
}

cocos2d::Sequence* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel) {
    if (!channel || channel->getKeyframes().empty()) return nullptr;
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    float lastTime = 0;
    for (CCBKeyframe* keyframe : channel->getKeyframes()) {
        // Key frames at 0.5, 0.5 and 2 give: delay 0.5, call, call, delay 1.5, call.
        const float wait = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (wait > 0) steps.pushBack(cocos2d::DelayTime::create(wait));
        // Key frame values are [name, target]; the action is looked up when the frame comes, so
        // a call-func set after the run starts is still called.
        // Scripts bind a key frame's function under "target:name" (as the manager lists it in
        // its key-frame callbacks); the bare name is looked up too.
        const cocos2d::ValueVector& value = keyframe->getValue().asValueVector();
        const std::string name = value.empty() ? "" : value[0].asString();
        // A frame ["onHit", 1] looks up "1:onHit" first, then "onHit"; with no target given, the
        // first lookup is "0:onHit".
        const std::string listed =
            (value.size() > 1 ? std::to_string(value[1].asInt()) : std::string("0")) + ":" + name;
        steps.pushBack(cocos2d::CallFunc::create([this, alive = _alive, name, listed] {
            if (!*alive) return;
            cocos2d::CallFunc* callFunc = getCallFunc(listed);
            if (!callFunc) callFunc = getCallFunc(name);
            if (callFunc) {
                // The retain keeps the call-func alive while it runs, even if it replaces itself
                // through setCallFunc.
                callFunc->retain();
                callFunc->execute();
                callFunc->release();
            }
        }));
    }
    return cocos2d::Sequence::create(steps);
}

cocos2d::Sequence* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel) {
    if (!channel || channel->getKeyframes().empty()) return nullptr;
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    float lastTime = 0;
    for (CCBKeyframe* keyframe : channel->getKeyframes()) {
        const float wait = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        // Unlike the callback channel, a wait of 0 still adds a DelayTime of 0.
        steps.pushBack(cocos2d::DelayTime::create(wait > 0 ? wait : 0));
    }
    return cocos2d::Sequence::create(steps);
}

void CCBAnimationManager::debug() {
    cocos2d::log("CCBAnimationManager: %zu sequences, running %s", _sequences.size(),
                 _runningSequence ? _runningSequence->getName() : "none");
}

}  // namespace cocosbuilder
