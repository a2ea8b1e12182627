// "cc.LabelBMFont" and "cc.LabelTTF", the older label classes, in the generated form with its
// departures: a function without a result returns nothing, and a failed read returns nothing and
// raises nothing (except "setBlendFunc" and the "create" functions).

#include <string>

#include "2d/LabelBMFont.h"
#include "2d/LabelTTF.h"
#include "2d/Sprite.h"
#include "bindings/deprecated/deprecated_support.h"
#include "bindings/support/class_registration.h"

namespace {

using bindings::argument_count;
using cocos2d::LabelBMFont;
using cocos2d::LabelTTF;
using cocos2d::TextHAlignment;
using cocos2d::TextVAlignment;

// Both type names carry the cc. prefix, while register_label places the short class names inside
// the cc module.
constexpr char kBMFont[] = "cc.LabelBMFont";
constexpr char kTTF[] = "cc.LabelTTF";

// The object and the argument count, raising the member wrong-count text unless the count is
// between `least` and `most`.
template <class T>
T* member(lua_State* L, const char* type, const char* lua_name, int least, int most = -1) {
    T* self = bindings::self_of<T>(L, type, lua_name);
    // The count leaves out self: arguments start at stack index 2, so argc 3 means values at
    // indexes 2 to 4.
    const int argc = argument_count(L);
    // A negative most means exactly least: member(L, t, n, 1) accepts one argument, member(L, t,
    // n, 2, 5) accepts two to five, and least is what goes to the error either way.
    if (argc < least || argc > (most < 0 ? least : most))
        bindings::wrong_count_member(L, lua_name, argc, least);
    return self;
}

// Script integers map straight onto the enum's underlying values.
TextHAlignment horizontal(int v) { return static_cast<TextHAlignment>(v); }
TextVAlignment vertical(int v) { return static_cast<TextVAlignment>(v); }

bool read_flag_or_true(lua_State* L, int index, bool* out, const char* fn) {
    // Compares the raw stack top, which includes self, so for disableShadow() the top is 1, index
    // 2 lies beyond it and the flag becomes true without a read.
    if (lua_gettop(L) < index) {
        *out = true;
        return true;
    }
    // A present value that fails to read returns false, and every caller then skips its engine
    // call.
    return luaval_to_boolean(L, index, out, fn);
}

// A setter of one value: a failed read sets nothing.
template <class T, class V, class Set>
int set_one(lua_State* L, const char* type, const char* lua_name,
            bool (*read)(lua_State*, int, V*, const char*), Set set) {
    // Exactly one argument is allowed; value starts default-constructed, so a failed read leaves
    // the label untouched and Lua gets no result.
    T* self = member<T>(L, type, lua_name, 1);
    V value{};
    if (read(L, 2, &value, lua_name)) set(self, value);
    return 0;
}

template <class T>
int make_new(lua_State* L, const char* type, const char* lua_name) {
    // Only the count is checked; no self is read from index 1.
    const int argc = argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, lua_name, argc, 0);
    T* label = new T();
    // The label is handed to the autorelease pool before it is pushed to Lua.
    label->autorelease();
    bindings::push_object<T>(L, type, label);
    return 1;
}

template <class T>
int set_blend_func(lua_State* L, const char* type, const char* lua_name, const char* c_name) {
    T* self = member<T>(L, type, lua_name, 1);
    cocos2d::BlendFunc blend;
    // A failed read here raises through invalid_arguments under the C name, unlike the silent
    // setters.
    if (!luaval_to_blendfunc(L, 2, &blend, lua_name)) return bindings::invalid_arguments(L, c_name);
    self->setBlendFunc(blend);
    return 0;
}

template <class T>
int get_blend_func(lua_State* L, const char* type, const char* lua_name) {
    bindings::push_shape(L, member<T>(L, type, lua_name, 0)->getBlendFunc());
    return 1;
}

template <class T>
int set_string(lua_State* L, const char* type, const char* lua_name) {
    T* self = member<T>(L, type, lua_name, 1);
    std::string text;
    // A failed read skips setString and still returns no result.
    if (luaval_to_std_string(L, 2, &text, lua_name)) self->setString(text);
    return 0;
}

template <class T>
int get_string(lua_State* L, const char* type, const char* lua_name) {
    bindings::push_string(L, member<T>(L, type, lua_name, 0)->getString());
    return 1;
}

