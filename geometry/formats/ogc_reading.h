// What the WKT and WKB readers share: the finishing of a polygon whose rings
// they filled in the order of the text or record, each OGC polygon's first
// ring marked. Stateless.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path_impl;

namespace Ogc_reading {

/// Finishes a polygon read from OGC text or binary. Requires: every ring is
/// marked closed, and the first ring of each OGC polygon carries
/// Multi_path_impl::path_exterior (ring 0 is taken as one in any case).
///
/// Each OGC polygon's first ring is its exterior and the others its holes,
/// whichever way they run: a ring that runs against the engine's
/// orientation for its role (exterior rings clockwise, holes
/// counter-clockwise, Internal_utils::ring_orientation) is reversed, keeping
/// its start vertex; a ring that runs neither way (no area) is reversed with
/// its polygon's exterior ring. So a text in the OGC orientation and one in
/// the engine's read as they always did. Then, unless `import_non_trusted`
/// is set, the polygon is declared weakly simple at tolerance 0 (an empty
/// one too), and the marks stay authoritative: the grouping into polygons is
/// the text's, not recomputed from ring areas.
void finish_polygon(Multi_path_impl& polygon, int import_flags);

}  // namespace Ogc_reading
}  // namespace Geometry
}  // namespace Kaldo_pelltide
