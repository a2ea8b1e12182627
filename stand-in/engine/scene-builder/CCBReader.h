#pragma once
// The scene-builder document reader. It reads a document into a node tree and collects, for the
// script, the outlets and callbacks that the document names on its owner and on its document
// controller (its animation manager): those of the document it read last. This reader reads
// documents in JSON:
//
//   { "sequences": [ { "name": "intro", "id": 0, "duration": 1.5, "chainedId": -1,
//                      "callbacks": [ { "time": 0.5, "name": "onHalf", "target": 2 } ] } ],
//     "autoPlaySequenceId": -1, "documentControllerName": "MainScene",
//     "root": { "class": "Layer", "name": "root", "tag": 1, "position": [0, 0],
//               "contentSize": [480, 320], "children": [
//                 { "class": "Menu", "children": [
//                     { "class": "MenuItem", "tag": 7, "selector": "onPlay",
//                       "selectorTarget": 1 } ] },
//                 { "class": "ControlButton", "selector": "onPress", "selectorTarget": 2,
//                   "controlEvents": 32 },
//                 { "class": "Sprite", "file": "hero.png", "outlet": "hero",
//                   "outletTarget": 1, "animatedProperties": { "0": { "position": [
//                     { "time": 0, "value": [0, 0], "easing": 1 },
//                     { "time": 1.5, "value": [100, 0] } ] } } } ] } }
//
// Node classes: "Node", "Layer", "LayerColor" ("color": [r, g, b, a]), "LayerGradient",
// "Sprite" ("file", or "spriteFrame"), "Label" ("text", "fontSize"), "Menu", "MenuItem",
// "MenuItemImage" ("normal", "selected"), "ControlButton". Targets: 1 the owner, 2 the document.
// Images are found beside the document first. "animatedProperties" gives a node's key frames by
// sequence id and property ("position", "scale", "rotation", "rotationX", "rotationY", "skew",
// "opacity", "color", "visible", "displayFrame"), each with its easing (CCBKeyframe::EasingType);
// docs/editor-json-forms.md describes every field.
#include "2d/Node.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Vec2.h"
#include "scene-builder/CCBAnimationManager.h"

#include <map>
#include <string>

namespace cocosbuilder {

class NodeLoaderLibrary : public cocos2d::Ref {
public:
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    NodeLoaderLibrary() = default;
};

// The owner's hooks, which scripts never provide (their Lua types are registered by nothing).
class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
};
class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
};
class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
};

class CCBReader : public cocos2d::Ref {
public:
    CCBReader();
    explicit CCBReader(CCBReader* ccbReader);
    explicit CCBReader(NodeLoaderLibrary* nodeLoaderLibrary,
                       CCBMemberVariableAssigner* memberVariableAssigner = nullptr,
                       CCBSelectorResolver* selectorResolver = nullptr,
                       NodeLoaderListener* nodeLoaderListener = nullptr);
    ~CCBReader() override;

    // The tree of the document, or null when the file does not read. The owner is held while
    // reading; the parent size is the root container's size (the window's by default).
    cocos2d::Node* readNodeGraphFromFile(const char* fileName);
    cocos2d::Node* readNodeGraphFromFile(const char* fileName, cocos2d::Ref* owner);
    cocos2d::Node* readNodeGraphFromFile(const char* fileName, cocos2d::Ref* owner,
                                         const cocos2d::Size& parentSize);
    cocos2d::Node* readNodeGraphFromData(const std::string& content, cocos2d::Ref* owner,
                                         const cocos2d::Size& parentSize);

    // Document files are found under this folder.
    void setCCBRootPath(const char* ccbRootPath) { _ccbRootPath = ccbRootPath ? ccbRootPath : ""; }
    const std::string& getCCBRootPath() const { return _ccbRootPath; }

    // The manager of the next document, and of the last one read until then. Each document has a
    // manager of its own: once a document is read into the manager, the next read makes a new one,
    // which takes over the functions bound to key-frame callbacks (setCallFunc) on the last.
    CCBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(CCBAnimationManager* animationManager);
    // The last document read: its root and the root's manager (a reader kept to read many
    // documents holds none of the earlier ones).
    cocos2d::Vector<CCBAnimationManager*> getAnimationManagersForNodes() const;
    cocos2d::Vector<cocos2d::Node*> getNodesWithAnimationManagers() const;

    void addOwnerOutletName(std::string name);
    void addOwnerOutletNode(cocos2d::Node* node);
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(cocos2d::Node* node);
    void addOwnerCallbackControlEvents(int type);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(cocos2d::Node* node);
    void addDocumentCallbackControlEvents(int eventType);
    cocos2d::ValueVector getOwnerCallbackNames() const { return _ownerCallbackNames; }
    cocos2d::Vector<cocos2d::Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    cocos2d::ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackEvents; }
    cocos2d::ValueVector getOwnerOutletNames() const { return _ownerOutletNames; }
    cocos2d::Vector<cocos2d::Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }

    // Parts of the binary document form, read while reading one; outside a read there is
    // nothing to read: an empty text, and false for the sequences' key frames.
    std::string readUTF8();
    bool readSoundKeyframesForSeq(CCBSequence* seq);
    bool readCallbackKeyframesForSeq(CCBSequence* seq);

    static void setResolutionScale(float scale) { _resolutionScale = scale; }
    static float getResolutionScale() { return _resolutionScale; }

private:
    cocos2d::Node* readNode(const void* json, cocos2d::Node* parent, int depth);
    void clearDocumentLists();
    void releaseAnimationManagers();

    static float _resolutionScale;

    NodeLoaderLibrary* _nodeLoaderLibrary = nullptr;  // retained
    CCBMemberVariableAssigner* _memberVariableAssigner = nullptr;
    CCBSelectorResolver* _selectorResolver = nullptr;
    NodeLoaderListener* _nodeLoaderListener = nullptr;
    CCBAnimationManager* _animationManager = nullptr;  // retained
    // Whether a document was read into _animationManager: the next document gets a manager of its
    // own, and the earlier one stays with its root.
    bool _animationManagerRead = false;
    // The last document's root with its manager, both retained.
    std::map<cocos2d::Node*, CCBAnimationManager*> _animationManagers;
    cocos2d::Ref* _owner = nullptr;  // retained while reading
    std::string _ccbRootPath;
    std::string _documentFolder;  // of the file being read, where its images are looked up first
    cocos2d::ValueVector _ownerOutletNames;
    cocos2d::Vector<cocos2d::Node*> _ownerOutletNodes;
    cocos2d::ValueVector _ownerCallbackNames;
    cocos2d::Vector<cocos2d::Node*> _ownerCallbackNodes;
    cocos2d::ValueVector _ownerCallbackEvents;
};

}  // namespace cocosbuilder

// The scene-builder classes are bound in table "cc", whose classes the bindings name in
// namespace cocos2d.
namespace cocos2d {
using cocosbuilder::CCBAnimationManager;
using cocosbuilder::CCBMemberVariableAssigner;
using cocosbuilder::CCBReader;
using cocosbuilder::CCBSelectorResolver;
using cocosbuilder::CCBSequence;
using cocosbuilder::CCBSequenceProperty;
using cocosbuilder::NodeLoaderLibrary;
using cocosbuilder::NodeLoaderListener;
}  // namespace cocos2d
