// The raster classes on their own: text drawing with halos (the glyph
// images of labels and symbols), bitmaps drawn through a scaling matrix, and
// JPEG decoding of a 256 × 256 tile.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_stream.h"
#include "platform/raster/sk_typeface.h"

namespace {

// The configuration is set before allocPixels because it gives the size of the pixel memory. No
// pixel value is set here; a caller that needs a known content writes it itself.
SkBitmap bitmap(int w, int h) {
  SkBitmap b;
  b.setConfig(SkBitmap::kARGB_8888_Config, w, h);
  b.allocPixels();
  return b;
}

void BM_text_with_halo(benchmark::State& state) {
  SkBitmap target = bitmap(256, 64);
  SkCanvas canvas(target);
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  paint.setTextSize(18);
  paint.setAntiAlias(true);
  // The copy is taken once typeface, size and antialiasing are set, so halo and fill draw the same
  // glyphs; the stroke settings that follow touch the halo alone.
  SkPaint halo(paint);
  halo.setStyle(SkPaint::kStroke_Style);
  halo.setStrokeWidth(4);
  halo.setColor(SK_ColorWHITE);
  const char text[] = "Main Street 12";
  for (auto _ : state) {
    // The halo goes first: a stroke of 4 straddles the outline with 2 on each side, and the fill
    // then covers its inner half.
    canvas.drawText(text, std::strlen(text), 10, 40, halo);
    canvas.drawText(text, std::strlen(text), 10, 40, paint);
  }
}
BENCHMARK(BM_text_with_halo)->Unit(benchmark::kMicrosecond);

void BM_bitmap_scaled(benchmark::State& state) {
  SkBitmap source = bitmap(64, 64);
  source.eraseARGB(200, 100, 50, 25);
  SkBitmap target = bitmap(256, 256);
  SkCanvas canvas(target);
  SkPaint filtered;
  filtered.setFilterBitmap(true);
  // The null source rectangle takes the whole bitmap, so 64 pixels stretch to 200, a scale of
  // 3.125 on both axes.
  for (auto _ : state) canvas.drawBitmapRectToRect(source, nullptr, SkRect::MakeWH(200, 200), &filtered);
}
BENCHMARK(BM_bitmap_scaled)->Unit(benchmark::kMicrosecond);

void BM_jpeg_tile_decode(benchmark::State& state) {
  SkBitmap tile = bitmap(256, 256);
  // The colour sum may run past 24 bits: x = y = 255 gives 0x03FFFFFC. The excess falls on alpha
  // bits that are already set, so each pixel stays opaque.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) *tile.getAddr32(x, y) = 0xFF000000u | std::uint32_t(x * 0x010203 + y * 0x030201);
  SkDynamicMemoryWStream jpeg;
  SkImageEncoder::EncodeStream(&jpeg, tile, SkImageEncoder::kJPEG_Type, 80);
  // Encoding is finished before the loop, so the time is that of decoding into a new bitmap.
  for (auto _ : state) {
    SkBitmap decoded;
    SkImageDecoder::DecodeMemory(jpeg.bytes().data(), jpeg.bytes().size(), &decoded);
    benchmark::DoNotOptimize(decoded.getPixels());
  }
}
BENCHMARK(BM_jpeg_tile_decode)->Unit(benchmark::kMicrosecond);

}  // namespace
