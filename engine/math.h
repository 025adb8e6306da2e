#pragma once
// engine/math.h — the small vector and transform types of scene objects.
//
// Offers: Vec3 (single precision, as scene positions are), and Affine, a 3x3 linear part plus a
// translation, which is what a chain of position / Euler rotation / scale composes to.
// Euler angles are degrees; a rotation (x, y, z) turns about z first, then x, then y
// (R = Ry * Rx * Rz), so a 2D scene that only ever turns about z reads naturally.
// Not here: quaternions, projection matrices (the renderer keeps its own).

#include <cmath>

namespace engine {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float xValue, float yValue, float zValue = 0.0f)
      : x(xValue), y(yValue), z(zValue) {}

  static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3& o) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // Zero stays zero rather than turning into NaN.
  Vec3 Normalized() const {
    float len = Length();
    return len > 0.0f ? *this / len : Zero();
  }
};

constexpr Vec3 operator*(float s, const Vec3& v) {
  return v * s;
}
constexpr float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product (how scales combine).
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(const Vec3& a, const Vec3& b) {
  return (a - b).Length();
}
// Unclamped: t outside [0, 1] extrapolates.
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}

// p' = linear * p + translation. Column vectors; m[row][column].
struct Affine {
  float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  Vec3 translation;

  static Affine Identity() { return {}; }
  // Scale first, then rotate (Euler degrees, order z-x-y), then translate.
  static Affine FromTrs(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale);

  Vec3 TransformPoint(const Vec3& p) const { return TransformVector(p) + translation; }
  Vec3 TransformVector(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // this * other: apply `other` first.
  Affine operator*(const Affine& other) const;
  // A singular linear part (a zero scale) inverts to a zero linear part, so conversions into a
  // collapsed space give the origin instead of infinities.
  Affine Inverse() const;
};

}  // namespace engine
