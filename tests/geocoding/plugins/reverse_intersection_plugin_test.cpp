// ReverseGeocodeIntersections: sessions over named street candidates, the
// nearest shared end vertex of two differently named streets.
#include "geocoding/plugins/reverse_intersection_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/expressions/expression_test_support.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"
#include "tests/geocoding/plugins/street_candidate_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Expression_test::Test_record;
using Plugin_test::runtime_error_message;
using Plugin_test::Test_inputs;
using Plugin_test::text;
using Test_codes::geocode_error_code;

// The first and last vertex matter most to these tests, since streets are matched where their ends
// meet.
std::shared_ptr<Candidate> named_street(const wchar_t* name, std::vector<std::pair<double, double>> xy) {
  return Plugin_test::street_candidate(name, std::move(xy));
}

// Runs one session over `streets` at (x, y) within `distance`; the answer or
// an empty variant.
class Reverse_intersection_session {
 public:
  // An empty variant for names sets up a plugin that has no name field to read. The field map ties
  // Name to 0 and Other to 1.
  explicit Reverse_intersection_session(int wkid = 32610, Variant names = text(L"Name")) {
    Property_set_impl settings;
    settings.set_property("Locator.SpatialReference", Variant(Geometry::Spatial_reference::create(wkid)));
    settings.set_property("FeatureNameFields", std::move(names));
    plugin.initialize(settings, nullptr, {{"Name", 0}, {"Other", 1}});
  }

  // The calls must come in this order: start_session takes the query point and distance, calculate
  // takes one street per call, and finish_session gives the answer. The plugin is initialized
  // once, so one object can run many sessions in turn.
  Variant run(double x, double y, double distance, const std::vector<std::shared_ptr<Candidate>>& streets) {
    Test_inputs start({Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(x, y))), Variant(distance)});
    plugin.start_session(&start);
    for (const auto& s : streets) {
      Test_inputs one({Variant(s)});
      // A text marker shows that calculate leaves its result alone during a session; only
      // finish_session delivers one.
      Variant ignored(L"untouched");
      plugin.calculate(&one, nullptr, ignored);
      EXPECT_EQ(ignored.text, L"untouched");
    }
    Variant result;
    plugin.finish_session(nullptr, result);
    return result;
  }

  // Public so that the failure tests can call a single step with bad inputs.
  Plugin_reverse_intersection plugin;
};

// The variant must hold a candidate whose geometry is a point; neither is checked, so an empty
// answer must not be passed in.
Geometry::Point_2D answer_at(const Variant& v) {
  return static_cast<const Geometry::Point&>(*v.candidate->get_geometry()).get_xy();
}

TEST(Reverse_intersection_plugin, nearest_shared_end_of_differently_named_streets) {
  ASSERT_TRUE(create_plugin("ReverseGeocodeIntersections")->requires_session());
  Reverse_intersection_session session;
  auto main_st = named_street(L"Main St", {{0, 0}, {1, 0}});
  auto oak = named_street(L"Oak Ave", {{1, 0}, {1, 1}});
  // The shared end (1, 0) is about 0.14 from the query, well within 1. The other end of Main St,
  // (0, 0), is also in range at about 0.91, but no second street ends there.
  const Variant r = session.run(0.9, 0.1, 1.0, {main_st, oak});
  ASSERT_EQ(r.type, Variant::Variant_type::candidate);
  EXPECT_EQ(answer_at(r).x, 1.0);
  EXPECT_EQ(answer_at(r).y, 0.0);
  ASSERT_EQ(r.candidate->get_source_candidates_count(), 2u);
  // The sources of the answer come in the order in which the streets were supplied.
  EXPECT_EQ(r.candidate->get_source_candidate(0), main_st);
  EXPECT_EQ(r.candidate->get_source_candidate(1), oak);

  // Pieces of one street, an end beyond the distance, blank names: nothing.
  EXPECT_EQ(session.run(0.9, 0.1, 1.0, {main_st, named_street(L"Main St", {{1, 0}, {2, 0}})}).type,
            Variant::Variant_type::empty);
  // From (0, 5) the shared end (1, 0) is about 5.1 away, beyond the distance of 1.
  EXPECT_EQ(session.run(0.0, 5.0, 1.0, {main_st, oak}).type, Variant::Variant_type::empty);
  EXPECT_EQ(session.run(0.9, 0.1, 1.0, {main_st, named_street(L"   ", {{1, 0}, {1, 1}})}).type,
            Variant::Variant_type::empty);
  // An end at the query point qualifies at distance 0.
  EXPECT_EQ(session.run(1.0, 0.0, 0.0, {main_st, oak}).type, Variant::Variant_type::candidate);
  // Two intersections equally near: the first found stays.
  auto west = named_street(L"West", {{-1, 0}, {0, 0}});
  // Main St meets West at (0, 0) and Oak Ave at (1, 0), both 0.5 from the query. West is supplied
  // before Oak Ave, so (0, 0) is found first and a later equal distance does not replace it.
  const Variant tie = session.run(0.5, 0.0, 1.0, {main_st, west, oak});
  EXPECT_EQ(answer_at(tie).x, 0.0);
  // A nearer one found later wins.
  const Variant nearer = session.run(0.8, 0.0, 1.0, {main_st, west, oak});
  // The same order of streets, but now (0, 0) is 0.8 away and (1, 0) only 0.2, so the later find
  // replaces the first.
  EXPECT_EQ(answer_at(nearer).x, 1.0);

  // Without name fields no two streets can count as differently named, so even the pair that gave
  // an answer above yields nothing.
  Reverse_intersection_session nameless(32610, Variant());
  EXPECT_EQ(nameless.run(0.9, 0.1, 1.0, {main_st, oak}).type, Variant::Variant_type::empty);
}

