// Text_symbol: its "kaldoTS" JSON with exact texts and messages, glyph names,
// text boxes for every alignment against HarfBuzz's advances of DejaVu Sans,
// the box cache, registration and its failure, the sequences of each
// geometry kind with their angles, and what a bordered text draws on real GL
// and on the CPU.
#include "map_renderer/symbols/text_symbol.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <functional>
#include <memory>
#include <string>

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"
#include "tests/platform/raster/raster_pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;
using H = Cim_rasterizer::Text_info::Horizontal_alignment;
using V = Cim_rasterizer::Text_info::Vertical_alignment;

// Points as pixels one to one while a test runs.
class Text_symbol_unit_points : public Symbol_test::Points_scale {
 public:
  // 72 points make an inch, so at 72 dots per inch a font size of 20 means 20 pixels and can be
  // compared directly with the oracle's advances.
  Text_symbol_unit_points() : Points_scale(72, 72) {}
};

double width_of(const Geometry::Envelope_2D& box) { return box.xmax - box.xmin; }

// Reads over a freshly created symbol, so members absent from the JSON keep their defaults. A
// failed read throws out of this function.
std::shared_ptr<Text_symbol> read(const std::string& json) {
  auto symbol = Text_symbol::create();
  symbol->from_JSON(json);
  return symbol;
}

// The library throws its exceptions as shared pointers, so the handler catches the pointer type;
// an exception of another type passes through and fails the test. An empty result means that
// nothing was thrown.
std::string text_symbol_failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

TEST(Text_symbol_JSON, defaults_and_a_full_symbol_are_written_as_read) {
  // Neither the font family nor the text appears here: while they are empty, the writer leaves
  // them out and does not write empty strings.
  EXPECT_EQ(Text_symbol::create()->to_JSON(),
            R"({"type":"kaldoTS","color":[0,0,0,255],"backgroundColor":[0,0,0,0],"borderLineSize":0,)"
            R"("borderLineColor":[255,255,255,255],"verticalAlignment":"middle","horizontalAlignment":"center",)"
            R"("rightToLeft":false,"angle":0,"xoffset":0,"yoffset":0,)"
            R"("font":{"size":15,"style":"normal","weight":"normal","decoration":"none"}})");
  // Strings are compared exactly, so this text has to follow the writer's own member order and
  // number format. The escaped quotes check that the text is unescaped on reading and escaped
  // again on writing.
  const std::string full =
      R"({"type":"kaldoTS","color":[1,2,3,4],"backgroundColor":[5,6,7,8],"borderLineSize":1.5,)"
      R"("borderLineColor":[9,10,11,12],"verticalAlignment":"baseline","horizontalAlignment":"justify",)"
      R"("rightToLeft":true,"angle":123,"xoffset":-2.5,"yoffset":3,)"
      R"("font":{"family":"DejaVu Sans","size":10.5,"style":"italic","weight":"bold","decoration":"underline"},)"
      R"("text":"Main \"St\""})";
  const auto symbol = read(full);
  EXPECT_EQ(symbol->to_JSON(), full);
  EXPECT_EQ(symbol->color(), Color_RGBA(1, 2, 3, 4));  // the symbol colour is the text colour
  EXPECT_EQ(symbol->type(), Symbol_type::text_symbol);
}

