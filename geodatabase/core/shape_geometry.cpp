#include "geodatabase/core/shape_geometry.h"

#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The predicate operator of relations 2 to 9.
std::shared_ptr<Geometry::Operator_simple_relation> shape_relation_operator_(Spatial_operator relation) {
  switch (relation) {
    case Spatial_operator::equals:
      return Geometry::Operator_equals::local();
    case Spatial_operator::disjoint:
      return Geometry::Operator_disjoint::local();
    case Spatial_operator::intersects:
      return Geometry::Operator_intersects::local();
    case Spatial_operator::touches:
      return Geometry::Operator_touches::local();
    case Spatial_operator::crosses:
      return Geometry::Operator_crosses::local();
    case Spatial_operator::within:
      return Geometry::Operator_within::local();
    case Spatial_operator::contains:
      return Geometry::Operator_contains::local();
    case Spatial_operator::overlaps:
      return Geometry::Operator_overlaps::local();
    default:
      return nullptr;
  }
}

}  // namespace

std::shared_ptr<Geometry::Geometry> project_shape(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& to) {
  const auto transformation = Geometry::Projection_transformation::create(from, to, Geometry::Envelope_2D());
  return Geometry::Operator_project::local()->execute(geometry, transformation, nullptr);
}

std::shared_ptr<Geometry::Byte_buffer> encode_shape(
    const std::shared_ptr<Geometry::Geometry>& geometry,
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference, int srid,
    const Geometry::Spatial_reference_precision_descriptor& grid, const double* default_z, Geometry::Envelope* stored) {
  const auto simple = Geometry::Operator_simplify::local()->execute(geometry, spatial_reference, false, nullptr);
  return Geometry::Operator_export_to_vq_shape::local()->execute(simple.get(), srid, grid, default_z, stored, nullptr);
}

std::shared_ptr<Geometry::Geometry> decode_shape(const void* blob, int size,
                                                 const Geometry::Spatial_reference_precision_descriptor& grid) {
  if (size <= 0 || blob == nullptr) return nullptr;
  // Taken once: every row of every query reads through it.
  static const auto reader = Geometry::Operator_import_from_vq_shape::local();
  // The reader only reads the bytes; the buffer borrows the caller's.
  Geometry::Byte_buffer buffer(size, static_cast<char*>(const_cast<void*>(blob)));
  return reader->execute(grid, buffer, nullptr);
}

bool envelope_meets_spatial_filter(const Geometry::Envelope_2D& row_box, const Geometry::Geometry* search_geometry,
                                   const std::vector<Geometry::Envelope>& windows) {
  if (search_geometry != nullptr) {
    Geometry::Envelope_2D search;
    search_geometry->query_envelope(search);
    const double tolerance = search.calculate_tolerance_from_envelope();
    search.inflate(tolerance, tolerance);
    return search.is_intersecting(row_box);
  }
  bool meets = false;
  for (const Geometry::Envelope& window : windows) {
    Geometry::Envelope_2D box;
    window.query_envelope(box);
    const double tolerance = box.calculate_tolerance_from_envelope();
    box.inflate(tolerance, tolerance);
    meets = meets || box.is_intersecting(row_box);
  }
  return meets;
}

bool meets_spatial_filter(const Geometry::Geometry& row, const Geometry::Geometry* search_geometry,
                          const std::vector<Geometry::Envelope>& windows, Spatial_operator relation,
                          const boost::optional<std::string>& pattern,
                          const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  if (search_geometry == nullptr || relation == Spatial_operator::envelope_intersects) {
    Geometry::Envelope_2D row_box;
    row.query_loose_envelope(row_box);
    return envelope_meets_spatial_filter(row_box, search_geometry, windows);
  }
  if (relation == Spatial_operator::relation) {
    return Geometry::Operator_relate::local()->execute(row, *search_geometry, spatial_reference,
                                                       pattern ? *pattern : "", nullptr);
  }
  return shape_relation_operator_(relation)->execute(row, *search_geometry, spatial_reference, nullptr);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
