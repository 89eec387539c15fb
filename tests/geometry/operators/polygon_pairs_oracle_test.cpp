// The overlay, relational and distance operators against GEOS on generated
// pairs of areas, one family per test (so that ctest's shards run them side
// by side): simple polygons on real and on integer coordinates,
// multipolygons of two disjoint parts, polygons with holes, and grid
// polygons whose vertices are moved by a hair (1e-9 near 0 and 1e6, 1e-10
// near 1e5), as data from two sources are; a quarter of the pairs repeat
// each ring's first vertex. For each pair that GEOS finds valid: the areas
// of intersection and union against GEOS's, the union's also against
// area(a) + area(b) - area(a ∩ b), and one of the differences (a - b, b - a,
// the symmetric one, by turns); the eight predicates both ways; GEOS's matrix
// as a relate pattern, one way by turns; every fourth pair the predicates and
// relate again with accelerators; the distance. The checks that take turns
// are the dearest, so that more pairs fit the time.
//
// One difference is allowed, the one the working tolerance explains: where
// a vertex of one lies within the tolerance of the other's boundary (the
// distance at which crack and cluster merges), the engine takes them as
// meeting there, so its predicates and matrix may be GEOS's of the grid
// pair the hair moved, its boundaries may meet in a line where GEOS has
// them meet in points (BB 1 for 0: the stretch beside that vertex, a few
// tolerances long, where a crossing lies too far from it to be merged),
// and its distance may differ by the tolerance. Nothing else is.
//
// One family reads its pairs from OGC text instead: polygons and
// multipolygons whose rings run either way, each read from WKT and from
// GEOS's WKB, trusted and not, its rings and area held to GEOS's reading of
// the text (the reading is cheap; every fourth pair gets the checks above).
//
// CI runs 4,300 pairs per family, 30,100 in all (some 25 CPU-seconds a
// family in the sanitized build): a fault of 1 pair in 10,000 of them is
// seen with a probability of 95 %, one of a single family alone at that
// rate with 35 % (at 1 in 1,000: 99 %). The reading family runs 4,000 pairs,
// 32,000 readings (some 8 CPU-seconds): a fault of 1 reading in 10,000 is
// seen with 96 %. To see faults of 1 in 10,000 in each family, run a
// Release test build by hand with PELLTIDE_ORACLE_PAIRS=100000
// (PELLTIDE_ORACLE_SEED=n gives other pairs):
//   PELLTIDE_ORACLE_PAIRS=100000 pelltide_geometry_tests --gtest_filter='Polygon_pairs_oracle.*'
//
// Needle_pairs_oracle, at the end, holds the predicates of thin triangles
// whose tips cross an edge within the tolerance to relate's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/line.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/storage/byte_buffer.h"
#include "geometry/topology/crack_and_cluster.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Geos_oracle;
using Testing::Path;
using Testing::Paths;
using Shared = std::shared_ptr<Geometry>;
using Geos_geometry = Geos_oracle::Geos_geometry;

int oracle_environment_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// Each kind of fault a family found: how many of the `checked`, and the
// first 20 cases.
void report_oracle_faults(const std::map<std::string, std::vector<std::string>>& faults, int checked,
                          const char* what) {
  for (const auto& fault : faults) {
    std::ostringstream out;
    out << fault.second.size() << " of " << checked << " " << what << ": " << fault.first;
    for (size_t i = 0; i < fault.second.size() && i < 20; ++i) out << "\n" << fault.second[i];
    ADD_FAILURE() << out.str();
  }
}

// A measure for the messages, to 12 digits.
std::string oracle_number(double x) {
  std::ostringstream out;
  out.precision(12);
  out << x;
  return out.str();
}

// The pairs of one family: the pair, and for the moved families the grid
// pair it was moved from (else empty).
struct Polygon_pair {
  Paths a, b;
  Paths grid_a, grid_b;
};

class Polygon_pair_generator {
 public:
  explicit Polygon_pair_generator(unsigned seed) : rng_(seed) {}

  // A star around a centre off the grid (polygon_paths.h) reaching r_min to
  // r_max from it, vertices on the grid, or moved off it by up to 0.4 with
  // `real`; with `hole`, the square of side 3 around the centre as a hole.
  Paths star(double cx, double cy, bool real, bool hole, double r_min = 4, double r_max = 9) {
    Paths rings{Testing::random_star(rng_, cx, cy, r_min, r_max)[0]};
    if (hole) rings.push_back(Testing::reversed(Testing::rect(cx - 1.5, cy - 1.5, cx + 1.5, cy + 1.5)));
    if (real)
      for (Path& ring : rings)
        for (auto& p : ring) p = {p.first + uniform(-0.4, 0.4), p.second + uniform(-0.4, 0.4)};
    return rings;
  }
  double centre(double lo, double hi) { return std::floor(uniform(lo, hi)) + 0.5; }