TEST(Text_symbol_JSON, members_as_read) {
  struct Case {
    const char* label;
    const char* json;
    const char* expected;  // the symbol written again
  };
  // A null keeps the default, and the "text" nested inside the unknown member must be skipped and
  // not taken as the symbol's own. Numbers are written with three significant digits, 123.456 as
  // 123 and 0.12345 as 0.123. A colour with a non-integer component reads as opaque white, and the
  // number 1 does not count as true.
  const Case cases[] = {
      {"any order, nulls, kerning and unknown members",
       R"({"text":"a","kerning":true,"horizontalAlignment":null,"extra":{"text":"b"},"type":"kaldoTS","angle":null})",
       R"({"type":"kaldoTS","color":[0,0,0,255],"backgroundColor":[0,0,0,0],"borderLineSize":0,)"
       R"("borderLineColor":[255,255,255,255],"verticalAlignment":"middle","horizontalAlignment":"center",)"
       R"("rightToLeft":false,"angle":0,"xoffset":0,"yoffset":0,)"
       R"("font":{"size":15,"style":"normal","weight":"normal","decoration":"none"},"text":"a"})"},
      {"three digits; the angle alignment and a colour that is no integer",
       R"({"angle":123.456,"xoffset":0.12345,"angleAlignment":"map","color":["x",1,2,3]})",
       R"({"type":"kaldoTS","color":[255,255,255,255],"backgroundColor":[0,0,0,0],"borderLineSize":0,)"
       R"("borderLineColor":[255,255,255,255],"verticalAlignment":"middle","horizontalAlignment":"center",)"
       R"("rightToLeft":false,"angle":123,"xoffset":0.123,"yoffset":0,)"
       R"("font":{"size":15,"style":"normal","weight":"normal","decoration":"none"}})"},
      {"bolder is bold, strike-through written when not underlined",
       R"({"font":{"weight":"bolder","decoration":"line-through","style":"oblique"},"rightToLeft":1})",
       R"({"type":"kaldoTS","color":[0,0,0,255],"backgroundColor":[0,0,0,0],"borderLineSize":0,)"
       R"("borderLineColor":[255,255,255,255],"verticalAlignment":"middle","horizontalAlignment":"center",)"
       R"("rightToLeft":false,"angle":0,"xoffset":0,"yoffset":0,)"
       R"("font":{"size":15,"style":"normal","weight":"bold","decoration":"line-through"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.json)->to_JSON(), c.expected);
  }
  // The alignment is read but not written.
  EXPECT_EQ(read(R"({"angleAlignment":"map"})")->alignment(), Marker_angle_alignment::map);
}

TEST(Text_symbol_JSON, font_flags_accumulate_over_reads) {
  // One symbol goes through all the steps, so each row's flags depend on the rows before it and
  // the order of the table matters.
  const auto symbol = Text_symbol::create();
  using F = Cim_rasterizer::Font_info;
  struct Step {
    const char* font;
    unsigned flags;
  };
  // Normal weight and normal style clear their flags, but decoration "none" clears nothing. That
  // is why the underline set in the third step is still expected in the last one.
  const Step steps[] = {
      {R"({"weight":"bolder"})", F::k_antialiased | F::k_bold},
      {R"({"weight":"normal"})", F::k_antialiased},
      {R"({"decoration":"underline"})", F::k_antialiased | F::k_underline},
      {R"({"decoration":"none"})", F::k_antialiased | F::k_underline},  // none leaves it
      {R"({"style":"italic","size":9,"family":"serif"})", F::k_antialiased | F::k_underline | F::k_italic},
      {R"({"style":"normal"})", F::k_antialiased | F::k_underline},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.font);
    symbol->from_JSON(std::string(R"({"font":)") + step.font + "}");
    EXPECT_EQ(symbol->font_info().style_flags, step.flags);
  }
  // The last step named neither family nor size, so the values from the step before it must
  // survive.
  EXPECT_EQ(symbol->font_info().family, "serif");
  EXPECT_EQ(symbol->font_info().size, 9.0f);
}

TEST(Text_symbol_JSON, failures_are_invalid_json_exceptions) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Alignment names are case sensitive, and a number gives the same message as an unknown word.
  // The last row is used again below as cases[3], so a row added before it would have to change
  // that index.
  const Case cases[] = {
      {R"([1])", "Invalid JSON. Current token is not a start object"},
      {R"({"verticalAlignment":"Top"})", "Invalid JSON. textSymbol verticalAlignment unknown"},
      {R"({"verticalAlignment":2})", "Invalid JSON. textSymbol verticalAlignment unknown"},
      {R"({"text":"kept","horizontalAlignment":"centre"})", "Invalid JSON. textSymbol horizontalAlignment unknown"},
  };
  for (const Case& c : cases) {
    // Each row gets a new symbol, because a failed read leaves the members before the failure set.
    const auto symbol = Text_symbol::create();
    EXPECT_EQ(text_symbol_failure_of([&] { symbol->from_JSON(std::string(c.json)); }), c.message) << c.json;
  }
  // Members before the failing one stay set.
  const auto symbol = Text_symbol::create();
  // The message was already checked in the loop, so it is dropped here. What matters is the state
  // the failed read leaves behind.
  text_symbol_failure_of([&] { symbol->from_JSON(std::string(cases[3].json)); });
  EXPECT_EQ(symbol->text(), "kept");

  const auto bad = Text_symbol::create();
  // No JSON name leads to this value, so the setter is used to reach the writer's own check.
  bad->set_vertical_alignment(static_cast<V>(4));
  EXPECT_EQ(text_symbol_failure_of([&] { bad->to_JSON(); }), "Invalid JSON. verticalAlignment unknown");
  // A valid vertical alignment is put back first, so that the next failure can come only from the
  // horizontal one.
  bad->set_vertical_alignment(V::top);
  bad->set_horizontal_alignment(static_cast<H>(-1));
  EXPECT_EQ(text_symbol_failure_of([&] { bad->to_JSON(); }), "Invalid JSON. horizontalAlignment unknown");
}

