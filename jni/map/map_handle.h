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
#include "jni/bridge/java_exceptions.h"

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

/// Runs body(map) under the standard translation for a live map handle and
/// returns its result; a zero handle gives default_result at once.
template <class Result, class Body>
Result with_map(JNIEnv* env, jlong handle, Result default_result, Body&& body) noexcept {
  return guarded(env, default_result, [&]() -> Result {
    const std::shared_ptr<Map_renderer::Map> map = map_from_handle(handle);
    return map ? body(*map) : default_result;
  });
}

/// The same for a native without a result.
template <class Body>
void with_map(JNIEnv* env, jlong handle, Body&& body) noexcept {
  with_map(env, handle, 0, [&](Map_renderer::Map& map) {
    body(map);
    return 0;
  });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
