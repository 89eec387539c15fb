// The natives of com.kaldo.android.map.MapSurface that give Java pictures
// and overlays of a map (a frame rendered into an Android bitmap, the
// background colour and grid, the magnifier, the GPS layer) and of
// com.kaldo.android.map.Grid (the map grid). The render native runs on the
// Java GL thread that owns the device's context; the others on any thread.
// Only RGBA 8888 bitmaps are used.
#include <jni.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "hal/device/device.h"
#include "hal/image/image_argb_32.h"
#include "hal/renderers/magnifier.h"
#include "hal/resources/frame_buffer.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/map/layer_handle.h"
#include "jni/map/map_handle.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "platform/android/bitmap.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::with_map;

// A colour from elements 0 to 3 (red, green, blue, alpha) of a Java int
// array, each its lowest 8 bits; the array must hold four.
Cim_rasterizer::Color_RGBA map_surface_colour_(JNIEnv* env, jintArray array) {
  // Tested before the array is handed on, since JNI array calls must not be given null. The
  // exception leaves through the with_map of nativeSetBackground, so the background stays as it
  // was.
  if (array == nullptr) throw std::invalid_argument("A colour array is null.");
  Pelltide_java::Int_array_elements values(env, array);
  if (values.size() < 4) throw std::invalid_argument("A colour array holds fewer than four elements.");
  // Narrowing wraps and does not clamp: 229 stays 229, 256 becomes 0 and -1 becomes 255.
  return Cim_rasterizer::Color_RGBA(std::uint8_t(values[0]), std::uint8_t(values[1]), std::uint8_t(values[2]),
                                    std::uint8_t(values[3]));
}

// The pixels of an RGBA 8888 Android bitmap as an image of its own (a copy);
// an image without data for any other bitmap or one that cannot be locked.
std::shared_ptr<HAL::Image_ARGB_32> map_surface_image_from_bitmap_(JNIEnv* env, jobject bitmap) {
  AndroidBitmapInfo info;
  void* pixels = nullptr;
  // The order of the tests matters: the first call fills info before its format and stride are
  // read, and the lock comes last, so a bitmap refused by an earlier test has no lock to give
  // back. A stride below four bytes a pixel is refused because the rows copied below would then
  // overlap.
  if (bitmap == nullptr || AndroidBitmap_getInfo(env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
      info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || info.stride < info.width * 4 ||
      AndroidBitmap_lockPixels(env, bitmap, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS)
    return HAL::Image_ARGB_32::create();
  auto image = HAL::Image_ARGB_32::create(static_cast<int>(info.width), static_cast<int>(info.height));
  // The bytes of a row without its padding. With a width of 100 and a stride of 416, row is 400:
  // bitmap row 2 starts at byte 832, its copy at byte 800, and the 16 bytes of padding are
  // dropped.
  const std::size_t row = static_cast<std::size_t>(info.width) * 4;
  std::vector<unsigned char> packed(row * info.height);
  for (std::uint32_t y = 0; y < info.height; ++y)
    std::memcpy(packed.data() + row * y, static_cast<const unsigned char*>(pixels) + std::size_t(info.stride) * y, row);
  // The pixel address holds only while the bitmap is locked, so the unlock waits for the last row.
  // What follows works from the packed copy.
  AndroidBitmap_unlockPixels(env, bitmap);
  image->set_pixel_data(packed.data(), packed.size());
  return image;
}

// One frame of the map read into the locked pixels of a bitmap of the
// given size and row stride, through a frame buffer of that size.
void map_surface_draw_into_(Map_renderer::Map& map, const std::shared_ptr<HAL::Device>& device,
                            const AndroidBitmapInfo& info, unsigned char* pixels) {
  using Frame_buffer = HAL::Frame_buffer;
  const auto frame = Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Frame_buffer::Usage::read_pixel_data,
                                          Frame_buffer::Use_depth_stencil_buffer::with_depth_stencil);
  // A zero device handle arrives here as a null device. In that case, or when the bind fails, the
  // bitmap keeps its old pixels and nativeMapRenderToFile still returns true.
  if (!frame || !device || !frame->bind(device, info.width, info.height)) return;
  // Drawing and reading back both fall between bind and un_bind, so that they work on this frame
  // buffer.
  map.draw(device);
  const std::size_t row = std::size_t(info.width) * 4;
  // Without padding the frame is read straight into the bitmap. Otherwise it takes a detour
  // through packed rows, as read_pixels is given no stride: at width 100 and stride 416, 400 bytes
  // go to the start of each row and the 16 after them are left alone.
  if (info.stride == row) {
    frame->read_pixels(device, 0, 0, int(info.width), int(info.height), pixels);
  } else {
    std::vector<unsigned char> packed(row * info.height);
    // The rows are copied on success only, so a failed read does not blank the bitmap with the
    // zeros of the new vector.
    if (frame->read_pixels(device, 0, 0, int(info.width), int(info.height), packed.data()))
      for (std::uint32_t y = 0; y < info.height; ++y)
        std::memcpy(pixels + std::size_t(info.stride) * y, packed.data() + row * y, row);
  }
  frame->un_bind(device);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetBackground(JNIEnv* env, jobject, jlong handle,
                                                                                jintArray clear_colour,
                                                                                jintArray grid_colour,
                                                                                jfloat grid_size,
                                                                                jfloat line_width) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    // Both colours are converted before the map is touched: a bad grid colour throws here and
    // leaves the old clear colour in place too.
    const auto clear = map_surface_colour_(env, clear_colour);
    const auto line = map_surface_colour_(env, grid_colour);
    map.set_background(clear, line, grid_size, line_width, true);
  });
}

