/*
 * Checks spatial references from creation to use: a text, a code, engine objects or a unit becomes
 * a reference, and references of one engine system share an interned value. Equality rests on that
 * shared value plus the precision descriptor, while the hash leaves the descriptor out.
 * Tolerances, extents, the geographic system and snapping are then read through the reference. The
 * intern cache outlives a single test, so the sweep test first brings it to a known state, and the
 * last test uses it from eight threads.
 */
#include "geometry/spatial_reference/spatial_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "geometry/spatial_reference/unit_impl.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/expect_exception.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Test_support::wgs84_a;

namespace PE = Projection;
using namespace Testing;
using SRPD = Spatial_reference_precision_descriptor;
using VD = Vertex_description;

// The downcast is unchecked, so sr must really be a Spatial_reference_impl; the result shares
// ownership with sr and keeps it alive.
std::shared_ptr<Spatial_reference_impl> spatial_reference_impl(const std::shared_ptr<Spatial_reference>& sr) {
  return std::static_pointer_cast<Spatial_reference_impl>(sr);
}

// Hands back a copy, so a test can edit the descriptor and build another reference from it while
// sr stays as it was.
SRPD descriptor_of(const Spatial_reference& sr) {
  SRPD d;
  sr.query_precision_descriptor(d);
  return d;
}

TEST(Spatial_reference, creation_interns_the_engine_system) {
  const auto a = Spatial_reference::create(wgs84_gcs);
  const auto b = Spatial_reference::create(wgs84_gcs.c_str());
  // These compare pointers: two creations give two reference objects, yet the horizontal value
  // below them must be one and the same object.
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->get_hash_code(), b->get_hash_code());
  EXPECT_EQ(spatial_reference_impl(a)->get_horizontal_value(), spatial_reference_impl(b)->get_horizontal_value());
  EXPECT_EQ(a->get_coordinate_system_type(), Spatial_reference::geographic);
  // A system read with its code keeps it as its ID; the same system spelled
  // without the clause has the same canonical text, so the same value and ID.
  const std::string zone_10 = utm_north(10);
  // Cuts the closing bracket off the text, puts the AUTHORITY clause inside the outer node and
  // closes it again.
  const auto coded = Spatial_reference::create(zone_10.substr(0, zone_10.size() - 1) + ",AUTHORITY[\"EPSG\",32610]]");
  const auto uncoded = Spatial_reference::create(zone_10);
  EXPECT_TRUE(coded->equals(*uncoded));
  EXPECT_EQ(coded->get_ID(), 32610);
  EXPECT_EQ(uncoded->get_ID(), 32610);
  EXPECT_EQ(uncoded->get_latest_ID(), 32610);
  EXPECT_EQ(uncoded->get_old_ID(), 32610);
  EXPECT_EQ(coded->get_text(), uncoded->get_text());
  // The plain text leaves the code out, which is why both spellings give one text; the extended
  // text at verbosity 0 brings the code back.
  EXPECT_EQ(coded->get_text().find("AUTHORITY"), std::string::npos);
  EXPECT_NE(coded->get_text_extended(0).find("AUTHORITY[\"EPSG\",32610]"), std::string::npos);
  // A text is never the key: a reference made from its own text is equal.
  EXPECT_TRUE(Spatial_reference::create(a->get_text())->equals(*a));
  const auto utm = Spatial_reference::create(utm_north(33));
  EXPECT_EQ(utm->get_coordinate_system_type(), Spatial_reference::projected);
  EXPECT_FALSE(utm->equals(*a));
  EXPECT_EQ(utm->get_unit()->get_unit_type(), Unit::linear);
  EXPECT_EQ(a->get_unit()->get_unit_type(), Unit::angular);
}

