// Arithmetic of the engine value types that bindings and scripts rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "2d/TTFConfig.h"
#include "base/Array.h"
#include "base/AutoreleasePool.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Dictionary.h"
#include "base/Value.h"
#include "math/Math.h"

using namespace cocos2d;

namespace {

// Compares all 16 elements within eps. It is used where a product only approximates another
// matrix.
void expectNear(const Mat4& a, const Mat4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

}  // namespace

TEST(Vec2Arithmetic, OperatorsLengthAndNormalize) {
    const Vec2 a(3, 4), b(1, -2);
    EXPECT_EQ(a + b, Vec2(4, 2));
    EXPECT_EQ(a - b, Vec2(2, 6));
    EXPECT_EQ(a * 2.0f, Vec2(6, 8));
    EXPECT_EQ(-a, Vec2(-3, -4));
    EXPECT_FLOAT_EQ(a.length(), 5.0f);
    // dot is 3·1 + 4·(-2) = -5, cross is 3·(-2) - 4·1 = -10, and distance is the square root of 2²
    // + 6².
    EXPECT_FLOAT_EQ(a.dot(b), -5.0f);
    EXPECT_FLOAT_EQ(a.cross(b), -10.0f);
    EXPECT_FLOAT_EQ(a.distance(b), std::sqrt(40.0f));
    EXPECT_EQ(a.getNormalized(), Vec2(0.6f, 0.8f));
    EXPECT_EQ(Vec2::ZERO.getNormalized(), Vec2::ZERO);  // no division by zero
    // This is a quarter turn counter-clockwise about the origin. Float π/2 is inexact, so the
    // result is checked within a tolerance.
    const Vec2 r = Vec2(1, 0).rotateByAngle(Vec2::ZERO, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(RectContainsPoint, EdgesCountAsInside) {
    // The rect is origin (10, 20) with size 30 × 40, so it spans x 10..40 and y 20..60. The cases
    // probe just inside and outside each edge.
    const Rect rect(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},     {{40, 60}, true},     {{25, 40}, true},     {{9.9f, 30}, false},
        {{40.1f, 30}, false}, {{20, 19.9f}, false}, {{20, 60.1f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A zero-size rect still contains its own origin, since both edges are inclusive.
    EXPECT_TRUE(Rect(0, 0, 0, 0).containsPoint(Vec2::ZERO));
}

TEST(RectContainsPoint, UnionAndIntersection) {
    const Rect a(0, 0, 10, 10), b(5, 5, 10, 10), c(20, 20, 1, 1);
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(c));
    // The union is the smallest rect covering both, including the gap between them: from (0, 0) to
    // (21, 21).
    EXPECT_EQ(a.unionWithRect(c), Rect(0, 0, 21, 21));
}

TEST(Mat4Arithmetic, MultiplyComposesInColumnMajorOrder) {
    Mat4 t, s;
    Mat4::createTranslation(1, 2, 3, &t);
    Mat4::createScale(2, 3, 4, &s);
    // t * s scales first, then translates.
    Vec3 p(1, 1, 1);
    (t * s).transformPoint(&p);
    // (1, 1, 1) scaled by (2, 3, 4) gives (2, 3, 4), and adding (1, 2, 3) gives (3, 5, 7).
    EXPECT_EQ(p, Vec3(3, 5, 7));
    Vec3 q(1, 1, 1);
    (s * t).transformPoint(&q);
    // In the other order, translating first gives (2, 3, 4), and scaling gives (4, 9, 16).
    EXPECT_EQ(q, Vec3(4, 9, 16));
    Mat4 inPlace = t;
    // multiply post-multiplies in place, matching t * s rather than s * t.
    inPlace.multiply(s);
    EXPECT_EQ(inPlace, t * s);
    EXPECT_EQ(t.m[12], 1.0f);  // translation lives in storage 12..14
}

// Products and transformed points are the floats of the plain sums, to the last bit (drawn
// vertices go through them): each sum runs in the order a0 b0 + a1 b1 + a2 b2 + a3 b3.
TEST(Mat4Arithmetic, ProductsAndPointsMatchThePlainSumsBitForBit) {
    Mat4 a, b;
    for (int i = 0; i < 16; ++i) {
        // Magnitudes vary widely across elements, so any change in summation order would change
        // the rounded float.
        a.m[i] = std::sin(static_cast<float>(i) * 1.7f) * 1000.0f / static_cast<float>(i + 3);
        b.m[i] = std::cos(static_cast<float>(i) * 0.9f) / 3.0f;
    }
    // A negative zero makes the bitwise comparison sensitive to how signed zeros are summed.
    b.m[5] = -0.0f;
    // memcmp compares bit patterns, so +0 and -0 differ, and so does any rounding difference that
    // == might hide.
    const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof(float)) == 0; };
    const Mat4 product = a * b;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Storage is column-major: element (row, column) lives at m[column * 4 + row].
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            EXPECT_TRUE(same(sum, product.m[c * 4 + row])) << c << row;
        }
    Vec3 p(0.3f, -7.1f, 2.5f);
    a.transformPoint(&p);
    // The point is treated as w = 1, so the translation in m[12..14] is added last.
    const float x = 0.3f * a.m[0] + -7.1f * a.m[4] + 2.5f * a.m[8] + a.m[12];
    const float y = 0.3f * a.m[1] + -7.1f * a.m[5] + 2.5f * a.m[9] + a.m[13];
    const float z = 0.3f * a.m[2] + -7.1f * a.m[6] + 2.5f * a.m[10] + a.m[14];
    EXPECT_TRUE(same(p.x, x) && same(p.y, y) && same(p.z, z));
}

TEST(Mat4Arithmetic, TransformVectorIgnoresTranslation) {
    Mat4 t;
    Mat4::createTranslation(5, 6, 7, &t);
    Vec3 v(1, 2, 3);
    // A Vec3 is transformed as a direction, so the translation does not apply.
    t.transformVector(&v);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    Vec4 w(1, 2, 3, 1);
    t.transformVector(&w);
    // A Vec4 with w = 1 does take the translation: (1 + 5, 2 + 6, 3 + 7).
    EXPECT_EQ(w, Vec4(6, 8, 10, 1));
}

TEST(Mat4Arithmetic, InverseUndoesTheMatrixAndRefusesSingular) {
    Mat4 r, t, s;
    Mat4::createRotation(Quaternion(Vec3(1, 2, 3), 0.7f), &r);
    Mat4::createTranslation(-4, 5, 9, &t);
    Mat4::createScale(2, 0.5f, 3, &s);
    const Mat4 m = t * r * s;
    Mat4 inv = m;
    // inverse works in place and reports success.
    ASSERT_TRUE(inv.inverse());
    expectNear(m * inv, Mat4::IDENTITY);
    expectNear(inv * m, Mat4::IDENTITY);

    Mat4 singular;
    Mat4::createScale(1, 0, 1, &singular);
    const Mat4 before = singular;
    // A zero scale axis makes the matrix singular. inverse returns false, and the next check shows
    // the matrix is left untouched.
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, before);
}

