// Spatial references and units by well-known ID, from the engine's databases.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;

// The cast is unchecked, so the reference passed in must really be a Spatial_reference_impl; it
// opens the way to get_horizontal_value, which the public class is not used for here.
std::shared_ptr<Spatial_reference_impl> spatial_reference_wkid_impl(const std::shared_ptr<Spatial_reference>& sr) {
  return std::static_pointer_cast<Spatial_reference_impl>(sr);
}

TEST(Spatial_reference_by_ID, interned_and_equal_to_the_same_text) {
  const auto a = Spatial_reference::create(4326);
  const auto b = Spatial_reference::create(4326);
  // This compares the pointers, not the systems: two calls with the same ID give two distinct
  // reference objects. What they have in common is the horizontal value underneath, compared
  // further down.
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->get_hash_code(), b->get_hash_code());
  EXPECT_EQ(spatial_reference_wkid_impl(a)->get_horizontal_value(),
            spatial_reference_wkid_impl(b)->get_horizontal_value());
  EXPECT_EQ(a->get_ID(), 4326);
  EXPECT_EQ(a->get_coordinate_system_type(), Spatial_reference::geographic);
  // A text without an AUTHORITY clause resolves to the database system.
  const auto from_text = Spatial_reference::create(a->get_text());
  EXPECT_EQ(from_text->get_ID(), 4326);
  EXPECT_TRUE(from_text->equals(*a));
  const auto utm = Spatial_reference::create(32633);
  EXPECT_EQ(utm->get_coordinate_system_type(), Spatial_reference::projected);
  // The geographic system inside UTM zone 33N is found as a coded system too: it reports 4326
  // although only 32633 was asked for.
  EXPECT_EQ(utm->get_GCS()->get_ID(), 4326);
  EXPECT_TRUE(Spatial_reference::is_valid_horizontal_wkid(32633));
  EXPECT_FALSE(Spatial_reference::is_valid_horizontal_wkid(999999));
}

TEST(Spatial_reference_by_ID, replaced_codes) {
  // Codes 102100 and 3857 stand for one system. A reference keeps the code it was created with as
  // its ID, while get_latest_ID and get_old_ID lead to the other one, and equality ignores which
  // of the two was used.
  const auto old_code = Spatial_reference::create(102100);
  EXPECT_EQ(old_code->get_ID(), 102100);
  EXPECT_EQ(old_code->get_latest_ID(), 3857);
  const auto latest = Spatial_reference::create(3857);
  EXPECT_TRUE(latest->equals(*old_code));
  EXPECT_EQ(latest->get_old_ID(), 102100);
  const Point p(1, 2);
  // The reference was created from 3857, yet the older code is written as wkid and the newer one
  // as latestWkid.
  EXPECT_EQ(Operator_export_to_JSON::local()->execute(0, &p, latest.get(), nullptr),
            R"({"x":1,"y":2,"spatialReference":{"wkid":102100,"latestWkid":3857}})");
  const auto map = Operator_import_from_JSON::local()->execute(
      0, Geometry::point, R"({"x":1,"y":2,"spatialReference":{"wkid":102100,"latestWkid":3857}})", nullptr);
  ASSERT_TRUE(map && map->spatial_reference);
  // When both codes are present, latestWkid decides the ID on import, so a round trip through JSON
  // yields 3857 and not 102100.
  EXPECT_EQ(map->spatial_reference->get_ID(), 3857);
  const auto by_id = Operator_import_from_JSON::local()->execute(
      0, Geometry::point, R"({"x":1,"y":2,"spatialReference":{"wkid":4326}})", nullptr);
  ASSERT_TRUE(by_id && by_id->spatial_reference);
  EXPECT_EQ(by_id->spatial_reference->get_ID(), 4326);
}

TEST(Spatial_reference_by_ID, vertical_IDs) {
  const auto sr = Spatial_reference::create(4326, 5773);
  EXPECT_TRUE(sr->has_vertical_coordinate_system());
  EXPECT_EQ(sr->get_vertical_ID(), 5773);
  // Zero and negative vertical IDs mean "no vertical system" and read back as 0. A positive ID
  // that the database lacks, such as 999999 below, is an error instead.
  for (int none : {0, -5}) {
    const auto plain = Spatial_reference::create(4326, none);
    EXPECT_FALSE(plain->has_vertical_coordinate_system());
    EXPECT_EQ(plain->get_vertical_ID(), 0);
  }
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(4326, 999999); }, "unknown vcsWkid");
  EXPECT_TRUE(Spatial_reference::is_valid_vertical_wkid(5773));
}

TEST(Unit_by_ID, kinds_and_counterparts) {
  const auto foot = Unit::create(9002);
  EXPECT_EQ(foot->get_unit_type(), Unit::linear);
  EXPECT_EQ(foot->get_ID(), 9002);
  EXPECT_DOUBLE_EQ(Unit::convert_units(1, *foot, *Unit::create(9001)), 0.3048);
  EXPECT_EQ(Unit::create(9102)->get_unit_type(), Unit::angular);
  // The downcast holds because 9001 is a linear unit, and the temporary pointer lives until the
  // call returns. The metre's factor of 1 stays 1 when squared and when the root is taken, so both
  // factors can be compared exactly.
  const auto square_metre = Area_unit::create_from_linear_unit(static_cast<const Linear_unit&>(*Unit::create(9001)));
  ASSERT_TRUE(square_metre);
  EXPECT_EQ(square_metre->get_unit_factor(), 1.0);
  const auto back = Linear_unit::create_from_area_unit(*square_metre);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_unit_factor(), 1.0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
