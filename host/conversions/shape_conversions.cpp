// Engine value shapes as plain Lua tables with fixed keys.

#include <algorithm>
#include <initializer_list>
#include <new>
#include <vector>

#include "host/conversions/LuaBasicConversions.h"
#include "host/conversions/conversion_support.h"
#include "host/conversions/tolua_checks.h"

#include "base/NumberTruncation.h"
#include "physics/PhysicsShape.h"

using namespace cocos2d;
using namespace host::conversions;

namespace {

// The reader's entry test: a state, an output and a table at the index.
bool is_shape_argument(lua_State* L, int lo, const void* out) {
    // Null state or output pointers fail before the stack is touched, so a caller gets false and
    // its output is left as it was.
    return L && out && passes_table_check(L, lo);
}

// t[key] as a number: nil, and anything that is no number or numeric string, read as 0.
double field_number(lua_State* L, int table, const char* key) {
    push_field(L, table, key);
    // lua_tonumber also converts numeric strings, so "2.5" reads as 2.5 while "abc", a table or
    // nil read as 0; the pop keeps the stack at the height it had on entry.
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

float field_float(lua_State* L, int table, const char* key) {
    // The double result is narrowed for the engine's float members.
    return narrowToFloat(field_number(L, table, key));
}

GLubyte field_byte(lua_State* L, int table, const char* key) {
    // The number is truncated to a 32-bit int before it is cut down to the byte channel type.
    return lowBits8(truncateToInt32(field_number(L, table, key)));
}

GLenum field_enum(lua_State* L, int table, const char* key) {
    // Going through a 64-bit truncation first lets values above the int32 range reach the 32-bit
    // enum type.
    return lowBits32(truncateToInt64(field_number(L, table, key)));
}

// t[key] as an integer when it passes the number test, else `def`.
int field_int(lua_State* L, int table, const char* key, int def = 0) {
    return keeping_top(L, [&] {
        push_field(L, table, key);
        // lua_isnumber accepts numeric strings too, so "12" gives 12 while "abc", nil or a table
        // gives def.
        return lua_isnumber(L, -1) ? truncateToInt32(lua_tonumber(L, -1)) : def;
    });
}

unsigned int field_unsigned(lua_State* L, int table, const char* key) {
    return keeping_top(L, [&] {
        push_field(L, table, key);
        // Same number test as field_int, with 0 as the fallback and a 64-bit truncation before the
        // cut to 32 bits.
        return lua_isnumber(L, -1) ? lowBits32(truncateToInt64(lua_tonumber(L, -1))) : 0u;
    });
}

// t[key] as a text (string or number), else `def`.
std::string field_text(lua_State* L, int table, const char* key,
                       const std::string& def = std::string()) {
    return keeping_top(L, [&] {
        push_field(L, table, key);
        const int type = lua_type(L, -1);
        // A number is turned into text by text_at, so 7 becomes "7"; booleans, tables and nil give
        // def.
        return (type == LUA_TSTRING || type == LUA_TNUMBER) ? text_at(L, -1) : def;
    });
}

bool field_is_nil(lua_State* L, int table, const char* key) {
    return keeping_top(L, [&] {
        push_field(L, table, key);
        // This tells a missing key from one holding a value; a field set to false is not nil.
        return lua_isnil(L, -1) != 0;
    });
}

// Runs read(L, fieldIndex, out) on t[key] when the field is not nil.
template <class T, class Reader>
void read_nested(lua_State* L, int table, const char* key, T* out, Reader read) {
    keeping_top(L, [&] {
        push_field(L, table, key);
        // The nested reader gets the field's absolute index and an empty function name; its result
        // is ignored, so a field of the wrong kind leaves *out as it was (fontFillColor = 5 keeps
        // the white default).
        if (!lua_isnil(L, -1)) read(L, lua_gettop(L), out, "");
    });
}

// Converting to double at construction lets one initializer list mix float, byte and enum members.
struct NumberField {
    template <class T>
    NumberField(const char* k, T v) : key(k), value(static_cast<double>(v)) {}
    const char* key;
    double value;
};

// Pushes a new table of number fields, set raw in the order given (nothing for a null state).
void push_number_table(lua_State* L, std::initializer_list<NumberField> fields) {
    if (!L) return;
    // Only the hash part is preallocated, sized to the field count; the array part stays empty.
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const NumberField& f : fields) set_number_field(L, f.key, f.value);
}

// The value is pushed first, then set_top_field stores it under key.
template <class Push, class T>
void set_nested_field(lua_State* L, const char* key, Push push, const T& value) {
    push(L, value);
    set_top_field(L, key);
}

}  // namespace