TEST(Mat4Arithmetic, DecomposeRecoversScaleRotationTranslation) {
    const Quaternion rot(Vec3(0, 0, 1), 0.5f);
    Mat4 r, t, s;
    Mat4::createRotation(rot, &r);
    Mat4::createTranslation(7, 8, 9, &t);
    Mat4::createScale(2, 3, 4, &s);
    Vec3 scale, translation;
    Quaternion q;
    ASSERT_TRUE((t * r * s).decompose(&scale, &q, &translation));
    EXPECT_NEAR(scale.x, 2, 1e-5f);
    EXPECT_NEAR(scale.y, 3, 1e-5f);
    EXPECT_NEAR(scale.z, 4, 1e-5f);
    EXPECT_EQ(translation, Vec3(7, 8, 9));
    const float sign = q.w * rot.w < 0 ? -1.0f : 1.0f;  // q and -q are the same rotation
    EXPECT_NEAR(q.x * sign, rot.x, 1e-5f);
    EXPECT_NEAR(q.y * sign, rot.y, 1e-5f);
    EXPECT_NEAR(q.z * sign, rot.z, 1e-5f);
    EXPECT_NEAR(q.w * sign, rot.w, 1e-5f);

    Mat4 flat;
    Mat4::createScale(1, 0, 1, &flat);
    // A flat matrix yields no rotation, so asking for one fails. Asking only for scale still
    // succeeds.
    EXPECT_FALSE(flat.decompose(nullptr, &q, nullptr));
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
}

