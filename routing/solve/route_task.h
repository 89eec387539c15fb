// Ruvalo::Route_task: the facade of route solving over one open network
// dataset, shared with the caller. It answers the default settings the
// network's definition suggests; the solve steps, the network description
// and the directions resources are members to come. Only reads the network;
// one task may serve several threads for its const members.
#pragma once

#include <memory>

#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Route_task {
 public:
  explicit Route_task(const std::shared_ptr<Geodatabase::Transportation_network>& network_value);
  Route_task(const Route_task&) = delete;
  Route_task& operator=(const Route_task&) = delete;
  ~Route_task();

  /// Settings from the definition: the last default cost attribute as
  /// impedance, the default restrictions, the hierarchy when a default one
  /// exists, the network's spatial reference for inputs and outputs (none
  /// for code 0), the directions time attribute; relocate_stops set.
  Route_settings get_default_settings() const;

  const std::shared_ptr<Geodatabase::Transportation_network> network;

 private:
  friend struct Route_task_test_access;
  /// A stop's solve outputs back to their defaults (sequence -1).
  static void clear_stop_output_properties_(Stop& stop);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
