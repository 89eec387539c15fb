// Test support for the OGC format tests: GEOS (the independent oracle) reads
// and writes WKT and WKB, and a geometry of ours is compared with a GEOS
// geometry structure by structure: OGC polygons against our ring groups
// (GEOS rings closed and in the OGC orientation, ours clockwise outside and
// stored open), line strings against our paths, coordinates exactly. GEOS
// 3.11 carries no m: a text with M alone is read by it with the m values as
// z, and one with ZM drops m; `m_in` says which ordinate holds our m there.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/formats/format_streams.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "tests/geometry/geos_oracle.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

// Each read or write creates its own GEOS reader or writer on the shared context and destroys it
// before returning, so no format settings carry over between calls. The comparison goes from the
// geometry kind down to paths and then to single coordinates, with expect_coordinate_ as the
// common last step.
class Geos_formats {
 public:
  using Geos_geometry = Geos_oracle::Geos_geometry;

  Geos_formats() : context_(oracle_.context()) {}

  Geos_geometry read_wkt(const std::string& text) const {
    GEOSWKTReader* reader = GEOSWKTReader_create_r(context_);
    GEOSGeometry* g = GEOSWKTReader_read_r(context_, reader, text.c_str());
    // The geometry does not depend on its reader, so the reader can go first. The raw pointer then
    // passes to oracle_.own_, which gives back the managed handle.
    GEOSWKTReader_destroy_r(context_, reader);
    return oracle_.own_(g);
  }
  Geos_geometry read_wkb(const unsigned char* bytes, size_t size) const {
    GEOSWKBReader* reader = GEOSWKBReader_create_r(context_);
    GEOSGeometry* g = GEOSWKBReader_read_r(context_, reader, bytes, size);
    GEOSWKBReader_destroy_r(context_, reader);
    return oracle_.own_(g);
  }
  /// Full precision, z kept.
  std::string write_wkt(const GEOSGeometry* g) const {
    GEOSWKTWriter* writer = GEOSWKTWriter_create_r(context_);
    GEOSWKTWriter_setTrim_r(context_, writer, 1);
    GEOSWKTWriter_setRoundingPrecision_r(context_, writer, 17);
    // With an output dimension of 2 the writer would leave out z.
    GEOSWKTWriter_setOutputDimension_r(context_, writer, 3);
    char* t = GEOSWKTWriter_write_r(context_, writer, g);
    GEOSWKTWriter_destroy_r(context_, writer);
    // The text is copied before its buffer is released. GEOS allocated that buffer, so it has to
    // go back through GEOSFree_r and not through free or delete.
    std::string text(t);
    GEOSFree_r(context_, t);
    return text;
  }
  /// ISO WKB, z kept, in the byte order asked (1 little-endian, 0 big-endian).
  std::vector<unsigned char> write_wkb(const GEOSGeometry* g, int byte_order) const {
    GEOSWKBWriter* writer = GEOSWKBWriter_create_r(context_);
    GEOSWKBWriter_setOutputDimension_r(context_, writer, 3);
    GEOSWKBWriter_setByteOrder_r(context_, writer, byte_order);
    // The ISO flavor marks z by adding 1000 to the type code (a point with z is 1001), where the
    // extended flavor sets a high bit instead.
    GEOSWKBWriter_setFlavor_r(context_, writer, GEOS_WKB_ISO);
    size_t size = 0;
    unsigned char* b = GEOSWKBWriter_write_r(context_, writer, g, &size);
    GEOSWKBWriter_destroy_r(context_, writer);
    std::vector<unsigned char> bytes(b, b + size);
    GEOSFree_r(context_, b);
    return bytes;
  }

  // With z, our m is compared with the z ordinate of GEOS, provided our geometry has no z of its
  // own. With nowhere, m is not compared.
  enum class M_in { nowhere, z };

