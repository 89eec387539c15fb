// The geometry root: the factory by type code and the description merge.
#include "geometry/geometry.h"

#include <stdexcept>

#include "geometry/envelope.h"
#include "geometry/geometry_exception.h"
#include "geometry/line.h"
#include "geometry/point.h"
#include "geometry/vertex_description_designer.h"

namespace Kaldo_pelltide {
namespace Geometry {

Geometry::~Geometry() = default;

// Codes fall into three groups: point, envelope and line are built; multi_point, polyline and
// polygon throw not_implemented; the rest throw std::invalid_argument. A null description means
// the default 2D one.
std::unique_ptr<Geometry> Geometry::create(Geometry_type type, const Vertex_description* description) {
  switch (type) {
    case point:
    case envelope:
    case line:
      break;
    case multi_point:
    case polyline:
    case polygon:
      throw_geometry_exception(Geometry_exception::not_implemented);
    default:
      throw std::invalid_argument("");
  }
  const Vertex_description* d = description ? description : Vertex_description_designer::get_default_description_2D();
  // Holds only a description fetched here, which is released on return or when a constructor
  // throws. For a caller's description it is null, and a null unique_ptr does not run its deleter.
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      description ? nullptr : d, &Vertex_description_designer::release_vertex_description);
  if (type == point) return std::make_unique<Point>(d);
  if (type == line) return std::make_unique<Line>(d);
  return std::make_unique<Envelope>(d);
}

void Geometry::merge_vertex_description_impl_(const Vertex_description* other) {
  const Vertex_description* merged = Vertex_description_designer::get_merged_vertex_description(get_description(), other);
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      merged, &Vertex_description_designer::release_vertex_description);
  // The merged description stays held until this assignment has finished, and is released even if
  // it throws.
  assign_vertex_description(merged);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
