// The natives of com.kaldo.core.symbol.SymbolHelper: symbol swatches drawn
// into Android bitmaps (RGBA 8888 only). They report nothing: an unusable
// symbol, geometry or bitmap leaves the bitmap unchanged. Any Java thread.
#include <jni.h>

#include <cstring>
#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/geometry.h"
#include "jni/bridge/graphic_from_java.h"
#include "jni/bridge/local_ref.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/symbol.h"
#include "platform/android/bitmap.h"
#include "platform/raster/sk_bitmap.h"

namespace {

using namespace Kaldo_pelltide;

void create_symbol_image_(JNIEnv* env, jstring symbol_json, jint background, jobject bitmap, jbyteArray geometry) {
  const auto graphic = Pelltide_java::create_symbol_graphic(env, symbol_json, geometry);
  if (!graphic || !graphic->query_symbol() || !graphic->geometry()) return;
  AndroidBitmapInfo info;
  if (AndroidBitmap_getInfo(env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
      info.format != ANDROID_BITMAP_FORMAT_RGBA_8888)
    return;
  const int width = static_cast<int>(info.width), height = static_cast<int>(info.height);
  // The geometry comes in the bitmap's pixels; the swatch is centred on the origin.
  auto shape = graphic->geometry();
  shape->apply_transformation(Geometry::Transformation_2D(1, 0, -(width / 2), 0, 1, -(height / 2)));
  const auto swatch = graphic->query_symbol()->as_symbol_2d()
                          ? graphic->query_symbol()->as_symbol_2d()->get_legend_swatch(
                                shape, width, height,
                                Cim_rasterizer::Color_RGBA::from_int(background), 0)
                          : nullptr;
  if (!swatch || swatch->getPixels() == nullptr || swatch->width() != width || swatch->height() != height) return;
  void* pixels = nullptr;
  if (AndroidBitmap_lockPixels(env, bitmap, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS) return;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<unsigned char*>(pixels) + row * y,
                static_cast<const unsigned char*>(swatch->getPixels()) + swatch->rowBytes() * y, row);
  AndroidBitmap_unlockPixels(env, bitmap);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImage(JNIEnv* env, jclass,
                                                                                       jstring symbol_json,
                                                                                       jint background,
                                                                                       jobject bitmap,
                                                                                       jbyteArray geometry) {
  try {
    create_symbol_image_(env, symbol_json, background, bitmap, geometry);
  } catch (...) {
    // Nothing is reported: the bitmap stays as it was.
  }
}

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImages(
    JNIEnv* env, jclass, jint count, jobjectArray symbol_jsons, jobjectArray geometries, jlong, jint background,
    jobjectArray bitmaps) {
  if (symbol_jsons == nullptr || geometries == nullptr || bitmaps == nullptr) return;
  // The arrays are outside input: never read past the shortest.
  jint n = count;
  for (jobjectArray array : {symbol_jsons, geometries, bitmaps})
    if (env->GetArrayLength(array) < n) n = env->GetArrayLength(array);
  for (jint i = 0; i < n; ++i) {
    Pelltide_java::Local_ref<jstring> symbol(env, static_cast<jstring>(env->GetObjectArrayElement(symbol_jsons, i)));
    Pelltide_java::Local_ref<jbyteArray> shape(env,
                                               static_cast<jbyteArray>(env->GetObjectArrayElement(geometries, i)));
    Pelltide_java::Local_ref<jobject> bitmap(env, env->GetObjectArrayElement(bitmaps, i));
    Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImage(env, nullptr, symbol.get(), background,
                                                                    bitmap.get(), shape.get());
  }
}

}  // extern "C"
