/*
 * Checks an envelope that carries a 2D box plus an interval for each further attribute, such as z
 * or m: how both are set, merged, queried, copied, moved and transformed. The helper with builds
 * one from an attribute mask, and expect_interval and box_of read the two halves back. In these
 * masks 1 is the position, 2 adds z and 4 adds m, so 7 holds all three. Several tests send one
 * envelope through a chain of calls, so later checks depend on the order of the earlier steps.
 */
#include "geometry/model/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_3d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using VD = Vertex_description;
using Designer = Vertex_description_designer;

// An envelope with the attributes of mask, its box and one interval set.
Envelope with(int mask, Envelope_2D box, VD::Semantics s, double a, double b) {
  // Getting and releasing the description form a pair; the release waits until the constructor has
  // used it.
  const VD* d = Designer::get_vertex_description(mask);
  Envelope e(d, box);
  Designer::release_vertex_description(d);
  e.set_interval(s, 0, a, b);
  return e;
}

// The comparison is exact, though 0.0 and -0.0 count as equal. An empty envelope makes the query
// throw.
void expect_interval(const Envelope& e, VD::Semantics s, double vmin, double vmax) {
  const Envelope_1D i = e.query_interval(s, 0);
  EXPECT_EQ(i.vmin, vmin) << s;
  EXPECT_EQ(i.vmax, vmax) << s;
}

Envelope_2D box_of(const Envelope& e) {
  Envelope_2D box;
  e.query_envelope(box);
  return box;
}

TEST(Envelope, empty_envelope) {
  const Envelope e;
  EXPECT_TRUE(e.is_empty());
  EXPECT_EQ(e.calculate_area_2D(), 0);
  EXPECT_EQ(e.calculate_length_2D(), 0);
  EXPECT_TRUE(box_of(e).is_empty());
  try {
    e.query_interval(VD::z, 0);
    ADD_FAILURE() << "no exception";
  } catch (const Geometry_exception& x) {
    EXPECT_EQ(x.reason, Geometry_exception::empty_geometry);
  }
  // The 2D query above yields an empty box, whereas interval, 3D and corner queries refuse an
  // empty envelope with an exception.
  Envelope_3D box3;
  EXPECT_THROW(e.query_envelope(box3), Geometry_exception);
  Point_2D corners[4];
  EXPECT_THROW(e.query_coordinates(corners), std::invalid_argument);
  // The cast selects the constructor that takes a description, which a bare nullptr might leave
  // open.
  EXPECT_THROW(Envelope(static_cast<const VD*>(nullptr)), std::invalid_argument);
}

TEST(Envelope, attribute_intervals_start_at_defaults) {
  const VD* d = Designer::get_default_description_3D();
  Envelope e(d);
  Designer::release_vertex_description(d);
  e.set_coords(0, 0, 1, 1);
  // z belongs to the description but was never set, so it reads as the default 0 and not as an
  // empty interval.
  expect_interval(e, VD::z, 0, 0);
  EXPECT_EQ(e.calculate_area_2D(), 1);
  EXPECT_EQ(e.calculate_length_2D(), 4);

  Envelope flat(0, 0, 2, 2);
  flat.set_interval(VD::m, 0, 3, 1);  // normalised, m added
  EXPECT_TRUE(flat.has_attribute(VD::m));
  expect_interval(flat, VD::m, 1, 3);
  // The position has ordinates 0 and 1 and z has only 0. The bad call on z has to fail before the
  // attribute is added, as the last check of this test shows.
  EXPECT_THROW(flat.set_interval(VD::position, 2, 0, 1), std::out_of_range);
  EXPECT_THROW(flat.set_interval(VD::z, 1, 0, 1), std::out_of_range);
  EXPECT_FALSE(flat.has_attribute(VD::z));
}

TEST(Envelope, merge_envelopes_with_attributes) {
  const Envelope a = with(3, Envelope_2D(0, 0, 1, 1), VD::z, 5, 10);
  const Envelope b = with(3, Envelope_2D(2, -1, 3, 0), VD::z, -1, 2);
  // An empty receiver takes over the interval as it is. Starting from the default 0 would have
  // given 0 to 10 instead of 5 to 10.
  Envelope only_a;
  only_a.merge(a);
  expect_interval(only_a, VD::z, 5, 10);
  Envelope both;
  both.merge(a);
  both.merge(b);
  expect_interval(both, VD::z, -1, 10);
  EXPECT_TRUE(box_of(both).equals(Envelope_2D(0, -1, 3, 1)));
  both.merge(Envelope());
  expect_interval(both, VD::z, -1, 10);

  // Attributes only one side has: the receiver gains m; its z stays.
  const Envelope m_only = with(5, Envelope_2D(0, 0, 4, 4), VD::m, 7, 8);
  // m has to come out as 7 to 8; widening it from the default 0 would give 0 to 8.
  both.merge(m_only);
  EXPECT_EQ(both.get_description()->get_attribute_mask(), 7);
  expect_interval(both, VD::z, -1, 10);
  expect_interval(both, VD::m, 7, 8);
}

