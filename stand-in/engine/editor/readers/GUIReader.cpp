/*
 * Builds widget trees from the editor's JSON widget files. widgetFromJsonFile reads a file and
 * hands it to readDocument, which records the file's design size, builds the tree through
 * widgetFromTree and gives the file's "animation" actions to ActionManagerEx. widgetFromTree asks
 * the object factory for each widget by its class name, then applies the class options, the common
 * widget options and any custom properties, in that order, before it recurses into the children.
 * The constructor registers the built-in classes with the factory, and registerTypeAndCallBack
 * adds custom ones whose parse callbacks get a widget's custom properties. Shared state is the one
 * reader in g_guiReader, the g_building stack of widgets being read, and the reference the reader
 * holds on each registered callback object.
 */
#include "editor/readers/GUIReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "base/JsonParse.h"
#include "base/Director.h"
#include "base/Log.h"
#include "editor/actions/ActionObject.h"
#include "editor/readers/JsonFields.h"
#include "editor/readers/LayoutParameterJson.h"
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
#include "ui/UIWidget.h"

namespace cocostudio {

using namespace cocos2d::ui;
namespace jf = json_fields;
using Json = rapidjson::Value;

namespace {

// The shared reader: getInstance makes it on first use, current answers it without making one, and
// destroyInstance releases it.
GUIReader* g_guiReader = nullptr;
// The widgets whose entries are being read, outermost first, through nested reads of any reader.
std::vector<Widget*> g_building;

// Deeper trees are refused: a widget file nests a few levels, never hundreds.
constexpr int kMaxDepth = 128;

// A built-in class's factory name and the function that makes its instance.
struct WidgetClass {
    const char* name;
    cocos2d::ObjectFactory::Instance make;
};

// The 14 classes the constructor registers, each only when the factory has no type of that name
// yet.
const WidgetClass kWidgetClasses[] = {
    {"Widget", &Widget::createInstance},         {"Layout", &Layout::createInstance},
    {"Button", &Button::createInstance},         {"CheckBox", &CheckBox::createInstance},
    {"ImageView", &ImageView::createInstance},   {"Text", &Text::createInstance},
    {"TextAtlas", &TextAtlas::createInstance},   {"TextBMFont", &TextBMFont::createInstance},
    {"LoadingBar", &LoadingBar::createInstance}, {"Slider", &Slider::createInstance},
    {"TextField", &TextField::createInstance},   {"ScrollView", &ScrollView::createInstance},
    {"ListView", &ListView::createInstance},     {"PageView", &PageView::createInstance},
};

// The editor's older class names.
std::string canonicalClass(const std::string& name) {
    // Maps the older names onto current ones, so "Panel" is made as "Layout". Any other name,
    // including an unknown one, passes through unchanged and the factory decides whether it can
    // make it.
    static const std::unordered_map<std::string, std::string> kOlder = {
        {"Panel", "Layout"},           {"Label", "Text"},        {"LabelAtlas", "TextAtlas"},
        {"LabelBMFont", "TextBMFont"}, {"TextButton", "Button"}, {"TextArea", "Text"},
        {"DragPanel", "ScrollView"},
    };
    auto it = kOlder.find(name);
    return it == kOlder.end() ? name : it->second;
}

// A read-only view over one widget's "options" object and the folder of its file. It holds both by
// reference, so it must not outlive either; widgetFromTree keeps it on the stack for a single
// widget.
class OptionReader {
public:
    OptionReader(const Json& options, const std::string& folder)
        : _options(options), _folder(folder) {}