// ---- LabelBMFont

LabelBMFont* bm(lua_State* L, const char* name, int least, int most = -1) {
    return member<LabelBMFont>(L, kBMFont, name, least, most);
}

int bmNew(lua_State* L) { return make_new<LabelBMFont>(L, kBMFont, "cc.LabelBMFont:new"); }
int bmSetLineBreakWithoutSpace(lua_State* L) {
    return set_one<LabelBMFont, bool>(
        L, kBMFont, "cc.LabelBMFont:setLineBreakWithoutSpace", luaval_to_boolean,
        [](LabelBMFont* self, bool v) { self->setLineBreakWithoutSpace(v); });
}
int bmGetBlendFunc(lua_State* L) {
    return get_blend_func<LabelBMFont>(L, kBMFont, "cc.LabelBMFont:getBlendFunc");
}
int bmIsOpacityModifyRGB(lua_State* L) {
    return bindings::return_boolean(
        L, bm(L, "cc.LabelBMFont:isOpacityModifyRGB", 0)->isOpacityModifyRGB());
}
int bmGetLetter(lua_State* L) {
    const char* fn = "cc.LabelBMFont:getLetter";
    LabelBMFont* self = bm(L, fn, 1);
    int index = 0;
    // On a failed index read the call ends with zero results instead of a sprite.
    if (!luaval_to_int32(L, 2, &index, fn)) return 0;
    return bindings::return_object<cocos2d::Sprite>(L, "cc.Sprite", self->getLetter(index));
}
int bmGetString(lua_State* L) {
    return get_string<LabelBMFont>(L, kBMFont, "cc.LabelBMFont:getString");
}
int bmSetBlendFunc(lua_State* L) {
    return set_blend_func<LabelBMFont>(L, kBMFont, "cc.LabelBMFont:setBlendFunc",
                                       "lua_cocos2dx_LabelBMFont_setBlendFunc");
}
int bmSetString(lua_State* L) {
    return set_string<LabelBMFont>(L, kBMFont, "cc.LabelBMFont:setString");
}

// (text, font file[, width[, alignment[, image offset]]]) from index 2; false on a failed read.
struct BMFontArgs {
    std::string text, file;
    // Width, alignment and offset keep these defaults when the script leaves them out.
    double width = 0;
    int alignment = 0;
    cocos2d::Vec2 offset = cocos2d::Vec2::ZERO;
};
// Reads stop at the first failure; argc 3 reads text, file and width, leaving alignment 0 and the
// zero offset, while argc 5 also reads the offset at index 6.
bool read_bmfont_args(lua_State* L, int argc, BMFontArgs* a, const char* fn) {
    return luaval_to_std_string(L, 2, &a->text, fn) && luaval_to_std_string(L, 3, &a->file, fn) &&
           (argc < 3 || luaval_to_number(L, 4, &a->width, fn)) &&
           (argc < 4 || luaval_to_int32(L, 5, &a->alignment, fn)) &&
           (argc < 5 || luaval_to_vec2(L, 6, &a->offset, fn));
}

