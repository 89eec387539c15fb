// The records behind the Java map and device handles of MapSurface, and the
// registries that hold the live ones. Made by nativeMapCreate and
// nativeDeviceCreate; a map record is deleted by nativeMapRelease, a device
// record never. Any thread may look handles up.
#pragma once

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "jni/bridge/handle_registry.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
}
namespace Map_renderer {
class Map;
}

namespace Pelltide_java {

struct Map_handle {
  std::shared_ptr<Map_renderer::Map> map;  // the handle's one reference
  std::atomic<std::int32_t> lock_count{0};  // changed by nativeLock and nativeUnlock only
};

struct Device_handle {
  std::shared_ptr<HAL::Device> device;
  std::int32_t unused = 0;
};

Handle_registry<Map_handle>& map_handles();
Handle_registry<Device_handle>& device_handles();

/// The map of a live map handle; null for 0. Throws std::invalid_argument
/// "Invalid map handle." for any other.
std::shared_ptr<Map_renderer::Map> map_from_handle(jlong handle);
/// The same for device handles ("Invalid device handle.").
std::shared_ptr<HAL::Device> device_from_handle(jlong handle);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
