// Shaping 10^4 map labels of mixed scripts (Latin, Hebrew, Arabic, each with
// digits and brackets, on DejaVu Sans; Devanagari with Latin digits on Noto
// Sans Devanagari) through Complex_text::create, against HarfBuzz on the same
// font files with its own font functions, widths summed from the advances:
//   BM_shape_mixed_script_labels: one hb_shape of each whole label;
//   BM_shape_mixed_script_runs: one hb_shape of each run the engine lays out
//     (script runs split into bidirectional runs, found before timing), so
//     the ratio is what the engine adds to the same shaping work.
#include <benchmark/benchmark.h>
#include <hb.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/string_utils.h"
#include "map_renderer/symbols/text/bi_di.h"
#include "map_renderer/symbols/text/complex_text.h"
#include "map_renderer/symbols/text/script_run.h"
#include "platform/raster/sk_typeface.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Bi_di;
using Map_renderer::Complex_text;

// Both sides depend on this size: the paints take it directly and Hb_font derives its scale from
// it, so the two widths come out in the same unit.
constexpr float text_size = 14;

struct Label {
  std::string text;
  int font;  // 0 DejaVu Sans, 1 Noto Sans Devanagari
};

// Labels depend only on the index i, so both benchmarks shape the same text. Each pass adds one
// label, and i % 6 picks its pattern. For i = 7 that is case 1: hebrew[3], a space, hebrew[7 / 4 =
// 1], a space and the number 7 % 250 + 1 = 8.
std::vector<Label> labels() {
  const std::vector<std::string> latin = {"Main Street", "Rue de la Paix", "Avenue", "Market Sq", "Old Town Rd"};
  const std::vector<std::string> hebrew = {"\u05E9\u05D3\u05E8\u05D5\u05EA",
                                           "\u05E8\u05D5\u05D8\u05E9\u05D9\u05DC\u05D3", "\u05D4\u05E8\u05E6\u05DC",
                                           "\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD"};
  const std::vector<std::string> arabic = {"\u0634\u0627\u0631\u0639", "\u0627\u0644\u0645\u0644\u0643",
                                           "\u0641\u064A\u0635\u0644", "\u0627\u0644\u0642\u0627\u0647\u0631\u0629"};
  const std::vector<std::string> devanagari = {"\u092E\u0939\u093E\u0924\u094D\u092E\u093E",
                                               "\u0917\u093E\u0902\u0927\u0940", "\u092E\u093E\u0930\u094D\u0917",
                                               "\u0928\u0917\u0930", "\u0926\u093F\u0932\u094D\u0932\u0940"};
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
      case 0:
        out.push_back({l + " " + n, 0});
        break;
      case 1:
        out.push_back({h + " " + hebrew[std::size_t(i / 4) % hebrew.size()] + " " + n, 0});
        break;
      case 2:
        out.push_back({a + " " + arabic[std::size_t(i / 7) % arabic.size()] + " (" + n + ")", 0});
        break;
      case 3:
        out.push_back({l + " (" + h + ")", 0});
        break;
      case 4:
        out.push_back({d + " " + d2 + " " + n, 1});
        break;
      default:
        out.push_back({a + " - " + l, 0});
        break;
    }
  }
  return out;
}