int bmInitWithString(lua_State* L) {
    const char* fn = "cc.LabelBMFont:initWithString";
    // Takes two to five arguments; the count is read again below to pick which optional ones to
    // read.
    LabelBMFont* self = bm(L, fn, 2, 5);
    BMFontArgs a;
    if (!read_bmfont_args(L, argument_count(L), &a, fn)) return 0;
    // Width is narrowed to float and the alignment integer passes through horizontal before the
    // call.
    return bindings::return_boolean(
        L, self->initWithString(a.text, a.file, static_cast<float>(a.width),
                                horizontal(a.alignment), a.offset));
}
int bmSetOpacityModifyRGB(lua_State* L) {
    return set_one<LabelBMFont, bool>(
        L, kBMFont, "cc.LabelBMFont:setOpacityModifyRGB", luaval_to_boolean,
        [](LabelBMFont* self, bool v) { self->setOpacityModifyRGB(v); });
}
int bmGetFntFile(lua_State* L) {
    bindings::push_string(L, bm(L, "cc.LabelBMFont:getFntFile", 0)->getFntFile());
    return 1;
}
int bmSetFntFile(lua_State* L) {
    const char* fn = "cc.LabelBMFont:setFntFile";
    LabelBMFont* self = bm(L, fn, 1, 2);
    std::string file;
    cocos2d::Vec2 offset = cocos2d::Vec2::ZERO;
    // The offset is read only when a second argument is given, otherwise the zero offset goes to
    // setFntFile; a failure in either read skips the call.
    if (luaval_to_std_string(L, 2, &file, fn) &&
        (argument_count(L) < 2 || luaval_to_vec2(L, 3, &offset, fn)))
        self->setFntFile(file, offset);
    return 0;
}
int bmSetAlignment(lua_State* L) {
    return set_one<LabelBMFont, int>(
        L, kBMFont, "cc.LabelBMFont:setAlignment", luaval_to_int32,
        [](LabelBMFont* self, int v) { self->setAlignment(horizontal(v)); });
}
int bmSetWidth(lua_State* L) {
    // The script number is read as a double and narrowed to float for the engine.
    return set_one<LabelBMFont, double>(
        L, kBMFont, "cc.LabelBMFont:setWidth", luaval_to_number,
        [](LabelBMFont* self, double v) { self->setWidth(static_cast<float>(v)); });
}
int bmCreate(lua_State* L) {
    const char* fn = "cc.LabelBMFont:create";
    const int argc = argument_count(L);
    // With no arguments the default creator runs and no read is attempted.
    if (argc == 0) return bindings::return_object(L, kBMFont, LabelBMFont::create());
    BMFontArgs a;
    // Any count outside two to five, or a count in range whose read fails, falls through to the
    // wrong-count error: create("hi") with argc 1 lands there, as does create("hi", {}) when the
    // file read fails.
    if (argc >= 2 && argc <= 5 && read_bmfont_args(L, argc, &a, fn))
        return bindings::return_object(
            L, kBMFont,
            LabelBMFont::create(a.text, a.file, static_cast<float>(a.width),
                                horizontal(a.alignment), a.offset));
    return bindings::wrong_count_chain(L, fn, argc, 2);
}

// Lua method names map one to one onto the functions above; the same table also holds new and
// create.
const bindings::Function kBMFontFunctions[] = {
    {"new", bmNew},
    {"setLineBreakWithoutSpace", bmSetLineBreakWithoutSpace},
    {"getBlendFunc", bmGetBlendFunc},
    {"isOpacityModifyRGB", bmIsOpacityModifyRGB},
    {"getLetter", bmGetLetter},
    {"getString", bmGetString},
    {"setBlendFunc", bmSetBlendFunc},
    {"setString", bmSetString},
    {"initWithString", bmInitWithString},
    {"setOpacityModifyRGB", bmSetOpacityModifyRGB},
    {"getFntFile", bmGetFntFile},
    {"setFntFile", bmSetFntFile},
    {"setAlignment", bmSetAlignment},
    {"setWidth", bmSetWidth},
    {"create", bmCreate},
};

// ---- LabelTTF

LabelTTF* ttf(lua_State* L, const char* name, int least, int most = -1) {
    return member<LabelTTF>(L, kTTF, name, least, most);
}

