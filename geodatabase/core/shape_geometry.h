// The geometry work of a table's shape column, apart from the statements
// that move its blobs: projection between spatial references, the VQ shape
// blob written (after simplification) and read on the table's grid, and the
// exact test of a spatial filter against a row's geometry. Stateless
// functions over the geometry operators: any thread.
#pragma once

#include <boost/optional.hpp>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Byte_buffer;
class Envelope;
struct Envelope_2D;
class Geometry;
class Spatial_reference;
class Spatial_reference_precision_descriptor;
}  // namespace Geometry

namespace Geodatabase {

/// The geometry projected from `from` to `to` (a new geometry). Projection
/// failures pass on as the geometry operators throw them.
std::shared_ptr<Geometry::Geometry> project_shape(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& to);

/// A caller's search geometry given in `from`, in `to`: the region its edges,
/// straight in `from`, bound there. A polyline or polygon (an envelope as its
/// polygon) is densified in `from` before it is projected, its pieces
/// shortened until the projected middle of each lies within `to`'s xy
/// tolerance of the projected piece, with at most search_shape_max_vertices
/// (beyond that, pieces of the shortest length that many allow). Points,
/// multipoints, curves and identity transformations project as
/// project_shape does. Projection failures pass on.
std::shared_ptr<Geometry::Geometry> project_search_shape(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                         const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                         const std::shared_ptr<Geometry::Spatial_reference>& to);
/// The most vertices project_search_shape makes of a search geometry.
constexpr int search_shape_max_vertices = 1 << 16;

/// The VQ shape blob of the geometry, simplified on `spatial_reference`
/// (null: planar) and written with `srid` on `grid`; a missing z takes
/// `*default_z` when given. `*stored` receives the envelope of what was
/// written. The writer's failures pass on.
std::shared_ptr<Geometry::Byte_buffer> encode_shape(
    const std::shared_ptr<Geometry::Geometry>& geometry,
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference, int srid,
    const Geometry::Spatial_reference_precision_descriptor& grid, const double* default_z, Geometry::Envelope* stored);

/// The geometry of the VQ shape blob read on `grid`: the `size` bytes at
/// `blob` are only read (the caller keeps them); null for no bytes. The
/// reader's failures pass on.
std::shared_ptr<Geometry::Geometry> decode_shape(const void* blob, int size,
                                                 const Geometry::Spatial_reference_precision_descriptor& grid);

/// Whether a row's envelope meets the windows of a spatial filter: the
/// search geometry's envelope when there is one, else any of `windows`, each
/// widened by its own tolerance.
bool envelope_meets_spatial_filter(const Geometry::Envelope_2D& row_box, const Geometry::Geometry* search_geometry,
                                   const std::vector<Geometry::Envelope>& windows);

/// Whether the row's geometry meets the spatial filter: without a search
/// geometry, whether its loose envelope meets one of the windows (each
/// widened by its own tolerance); with one, envelope_intersects compares
/// envelopes (the search's widened), `relation` evaluates the DE-9IM
/// `pattern` (empty when none) and the relations 2 to 9 their predicate, on
/// `spatial_reference`. Requires: relation is one of codes 1 to 10.
bool meets_spatial_filter(const Geometry::Geometry& row, const Geometry::Geometry* search_geometry,
                          const std::vector<Geometry::Envelope>& windows, Spatial_operator relation,
                          const boost::optional<std::string>& pattern,
                          const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
