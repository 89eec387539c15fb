// Text images with a halo for 10^4 distinct 12-character labels (DejaVu Sans,
// 12 points, a 1.5-pixel white halo around black letters):
//   BM_text_symbol_glyph_images: each label's Text_symbol renders its glyph
//     image as the textures manager asks for it (get_symbol_data), against
//     the same string shaped with hb_shape and drawn with Cairo (the halo
//     stroked from the glyph outlines, then the letters filled) into an
//     ARGB surface of the same size;
//   counter rasterisations: images rendered when every label's symbol is
//     registered by two graphic buffers of one map (graphics drawn with one
//     symbol share its glyph), found before timing.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/text_symbol.h"
#include "platform/raster/sk_typeface.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Text_symbol;

constexpr float k_points = 12;
constexpr float k_halo = 1.5f;
constexpr int k_labels = 10000;

// "Avenue 00001" … : twelve characters, every one distinct.
std::vector<std::string> labels() {
  const char* const words[] = {"Avenue", "Market", "Harbor", "Meadow", "Bridge", "Garden"};
  std::vector<std::string> out;
  out.reserve(k_labels);
  char text[32];
  for (int i = 0; i < k_labels; ++i) {
    std::snprintf(text, sizeof text, "%s %05d", words[i % 6], i);
    out.push_back(text);
  }
  return out;
}

std::vector<std::shared_ptr<Text_symbol>> symbols_of(const std::vector<std::string>& texts) {
  Cim_rasterizer::Font_info font;
  font.family = "DejaVu Sans";
  font.size = k_points;
  Cim_rasterizer::Text_info info;
  info.outline_width = k_halo;
  std::vector<std::shared_ptr<Text_symbol>> out;
  out.reserve(texts.size());
  for (const auto& text : texts) out.push_back(Text_symbol::create(text, font, info));
  return out;
}

struct Glyph_image {
  std::shared_ptr<HAL::Image_ARGB_32> image;
  int width = 0, height = 0;
};

// The image the textures manager would get, with its margin for the selection halo.
Glyph_image glyph_image(Text_symbol& symbol) {
  int id = 0;
  float ax = 0, ay = 0, w = 0, h = 0;
  bool made = false;
  Geometry::Point_2D low, high;
  Glyph_image out;
  out.image = symbol.get_symbol_data(id, ax, ay, made, low, high, w, h,
                                     Map_renderer::Vector_pipeline::selection_size_in_pixels(), 0);
  if (out.image) {
    out.width = out.image->width();
    out.height = out.image->height();
  }
  return out;
}

// The peer's font: HarfBuzz and Cairo over the same DejaVu Sans file.
struct Peer_font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairo_face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hb_face = nullptr;
  hb_font_t* hb_font = nullptr;
  hb_buffer_t* buffer = nullptr;
  float pixels = 0;  // text size
  double scale = 0;  // pixels per font unit

  explicit Peer_font(const SkTypeface& typeface, float size) : pixels(size) {
    FT_Init_FreeType(&library);
    FT_New_Face(library, typeface.file_path().c_str(), typeface.face_index(), &face);
    cairo_face = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    blob = hb_blob_create_from_file(typeface.file_path().c_str());
    hb_face = hb_face_create(blob, unsigned(typeface.face_index()));
    hb_font = hb_font_create(hb_face);
    buffer = hb_buffer_create();
    scale = size / double(hb_face_get_upem(hb_face));
  }
  ~Peer_font() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(hb_font);
    hb_face_destroy(hb_face);
    hb_blob_destroy(blob);
    cairo_font_face_destroy(cairo_face);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  Peer_font(const Peer_font&) = delete;
  Peer_font& operator=(const Peer_font&) = delete;
};

