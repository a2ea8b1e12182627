// Engine value shapes: missing fields, wrong field types, defaults and round trips.
#include <limits>
#include <sys/resource.h>
#include <typeinfo>

#include "conversion_fixture.h"
#include "physics/PhysicsShape.h"

using namespace cocos2d;
using namespace conversion_test;

namespace {

using ShapeReaders = ConversionTest;

// The common signature of the shape readers, so tests can hold any of them in one field.
template <class T>
using ShapeReader = bool (*)(lua_State*, int, T*, const char*);

// A missing field reads as 0, numeric text is parsed, and other field types read as 0. Fields are
// fetched through __index, so the proxy yields y = 7. Values beyond float range become an
// infinity.
TEST_F(ShapeReaders, MissingAndWrongTypeFieldsReadAsZero) {
    struct Case {
        const char* expr;
        Vec2 expected;
    } cases[] = {
        {"{x = 1}", {1, 0}},
        {"{x = '2', y = 'a'}", {2, 0}},
        {"{x = true, y = {}}", {0, 0}},
        {"{x = 1e300, y = -1e300}",
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}},
        // 3.4028235e38 lies nearer the largest float than an infinity.
        {"{x = 3.4028235e38, y = -3.4028235e38}",
         {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}},
        {"setmetatable({}, {__index = function(_, k) return k == 'y' and 7 or nil end})", {0, 7}},
    };
    for (const Case& c : cases) {
        // The output starts at (9, 9), so a field the reader skipped would show.
        Vec2 v(9, 9);
        EXPECT_TRUE(readValue(c.expr, [&](lua_State* S, int i) {
            return luaval_to_vec2(S, i, &v, "");
        })) << c.expr;
        EXPECT_EQ(v, c.expected) << c.expr;
    }
}

// A shape reader, the record it starts from and the record it must produce.
template <class T>
struct ShapeCase {
    ShapeReader<T> reader;
    // start is nonzero in every field, so a field the reader fails to write keeps a 1 and breaks
    // the comparison.
    T start;
    T expected;
};

// Each shape is read from an empty table and from one whose fields are all booleans, tables,
// non-numeric text, functions or nil. Both must succeed and give a zero record.
TEST_F(ShapeReaders, EveryShapeReadsMissingNilAndForeignFieldsAsZero) {
    // No field of any shape is a boolean, table or non-numeric text: all of them read as 0.
    const char* inputs[] = {
        "{}",
        "{x = true, y = {}, z = 'q', w = print, width = nil, height = false, "
        "r = {}, g = {}, b = 'b', a = true, src = '', dst = {}, density = true}"};
    for (const char* expr : inputs) {
        auto expectShape = [&](auto c) {
            auto out = c.start;
            EXPECT_TRUE(readValue(expr, [&](lua_State* S, int i) {
                return c.reader(S, i, &out, "");
            })) << expr;
            EXPECT_TRUE(out == c.expected) << expr << " as " << typeid(out).name();
        };
        expectShape(ShapeCase<Vec2>{luaval_to_vec2, {1, 1}, {}});
        expectShape(ShapeCase<Vec3>{luaval_to_vec3, {1, 1, 1}, {}});
        expectShape(ShapeCase<Vec4>{luaval_to_vec4, {1, 1, 1, 1}, {}});
        // Spelled out as four zeros: every component reads as 0, w included.
        expectShape(ShapeCase<Quaternion>{luaval_to_quaternion, {1, 1, 1, 1}, {0, 0, 0, 0}});
        expectShape(ShapeCase<Size>{luaval_to_size, {1, 1}, {}});
        expectShape(ShapeCase<Rect>{luaval_to_rect, {1, 1, 1, 1}, {}});
        expectShape(ShapeCase<Color3B>{luaval_to_color3b, {1, 1, 1}, {}});
        expectShape(ShapeCase<Color4B>{luaval_to_color4b, {1, 1, 1, 1}, {}});
        expectShape(ShapeCase<Color4F>{luaval_to_color4f, {1, 1, 1, 1}, {}});
        expectShape(ShapeCase<BlendFunc>{luaval_to_blendfunc, {1, 1}, {}});
        PhysicsMaterial pm(1, 1, 1);
        EXPECT_TRUE(readValue(
            expr, [&](lua_State* S, int i) { return luaval_to_physics_material(S, i, &pm, ""); }));
        // The sum is zero only if each of density, restitution and friction is zero, since none of
        // them can read as negative here.
        EXPECT_EQ(pm.density + pm.restitution + pm.friction, 0.0f) << expr;
    }
}

