// Ruvalo::Route_task: the facade of route solving over one open network
// dataset, shared with the caller. It answers the default settings the
// network's definition suggests and owns the directions generator, which
// takes the caller's directions resources; the solve steps and the network
// description are members to come. Only reads the network; one task may
// serve several threads for its const members, and the directions mutex
// serialises every use of the generator.
#pragma once

#include <memory>
#include <string>

#include "common/mutex.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Directions_generator;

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

  /// Under the directions mutex, hands the language resources text to the
  /// generator, which keeps it until its next leg; its Ruvalo_exception
  /// (the empty text: "JSON-content is empty.", condition 26) passes
  /// through with the mutex released.
  void set_directions_json_content(const std::string& text);

  const std::shared_ptr<Geodatabase::Transportation_network> network;
  Common::Mutex directions_mutex;
  /// Made with the task, over its network and the empty text.
  const std::unique_ptr<Directions_generator> directions_generator PELLTIDE_PT_GUARDED_BY(directions_mutex);

 private:
  friend struct Route_task_test_access;
  /// A stop's solve outputs back to their defaults (sequence -1).
  static void clear_stop_output_properties_(Stop& stop);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
