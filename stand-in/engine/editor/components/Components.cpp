/*
 * Implements three components. ComAttribute keeps typed values by key and fills them from a JSON
 * file. ComController makes its owner's update run once it is added. ComRender keeps a reference
 * to a render node and makes it a child of whichever node owns the component. In ComRender,
 * setNode, onAdd and onRemove work together: a new node first detaches the old one from the owner,
 * then takes its place, then is attached. A node that is the owner or one of its ancestors is
 * refused.
 */
#include "editor/components/Components.h"

#include <rapidjson/document.h>

#include <utility>

#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "editor/armature/ArmatureDatas.h"
#include "platform/FileUtils.h"

namespace cocostudio {

ComAttribute::ComAttribute() { setName("CCComAttribute"); }

ComAttribute* ComAttribute::create() { return make_autoreleased<ComAttribute>(); }

const cocos2d::Value* ComAttribute::find(const std::string& key) const {
    auto it = _dict.find(key);
    // The pointer leads into the map itself, so it is only valid until the map is next changed.
    return it == _dict.end() ? nullptr : &it->second;
}

int ComAttribute::getInt(const std::string& key, int def) const {
    const cocos2d::Value* v = find(key);
    return v ? v->asInt() : def;
}

float ComAttribute::getFloat(const std::string& key, float def) const {
    const cocos2d::Value* v = find(key);
    return v ? v->asFloat() : def;
}

bool ComAttribute::getBool(const std::string& key, bool def) const {
    const cocos2d::Value* v = find(key);
    return v ? v->asBool() : def;
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const {
    const cocos2d::Value* v = find(key);
    return v ? v->asString() : def;
}

bool ComAttribute::parse(const std::string& jsonFile) {
    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(jsonFile);
    rapidjson::Document doc;
    // On a read or parse failure, or when the root is not an object, nothing is added and any keys
    // already set are kept.
    if (!cocos2d::parseJson(doc, text, jsonFile) || !doc.IsObject()) {
        cocos2d::log("ComAttribute: cannot read attributes file '%s'", jsonFile.c_str());
        return false;
    }
    for (const auto& m : doc.GetObject()) {
        const std::string key(m.name.GetString(), m.name.GetStringLength());
        // The order of these checks matters. A boolean is checked before any number, and IsInt
        // before IsNumber, so 3 is stored as an int while 3.5, or 3000000000 (too large for int),
        // is stored as a float. Arrays, objects and nulls are skipped. A key seen twice keeps its
        // last value.
        if (m.value.IsBool()) {
            setBool(key, m.value.GetBool());
        } else if (m.value.IsInt()) {
            setInt(key, m.value.GetInt());
        } else if (m.value.IsNumber()) {
            setFloat(key, m.value.GetFloat());
        } else if (m.value.IsString()) {
            setString(key, std::string(m.value.GetString(), m.value.GetStringLength()));
        }
    }
    return true;
}

ComController::ComController() { setName("CCComController"); }

ComController* ComController::create() { return make_autoreleased<ComController>(); }

void ComController::onAdd() {
    // Without an owner nothing is scheduled.
    if (cocos2d::Node* owner = getOwner()) owner->scheduleUpdate();
}

ComRender::ComRender() { setName("CCComRender"); }

ComRender::~ComRender() {
    // Drops the reference this component holds on its render node.
    if (_render) _render->release();
}

ComRender* ComRender::create() { return make_autoreleased<ComRender>(); }

ComRender* ComRender::create(cocos2d::Node* node, const char* comName) {
    ComRender* com = create();
    if (!com) return nullptr;
    com->setNode(node);
    // A null name is stored as an empty name.
    com->setName(comName ? comName : "");
    return com;
}

namespace {

// A node that holds the component, through its own components or its children: the component
// holding it back would keep both alive for good.
bool holdsComponent(const cocos2d::Node* node, const cocos2d::Node* owner) {
    // Also false when either node is null, so a null render node or an unowned component is never
    // refused.
    return node && owner && node->isSelfOrAncestorOf(owner);
}

}  // namespace

void ComRender::setNode(cocos2d::Node* node) {
    // Setting the same node again does nothing, so there is no needless detach and reattach.
    if (node == _render) return;
    if (holdsComponent(node, getOwner())) {
        cocos2d::log(
            "ComRender::setNode - the node is the component's owner or one of its "
            "ancestors; ignored");
        return;
    }
    // Taken by a node, the component shows the new node in place of the old one. The removal's
    // events may run scripts that let the component go.
    cocos2d::RetainScope<ComRender> hold(this);
    // onRemove reads _render, so it must run while _render still points at the old node.
    if (getOwner()) onRemove();
    // A null node is allowed; it just clears the render node.
    cocos2d::retain_into(_render, node);
    if (getOwner()) onAdd();
}

void ComRender::onAdd() {
    cocos2d::Node* owner = getOwner();
    if (holdsComponent(_render, owner)) {
        cocos2d::log(
            "ComRender::onAdd - the owner is the render node or one of its descendants; "
            "the component lets the node go");
        // Not at once: the node may hold the owner that is taking the component now.
        std::exchange(_render, nullptr)->autorelease();
        return;
    }
    // Only a parentless node is attached. A node that already has another parent stays where it is
    // and is not shown under the owner.
    if (owner && _render && !_render->getParent()) owner->addChild(_render);
}

void ComRender::onRemove() {
    cocos2d::Node* owner = getOwner();
    // The node is only removed when the owner is its parent, with cleanup.
    if (owner && _render && _render->getParent() == owner) owner->removeChild(_render, true);
}

}  // namespace cocostudio