TEST(QuaternionArithmetic, RotatesVectorsLikeTheMatrix) {
    const Quaternion q(Vec3(0, 1, 0), static_cast<float>(M_PI / 2));
    const Vec3 v = q * Vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 0, 1e-6f);
    // A positive quarter turn about y maps +x to -z. The matrix built from the same quaternion
    // must agree.
    EXPECT_NEAR(v.z, -1, 1e-6f);
    Mat4 m;
    Mat4::createRotation(q, &m);
    const Vec3 w = m * Vec3(1, 0, 0);
    EXPECT_NEAR(w.x, v.x, 1e-6f);
    EXPECT_NEAR(w.z, v.z, 1e-6f);
}

TEST(AffineTransformArithmetic, ConcatAppliesFirstThenSecondAndInvertUndoes) {
    const AffineTransform scale = AffineTransformMake(2, 0, 0, 3, 0, 0);
    const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 10, 20);
    // Concat applies scale first, then move: (1, 1) becomes (2, 3), then (12, 23).
    const Vec2 p = PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(scale, move));
    EXPECT_EQ(p, Vec2(12, 23));
    const AffineTransform both = AffineTransformConcat(scale, move);
    const Vec2 back = PointApplyAffineTransform(p, AffineTransformInvert(both));
    EXPECT_NEAR(back.x, 1, 1e-5f);
    EXPECT_NEAR(back.y, 1, 1e-5f);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransform::IDENTITY, AffineTransform{}));
}

TEST(ColorTypes, ConversionsAndConstants) {
    // A three-component color gains alpha 255.
    EXPECT_EQ(Color4B(Color3B::BLUE), Color4B(0, 0, 255, 255));
    // Bytes are divided by 255, so 51 becomes 0.2.
    EXPECT_EQ(Color4F(Color4B(255, 0, 51, 255)), Color4F(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{1, 0x0303}));
}

// Regression: a configuration kept by a label pointed at glyph text owned by someone else.
TEST(TTFConfigGlyphs, ConfigurationOwnsItsCustomGlyphText) {
    auto text = std::make_unique<std::string>("abc");
    TTFConfig config("font.ttf", 20, GlyphCollection::CUSTOM, text->c_str());
    // The caller's text is freed here, so the config must hold its own copy.
    text.reset();
    EXPECT_STREQ(config.customGlyphs, "abc");

    TTFConfig copy(config);
    TTFConfig assigned;
    assigned = config;
    // Copies and assignees each hold separate text, so changing the source leaves them as they
    // were.
    config.setCustomGlyphs("changed");
    EXPECT_STREQ(copy.customGlyphs, "abc");
    EXPECT_STREQ(assigned.customGlyphs, "abc");
    EXPECT_NE(copy.customGlyphs, config.customGlyphs);

    const TTFConfig& self = assigned;
    assigned = self;  // self-assignment keeps the text
    EXPECT_STREQ(assigned.customGlyphs, "abc");
    // A default config holds no glyph text at all.
    EXPECT_EQ(TTFConfig().customGlyphs, nullptr);
}

