#pragma once
// The scene-file reader: builds a node tree with components from the JSON form
//
//   { "classname": "CCNode", "name": "scene", "objecttag": 1, "x": 0, "y": 0,
//     "components": [ <component>, ... ], "gameobjects": [ <object>, ... ] }
//
// Every object (the root included) has the optional members "name", "objecttag", "x", "y",
// "zorder", "visible", "rotation", "scalex", "scaley", "anchorpointx", "anchorpointy", "skewx",
// "skewy", "opacity", "colorr", "colorg", "colorb", "cascadecolor", "cascadeopacity",
// "components" and "gameobjects" (its children). A component is { "classname": ..., "name": ...,
// "fileData": { "path": ... } }, the path relative to the scene file's folder, with these classes:
//
//   "CCSprite"              a sprite of the image                          (render)
//   "CCArmature"            an armature of the file's data (the armature JSON form):
//                           "selectedactorname", played from "animationname" when given (render)
//   "GUIComponent"          the widget tree of the widget file                (render)
//   "CCParticleSystemQuad"  a particle system of the property list           (render)
//   "CCTMXTiledMap"         a tile map of the TMX file                       (render)
//   "CCComAudio"            an audio component of the file and "loop"
//   "CCBackgroundAudio"     the same, its music started when the scene is read
//   "CCComAttribute"        attributes read from the file (a JSON object)
//   "CCComController"       a controller component
//
// A render component becomes a ComRender holding its node. Attached as entity nodes (the
// default), each object is a plain node that holds its components and has their render nodes as
// children; attached as render nodes, the object is the render node of its last render component
// (a plain node when it has none) holding the other components. A file's path is beside the
// scene file unless it is absolute; a component's "name" of another kind leaves its class's. The
// target callback is called with every component made and its JSON object before the component is
// attached. The reader keeps the last scene it read (with a reference) for getNodeByTag, and drops
// it when a file does not read. Scripts called back during a read (a widget file's custom classes)
// may read another scene or end the reader: the read goes on by its own file's folder and attach
// type, and an ended reader is deleted when its reads are over.

#include <functional>
#include <string>

#include <rapidjson/document.h>

namespace cocos2d {
class Component;
class Node;
class Ref;
}  // namespace cocos2d

namespace cocostudio {

class SceneReader {
public:
    enum class AttachComponentType { ENTITY_NODE, RENDER_NODE, DEFAULT = ENTITY_NODE };

    static SceneReader* getInstance();
    static void destroyInstance();
    static const char* sceneReaderVersion() { return "1.0.0.0"; }

    // The scene's root node, autoreleased; null when the file does not read.
    cocos2d::Node* createNodeWithSceneFile(
        const std::string& fileName,
        AttachComponentType attachComponent = AttachComponentType::ENTITY_NODE);
    void setTarget(const std::function<void(cocos2d::Ref*, void*)>& selector) {
        _fnSelector = selector;
    }
    // The first node of the last scene read (depth first, the root first) with the tag; none
    // after a read that failed.
    cocos2d::Node* getNodeByTag(int tag);
    AttachComponentType getAttachComponentType() const { return _attachComponentType; }

    SceneReader() = default;
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

private:
    // What one read goes by.
    struct Read {
        std::string folder;  // of the scene file, with its last slash
        AttachComponentType attach;
        std::function<void(cocos2d::Ref*, void*)> selector;
    };
    cocos2d::Node* createObject(const rapidjson::Value& object, cocos2d::Node* parent, int depth,
                                const Read& read);
    cocos2d::Component* createComponent(const rapidjson::Value& component, const Read& read);

    int _reads = 0;       // reads under way
    bool _ended = false;  // ended during a read
    AttachComponentType _attachComponentType = AttachComponentType::ENTITY_NODE;
    cocos2d::Node* _node = nullptr;  // retained
    std::function<void(cocos2d::Ref*, void*)> _fnSelector;
};

}  // namespace cocostudio
