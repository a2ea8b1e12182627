#include "scene-builder/CCBAnimationManager.h"

#include "base/Log.h"

#include <new>

namespace cocosbuilder {

namespace {

template <class T>
void holdManagerRef(T*& slot, T* object) {
    if (object == slot) return;
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

}  // namespace

CCBAnimationManager::CCBAnimationManager() { init(); }

CCBAnimationManager::~CCBAnimationManager() {
    stopRunning();
    if (_rootRetained) _rootNode->release();
    for (auto& [node, objects] : _objects) {
        for (auto& [name, object] : objects) object->release();
    }
    for (auto& [name, callFunc] : _callFuncs) callFunc->release();
}

bool CCBAnimationManager::init() { return true; }

void CCBAnimationManager::setRootNode(cocos2d::Node* rootNode) {
    if (rootNode == _rootNode) return;
    stopRunning();
    cocos2d::Node* old = _rootRetained ? _rootNode : nullptr;
    _rootNode = rootNode;
    _rootRetained = rootNode && rootNode->getUserObject() != this;
    if (_rootRetained) rootNode->retain();
    if (old) old->release();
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
    return node ? node->getContentSize() : _rootContainerSize;
}

void CCBAnimationManager::addNode(cocos2d::Node* node, const std::map<int, std::string>&) {
    if (node) _baseValues[node];
}

void CCBAnimationManager::setBaseValue(const cocos2d::Value& value, cocos2d::Node* node,
                                       const std::string& propName) {
    if (node) _baseValues[node][propName] = value;
}

void CCBAnimationManager::setObject(cocos2d::Ref* obj, cocos2d::Node* node,
                                    const std::string& propName) {
    if (!node) return;
    cocos2d::Ref*& slot = _objects[node][propName];
    holdManagerRef(slot, obj);
    if (!slot) _objects[node].erase(propName);
}

void CCBAnimationManager::moveAnimationsFromNode(cocos2d::Node* fromNode, cocos2d::Node* toNode) {
    if (!fromNode || !toNode || fromNode == toNode) return;
    if (auto it = _baseValues.find(fromNode); it != _baseValues.end()) {
        _baseValues[toNode] = std::move(it->second);
        _baseValues.erase(fromNode);
    }
    if (auto it = _objects.find(fromNode); it != _objects.end()) {
        auto objects = std::move(it->second);
        _objects.erase(it);
        for (auto& [name, object] : _objects[toNode]) object->release();
        _objects[toNode] = std::move(objects);
    }
}

CCBSequence* CCBAnimationManager::sequenceFromId(int sequenceId) const {
    for (CCBSequence* seq : _sequences) {
        if (seq->getSequenceId() == sequenceId) return seq;
    }
    return nullptr;
}

int CCBAnimationManager::getSequenceId(const char* sequenceName) {
    const std::string name = sequenceName ? sequenceName : "";
    for (CCBSequence* seq : _sequences) {
        if (name == seq->getName()) return seq->getSequenceId();
    }
    return -1;
}

float CCBAnimationManager::getSequenceDuration(const char* sequenceName) {
    CCBSequence* seq = sequenceFromId(getSequenceId(sequenceName));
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
    stopRunning();
    holdManagerRef(_runningSequence, seq);
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    steps.pushBack(cocos2d::DelayTime::create(seq->getDuration() + tweenDuration));
    steps.pushBack(cocos2d::CallFunc::create([this] { sequenceCompleted(); }));
    cocos2d::Sequence* timing = cocos2d::Sequence::create(steps);
    cocos2d::Action* action = timing;
    if (cocos2d::Sequence* callbacks = actionForCallbackChannel(seq->getCallbackChannel())) {
        action = cocos2d::Spawn::createWithTwoActions(timing, callbacks);
    }
    holdManagerRef(_runningAction, action);
    _rootNode->runAction(_runningAction);
}

void CCBAnimationManager::sequenceCompleted() {
    CCBSequence* finished = _runningSequence;
    if (!finished) return;
    retain();  // the completion callback may drop the manager
    finished->retain();
    _lastCompletedSequenceName = finished->getName();
    holdManagerRef(_runningSequence, static_cast<CCBSequence*>(nullptr));
    holdManagerRef(_runningAction,
                   static_cast<cocos2d::Action*>(nullptr));  // the root still runs it
    const int next = finished->getChainedSequenceId();
    if (next != -1) runAnimationsForSequenceIdTweenDuration(next, 0);
    if (_completedCallback) {
        auto callback = _completedCallback;
        callback();
    }
    finished->release();
    release();
}

void CCBAnimationManager::setAnimationCompletedCallback(std::function<void()> callback) {
    _completedCallback = std::move(callback);
}

void CCBAnimationManager::setCallFunc(cocos2d::CallFunc* callFunc,
                                      const std::string& callbackNamed) {
    cocos2d::CallFunc*& slot = _callFuncs[callbackNamed];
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
        const float wait = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (wait > 0) steps.pushBack(cocos2d::DelayTime::create(wait));
        // Key frame values are [name, target]; the action is looked up when the frame comes, so
        // a call-func set after the run starts is still called.
        const cocos2d::ValueVector& value = keyframe->getValue().asValueVector();
        const std::string name = value.empty() ? "" : value[0].asString();
        steps.pushBack(cocos2d::CallFunc::create([this, name] {
            if (cocos2d::CallFunc* callFunc = getCallFunc(name)) {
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
        steps.pushBack(cocos2d::DelayTime::create(wait > 0 ? wait : 0));
    }
    return cocos2d::Sequence::create(steps);
}

void CCBAnimationManager::debug() {
    cocos2d::log("CCBAnimationManager: %zu sequences, running %s", _sequences.size(),
                 _runningSequence ? _runningSequence->getName() : "none");
}

}  // namespace cocosbuilder
