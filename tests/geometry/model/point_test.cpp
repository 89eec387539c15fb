/*
 * Exercises Point through its public interface, from construction and attribute writes to
 * equality, swapping, copying, moving and transforming. The point's description decides which
 * attributes it stores; reading an absent one yields that attribute's default, while writing one
 * adds it. Several tests identify descriptions by address or by attribute mask, where 1 is
 * position, 2 is z and 4 is m. The state flag tests rely on the value moving on at a read that
 * follows a change, so they read it once for a baseline before acting.
 */
#include "geometry/model/point.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/envelope_3d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using VD = Vertex_description;
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// Turns the outcome of f into a number that can be compared: the reason of a Geometry_exception,
// or -1 when f returns normally. Exceptions of other types pass through and fail the test.
template <typename F>
int empty_geometry_reason(F&& f) {
  try {
    f();
  } catch (const Geometry_exception& e) {
    return e.reason;
  }
  return -1;
}

// A point (x, y, z, m) = (1, 2, 3, 4).
Point xyzm_point() {
  Point p(1, 2, 3);
  p.set_m(4);
  return p;
}

TEST(Point, empty_point) {
  const Point p;
  EXPECT_TRUE(p.is_empty());
  EXPECT_EQ(empty_geometry_reason([&] { p.get_xy(); }), Geometry_exception::empty_geometry);
  EXPECT_EQ(empty_geometry_reason([&] { p.get_z(); }), Geometry_exception::empty_geometry);
  EXPECT_EQ(empty_geometry_reason([&] { p.get_m(); }), Geometry_exception::empty_geometry);
  // The box starts out non-empty, so the check below proves that an empty point overwrites the
  // caller's box instead of leaving it alone.
  Envelope_2D box(0, 0, 1, 1);
  p.query_envelope(box);
  EXPECT_TRUE(box.is_empty());
  EXPECT_TRUE(p.query_interval(VD::z, 0).is_empty());
  EXPECT_EQ(p.get_boundary(), nullptr);
  EXPECT_THROW(Point(static_cast<const VD*>(nullptr)), std::invalid_argument);
}

TEST(Point, missing_attributes_read_as_defaults) {
  Point p(1, 2);
  EXPECT_EQ(p.get_z(), 0);
  EXPECT_TRUE(std::isnan(p.get_m()));
  EXPECT_EQ(p.get_ID(), 0);
  // The default m is NaN, which has no integer value; the integer getter reports it as INT_MIN.
  EXPECT_EQ(p.get_attribute_as_int(VD::m, 0), INT_MIN);
  // Descriptions are compared by address: adding z has to move the point to a different one.
  const VD* before = p.get_description();
  p.set_z(5);
  EXPECT_NE(p.get_description(), before);
  EXPECT_EQ(p.get_z(), 5);
  // Writing one component adds the whole normal, so component 0 exists afterwards and holds the
  // default 0.
  p.set_attribute(VD::normal, 2, 0.5);
  EXPECT_EQ(p.get_attribute_as_dbl(VD::normal, 2), 0.5);
  EXPECT_EQ(p.get_attribute_as_dbl(VD::normal, 0), 0);
  // 1e12 lies far beyond the int range of about 2.1e9, so the ID reads as INT_MIN.
  p.set_attribute(VD::id, 0, 1e12);
  EXPECT_EQ(p.get_ID(), INT_MIN);
  p.set_ID(-7);
  EXPECT_EQ(p.get_attribute_as_int(VD::id, 0), -7);
}

TEST(Point, bad_ordinates_throw_and_change_nothing) {
  struct Case {
    VD::Semantics s;
    int k;
  };
  // Position takes ordinates 0 and 1, z only 0, and normal 0 to 2; the cases sit one past the end
  // or at -1.
  for (const Case& c :
       {Case{VD::z, 1}, Case{VD::z, -1}, Case{VD::position, 2}, Case{VD::position, -1}, Case{VD::normal, 3}}) {
    Point p(1, 2);
    p.get_state_flag();
    // A write that marked the point as changed before throwing would make the later read return
    // flag + 1.
    const int flag = p.get_state_flag();
    EXPECT_THROW(p.set_attribute(c.s, c.k, 9.0), std::out_of_range) << c.s << " " << c.k;
    EXPECT_THROW(p.get_attribute_as_dbl(c.s, c.k), std::out_of_range) << c.s << " " << c.k;
    // Mask 1 is position alone: the ordinate must be checked before z or normal is added.
    EXPECT_EQ(p.get_description()->get_attribute_mask(), 1);
    EXPECT_EQ(p.get_state_flag(), flag);
  }
}

TEST(Point, dropping_and_adding_attributes_keeps_the_others) {
  Point p = xyzm_point();
  p.drop_attribute(VD::z);
  EXPECT_FALSE(p.has_attribute(VD::z));
  EXPECT_EQ(p.get_m(), 4);
  p.add_attribute(VD::id);
  EXPECT_EQ(p.get_ID(), 0);
  EXPECT_EQ(p.get_m(), 4);
  // Position cannot be dropped, so mask 1 and the coordinates remain.
  p.drop_all_attributes();
  EXPECT_EQ(p.get_description()->get_attribute_mask(), 1);
  EXPECT_EQ(p.get_xy().y, 2);

  Point q(1, 2);
  // Mask 7 is position, z and m (1 + 2 + 4). The reference taken here is given back right after
  // the merge, and q goes on using the description.
  const VD* zm = Vertex_description_designer::get_vertex_description(7);
  q.merge_vertex_description(zm);
  Vertex_description_designer::release_vertex_description(zm);
  EXPECT_EQ(q.get_description()->get_attribute_mask(), 7);
  EXPECT_TRUE(std::isnan(q.get_m()));
}