TEST(Text_symbol, factories_names_copies_and_the_dirty_rule) {
  const auto first = Text_symbol::create();
  const auto second = Text_symbol::create();
  std::string a, b, c;
  ASSERT_TRUE(first->get_unique_name_(a, 0));
  ASSERT_TRUE(second->get_unique_name_(b, 0));
  // Checks the prefix before the numbers are parsed, since std::stol throws when it finds no
  // digits after it.
  ASSERT_EQ(a.rfind("ts_", 0), 0u);
  // Names are "ts_" and a running number, so two symbols created one after the other differ by
  // exactly 1. Creating another symbol between them would break this expectation.
  EXPECT_EQ(std::stol(b.substr(3)), std::stol(a.substr(3)) + 1);
  const auto copy = std::dynamic_pointer_cast<Text_symbol>(first->clone());
  ASSERT_TRUE(copy);
  copy->get_unique_name_(c, 0);
  // The name is the key of the glyph in the textures manager. A clone sharing it would replace or
  // release the original's glyph, so it gets a new one, while the index is copied.
  EXPECT_NE(c, a);
  EXPECT_EQ(copy->index(), first->index());

  EXPECT_DOUBLE_EQ(first->margin_width(), 5.0);
  // The CPU path draws one text layer.
  EXPECT_EQ(first->get_internal_symbol()->get_layer_count(), 1);
  // The marker size follows the text.
  first->set_width(40);
  first->set_height(40);
  // Setting a width or height of 40 has no effect: the size stays the default font size of 15.
  EXPECT_EQ(first->width(), 15.0f);

  // The factory by type and by JSON; texture fonts while the pipeline asks for them.
  EXPECT_EQ(Symbol_2D::create(Symbol_type::text_symbol)->type(), Symbol_type::text_symbol);
  EXPECT_EQ(Symbol_2D::create(std::string(R"({"type":"kaldoTS","text":"x"})"))->type(), Symbol_type::text_symbol);
  // The mode is a static setting of the pipeline. It is put back right after the symbol is created
  // and before any assertion can leave the test, or later tests would be given texture font
  // symbols.
  Vector_pipeline::set_text_rendering_mode(Text_rendering_mode::texture_font);
  const auto textured = Symbol_2D::create(std::string(R"({"type":"kaldoTS","text":"x"})"));
  Vector_pipeline::set_text_rendering_mode(Text_rendering_mode::text);
  ASSERT_TRUE(std::dynamic_pointer_cast<Texture_font_symbol>(textured));
  EXPECT_EQ(std::static_pointer_cast<Text_symbol>(textured)->text(), "x");

  // Setters mark the symbol dirty only on a change.
  struct Case {
    const char* label;
    std::function<void(Text_symbol&)> change;
    bool changes;
  };
  // The symbol starts with the text "t" and default font and colours, so the "same" and "again"
  // rows set what is already there: size 15, antialiased, opaque black.
  const Case cases[] = {
      {"same text", [](Text_symbol& s) { s.set_text("t"); }, false},
      {"text", [](Text_symbol& s) { s.set_text("u"); }, true},
      {"same size", [](Text_symbol& s) { s.set_text_size(15); }, false},
      {"bold", [](Text_symbol& s) { s.set_bold(true); }, true},
      {"antialiased again", [](Text_symbol& s) { s.set_antialiased(true); }, false},
      {"outline", [](Text_symbol& s) { s.set_text_outline_width(2); }, true},
      {"same colour", [](Text_symbol& s) { s.set_text_color(Color_RGBA(0, 0, 0, 255)); }, false},
      {"halo colour", [](Text_symbol& s) { s.set_text_outline_color(Color_RGBA(1, 1, 1, 1)); }, true},
      {"background", [](Text_symbol& s) { s.set_background_color(Color_RGBA(1, 1, 1, 1)); }, true},
      {"right to left", [](Text_symbol& s) { s.set_right_to_left(true); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Cim_rasterizer::Font_info font;
    const auto symbol = Text_symbol::create("t", font, Cim_rasterizer::Text_info());
    // Builds the internal symbol first. A setter that marks the symbol dirty drops it again, so
    // its absence afterwards shows the change. Without this call every row would look like a
    // change.
    symbol->get_internal_symbol();
    k.change(*symbol);
    EXPECT_EQ(!symbol->has_internal_symbol(), k.changes);
  }
}

// Measures through a counter so that the cache is seen.
class Counting_text_symbol : public Text_symbol {
 public:
  // Constructs the base directly through its key, because the factory would make a plain
  // Text_symbol that counts nothing.
  Counting_text_symbol() : Text_symbol(Private_key()) {}
  // get_text_box has to measure through this virtual function for the counter to move. The
  // function is const, hence the mutable counter.
  Geometry::Envelope_2D measure_text(const std::string& text, double scale) const override {
    ++measured;
    return Text_symbol::measure_text(text, scale);
  }
  mutable int measured = 0;
};

TEST(Text_symbol, the_text_box_is_measured_once_per_scale) {
  Counting_text_symbol symbol;
  symbol.set_text("Label");
  const auto box = symbol.get_text_box(2.0);
  // The same scale with nothing changed must be answered from the cache, so the count stays at 1.
  EXPECT_TRUE(symbol.get_text_box(2.0).equals(box));
  EXPECT_EQ(symbol.measured, 1);
  symbol.set_text_color(Color_RGBA(9, 9, 9, 9));  // colours keep the box
  symbol.get_text_box(2.0);
  EXPECT_EQ(symbol.measured, 1);
  symbol.set_text("Other label");
  // The longer text must give a wider box. That shows the new text was really measured and the old
  // box was not handed out again.
  EXPECT_GT(width_of(symbol.get_text_box(2.0)), width_of(box));
  EXPECT_EQ(symbol.measured, 2);
  // The cached box belongs to scale 2, so asking at scale 1 has to measure a third time.
  symbol.get_inflate_envelope();  // scale 1
  EXPECT_EQ(symbol.measured, 3);
  // The reach is where the text is drawn about its anchor: the box at scale
  // 1 moved by the offsets.
  const auto unmoved = symbol.get_inflate_envelope();
  // The offset moves the reach without resizing it: xmin and xmax both grow by 30, ymin and ymax
  // both fall by 5.
  symbol.set_offset(30, -5);
  const auto moved = symbol.get_inflate_envelope();
  EXPECT_DOUBLE_EQ(moved.xmin, unmoved.xmin + 30);
  EXPECT_DOUBLE_EQ(moved.xmax, unmoved.xmax + 30);
  EXPECT_DOUBLE_EQ(moved.ymin, unmoved.ymin - 5);
  EXPECT_DOUBLE_EQ(moved.ymax, unmoved.ymax - 5);
}

// HarfBuzz's glyph advances of the text on the DejaVu Sans file and the font's line
// metrics, in pixels at the size.
struct Oracle {
  double width = 0;
  double height = 0;
  double descent = 0;
};

// Meant for a text of a single line and direction: the height is that of one line, and the width
// is one sum over the glyphs.
Oracle oracle_of(const std::string& text, float size) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  paint.setTextSize(size);
  const SkTypeface& typeface = *paint.getTypeface();
  hb_blob_t* blob = hb_blob_create_from_file(typeface.file_path().c_str());
  hb_face_t* face = hb_face_create(blob, unsigned(typeface.face_index()));
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
  // Nothing was set on the buffer before, so direction, script and language are all guessed from
  // the text.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &n);
  Oracle out;
  // The glyphs' own advances: labels are laid out without kerning.
  for (unsigned i = 0; i < n; ++i) out.width += hb_font_get_glyph_h_advance(font, glyphs[i].codepoint);
  // The sum is still in font units and is scaled once at the end: 8192 units at size 20 and 2048
  // units per em make 80 pixels.
  out.width *= size / double(hb_face_get_upem(face));
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  SkPaint::FontMetrics m;
  paint.getFontMetrics(&m);
  // The top is negative, so subtracting it adds the part above the baseline: bottom 5, top -19 and
  // leading 0 give 24.
  out.height = m.fBottom - m.fTop + m.fLeading;  // one line
  out.descent = m.fDescent;
  return out;
}

TEST(Text_symbol, text_boxes_for_every_alignment_against_measured_advances) {
  const Text_symbol_unit_points unit;  // points are pixels
  Cim_rasterizer::Font_info font;
  font.family = "DejaVu Sans";
  font.size = 20;
  const std::string text = "Main Street";
  const Oracle measured = oracle_of(text, 20);
  // Guards against an oracle that shaped nothing. With a width near zero, the horizontal
  // alignments would expect nearly the same xmin and the rows could not tell them apart.
  ASSERT_GT(measured.width, 80);
  struct Case {
    H h;
    V v;
    // A fraction of the whole box, outline included: a centred box 100 wide has its xmin at -50
    // and a right-aligned one at -100.
    double x;  // xmin in box widths
    double y;  // ymin in box heights; NaN: minus the descent
  };
  // Marks the baseline rows, whose ymin is not a fraction of the height. NaN is unequal even to
  // itself, so the loop tests for it with std::isnan.
  const double descent = std::numeric_limits<double>::quiet_NaN();
  // The y axis points up, with the anchor at 0: a bottom-aligned box starts at 0 and a top-aligned
  // one reaches down to minus its height. Justified text is placed like centred text.
  const Case cases[] = {
      {H::left, V::bottom, 0, 0},        {H::center, V::bottom, -0.5, 0},  {H::right, V::bottom, -1, 0},
      {H::justify, V::bottom, -0.5, 0},  {H::left, V::center, 0, -0.5},    {H::center, V::center, -0.5, -0.5},
      {H::right, V::top, -1, -1},        {H::justify, V::top, -0.5, -1},   {H::left, V::baseline, 0, descent},
      {H::right, V::baseline, -1, descent},
  };
  for (const double scale : {1.0, 2.5}) {
    for (const float outline : {0.0f, 1.5f}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << int(c.h) << " v " << int(c.v) << " scale " << scale << " outline "
                                        << outline);
        Cim_rasterizer::Text_info info;
        info.horizontal_alignment = c.h;
        info.vertical_alignment = c.v;
        info.outline_width = outline;
        const auto symbol = Text_symbol::create(text, font, info);
        const auto box = symbol->get_text_box(scale);
        // The text scales but the outline does not, and it counts once on each side: 100 pixels at
        // scale 2.5 with an outline of 1.5 give 250 + 3 = 253.
        const double w = measured.width * scale + 2 * outline, h = measured.height * scale + 2 * outline;
        EXPECT_NEAR(width_of(box), w, 0.01 * scale);
        EXPECT_NEAR(box.ymax - box.ymin, h, 0.01 * scale);
        EXPECT_NEAR(box.xmin, c.x * w, 0.01 * scale);
        // For baseline alignment the expected ymin is the scaled descent alone, whatever the
        // outline width. In the other rows the outline takes part through h.
        EXPECT_NEAR(box.ymin, std::isnan(c.y) ? -measured.descent * scale : c.y * h, 0.01 * scale);
      }
    }
  }
  // Nothing to lay out with: an empty box.
  font.size = 0;
  EXPECT_TRUE(Text_symbol::create(text, font, Cim_rasterizer::Text_info())->get_text_box(1).is_empty());
}