TEST(ValueVariant, CopiesAreDeepAndReadingsConvert) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // The copy's nested vector is changed, and the original keeps its two elements.
    copy.asValueMap()["list"].asValueVector().push_back(Value(true));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);

    // Assigning a value that lives inside the target itself.
    Value outer(ValueVector{Value(ValueVector{Value(7)})});
    // The source is an element of the target itself, so it must survive while the target's old
    // contents are replaced.
    outer = outer.asValueVector()[0];
    EXPECT_EQ(outer, Value(ValueVector{Value(7)}));

    struct Case {
        Value v;
        int asInt;
        bool asBool;
        std::string asString;
    } cases[] = {
        {Value(3.9), 3, true, "3.9"},
        {Value(1e100), std::numeric_limits<int>::min(), true, "1e+100"},
        {Value(std::nan("")), std::numeric_limits<int>::min(), true, "nan"},
        {Value("42"), 42, true, "42"},
        {Value("false"), 0, false, "false"},
        {Value(static_cast<unsigned char>(200)), 200, true, "200"},
        {Value("1e3"), 1000, true, "1e3"},
        {Value("0"), 0, false, "0"},
        {Value(""), 0, false, ""},
        {Value(true), 1, true, "true"},
        {Value(false), 0, false, "false"},
        {Value(), 0, false, ""},
        {Value(ValueVector{}), 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.asInt) << c.asString;
        EXPECT_EQ(c.v.asBool(), c.asBool) << c.asString;
        EXPECT_EQ(c.v.asString(), c.asString);
    }
    // asByte wraps modulo 256: 300 - 256 = 44 and -56 + 256 = 200.
    EXPECT_EQ(Value(300).asByte(), 44);
    EXPECT_EQ(Value(-56).asByte(), 200);
    EXPECT_EQ(Value(), Value());
    EXPECT_FALSE(Value() == Value(0)) << "values of two types differ";
    EXPECT_TRUE(Value(5).asValueMap().empty());  // a scalar reads as an empty container
    Value v(5);
    // asIntKeyMap on a scalar turns the value itself into an int-key map.
    v.asIntKeyMap()[3] = Value(true);
    EXPECT_EQ(v.getType(), Value::Type::INT_KEY_MAP);
}

TEST(ObjectContainers, DictionaryKeepsFirstSetOrderAndReplaces) {
    __Dictionary* dict = new __Dictionary();
    __String* a = new __String("a");
    __String* b = new __String("b");
    dict->setObject(a, "x");
    dict->setObject(b, "y");
    dict->setObject(b, "x");  // replaces a, keeps the position of "x"
    // A null object is ignored, so no key "z" appears.
    dict->setObject(nullptr, "z");
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // b is held by its creator and by two keys, "x" and "y".
    EXPECT_EQ(b->getReferenceCount(), 3u);
    std::vector<std::string> keys;
    for (const DictElement& e : *dict) keys.push_back(e.getStrKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
    // Integer keys share the dictionary with string keys: with x, y and 5 present, removing "x"
    // leaves 2.
    dict->setObject(a, std::intptr_t{5});
    EXPECT_EQ(dict->objectForKey(std::intptr_t{5}), a);
    EXPECT_EQ(dict->objectForKey(std::string("missing")), nullptr);
    dict->removeObjectForKey("x");
    EXPECT_EQ(dict->count(), 2u);
    dict->release();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
}

TEST(ObjectContainers, ArrayHoldsReferencesInOrder) {
    __Array* array = new __Array();
    __Integer* one = new __Integer(1);
    array->addObject(one);
    array->insertObject(one, 0);
    // A null object is not added, so the count stays 2.
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 2u);
    // one is held by its creator and by two entries.
    EXPECT_EQ(one->getReferenceCount(), 3u);
    EXPECT_EQ(array->getObjectAtIndex(5), nullptr);
    // removeObject drops a single entry, so the count falls from 3 to 2.
    array->removeObject(one);
    EXPECT_EQ(one->getReferenceCount(), 2u);
    array->release();
    EXPECT_EQ(one->getReferenceCount(), 1u);
    one->release();
}

