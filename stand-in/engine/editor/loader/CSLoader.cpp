/*
 * Builds node trees from JSON scene files. A file is resolved and its canonical name is pushed
 * onto _nesting, then loadTree parses it and makeNode builds nodes recursively. Each node comes
 * from a registered custom class, a nested scene, or the built-in class named by "classname". It
 * then gets class content, widget options and common properties, and its children are built after
 * that. Widget callbacks are bound only once the whole tree is built, so every ancestor that could
 * handle them exists. _jsonPath holds the folder that relative file names are prefixed with, and
 * it is swapped while a nested scene is read.
 */
#include "editor/loader/CSLoader.h"

#include "base/JsonParse.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "editor/EditorJson.h"
#include "editor/loader/WidgetCallBackHandlerProtocol.h"
#include "editor/readers/LayoutParameterJson.h"
#include "editor/timeline/ActionTimelineCache.h"
#include "platform/FileUtils.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UILayoutParameter.h"
#include "ui/UIListView.h"
#include "ui/UILoadingBar.h"
#include "ui/UIPageView.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextAtlas.h"
#include "ui/UITextField.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace cocos2d {

namespace {

namespace json = cocostudio::editor_json;

// The one name of a file however it is spelt ("./", "folder/../", links), by which a scene that
// holds itself is known.
std::string canonicalFile(const std::string& path) {
    // With a null buffer, realpath allocates the result itself, which is why it is copied and then
    // freed. A path that cannot be resolved, such as a missing file, is returned as given.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string name(real);
    std::free(real);
    return name;
}
using cocostudio::timeline::ActionTimeline;
using cocostudio::timeline::ActionTimelineCache;
using cocostudio::timeline::ActionTimelineData;

// Created lazily by getInstance and deleted by destroyInstance.
CSLoader* sharedLoader = nullptr;

// Deeper trees are cut there: each level costs native stack in the build and in every visit.
constexpr int kMaxTreeDepth = 200;

bool isFlatBuffersFile(const std::string& fileName) {
    // A name shorter than four characters cannot end in ".csb".
    if (fileName.size() < 4) return false;
    std::string tail = fileName.substr(fileName.size() - 4);
    // The suffix is lowercased before comparing, so "Scene.CSB" also counts as a flat-buffer file.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".csb";
}

template <class T>
Node* makeOf() {
    return T::create();
}

// The node classes of the scene form by "classname".
Node* makeNodeOfClass(const std::string& className) {
    using Make = Node* (*)();
    // Built once, on the first call. "Panel" and "Layout" make the same class, as do "Label" and
    // "Text". An unknown name yields null.
    static const std::map<std::string, Make> makers = {
        {"Node", &makeOf<Node>},
        {"Layer", &makeOf<Layer>},
        {"Sprite", &makeOf<Sprite>},
        {"Widget", &makeOf<ui::Widget>},
        {"Button", &makeOf<ui::Button>},
        {"CheckBox", &makeOf<ui::CheckBox>},
        {"ImageView", &makeOf<ui::ImageView>},
        {"Layout", &makeOf<ui::Layout>},
        {"Panel", &makeOf<ui::Layout>},
        {"ScrollView", &makeOf<ui::ScrollView>},
        {"ListView", &makeOf<ui::ListView>},
        {"PageView", &makeOf<ui::PageView>},
        {"LoadingBar", &makeOf<ui::LoadingBar>},
        {"Slider", &makeOf<ui::Slider>},
        {"Text", &makeOf<ui::Text>},
        {"Label", &makeOf<ui::Text>},
        {"TextAtlas", &makeOf<ui::TextAtlas>},
        {"TextBMFont", &makeOf<ui::TextBMFont>},
        {"TextField", &makeOf<ui::TextField>},
    };
    auto it = makers.find(className);
    return it == makers.end() ? nullptr : it->second();
}

// A pair of numbers {x, y} (or {width, height}) of the node's JSON; a missing member keeps
// the current value.
Vec2 pairOf(const json::Value& node, const char* key, const char* first, const char* second,
            Vec2 current) {
    const json::Value* pair = json::field(node, key);
    if (!pair) return current;
    // Each member falls back on its own. For example, {"x": 5} with current (1, 2) gives (5, 2).
    return {json::number(*pair, first, current.x), json::number(*pair, second, current.y)};
}

uint8_t byteOf(const json::Value& object, const char* key, uint8_t current) {
    // Out-of-range values are clamped rather than wrapped: 300 becomes 255, and -4 becomes 0.
    return static_cast<uint8_t>(std::clamp(json::integer(object, key, current), 0, 255));
}

// A colour { "r", "g", "b" } of the node's JSON; a missing channel keeps the current one.
Color3B rgbOf(const json::Value& j, const char* key, const Color3B& current) {
    const json::Value* c = json::field(j, key);
    if (!c) return current;
    return Color3B(byteOf(*c, "r", current.r), byteOf(*c, "g", current.g),
                   byteOf(*c, "b", current.b));
}

// A colour { "r", "g", "b", "a" }; a missing channel keeps the current one.
Color4B rgbaOf(const json::Value& j, const char* key, const Color4B& current) {
    const json::Value* c = json::field(j, key);
    if (!c) return current;
    return Color4B(byteOf(*c, "r", current.r), byteOf(*c, "g", current.g),
                   byteOf(*c, "b", current.b), byteOf(*c, "a", current.a));
}

// "resourceType": 1 names the node's images as sprite frames of the frame cache, 0 (the default)
// as image files.
ui::Widget::TextureResType resourceTypeOf(const json::Value& j) {
    // Any value other than 1, such as 2, counts as LOCAL.
    return json::integer(j, "resourceType", 0) == 1 ? ui::Widget::TextureResType::PLIST
                                                    : ui::Widget::TextureResType::LOCAL;
}

// A text's effects: an outline, a shadow or a glow, each turned on by its "...Enabled" member.
void applyTextEffects(ui::Text* label, const json::Value& j) {
    // The outline size defaults to 1, and a negative size becomes 0.
    if (json::boolean(j, "outlineEnabled", false))
        label->enableOutline(rgbaOf(j, "outlineColor", Color4B::BLACK),
                             std::max(json::integer(j, "outlineSize", 1), 0));
    if (json::boolean(j, "shadowEnabled", false)) {
        // Without "shadowOffset" the shadow falls at (2, -2).
        const Vec2 offset = pairOf(j, "shadowOffset", "width", "height", Vec2(2, -2));
        label->enableShadow(rgbaOf(j, "shadowColor", Color4B::BLACK), Size(offset.x, offset.y),
                            std::max(json::integer(j, "shadowBlurRadius", 0), 0));
    }
    if (json::boolean(j, "glowEnabled", false))
        label->enableGlow(rgbaOf(j, "glowColor", Color4B::WHITE));
}

// What only some classes carry: textures, texts, percents and the check state.
void applyClassContent(Node* node, const json::Value& j, const std::string& file) {
    const bool hasFile = !file.empty();
    const bool hasText = json::hasText(j, "text");
    const std::string text = json::text(j, "text");
    const ui::Widget::TextureResType type = resourceTypeOf(j);
    // Only the first class in this chain that matches is handled. A CheckBox always has its
    // selected state written, with its current state as the default.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // For PLIST the name is a sprite frame name; makeNode leaves such names without the folder
        // prefix.
        if (hasFile && type == ui::Widget::TextureResType::PLIST) {
            sprite->setSpriteFrame(file);
        } else if (hasFile) {
            sprite->setTexture(file);
        }
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        if (hasFile) image->loadTexture(file, type);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (hasFile) button->loadTextureNormal(file, type);
        if (hasText) button->setTitleText(text);
        if (json::has(j, "fontSize"))
            button->setTitleFontSize(json::number(j, "fontSize", button->getTitleFontSize()));
        if (json::hasText(j, "fontName")) button->setTitleFontName(json::text(j, "fontName"));
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        if (hasFile) bar->loadTexture(file, type);
        if (json::has(j, "percent")) bar->setPercent(json::number(j, "percent", 0));
    } else if (auto* slider = dynamic_cast<ui::Slider*>(node)) {
        if (json::has(j, "percent")) slider->setPercent(json::integer(j, "percent", 0));
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(node)) {
        check->setSelected(json::boolean(j, "selected", check->isSelected()));
    } else if (auto* label = dynamic_cast<ui::Text*>(node)) {
        if (hasText) label->setString(text);
        if (json::has(j, "fontSize"))
            label->setFontSize(json::integer(j, "fontSize", label->getFontSize()));
        if (json::hasText(j, "fontName")) label->setFontName(json::text(j, "fontName"));
        if (json::has(j, "textColor"))
            label->setTextColor(rgbaOf(j, "textColor", label->getTextColor()));
        applyTextEffects(label, j);
    } else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node)) {
        if (hasText) atlas->setString(text);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(node)) {
        if (hasFile) font->setFntFile(file);
        if (hasText) font->setString(text);
    } else if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        if (hasText) field->setString(text);
        if (json::has(j, "fontSize"))
            field->setFontSize(json::integer(j, "fontSize", field->getFontSize()));
        if (json::hasText(j, "fontName")) field->setFontName(json::text(j, "fontName"));
    }
    // This sits outside the chain above, so any Sprite gets its blend function whenever
    // "blendFunc" is present. A missing "src" or "dst" keeps the current factor.
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && json::has(j, "blendFunc")) {
        const BlendFunc current = sprite->getBlendFunc();
        const json::Value& blend = *json::field(j, "blendFunc");
        sprite->setBlendFunc({static_cast<GLenum>(json::integer(blend, "src", current.src)),
                              static_cast<GLenum>(json::integer(blend, "dst", current.dst))});
    }
}

