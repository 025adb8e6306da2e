/*
 * Pins down how Affine builds, composes and inverts transforms by sending single points through
 * them and comparing the results within 1e-5.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

namespace {

using engine::Affine;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Affine, EulerAnglesTurnZThenXThenY) {
  struct Case {
    Vec3 euler;
    Vec3 in;
    Vec3 out;
  } cases[] = {
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      // z first: x goes to y, then the x turn takes y to z.
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    ExpectNear(Affine::FromTrs({}, c.euler, Vec3::One()).TransformPoint(c.in), c.out);
  }
}

TEST(Affine, InverseUndoesAComposedTransform) {
  const Affine parent = Affine::FromTrs({3, -2, 1}, {10, 20, 30}, {2, 0.5f, 1});
  // The parent's unequal scale acts on a turned child, so world is sheared and no single position,
  // angles and scale describe it.
  const Affine child = Affine::FromTrs({0.25f, 4, 0}, {0, 0, -75}, {1, 3, 1});
  const Affine world = parent * child;
  const Vec3 p{1.5f, -0.75f, 2};
  ExpectNear(world.TransformPoint(p), parent.TransformPoint(child.TransformPoint(p)));
  ExpectNear(world.Inverse().TransformPoint(world.TransformPoint(p)), p);
}

TEST(Affine, ACollapsedScaleInvertsToTheOrigin) {
  // x is flattened to zero and has no inverse. The expected answer is the whole origin, not (0,
  // -4, 0) as undoing y alone would give.
  const Affine flat = Affine::FromTrs({5, 5, 0}, {}, {0, 1, 1});
  const Vec3 back = flat.Inverse().TransformPoint({7, 1, 0});
  EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
  ExpectNear(back, Vec3::Zero());
}

}  // namespace