TEST(Spatial_reference, creation_errors) {
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(0); }, "wkid <= 0");
  // A valid-looking vertical code does not rescue a bad horizontal one: the horizontal code is
  // checked and named in the message.
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(-3, 5703); }, "wkid <= 0");
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(999999); }, "unknown wkid");
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(std::string()); }, "wkt.size() == 0");
  // The cast picks the const char* overload, whose null check has a message of its own, apart from
  // the one for an empty string.
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(static_cast<const char*>(nullptr)); },
                                                   "wkt == nullptr");
  // A vertical system alone is no spatial reference: a horizontal system has to come with it, so
  // this well-formed text gets the same message as a broken one.
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(egm96); }, "unknown wkt");
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create("GEOGCS[broken"); }, "unknown wkt");
  expect_throw_with_message<std::invalid_argument>([] { Spatial_reference::create(nullptr, nullptr); },
                                                   "!PE_coord_sys");
  EXPECT_FALSE(Spatial_reference::is_valid_horizontal_wkid(0));
  EXPECT_FALSE(Spatial_reference::is_valid_vertical_wkid(-1));
  EXPECT_TRUE(Spatial_reference::is_valid_spatial_reference_wkt(wgs84_gcs.c_str()));
  EXPECT_FALSE(Spatial_reference::is_valid_spatial_reference_wkt(egm96.c_str()));
  // The validity checks answer false where creation throws, for a null text too.
  EXPECT_FALSE(Spatial_reference::is_valid_spatial_reference_wkt(nullptr));
}

TEST(Spatial_reference, vertical_part_of_a_text) {
  const auto sr = Spatial_reference::create(utm_north(33) + "," + egm96);
  ASSERT_TRUE(sr->has_vertical_coordinate_system());
  EXPECT_EQ(sr->get_vertical_unit()->get_unit_factor(), 1.0);
  const auto plain = Spatial_reference::create(utm_north(33));
  EXPECT_FALSE(plain->has_vertical_coordinate_system());
  EXPECT_EQ(plain->get_vertical_unit(), nullptr);
  EXPECT_TRUE(sr->equal_horizontal(*plain));
  // Having a vertical system and having none counts as different, which makes the whole references
  // unequal although their horizontal parts match.
  EXPECT_FALSE(sr->equal_vertical(*plain));
  EXPECT_FALSE(sr->equals(*plain));
  EXPECT_NE(sr->get_hash_code(), plain->get_hash_code());
  // The compound text reads back as the same two systems.
  EXPECT_TRUE(Spatial_reference::create(sr->get_text())->equals(*sr));
  // Heights in feet: z grid and tolerance in feet.
  const auto feet = Spatial_reference::create(wgs84_gcs + "," + egm96_feet);
  const SRPD d = descriptor_of(*feet);
  // The z step is 0.0001 m, or 0.0001 / 0.3048 feet, which gives about 3048 steps to the foot; the
  // tolerance of 0.001 m becomes about 0.00328 feet.
  EXPECT_DOUBLE_EQ(d.get_z_units(), 1.0 / (0.0001 / 0.3048));
  EXPECT_DOUBLE_EQ(feet->get_tolerance(VD::z), 0.001 / 0.3048);
}

TEST(Spatial_reference, engine_objects_and_copies) {
  const auto sr = Spatial_reference::create(utm_north(33) + "," + egm96);
  // The caller owns both copies. Creating a reference from them does not take them over: they are
  // used for two references and then deleted here by hand.
  void* cs = sr->get_pe_coordsys_copy();
  void* vcs = sr->get_pe_vertcs_copy();
  ASSERT_NE(cs, nullptr);
  ASSERT_NE(vcs, nullptr);
  EXPECT_TRUE(Spatial_reference::create(cs, vcs)->equals(*sr));
  // With the last argument false the value stays out of the intern cache. The systems are the
  // same, but equality goes by the shared value, so this reference matches no cached one, not even
  // horizontally.
  const auto uncached = Spatial_reference_impl::create_impl(cs, vcs, SRPD::integer53, false);
  EXPECT_FALSE(uncached->equals(*sr));
  EXPECT_FALSE(uncached->equal_horizontal(*sr));
  PE::pe_object_del(cs);
  PE::pe_object_del(vcs);
  EXPECT_EQ(Spatial_reference::create_local()->get_pe_coordsys_copy(), nullptr);
  EXPECT_EQ(Spatial_reference::create(wgs84_gcs)->get_pe_vertcs_copy(), nullptr);
}

