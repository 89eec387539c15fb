// The operators that move a shape's lines by a distance (the buffer, the
// offset with each join, the geodesic buffer) at the edges of the distance
// and of the coordinate limit: squares near 0, 1e6 and 2^509 by distances
// within the tolerance, beyond the limit and not finite. The offset reached
// ±1e200 and an infinite area where the buffer refused, inwards it gave a
// polygon with a non-finite vertex; the buffer by -1e-12 gave nothing and
// by -2^460 was refused though it only shrinks; distances that are not
// finite gave empty polygons or a text about a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Shared = std::shared_ptr<Geometry>;

// What a call gives: the shape itself (a polygon the very object given),
// its box moved out or in by |d| on every side, nothing, or a refusal.
enum Outcome { same, grown, shrunk, empty, beyond_limit, not_finite, too_far_around_the_earth };

struct Moved_by_a_distance_case {
  int shape;  // 0: (0, 0)-(10, 10), 1: (1e6, 1e6)-(2e6, 2e6), 2: (2^509, 2^509)-(2^510, 2^510)
  double distance;
  Outcome buffer, offset, geodesic_buffer;
};

constexpr double inf_ = std::numeric_limits<double>::infinity();
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// Outcome of each call on one case, against the expected one; "" when it holds.
std::string check_outcome(const std::function<Shared()>& call, const Shared& shape, Outcome expected, double d,
                          bool identical) {
  Shared r;
  try {
    r = call();
  } catch (const Geometry_exception& e) {
    if (expected == beyond_limit && std::string(e.what()) == Internal_utils::far_xy_message) return "";
    return std::string("refused: ") + e.what();
  } catch (const std::invalid_argument& e) {
    if (expected == not_finite && std::string(e.what()) == Internal_utils::non_finite_distance_message) return "";
    if (expected == too_far_around_the_earth && std::string(e.what()) == "Geometry::Geodesic_bufferer::buffer")
      return "";
    return std::string("refused: ") + e.what();
  }
  if (expected == beyond_limit || expected == not_finite || expected == too_far_around_the_earth) return "answered";
  if (expected == empty) return r->is_empty() ? "" : "not empty";
  if (r->is_empty()) return "empty";
  if (expected == same && identical) return r == shape ? "" : "another object";
  Envelope_2D box, result;
  shape->query_envelope(box);
  r->query_envelope(result);
  // A round join's chords lie outside the circle, by up to 1/cos(0.5°). The
  // offset takes a corner whose two offsets lie within 1e-12 of its
  // coordinates for a straight vertex (an inflection), so it resolves no
  // finer.
  const double moved = expected == same ? 0 : expected == grown ? std::fabs(d) : -std::fabs(d);
  const double slack = 1e-4 * std::fabs(moved) + Internal_utils::calculate_tolerance_from_geometry(nullptr, box, true) +
                       (identical ? 0 : 1e-12 * (std::fabs(box.xmax) + std::fabs(box.ymax)));
  const double expected_bounds[] = {box.xmin - moved, box.ymin - moved, box.xmax + moved, box.ymax + moved};
  const double bounds[] = {result.xmin, result.ymin, result.xmax, result.ymax};
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(bounds[i] - expected_bounds[i]) <= slack))
      return "bound " + std::to_string(i) + " at " + number(bounds[i]) + ", not " + number(expected_bounds[i]);
  return "";
}