// Owns one HarfBuzz blob, face and font. Members are initialized in declaration order and each is
// built from the one before, so the fields must keep this order.
struct Hb_font {
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
  // Pixels per font unit. A new hb_font_t reports advances in units of the face's em, so with 2048
  // units per em the scale is 14 / 2048, and an advance of 1024 becomes 7.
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

// A run as the engine lays it out: UTF-16 units of one bidirectional run of
// one script run of a label.
struct Shaping_run {
  // A copy of the run's own units, because runs_of overwrites its line and units vectors while it
  // goes on.
  std::vector<unsigned short> units;
  hb_script_t script;
  bool rtl;
  int font;
};

// Splits each label by script first and then splits every script run by direction, keeping the
// label's font index with each piece.
std::vector<Shaping_run> runs_of(const std::vector<Label>& all) {
  std::vector<Shaping_run> runs;
  Bi_di bidi;
  std::vector<unsigned short> line, units;
  for (const Label& label : all) {
    Common::String_utils::UTF8_to_UTF16(label.text, line);
    ScriptRun script_run(line.data(), 0, int(line.size()));
    while (script_run.next()) {
      units.assign(line.begin() + script_run.run_start(), line.begin() + script_run.run_end());
      // ICU and HarfBuzz number scripts differently, so the four-letter short name carries the
      // script across; -1 says the string is null-terminated.
      const hb_script_t script = hb_script_from_string(uscript_getShortName(UScriptCode(script_run.run_script())), -1);
      // The bidirectional pass sees one script run alone, so logical_start counts from the start
      // of units, not of the label. In a script run starting at 5, a logical_start of 2 means
      // units[2], which is line[7].
      bidi.set_text(units);
      for (const Bi_di::Run& run : bidi.runs())
        runs.push_back({std::vector<unsigned short>(units.begin() + run.logical_start,
                                                    units.begin() + run.logical_start + run.length),
                        script, run.direction == Bi_di::right_to_left, label.font});
    }
  }
  return runs;
}

// The fonts of both sides and the peer's shaping buffer.
struct Fonts {
  // The array index is Label::font, here and in paints and hb_fonts.
  std::shared_ptr<SkTypeface> typefaces[2] = {SkTypeface::CreateFromName("DejaVu Sans", 0),
                                              SkTypeface::CreateFromName("Noto Sans Devanagari", 0)};
  SkPaint paints[2];
  std::unique_ptr<Hb_font> hb_fonts[2];
  // Created even when a typeface is missing, so the destructor has a buffer to release in either
  // case.
  hb_buffer_t* buffer = hb_buffer_create();
  bool ok() const { return typefaces[0] && typefaces[1]; }
  Fonts() {
    // Leaves hb_fonts null when a typeface is missing, so callers must check ok() before shaping.
    if (!ok()) return;
    for (int i = 0; i < 2; ++i) {
      paints[i].setTypeface(typefaces[i]);
      paints[i].setTextSize(text_size);
      hb_fonts[i] = std::make_unique<Hb_font>(*typefaces[i]);
    }
  }
  ~Fonts() { hb_buffer_destroy(buffer); }
  // A copy would hold the same raw buffer pointer and release it a second time.
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
};

// Shapes the buffer in place with default features. The caller must already have filled in the
// text and its direction and script. Advances are summed as integers in font units and scaled once
// at the end; no glyphs give 0.
double hb_width(const Hb_font& font, hb_buffer_t* buffer) {
  hb_shape(font.font, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  hb_position_t width = 0;
  for (unsigned i = 0; i < n; ++i) width += pos[i].x_advance;
  return double(width) * font.scale;
}

// Runs the engine over all labels as one side and the given peer as the other. The peer callable
// must cover the whole label set in one call for the times to compare.
template <class Peer>
void against_engine(benchmark::State& state, const Fonts& fonts, const std::vector<Label>& all, Peer&& peer) {
  double engine_width = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (const Label& label : all) {
          // A new object is made for every label, so the engine's time includes building and
          // dropping it.
          const std::shared_ptr<Complex_text> text = Complex_text::create(fonts.paints[label.font], label.text);
          engine_width += text->width();
        }
      },
      peer);
  benchmark::DoNotOptimize(engine_width);
  // Items are labels, also when the peer loops over runs.
  state.SetItemsProcessed(state.iterations() * std::int64_t(all.size()));
}

void BM_shape_mixed_script_labels(benchmark::State& state) {
  const Fonts fonts;
  if (!fonts.ok()) return state.SkipWithError("fonts missing");
  const std::vector<Label> all = labels();
  hb_buffer_t* buffer = fonts.buffer;
  double peer_width = 0;
  against_engine(state, fonts, all, [&] {
    for (const Label& label : all) {
      // Clearing also drops the direction, script and language of the previous label, so they have
      // to be guessed again each time.
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, label.text.data(), int(label.text.size()), 0, int(label.text.size()));
      // The guess takes one script and direction for the whole buffer from its text, so a label
      // mixing Latin and Hebrew is shaped as if it were a single run.
      hb_buffer_guess_segment_properties(buffer);
      peer_width += hb_width(*fonts.hb_fonts[label.font], buffer);
    }
  });
  benchmark::DoNotOptimize(peer_width);
}
BENCHMARK(BM_shape_mixed_script_labels)->Unit(benchmark::kMillisecond);

void BM_shape_mixed_script_runs(benchmark::State& state) {
  const Fonts fonts;
  if (!fonts.ok()) return state.SkipWithError("fonts missing");
  const std::vector<Label> all = labels();
  // Splitting happens here, outside the timed callables, so the peer pays for shaping only.
  const std::vector<Shaping_run> runs = runs_of(all);
  hb_buffer_t* buffer = fonts.buffer;
  double peer_width = 0;
  against_engine(state, fonts, all, [&] {
    for (const Shaping_run& run : runs) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf16(buffer, run.units.data(), int(run.units.size()), 0, int(run.units.size()));
      hb_buffer_set_direction(buffer, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      // Common and inherited are not scripts to shape with, so they stay unset. The guess below
      // fills only what is unset: it looks for a script in the run's text and keeps the direction
      // set above.
      if (run.script != HB_SCRIPT_COMMON && run.script != HB_SCRIPT_INHERITED) hb_buffer_set_script(buffer, run.script);
      hb_buffer_guess_segment_properties(buffer);
      peer_width += hb_width(*fonts.hb_fonts[run.font], buffer);
    }
  });
  benchmark::DoNotOptimize(peer_width);
  // Shows how many hb_shape calls the peer makes per label: 15000 runs over 10000 labels would
  // give 1.5.
  state.counters["runs_per_label"] = double(runs.size()) / double(all.size());
}
BENCHMARK(BM_shape_mixed_script_runs)->Unit(benchmark::kMillisecond);

}  // namespace
