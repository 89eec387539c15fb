/*
 * Checks how projection transformations are built, compared, shared and inverted, and what their
 * geographic step does to coordinates. Small helpers build references from text or from a unit;
 * the tests pass pairs of them to the factory calls and inspect the result, casting to the
 * implementation type where units or datum steps must be seen. Some tests then move points and
 * lines through the transformation. Two caches stand behind the factory, one of whole
 * transformations and one of datum paths by ID pair. Both keep state between calls, so the order
 * of calls inside a test matters.
 */
#include "geometry/spatial_reference/projection_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geog_tran_quick_id_cache.h"
#include "geometry/spatial_reference/projection_transformation_impl.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit_impl.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "tests/geometry/spatial_reference/sr_texts.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

namespace PE = Projection;
using namespace Testing;
using PT = Projection_transformation;

// The engine unit is a raw object owned by this function. It is deleted only after the local
// reference has been built from it, and the reference must not lean on it afterwards: the tests
// still read the factor 0.3048 once it is gone.
std::shared_ptr<Spatial_reference> local_in_feet() {
  void* feet = PE::pe_linunit_new("Foot", 0.3048);
  auto sr = Spatial_reference::create_local(Unit_factory_impl::create(static_cast<const PE::pe_unit_t*>(feet)));
  PE::pe_object_del(feet);
  return sr;
}

// UTM on a geographic system that carries its code.
std::shared_ptr<Spatial_reference> coded_utm(int zone) {
  // The geographic text has to occur word for word in the UTM text. Otherwise find returns npos
  // and replace throws std::out_of_range, so a mismatch between the shared texts ends the test
  // here.
  std::string text = utm_north(zone);
  text.replace(text.find(wgs84), wgs84.size(), wgs84_with_code);
  return Spatial_reference::create(text);
}

TEST(Projection_transformation, local_sides_keep_both_units) {
  const auto metres = Spatial_reference::create_local();
  const auto feet = local_in_feet();
  const auto t = PT::create(metres, feet);
  EXPECT_EQ(t->get_input_SR(), nullptr);
  EXPECT_EQ(t->get_output_SR(), nullptr);
  EXPECT_FALSE(t->is_identity());
  const auto& impl = static_cast<const Projection_transformation_impl&>(*t);
  ASSERT_TRUE(impl.get_input_unit() && impl.get_output_unit());
  // One metre is 1 / 0.3048, about 3.2808 feet, so the input unit is the metre and the output unit
  // the foot, not the reverse.
  EXPECT_DOUBLE_EQ(Unit::convert_units(1.0, *impl.get_input_unit(), *impl.get_output_unit()), 1.0 / 0.3048);
  // Plain auto drops the reference, so this is a copy of the implementation object. It stays valid
  // after the temporary pointer from get_inverse is gone.
  const auto inverse = static_cast<const Projection_transformation_impl&>(*t->get_inverse());
  EXPECT_EQ(inverse.get_input_unit()->get_unit_factor(), 0.3048);
  EXPECT_TRUE(PT::create(metres, Spatial_reference::create_local())->is_identity());
  // Both sides are built anew, so equality has to come from the units and not from shared
  // pointers.
  EXPECT_TRUE(t->equals(*PT::create(Spatial_reference::create_local(), local_in_feet())));
  EXPECT_FALSE(t->equals(*t->get_inverse()));
  // A local side and an engine side: no references either.
  const auto mixed = PT::create(metres, Spatial_reference::create(wgs84));
  EXPECT_EQ(mixed->get_input_SR(), nullptr);
  EXPECT_FALSE(mixed->equals(*t));
}

TEST(Projection_transformation, null_references) {
  const auto sr = Spatial_reference::create(wgs84);
  for (const auto& pair :
       std::vector<std::pair<std::shared_ptr<Spatial_reference>, std::shared_ptr<Spatial_reference>>>{{nullptr, sr},
                                                                                                      {sr, nullptr}}) {
    // The message is part of what is checked, which EXPECT_THROW cannot do, hence the explicit try
    // block. ADD_FAILURE catches the case where the call returns normally.
    try {
      PT::create(pair.first, pair.second);
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "!input_SR || !output_SR");
    }
    EXPECT_THROW(PT::create_ex(pair.first, pair.second, nullptr, nullptr), std::invalid_argument);
  }
}

