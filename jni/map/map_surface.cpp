// The natives of com.kaldo.android.map.MapSurface that make, drive and end
// the map (create, device, size, render, pulse, pause, resume, release, the
// lock counter, redraw and gesture flags, the layer list), and the two
// callbacks through which the map calls the Java surface. Device creation,
// render, pause and resume run on the Java GL thread with a current GLES2
// context; the others on any Java thread.
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/process_settings.h"
#include "hal/device/device.h"
#include "hal/resources/frame_buffer.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/jni_callback.h"
#include "jni/map/layer_handle.h"
#include "jni/map/map_handle.h"
#include "map_renderer/core/map.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Calls "requestRender" "(Z)V" with whether the map animates. It reaches the
/// map through the map handle, looked up live: after nativeMapRelease the
/// request is dropped instead of reading a deleted record. Only the map calls
/// it, from its own pulse, so the map outlives the call (its destructor joins
/// the Pulse thread first) and no reference is taken here: a reference held
/// across the Java call could be the last one once the handle is released,
/// and the Pulse thread would then destroy its own map and wait for itself.
class JNIDrawRequestCallback final : public JNI_callback, public Map_renderer::Map::Draw_request_callback {
 public:
  void request_draw() override {
    const Map_renderer::Map* map = nullptr;
    try {
      map = map_handles().read(map_handle_.load(), map,
                               [](const Map_handle& record) { return record.map.get(); });
    } catch (const std::invalid_argument&) {
      return;  // released
    }
    if (map) call_void_method_(static_cast<jboolean>(map->animating() ? JNI_TRUE : JNI_FALSE));
  }
  void set_map_handle(std::int64_t handle) { map_handle_ = handle; }
  std::int64_t map_handle() const { return map_handle_; }

 private:
  std::atomic<std::int64_t> map_handle_{0};  // set once after the map is made
};

/// Calls "spatialReferenceInitialized" "()V".
class JNIMapSRInitializedCallback final : public JNI_callback,
                                          public Map_renderer::Map::Spatial_reference_initialized_callback {
 public:
  void spatial_reference_initialized() override { call_void_method_(); }
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::device_from_handle;
using Pelltide_java::guarded;
using Pelltide_java::guarded_void;
using Pelltide_java::map_from_handle;
using Pelltide_java::with_map;

constexpr float map_surface_points_conversion_factor = 160.0f;

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapCreate(JNIEnv* env, jobject surface, jint,
                                                                              jint, jint, jfloat pixels_per_inch) {
  return guarded(env, jlong(0), [&]() -> jlong {
    auto draw_request = std::make_shared<Pelltide_java::JNIDrawRequestCallback>();
    if (!draw_request->initialize(surface, "requestRender", "(Z)V")) return 0;
    auto sr_initialized = std::make_shared<Pelltide_java::JNIMapSRInitializedCallback>();
    if (!sr_initialized->initialize(surface, "spatialReferenceInitialized", "()V")) return 0;
    auto map = Map_renderer::Map::create(sr_initialized, draw_request, pixels_per_inch,
                                         map_surface_points_conversion_factor, true, true,
                                         HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                         Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    if (!map) return 0;
    map->set_background(Cim_rasterizer::Color_RGBA(229, 229, 229, 255), Cim_rasterizer::Color_RGBA(204, 204, 204, 255),
                        20.0f, 1.0f, true);
    auto record = std::make_unique<Pelltide_java::Map_handle>();
    record->map = std::move(map);
    const jlong handle = Pelltide_java::map_handles().add(std::move(record));
    draw_request->set_map_handle(handle);
    return handle;
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_MapSurface_nativeDeviceCreate(JNIEnv* env, jobject) {
  return guarded(env, jlong(0), [&] {
    auto record = std::make_unique<Pelltide_java::Device_handle>();
    record->device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    return Pelltide_java::device_handles().add(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetup(JNIEnv* env, jobject, jlong handle,
                                                                            jint width, jint height) {
  with_map(env, handle, [&](Map_renderer::Map& map) { map.set_size(width, height); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapRender(JNIEnv* env, jobject, jlong handle,
                                                                             jlong device_handle) {
  guarded_void(env, [&] {
    const auto map = map_from_handle(handle);
    const auto device = device_from_handle(device_handle);
    if (map && device_handle != 0) map->draw(device);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativePulse(JNIEnv* env, jobject, jlong handle) {
  with_map(env, handle, [](Map_renderer::Map& map) {
    if (!map.has_pulse_thread()) map.on_pulse_();
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapPause(JNIEnv* env, jobject, jlong handle,
                                                                            jboolean release, jlong device_handle) {
  guarded_void(env, [&] {
    const auto map = map_from_handle(handle);
    const auto device = device_from_handle(device_handle);
    if (map) map->pause(device, release != JNI_FALSE);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapUnPause(JNIEnv* env, jobject, jlong handle,
                                                                              jlong device_handle) {
  guarded_void(env, [&] {
    const auto map = map_from_handle(handle);
    const auto device = device_from_handle(device_handle);
    if (map) map->un_pause(device);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapRelease(JNIEnv* env, jobject, jlong handle) {
  guarded_void(env, [&] { Pelltide_java::map_handles().take(handle); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeLock(JNIEnv* env, jobject, jlong handle) {
  guarded_void(env, [&] {
    Pelltide_java::map_handles().read(handle, 0, [](Pelltide_java::Map_handle& record) { return ++record.lock_count; });
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeUnlock(JNIEnv* env, jobject, jlong handle) {
  guarded_void(env, [&] {
    Pelltide_java::map_handles().read(handle, 0, [](Pelltide_java::Map_handle& record) { return --record.lock_count; });
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeForceRedraw(JNIEnv* env, jobject, jlong handle) {
  with_map(env, handle, [](Map_renderer::Map& map) { map.force_redraw(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetAnimating(JNIEnv* env, jobject, jlong handle,
                                                                                jboolean animating) {
  with_map(env, handle, [&](Map_renderer::Map& map) { map.set_animating(animating != 0); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetInteracting(JNIEnv* env, jobject,
                                                                                  jlong handle, jboolean interacting) {
  with_map(env, handle, [&](Map_renderer::Map& map) { map.set_interacting(interacting != 0); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapAddLayer(JNIEnv* env, jobject, jlong handle,
                                                                               jlong layer_handle, jint index) {
  return guarded(env, jint(-1), [&]() -> jint {
    const auto map = map_from_handle(handle);
    if (!map || layer_handle == 0) return -1;
    const auto layer = Pelltide_java::layer_from_handle(layer_handle);
    if (index == -1) return map->add_layer(layer);
    // An index outside 0 … count is refused as a failure.
    return map->insert_layer(layer, index) ? 1 : -1;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapRemoveLayerAtIndex(JNIEnv* env, jobject,
                                                                                         jlong handle, jint, jint,
                                                                                         jint index) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    // An index outside the list changes nothing (the engine would throw).
    if (index < 0 || static_cast<std::size_t>(index) >= map.layers().size()) return;
    try {
      map.remove_layer(index);
    } catch (const std::out_of_range&) {
      // removed by another thread since the count was taken
    }
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetLayerCount(JNIEnv* env, jobject,
                                                                                    jlong handle) {
  return guarded(env, jint(0), [&] {
    const auto map = map_from_handle(handle);
    return map ? static_cast<jint>(map->layers().size()) : 0;
  });
}

}  // extern "C"