int ttfNew(lua_State* L) { return make_new<LabelTTF>(L, kTTF, "cc.LabelTTF:new"); }
int ttfEnableShadow(lua_State* L) {
    const char* fn = "cc.LabelTTF:enableShadow";
    // Three or four arguments: offset, opacity and blur are required, and the fourth, update, sits
    // at index 5 and becomes true when omitted.
    LabelTTF* self = ttf(L, fn, 3, 4);
    cocos2d::Size offset;
    double opacity = 0, blur = 0;
    bool update = true;
    // Any failed read skips enableShadow entirely.
    if (luaval_to_size(L, 2, &offset, fn) && luaval_to_number(L, 3, &opacity, fn) &&
        luaval_to_number(L, 4, &blur, fn) && read_flag_or_true(L, 5, &update, fn))
        self->enableShadow(offset, static_cast<float>(opacity), static_cast<float>(blur), update);
    return 0;
}
int ttfSetDimensions(lua_State* L) {
    // The dimensions are read through luaval_to_size; a failure leaves the current ones unchanged.
    return set_one<LabelTTF, cocos2d::Size>(
        L, kTTF, "cc.LabelTTF:setDimensions", luaval_to_size,
        [](LabelTTF* self, const cocos2d::Size& v) { self->setDimensions(v); });
}
int ttfGetFontSize(lua_State* L) {
    return bindings::return_number(L, ttf(L, "cc.LabelTTF:getFontSize", 0)->getFontSize());
}
int ttfGetString(lua_State* L) { return get_string<LabelTTF>(L, kTTF, "cc.LabelTTF:getString"); }
int ttfSetFlippedY(lua_State* L) {
    return set_one<LabelTTF, bool>(L, kTTF, "cc.LabelTTF:setFlippedY", luaval_to_boolean,
                                   [](LabelTTF* self, bool v) { self->setFlippedY(v); });
}
int ttfSetFlippedX(lua_State* L) {
    return set_one<LabelTTF, bool>(L, kTTF, "cc.LabelTTF:setFlippedX", luaval_to_boolean,
                                   [](LabelTTF* self, bool v) { self->setFlippedX(v); });
}
// A failed definition read leaves the current text definition in place.
int ttfSetTextDefinition(lua_State* L) {
    return set_one<LabelTTF, cocos2d::FontDefinition>(
        L, kTTF, "cc.LabelTTF:setTextDefinition", luaval_to_fontdefinition,
        [](LabelTTF* self, const cocos2d::FontDefinition& v) { self->setTextDefinition(v); });
}
int ttfSetFontName(lua_State* L) {
    return set_one<LabelTTF, std::string>(
        L, kTTF, "cc.LabelTTF:setFontName", luaval_to_std_string,
        [](LabelTTF* self, const std::string& v) { self->setFontName(v); });
}
// The alignment enum goes out as its integer value.
int ttfGetHorizontalAlignment(lua_State* L) {
    return bindings::return_number(
        L, static_cast<int>(
               ttf(L, "cc.LabelTTF:getHorizontalAlignment", 0)->getHorizontalAlignment()));
}
int ttfInitWithStringAndTextDefinition(lua_State* L) {
    const char* fn = "cc.LabelTTF:initWithStringAndTextDefinition";
    // Exactly two arguments; either failed read ends the call with no result.
    LabelTTF* self = ttf(L, fn, 2);
    std::string text;
    cocos2d::FontDefinition definition;
    if (!luaval_to_std_string(L, 2, &text, fn) || !luaval_to_fontdefinition(L, 3, &definition, fn))
        return 0;
    // The engine's success flag returns as a Lua boolean.
    return bindings::return_boolean(L, self->initWithStringAndTextDefinition(text, definition));
}
int ttfSetString(lua_State* L) { return set_string<LabelTTF>(L, kTTF, "cc.LabelTTF:setString"); }

// (text, font name, font size[, dimensions[, horizontal[, vertical]]]) from index 2.
struct TTFArgs {
    std::string text, font;
    double size = 0;
    cocos2d::Size dimensions = cocos2d::Size::ZERO;
    // Both alignments start at 0; ttfCreate sets horizontal to 1 before reading.
    int horizontal = 0, vertical = 0;
};
// Text, font and size are required; argc 4 adds dimensions at index 5, argc 5 horizontal at 6,
// argc 6 vertical at 7.
bool read_ttf_args(lua_State* L, int argc, TTFArgs* a, const char* fn) {
    return luaval_to_std_string(L, 2, &a->text, fn) && luaval_to_std_string(L, 3, &a->font, fn) &&
           luaval_to_number(L, 4, &a->size, fn) &&
           (argc < 4 || luaval_to_size(L, 5, &a->dimensions, fn)) &&
           (argc < 5 || luaval_to_int32(L, 6, &a->horizontal, fn)) &&
           (argc < 6 || luaval_to_int32(L, 7, &a->vertical, fn));
}

