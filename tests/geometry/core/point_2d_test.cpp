#include "geometry/core/point_2d.h"
#include "geometry/core/xy_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

const double point_2d_nan_value = std::numeric_limits<double>::quiet_NaN();

TEST(Point_2D, norm_by_order) {
  struct Case {
    Point_2D p;
    int order;
    double expected;
  };
  for (const Case& c :
       {Case{{3, -4}, 0, 4}, Case{{3, -4}, 1, 7}, Case{{3, -4}, 2, 5}, Case{{-1, 0}, 3, 1}, Case{{-4, 4}, 0, 4}}) {
    EXPECT_DOUBLE_EQ(c.p.norm(c.order), c.expected) << c.order;
  }
  EXPECT_TRUE(std::isnan(Point_2D(3, -4).norm(-1)));
  EXPECT_TRUE(std::isnan(Point_2D(point_2d_nan_value, 1).norm(2)));
}

TEST(Point_2D, nan_marker) {
  Point_2D p(1, 2);
  EXPECT_FALSE(p.is_NAN());
  p.set_NAN();
  EXPECT_TRUE(p.is_NAN());
  std::uint64_t bits;
  std::memcpy(&bits, &p.x, sizeof bits);
  EXPECT_EQ(bits, 0x7FF8000000000000u);
  EXPECT_TRUE(Point_2D(0, -point_2d_nan_value).is_NAN());
}

TEST(Point_2D, quarters_and_vector_order) {
  struct Case {
    Point_2D v;
    int quarter;
  };
  for (const Case& c : {Case{{1, 0}, 1}, Case{{1, 1}, 1}, Case{{0, 1}, 2}, Case{{-1, 1}, 2}, Case{{-1, 0}, 3},
                        Case{{-1, -1}, 3}, Case{{0, -1}, 4}, Case{{1, -1}, 4}, Case{{0, 0}, 4}}) {
    EXPECT_EQ(c.v.get_quarter(), c.quarter) << c.v;
  }
  EXPECT_EQ(Point_2D::compare_vectors({1, 0}, {0, 1}), -1);
  EXPECT_EQ(Point_2D::compare_vectors({0, 1}, {1, 0}), 1);
  EXPECT_EQ(Point_2D::compare_vectors({1, 1}, {1, 2}), -1);  // same quarter, by cross product
  EXPECT_EQ(Point_2D::compare_vectors({1, 1}, {2, 2}), 0);
}

TEST(Point_2D, offset_normalize_angle) {
  EXPECT_DOUBLE_EQ(Point_2D(0, 1).offset({0, 0}, {1, 0}), -1);
  EXPECT_DOUBLE_EQ(Point_2D(0, -2).offset({0, 0}, {1, 0}), 2);
  EXPECT_DOUBLE_EQ(Point_2D(0, 1).offset({0, 0}, {0, 0}), 1);

  Point_2D v(3, 4);
  v.normalize();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, 0.8);
  v.normalize(Point_2D(0, 0));
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 0);

  EXPECT_DOUBLE_EQ(Point_2D::calculate_angle({1, 0}, {0, 1}), M_PI / 2);
  EXPECT_DOUBLE_EQ(Point_2D::calculate_angle({1, 0}, {-1, 0}), M_PI);
  EXPECT_DOUBLE_EQ(Point_2D::distance({1, 1}, {4, 5}), 5);

  std::ostringstream text;
  text << Point_2D(1.5, -2);
  EXPECT_EQ(text.str(), "[1.5,-2]");
}

