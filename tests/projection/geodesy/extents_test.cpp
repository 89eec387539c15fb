/*
 * Exercises longitude-latitude boxes: emptiness, area, the place of a point in a box, and
 * intersection. Each box carries its own angular unit and prime meridian, and a west edge greater
 * than the east edge means that it crosses the antimeridian. Results are checked as integer codes
 * together with the boxes written out.
 */
#include "projection/geodesy/extents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kaldo_pelltide::Projection;

constexpr double extents_deg = 3.141592653589793 / 180;

// Edges run west, south, east, north in degrees; the last field is the factor that turns them into
// radians.
pe_gcs_extent_t box(double w, double s, double e, double n, double primem = 0) {
  return {w, s, e, n, primem, extents_deg};
}

TEST(Pe_gcs_extent, empty_world_and_area) {
  pe_gcs_extent_t cleared;
  pe_gcs_extent_clear(&cleared);
  EXPECT_EQ(pe_gcs_extent_is_empty(&cleared), 1);
  EXPECT_EQ(pe_gcs_extent_eq(&cleared, &cleared), 1);
  const pe_gcs_extent_t world = box(-180, -90, 180, 90);
  EXPECT_EQ(pe_gcs_extent_is_world(&world), 1);
  // The same numbers from a prime meridian at 10 do not count as the world.
  const pe_gcs_extent_t shifted = box(-180, -90, 180, 90, 10);
  EXPECT_EQ(pe_gcs_extent_is_world(&shifted), 0);
  // From 170 east to -170 is 20 degrees, as wide as 0 to 20, and area depends on longitude only
  // through the width.
  const pe_gcs_extent_t across = box(170, 0, -170, 10), plain = box(0, 0, 20, 10);
  EXPECT_NEAR(pe_gcs_extent_area_wgs1984(&across) / pe_gcs_extent_area_wgs1984(&plain), 1, 1e-13);
}

TEST(Pe_gcs_extent, point_relation_and_inside) {
  const pe_gcs_extent_t b = box(-10, 0, 10, 10);
  struct Case {
    double lon, lat;
    // Relation is 0 outside, 1 on an edge, 3 on a corner and 4 in the interior; inside is 1 for
    // all but the first of these.
    int relation, inside;
  } cases[] = {
      {-10, 0, 3, 1}, {-10, 5, 1, 1}, {0, 5, 4, 1}, {0, 10, 1, 1}, {10, 10, 3, 1}, {-10.001, 5, 0, 0}, {0, 10.5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pe_gcs_extent_relation(&b, c.lon, c.lat, extents_deg, 0), c.relation) << c.lon << "," << c.lat;
    EXPECT_EQ(pe_gcs_extent_inside(&b, c.lon, c.lat, extents_deg, 0), c.inside) << c.lon << "," << c.lat;
  }
  // The point's own unit and prime meridian: 5 degrees east of a meridian
  // at -5 is Greenwich 0, the centre of the box.
  EXPECT_EQ(pe_gcs_extent_relation(&b, 5 / 0.9, 5 / 0.9, 0.9 * extents_deg, -5), 4);
  const pe_gcs_extent_t across = box(170, 0, -170, 10);
  // The box runs on from 170 to 190, so 180 is its middle.
  EXPECT_EQ(pe_gcs_extent_relation(&across, 180, 5, extents_deg, 0), 4);
  EXPECT_EQ(pe_gcs_extent_relation(&across, 0, 5, extents_deg, 0), 0);
  EXPECT_EQ(pe_gcs_extent_relation(nullptr, 0, 5, extents_deg, 0), 0);
}

TEST(Pe_gcs_extent, intersections) {
  struct Case {
    const char* what;
    pe_gcs_extent_t a, b;
    // For two boxes the western one comes first: 160 to 200 meets -170 to 170 in -170 to -160 and
    // in 160 to 170.
    int code;
    pe_gcs_extent_t r0, r1;
  } cases[] = {
      {"inside the world",
       box(170, 0, -170, 10),
       box(-180, -90, 180, 90),
       PE_GCS_EXTENT_INSIDE,
       box(170, 0, -170, 10),
       {}},
      {"one box", box(-10, 0, 10, 10), box(5, 5, 20, 20), PE_GCS_EXTENT_ONE_BOX, box(5, 5, 10, 10), {}},
      {"touching along a parallel", box(-10, 0, 10, 10), box(-10, 10, 10, 20), PE_GCS_EXTENT_DISJOINT, {}, {}},
      {"two boxes", box(-170, 0, 170, 10), box(160, 0, -160, 10), PE_GCS_EXTENT_TWO_BOXES, box(-170, 0, -160, 10),
       box(160, 0, 170, 10)},
      {"apart in longitude", box(0, 0, 10, 10), box(20, 0, 30, 10), PE_GCS_EXTENT_DISJOINT, {}, {}},
      {"empty", box(0, 0, 0, 10), box(0, 0, 10, 10), PE_GCS_EXTENT_INVALID, {}, {}},
      {"full turn off -180", box(-170, 0, 190, 10), box(0, 0, 10, 10), PE_GCS_EXTENT_INVALID, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pe_gcs_extent_t out[2];
    ASSERT_EQ(pe_gcs_extent_intersect(&c.a, &c.b, out), c.code);
    // This relies on the numeric order of the codes: those from PE_GCS_EXTENT_ONE_BOX up write a
    // box, those below it write none.
    const int records = c.code == PE_GCS_EXTENT_TWO_BOXES ? 2 : c.code >= PE_GCS_EXTENT_ONE_BOX ? 1 : 0;
    const pe_gcs_extent_t* expected[2] = {&c.r0, &c.r1};
    for (int k = 0; k < 2; ++k) {
      if (k < records) {
        EXPECT_NEAR(out[k].llon, expected[k]->llon, 1e-12);
        EXPECT_NEAR(out[k].slat, expected[k]->slat, 1e-12);
        EXPECT_NEAR(out[k].rlon, expected[k]->rlon, 1e-12);
        EXPECT_NEAR(out[k].nlat, expected[k]->nlat, 1e-12);
        EXPECT_EQ(out[k].factor, extents_deg);
      } else {
        // Slots without a result must still be written as empty, since out starts uninitialised.
        EXPECT_EQ(pe_gcs_extent_is_empty(&out[k]), 1);
      }
    }
    // A null output is allowed when only the code is wanted.
    EXPECT_EQ(pe_gcs_extent_intersect(&c.a, &c.b, nullptr), c.code);
  }
}

}  // namespace