class Text_symbol_sequences : public Symbol_test::Symbol_sequences {
 protected:
  // Passes a missing set of sequences on as null, so that callers can assert a single pointer.
  std::shared_ptr<Sequence> text_of(const std::shared_ptr<Multi_sequence>& sequences) {
    return sequences ? (*sequences)[Text_symbol::text_sequence_name] : nullptr;
  }
  // Looks the glyph up under the symbol's current unique name, which is how registration files it.
  // Null means that no glyph is registered.
  std::shared_ptr<Texture_glyph> glyph(const Text_symbol& symbol) {
    std::string name;
    symbol.get_unique_name_(name, 0);
    return pipeline_->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed);
  }
  // Counts the glyphs of all mosaics together, so tests compare it with a count taken beforehand
  // and not with a fixed number.
  std::size_t rasterised() {
    std::size_t glyphs = 0;
    for (const auto& mosaic : pipeline_->textures_manager()->mosaics()) glyphs += mosaic->glyphs().size();
    return glyphs;
  }

  // Declared before symbol_, so the points scale is in place when the JSON below is read and is
  // still there when the symbol is destroyed.
  Text_symbol_unit_points unit_;
  std::shared_ptr<Text_symbol> symbol_ = read(R"({"text":"Hello","font":{"family":"DejaVu Sans","size":12}})");
};

