#pragma once
// The outlines many projections share, as horizon records in radians
// (longitude x, latitude y): spherical caps and world boxes in geographic
// coordinates, and the world, cap and cone outlines that a projection's
// forward routine turns into its projected horizon; with the default
// projected extents. Every array returned is new, owned by the caller and
// freed with pe_horizon_del; null when memory runs out, after freeing what
// was made. Re-entrant; no state is kept.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_horizon_t;
struct pe_projcs_t;

// The cap of angular radius (0, pi) around (lon0, lat0), boundary points
// every step degrees of azimuth on the spheroid {a, e2}: a box for a
// polar centre or an equatorial hemisphere, else one clockwise ring (the
// complement of the antipodal cap, inclusive 0, for a radius above pi/2).
// Null for a NaN centre latitude or radius, or a step that leaves fewer
// than three boundary points.
pe_horizon_t* pe_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0, double radius, double step);

// World rings between the edge meridians -pi + o and pi - o, from the south
// pole up the west edge and down the east edge: poles as points (2n + 41
// points, n = trunc(178 / step + 0.5), tenth-degree steps in the last
// degree), as straight lines (step between +-break, polar_step beyond; 4(e
// + m) + 3 points) or as curves drawn along the full turn of longitude.
pe_horizon_t* pe_horizon_pcs_world_point_poles_setup(double step, double o);
pe_horizon_t* pe_horizon_pcs_world_straight_line_poles_setup(double step, double polar_step, double break_latitude,
                                                             double o);
pe_horizon_t* pe_horizon_pcs_world_curved_line_poles_setup(double step, double o);

// The outline of a cap (on the sphere of radius a; e2 is not used) laid out
// so that an azimuthal-type forward routine draws it as the projected
// circle: a parallel for a polar centre, two meridians for an equatorial
// hemisphere, else the geographic cap ring with the pole line reduced to
// one point or one turn.
pe_horizon_t* pe_horizon_pcs_circle_setup(double a, double e2, double lon0, double lat0, double radius, double step);

// The outline of a normal-aspect cone from its standard parallels (slots 3
// and 4): the far pole as a parallel and the near pole (or the apex at a
// polar parallel) on the other side; a world box when the parallels are
// opposite (a cylinder); null for two opposite polar parallels.
pe_horizon_t* pe_horizon_pcs_conic1(const double sphere[2], const double parm[16]);

// Default projected extents in the system's unit, false origin included.
// The bounding box of every point of the projected horizon (NaN
// coordinates skipped; 1e100 and -1e100 when none remains); 0 without a
// horizon.
int pe_horizon_default_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]);
// The bounding box of the projected corners (-180, -90), (180, 90) (box)
// or of the ends of the equator, the poles and the four corners (oval),
// with the central meridian set to 0; 0 when the system cannot be copied.
int pe_horizon_world_box_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]);
int pe_horizon_world_oval_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