// Shapes the text and draws it with its halo into a width × height surface,
// the baseline placed as the engine places it; returns the surface's first
// pixel so that nothing is optimised away.
std::uint32_t peer_image(Peer_font& font, std::vector<cairo_glyph_t>& glyphs, const std::string& text, int width,
                         int height, double margin) {
  hb_buffer_clear_contents(font.buffer);
  hb_buffer_add_utf8(font.buffer, text.data(), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(font.buffer);
  hb_shape(font.hb_font, font.buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(font.buffer, &n);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(font.buffer, &n);
  glyphs.resize(n);
  double x = margin + k_halo, baseline = margin + k_halo + font.pixels;
  for (unsigned i = 0; i < n; ++i) {
    glyphs[i].index = info[i].codepoint;
    glyphs[i].x = x + positions[i].x_offset * font.scale;
    glyphs[i].y = baseline - positions[i].y_offset * font.scale;
    x += positions[i].x_advance * font.scale;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font.cairo_face);
  cairo_set_font_size(cr, font.pixels);
  cairo_glyph_path(cr, glyphs.data(), int(n));
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_set_line_width(cr, 2 * k_halo);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_show_glyphs(cr, glyphs.data(), int(n));
  cairo_surface_flush(surface);
  const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return first;
}

// Images rendered while every symbol is registered by two graphic buffers.
std::size_t rasterisations(const std::vector<std::shared_ptr<Text_symbol>>& symbols) {
  const auto pipeline = Map_renderer::Vector_pipeline::create();
  const auto first = Map_renderer::Graphic_buffer::create(pipeline, HAL::Buffer_type::index_16,
                                                          Map_renderer::Graphic_buffer_update_mode::deferred);
  const auto second = Map_renderer::Graphic_buffer::create(pipeline, HAL::Buffer_type::index_16,
                                                           Map_renderer::Graphic_buffer_update_mode::deferred);
  for (const auto& symbol : symbols) {
    symbol->register_symbol(first);
    symbol->register_symbol(second);
  }
  std::size_t glyphs = 0;
  for (const auto& mosaic : pipeline->textures_manager()->mosaics()) glyphs += mosaic->glyphs().size();
  for (const auto& symbol : symbols) symbol->unregister_symbol(first);
  // The built-in font's letters are no rasterisations.
  std::size_t builtin = 0;
  for (const auto& mosaic : pipeline->textures_manager()->mosaics()) builtin += mosaic->glyphs().size();
  return glyphs - builtin;
}

void BM_text_symbol_glyph_images(benchmark::State& state) {
  const auto texts = labels();
  const auto symbols = symbols_of(texts);
  const auto typeface = SkTypeface::CreateFromName("DejaVu Sans", 0);
  if (!typeface) return state.SkipWithError("DejaVu Sans missing");
  std::vector<Glyph_image> sizes;
  sizes.reserve(symbols.size());
  for (const auto& symbol : symbols) {
    sizes.push_back(glyph_image(*symbol));
    if (!sizes.back().image) return state.SkipWithError("no text image");
  }
  const float pixels = Map_renderer::Symbol::device_points_to_pixels(k_points);
  Peer_font font(*typeface, pixels);
  std::vector<cairo_glyph_t> glyphs;
  const double margin = Map_renderer::Vector_pipeline::selection_size_in_pixels() + 1;
  std::uint64_t sink = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (const auto& symbol : symbols) {
          const Glyph_image made = glyph_image(*symbol);
          sink += std::uint64_t(made.width);
        }
      },
      [&] {
        for (std::size_t i = 0; i < texts.size(); ++i)
          sink += peer_image(font, glyphs, texts[i], sizes[i].width, sizes[i].height, margin);
      });
  benchmark::DoNotOptimize(sink);
  state.counters["labels"] = double(symbols.size());
  state.counters["rasterisations"] = double(rasterisations(symbols));
  state.SetItemsProcessed(state.iterations() * std::int64_t(symbols.size()));
}
BENCHMARK(BM_text_symbol_glyph_images)->Unit(benchmark::kMillisecond);

}  // namespace