TEST_F(Text_symbol_sequences, registration_renders_once_until_the_look_changes) {
  const auto graphic = Symbol_test::graphic_of(symbol_, std::make_shared<Geometry::Point>(1.0, 2.0));
  // Creating sequences does not register the symbol by itself: without a glyph the result is null.
  EXPECT_EQ(symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), graphic), nullptr);  // not registered
  EXPECT_FALSE(symbol_->register_symbol(nullptr));

  const std::size_t before = rasterised();
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  EXPECT_FALSE(symbol_->is_dirty());
  const auto first = glyph(*symbol_);
  ASSERT_TRUE(first);
  EXPECT_EQ(rasterised(), before + 1);
  // The image is the text and its margin of 5 pixels on each side.
  EXPECT_NEAR(symbol_->width(), oracle_of("Hello", 12).width + 10, 1.0);
  // Registering a clean symbol succeeds without drawing: the glyph pointer and the glyph count
  // both stay the same.
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  EXPECT_EQ(glyph(*symbol_), first);
  EXPECT_EQ(rasterised(), before + 1);

  // A change renders a new glyph under the same name, in place of the old.
  symbol_->set_text("Hello world");
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  const auto second = glyph(*symbol_);
  ASSERT_TRUE(second);
  // first still owns the old glyph, so its memory cannot be reused for the new one and differing
  // pointers really mean a new glyph. It also keeps first->width readable below.
  EXPECT_NE(second, first);
  // The count has not grown, so the old glyph has left the mosaic. Otherwise each change of the
  // text would leave one behind.
  EXPECT_EQ(rasterised(), before + 1);
  EXPECT_GT(second->width, first->width);

  // Unregistering releases the glyph; the destructor too.
  EXPECT_TRUE(symbol_->unregister_symbol(buffer_));
  EXPECT_EQ(glyph(*symbol_), nullptr);
  // Unregistering marks the symbol dirty again, so a later registration draws a new glyph and does
  // not rely on the released one.
  EXPECT_TRUE(symbol_->is_dirty());
  {
    // This symbol is never unregistered explicitly. Leaving the block destroys it, and the count
    // after the block must be back at its starting value.
    const auto passing = Text_symbol::create("x", Cim_rasterizer::Font_info(), Cim_rasterizer::Text_info());
    ASSERT_TRUE(passing->register_symbol(buffer_));
    EXPECT_EQ(rasterised(), before + 1);
  }
  EXPECT_EQ(rasterised(), before);

  // At size 0 there is nothing to rasterise. Registration then throws, unlike the null buffer
  // above, which returns false.
  symbol_->set_text_size(0);
  EXPECT_EQ(text_symbol_failure_of([&] { symbol_->register_symbol(buffer_); }), "Failed to create glyph for text symbol");
}

