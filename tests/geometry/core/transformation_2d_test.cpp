/*
 * Pins down the conventions of the 2D and 3D affine transformations: the order in which
 * compositions apply, the layout of the coefficients, and what degenerate input leaves behind. The
 * tests build a transformation, apply it to points, sizes, boxes or arrays, and compare with
 * results worked out by hand. Singular matrices and unusable rectangles or triangles give an
 * all-zero transformation instead of an exception. Array transforms do throw, when the output
 * overlaps the input in a way that would destroy points still to be read.
 */
#include "geometry/core/transformation_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geometry/core/transformation_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

void expect_near(const Point_2D& p, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol) << p;
  EXPECT_NEAR(p.y, y, tol) << p;
}

// Coefficients come in two rows, x then y, with the shift last in each: {2, 0, 10, 0, 3, 10} means
// x' = 2x + 10, y' = 3y + 10. The list may hold at most six values, the size of c.
void expect_coefficients(const Transformation_2D& t, std::initializer_list<double> expected) {
  double c[6];
  t.get_coefficients(c);
  int i = 0;
  for (double e : expected) EXPECT_NEAR(c[i++], e, 1e-12) << "coefficient " << i - 1;
}

TEST(Transformation_2D, rotation_is_uniform_and_orthonormal) {
  Transformation_2D t;
  t.rotate(M_PI / 2);
  expect_near(t.transform(Point_2D(1, 0)), 0, 1, 1e-15);
  EXPECT_FALSE(t.is_reflective());
  EXPECT_TRUE(t.is_uniform(1e-12));
  EXPECT_TRUE(t.is_orthonormal(1e-12));
  EXPECT_DOUBLE_EQ(t.transform(1.0), 1.0);

  Transformation_2D mirror(1, 0, 0, 0, -1, 0);
  EXPECT_TRUE(mirror.is_reflective());
  Transformation_2D stretch(2, 0, 0, 0, 1, 0);
  EXPECT_FALSE(stretch.is_uniform(1e-12));
  EXPECT_FALSE(stretch.is_orthonormal(1e-12));
}

TEST(Transformation_2D, composition_order) {
  const Transformation_2D translate(1, 0, 10, 0, 1, 0);
  Transformation_2D after;
  after.rotate(M_PI / 2);
  after.multiply(translate);  // rotate, then translate
  // (1, 0) turns to (0, 1) and then shifts to (10, 1). With mul_left below the shift comes first:
  // (11, 0), turned to (0, 11).
  expect_near(after.transform(Point_2D(1, 0)), 10, 1);

  Transformation_2D before;
  before.rotate(M_PI / 2);
  before.mul_left(translate);  // translate, then rotate
  expect_near(before.transform(Point_2D(1, 0)), 0, 11);

  Transformation_2D out;
  Transformation_2D::multiply(translate, translate, out);
  expect_near(out.transform(Point_2D(0, 0)), 20, 0);

  Transformation_2D about_centre;
  // The arguments are cosine, sine and centre, so this is a quarter turn: (2, 1) lies at (1, 0)
  // from the centre, which turns to (0, 1) and lands on (1, 2).
  about_centre.set_rotate(0, 1, Point_2D(1, 1));
  expect_near(about_centre.transform(Point_2D(2, 1)), 1, 2);
  Transformation_2D appended = translate;
  appended.rotate(0, 1, Point_2D(11, 0));  // translate, then turn about (11, 0)
  // (2, 0) shifts to (12, 0), one unit right of the centre (11, 0), and turns to one unit above
  // it.
  expect_near(appended.transform(Point_2D(2, 0)), 11, 1);
}

TEST(Transformation_2D, invert) {
  Transformation_2D t(2, 0, 1, 0, 4, 1);
  t.invert();
  // Solving x' = 2x + 1 gives x = 0.5x' - 0.5, and y' = 4y + 1 gives y = 0.25y' - 0.25.
  expect_coefficients(t, {0.5, 0, -0.5, 0, 0.25, -0.25});

  Transformation_2D general(1, 2, 3, -1, 0.5, 7);
  Transformation_2D inverse = general;
  inverse.invert();
  Transformation_2D round_trip = general;
  round_trip.multiply(inverse);
  EXPECT_TRUE(round_trip.is_identity(1e-12));

  // The rows (1, 2) and (2, 4) are proportional, so the determinant is 1 * 4 - 2 * 2 = 0 and no
  // inverse exists.
  Transformation_2D singular(1, 2, 3, 2, 4, 5);
  singular.invert();
  expect_coefficients(singular, {0, 0, 0, 0, 0, 0});
}

