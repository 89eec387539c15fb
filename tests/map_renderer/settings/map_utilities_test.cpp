/*
 * Exercises small map helpers directly: comparing and creating spatial references, folding
 * envelopes and geometries into the central copy of a world that repeats along x, searching the
 * fields of a JSON object, and timing a condition. The folding tests use a world 360 units wide,
 * running from -180 to 180. Each test builds its own input, so none depends on another.
 */
#include "map_renderer/settings/map_utilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/settings/duration_tester.h"
#include "map_renderer/settings/spatial_reference_factory.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Spatial_reference;

TEST(Spatial_reference_equivalence, by_id_and_text) {
  struct Case {
    int a, b;
    bool expected;
  };
  // Every pair of Web Mercator IDs is one system; others only by equal IDs.
  // (102113 is on the list too, but the geometry library makes no reference of it.)
  const Case cases[] = {{3857, 102100, true}, {3785, 102100, true}, {102100, 3857, true}, {3785, 3857, true},
                        {3857, 3857, true},   {3857, 4326, false},  {4326, 4269, false},  {4326, 4326, true},
                        {3785, 4326, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(are_spatial_references_equivalent(Spatial_reference::create(c.a), Spatial_reference::create(c.b)),
              c.expected)
        << c.a << " " << c.b;
  }
  const auto wgs84 = Spatial_reference::create(4326);
  // A null reference is equivalent to nothing, not even to another null, so this is more than a
  // comparison of pointers.
  EXPECT_FALSE(are_spatial_references_equivalent(wgs84, nullptr));
  EXPECT_FALSE(are_spatial_references_equivalent(nullptr, nullptr));
  EXPECT_TRUE(are_spatial_references_equivalent(wgs84, wgs84));
}

TEST(Spatial_reference_equivalence, id_never_matches_text_only) {
  const auto wgs84 = Spatial_reference::create(4326);
  const std::string text = wgs84->get_text();
  // A local system has no ID; its text never equals a geographic one.
  const auto local = Spatial_reference::create_local();
  // The checks below mean something only while the local system has no positive ID, so the test
  // stops here if that changes.
  ASSERT_LE(local->get_ID(), 0);
  EXPECT_FALSE(are_spatial_references_equivalent(wgs84, local));
  EXPECT_FALSE(are_spatial_references_equivalent(local, wgs84));
  // These are two separate objects without an ID, so the match cannot come from equal IDs.
  EXPECT_TRUE(are_spatial_references_equivalent(local, Spatial_reference::create_local()));
}

TEST(Normalize_envelope, splits_at_the_world_edges) {
  struct Case {
    Envelope_2D in;
    double width;
    std::vector<Envelope_2D> out;
  };
  // The range 170 to 190 crosses the edge at 180; the part beyond it moves back by 360 to
  // -180..-170 and is listed first. The range 530 to 540 moves as a whole to 170..180 and only
  // touches the edge, so it stays one piece. From -200 to 200 is 400 wide, more than the world,
  // and gives the whole world once. A width of zero or less turns folding off.
  const Case cases[] = {
      {{170, 0, 190, 10}, 360, {{-180, 0, -170, 10}, {170, 0, 180, 10}}},
      {{530, 0, 540, 10}, 360, {{170, 0, 180, 10}}},
      {{-200, 0, 200, 10}, 360, {{-180, 0, 180, 10}}},
      {{-10, 0, 10, 10}, 360, {{-10, 0, 10, 10}}},
      {{170, 0, 190, 10}, 0, {{170, 0, 190, 10}}},
      {{170, 0, 190, 10}, -1, {{170, 0, 190, 10}}},
  };
  for (const Case& c : cases) {
    const auto out = normalize_envelope(c.in, c.width);
    // The sizes must agree before the loop, since it indexes the expected list with the actual
    // count.
    ASSERT_EQ(out.size(), c.out.size()) << c.in.xmin;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_DOUBLE_EQ(out[i].xmin, c.out[i].xmin) << c.in.xmin << " #" << i;
      EXPECT_DOUBLE_EQ(out[i].xmax, c.out[i].xmax) << c.in.xmin << " #" << i;
      EXPECT_DOUBLE_EQ(out[i].ymin, c.out[i].ymin);
      EXPECT_DOUBLE_EQ(out[i].ymax, c.out[i].ymax);
    }
  }
  // An empty envelope gives a list holding one empty envelope, not an empty list.
  const auto empty = normalize_envelope(Envelope_2D(), 360);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].is_empty());
}