TEST_F(Text_symbol_sequences, one_glyph_per_point_and_at_the_centre_of_lines_and_areas) {
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  auto multipoint = std::make_shared<Geometry::Multi_point>();
  for (const Point_2D p : {Point_2D(0, 0), Point_2D(10, 0), Point_2D(10, 20)}) multipoint->add(p);
  // The box of this line is 8 by 10, so its centre is (4, 5). That point is not on the line, and
  // the point half way along its length would be about (4, 3.6), so the row tells the two rules
  // apart.
  const auto polyline =
      std::make_shared<Geometry::Polyline>(Pipeline_test::polyline({{0, 0}, {4, 0}, {4, 4}, {8, 10}}));
  auto polygon = std::make_shared<Geometry::Polygon>();
  // The ring spans x from -2 to 6 and y from 0 to 4, which puts its centre at (2, 2), away from
  // every corner and edge.
  const Point_2D ring[] = {{-2, 0}, {6, 0}, {6, 4}, {-2, 4}};
  polygon->add_path(ring, 4, true);
  struct Case {
    const char* label;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::vector<Point_2D> at;  // empty: no sequences
  };
  const Case cases[] = {
      {"point", std::make_shared<Geometry::Point>(5.0, 6.0), {{5, 6}}},
      {"multipoint", multipoint, {{0, 0}, {10, 0}, {10, 20}}},
      {"polyline", polyline, {{4, 5}}},
      {"polygon", polygon, {{2, 2}}},
      {"envelope", std::make_shared<Geometry::Envelope>(0.0, 0.0, 1.0, 1.0), {}},
      {"line", std::make_shared<Geometry::Line>(0.0, 0.0, 1.0, 1.0), {}},
      {"empty point", std::make_shared<Geometry::Point>(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto sequences = symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0),
                                                     Symbol_test::graphic_of(symbol_, c.geometry));
    // Envelopes, lines and empty points must give no sequences at all, not a set with an empty
    // sequence in it.
    if (c.at.empty()) {
      EXPECT_EQ(sequences, nullptr);
      continue;
    }
    const auto sequence = text_of(sequences);
    ASSERT_TRUE(sequence);
    const auto vertices = Pipeline_test::vertices_of(*sequence);
    // Each glyph is a quad of four vertices whose triangles share corners through indices, so
    // three points give 12 vertices.
    ASSERT_EQ(vertices.size(), 4 * c.at.size());  // indexed quads
    // Vertices are stored relative to this origin, so it has to be added back before they are
    // compared with map coordinates.
    const Point_2D origin = sequence->vertex_list().m_origin;
    for (std::size_t i = 0; i < c.at.size(); ++i) {
      // The first vertex of quad i is at 4 * i, and its position is the anchor point itself, not a
      // corner of the image.
      EXPECT_NEAR(origin.x + vertices[4 * i].x, c.at[i].x, 1e-6);
      EXPECT_NEAR(origin.y + vertices[4 * i].y, c.at[i].y, 1e-6);
    }
  }
}