// The widget options beyond those above: more images (named as "fileName" is), nine-slicing and
// cap insets, the title colour, layout backgrounds, scrolling, list spacing and text layout.
void applyWidgetOptions(ui::Widget* widget, const json::Value& j, const std::string& folder) {
    const ui::Widget::TextureResType type = resourceTypeOf(j);
    // A relative name is prefixed with the scene's folder only for LOCAL images. Absolute names
    // and frame names are kept as they are, and an absent key gives an empty name.
    auto image = [&](const char* key) {
        std::string name = json::text(j, key);
        if (!name.empty() && name.front() != '/' && type == ui::Widget::TextureResType::LOCAL)
            name = folder + name;
        return name;
    };
    auto rgb = [&](const char* key, const Color3B& current) { return rgbOf(j, key, current); };
    // A generic lambda, so it serves any of the widget types that have get/setZoomScale.
    auto zoomScale = [&](auto* widget) {
        if (json::has(j, "zoomScale"))
            widget->setZoomScale(json::number(j, "zoomScale", widget->getZoomScale()));
    };
    // Missing insets yield Rect::ZERO, but each setter below is only called when "capInsets" is
    // present.
    const json::Value* insets = json::field(j, "capInsets");
    const Rect capInsets =
        insets ? Rect(json::number(*insets, "x", 0), json::number(*insets, "y", 0),
                      json::number(*insets, "width", 0), json::number(*insets, "height", 0))
               : Rect::ZERO;
    if (json::has(j, "scale9Enable"))
        widget->setScale9Enabled(json::boolean(j, "scale9Enable", widget->isScale9Enabled()));
    if (auto* button = dynamic_cast<ui::Button*>(widget)) {
        if (json::has(j, "pressedFileName"))
            button->loadTexturePressed(image("pressedFileName"), type);
        if (json::has(j, "disabledFileName"))
            button->loadTextureDisabled(image("disabledFileName"), type);
        if (json::has(j, "titleColor"))
            button->setTitleColor(rgb("titleColor", button->getTitleColor()));
        if (insets) button->setCapInsets(capInsets);
        if (json::has(j, "pressedActionEnabled"))
            button->setPressedActionEnabled(json::boolean(j, "pressedActionEnabled", false));
        zoomScale(button);
    } else if (auto* view = dynamic_cast<ui::ImageView*>(widget)) {
        if (insets) view->setCapInsets(capInsets);
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        if (insets) bar->setCapInsets(capInsets);
        if (json::has(j, "direction"))
            bar->setDirection(json::integer(j, "direction", 0) == 1
                                  ? ui::LoadingBar::Direction::RIGHT
                                  : ui::LoadingBar::Direction::LEFT);
    } else if (auto* slider = dynamic_cast<ui::Slider*>(widget)) {
        if (json::has(j, "barFileName")) slider->loadBarTexture(image("barFileName"), type);
        if (json::has(j, "progressBarFileName"))
            slider->loadProgressBarTexture(image("progressBarFileName"), type);
        // Only "ballNormalFileName" is checked. A missing pressed or disabled image passes an
        // empty name.
        if (json::has(j, "ballNormalFileName"))
            slider->loadSlidBallTextures(image("ballNormalFileName"), image("ballPressedFileName"),
                                         image("ballDisabledFileName"), type);
        if (insets) slider->setCapInsets(capInsets);
        zoomScale(slider);
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(widget)) {
        if (json::has(j, "backGroundFileName"))
            check->loadTextures(image("backGroundFileName"), image("backGroundSelectedFileName"),
                                image("frontCrossFileName"), image("backGroundDisabledFileName"),
                                image("frontCrossDisabledFileName"), type);
        zoomScale(check);
    } else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(widget)) {
        // The atlas takes its text from "text" here, together with the character map and item
        // size.
        if (json::has(j, "charMapFile"))
            atlas->setProperty(json::text(j, "text"), image("charMapFile"),
                               json::integer(j, "itemWidth", 0), json::integer(j, "itemHeight", 0),
                               json::text(j, "startCharMap"));
    } else if (auto* label = dynamic_cast<ui::Text*>(widget)) {
        if (json::has(j, "touchScaleEnable"))
            label->setTouchScaleChangeEnabled(json::boolean(j, "touchScaleEnable", false));
        if (json::has(j, "areaSize")) {
            const Vec2 area = pairOf(j, "areaSize", "width", "height", Vec2::ZERO);
            label->setTextAreaSize(Size(area.x, area.y));
        }
        if (json::has(j, "hAlignment"))
            label->setTextHorizontalAlignment(
                static_cast<TextHAlignment>(std::clamp(json::integer(j, "hAlignment", 0), 0, 2)));
        if (json::has(j, "vAlignment"))
            label->setTextVerticalAlignment(
                static_cast<TextVAlignment>(std::clamp(json::integer(j, "vAlignment", 0), 0, 2)));
    } else if (auto* field = dynamic_cast<ui::TextField*>(widget)) {
        if (json::hasText(j, "placeHolder")) field->setPlaceHolder(json::text(j, "placeHolder"));
        if (json::has(j, "maxLength")) {
            field->setMaxLengthEnabled(true);
            // Any "maxLength" turns the limit on, including 0.
            field->setMaxLength(json::integer(j, "maxLength", 0));
        }
        if (json::has(j, "passwordEnable"))
            field->setPasswordEnabled(json::boolean(j, "passwordEnable", false));
        if (json::hasText(j, "passwordStyleText"))
            field->setPasswordStyleText(json::text(j, "passwordStyleText").c_str());
        if (json::has(j, "textColor"))
            field->setTextColor(rgbaOf(j, "textColor", field->getTextColor()));
        if (json::has(j, "placeHolderColor"))
            field->setPlaceHolderColor(rgbaOf(j, "placeHolderColor", field->getPlaceHolderColor()));
        if (json::has(j, "areaSize")) {
            const Vec2 area = pairOf(j, "areaSize", "width", "height", Vec2::ZERO);
            field->setTextAreaSize(Size(area.x, area.y));
        }
        if (json::has(j, "hAlignment"))
            field->setTextHorizontalAlignment(std::clamp(json::integer(j, "hAlignment", 0), 0, 2));
        if (json::has(j, "vAlignment"))
            field->setTextVerticalAlignment(std::clamp(json::integer(j, "vAlignment", 0), 0, 2));
    }
    // This and the checks below are separate ifs, not one chain, so a widget that is several of
    // these types gets each block that matches.
    if (auto* layout = dynamic_cast<ui::Layout*>(widget)) {
        if (json::has(j, "clipAble"))
            layout->setClippingEnabled(json::boolean(j, "clipAble", false));
        if (json::has(j, "clippingType"))
            layout->setClippingType(json::integer(j, "clippingType", 0) == 1
                                        ? ui::Layout::ClippingType::SCISSOR
                                        : ui::Layout::ClippingType::STENCIL);
        if (json::has(j, "backGroundImage"))
            layout->setBackGroundImage(image("backGroundImage"), type);
        if (json::has(j, "backGroundScale9Enable"))
            layout->setBackGroundImageScale9Enabled(
                json::boolean(j, "backGroundScale9Enable", false));
        if (insets) layout->setBackGroundImageCapInsets(capInsets);
        if (json::has(j, "backGroundImageColor"))
            layout->setBackGroundImageColor(
                rgb("backGroundImageColor", layout->getBackGroundImageColor()));
        if (json::has(j, "backGroundImageOpacity"))
            layout->setBackGroundImageOpacity(
                byteOf(j, "backGroundImageOpacity", layout->getBackGroundImageOpacity()));
        if (json::has(j, "backGroundColorType")) {
            // This local type hides the texture resource type within this block only.
            const int type = json::integer(j, "backGroundColorType", 0);
            layout->setBackGroundColorType(type == 1   ? ui::Layout::BackGroundColorType::SOLID
                                           : type == 2 ? ui::Layout::BackGroundColorType::GRADIENT
                                                       : ui::Layout::BackGroundColorType::NONE);
        }
        if (json::has(j, "backGroundColor"))
            layout->setBackGroundColor(rgb("backGroundColor", layout->getBackGroundColor()));
        // Either member sets both gradient ends; the absent one keeps its current colour.
        if (json::has(j, "backGroundStartColor") || json::has(j, "backGroundEndColor"))
            layout->setBackGroundColor(
                rgb("backGroundStartColor", layout->getBackGroundStartColor()),
                rgb("backGroundEndColor", layout->getBackGroundEndColor()));
        if (json::has(j, "backGroundColorVector"))
            layout->setBackGroundColorVector(
                pairOf(j, "backGroundColorVector", "x", "y", layout->getBackGroundColorVector()));
        if (json::has(j, "backGroundColorOpacity"))
            layout->setBackGroundColorOpacity(static_cast<uint8_t>(
                std::clamp(json::integer(j, "backGroundColorOpacity", 255), 0, 255)));
        const int type = json::integer(j, "layoutType", 0);
        // Only 1 to 3 are applied; 0 or anything else leaves the current layout type.
        if (type >= 1 && type <= 3) layout->setLayoutType(static_cast<ui::Layout::Type>(type));
    }
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(widget)) {
        if (json::has(j, "innerSize")) {
            const Size now = scroll->getInnerContainerSize();
            const Vec2 inner = pairOf(j, "innerSize", "width", "height", {now.width, now.height});
            scroll->setInnerContainerSize(Size(inner.x, inner.y));
        }
        // -1 marks an absent member; only 0 to 3 are applied.
        const int direction = json::integer(j, "direction", -1);
        if (direction >= 0 && direction <= 3)
            scroll->setDirection(static_cast<ui::ScrollView::Direction>(direction));
        if (json::has(j, "bounceEnable"))
            scroll->setBounceEnabled(json::boolean(j, "bounceEnable", false));
        if (json::has(j, "inertiaScrollEnable"))
            scroll->setInertiaScrollEnabled(json::boolean(j, "inertiaScrollEnable", true));
    }
    if (auto* list = dynamic_cast<ui::ListView*>(widget)) {
        if (json::has(j, "itemMargin")) list->setItemsMargin(json::number(j, "itemMargin", 0));
        const int gravity = json::integer(j, "gravity", -1);
        // Only 0 to 5 are applied; anything else keeps the current gravity.
        if (gravity >= 0 && gravity <= 5)
            list->setGravity(static_cast<ui::ListView::Gravity>(gravity));
    }
    if (auto* pages = dynamic_cast<ui::PageView*>(widget)) {
        if (json::has(j, "usingCustomScrollThreshold"))
            pages->setUsingCustomScrollThreshold(
                json::boolean(j, "usingCustomScrollThreshold", false));
        if (json::has(j, "customScrollThreshold"))
            pages->setCustomScrollThreshold(
                json::number(j, "customScrollThreshold", pages->getCustomScrollThreshold()));
    }
}

