// The OGC well-known binary reader (operator type 10402): one point,
// multipoint, polyline or polygon from a WKB record in either byte order.
// Every count is checked in 64 bits against the bytes that remain before
// anything is sized from it or read. The operator is a stateless shared
// object of the operator factory; the work is done by the static functions
// of OperatorImportFromWKBCursor. A buffer belongs to one call at a time (its
// byte-order flag is changed while the call runs).
#pragma once

#include <memory>

#include "geometry/model/geometry.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;

class Operator_import_from_WKB : public Operator,
                                 public Operator_accessors<Operator_import_from_WKB, Operator::type_import_from_WKB> {
 public:
  Operator_type get_operator_type() const override { return type_import_from_WKB; }

  /// The geometry of the record at offset 0: Point, MultiPoint, LineString
  /// and MultiLineString (a polyline), Polygon and MultiPolygon (a polygon),
  /// plain or with 1000 (z), 2000 (m), 3000 (both). Type 0 accepts any of
  /// them, another type only the records that build it. Throws
  /// std::invalid_argument "invalid shapetype" for another type code, a
  /// type the filter refuses or a member its collection does not hold, and
  /// "Corrupted shape." for a record shorter than its counts, with a negative
  /// point count or with a member in another byte order. Each Polygon
  /// record's first ring is its exterior and the others its holes,
  /// whichever way they run (Ogc_reading::finish_polygon,
  /// geometry/formats/ogc_reading.h). A polygon is declared weakly simple
  /// unless import_non_trusted (2) is set. The buffer's byte-order flag is
  /// as before on return.
  virtual std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, Byte_buffer& buffer,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_import_from_WKB_local final : public Operator_import_from_WKB {
 public:
  explicit Operator_import_from_WKB_local(Operator_factory* factory) : Operator_import_from_WKB(factory) {}

  std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, Byte_buffer& buffer,
                                    Progress_tracker* tracker) override;
};

/// The reader's work: byte order and dispatch, then one builder per kind,
/// each reading the record at offset 0 in the buffer's current byte order.
class OperatorImportFromWKBCursor {
 public:
  static std::shared_ptr<Geometry> import_from_WKB(int import_flags, Geometry::Geometry_type type, Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromWKBPoint(int import_flags, bool has_z, bool has_m,
                                                      const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromWKBMultiPoint(int import_flags, bool has_z, bool has_m,
                                                           const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromWKBPolyline(bool multi, int import_flags, bool has_z, bool has_m,
                                                         const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromWKBPolygon(bool multi, int import_flags, bool has_z, bool has_m,
                                                        const Byte_buffer& buffer);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
