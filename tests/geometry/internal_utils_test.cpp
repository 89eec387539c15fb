/*
 * Checks how working tolerances come out of a geometry's extent and an optional spatial reference,
 * and how two extents are merged. Fixed_spatial_reference hands out tolerances from a descriptor
 * filled by the test, so the results rest on known values. The tolerance of the data and that of
 * the reference compete, and the larger one wins. Results are compared exactly, so even a
 * reordering of floating-point steps can fail a test.
 */
#include "geometry/internal_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/envelope.h"
#include "geometry/point.h"
#include "geometry/spatial_reference.h"
#include "geometry/vertex_description_designer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using VD = Vertex_description;

// A spatial reference that answers from a descriptor.
class Fixed_spatial_reference : public Spatial_reference {
 public:
  explicit Fixed_spatial_reference(const Spatial_reference_precision_descriptor& d) : descriptor_(d) {}
  double get_tolerance(VD::Semantics s) const override { return descriptor_.get_tolerance(s); }
  void query_precision_descriptor(Spatial_reference_precision_descriptor& d) const override { d = descriptor_; }

 private:
  Spatial_reference_precision_descriptor descriptor_;
};

std::shared_ptr<Spatial_reference> reference_with_xy_tolerance(double tolerance) {
  Spatial_reference_precision_descriptor d;
  d.set_tolerance(VD::position, tolerance);
  return std::make_shared<Fixed_spatial_reference>(d);
}

TEST(Internal_utils, working_tolerance_from_envelope) {
  struct Case {
    Envelope_2D box;
    double plain;
    double conservative;
  };
  // With no spatial reference the plain value is 2.220446049250313e-14 times one plus the sum of
  // the absolute bounds: 1 + 2000 = 2001 gives 4.44e-11 and 1 + 540 = 541 gives 1.20e-11. The
  // empty box leaves the factor at 1. The conservative value is four times the plain one.
  const Case cases[] = {
      {Envelope_2D(0, 0, 1000, 1000), 4.4431125445498765e-11, 1.7772450178199506e-10},
      {Envelope_2D(-180, -90, 180, 90), 1.2012613126444194e-11, 4.8050452505776775e-11},
      {Envelope_2D(), 2.220446049250313e-14, 8.881784197001252e-14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(nullptr, c.box, false), c.plain);
    EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(nullptr, c.box, true), c.conservative);
  }
}

TEST(Internal_utils, spatial_reference_tolerance_wins_when_larger) {
  const auto sr = reference_with_xy_tolerance(0.001);
  const Envelope small(0, 0, 1, 1);
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, small, false), 0.001);
  // A conservative reference tolerance grows by a tenth, not by the factor of four that applies to
  // the data.
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, small, true), 0.001 * 1.1);
  // A huge extent makes the data tolerance the larger one.
  const Envelope huge(0, 0, 1e15, 1e15);
  // Here the data tolerance is about 2e15 * 2.22e-14 = 44, far above 0.001.
  Envelope_2D box;
  huge.query_envelope(box);
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, huge, false),
            box.calculate_tolerance_from_envelope());
}

TEST(Internal_utils, nan_data_tolerance_gives_spatial_reference_value) {
  const auto sr = reference_with_xy_tolerance(0.5);
  Envelope_2D box;
  box.xmin = 0;  // not empty, yet the bound sum is NaN
  box.xmax = 1;
  box.ymax = 1;
  // NaN is neither larger nor smaller than 0.5, so the choice must not let it through.
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr.get(), box, false), 0.5);
}

TEST(Internal_utils, z_tolerance) {
  const Envelope flat(0, 0, 1, 1);
  // Without z values the result is the same minimum as for an empty box in x and y.
  EXPECT_EQ(Internal_utils::calculate_z_tolerance_from_geometry(nullptr, flat, false), 2.220446049250313e-14);
  Spatial_reference_precision_descriptor d;
  d.set_tolerance(VD::z, 0.25);
  const Fixed_spatial_reference sr(d);
  EXPECT_EQ(Internal_utils::calculate_z_tolerance_from_geometry(&sr, flat, true), 0.25 * 1.1);
}

TEST(Internal_utils, merged_extent) {
  const Envelope a(0, 0, 1, 1);
  const Envelope b(5, -2, 6, 0);
  // The union also spans the gap between the boxes; its lower y comes from b and its upper y from
  // a.
  const Envelope_2D m = Internal_utils::get_merged_extent(a, b);
  EXPECT_EQ(m.xmin, 0);
  EXPECT_EQ(m.ymin, -2);
  EXPECT_EQ(m.xmax, 6);
  EXPECT_EQ(m.ymax, 1);
  const Envelope empty;
  const Envelope_2D only = Internal_utils::get_merged_extent(empty, Envelope_2D(1, 2, 3, 4));
  EXPECT_EQ(only.xmin, 1);
  EXPECT_EQ(only.ymax, 4);
  EXPECT_TRUE(Internal_utils::get_merged_extent(empty, Envelope_2D()).is_empty());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
