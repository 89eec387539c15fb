// The natives of com.kaldo.android.map.Layer and the exported LayerCore_
// functions they forward to: extents, visibility, opacity, scale range,
// name, render resolution and release of any layer handle. Java UI or
// caller threads; each call holds its own reference to the layer.
#include "jni/map/layer_core.h"

#include <jni.h>

#include "geometry/core/envelope_2d.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/layers/layer.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::guarded;
using Pelltide_java::guarded_void;
using Pelltide_java::layer_from_handle;

jdoubleArray layer_extent_array_(JNIEnv* env, const Geometry::Envelope_2D& extent) {
  const double values[4] = {extent.xmin, extent.ymin, extent.xmax, extent.ymax};
  return Pelltide_java::doubles_to_java_array(env, values, 4);
}

bool layer_extent_is_valid_(const Geometry::Envelope_2D& extent) {
  return extent.xmax > extent.xmin && extent.ymax > extent.ymin;
}

// Runs body(layer) for a live layer handle; nothing for 0.
template <class Body>
void with_layer_(JNIEnv* env, jlong handle, Body&& body) {
  guarded_void(env, [&] {
    if (const auto layer = layer_from_handle(handle)) body(*layer);
  });
}

template <class Result, class Body>
Result layer_result_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return guarded(env, none, [&] {
    const auto layer = layer_from_handle(handle);
    return layer ? body(*layer) : none;
  });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL LayerCore_nativeSetInitialExtent(JNIEnv* env, jobject, jlong handle, jdouble xmin,
                                                        jdouble ymin, jdouble xmax, jdouble ymax) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) {
    layer.set_initial_extent(Geometry::Envelope_2D(xmin, ymin, xmax, ymax));
  });
}

JNIEXPORT jdoubleArray JNICALL LayerCore_navtiveGetInitialExtent(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jdoubleArray(nullptr), [&](Map_renderer::Layer& layer) -> jdoubleArray {
    const Geometry::Envelope_2D initial = layer.initial_extent();
    if (layer_extent_is_valid_(initial)) return layer_extent_array_(env, initial);
    const Geometry::Envelope_2D* full = layer.full_extent();
    return full != nullptr ? layer_extent_array_(env, *full) : nullptr;
  });
}

JNIEXPORT void JNICALL LayerCore_nativeSetFullExtent(JNIEnv* env, jobject object, jlong handle, jdouble xmin,
                                                     jdouble ymin, jdouble xmax, jdouble ymax) {
  // The same field as the initial extent: a layer's full extent is its own.
  LayerCore_nativeSetInitialExtent(env, object, handle, xmin, ymin, xmax, ymax);
}

JNIEXPORT jdoubleArray JNICALL LayerCore_nativeGetFullExtent(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jdoubleArray(nullptr), [&](Map_renderer::Layer& layer) -> jdoubleArray {
    const Geometry::Envelope_2D* full = layer.full_extent();
    return full != nullptr ? layer_extent_array_(env, *full) : nullptr;
  });
}

JNIEXPORT void JNICALL LayerCore_nativeSetVisible(JNIEnv* env, jobject, jlong handle, jboolean visible) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) { layer.set_visible(visible == 1); });
}

JNIEXPORT void JNICALL LayerCore_nativeSetOpacity(JNIEnv* env, jobject, jlong handle, jfloat opacity) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) { layer.set_opacity(opacity); });
}

JNIEXPORT jdouble JNICALL LayerCore_nativeGetMinScale(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jdouble(0), [](Map_renderer::Layer& layer) { return layer.minimum_scale(); });
}

JNIEXPORT jdouble JNICALL LayerCore_nativeGetMaxScale(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jdouble(0), [](Map_renderer::Layer& layer) { return layer.maximum_scale(); });
}

JNIEXPORT void JNICALL LayerCore_nativeSetMinScale(JNIEnv* env, jobject, jlong handle, jdouble scale) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) { layer.set_minimum_scale(scale); });
}

JNIEXPORT void JNICALL LayerCore_nativeSetMaxScale(JNIEnv* env, jobject, jlong handle, jdouble scale) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) { layer.set_maximum_scale(scale); });
}

