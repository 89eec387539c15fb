// What the graphics-layer natives share: the layer of a handle as a
// graphics container, the guard of a native on it, and the Swallow form of
// an engine call. Any thread; each native holds its own reference to the
// layer while it runs.
#pragma once

#include <jni.h>

#include <memory>
#include <utility>

#include "common/exception.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/graphics/graphics_container.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// The engine call of a Swallow native: an engine exception it throws is
/// dropped and `dropped` returned; everything else passes to the guard.
template <class Result, class Call>
Result swallowing(Result dropped, Call&& call) {
  try {
    return call();
  } catch (const std::shared_ptr<Common::Exception>&) {
    return dropped;
  }
}

constexpr const char* graphics_container_wrong_kind = "The layer handle is not a graphics layer.";

/// The graphics container of a live handle; null for 0.
inline std::shared_ptr<Map_renderer::Graphics_container> graphics_container_of(jlong handle) {
  return layer_of_kind<Map_renderer::Graphics_container>(handle, graphics_container_wrong_kind);
}

/// A native on the container of a live handle under the standard
/// translation: `none` for handle 0 and after a failure.
template <class Result, class Body>
Result with_graphics_container(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return with_layer_of_kind<Map_renderer::Graphics_container>(env, handle, graphics_container_wrong_kind, none,
                                                              std::forward<Body>(body));
}

template <class Body>
void with_graphics_container_void(JNIEnv* env, jlong handle, Body&& body) {
  with_graphics_container(env, handle, 0, [&](Map_renderer::Graphics_container& container) {
    body(container);
    return 0;
  });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
