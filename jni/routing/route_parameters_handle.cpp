// The route parameters handle registry.
#include "jni/routing/route_parameters_handle.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

Handle_registry<Route_parameters_handle>& route_parameters_handles() {
  static auto* registry = new Handle_registry<Route_parameters_handle>("Invalid route parameters handle.");
  return *registry;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
