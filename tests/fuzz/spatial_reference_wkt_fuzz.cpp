// Fuzzes spatial references made from text past the parse: any text that
// makes a reference is asked for its text, units, precision, extents,
// horizons and geographic system, and a few points are projected to and from
// it. std::invalid_argument (the creation's refusals) and Geometry_exception
// (a point the engine cannot convert) are expected; anything else (a crash,
// a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/spatial_reference/unit.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void query(const std::shared_ptr<Spatial_reference>& sr) {
  sr->get_text();
  sr->get_text_extended(1);
  sr->get_unit();
  sr->get_vertical_unit();
  sr->get_tolerance(Vertex_description::position);
  Spatial_reference_precision_descriptor descriptor;
  sr->query_precision_descriptor(descriptor);
  sr->get_hash_code();
  if (sr->get_coordinate_system_type() == Spatial_reference::local) return;
  sr->get_full_world_extent();
  if (sr->is_pannable()) sr->get_pannable_extent();
  const auto& value = static_cast<const Spatial_reference_impl&>(*sr).get_horizontal_value();
  value->get_GCS_horizon();
  if (sr->get_coordinate_system_type() == Spatial_reference::projected) value->get_PCS_horizon();
  const std::shared_ptr<Spatial_reference> gcs = sr->get_GCS();
  sr->convergence_angle(Point_2D(0, 0));
  // A square near the origin of the geographic system, there and back.
  auto square = std::make_shared<Polygon>();
  square->start_path(-1, -1);
  square->line_to(-1, 1);
  square->line_to(1, 1);
  square->line_to(1, -1);
  const auto to = Projection_transformation::create(gcs, sr);
  const auto there = Operator_project::local()->execute(std::shared_ptr<Geometry>(square), to, nullptr);
  if (there && !there->is_empty()) Operator_project::local()->execute(there, to->get_inverse(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Spatial_reference> sr;
  try {
    sr = Spatial_reference::create(text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  try {
    query(sr);
  } catch (const Geometry_exception&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
