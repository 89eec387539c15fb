// Test support: the engine's geometries handed to GEOS (the reentrant C API),
// the independent oracle of the relational and clipping tests. A Geos_oracle
// owns one GEOS context and is used by one thread; the geometries it makes
// are owned by Geos_geometry handles.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

/// One of the eight predicates, the engine's and GEOS's.
struct Predicate_pair {
  using Geos_predicate = char (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);
  const char* name;
  std::shared_ptr<Operator_simple_relation> op;
  Geos_predicate geos;
};

/// The eight: equals, disjoint, intersects, touches, crosses, within,
/// contains, overlaps.
inline std::vector<Predicate_pair> predicate_pairs() {
  return {{"equals", Operator_equals::local(), GEOSEquals_r},
          {"disjoint", Operator_disjoint::local(), GEOSDisjoint_r},
          {"intersects", Operator_intersects::local(), GEOSIntersects_r},
          {"touches", Operator_touches::local(), GEOSTouches_r},
          {"crosses", Operator_crosses::local(), GEOSCrosses_r},
          {"within", Operator_within::local(), GEOSWithin_r},
          {"contains", Operator_contains::local(), GEOSContains_r},
          {"overlaps", Operator_overlaps::local(), GEOSOverlaps_r}};
}

/// The engine's matrix of a and b, cell by cell as relate answers each
/// ("?" where no value matches), to print beside GEOS's. Patterns of one
/// cell name no predicate, so the matrix answers each.
inline std::string engine_matrix(const Geometry& a, const Geometry& b) {
  std::string matrix;
  for (int cell = 0; cell < 9; ++cell) {
    char found = '?';
    for (const char value : {'F', '0', '1', '2'}) {
      std::string pattern(9, '*');
      pattern[cell] = value;
      if (Operator_relate::local()->execute(a, b, nullptr, pattern, nullptr)) {
        found = value;
        break;
      }
    }
    matrix += found;
  }
  return matrix;
}

/// Whether a matrix (nine characters of "F012") matches a pattern.
inline bool matrix_matches(const std::string& matrix, const std::string& pattern) {
  for (size_t i = 0; i < 9; ++i) {
    const char p = pattern[i], m = matrix[i];
    if ((p == 'T' && m == 'F') || (p == 'F' && m != 'F') || (p >= '0' && p <= '2' && m != p)) return false;
  }
  return true;
}

/// What the named predicate (one of predicate_pairs()) answers by its
/// DE-9IM definition on a matrix of operands of dimensions dim_a and dim_b.
inline bool predicate_of_matrix(const std::string& name, const std::string& matrix, int dim_a, int dim_b) {
  if (name == "equals") return matrix_matches(matrix, "T*F**FFF*");
  if (name == "disjoint") return matrix_matches(matrix, "FF*FF****");
  if (name == "intersects") return !matrix_matches(matrix, "FF*FF****");
  if (name == "touches")
    return (dim_a > 0 || dim_b > 0) && (matrix_matches(matrix, "FT*******") || matrix_matches(matrix, "F**T*****") ||
                                        matrix_matches(matrix, "F***T****"));
  if (name == "crosses") {
    if (dim_a < dim_b) return matrix_matches(matrix, "T*T******");
    if (dim_a > dim_b) return matrix_matches(matrix, "T*****T**");
    return dim_a == 1 && matrix_matches(matrix, "0********");
  }
  if (name == "within") return matrix_matches(matrix, "T*F**F***");
  if (name == "contains") return matrix_matches(matrix, "T*****FF*");
  if (name == "overlaps") {
    if (dim_a != dim_b) return false;
    return matrix_matches(matrix, dim_a == 1 ? "1*T***T**" : "T*T***T**");
  }
  throw std::logic_error("no such predicate: " + name);
}

