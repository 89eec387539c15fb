// The VQ shape reader (operator type 10408): a geodatabase geometry blob read
// back into a geometry on the precision grid it was written with. Every count
// is checked against the bytes that hold it before anything is allocated or
// read. The operator is a stateless shared object of the operator factory;
// the work is done by Operator_import_from_vq_shape_cursor. A blob's buffer
// belongs to one call at a time (its byte-order flag is set).
#pragma once

#include <memory>

#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;
class Spatial_reference_precision_descriptor;
struct Vq_grid;

class Operator_import_from_vq_shape
    : public Operator,
      public Operator_accessors<Operator_import_from_vq_shape, Operator::type_import_from_vq_shape> {
 public:
  Operator_type get_operator_type() const override { return type_import_from_vq_shape; }

  /// The geometry of the blob, its coordinates read back from the grid of
  /// `precision`; an empty pointer for a shape code outside 4 to 27. The
  /// buffer is switched to little-endian and left so. Throws
  /// std::invalid_argument "Corrupted shape." for a first byte other than
  /// 0x64, a point blob of more than one point, and a blob whose counts,
  /// part table or sections do not agree or do not fit its bytes.
  virtual std::shared_ptr<Geometry> execute(const Spatial_reference_precision_descriptor& precision,
                                            Byte_buffer& buffer, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_import_from_vq_shape_local final : public Operator_import_from_vq_shape {
 public:
  explicit Operator_import_from_vq_shape_local(Operator_factory* factory) : Operator_import_from_vq_shape(factory) {}

  std::shared_ptr<Geometry> execute(const Spatial_reference_precision_descriptor& precision, Byte_buffer& buffer,
                                    Progress_tracker* tracker) override;
};

class Operator_import_from_vq_shape_cursor {
 public:
  /// The reader; arguments, result and failures of the operator's execute.
  static std::shared_ptr<Geometry> import_from_vq_shape(const Spatial_reference_precision_descriptor& precision,
                                                        Byte_buffer& buffer);

 private:
  // Multipoints, polylines and polygons, told apart by the entity code.
  static std::shared_ptr<Geometry> import_multi_vertex_(const Vq_grid& grid, const Byte_buffer& buffer, bool has_z,
                                                        bool has_m);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
