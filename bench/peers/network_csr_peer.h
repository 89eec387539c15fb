// The peer graph of the routing benchmarks: a generated network (tests/
// geodatabase/data_gen/) as Boost Graph's compressed_sparse_row_graph over
// its junctions, one arc per adjacency in the order of the junction's
// records, weighted by the edge's minutes plus the minutes of the junction it
// reaches (or the edge's alone). With turns costing nothing and U-turns
// allowed everywhere, its paths are those of the engine's searches.
#pragma once

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/geodatabase/data_gen/network_generator.h"

namespace Kaldo_pelltide {
namespace Bench {

struct Network_arc_cost {
  double minutes = 0;
};
using Network_csr_graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Network_arc_cost>;

inline Network_csr_graph make_network_csr_graph(const Network_index_gen::Model& m, bool with_junctions = true) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
  std::vector<Network_arc_cost> costs;
  const Network_index_gen::Row& edge_minutes_along = m.edge_rows[0];
  const Network_index_gen::Row& edge_minutes_against = m.edge_rows[1];
  const Network_index_gen::Row& junction_minutes = m.junction_rows[0];
  for (std::size_t j = 0; j < m.junctions.size(); ++j) {
    for (const Network_index_gen::Adjacency& a : m.junctions[j].adjacencies) {
      const std::size_t e = static_cast<std::size_t>(a.edge - 1);
      const double edge = a.orientation ? edge_minutes_along.values[e] : edge_minutes_against.values[e];
      arcs.emplace_back(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(a.junction - 1));
      costs.push_back({with_junctions ? edge + junction_minutes.values[static_cast<std::size_t>(a.junction - 1)] : edge});
    }
  }
  return Network_csr_graph(boost::edges_are_sorted, arcs.begin(), arcs.end(), costs.begin(), m.junctions.size());
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