TEST(Transformation_2D, envelopes_and_sizes) {
  Transformation_2D t;
  t.rotate(M_PI / 4);
  Envelope_2D e(0, 0, 1, 1);
  t.transform(e);
  EXPECT_TRUE(e.equals(Envelope_2D(-std::sqrt(0.5), 0, std::sqrt(0.5), std::sqrt(2.0)), 1e-12)) << e;
  Envelope_2D empty;
  t.transform(empty);
  EXPECT_TRUE(empty.is_empty());
  Envelope_2D reversed;
  // The fields are set directly to get minimum above maximum; the identity then leaves sorting the
  // corners as the only change to see.
  reversed.xmin = 1, reversed.ymin = 1, reversed.xmax = 0, reversed.ymax = 0;
  Envelope_2D out;
  Transformation_2D().transform(reversed, out);
  EXPECT_TRUE(out.equals(Envelope_2D(0, 0, 1, 1)));

  Point_2D size(2, 3);
  Transformation_2D(3, 0, 5, 4, 1, 5).transform_size(size);
  // Sides grow by the length of their transformed axis, and the shift plays no part: the x axis
  // maps to (3, 4), length 5, so 2 becomes 10; the y axis keeps length 1, so 3 stays.
  expect_near(size, 10, 3);
  // Under a shear the two diagonal directions stretch differently, by sqrt(0.5) and sqrt(2.5)
  // here, and the larger factor is expected. The opposite shear on the next line swaps the
  // diagonals, so both have to be considered.
  EXPECT_DOUBLE_EQ(Transformation_2D(1, -1, 0, 0, 1, 0).transform(1.0), std::sqrt(2.5));
  EXPECT_DOUBLE_EQ(Transformation_2D(1, 1, 0, 0, 1, 0).transform(1.0), std::sqrt(2.5));
}

