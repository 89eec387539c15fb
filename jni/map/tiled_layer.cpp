// The natives of com.kaldo.android.map.TiledLayer, the common base of the
// tiled layers (display adjustments, tile buffer, level of detail), and the
// exported TileLayerCore_ helpers. Any Java thread.
#include <jni.h>

#include <utility>

#include "jni/bridge/java_exceptions.h"
#include "jni/map/layer_handle.h"
#include "jni/map/map_handle.h"
#include "map_renderer/core/map.h"
#include "map_renderer/tiles/tile_layer.h"
#include "map_renderer/view/display_properties.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Tile_layer;

// Shared by both helpers below, so a getter, a setter and the level computation all report a
// handle of another kind in the same words.
const char* const tiled_layer_not_tiled = "The layer handle is not a tiled layer.";

// Result is deduced from none alone, and what the body returns is converted to it, so the type of
// the fallback matters as much as its value. Were a getter to pass a plain 0 instead of jfloat(0),
// Result would be int and a brightness of 0.75 would reach Java as 0.
template <class Result, class Body>
Result with_tile_layer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::with_layer_of_kind<Tile_layer>(env, handle, tiled_layer_not_tiled, none,
                                                       std::forward<Body>(body));
}

// Adapts bodies without a result to with_tile_layer_, which must have a value to return. The
// callers' lambdas capture their arguments by reference, so a body has to run before the native
// returns and must not be stored for later.
template <class Body>
void with_tile_layer_void_(JNIEnv* env, jlong handle, Body&& body) {
  with_tile_layer_(env, handle, 0, [&](Tile_layer& layer) {
    body(layer);
    // Matches the int fallback 0 passed above; the caller drops it.
    return 0;
  });
}

}  // namespace

extern "C" {

// A returned 0 may be the layer's own value or the fallback, so the number alone does not tell
// Java which; the same holds for contrast and gamma.
JNIEXPORT jfloat JNICALL TileLayerCore_nativeGetBrightness(JNIEnv* env, jobject, jlong handle) {
  return with_tile_layer_(env, handle, jfloat(0), [](Tile_layer& layer) { return layer.brightness(); });
}

JNIEXPORT jfloat JNICALL TileLayerCore_nativeGetContrast(JNIEnv* env, jobject, jlong handle) {
  return with_tile_layer_(env, handle, jfloat(0), [](Tile_layer& layer) { return layer.contrast(); });
}

JNIEXPORT jfloat JNICALL TileLayerCore_nativeGetGamma(JNIEnv* env, jobject, jlong handle) {
  return with_tile_layer_(env, handle, jfloat(0), [](Tile_layer& layer) { return layer.gamma(); });
}

// The value is passed on as it comes, NaN included; any limit on it is up to the layer's setter.
JNIEXPORT void JNICALL TileLayerCore_nativeSetBrightness(JNIEnv* env, jobject, jlong handle, jfloat value) {
  with_tile_layer_void_(env, handle, [&](Tile_layer& layer) { layer.set_brightness(value); });
}

JNIEXPORT void JNICALL TileLayerCore_nativeSetContrast(JNIEnv* env, jobject, jlong handle, jfloat value) {
  with_tile_layer_void_(env, handle, [&](Tile_layer& layer) { layer.set_contrast(value); });
}

JNIEXPORT void JNICALL TileLayerCore_nativeSetGamma(JNIEnv* env, jobject, jlong handle, jfloat value) {
  with_tile_layer_void_(env, handle, [&](Tile_layer& layer) { layer.set_gamma(value); });
}

// The JNI symbol spells out the Java package, class and method, so a rename on either side has to
// be made on both. The handle check and the fallback stay in the helper it forwards to.
JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_TiledLayer_nativeGetBrightness(JNIEnv* env, jobject object,
                                                                                  jlong handle) {
  return TileLayerCore_nativeGetBrightness(env, object, handle);
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_TiledLayer_nativeGetContrast(JNIEnv* env, jobject object,
                                                                                jlong handle) {
  return TileLayerCore_nativeGetContrast(env, object, handle);
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_TiledLayer_nativeGetGamma(JNIEnv* env, jobject object,
                                                                             jlong handle) {
  return TileLayerCore_nativeGetGamma(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_nativeSetBrightness(JNIEnv* env, jobject object,
                                                                                jlong handle, jfloat value) {
  TileLayerCore_nativeSetBrightness(env, object, handle, value);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_nativeSetContrast(JNIEnv* env, jobject object,
                                                                              jlong handle, jfloat value) {
  TileLayerCore_nativeSetContrast(env, object, handle, value);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_nativeSetGamma(JNIEnv* env, jobject object,
                                                                           jlong handle, jfloat value) {
  TileLayerCore_nativeSetGamma(env, object, handle, value);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_nativeSetBufferExpansionFactor(JNIEnv* env, jobject,
                                                                                           jlong handle,
                                                                                           jfloat factor) {
  with_tile_layer_void_(env, handle, [&](Tile_layer& layer) { layer.set_buffer_expansion_factor(factor); });
}

// The symbol lacks the native prefix of its neighbours because it has to match the Java method's
// name, clearTiles.
JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_clearTiles(JNIEnv* env, jobject, jlong handle) {
  with_tile_layer_void_(env, handle, [](Tile_layer& layer) { layer.clear_tiles(); });
}

// Takes two handles: the layer's is checked for its kind by the helper, the map's is resolved
// inside the body. The fallback is -1, not the getters' 0, which keeps failure distinct from a
// level 0.
JNIEXPORT jint JNICALL Java_com_kaldo_android_map_TiledLayer_nativeComputeLOD(JNIEnv* env, jobject, jlong handle,
                                                                             jlong map_handle) {
  return with_tile_layer_(env, handle, jint(-1), [&](Tile_layer& layer) -> jint {
    const auto map = Pelltide_java::map_from_handle(map_handle);
    // Without a map display is null too, so the single test below covers both a missing map and a
    // map without display properties, and lod_compute never gets a null dereferenced.
    const auto display = map ? map->display_properties() : nullptr;
    return display ? layer.lod_compute(*display) : -1;
  });
}

// Sets the rendering density of an existing layer; the integer dpi given to TiledServiceLayer's
// nativeInitialize is a separate value that goes to the layer's initialize.
JNIEXPORT void JNICALL Java_com_kaldo_android_map_TiledLayer_nativeSetDisplayDPI(JNIEnv* env, jobject, jlong handle,
                                                                                jfloat dpi) {
  with_tile_layer_void_(env, handle, [&](Tile_layer& layer) { layer.set_render_pixels_per_inch(dpi); });
}

}  // extern "C"
