#pragma once
// The widget-file reader: builds a tree of ui widgets from the JSON form
//
//   { "version": "1.6.0.0", "designWidth": 480, "designHeight": 320,
//     "widgetTree": { "classname": "Layout", "options": { ... }, "children": [ <widget>, ... ] } }
//
// A widget's "classname" is a ui class ("Widget", "Layout", "Button", "CheckBox", "ImageView",
// "Text", "TextAtlas", "TextBMFont", "LoadingBar", "Slider", "TextField", "ScrollView",
// "ListView", "PageView"; the editor's older names "Panel", "Label", "LabelAtlas", "LabelBMFont",
// "TextButton", "TextArea" and "DragPanel" read as theirs) or a custom class: every class is made
// through the object factory, so a custom widget reader registered under a name makes the
// widgets of that name. Options (all optional):
//
//   every widget   "name", "tag", "actionTag", "x", "y", "width", "height", "ignoreSize",
//                  "anchorPointX", "anchorPointY", "scaleX", "scaleY", "rotation",
//                  "rotationSkewX", "rotationSkewY", "skewX", "skewY", "ignoreAnchorPoint",
//                  "visible", "touchAble", "focusEnabled", "enabled", "bright", "highlighted",
//                  "swallowTouches", "propagateTouchEvents", "ZOrder", "opacity", "colorR",
//                  "colorG", "colorB", "cascadeColorEnabled", "cascadeOpacityEnabled", "flipX",
//                  "flipY", "callBackType", "callBackName", "customProperty", "sizeType" and
//                  "positionType" (0 absolute, 1 percent), "sizePercentX", "sizePercentY",
//                  "positionPercentX", "positionPercentY", "resourceType" (0 image files, 1
//                  sprite frames by name, for every image of the widget), "layoutParameter": {
//                  "type" (1 linear, 2 relative), "gravity", "align", "relativeName",
//                  "relativeToName", "marginLeft", "marginTop", "marginRight", "marginDown" }
//   Button         "normal", "pressed", "disabled", "scale9Enable", "scale9Width",
//                  "scale9Height", "capInsetsX", "capInsetsY", "capInsetsWidth",
//                  "capInsetsHeight", "text", "fontSize", "fontName", "textColorR",
//                  "textColorG", "textColorB", "pressedActionEnabled", "zoomScale"
//   CheckBox       "backGroundBox", "backGroundBoxSelected", "frontCross",
//                  "backGroundBoxDisabled", "frontCrossDisabled", "selectedState", "zoomScale"
//   ImageView      "fileName", "scale9Enable", "scale9Width", "scale9Height", the cap insets
//   Text           "text", "fontSize", "fontName", "areaWidth", "areaHeight", "hAlignment",
//                  "vAlignment", "touchScaleEnable", "textColorR" to "A", "outlineEnabled",
//                  "outlineColorR" to "A", "outlineSize", "shadowEnabled", "shadowColorR" to
//                  "A", "shadowOffsetX", "shadowOffsetY", "shadowBlurRadius", "glowEnabled",
//                  "glowColorR" to "A"
//   TextAtlas      "stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"
//   TextBMFont     "fileName", "text"
//   LoadingBar     "texture", "percent", "direction" (0 left, 1 right), "scale9Enable", the cap
//                  insets
//   Slider         "barFileName", "progressBarFileName", "ballNormal", "ballPressed",
//                  "ballDisabled", "percent", "scale9Enable", the cap insets, "zoomScale"
//   TextField      "placeHolder", "text", "fontSize", "fontName", "maxLengthEnable", "maxLength",
//                  "passwordEnable", "passwordStyleText", "textColorR" to "A",
//                  "placeHolderColorR" to "A", "areaWidth", "areaHeight", "hAlignment",
//                  "vAlignment"
//   Layout         "clipAble", "clippingType" (0 stencil, 1 scissor), "backGroundImage",
//                  "backGroundScale9Enable", the cap insets (of the background image),
//                  "bgImageColorR", "bgImageColorG", "bgImageColorB", "bgImageOpacity",
//                  "colorType" (0 none, 1 solid, 2 gradient), "bgColorR", "bgColorG", "bgColorB",
//                  "bgStartColorR", "bgStartColorG", "bgStartColorB", "bgEndColorR",
//                  "bgEndColorG", "bgEndColorB", "vectorX", "vectorY", "bgColorOpacity",
//                  "layoutType" (0 absolute, 1 vertical, 2 horizontal, 3 relative)
//   ScrollView     "innerWidth", "innerHeight", "direction" (1 vertical, 2 horizontal, 3 both),
//                  "bounceEnable", "inertiaScrollEnable"
//   ListView       "itemMargin", "gravity"
//   PageView       "usingCustomScrollThreshold", "customScrollThreshold"
//
// Image files are named relative to the widget file's folder (the reader's file path). A root
// without a size takes the file's design size, which the reader keeps by file name. The custom
// options of a widget ("customProperty": an object, or a text holding one) go to the property
// callback registered under its class name, with the object that registered it. Children of a
// list view become its items, layouts under a page view its pages. The flat-buffer form (.csb) is
// not read: widgetFromBinaryFile logs and answers null.

