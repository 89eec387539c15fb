// The recorded corpus of geodesic polygons (tests/geometry/data/
// geodetic_area_corpus.txt: small, country-sized, hemisphere-sized, across
// the antimeridian, around a pole, with meridian and equator edges): the
// geodetic area operator and pe_geodetic_polygon_area against GeographicLib
// within 1e-8 relative, and against the areas recorded from the earlier
// methods within 1e-8 wherever those agreed with GeographicLib that well.
#include <gtest/gtest.h>

#include "test_data_dir.h"

#include <GeographicLib/PolygonArea.hpp>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/geodesy/polygon_area.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = std::vector<Point_2D>;

struct Entry {
  std::string name;
  std::string operator_area, pe_area;  // "-" where that function is not asked
  std::vector<Ring> rings, oracle_rings;
};

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) parts.push_back(trim(part));
  return parts;
}

std::vector<Ring> rings_of(const std::string& text) {
  std::vector<Ring> rings;
  if (text == "-") return rings;
  for (const std::string& ring : split(text, ';')) {
    Ring r;
    for (const std::string& vertex : split(ring, ',')) {
      std::istringstream xy(vertex);
      Point_2D p;
      xy >> p.x >> p.y;
      r.push_back(p);
    }
    rings.push_back(r);
  }
  return rings;
}

std::vector<Entry> corpus() {
  std::ifstream file(std::string(PELLTIDE_TEST_DATA) + "/geodetic_area_corpus.txt");
  std::vector<Entry> entries;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '|');
    if (f.size() != 5) {
      ADD_FAILURE() << "malformed line: " << line.substr(0, 60);
      continue;
    }
    entries.push_back({f[0], f[1], f[2], rings_of(f[3]), rings_of(f[4])});
  }
  return entries;
}

// GeographicLib's area, clockwise positive: the signed sum over the rings,
// or for one ring the region it encloses clockwise (the rest of the globe
// when it runs the other way), as the sense flag reads it.
double geodetic_area_corpus_oracle(const std::vector<Ring>& rings, bool signed_sum) {
  double sum = 0;
  for (const Ring& r : rings) {
    GeographicLib::PolygonArea area(GeographicLib::Geodesic::WGS84());
    for (const Point_2D& p : r) area.AddPoint(p.y, p.x);
    double perimeter, a;
    area.Compute(true, signed_sum, perimeter, a);
    sum += a;
  }
  return std::fabs(sum);
}

// Within 1e-8 of GeographicLib; within 1e-8 of the recorded value too,
// unless that one was further from GeographicLib than this.
void check(const char* what, double ours, double recorded, double exact) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(ours, exact, exact * 1e-8);
  if (std::fabs(recorded - exact) <= exact * 1e-8)
    EXPECT_NEAR(ours, recorded, exact * 1e-8);
  else
    EXPECT_LT(std::fabs(ours - exact), std::fabs(recorded - exact));
}

TEST(Geodetic_area_corpus, agrees_with_geographiclib_and_the_recorded_areas) {
  const std::vector<Entry> entries = corpus();
  ASSERT_FALSE(entries.empty());
  const auto sr = Spatial_reference::create(4326);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    const std::vector<Ring>& oracle_rings = e.oracle_rings.empty() ? e.rings : e.oracle_rings;
    if (e.operator_area != "-") {
      Polygon p;
      for (const Ring& r : e.rings) {
        p.start_path(r[0]);
        for (size_t i = 1; i < r.size(); ++i) p.line_to(r[i]);
      }
      check("operator", Operator_geodetic_area::local()->execute(p, sr, Geodetic_curve::geodesic, nullptr),
            std::strtod(e.operator_area.c_str(), nullptr), geodetic_area_corpus_oracle(oracle_rings, true));
    }
    if (e.pe_area != "-") {
      std::vector<double> radians;
      for (const Point_2D& v : e.rings[0]) {
        radians.push_back(v.x * M_PI / 180);
        radians.push_back(v.y * M_PI / 180);
      }
      check("pe_geodetic_polygon_area",
            Projection::pe_geodetic_polygon_area(Test_support::wgs84_a, Test_support::wgs84_e2,
                                                 static_cast<int>(radians.size() / 2), radians.data(), 1, 0, 0),
            std::strtod(e.pe_area.c_str(), nullptr), geodetic_area_corpus_oracle({oracle_rings[0]}, false));
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