// Name, tag, geometry, look and the action tag every node carries.
void applyNodeProperties(Node* node, const json::Value& j) {
    // Null for plain nodes, which skip every widget-only step below.
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (json::hasText(j, "name")) node->setName(json::text(j, "name"));
    if (json::has(j, "tag")) node->setTag(json::integer(j, "tag", node->getTag()));
    if (json::has(j, "size")) {
        const Size current = node->getContentSize();
        const Vec2 size = pairOf(j, "size", "width", "height", {current.width, current.height});
        // Content adaptation is turned off so the given size is the one kept. "ignoreSize", read
        // further down, can turn it back on.
        if (widget) widget->ignoreContentAdaptWithSize(false);
        node->setContentSize(Size(size.x, size.y));
    }
    if (json::has(j, "anchorPoint"))
        node->setAnchorPoint(pairOf(j, "anchorPoint", "x", "y", node->getAnchorPoint()));
    if (json::has(j, "position")) {
        const Vec2 at = pairOf(j, "position", "x", "y", node->getPosition());
        node->setPosition(at.x, at.y);
    }
    if (json::has(j, "scale")) {
        const Vec2 scale = pairOf(j, "scale", "x", "y", {node->getScaleX(), node->getScaleY()});
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
    // Rotation is always written, with the current rotation as the default when the member is
    // absent.
    node->setRotation(json::number(j, "rotation", node->getRotation()));
    if (json::has(j, "rotationSkew")) {
        const Vec2 r = pairOf(j, "rotationSkew", "x", "y",
                              {node->getRotationSkewX(), node->getRotationSkewY()});
        node->setRotationSkewX(r.x);
        node->setRotationSkewY(r.y);
    }
    if (json::has(j, "ignoreAnchorPoint"))
        node->ignoreAnchorPointForPosition(json::boolean(j, "ignoreAnchorPoint", false));
    if (json::has(j, "skew")) {
        const Vec2 skew = pairOf(j, "skew", "x", "y", {node->getSkewX(), node->getSkewY()});
        node->setSkewX(skew.x);
        node->setSkewY(skew.y);
    }
    if (json::has(j, "color")) node->setColor(rgbOf(j, "color", node->getColor()));
    if (json::has(j, "cascadeColorEnabled"))
        node->setCascadeColorEnabled(json::boolean(j, "cascadeColorEnabled", false));
    if (json::has(j, "cascadeOpacityEnabled"))
        node->setCascadeOpacityEnabled(json::boolean(j, "cascadeOpacityEnabled", false));
    if (json::has(j, "flipX") || json::has(j, "flipY")) {
        // Sprite is checked first; other node types that are not widgets ignore the flip members.
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            sprite->setFlippedX(json::boolean(j, "flipX", sprite->isFlippedX()));
            sprite->setFlippedY(json::boolean(j, "flipY", sprite->isFlippedY()));
        } else if (widget) {
            widget->setFlippedX(json::boolean(j, "flipX", widget->isFlippedX()));
            widget->setFlippedY(json::boolean(j, "flipY", widget->isFlippedY()));
        }
    }
    // Visibility is written on every node, keeping the current value when "visible" is absent.
    node->setVisible(json::boolean(j, "visible", node->isVisible()));
    if (json::has(j, "opacity"))
        node->setOpacity(
            static_cast<uint8_t>(std::clamp(json::integer(j, "opacity", 255), 0, 255)));
    if (json::has(j, "zOrder")) node->setLocalZOrder(json::integer(j, "zOrder", 0));
    if (json::has(j, "actionTag")) {
        const int actionTag = json::integer(j, "actionTag", 0);
        // Replaces any user object with timeline data carrying the tag; widgets also keep the tag
        // themselves.
        node->setUserObject(ActionTimelineData::create(actionTag));
        if (widget) widget->setActionTag(actionTag);
    }
    if (widget) {
        // Written on every widget, keeping the current state when the member is absent.
        widget->setTouchEnabled(json::boolean(j, "touchEnabled", widget->isTouchEnabled()));
        if (json::has(j, "ignoreSize"))
            widget->ignoreContentAdaptWithSize(json::boolean(j, "ignoreSize", true));
        if (const json::Value* object = json::field(j, "layoutParameter")) {
            // If no parameter can be made, the widget keeps the one it has.
            if (ui::LayoutParameter* parameter = cocostudio::layoutParameterFromJson(*object))
                widget->setLayoutParameter(parameter);
        }
        if (json::has(j, "focusEnabled"))
            widget->setFocusEnabled(json::boolean(j, "focusEnabled", false));
        if (json::has(j, "enabled")) widget->setEnabled(json::boolean(j, "enabled", true));
        if (json::has(j, "bright")) widget->setBright(json::boolean(j, "bright", true));
        if (json::has(j, "highlighted"))
            widget->setHighlighted(json::boolean(j, "highlighted", false));
        if (json::has(j, "swallowTouches"))
            widget->setSwallowTouches(json::boolean(j, "swallowTouches", true));
        if (json::has(j, "propagateTouchEvents"))
            widget->setPropagateTouchEvents(json::boolean(j, "propagateTouchEvents", true));
        if (json::has(j, "sizeType"))
            widget->setSizeType(json::integer(j, "sizeType", 0) == 1
                                    ? ui::Widget::SizeType::PERCENT
                                    : ui::Widget::SizeType::ABSOLUTE);
        if (json::has(j, "sizePercent"))
            widget->setSizePercent(pairOf(j, "sizePercent", "x", "y", widget->getSizePercent()));
        if (json::has(j, "positionType"))
            widget->setPositionType(json::integer(j, "positionType", 0) == 1
                                        ? ui::Widget::PositionType::PERCENT
                                        : ui::Widget::PositionType::ABSOLUTE);
        if (json::has(j, "positionPercent"))
            widget->setPositionPercent(
                pairOf(j, "positionPercent", "x", "y", widget->getPositionPercent()));
        if (json::hasText(j, "callBackName"))
            widget->setCallbackName(json::text(j, "callBackName"));
        if (json::hasText(j, "callBackType"))
            widget->setCallbackType(json::text(j, "callBackType"));
    }
}