TEST(Spatial_reference, descriptors_of_engine_systems) {
  const auto geographic = Spatial_reference::create(wgs84_gcs);
  SRPD d = descriptor_of(*geographic);
  EXPECT_EQ(d.get_precision(), SRPD::integer53);
  EXPECT_EQ(d.get_false_x(), -400.0);
  EXPECT_EQ(d.get_false_y(), -400.0);
  // Written as a quotient because the comparison is exact and 1.0 / 1e-9 does not round to 1e9 in
  // doubles. The position tolerance below is ten of these steps, about 1e-8 degrees.
  EXPECT_EQ(d.get_xy_units(), 1.0 / 1e-9);
  EXPECT_EQ(geographic->get_tolerance(VD::position), 10.0 / d.get_xy_units());
  EXPECT_EQ(geographic->get_tolerance(VD::z), 0.001);
  EXPECT_EQ(geographic->get_tolerance(VD::m), 0.001);
  EXPECT_EQ(geographic->get_tolerance(static_cast<VD::Semantics>(3)), 0.0);
  // One millimetre along the equator in degrees.
  const auto value = spatial_reference_impl(geographic)->get_horizontal_value();
  // An arc of 0.001 m on the equatorial radius is 0.001 / wgs84_a radians, about 8.98e-9 degrees.
  EXPECT_NEAR(value->get_units_per_millimiter(), 0.001 / wgs84_a * 180.0 / M_PI, 1e-15);
  EXPECT_EQ(value->get_one_degree_GCS_unit(), 1.0);
  EXPECT_EQ(value->get_one_meter_PCS_unit(), 0.0);
  EXPECT_EQ(value->get_one_meter_PCS_unit(), 0.0);
  const Envelope_2D domain = value->get_domain_xy();
  EXPECT_EQ(domain.xmin, -400.0);
  EXPECT_EQ(domain.ymax, 400.0);

  const auto radians = spatial_reference_impl(Spatial_reference::create(wgs84_radians))->get_horizontal_value();
  // The factor is given in the system's own angular unit, so one degree is pi / 180 where the unit
  // is the radian and 1.0 where it is the degree.
  EXPECT_DOUBLE_EQ(radians->get_one_degree_GCS_unit(), M_PI / 180.0);

  const auto projected = Spatial_reference::create(utm_north(33));
  d = descriptor_of(*projected);
  // 10000 steps to the metre are steps of 0.1 mm, and ten of them give the tolerance of 0.001 m.
  EXPECT_EQ(d.get_xy_units(), 10000.0);
  EXPECT_EQ(projected->get_tolerance(VD::position), 0.001);
  const auto feet = Spatial_reference::create(california_feet);
  // The step stays 0.1 mm on the ground when the unit is a foot: 0.3048006096012192 / 0.0001 is
  // about 3048.006 steps to the foot.
  EXPECT_NEAR(descriptor_of(*feet).get_xy_units(), 0.3048006096012192 / 0.0001, 1e-6);
  EXPECT_NEAR(feet->get_tolerance(VD::position), 0.001 / 0.3048006096012192, 1e-15);
}

TEST(Spatial_reference, new_precision_keeps_systems_and_hash) {
  const auto sr = Spatial_reference::create(wgs84_gcs);
  SRPD d = descriptor_of(*sr);
  d.set_precision(SRPD::floating_point);
  const auto other = Spatial_reference::create_with_new_precision(*sr, d);
  EXPECT_FALSE(other->equals(*sr));
  EXPECT_TRUE(other->equal_horizontal(*sr));
  // Equal hashes do not mean equal references: the two differ in precision, which the hash
  // ignores, so a hash lookup still has to call equals.
  EXPECT_EQ(other->get_hash_code(), sr->get_hash_code());
  EXPECT_EQ(other->get_tolerance(VD::m), 2.220446049250313e-14);
  // An explicit tolerance changes the reference in place.
  auto changed = spatial_reference_impl(Spatial_reference::create(wgs84_gcs));
  expect_throw_with_message<std::invalid_argument>([&] { changed->set_tolerance(VD::position, -1.0); }, "newValue < 0");
  changed->set_tolerance(VD::position, 0.5);
  EXPECT_EQ(changed->get_tolerance(VD::position), 0.5);
  EXPECT_FALSE(changed->equals(*sr));
}

