/*
 * Compares the pairs of meeting envelopes that an Envelope_2D_intersector_impl reports with those
 * of a plain double loop. The intersector works on one set against itself or on a red set against
 * a blue one, and in both modes the envelopes go in between a start and an end call before next()
 * walks the pairs. Handles are the positions in which envelopes were added, so they compare
 * directly with the loop indices. Several tests keep one object through many builds, because a
 * colour that is not rebuilt must stay valid.
 */
#include "geometry/index/envelope_2d_intersector_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Pairs = std::multiset<std::pair<int, int>>;
using Envelopes = std::vector<Envelope_2D>;

// Inflating one envelope by the whole tolerance is the same as giving each of the two half of it.
// Bounds that just touch count as meeting.
bool meet(const Envelope_2D& a, const Envelope_2D& b, double tolerance) {
  return a.get_inflated(tolerance, tolerance).is_intersecting(b);
}

// Pairs as (smaller, larger) in single-set mode, (red, blue) otherwise.
Pairs envelope_2d_intersector_impl_drain(Envelope_2D_intersector_impl& x, bool single) {
  // A multiset keeps repeats, so a pair reported twice fails the comparison instead of vanishing.
  Pairs out;
  while (x.next()) {
    const int a = x.get_handle_a(), b = x.get_handle_b();
    out.insert(single ? std::make_pair(std::min(a, b), std::max(a, b)) : std::make_pair(a, b));
  }
  // An exhausted intersector stays exhausted, and its handle goes back to -1.
  EXPECT_FALSE(x.next());
  EXPECT_EQ(x.get_handle_a(), -1);
  return out;
}

// Starting j at i + 1 gives each pair once, smaller index first, the form the drain produces in
// single-set mode.
Pairs brute_single(const Envelopes& e, double tolerance) {
  Pairs out;
  for (int i = 0; i < int(e.size()); ++i)
    for (int j = i + 1; j < int(e.size()); ++j)
      if (meet(e[i], e[j], tolerance)) out.emplace(i, j);
  return out;
}

Pairs brute_red_blue(const Envelopes& red, const Envelopes& blue, double tolerance) {
  Pairs out;
  for (int i = 0; i < int(red.size()); ++i)
    for (int j = 0; j < int(blue.size()); ++j)
      if (meet(red[i], blue[j], tolerance)) out.emplace(i, j);
  return out;
}

Pairs run_single(Envelope_2D_intersector_impl& x, const Envelopes& e, double tolerance) {
  // The tolerance is set before construction starts and stays in force for later builds on the
  // same object.
  x.set_tolerance(tolerance);
  x.start_construction();
  for (const Envelope_2D& env : e) x.add_envelope(env);
  x.end_construction();
  return envelope_2d_intersector_impl_drain(x, true);
}

// Replaces one colour and leaves the other as it was. The tolerance is not touched either, so a
// caller sets it beforehand.
void build(Envelope_2D_intersector_impl& x, bool red, const Envelopes& e) {
  if (red) {
    x.start_red_construction();
    for (const Envelope_2D& env : e) x.add_red_envelope(env);
    x.end_red_construction();
  } else {
    x.start_blue_construction();
    for (const Envelope_2D& env : e) x.add_blue_envelope(env);
    x.end_blue_construction();
  }
}

// Envelopes on a coarse grid, so that many bounds coincide exactly.
Envelopes random_envelopes(std::mt19937& rng, int n, bool grid) {
  std::uniform_real_distribution<double> pos(0.0, 100.0), size(0.0, 6.0);
  std::uniform_int_distribution<int> cell(0, 30), span(0, 3);
  Envelopes out;
  for (int i = 0; i < n; ++i) {
    if (grid) {
      // Whole numbers from 0 to 30 with spans of 0 to 3 make equal bounds frequent and exact, and
      // a span of 0 gives an envelope with no width or height.
      const double x = cell(rng), y = cell(rng);
      out.emplace_back(x, y, x + span(rng), y + span(rng));
    } else {
      const double x = pos(rng), y = pos(rng);
      out.emplace_back(x, y, x + size(rng), y + size(rng));
    }
  }
  return out;
}

TEST(Envelope_2D_intersector_impl, single_set_matches_brute_force) {
  std::mt19937 rng(11);
  // One object serves all the runs, so anything left over from a larger set would show up in the
  // next smaller one.
  Envelope_2D_intersector_impl x;
  for (int n : {0, 1, 2, 9, 10, 11, 300}) {
    for (bool grid : {true, false}) {
      for (double tolerance : {0.0, 0.5, 1.0}) {
        const Envelopes e = random_envelopes(rng, n, grid);
        EXPECT_EQ(run_single(x, e, tolerance), brute_single(e, tolerance))
            << "n " << n << " grid " << grid << " tolerance " << tolerance;
      }
    }
  }
}

TEST(Envelope_2D_intersector_impl, red_blue_matches_brute_force_and_rebuilds_one_colour) {
  std::mt19937 rng(5);
  // The sizes are lopsided in both directions as well as equal, so that neither colour is always
  // the larger.
  const std::vector<std::pair<int, int>> sizes = {{100, 5}, {5, 100}, {10, 10}, {200, 150}, {9, 9}, {40, 400}};
  for (bool grid : {true, false}) {
    for (const auto& [r, b] : sizes) {
      for (double tolerance : {0.0, 1.0}) {
        Envelope_2D_intersector_impl x;
        x.set_tolerance(tolerance);
        const Envelopes red = random_envelopes(rng, r, grid);
        Envelopes blue = random_envelopes(rng, b, grid);
        build(x, true, red);
        build(x, false, blue);
        EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(red, blue, tolerance))
            << r << " x " << b;

        // Three more envelopes than before: with b = 5 the new handles run to 7, so results still
        // tied to the old blue set cannot match. Red is not built again.
        blue = random_envelopes(rng, b + 3, grid);
        build(x, false, blue);
        EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(red, blue, tolerance))
            << "new blue " << r << " x " << b;

        // Now red changes while the second blue set stays, the mirror image of the step before.
        const Envelopes red2 = random_envelopes(rng, r, grid);
        build(x, true, red2);
        EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(red2, blue, tolerance))
            << "new red " << r << " x " << b;
      }
    }
  }
}

