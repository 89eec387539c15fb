// The OGC well-known binary writer (operator type 10403): one geometry as a
// WKB record in a Geometry::Byte_buffer, in the buffer's byte order. The
// operator is a stateless shared object of the operator factory; the work is
// done by the static functions of OperatorExportToWKBCursor. Writing may
// refresh a polygon's cached ring marks (under the geometry model's lock).
#pragma once

#include <memory>

#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;
class Envelope;
class Multi_path;
class Multi_point;
class Point;

class Operator_export_to_WKB : public Operator,
                               public Operator_accessors<Operator_export_to_WKB, Operator::type_export_to_WKB> {
 public:
  Operator_type get_operator_type() const override { return type_export_to_WKB; }

  /// With a null buffer, the size of the record; otherwise writes it at
  /// offset 0 in the buffer's byte order and returns its size. The export
  /// flags are those of geometry/formats/ogc_flags.h (the precision bits have
  /// no effect). Throws, before writing anything: std::invalid_argument with
  /// an empty message for flags that do not fit the type and a Point or
  /// LineString asked of several parts, with "export_as_polygon: a
  /// multipolygon of <n> polygons cannot be written as one POLYGON" for a
  /// Polygon asked of several; std::runtime_error "buffer is too small",
  /// "invalid call" (a record of 2^31 - 1 bytes or more), "non simple
  /// geometry" (a polygon not known strongly simple under
  /// export_fail_if_not_simple), "corrupted geometry" (a polyline not known
  /// simple under that flag, a polygon without an outer ring);
  /// std::logic_error "internal error" for a type WKB has no record for.
  ///
  /// A polygon's rings are written as the engine holds them, not checked
  /// against the OGC rules: an exterior ring that touches itself around a
  /// gap, which the engine's model allows and overlays such as a union may
  /// give, reads in OGC readers as the same point set but invalid. For an
  /// OGC-valid record, pass the polygon through Operator_simplify_OGC first
  /// (geometry/operators/simplify/operator_simplify.h), which turns such a
  /// gap into a hole.
  virtual int execute(int export_flags, const Geometry& geometry, Byte_buffer* buffer, Progress_tracker* tracker) = 0;
  /// The record in a new little-endian buffer of exactly its size.
  virtual std::shared_ptr<Byte_buffer> execute(int export_flags, const Geometry& geometry,
                                               Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_export_to_WKB_local final : public Operator_export_to_WKB {
 public:
  explicit Operator_export_to_WKB_local(Operator_factory* factory) : Operator_export_to_WKB(factory) {}

  int execute(int export_flags, const Geometry& geometry, Byte_buffer* buffer, Progress_tracker* tracker) override;
  std::shared_ptr<Byte_buffer> execute(int export_flags, const Geometry& geometry, Progress_tracker* tracker) override;
};

/// The writer's work; each takes the flags, the geometry and a buffer (null:
/// the size only) and returns the record's size.
class OperatorExportToWKBCursor {
 public:
  static int export_to_WKB(int export_flags, const Geometry& geometry, Byte_buffer* buffer);
  static int ExportPointToWKB(int export_flags, const Point& point, Byte_buffer* buffer);
  static int ExportEnvelopeToWKB(int export_flags, const Envelope& envelope, Byte_buffer* buffer);
  static int ExportMultiPointToWKB(int export_flags, const Multi_point& multi_point, Byte_buffer* buffer);
  static int ExportPolylineToWKB(int export_flags, const Multi_path& polyline, Byte_buffer* buffer);
  static int ExportPolygonToWKB(int export_flags, const Multi_path& polygon, Byte_buffer* buffer);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
