#pragma once
// The scene loader: builds node trees from the editor's scene files and makes their timelines.
// It reads the JSON scene form below (files and content in memory); the flat-buffer form (.csb)
// is not read: its loads log and answer null.
//
//   { "nodeTree": { "classname": "Node", "name": "root", "tag": 1, "actionTag": 10,
//                   "position": { "x": 0, "y": 0 }, "size": { "width": 200, "height": 100 },
//                   "anchorPoint": { "x": 0.5, "y": 0.5 }, "scale": { "x": 1, "y": 1 },
//                   "rotation": 0, "visible": true, "opacity": 255, "zOrder": 0,
//                   "children": [ { "classname": "Sprite", "fileName": "hero.png", ... } ] },
//     "action": { ... }, "animationList": [ ... ] }
//
// "classname" is one of Node, Layer, Sprite, Widget, Button, CheckBox, ImageView, Layout
// (also Panel), ScrollView, ListView, PageView, LoadingBar, Slider, Text (also Label),
// TextAtlas, TextBMFont and TextField; a node of another class is logged and left out with its
// children (an unknown root makes the load answer null); so are nodes nested more than 200 levels
// deep. Every key but "classname" may be left out; the node then keeps its class's default. By
// class:
//   - "fileName": the texture of a Sprite, ImageView, LoadingBar or of a Button's normal state,
//     found beside the file when the loader records its JSON path (see setRecordJsonPath), or
//     a sprite frame of that name when the node's "resourceType" is 1; a TextBMFont's font;
//   - "text": the string of a Text, TextAtlas, TextBMFont or TextField, the title of a Button;
//   - "percent": of a LoadingBar or Slider; "selected": of a CheckBox;
//   - "fontSize" and "fontName": of a Text or TextField, the title of a Button;
//   - "blendFunc": { "src", "dst" } (GL blend factors) of a Sprite;
//   - "flipX", "flipY": of a Sprite or a widget;
//   - widgets only: "touchEnabled", "focusEnabled", "ignoreSize", "layoutParameter", "enabled",
//   "bright", "highlighted", "swallowTouches",
//     "propagateTouchEvents", "sizeType", "sizePercent", "positionType", "positionPercent",
//     "callBackName" and "callBackType" ("Touch" or "Click"), "scale9Enable", "capInsets", and
//     the images, colours, text effects, backgrounds, scrolling, list and page options of their
//     classes listed in docs/editor-json-forms.md.
// Every node also takes "color" { "r", "g", "b" }, "skew" { "x", "y" } (degrees),
// "rotationSkew" { "x", "y" } (degrees), "ignoreAnchorPoint", "cascadeColorEnabled" and
// "cascadeOpacityEnabled". A node of class "ProjectNode" is the tree of another
// scene file, its "fileName" (found like a texture, its own textures beside it), dressed with
// the keys of its entry; a scene that nests itself is refused with a log line. When that file
// has a timeline, the nested tree runs it from its first frame, looping, at the entry's
// "innerActionSpeed" (the file's own speed when left out); the timeline carries the node's tag,
// by which an InnerActionFrame of the outer timeline finds it.
// "actionTag" gives the node an ActionTimelineData with that tag (and a widget its action tag),
// which is how the tracks of the file's timeline find their nodes. "customClassName" names a
// class registered with registerCustomClass that makes the node in place of "classname"'s.
// After the tree is built, each widget with a callback name is bound (bindCallback) to its
// nearest handler, itself or an ancestor, that is a WidgetCallBackHandlerProtocol (a custom
// class, usually the root).
//
// "action" and "animationList" are the timeline form of ActionTimelineCache: createTimeline of
// the same file gives the scene's timeline, to run on the node that createNode made.
#include "2d/Node.h"
#include "editor/timeline/ActionTimeline.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cocos2d {

namespace ui {
class Widget;
}

class CSLoader {
public:
    // Called with each node the loader makes, before its children are built.
    using ccNodeLoadCallback = std::function<void(Ref*)>;
    // Makes the node of a custom class (an autoreleased node, or null).
    using CustomClassCreator = std::function<Node*()>;

    static CSLoader* getInstance();
    // Ends the shared loader; the next getInstance makes a new one.
    static void destroyInstance();
    // The shared loader, or null when there is none (getInstance without making one).
    static CSLoader* current();

    // The node tree of a file through the shared loader (".csb": flat buffers, else JSON).
    static Node* createNode(const std::string& filename);
    static Node* createNode(const std::string& filename, const ccNodeLoadCallback& callback);
    // The timeline of a file: a new copy of what the timeline cache holds for it.
    static cocostudio::timeline::ActionTimeline* createTimeline(const std::string& filename);

    CSLoader() = default;
    virtual ~CSLoader() = default;
    CSLoader(const CSLoader&) = delete;
    CSLoader& operator=(const CSLoader&) = delete;

    // Back to a new loader's state: JSON path "" and recording on.
    void init();
    void purge() {}

    // Records the file's folder as the JSON path (when recording; else the path becomes "") and
    // loads the file. Relative texture names of a scene are found under the JSON path.
    Node* createNodeFromJson(const std::string& filename);
    Node* loadNodeWithFile(const std::string& fileName);
    Node* loadNodeWithContent(const std::string& content);
    Node* createNodeWithFlatBuffersFile(const std::string& filename);
    Node* createNodeWithFlatBuffersForSimulator(const std::string& filename);

    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }
    void setJsonPath(std::string jsonPath) { _jsonPath = std::move(jsonPath); }
    std::string getJsonPath() const { return _jsonPath; }

    // Hands sender's "Touch" or "Click" events to the callback of that name which handler (a
    // WidgetCallBackHandlerProtocol) locates; false, with a log line, when it locates none or
    // handler is no such protocol.
    bool bindCallback(const std::string& callbackName, const std::string& callbackType,
                      ui::Widget* sender, Node* handler);

    // Makes nodes of "customClassName" className with creator; an empty creator forgets it.
    void registerCustomClass(const std::string& className, CustomClassCreator creator);

private:
    Node* loadFile(const std::string& fileName, bool recordPath,
                   const ccNodeLoadCallback& callback);
    Node* loadTree(const std::string& content, const ccNodeLoadCallback& callback);
    Node* makeNode(const rapidjson::Value& json, const ccNodeLoadCallback& callback, int depth);
    // The nested scene's tree, and its timeline (a new one, not run yet) when the file has one.
    Node* makeNestedScene(const std::string& file, const ccNodeLoadCallback& callback, int depth,
                          cocostudio::timeline::ActionTimeline** timeline);

    std::string _jsonPath;
    bool _recordJsonPath = true;
    std::map<std::string, CustomClassCreator> _customClasses;
    std::vector<std::string> _nesting;  // the nested scene files being read, outermost first
};

}  // namespace cocos2d
