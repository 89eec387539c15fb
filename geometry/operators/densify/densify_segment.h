// What the two densify operators share: the refusal of what cannot be
// densified, which multipaths take the linear routine, the linear routine
// itself over x and y, and the clockwise polygon of an envelope.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Geometry;
class Multi_path;
class Segment;

namespace Densify_internal {

/// Refuses, before anything is allocated, a densification by max_length (> 0)
/// that cannot be built: a vertex that is not finite throws
/// std::invalid_argument(Internal_utils::nan_xy_message), and a result of
/// more points than a geometry can hold throws std::bad_alloc, as any failed
/// growth does. The points are counted in doubles, from each segment's
/// conservative length, so that no length, however long, wraps the count.
void check_densifiable(const Multi_path& multipath, double max_length);
/// As above for a single segment.
void check_densifiable(const Segment& segment, double max_length);
/// The points a densification of the multipath by max_length (> 0) adds,
/// counted in doubles from each segment's conservative length as
/// check_densifiable counts them.
double added_points(const Multi_path& multipath, double max_length);
/// Throws std::bad_alloc when `points`, a count in doubles (NaN included),
/// is more than a geometry can hold: its xy stream counts its doubles in an
/// int.
void check_point_count(double points);

/// Only line segments and nothing but x and y.
bool is_linear_xy(const Multi_path& multipath);

/// The linear routine: each segment P->Q longer than max_length gets
/// ceil(|Q - P| / max_length) - 1 new points. With `canonical` they are taken
/// at k/n from the segment's lower end (smaller y, then smaller x) and the
/// count is capped at 2^31 - 1 (check_densifiable refuses any count that
/// large first); otherwise they are taken from P by adding 1/n
/// repeatedly. A max_length of 0 or less, or NaN, returns the input itself.
std::shared_ptr<Geometry> densify_linear(const std::shared_ptr<Geometry>& geometry, double max_length, bool canonical);

/// The envelope as a polygon of its vertex description with one clockwise
/// ring from (xmin, ymin) up the left side.
std::shared_ptr<Geometry> envelope_polygon(const Envelope& envelope);

}  // namespace Densify_internal
}  // namespace Geometry
}  // namespace Kaldo_pelltide