TEST(Spatial_reference, local_references) {
  const auto a = Spatial_reference::create_local();
  // Leaving the unit out must mean the same as passing unit 9001, in equality and so in the grid
  // built from the unit.
  const auto b = Spatial_reference::create_local(Unit::create(9001));
  EXPECT_EQ(a->get_coordinate_system_type(), Spatial_reference::local);
  EXPECT_TRUE(a->equals(*b));
  // With no engine system to hash, a local reference takes the hash of its unit unchanged.
  EXPECT_EQ(a->get_hash_code(), a->get_unit()->get_hash_code());
  EXPECT_EQ(a->get_text(), "");
  EXPECT_EQ(a->get_ID(), 0);
  EXPECT_EQ(a->get_latest_ID(), 0);
  EXPECT_EQ(a->get_old_ID(), 0);
  expect_throw_with_message<std::invalid_argument>([&] { a->get_text_extended(2); }, "verbosity");
  EXPECT_FALSE(a->is_pannable());
  expect_throw_with_message<std::invalid_argument>([&] { a->get_full_world_extent(); },
                                                   "Cannot use with the local coordinate system");
  expect_throw_with_message<std::invalid_argument>(
      [&] { a->get_pannable_extent(); }, "get_coordinate_system_type() == Spatial_reference::local || !is_pannable");
  // Asking for the geographic system fails with Geometry_exception, while the extent calls above
  // report std::invalid_argument.
  EXPECT_THROW(a->get_GCS(), Geometry_exception);

  auto* feet_object = PE::pe_linunit_new("Foot", 0.3048);
  const auto feet =
      Spatial_reference::create_local(Unit_factory_impl::create(reinterpret_cast<const PE::pe_unit_t*>(feet_object)));
  // The engine object goes away before feet is compared, so the unit made from it must not need it
  // any longer.
  PE::pe_object_del(feet_object);
  EXPECT_FALSE(feet->equals(*a));
  // Same unit, same grid: equal; a local one never equals an engine one.
  const auto with_descriptor = Spatial_reference::create_local(nullptr, descriptor_of(*a));
  EXPECT_TRUE(with_descriptor->equals(*a));
  EXPECT_FALSE(a->equals(*Spatial_reference::create(wgs84_gcs)));
  EXPECT_FALSE(Spatial_reference::create(wgs84_gcs)->equals(*a));

  // The grid spans L steps of 0.01 mm about the origin.
  const SRPD d = descriptor_of(*a);
  // The limit is halved as an integer, dropping an odd last bit, and only then scaled by 1e-5. The
  // exact comparisons below hold only if the code under test rounds in the same order. The units
  // come to about 1e5 per metre, so the tolerance is about 1e-4 m.
  const double half = static_cast<double>(static_cast<int64_t>(SRPD::grid_limit_integer53) >> 1) * 1e-5;
  EXPECT_EQ(d.get_false_x(), -half);
  EXPECT_EQ(d.get_xy_units(), SRPD::grid_limit_integer53 / (2 * half));
  EXPECT_EQ(a->get_tolerance(VD::position), 10.0 / d.get_xy_units());
  SRPD no_unit;
  // Without a unit there is no step length to start from; the grid then runs from -1 to 1, a width
  // of 2 shared out among the limit's steps.
  Spatial_reference_impl::init_SRPD_for_local_cs_(no_unit, nullptr, SRPD::integer53);
  EXPECT_EQ(no_unit.get_false_x(), -1.0);
  EXPECT_EQ(no_unit.get_xy_units(), SRPD::grid_limit_integer53 / 2);
}

TEST(Spatial_reference, geographic_system_of_a_reference) {
  const auto geographic = Spatial_reference::create(wgs84_gcs);
  // A geographic reference is its own geographic system: the same pointer comes back, not an equal
  // copy.
  EXPECT_EQ(geographic->get_GCS(), geographic);
  const auto projected = Spatial_reference::create(utm_north(33) + "," + egm96);
  const auto gcs = projected->get_GCS();
  EXPECT_EQ(gcs->get_coordinate_system_type(), Spatial_reference::geographic);
  // The geographic system made from a projected reference carries the vertical system along, so
  // heights keep their meaning.
  EXPECT_TRUE(gcs->has_vertical_coordinate_system());
  EXPECT_TRUE(gcs->equal_vertical(*projected));
  EXPECT_TRUE(gcs->equal_horizontal(*geographic));
  EXPECT_EQ(descriptor_of(*gcs).get_precision(), SRPD::integer53);
  // A second call returns the same object as the first, while gcs is still held here.
  EXPECT_EQ(projected->get_GCS(), gcs);
}

