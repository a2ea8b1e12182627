#pragma once
// The animation manager of a scene-builder document: its sequences, the one running (timed on
// the root node's actions, chaining to the next sequence when it ends), the key-frame callbacks
// of its callback channel, and the document's outlets and callbacks read for the script.
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "2d/NodeWatcher.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "scene-builder/CCBSequence.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace cocosbuilder {

class CCBAnimationManager : public cocos2d::Ref {
public:
    CCBAnimationManager();
    ~CCBAnimationManager() override;

    virtual bool init();

    cocos2d::Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const cocos2d::Vector<CCBSequence*>& seq) { _sequences = seq; }
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int autoPlaySequenceId) { _autoPlaySequenceId = autoPlaySequenceId; }

    // The document's root node. A root that holds the manager as its user object (as the reader
    // sets it) is not retained, which would make a cycle; any other root is. A root that goes is
    // forgotten with its key frames and values, as is every other node the manager does not
    // hold.
    cocos2d::Node* getRootNode() const { return _rootNode; }
    void setRootNode(cocos2d::Node* rootNode);

    void addDocumentCallbackNode(cocos2d::Node* node);
    void addDocumentCallbackName(std::string name);
    void addDocumentCallbackControlEvents(int eventType);
    void addDocumentOutletNode(cocos2d::Node* node);
    void addDocumentOutletName(std::string name);
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    std::string getDocumentControllerName() const { return _documentControllerName; }
    cocos2d::ValueVector& getDocumentCallbackNames() { return _documentCallbackNames; }
    cocos2d::Vector<cocos2d::Node*>& getDocumentCallbackNodes() { return _documentCallbackNodes; }
    cocos2d::ValueVector& getDocumentCallbackControlEvents() { return _documentCallbackEvents; }
    cocos2d::ValueVector& getDocumentOutletNames() { return _documentOutletNames; }
    cocos2d::Vector<cocos2d::Node*>& getDocumentOutletNodes() { return _documentOutletNodes; }
    std::string getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }
    cocos2d::ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }

    const cocos2d::Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const cocos2d::Size& size) { _rootContainerSize = size; }
    // The node's content size, or the root container's for no node.
    const cocos2d::Size& getContainerSize(cocos2d::Node* node);

    // The key-frame properties of a node by sequence id. The node is held (the root, which holds
    // the manager, is not), and its values before any sequence are kept as its base values.
    using NodeSequences = std::map<int, cocos2d::Vector<CCBSequenceProperty*>>;
    void addNode(cocos2d::Node* node, const NodeSequences& seq);
    void setBaseValue(const cocos2d::Value& value, cocos2d::Node* node,
                      const std::string& propName);
    void setObject(cocos2d::Ref* obj, cocos2d::Node* node, const std::string& propName);
    // Sets a node's animatable property as a key frame of that property does.
    static void setNodeProperty(cocos2d::Node* node, const std::string& propName,
                                const cocos2d::Value& value);
    // Hands the base values and objects kept for one node to another.
    void moveAnimationsFromNode(cocos2d::Node* fromNode, cocos2d::Node* toNode);

    int getSequenceId(const char* sequenceName);
    float getSequenceDuration(const char* sequenceName);
    void runAnimationsForSequenceNamed(const char* name);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    // The running sequence's name, or null.
    const char* getRunningSequenceName();

    // Called when a sequence ends (after its chained one is started).
    void setAnimationCompletedCallback(std::function<void()> callback);
    // The action run for the document callback of that name on the callback channel (retained).
    void setCallFunc(cocos2d::CallFunc* callFunc, const std::string& callbackNamed);
    cocos2d::CallFunc* getCallFunc(const std::string& callbackNamed) const;
    const std::map<std::string, cocos2d::CallFunc*>& getCallFuncs() const { return _callFuncs; }

    // The channel's key frames as a timed sequence of actions, or null without key frames.
    cocos2d::Sequence* actionForCallbackChannel(CCBSequenceProperty* channel);
    cocos2d::Sequence* actionForSoundChannel(CCBSequenceProperty* channel);

    void debug();

private:
    CCBSequence* sequenceFromId(int sequenceId) const;
    void sequenceCompleted();
    void stopRunning();
    // Forgets a node that goes (the root, or one the manager does not hold).
    void forgetNode(const cocos2d::Node* node);

    cocos2d::Vector<CCBSequence*> _sequences;
    // Starts the key frames of a sequence on every node; properties the sequence does not
    // animate go back to their base values.
    void runKeyframes(int sequenceId, float tweenDuration);

    struct AnimatedNode {
        NodeSequences sequences;
        bool retained = false;
    };
    std::map<cocos2d::Node*, AnimatedNode> _nodeSequences;
    std::map<cocos2d::Node*, std::map<std::string, cocos2d::Value>> _baseValues;
    std::map<cocos2d::Node*, std::map<std::string, cocos2d::Ref*>> _objects;  // retained
    std::map<std::string, cocos2d::CallFunc*> _callFuncs;                     // retained
    int _autoPlaySequenceId = -1;
    cocos2d::Node* _rootNode = nullptr;
    bool _rootRetained = false;
    cocos2d::Size _rootContainerSize;
    std::string _documentControllerName;
    cocos2d::ValueVector _documentCallbackNames;
    cocos2d::Vector<cocos2d::Node*> _documentCallbackNodes;
    cocos2d::ValueVector _documentCallbackEvents;
    cocos2d::ValueVector _documentOutletNames;
    cocos2d::Vector<cocos2d::Node*> _documentOutletNodes;
    cocos2d::ValueVector _keyframeCallbacks;
    std::string _lastCompletedSequenceName;
    CCBSequence* _runningSequence = nullptr;    // retained while running
    cocos2d::Action* _runningAction = nullptr;  // retained while running
    std::function<void()> _completedCallback;
    // False once the manager is gone: a key-frame callback may drop it in the middle of the step
    // of its action, whose later functions then call nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // The nodes above that are not held.
    cocos2d::NodeWatcher _watcher{[this](const cocos2d::Node* node) { forgetNode(node); }};
};

}  // namespace cocosbuilder