// ---- readers ----

bool luaval_to_vec2(lua_State* L, int lo, Vec2* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    // Field reads push values, so a relative index such as -1 would point at the pushed field; the
    // absolute index stays on the table.
    lo = absolute_index(L, lo);
    // Missing keys read as 0, so {} gives (0, 0) and still returns true.
    outValue->x = field_float(L, lo, "x");
    outValue->y = field_float(L, lo, "y");
    return true;
}

bool luaval_to_vec3(lua_State* L, int lo, Vec3* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // C++ leaves the order of these argument reads unspecified; each read pops what it pushes, so
    // the order has no effect.
    outValue->set(field_float(L, lo, "x"), field_float(L, lo, "y"), field_float(L, lo, "z"));
    return true;
}

bool luaval_to_vec4(lua_State* L, int lo, Vec4* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    outValue->set(field_float(L, lo, "x"), field_float(L, lo, "y"), field_float(L, lo, "z"),
                  field_float(L, lo, "w"));
    return true;
}

bool luaval_to_quaternion(lua_State* L, int lo, Quaternion* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    *outValue = Quaternion(field_float(L, lo, "x"), field_float(L, lo, "y"),
                           field_float(L, lo, "z"), field_float(L, lo, "w"));
    return true;
}

bool luaval_to_size(lua_State* L, int lo, Size* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // Size reads width and height, not x and y.
    outValue->setSize(field_float(L, lo, "width"), field_float(L, lo, "height"));
    return true;
}

bool luaval_to_rect(lua_State* L, int lo, Rect* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // A flat table: origin from x and y, size from width and height, with no nested origin or size
    // tables.
    outValue->setRect(field_float(L, lo, "x"), field_float(L, lo, "y"), field_float(L, lo, "width"),
                      field_float(L, lo, "height"));
    return true;
}

bool luaval_to_color3b(lua_State* L, int lo, Color3B* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    *outValue = Color3B(field_byte(L, lo, "r"), field_byte(L, lo, "g"), field_byte(L, lo, "b"));
    return true;
}

bool luaval_to_color4b(lua_State* L, int lo, Color4B* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    *outValue = Color4B(field_byte(L, lo, "r"), field_byte(L, lo, "g"), field_byte(L, lo, "b"),
                        field_byte(L, lo, "a"));
    return true;
}

bool luaval_to_color4f(lua_State* L, int lo, Color4F* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    *outValue = Color4F(field_float(L, lo, "r"), field_float(L, lo, "g"), field_float(L, lo, "b"),
                        field_float(L, lo, "a"));
    return true;
}

bool luaval_to_blendfunc(lua_State* L, int lo, BlendFunc* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    outValue->src = field_enum(L, lo, "src");
    outValue->dst = field_enum(L, lo, "dst");
    return true;
}

