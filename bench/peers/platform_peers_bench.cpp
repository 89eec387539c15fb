// The 2D raster classes against the libraries they stand on, side by side on
// the same inputs: decoding a 256 × 256 PNG tile through SkImageDecoder
// against libpng's own decoder into RGBA, and 10^4 small anti-aliased path
// fills through SkCanvas (with its byte-order hand-off to Cairo) against the
// same fills with Cairo directly on a surface of its own.
#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_stream.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;

// An opaque 256 × 256 map tile: smooth areas, roads and noise, as PNG.
std::vector<std::uint8_t> tile_png() {
  SkBitmap tile;
  tile.setConfig(SkBitmap::kARGB_8888_Config, 256, 256);
  tile.allocPixels();
  // The fixed seed and the wrapping 32-bit arithmetic below give the same tile, and so the same
  // PNG bytes, on every run.
  std::uint32_t seed = 12345;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      seed = seed * 1664525u + 1013904223u;
      std::uint8_t* p = tile.getAddr(x, y);
      // The 512 keeps the second dividend positive, since 3x - y falls to -255. At x = 0, y = 255
      // it gives 257 % 83 = 8, no road; a negative remainder would always pass the test < 3.
      const bool road = (x + 2 * y) % 61 < 4 || (3 * x - y + 512) % 83 < 3;
      // The seed's top two bits add noise of 0 to 3, so the red channel peaks at 200 + 15 + 3 =
      // 218 and cannot wrap.
      p[0] = std::uint8_t(road ? 250 : 200 + (x >> 4) + (seed >> 30));
      p[1] = std::uint8_t(road ? 240 : 220 - (y >> 4));
      p[2] = std::uint8_t(road ? 180 : 190 + ((x ^ y) >> 5));
      p[3] = 255;
    }
  SkDynamicMemoryWStream out;
  SkImageEncoder::EncodeStream(&out, tile, SkImageEncoder::kPNG_Type, 100);
  return out.bytes();
}

void BM_png_tile_decode(benchmark::State& state) {
  const std::vector<std::uint8_t> png = tile_png();
  std::vector<std::uint8_t> rgba(256 * 256 * 4);
  // Sums one decoded pixel per call from both decoders, so that the work has a used result; the
  // two are not compared.
  std::uint64_t check = 0;
  Bench::side_by_side(
      state,
      [&] {
        // A fresh bitmap for each call, while the libpng side writes into one buffer allocated
        // ahead.
        SkBitmap bitmap;
        SkImageDecoder::DecodeMemory(png.data(), png.size(), &bitmap);
        check += *bitmap.getAddr32(17, 99);
      },
      [&] {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set after the header is read, because that call fills in the file's own format; the
        // change requests conversion to RGBA.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
        // The red byte of pixel (17, 99), at offset 4 * 25361 = 101444 in tightly packed rows.
        check += rgba[4 * (99 * 256 + 17)];
      },
      8);
  benchmark::DoNotOptimize(check);
}
BENCHMARK(BM_png_tile_decode)->Unit(benchmark::kMicrosecond);

// 10^4 small shapes (triangles and quads, 3 to 12 pixels across) over a
// 256 × 256 target, translucent colours, anti-aliased.
struct Small_shape {
  float x[4], y[4];
  int corners;
  std::uint32_t colour;
};

std::vector<Small_shape> small_shapes() {
  std::vector<Small_shape> shapes(10000);
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Drops the low bits, which repeat with short periods in such a generator, and yields 0 to
    // 65535.
    return (seed >> 8) & 0xFFFF;
  };
  for (Small_shape& s : shapes) {
    const float cx = float(next() % 2400) / 10, cy = float(next() % 2400) / 10;
    const float r = 1.5f + float(next() % 45) / 10;
    s.corners = 3 + int(next() % 2);
    for (int k = 0; k < s.corners; ++k) {
      // The jitter stays below 1 radian, less than the quad's step of about 1.57, so the corners
      // keep their angular order and the outline never crosses itself.
      const float a = float(k) * 6.2831853f / float(s.corners) + float(next() % 100) / 100;
      s.x[k] = cx + r * std::cos(a);
      s.y[k] = cy + r * std::sin(a);
    }
    s.colour = 0x80000000u | ((next() << 8 | next()) & 0xFFFFFF);
  }
  return shapes;
}

void BM_small_path_fills(benchmark::State& state) {
  const std::vector<Small_shape> shapes = small_shapes();
  SkBitmap target;
  target.setConfig(SkBitmap::kARGB_8888_Config, 256, 256);
  target.allocPixels();
  SkCanvas canvas(target);
  SkPaint paint;
  paint.setAntiAlias(true);
  SkPath path;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
  cairo_t* cr = cairo_create(surface);
  // Neither target is cleared between calls, so translucent fills pile up on both sides alike.
  Bench::side_by_side(
      state,
      [&] {
        for (const Small_shape& s : shapes) {
          path.rewind();
          path.moveTo(s.x[0], s.y[0]);
          for (int k = 1; k < s.corners; ++k) path.lineTo(s.x[k], s.y[k]);
          path.close();
          paint.setColor(s.colour);
          canvas.drawPath(path, paint);
        }
      },
      [&] {
        for (const Small_shape& s : shapes) {
          cairo_new_path(cr);
          cairo_move_to(cr, s.x[0], s.y[0]);
          for (int k = 1; k < s.corners; ++k) cairo_line_to(cr, s.x[k], s.y[k]);
          cairo_close_path(cr);
          // Cairo takes separate channels from 0 to 1 with alpha last: the alpha byte 0x80 becomes
          // 128 / 255, about 0.5.
          cairo_set_source_rgba(cr, ((s.colour >> 16) & 0xFF) / 255.0, ((s.colour >> 8) & 0xFF) / 255.0,
                                (s.colour & 0xFF) / 255.0, (s.colour >> 24) / 255.0);
          cairo_fill(cr);
        }
      });
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * std::int64_t(shapes.size()));
}
BENCHMARK(BM_small_path_fills)->Unit(benchmark::kMillisecond);

}  // namespace
