// Reverse geocoding through the parser: the nearest record within the
// maximum distance (points, lines, areas, the 180th meridian), a record
// plugin that rewrites or drops candidates, a session plugin over all
// records found, a plugin-only definition, and the refusals. The street
// town's definition over a small store of mixed geometries, in degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/definition/mapping_schema.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/parsing/parser.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/parsing/fake_store.h"
#include "tests/geocoding/parsing/street_locator_support.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using namespace Fake_store;
using Test_codes::geocode_error_code;

// Any geometries; the point query also looks 360 degrees to the other side
// near the 180th meridian, as the real store does.
class Shape_storage_fake : public Geometry_storage {
 public:
  explicit Shape_storage_fake(std::vector<std::shared_ptr<Geometry::Geometry>> shapes)
      : shapes_(std::move(shapes)), sr_(Geometry::Spatial_reference::create(Test_support::wgs84_gcs)) {}
  std::unique_ptr<Geometry::Geometry> get_geometry(unsigned record) override {
    return std::unique_ptr<Geometry::Geometry>(shapes_.at(record)->clone().release());
  }
  std::vector<std::uint32_t> get_geometries_indexes(const Geometry::Point_2D& p, double radius) override {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
      Geometry::Envelope_2D box;
      shapes_[i]->query_envelope(box);
      for (double shift : {0.0, 360.0, -360.0}) {
        const double x = p.x + shift;
        if (x >= box.xmin - radius && x <= box.xmax + radius && p.y >= box.ymin - radius && p.y <= box.ymax + radius) {
          out.push_back(i);
          break;
        }
      }
    }
    return out;
  }
  bool is_geometry_intersects(unsigned, const Geometry::Envelope&) override { return true; }
  unsigned count() const override { return static_cast<unsigned>(shapes_.size()); }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const override { return sr_; }
  std::shared_ptr<Geometry::Envelope> get_envelope() const override { return nullptr; }
  unsigned get_field() const override { return 2; }

 private:
  std::vector<std::shared_ptr<Geometry::Geometry>> shapes_;
  std::shared_ptr<Geometry::Spatial_reference> sr_;
};

std::shared_ptr<Geometry::Geometry> reverse_point(double x, double y) {
  return std::make_shared<Geometry::Point>(x, y);
}

std::shared_ptr<Geometry::Geometry> reverse_line(double x0, double y0, double x1, double y1) {
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(x0, y0);
  line->line_to(x1, y1);
  return line;
}

std::shared_ptr<Geometry::Geometry> reverse_box(double x0, double y0, double x1, double y1) {
  auto area = std::make_shared<Geometry::Polygon>();
  area->start_path(x0, y0);
  area->line_to(x0, y1);
  area->line_to(x1, y1);
  area->line_to(x1, y0);
  return area;
}

// Records with house numbers "1", "2", ... on the street "ELM ST", one shape
// each (record i has shape i).
std::shared_ptr<Data_manager_fake> reverse_store(const std::vector<std::shared_ptr<Geometry::Geometry>>& shapes) {
  auto data = std::make_shared<Data_manager_fake>();
  std::vector<std::wstring> houses;
  std::vector<unsigned> streets, ids;
  std::map<unsigned, std::vector<unsigned>> links;
  for (unsigned i = 0; i < shapes.size(); ++i) {
    houses.push_back(std::to_wstring(i + 1));
    streets.push_back(0);
    ids.push_back(i);
    links[i] = {i};
  }
  data->records.push_back(std::make_shared<Record_table_fake>(
      std::vector<Record_table_fake::Column>{{0, {}, houses}, {1, streets, {}}, {2, ids, {}}}));
  data->dictionaries.push_back(std::make_shared<Dictionary_fake>(1, std::vector<std::wstring>{L"ELM ST"}));
  data->relationships.push_back(std::make_shared<Relationship_fake>(std::vector<unsigned>{2}, links));
  data->geometries.push_back(std::make_shared<Shape_storage_fake>(shapes));
  return data;
}