bool luaval_to_affinetransform(lua_State* L, int lo, AffineTransform* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // Every field is required; the fields before the first missing one stay written.
    struct Field {
        const char* key;
        float AffineTransform::*member;
    };
    // Pointers to members let one loop write each of the six entries in a fixed order.
    static constexpr Field fields[] = {{"a", &AffineTransform::a},   {"b", &AffineTransform::b},
                                       {"c", &AffineTransform::c},   {"d", &AffineTransform::d},
                                       {"tx", &AffineTransform::tx}, {"ty", &AffineTransform::ty}};
    for (const Field& f : fields) {
        // The nil test comes before each read, so { a = 1, b = 2 } writes a and b, stops at c and
        // returns false with c through ty unchanged.
        if (field_is_nil(L, lo, f.key)) return false;
        outValue->*f.member = field_float(L, lo, f.key);
    }
    return true;
}

bool luaval_to_physics_material(lua_State* L, int lo, PhysicsMaterial* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    *outValue = PhysicsMaterial(field_float(L, lo, "density"), field_float(L, lo, "restitution"),
                                field_float(L, lo, "friction"));
    return true;
}

bool luaval_to_uniform(lua_State* L, int lo, Uniform* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // Location and size fall back to 0 when missing or not numeric.
    outValue->location = field_int(L, lo, "location");
    outValue->size = field_int(L, lo, "size");
    outValue->type = field_unsigned(L, lo, "type");
    // A numeric name becomes its text; any other non-string gives an empty name.
    outValue->name = field_text(L, lo, "name");
    return true;
}

bool luaval_to_vertexattrib(lua_State* L, int lo, VertexAttrib* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // The unsigned fields go through the 64-bit path with 0 as the fallback.
    outValue->index = field_unsigned(L, lo, "index");
    outValue->size = field_int(L, lo, "size");
    outValue->type = field_unsigned(L, lo, "type");
    outValue->name = field_text(L, lo, "name");
    return true;
}

bool luaval_to_meshvertexattrib(lua_State* L, int lo, MeshVertexAttrib* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // vertexAttrib and attribSizeBytes below go through the enum path and are cast back to int.
    outValue->size = truncateToInt32(field_number(L, lo, "size"));
    outValue->type = field_enum(L, lo, "type");
    outValue->vertexAttrib = static_cast<int>(field_enum(L, lo, "vertexAttrib"));
    outValue->attribSizeBytes = static_cast<int>(field_enum(L, lo, "attribSizeBytes"));
    return true;
}

bool luaval_to_ttfconfig(lua_State* L, int lo, TTFConfig* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    outValue->fontFilePath = field_text(L, lo, "fontFilePath");
    outValue->fontSize = field_int(L, lo, "fontSize");
    // Glyphs is the one field here whose fallback is 1 rather than 0 when missing or not a number.
    outValue->glyphs = static_cast<GlyphCollection>(field_int(L, lo, "glyphs", 1));
    // The configuration keeps its own copy of the glyph text.
    outValue->setCustomGlyphs(field_text(L, lo, "customGlyphs").c_str());
    outValue->distanceFieldEnabled = keeping_top(L, [&] {
        push_field(L, lo, "distanceFieldEnabled");
        // Only a real boolean true enables it; 1 or "true" read as false.
        return lua_isboolean(L, -1) && lua_toboolean(L, -1);
    });
    outValue->outlineSize = field_int(L, lo, "outlineSize");
    return true;
}