// initWithString's horizontal default is left (0).
int ttfInitWithString(lua_State* L) {
    const char* fn = "cc.LabelTTF:initWithString";
    // Three to six arguments; a failed read returns no result rather than false.
    LabelTTF* self = ttf(L, fn, 3, 6);
    TTFArgs a;
    if (!read_ttf_args(L, argument_count(L), &a, fn)) return 0;
    return bindings::return_boolean(
        L, self->initWithString(a.text, a.font, static_cast<float>(a.size), a.dimensions,
                                horizontal(a.horizontal), vertical(a.vertical)));
}
int ttfSetFontFillColor(lua_State* L) {
    const char* fn = "cc.LabelTTF:setFontFillColor";
    // One or two arguments; update at index 3 becomes true when omitted.
    LabelTTF* self = ttf(L, fn, 1, 2);
    cocos2d::Color3B color;
    bool update = true;
    if (luaval_to_color3b(L, 2, &color, fn) && read_flag_or_true(L, 3, &update, fn))
        self->setFontFillColor(color, update);
    return 0;
}
int ttfGetBlendFunc(lua_State* L) {
    return get_blend_func<LabelTTF>(L, kTTF, "cc.LabelTTF:getBlendFunc");
}
int ttfEnableStroke(lua_State* L) {
    const char* fn = "cc.LabelTTF:enableStroke";
    // Two or three arguments: colour, stroke size and the optional update flag at index 4.
    LabelTTF* self = ttf(L, fn, 2, 3);
    cocos2d::Color3B color;
    double size = 0;
    bool update = true;
    if (luaval_to_color3b(L, 2, &color, fn) && luaval_to_number(L, 3, &size, fn) &&
        read_flag_or_true(L, 4, &update, fn))
        self->enableStroke(color, static_cast<float>(size), update);
    return 0;
}
int ttfGetDimensions(lua_State* L) {
    // Dimensions go out through push_shape like the blend function.
    bindings::push_shape(L, ttf(L, "cc.LabelTTF:getDimensions", 0)->getDimensions());
    return 1;
}
int ttfSetVerticalAlignment(lua_State* L) {
    return set_one<LabelTTF, int>(
        L, kTTF, "cc.LabelTTF:setVerticalAlignment", luaval_to_int32,
        [](LabelTTF* self, int v) { self->setVerticalAlignment(vertical(v)); });
}
int ttfSetFontSize(lua_State* L) {
    return set_one<LabelTTF, double>(
        L, kTTF, "cc.LabelTTF:setFontSize", luaval_to_number,
        [](LabelTTF* self, double v) { self->setFontSize(static_cast<float>(v)); });
}
int ttfGetVerticalAlignment(lua_State* L) {
    return bindings::return_number(
        L, static_cast<int>(ttf(L, "cc.LabelTTF:getVerticalAlignment", 0)->getVerticalAlignment()));
}
int ttfGetTextDefinition(lua_State* L) {
    // The font definition is converted into a Lua value by fontdefinition_to_luaval, one result.
    fontdefinition_to_luaval(L, ttf(L, "cc.LabelTTF:getTextDefinition", 0)->getTextDefinition());
    return 1;
}
int ttfSetBlendFunc(lua_State* L) {
    return set_blend_func<LabelTTF>(L, kTTF, "cc.LabelTTF:setBlendFunc",
                                    "lua_cocos2dx_LabelTTF_setBlendFunc");
}
int ttfGetFontName(lua_State* L) {
    bindings::push_string(L, ttf(L, "cc.LabelTTF:getFontName", 0)->getFontName());
    return 1;
}
int ttfSetHorizontalAlignment(lua_State* L) {
    return set_one<LabelTTF, int>(
        L, kTTF, "cc.LabelTTF:setHorizontalAlignment", luaval_to_int32,
        [](LabelTTF* self, int v) { self->setHorizontalAlignment(horizontal(v)); });
}
int ttfDisableShadow(lua_State* L) {
    const char* fn = "cc.LabelTTF:disableShadow";
    // Zero or one argument; with none, update is true and disableShadow still runs.
    LabelTTF* self = ttf(L, fn, 0, 1);
    bool update = true;
    if (read_flag_or_true(L, 2, &update, fn)) self->disableShadow(update);
    return 0;
}
int ttfDisableStroke(lua_State* L) {
    const char* fn = "cc.LabelTTF:disableStroke";
    // Same optional flag as disableShadow.
    LabelTTF* self = ttf(L, fn, 0, 1);
    bool update = true;
    if (read_flag_or_true(L, 2, &update, fn)) self->disableStroke(update);
    return 0;
}
// create's horizontal default is centred (1).
int ttfCreate(lua_State* L) {
    const char* fn = "cc.LabelTTF:create";
    const int argc = argument_count(L);
    // No arguments use the default creator, which ignores the horizontal default below.
    if (argc == 0) return bindings::return_object(L, kTTF, LabelTTF::create());
    TTFArgs a;
    // Set before the read so it survives when fewer than five arguments are given: create("a",
    // "Arial", 12) gets horizontal 1, vertical 0 and zero dimensions.
    a.horizontal = 1;
    if (argc >= 3 && argc <= 6 && read_ttf_args(L, argc, &a, fn))
        return bindings::return_object(
            L, kTTF,
            LabelTTF::create(a.text, a.font, static_cast<float>(a.size), a.dimensions,
                             horizontal(a.horizontal), vertical(a.vertical)));
    // Reached for counts outside three to six and for any failed read; three goes to the error as
    // the expected count.
    return bindings::wrong_count_chain(L, fn, argc, 3);
}
int ttfCreateWithFontDefinition(lua_State* L) {
    const char* fn = "cc.LabelTTF:createWithFontDefinition";
    const int argc = argument_count(L);
    // A count other than two raises the static-form error; after that, a failed read returns no
    // result instead of raising.
    if (argc != 2) return bindings::wrong_count_static(L, fn, argc, 2);
    std::string text;
    cocos2d::FontDefinition definition;
    if (!luaval_to_std_string(L, 2, &text, fn) || !luaval_to_fontdefinition(L, 3, &definition, fn))
        return 0;
    // Text and definition go straight to createWithFontDefinition, whose result is pushed typed as
    // cc.LabelTTF.
    return bindings::return_object(L, kTTF, LabelTTF::createWithFontDefinition(text, definition));
}