TEST(Envelope, merge_points) {
  Envelope e;
  e.merge(Point(3, 4, 7));
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(3, 4, 3, 4)));
  expect_interval(e, VD::z, 7, 7);
  e.merge(Point(5, 1, 9));
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(3, 1, 5, 4)));
  expect_interval(e, VD::z, 7, 9);
  e.merge(Point());
  expect_interval(e, VD::z, 7, 9);

  Point with_m(0, 0);
  with_m.set_m(2);
  e.merge(with_m);
  expect_interval(e, VD::m, 2, 2);  // m starts empty (NaN) and takes the value
  expect_interval(e, VD::z, 7, 9);  // a point without z adds nothing to z
}

TEST(Envelope, merge_plain_box_requires_ordered_bounds) {
  Envelope e(0, 0, 1, 1);
  Envelope_2D reversed;
  // Setting the fields one by one leaves the minimum above the maximum, as 5 and 1.
  reversed.xmin = 5, reversed.ymin = 5, reversed.xmax = 1, reversed.ymax = 1;
  e.get_state_flag();
  const int flag = e.get_state_flag();
  EXPECT_THROW(e.merge(reversed), std::invalid_argument);
  // The unchanged flag and box show that a rejected merge modifies nothing, so the bounds must be
  // checked first.
  EXPECT_EQ(e.get_state_flag(), flag);
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(0, 0, 1, 1)));
  e.merge(Envelope_2D());
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(0, 0, 1, 1)));
  e.merge(Envelope_2D(-1, 0, 0, 3));
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(-1, 0, 1, 3)));
}

TEST(Envelope, corners_and_centre_carry_attributes) {
  const Envelope e = with(3, Envelope_2D(0, 0, 2, 3), VD::z, 1, 6);
  Point p;
  // Corner 1 is the upper left one and takes the upper z bound, 6; corner 2 takes the lower one,
  // 1. Indexes outside 0 to 3 throw.
  e.query_corner_by_val(1, p);
  EXPECT_EQ(p.get_xy().x, 0);
  EXPECT_EQ(p.get_xy().y, 3);
  EXPECT_EQ(p.get_z(), 6);
  e.query_corner_by_val(2, p);
  EXPECT_EQ(p.get_z(), 1);
  EXPECT_THROW(e.query_corner_by_val(4, p), std::out_of_range);
  EXPECT_THROW(e.query_corner_by_val(-1, p), std::out_of_range);

  const Envelope m = with(5, Envelope_2D(0, 0, 2, 4), VD::m, 1, 3);
  Point centre;
  m.get_center(centre);
  EXPECT_EQ(centre.get_xy().x, 1);
  EXPECT_EQ(centre.get_xy().y, 2);
  EXPECT_EQ(centre.get_m(), 2);
  // centre still holds the point from the previous call, so an empty envelope has to clear it.
  Envelope().get_center(centre);
  EXPECT_TRUE(centre.is_empty());

  Point_2D corner;
  // Unlike query_corner_by_val, this call accepts an index above 3: 7 gives the lower right
  // corner, in line with 7 mod 4 = 3.
  e.query_corner(7, corner);
  EXPECT_EQ(corner.x, 2);
  EXPECT_EQ(corner.y, 0);
  EXPECT_TRUE(e.contains(Point(1, 1)));
  EXPECT_FALSE(e.contains(Point()));
  EXPECT_TRUE(e.contains(Envelope(0.5, 0.5, 1, 1)));
}

TEST(Envelope, equality_hashing_and_signed_zero) {
  const Envelope a = with(5, Envelope_2D(0, 0, 1, 1), VD::m, 0.0, 1);
  const Envelope b = with(5, Envelope_2D(0, 0, 1, 1), VD::m, -0.0, 1);
  // Without a tolerance 0.0 and -0.0 are told apart. With a tolerance of 0 the numbers themselves
  // are compared, and those are equal.
  EXPECT_FALSE(a.equals(b));
  EXPECT_TRUE(a.equals(b, 0));
  EXPECT_TRUE(a.equals(*a.clone()));
  EXPECT_EQ(a.get_hash_code(), a.clone()->get_hash_code());
  EXPECT_NE(a.get_hash_code(), with(5, Envelope_2D(0, 0, 1, 1), VD::m, 0.5, 1).get_hash_code());
  EXPECT_FALSE(Envelope(0, 0, 1, 1).equals(a));  // other description
  EXPECT_TRUE(Envelope().equals(Envelope()));
  EXPECT_EQ(Envelope().get_hash_code(), 1);
}