bool luaval_to_fontdefinition(lua_State* L, int lo, FontDefinition* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    FontDefinition& def = *outValue;
    // Shadow and stroke start disabled and the fill colour starts white, so a table without those
    // keys yields those settings.
    def._shadow._shadowEnabled = false;
    def._stroke._strokeEnabled = false;
    def._fontFillColor = Color3B::WHITE;

    def._fontName =
        field_is_nil(L, lo, "fontName") ? std::string("Arial") : field_text(L, lo, "fontName");
    def._fontSize =
        field_is_nil(L, lo, "fontSize") ? 32 : truncateToInt32(field_number(L, lo, "fontSize"));
    def._alignment =
        static_cast<TextHAlignment>(truncateToInt32(field_number(L, lo, "fontAlignmentH")));
    def._vertAlignment =
        static_cast<TextVAlignment>(truncateToInt32(field_number(L, lo, "fontAlignmentV")));
    read_nested(L, lo, "fontFillColor", &def._fontFillColor, luaval_to_color3b);
    read_nested(L, lo, "fontDimensions", &def._dimensions, luaval_to_size);

    if (!field_is_nil(L, lo, "shadowEnabled")) {
        // When the flag turns out true, offset (5, 5), blur 1 and opacity 1 are set first so that
        // explicit keys read below override them; those keys are still read when the flag is
        // false.
        read_nested(L, lo, "shadowEnabled", &def._shadow._shadowEnabled, luaval_to_boolean);
        if (def._shadow._shadowEnabled) {
            def._shadow._shadowOffset = Size(5, 5);
            def._shadow._shadowBlur = 1;
            def._shadow._shadowOpacity = 1;
        }
        read_nested(L, lo, "shadowOffset", &def._shadow._shadowOffset, luaval_to_size);
        if (!field_is_nil(L, lo, "shadowBlur"))
            def._shadow._shadowBlur = field_float(L, lo, "shadowBlur");
        if (!field_is_nil(L, lo, "shadowOpacity"))
            def._shadow._shadowOpacity = field_float(L, lo, "shadowOpacity");
    }

    if (!field_is_nil(L, lo, "strokeEnabled")) {
        read_nested(L, lo, "strokeEnabled", &def._stroke._strokeEnabled, luaval_to_boolean);
        // Stroke colour and size are read only when the stroke is enabled, over the defaults of
        // blue and size 1.
        if (def._stroke._strokeEnabled) {
            def._stroke._strokeSize = 1;
            def._stroke._strokeColor = Color3B::BLUE;
            read_nested(L, lo, "strokeColor", &def._stroke._strokeColor, luaval_to_color3b);
            if (!field_is_nil(L, lo, "strokeSize"))
                def._stroke._strokeSize = field_float(L, lo, "strokeSize");
        }
    }
    return true;
}