TEST(Point_2D, orientation_of_plain_and_hard_triples) {
  struct Case {
    Point_2D p, q, r;
    int expected;
  };
  for (const Case& c : {
           Case{{0, 0}, {1, 0}, {0, 1}, 1},
           Case{{0, 0}, {1, 0}, {0, -1}, -1},
           Case{{0, 0}, {1, 1}, {2, 2}, 0},
           // Exactly collinear doubles whose floating-point determinant is -1.7e-18.
           Case{{0.1, 0.03}, {0.2, 0.06}, {0.4, 0.12}, 0},
           // The floating-point determinant is exactly 0, the exact one positive.
           Case{{0.1, 0.03}, {0.2, 0.06}, {0.5, 0.15}, 1},
           // Coordinates whose products overflow the filter are still decided.
           Case{{0, 0}, {1e200, 1e200}, {2e200, 2e200}, 0},
           Case{{0, 0}, {1e200, 1e200}, {-1e200, 1e200}, 1},
       }) {
    EXPECT_EQ(Point_2D::orientation_robust(c.p, c.q, c.r), c.expected) << c.p << c.q << c.r;
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Point_2D::orientation_robust({0, 0}, {1, 0}, {point_2d_nan_value, 1}), 0);
  EXPECT_NO_THROW(Point_2D::orientation_robust({0, 0}, {inf, 0}, {inf, inf}));
}

// Coordinates on a grid of 2^-40 with integer steps below 2^49 make every
// difference an exact integer multiple of 2^-40 and every product fit in 128
// bits, so the determinant's sign can be checked with plain integers.
TEST(Point_2D, orientation_matches_integer_arithmetic_near_collinearity) {
  const double unit = std::ldexp(1.0, -40);
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<std::int64_t> coordinate(-(std::int64_t(1) << 48), std::int64_t(1) << 48);
  std::uniform_int_distribution<int> nudge(-2, 2);
  std::uniform_real_distribution<double> along(-2.0, 3.0);
  int decided_exactly_zero = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t px = coordinate(random), py = coordinate(random);
    const std::int64_t qx = coordinate(random), qy = coordinate(random);
    // Every fourth triple is exactly collinear: r = p + k (q - p) for an integer k.
    const bool collinear = i % 4 == 0;
    const double t = collinear ? double(1 - 2 * (i % 3)) : along(random);
    const std::int64_t rx = px + std::int64_t(std::llround(t * double(qx - px))) + (collinear ? 0 : nudge(random));
    const std::int64_t ry = py + std::int64_t(std::llround(t * double(qy - py))) + (collinear ? 0 : nudge(random));
    const __int128 det = __int128(qx - px) * (ry - py) - __int128(qy - py) * (rx - px);
    const int expected = det > 0 ? 1 : det < 0 ? -1 : 0;
    decided_exactly_zero += expected == 0;
    const Point_2D p(px * unit, py * unit), q(qx * unit, qy * unit), r(rx * unit, ry * unit);
    ASSERT_EQ(Point_2D::orientation_robust(p, q, r), expected) << i;
    ASSERT_EQ(orientation_robust_mp_(p, q, r), expected) << i;
  }
  EXPECT_GE(decided_exactly_zero, 5000);
}

// Open tables pick slots by the hash's low bits. Round coordinates have
// all-zero low mantissa bits: a hash whose low bits hang on those alone
// sends a whole lattice to a few slots.
TEST(Point_2D, xy_hash_low_bits_spread_round_lattices) {
  struct Case {
    Point_2D origin;
    double step;
  };
  constexpr int side = 64;
  constexpr std::uint64_t mask = (std::uint64_t(1) << 13) - 1;
  for (const Case& c : {Case{{0, 0}, 1}, Case{{0, 0}, 0.25}, Case{{-1e6, 5e5}, 1}, Case{{3, 7}, 1.0 / 1024}}) {
    std::vector<bool> used(size_t(mask) + 1, false);
    int distinct = 0;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const size_t slot = size_t(xy_hash({c.origin.x + i * c.step, c.origin.y + j * c.step}) & mask);
        if (!used[slot]) ++distinct;
        used[slot] = true;
      }
    }
    EXPECT_GT(distinct, side * side / 2) << c.step;
  }
  EXPECT_EQ(xy_hash({-0.0, 2}), xy_hash({0.0, 2}));
  EXPECT_EQ(xy_hash({2, -0.0}), xy_hash({2, 0.0}));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