  // A star around a centre in the 10 x 10 middle of a 20 x 20 field.
  Paths middle_star(bool real, bool hole) {
    const double cx = centre(5, 15), cy = centre(5, 15);
    return star(cx, cy, real, hole);
  }
  Polygon_pair simple(bool real) { return {middle_star(real, false), middle_star(real, false), {}, {}}; }
  Polygon_pair holed(bool real) { return {middle_star(real, true), middle_star(real, true), {}, {}}; }
  // Two disjoint stars, each small (2 to 4), middling (4 to 9) or large (9
  // to 20), both polygons of a pair over one 70 x 40 field, so that a part of
  // one often lies inside a part of the other, or between its two parts.
  Paths two_parts(bool real) {
    static const double sizes[][2] = {{2, 4}, {4, 9}, {9, 20}};
    const double* r0 = sizes[std::size_t(uniform(0, 3))];
    const double* r1 = sizes[std::size_t(uniform(0, 3))];
    double x0, y0, x1, y1;
    // Apart by more than the reach of both, rounding and moves included.
    do {
      x0 = centre(5, 75), y0 = centre(5, 45), x1 = centre(5, 75), y1 = centre(5, 45);
    } while (std::hypot(x1 - x0, y1 - y0) < r0[1] + r1[1] + 2.5);
    Paths rings = star(x0, y0, real, false, r0[0], r0[1]);
    for (const Path& ring : star(x1, y1, real, false, r1[0], r1[1])) rings.push_back(ring);
    return rings;
  }
  Polygon_pair multipolygons(bool real) { return {two_parts(real), two_parts(real), {}, {}}; }
  // A shape to be read from OGC text: a star with up to four holes, or two
  // disjoint stars whose middling and large ones have up to four holes
  // each; each polygon its exterior ring then its holes, in the engine's
  // orientation.
  std::vector<Paths> holed_shape(bool real) {
    if (uniform(0, 2) < 1) {
      const double cx = centre(5, 15), cy = centre(5, 15);
      return {with_holes(star(cx, cy, real, false), cx, cy)};
    }
    static const double sizes[][2] = {{2, 4}, {4, 9}, {9, 20}};
    double centres[2][2];
    const double* r[2];
    do {
      for (int k = 0; k < 2; ++k) {
        r[k] = sizes[std::size_t(uniform(0, 3))];
        centres[k][0] = centre(5, 75);
        centres[k][1] = centre(5, 45);
      }
    } while (std::hypot(centres[1][0] - centres[0][0], centres[1][1] - centres[0][1]) < r[0][1] + r[1][1] + 2.5);
    std::vector<Paths> polygons;
    for (int k = 0; k < 2; ++k) {
      Paths rings = star(centres[k][0], centres[k][1], real, false, r[k][0], r[k][1]);
      polygons.push_back(r[k][0] < 4 ? rings : with_holes(rings, centres[k][0], centres[k][1]));
    }
    return polygons;
  }
  // Grid stars (a third with a hole) at `base`, each coordinate of each
  // then moved by up to `hair`.
  Polygon_pair moved(double base, double hair) {
    Polygon_pair pair;
    for (Paths* grid : {&pair.grid_a, &pair.grid_b}) {
      *grid = middle_star(false, uniform(0, 3) < 1);
      for (Path& ring : *grid)
        for (auto& p : ring) p = {p.first + base, p.second + base};
    }
    pair.a = pair.grid_a;
    pair.b = pair.grid_b;
    for (Paths* rings : {&pair.a, &pair.b})
      for (Path& ring : *rings)
        for (auto& p : ring) p = {p.first + uniform(-hair, hair), p.second + uniform(-hair, hair)};
    return pair;
  }

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