TEST(Envelope, copy_swap_and_descriptions) {
  const Envelope source = with(7, Envelope_2D(0, 0, 1, 1), VD::m, 2, 3);
  Envelope target(5, 5, 6, 6);
  const int flag = target.get_state_flag();
  source.copy_to(target);
  EXPECT_TRUE(target.equals(source));
  EXPECT_EQ(target.get_state_flag(), flag);  // copying does not touch
  Point point;
  // copy_to and swap both require the same geometry type and reject a point at run time.
  EXPECT_THROW(source.copy_to(point), std::invalid_argument);
  try {
    target.swap(point);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "wrong geometry type");
  }

  Envelope other(9, 9, 10, 10);
  target.swap(other);
  EXPECT_TRUE(other.equals(source));
  EXPECT_TRUE(box_of(target).equals(Envelope_2D(9, 9, 10, 10)));

  // Removing z from an envelope with z and m must leave the m interval attached to m.
  other.drop_attribute(VD::z);
  expect_interval(other, VD::m, 2, 3);
  other.drop_all_attributes();
  EXPECT_EQ(other.get_description()->get_attribute_mask(), 1);
  EXPECT_TRUE(box_of(other).equals(Envelope_2D(0, 0, 1, 1)));

  // The source of the move stays usable as an empty envelope with only the position. The moved one
  // has no further attributes, so its memory estimate is just the size of the object.
  Envelope moved(std::move(target));
  EXPECT_TRUE(target.is_empty());
  EXPECT_EQ(target.get_description()->get_attribute_mask(), 1);
  EXPECT_EQ(moved.estimate_memory_size(), int(sizeof(Envelope)));
}

TEST(Envelope, transformations_and_box_operations) {
  Envelope e(0, 0, 1, 1);
  Transformation_2D rotation;
  rotation.rotate(M_PI / 4);
  e.apply_transformation(rotation);
  // With r = sqrt(0.5) the corners go to (0, 0), (r, r), (0, 2r) and (-r, r), and the result is
  // the box around them. Sine and cosine are rounded, hence the small tolerance.
  EXPECT_TRUE(box_of(e).equals(Envelope_2D(-std::sqrt(0.5), 0, std::sqrt(0.5), std::sqrt(2.0)), 1e-12));

  Envelope with_z = with(3, Envelope_2D(0, 0, 1, 1), VD::z, 1, 2);
  Transformation_3D scale;
  scale.set_scale(2, 3, -4);
  with_z.apply_transformation(scale);
  EXPECT_TRUE(box_of(with_z).equals(Envelope_2D(0, 0, 2, 3)));
  // The factor -4 turns 1 and 2 into -4 and -8, so the bounds have to change places.
  expect_interval(with_z, VD::z, -8, -4);

  Envelope flat(0, 0, 1, 1);
  Transformation_3D lift;
  lift.set_translate(1, 0, 5);
  flat.apply_transformation(lift);
  // A 3D transformation adds the missing z at 0, which the shift then lifts to 5.
  EXPECT_TRUE(flat.has_attribute(VD::z));
  expect_interval(flat, VD::z, 5, 5);

  Envelope box(0, 0, 2, 2);
  box.move(1, 1);
  // Centring overrides the move before it and keeps the size: 2 by 2 around the origin.
  box.center_at(0, 0);
  EXPECT_TRUE(box_of(box).equals(Envelope_2D(-1, -1, 1, 1)));
  // The amount is added on both sides, so the width grows from 2 to 4 while the height stays.
  box.inflate(1, 0);
  EXPECT_TRUE(box_of(box).equals(Envelope_2D(-2, -1, 2, 1)));

  Envelope centred(Point(1, 1, 4), 2, 4);
  // Half the width and height go to either side of the point: x from 1 - 1 to 1 + 1, y from 1 - 2
  // to 1 + 2. The point's z becomes an interval of length zero.
  EXPECT_TRUE(box_of(centred).equals(Envelope_2D(0, -1, 2, 3)));
  expect_interval(centred, VD::z, 4, 4);
  EXPECT_EQ(Geometry::polyline, e.get_boundary()->get_geometry_type());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