TEST(Normalize_geometry, copies_into_the_central_world) {
  const Envelope_2D visible(-180, -90, 180, 90);
  const Envelope_2D no_margin;
  // The cast is unchecked, so this may be used only on points.
  auto x_of = [](const std::shared_ptr<Geometry::Geometry>& g) { return static_cast<Geometry::Point&>(*g).get_xy().x; };

  std::vector<std::shared_ptr<Geometry::Geometry>> out;
  auto east = std::make_shared<Geometry::Point>(350.0, 0.0);
  EXPECT_TRUE(normalize_geometry(out, east, 360, visible, no_margin));
  ASSERT_EQ(out.size(), 1u);
  // Moving by 360 takes 350 to -10, which needs a new object, as the caller's geometry must keep
  // its place.
  EXPECT_NE(out[0], east);
  EXPECT_DOUBLE_EQ(x_of(out[0]), -10);
  EXPECT_DOUBLE_EQ(x_of(east), 350);  // the original is not moved

  out.clear();
  auto near = std::make_shared<Geometry::Point>(10.0, 0.0);
  EXPECT_TRUE(normalize_geometry(out, near, 360, visible, no_margin));
  ASSERT_EQ(out.size(), 1u);
  // A geometry that needs no move is returned as the same object, so the result can share
  // ownership with the input.
  EXPECT_EQ(out[0], near);

  // A margin reaching over the date line brings a copy from the other side.
  out.clear();
  auto edge = std::make_shared<Geometry::Point>(175.0, 0.0);
  // The margin takes the point from 175 to 185, past the edge at 180. The copy lies at 175 - 360 =
  // -185, and its margin reaches to -175, inside the visible range. The unmoved geometry comes
  // first.
  EXPECT_TRUE(normalize_geometry(out, edge, 360, visible, Envelope_2D(-10, -10, 10, 10)));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], edge);
  EXPECT_DOUBLE_EQ(x_of(out[1]), -185);

  out.clear();
  // Without a world width, or for a point without coordinates, the call reports false.
  EXPECT_FALSE(normalize_geometry(out, std::make_shared<Geometry::Point>(350.0, 0.0), 0, visible, no_margin));
  EXPECT_FALSE(normalize_geometry(out, std::make_shared<Geometry::Point>(), 360, visible, no_margin));
}

TEST(Skip_json, finds_fields_of_the_current_object_only) {
  struct Case {
    const char* text;
    const char* name;
    bool found;
  };
  // Nested objects and arrays are stepped over whole: "e" is found behind both, while "c" exists
  // only inside "b" and is not. Names are case-sensitive.
  const Case cases[] = {
      {R"({"a": 1, "b": {"c": 2}, "d": [1, 2], "e": "x"})", "e", true},
      {R"({"a": 1, "b": {"c": 2}})", "c", false},
      {R"({"a": 1, "b": {"c": 2}})", "a", true},
      {R"({"a": 1})", "A", false},
      {R"({})", "a", false},
  };
  for (const Case& c : cases) {
    Common::JSON_parser parser{std::string(c.text)};
    parser.next_token();  // the object's start
    EXPECT_EQ(skip_json(parser, c.name), c.found) << c.text << " " << c.name;
    if (c.found) {
      // On success the parser stands on the field's name, so the caller still has to advance to
      // reach the value.
      EXPECT_EQ(parser.current_string(), c.name);
    }
  }
}

TEST(Spatial_reference_factory, refuses_negative_ids_and_null_text) {
  EXPECT_EQ(Spatial_reference_factory::create(-1), nullptr);
  // The cast selects the overload that takes a text.
  EXPECT_EQ(Spatial_reference_factory::create(static_cast<const char*>(nullptr)), nullptr);
  const auto made = Spatial_reference_factory::create(4326);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->get_ID(), 4326);
  // A string returned by value would live until the end of this full expression, long enough for
  // the pointer to be read.
  const auto from_text = Spatial_reference_factory::create(made->get_text().c_str());
  ASSERT_NE(from_text, nullptr);
  EXPECT_TRUE(are_spatial_references_equivalent(made, from_text));
}

TEST(Duration_tester, arms_on_the_first_true_and_restarts_on_false) {
  Duration_tester disabled;
  EXPECT_FALSE(disabled.test(true));
  EXPECT_FALSE(disabled.test(true));
  Duration_tester tester;
  tester.set_duration(3600);  // longer than any test run
  // The duration cannot run out during the test, so each call must give false; this pins down that
  // neither a repeated true nor the restart after a false fires early.
  EXPECT_FALSE(tester.test(true));
  EXPECT_FALSE(tester.test(true));
  EXPECT_FALSE(tester.test(false));
  EXPECT_FALSE(tester.test(true));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