#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "math/Size.h"
#include "ui/UIWidget.h"

namespace cocostudio {

class GUIReader : public cocos2d::Ref {
public:
    // A property callback: (class name, widget, custom options) on the object registered with it.
    using SEL_ParseEvent = void (cocos2d::Ref::*)(const std::string&, cocos2d::Ref*,
                                                  const rapidjson::Value&);
    using ParseObjectMap = std::unordered_map<std::string, cocos2d::Ref*>;
    using ParseCallBackMap = std::unordered_map<std::string, SEL_ParseEvent>;

    static GUIReader* getInstance();
    // Ends the reader and releases the objects of its property callbacks.
    static void destroyInstance();
    // The live reader, or null when there is none (getInstance without making one).
    static GUIReader* current();

    const std::string& getFilePath() const { return m_strFilePath; }
    void setFilePath(const std::string& path) { m_strFilePath = path; }
    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for a text shorter than 7 characters.
    int getVersionInteger(const char* version) const;

    // The file's widget tree, autoreleased; null when the file does not read.
    cocos2d::ui::Widget* widgetFromJsonFile(const char* fileName);
    cocos2d::ui::Widget* widgetFromBinaryFile(const char* fileName);

    void storeFileDesignSize(const char* fileName, const cocos2d::Size& size);
    // Zero for a file not read.
    cocos2d::Size getFileDesignSize(const char* fileName) const;

    // Registers a custom class: its factory entry and the property callback on object, which the
    // reader holds with a reference until the class is registered again, removed or the reader
    // ends.
    void registerTypeAndCallBack(const std::string& classType,
                                 cocos2d::ObjectFactory::InstanceFunc ins, cocos2d::Ref* object,
                                 SEL_ParseEvent callBack);
    ParseObjectMap& getParseObjectMap() { return _mapObject; }
    ParseCallBackMap& getParseCallBackMap() { return _mapParseSelector; }
    // Drops the property callback of the class (and its reference) when object registered it.
    void removeParseCallBack(const std::string& classType, cocos2d::Ref* object);

    GUIReader(const GUIReader&) = delete;
    GUIReader& operator=(const GUIReader&) = delete;

private:
    GUIReader();
    ~GUIReader() override;

    // The widgets' files are found in folder: the file's own, whatever a custom class's functions
    // read or set meanwhile.
    cocos2d::ui::Widget* readDocument(const rapidjson::Document& doc, const std::string& name,
                                      const std::string& folder);
    cocos2d::ui::Widget* widgetFromTree(const rapidjson::Value& tree, int depth,
                                        const std::string& folder);
    void applyCustomProperties(const std::string& classType, cocos2d::ui::Widget* widget,
                               const rapidjson::Value& options);

    std::string m_strFilePath;
    std::unordered_map<std::string, cocos2d::Size> _fileDesignSizes;
    ParseObjectMap _mapObject;
    ParseCallBackMap _mapParseSelector;
};

}  // namespace cocostudio
