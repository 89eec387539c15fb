#include "jni/symbol/symbol_images.h"

#include <cstring>
#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/geometry.h"
#include "jni/bridge/graphic_from_java.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/symbol.h"
#include "platform/android/bitmap.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

void draw_symbol_image(JNIEnv* env, jstring symbol_json, jint background, jobject bitmap, jbyteArray geometry) {
  const auto graphic = create_symbol_graphic(env, symbol_json, geometry);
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

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
