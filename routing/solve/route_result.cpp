/*
 * Gives each new result its own empty polyline, and looks up totals by exact attribute name,
 * throwing for an absent name instead of returning zero.
 */
#include "routing/solve/route_result.h"

#include <stdexcept>

#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Route_result::Route_result() : shape(std::make_shared<Geometry::Polyline>()) {}

double Route_result::get_total_cost(const std::string& attribute) const {
  const auto it = total_costs.find(attribute);
  if (it == total_costs.end()) throw std::runtime_error(attribute + " is an invalid cost attribute name.");
  return it->second;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
