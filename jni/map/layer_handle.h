// Layer_handle: the record behind every Java layer handle, the registry of
// the live ones, the concrete layer a native of one kind asks for, and the
// spatial-reference status callback every layer made by the bridge reports
// through. Records are made by the layer-create natives and deleted only by
// LayerCore_nativeRelease; any thread may look handles up.
#pragma once

#include <jni.h>

#include <memory>
#include <stdexcept>

#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/jni_callback.h"
#include "map_renderer/layers/layer.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

struct Layer_handle {
  std::shared_ptr<Map_renderer::Layer> layer;
};

Handle_registry<Layer_handle>& layer_handles();

/// A new live handle holding the layer.
jlong make_layer_handle(const std::shared_ptr<Map_renderer::Layer>& layer);

/// The layer of a live handle; null for 0 (and for a record holding none).
/// Throws std::invalid_argument "Invalid layer handle." for any other.
std::shared_ptr<Map_renderer::Layer> layer_from_handle(jlong handle);

/// The layer of a live handle as the kind a native works on; null for 0.
/// Throws std::invalid_argument `wrong_kind` for a live layer of another
/// kind, and as layer_from_handle.
template <class Kind>
std::shared_ptr<Kind> layer_of_kind(jlong handle, const char* wrong_kind) {
  const auto layer = layer_from_handle(handle);
  if (!layer) return nullptr;
  auto kind = std::dynamic_pointer_cast<Kind>(layer);
  if (!kind) throw std::invalid_argument(wrong_kind);
  return kind;
}

/// Runs body(layer) under the standard translation for the layer of a live
/// handle as the kind a native works on and returns its result; a zero
/// handle gives `none` at once, one of another kind raises `wrong_kind`.
template <class Kind, class Result, class Body>
Result with_layer_of_kind(JNIEnv* env, jlong handle, const char* wrong_kind, Result none, Body&& body) noexcept {
  return guarded(env, none, [&]() -> Result {
    const auto layer = layer_of_kind<Kind>(handle, wrong_kind);
    return layer ? body(*layer) : none;
  });
}

/// Reports a layer's spatial-reference status to its Java layer object
/// ("updateSpatialReferenceStatus", "(I)V") on whatever thread checks it.
class Layer_spatial_reference_status_callback final : public JNI_callback,
                                                      public Map_renderer::Layer::Spatial_reference_status_callback {
 public:
  void spatial_reference_status(int status) override { call_void_method_(static_cast<jint>(status)); }
};

/// The status callback bound to the Java layer object; null when the object
/// lacks updateSpatialReferenceStatus(int).
std::shared_ptr<Layer_spatial_reference_status_callback> make_status_callback(jobject java_layer);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