 private:
  // None, one about the centre, or two to four of the corners 1 off it.
  Paths with_holes(Paths rings, double cx, double cy) {
    const int holes = int(uniform(0, 5));
    if (holes == 1) rings.push_back(small_ring(cx, cy, 0.5, 1.5));
    static const double corners[][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int skipped = int(uniform(0, 4));
    for (int k = 0; holes > 1 && k < 4; ++k)
      if (holes == 4 || (k != skipped && (holes == 3 || (k - skipped + 4) % 4 != 2)))
        rings.push_back(small_ring(cx + corners[k][0], cy + corners[k][1], 0.3, 0.45));
    return rings;
  }
  // 3 to 6 vertices off the grid at r_min to r_max from (cx, cy), around it
  // counter-clockwise (no gap of half a turn): a hole.
  Path small_ring(double cx, double cy, double r_min, double r_max) {
    const int n = 3 + int(uniform(0, 4));
    const double start = uniform(0, 2 * M_PI), step = 2 * M_PI / n;
    Path ring;
    for (int i = 0; i < n; ++i) {
      const double a = start + step * (i + uniform(-0.2, 0.2)), r = uniform(r_min, r_max);
      ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
  }

  std::mt19937 rng_;
};

// A shape and its OGC text: its polygons, each its exterior ring then its
// holes in the engine's orientation.
struct Ogc_shape {
  std::vector<Paths> polygons;
  std::string text;
};

// The shape's text, each ring reversed (keeping its first vertex) where
// `reversed` says, every ring repeating its first vertex at the end; a
// shape of one polygon as a POLYGON or as a MULTIPOLYGON.
Ogc_shape ogc_shape(std::vector<Paths> polygons, const std::vector<bool>& reversed, bool multi) {
  std::string text = multi || polygons.size() > 1 ? "MULTIPOLYGON (" : "POLYGON ";
  char number[64];
  size_t ring_index = 0;
  for (size_t k = 0; k < polygons.size(); ++k) {
    text += k ? ", (" : "(";
    for (size_t r = 0; r < polygons[k].size(); ++r, ++ring_index) {
      Path ring = polygons[k][r];
      if (reversed[ring_index]) std::reverse(ring.begin() + 1, ring.end());
      ring.push_back(ring.front());
      text += r ? ", (" : "(";
      for (size_t i = 0; i < ring.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.17g %.17g", i ? ", " : "", ring[i].first, ring[i].second);
        text += number;
      }
      text += ")";
    }
    text += ")";
  }
  if (text[0] == 'M') text += ")";
  return {std::move(polygons), std::move(text)};
}

class Polygon_pairs_oracle : public ::testing::Test {
 protected:
  using Geos_operation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

  // GEOS's answers on one pair (or its grid pair), both ways.
  struct Answers {
    bool predicates[2][8];
    std::string matrix[2];
  };

  Polygon_pairs_oracle() : predicates_(Testing::predicate_pairs()) {}

  // Runs `count` pairs of the family (PELLTIDE_ORACLE_PAIRS overrides it)
  // from `seed` (moved by PELLTIDE_ORACLE_SEED), then reports each kind of
  // fault: how many, and the first 20 pairs.
  void run(unsigned seed, int count, const std::function<Polygon_pair(Polygon_pair_generator&)>& family) {
    Polygon_pair_generator gen(seed + unsigned(oracle_environment_number("PELLTIDE_ORACLE_SEED", 0)));
    count = oracle_environment_number("PELLTIDE_ORACLE_PAIRS", count);
    int valid = 0;
    for (int trial = 0; trial < count; ++trial) {
      Polygon_pair pair = family(gen);
      // Every fourth pair repeats each ring's first vertex, as a ring read
      // from text that repeats its closing vertex does: a segment of no
      // length, valid to GEOS.
      if (trial % 4 == 3)
        for (Paths* rings : {&pair.a, &pair.b})
          for (Path& ring : *rings) ring.insert(ring.begin(), ring.front());
      valid += check(pair, trial);
    }
    report(valid, count);
  }

  // Runs `count` pairs (PELLTIDE_ORACLE_PAIRS overrides it) of shapes read
  // from OGC text: stars with up to four holes, or two stars of which the
  // larger have holes; each ring reversed in the text or not at random and,
  // every third pair, repeating its highest vertex (whose neighbours then
  // lie in a line with it). Each shape is read from its text and from GEOS's
  // WKB of it (in either byte order by turns), with flags 0 and with
  // import_non_trusted: each reading must hold the shape's rings (its
  // polygons' first rings exterior, the others holes, each turned to its
  // role from its first vertex) and GEOS's area. Then `check_readings`.
  void run_readings(unsigned seed, int count) {
    Polygon_pair_generator gen(seed + unsigned(oracle_environment_number("PELLTIDE_ORACLE_SEED", 0)));
    count = oracle_environment_number("PELLTIDE_ORACLE_PAIRS", count);
    int valid = 0;
    for (int trial = 0; trial < count; ++trial) {
      Ogc_shape shapes[2];
      for (Ogc_shape& shape : shapes) {
        std::vector<Paths> polygons = gen.holed_shape(trial % 2 == 0);
        std::vector<bool> reversed;
        for (Paths& polygon : polygons)
          for (Path& ring : polygon) {
            reversed.push_back(gen.uniform(0, 2) < 1);
            if (trial % 3 == 2) {
              const auto top =
                  std::max_element(ring.begin(), ring.end(), [](const Testing::Xy& p, const Testing::Xy& q) {
                    return p.second < q.second || (p.second == q.second && p.first < q.first);
                  });
              ring.insert(top, *top);
            }
          }
        shape = ogc_shape(std::move(polygons), reversed, trial % 3 == 0);
      }
      valid += check_readings(shapes[0], shapes[1], trial);
    }
    report(valid, count);
  }

  // Counts the pairs GEOS found valid, then reports each kind of fault: how
  // many, and the first 20 pairs.
  void report(int valid, int count) {
    EXPECT_GE(valid, count * 9 / 10) << "pairs valid to GEOS";
    report_oracle_faults(faults_, valid, "pairs");
  }

 private:
  Answers geos_answers(const GEOSGeometry* a, const GEOSGeometry* b) const {
    Answers answers;
    for (int way = 0; way < 2; ++way) {
      const GEOSGeometry* x = way ? b : a;
      const GEOSGeometry* y = way ? a : b;
      for (size_t p = 0; p < predicates_.size(); ++p)
        answers.predicates[way][p] = predicates_[p].geos(geos_.context(), x, y) == 1;
      char* m = GEOSRelate_r(geos_.context(), x, y);
      answers.matrix[way] = m;
      GEOSFree_r(geos_.context(), m);
    }
    return answers;
  }

  void fault(const std::string& kind, const std::string& details) { faults_[kind].push_back(details); }

  // Whether a vertex of one lies within t of the other's boundary.
  static bool within_tolerance(const Polygon& a, const Polygon& b, double t) {
    for (const Polygon* g : {&a, &b}) {
      const Polygon& other = g == &a ? b : a;
      for (int path = 0; path < other.get_path_count(); ++path) {
        const int start = other.get_path_start(path), end = other.get_path_end(path);
        for (int i = start; i < end; ++i) {
          const Line s(other.get_xy(i), other.get_xy(i + 1 < end ? i + 1 : start));
          for (int v = 0; v < g->get_point_count(); ++v) {
            const Point_2D p = g->get_xy(v);
            if (Point_2D::distance(p, s.get_coord_2D(s.get_closest_coordinate(p, false))) <= t) return true;
          }
        }
      }
    }
    return false;
  }

  // Checks one pair; false when GEOS finds an input invalid (not checked).
  bool check(const Polygon_pair& pair, int trial) {
    const Shared a = Testing::polygon(pair.a), b = Testing::polygon(pair.b);
    const Geos_geometry ga = geos_.convert(*a), gb = geos_.convert(*b);
    if (!geos_.is_valid(ga.get()) || !geos_.is_valid(gb.get())) return false;
    const std::string where = "trial " + std::to_string(trial) + "\n  a = " + geos_.exact_wkt(ga.get()) +
                              "\n  b = " + geos_.exact_wkt(gb.get());
    check_shapes(pair, a, b, ga.get(), gb.get(), trial, 0, where);
    return true;
  }

  // Checks the readings of a pair of shapes against their rings and GEOS's
  // area; false when GEOS finds one invalid (not checked). On every fourth
  // pair, the predicates, relate and distance of one reading of each, by
  // turns, against GEOS's on its own reading, and on every eighth the
  // overlays, as `check` has them.
  bool check_readings(const Ogc_shape& sa, const Ogc_shape& sb, int trial) {
    const Geos_geometry ga = formats_.read_wkt(sa.text), gb = formats_.read_wkt(sb.text);
    if (!geos_.is_valid(ga.get()) || !geos_.is_valid(gb.get())) return false;
    const std::string where = "trial " + std::to_string(trial) + "\n  a = " + sa.text + "\n  b = " + sb.text;
    Shared read[2][4];
    for (int k = 0; k < 2; ++k) {
      const Ogc_shape& shape = k ? sb : sa;
      const GEOSGeometry* g = k ? gb.get() : ga.get();
      std::vector<unsigned char> wkb = formats_.write_wkb(g, (trial + k) % 2);
      Byte_buffer buffer(int(wkb.size()), reinterpret_cast<char*>(wkb.data()));
      Paths rings;
      std::vector<bool> exterior;
      for (const Paths& polygon : shape.polygons)
        for (size_t r = 0; r < polygon.size(); ++r) {
          rings.push_back(polygon[r]);
          exterior.push_back(r == 0);
        }
      const double area = geos_.area(g);
      for (int how = 0; how < 4; ++how) {
        const int flags = how % 2 ? int(import_non_trusted) : 0;
        const auto type = static_cast<Geometry::Geometry_type>(0);
        const std::string name =
            std::string(k ? "b" : "a") + (how < 2 ? " from WKT" : " from WKB") + (flags ? ", not trusted" : "");
        try {
          read[k][how] = how < 2 ? Operator_import_from_WKT::local()->execute(flags, type, shape.text, nullptr)
                                 : Operator_import_from_WKB::local()->execute(flags, type, buffer, nullptr);
        } catch (const std::exception& e) {
          fault(name + " throws", where + "\n  " + e.what());
          return true;
        }
        const auto& impl = static_cast<const Multi_path_impl&>(*read[k][how]->get_impl_());
        bool marks = impl.get_path_count() == int(exterior.size());
        for (int ring = 0; marks && ring < impl.get_path_count(); ++ring)
          marks = impl.is_exterior_ring(ring) == exterior[size_t(ring)];
        if (Testing::paths_of(*read[k][how]) != rings || !marks)
          fault(name + ": rings", where + "\n  read as " + geos_.exact_wkt(geos_.convert(*read[k][how]).get()));
        const double read_area = read[k][how]->calculate_area_2D();
        if (!(std::fabs(read_area - area) <= 1e-9))
          fault(name + ": area",
                where + "\n  GEOS " + oracle_number(area) + ", the engine " + oracle_number(read_area));
      }
    }
    if (trial % 4 == 3)
      check_shapes(Polygon_pair(), read[0][(trial / 4 + 3) % 4], read[1][trial / 4 % 4], ga.get(), gb.get(), trial,
                   trial % 8 == 3 ? 0 : -1, where);
    return true;
  }

  // The checks of one pair that GEOS finds valid. `pair` carries the grid
  // pair of a moved family (else none); `overlays` is the difference to
  // check by turns, -1 for no overlay.
  void check_shapes(const Polygon_pair& pair, const Shared& a, const Shared& b, const GEOSGeometry* ga,
                    const GEOSGeometry* gb, int trial, int overlays, const std::string& where) {
    Envelope_2D extent;
    a->query_envelope(extent);
    Envelope_2D eb;
    b->query_envelope(eb);
    extent.merge(eb);
    const double t =
        Crack_and_cluster::cluster_tolerance(Internal_utils::calculate_tolerance_from_geometry(nullptr, extent, false));
    const bool explained =
        !pair.grid_a.empty() && within_tolerance(static_cast<const Polygon&>(*a), static_cast<const Polygon&>(*b), t);
    const auto guarded = [&](const std::string& what, const std::function<void()>& f) {
      try {
        f();
      } catch (const std::exception& e) {
        fault(what + " throws", where + "\n  " + e.what());
      }
    };
    if (overlays >= 0) guarded("an overlay", [&] { check_overlays(a, b, ga, gb, (trial + overlays) % 3, where); });
    guarded("a relation", [&] {
      const Answers geos = geos_answers(ga, gb);
      std::unique_ptr<Answers> grid;
      if (explained) {
        const Shared grid_a = Testing::polygon(pair.grid_a), grid_b = Testing::polygon(pair.grid_b);
        grid.reset(new Answers(geos_answers(geos_.convert(*grid_a).get(), geos_.convert(*grid_b).get())));
      }
      // Relate (the dearest check) one way per pair, by turns.
      const int relate_way = trial % 2;
      check_relations(*a, *b, geos, grid.get(), "", relate_way, where);
      // Every fourth pair again with the accelerators the predicates attach
      // (to a alone or to both, at each degree by turns): building them
      // costs more than the checks.
      if (trial % 4 == 1) {
        const auto degree = static_cast<Geometry_acceleration_degree>(trial / 4 % 3);
        Operator_intersects::local()->accelerate_geometry(*a, nullptr, degree);
        if (trial / 4 % 2) Operator_intersects::local()->accelerate_geometry(*b, nullptr, degree);
        check_relations(*a, *b, geos, grid.get(), "accelerated ", relate_way, where);
        Operator::deaccelerate_geometry(*a);
        Operator::deaccelerate_geometry(*b);
      }
    });
    guarded("distance", [&] {
      double expected = 0;
      GEOSDistance_r(geos_.context(), ga, gb, &expected);
      const double d = Operator_distance::local()->execute(*a, *b, nullptr);
      const double scale = std::max(
          {std::fabs(extent.xmin), std::fabs(extent.xmax), std::fabs(extent.ymin), std::fabs(extent.ymax), 1.0});
      const double allowed =
          16 * std::numeric_limits<double>::epsilon() * scale + 1e-12 * expected + (explained ? t : 0);
      if (!(std::fabs(d - expected) <= allowed))
        fault("distance", where + "\n  GEOS " + oracle_number(expected) + ", the engine " + oracle_number(d));
    });
  }

  // Areas of the intersection, the union and one of the differences (a - b,
  // b - a or the symmetric one, by turns: `difference`) against GEOS's within
  // 1e-6, and the union's against the sum less the intersection.
  void check_overlays(const Shared& a, const Shared& b, const GEOSGeometry* ga, const GEOSGeometry* gb,
                      int difference, const std::string& where) {
    const auto compare = [&](const char* name, const Shared& r, Geos_operation op) {
      const Geos_geometry expected = geos_.own_(op(geos_.context(), ga, gb));
      const double e = geos_.area(expected.get()), area = r->calculate_area_2D();
      if (!(std::fabs(area - e) <= 1e-6))
        fault(std::string(name) + " area", where + "\n  GEOS " + oracle_number(e) + ", the engine " +
                                               oracle_number(area) + ": " + geos_.exact_wkt(geos_.convert(*r).get()));
      return area;
    };
    const double i =
        compare("intersection", Operator_intersection::local()->execute(a, b, nullptr, nullptr), GEOSIntersection_r);
    const double u = compare("union", Operator_union::local()->execute(a, b, nullptr, nullptr), GEOSUnion_r);
    if (difference == 0)
      compare("difference a - b", Operator_difference::local()->execute(a, b, nullptr, nullptr), GEOSDifference_r);
    else if (difference == 1)
      compare("difference b - a", Operator_difference::local()->execute(b, a, nullptr, nullptr),
              [](GEOSContextHandle_t c, const GEOSGeometry* x, const GEOSGeometry* y) {
                return GEOSDifference_r(c, y, x);
              });
    else
      compare("symmetric difference", Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr),
              GEOSSymDifference_r);
    const double sum = a->calculate_area_2D() + b->calculate_area_2D() - i;
    if (!(std::fabs(u - sum) <= 1e-6))
      fault("union area against area(a) + area(b) - area(a ∩ b)",
            where + "\n  the sum less the intersection " + oracle_number(sum) + ", the union " + oracle_number(u));
  }

  // The eight predicates both ways and relate with GEOS's matrix the one
  // way asked for, each against GEOS's answer or, where the tolerance
  // explains it, the grid's.
  void check_relations(const Geometry& a, const Geometry& b, const Answers& geos, const Answers* grid,
                       const std::string& how, int relate_way, const std::string& where) {
    for (int way = 0; way < 2; ++way) {
      const Geometry& x = way ? b : a;
      const Geometry& y = way ? a : b;
      const std::string order = way ? " (b, a)" : " (a, b)";
      for (size_t p = 0; p < predicates_.size(); ++p) {
        const bool answer = predicates_[p].op->execute(x, y, nullptr, nullptr);
        if (answer != geos.predicates[way][p] && !(grid && answer == grid->predicates[way][p]))
          fault(how + predicates_[p].name + order,
                where + "\n  the engine " + (answer ? "true" : "false") + ", GEOS " + (answer ? "false" : "true"));
      }
      if (way != relate_way) continue;
      // GEOS's matrix or, where the tolerance explains it, the grid pair's,
      // either with BB 1 for 0.
      std::vector<std::string> allowed{geos.matrix[way]};
      allowed.reserve(4);
      if (grid) {
        allowed.push_back(grid->matrix[way]);
        for (size_t k = 0; k < 2; ++k)
          if (allowed[k][4] == '0') {
            allowed.push_back(allowed[k]);
            allowed.back()[4] = '1';
          }
      }
      const auto relate = Operator_relate::local();
      if (std::none_of(allowed.begin(), allowed.end(),
                       [&](const std::string& m) { return relate->execute(x, y, nullptr, m, nullptr); }))
        fault(how + "relate" + order,
              where + "\n  GEOS " + geos.matrix[way] + ", the engine " + Testing::engine_matrix(x, y));
    }
  }

  Geos_oracle geos_;
  Testing::Geos_formats formats_;
  std::vector<Testing::Predicate_pair> predicates_;
  std::map<std::string, std::vector<std::string>> faults_;
};

// Needles: a thin triangle a (its apex angle 1e-9 to 1e-4 rad, its sides
// 0.5 to 5 long) whose tip lies 1e-16 to 1e-6 of the field (10) beyond or
// short of an edge of a triangle b, a tenth to nine tenths along it, the
// needle pointing into b; in a third of the pairs that edge is
// axis-parallel, a side of b's box. Where the tip is thinner than the
// tolerance beyond the edge, crack and cluster merges its crossings with
// the edge, and the tolerance decides the answer, but relate and the
// predicates must give the same one: each named predicate of the pair, both
// ways, answers as its pattern does on relate's matrix, with and without
// the accelerators the predicates attach (every other pair, to a or to b,
// at each degree by turns). Where the tip lies beyond or short of the edge
// by more than the reach of the merges (4 tolerances), the predicates are
// GEOS's.
//
// The same family with the needle a polyline (two segments meeting at the
// tip) against the triangle: polyline_needles_*; and with the needle a
// triangle against the outline of b as a closed polyline, where a sliver
// thinner than the tolerance collapses to a line: needles_against_outlines_*.
//
// CI runs 3,400 pairs at each of 0, 1e5 and 1e6 (some 40 CPU-seconds each
// in the sanitized build), and 1,000 polyline needles and 1,000 needles
// against outlines at 0 and 1e5 (some 13 each): more than 10,000 of each
// kind of pair, enough to see a fault of 1 in 10,000. PELLTIDE_NEEDLE_PAIRS=n
// runs n at each by hand, with PELLTIDE_ORACLE_SEED for other pairs:
//   PELLTIDE_NEEDLE_PAIRS=100000 pelltide_geometry_tests --gtest_filter='Needle_pairs_oracle.*'
class Needle_pairs_oracle : public ::testing::Test {
 protected:
  using Xy = Testing::Xy;

