// GEOS for the side-by-side benchmarks: one reentrant context for the
// process (its notices and errors on stderr), owning handles for its
// geometries and the benchmark inputs built as GEOS geometries. Single-
// threaded, as the benchmarks are.
#pragma once

#include <geos_c.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Bench {

inline void geos_message(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}

inline GEOSContextHandle_t geos() {
  static const GEOSContextHandle_t handle = [] {
    const GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeHandler_r(h, geos_message);
    GEOSContext_setErrorHandler_r(h, geos_message);
    return h;
  }();
  return handle;
}

struct Geos_deleter {
  void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(geos(), g); }
};
using Geos_geometry = std::unique_ptr<GEOSGeometry, Geos_deleter>;

inline GEOSCoordSequence* geos_sequence(const std::vector<Geometry::Point_2D>& points, bool close) {
  const unsigned n = unsigned(points.size());
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos(), close ? n + 1 : n, 2);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(geos(), sequence, i, points[i].x, points[i].y);
  if (close) GEOSCoordSeq_setXY_r(geos(), sequence, n, points[0].x, points[0].y);
  return sequence;
}

// A polygon of one ring through the given vertices.
inline Geos_geometry geos_polygon(const std::vector<Geometry::Point_2D>& ring) {
  return Geos_geometry(
      GEOSGeom_createPolygon_r(geos(), GEOSGeom_createLinearRing_r(geos(), geos_sequence(ring, true)), nullptr, 0));
}

// A line string through the given vertices.
inline Geos_geometry geos_line_string(const std::vector<Geometry::Point_2D>& points) {
  return Geos_geometry(GEOSGeom_createLineString_r(geos(), geos_sequence(points, false)));
}

inline double geos_area(const GEOSGeometry* g) {
  double area = 0;
  GEOSArea_r(geos(), g, &area);
  return area;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
