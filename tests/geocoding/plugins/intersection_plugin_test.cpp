// Intersection: street candidates meeting at shared end vertices, over small
// hand-made streets and over a generated grid of streets.
#include "geocoding/plugins/intersection_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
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

std::shared_ptr<Candidate> street(const wchar_t* name, double score, std::vector<std::pair<double, double>> xy) {
  return Plugin_test::street_candidate(name, std::move(xy), score);
}

Variant streets(std::vector<std::shared_ptr<Candidate>> candidates) {
  std::vector<Variant> items;
  for (auto& c : candidates) items.emplace_back(std::move(c));
  return Variant(std::move(items));
}

Variant intersect(Variant a, Variant b) {
  Test_inputs buffer({std::move(a), std::move(b)});
  Variant result(L"as passed");
  Plugin_intersection().calculate(&buffer, nullptr, result);
  return result;
}

double pct_along(const std::shared_ptr<Candidate>& c) {
  Variant v;
  c->get_property("Pct_along", v);
  return v.type == Variant::Variant_type::real ? v.value.d : -1.0;
}

Geometry::Point_2D at(const Variant& crossing) {
  return static_cast<const Geometry::Point&>(*crossing.candidate->get_geometry()).get_xy();
}

TEST(Intersection_plugin, streets_meet_at_shared_end_vertices) {
  auto a = street(L"A ST", 0.8, {{0, 0}, {1, 0}});
  auto b = street(L"B AVE", 0.6, {{1, 0}, {1, 1}});
  const Variant r = intersect(streets({a}), streets({b}));
  ASSERT_EQ(r.type, Variant::Variant_type::array);
  ASSERT_EQ(r.items.size(), 1u);
  const std::shared_ptr<Candidate> crossing = r.items[0].candidate;
  EXPECT_EQ(crossing->get_text(), L"A ST & B AVE");
  EXPECT_DOUBLE_EQ(crossing->get_score(), 0.7);
  EXPECT_EQ(at(r.items[0]).x, 1.0);
  EXPECT_EQ(at(r.items[0]).y, 0.0);
  ASSERT_EQ(crossing->get_source_candidates_count(), 2u);
  EXPECT_EQ(crossing->get_source_candidate(0), a);
  EXPECT_EQ(crossing->get_source_candidate(1), b);
  EXPECT_EQ(pct_along(a), 100.0);
  EXPECT_EQ(pct_along(b), 0.0);

  // Crossing between vertices, or ends 1e-12 apart, is no intersection.
  EXPECT_TRUE(intersect(streets({street(L"X", 1, {{0, -1}, {0, 1}})}), streets({street(L"Y", 1, {{-1, 0}, {1, 0}})}))
                  .items.empty());
  EXPECT_TRUE(intersect(streets({street(L"X", 1, {{0, 0}, {1, 0}})}), streets({street(L"Y", 1, {{1 + 1e-12, 0}, {2, 0}})}))
                  .items.empty());

  // Two side-A streets ending where one side-B street ends: one match, the first A.
  auto a1 = street(L"A1", 1, {{0, 0}, {5, 5}});
  auto a2 = street(L"A2", 1, {{9, 9}, {5, 5}});
  const Variant one = intersect(streets({a1, a2}), streets({street(L"B", 1, {{5, 5}, {5, 9}})}));
  ASSERT_EQ(one.items.size(), 1u);
  EXPECT_EQ(one.items[0].candidate->get_source_candidate(0), a1);

  // A street whose both ends meet side B: two candidates.
  auto loop = street(L"LOOP", 1, {{0, 0}, {0, 3}, {3, 3}});
  const Variant two = intersect(streets({loop}), streets({street(L"B1", 1, {{0, 0}, {-1, 0}}), street(L"B2", 1, {{3, 3}, {4, 4}})}));
  ASSERT_EQ(two.items.size(), 2u);
  EXPECT_EQ(pct_along(loop), 100.0);  // the later match in sorted order, at (3, 3)
}

TEST(Intersection_plugin, inputs_are_checked) {
  const Variant empty_array{std::vector<Variant>()};
  const Variant one = streets({street(L"A", 1, {{0, 0}, {1, 0}})});
  EXPECT_EQ(intersect(empty_array, one).text, L"as passed");
  EXPECT_EQ(intersect(one, empty_array).text, L"as passed");
  EXPECT_EQ(geocode_error_code([&] { intersect(text(L"A"), one); }), 10);
  auto point_street = std::make_shared<Candidate>();
  point_street->set_record(std::make_shared<Test_record>(
      0, std::vector<std::pair<unsigned, std::wstring>>{}, std::make_shared<Geometry::Point>(1.0, 1.0)));
  EXPECT_EQ(geocode_error_code([&] { intersect(streets({point_street}), one); }), 10);
  EXPECT_EQ(runtime_error_message([&] { intersect(Variant(std::vector<Variant>{text(L"A")}), one); }),
            "Variant casting issue");
  auto no_shape = std::make_shared<Candidate>();
  no_shape->set_record(std::make_shared<Test_record>(0, std::vector<std::pair<unsigned, std::wstring>>{}));
  EXPECT_EQ(runtime_error_message([&] { intersect(streets({no_shape}), one); }), "Variant casting issue");
  Variant result;
  for (unsigned n : {1u, 3u}) {
    Test_inputs buffer(std::vector<Variant>(n, one));
    EXPECT_EQ(geocode_error_code([&] { Plugin_intersection().calculate(&buffer, nullptr, result); }), 7) << n;
  }
  // Seventeen side-B ends at one side-A end overflow its entries.
  std::vector<std::shared_ptr<Candidate>> many_a(17);
  for (auto& c : many_a) c = street(L"A", 1, {{0, 0}, {1, 1}});
  std::vector<std::shared_ptr<Candidate>> many_b(17);
  for (auto& c : many_b) c = street(L"B", 1, {{0, 0}, {-1, -1}});
  EXPECT_EQ(intersect(streets(many_a), streets(many_b)).items.size(), 17u);  // paired one to one
}

TEST(Intersection_plugin, generated_grid_of_streets) {
  // North-south streets x = 0..n and east-west streets y = 0..n, each cut
  // into blocks between crossings: block (i, j) of a street meets the other
  // streets at both of its ends.
  constexpr int n = 6;
  std::vector<std::shared_ptr<Candidate>> north_south;
  std::vector<std::shared_ptr<Candidate>> east_west;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j < n; ++j) {
      north_south.push_back(street(L"NS", 1, {{i * 100.0, j * 100.0}, {i * 100.0, (j + 1) * 100.0}}));
      east_west.push_back(street(L"EW", 1, {{j * 100.0, i * 100.0}, {(j + 1) * 100.0, i * 100.0}}));
    }
  const Variant r = intersect(streets(north_south), streets(east_west));
  // Each grid node meets once per north-south end there (one to one in order).
  std::vector<std::pair<double, double>> nodes;
  for (const Variant& v : r.items) nodes.emplace_back(at(v).x, at(v).y);
  std::sort(nodes.begin(), nodes.end());
  const std::size_t distinct = std::unique(nodes.begin(), nodes.end()) - nodes.begin();
  EXPECT_EQ(distinct, static_cast<std::size_t>((n + 1) * (n + 1)));
  for (const Variant& v : r.items) {
    const Geometry::Point_2D p = at(v);
    EXPECT_EQ(static_cast<int>(p.x) % 100, 0);
    EXPECT_EQ(static_cast<int>(p.y) % 100, 0);
    EXPECT_EQ(v.candidate->get_text(), L"NS & EW");
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