class Geos_oracle {
 public:
  struct Deleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(context, g); }
  };
  using Geos_geometry = std::unique_ptr<GEOSGeometry, Deleter>;

  Geos_oracle() : context_(GEOS_init_r()) { GEOSContext_setErrorMessageHandler_r(context_, on_error_, nullptr); }
  ~Geos_oracle() { GEOS_finish_r(context_); }
  Geos_oracle(const Geos_oracle&) = delete;
  Geos_oracle& operator=(const Geos_oracle&) = delete;

  GEOSContextHandle_t context() const { return context_; }

  /// The geometry as GEOS sees it: envelopes as polygons, lines as line
  /// strings, polylines as multi line strings, polygons as (multi)polygons
  /// whose exterior rings (positive area) are each followed by their holes.
  Geos_geometry convert(const Geometry& g) const {
    switch (g.get_geometry_type()) {
      case Geometry::point: {
        if (g.is_empty()) return own_(GEOSGeom_createEmptyPoint_r(context_));
        const Point_2D p = static_cast<const Point&>(g).get_xy();
        return own_(GEOSGeom_createPointFromXY_r(context_, p.x, p.y));
      }
      case Geometry::envelope: {
        Envelope_2D e;
        g.query_envelope(e);
        if (e.is_empty()) return own_(GEOSGeom_createEmptyPolygon_r(context_));
        return own_(GEOSGeom_createRectangle_r(context_, e.xmin, e.ymin, e.xmax, e.ymax));
      }
      case Geometry::line: {
        const auto& line = static_cast<const Line&>(g);
        return own_(GEOSGeom_createLineString_r(context_, sequence_({line.get_start_xy(), line.get_end_xy()}, false)));
      }
      case Geometry::multi_point: {
        const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_());
        std::vector<GEOSGeometry*> points;
        for (int i = 0; i < impl.get_point_count(); ++i) {
          const Point_2D p = impl.get_xy(i);
          points.push_back(GEOSGeom_createPointFromXY_r(context_, p.x, p.y));
        }
        return collection_(GEOS_MULTIPOINT, points);
      }
      case Geometry::polyline: {
        const auto& mp = static_cast<const Multi_path&>(g);
        std::vector<GEOSGeometry*> lines;
        for (int path = 0; path < mp.get_path_count(); ++path)
          lines.push_back(GEOSGeom_createLineString_r(context_, sequence_(path_(mp, path), mp.is_closed_path(path))));
        return collection_(GEOS_MULTILINESTRING, lines);
      }
      case Geometry::polygon:
        return polygon_(static_cast<const Polygon&>(g));
      default:
        throw std::logic_error("no GEOS form");
    }
  }

  /// The DE-9IM matrix of a and b, nine characters of "F012".
  std::string relate(const Geometry& a, const Geometry& b) const {
    const Geos_geometry ga = convert(a), gb = convert(b);
    char* m = GEOSRelate_r(context_, ga.get(), gb.get());
    if (!m) throw std::runtime_error("GEOSRelate_r failed");
    std::string matrix(m);
    GEOSFree_r(context_, m);
    return matrix;
  }

  double area(const GEOSGeometry* g) const {
    double a = 0;
    GEOSArea_r(context_, g, &a);
    return a;
  }
  double length(const GEOSGeometry* g) const {
    double l = 0;
    GEOSLength_r(context_, g, &l);
    return l;
  }
  Geos_geometry intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return own_(GEOSIntersection_r(context_, a, b));
  }
  /// GEOS's buffer of g by `distance`, each quarter circle in
  /// `quadrant_segments` chords.
  Geos_geometry buffer(const GEOSGeometry* g, double distance, int quadrant_segments) const {
    return own_(GEOSBuffer_r(context_, g, distance, quadrant_segments));
  }
  bool is_valid(const GEOSGeometry* g) const { return GEOSisValid_r(context_, g) == 1; }
  /// Why GEOS finds the geometry invalid (empty when it is valid), and where.
  std::string validity_reason(const GEOSGeometry* g, Point_2D* where = nullptr) const {
    char* r = nullptr;
    GEOSGeometry* location = nullptr;
    if (GEOSisValidDetail_r(context_, g, 0, &r, &location) == 1) return "";
    std::string reason(r ? r : "");
    GEOSFree_r(context_, r);
    if (location) {
      if (where) {
        GEOSGeomGetX_r(context_, location, &where->x);
        GEOSGeomGetY_r(context_, location, &where->y);
      }
      GEOSGeom_destroy_r(context_, location);
    }
    return reason;
  }
  std::string wkt(const GEOSGeometry* g) const {
    char* t = GEOSGeomToWKT_r(context_, g);
    std::string text(t ? t : "");
    GEOSFree_r(context_, t);
    return text;
  }
  /// The text with every coordinate to 17 digits, so that it reads back
  /// to the same doubles.
  std::string exact_wkt(const GEOSGeometry* g) const {
    GEOSWKTWriter* writer = GEOSWKTWriter_create_r(context_);
    GEOSWKTWriter_setRoundingPrecision_r(context_, writer, 17);
    GEOSWKTWriter_setTrim_r(context_, writer, 1);
    char* t = GEOSWKTWriter_write_r(context_, writer, g);
    GEOSWKTWriter_destroy_r(context_, writer);
    std::string text(t ? t : "");
    GEOSFree_r(context_, t);
    return text;
  }

  Geos_geometry own_(GEOSGeometry* g) const {
    if (!g) throw std::runtime_error("GEOS failed");
    return Geos_geometry(g, Deleter{context_});
  }

 private:
  static void on_error_(const char* message, void*) { std::fprintf(stderr, "GEOS: %s\n", message); }

  static std::vector<Point_2D> path_(const Multi_path& mp, int path) {
    const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*mp.get_impl_());
    std::vector<Point_2D> points;
    for (int i = mp.get_path_start(path); i < mp.get_path_end(path); ++i) points.push_back(impl.get_xy(i));
    return points;
  }

  GEOSCoordSequence* sequence_(std::vector<Point_2D> points, bool close) const {
    if (close && !points.empty()) points.push_back(points.front());
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(context_, unsigned(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) GEOSCoordSeq_setXY_r(context_, s, i, points[i].x, points[i].y);
    return s;
  }

  Geos_geometry collection_(int type, std::vector<GEOSGeometry*>& parts) const {
    return own_(GEOSGeom_createCollection_r(context_, type, parts.data(), unsigned(parts.size())));
  }

  Geos_geometry polygon_(const Polygon& polygon) const {
    std::vector<GEOSGeometry*> polygons;
    GEOSGeometry* shell = nullptr;
    std::vector<GEOSGeometry*> holes;
    const auto flush = [&] {
      if (shell) polygons.push_back(GEOSGeom_createPolygon_r(context_, shell, holes.data(), unsigned(holes.size())));
      shell = nullptr;
      holes.clear();
    };
    const auto& impl = static_cast<const Multi_path_impl&>(*polygon.get_impl_());
    for (int ring = 0; ring < polygon.get_path_count(); ++ring) {
      GEOSGeometry* r = GEOSGeom_createLinearRing_r(context_, sequence_(path_(polygon, ring), true));
      if (impl.calculate_ring_area_2D(ring) > 0) {
        flush();
        shell = r;
      } else if (shell) {
        holes.push_back(r);
      } else {
        GEOSGeom_destroy_r(context_, r);  // a hole before any exterior ring
      }
    }
    flush();
    if (polygons.size() == 1) return own_(polygons[0]);
    return collection_(GEOS_MULTIPOLYGON, polygons);
  }

  GEOSContextHandle_t context_;
};