  /// Whether GEOS's geometry is ours, structure by structure (failures are
  /// reported through gtest with `where`).
  void expect_same(const GEOSGeometry* g, const Geometry& ours, M_in m_in, const std::string& where) const {
    SCOPED_TRACE(where);
    const int type = GEOSGeomTypeId_r(context_, g);
    const bool empty = GEOSisEmpty_r(context_, g) == 1;
    // Comes before the switch so that the branches can use one empty flag for both sides.
    ASSERT_EQ(ours.is_empty(), empty);
    switch (ours.get_geometry_type()) {
      case Geometry::point: {
        ASSERT_EQ(GEOS_POINT, type);
        // An empty point has no coordinate to fetch from its sequence.
        if (empty) return;
        const auto& p = static_cast<const Point&>(ours);
        expect_coordinate_(GEOSGeom_getCoordSeq_r(context_, g), 0, p.get_xy().x, p.get_xy().y, value_(p, true),
                           value_(p, false), p, m_in);
        return;
      }
      case Geometry::multi_point: {
        ASSERT_EQ(GEOS_MULTIPOINT, type);
        const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*ours.get_impl_());
        ASSERT_EQ(impl.get_point_count(), GEOSGetNumGeometries_r(context_, g));
        const Format_streams::Attribute_values z(impl, Vertex_description::z), m(impl, Vertex_description::m);
        for (int i = 0; i < impl.get_point_count(); ++i) {
          // The part belongs to its collection and must not be destroyed here; the same goes for
          // the lines, polygons and rings fetched below.
          const GEOSGeometry* point = GEOSGetGeometryN_r(context_, g, i);
          const Point_2D xy = impl.get_xy(i);
          expect_coordinate_(GEOSGeom_getCoordSeq_r(context_, point), 0, xy.x, xy.y, z[i], m[i], ours, m_in);
        }
        return;
      }
      case Geometry::polyline: {
        ASSERT_TRUE(type == GEOS_MULTILINESTRING || type == GEOS_LINESTRING);
        const auto& impl = static_cast<const Multi_path_impl&>(*ours.get_impl_());
        // A plain line string counts as one line, or as none when empty, so that a single path may
        // arrive either as LINESTRING or as a MULTILINESTRING with one member.
        const int lines = type == GEOS_LINESTRING ? (empty ? 0 : 1) : GEOSGetNumGeometries_r(context_, g);
        ASSERT_EQ(empty ? 0 : impl.get_path_count(), lines);
        for (int path = 0; path < lines; ++path) {
          const GEOSGeometry* line = type == GEOS_LINESTRING ? g : GEOSGetGeometryN_r(context_, g, path);
          expect_path_(GEOSGeom_getCoordSeq_r(context_, line), impl, path, false, m_in);
        }
        return;
      }
      case Geometry::polygon: {
        ASSERT_TRUE(type == GEOS_MULTIPOLYGON || type == GEOS_POLYGON);
        const auto& impl = static_cast<const Multi_path_impl&>(*ours.get_impl_());
        if (empty) return;
        const int polygons = type == GEOS_POLYGON ? 1 : GEOSGetNumGeometries_r(context_, g);
        // Counts our paths across the polygons, while r restarts at -1 for the shell and runs from
        // 0 through the holes. With a square, its hole and an island, ring 0 is the shell of
        // polygon 0, ring 1 its hole and ring 2 the shell of polygon 1. This relies on our holes
        // directly following their exterior ring in the same order as in GEOS.
        int ring = 0;
        for (int k = 0; k < polygons; ++k) {
          const GEOSGeometry* polygon = type == GEOS_POLYGON ? g : GEOSGetGeometryN_r(context_, g, k);
          const int holes = GEOSGetNumInteriorRings_r(context_, polygon);
          for (int r = -1; r < holes; ++r, ++ring) {
            // Stops before a surplus GEOS ring would index past our last path.
            ASSERT_LT(ring, impl.get_path_count());
            const GEOSGeometry* geos_ring =
                r < 0 ? GEOSGetExteriorRing_r(context_, polygon) : GEOSGetInteriorRingN_r(context_, polygon, r);
            EXPECT_EQ(r < 0, impl.is_exterior_ring(ring)) << "ring " << ring;
            expect_path_(GEOSGeom_getCoordSeq_r(context_, geos_ring), impl, ring, true, m_in);
          }
        }
        // Catches the opposite case, in which our polygon has paths that GEOS did not return.
        EXPECT_EQ(impl.get_path_count(), ring);
        return;
      }
      default:
        FAIL() << "no OGC form";
    }
  }

 private:
  // An absent z reads as 0 and an absent m as NaN.
  static double value_(const Point& p, bool z) {
    if (z) return p.has_attribute(Vertex_description::z) ? p.get_z() : 0.0;
    return p.has_attribute(Vertex_description::m) ? p.get_m() : NAN;
  }
  // Exact comparison without a tolerance. NaN matches NaN, which plain equality would refuse, and
  // 0.0 matches -0.0.
  static bool same_(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

  void expect_coordinate_(const GEOSCoordSequence* s, unsigned i, double x, double y, double z, double m,
                          const Geometry& ours, M_in m_in) const {
    // gz stays NaN when the sequence has two dimensions, so a lost z fails against a real value
    // instead of passing as 0.
    double gx = 0, gy = 0, gz = NAN;
    GEOSCoordSeq_getX_r(context_, s, i, &gx);
    GEOSCoordSeq_getY_r(context_, s, i, &gy);
    unsigned dims = 2;
    GEOSCoordSeq_getDimensions_r(context_, s, &dims);
    if (dims > 2) GEOSCoordSeq_getZ_r(context_, s, i, &gz);
    EXPECT_TRUE(same_(x, gx)) << x << " vs " << gx;
    EXPECT_TRUE(same_(y, gy)) << y << " vs " << gy;
    const bool has_z = ours.has_attribute(Vertex_description::z), has_m = ours.has_attribute(Vertex_description::m);
    // Our z takes precedence: with both attributes m goes unchecked, and with neither a z on the
    // GEOS side is ignored.
    if (has_z) {
      EXPECT_TRUE(same_(z, gz)) << "z " << z << " vs " << gz;
    } else if (has_m && m_in == M_in::z) {
      EXPECT_TRUE(same_(m, gz)) << "m " << m << " vs " << gz;
    }
  }

  // A ring is closed and reversed in GEOS: start, last .. second, start.
  void expect_path_(const GEOSCoordSequence* s, const Multi_path_impl& impl, int path, bool ring, M_in m_in) const {
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(context_, s, &size);
    const int start = impl.get_path_start(path), n = impl.get_path_size(path);
    // Our closing segment has no vertex of its own, while GEOS repeats the start. A ring of 4
    // vertices must therefore have 5 coordinates there.
    const bool closes = ring || impl.is_closed_path(path);
    ASSERT_EQ(unsigned(n + (closes ? 1 : 0)), size) << "path " << path;
    const Format_streams::Attribute_values z(impl, Vertex_description::z), m(impl, Vertex_description::m);
    for (unsigned i = 0; i < size; ++i) {
      int v = start + static_cast<int>(i);
      // For start 0 and n 4 the indices for i = 0 to 4 are 0, 3, 2, 1, 0.
      if (ring) v = i == 0 || i == size - 1 ? start : start + n - static_cast<int>(i);
      // The last coordinate of a closed polyline path would index one past the path, so it wraps
      // to the start vertex.
      if (!ring && i == unsigned(n)) v = start;
      const Point_2D xy = impl.get_xy(v);
      expect_coordinate_(s, i, xy.x, xy.y, z[v], m[v], impl, m_in);
    }
  }

  // Must stay declared before context_: members are initialized in declaration order, and the
  // constructor takes the context from the oracle.
  Geos_oracle oracle_;
  GEOSContextHandle_t context_;
};

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