TEST_F(Text_symbol_sequences, the_glyph_angle_folds_the_symbol_graphic_and_renderer_angles) {
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  struct Case {
    double symbol_angle;
    float orientation, angle;
    double total;
  };
  // The total is the three angles together, brought into [0, 360): -90 becomes 270 and 540 becomes
  // 180. In the last row 300 folds to -60, adding 30 gives -30, and that ends as 330.
  const Case cases[] = {
      {170, 30, 0, 200},  // −160 folded, then into [0, 360)
      {0, 0, 0, 0},
      {-90, 0, 0, 270},
      {540, 0, 0, 180},
      {30, 100, 200, 330},  // (100 + 200 → −60) + 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol_angle);
    symbol_->set_angle(c.symbol_angle);
    // Registers again after the new angle, so that create_sequences does not depend on whether the
    // angle marked the symbol dirty.
    ASSERT_TRUE(symbol_->register_symbol(buffer_));
    const auto graphic = Symbol_test::graphic_of(symbol_, std::make_shared<Geometry::Point>(1.0, 2.0));
    // The rotation gives the graphic its own orientation, while c.angle reaches create_sequences
    // as the renderer's angle. The two are set separately so that each row shows both being added.
    graphic->rotate(c.orientation, Point_2D(0, 0));
    const auto sequence = text_of(symbol_->create_sequences(buffer_, -1, 1, c.angle, Point_2D(0, 0), graphic));
    ASSERT_TRUE(sequence);
    // The comparison does not wrap around, so 360 in place of 0, or -90 in place of 270, would
    // fail.
    EXPECT_NEAR(sequence->vertex_list().m_vertices_cw_rotation_deg, c.total, 1e-4);
  }
}

// A red "I" with a blue border of 3 and an opaque green background. "I" in
// DejaVu Sans is one upright bar: its border is the bar grown by the border
// size on every side.
const char* const k_bordered_text_json =
    R"({"text":"I","color":[255,0,0,255],"backgroundColor":[0,255,0,255],"borderLineColor":[0,0,255,255],)"
    R"("borderLineSize":3,"font":{"family":"DejaVu Sans","size":32}})";

