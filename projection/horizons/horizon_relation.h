#pragma once
// Where a point lies against a projected system's horizon (the boundary of
// the area where its projection is valid), and the grid convergence of the
// system at a point: the angle between grid north and the projected
// northward meridian, from two points a small step apart on it. Re-entrant;
// temporary horizons and information records are freed before returning.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_horizon_t;
struct pe_projcs_t;

// Point kinds.
constexpr int PE_HORIZON_POINT_GEOGRAPHIC = 1;  // longitude, latitude in the geographic system's unit
constexpr int PE_HORIZON_POINT_PROJECTED = 2;   // x, y in the projected system's unit

// Results of pe_point_to_horizon_relation.
constexpr int PE_HORIZON_RELATION_OUTSIDE = 0;
constexpr int PE_HORIZON_RELATION_EDGE = 1;
constexpr int PE_HORIZON_RELATION_VERTEX = 3;
constexpr int PE_HORIZON_RELATION_INSIDE = 4;

// The point against the horizon given (geographic for kind 1, projected for
// kind 2; records other than boxes and polygons are skipped), or, when none
// is given, against the horizon of that kind built for the system: 4
// inside, 1 on an edge, 3 on a vertex or box corner (exact comparisons), 0
// outside or when no horizon can be built; -1 for another kind.
int pe_point_to_horizon_relation(pe_projcs_t* projcs, const pe_horizon_t* horizon, int kind, double x, double y);

// The grid azimuth of the meridian's northward direction at the point
// (kind 1 or 2), clockwise from grid north for sense < 0 and its negative
// otherwise, in radians. NaN for another kind, a point outside the horizon
// when check is set, and at a pole whose projection gives no information
// record or does not show the pole.
double pe_convergence_angle(pe_projcs_t* projcs, int kind, double x, double y, int sense, int check,
                            const pe_horizon_t* horizon);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