bool luaval_to_mat4(lua_State* L, int lo, Mat4* outValue, const char*) {
    if (!is_shape_argument(L, lo, outValue)) return false;
    lo = absolute_index(L, lo);
    // Exactly 16 entries are required; any other length returns false with the matrix unchanged.
    if (table_length(L, lo) != 16) return false;
    for (int i = 1; i <= 16; ++i) {
        push_element(L, lo, i);
        // t[1..16] fill m[0..15] in order; non-numeric entries become 0.
        outValue->m[i - 1] = lua_isnumber(L, -1) ? narrowToFloat(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool luaval_to_array_of_vec2(lua_State* L, int lo, Vec2** points, int* numPoints, const char*) {
    // Both output pointers are checked as well, since this reader writes two outputs.
    if (!L || !points || !numPoints || !passes_table_check(L, lo)) return false;
    lo = absolute_index(L, lo);
    const int n = table_length(L, lo);
    // An empty table succeeds but leaves *points and *numPoints as they were.
    if (n == 0) return true;
    // The points are read before the array is sized: #t of a sparse table can be far beyond the
    // entries it holds, and each point must be there.
    std::vector<Vec2> read;
    for (int i = 1; i <= n; ++i) {
        push_element(L, lo, i);
        // The first non-table element fails the read before anything is allocated, so both outputs
        // stay unchanged.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        // emplace_back returns a reference to the new default point, which luaval_to_vec2 fills; a
        // point missing x or y gets 0 there.
        luaval_to_vec2(L, lua_gettop(L), &read.emplace_back(), "");
        lua_pop(L, 1);
    }
    // The nothrow form turns allocation failure into false instead of an exception; the new[]
    // array is handed to the caller and nothing here frees it.
    Vec2* array = new (std::nothrow) Vec2[read.size()];
    if (!array) return false;
    std::copy(read.begin(), read.end(), array);
    *points = array;
    *numPoints = n;
    return true;
}

// ---- writers ----

void vec2_to_luaval(lua_State* L, const Vec2& vec2) {
    // The writers use the same keys as the readers, so a written table reads back to the same
    // value.
    push_number_table(L, {{"x", vec2.x}, {"y", vec2.y}});
}

void vec3_to_luaval(lua_State* L, const Vec3& vec3) {
    push_number_table(L, {{"x", vec3.x}, {"y", vec3.y}, {"z", vec3.z}});
}

void vec4_to_luaval(lua_State* L, const Vec4& vec4) {
    push_number_table(L, {{"x", vec4.x}, {"y", vec4.y}, {"z", vec4.z}, {"w", vec4.w}});
}

void quaternion_to_luaval(lua_State* L, const Quaternion& q) {
    push_number_table(L, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}

void size_to_luaval(lua_State* L, const Size& sz) {
    push_number_table(L, {{"width", sz.width}, {"height", sz.height}});
}

void rect_to_luaval(lua_State* L, const Rect& rt) {
    push_number_table(L, {{"x", rt.origin.x},
                          {"y", rt.origin.y},
                          {"width", rt.size.width},
                          {"height", rt.size.height}});
}

void color3b_to_luaval(lua_State* L, const Color3B& cc) {
    // Byte channels are pushed as numbers 0..255.
    push_number_table(L, {{"r", cc.r}, {"g", cc.g}, {"b", cc.b}});
}

void color4b_to_luaval(lua_State* L, const Color4B& cc) {
    push_number_table(L, {{"r", cc.r}, {"g", cc.g}, {"b", cc.b}, {"a", cc.a}});
}

void color4f_to_luaval(lua_State* L, const Color4F& cc) {
    push_number_table(L, {{"r", cc.r}, {"g", cc.g}, {"b", cc.b}, {"a", cc.a}});
}

void blendfunc_to_luaval(lua_State* L, const BlendFunc& func) {
    // Blend factors go out as plain numbers.
    push_number_table(L, {{"src", func.src}, {"dst", func.dst}});
}

void affinetransform_to_luaval(lua_State* L, const AffineTransform& t) {
    push_number_table(L,
                      {{"a", t.a}, {"b", t.b}, {"c", t.c}, {"d", t.d}, {"tx", t.tx}, {"ty", t.ty}});
}

void physics_material_to_luaval(lua_State* L, const PhysicsMaterial& pm) {
    push_number_table(
        L, {{"density", pm.density}, {"restitution", pm.restitution}, {"friction", pm.friction}});
}

void uniform_to_luaval(lua_State* L, const Uniform& uniform) {
    if (!L) return;
    // Four hash slots for the four fields written below.
    lua_createtable(L, 0, 4);
    set_number_field(L, "location", uniform.location);
    set_number_field(L, "size", uniform.size);
    set_number_field(L, "type", uniform.type);
    set_text_field(L, "name", uniform.name);
}

void vertexattrib_to_luaval(lua_State* L, const VertexAttrib& verAttrib) {
    if (!L) return;
    lua_createtable(L, 0, 4);
    set_number_field(L, "index", verAttrib.index);
    set_number_field(L, "size", verAttrib.size);
    set_number_field(L, "type", verAttrib.type);
    set_text_field(L, "name", verAttrib.name);
}

void meshvertexattrib_to_luaval(lua_State* L, const MeshVertexAttrib& inValue) {
    push_number_table(L, {{"size", inValue.size},
                          {"type", inValue.type},
                          {"vertexAttrib", inValue.vertexAttrib},
                          {"attribSizeBytes", inValue.attribSizeBytes}});
}

void ttfconfig_to_luaval(lua_State* L, const TTFConfig& config) {
    if (!L) return;
    lua_createtable(L, 0, 6);
    set_text_field(L, "fontFilePath", config.fontFilePath);
    set_number_field(L, "fontSize", config.fontSize);
    set_number_field(L, "glyphs", static_cast<int>(config.glyphs));
    // A null customGlyphs pointer is written as an empty string.
    set_text_field(L, "customGlyphs", config.customGlyphs ? config.customGlyphs : "");
    set_bool_field(L, "distanceFieldEnabled", config.distanceFieldEnabled);
    set_number_field(L, "outlineSize", config.outlineSize);
}

void fontdefinition_to_luaval(lua_State* L, const FontDefinition& def) {
    if (!L) return;
    // Thirteen hash slots for the thirteen fields written below.
    lua_createtable(L, 0, 13);
    set_text_field(L, "fontName", def._fontName);
    set_number_field(L, "fontSize", def._fontSize);
    set_number_field(L, "fontAlignmentH", static_cast<int>(def._alignment));
    set_number_field(L, "fontAlignmentV", static_cast<int>(def._vertAlignment));
    // Colour and dimensions are nested tables, the shape the reader's read_nested calls expect.
    set_nested_field(L, "fontFillColor", color3b_to_luaval, def._fontFillColor);
    set_nested_field(L, "fontDimensions", size_to_luaval, def._dimensions);
    // Every shadow and stroke field is written even when disabled; read back with the flag false,
    // the reader skips its shadow defaults but still takes shadowOffset, blur and opacity.
    set_bool_field(L, "shadowEnabled", def._shadow._shadowEnabled);
    set_nested_field(L, "shadowOffset", size_to_luaval, def._shadow._shadowOffset);
    set_number_field(L, "shadowBlur", def._shadow._shadowBlur);
    set_number_field(L, "shadowOpacity", def._shadow._shadowOpacity);
    set_bool_field(L, "strokeEnabled", def._stroke._strokeEnabled);
    set_nested_field(L, "strokeColor", color3b_to_luaval, def._stroke._strokeColor);
    set_number_field(L, "strokeSize", def._stroke._strokeSize);
}

void mat4_to_luaval(lua_State* L, const Mat4& mat) {
    if (!L) return;
    // Array part only: m[0..15] go to t[1..16], the layout the reader requires.
    lua_createtable(L, 16, 0);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, mat.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void vec2_array_to_luaval(lua_State* L, const Vec2* points, int count) {
    if (!L) return;
    // A null array or a negative count still pushes an empty table, so a non-null state always
    // gets exactly one new value.
    if (!points || count < 0) count = 0;
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        // Each point is pushed as a nested {x, y} table at -1, so the array table sits at -2 for
        // the raw set.
        vec2_to_luaval(L, points[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void physics_contactdata_to_luaval(lua_State* L, const PhysicsContactData* data) {
    if (!L) return;
    // A null record pushes nil, so the caller still finds one new value on the stack.
    if (!data) {
        lua_pushnil(L);
        return;
    }
    // A count outside 0..POINT_MAX never reads past the point array.
    const int count = std::clamp(data->count, 0, PhysicsContactData::POINT_MAX);
    lua_createtable(L, 0, 3);
    vec2_array_to_luaval(L, data->points, count);
    set_top_field(L, "points");
    set_nested_field(L, "normal", vec2_to_luaval, data->normal);
    // The limit is written too, beside the points it bounds.
    set_number_field(L, "POINT_MAX", PhysicsContactData::POINT_MAX);
}

void physics_raycastinfo_to_luaval(lua_State* L, const PhysicsRayCastInfo& info) {
    if (!L) return;
    lua_createtable(L, 0, 6);
    // The shape object is pushed before set_top_field stores it under "shape".
    object_to_luaval<PhysicsShape>(L, "cc.PhysicsShape", info.shape);
    set_top_field(L, "shape");
    set_nested_field(L, "start", vec2_to_luaval, info.start);
    // The end point is stored under the key "ended".
    set_nested_field(L, "ended", vec2_to_luaval, info.end);
    set_nested_field(L, "contact", vec2_to_luaval, info.contact);
    set_nested_field(L, "normal", vec2_to_luaval, info.normal);
    set_number_field(L, "fraction", info.fraction);
}