// Binds the callback of every widget of the tree to its nearest handler (itself or an ancestor).
void bindTreeCallbacks(CSLoader& loader, Node* node) {
    if (auto* widget = dynamic_cast<ui::Widget*>(node);
        widget && !widget->getCallbackName().empty()) {
        Node* handler = node;
        // Walks up the parents until a node implements the handler protocol. If there is none, the
        // callback is silently left unbound.
        while (handler && !dynamic_cast<cocostudio::WidgetCallBackHandlerProtocol*>(handler))
            handler = handler->getParent();
        if (handler) {
            loader.bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget,
                                handler);
        }
    }
    // Visits the whole tree, depth first.
    for (Node* child : node->getChildren()) bindTreeCallbacks(loader, child);
}

}  // namespace

// ---- the shared loader

CSLoader* CSLoader::getInstance() {
    // The first call creates and initialises the loader; later calls return that same one.
    if (!sharedLoader) {
        sharedLoader = new CSLoader();
        sharedLoader->init();
    }
    return sharedLoader;
}

void CSLoader::destroyInstance() {
    delete sharedLoader;
    // Cleared, so that a later getInstance builds a fresh loader.
    sharedLoader = nullptr;
}

// Unlike getInstance, this never creates a loader, so it is null before the first getInstance.
CSLoader* CSLoader::current() { return sharedLoader; }

