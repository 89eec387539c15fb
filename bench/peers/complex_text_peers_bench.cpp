// Shaping 10^4 map labels of mixed scripts (Latin, Hebrew, Arabic, each with
// digits and brackets, on DejaVu Sans; Devanagari with Latin digits on Noto
// Sans Devanagari) through Complex_text::create, against hb_shape of the same
// label on the same font file with HarfBuzz's own font functions, its width
// summed from the glyph advances.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "map_renderer/pipeline/text/complex_text.h"
#include "platform/raster/sk_typeface.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Complex_text;

constexpr float text_size = 14;

struct Label {
  std::string text;
  int font;  // 0 DejaVu Sans, 1 Noto Sans Devanagari
};

std::vector<Label> labels() {
  const std::vector<std::string> latin = {"Main Street", "Rue de la Paix", "Avenue", "Market Sq", "Old Town Rd"};
  const std::vector<std::string> hebrew = {"\u05E9\u05D3\u05E8\u05D5\u05EA", "\u05E8\u05D5\u05D8\u05E9\u05D9\u05DC\u05D3",
                                           "\u05D4\u05E8\u05E6\u05DC", "\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD"};
  const std::vector<std::string> arabic = {"\u0634\u0627\u0631\u0639", "\u0627\u0644\u0645\u0644\u0643",
                                           "\u0641\u064A\u0635\u0644", "\u0627\u0644\u0642\u0627\u0647\u0631\u0629"};
  const std::vector<std::string> devanagari = {
      "\u092E\u0939\u093E\u0924\u094D\u092E\u093E", "\u0917\u093E\u0902\u0927\u0940",
      "\u092E\u093E\u0930\u094D\u0917", "\u0928\u0917\u0930", "\u0926\u093F\u0932\u094D\u0932\u0940"};
  std::vector<Label> out;
  out.reserve(10000);
  for (int i = 0; out.size() < 10000; ++i) {
    const std::string n = std::to_string(i % 250 + 1);
    const std::string& l = latin[std::size_t(i) % latin.size()];
    const std::string& h = hebrew[std::size_t(i) % hebrew.size()];
    const std::string& a = arabic[std::size_t(i / 3) % arabic.size()];
    const std::string& d = devanagari[std::size_t(i) % devanagari.size()];
    const std::string& d2 = devanagari[std::size_t(i / 5) % devanagari.size()];
    switch (i % 6) {
      case 0: out.push_back({l + " " + n, 0}); break;
      case 1: out.push_back({h + " " + hebrew[std::size_t(i / 4) % hebrew.size()] + " " + n, 0}); break;
      case 2: out.push_back({a + " " + arabic[std::size_t(i / 7) % arabic.size()] + " (" + n + ")", 0}); break;
      case 3: out.push_back({l + " (" + h + ")", 0}); break;
      case 4: out.push_back({d + " " + d2 + " " + n, 1}); break;
      default: out.push_back({a + " - " + l, 0}); break;
    }
  }
  return out;
}

struct Hb_font {
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
  float scale;
  explicit Hb_font(const SkTypeface& typeface)
      : blob(hb_blob_create_from_file(typeface.file_path().c_str())),
        face(hb_face_create(blob, unsigned(typeface.face_index()))),
        font(hb_font_create(face)),
        scale(text_size / float(hb_face_get_upem(face))) {}
  ~Hb_font() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

void BM_shape_mixed_script_labels(benchmark::State& state) {
  const std::vector<Label> all = labels();
  const std::shared_ptr<SkTypeface> typefaces[] = {SkTypeface::CreateFromName("DejaVu Sans", 0),
                                                   SkTypeface::CreateFromName("Noto Sans Devanagari", 0)};
  if (!typefaces[0] || !typefaces[1]) {
    state.SkipWithError("fonts missing");
    return;
  }
  SkPaint paints[2];
  for (int i = 0; i < 2; ++i) {
    paints[i].setTypeface(typefaces[i]);
    paints[i].setTextSize(text_size);
  }
  Hb_font hb_fonts[] = {Hb_font(*typefaces[0]), Hb_font(*typefaces[1])};
  hb_buffer_t* buffer = hb_buffer_create();
  double engine_width = 0, peer_width = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (const Label& label : all) {
          const std::shared_ptr<Complex_text> text = Complex_text::create(paints[label.font], label.text);
          engine_width += text->width();
        }
      },
      [&] {
        for (const Label& label : all) {
          const Hb_font& font = hb_fonts[label.font];
          hb_buffer_clear_contents(buffer);
          hb_buffer_add_utf8(buffer, label.text.data(), int(label.text.size()), 0, int(label.text.size()));
          hb_buffer_guess_segment_properties(buffer);
          hb_shape(font.font, buffer, nullptr, 0);
          unsigned n = 0;
          const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
          hb_position_t width = 0;
          for (unsigned i = 0; i < n; ++i) width += pos[i].x_advance;
          peer_width += double(width) * font.scale;
        }
      });
  hb_buffer_destroy(buffer);
  benchmark::DoNotOptimize(engine_width);
  benchmark::DoNotOptimize(peer_width);
  state.SetItemsProcessed(state.iterations() * std::int64_t(all.size()));
}
BENCHMARK(BM_shape_mixed_script_labels)->Unit(benchmark::kMillisecond);

}  // namespace