TEST(Reverse_intersection_plugin, geographic_distances_and_failures) {
  // At latitude 60 one degree of longitude counts as half a degree.
  Reverse_intersection_session geographic(4326);
  // The streets share (11, 60), one degree of longitude from the query at (10, 60). Scaled by the
  // cosine of 60 degrees that is 0.5, inside 0.51 and outside 0.49; unscaled, both runs would come
  // back empty.
  auto a = named_street(L"A", {{10, 60}, {11, 60}});
  auto b = named_street(L"B", {{11, 60}, {11, 61}});
  EXPECT_EQ(geographic.run(10.0, 60.0, 0.51, {a, b}).type, Variant::Variant_type::candidate);
  EXPECT_EQ(geographic.run(10.0, 60.0, 0.49, {a, b}).type, Variant::Variant_type::empty);

  Reverse_intersection_session session;
  Test_inputs one_input({Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(0, 0)))});
  // The query needs both a point and a distance.
  EXPECT_EQ(geocode_error_code([&] { session.plugin.start_session(&one_input); }), 10);
  Test_inputs not_point({Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Polyline())), Variant(1.0)});
  EXPECT_EQ(geocode_error_code([&] { session.plugin.start_session(&not_point); }), 10);
  Test_inputs text_query({text(L"here"), Variant(1.0)});
  // A geometry of the wrong kind gives a geocoding error, but a value that is no geometry fails
  // earlier, in the variant cast, with a standard exception.
  EXPECT_EQ(runtime_error_message([&] { session.plugin.start_session(&text_query); }), "Variant casting issue");
  Variant ignored;
  Test_inputs not_candidate({text(L"street")});
  EXPECT_EQ(runtime_error_message([&] { session.plugin.calculate(&not_candidate, nullptr, ignored); }),
            "Variant casting issue");
  // This candidate has a name in field 0, so what calculate refuses is its geometry: a point where
  // a line is needed.
  auto point_street = std::make_shared<Candidate>();
  point_street->set_record(std::make_shared<Test_record>(0, std::vector<std::pair<unsigned, std::wstring>>{{0, L"P"}},
                                                         std::make_shared<Geometry::Point>(1.0, 1.0)));
  Test_inputs point_input({Variant(point_street)});
  EXPECT_EQ(geocode_error_code([&] { session.plugin.calculate(&point_input, nullptr, ignored); }), 10);
  Test_inputs two({Variant(point_street), Variant(point_street)});
  EXPECT_EQ(geocode_error_code([&] { session.plugin.calculate(&two, nullptr, ignored); }), 10);

  Property_set_impl unknown;
  // The field names may come as a list. The map given to initialize knows only Name, so Nope
  // cannot be resolved and the setup fails before any session.
  unknown.set_property("FeatureNameFields", Variant(std::vector<Variant>{text(L" Name "), text(L"Nope")}));
  Plugin_reverse_intersection plugin;
  EXPECT_EQ(geocode_error_code([&] { plugin.initialize(unknown, nullptr, {{"Name", 0}}); }), 7);
}

// Equality needs the same type and the same value, with no conversion: the integer 1 differs from
// the real 1.0, and texts are compared with their case.
TEST(Reverse_intersection_plugin, variant_equality) {
  auto g = std::shared_ptr<Geometry::Geometry>(new Geometry::Point(1, 2));
  auto h = std::shared_ptr<Geometry::Geometry>(new Geometry::Point(1, 2));
  EXPECT_FALSE(text(L"Main") == text(L"MAIN"));
  EXPECT_TRUE(text(L"Main") == text(L"Main"));
  // Geometries are equal only when both variants share one object; two points with the same
  // coordinates are not.
  EXPECT_FALSE(Variant(g) == Variant(h));
  EXPECT_TRUE(Variant(g) == Variant(g));
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  EXPECT_TRUE(Variant() == Variant());
  // Follows the floating-point rule that NaN is not equal to itself.
  EXPECT_FALSE(Variant(std::nan("")) == Variant(std::nan("")));
  // Lists are compared by their elements, so two lists built separately can be equal.
  EXPECT_TRUE(Variant(std::vector<Variant>{Variant(1), text(L"a")}) == Variant(std::vector<Variant>{Variant(1), text(L"a")}));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
