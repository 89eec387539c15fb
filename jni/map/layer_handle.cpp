// The layer handle registry and the status callback factory.
#include "jni/map/layer_handle.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Never destroyed, as the map handles' registry.
Handle_registry<Layer_handle>& layer_handles() {
  static auto* registry = new Handle_registry<Layer_handle>("Invalid layer handle.");
  return *registry;
}

jlong make_layer_handle(const std::shared_ptr<Map_renderer::Layer>& layer) {
  auto record = std::make_unique<Layer_handle>();
  record->layer = layer;
  return layer_handles().add(std::move(record));
}

std::shared_ptr<Map_renderer::Layer> layer_from_handle(jlong handle) {
  return layer_handles().read(handle, std::shared_ptr<Map_renderer::Layer>(),
                              [](const Layer_handle& record) { return record.layer; });
}

std::shared_ptr<Layer_spatial_reference_status_callback> make_status_callback(jobject java_layer) {
  auto callback = std::make_shared<Layer_spatial_reference_status_callback>();
  if (!callback->initialize(java_layer, "updateSpatialReferenceStatus", "(I)V")) return nullptr;
  return callback;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
