// The shape buffer writer (operator type 10401): one geometry as the
// little-endian shape record in which geometries cross to and from the Java
// side. The operator is a stateless shared object of the operator factory;
// the work is done by the static members of OperatorExportToKALDOShapeCursor.
// A caller's buffer belongs to one call at a time (its byte-order flag is
// changed while the call runs).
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
class Segment;

class Operator_export_to_kaldo_shape
    : public Operator,
      public Operator_accessors<Operator_export_to_kaldo_shape, Operator::type_export_to_kaldo_shape> {
 public:
  /// Writer flags; they may be combined.
  enum Export_shape_flags : int {
    export_shape_defaults = 0,
    export_shape_keep_byte_order = 1,  // write in the buffer's own byte order, not little-endian
    export_shape_keep_nan = 8,         // write NaN as NaN, not as the no-data value
    export_shape_strip_zs = 0x10,
    export_shape_strip_ms = 0x20,
    export_shape_strip_ids = 0x40,
  };

  Operator_type get_operator_type() const override { return type_export_to_kaldo_shape; }

  /// With a null buffer, the size in bytes of the record the geometry needs;
  /// otherwise writes the record from offset 0 of the buffer and returns its
  /// size. A null geometry is the 4-byte null record. Throws
  /// std::invalid_argument "Not a feature geometry" for a type that has no
  /// record, Geometry_exception reason 5 (nothing written) for a buffer
  /// smaller than the record, std::runtime_error "invalid call" for a record
  /// of 2^31 bytes or more. The buffer's byte-order flag is as before on return.
  virtual int execute(int export_flags, const Geometry* geometry, Byte_buffer* buffer, Progress_tracker* tracker) = 0;
  /// The record in a new little-endian buffer of exactly its size (whatever
  /// the flags say of the byte order). Failures as above.
  virtual std::shared_ptr<Byte_buffer> execute(int export_flags, const Geometry* geometry,
                                               Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_export_to_kaldo_shape_local final : public Operator_export_to_kaldo_shape {
 public:
  explicit Operator_export_to_kaldo_shape_local(Operator_factory* factory) : Operator_export_to_kaldo_shape(factory) {}

  int execute(int export_flags, const Geometry* geometry, Byte_buffer* buffer, Progress_tracker* tracker) override;
  std::shared_ptr<Byte_buffer> execute(int export_flags, const Geometry* geometry, Progress_tracker* tracker) override;
};

/// The writer's work, one member per geometry family. Each takes the flags,
/// the geometry and a buffer (null: only the size is computed), writes in the
/// buffer's current byte order and returns the record's size.
class OperatorExportToKALDOShapeCursor {
 public:
  static int export_to_kaldo_shape(int export_flags, const Geometry* geometry, Byte_buffer* buffer);
  static int ExportPointToKALDOShape(int export_flags, const Point& point, Byte_buffer* buffer);
  static int ExportMultiPointToKALDOShape(int export_flags, const Multi_point& multi_point, Byte_buffer* buffer);
  static int ExportMultiPathToKALDOShape(bool is_polygon, int export_flags, const Multi_path& multi_path,
                                         Byte_buffer* buffer);
  static int ExportEnvelopeToKALDOShape(int export_flags, const Envelope& envelope, Byte_buffer* buffer);
  /// A segment is written as a polyline of one part holding it.
  static int ExportSegmentToKALDOShape(int export_flags, const Segment& segment, Byte_buffer* buffer);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