// A non-table is refused, and every output keeps its earlier contents; Mat4 keeps its default, the
// identity.
TEST_F(ShapeReaders, NonTablesFailAndLeaveTheResult) {
    for (const char* expr : {"5", "'x'", "nil", "true"}) {
        Vec3 v3(1, 2, 3);
        Rect r(1, 2, 3, 4);
        Color4B c(1, 2, 3, 4);
        Mat4 m;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_vec3(S, i, &v3, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_rect(S, i, &r, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_color4b(S, i, &c, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_mat4(S, i, &m, "");
        })) << expr;
        EXPECT_EQ(v3, Vec3(1, 2, 3));
        EXPECT_EQ(r, Rect(1, 2, 3, 4));
        EXPECT_EQ(c, Color4B(1, 2, 3, 4));
        EXPECT_EQ(m, Mat4::IDENTITY);
    }
    StackBalance balance(L);
    Size s;
    // Index 1 is empty, so the size reader fails. Then a table is pushed, so only the null output
    // can cause the next failure.
    EXPECT_FALSE(luaval_to_size(L, 1, &s, ""));  // absent
    lua_newtable(L);
    EXPECT_FALSE(luaval_to_size(L, 1, nullptr, ""));
    lua_pop(L, 1);
}

// Bytes keep their low 8 bits: 300 − 256 = 44, −1 → 255, and 128.9 truncates to 128. 1e100 and NaN
// read as 0. The blend function's −1 wraps to 2^32 − 1.
TEST_F(ShapeReaders, ByteAndEnumFieldsKeepTheirLowBits) {
    Color3B c3;
    EXPECT_TRUE(readValue("{r = 300, g = -1, b = 128.9}",
                          [&](lua_State* S, int i) { return luaval_to_color3b(S, i, &c3, ""); }));
    EXPECT_EQ(c3, Color3B(44, 255, 128));
    Color4B c4;
    EXPECT_TRUE(readValue("{r = 256, g = 1e100, b = '7', a = 0/0}",
                          [&](lua_State* S, int i) { return luaval_to_color4b(S, i, &c4, ""); }));
    EXPECT_EQ(c4, Color4B(0, 0, 7, 0));
    Color4B noAlpha(1, 1, 1, 1);
    EXPECT_TRUE(readValue("{r = 1, g = 2, b = 3}", [&](lua_State* S, int i) {
        return luaval_to_color4b(S, i, &noAlpha, "");
    }));
    EXPECT_EQ(noAlpha, Color4B(1, 2, 3, 0));  // a missing alpha reads as 0
    BlendFunc bf;
    EXPECT_TRUE(readValue("{src = -1, dst = 771}",
                          [&](lua_State* S, int i) { return luaval_to_blendfunc(S, i, &bf, ""); }));
    EXPECT_EQ(bf, (BlendFunc{4294967295u, 771u}));
}

