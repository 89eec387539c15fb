// SkMatrix: the order of pre and post operations, inversion, rectangles.
#include "platform/raster/sk_matrix.h"

#include <gtest/gtest.h>

namespace {

// Compares within 1e-5, since rotations go through rounded sines and cosines.
void expect_maps(const SkMatrix& m, SkPoint from, SkPoint to) {
  SkPoint got;
  m.mapXY(from.fX, from.fY, &got);
  EXPECT_NEAR(got.fX, to.fX, 1e-5);
  EXPECT_NEAR(got.fY, to.fY, 1e-5);
}

TEST(SkMatrix, pre_applies_first_and_post_applies_last) {
  SkMatrix post;
  post.setScale(1, -1);
  post.postTranslate(0, 10);  // the vertical mirror of a 10-pixel-high bitmap
  expect_maps(post, {3, 0}, {3, 10});
  expect_maps(post, {3, 9}, {3, 1});
  SkMatrix pre;
  pre.setScale(2, 3);
  // The point (0, 0) moves to (1, 1) first and is then scaled to (2, 3). A post-translation would
  // give (1, 1).
  pre.preTranslate(1, 1);
  expect_maps(pre, {0, 0}, {2, 3});
  SkMatrix rotation;
  rotation.setRotate(90);  // clockwise on a y-down device
  expect_maps(rotation, {1, 0}, {0, 1});
  // Rotation about a pivot leaves the pivot itself in place.
  rotation.setRotate(90, 5, 5);
  expect_maps(rotation, {5, 5}, {5, 5});
}

TEST(SkMatrix, inverse_and_singular_matrices) {
  SkMatrix m;
  // The determinant is 2 × 3 − 1 × (−1) = 7, so an inverse exists; its product with m must map a
  // point to itself.
  m.setAll(2, 1, 5, -1, 3, 7);
  SkMatrix inverse;
  ASSERT_TRUE(m.invert(&inverse));
  SkMatrix both;
  both.setConcat(m, inverse);
  expect_maps(both, {13, -4}, {13, -4});
  // A zero x scale flattens the plane onto a line, which cannot be undone.
  EXPECT_FALSE(SkMatrix::MakeScale(0, 1).invert(&inverse));
}

TEST(SkMatrix, mapped_rectangle_is_bounds_of_corners) {
  SkMatrix m;
  m.setRotate(45);
  SkRect r;
  // The corners are √2 from the centre, and at 45° they land on the axes.
  m.mapRect(&r, SkRect::MakeLTRB(-1, -1, 1, 1));
  EXPECT_NEAR(r.fLeft, -1.41421356f, 1e-5);
  EXPECT_NEAR(r.fBottom, 1.41421356f, 1e-5);
}

}  // namespace