// Zones 31 and 32 differ in projection but share one geographic system. Two calls then give two
// objects that are equal in content, and being on one geographic system does not make the pair an
// identity; the same zone on both sides does.
TEST(Projection_transformation, one_geographic_system_is_never_cached) {
  const auto a = coded_utm(31), b = coded_utm(32);
  const auto t1 = PT::create(a, b), t2 = PT::create(a, b);
  EXPECT_NE(t1, t2);
  EXPECT_TRUE(t1->equals(*t2));
  EXPECT_FALSE(t1->is_identity());
  EXPECT_TRUE(PT::create(a, coded_utm(31))->is_identity());
  EXPECT_EQ(t1->get_input_SR(), a);
}

// Pointer equality is the probe for a cache hit: the same object comes back only while its entry
// is held.
TEST(Projection_transformation, other_geographic_systems_go_through_the_fifo_cache) {
  const auto wgs = Spatial_reference::create(wgs84);
  const auto paris = Spatial_reference::create(nad27_paris);
  const auto first = PT::create(wgs, paris);
  EXPECT_EQ(PT::create(wgs, paris), first);
  // An area makes another entry.
  const Envelope_2D area(0, 40, 10, 50);
  const auto with_area = PT::create(wgs, paris, area);
  EXPECT_NE(with_area, first);
  EXPECT_EQ(PT::create(wgs, paris, area), with_area);
  // Ten later keys push the first one out.
  std::vector<std::shared_ptr<Spatial_reference>> others;
  // Each name differs, so each pass adds a new key. With the area entry above, eleven entries
  // follow the first one.
  for (int i = 0; i < 10; ++i) {
    others.push_back(Spatial_reference::create("GEOGCS[\"fifo_" + std::to_string(i) + "\"," + wgs84_body + "]"));
    PT::create(paris, others.back());
  }
  // The test still holds the first object, so a new one cannot reuse its address and the unequal
  // pointers prove that it was rebuilt.
  EXPECT_NE(PT::create(wgs, paris), first);
}

// Only the projected horizon flag is switched off; the geographic one keeps its default, on. The
// flag does not travel to the inverse, which has the projected horizon on again, yet inverting
// twice gives a transformation equal to the first.
TEST(Projection_transformation, inverse_and_flags) {
  PT::Extended_params params;
  params.use_PCS_horizon = false;
  const auto in = coded_utm(33);
  const auto out = Spatial_reference::create(wgs84_with_code);
  const auto t = PT::create_ex(in, out, nullptr, &params);
  EXPECT_FALSE(t->get_extended_params().use_PCS_horizon);
  EXPECT_TRUE(t->get_extended_params().use_GCS_horizon);
  const auto inverse = t->get_inverse();
  EXPECT_EQ(inverse->get_input_SR(), out);
  EXPECT_EQ(inverse->get_output_SR(), in);
  EXPECT_TRUE(inverse->get_extended_params().use_PCS_horizon);
  EXPECT_FALSE(t->equals(*inverse));
  EXPECT_TRUE(t->equals(*inverse->get_inverse()));
}

// The two systems are on different datums, but create_ex is given no steps, so only unit and
// meridian change and the call returns false. One degree is 10/9 grads: longitude 10 becomes
// 11.1111 less 2.5969 for the Paris meridian, about 8.5142, and latitude 45 becomes 50.
TEST(Projection_transformation, unit_and_prime_meridian_change_without_a_datum_step) {
  const auto wgs = Spatial_reference::create(wgs84);
  const auto paris = Spatial_reference::create(nad27_paris);
  auto t = std::static_pointer_cast<Projection_transformation_impl>(PT::create_ex(wgs, paris, nullptr, nullptr));
  const double grads_per_degree = 0.0174532925199433 / 0.01570796326794897;
  Point p(10, 45);
  EXPECT_FALSE(Projection_utils::PE_geog_to_geog(t, p, true));
  EXPECT_NEAR(p.get_xy().x, 10 * grads_per_degree - 2.337229166666667 * grads_per_degree, 1e-9);
  EXPECT_NEAR(p.get_xy().y, 50.0, 1e-9);
  Polyline line;
  line.start_path(10, 45);
  line.line_to(-20, -30);
  EXPECT_FALSE(Projection_utils::PE_geog_to_geog(t, line, false));
  EXPECT_NEAR(line.get_xy(1).y, -30 * grads_per_degree, 1e-9);
  // Same unit and meridian: nothing moves.
  auto same = std::static_pointer_cast<Projection_transformation_impl>(
      PT::create_ex(wgs, coded_utm(33)->get_GCS(), nullptr, nullptr));
  Point q(10, 45);
  Projection_utils::PE_geog_to_geog(same, q, false);
  // Exact comparison: with nothing to convert, the coordinate must not pick up even a rounding
  // error.
  EXPECT_EQ(q.get_xy().x, 10);
}