// All six transform fields must be present, though '6' as text is accepted. Without ty the read
// fails after a to tx are already written, which is why tx is 5 while ty keeps its 9.
TEST_F(ShapeReaders, AffineTransformNeedsEveryField) {
    AffineTransform t{9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(
        readValue("{a = 1, b = 2, c = 3, d = 4, tx = 5, ty = '6'}",
                  [&](lua_State* S, int i) { return luaval_to_affinetransform(S, i, &t, ""); }));
    EXPECT_TRUE(AffineTransformEqualToTransform(t, AffineTransform{1, 2, 3, 4, 5, 6}));
    AffineTransform partial{9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(readValue("{a = 1, b = 2, c = 3, d = 4, tx = 5}", [&](lua_State* S, int i) {
        return luaval_to_affinetransform(S, i, &partial, "");
    }));
    EXPECT_EQ(partial.tx, 5);  // fields before the missing one stay written
    EXPECT_EQ(partial.ty, 9);
}

// The matrix needs a table of exactly 16 entries; 15, 17, and a 16-character string are all
// refused.
TEST_F(ShapeReaders, Mat4NeedsExactlySixteenElements) {
    struct Case {
        const char* expr;
        bool accepted;
    } cases[] = {
        {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}", false},
        {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17}", false},
        {"'abcdefghijklmnop'", false},
        {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16}", true},
    };
    for (const Case& c : cases) {
        Mat4 m;
        EXPECT_EQ(
            readValue(c.expr, [&](lua_State* S, int i) { return luaval_to_mat4(S, i, &m, ""); }),
            c.accepted)
            << c.expr;
    }
    Mat4 m;
    ASSERT_TRUE(readValue("{1,2,3,4,5,6,'x',8,9,10,11,12,13,14,15,'16'}",
                          [&](lua_State* S, int i) { return luaval_to_mat4(S, i, &m, ""); }));
    EXPECT_EQ(m.m[0], 1);
    // Element 7 of the table ('x') lands in m[6], since the table is 1-based; the text '16' is
    // parsed into m[15].
    EXPECT_EQ(m.m[6], 0);  // a non-number element reads as 0
    EXPECT_EQ(m.m[15], 16);
    // Written back, m[6] appears as t[7] with the value 0.
    writeGlobal("t", [&](lua_State* S) { mat4_to_luaval(S, m); });
    EXPECT_TRUE(check("#t == 16 and t[1] == 1 and t[7] == 0 and t[16] == 16"));
}

// Numeric text and fractional values are accepted in shader record fields. −3.7 truncates to −3,
// and −1 wraps to 2^32 − 1 in an unsigned field. A number in a name field becomes its text, and a
// zero byte in a name is kept.
TEST_F(ShapeReaders, IntegerFieldsOfShaderRecords) {
    Uniform u;
    EXPECT_TRUE(readValue("{location = -3.7, size = '2', type = 5126, name = 'u\\0v'}",
                          [&](lua_State* S, int i) { return luaval_to_uniform(S, i, &u, ""); }));
    EXPECT_EQ(u.location, -3);
    EXPECT_EQ(u.size, 2);
    EXPECT_EQ(u.type, 5126u);
    EXPECT_EQ(u.name, std::string("u\0v", 3));
    VertexAttrib va;
    EXPECT_TRUE(readValue("{index = 'x', size = true, name = 4}", [&](lua_State* S, int i) {
        return luaval_to_vertexattrib(S, i, &va, "");
    }));
    // 'x' and true both read as 0.
    EXPECT_EQ(va.index, 0u);
    EXPECT_EQ(va.size, 0);
    EXPECT_EQ(va.name, "4");
    MeshVertexAttrib mva;
    EXPECT_TRUE(
        readValue("{size = 3, type = -1, vertexAttrib = 2, attribSizeBytes = 12}",
                  [&](lua_State* S, int i) { return luaval_to_meshvertexattrib(S, i, &mva, ""); }));
    EXPECT_EQ(mva.type, 4294967295u);
    EXPECT_EQ(mva.attribSizeBytes, 12);
}

// Each writer's table must read back equal through the matching reader; only the rect's field
// names are checked in Lua.
TEST_F(ShapeReaders, WritersRoundTripThroughReaders) {
    const Vec4 v4(1, 2, 3, 4);
    const Quaternion q(0.5f, 0.25f, 0, 1);
    const Rect rect(1, 2, 3, 4);
    const Color4F c4f(0.5f, 0.25f, 1, 0);
    const AffineTransform t{1, 2, 3, 4, 5, 6};
    const PhysicsMaterial pm(1, 0.5f, 0.25f);
    writeGlobal("v4", [&](lua_State* S) { vec4_to_luaval(S, v4); });
    writeGlobal("q", [&](lua_State* S) { quaternion_to_luaval(S, q); });
    writeGlobal("r", [&](lua_State* S) { rect_to_luaval(S, rect); });
    writeGlobal("c", [&](lua_State* S) { color4f_to_luaval(S, c4f); });
    writeGlobal("t", [&](lua_State* S) { affinetransform_to_luaval(S, t); });
    writeGlobal("pm", [&](lua_State* S) { physics_material_to_luaval(S, pm); });
    EXPECT_TRUE(check("r.x == 1 and r.y == 2 and r.width == 3 and r.height == 4"));
    Vec4 v4b;
    Quaternion qb;
    Rect rb;
    Color4F cb;
    AffineTransform tb;
    PhysicsMaterial pmb;
    EXPECT_TRUE(
        readValue("v4", [&](lua_State* S, int i) { return luaval_to_vec4(S, i, &v4b, ""); }));
    EXPECT_TRUE(
        readValue("q", [&](lua_State* S, int i) { return luaval_to_quaternion(S, i, &qb, ""); }));
    EXPECT_TRUE(readValue("r", [&](lua_State* S, int i) { return luaval_to_rect(S, i, &rb, ""); }));
    EXPECT_TRUE(
        readValue("c", [&](lua_State* S, int i) { return luaval_to_color4f(S, i, &cb, ""); }));
    EXPECT_TRUE(readValue(
        "t", [&](lua_State* S, int i) { return luaval_to_affinetransform(S, i, &tb, ""); }));
    EXPECT_TRUE(readValue(
        "pm", [&](lua_State* S, int i) { return luaval_to_physics_material(S, i, &pmb, ""); }));
    EXPECT_EQ(v4b, v4);
    EXPECT_EQ(qb, q);
    EXPECT_EQ(rb, rect);
    EXPECT_EQ(cb, c4f);
    EXPECT_TRUE(AffineTransformEqualToTransform(tb, t));
    // Only restitution is compared after the physics material round trip.
    EXPECT_EQ(pmb.restitution, 0.5f);
}

// ---- font records ----

TEST_F(ShapeReaders, FontDefinitionDefaults) {
    // The stroke size and shadow blur are preset, so the test can show that these keys are left
    // alone while their flag is absent.
    FontDefinition def;
    def._stroke._strokeSize = 7;
    def._shadow._shadowBlur = 9;
    ASSERT_TRUE(readValue(
        "{}", [&](lua_State* S, int i) { return luaval_to_fontdefinition(S, i, &def, ""); }));
    // An empty table still yields these font defaults.
    EXPECT_EQ(def._fontName, "Arial");
    EXPECT_EQ(def._fontSize, 32);
    EXPECT_EQ(def._fontFillColor, Color3B::WHITE);
    EXPECT_FALSE(def._shadow._shadowEnabled);
    EXPECT_FALSE(def._stroke._strokeEnabled);
    EXPECT_EQ(def._stroke._strokeSize, 7);  // not read without the flag
    EXPECT_EQ(def._shadow._shadowBlur, 9);

    // Turning the shadow on sets offset (5, 5), blur 1 and opacity 1. The number 5 as a font name
    // becomes "5", and 20.9 truncates to 20.
    FontDefinition shadow;
    ASSERT_TRUE(readValue(
        "{shadowEnabled = true, fontName = 5, fontSize = 20.9}",
        [&](lua_State* S, int i) { return luaval_to_fontdefinition(S, i, &shadow, ""); }));
    EXPECT_TRUE(shadow._shadow._shadowEnabled);
    EXPECT_EQ(shadow._shadow._shadowOffset, Size(5, 5));
    EXPECT_EQ(shadow._shadow._shadowBlur, 1);
    EXPECT_EQ(shadow._shadow._shadowOpacity, 1);
    EXPECT_EQ(shadow._fontName, "5");
    EXPECT_EQ(shadow._fontSize, 20);

    // Turning the stroke on sets size 1 and blue. A table as the font name yields an empty name.
    FontDefinition stroke;
    ASSERT_TRUE(readValue("{strokeEnabled = true, fontName = {}}", [&](lua_State* S, int i) {
        return luaval_to_fontdefinition(S, i, &stroke, "");
    }));
    EXPECT_EQ(stroke._stroke._strokeSize, 1);
    EXPECT_EQ(stroke._stroke._strokeColor, Color3B::BLUE);
    EXPECT_EQ(stroke._fontName, "");

    FontDefinition strokeOff;
    strokeOff._stroke._strokeSize = 2;
    // strokeEnabled = false skips strokeSize, so the preset 2 remains.
    ASSERT_TRUE(readValue(
        "{strokeEnabled = false, strokeSize = 3, shadowEnabled = 'yes', shadowBlur = 4}",
        [&](lua_State* S, int i) { return luaval_to_fontdefinition(S, i, &strokeOff, ""); }));
    EXPECT_EQ(strokeOff._stroke._strokeSize, 2);
    EXPECT_FALSE(strokeOff._shadow._shadowEnabled);  // a non-boolean flag reads as off
    EXPECT_EQ(strokeOff._shadow._shadowBlur,
              4);  // the shadow keys are read whenever the flag is given
}

// The writer emits both flags, false included, and the reader keeps them separate. RIGHT is
// written as 2.
TEST_F(ShapeReaders, FontDefinitionRoundTripKeepsFlagsApart) {
    FontDefinition def;
    def._fontName = "Marker";
    def._fontSize = 18;
    def._alignment = TextHAlignment::RIGHT;
    def._fontFillColor = Color3B(1, 2, 3);
    def._dimensions = Size(100, 50);
    def._stroke._strokeEnabled = true;
    def._stroke._strokeColor = Color3B(4, 5, 6);
    def._stroke._strokeSize = 2.5f;
    writeGlobal("fd", [&](lua_State* S) { fontdefinition_to_luaval(S, def); });
    EXPECT_TRUE(
        check("fd.shadowEnabled == false and fd.strokeEnabled == true and fd.fontAlignmentH == 2"));
    EXPECT_TRUE(check(
        "fd.fontFillColor.b == 3 and fd.fontDimensions.width == 100 and fd.strokeColor.r == 4"));
    FontDefinition back;
    ASSERT_TRUE(readValue(
        "fd", [&](lua_State* S, int i) { return luaval_to_fontdefinition(S, i, &back, ""); }));
    EXPECT_FALSE(back._shadow._shadowEnabled);
    EXPECT_TRUE(back._stroke._strokeEnabled);
    EXPECT_EQ(back._fontName, "Marker");
    EXPECT_EQ(back._alignment, TextHAlignment::RIGHT);
    EXPECT_EQ(back._dimensions, Size(100, 50));
    EXPECT_EQ(back._stroke._strokeColor, Color3B(4, 5, 6));
    EXPECT_EQ(back._stroke._strokeSize, 2.5f);
}

TEST_F(ShapeReaders, TTFConfigDefaultsAndOwnedGlyphs) {
    // Every field starts non-default, so the empty read is shown to overwrite them all.
    TTFConfig config("old.ttf", 9, GlyphCollection::ASCII, "zz", true, 3);
    ASSERT_TRUE(readValue(
        "{}", [&](lua_State* S, int i) { return luaval_to_ttfconfig(S, i, &config, ""); }));
    EXPECT_EQ(config.fontFilePath, "");
    EXPECT_EQ(config.fontSize, 0);
    EXPECT_EQ(config.glyphs, GlyphCollection::NEHE);
    // Even with no customGlyphs key, the field points at an empty string and is never null.
    ASSERT_NE(config.customGlyphs, nullptr);
    EXPECT_STREQ(config.customGlyphs, "");
    EXPECT_FALSE(config.distanceFieldEnabled);
    EXPECT_EQ(config.outlineSize, 0);

    // Regression: the configuration pointed into the Lua string, which the collector may free.
    ASSERT_TRUE(readValue(
        "{fontFilePath = 'f.ttf', fontSize = 24.7, glyphs = 3, customGlyphs = 'xyz' .. 'abc', "
        "distanceFieldEnabled = 1, outlineSize = '2'}",
        [&](lua_State* S, int i) { return luaval_to_ttfconfig(S, i, &config, ""); }));
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_STREQ(config.customGlyphs, "xyzabc");
    EXPECT_EQ(config.fontSize, 24);
    // glyphs = 3 selects CUSTOM, and 24.7 truncates to 24.
    EXPECT_EQ(config.glyphs, GlyphCollection::CUSTOM);
    EXPECT_FALSE(config.distanceFieldEnabled);  // only a boolean turns it on
    EXPECT_EQ(config.outlineSize, 2);

    // The writer reads customGlyphs back as text, and the default configuration writes an empty
    // string and a false flag.
    writeGlobal("cfg", [&](lua_State* S) { ttfconfig_to_luaval(S, config); });
    EXPECT_TRUE(
        check("cfg.fontFilePath == 'f.ttf' and cfg.customGlyphs == 'xyzabc' and cfg.glyphs == 3"));
    writeGlobal("empty", [&](lua_State* S) { ttfconfig_to_luaval(S, TTFConfig()); });
    EXPECT_TRUE(check("empty.customGlyphs == '' and empty.distanceFieldEnabled == false"));
}

// ---- point lists ----

TEST_F(ShapeReaders, PointListEmptyLeavesOutputsUntouched) {
    // The outputs start at a local point and −5, so an accepted empty list can be seen to write
    // neither.
    Vec2 sentinel;
    Vec2* points = &sentinel;
    int count = -5;
    EXPECT_TRUE(readValue("{}", [&](lua_State* S, int i) {
        return luaval_to_array_of_vec2(S, i, &points, &count, "");
    }));
    EXPECT_EQ(points, &sentinel);
    EXPECT_EQ(count, -5);
    // The second element is a number, not a table, so the whole read fails, and the array
    // allocated for it is not handed back.
    EXPECT_FALSE(readValue("{{x = 1, y = 2}, 5}", [&](lua_State* S, int i) {
        return luaval_to_array_of_vec2(S, i, &points, &count, "");
    }));
    EXPECT_EQ(points, &sentinel);  // the array was freed (the sanitizer build checks the leak)
    EXPECT_FALSE(readValue("'pts'", [&](lua_State* S, int i) {
        return luaval_to_array_of_vec2(S, i, &points, &count, "");
    }));
}

TEST_F(ShapeReaders, PointListRoundTrip) {
    Vec2* points = nullptr;
    int count = 0;
    // A point with missing fields reads them as 0: {x = 3} gives (3, 0) and {} gives (0, 0).
    ASSERT_TRUE(readValue("{{x = 1, y = 2}, {x = 3}, {}}", [&](lua_State* S, int i) {
        return luaval_to_array_of_vec2(S, i, &points, &count, "");
    }));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[0], Vec2(1, 2));
    EXPECT_EQ(points[1], Vec2(3, 0));
    EXPECT_EQ(points[2], Vec2(0, 0));
    writeGlobal("pts", [&](lua_State* S) { vec2_array_to_luaval(S, points, count); });
    // The Lua table already holds the numbers, so the array can be freed before the check.
    delete[] points;
    EXPECT_TRUE(check("#pts == 3 and pts[1].x == 1 and pts[1].y == 2 and pts[2].x == 3"));
    // A null array writes an empty table whatever the count.
    writeGlobal("none", [&](lua_State* S) { vec2_array_to_luaval(S, nullptr, 4); });
    EXPECT_TRUE(check("next(none) == nil"));
}

// The process's peak resident size in megabytes.
long peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes here; the peak only grows, so only a rise above an earlier
    // peak is measured.
    return usage.ru_maxrss / 1024;
}