// A reverse-geocoding plugin that logs what it is given. As a record plugin
// it answers the candidate (or, for the houses in `drop`, an integer); as a
// session plugin it answers the last candidate it saw, or nothing.
class Reverse_test_plugin : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override {
    ++calls;
    with_properties.push_back(properties != nullptr);
    Variant v;
    if (inputs->size() == 2) {  // plugin only: point and distance
      inputs->get_value(1, v);
      distances.push_back(v.value.d);
      auto c = std::make_shared<Candidate>();
      c->set_text(L"made by the plugin");
      result = Variant(c);
      return;
    }
    inputs->get_value(inputs->size() - 1, v);
    std::shared_ptr<Candidate> c = v.get_candidate();
    if (inputs->size() == 3) {
      Variant best;
      inputs->get_value(1, best);
      distances.push_back(best.value.d);
    }
    std::wstring house;
    c->get_record()->get_value(0, house);
    houses.push_back(house);
    last = c;
    if (std::find(drop.begin(), drop.end(), house) != drop.end()) {
      result = Variant(7);
      return;
    }
    if (replace_geometry) c->set_geometry(replace_geometry);
    result = Variant(c);
  }
  bool requires_session() override { return session; }
  void start_session(Value_buffer* inputs) override {
    ++starts;
    Variant v;
    inputs->get_value(1, v);
    distances.push_back(v.value.d);
  }
  void finish_session(Property_set* properties, Variant& result) override {
    ++finishes;
    with_properties.push_back(properties != nullptr);
    if (answer_in_session && last) result = Variant(last);
  }

  bool session = false;
  bool answer_in_session = false;
  std::vector<std::wstring> drop;
  std::shared_ptr<Geometry::Geometry> replace_geometry;
  int calls = 0, starts = 0, finishes = 0;
  std::vector<bool> with_properties;
  std::vector<double> distances;
  std::vector<std::wstring> houses;
  std::shared_ptr<Candidate> last;
};

struct Reverse_fixture {
  std::shared_ptr<Orbisk_configuration> configuration;
  std::shared_ptr<Parser> parser;

  explicit Reverse_fixture(const std::vector<std::shared_ptr<Geometry::Geometry>>& shapes, bool with_data = true) {
    configuration = Definition_test::load_definition("streets.locb", std::make_shared<Property_set_impl>());
    std::shared_ptr<Data_manager> data;
    if (with_data) data = reverse_store(shapes);
    parser = std::make_shared<Parser>(configuration, data);
  }
  // Adds (or replaces) the definition `name`.
  void define(const std::string& name, bool search, std::shared_ptr<Plugin_method> plugin) {
    Mapping_schema::Reverse_geocoding& d = configuration->get_mapping_schema().reverse_geocodings[name];
    d.text = name;
    d.uses_reverse_search = search;
    d.plugin = std::move(plugin);
  }
  std::vector<std::shared_ptr<Candidate>> find(double x, double y, double search, double max,
                                               const std::string& name = "Address") {
    std::vector<std::shared_ptr<Candidate>> out;
    parser->find_location(Geometry::Point(x, y), search, max, name, out);
    return out;
  }
};

std::wstring reverse_house(const Candidate& c) {
  std::wstring house;
  const_cast<Candidate&>(c).get_record()->get_value(0, house);
  return house;
}

Geometry::Point_2D reverse_xy(const Candidate& c) {
  return static_cast<const Geometry::Point&>(*const_cast<Candidate&>(c).get_geometry()).get_xy();
}

