#pragma once
// One check for every projection compared with the peer's implementation:
// a registry vector's forward routine on a set of points against the
// peer's forward on the same definition, and the vector's inverse back to
// the input. Test-only.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Method_test {

using Test_support::Peer_projection;

struct Oracle_expectation {
  double metres = 1e-6;      // forward against the peer
  double degrees = 1e-9;     // forward then inverse against the input
  double false_easting = 0;  // what the peer's definition adds
  double false_northing = 0;
  double x_relative = 0;  // x may differ by this part of |x| more, where the formulas' constants differ
};

// Points of a grid (degrees) within max_distance degrees of arc of the
// centre (lon0, lat0); all of them when max_distance is 180 or more.
inline std::vector<double> grid_near(double lon0, double lat0, double max_distance, double step = 5.0) {
  std::vector<double> pairs;
  for (double lat = -89.0; lat <= 89.0; lat += step)
    for (double lon = lon0 - 179.0; lon <= lon0 + 179.0; lon += step) {
      const double c = std::sin(lat0 * kDeg) * std::sin(lat * kDeg) +
                       std::cos(lat0 * kDeg) * std::cos(lat * kDeg) * std::cos((lon - lon0) * kDeg);
      if (max_distance < 180.0 && c < std::cos(max_distance * kDeg)) continue;
      pairs.push_back(lon * kDeg);
      pairs.push_back(lat * kDeg);
    }
  return pairs;
}

inline void expect_oracle(const pe_prj_vector_t& vector, double a, double e2, const double parm[16],
                          const std::string& definition, const std::vector<double>& input,
                          const Oracle_expectation& expect = {}) {
  SCOPED_TRACE(definition);
  Routines routines(vector, a, e2, parm);
  Peer_projection oracle(definition);
  ASSERT_TRUE(oracle.valid());
  const int n = static_cast<int>(input.size() / 2);
  std::vector<double> ours = input, theirs = input;
  ASSERT_EQ(routines.forward(&ours), n);
  oracle.forward(&theirs);
  double worst = 0.0;
  size_t worst_at = 0;
  for (size_t i = 0; i < input.size(); i += 2) {
    const double d = std::fmax(std::fabs(ours[i] - (theirs[i] - expect.false_easting)) -
                                   expect.x_relative * std::fabs(theirs[i] - expect.false_easting),
                               std::fabs(ours[i + 1] - (theirs[i + 1] - expect.false_northing)));
    if (!(d <= worst)) {
      worst = std::isnan(d) ? INFINITY : d;
      worst_at = i;
    }
  }
  EXPECT_LE(worst, expect.metres) << "at " << input[worst_at] / kDeg << ", " << input[worst_at + 1] / kDeg;
  // Without loaded constants the routines make their own: the same results.
  std::vector<double> unloaded = input;
  EXPECT_EQ(routines.forward(&unloaded, false), n);
  EXPECT_EQ(unloaded, ours);
  std::vector<double> back = ours;
  ASSERT_EQ(routines.inverse(&back), n);
  worst = 0.0;
  for (size_t i = 0; i < input.size(); i += 2) {
    const double d = std::fmax(std::fabs(pe_delta(back[i] - input[i])), std::fabs(back[i + 1] - input[i + 1]));
    if (!(d <= worst)) {
      worst = std::isnan(d) ? INFINITY : d;
      worst_at = i;
    }
  }
  EXPECT_LE(worst / kDeg, expect.degrees) << "at " << input[worst_at] / kDeg << ", " << input[worst_at + 1] / kDeg;
  EXPECT_EQ(routines.inverse(&ours, false), n);
  EXPECT_EQ(ours, back);
}

}  // namespace Method_test
}  // namespace Projection
}  // namespace Kaldo_pelltide
