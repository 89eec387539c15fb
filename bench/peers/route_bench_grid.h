// The generated grid network the route benchmarks search: one storage form
// and turns that cost nothing, so that a peer's plain graph of edge and
// junction minutes is the same graph. The options are values; any thread.
#pragma once

#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Bench {

/// The side of the square grid of about 10^6 edges (2 x 708 x 707).
constexpr int s_route_bench_grid_side = 708;

/// The options of a grid `columns` by `rows` (by default the 10^6-edge one)
/// with one storage form and no turn costs; the rest as the test networks'.
inline Route_test::Network_options route_bench_grid_options(int columns = s_route_bench_grid_side,
                                                            int rows = s_route_bench_grid_side) {
  Route_test::Network_options o;
  o.columns = columns;
  o.rows = rows;
  o.every_storage_form = false;
  o.turn_costs = false;
  return o;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