// The frame goes into the caller's bitmap; no file is written here. False stands for a zero map
// handle, a bitmap of another format or one that cannot be locked.
JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapRenderToFile(JNIEnv* env, jobject,
                                                                                      jlong handle, jint, jint,
                                                                                      jobject bitmap,
                                                                                      jlong device_handle) {
  return with_map(env, handle, jboolean(JNI_FALSE), [&](Map_renderer::Map& map) -> jboolean {
    // Looked up before the bitmap is examined, so a device handle that is neither zero nor live
    // throws even when the bitmap is null. A null bitmap counts as success and nothing is drawn.
    const auto device = Pelltide_java::device_from_handle(device_handle);
    if (bitmap == nullptr) return JNI_TRUE;
    AndroidBitmapInfo info;
    if (AndroidBitmap_getInfo(env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
        info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || info.stride < info.width * 4)
      return JNI_FALSE;
    void* pixels = nullptr;
    if (AndroidBitmap_lockPixels(env, bitmap, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS || pixels == nullptr)
      return JNI_FALSE;
    // Each successful lock needs its unlock. An exception from the drawing is caught just long
    // enough to give the pixels back, then goes on to the translation in with_map.
    try {
      map_surface_draw_into_(map, device, info, static_cast<unsigned char*>(pixels));
    } catch (...) {
      AndroidBitmap_unlockPixels(env, bitmap);
      throw;
    }
    AndroidBitmap_unlockPixels(env, bitmap);
    return JNI_TRUE;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeInitMagnifier(JNIEnv* env, jobject, jlong handle,
                                                                                jobject mask, jobject overlay) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    const auto& magnifier = map.magnifier();
    if (!magnifier) return;
    // Kept in a variable because its height is needed again after initialize.
    const auto lens = map_surface_image_from_bitmap_(env, overlay);
    magnifier->initialize(2.0f, map_surface_image_from_bitmap_(env, mask), lens);
    // Half the overlay's height, negated. The division is done in integers: a height of 101 gives
    // 50 and an offset of -50.
    magnifier->set_offset_y(static_cast<float>(-(lens->height() / 2)));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeDisplayMagnifierAt(JNIEnv* env, jobject,
                                                                                     jlong handle, jfloat x,
                                                                                     jfloat y) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    const auto& magnifier = map.magnifier();
    if (!magnifier) return;
    // Showing is part of placing: a hidden magnifier is switched on by the first call, and later
    // calls just move it.
    if (!magnifier->is_visible()) magnifier->set_visible(true);
    magnifier->set_position(x, y);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeToggleMagnifier(JNIEnv* env, jobject,
                                                                                  jlong handle, jboolean visible) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    // Sets the state it is given and does not flip it, so repeating a call changes nothing.
    if (const auto& magnifier = map.magnifier()) magnifier->set_visible(visible != JNI_FALSE);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_MapSurface_nativeGetGPSLayer(JNIEnv* env, jobject,
                                                                               jlong handle) {
  return with_map(env, handle, jlong(0), [&](Map_renderer::Map& map) -> jlong {
    const std::shared_ptr<Map_renderer::Layer> layer = map.GPS_layer();
    // Java gets 0 both for a zero map handle and for a map without this layer, so 0 must not be
    // used as a layer.
    return layer ? Pelltide_java::make_layer_handle(layer) : 0;
  });
}

// --- Grid ------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Grid_nativeSetGridVisibility(JNIEnv* env, jobject, jlong handle,
                                                                              jboolean visible) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    // Without a grid the wish is dropped, not remembered: a grid set later by nativeSetGridType
    // starts visible.
    if (const auto grid = map.grid()) grid->set_visible(visible == JNI_TRUE);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_Grid_nativeSetGridType(JNIEnv* env, jobject, jlong handle,
                                                                        jint type) {
  with_map(env, handle, [&](Map_renderer::Map& map) {
    // Read before set_grid replaces the grid, so that a change of type keeps a hidden grid hidden.
    // Removing the grid loses this: hidden type 2, then type 0, then type 3 ends with a visible
    // grid.
    const auto current = map.grid();
    const bool visible = current ? current->visible() : true;
    using Grid_layer = Map_renderer::Grid_layer;
    Grid_layer::Grid_type kind = Grid_layer::grid_none;
    // Values other than 2 to 5, negative ones included, keep grid_none and thereby remove the
    // grid.
    switch (type) {
      case 2: kind = Grid_layer::grid_mgrs; break;
      case 3: kind = Grid_layer::grid_usng; break;
      case 4: kind = Grid_layer::grid_utm; break;
      case 5: kind = Grid_layer::grid_map_units; break;
      default: break;
    }
    const auto layer = kind == Grid_layer::grid_none ? nullptr : Grid_layer::create(kind, -1);
    map.set_grid(layer);
    if (layer) layer->set_visible(visible);
  });
}

}  // extern "C"