// What the three keys draw, at one pixel a point, the text centred on
// (32, 32) over a transparent ground: the letter in "color" inside a halo of
// "borderLineSize" pixels in "borderLineColor", and no "backgroundColor",
// not even within the text's box.
void expect_a_letter_in_its_halo_alone(const Test_support::Rgba_image& image, const Geometry::Envelope_2D& text_box) {
  // Letter pixels are mostly red; the halo's and the letter's together are
  // the pixels at least half covered.
  const auto letter =
      Test_support::bounding_box(image, [](const Test_support::Rgba& c) { return c.r >= 128 && c.r > c.b; });
  // Tests alpha alone, so letter and halo pixels both count, whatever their colour.
  const auto covered = Test_support::bounding_box(image, [](const Test_support::Rgba& c) { return c.a >= 128; });
  ASSERT_FALSE(letter.empty());
  // The bar: 0.1 em wide and the cap height, 0.73 em, tall, centred on
  // (32, 32) as the alignment says.
  EXPECT_NEAR(letter.right - letter.left, 3, 1);
  // At size 32 the cap height is 0.73 * 32 = 23.4 pixels, and the width checked above is 0.1 * 32
  // = 3.2.
  EXPECT_NEAR(letter.bottom - letter.top, 23, 1.5);
  EXPECT_NEAR((letter.left + letter.right) / 2.0, 32, 1.5);
  EXPECT_NEAR((letter.top + letter.bottom) / 2.0, 32, 2.5);
  // The halo reaches 3 pixels (within one, for anti-aliasing) beyond the
  // letter on each side, in its own colour, and nothing else is drawn.
  EXPECT_NEAR(letter.left - covered.left, 3, 1);
  EXPECT_NEAR(covered.right - letter.right, 3, 1);
  EXPECT_NEAR(letter.top - covered.top, 3, 1);
  EXPECT_NEAR(covered.bottom - letter.bottom, 3, 1);
  EXPECT_GT(Test_support::coverage(image, Test_support::Rgba{255, 0, 0, 255}, 8), 0u);
  // More solid blue pixels than the covered shape has rows, so the halo must be more than a single
  // column of its full colour.
  EXPECT_GT(Test_support::coverage(image, Test_support::Rgba{0, 0, 255, 255}, 8),
            std::size_t(covered.bottom - covered.top));
  // The background is the one colour with green in it, so any green above 2 in a drawn pixel would
  // come from it. The small allowance leaves room for rounding.
  EXPECT_EQ(Test_support::coverage(image, [](const Test_support::Rgba& c) { return c.a > 0 && c.g > 2; }), 0u);
  const auto inked = Test_support::bounding_box(image, Test_support::is_inked);
  // Faint filtering tails reach at most two pixels further.
  EXPECT_GE(inked.left, covered.left - 2);
  EXPECT_LE(inked.right, covered.right + 2);
  EXPECT_GE(inked.top, covered.top - 2);
  EXPECT_LE(inked.bottom, covered.bottom + 2);
  // The text's box reaches the font's descent below the bar's foot: the
  // pixels there stay clear.
  const int box_bottom = int(32 - text_box.ymin);
  // Makes sure that rows remain between the ink and the bottom of the box. Without them the loop
  // below would check nothing and pass.
  ASSERT_GT(box_bottom, inked.bottom + 2);
  // Walks down the column through the middle of the letter, where a background filling the text's
  // box would show.
  for (int y = inked.bottom; y < box_bottom; ++y)
    EXPECT_TRUE(Test_support::pixel_is(image, (letter.left + letter.right) / 2, y, Test_support::Rgba{0, 0, 0, 0}));
}

class Text_symbol_GL : public Symbol_test::Symbol_GL {};

TEST_F(Text_symbol_GL, a_bordered_text_draws_its_letters_inside_a_halo_of_the_border_size_and_no_background) {
  const Text_symbol_unit_points unit;
  const auto symbol = read(k_bordered_text_json);
  // The point at the map's origin has to land on pixel (32, 32), where the shared check expects
  // the centre of the text. The box is taken at scale 1 to match one pixel a point.
  expect_a_letter_in_its_halo_alone(draw(symbol, std::make_shared<Geometry::Point>(0.0, 0.0)), symbol->get_text_box(1));
}

// The CPU path (legend swatches, graphics layers drawn on the canvas) draws
// the same through the symbol's CIM text layer.
TEST(Text_symbol_swatch, a_bordered_text_draws_its_letters_inside_a_halo_of_the_border_size_and_no_background) {
  const Text_symbol_unit_points unit;
  const auto symbol = read(k_bordered_text_json);
  // A swatch of 64 by 64 puts the centre at (32, 32), as the shared check expects. The ground is
  // fully transparent because that check tells drawn pixels from empty ones by their alpha.
  const auto swatch = symbol->get_legend_swatch(Geometry::Geometry::point, 64, 64, Color_RGBA(0, 0, 0, 0), 0);
  ASSERT_TRUE(swatch);
  // The same check as for GL, so a change that makes the two drawing paths disagree beyond its
  // tolerances fails in one of the two tests.
  expect_a_letter_in_its_halo_alone(Test_support::image_of(*swatch), symbol->get_text_box(1));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
