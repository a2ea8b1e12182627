/*
 * Builds a node tree from a JSON scene-builder document. readNodeGraphFromFile resolves the file
 * and notes its folder, so images can be found beside it. readNodeGraphFromData then parses the
 * JSON, swaps in a fresh animation manager if the current one already went to an earlier root,
 * reads the sequences and their callback channels, and calls readNode on the root. readNode makes
 * each node from its class name, applies its common and class-specific values, registers its key
 * frames with the manager, and files its outlet and selector under the owner or the document. The
 * owner is held only for the length of one read, while each returned root and its manager stay
 * held by the reader until the next read or the reader's destruction.
 */
#include "scene-builder/CCBReader.h"

#include "base/JsonParse.h"
#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "extensions/ControlButton.h"
#include "platform/FileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>

namespace cocosbuilder {

// Only node positions are multiplied by this in readNode; content sizes and every other value are
// read as written, and the starting value of 1 leaves positions unchanged too.
float CCBReader::_resolutionScale = 1;

namespace {

using CCBJson = rapidjson::Value;

// Documents nest at most this deep.
constexpr int kMaxDocumentDepth = 64;

// Targets of outlets and callbacks.
constexpr int kTargetOwner = 1;
// readNode drops an outlet or selector whose target is neither of these, and a target that is left
// out reads as the owner.
constexpr int kTargetDocument = 2;

// Made on the first getInstance and released by destroyInstance; every reader built on it retains
// it as well, so it outlives destroyInstance while any such reader exists.
NodeLoaderLibrary* sharedLoaderLibrary = nullptr;

// Gives null for a value that is no object as well as for a missing key, so callers can pass any
// value, such as a list entry, without checking its kind first.
const CCBJson* ccbMember(const CCBJson& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Copies by length, so a text with zero bytes inside is kept whole; a missing or non-text member
// gives the empty text, which callers such as readNode take as left out.
std::string ccbText(const CCBJson& object, const char* key) {
    const CCBJson* v = ccbMember(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

// A member of the wrong kind gives the fallback just as a missing one does.
double ccbNumber(const CCBJson& object, const char* key, double fallback) {
    const CCBJson* v = ccbMember(object, key);
    return v && v->IsNumber() ? v->GetDouble() : fallback;
}

// The list at a member, or null when the member is left out or is no list (which reads as left
// out).
const CCBJson* ccbList(const CCBJson& object, const char* key) {
    const CCBJson* v = ccbMember(object, key);
    return v && v->IsArray() ? v : nullptr;
}

// A [a, b, ...] list of numbers, missing entries as fallback.
double ccbListItem(const CCBJson& object, const char* key, unsigned index, double fallback) {
    const CCBJson* v = ccbMember(object, key);
    // For example "position": [10] at index 1 gives the fallback, and so does [10, "x"].
    if (!v || !v->IsArray() || index >= v->Size() || !(*v)[index].IsNumber()) return fallback;
    return (*v)[index].GetDouble();
}

// A number of the document as an int, held to the int range.
int ccbInt(double value) {
    // The clamp comes first because turning a double outside the int range into an int is
    // undefined; for example 3e9 becomes INT_MAX, and 7.9 becomes 7 since the cast truncates.
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A colour or opacity byte, held to 0 to 255 as the key frames hold theirs.
uint8_t ccbByte(const CCBJson& object, const char* key, unsigned index) {
    // Missing entries read as 255, so a "color" of [255, 0, 0] is fully opaque, while -5 becomes 0
    // and 300 becomes 255.
    return static_cast<uint8_t>(std::clamp(ccbInt(ccbListItem(object, key, index, 255)), 0, 255));
}

// An image named by a document: beside the document when it is there, else through the search
// paths.
std::string besideDocument(const std::string& folder, const std::string& file) {
    // The name is left as it is with no known folder, with no name at all, or with an absolute
    // path. The folder already ends in a slash, so with the folder "ui/" the file "a.png" becomes
    // "ui/a.png" when that file exists, and stays "a.png" when it does not.
    if (folder.empty() || file.empty() || file.front() == '/') return file;
    const std::string beside = folder + file;
    return cocos2d::FileUtils::getInstance()->isFileExist(beside) ? beside : file;
}

// The node of a document class, or null for a class this reader does not know.
cocos2d::Node* makeDocumentNode(const std::string& kind, const CCBJson& json,
                                const std::string& folder) {
    using Maker = std::function<cocos2d::Node*(const CCBJson&)>;
    // The table is rebuilt on each call, and the makers that capture folder by reference run
    // before this function returns, while folder is still alive.
    const std::map<std::string, Maker> makers = {
        {"Node", [](const CCBJson&) -> cocos2d::Node* { return cocos2d::Node::create(); }},
        {"Layer", [](const CCBJson&) -> cocos2d::Node* { return cocos2d::Layer::create(); }},
        {"LayerColor",
         [](const CCBJson& j) -> cocos2d::Node* {
             // With no "color" list every byte reads as 255, so the layer is opaque white.
             return cocos2d::LayerColor::create(
                 cocos2d::Color4B(ccbByte(j, "color", 0), ccbByte(j, "color", 1),
                                  ccbByte(j, "color", 2), ccbByte(j, "color", 3)));
         }},
        {"LayerGradient",
         [](const CCBJson&) -> cocos2d::Node* { return cocos2d::LayerGradient::create(); }},
        {"Sprite",
         [&folder](const CCBJson& j) -> cocos2d::Node* {
             // An image that is not there leaves the sprite empty; the node, its children, its
             // outlet and its callback are still read.
             const std::string frame = ccbText(j, "spriteFrame");
             const std::string file = ccbText(j, "file");
             cocos2d::Sprite* sprite = nullptr;
             // A sprite frame name is used before a file; a sprite that names neither becomes an
             // empty sprite without any lookup.
             if (!frame.empty()) {
                 sprite = cocos2d::Sprite::createWithSpriteFrameName(frame);
             } else if (!file.empty()) {
                 sprite = cocos2d::Sprite::create(besideDocument(folder, file));
             } else {
                 return cocos2d::Sprite::create();
             }
             // A failed lookup is logged and still yields an empty sprite, so the node is not
             // dropped.
             if (sprite) return sprite;
             cocos2d::log("CCBReader: no image '%s' for a sprite",
                          frame.empty() ? file.c_str() : frame.c_str());
             return cocos2d::Sprite::create();
         }},
        {"Label",
         [](const CCBJson& j) -> cocos2d::Node* {
             // The font name starts out empty; readNodeValues sets it afterwards when the document
             // gives "fontName". The size is 12 when none is given.
             return cocos2d::Label::createWithSystemFont(
                 ccbText(j, "text"), "", static_cast<float>(ccbNumber(j, "fontSize", 12)));
         }},
        {"Menu", [](const CCBJson&) -> cocos2d::Node* { return cocos2d::Menu::create(); }},
        {"MenuItem", [](const CCBJson&) -> cocos2d::Node* { return cocos2d::MenuItem::create(); }},
        {"MenuItemImage",
         [&folder](const CCBJson& j) -> cocos2d::Node* {
             // An image name that is left out reaches the item as the empty text, because
             // besideDocument returns an empty name unchanged.
             return cocos2d::MenuItemImage::create(besideDocument(folder, ccbText(j, "normal")),
                                                   besideDocument(folder, ccbText(j, "selected")),
                                                   besideDocument(folder, ccbText(j, "disabled")));
         }},
        {"ControlButton",
         [](const CCBJson&) -> cocos2d::Node* {
             return cocos2d::extension::ControlButton::create();
         }},
    };
    auto it = makers.find(kind);
    // An unknown class gives null, which makes readNode log it and skip the node together with its
    // children.
    return it == makers.end() ? nullptr : it->second(json);
}

// A key frame's value as its property takes it: numbers and lists of numbers, true or false
// for "visible", a text for "displayFrame".
cocos2d::Value keyframeValue(const CCBJson& v) {
    // Numbers become floats. A list turns into a list of floats only when every entry is a number,
    // so [1, "a"] gives a null Value, as do objects and JSON null.
    if (v.IsNumber()) return cocos2d::Value(static_cast<float>(v.GetDouble()));
    if (v.IsBool()) return cocos2d::Value(v.GetBool());
    if (v.IsString()) return cocos2d::Value(std::string(v.GetString(), v.GetStringLength()));
    if (!v.IsArray()) return cocos2d::Value();
    cocos2d::ValueVector list;
    for (const CCBJson& e : v.GetArray()) {
        if (!e.IsNumber()) return cocos2d::Value();
        list.emplace_back(static_cast<float>(e.GetDouble()));
    }
    return cocos2d::Value(list);
}

// Callers pass the node's current setting as the fallback, so a key that is left out or holds no
// boolean keeps the node's state as it is.
bool ccbBoolean(const CCBJson& object, const char* key, bool fallback) {
    const CCBJson* v = ccbMember(object, key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

// The node's own values: the animatable properties in the form their key frames take, then what
// only some classes carry.
// A control button's looks: "states": [ { "state" (1 normal, 2 highlighted, 4 disabled, 8
// selected), "title", "titleColor": [r, g, b], "titleTTF", "titleTTFSize", "background" (a sprite
// frame name, else an image file) } ], "zoomOnTouchDown", "adjustBackgroundImage",
// "preferredSize": [w, h], "labelAnchorPoint": [x, y], "margins": [horizontal, vertical].
void readControlButton(cocos2d::extension::ControlButton* button, const CCBJson& json,
                       const std::string& folder) {
    if (const CCBJson* states = ccbMember(json, "states"); states && states->IsArray()) {
        for (const CCBJson& look : states->GetArray()) {
            // A state that is left out is the normal one.
            const int state = ccbInt(ccbNumber(look, "state", 1));
            // Only the single flags are read; a combination such as 3 is skipped rather than
            // applied to both states.
            if (state != 1 && state != 2 && state != 4 && state != 8) continue;
            // (a value of the wrong kind reads as left out)
            const CCBJson* title = ccbMember(look, "title");
            // A title is set only when it is a text; titles of other kinds leave the state's title
            // as it was.
            if (title && title->IsString()) button->setTitleForState(ccbText(look, "title"), state);
            const CCBJson* ttf = ccbMember(look, "titleTTF");
            if (ttf && ttf->IsString())
                button->setTitleTTFForState(ccbText(look, "titleTTF"), state);
            const CCBJson* ttfSize = ccbMember(look, "titleTTFSize");
            if (ttfSize && ttfSize->IsNumber())
                button->setTitleTTFSizeForState(
                    static_cast<float>(ccbNumber(look, "titleTTFSize", 12)), state);
            // Colour entries that are missing read as 255, so [0, 0] gives a blue title.
            if (ccbList(look, "titleColor"))
                button->setTitleColorForState(
                    cocos2d::Color3B(ccbByte(look, "titleColor", 0), ccbByte(look, "titleColor", 1),
                                     ccbByte(look, "titleColor", 2)),
                    state);
            const std::string background = ccbText(look, "background");
            // Looks without a background stop here, after their title settings have been applied.
            if (background.empty()) continue;
            // The name is first tried as a cached sprite frame, then as an image file; when
            // neither exists the state keeps its background.
            if (auto* frame =
                    cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(background)) {
                button->setBackgroundSpriteFrameForState(frame, state);
            } else if (auto* sprite = cocos2d::Sprite::create(besideDocument(folder, background))) {
                button->setBackgroundSpriteForState(sprite, state);
            }
        }
    }
    // Left-out flags keep the button's own settings.
    button->setZoomOnTouchDown(ccbBoolean(json, "zoomOnTouchDown", button->getZoomOnTouchDown()));
    button->setAdjustBackgroundImage(
        ccbBoolean(json, "adjustBackgroundImage", button->doesAdjustBackgroundImage()));
    if (ccbList(json, "preferredSize"))
        button->setPreferredSize(
            cocos2d::Size(static_cast<float>(ccbListItem(json, "preferredSize", 0, 0)),
                          static_cast<float>(ccbListItem(json, "preferredSize", 1, 0))));
    // Anchor entries that are missing read as 0.5, the middle of the label.
    if (ccbList(json, "labelAnchorPoint"))
        button->setLabelAnchorPoint(
            cocos2d::Vec2(static_cast<float>(ccbListItem(json, "labelAnchorPoint", 0, 0.5)),
                          static_cast<float>(ccbListItem(json, "labelAnchorPoint", 1, 0.5))));
    // Margins are taken as whole numbers through ccbInt, so 2.7 becomes 2.
    if (ccbList(json, "margins"))
        button->setMargins(ccbInt(ccbListItem(json, "margins", 0, button->getHorizontalOrigin())),
                           ccbInt(ccbListItem(json, "margins", 1, button->getVerticalMargin())));
}

void readNodeValues(cocos2d::Node* node, const CCBJson& json, const std::string& folder) {
    // These go through setNodeProperty, so a node's starting values are applied in the same way as
    // the key frames that later animate them.
    for (const char* name :
         {"scale", "rotation", "rotationX", "rotationY", "skew", "opacity", "color", "visible"}) {
        // "visible" takes true or false, the others numbers or lists of numbers.
        const CCBJson* value = ccbMember(json, name);
        // A number given for "visible", or a text or boolean given for any of the others, is
        // ignored.
        const bool fits =
            value && (std::string(name) == "visible" ? value->IsBool()
                                                     : value->IsNumber() || value->IsArray());
        if (fits) CCBAnimationManager::setNodeProperty(node, name, keyframeValue(*value));
    }
    // Anchor entries that are missing read as 0.
    if (ccbList(json, "anchorPoint")) {
        node->setAnchorPoint(
            cocos2d::Vec2(static_cast<float>(ccbListItem(json, "anchorPoint", 0, 0)),
                          static_cast<float>(ccbListItem(json, "anchorPoint", 1, 0))));
    }
    node->ignoreAnchorPointForPosition(
        ccbBoolean(json, "ignoreAnchorPointForPosition", node->isIgnoreAnchorPointForPosition()));
    // A "zOrder" of the wrong kind sets 0, because only the presence of the member is checked
    // here.
    if (ccbMember(json, "zOrder")) node->setLocalZOrder(ccbInt(ccbNumber(json, "zOrder", 0)));
    // Only the first matching class branch runs, so a MenuItemImage is read as a MenuItem and a
    // ControlButton passes through the Control branch.
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node)) {
        sprite->setFlippedX(ccbBoolean(json, "flipX", sprite->isFlippedX()));
        sprite->setFlippedY(ccbBoolean(json, "flipY", sprite->isFlippedY()));
        if (ccbList(json, "blendFunc")) {
            const cocos2d::BlendFunc now = sprite->getBlendFunc();
            // A missing factor keeps the sprite's current one, so [770] changes only the source;
            // values are clamped to the 32-bit unsigned range before the cast.
            const auto factor = [&](unsigned index, cocos2d::GLenum current) {
                const double value = ccbListItem(json, "blendFunc", index, current);
                return static_cast<cocos2d::GLenum>(std::clamp(value, 0.0, 4294967295.0));
            };
            sprite->setBlendFunc({factor(0, now.src), factor(1, now.dst)});
        }
    } else if (auto* label = dynamic_cast<cocos2d::Label*>(node)) {
        if (ccbMember(json, "fontName")) label->setSystemFontName(ccbText(json, "fontName"));
        if (ccbList(json, "dimensions"))
            label->setDimensions(static_cast<float>(ccbListItem(json, "dimensions", 0, 0)),
                                 static_cast<float>(ccbListItem(json, "dimensions", 1, 0)));
        // -1 stands for left out; only 0 to 2 are applied, and 1.5 passes the check and becomes 1
        // once converted.
        const double h = ccbNumber(json, "horizontalAlignment", -1);
        if (h >= 0 && h <= 2)
            label->setHorizontalAlignment(static_cast<cocos2d::TextHAlignment>(h));
        const double v = ccbNumber(json, "verticalAlignment", -1);
        if (v >= 0 && v <= 2) label->setVerticalAlignment(static_cast<cocos2d::TextVAlignment>(v));
    } else if (auto* gradient = dynamic_cast<cocos2d::LayerGradient*>(node)) {
        // The fourth entry is the opacity, which is 255 when it is missing.
        if (ccbList(json, "startColor")) {
            gradient->setStartColor(cocos2d::Color3B(ccbByte(json, "startColor", 0),
                                                     ccbByte(json, "startColor", 1),
                                                     ccbByte(json, "startColor", 2)));
            gradient->setStartOpacity(ccbByte(json, "startColor", 3));
        }
        if (ccbList(json, "endColor")) {
            gradient->setEndColor(cocos2d::Color3B(ccbByte(json, "endColor", 0),
                                                   ccbByte(json, "endColor", 1),
                                                   ccbByte(json, "endColor", 2)));
            gradient->setEndOpacity(ccbByte(json, "endColor", 3));
        }
        // Missing entries give 0 across and -1 down.
        if (ccbList(json, "vector"))
            gradient->setVector(
                cocos2d::Vec2(static_cast<float>(ccbListItem(json, "vector", 0, 0)),
                              static_cast<float>(ccbListItem(json, "vector", 1, -1))));
    } else if (auto* item = dynamic_cast<cocos2d::MenuItem*>(node)) {
        item->setEnabled(ccbBoolean(json, "enabled", item->isEnabled()));
    } else if (auto* control = dynamic_cast<cocos2d::extension::Control*>(node)) {
        // The enabled state is set before the button's looks are read.
        control->setEnabled(ccbBoolean(json, "enabled", control->isEnabled()));
        if (auto* button = dynamic_cast<cocos2d::extension::ControlButton*>(control))
            readControlButton(button, json, folder);
    }
}

// "animatedProperties": { "<sequence id>": { "<property>": [ { "time", "value", "easing",
// "easingOpt" } ... ] } }, key frames in time order.
CCBAnimationManager::NodeSequences readAnimatedProperties(const CCBJson& json) {
    CCBAnimationManager::NodeSequences sequences;
    const CCBJson* all = ccbMember(json, "animatedProperties");
    if (!all || !all->IsObject()) return sequences;
    for (const auto& seq : all->GetObject()) {
        char* end = nullptr;
        // strtol skips leading spaces, so " 7" is read as 7; a name that is empty, has trailing
        // text such as "1a", or lies outside the 32-bit range is skipped with all its properties.
        const long id = std::strtol(seq.name.GetString(), &end, 10);
        if (end == seq.name.GetString() || *end || !seq.value.IsObject() || id < INT32_MIN ||
            id > INT32_MAX)
            continue;
        for (const auto& prop : seq.value.GetObject()) {
            if (!prop.value.IsArray()) continue;
            auto* property = new (std::nothrow) CCBSequenceProperty();
            if (!property) continue;
            // The property is autoreleased, so one that ends up with no key frames is never stored
            // and is freed along with the pool.
            property->autorelease();
            property->setName(prop.name.GetString());
            // Times are kept from going down: the times 0, 2, 1 and a missing one are read as 0,
            // 2, 2 and 2. A time that is not finite keeps the last one.
            float last = 0;
            for (const CCBJson& k : prop.value.GetArray()) {
                const CCBJson* value = ccbMember(k, "value");
                // A key frame without "value" is skipped outright and does not move the running
                // time.
                auto* keyframe = value ? new (std::nothrow) CCBKeyframe() : nullptr;
                if (!keyframe) continue;
                keyframe->autorelease();
                const double time = ccbNumber(k, "time", last);
                last = std::isfinite(time) ? std::max(last, static_cast<float>(time)) : last;
                keyframe->setTime(last);
                keyframe->setValue(keyframeValue(*value));
                // Easing types 0 to 13 are accepted and fractions truncate, so 2.5 gives 2;
                // anything outside the range, or left out, gives 1.
                const double easing = ccbNumber(k, "easing", 1);
                keyframe->setEasingType(static_cast<CCBKeyframe::EasingType>(
                    easing >= 0 && easing <= 13 ? static_cast<int>(easing) : 1));
                keyframe->setEasingOpt(static_cast<float>(ccbNumber(k, "easingOpt", 0)));
                property->getKeyframes().pushBack(keyframe);
            }
            // A property with no usable key frames is dropped, so a sequence whose properties all
            // end up empty has no entry at all.
            if (!property->getKeyframes().empty())
                sequences[static_cast<int>(id)].pushBack(property);
        }
    }
    return sequences;
}

}  // namespace

// ---- NodeLoaderLibrary

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    if (!sharedLoaderLibrary) sharedLoaderLibrary = new NodeLoaderLibrary();
    return sharedLoaderLibrary;
}

// The shared pointer is cleared before the release, so a later getInstance makes a new library,
// while readers that still hold the old one keep it alive through their own retain.
void NodeLoaderLibrary::destroyInstance() {
    NodeLoaderLibrary* library = sharedLoaderLibrary;
    sharedLoaderLibrary = nullptr;
    if (library) library->release();
}

// ---- CCBReader

CCBReader::CCBReader() : CCBReader(NodeLoaderLibrary::getInstance()) {}

// The new reader shares the given reader's library, assigner, resolver, listener and root path,
// but not its manager or owner; a null reader gives the shared library and nothing else.
CCBReader::CCBReader(CCBReader* ccbReader)
    : CCBReader(ccbReader ? ccbReader->_nodeLoaderLibrary : NodeLoaderLibrary::getInstance(),
                ccbReader ? ccbReader->_memberVariableAssigner : nullptr,
                ccbReader ? ccbReader->_selectorResolver : nullptr,
                ccbReader ? ccbReader->_nodeLoaderListener : nullptr) {
    if (ccbReader) _ccbRootPath = ccbReader->_ccbRootPath;
}

// Only the library is retained; the assigner, resolver and listener are used as they are, without
// being held.
CCBReader::CCBReader(NodeLoaderLibrary* nodeLoaderLibrary,
                     CCBMemberVariableAssigner* memberVariableAssigner,
                     CCBSelectorResolver* selectorResolver, NodeLoaderListener* nodeLoaderListener)
    : _nodeLoaderLibrary(nodeLoaderLibrary),
      _memberVariableAssigner(memberVariableAssigner),
      _selectorResolver(selectorResolver),
      _nodeLoaderListener(nodeLoaderListener) {
    if (_nodeLoaderLibrary) _nodeLoaderLibrary->retain();
    // If this fails, each read returns null and the document-callback adders do nothing.
    _animationManager = new (std::nothrow) CCBAnimationManager();
}

// The roots and managers kept from the last read are released first, then the reader's own
// manager.
CCBReader::~CCBReader() {
    releaseAnimationManagers();
    if (_animationManager) _animationManager->release();
    if (_nodeLoaderLibrary) _nodeLoaderLibrary->release();
    if (_owner) _owner->release();
}

void CCBReader::releaseAnimationManagers() {
    // The map is moved out and cleared before any release, so a release that reaches back into the
    // reader finds it already empty. Each manager is released before its root.
    const auto held = std::move(_animationManagers);
    _animationManagers.clear();
    for (const auto& [node, manager] : held) {
        manager->release();
        node->release();
    }
}

void CCBReader::setAnimationManager(CCBAnimationManager* animationManager) {
    // Passing the current manager again changes nothing and keeps the read flag. Another manager
    // clears the flag, so the next read uses that manager rather than replacing it.
    if (animationManager == _animationManager) return;
    _animationManagerRead = false;
    cocos2d::retain_into(_animationManager, animationManager);  // the old one may hold the reader
}

cocos2d::Vector<CCBAnimationManager*> CCBReader::getAnimationManagersForNodes() const {
    cocos2d::Vector<CCBAnimationManager*> managers;
    // Both lists walk the same map in key order, so entry i of this list is the manager of entry i
    // of getNodesWithAnimationManagers.
    for (const auto& [node, manager] : _animationManagers) managers.pushBack(manager);
    return managers;
}

cocos2d::Vector<cocos2d::Node*> CCBReader::getNodesWithAnimationManagers() const {
    cocos2d::Vector<cocos2d::Node*> nodes;
    for (const auto& [node, manager] : _animationManagers) nodes.pushBack(node);
    return nodes;
}

void CCBReader::addOwnerOutletName(std::string name) {
    // readNode adds each name together with its node, so names and nodes pair up by index.
    _ownerOutletNames.push_back(cocos2d::Value(name));
}

void CCBReader::addOwnerOutletNode(cocos2d::Node* node) {
    if (node) _ownerOutletNodes.pushBack(node);
}

void CCBReader::addOwnerCallbackName(const std::string& name) {
    _ownerCallbackNames.push_back(cocos2d::Value(name));
}

void CCBReader::addOwnerCallbackNode(cocos2d::Node* node) {
    if (node) _ownerCallbackNodes.pushBack(node);
}

void CCBReader::addOwnerCallbackControlEvents(int type) { _ownerCallbackEvents.emplace_back(type); }

void CCBReader::addDocumentCallbackName(const std::string& name) {
    if (_animationManager) _animationManager->addDocumentCallbackName(name);
}

void CCBReader::addDocumentCallbackNode(cocos2d::Node* node) {
    if (_animationManager) _animationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(int eventType) {
    if (_animationManager) _animationManager->addDocumentCallbackControlEvents(eventType);
}

std::string CCBReader::readUTF8() { return ""; }

bool CCBReader::readSoundKeyframesForSeq(CCBSequence*) { return false; }

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence*) { return false; }

// This clears the owner lists and the manager's document lists and key-frame callback names.
// Functions bound with setCallFunc are left in place.
void CCBReader::clearDocumentLists() {
    _ownerOutletNames.clear();
    _ownerOutletNodes.clear();
    _ownerCallbackNames.clear();
    _ownerCallbackNodes.clear();
    _ownerCallbackEvents.clear();
    if (!_animationManager) return;
    _animationManager->getDocumentOutletNames().clear();
    _animationManager->getDocumentOutletNodes().clear();
    _animationManager->getDocumentCallbackNames().clear();
    _animationManager->getDocumentCallbackNodes().clear();
    _animationManager->getDocumentCallbackControlEvents().clear();
    _animationManager->getKeyframeCallbacks().clear();
}

cocos2d::Node* CCBReader::readNodeGraphFromFile(const char* fileName) {
    // With no owner and, in the next overload, the window size as the parent size.
    return readNodeGraphFromFile(fileName, nullptr);
}

cocos2d::Node* CCBReader::readNodeGraphFromFile(const char* fileName, cocos2d::Ref* owner) {
    return readNodeGraphFromFile(fileName, owner, cocos2d::Director::getInstance()->getWinSize());
}

cocos2d::Node* CCBReader::readNodeGraphFromFile(const char* fileName, cocos2d::Ref* owner,
                                                const cocos2d::Size& parentSize) {
    // A null or empty name gives null before any state changes.
    if (!fileName || !*fileName) return nullptr;
    auto* files = cocos2d::FileUtils::getInstance();
    // The root path is put in front of the name before the search paths are applied.
    const std::string path = files->fullPathForFilename(_ccbRootPath + fileName);
    if (path.empty() || !files->isFileExist(path)) {
        cocos2d::log("CCBReader: cannot find %s", fileName);
        return nullptr;
    }
    const auto slash = path.find_last_of('/');
    // The folder keeps its trailing slash for besideDocument; a path without a slash gives no
    // folder, so images are looked up only through the search paths.
    _documentFolder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    cocos2d::Node* root = readNodeGraphFromData(files->getStringFromFile(path), owner, parentSize);
    // Cleared afterwards, so a later read from data does not look for images beside this document.
    _documentFolder.clear();
    return root;
}

cocos2d::Node* CCBReader::readNodeGraphFromData(const std::string& content, cocos2d::Ref* owner,
                                                const cocos2d::Size& parentSize) {
    rapidjson::Document doc;
    const CCBJson* rootJson = cocos2d::parseJson(doc, content, "a scene-builder document", true)
                                  ? ccbMember(doc, "root")
                                  : nullptr;
    // A document whose "root" is missing or is no object is rejected before the reader's owner,
    // lists or manager are touched.
    if (!rootJson || !rootJson->IsObject()) {
        cocos2d::log("CCBReader: not a scene-builder document");
        return nullptr;
    }
    if (!_animationManager) return nullptr;
    // The manager of an earlier document stays with that document's root: sharing it ran one
    // document's sequences on the other's nodes, and kept the earlier nodes alive. The functions
    // bound to key-frame callbacks on the reader's manager stay bound for the next document.
    if (_animationManagerRead) {
        auto* fresh = new (std::nothrow) CCBAnimationManager();
        if (!fresh) return nullptr;
        for (const auto& [name, callFunc] : _animationManager->getCallFuncs())
            fresh->setCallFunc(callFunc, name);
        setAnimationManager(fresh);
        fresh->release();
    }
    // The new owner is retained before the old one is released, so passing the same owner again
    // does not free it in between.
    if (owner) owner->retain();
    if (_owner) _owner->release();
    _owner = owner;
    clearDocumentLists();
    // After this the reader no longer holds roots returned by earlier reads, so callers have to
    // hold them themselves.
    releaseAnimationManagers();  // of the document read before

    // The document's sequences and its manager.
    cocos2d::Vector<CCBSequence*> sequences;
    if (const CCBJson* list = ccbMember(doc, "sequences"); list && list->IsArray()) {
        for (const CCBJson& json : list->GetArray()) {
            // An entry that is no object is no sequence (and a callback no callback).
            if (!json.IsObject()) continue;
            auto* seq = new (std::nothrow) CCBSequence();
            if (!seq) continue;
            seq->autorelease();
            seq->setName(ccbText(json, "name").c_str());
            // An id that is left out is 0, a duration 0 and a chained id -1.
            seq->setSequenceId(ccbInt(ccbNumber(json, "id", 0)));
            seq->setDuration(static_cast<float>(ccbNumber(json, "duration", 0)));
            seq->setChainedSequenceId(ccbInt(ccbNumber(json, "chainedId", -1)));
            // A "callbacks" list that is present but empty still gives the sequence an empty
            // channel.
            if (const CCBJson* calls = ccbMember(json, "callbacks"); calls && calls->IsArray()) {
                auto* channel = new (std::nothrow) CCBSequenceProperty();
                if (channel) {
                    channel->autorelease();
                    for (const CCBJson& call : calls->GetArray()) {
                        if (!call.IsObject()) continue;
                        auto* keyframe = new (std::nothrow) CCBKeyframe();
                        if (!keyframe) continue;
                        keyframe->autorelease();
                        // Callback times, unlike those of property key frames, are taken as given
                        // and are not kept in order.
                        keyframe->setTime(static_cast<float>(ccbNumber(call, "time", 0)));
                        cocos2d::ValueVector value{
                            cocos2d::Value(ccbText(call, "name")),
                            cocos2d::Value(ccbInt(ccbNumber(call, "target", 0)))};
                        keyframe->setValue(cocos2d::Value(value));
                        channel->getKeyframes().pushBack(keyframe);
                        // Each callback is also listed as "target:name", so target 1 with the name
                        // "onEnd" is listed as "1:onEnd".
                        _animationManager->getKeyframeCallbacks().push_back(
                            cocos2d::Value(std::to_string(ccbInt(ccbNumber(call, "target", 0))) +
                                           ":" + ccbText(call, "name")));
                    }
                    seq->setCallbackChannel(channel);
                }
            }
            sequences.pushBack(seq);
        }
    }
    _animationManager->setSequences(sequences);
    // -1, the fallback, starts no sequence.
    _animationManager->setAutoPlaySequenceId(ccbInt(ccbNumber(doc, "autoPlaySequenceId", -1)));
    _animationManager->setDocumentControllerName(ccbText(doc, "documentControllerName"));
    _animationManager->setRootContainerSize(parentSize);

    cocos2d::Node* root = readNode(rootJson, nullptr, 0);
    if (root) {
        // The flag is set only when a root was made, so after a failed read the same manager
        // serves the next one.
        _animationManagerRead = true;
        // The root holds its manager; the reader lists both.
        root->setUserObject(_animationManager);
        _animationManager->setRootNode(root);
        // The root and manager are retained once each here, and released in
        // releaseAnimationManagers.
        if (!_animationManagers.count(root)) {
            root->retain();
            _animationManager->retain();
            _animationManagers[root] = _animationManager;
        }
        const int autoPlay = _animationManager->getAutoPlaySequenceId();
        // The auto-play sequence starts at once with no tween.
        if (autoPlay != -1) _animationManager->runAnimationsForSequenceIdTweenDuration(autoPlay, 0);
    }
    // The owner is let go at the end of each read, including one that yielded no root.
    if (_owner) {
        _owner->release();
        _owner = nullptr;
    }
    return root;
}

cocos2d::Node* CCBReader::readNode(const void* raw, cocos2d::Node* parent, int depth) {
    const CCBJson& json = *static_cast<const CCBJson*>(raw);
    // The root is at depth 0, so a node nested deeper than 64 levels below it is dropped, together
    // with its children, without a log.
    if (!json.IsObject() || depth > kMaxDocumentDepth) return nullptr;
    const std::string kind = ccbText(json, "class");
    cocos2d::Node* node = makeDocumentNode(kind, json, _documentFolder);
    if (!node) {
        cocos2d::log("CCBReader: skipping a node of unknown class '%s'", kind.c_str());
        return nullptr;
    }
    // A tag that is left out is Node::INVALID_TAG.
    node->setTag(ccbInt(ccbNumber(json, "tag", cocos2d::Node::INVALID_TAG)));
    node->setName(ccbText(json, "name"));
    if (ccbList(json, "position")) {
        // With a resolution scale of 2, [10, 5] puts the node at (20, 10).
        node->setPosition(
            static_cast<float>(ccbListItem(json, "position", 0, 0) * _resolutionScale),
            static_cast<float>(ccbListItem(json, "position", 1, 0) * _resolutionScale));
    }
    if (ccbList(json, "contentSize")) {
        node->setContentSize(
            cocos2d::Size(static_cast<float>(ccbListItem(json, "contentSize", 0, 0)),
                          static_cast<float>(ccbListItem(json, "contentSize", 1, 0))));
    }
    readNodeValues(node, json, _documentFolder);
    // The root is tied to the manager here, before its key frames are added, so addNode can tell
    // the root, which is not retained, from other nodes, which are.
    if (parent) {
        parent->addChild(node);
    } else {
        // The root holds its manager, which holds the other nodes it animates.
        node->setUserObject(_animationManager);
        _animationManager->setRootNode(node);
    }
    const CCBAnimationManager::NodeSequences animated = readAnimatedProperties(json);
    if (!animated.empty()) _animationManager->addNode(node, animated);

    const std::string outlet = ccbText(json, "outlet");
    if (!outlet.empty()) {
        // An outlet that names no target goes to the owner.
        const int target = ccbInt(ccbNumber(json, "outletTarget", kTargetOwner));
        if (target == kTargetOwner) {
            addOwnerOutletName(outlet);
            addOwnerOutletNode(node);
        } else if (target == kTargetDocument) {
            _animationManager->addDocumentOutletName(outlet);
            _animationManager->addDocumentOutletNode(node);
        }
    }
    const std::string selector = ccbText(json, "selector");
    if (!selector.empty()) {
        const int target = ccbInt(ccbNumber(json, "selectorTarget", kTargetOwner));
        // With no "controlEvents" the events are 0.
        const int events = ccbInt(ccbNumber(json, "controlEvents", 0));
        if (target == kTargetOwner) {
            addOwnerCallbackName(selector);
            addOwnerCallbackNode(node);
            addOwnerCallbackControlEvents(events);
        } else if (target == kTargetDocument) {
            addDocumentCallbackName(selector);
            addDocumentCallbackNode(node);
            addDocumentCallbackControlEvents(events);
        }
    }
    if (const CCBJson* children = ccbMember(json, "children"); children && children->IsArray()) {
        // Children that fail are skipped and their siblings are still read; a child's null result
        // is not checked here.
        for (const CCBJson& child : children->GetArray()) readNode(&child, node, depth + 1);
    }
    return node;
}

}  // namespace cocosbuilder