  Needle_pairs_oracle() : predicates_(Testing::predicate_pairs()) {}

  // Which of a and b is a polyline.
  enum class Form { polygons, polyline_needle, polyline_outline };

  void run(unsigned seed, double base, Form form = Form::polygons) {
    form_ = form;
    rng_.seed(seed + unsigned(oracle_environment_number("PELLTIDE_ORACLE_SEED", 0)));
    const int count = oracle_environment_number("PELLTIDE_NEEDLE_PAIRS", form == Form::polygons ? 3400 : 1000);
    int valid = 0;
    for (int trial = 0; trial < count; ++trial) valid += check(trial, base);
    EXPECT_GE(valid, count * 9 / 10) << "pairs valid to GEOS";
    report_oracle_faults(faults_, valid, "pairs");
  }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

  // A clockwise triangle (positive area, as the engine's exterior rings).
  static Paths triangle(Xy p, Xy q, Xy r) {
    const double cross = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    return cross < 0 ? Paths{{p, q, r}} : Paths{{p, r, q}};
  }

  // Checks one pair; false when GEOS finds an input invalid (not checked).
  bool check(int trial, double base) {
    Xy b0, b1, b2;
    do {
      b0 = {base + uniform(0, 10), base + uniform(0, 10)};
      b1 = {base + uniform(0, 10), base + uniform(0, 10)};
      b2 = {base + uniform(0, 10), base + uniform(0, 10)};
      if (trial % 3 == 2) b1.second = b0.second;
    } while (std::fabs(Testing::area_of(triangle(b0, b1, b2))) < 5);
    // The tip, d beyond the edge b0-b1 (short of it for d < 0).
    const double ex = b1.first - b0.first, ey = b1.second - b0.second, length = std::hypot(ex, ey);
    const double ux = ex / length, uy = ey / length;
    const double along = uniform(0.1, 0.9);
    const Xy p{b0.first + along * ex, b0.second + along * ey};
    double nx = uy, ny = -ux;  // outward: away from b2
    if ((b2.first - p.first) * nx + (b2.second - p.second) * ny > 0) nx = -nx, ny = -ny;
    const double d = 10 * std::pow(10.0, uniform(-16, -6)) * (uniform(0, 1) < 0.5 ? 1 : -1);
    const Xy tip{p.first + nx * d, p.second + ny * d};
    // Into b, between the edge's two directions.
    const double turn = uniform(0.05, 3.09);
    const double dx = std::cos(turn) * ux - std::sin(turn) * nx, dy = std::cos(turn) * uy - std::sin(turn) * ny;
    const double apex = std::pow(10.0, uniform(-9, -4));
    const auto side = [&](double length_, double angle) {
      return Xy{tip.first + length_ * (std::cos(angle) * dx - std::sin(angle) * dy),
                tip.second + length_ * (std::sin(angle) * dx + std::cos(angle) * dy)};
    };
    const Xy q1 = side(uniform(0.5, 5), apex / 2), q2 = side(uniform(0.5, 5), -apex / 2);
    // As a polyline, the needle is q1, tip, q2 and the outline b0, b1, b2, b0.
    const Shared a = form_ == Form::polyline_needle ? Testing::polyline(Paths{{q1, tip, q2}})
                                                    : Testing::polygon(triangle(tip, q1, q2));
    const Shared b = form_ == Form::polyline_outline ? Testing::polyline(Paths{{b0, b1, b2, b0}})
                                                     : Testing::polygon(triangle(b0, b1, b2));
    const Geos_geometry ga = geos_.convert(*a), gb = geos_.convert(*b);
    if (!geos_.is_valid(ga.get()) || !geos_.is_valid(gb.get())) return false;
    Envelope_2D extent, eb;
    a->query_envelope(extent);
    b->query_envelope(eb);
    extent.merge(eb);
    const double t = Internal_utils::calculate_tolerance_from_geometry(nullptr, extent, false);
    const bool decided_by_geometry = std::fabs(d) > 4 * t;
    const std::string where = "trial " + std::to_string(trial) + ", the tip " + oracle_number(d / t) +
                              " tolerances beyond\n  a = " + geos_.exact_wkt(ga.get()) +
                              "\n  b = " + geos_.exact_wkt(gb.get());
    try {
      for (int way = 0; way < 2; ++way) {
        Geometry& x = way ? *b : *a;
        Geometry& y = way ? *a : *b;
        const GEOSGeometry* gx = way ? gb.get() : ga.get();
        const GEOSGeometry* gy = way ? ga.get() : gb.get();
        const std::string order = way ? " (b, a)" : " (a, b)";
        const std::string matrix = Testing::engine_matrix(x, y);
        const auto held = [&](const std::string& how) {
          for (const Testing::Predicate_pair& pr : predicates_) {
            const bool answer = pr.op->execute(x, y, nullptr, nullptr);
            if (answer != Testing::predicate_of_matrix(pr.name, matrix, x.get_dimension(), y.get_dimension()))
              fault(how + pr.name + order + " against relate",
                    where + "\n  the engine " + (answer ? "true" : "false") + ", its matrix " + matrix);
            if (how.empty() && decided_by_geometry && answer != (pr.geos(geos_.context(), gx, gy) == 1))
              fault(pr.name + order + " against GEOS", where + "\n  the engine " + (answer ? "true" : "false") +
                                                           ", its matrix " + matrix + ", GEOS " + geos_.relate(x, y));
          }
        };
        held("");
        if (trial % 2 == 1) {
          const auto degree = static_cast<Geometry_acceleration_degree>(trial / 2 % 3);
          Operator_intersects::local()->accelerate_geometry(trial / 6 % 2 ? x : y, nullptr, degree);
          held("accelerated ");
          Operator::deaccelerate_geometry(x);
          Operator::deaccelerate_geometry(y);
        }
      }
    } catch (const std::exception& e) {
      fault("a relation throws", where + "\n  " + e.what());
    }
    return true;
  }