TEST(Spatial_reference, extents) {
  const auto geographic = Spatial_reference::create(wgs84_gcs);
  EXPECT_TRUE(geographic->is_pannable());
  const Envelope_2D e = geographic->get_pannable_extent();
  EXPECT_DOUBLE_EQ(e.xmin, -180.0);
  EXPECT_DOUBLE_EQ(e.ymin, -90.0);
  EXPECT_DOUBLE_EQ(e.xmax, 180.0);
  EXPECT_DOUBLE_EQ(e.ymax, 90.0);
  EXPECT_DOUBLE_EQ(geographic->get_full_world_extent().xmax, 180.0);
  const auto value = spatial_reference_impl(geographic)->get_horizontal_value();
  EXPECT_EQ(value->get_prime_meridian(), 0.0);
  // A geographic system has no projected pole and says so with NaN, which needs isnan because it
  // compares unequal to everything.
  EXPECT_TRUE(std::isnan(value->get_pole(false).x));
  EXPECT_EQ(value->get_PCS_horizon(), nullptr);
  // The projected horizon is built once per value and spans the world.
  const auto mercator = spatial_reference_impl(Spatial_reference::create(web_mercator))->get_horizontal_value();
  if (const auto horizon = mercator->get_PCS_horizon()) {
    EXPECT_EQ(mercator->get_PCS_horizon(), horizon);
    Envelope_2D box;
    horizon->query_envelope(box);
    // Half the width of the Web Mercator world is pi * 6378137, about 20037508, just above this
    // bound.
    EXPECT_GT(box.xmax, 2.0e7);
  }
  const auto paris = spatial_reference_impl(Spatial_reference::create(nad27_paris))->get_horizontal_value();
  EXPECT_NEAR(paris->get_prime_meridian(), 2.337229166666667, 1e-12);
}

TEST(Spatial_reference, snapping_to_the_grid) {
  SRPD d;
  d.set_precision(SRPD::integer53);
  d.set_grid_params(0, 0, 10000);
  d.set_z_params(0, 100);
  const auto sr = spatial_reference_impl(Spatial_reference::create_local(nullptr, d));
  // Snapping rounds to the nearest step of 0.0001: 0.00012 is 1.2 steps and goes to 1, -0.00016 is
  // -1.6 steps and goes to -2, and 1.23456 is 12345.6 steps and goes to 12346.
  Point_2D points[2] = {{0.00012, 0}, {-0.00016, 1.23456}};
  sr->snap_coordinates(points, 2);
  EXPECT_DOUBLE_EQ(points[0].x, 0.0001);
  EXPECT_DOUBLE_EQ(points[1].x, -0.0002);
  EXPECT_DOUBLE_EQ(points[1].y, 1.2346);
  Polyline line;
  line.start_path(0.00012, 0.00049);
  line.line_to(1.00004, 2);
  // The geometry is changed in place, vertex by vertex: y 0.00049 is 4.9 steps and becomes 0.0005,
  // x 1.00004 is 10000.4 steps and becomes 1.0.
  sr->snap_geometry(&line);
  EXPECT_DOUBLE_EQ(line.get_xy(0).x, 0.0001);
  EXPECT_DOUBLE_EQ(line.get_xy(0).y, 0.0005);
  EXPECT_DOUBLE_EQ(line.get_xy(1).x, 1.0);
  Point p(0.00012, 7.77777);
  // z has a grid of its own with steps of 0.01, so 1.234 is 123.4 steps and becomes 1.23.
  p.set_z(1.234);
  sr->snap_geometry(&p);
  EXPECT_DOUBLE_EQ(p.get_xy().x, 0.0001);
  EXPECT_DOUBLE_EQ(p.get_z(), 1.23);
  // Without a grid nothing moves.
  const auto floating = spatial_reference_impl(Spatial_reference::create_local(nullptr, SRPD()));
  Point_2D q{0.00012, 0};
  floating->snap_coordinates(&q, 1);
  EXPECT_EQ(q.x, 0.00012);
  EXPECT_TRUE(sr->requires_re_simplify(floating));
  EXPECT_FALSE(sr->requires_re_simplify(sr));
}