    // The number, integer, boolean and text readers pass the key and fallback through to
    // json_fields, which decides what a missing or mistyped member reads as.
    float number(const char* key, float fallback = 0) const {
        return jf::number(_options, key, fallback);
    }
    int integer(const char* key, int fallback = 0) const {
        return jf::integer(_options, key, fallback);
    }
    bool boolean(const char* key, bool fallback = false) const {
        return jf::boolean(_options, key, fallback);
    }
    std::string text(const char* key) const { return jf::text(_options, key); }
    bool has(const char* key) const { return jf::has(_options, key); }
    // Present as a text: a member of another kind reads as left out.
    bool hasText(const char* key) const {
        const Json* v = jf::member(_options, key);
        return v && v->IsString();
    }
    bool hasAny(std::initializer_list<const char*> keys) const {
        return std::any_of(keys.begin(), keys.end(), [this](const char* key) { return has(key); });
    }
    // An object member, or null.
    const Json* object(const char* key) const {
        const Json* value = jf::member(_options, key);
        return value && value->IsObject() ? value : nullptr;
    }
    // Clamps the integer to a colour channel, so 300 reads as 255 and -5 as 0. A missing key gives
    // the fallback, which is 255 unless the caller passes one.
    uint8_t byte(const char* key, int fallback = 255) const {
        return static_cast<uint8_t>(std::clamp(integer(key, fallback), 0, 255));
    }
    cocos2d::Color3B color(const char* r, const char* g, const char* b) const {
        return cocos2d::Color3B(byte(r), byte(g), byte(b));
    }
    // The colour of "<prefix>R", "<prefix>G", "<prefix>B" and "<prefix>A", a missing channel
    // taken from fallback.
    cocos2d::Color4B color4(const std::string& prefix, const cocos2d::Color4B& fallback) const {
        // With prefix "textColor", the keys are "textColorR" through "textColorA". A file that
        // gives only "textColorA": 128 keeps the fallback's red, green and blue and takes alpha
        // 128.
        const std::string r = prefix + "R", g = prefix + "G", b = prefix + "B", a = prefix + "A";
        return cocos2d::Color4B(byte(r.c_str(), fallback.r), byte(g.c_str(), fallback.g),
                                byte(b.c_str(), fallback.b), byte(a.c_str(), fallback.a));
    }
    bool hasColor4(const std::string& prefix) const {
        // The temporary strings last until the end of this full expression, so their c_str
        // pointers stay valid for the whole hasAny call.
        return hasAny({(prefix + "R").c_str(), (prefix + "G").c_str(), (prefix + "B").c_str(),
                       (prefix + "A").c_str()});
    }
    // "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight".
    bool hasCapInsets() const {
        return hasAny({"capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight"});
    }
    cocos2d::Rect capInsets() const {
        // A missing inset part reads as 0.
        return cocos2d::Rect(number("capInsetsX"), number("capInsetsY"), number("capInsetsWidth"),
                             number("capInsetsHeight"));
    }
    // "resourceType": 1 names the widget's images as sprite frames of the frame cache, 0 (the
    // default) as image files.
    Widget::TextureResType resourceType() const {
        // Only the value 1 selects sprite frames; a missing key or any other number reads as image
        // files.
        return integer("resourceType") == 1 ? Widget::TextureResType::PLIST
                                            : Widget::TextureResType::LOCAL;
    }
    // An image named relative to the widget file's folder (a sprite frame by its name); empty
    // when none is named.
    std::string file(const char* key) const {
        // With folder "ui/" and name "btn.png", this answers "ui/btn.png", or just "btn.png" when
        // resourceType is 1. An empty name stays empty rather than becoming the folder, so loaders
        // get "" for an image that is not named.
        const std::string name = text(key);
        return name.empty() || resourceType() == Widget::TextureResType::PLIST ? name
                                                                               : _folder + name;
    }

private:
    const Json& _options;
    const std::string& _folder;
};

// Runs after the class options, so a key read in both places takes its value from here. For
// example, "width" and "height" replace a Button's scale9 size. Most keys are applied only when
// present, and their fallback is the widget's current value, so a key that is left out keeps the
// class default.
void readWidget(Widget* w, const OptionReader& o) {
    if (o.hasText("name")) w->setName(o.text("name"));
    if (o.has("tag")) w->setTag(o.integer("tag", w->getTag()));
    if (o.has("actionTag")) w->setActionTag(o.integer("actionTag", w->getActionTag()));
    // ignoreSize is set before the content size, so an explicit width and height are applied under
    // the adapt mode the file asks for.
    if (o.has("ignoreSize")) w->ignoreContentAdaptWithSize(o.boolean("ignoreSize"));
    if (o.has("width") || o.has("height"))
        w->setContentSize(cocos2d::Size(o.number("width"), o.number("height")));
    // Position is always set: a missing "x" or "y" places the widget at 0 on that axis.
    w->setPosition(o.number("x"), o.number("y"));
    // A missing half of the anchor keeps the widget's current value. For example, a file with only
    // "anchorPointX": 0 keeps the default y.
    if (o.has("anchorPointX") || o.has("anchorPointY"))
        w->setAnchorPoint(cocos2d::Vec2(o.number("anchorPointX", w->getAnchorPoint().x),
                                        o.number("anchorPointY", w->getAnchorPoint().y)));
    if (o.has("scaleX")) w->setScaleX(o.number("scaleX", w->getScaleX()));
    if (o.has("scaleY")) w->setScaleY(o.number("scaleY", w->getScaleY()));
    if (o.has("rotation")) w->setRotation(o.number("rotation", w->getRotation()));
    if (o.has("visible")) w->setVisible(o.boolean("visible", w->isVisible()));
    if (o.has("touchAble")) w->setTouchEnabled(o.boolean("touchAble", w->isTouchEnabled()));
    if (o.has("ZOrder")) w->setLocalZOrder(o.integer("ZOrder", w->getLocalZOrder()));
    if (o.has("opacity")) w->setOpacity(o.byte("opacity"));
    if (o.has("skewX")) w->setSkewX(o.number("skewX", w->getSkewX()));
    if (o.has("skewY")) w->setSkewY(o.number("skewY", w->getSkewY()));
    if (o.has("rotationSkewX"))
        w->setRotationSkewX(o.number("rotationSkewX", w->getRotationSkewX()));
    if (o.has("rotationSkewY"))
        w->setRotationSkewY(o.number("rotationSkewY", w->getRotationSkewY()));
    if (o.has("ignoreAnchorPoint")) w->ignoreAnchorPointForPosition(o.boolean("ignoreAnchorPoint"));
    if (o.has("cascadeColorEnabled")) w->setCascadeColorEnabled(o.boolean("cascadeColorEnabled"));
    if (o.has("cascadeOpacityEnabled"))
        w->setCascadeOpacityEnabled(o.boolean("cascadeOpacityEnabled"));
    if (o.has("enabled")) w->setEnabled(o.boolean("enabled", true));
    if (o.has("bright")) w->setBright(o.boolean("bright", true));
    if (o.has("highlighted")) w->setHighlighted(o.boolean("highlighted"));
    if (o.has("swallowTouches")) w->setSwallowTouches(o.boolean("swallowTouches", true));
    if (o.has("propagateTouchEvents"))
        w->setPropagateTouchEvents(o.boolean("propagateTouchEvents", true));
    // A missing colour channel reads as 255, so a file with only "colorR": 0 gives cyan.
    if (o.has("colorR") || o.has("colorG") || o.has("colorB"))
        w->setColor(o.color("colorR", "colorG", "colorB"));
    if (o.has("flipX")) w->setFlippedX(o.boolean("flipX"));
    if (o.has("flipY")) w->setFlippedY(o.boolean("flipY"));
    if (o.hasText("callBackType")) w->setCallbackType(o.text("callBackType"));
    if (o.hasText("callBackName")) w->setCallbackName(o.text("callBackName"));
    // A sizeType of 1 selects a percentage size; any other value selects an absolute size.
    // positionType below follows the same rule.
    if (o.has("sizeType"))
        w->setSizeType(o.integer("sizeType") == 1 ? Widget::SizeType::PERCENT
                                                  : Widget::SizeType::ABSOLUTE);
    if (o.hasAny({"sizePercentX", "sizePercentY"}))
        w->setSizePercent(cocos2d::Vec2(o.number("sizePercentX"), o.number("sizePercentY")));
    if (o.has("positionType"))
        w->setPositionType(o.integer("positionType") == 1 ? Widget::PositionType::PERCENT
                                                          : Widget::PositionType::ABSOLUTE);
    if (o.hasAny({"positionPercentX", "positionPercentY"}))
        w->setPositionPercent(
            cocos2d::Vec2(o.number("positionPercentX"), o.number("positionPercentY")));
    // Applied only when "layoutParameter" is an object and layoutParameterFromJson turns it into a
    // parameter; otherwise the current parameter stays.
    if (const Json* object = o.object("layoutParameter")) {
        if (LayoutParameter* parameter = layoutParameterFromJson(*object))
            w->setLayoutParameter(parameter);
    }
    if (o.has("focusEnabled")) w->setFocusEnabled(o.boolean("focusEnabled"));
}

void readButton(Button* b, const OptionReader& o) {
    if (o.has("scale9Enable")) b->setScale9Enabled(o.boolean("scale9Enable"));
    // Always called: missing image keys pass empty names for those states.
    b->loadTextures(o.file("normal"), o.file("pressed"), o.file("disabled"), o.resourceType());
    if (o.hasText("text")) b->setTitleText(o.text("text"));
    if (o.has("fontSize")) b->setTitleFontSize(o.number("fontSize"));
    if (o.hasText("fontName")) b->setTitleFontName(o.text("fontName"));
    if (o.hasAny({"textColorR", "textColorG", "textColorB"}))
        b->setTitleColor(o.color("textColorR", "textColorG", "textColorB"));
    if (o.hasCapInsets()) b->setCapInsets(o.capInsets());
    // The scale9 size needs "scale9Enable" to be true in this file's options. A button that is
    // only scale9 by default does not take "scale9Width" or "scale9Height".
    if (o.boolean("scale9Enable") && o.hasAny({"scale9Width", "scale9Height"}))
        b->setContentSize(cocos2d::Size(o.number("scale9Width"), o.number("scale9Height")));
    if (o.has("pressedActionEnabled"))
        b->setPressedActionEnabled(o.boolean("pressedActionEnabled"));
    if (o.has("zoomScale")) b->setZoomScale(o.number("zoomScale"));
}

void readCheckBox(CheckBox* c, const OptionReader& o) {
    // Always loads all five images, with an empty name for each one that is missing.
    c->loadTextures(o.file("backGroundBox"), o.file("backGroundBoxSelected"), o.file("frontCross"),
                    o.file("backGroundBoxDisabled"), o.file("frontCrossDisabled"),
                    o.resourceType());
    if (o.has("selectedState")) c->setSelected(o.boolean("selectedState"));
    if (o.has("zoomScale")) c->setZoomScale(o.number("zoomScale"));
}

void readImageView(ImageView* i, const OptionReader& o) {
    if (o.has("scale9Enable")) i->setScale9Enabled(o.boolean("scale9Enable"));
    if (o.has("fileName")) i->loadTexture(o.file("fileName"), o.resourceType());
    if (o.hasCapInsets()) i->setCapInsets(o.capInsets());
    if (o.boolean("scale9Enable") && o.hasAny({"scale9Width", "scale9Height"}))
        i->setContentSize(cocos2d::Size(o.number("scale9Width"), o.number("scale9Height")));
}

void readText(Text* t, const OptionReader& o) {
    if (o.hasText("fontName")) t->setFontName(o.text("fontName"));
    if (o.has("fontSize")) t->setFontSize(o.integer("fontSize"));
    if (o.has("touchScaleEnable")) t->setTouchScaleChangeEnabled(o.boolean("touchScaleEnable"));
    if (o.has("areaWidth") || o.has("areaHeight"))
        t->setTextAreaSize(cocos2d::Size(o.number("areaWidth"), o.number("areaHeight")));
    // The alignment is clamped to 0..2, so 5 reads as the last alignment and -1 as the first.
    if (o.has("hAlignment"))
        t->setTextHorizontalAlignment(
            static_cast<cocos2d::TextHAlignment>(std::clamp(o.integer("hAlignment"), 0, 2)));
    if (o.has("vAlignment"))
        t->setTextVerticalAlignment(
            static_cast<cocos2d::TextVAlignment>(std::clamp(o.integer("vAlignment"), 0, 2)));
    // A missing channel comes from the text's current colour rather than from 255.
    if (o.hasColor4("textColor")) t->setTextColor(o.color4("textColor", t->getTextColor()));
    // The outline width defaults to 1 and a negative width becomes 0. The shadow defaults to an
    // offset of (2, -2) and a blur of 0, and a negative blur is raised to 0.
    if (o.boolean("outlineEnabled"))
        t->enableOutline(o.color4("outlineColor", cocos2d::Color4B::BLACK),
                         std::max(o.integer("outlineSize", 1), 0));
    if (o.boolean("shadowEnabled"))
        t->enableShadow(o.color4("shadowColor", cocos2d::Color4B::BLACK),
                        cocos2d::Size(o.number("shadowOffsetX", 2), o.number("shadowOffsetY", -2)),
                        std::max(o.integer("shadowBlurRadius"), 0));
    if (o.boolean("glowEnabled")) t->enableGlow(o.color4("glowColor", cocos2d::Color4B::WHITE));
    // The string is set last, after font, area and effects are in place.
    if (o.hasText("text")) t->setString(o.text("text"));
}

void readTextAtlas(TextAtlas* t, const OptionReader& o) {
    // Applied only when "charMapFile" is present. The other four keys then read as empty text or 0
    // when missing.
    if (o.has("charMapFile"))
        t->setProperty(o.text("stringValue"), o.file("charMapFile"), o.integer("itemWidth"),
                       o.integer("itemHeight"), o.text("startCharMap"));
}

void readTextBMFont(TextBMFont* t, const OptionReader& o) {
    if (o.has("fileName")) t->setFntFile(o.file("fileName"));
    if (o.hasText("text")) t->setString(o.text("text"));
}

void readLoadingBar(LoadingBar* l, const OptionReader& o) {
    if (o.has("scale9Enable")) l->setScale9Enabled(o.boolean("scale9Enable"));
    if (o.has("texture")) l->loadTexture(o.file("texture"), o.resourceType());
    if (o.hasCapInsets()) l->setCapInsets(o.capInsets());
    // 1 selects RIGHT; any other value selects LEFT.
    if (o.has("direction"))
        l->setDirection(o.integer("direction") == 1 ? LoadingBar::Direction::RIGHT
                                                    : LoadingBar::Direction::LEFT);
    if (o.has("percent")) l->setPercent(o.number("percent"));
}

void readSlider(Slider* s, const OptionReader& o) {
    if (o.has("scale9Enable")) s->setScale9Enabled(o.boolean("scale9Enable"));
    const Widget::TextureResType type = o.resourceType();
    if (o.has("barFileName")) s->loadBarTexture(o.file("barFileName"), type);
    if (o.hasCapInsets()) s->setCapInsets(o.capInsets());
    if (o.has("progressBarFileName"))
        s->loadProgressBarTexture(o.file("progressBarFileName"), type);
    // If any of the three ball images is given, all three are loaded, with an empty name for each
    // missing one.
    if (o.has("ballNormal") || o.has("ballPressed") || o.has("ballDisabled"))
        s->loadSlidBallTextures(o.file("ballNormal"), o.file("ballPressed"), o.file("ballDisabled"),
                                type);
    // The slider's percent is read as an integer, so 42.7 depends on how json_fields turns it into
    // one; the LoadingBar above reads a float.
    if (o.has("percent")) s->setPercent(o.integer("percent"));
    if (o.has("zoomScale")) s->setZoomScale(o.number("zoomScale"));
}

void readTextField(TextField* t, const OptionReader& o) {
    if (o.hasText("placeHolder")) t->setPlaceHolder(o.text("placeHolder"));
    if (o.hasText("fontName")) t->setFontName(o.text("fontName"));
    if (o.has("fontSize")) t->setFontSize(o.integer("fontSize"));
    if (o.has("maxLengthEnable")) t->setMaxLengthEnabled(o.boolean("maxLengthEnable"));
    if (o.has("maxLength")) t->setMaxLength(o.integer("maxLength"));
    if (o.has("passwordEnable")) t->setPasswordEnabled(o.boolean("passwordEnable"));
    if (o.hasText("passwordStyleText"))
        t->setPasswordStyleText(o.text("passwordStyleText").c_str());
    if (o.hasColor4("textColor")) t->setTextColor(o.color4("textColor", t->getTextColor()));
    if (o.hasColor4("placeHolderColor"))
        t->setPlaceHolderColor(o.color4("placeHolderColor", t->getPlaceHolderColor()));
    if (o.has("areaWidth") || o.has("areaHeight"))
        t->setTextAreaSize(cocos2d::Size(o.number("areaWidth"), o.number("areaHeight")));
    if (o.has("hAlignment"))
        t->setTextHorizontalAlignment(std::clamp(o.integer("hAlignment"), 0, 2));
    if (o.has("vAlignment")) t->setTextVerticalAlignment(std::clamp(o.integer("vAlignment"), 0, 2));
    if (o.hasText("text")) t->setString(o.text("text"));
}

void readLayout(Layout* l, const OptionReader& o) {
    if (o.has("clipAble")) l->setClippingEnabled(o.boolean("clipAble"));
    if (o.has("clippingType"))
        l->setClippingType(o.integer("clippingType") == 1 ? Layout::ClippingType::SCISSOR
                                                          : Layout::ClippingType::STENCIL);
    if (o.has("backGroundImage"))
        l->setBackGroundImage(o.file("backGroundImage"), o.resourceType());
    if (o.hasAny({"bgImageColorR", "bgImageColorG", "bgImageColorB"}))
        l->setBackGroundImageColor(o.color("bgImageColorR", "bgImageColorG", "bgImageColorB"));
    if (o.has("bgImageOpacity")) l->setBackGroundImageOpacity(o.byte("bgImageOpacity"));
    if (o.has("colorType")) {
        const int type = o.integer("colorType");
        // 1 selects solid, 2 selects gradient, and anything else turns the background colour off.
        l->setBackGroundColorType(type == 1   ? Layout::BackGroundColorType::SOLID
                                  : type == 2 ? Layout::BackGroundColorType::GRADIENT
                                              : Layout::BackGroundColorType::NONE);
    }
    // Unlike the other colours, a missing channel of the solid background colour reads as 0. For
    // example, "bgColorR": 255 alone gives red.
    if (o.has("bgColorR") || o.has("bgColorG") || o.has("bgColorB"))
        l->setBackGroundColor(
            cocos2d::Color3B(o.byte("bgColorR", 0), o.byte("bgColorG", 0), o.byte("bgColorB", 0)));
    if (o.has("bgColorOpacity")) l->setBackGroundColorOpacity(o.byte("bgColorOpacity"));
    // Any of the six gradient keys sets both ends; a missing channel reads as 255.
    if (o.hasAny({"bgStartColorR", "bgStartColorG", "bgStartColorB", "bgEndColorR", "bgEndColorG",
                  "bgEndColorB"}))
        l->setBackGroundColor(o.color("bgStartColorR", "bgStartColorG", "bgStartColorB"),
                              o.color("bgEndColorR", "bgEndColorG", "bgEndColorB"));
    if (o.hasAny({"vectorX", "vectorY"}))
        l->setBackGroundColorVector(cocos2d::Vec2(o.number("vectorX"), o.number("vectorY")));
    if (o.has("backGroundScale9Enable"))
        l->setBackGroundImageScale9Enabled(o.boolean("backGroundScale9Enable"));
    if (o.hasCapInsets()) l->setBackGroundImageCapInsets(o.capInsets());
    // Only types 1 to 3 are applied. A missing key reads as 0, as does any other value, and the
    // layout keeps its current type.
    const int type = o.integer("layoutType");
    if (type >= 1 && type <= 3) l->setLayoutType(static_cast<Layout::Type>(type));
}

void readScrollView(ScrollView* s, const OptionReader& o) {
    if (o.has("innerWidth") || o.has("innerHeight"))
        s->setInnerContainerSize(cocos2d::Size(o.number("innerWidth"), o.number("innerHeight")));
    // The fallback -1 marks a missing key. Only directions 0 to 3 are applied; anything else keeps
    // the current direction.
    const int direction = o.integer("direction", -1);
    if (direction >= 0 && direction <= 3)
        s->setDirection(static_cast<ScrollView::Direction>(direction));
    if (o.has("bounceEnable")) s->setBounceEnabled(o.boolean("bounceEnable"));
    if (o.has("inertiaScrollEnable"))
        s->setInertiaScrollEnabled(o.boolean("inertiaScrollEnable", true));
}

void readListView(ListView* l, const OptionReader& o) {
    if (o.has("itemMargin")) l->setItemsMargin(o.number("itemMargin"));
    const int gravity = o.integer("gravity", -1);
    // Only gravities 0 to 5 are applied, with a missing key read as -1 and left alone.
    if (gravity >= 0 && gravity <= 5) l->setGravity(static_cast<ListView::Gravity>(gravity));
}

void readPageView(PageView* p, const OptionReader& o) {
    if (o.has("usingCustomScrollThreshold"))
        p->setUsingCustomScrollThreshold(o.boolean("usingCustomScrollThreshold"));
    if (o.has("customScrollThreshold"))
        p->setCustomScrollThreshold(o.number("customScrollThreshold"));
}

// The options of the widget's own classes, base first.
void readClassOptions(Widget* w, const OptionReader& o) {
    if (auto* b = dynamic_cast<Button*>(w)) readButton(b, o);
    if (auto* c = dynamic_cast<CheckBox*>(w)) readCheckBox(c, o);
    if (auto* i = dynamic_cast<ImageView*>(w)) readImageView(i, o);
    if (auto* t = dynamic_cast<Text*>(w)) readText(t, o);
    if (auto* t = dynamic_cast<TextAtlas*>(w)) readTextAtlas(t, o);
    if (auto* t = dynamic_cast<TextBMFont*>(w)) readTextBMFont(t, o);
    if (auto* l = dynamic_cast<LoadingBar*>(w)) readLoadingBar(l, o);
    if (auto* s = dynamic_cast<Slider*>(w)) readSlider(s, o);
    if (auto* t = dynamic_cast<TextField*>(w)) readTextField(t, o);
    if (auto* l = dynamic_cast<Layout*>(w)) readLayout(l, o);
    if (auto* s = dynamic_cast<ScrollView*>(w)) readScrollView(s, o);
    if (auto* l = dynamic_cast<ListView*>(w)) readListView(l, o);
    if (auto* p = dynamic_cast<PageView*>(w)) readPageView(p, o);
}

void addChildWidget(Widget* parent, Widget* child) {
    // A ListView takes each child as an item. A PageView takes a Layout child as a page. Every
    // other pairing is a plain child.
    if (auto* list = dynamic_cast<ListView*>(parent)) {
        list->pushBackCustomItem(child);
        return;
    }
    auto* pages = dynamic_cast<PageView*>(parent);
    auto* page = dynamic_cast<Layout*>(child);
    if (pages && page) {
        pages->addPage(page);
        return;
    }
    parent->addChild(child);
}

}  // namespace

GUIReader::GUIReader() {
    // Without an object factory, nothing is registered and the reader can make no widgets.
    cocos2d::ObjectFactory* factory = cocos2d::ObjectFactory::getInstance();
    if (!factory) return;
    // A custom reader registered under one of these names before keeps its entry.
    for (const WidgetClass& c : kWidgetClasses) {
        if (!factory->hasType(c.name)) factory->registerType({c.name, c.make});
    }
}

GUIReader* GUIReader::getInstance() {
    // With nothrow, a failed allocation leaves g_guiReader null, and the next call tries again.
    if (!g_guiReader) g_guiReader = new (std::nothrow) GUIReader();
    return g_guiReader;
}

GUIReader* GUIReader::current() { return g_guiReader; }

GUIReader::~GUIReader() {
    // The maps are emptied before anything is released. A callback object whose destructor calls
    // removeParseCallBack then finds no entry, so it is not released a second time.
    ParseObjectMap objects;
    objects.swap(_mapObject);
    _mapParseSelector.clear();
    for (auto& [name, object] : objects) {
        if (object) object->release();
    }
}

void GUIReader::destroyInstance() {
    if (!g_guiReader) return;
    GUIReader* reader = g_guiReader;
    // The global is cleared before the release, so code that runs while the reader is ending sees
    // current() as null.
    g_guiReader = nullptr;
    reader->release();
}

int GUIReader::getVersionInteger(const char* version) const {
    const std::string text = version ? version : "";
    if (text.size() < 7) return 0;
    // Parts beyond int are clamped and the sum wraps as an int does, without overflowing.
    long long parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (long long& part : parts) {
        const size_t dot = text.find('.', start);
        const std::string digits = text.substr(start, dot == std::string::npos ? dot : dot - start);
        part = std::clamp<long long>(std::strtoll(digits.c_str(), nullptr, 10), INT_MIN, INT_MAX);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return static_cast<int>(parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3]);
}

void GUIReader::storeFileDesignSize(const char* fileName, const cocos2d::Size& size) {
    // A null name is stored under the empty name.
    _fileDesignSizes[fileName ? fileName : ""] = size;
}

cocos2d::Size GUIReader::getFileDesignSize(const char* fileName) const {
    auto it = _fileDesignSizes.find(fileName ? fileName : "");
    // An unknown file answers a zero size.
    return it == _fileDesignSizes.end() ? cocos2d::Size() : it->second;
}

// The object is registered with the factory under classType, and the reader holds a reference to
// it for as long as it is the class's parse callback object.
void GUIReader::registerTypeAndCallBack(const std::string& classType,
                                        cocos2d::ObjectFactory::InstanceFunc ins,
                                        cocos2d::Ref* object, SEL_ParseEvent callBack) {
    if (cocos2d::ObjectFactory* factory = cocos2d::ObjectFactory::getInstance())
        factory->registerType({classType, std::move(ins), object});
    // Retaining the new object before releasing the one it replaces keeps a reader that registers
    // itself again alive. Its count goes up by one and then back down, so it never reaches zero.
    if (object) object->retain();
    cocos2d::Ref*& held = _mapObject[classType];
    cocos2d::Ref* replaced = held;
    held = object;
    _mapParseSelector[classType] = callBack;
    if (replaced) replaced->release();
}

void GUIReader::removeParseCallBack(const std::string& classType, cocos2d::Ref* object) {
    auto it = _mapObject.find(classType);
    // Nothing happens unless the entry still holds this object, so a reader that has been replaced
    // cannot remove its successor's callback.
    if (it == _mapObject.end() || it->second != object) return;
    _mapObject.erase(it);
    _mapParseSelector.erase(classType);
    if (object) object->release();
}

Widget* GUIReader::widgetFromBinaryFile(const char* fileName) {
    cocos2d::log("GUIReader: the flat-buffer widget file '%s' is not read",
                 fileName ? fileName : "");
    return nullptr;
}

Widget* GUIReader::widgetFromJsonFile(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    rapidjson::Document doc;
    // On success, readObjectFile also writes the file's folder into m_strFilePath.
    if (!jf::readObjectFile(name, &doc, &m_strFilePath)) {
        cocos2d::log("GUIReader: cannot read the widget file '%s'", name.c_str());
        return nullptr;
    }
    // A script called back while the file is read may end the reader: it lives until the read ends.
    retain();
    // The folder is copied because a nested read started during this one writes m_strFilePath
    // again.
    const std::string folder = m_strFilePath;
    Widget* root = readDocument(doc, name, folder);
    release();
    return root;
}

Widget* GUIReader::readDocument(const rapidjson::Document& doc, const std::string& name,
                                const std::string& folder) {
    // A design width or height that is missing or not positive falls back to the window size. The
    // size is stored under the file's name either way.
    cocos2d::Size design(jf::number(doc, "designWidth"), jf::number(doc, "designHeight"));
    if (design.width <= 0 || design.height <= 0) {
        cocos2d::log("GUIReader: the widget file '%s' has no design size", name.c_str());
        design = cocos2d::Director::getInstance()->getWinSize();
    }
    storeFileDesignSize(name.c_str(), design);

    const Json* tree = jf::member(doc, "widgetTree");
    Widget* root = tree ? widgetFromTree(*tree, 0, folder) : nullptr;
    if (!root) {
        cocos2d::log("GUIReader: the widget file '%s' has no widget tree", name.c_str());
        return nullptr;
    }
    // A root with no size of its own takes the design size.
    if (root->getContentSize().width == 0 && root->getContentSize().height == 0)
        root->setContentSize(design);
    // The file's actions act on the widgets of this tree, played by the file's name.
    if (const Json* actions = jf::member(doc, "animation"); actions && actions->IsObject())
        ActionManagerEx::getInstance()->initWithDictionary(name.c_str(), *actions, root);
    return root;
}

Widget* GUIReader::widgetFromTree(const Json& tree, int depth, const std::string& folder) {
    // The root is depth 0, so at most 129 levels are built. A non-object entry or one too deep
    // answers null without a log line, and its parent leaves it out.
    if (!tree.IsObject() || depth > kMaxDepth) return nullptr;
    const std::string classType = jf::text(tree, "classname");
    cocos2d::ObjectFactory* factory = cocos2d::ObjectFactory::getInstance();
    cocos2d::Ref* made = factory ? factory->createObject(canonicalClass(classType)) : nullptr;
    auto* widget = dynamic_cast<Widget*>(made);
    if (!widget) {
        cocos2d::log("GUIReader: no widget of class '%s'", classType.c_str());
        return nullptr;
    }
    // A custom class's create function may hand back a widget that is in a tree already, or one
    // of the widgets this read is building: dressed again, it would lose what its own entry gave
    // it, and it cannot be added where it was read.
    if (widget->getParent() ||
        std::find(g_building.begin(), g_building.end(), widget) != g_building.end()) {
        cocos2d::log("GUIReader: the widget made for class '%s' is in a tree already; left out",
                     classType.c_str());
        return nullptr;
    }
    // The widget stays on g_building while its options, custom properties and children are read,
    // including nested reads started by custom handlers. There is no return between here and the
    // pop.
    g_building.push_back(widget);
    static const Json kNoOptions(rapidjson::kObjectType);
    const Json* options = jf::member(tree, "options");
    // Missing or non-object options read as an empty object, so every key falls back.
    if (!options || !options->IsObject()) options = &kNoOptions;
    const OptionReader reader(*options, folder);
    readClassOptions(widget, reader);
    readWidget(widget, reader);
    // The custom callback is looked up under the class name as written in the file, not the name
    // canonicalClass gives.
    applyCustomProperties(classType, widget, *options);

    if (const Json* children = jf::member(tree, "children"); children && children->IsArray()) {
        for (const Json& child : children->GetArray()) {
            // A child that cannot be made is left out with its subtree; its siblings are still
            // read.
            if (Widget* made = widgetFromTree(child, depth + 1, folder))
                addChildWidget(widget, made);
        }
    }
    g_building.pop_back();
    return widget;
}

void GUIReader::applyCustomProperties(const std::string& classType, Widget* widget,
                                      const Json& options) {
    auto object = _mapObject.find(classType);
    auto callBack = _mapParseSelector.find(classType);
    // Both the object and its callback must be registered and non-null, otherwise the widget gets
    // no custom properties.
    if (object == _mapObject.end() || callBack == _mapParseSelector.end() || !object->second ||
        !callBack->second)
        return;
    rapidjson::Document custom;
    const Json* value = jf::member(options, "customProperty");
    // "customProperty" may be an object, or a string that holds JSON. A string that fails to
    // parse, or any other kind of value, reads as an empty object.
    if (value && value->IsString()) {
        value = cocos2d::parseJson(custom, value->GetString(), value->GetStringLength(),
                                   "the custom properties of " + classType)
                    ? &custom
                    : nullptr;
    }
    static const Json kNoOptions(rapidjson::kObjectType);
    if (!value || !value->IsObject()) value = &kNoOptions;
    // The handler may replace the class's reader: the call keeps this one alive while it runs.
    cocos2d::Ref* handler = object->second;
    handler->retain();
    (handler->*(callBack->second))(classType, widget, *value);
    handler->release();
}

}  // namespace cocostudio