/// What is wrong with `result`, the engine's buffer of `shape` (a polyline
/// or polygon) by a positive `distance`, or "" when nothing is: its area
/// against GEOS's 64-segment buffer within 1 %, and every point within the
/// distance of the shape covered: no vertex of the result's rings lies
/// nearer the shape's lines than the distance less the deviation of the
/// engine's 96-gon and `tolerance` (a ring around a dropped part passes
/// through its neighbourhood). For small shapes: the distances are taken to
/// every segment.
inline std::string positive_buffer_fault(const Geos_oracle& geos, const Geometry& shape, double distance,
                                         const Geometry& result, double tolerance) {
  const auto input = geos.convert(shape);
  const auto expected = geos.buffer(input.get(), distance, 64);
  const double area = result.calculate_area_2D(), expected_area = geos.area(expected.get());
  char text[160];
  if (!(std::fabs(area - expected_area) <= 0.01 * expected_area)) {
    std::snprintf(text, sizeof text, "area %.12g, GEOS %.12g", area, expected_area);
    return text;
  }
  const auto& lines = static_cast<const Multi_path&>(shape);
  const auto& rings = static_cast<const Multi_path&>(result);
  const double nearest_allowed = distance * std::cos(3.141592653589793 / 96) - tolerance;
  for (int i = 0; i < rings.get_point_count(); ++i) {
    const Point_2D v = rings.get_xy(i);
    double nearest = std::numeric_limits<double>::infinity();
    for (int path = 0; path < lines.get_path_count(); ++path) {
      const int start = lines.get_path_start(path), end = lines.get_path_end(path);
      const int segments = lines.is_closed_path(path) ? end - start : end - start - 1;
      for (int k = 0; k < std::max(segments, 1); ++k) {
        const Line s(lines.get_xy(start + k), lines.get_xy(start + (k + 1) % std::max(end - start, 1)));
        nearest = std::min(nearest, Point_2D::distance(v, s.get_coord_2D(s.get_closest_coordinate(v, false))));
      }
    }
    if (!(nearest >= nearest_allowed)) {
      std::snprintf(text, sizeof text, "the vertex (%.17g %.17g) of the result lies %.12g from the shape", v.x, v.y,
                    nearest);
      return text;
    }
  }
  return "";
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
