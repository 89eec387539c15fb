// Douglas-Peucker simplification of the label engine's line parts, with a
// guard that keeps rings from collapsing to no area. No shared state.
#pragma once

#include "labeling/placement/points.h"

namespace Kaldo_pelltide {
namespace Labeling {

// The part with the vertices that lie farther than tolerance from the
// simplified line. A ring that would lose all its area is simplified again
// with half the tolerance until the result keeps an area. A part of fewer
// than 2 points, a tolerance of 0, a result no shorter than the part, or a
// ring whose tolerance runs out (halved to 0, or infinite or NaN so that
// halving never ends) gives a copy of the part.
Points simplify(const Points& part, double tolerance);

// One Douglas-Peucker step: appends to out, in order, the kept vertices
// strictly between first and last. When first and last are the same point
// (a ring) the vertex farthest from it is always kept unless it coincides
// with it. Requires: first < last, both in one vector.
void next_douglas_poiker_iteration(double squared_tolerance, Point_iterator first, Point_iterator last, Points& out);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