TEST(Transformation_2D, initializers_and_their_degenerate_input) {
  Transformation_2D t;
  t.initialize_from_rect(Envelope_2D(0, 0, 2, 1), Envelope_2D(10, 10, 14, 13));
  expect_coefficients(t, {2, 0, 10, 0, 3, 10});
  t.initialize_from_rect_isotropic(Envelope_2D(0, 0, 2, 1), Envelope_2D(10, 10, 14, 13));
  // One scale serves both axes, the smaller of 4 / 2 and 3 / 1. The height becomes 2 inside a
  // target of 3, and half the spare unit moves the shift from 10 to 10.5.
  expect_coefficients(t, {2, 0, 10, 0, 2, 10.5});
  t.initialize_from_rect(Envelope_2D(0, 0, 0, 1), Envelope_2D(10, 10, 14, 13));
  expect_coefficients(t, {0, 0, 0, 0, 0, 0});
  Transformation_2D isotropic;
  isotropic.initialize_from_rect_isotropic(Envelope_2D(), Envelope_2D(10, 10, 14, 13));
  expect_coefficients(isotropic, {0, 0, 0, 0, 0, 0});

  const Point_2D src[3] = {{0, 0}, {1, 0}, {0, 1}};
  const Point_2D dst[3] = {{5, 5}, {7, 5}, {5, 8}};
  Transformation_2D fitted;
  EXPECT_TRUE(fitted.set_from_two_triangles(src, dst));
  expect_coefficients(fitted, {2, 0, 5, 0, 3, 5});
  const Point_2D collinear[3] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(fitted.set_from_two_triangles(collinear, dst));
  // A failed fit does not keep the earlier result; it is replaced by zeros.
  expect_coefficients(fitted, {0, 0, 0, 0, 0, 0});

  Transformation_2D general(3, 1, 2, -1, 2, 5), scale, rest;
  general.extract_scale_transform(scale, rest);
  // The factors are the lengths of the transformed axes (3, -1) and (1, 2). Applying scale first
  // and rest second must give back general.
  expect_coefficients(scale, {std::sqrt(10.0), 0, 0, 0, std::sqrt(5.0), 0});
  Transformation_2D recomposed = scale;
  recomposed.multiply(rest);
  double a[6], b[6];
  recomposed.get_coefficients(a);
  general.get_coefficients(b);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

TEST(Transformation_2D, identity_and_translate_tests) {
  EXPECT_TRUE(Transformation_2D().is_identity(0));
  const Transformation_2D shifted(1, 0, 0, 0, 1, 1e-9);
  EXPECT_FALSE(shifted.is_identity(0));
  EXPECT_TRUE(shifted.is_identity(2e-9));
  EXPECT_TRUE(shifted.is_translate(0));
  EXPECT_FALSE(Transformation_2D(1, 1e-6, 0, 0, 1, 0).is_translate(1e-9));
}

TEST(Transformation_2D, arrays_in_place_and_overlapping) {
  const Transformation_2D t(1, 0, 1, 0, 1, 0);
  Point_2D points[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_EQ(t.transform(points, 3, points), points + 3);
  expect_near(points[2], 3, 0);
  try {
    // Writing forward one slot ahead would overwrite points[1] before it is read. The range check
    // has to come before the first write, which the unchanged points[1] below confirms.
    t.transform(points, 3, points + 1);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid range in checked_transform");
  }
  expect_near(points[1], 2, 0);  // nothing written
  // Output that starts before the input is allowed, as a slot is read before it is overwritten: 2
  // and 3 become 3 and 4 in slots 0 and 1.
  EXPECT_EQ(t.transform(points + 1, 2, points), points + 2);
  expect_near(points[0], 3, 0);
  expect_near(points[1], 4, 0);

  double pairs[4] = {1, 2, 3, 4};
  // The count is in points, so 2 covers all four doubles.
  t.transform(pairs, 2, pairs);
  EXPECT_EQ(pairs[0], 2);
  EXPECT_EQ(pairs[2], 4);
  Point_2D turned[1];
  const Point_2D one[1] = {{1, 0}};
  Transformation_2D(0, -1, 5, 1, 0, 5).transform_without_translate(one, 1, turned);
  expect_near(turned[0], 0, 1);
}

TEST(Transformation_3D, composition_inversion_and_boxes) {
  Transformation_3D scale;
  scale.set_scale(2, 3, 4);
  Transformation_3D move;
  move.set_translate(1, 2, 3);
  Transformation_3D t = scale;
  t.multiply(move);  // scale, then move
  const Point_3D p = t.transform(Point_3D(1, 1, 1));
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(p.z, 7);
  Transformation_3D u = scale;
  u.mul_left(move);  // move, then scale
  // Moving first gives (1 + 3) * 4 = 16, against 1 * 4 + 3 = 7 the other way round.
  EXPECT_EQ(u.transform(Point_3D(1, 1, 1)).z, 16);

  Transformation_3D general;
  general.xx = 1, general.xy = 2, general.xz = 3, general.xd = 4;
  general.yx = 0, general.yy = 1, general.yz = 4, general.yd = -1;
  general.zx = 5, general.zy = 6, general.zz = 0, general.zd = 2;
  Transformation_3D inverse;
  Transformation_3D::inverse(general, inverse);
  const Point_3D q(0.5, -2, 7);
  const Point_3D back = inverse.transform(general.transform(q));
  EXPECT_NEAR(back.x, q.x, 1e-12);
  EXPECT_NEAR(back.y, q.y, 1e-12);
  EXPECT_NEAR(back.z, q.z, 1e-12);
  Transformation_3D in_place = general;
  in_place.invert();
  EXPECT_DOUBLE_EQ(in_place.xd, inverse.xd);

  Transformation_3D singular;
  singular.set_scale(1, 0, 1);
  singular.invert();
  // xx and zz were 1 before the call, so zeros here show that the whole result is cleared, not
  // just the flat axis.
  EXPECT_EQ(singular.xx, 0);
  EXPECT_EQ(singular.zz, 0);

  Envelope_3D box;
  box.set_coords(0, 0, 0, 1, 1, 1);
  t.transform(box);
  EXPECT_EQ(box.xmin, 1);
  EXPECT_EQ(box.xmax, 3);
  EXPECT_EQ(box.zmax, 7);
  Envelope_3D empty;
  t.transform(empty);
  EXPECT_TRUE(empty.is_empty());

  Point_3D points[2] = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_THROW(t.transform(points, 2, points + 1), std::out_of_range);
  EXPECT_EQ(t.transform(points, 2, points), points + 2);
  EXPECT_EQ(points[1].z, 7);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