TEST(Envelope_2D_intersector_impl, mode_switches_keep_answers_right) {
  std::mt19937 rng(3);
  Envelope_2D_intersector_impl x;
  const Envelopes single = random_envelopes(rng, 50, true);
  // This leaves the 50 envelopes in the object, and the next step uses them as red.
  EXPECT_EQ(run_single(x, single, 0.0), brute_single(single, 0.0));
  // The red store held the single set; only blue is built now.
  const Envelopes blue = random_envelopes(rng, 60, true);
  build(x, false, blue);
  EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(single, blue, 0.0));
  // Brute force in between, then a sweep relying on the other colour.
  const Envelopes small = random_envelopes(rng, 4, true);
  // Only four red envelopes now face the 60 blue ones, which were built two steps earlier and must
  // survive this round for the next one too.
  build(x, true, small);
  EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(small, blue, 0.0));
  const Envelopes red = random_envelopes(rng, 70, true);
  build(x, true, red);
  EXPECT_EQ(envelope_2d_intersector_impl_drain(x, false), brute_red_blue(red, blue, 0.0));
  // Back to a single set on the same object: the blue envelopes still stored must not appear in
  // the pairs.
  EXPECT_EQ(run_single(x, red, 0.0), brute_single(red, 0.0));
}

TEST(Envelope_2D_intersector_impl, tolerance_widens_by_half_on_each_envelope_in_y) {
  struct Case {
    Envelope_2D a, b;
    double tolerance;
    bool paired;
  };
  // In the first case a ends at y 0 and b starts at y 1, so with tolerance 1 each grows by 0.5 and
  // they touch at 0.5. In the second the gap is 1.5, and a ends at 0.5 while b starts at 1.
  const std::vector<Case> cases = {
      {{0, -1, 2, 0}, {1, 1, 3, 2}, 1.0, true},    {{0, -1, 2, 0}, {1, 1.5, 3, 2}, 1.0, false},
      {{0, 0, 1, 1}, {1, 0, 2, 1}, 0.0, true},    // shared edge
      {{0, 0, 1, 1}, {1.5, 0, 2, 1}, 0.5, true},  // x gap equal to the tolerance
      {{0, 0, 1, 1}, {1.5, 0, 2, 1}, 0.25, false},
  };
  for (const Case& c : cases) {
    // Padded with far-away envelopes to 12, so that the sweep runs too.
    for (int pad : {0, 10}) {
      Envelopes e = {c.a, c.b};
      // The padding boxes are 1 wide and 9 apart, beyond every tolerance used here, so they add no
      // pairs and the expected total holds with or without them.
      for (int k = 0; k < pad; ++k) e.emplace_back(100.0 + 10 * k, 100, 101.0 + 10 * k, 101);
      Envelope_2D_intersector_impl x;
      const Pairs pairs = run_single(x, e, c.tolerance);
      EXPECT_EQ(pairs.count({0, 1}) == 1, c.paired) << c.a << " " << c.b << " pad " << pad;
      EXPECT_EQ(pairs.size(), c.paired ? 1u : 0u);
    }
  }
}

TEST(Envelope_2D_intersector_impl, identical_and_empty_envelopes) {
  for (int n : {3, 12}) {
    // With all bounds equal, the order among them is pure tie-breaking, and still no pair may be
    // lost or doubled.
    Envelopes e(n, Envelope_2D(0, 0, 1, 1));
    e.push_back(Envelope_2D());  // empty: meets nothing
    Envelope_2D_intersector_impl x;
    const Pairs pairs = run_single(x, e, 0.0);
    EXPECT_EQ(pairs, brute_single(e, 0.0));
    // Twelve copies give 12 * 11 / 2 = 66 pairs; the empty envelope has handle n and adds none.
    EXPECT_EQ(int(pairs.size()), n * (n - 1) / 2);
    for (const auto& p : pairs) EXPECT_NE(p.first, p.second);
  }
}

TEST(Envelope_2D_intersector_impl, empty_stores_and_wrong_calls) {
  Envelope_2D_intersector_impl x;
  // next() may be called before anything has been built and simply finds nothing.
  EXPECT_FALSE(x.next());
  EXPECT_TRUE(run_single(x, {}, 0.0).empty());
  // One colour without envelopes is a valid state: no pairs, no exception.
  build(x, true, {Envelope_2D(0, 0, 1, 1)});
  build(x, false, {});
  EXPECT_FALSE(x.next());

  // While red is under construction, only red calls are accepted; adding to or ending another kind
  // throws.
  x.start_red_construction();
  EXPECT_THROW(x.add_blue_envelope(Envelope_2D(0, 0, 1, 1)), std::runtime_error);
  EXPECT_THROW(x.end_blue_construction(), std::runtime_error);
  EXPECT_THROW(x.add_envelope(Envelope_2D(0, 0, 1, 1)), std::runtime_error);
  // Starting another construction is allowed at any point here, even after the rejected calls, and
  // from then on the red calls are the wrong ones.
  x.start_blue_construction();  // abandons the red construction
  EXPECT_THROW(x.add_red_envelope(Envelope_2D(0, 0, 1, 1)), std::runtime_error);
  EXPECT_THROW(x.end_construction(), std::runtime_error);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
