// OperatorInternalRelationUtils: quick relation tests by pair of geometry
// types. They answer cheaply from envelopes, raster accelerators and vertex
// scans, or answer 0 (undecided) and leave the question to the full
// relational test. Static functions of their arguments and the accelerators
// they read; any number of threads.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Geometry;
class Multi_path;
class Multi_point;
class Multi_vertex_geometry;
class Point;
class Polygon;
class Polyline;
struct Envelope_2D;
struct Point_2D;

/// Quick result codes: 0 undecided, 1 the first contains the second, 2 it
/// lies within it, 3 equal, 4 disjoint, 8 touching, 32 overlapping, 64 none
/// of the asked relations was found (polyline and point only), 0x40000000
/// the two certainly intersect, -1 no raster (raster-only tests). The asked
/// relation takes the codes of Relational_operations::Relation, 0x40000000
/// for intersects.
class OperatorInternalRelationUtils {
 public:
  /// The code seen with the operands exchanged: contains and within swap.
  static int ReverseResult(int code);
  /// By the two types; a type other than point, envelope, line, multipoint,
  /// polyline or polygon throws std::logic_error "internal error".
  static int QuickTest2D(const Geometry& a, const Geometry& b, double tolerance, int relation);
  /// From the rasters alone: 1, 2, 4 or 0.
  static int QuickTest2D_Accelerated_DisjointOrContains(const Geometry& a, const Geometry& b, double tolerance);

  static int QuickTest2DPointPoint(const Point_2D& a, const Point_2D& b, double tolerance);
  static int QuickTest2DPointPoint(const Point& a, const Point& b, double tolerance);
  static int QuickTest2DEnvelopePoint(const Envelope_2D& e, const Point_2D& p, double tolerance);
  /// With the shrunk and the grown envelope ready-made.
  static int QuickTest2DEnvelopePoint(const Envelope_2D& outer, const Envelope_2D& inner, const Point_2D& p,
                                      double tolerance);
  static int QuickTest2DEnvelopePoint(const Envelope& e, const Point& p, double tolerance);
  static int QuickTest2DEnvelopeEnvelope(const Envelope_2D& a, const Envelope_2D& b, double tolerance);
  static int QuickTest2DEnvelopeEnvelope(const Envelope& a, const Envelope& b, double tolerance);
  static int QuickTest2DPolygonPoint(const Polygon& a, const Point_2D& p, double tolerance);
  static int QuickTest2DPolygonPoint(const Polygon& a, const Point& p, double tolerance);
  static int QuickTest2DPolylinePoint(const Polyline& a, const Point_2D& p, double tolerance, int relation);
  static int QuickTest2DPolylinePoint(const Polyline& a, const Point& p, double tolerance, int relation);
  static int QuickTest2DMultiPointPoint(const Multi_point& a, const Point_2D& p, double tolerance);
  static int QuickTest2DMultiPointPoint(const Multi_point& a, const Point& p, double tolerance);
  /// A polyline, or a polygon whose rings are tested as paths.
  static int QuickTest2DPolylineEnvelope(const Multi_path& a, const Envelope_2D& e, double tolerance, int relation);
  static int QuickTest2DPolylineEnvelope(const Multi_path& a, const Envelope& e, double tolerance, int relation);
  static int QuickTest2DPolygonEnvelope(const Polygon& a, const Envelope_2D& e, double tolerance, int relation);
  static int QuickTest2DPolygonEnvelope(const Polygon& a, const Envelope& e, double tolerance, int relation);
  static int QuickTest2DMultiPointEnvelope(const Multi_point& a, const Envelope_2D& e, double tolerance, int relation);
  static int QuickTest2DMultiPointEnvelope(const Multi_point& a, const Envelope& e, double tolerance, int relation);
  static int QuickTest2DMultiPointMultiPoint(const Multi_point& a, const Multi_point& b, double tolerance,
                                             int relation);
  static int QuickTest2DPolylineMultiPoint(const Polyline& a, const Multi_point& b, double tolerance);
  static int QuickTest2DPolylinePolyline(const Polyline& a, const Polyline& b, double tolerance);
  static int QuickTest2DPolygonMultiPoint(const Polygon& a, const Multi_point& b, double tolerance);
  static int QuickTest2DPolygonPolyline(const Polygon& a, const Polyline& b, double tolerance);
  static int QuickTest2DPolygonPolygon(const Polygon& a, const Polygon& b, double tolerance);

  /// The raster of a multipoint, polyline or polygon about a point or an
  /// envelope: 4 outside, 1 inside, 0 a boundary cell, -1 no raster.
  static int QuickTest2DMVPointRasterOnly(const Multi_vertex_geometry& a, const Point_2D& p, double tolerance);
  static int QuickTest2DMVEnvelopeRasterOnly(const Multi_vertex_geometry& a, const Envelope_2D& e, double tolerance);
  /// a's raster about b's envelope, else b's about a's, reversed.
  static int QuickTest2DMVMVRasterOnly(const Multi_vertex_geometry& a, const Multi_vertex_geometry& b,
                                       double tolerance);

  OperatorInternalRelationUtils() = delete;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