TEST(Operators_by_a_distance, edges_of_the_distance_and_of_the_coordinate_limit) {
  const double p440 = 0x1p440, p460 = 0x1p460, p505 = 0x1p505;
  const Envelope_2D squares[] = {Envelope_2D(0, 0, 10, 10), Envelope_2D(1e6, 1e6, 2e6, 2e6),
                                 Envelope_2D(0x1p509, 0x1p509, 0x1p510, 0x1p510)};
  // Within the tolerance (about 4e-12, 5e-7 and 9e140) an area is itself;
  // 2^440 is lost in the coordinates near 2^510, 2^460 is not. Inwards by
  // half the width or more, nothing is left. The geodesic buffer gives the
  // shape back for distances within its convergence offset and refuses
  // those beyond a turn around the earth.
  const Moved_by_a_distance_case cases[] = {
      {0, 1e-15, same, shrunk, same},
      {0, -1e-15, same, grown, same},
      {0, 1e-13, same, shrunk, same},
      {0, -1e-13, same, grown, same},
      {0, 1e-12, same, shrunk, same},
      {0, -1e-12, same, grown, same},
      {0, 1e-11, grown, shrunk, same},
      {0, -1e-11, shrunk, grown, same},
      {0, 1e200, beyond_limit, empty, too_far_around_the_earth},
      {0, -1e200, empty, beyond_limit, too_far_around_the_earth},
      {0, p440, grown, empty, too_far_around_the_earth},
      {0, -p440, empty, grown, too_far_around_the_earth},
      {0, p460, grown, empty, too_far_around_the_earth},
      {0, -p460, empty, grown, too_far_around_the_earth},
      {0, inf_, not_finite, not_finite, not_finite},
      {0, -inf_, not_finite, not_finite, not_finite},
      {0, nan_, not_finite, not_finite, not_finite},
      {1, 1e-15, same, shrunk, same},
      {1, -1e-15, same, grown, same},
      {1, 1e-12, same, shrunk, same},
      {1, -1e-12, same, grown, same},
      {1, 1e-11, same, shrunk, same},
      {1, -1e-11, same, grown, same},
      {1, 1e200, beyond_limit, empty, too_far_around_the_earth},
      {1, -1e200, empty, beyond_limit, too_far_around_the_earth},
      {1, p440, grown, empty, too_far_around_the_earth},
      {1, -p460, empty, grown, too_far_around_the_earth},
      {1, inf_, not_finite, not_finite, not_finite},
      {1, nan_, not_finite, not_finite, not_finite},
      {2, 1e-15, same, shrunk, same},
      {2, -1e-12, same, grown, same},
      {2, -1e-11, same, grown, same},
      {2, 1e200, beyond_limit, empty, too_far_around_the_earth},
      {2, -1e200, empty, beyond_limit, too_far_around_the_earth},
      {2, p440, same, shrunk, too_far_around_the_earth},
      {2, -p440, same, grown, too_far_around_the_earth},
      {2, p460, beyond_limit, shrunk, too_far_around_the_earth},
      {2, -p460, same, beyond_limit, too_far_around_the_earth},
      {2, p505, beyond_limit, shrunk, too_far_around_the_earth},
      {2, -p505, shrunk, beyond_limit, too_far_around_the_earth},
      {2, inf_, not_finite, not_finite, not_finite},
      {2, -inf_, not_finite, not_finite, not_finite},
      {2, nan_, not_finite, not_finite, not_finite},
  };
  const auto web_mercator = Spatial_reference::create(3857);
  for (const auto& c : cases) {
    const auto square = std::make_shared<Polygon>();
    square->add_envelope(squares[c.shape], false);
    const Shared shape = square;
    SCOPED_TRACE("square " + std::to_string(c.shape) + " by " + number(c.distance));
    EXPECT_EQ("", check_outcome([&] { return Operator_buffer::local()->execute(shape, nullptr, c.distance, nullptr); },
                                shape, c.buffer, c.distance, true))
        << "buffer";
    for (const auto join : {Operator_offset::join_round, Operator_offset::join_bevel, Operator_offset::join_miter,
                            Operator_offset::join_square})
      EXPECT_EQ("",
                check_outcome(
                    [&] { return Operator_offset::local()->execute(shape, nullptr, c.distance, join, 2, 0, nullptr); },
                    shape, c.offset, c.distance, false))
          << "offset, join " << join;
    EXPECT_EQ("", check_outcome(
                      [&] {
                        return Operator_geodesic_buffer::local()->execute(shape, web_mercator, Geodetic_curve::geodesic,
                                                                          c.distance, nan_, false, nullptr);
                      },
                      shape, c.geodesic_buffer, c.distance, true))
        << "geodesic buffer";
  }
}

// The offset's reach: paths move by |d| either way, areas only where rings
// grow, so a polygon with a hole reaches out for a positive distance too,
// and an envelope when mitred.
TEST(Operators_by_a_distance, offset_reach_grows_where_rings_grow) {
  const double far = 0x1p510 - 0x1p500, d = 0x1p505;
  const auto offset = [&](const Shared& g, double distance, Operator_offset::Join_type join) {
    return Operator_offset::local()->execute(g, nullptr, distance, join, 2, 0, nullptr);
  };
  auto holed = std::make_shared<Polygon>();
  holed->add_envelope(Envelope_2D(0, 0, far, far), false);
  holed->add_envelope(Envelope_2D(far / 4, far / 4, far / 2, far / 2), true);
  auto solid = std::make_shared<Polygon>();
  solid->add_envelope(Envelope_2D(0, 0, far, far), false);
  const Shared box = std::make_shared<Envelope>(0, 0, far, far);
  EXPECT_FALSE(offset(solid, d, Operator_offset::join_round)->is_empty()) << "a polygon without holes only shrinks";
  EXPECT_FALSE(offset(box, d, Operator_offset::join_round)->is_empty()) << "an envelope as a polygon shrinks";
  for (const auto& refused : {std::function<Shared()>([&] { return offset(holed, d, Operator_offset::join_round); }),
                              std::function<Shared()>([&] { return offset(box, d, Operator_offset::join_miter); })}) {
    try {
      refused();
      ADD_FAILURE() << "answered";
    } catch (const Geometry_exception& e) {
      EXPECT_STREQ(Internal_utils::far_xy_message, e.what());
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