  void fault(const std::string& kind, const std::string& details) { faults_[kind].push_back(details); }

  std::mt19937 rng_;
  Form form_ = Form::polygons;
  Geos_oracle geos_;
  std::vector<Testing::Predicate_pair> predicates_;
  std::map<std::string, std::vector<std::string>> faults_;
};

TEST_F(Needle_pairs_oracle, needles_near_0) { run(155001, 0); }

TEST_F(Needle_pairs_oracle, needles_near_1e5) { run(155002, 1e5); }

TEST_F(Needle_pairs_oracle, needles_near_1e6) { run(155003, 1e6); }

TEST_F(Needle_pairs_oracle, polyline_needles_near_0) { run(155011, 0, Form::polyline_needle); }

TEST_F(Needle_pairs_oracle, polyline_needles_near_1e5) { run(155012, 1e5, Form::polyline_needle); }

TEST_F(Needle_pairs_oracle, needles_against_outlines_near_0) { run(155021, 0, Form::polyline_outline); }

TEST_F(Needle_pairs_oracle, needles_against_outlines_near_1e5) { run(155022, 1e5, Form::polyline_outline); }

constexpr int oracle_ci_pairs = 4300;
constexpr int oracle_reading_ci_pairs = 4000;

TEST_F(Polygon_pairs_oracle, simple_polygons_on_real_coordinates) {
  run(151001, oracle_ci_pairs, [](Polygon_pair_generator& g) { return g.simple(true); });
}

TEST_F(Polygon_pairs_oracle, simple_polygons_on_the_integer_grid) {
  run(151002, oracle_ci_pairs, [](Polygon_pair_generator& g) { return g.simple(false); });
}

TEST_F(Polygon_pairs_oracle, multipolygons_of_two_parts) {
  int trial = 0;
  run(151003, oracle_ci_pairs, [&](Polygon_pair_generator& g) { return g.multipolygons(trial++ % 2 == 0); });
}

TEST_F(Polygon_pairs_oracle, polygons_with_holes) {
  int trial = 0;
  run(151004, oracle_ci_pairs, [&](Polygon_pair_generator& g) { return g.holed(trial++ % 2 == 0); });
}

TEST_F(Polygon_pairs_oracle, vertices_a_hair_apart_near_0) {
  run(151005, oracle_ci_pairs, [](Polygon_pair_generator& g) { return g.moved(0, 1e-9); });
}

TEST_F(Polygon_pairs_oracle, vertices_a_hair_apart_near_1e5) {
  run(151006, oracle_ci_pairs, [](Polygon_pair_generator& g) { return g.moved(1e5, 1e-10); });
}

TEST_F(Polygon_pairs_oracle, vertices_a_hair_apart_near_1e6) {
  run(151007, oracle_ci_pairs, [](Polygon_pair_generator& g) { return g.moved(1e6, 1e-9); });
}

TEST_F(Polygon_pairs_oracle, rings_either_way_read_from_WKT_and_WKB) { run_readings(151008, oracle_reading_ci_pairs); }

// Positive buffers of shapes a few tolerances thin against GEOS's 64-segment
// buffer: stars of 8 to 15 vertices with a spike or two whose base is two
// vertices 0.05 to 20 working tolerances apart, thin triangles as high, and
// needles as wide, at random angles, buffered by 0.2 to 4. The simplify
// before the offsets collapses them; what collapses is buffered as the line
// it becomes, never dropped. Each buffer's area is held to GEOS's within
// 1 %, and no vertex of its rings may lie nearer the shape than the
// distance (positive_buffer_fault in geos_oracle.h).
//
// CI runs 4,000 shapes per magnitude, 12,000 in all (some 10 CPU-seconds a
// magnitude in the sanitized build): a fault of 1 shape in 10,000 is seen
// with a probability of 70 % (before the mend, four buffers in five of
// them lost area or a neighbourhood). To see such a fault in each
// magnitude (98 %), run by hand with PELLTIDE_THIN_BUFFER_SHAPES=40000 (five
// minutes in all even sanitized; PELLTIDE_ORACLE_SEED=n gives others):
//   PELLTIDE_THIN_BUFFER_SHAPES=40000 pelltide_geometry_tests --gtest_filter='Thin_shape_buffers_oracle.*'
class Thin_shape_buffers_oracle : public ::testing::Test {
 protected:
  void run(unsigned seed, double base) {
    std::mt19937 rng(seed + unsigned(oracle_environment_number("PELLTIDE_ORACLE_SEED", 0)));
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int count = oracle_environment_number("PELLTIDE_THIN_BUFFER_SHAPES", 4000);
    // The working tolerance of the shapes' 20 x 20 field.
    const double tolerance = Internal_utils::calculate_tolerance_from_geometry(
        nullptr, Envelope_2D(base, base, base + 20, base + 20), false);
    const auto width = [&] { return tolerance * std::pow(10.0, uniform(-1.3, 1.3)); };
    const Point_2D centre(base + 10, base + 10);
    int checked = 0;
    std::map<std::string, std::vector<std::string>> faults;
    for (int trial = 0; trial < count; ++trial) {
      Path ring;
      const auto add = [&](const Point_2D& p) { ring.push_back({p.x, p.y}); };
      const int kind = trial % 3;
      if (kind == 0) {
        // A star, clockwise, one or two of its outer vertices a spike: out to
        // its tip and back to a vertex a width from where it left, toward the
        // next vertex give or take 30 degrees.
        const int m = 8 + int(uniform(0, 8)) / 2 * 2;
        const int first = int(uniform(0, m / 2)) * 2, second = trial % 2 ? first : int(uniform(0, m / 2)) * 2;
        std::vector<Point_2D> star(size_t(m) + 1);
        for (int i = 0; i < m; ++i) {
          const double angle = -2 * 3.141592653589793 * i / m, r = i % 2 ? uniform(4, 6) : uniform(6, 9);
          star[size_t(i)] = Point_2D(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
        }
        star[size_t(m)] = star[0];
        for (int i = 0; i < m; ++i) {
          const Point_2D p = star[size_t(i)], next = star[size_t(i) + 1];
          add(p);
          if (i != first && i != second) continue;
          const Point_2D out(p.x - centre.x, p.y - centre.y);
          const double reach = 1 + uniform(1, 6) / std::hypot(out.x, out.y), w = width();
          const double ahead = std::atan2(next.y - p.y, next.x - p.x) + uniform(-0.5, 0.5);
          add(Point_2D(centre.x + reach * out.x, centre.y + reach * out.y));
          add(Point_2D(p.x + w * std::cos(ahead), p.y + w * std::sin(ahead)));
        }
      } else {
        // A thin triangle (its apex a width above the middle of its base) or
        // a needle (its base a width long), turned at random about a point of
        // the field.
        const double length = uniform(0.5, 5), w = width();
        const double turn = uniform(0, 2 * 3.141592653589793);
        const Point_2D d(std::cos(turn), std::sin(turn));
        const Point_2D o(base + uniform(2, 18), base + uniform(2, 18));
        const auto at = [&](double along, double across) {
          return Point_2D(o.x + along * d.x - across * d.y, o.y + along * d.y + across * d.x);
        };
        if (kind == 1) {
          add(at(0, 0));
          add(at(length / 2, w));
          add(at(length, 0));
        } else {
          add(at(0, 0));
          add(at(length, w / 2));
          add(at(length, -w / 2));
        }
      }
      const Shared shape = Testing::polygon({ring});
      if (!(shape->calculate_area_2D() > 0)) continue;  // turned over by the rounding of its apex
      const auto input = geos_.convert(*shape);
      if (!geos_.is_valid(input.get())) continue;
      ++checked;
      const double distance = uniform(0.2, 4);
      const std::string where = "trial " + std::to_string(trial) + ", distance " + oracle_number(distance) + "\n  " +
                                geos_.exact_wkt(input.get()) + "\n  ";
      try {
        const Shared r = Operator_buffer::local()->execute(shape, nullptr, distance, nullptr);
        const std::string fault = Testing::positive_buffer_fault(geos_, *shape, distance, *r, 4 * tolerance);
        if (!fault.empty())
          faults[kind == 0 ? "a spiked star" : kind == 1 ? "a thin triangle" : "a needle"].push_back(where + fault);
      } catch (const std::exception& e) {
        faults["a buffer throws"].push_back(where + e.what());
      }
    }
    EXPECT_GE(checked, count * 9 / 10) << "shapes valid to GEOS";
    report_oracle_faults(faults, checked, "shapes");
  }

  Geos_oracle geos_;
};

TEST_F(Thin_shape_buffers_oracle, near_0) { run(155201, 0); }

TEST_F(Thin_shape_buffers_oracle, near_1e5) { run(155202, 1e5); }

TEST_F(Thin_shape_buffers_oracle, near_1e6) { run(155203, 1e6); }

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