Node* CSLoader::createNode(const std::string& filename) { return createNode(filename, nullptr); }

Node* CSLoader::createNode(const std::string& filename, const ccNodeLoadCallback& callback) {
    CSLoader* loader = getInstance();
    // A ".csb" name in any letter case is never parsed; it only logs and yields null.
    if (isFlatBuffersFile(filename)) return loader->createNodeWithFlatBuffersFile(filename);
    return loader->loadFile(filename, true, callback);
}

cocostudio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    return ActionTimelineCache::createAction(filename);
}

// ---- loads

void CSLoader::init() {
    _jsonPath.clear();
    _recordJsonPath = true;
}

Node* CSLoader::createNodeFromJson(const std::string& filename) {
    return loadFile(filename, true, nullptr);
}

Node* CSLoader::loadNodeWithFile(const std::string& fileName) {
    return loadFile(fileName, false, nullptr);
}

Node* CSLoader::loadNodeWithContent(const std::string& content) {
    return loadTree(content, nullptr);
}

Node* CSLoader::createNodeWithFlatBuffersFile(const std::string& filename) {
    log("CSLoader: flat-buffer scenes are not read (%s)", filename.c_str());
    return nullptr;
}

Node* CSLoader::createNodeWithFlatBuffersForSimulator(const std::string& filename) {
    return createNodeWithFlatBuffersFile(filename);
}