TEST(ObjectContainers, ArrayReorderingAndBulkOperations) {
    __Integer* n[4];
    for (int i = 0; i < 4; ++i) n[i] = new __Integer(i);
    auto ids = [](const __Array* a) {
        std::vector<int> out;
        for (Ref* obj : *a) out.push_back(static_cast<__Integer*>(obj)->getValue());
        return out;
    };
    __Array* array = new __Array();
    for (__Integer* i : n) array->addObject(i);

    array->exchangeObjectAtIndex(0, 3);
    EXPECT_EQ(ids(array), (std::vector<int>{3, 1, 2, 0}));
    array->exchangeObject(n[1], n[2]);
    EXPECT_EQ(ids(array), (std::vector<int>{3, 2, 1, 0}));
    array->exchangeObjectAtIndex(0, 9);  // out of range: nothing
    array->reverseObjects();
    EXPECT_EQ(ids(array), (std::vector<int>{0, 1, 2, 3}));
    // The last element moves into the freed slot, so {0, 1, 2, 3} becomes {3, 1, 2}.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(ids(array), (std::vector<int>{3, 1, 2}));
    array->replaceObjectAtIndex(0, n[0]);
    EXPECT_EQ(ids(array), (std::vector<int>{0, 1, 2}));
    // The replaced entry was released, leaving only the creator's reference.
    EXPECT_EQ(n[3]->getReferenceCount(), 1u);

    array->addObjectsFromArray(array);  // from itself
    EXPECT_EQ(ids(array), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    __Array* some = new __Array();
    some->addObject(n[1]);
    some->addObject(n[0]);
    // Each entry of some removes one occurrence, the first: removing 1 and then 0 from {0, 1, 2,
    // 0, 1, 2} leaves {2, 0, 1, 2}.
    array->removeObjectsInArray(some);
    EXPECT_EQ(ids(array), (std::vector<int>{2, 0, 1, 2}));
    EXPECT_FALSE(array->isEqualToArray(some));
    // Removing an array's own contents from itself empties it.
    array->removeObjectsInArray(array);
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->getRandomObject(), nullptr);
    EXPECT_TRUE(some->containsObject(some->getRandomObject()));

    some->release();
    array->release();
    for (__Integer* i : n) {
        EXPECT_EQ(i->getReferenceCount(), 1u);
        i->release();
    }
}

TEST(ObjectContainers, StringReadings) {
    struct Case {
        const char* text;
        int i;
        unsigned int u;
        double d;
        bool b;
    } cases[] = {
        {"42", 42, 42u, 42.0, true},  {"-3.5x", -3, 4294967293u, -3.5, true},
        {"", 0, 0u, 0.0, false},      {"0", 0, 0u, 0.0, false},
        {"false", 0, 0u, 0.0, false}, {"99999999999", 2147483647, 2147483647u, 99999999999.0, true},
        {"abc", 0, 0u, 0.0, true},
    };
    for (const Case& c : cases) {
        const __String s(c.text);
        EXPECT_EQ(s.intValue(), c.i) << c.text;
        EXPECT_EQ(s.uintValue(), c.u) << c.text;
        EXPECT_EQ(s.doubleValue(), c.d) << c.text;
        EXPECT_EQ(s.boolValue(), c.b) << c.text;
    }
    // The text of data ends at its first zero byte.
    const unsigned char bytes[] = {'a', 0, 'b'};
    __String* data = __String::createWithData(bytes, 3);
    EXPECT_EQ(data->length(), 1u);
    // other holds the three bytes "a\0b", so it differs from the one-byte text read from data.
    const __String same("a"), other(std::string("a\0b", 3));
    EXPECT_TRUE(data->isEqual(&same));
    EXPECT_FALSE(data->isEqual(&other));
    EXPECT_FALSE(data->isEqual(nullptr));
    EXPECT_LT(other.compare("b"), 0);
    EXPECT_EQ(__String::createWithContentsOfFile("no/such/file.txt"), nullptr);
    // data is never released by hand. Clearing the current pool ends its life before the test
    // returns.
    PoolManager::getInstance()->getCurrentPool()->clear();
}
