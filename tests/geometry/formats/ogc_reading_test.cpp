// The rule the WKT and WKB readers share: each polygon's first ring is its
// exterior and the others its holes, whichever way each runs, as GEOS reads
// them. Every text is read as WKT and as GEOS's WKB in both byte orders,
// trusted and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_union.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/geometry/formats/record_builder.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Shared = std::shared_ptr<Geometry>;

struct Ogc_reading_of {
  std::string name;
  Shared geometry;
};

// The text read by both readers: WKT and GEOS's WKB in both byte orders,
// each with flags 0 and with import_non_trusted.
std::vector<Ogc_reading_of> ogc_readings(const Testing::Geos_formats& geos, const std::string& text) {
  std::vector<Ogc_reading_of> readings;
  const auto g = geos.read_wkt(text);
  for (int flags : {0, int(import_non_trusted)}) {
    const std::string how = flags ? ", not trusted" : "";
    readings.push_back({"WKT" + how, Operator_import_from_WKT::local()->execute(
                                         flags, static_cast<Geometry::Geometry_type>(0), text, nullptr)});
    for (int order : {1, 0}) {
      const auto bytes = Testing::Record_builder().bytes(geos.write_wkb(g.get(), order)).buffer();
      readings.push_back({std::string(order ? "WKB little-endian" : "WKB big-endian") + how,
                          Operator_import_from_WKB::local()->execute(flags, static_cast<Geometry::Geometry_type>(0),
                                                                     *bytes, nullptr)});
    }
  }
  return readings;
}

std::string written_wkt_of(const Geometry& g) { return Operator_export_to_WKT::local()->execute(0, g, nullptr); }

// The writer writes every ring reversed, so what it gives back is each ring
// in the OGC orientation (exterior rings counter-clockwise, holes
// clockwise) from the start vertex of the text.
TEST(Ogc_reading, rings_take_the_orientation_of_their_role) {
  struct Case {
    const char* text;
    const char* written;
    double area;  // GEOS's
  };
  const std::vector<Case> cases = {
      // A hole in its shell's orientation, counter-clockwise and clockwise.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)))", 96},
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)))", 96},
      // The OGC orientation and the engine's, as they always read.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)))", 96},
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)))", 96},
      // Each polygon's first ring decides nothing for the next polygon.
      {"MULTIPOLYGON (((20 20, 21 20, 21 21, 20 21, 20 20)), ((0 0, 0 10, 10 10, 10 0, 0 0), "
       "(2 2, 4 2, 4 4, 2 4, 2 2), (6 6, 8 6, 8 8, 6 8, 6 6)))",
       "MULTIPOLYGON (((20 20, 21 20, 21 21, 20 21, 20 20)), ((0 0, 10 0, 10 10, 0 10, 0 0), "
       "(2 2, 2 4, 4 4, 4 2, 2 2), (6 6, 6 8, 8 8, 8 6, 6 6)))",
       93},
      {"MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2)), "
       "((20 20, 20 30, 30 30, 30 20, 20 20), (22 22, 22 24, 24 24, 24 22, 22 22)))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), "
       "((20 20, 30 20, 30 30, 20 30, 20 20), (22 22, 22 24, 24 24, 24 22, 22 22)))",
       192},
      // A thin hole rounded to whole metres, turned by the rounding.
      {"POLYGON ((845 494, 0 624, 216 0, 845 494), (341 413, 403 236, 294 548, 341 413))",
       "MULTIPOLYGON (((845 494, 0 624, 216 0, 845 494), (341 413, 294 548, 403 236, 341 413)))", 249574.5},
      // z turns with its vertex.
      {"POLYGON Z ((0 0 1, 10 0 2, 10 10 3, 0 10 4, 0 0 1), (2 2 5, 4 2 6, 4 4 7, 2 4 8, 2 2 5))",
       "MULTIPOLYGON Z (((0 0 1, 10 0 2, 10 10 3, 0 10 4, 0 0 1), (2 2 5, 2 4 8, 4 4 7, 4 2 6, 2 2 5)))", 96},
      // A hole whose highest vertex repeats: its area tells its way.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 4 4, 2 4, 2 2))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 4, 4 2, 2 2)))", 96},
      // A hole of no area runs neither way: it turns with its exterior ring,
      // as every ring did when ring 0 alone decided.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (1 1, 2 2, 3 3, 1 1))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (1 1, 2 2, 3 3, 1 1)))", 100},
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (1 1, 2 2, 3 3, 1 1))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (1 1, 3 3, 2 2, 1 1)))", 100},
      // So does one whose exterior ring has its highest vertex twice.
      {"POLYGON ((0 0, 10 0, 10 10, 10 10, 0 10, 0 0), (1 1, 2 2, 3 3, 1 1))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 10 10, 0 10, 0 0), (1 1, 2 2, 3 3, 1 1)))", 100},
      {"POLYGON ((0 0, 0 10, 10 10, 10 10, 10 0, 0 0), (1 1, 2 2, 3 3, 1 1))",
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 10 10, 0 10, 0 0), (1 1, 3 3, 2 2, 1 1)))", 100},
  };
  const Testing::Geos_formats geos;
  Testing::Geos_oracle oracle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.area, oracle.area(geos.read_wkt(c.text).get()));
    for (const Ogc_reading_of& r : ogc_readings(geos, c.text)) {
      SCOPED_TRACE(r.name);
      ASSERT_TRUE(r.geometry);
      EXPECT_EQ(c.written, written_wkt_of(*r.geometry));
      EXPECT_NEAR(c.area, r.geometry->calculate_area_2D(), 1e-9);
    }
  }
}

