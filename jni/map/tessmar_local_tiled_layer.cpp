// The natives of com.kaldo.android.map.wqz.TessmarLocalTiledLayer, a tiled
// layer over a local compact cache folder or ".tpk" tile package, and the
// exported TessmarLocalTiledLayerCore_ helpers they call. Any Java thread;
// initialise before the layer joins a map.
#include <jni.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/image/image_argb_32.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "platform/android/bitmap.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Cache_tile_layer;

const char* const local_tiled_layer_not_cache = "The layer handle is not a local tiled layer.";
const char* const local_tiled_layer_invalid_package = "invalid TPK file and path.";
// New tile textures per frame: fewer than the tile layer's default, as a
// local cache delivers its tiles in bursts.
constexpr std::int32_t local_tiled_layer_textures_per_frame = 2;

template <class Result, class Body>
Result with_cache_layer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::with_layer_of_kind<Cache_tile_layer>(env, handle, local_tiled_layer_not_cache, none,
                                                             std::forward<Body>(body));
}

// The status a thumbnail copy reports when the layer has no thumbnail of the
// bitmap's size: a bad parameter, as a wrong bitmap would be.
constexpr int local_tiled_layer_no_thumbnail = ANDROID_BITMAP_RESULT_BAD_PARAMETER;

// Copies the layer's thumbnail into the RGBA 8888 bitmap unchanged: the
// status of the Android call that failed, or a bad parameter when the layer
// has no thumbnail of the bitmap's size or the bitmap's rows are padded.
int copy_thumbnail_(JNIEnv* env, jobject bitmap, const AndroidBitmapInfo& info,
                    const std::shared_ptr<const HAL::Image_ARGB_32>& thumbnail) {
  const std::size_t bytes = std::size_t(info.width) * 4 * info.height;
  if (!thumbnail || !thumbnail->has_data() || thumbnail->width() != int(info.width) ||
      thumbnail->height() != int(info.height) || std::size_t(thumbnail->byte_count()) != bytes ||
      std::size_t(info.stride) != std::size_t(info.width) * 4)
    return local_tiled_layer_no_thumbnail;
  void* target = nullptr;
  const int locked = AndroidBitmap_lockPixels(env, bitmap, &target);
  if (locked < 0) return locked;
  thumbnail->copy_pixel_data(target, bytes);
  return AndroidBitmap_unlockPixels(env, bitmap);
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL TessmarLocalTiledLayerCore_nativeCreateLayer(JNIEnv* env, jobject object) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    const auto status = Pelltide_java::make_status_callback(object);
    if (!status) return 0;
    const auto layer = Cache_tile_layer::create(status);
    layer->set_max_textures_per_frame(local_tiled_layer_textures_per_frame);
    return Pelltide_java::make_layer_handle(layer);
  });
}

/// Translates only the engine's Common::Exception; anything else passes on,
/// a blank path's refusal (std::invalid_argument) among them.
JNIEXPORT jboolean JNICALL TessmarLocalTiledLayerCore_nativeInitialize(JNIEnv* env, jobject, jlong handle,
                                                                       jstring path) {
  if (path == nullptr) return JNI_FALSE;
  const auto layer = Pelltide_java::layer_of_kind<Cache_tile_layer>(handle, local_tiled_layer_not_cache);
  if (!layer) return JNI_FALSE;
  const std::string file = Pelltide_java::jstring_to_string(env, path);
  // The layer refuses an empty path itself; a blank one would open a file
  // of an invisible name.
  if (!file.empty()) Pelltide_java::refuse_blank_path(file, "tile package");
  try {
    layer->initialize(file);
    return JNI_TRUE;
  } catch (const std::shared_ptr<Common::Exception>& e) {
    Pelltide_java::throw_java_runtime_exception(env, e ? e->what() : nullptr);
    return JNI_FALSE;
  }
}

JNIEXPORT jint JNICALL TessmarLocalTiledLayerCore_nativeGetSpatialReference(JNIEnv* env, jobject, jlong handle) {
  return with_cache_layer_(env, handle, jint(0), [](Cache_tile_layer& layer) -> jint {
    const auto& reference = layer.spatial_reference();
    return reference ? jint(reference->get_ID()) : 0;
  });
}

JNIEXPORT jstring JNICALL TessmarLocalTiledLayerCore_nativeGetLegendJson(JNIEnv* env, jobject, jlong handle) {
  return with_cache_layer_(env, handle, jstring(nullptr), [&](Cache_tile_layer& layer) {
    return Pelltide_java::string_to_jstring(env, layer.legend_json());
  });
}

JNIEXPORT jdoubleArray JNICALL TessmarLocalTiledLayerCore_nativeGetLODScales(JNIEnv* env, jobject, jlong handle) {
  return with_cache_layer_(env, handle, jdoubleArray(nullptr), [&](Cache_tile_layer& layer) {
    // The resolutions, as the Java side sizes its levels by them.
    std::vector<double> resolutions;
    for (const auto& level : layer.levels_of_detail()) resolutions.push_back(level.resolution_x);
    return Pelltide_java::doubles_to_java_array(env, resolutions.data(), jsize(resolutions.size()));
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeCreateLayer(JNIEnv* env,
                                                                                               jobject object) {
  return TessmarLocalTiledLayerCore_nativeCreateLayer(env, object);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeInitialize(JNIEnv* env,
                                                                                                 jobject object,
                                                                                                 jlong handle,
                                                                                                 jstring path) {
  return Pelltide_java::guarded(env, jboolean(JNI_FALSE), [&]() -> jboolean {
    try {
      return TessmarLocalTiledLayerCore_nativeInitialize(env, object, handle, path);
    } catch (const Pelltide_java::Java_exception_pending&) {
      throw;
    } catch (const std::invalid_argument&) {
      throw;  // a handle of another kind, or a blank path, keeps its own message
    } catch (...) {
      if (!env->ExceptionCheck()) Pelltide_java::throw_java_runtime_exception(env, local_tiled_layer_invalid_package);
      return JNI_FALSE;
    }
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeGetSpatialReference(
    JNIEnv* env, jobject object, jlong handle) {
  return TessmarLocalTiledLayerCore_nativeGetSpatialReference(env, object, handle);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeGetLegendJson(JNIEnv* env,
                                                                                                   jobject object,
                                                                                                   jlong handle) {
  return TessmarLocalTiledLayerCore_nativeGetLegendJson(env, object, handle);
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeGetLODScales(
    JNIEnv* env, jobject object, jlong handle) {
  return TessmarLocalTiledLayerCore_nativeGetLODScales(env, object, handle);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_wqz_TessmarLocalTiledLayer_nativeGetThumbnail(JNIEnv* env, jobject,
                                                                                               jlong handle,
                                                                                               jobject bitmap) {
  return with_cache_layer_(env, handle, jint(0), [&](Cache_tile_layer& layer) -> jint {
    AndroidBitmapInfo info;
    const int read = AndroidBitmap_getInfo(env, bitmap, &info);
    if (read < 0) return read;
    if (info.format != ANDROID_BITMAP_FORMAT_RGBA_8888) return 0;
    return copy_thumbnail_(env, bitmap, info, layer.thumbnail());
  });
}

}  // extern "C"