TEST(Point, equality_and_hashing) {
  const Point a = xyzm_point();
  Point b = xyzm_point();
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.get_hash_code(), b.get_hash_code());
  EXPECT_GE(a.get_hash_code(), 0);

  b.set_m(4.5);
  EXPECT_FALSE(a.equals(b));
  // The tolerance is inclusive: the m values 4 and 4.5 differ by exactly 0.5, which passes at 0.5
  // and fails at 0.4. The hash follows the exact values, so points equal within a tolerance may
  // still hash differently.
  EXPECT_TRUE(a.equals(b, 0.5));
  EXPECT_FALSE(a.equals(b, 0.4));
  EXPECT_NE(a.get_hash_code(), b.get_hash_code());

  EXPECT_FALSE(Point(1, 2).equals(Point(1, 2, 0)));  // (x, y) against (x, y, z)
  // Two NaN m values count as equal here, although NaN == NaN is false in C++.
  Point with_m(1, 2), other_m(1, 2);
  with_m.set_m(nan_value);
  other_m.set_m(nan_value);
  EXPECT_TRUE(with_m.equals(other_m));
  EXPECT_TRUE(Point().equals(Point()));
  EXPECT_FALSE(Point().equals(Point(0, 0)));
  EXPECT_FALSE(Point(1, 2).equals(Envelope(1, 2, 1, 2)));
  EXPECT_EQ(Point().get_hash_code(), 1);
}

TEST(Point, swap_and_copy) {
  Point p3(1, 2, 3), p2(4, 5);
  // Swap exchanges descriptions along with coordinates: p3 loses its z and reads the default 0,
  // while p2 gains z = 3.
  p3.swap(p2);
  EXPECT_EQ(p3.get_z(), 0);
  EXPECT_EQ(p3.get_xy().x, 4);
  EXPECT_EQ(p2.get_z(), 3);
  EXPECT_EQ(p2.get_xy().x, 1);
  Envelope envelope;
  try {
    p3.swap(envelope);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "wrong geometry type");
  }
  EXPECT_THROW(p3.copy_to(envelope), std::invalid_argument);

  const Point source = xyzm_point();
  Point target(7, 7);
  source.copy_to(target);
  EXPECT_TRUE(target.equals(source));
  const std::unique_ptr<Geometry> copy = source.clone();
  EXPECT_TRUE(copy->equals(source));
  const std::unique_ptr<Geometry> blank = source.create_instance();
  EXPECT_TRUE(blank->is_empty());
  // A new instance shares the source's description but takes none of its values.
  EXPECT_EQ(blank->get_description(), source.get_description());

  Point moved(std::move(target));
  EXPECT_TRUE(moved.equals(source));
  EXPECT_TRUE(target.is_empty());  // left a valid empty 2D point
  EXPECT_EQ(target.get_description()->get_attribute_mask(), 1);
  // A moved-from point can be assigned to again and regains z and m from the source.
  target = std::move(moved);
  EXPECT_TRUE(target.equals(source));
}

TEST(Point, state_flag_advances_once_between_reads) {
  Point p(1, 2);
  const int before = p.get_state_flag();
  p.set_xy(3, 4);
  // Two changes without a read between them advance the flag by one, and a second read with no
  // change leaves it alone.
  p.set_xy(5, 6);
  EXPECT_EQ(p.get_state_flag(), before + 1);
  EXPECT_EQ(p.get_state_flag(), before + 1);
  // Even a default-constructed transformation counts as a change to a point.
  p.apply_transformation(Transformation_2D());
  EXPECT_EQ(p.get_state_flag(), before + 2);
}

TEST(Point, envelopes_and_transformations) {
  Point p = xyzm_point();
  Envelope_3D box3;
  p.query_envelope(box3);
  EXPECT_EQ(box3.zmin, 3);
  EXPECT_EQ(box3.zmax, 3);
  Envelope e;
  p.query_envelope(e);
  // The envelope takes over the point's description, so m is carried along as the interval from 4
  // to 4.
  EXPECT_EQ(e.get_description(), p.get_description());
  EXPECT_EQ(e.query_interval(VD::m, 0).vmin, 4);

  // Each row is two factors and a shift: x = 2·1 + 0·2 + 1 = 3 and y = 0·1 + 2·2 + 1 = 5.
  p.apply_transformation(Transformation_2D(2, 0, 1, 0, 2, 1));
  EXPECT_EQ(p.get_xy().x, 3);
  EXPECT_EQ(p.get_xy().y, 5);

  Point flat(1, 2);
  Transformation_3D lift;
  lift.set_translate(0, 0, 10);
  // A 3D transformation adds z to a 2D point first; the default 0 is then moved by 10.
  flat.apply_transformation(lift);
  EXPECT_TRUE(flat.has_attribute(VD::z));
  EXPECT_EQ(flat.get_z(), 10);
  // The 8 bytes are the one z double; x and y add nothing beyond sizeof(Point).
  EXPECT_EQ(flat.estimate_memory_size(), int(sizeof(Point)) + 8);

  Point empty;
  empty.apply_transformation(lift);
  EXPECT_TRUE(empty.is_empty());

  // Emptying keeps m in the description but not its value 4, which must not return when
  // coordinates are set again.
  p.set_empty();
  EXPECT_TRUE(p.is_empty());
  EXPECT_TRUE(p.has_attribute(VD::m));
  p.set_xy(0, 0);
  EXPECT_TRUE(std::isnan(p.get_m()));  // reset to the default
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
