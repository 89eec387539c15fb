#include "tests/routing/route_test_stops.h"

#include <memory>
#include <vector>

#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Route_test {

using Ruvalo::Curb_approach;
using Ruvalo::Stop;
using View = Geodatabase::Transportation_network_view;
namespace gen = Network_index_gen;

Stop make_stop(std::int32_t source, std::int64_t object_id, double position, bool right, Curb_approach approach) {
  Stop stop("stop", std::make_shared<Geometry::Point>(0.0, 0.0));
  stop.network_location = Ruvalo::Network_location{source, object_id, position, right};
  stop.status = Ruvalo::Location_status::located;
  stop.curb_approach = approach;
  stop.assigned_curb_approach = approach;
  return stop;
}

Stop random_edge_stop(const View& view, const gen::Model& model, std::mt19937& rng) {
  for (;;) {
    const gen::Chain& c = model.chains[rng() % model.chains.size()];
    if (c.source != streets_source) continue;
    std::vector<double> at = {0.0};
    for (float p : c.positions) at.push_back(p);
    at.push_back(1.0);
    const std::size_t k = rng() % c.base.size();
    if (c.base[k] == 0) continue;
    const double u = 0.15 + 0.7 * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    const double position = at[k] + (at[k + 1] - at[k]) * u;
    if (view.get_edges_for_source_object(View::Source_object_position{{c.source, c.object_id}, position}, false)
            .size() != 2) {
      continue;
    }
    return make_stop(c.source, c.object_id, position, rng() % 2 == 0, static_cast<Curb_approach>(rng() % 4));
  }
}

Stop random_junction_stop(const gen::Model& model, std::mt19937& rng) {
  for (;;) {
    const gen::Junction& j = model.junctions[rng() % model.junctions.size()];
    if (j.source == crossings_source) return make_stop(j.source, j.object_id, 0.0, true, Curb_approach::either_side);
  }
}

}  // namespace Route_test
}  // namespace Kaldo_pelltide
