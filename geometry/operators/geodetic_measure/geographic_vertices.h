// The vertices of a geometry carried into its spatial reference's geographic
// system for measuring: x moved by whole world widths into the pannable
// extent, then unprojected when the reference is projected. Stateless; any
// thread.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_vertex_geometry;
class Spatial_reference;

/// In place: every vertex of geometry (in sr) becomes geographic, in the
/// unit of sr's geographic system; vertices the engine cannot unproject
/// become NaN. Requires: sr geographic or projected.
void to_geographic_vertices(const std::shared_ptr<Spatial_reference>& sr, Multi_vertex_geometry& geometry);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