const bindings::Function kTTFFunctions[] = {
    {"new", ttfNew},
    {"enableShadow", ttfEnableShadow},
    {"setDimensions", ttfSetDimensions},
    {"getFontSize", ttfGetFontSize},
    {"getString", ttfGetString},
    {"setFlippedY", ttfSetFlippedY},
    {"setFlippedX", ttfSetFlippedX},
    {"setTextDefinition", ttfSetTextDefinition},
    {"setFontName", ttfSetFontName},
    {"getHorizontalAlignment", ttfGetHorizontalAlignment},
    {"initWithStringAndTextDefinition", ttfInitWithStringAndTextDefinition},
    {"setString", ttfSetString},
    {"initWithString", ttfInitWithString},
    {"setFontFillColor", ttfSetFontFillColor},
    {"getBlendFunc", ttfGetBlendFunc},
    {"enableStroke", ttfEnableStroke},
    {"getDimensions", ttfGetDimensions},
    {"setVerticalAlignment", ttfSetVerticalAlignment},
    {"setFontSize", ttfSetFontSize},
    {"getVerticalAlignment", ttfGetVerticalAlignment},
    {"getTextDefinition", ttfGetTextDefinition},
    {"setBlendFunc", ttfSetBlendFunc},
    {"getFontName", ttfGetFontName},
    {"setHorizontalAlignment", ttfSetHorizontalAlignment},
    {"disableShadow", ttfDisableShadow},
    {"disableStroke", ttfDisableStroke},
    {"create", ttfCreate},
    {"createWithFontDefinition", ttfCreateWithFontDefinition},
};

// Declares the class in table "cc" with its two type rows.
template <class T, std::size_t N>
int register_label(lua_State* L, const char* class_name, const char* type,
                   const bindings::Function (&functions)[N]) {
    // The type is declared before the class is built, and the class is added between entering and
    // leaving the cc module, so scripts reach it as cc.LabelBMFont or cc.LabelTTF, based on
    // cc.Node.
    tolua_declare_type(L, type);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    // The lambda captures functions by reference and installs each entry on the new class.
    bindings::add_class(L, class_name, type, "cc.Node", nullptr,
                        [&](lua_State* S) { bindings::add_functions(S, functions); });
    tolua_leave_module(L);
    // The rows tie T's run-time type to both the short name and the prefixed one.
    bindings::add_type_rows(typeid(T), class_name, type);
    return 1;
}

}  // namespace

// Registers LabelBMFont under its short name in cc with its fifteen functions.
int lua_cocos2dx_deprecated_LabelBMFont_register(lua_State* L) {
    return register_label<LabelBMFont>(L, "LabelBMFont", kBMFont, kBMFontFunctions);
}

// Same for LabelTTF, with its twenty-eight functions.
int lua_cocos2dx_deprecated_LabelTTF_register(lua_State* L) {
    return register_label<LabelTTF>(L, "LabelTTF", kTTF, kTTFFunctions);
}
