/*
 * Reads an editor scene file into a tree of nodes and components through a process-wide reader.
 * createNodeWithSceneFile parses the file and hands the root object to createObject, which first
 * makes each entry's component through createComponent and renderNode, then picks or creates the
 * object's node, applies the properties, attaches the components and recurses into the children. A
 * Read value carries the folder, attach type and callback of one read, so a nested read started
 * from a callback cannot change them for the outer read. _reads and _ended let destroyInstance run
 * during a read: the reader deletes itself once the outermost read returns.
 */
#include "editor/readers/SceneReader.h"

#include <algorithm>
#include <new>
#include <vector>

#include "2d/Node.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/TMXTiledMap.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/ScriptSupport.h"
#include "editor/armature/Armature.h"
#include "editor/armature/ArmatureAnimation.h"
#include "editor/armature/ArmatureDataManager.h"
#include "editor/components/ComAudio.h"
#include "editor/components/Components.h"
#include "editor/readers/GUIReader.h"
#include "editor/readers/JsonFields.h"
#include "ui/UIWidget.h"

namespace cocostudio {

namespace jf = json_fields;
using Json = rapidjson::Value;
using cocos2d::Node;

namespace {

// Cleared by destroyInstance before the reader goes, so a later getInstance makes a new one.
SceneReader* g_sceneReader = nullptr;

// Depth starts at 0 for the root, so objects down to depth 128 are built, and an object at depth
// 129 is dropped together with its whole subtree.
constexpr int kMaxDepth = 128;

Node* nodeByTag(Node* node, int tag) {
    if (!node) return nullptr;
    if (node->getTag() == tag) return node;
    // A match in an earlier child's subtree wins over a later sibling.
    for (Node* child : node->getChildren()) {
        if (Node* found = nodeByTag(child, tag)) return found;
    }
    return nullptr;
}

// Position, visibility, scale and rotation are reset when their members are missing (0, true, 1,
// 0), while tag, z-order, name, anchor, skew, opacity, color and cascade flags keep the node's
// current values. This matters for a render node that already has values of its own.
void readNodeProperties(Node* node, const Json& object) {
    node->setPosition(jf::number(object, "x"), jf::number(object, "y"));
    node->setVisible(jf::boolean(object, "visible", true));
    // A member of another kind is left out: the node keeps what it has.
    node->setTag(jf::integer(object, "objecttag", node->getTag()));
    node->setLocalZOrder(jf::integer(object, "zorder", node->getLocalZOrder()));
    node->setScaleX(jf::number(object, "scalex", 1));
    node->setScaleY(jf::number(object, "scaley", 1));
    node->setRotation(jf::number(object, "rotation"));
    node->setName(jf::text(object, "name", node->getName()));
    // When only one anchor coordinate is given, the other keeps the node's current value.
    if (jf::has(object, "anchorpointx") || jf::has(object, "anchorpointy"))
        node->setAnchorPoint(
            cocos2d::Vec2(jf::number(object, "anchorpointx", node->getAnchorPoint().x),
                          jf::number(object, "anchorpointy", node->getAnchorPoint().y)));
    node->setSkewX(jf::number(object, "skewx", node->getSkewX()));
    node->setSkewY(jf::number(object, "skewy", node->getSkewY()));
    // Out-of-range values are clamped rather than wrapped: an opacity of 300 becomes 255 and -5
    // becomes 0.
    const auto byte = [&](const char* key, uint8_t now) {
        return static_cast<uint8_t>(std::clamp(jf::integer(object, key, now), 0, 255));
    };
    if (jf::has(object, "opacity")) node->setOpacity(byte("opacity", node->getOpacity()));
    // Channels that are absent keep their current value, so { "colorr": 0 } on a white node gives
    // cyan.
    if (jf::has(object, "colorr") || jf::has(object, "colorg") || jf::has(object, "colorb")) {
        const cocos2d::Color3B now = node->getColor();
        node->setColor(
            cocos2d::Color3B(byte("colorr", now.r), byte("colorg", now.g), byte("colorb", now.b)));
    }
    node->setCascadeColorEnabled(
        jf::boolean(object, "cascadecolor", node->isCascadeColorEnabled()));
    node->setCascadeOpacityEnabled(
        jf::boolean(object, "cascadeopacity", node->isCascadeOpacityEnabled()));
}

// The node of a render component, null when its file does not read.
Node* renderNode(const std::string& classType, const std::string& path, const Json& component) {
    if (classType == "CCSprite") return cocos2d::Sprite::create(path);
    if (classType == "GUIComponent") {
        GUIReader* reader = GUIReader::getInstance();
        return reader ? reader->widgetFromJsonFile(path.c_str()) : nullptr;
    }
    if (classType == "CCParticleSystemQuad") return cocos2d::ParticleSystemQuad::create(path);
    if (classType == "CCTMXTiledMap") return cocos2d::TMXTiledMap::create(path);
    // CCArmature
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager) return nullptr;
    // The file's data is added before the lookup, so the name can be found in it; a name the data
    // lacks gives null and no armature.
    manager->addArmatureFileInfo(path);
    const std::string name = jf::text(component, "selectedactorname");
    if (!manager->getArmatureData(name)) return nullptr;
    Armature* armature = Armature::create(name);
    const std::string movement = jf::text(component, "animationname");
    if (armature && !movement.empty()) armature->getAnimation()->play(movement);
    return armature;
}

bool isRenderClass(const std::string& classType) {
    return classType == "CCSprite" || classType == "CCArmature" || classType == "GUIComponent" ||
           classType == "CCParticleSystemQuad" || classType == "CCTMXTiledMap";
}

}  // namespace