Node* CSLoader::loadFile(const std::string& fileName, bool recordPath,
                         const ccNodeLoadCallback& callback) {
    if (recordPath) {
        // Keeps the folder part with its slash: "ui/main.json" gives "ui/". A name without a slash
        // gives npos + 1 = 0, so an empty folder. With recordPath false, as in loadNodeWithFile,
        // the previous folder stays in place.
        _jsonPath = _recordJsonPath ? fileName.substr(0, fileName.find_last_of('/') + 1) : "";
    }
    auto* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty() || !files->isFileExist(path)) {
        log("CSLoader: cannot find %s", fileName.c_str());
        return nullptr;
    }
    // The file itself is among the scenes being read, so that an entry nesting it is refused.
    _nesting.push_back(canonicalFile(path));
    // Popped once the tree is built, so only files still being read remain on _nesting.
    Node* root = loadTree(files->getStringFromFile(path), callback);
    _nesting.pop_back();
    return root;
}

Node* CSLoader::loadTree(const std::string& content, const ccNodeLoadCallback& callback) {
    rapidjson::Document doc;
    const json::Value* tree =
        parseJson(doc, content, "a scene", true) ? json::field(doc, "nodeTree") : nullptr;
    if (!tree || !tree->IsObject()) {
        log("CSLoader: the content is no scene (a JSON object with a \"nodeTree\")");
        return nullptr;
    }
    // The root starts at depth 0; each child level adds one.
    Node* root = makeNode(*tree, callback, 0);
    // Binding waits until the full tree exists, so each widget's parent chain up to its handler is
    // complete.
    if (root) bindTreeCallbacks(*this, root);
    return root;
}

