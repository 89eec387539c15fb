// Stops on a generated test network (tests/routing/route_test_network.h):
// made at a given place, or drawn at random on street features and crossing
// junctions. Plain values; the model and view are borrowed for the call.
#pragma once

#include <cstdint>
#include <random>

#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"
#include "tests/geodatabase/data_gen/network_generator.h"

namespace Kaldo_pelltide {
namespace Route_test {

// The generated network's sources: street polylines and crossing points.
constexpr int streets_source = 0, crossings_source = 2;

/// A located stop whose requested and assigned curb approaches are both
/// `approach`.
Ruvalo::Stop make_stop(std::int32_t source, std::int64_t object_id, double position, bool right,
                       Ruvalo::Curb_approach approach);

/// A stop on a street feature, away from the junctions inside it (where a
/// position lies under four edges) and off the segments the network lacks;
/// random side and curb approach.
Ruvalo::Stop random_edge_stop(const Geodatabase::Transportation_network_view& view,
                              const Network_index_gen::Model& model, std::mt19937& rng);

/// A stop on a crossing junction, either side.
Ruvalo::Stop random_junction_stop(const Network_index_gen::Model& model, std::mt19937& rng);

}  // namespace Route_test
}  // namespace Kaldo_pelltide
