// The shape buffer reader (operator type 10400): one shape record from the
// Java side, a file or a service, read into a new geometry. Every section is
// checked against the buffer before it is read. The operator is a stateless
// shared object of the operator factory; the work is done by the static
// members of OperatorImportFromKALDOShapeCursor. A buffer belongs to one call
// at a time (its byte-order flag is changed while the call runs).
#pragma once

#include <memory>

#include "geometry/formats/shape/shape_types.h"
#include "geometry/model/geometry.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;

class Operator_import_from_kaldo_shape
    : public Operator,
      public Operator_accessors<Operator_import_from_kaldo_shape, Operator::type_import_from_kaldo_shape> {
 public:
  /// Reader flags.
  enum Import_shape_flags : int {
    import_shape_defaults = 0,
    import_shape_keep_byte_order = 1,  // read in the buffer's own byte order, not little-endian
    import_shape_non_trusted = 2,      // neither mark polylines and polygons simple nor trust the stored envelope
  };

  Operator_type get_operator_type() const override { return type_import_from_kaldo_shape; }

  /// The geometry of the record at offset 0 of the buffer: of the record's
  /// own family for type 0, else of the requested type, which must be one
  /// the record converts to (a point record also to a multipoint or an
  /// envelope, every other record to an envelope). A null record gives an
  /// empty pointer. Throws std::invalid_argument: "invalid shape type" for an
  /// unknown type word and for a requested type a point, multipoint or
  /// polygon record cannot give, "invalid shapetype" for one a polyline
  /// record cannot give, "Corrupted shape." for a record that does not fit
  /// the buffer or is inconsistent. The buffer's byte-order flag is as before
  /// on return.
  virtual std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, Byte_buffer& buffer,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_import_from_kaldo_shape_local final : public Operator_import_from_kaldo_shape {
 public:
  explicit Operator_import_from_kaldo_shape_local(Operator_factory* factory)
      : Operator_import_from_kaldo_shape(factory) {}

  std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, Byte_buffer& buffer,
                                    Progress_tracker* tracker) override;
};

/// The reader's work: the dispatcher and one member per record family, each
/// reading the record at offset 0 in the buffer's current byte order, given
/// the attributes the dispatcher decoded from the type word.
class OperatorImportFromKALDOShapeCursor {
 public:
  static std::shared_ptr<Geometry> import_from_kaldo_shape(int import_flags, Geometry::Geometry_type type,
                                                           const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromKALDOShapePoint(int import_flags, Geometry::Geometry_type type,
                                                             const Shape_type::Decoded& attributes,
                                                             const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromKALDOShapeMultiPoint(int import_flags, Geometry::Geometry_type type,
                                                                  const Shape_type::Decoded& attributes,
                                                                  const Byte_buffer& buffer);
  static std::shared_ptr<Geometry> ImportFromKALDOShapeMultiPath(bool is_polygon, int import_flags,
                                                                 Geometry::Geometry_type type,
                                                                 const Shape_type::Decoded& attributes,
                                                                 const Byte_buffer& buffer);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
