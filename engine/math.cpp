/*
 * Builds, chains and inverts affine transforms, each a 3x3 linear part with a separate
 * translation. Composition and inversion both lean on the header's point and vector transforms, so
 * they share its column-vector convention.
 */
#include "engine/math.h"

#include <bit>
#include <cstdint>
#include <numbers>

namespace engine {
namespace {

using Mat3 = float[3][3];

// `out` must not be `a` or `b`: it is written while both are still being read.
void Multiply(const Mat3& a, const Mat3& b, Mat3& out) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    }
  }
}

float Radians(float degrees) {
  return degrees * (std::numbers::pi_v<float> / 180.0f);
}

}  // namespace

Affine Affine::FromTrs(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
  const float s[3] = {scale.x, scale.y, scale.z};
  // Compares bits because -0.0f == 0.0f: a negative zero takes the full path, where it can change
  // the signs of zeros in the result.
  if (std::bit_cast<std::uint32_t>(eulerDegrees.x) == 0 &&
      std::bit_cast<std::uint32_t>(eulerDegrees.y) == 0 &&
      std::bit_cast<std::uint32_t>(eulerDegrees.z) == 0) {
    // No turn (+0 on every axis): the rotation product below is then exactly the identity, with
    // +0 off the diagonal, so only the scale and the translation are left to apply.
    Affine out;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) out.m[r][c] *= s[c];
    }
    out.translation = position;
    return out;
  }
  const float cx = std::cos(Radians(eulerDegrees.x)), sx = std::sin(Radians(eulerDegrees.x));
  const float cy = std::cos(Radians(eulerDegrees.y)), sy = std::sin(Radians(eulerDegrees.y));
  const float cz = std::cos(Radians(eulerDegrees.z)), sz = std::sin(Radians(eulerDegrees.z));
  const Mat3 rz = {{cz, -sz, 0.0f}, {sz, cz, 0.0f}, {0.0f, 0.0f, 1.0f}};
  const Mat3 rx = {{1.0f, 0.0f, 0.0f}, {0.0f, cx, -sx}, {0.0f, sx, cx}};
  const Mat3 ry = {{cy, 0.0f, sy}, {0.0f, 1.0f, 0.0f}, {-sy, 0.0f, cy}};
  Mat3 rxz;
  Multiply(rx, rz, rxz);
  Affine out;
  Multiply(ry, rxz, out.m);
  for (int r = 0; r < 3; ++r) {
    // Scaling column c by s[c] equals multiplying by a diagonal matrix on the right, so scale acts
    // before rotation. With z = 90 and scale (2, 1, 1), the point (1, 0, 0) lands at about (0, 2,
    // 0).
    for (int c = 0; c < 3; ++c) out.m[r][c] *= s[c];
  }
  out.translation = position;
  return out;
}

Affine Affine::operator*(const Affine& other) const {
  Affine out;
  Multiply(m, other.m, out.m);
  // The other's offset passes through this whole transform: with scale 2 and translation 1 on x
  // here, an offset of 3 becomes 2 * 3 + 1 = 7.
  out.translation = TransformPoint(other.translation);
  return out;
}

Affine Affine::Inverse() const {
  const auto& a = m;
  // Cofactors of the first row give the determinant and are reused as the first column of the
  // inverse, which is the transposed cofactor matrix divided by the determinant.
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  Affine out;
  // Only an exact zero counts as singular; a tiny determinant is still divided by.
  if (det == 0.0f) {
    for (auto& row : out.m) {
      for (float& v : row) v = 0.0f;
    }
    out.translation = Vec3::Zero();
    return out;
  }
  const float inv = 1.0f / det;
  out.m[0][0] = c00 * inv;
  out.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  out.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  out.m[1][0] = c01 * inv;
  out.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  out.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  out.m[2][0] = c02 * inv;
  out.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  out.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  // Solving p' = L * p + t gives p = inv(L) * p' - inv(L) * t, so out.m must be complete here.
  // Scale 2 with x translation 6 inverts to scale 0.5 and translation -3.
  out.translation = -out.TransformVector(translation);
  return out;
}

}  // namespace engine
