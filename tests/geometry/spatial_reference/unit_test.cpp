/*
 * Checks that units created by well-known ID and units wrapped around projection engine objects
 * are interchangeable in kind, name, factor, equality, hash and conversion. Engine objects pass
 * through engine_unit, which wraps and then frees them; foot and radian are built on it, while the
 * metre comes from Unit::create. The last test feeds both routes a source that is no unit.
 */
#include "geometry/spatial_reference/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/spatial_reference/unit_impl.h"
#include "projection/objects/angunit.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/spheroid.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

namespace PE = Projection;

// Takes ownership of the object, which must be a unit. It is deleted before the wrapper is
// returned, so the names and factors read later show that the wrapper does not lean on the
// caller's object.
std::shared_ptr<Unit> engine_unit(void* object) {
  auto unit = Unit_factory_impl::create(static_cast<const PE::pe_unit_t*>(object));
  PE::pe_object_del(object);
  return unit;
}

std::shared_ptr<Unit> foot() { return engine_unit(PE::pe_linunit_new("Foot", 0.3048)); }
std::shared_ptr<Unit> radian() { return engine_unit(PE::pe_angunit_new("Radian", 1.0)); }

TEST(Unit, metre_needs_no_engine_object_and_names_itself) {
  const auto metre = Unit::create(9001);
  EXPECT_EQ(metre->get_unit_type(), Unit::linear);
  EXPECT_EQ(metre->get_ID(), 9001);
  EXPECT_EQ(metre->get_unit_factor(), 1.0);
  EXPECT_EQ(metre->get_name(), "Meter");
}

TEST(Unit, engine_units_keep_their_names_and_kind) {
  const auto ft = foot();
  EXPECT_EQ(ft->get_unit_type(), Unit::linear);
  EXPECT_EQ(ft->get_name(), "Foot");
  EXPECT_EQ(ft->get_unit_factor(), 0.3048);
  EXPECT_EQ(radian()->get_unit_type(), Unit::angular);
}

TEST(Unit, equality_and_hash_follow_kind_and_factor) {
  const auto early_metre = Unit::create(9001);
  const auto engine_metre = engine_unit(PE::pe_linunit_new("Meter", 1.0));
  EXPECT_TRUE(early_metre->equals(*engine_metre));
  EXPECT_EQ(early_metre->get_hash_code(), engine_metre->get_hash_code());
  EXPECT_GE(early_metre->get_hash_code(), 0);
  EXPECT_FALSE(early_metre->equals(*radian()));  // both factor 1, other kind
  EXPECT_FALSE(early_metre->equals(*foot()));
}

TEST(Unit, conversions) {
  const auto metre = Unit::create(9001);
  EXPECT_DOUBLE_EQ(Unit::convert_units(1.0, *foot(), *metre), 0.3048);
  EXPECT_DOUBLE_EQ(Unit::convert_units(0.3048, *metre, *foot()), 1.0);
  const double values[3] = {1, 2, 3};
  double results[3] = {-1, -1, -1};
  // Only two of the three values are converted: 2 feet become 0.6096 metres, and the third slot
  // must keep its marker of -1.
  Unit::convert_units(values, 2, *foot(), *metre, results);
  EXPECT_DOUBLE_EQ(results[1], 0.6096);
  EXPECT_EQ(results[2], -1);
  // A count of zero writes nothing, even though the output points straight at the marker.
  Unit::convert_units(values, 0, *foot(), *metre, results + 2);
  EXPECT_EQ(results[2], -1);
  expect_throw_with_message<std::invalid_argument>([&] { Unit::convert_units(1.0, *radian(), *metre); }, "dstUnit");
}

TEST(Unit, bad_sources) {
  expect_throw_with_message<std::invalid_argument>([&] { Unit::create(999999); }, "peAreaUnit");
  // A spheroid is an engine object but not a unit, so the factory has to detect this at run time.
  // The throw leaves the object with the caller, which is why engine_unit is not used and the
  // delete follows here.
  void* spheroid = PE::pe_spheroid_new("s", 6378137.0, 0.003);
  expect_throw_with_message<std::invalid_argument>(
      [&] { Unit_factory_impl::create(static_cast<const PE::pe_unit_t*>(spheroid)); }, "peUnit");
  PE::pe_object_del(spheroid);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