JNIEXPORT void JNICALL LayerCore_nativeSetName(JNIEnv* env, jobject, jlong handle, jstring name) {
  with_layer_(env, handle,
              [&](Map_renderer::Layer& layer) { layer.set_name(Pelltide_java::jstring_to_string(env, name)); });
}

JNIEXPORT jlong JNICALL LayerCore_nativeLock(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jlong(0), [](Map_renderer::Layer&) { return jlong(0); });
}

JNIEXPORT jlong JNICALL LayerCore_nativeUnlock(JNIEnv* env, jobject, jlong handle) {
  return layer_result_(env, handle, jlong(0), [](Map_renderer::Layer&) { return jlong(0); });
}

JNIEXPORT void JNICALL LayerCore_nativeRelease(JNIEnv* env, jobject, jlong handle) {
  guarded_void(env, [&] { Pelltide_java::layer_handles().take(handle); });
}

// --- Layer: the Java natives ------------------------------------------------

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetInitialExtent(JNIEnv* env, jobject object,
                                                                               jlong handle, jdouble xmin,
                                                                               jdouble ymin, jdouble xmax,
                                                                               jdouble ymax) {
  LayerCore_nativeSetInitialExtent(env, object, handle, xmin, ymin, xmax, ymax);
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_Layer_navtiveGetInitialExtent(JNIEnv* env,
                                                                                        jobject object,
                                                                                        jlong handle) {
  return LayerCore_navtiveGetInitialExtent(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetFullExtent(JNIEnv* env, jobject object,
                                                                            jlong handle, jdouble xmin, jdouble ymin,
                                                                            jdouble xmax, jdouble ymax) {
  LayerCore_nativeSetFullExtent(env, object, handle, xmin, ymin, xmax, ymax);
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_Layer_nativeGetFullExtent(JNIEnv* env, jobject object,
                                                                                    jlong handle) {
  return LayerCore_nativeGetFullExtent(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetVisible(JNIEnv* env, jobject object, jlong handle,
                                                                         jboolean visible) {
  LayerCore_nativeSetVisible(env, object, handle, visible);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetOpacity(JNIEnv* env, jobject object, jlong handle,
                                                                         jfloat opacity) {
  LayerCore_nativeSetOpacity(env, object, handle, opacity);
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_Layer_nativeGetMinScale(JNIEnv* env, jobject object,
                                                                             jlong handle) {
  return LayerCore_nativeGetMinScale(env, object, handle);
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_Layer_nativeGetMaxScale(JNIEnv* env, jobject object,
                                                                             jlong handle) {
  return LayerCore_nativeGetMaxScale(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetMinScale(JNIEnv* env, jobject object, jlong handle,
                                                                          jdouble scale) {
  LayerCore_nativeSetMinScale(env, object, handle, scale);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetMaxScale(JNIEnv* env, jobject object, jlong handle,
                                                                          jdouble scale) {
  LayerCore_nativeSetMaxScale(env, object, handle, scale);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetName(JNIEnv* env, jobject object, jlong handle,
                                                                      jstring name) {
  LayerCore_nativeSetName(env, object, handle, name);
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_Layer_nativeLock(JNIEnv* env, jobject object, jlong handle) {
  return LayerCore_nativeLock(env, object, handle);
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_Layer_nativeUnlock(JNIEnv* env, jobject object, jlong handle) {
  return LayerCore_nativeUnlock(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeRelease(JNIEnv* env, jobject object, jlong handle) {
  LayerCore_nativeRelease(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Layer_nativeSetRenderPixelsPerInch(JNIEnv* env, jobject,
                                                                                     jlong handle, jfloat ppi) {
  with_layer_(env, handle, [&](Map_renderer::Layer& layer) { layer.set_render_pixels_per_inch(ppi); });
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_Layer_nativeGetRenderPixelsPerInch(JNIEnv* env, jobject,
                                                                                       jlong handle) {
  return layer_result_(env, handle, jfloat(0),
                       [](Map_renderer::Layer& layer) { return layer.render_pixels_per_inch(); });
}

}  // extern "C"
