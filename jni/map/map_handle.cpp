// The map and device handle registries.
#include "jni/map/map_handle.h"

#include "hal/device/device.h"
#include "map_renderer/core/map.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Never destroyed: maps still held at exit must not be torn down by static
// destructors while the VM's threads run.
Handle_registry<Map_handle>& map_handles() {
  static auto* registry = new Handle_registry<Map_handle>("Invalid map handle.");
  return *registry;
}

Handle_registry<Device_handle>& device_handles() {
  static auto* registry = new Handle_registry<Device_handle>("Invalid device handle.");
  return *registry;
}

std::shared_ptr<Map_renderer::Map> map_from_handle(jlong handle) {
  return map_handles().read(handle, std::shared_ptr<Map_renderer::Map>(),
                            [](const Map_handle& record) { return record.map; });
}

std::shared_ptr<HAL::Device> device_from_handle(jlong handle) {
  return device_handles().read(handle, std::shared_ptr<HAL::Device>(),
                               [](const Device_handle& record) { return record.device; });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