Node* CSLoader::makeNode(const json::Value& j, const ccNodeLoadCallback& callback, int depth) {
    // A child entry that is not an object is skipped by its parent.
    if (!j.IsObject()) return nullptr;
    // A node deeper than the limit is dropped along with its whole subtree. A nested scene's root
    // counts one level below its ProjectNode.
    if (depth > kMaxTreeDepth) {
        log("CSLoader: nodes nested deeper than %d are left out", kMaxTreeDepth);
        return nullptr;
    }
    const std::string className = json::text(j, "classname");
    const std::string customName = json::text(j, "customClassName");
    Node* node = nullptr;
    // An unregistered custom class is logged and then falls back to "classname".
    if (!customName.empty()) {
        auto it = _customClasses.find(customName);
        if (it != _customClasses.end()) {
            node = it->second();
        } else {
            log("CSLoader: custom class %s is not registered", customName.c_str());
        }
    }
    std::string file = json::text(j, "fileName");
    // A ProjectNode's file always names a scene file, never a sprite frame, so it is prefixed even
    // when "resourceType" is 1.
    const bool frameName =
        className != "ProjectNode" && resourceTypeOf(j) == ui::Widget::TextureResType::PLIST;
    // For example, with _jsonPath "ui/", "btn.png" becomes "ui/btn.png", while "/abs.png" stays as
    // it is.
    if (!file.empty() && file.front() != '/' && !frameName) file = _jsonPath + file;
    ActionTimeline* nestedTimeline = nullptr;
    // Only tried when no custom class made the node.
    if (!node && className == "ProjectNode")
        node = makeNestedScene(file, callback, depth, &nestedTimeline);
    // "ProjectNode" is not in the class table, so a nested scene that fails here ends in the
    // unknown-class log and the node is skipped.
    if (!node) node = makeNodeOfClass(className);
    if (!node) {
        log("CSLoader: unknown node class \"%s\"", className.c_str());
        return nullptr;
    }
    // A nested scene's content comes from its own file and is not overwritten.
    if (className != "ProjectNode") applyClassContent(node, j, file);
    // Widget options get the folder, not the file, to prefix their extra image names.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) applyWidgetOptions(widget, j, _jsonPath);
    // Runs after content loading, so a given size, position or scale is applied on top of whatever
    // loading a texture set.
    applyNodeProperties(node, j);
    if (nestedTimeline) {
        if (json::has(j, "innerActionSpeed"))
            nestedTimeline->setTimeSpeed(json::number(j, "innerActionSpeed", 1));
        // The nested timeline takes the node's tag, then runs on that node from frame 0.
        nestedTimeline->setTag(node->getTag());
        node->runAction(nestedTimeline);
        nestedTimeline->gotoFrameAndPlay(0);
    }
    // Called for each node before its children are built, so nodes are visited parent first.
    if (callback) callback(node);
    // A missing or non-array "children" means no children. A child that fails is skipped without
    // stopping its siblings.
    if (const json::Value* children = json::field(j, "children"); children && children->IsArray()) {
        for (const json::Value& item : children->GetArray()) {
            if (Node* child = makeNode(item, callback, depth + 1)) node->addChild(child);
        }
    }
    return node;
}

