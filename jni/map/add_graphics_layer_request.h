// JNI_add_graphics_layer_request_callback: how a message processor asks the
// Java group layer object to add a graphics layer of a name
// ("graphicsLayerAddRequest", "(Ljava/lang/String;I)V") before it looks the
// layer up, and the handle record the Java side holds for it.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "military/processing/message_processor.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

class JNI_callback;

class JNI_add_graphics_layer_request_callback final
    : public Map_renderer::Message_processor::Add_graphics_layer_request_callback {
 public:
  JNI_add_graphics_layer_request_callback();
  ~JNI_add_graphics_layer_request_callback() override;
  JNI_add_graphics_layer_request_callback(const JNI_add_graphics_layer_request_callback&) = delete;
  JNI_add_graphics_layer_request_callback& operator=(const JNI_add_graphics_layer_request_callback&) = delete;

  /// Binds the Java object's graphicsLayerAddRequest; false when it has none.
  bool initialize(jobject java_group);
  /// Calls graphicsLayerAddRequest(name or null for "", index) on the
  /// calling thread (attached first); the renderer JSON is the Java side's
  /// own business and not passed. Throws the C string "JNI environment has
  /// not been set!" before the library is loaded.
  void graphics_layer_add_request(const std::string& layer_name, int index, std::string renderer_json) override;

 private:
  class Java_method_;
  std::unique_ptr<Java_method_> java_;
};

/// The callback bound to the Java object; null when the bind fails.
std::shared_ptr<JNI_add_graphics_layer_request_callback> make_add_graphics_layer_request_callback(jobject java_group);

/// The record behind a Java add-graphics-layer callback handle.
struct Add_graphics_layer_request_handle {
  std::shared_ptr<JNI_add_graphics_layer_request_callback> callback;
};

/// The callback of a live handle; null for 0. Throws std::invalid_argument
/// "Invalid callback handle." for any other.
std::shared_ptr<JNI_add_graphics_layer_request_callback> add_graphics_layer_request_from_handle(jlong handle);
jlong make_add_graphics_layer_request_handle(std::shared_ptr<JNI_add_graphics_layer_request_callback> callback);
void release_add_graphics_layer_request_handle(jlong handle);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
