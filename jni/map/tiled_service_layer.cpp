// The natives of com.kaldo.android.map.TiledServiceLayer, whose tiles the
// Java side downloads, the exported TiledServiceLayerCore_ helpers, and the
// callback through which the layer asks Java for tiles ("requestTile") and
// withdraws requests ("cancelRequest"), both "(III)V" with level, column,
// row, from the layer's dispatch workers and Pulse thread. nativeSetTile
// runs on any Java thread.
#include <jni.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/jni_callback.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/tiles/service_tile_layer.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Service_tile_layer;

const char* const tiled_service_layer_not_service = "The layer handle is not a tiled service layer.";

template <class Result, class Body>
Result with_service_layer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::with_layer_of_kind<Service_tile_layer>(env, handle, tiled_service_layer_not_service, none,
                                                               std::forward<Body>(body));
}

}  // namespace

/// The layer's tile source on the Java side: both methods bound to the same
/// TiledServiceLayer object. Destroying it deletes both global references,
/// cancelRequest's first.
class JNI_tile_request_callback final : public Map_renderer::Service_tile_layer::Tile_request_callback {
 public:
  /// Binds both methods; false when either is missing.
  bool initialize(jobject layer) {
    return request_tile_.initialize(layer, "requestTile", "(III)V") &&
           cancel_request_.initialize(layer, "cancelRequest", "(III)V");
  }
  void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) override {
    request_tile_.call(level, column, row);
  }
  void cancel_request(std::int32_t level, std::int32_t column, std::int32_t row) override {
    cancel_request_.call(level, column, row);
  }
  virtual ~JNI_tile_request_callback() = default;

 private:
  // One bound Java method taking a tile's level, column and row.
  class Tile_method final : public Pelltide_java::JNI_callback {
   public:
    void call(std::int32_t level, std::int32_t column, std::int32_t row) const {
      call_void_method_(static_cast<jint>(level), static_cast<jint>(column), static_cast<jint>(row));
    }
  };
  // Destroyed in reverse order: cancelRequest's reference first.
  Tile_method request_tile_;
  Tile_method cancel_request_;
};

extern "C" {

JNIEXPORT jlong JNICALL TiledServiceLayerCore_nativeCreateLayer(JNIEnv* env, jobject object) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    auto requests = std::make_shared<JNI_tile_request_callback>();
    if (!requests->initialize(object)) return 0;
    const auto status = Pelltide_java::make_status_callback(object);
    if (!status) return 0;
    const auto layer = Service_tile_layer::create(status, requests);
    layer->set_alternate_requests_enabled(true);
    return Pelltide_java::make_layer_handle(layer);
  });
}

JNIEXPORT jboolean JNICALL TiledServiceLayerCore_nativeInitialize(
    JNIEnv* env, jobject, jlong handle, jint wkid, jstring wkt, jdouble origin_x, jdouble origin_y, jdouble xmin,
    jdouble ymin, jdouble xmax, jdouble ymax, jdoubleArray scales, jdoubleArray resolutions, jint level_count,
    jint dpi, jint tile_width, jint tile_height) {
  return with_service_layer_(env, handle, jboolean(JNI_FALSE), [&](Service_tile_layer& layer) -> jboolean {
    const auto spatial_reference = Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    std::unique_ptr<Pelltide_java::Double_array_elements> scale_values, resolution_values;
    if (scales != nullptr) scale_values = std::make_unique<Pelltide_java::Double_array_elements>(env, scales);
    if (resolutions != nullptr)
      resolution_values = std::make_unique<Pelltide_java::Double_array_elements>(env, resolutions);
    // The engine reads level_count entries of each array: no more than they hold.
    if ((scale_values && scale_values->size() < level_count) ||
        (resolution_values && resolution_values->size() < level_count))
      return JNI_FALSE;
    return layer.initialize(spatial_reference, Geometry::Point_2D(origin_x, origin_y),
                            Geometry::Envelope_2D(xmin, ymin, xmax, ymax),
                            scale_values ? scale_values->data() : nullptr,
                            resolution_values ? resolution_values->data() : nullptr, level_count, dpi, tile_width,
                            tile_height)
               ? JNI_TRUE
               : JNI_FALSE;
  });
}

JNIEXPORT void JNICALL TiledServiceLayerCore_nativeSetCachePath(JNIEnv* env, jobject, jlong handle, jstring path) {
  with_service_layer_(env, handle, 0, [&](Service_tile_layer& layer) {
    if (path == nullptr) return 0;
    // Empty is no cache; a blank path would make one of an invisible name.
    const std::string folder = Pelltide_java::jstring_to_string(env, path);
    if (!folder.empty()) Pelltide_java::refuse_blank_path(folder, "tile cache");
    layer.set_cache_path(folder);
    return 0;
  });
}

JNIEXPORT void JNICALL TiledServiceLayerCore_nativeSetTile(JNIEnv* env, jobject, jlong handle, jint level,
                                                           jint column, jint row, jbyteArray data, jint length) {
  with_service_layer_(env, handle, 0, [&](Service_tile_layer& layer) {
    if (length <= 0) {
      // 0: no bytes; negative: the tile is empty (drawn transparent).
      layer.set_tile(level, column, row, nullptr, length);
      return 0;
    }
    if (data == nullptr || env->GetArrayLength(data) < length)
      throw std::invalid_argument("The tile data is shorter than its length.");
    Pelltide_java::Byte_array_elements bytes(env, data);
    layer.set_tile(level, column, row, reinterpret_cast<const unsigned char*>(bytes.data()), length);
    return 0;
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_TiledServiceLayer_nativeCreateLayer(JNIEnv* env, jobject object) {
  return TiledServiceLayerCore_nativeCreateLayer(env, object);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_TiledServiceLayer_nativeInitialize(
    JNIEnv* env, jobject object, jlong handle, jint wkid, jstring wkt, jdouble origin_x, jdouble origin_y,
    jdouble xmin, jdouble ymin, jdouble xmax, jdouble ymax, jdoubleArray scales, jdoubleArray resolutions,
    jint level_count, jint dpi, jint tile_width, jint tile_height) {
  return TiledServiceLayerCore_nativeInitialize(env, object, handle, wkid, wkt, origin_x, origin_y, xmin, ymin, xmax,
                                                ymax, scales, resolutions, level_count, dpi, tile_width,
                                                tile_height);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledServiceLayer_nativeSetCachePath(JNIEnv* env, jobject object,
                                                                                      jlong handle, jstring path) {
  TiledServiceLayerCore_nativeSetCachePath(env, object, handle, path);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledServiceLayer_nativeSetTile(JNIEnv* env, jobject object,
                                                                                 jlong handle, jint level,
                                                                                 jint column, jint row,
                                                                                 jbyteArray data, jint length) {
  TiledServiceLayerCore_nativeSetTile(env, object, handle, level, column, row, data, length);
}

}  // extern "C"