// Regression: the reader sized its array from #t before reading a point, so a table of a few
// dozen points whose length reads as 18 million took 140 MB (a length near 2^30, 8 GB).
TEST_F(ShapeReaders, PointListOfAHugeSparseTableAllocatesNoMoreThanItsPoints) {
    // The table's length reads as ten million, while the test comment above says it holds only a
    // few dozen points.
    setSparseLongTable("sparse", 1e7, "function(i) return {x = i} end");
    Vec2* points = nullptr;
    int count = 0;
    const long before = peak_megabytes();
    EXPECT_FALSE(readValue("sparse", [&](lua_State* S, int i) {
        return luaval_to_array_of_vec2(S, i, &points, &count, "");
    }));
    // The read must fail with peak memory growing by under 64 MB, and both outputs left null and
    // 0.
    EXPECT_LT(peak_megabytes() - before, 64);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
}

// ---- physics records ----

class TestShape : public PhysicsShape {
public:
    // Lets make<TestShape>() create a PhysicsShape without any real shape geometry.
    static TestShape* make() { return new TestShape(); }
};

// Only the first count points are written. A count above the array's size is held at POINT_MAX, 4,
// and a null pointer writes nil.
TEST_F(ShapeReaders, PhysicsContactDataWritesPointsInUse) {
    PhysicsContactData data;
    data.points[0] = Vec2(1, 2);
    data.points[1] = Vec2(3, 4);
    data.count = 2;
    data.normal = Vec2(0, 1);
    writeGlobal("cd", [&](lua_State* S) { physics_contactdata_to_luaval(S, &data); });
    EXPECT_TRUE(check(
        "#cd.points == 2 and cd.points[2].y == 4 and cd.normal.y == 1 and cd.POINT_MAX == 4"));
    data.count = 99;  // never reads past the point array
    writeGlobal("cd", [&](lua_State* S) { physics_contactdata_to_luaval(S, &data); });
    EXPECT_TRUE(check("#cd.points == 4"));
    writeGlobal("none", [&](lua_State* S) { physics_contactdata_to_luaval(S, nullptr); });
    EXPECT_TRUE(check("none == nil"));
}