TEST(Reverse_geocoding, nearest_record_within_the_maximum_distance) {
  // On the equator distances are plain longitude differences.
  Reverse_fixture f({reverse_point(3.0, 0.0), reverse_point(2.0, 0.0), reverse_point(-2.0, 0.0),
                     reverse_point(-179.9, 0.0), reverse_line(5.0, -5.0, 5.0, 5.0),
                     reverse_box(-31.0, -2.0, -27.0, 2.0)});
  const struct {
    double x, search, max;
    const wchar_t* house;  // nullptr: none
    double gx, gy;
  } cases[] = {
      {0.0, 3.5, 2.0, L"2", 2.0, 0.0},      // exactly at the maximum; the first of the two at 2
      {0.0, 3.5, 1.999, nullptr, 0, 0},     // nothing near enough
      {2.9, 3.0, 1.0, L"1", 3.0, 0.0},
      {179.9, 0.5, 0.5, L"4", -179.9, 0.0}, // across the 180th meridian: 0.2 away
      {-179.95, 0.5, 0.1, L"4", -179.9, 0.0},
      {5.5, 1.0, 1.0, L"5", 5.0, 0.0},      // the line's nearest point
      {-30.0, 1.0, 0.0, L"6", -31.0, 0.0},  // inside the area: distance 0, nearest boundary point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " max " << c.max);
    const auto out = f.find(c.x, 0.0, c.search, c.max);
    if (!c.house) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(reverse_house(*out[0]), c.house);
    const Geometry::Point_2D g = reverse_xy(*out[0]);
    EXPECT_NEAR(g.x, c.gx, 1e-9);
    EXPECT_NEAR(g.y, c.gy, 1e-9);
  }
  EXPECT_EQ(geocode_error_code([&] { f.find(0.0, 0.0, 1.0, 1.0, "NoSuchDefinition"); }), 11);
  // A definition without data search needs a plugin.
  f.define("Nothing", false, nullptr);
  EXPECT_EQ(geocode_error_code([&] { f.find(0.0, 0.0, 1.0, 1.0, "Nothing"); }), 7);
  Reverse_fixture no_data({}, false);
  EXPECT_EQ(geocode_error_code([&] { no_data.find(0.0, 0.0, 1.0, 1.0); }), 7);
}

TEST(Reverse_geocoding, record_plugin_rewrites_and_drops_candidates) {
  Reverse_fixture f({reverse_point(1.0, 0.0), reverse_point(2.0, 0.0), reverse_point(3.0, 0.0)});
  auto plugin = std::make_shared<Reverse_test_plugin>();
  f.define("Address", true, plugin);
  plugin->drop = {L"1"};
  auto out = f.find(0.0, 0.0, 5.0, 5.0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(reverse_house(*out[0]), L"2");  // the nearest, 1, was dropped
  EXPECT_EQ(plugin->calls, 3);
  // The distance to beat: the maximum (and a hair) until a record improves it.
  ASSERT_EQ(plugin->distances.size(), 3u);
  EXPECT_NEAR(plugin->distances[0], 5.0, 1e-12);
  EXPECT_NEAR(plugin->distances[1], 5.0, 1e-12);
  EXPECT_NEAR(plugin->distances[2], 2.0, 1e-12);
  EXPECT_EQ(plugin->with_properties, (std::vector<bool>{false, false, false}));
  // A plugin answer's geometry is the one measured.
  plugin->drop.clear();
  plugin->replace_geometry = reverse_point(4.0, 0.0);
  out = f.find(0.0, 0.0, 5.0, 5.0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(reverse_xy(*out[0]).x, 4.0);
  plugin->drop = {L"1", L"2", L"3"};
  EXPECT_TRUE(f.find(0.0, 0.0, 5.0, 5.0).empty());
}

TEST(Reverse_geocoding, session_plugin_sees_every_record) {
  Reverse_fixture f({reverse_point(1.0, 0.0), reverse_point(2.0, 0.0), reverse_point(30.0, 0.0)});
  auto plugin = std::make_shared<Reverse_test_plugin>();
  plugin->session = true;
  f.define("Address", true, plugin);
  EXPECT_TRUE(f.find(0.0, 0.0, 5.0, 0.5).empty());  // finished without an answer
  EXPECT_EQ(plugin->starts, 1);
  EXPECT_EQ(plugin->finishes, 1);
  EXPECT_EQ(plugin->calls, 2);  // the two records within the search, whatever the maximum
  EXPECT_EQ(plugin->distances, std::vector<double>{5.0});
  EXPECT_EQ(plugin->with_properties, (std::vector<bool>{true, true, false}));
  plugin->answer_in_session = true;
  const auto out = f.find(0.0, 0.0, 5.0, 0.5);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], plugin->last);
}

TEST(Reverse_geocoding, plugin_only_definition) {
  Reverse_fixture f({reverse_point(1.0, 0.0)});
  auto plugin = std::make_shared<Reverse_test_plugin>();
  f.define("Made", false, plugin);
  const auto out = f.find(0.0, 0.0, 2.5, 1.0, "Made");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->get_text(), L"made by the plugin");
  EXPECT_EQ(plugin->distances, std::vector<double>{2.5});
  EXPECT_EQ(plugin->with_properties, std::vector<bool>{true});
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