// The number goes into the name and so into the text, which makes each number a system of its own
// with one shared definition. The sweep test keeps its numbers apart: 100000 and up to warm up, 0
// and up for the batch, -1 for the survivor.
std::string numbered_geographic(int i) { return "GEOGCS[\"sweep_" + std::to_string(i) + "\"," + wgs84_gcs_body + "]"; }

TEST(Spatial_reference, dead_entries_are_swept_in_batches) {
  // Earlier tests may have left values dropped since the last sweep, which
  // would sweep in the middle of the loop below: one fresh value at a time
  // is made and dropped until a creation sweeps, so that the count of the
  // dropped starts again.
  const int limit = 2 * static_cast<int>(Spatial_reference_impl::text_cache_size_(false)) + 40;
  for (int i = 0; i < limit; ++i) {
    const size_t was = Spatial_reference_impl::text_cache_size_(false);
    // The temporary reference lives to the end of the whole expression, so its entry is counted
    // when the size is read. A new entry alone would raise the size by one; a size no larger than
    // before means a sweep removed others.
    const bool swept = Spatial_reference::create(numbered_geographic(100000 + i)) &&
                       Spatial_reference_impl::text_cache_size_(false) <= was;
    if (swept) break;
  }
  const size_t before = Spatial_reference_impl::text_cache_size_(false);
  // The batch outnumbers all entries already there. With 5 before, 17 are added to make 22, and
  // the sweep must bring that down to at most 6.
  const int count = static_cast<int>(before) + 12;
  {
    // Holding the references keeps the entries in use while they are counted; the end of this
    // block drops them all together.
    std::vector<std::shared_ptr<Spatial_reference>> alive;
    for (int i = 0; i < count; ++i) alive.push_back(Spatial_reference::create(numbered_geographic(i)));
    EXPECT_EQ(Spatial_reference_impl::text_cache_size_(false), before + static_cast<size_t>(count));
  }
  // The dead entries stay until the next new value triggers the sweep.
  EXPECT_EQ(Spatial_reference_impl::text_cache_size_(false), before + static_cast<size_t>(count));
  const auto survivor = Spatial_reference::create(numbered_geographic(-1));
  // At most the earlier entries and the survivor remain; fewer is fine, as earlier entries may be
  // dead and swept too.
  EXPECT_LE(Spatial_reference_impl::text_cache_size_(false), before + 1);
  // A revived system is a new value, interned again.
  const auto again = Spatial_reference::create(numbered_geographic(-1));
  EXPECT_TRUE(again->equals(*survivor));
}

// Many threads create, compare and drop references of a few systems at once:
// every reference of one system must share one value.
TEST(Spatial_reference, concurrent_creation_interns_once) {
  const std::vector<std::string> texts = {wgs84_gcs, utm_north(31), utm_north(32), web_mercator,
                                          utm_north(33) + "," + egm96};
  // Held for the whole run, so its value cannot die and be replaced, and the closing check in the
  // threads compares with the value from before they started.
  const auto reference = Spatial_reference::create(utm_north(31));
  std::vector<std::thread> threads;
  // One slot per thread, sized before any thread starts, lets them count without a lock.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and must
    // stay alive until the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // The offset t starts the threads on different texts, so in any round the eight of them
        // could cover all five.
        const auto sr = Spatial_reference::create(texts[static_cast<size_t>((i + t) % texts.size())]);
        const auto same = Spatial_reference::create(sr->get_text());
        if (!same->equals(*sr)) ++mismatches[static_cast<size_t>(t)];
        if (sr->get_coordinate_system_type() == Spatial_reference::projected) sr->get_GCS();
        // Twenty names are made and dropped over and over, so entries die in one thread while
        // another may be looking up the same system.
        const auto fresh = Spatial_reference::create(numbered_geographic(1000 + (i % 20)));
        if (fresh->get_tolerance(VD::position) <= 0) ++mismatches[static_cast<size_t>(t)];
      }
      if (!Spatial_reference::create(utm_north(31))->equals(*reference)) ++mismatches[static_cast<size_t>(t)];
    });
  }
  // The joins come before the counts are read; without them the reads would race with the threads.
  for (auto& thread : threads) thread.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
