// The geometry root: the factory by type code and the description merge.
#include "geometry/model/geometry.h"

#include <stdexcept>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {

Geometry::~Geometry() = default;

// The default takes the result of the virtual query_envelope unfiltered and reports success in
// every case.
bool Geometry::query_finite_envelope(Envelope_2D& envelope) const {
  query_envelope(envelope);
  return true;
}

std::unique_ptr<Geometry> Geometry::create(Geometry_type type, const Vertex_description* description) {
  // Rejects an unknown type before a default description is fetched, so the second switch meets
  // known types only.
  switch (type) {
    case point:
    case envelope:
    case line:
    case multi_point:
    case polyline:
    case polygon:
      break;
    default:
      throw std::invalid_argument("");
  }
  const Vertex_description* d = description ? description : Vertex_description_designer::get_default_description_2D();
  // Only the default description fetched here is owned; for a caller's description the guard holds
  // null and releases nothing. The reference is given back after the new geometry has been
  // constructed.
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      description ? nullptr : d, &Vertex_description_designer::release_vertex_description);
  switch (type) {
    case point:
      return std::make_unique<Point>(d);
    case line:
      return std::make_unique<Line>(d);
    case multi_point:
      return std::make_unique<Multi_point>(d);
    case polyline:
      return std::make_unique<Polyline>(d);
    case polygon:
      return std::make_unique<Polygon>(d);
    // Only envelope can arrive here, as the first switch has refused everything else.
    default:
      return std::make_unique<Envelope>(d);
  }
}

// The merged description arrives as a counted reference. The virtual assign_vertex_description
// lets the concrete type rebuild its storage, and the guard releases the reference even if that
// throws.
void Geometry::merge_vertex_description_impl_(const Vertex_description* other) {
  const Vertex_description* merged =
      Vertex_description_designer::get_merged_vertex_description(get_description(), other);
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      merged, &Vertex_description_designer::release_vertex_description);
  assign_vertex_description(merged);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