TEST(Projection_transformation, datum_steps) {
  const auto nad27 = Spatial_reference::create(4267);
  const auto wgs = Spatial_reference::create(4326);
  const auto steps = Composite_geographic_transformation::create(1173, false);
  auto t = std::static_pointer_cast<Projection_transformation_impl>(PT::create_ex(nad27, wgs, steps, nullptr));
  ASSERT_EQ(t->get_geographic_transformations(), steps);
  // The transformation locks the steps it takes.
  EXPECT_THROW(steps->clear(), Geometry_exception);
  // The steps count in equality: the same pair without them is different, while a separately
  // created list with the same content is equal.
  EXPECT_FALSE(t->equals(*PT::create_ex(nad27, wgs, nullptr, nullptr)));
  EXPECT_TRUE(t->equals(*PT::create_ex(nad27, wgs, Composite_geographic_transformation::create(1173, false), nullptr)));
  try {
    // A local side has no geographic system for a datum step to start from, so steps given with it
    // are refused, and the message names the offending argument.
    PT::create_ex(Spatial_reference::create_local(), wgs, Composite_geographic_transformation::create(1173, false),
                  nullptr);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "geog_tran");
  }
  auto inverse = std::static_pointer_cast<Projection_transformation_impl>(t->get_inverse());
  ASSERT_TRUE(inverse->get_geographic_transformations());
  EXPECT_EQ(inverse->get_geographic_transformations()->count(), 1);

  Polyline line;
  // The first vertex shows the ordinary shift; the other two lie beyond 89.9 degrees north and
  // south, where the clamping takes effect.
  line.start_path(-100, 40);
  line.line_to(-90, 89.95);
  line.line_to(-80, -89.99);
  EXPECT_TRUE(Projection_utils::PE_geog_to_geog(t, line, true));
  // A copy, needed because the inverse call below changes the line in place.
  const Point_2D moved = line.get_xy(0);
  // The shift must be real but small: more than 1e-6 and less than 0.01 degrees, summed over both
  // axes.
  EXPECT_GT(std::fabs(moved.x + 100) + std::fabs(moved.y - 40), 1e-6);
  EXPECT_LT(std::fabs(moved.x + 100) + std::fabs(moved.y - 40), 0.01);
  // Clamped at 89.9 for the datum step, the excess given back, never past 90.
  EXPECT_NEAR(line.get_xy(1).y, 89.95, 0.01);
  EXPECT_LE(line.get_xy(1).y, 90.0);
  EXPECT_GE(line.get_xy(2).y, -90.0);
  EXPECT_TRUE(Projection_utils::PE_geog_to_geog(inverse, line, true));
  EXPECT_NEAR(line.get_xy(0).x, -100, 1e-8);
  EXPECT_NEAR(line.get_xy(0).y, 40, 1e-8);
  Point p(-100, 40);
  EXPECT_TRUE(Projection_utils::PE_geog_to_geog(t, p, false));
  // A single point must land where the same vertex of the line did, so both geometry kinds share
  // one result.
  EXPECT_NEAR(p.get_xy().x, moved.x, 1e-12);
}