// A nested scene: the tree of another scene file, its textures under that file's folder. A file
// already being read further up (a scene that holds itself) is refused.
Node* CSLoader::makeNestedScene(const std::string& file, const ccNodeLoadCallback& callback,
                                int depth, ActionTimeline** timeline) {
    auto* files = FileUtils::getInstance();
    // An empty file name leaves an empty path, which is reported as not found.
    const std::string path = file.empty() ? "" : files->fullPathForFilename(file);
    if (path.empty() || !files->isFileExist(path)) {
        log("CSLoader: cannot find the nested scene %s", file.c_str());
        return nullptr;
    }
    const std::string identity = canonicalFile(path);
    // For example, if A nests B and B nests A, the second A is found on _nesting and refused, so
    // B's ProjectNode for it is left out.
    if (std::find(_nesting.begin(), _nesting.end(), identity) != _nesting.end()) {
        log("CSLoader: the scene %s holds itself", file.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    const std::string content = files->getStringFromFile(path);
    const json::Value* tree =
        parseJson(doc, content, file, true) ? json::field(doc, "nodeTree") : nullptr;
    if (!tree || !tree->IsObject()) {
        log("CSLoader: the nested scene %s is no scene", file.c_str());
        return nullptr;
    }
    const std::string outerPath = _jsonPath;
    // Relative names inside the nested file resolve against its own folder. For example, "ui/"
    // plus "parts/x.json" gives "ui/parts/x.json" and the folder "ui/parts/". The outer folder is
    // restored afterwards.
    _jsonPath = file.substr(0, file.find_last_of('/') + 1);
    _nesting.push_back(identity);
    Node* node = makeNode(*tree, callback, depth + 1);
    _nesting.pop_back();
    _jsonPath = outerPath;
    const json::Value* action = json::field(doc, "action");
    if (node && action && action->IsObject()) {
        // The timeline is taken from the cache and then cloned, so each placement of the scene
        // plays its own copy. It is only made when the tree was built and the file has an "action"
        // object.
        ActionTimeline* cached =
            ActionTimelineCache::getInstance()->loadAnimationActionWithContent(file, content);
        *timeline = cached ? cached->clone() : nullptr;
    }
    return node;
}

// ---- callbacks and custom classes

bool CSLoader::bindCallback(const std::string& callbackName, const std::string& callbackType,
                            ui::Widget* sender, Node* handler) {
    auto* protocol = dynamic_cast<cocostudio::WidgetCallBackHandlerProtocol*>(handler);
    if (sender && protocol) {
        // Only "Touch" and "Click" types are bound; any other type falls through to the log below.
        if (callbackType == "Touch") {
            if (auto callback = protocol->onLocateTouchCallback(callbackName)) {
                sender->addTouchEventListener(callback);
                return true;
            }
        } else if (callbackType == "Click") {
            if (auto callback = protocol->onLocateClickCallback(callbackName)) {
                sender->addClickEventListener(callback);
                return true;
            }
        }
    }
    // Reached for a null sender, a node without the handler protocol, an unknown type, or a name
    // the handler does not locate.
    log("CSLoader: callback %s of type %s is not bound", callbackName.c_str(),
        callbackType.c_str());
    return false;
}

void CSLoader::registerCustomClass(const std::string& className, CustomClassCreator creator) {
    // Passing an empty creator unregisters the class name.
    if (creator) {
        _customClasses[className] = std::move(creator);
    } else {
        _customClasses.erase(className);
    }
}

}  // namespace cocos2d