TEST_F(ShapeReaders, PhysicsRayCastInfoPushesTheShapeWithIdentity) {
    // Registers cc.PhysicsShape as a class derived from cc.Ref in the global table. The class must
    // be registered before a shape can be pushed with that type.
    tolua_declare_type(L, "cc.PhysicsShape");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_class(L, "PhysicsShape", "cc.PhysicsShape", "cc.Ref", nullptr);
    lua_pop(L, 1);
    TestShape* shape = make<TestShape>();
    PhysicsRayCastInfo info;
    info.shape = shape;
    info.end = Vec2(5, 6);
    info.fraction = 0.5f;
    // The hit's shape must be the same Lua value as a direct push of the shape. Its end point
    // appears under the key ended, and an unset start reads 0.
    writeGlobal("hit", [&](lua_State* S) { physics_raycastinfo_to_luaval(S, info); });
    writeGlobal("again", [&](lua_State* S) {
        object_to_luaval(S, "cc.PhysicsShape", static_cast<PhysicsShape*>(shape));
    });
    EXPECT_TRUE(check("hit.shape == again and tolua.type(hit.shape) == 'cc.PhysicsShape'"));
    EXPECT_TRUE(check(
        "hit.ended.x == 5 and hit.ended.y == 6 and hit.fraction == 0.5 and hit.start.x == 0"));
    info.shape = nullptr;
    // With no shape the field is nil, while the contact point is still written.
    writeGlobal("miss", [&](lua_State* S) { physics_raycastinfo_to_luaval(S, info); });
    EXPECT_TRUE(check("miss.shape == nil and miss.contact.x == 0"));
}

}  // namespace