// Every way the five rings of two holed polygons may run, as a POLYGON (the
// first polygon's three rings) or a MULTIPOLYGON, reads as one polygon.
TEST(Ogc_reading, every_orientation_of_the_rings_reads_alike) {
  using Ring = std::vector<std::pair<int, int>>;
  const std::vector<std::vector<Ring>> polygons = {
      // the OGC orientation
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, {{6, 6}, {6, 8}, {8, 8}, {8, 6}}},
      {{{20, 20}, {30, 20}, {30, 30}, {20, 30}}, {{22, 22}, {22, 24}, {24, 24}, {24, 22}}}};
  // The text of the first `count` polygons, ring k reversed from its start
  // where bit k of `reversed` is set.
  const auto text = [&](size_t count, unsigned reversed) {
    std::string t = count > 1 ? "MULTIPOLYGON (" : "POLYGON ";
    for (size_t p = 0, k = 0; p < count; ++p) {
      t += p ? ", (" : "(";
      for (size_t r = 0; r < polygons[p].size(); ++r, ++k) {
        Ring ring = polygons[p][r];
        if (reversed >> k & 1) std::reverse(ring.begin() + 1, ring.end());
        ring.push_back(ring.front());
        t += r ? ", (" : "(";
        for (size_t i = 0; i < ring.size(); ++i)
          t += (i ? ", " : "") + std::to_string(ring[i].first) + " " + std::to_string(ring[i].second);
        t += ")";
      }
      t += ")";
    }
    return count > 1 ? t + ")" : t;
  };
  const Testing::Geos_formats geos;
  for (const size_t count : {size_t(1), size_t(2)}) {
    // As the writer writes it back: the OGC orientation, as a MULTIPOLYGON.
    const std::string expected = count > 1 ? text(2, 0) : "MULTIPOLYGON (" + text(1, 0).substr(8) + ")";
    for (unsigned reversed = 0; reversed < (count > 1 ? 32u : 8u); ++reversed) {
      SCOPED_TRACE(text(count, reversed));
      for (const Ogc_reading_of& r : ogc_readings(geos, text(count, reversed))) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(expected, written_wkt_of(*r.geometry));
        EXPECT_EQ(count > 1 ? 188 : 92, r.geometry->calculate_area_2D());
      }
    }
  }
}

// The rows of the cases found beside GEOS that concern holes: GEOS's areas.
TEST(Ogc_reading, overlays_of_holes_in_their_shells_orientation) {
  using Operation = std::function<Shared(const Shared&, const Shared&)>;
  const Operation area = [](const Shared& a, const Shared&) { return a; };
  const Operation union_ = [](const Shared& a, const Shared& b) {
    return Operator_union::local()->execute(a, b, nullptr, nullptr);
  };
  const Operation difference = [](const Shared& a, const Shared& b) {
    return Operator_difference::local()->execute(a, b, nullptr, nullptr);
  };
  struct Case {
    const char* operation;
    const Operation* op;
    const char* a;
    const char* b;
    double area;  // GEOS's
  };
  const char* holed = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))";
  const char* rounded = "POLYGON ((845 494, 0 624, 216 0, 845 494), (341 413, 403 236, 294 548, 341 413))";
  const std::vector<Case> cases = {
      {"area", &area, holed, "POLYGON ((20 20, 21 20, 21 21, 20 20))", 96},
      {"union with a far triangle", &union_, holed, "POLYGON ((20 20, 21 20, 21 21, 20 20))", 96.5},
      {"union with a triangle over the hole", &union_, holed, "POLYGON ((3 3, 5 3, 5 5, 3 3))", 96.5},
      {"a - b", &difference, holed, "POLYGON ((20 20, 21 20, 21 21, 20 20))", 96},
      {"area, web-mercator", &area, rounded, "POLYGON ((1730 174, 1360 270, 1071 245, 1730 174))", 249574.5},
      {"union, web-mercator", &union_, rounded, "POLYGON ((1730 174, 1360 270, 1071 245, 1730 174))", 268071.5},
  };
  const Testing::Geos_formats geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const std::vector<Ogc_reading_of> as = ogc_readings(geos, c.a), bs = ogc_readings(geos, c.b);
    for (size_t k = 0; k < as.size(); ++k) {
      SCOPED_TRACE(as[k].name);
      EXPECT_NEAR(c.area, (*c.op)(as[k].geometry, bs[k].geometry)->calculate_area_2D(), 1e-9);
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
