/*
 * Holds a 4x4 float matrix and the operations a scene graph needs: building translation, scale and
 * rotation matrices, multiplying, inverting, transforming vectors and points, and splitting a
 * matrix back into scale, rotation and translation. Storage is column-major, so the
 * sixteen-argument set takes row-major order and reorders it. multiply and one transformVector
 * work over whole columns with the GCC/Clang vector extension. determinant, inverse and decompose
 * all build on the 2x2 minors that cofactors computes.
 */
#pragma once

#include <cstring>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace cocos2d {

// A 4x4 matrix of floats in column-major storage: m[column * 4 + row], translation in m[12..14].
class Mat4 {
public:
    float m[16];

    // A column of four floats, added and multiplied lane by lane.
    typedef float Column __attribute__((vector_size(16)));

    Mat4() { setIdentity(); }
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
         float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
        set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
    }
    explicit Mat4(const float* mat) { set(mat); }

    // Arguments in row-major reading order (mRC: row R, column C).
    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34, float m41, float m42, float m43,
             float m44) {
        // This transposes the arguments: the value given as m12 (row 1, column 2) lands at index
        // 4, the first slot of column 2.
        const float v[16] = {m11, m21, m31, m41, m12, m22, m32, m42,
                             m13, m23, m33, m43, m14, m24, m34, m44};
        set(v);
    }
    // Column-major storage order.
    void set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }
    void setIdentity() {
        std::memset(m, 0, sizeof(m));
        // The diagonal indices 0, 5, 10 and 15 are the same in row-major and column-major order.
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    void setZero() { std::memset(m, 0, sizeof(m)); }
    // The comparison with IDENTITY is bitwise, so a -0.0f where 0 is expected counts as not
    // identity.
    bool isIdentity() const { return *this == IDENTITY; }

    static void createTranslation(float x, float y, float z, Mat4* dst) {
        dst->setIdentity();
        // The translation goes in column 3 (indices 12 to 14), so it acts only on points
        // transformed with w = 1.
        dst->m[12] = x;
        dst->m[13] = y;
        dst->m[14] = z;
    }
    static void createScale(float x, float y, float z, Mat4* dst) {
        dst->setIdentity();
        dst->m[0] = x;
        dst->m[5] = y;
        dst->m[10] = z;
    }
    static void createRotation(const Quaternion& q, Mat4* dst) {
        // This formula holds for a unit quaternion; the doubled components save a multiply by 2 in
        // each product.
        const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
        const float xx2 = q.x * x2, yy2 = q.y * y2, zz2 = q.z * z2;
        const float xy2 = q.x * y2, xz2 = q.x * z2, yz2 = q.y * z2;
        const float wx2 = q.w * x2, wy2 = q.w * y2, wz2 = q.w * z2;
        dst->setIdentity();
        dst->m[0] = 1.0f - yy2 - zz2;
        dst->m[1] = xy2 + wz2;
        dst->m[2] = xz2 - wy2;
        dst->m[4] = xy2 - wz2;
        dst->m[5] = 1.0f - xx2 - zz2;
        dst->m[6] = yz2 + wx2;
        dst->m[8] = xz2 + wy2;
        dst->m[9] = yz2 - wx2;
        dst->m[10] = 1.0f - xx2 - yy2;
    }
    static void createRotationZ(float angle, Mat4* dst) {
        // A positive angle turns x toward y: column 0 becomes (cos, sin), so pi/2 maps the x axis
        // onto y.
        const float c = std::cos(angle), s = std::sin(angle);
        dst->setIdentity();
        dst->m[0] = c;
        dst->m[1] = s;
        dst->m[4] = -s;
        dst->m[5] = c;
    }

    // dst = a * b (dst may alias either). Four rows at once, each sum in the order of the
    // plain loop (0 + a0 b0 + a1 b1 + a2 b2 + a3 b3): the same floats to the last bit.
    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst) {
        Column col[4], r[4];
        // Each result column c is a's columns weighted by the four entries of b's column c.
        std::memcpy(col, a.m, sizeof(col));
        for (int c = 0; c < 4; ++c) {
            const float* k = b.m + c * 4;
            r[c] = Column{} + col[0] * k[0] + col[1] * k[1] + col[2] * k[2] + col[3] * k[3];
        }
        // Results are copied out only at the end, which is what lets dst alias a or b.
        std::memcpy(dst->m, r, sizeof(r));
    }
    // this = this * mat.
    void multiply(const Mat4& mat) { multiply(*this, mat, this); }
    void multiply(float scalar) {
        for (float& v : m) v *= scalar;
    }

    float determinant() const {
        float a[6], b[6];
        cofactors(a, b);
        // This is a Laplace expansion over complementary 2x2 minors, a from columns 0 and 1 and b
        // from columns 2 and 3.
        return a[0] * b[5] - a[1] * b[4] + a[2] * b[3] + a[3] * b[2] - a[4] * b[1] + a[5] * b[0];
    }

    // Inverts in place; false (and unchanged) when the matrix is singular.
    bool inverse() {
        float a[6], b[6];
        cofactors(a, b);
        const float det =
            a[0] * b[5] - a[1] * b[4] + a[2] * b[3] + a[3] * b[2] - a[4] * b[1] + a[5] * b[0];
        // The singular test is absolute: when |det| is at or below MATH_TOLERANCE, the function
        // returns before anything is written.
        if (std::fabs(det) <= MATH_TOLERANCE) return false;
        // The adjugate is built from the same minors and divided by det; it is kept in r so that m
        // stays intact until set.
        float r[16];
        r[0] = m[5] * b[5] - m[6] * b[4] + m[7] * b[3];
        r[1] = -m[1] * b[5] + m[2] * b[4] - m[3] * b[3];
        r[2] = m[13] * a[5] - m[14] * a[4] + m[15] * a[3];
        r[3] = -m[9] * a[5] + m[10] * a[4] - m[11] * a[3];
        r[4] = -m[4] * b[5] + m[6] * b[2] - m[7] * b[1];
        r[5] = m[0] * b[5] - m[2] * b[2] + m[3] * b[1];
        r[6] = -m[12] * a[5] + m[14] * a[2] - m[15] * a[1];
        r[7] = m[8] * a[5] - m[10] * a[2] + m[11] * a[1];
        r[8] = m[4] * b[4] - m[5] * b[2] + m[7] * b[0];
        r[9] = -m[0] * b[4] + m[1] * b[2] - m[3] * b[0];
        r[10] = m[12] * a[4] - m[13] * a[2] + m[15] * a[0];
        r[11] = -m[8] * a[4] + m[9] * a[2] - m[11] * a[0];
        r[12] = -m[4] * b[3] + m[5] * b[1] - m[6] * b[0];
        r[13] = m[0] * b[3] - m[1] * b[1] + m[2] * b[0];
        r[14] = -m[12] * a[3] + m[13] * a[1] - m[14] * a[0];
        r[15] = m[8] * a[3] - m[9] * a[1] + m[10] * a[0];
        for (float& v : r) v /= det;
        set(r);
        return true;
    }
    Mat4 getInversed() const {
        Mat4 r(*this);
        // A singular matrix is returned unchanged, since inverse leaves it as it is.
        r.inverse();
        return r;
    }

    // A direction (w = 0): translation does not apply.
    void transformVector(Vec3* v) const { transformVector(v->x, v->y, v->z, 0.0f, v); }
    void transformVector(const Vec3& v, Vec3* dst) const {
        transformVector(v.x, v.y, v.z, 0.0f, dst);
    }
    // w picks a direction (0) or a point (1); only x, y and z of the result are kept, with no
    // divide by w.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const {
        Column col[4];
        std::memcpy(col, m, sizeof(col));
        const Column r = col[0] * x + col[1] * y + col[2] * z + col[3] * w;
        dst->set(r[0], r[1], r[2]);
    }
    void transformVector(Vec4* v) const { transformVector(*v, v); }
    void transformVector(const Vec4& v, Vec4* dst) const {
        // Copying first lets dst be v itself.
        const Vec4 s = v;
        dst->set(s.x * m[0] + s.y * m[4] + s.z * m[8] + s.w * m[12],
                 s.x * m[1] + s.y * m[5] + s.z * m[9] + s.w * m[13],
                 s.x * m[2] + s.y * m[6] + s.z * m[10] + s.w * m[14],
                 s.x * m[3] + s.y * m[7] + s.z * m[11] + s.w * m[15]);
    }
    // A point (w = 1): translation applies.
    void transformPoint(Vec3* p) const { transformVector(p->x, p->y, p->z, 1.0f, p); }
    void transformPoint(const Vec3& p, Vec3* dst) const {
        transformVector(p.x, p.y, p.z, 1.0f, dst);
    }

    // Splits into scale, rotation and translation (any output may be null).
    // False when a scale axis is zero and a rotation was asked for.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
        // The translation is read straight from column 3.
        if (translation) translation->set(m[12], m[13], m[14]);
        if (!scale && !rotation) return true;
        Vec3 xaxis(m[0], m[1], m[2]), yaxis(m[4], m[5], m[6]), zaxis(m[8], m[9], m[10]);
        float sx = xaxis.length(), sy = yaxis.length(), sz = zaxis.length();
        // A negative determinant means a reflection; it is folded into the z scale so that the
        // remaining axes form a rotation.
        if (determinant() < 0) sz = -sz;
        if (scale) scale->set(sx, sy, sz);
        if (!rotation) return true;
        // Dividing by a zero-length axis below would produce infinities.
        if (sx < MATH_TOLERANCE || sy < MATH_TOLERANCE || std::fabs(sz) < MATH_TOLERANCE)
            return false;
        xaxis = xaxis / sx;
        yaxis = yaxis / sy;
        zaxis = zaxis / sz;
        // Here the trace is 1 plus the rotation's trace, which equals 4w²; above MATH_EPSILON, w
        // is large enough to divide by.
        const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
        if (trace > MATH_EPSILON) {
            const float s = 0.5f / std::sqrt(trace);
            *rotation = Quaternion((yaxis.z - zaxis.y) * s, (zaxis.x - xaxis.z) * s,
                                   (xaxis.y - yaxis.x) * s, 0.25f / s);
        } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
            const float s = 0.5f / std::sqrt(1.0f + xaxis.x - yaxis.y - zaxis.z);
            *rotation = Quaternion(0.25f / s, (yaxis.x + xaxis.y) * s, (zaxis.x + xaxis.z) * s,
                                   (yaxis.z - zaxis.y) * s);
        } else if (yaxis.y > zaxis.z) {
            const float s = 0.5f / std::sqrt(1.0f + yaxis.y - xaxis.x - zaxis.z);
            *rotation = Quaternion((yaxis.x + xaxis.y) * s, 0.25f / s, (zaxis.y + yaxis.z) * s,
                                   (zaxis.x - xaxis.z) * s);
        } else {
            const float s = 0.5f / std::sqrt(1.0f + zaxis.z - xaxis.x - yaxis.y);
            *rotation = Quaternion((zaxis.x + xaxis.z) * s, (zaxis.y + yaxis.z) * s, 0.25f / s,
                                   (xaxis.y - yaxis.x) * s);
        }
        return true;
    }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        multiply(*this, b, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& b) {
        multiply(b);
        return *this;
    }
    // A Vec3 times the matrix is treated as a direction, so translation is ignored.
    Vec3 operator*(const Vec3& v) const {
        Vec3 r;
        transformVector(v, &r);
        return r;
    }
    Vec4 operator*(const Vec4& v) const {
        Vec4 r;
        transformVector(v, &r);
        return r;
    }
    // Equality is bitwise, with no tolerance, and -0.0 differs from 0.0.
    bool operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;

private:
    // a holds the 2x2 minors of columns 0 and 1 over each pair of rows; b holds the same for
    // columns 2 and 3.
    void cofactors(float* a, float* b) const {
        a[0] = m[0] * m[5] - m[1] * m[4];
        a[1] = m[0] * m[6] - m[2] * m[4];
        a[2] = m[0] * m[7] - m[3] * m[4];
        a[3] = m[1] * m[6] - m[2] * m[5];
        a[4] = m[1] * m[7] - m[3] * m[5];
        a[5] = m[2] * m[7] - m[3] * m[6];
        b[0] = m[8] * m[13] - m[9] * m[12];
        b[1] = m[8] * m[14] - m[10] * m[12];
        b[2] = m[8] * m[15] - m[11] * m[12];
        b[3] = m[9] * m[14] - m[10] * m[13];
        b[4] = m[9] * m[15] - m[11] * m[13];
        b[5] = m[10] * m[15] - m[11] * m[14];
    }
};

inline const Mat4 Mat4::IDENTITY{};
// Sixteen zeros are passed through the row-major constructor.
inline const Mat4 Mat4::ZERO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace cocos2d
