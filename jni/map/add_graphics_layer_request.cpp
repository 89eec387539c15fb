/*
 * Carries a request for a graphics layer from native code to a Java object, and keeps the handles
 * through which Java refers to the callback. The factory creates a callback and binds the Java
 * method; only a bound one is returned. It can then be stored in a registry record, looked up by
 * handle and released. Each request attaches the current thread before it calls Java.
 */
#include "jni/map/add_graphics_layer_request.h"

#include <utility>

#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/java_vm.h"
#include "jni/bridge/jni_callback.h"
#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Gives the protected style of call a typed front: the arguments must match the signature bound in
// initialize, a string and an int.
class JNI_add_graphics_layer_request_callback::Java_method_ final : public JNI_callback {
 public:
  void call(jstring name, jint index) const { call_void_method_(name, index); }
};

JNI_add_graphics_layer_request_callback::JNI_add_graphics_layer_request_callback()
    : java_(std::make_unique<Java_method_>()) {}

// Out of line: Java_method_ is complete only here.
JNI_add_graphics_layer_request_callback::~JNI_add_graphics_layer_request_callback() = default;

bool JNI_add_graphics_layer_request_callback::initialize(jobject java_group) {
  return java_->initialize(java_group, "graphicsLayerAddRequest", "(Ljava/lang/String;I)V");
}

void JNI_add_graphics_layer_request_callback::graphics_layer_add_request(const std::string& layer_name, int index,
                                                                         std::string) {
  // An unbound callback ignores the request.
  if (!java_ || !java_->is_bound()) return;
  JNIEnv* env = attach_current_thread();
  if (env == nullptr) return;
  // Frees the local reference on return; a natively attached thread has no Java frame to do it.
  Local_ref<jstring> name(env, layer_name.empty() ? nullptr : string_to_jstring(env, layer_name));
  java_->call(name.get(), static_cast<jint>(index));
}

std::shared_ptr<JNI_add_graphics_layer_request_callback> make_add_graphics_layer_request_callback(jobject java_group) {
  auto callback = std::make_shared<JNI_add_graphics_layer_request_callback>();
  if (!callback->initialize(java_group)) return nullptr;
  return callback;
}

namespace {

Handle_registry<Add_graphics_layer_request_handle>& add_graphics_layer_request_handles_() {
  // Never deleted, so the registry stays usable during static destruction at exit.
  static auto* const registry = new Handle_registry<Add_graphics_layer_request_handle>("Invalid callback handle.");
  return *registry;
}

}  // namespace

std::shared_ptr<JNI_add_graphics_layer_request_callback> add_graphics_layer_request_from_handle(jlong handle) {
  return add_graphics_layer_request_handles_().read(
      handle, std::shared_ptr<JNI_add_graphics_layer_request_callback>(),
      [](const Add_graphics_layer_request_handle& record) { return record.callback; });
}

jlong make_add_graphics_layer_request_handle(std::shared_ptr<JNI_add_graphics_layer_request_callback> callback) {
  auto record = std::make_unique<Add_graphics_layer_request_handle>();
  record->callback = std::move(callback);
  return add_graphics_layer_request_handles_().add(std::move(record));
}

// Drops the record's share only; the callback lives on while others hold it.
void release_add_graphics_layer_request_handle(jlong handle) { add_graphics_layer_request_handles_().take(handle); }

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