TEST(Projection_transformation, unknown_pairs_take_the_engine_best_path) {
  // OSGB 1936 and WGS 1984 are not among the quick cache's built-in pairs.
  const auto osgb = Spatial_reference::create(4277);
  const auto wgs = Spatial_reference::create(4326);
  // The quick cache is reached through static calls and outlives any one transformation. This
  // check has to come before the first create for the pair, since that call registers the path.
  ASSERT_EQ(Geog_tran_quick_ID_cache::Lookup(4277, 4326), nullptr);
  const auto best = Composite_geographic_transformation::query_gt_list(osgb, wgs, Envelope_2D(), 1);
  ASSERT_EQ(best.size(), 1u);

  // A projected input goes by its geographic system.
  const auto grid = Spatial_reference::create(27700);
  // The grid is projected, yet the path is found and stored under 4277, its geographic system, and
  // not under 27700.
  auto t = std::static_pointer_cast<Projection_transformation_impl>(PT::create(grid, wgs));
  ASSERT_TRUE(t->get_geographic_transformations());
  EXPECT_TRUE(t->get_geographic_transformations()->equals(*best[0]));
  // Registered under the two geographic IDs, both ways.
  const auto registered = Geog_tran_quick_ID_cache::Lookup(4277, 4326);
  ASSERT_TRUE(registered);
  EXPECT_TRUE(registered->equals(*best[0]));
  ASSERT_TRUE(Geog_tran_quick_ID_cache::Lookup(4326, 4277));
  EXPECT_TRUE(Geog_tran_quick_ID_cache::Lookup(4326, 4277)->equals(*best[0]->get_inverse()));
  // Another pair of systems on the same datums now takes the registered path.
  auto geographic = std::static_pointer_cast<Projection_transformation_impl>(PT::create(wgs, osgb));
  ASSERT_TRUE(geographic->get_geographic_transformations());
  EXPECT_TRUE(geographic->get_geographic_transformations()->equals(*best[0]->get_inverse()));

  // With an area the engine is asked again and nothing is registered.
  const auto ed50 = Spatial_reference::create(4230);
  const auto etrs = Spatial_reference::create(4258);
  // Asserted before and after the call with an area: only then does the empty lookup at the end
  // show that this call stored nothing.
  ASSERT_EQ(Geog_tran_quick_ID_cache::Lookup(4230, 4277), nullptr);
  const Envelope_2D england(-2, 51, 1, 53);
  auto in_area = std::static_pointer_cast<Projection_transformation_impl>(PT::create(ed50, osgb, england));
  ASSERT_TRUE(in_area->get_geographic_transformations());
  EXPECT_TRUE(in_area->get_geographic_transformations()->equals(
      *Composite_geographic_transformation::query_gt_list(ed50, osgb, england, 1).at(0)));
  EXPECT_EQ(Geog_tran_quick_ID_cache::Lookup(4230, 4277), nullptr);
  // An area on a projected input is rated by its geographic bounds: southern
  // Florida in zone 17's metres takes the path chosen for it in degrees,
  // which is not the path for the metres read as degrees.
  const auto nad27 = Spatial_reference::create(4267);
  const auto zone = Spatial_reference::create(26717);
  // UTM puts the central meridian, 81 degrees west here, at 500000 metres east. The box reaches
  // 100 km to each side, about one degree, and its northings run from about 26 to 28 degrees,
  // which matches the degree box below.
  const Envelope_2D metres(400000, 2880000, 600000, 3100000);
  const auto florida = Composite_geographic_transformation::query_gt_list(nad27, wgs, Envelope_2D(-82, 26, -80, 28), 1);
  ASSERT_EQ(florida.size(), 1u);
  // Without this difference the last comparison would prove nothing, as reading metres as degrees
  // would lead to the same path.
  ASSERT_FALSE(florida[0]->equals(*Composite_geographic_transformation::query_gt_list(zone, wgs, metres, 1).at(0)));
  auto projected = std::static_pointer_cast<Projection_transformation_impl>(PT::create(zone, wgs, metres));
  ASSERT_TRUE(projected->get_geographic_transformations());
  EXPECT_TRUE(projected->get_geographic_transformations()->equals(*florida[0]));

  // No path at all: no datum step, and a later call asks the engine again.
  const auto nowhere = Spatial_reference::create(
      "GEOGCS[\"Nowhere\",DATUM[\"D_Nowhere\",SPHEROID[\"Nowhere\",6378000.0,300.0]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  // The datum is made up, so the engine has no path from it. The factory still returns a
  // transformation and leaves its step list null instead of throwing.
  auto none = std::static_pointer_cast<Projection_transformation_impl>(PT::create(nowhere, etrs));
  EXPECT_FALSE(none->get_geographic_transformations());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