SceneReader* SceneReader::getInstance() {
    // With nothrow allocation the result is null when memory runs out, and the next call tries
    // again.
    if (!g_sceneReader) g_sceneReader = new (std::nothrow) SceneReader();
    return g_sceneReader;
}

void SceneReader::destroyInstance() {
    SceneReader* reader = g_sceneReader;
    g_sceneReader = nullptr;
    // The global is cleared first, so a getInstance during a read still under way makes a fresh
    // reader while the old one finishes.
    if (reader && reader->_reads > 0)
        reader->_ended = true;  // deleted when its reads are over
    else
        delete reader;
}

SceneReader::~SceneReader() {
    // Releases the reference taken on the last scene read.
    if (_node) _node->release();
    // Scripts reach the reader through plain boxes: they hold no object from now on.
    if (auto* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(this, "ccs.SceneReader");
}

Node* SceneReader::getNodeByTag(int tag) { return nodeByTag(_node, tag); }

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName,
                                           AttachComponentType attachComponent) {
    _attachComponentType = attachComponent;
    rapidjson::Document doc;
    // The folder is filled in by readObjectFile below; the attach type and callback are copied
    // here, so a setTarget during the read does not reach it.
    Read read{std::string(), attachComponent, _fnSelector};
    if (!jf::readObjectFile(fileName, &doc, &read.folder)) {
        cocos2d::log("SceneReader: cannot read the scene file '%s'", fileName.c_str());
        cocos2d::retain_into(_node, static_cast<Node*>(nullptr));  // no scene is the last read
        return nullptr;
    }
    // Counts nested reads, so destroyInstance from a callback only marks the reader ended instead
    // of deleting it while createObject still runs.
    ++_reads;
    Node* scene = createObject(doc, nullptr, 0, read);
    --_reads;
    // An ended reader keeps no scene; only the outermost read of an ended reader deletes it, and
    // scene is still returned to the caller.
    if (!_ended) {
        cocos2d::retain_into(_node, scene);
    } else if (_reads == 0) {
        delete this;
    }
    return scene;
}

cocos2d::Component* SceneReader::createComponent(const Json& component, const Read& read) {
    const std::string classType = jf::text(component, "classname");
    const Json* fileData = jf::member(component, "fileData");
    const std::string file = fileData ? jf::text(*fileData, "path") : std::string();
    // Named beside the scene file, unless the name is absolute.
    const std::string path = file.empty() || file.front() == '/' ? file : read.folder + file;
    cocos2d::Component* made = nullptr;
    if (isRenderClass(classType)) {
        // A render component without a path is logged and dropped like one whose file fails.
        Node* node = file.empty() ? nullptr : renderNode(classType, path, component);
        if (!node) {
            cocos2d::log("SceneReader: the %s file '%s' does not read", classType.c_str(),
                         path.c_str());
            return nullptr;
        }
        made = ComRender::create(node, classType.c_str());
    } else if (classType == "CCComAudio" || classType == "CCBackgroundAudio") {
        ComAudio* audio = ComAudio::create();
        audio->setFile(path.c_str());
        audio->setLoop(jf::boolean(component, "loop"));
        if (classType == "CCBackgroundAudio") audio->playBackgroundMusic();
        made = audio;
    } else if (classType == "CCComAttribute") {
        ComAttribute* attributes = ComAttribute::create();
        // Without a path the attribute component is still made, only empty.
        if (!path.empty()) attributes->parse(path);
        made = attributes;
    } else if (classType == "CCComController") {
        made = ComController::create();
    } else {
        cocos2d::log("SceneReader: no component of class '%s'", classType.c_str());
        return nullptr;
    }
    // A name of another kind leaves the component's own.
    made->setName(jf::text(component, "name", made->getName()));
    return made;
}

Node* SceneReader::createObject(const Json& object, Node* parent, int depth, const Read& read) {
    // A null return leaves the object out; for a child, the parent's addChild is then skipped.
    if (!object.IsObject() || depth > kMaxDepth) return nullptr;
    // Every component in the file's order; a render component taken shows its node as a child.
    std::vector<cocos2d::Component*> components;
    ComRender* render = nullptr;  // the last one
    // Components are made before the node because, when render nodes are attached, the last render
    // component's node becomes the object.
    if (const Json* list = jf::member(object, "components"); list && list->IsArray()) {
        for (const Json& entry : list->GetArray()) {
            cocos2d::Component* component = createComponent(entry, read);
            if (!component) continue;
            // The callback sees each component before it is attached to any node.
            if (read.selector) read.selector(component, const_cast<Json*>(&entry));
            if (auto* r = dynamic_cast<ComRender*>(component)) render = r;
            components.push_back(component);
        }
    }

    Node* node = nullptr;
    if (read.attach == AttachComponentType::RENDER_NODE && render) {
        // The last render component's node is the object; the others are taken as components.
        node = render->getNode();
        // The render component is taken out so it is not added to its own node; find always
        // succeeds because render was pushed above.
        components.erase(std::find(components.begin(), components.end(), render));
    } else {
        node = Node::create();
    }
    if (!node) return nullptr;
    // Properties are applied after the node is chosen, so they override a render node's own
    // position, scale and other values read above.
    readNodeProperties(node, object);
    for (cocos2d::Component* component : components) node->addComponent(component);
    // The node joins its parent before its children are read, so each child is added under a node
    // already in the tree.
    if (parent) parent->addChild(node);

    if (const Json* children = jf::member(object, "gameobjects"); children && children->IsArray()) {
        // Children that fail to build are skipped and the others are still read.
        for (const Json& child : children->GetArray()) createObject(child, node, depth + 1, read);
    }
    return node;
}

}  // namespace cocostudio
