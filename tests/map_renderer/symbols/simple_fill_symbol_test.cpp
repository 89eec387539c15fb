// The simple fill symbol: its JSON read and written, the failures of
// reading and writing, its setters, copies and drawing form, its glyph
// names and registration, the fill and outline sequences it builds for
// graphics and their refresh, and solid, hatched and outlined fills drawn on
// real GL.
#include "map_renderer/symbols/simple_fill_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polyline.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Color = Cim_rasterizer::Color_RGBA;
using Fill_style = Simple_fill_symbol_style;
using Geometry::Point_2D;
using Line_style = Simple_line_symbol_style;

// Makes fills from JSON or through setters and follows them along the way a layer uses them.
// Registering makes the glyphs of the fill and its outline, create_sequences then builds up to two
// sequences under fixed names, and a refresh renews what depends on the scale. Registration has to
// come first, which the inherited sequences_of and draw helpers see to. Selection matters both
// when sequences are built and when they are refreshed, since a selected graphic can gain an
// outline its symbol lacks. The GL tests at the end check the same path by its pixels.
const Color kSimple_fill_symbol_red(255, 0, 0, 255);
const Color kSimple_fill_symbol_blue(0, 0, 255, 255);

// Goes through the factory, which picks the class by "type", so these texts need that member,
// though not in first place. The cast gives null for a symbol of another class, which is why
// callers check the result before using it.
std::shared_ptr<Simple_fill_symbol> read_fill(const std::string& json) {
  return std::dynamic_pointer_cast<Simple_fill_symbol>(Symbol_2D::create(json));
}

TEST(Simple_fill_symbol_JSON, reads_members_in_any_order_and_writes_type_first) {
  struct Case {
    const char* json;
    const char* written;
  };
  // A missing "color" leaves the transparent default [0,0,0,0], whereas one that is present but
  // unusable gives opaque black, [0,0,0,255]. The channel 300 becomes 300 - 256 = 44. The "style"
  // inside "extra" must not be taken for the fill's own, so that case stays solid.
  const Case cases[] = {
      {R"({"type": "kaldoSFS"})", R"({"type":"kaldoSFS","style":"kaldoSFSSolid","color":[0,0,0,0]})"},
      {R"({"color": [255, 0, 0, 128], "style": "kaldoSFSVertical", "type": "kaldoSFS"})",
       R"({"type":"kaldoSFS","style":"kaldoSFSVertical","color":[255,0,0,128]})"},
      // Channels keep their low 8 bits; unknown members are skipped whole.
      {R"({"type": "kaldoSFS", "extra": {"style": "kaldoSFSCross", "a": [1, {"b": 2}]}, "color": [300, 0, 0, 255]})",
       R"({"type":"kaldoSFS","style":"kaldoSFSSolid","color":[44,0,0,255]})"},
      // Nulls are passed over; a colour without integers is opaque black.
      {R"({"type": "kaldoSFS", "style": null, "outline": null, "color": ["x", [1], 2]})",
       R"({"type":"kaldoSFS","style":"kaldoSFSSolid","color":[0,0,0,255]})"},
      {R"({"type": "kaldoSFS", "style": "kaldoSFSNull", "color": {"red": 1}, "angle": 30})",
       R"({"type":"kaldoSFS","style":"kaldoSFSNull","color":[0,0,0,255]})"},
      // The outline is a line symbol of its own, written as it writes itself.
      {R"({"outline": {"width": 2.345, "type": "kaldoSLS", "style": "kaldoSLSDash", "color": [1, 2, 3, 4]},
           "type": "kaldoSFS", "style": "kaldoSFSDiagonalCross", "color": [5, 6, 7, 8]})",
       R"({"type":"kaldoSFS","style":"kaldoSFSDiagonalCross","color":[5,6,7,8],)"
       R"("outline":{"type":"kaldoSLS","style":"kaldoSLSDash","color":[1,2,3,4],"width":2.35}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto fill = read_fill(c.json);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->to_JSON(), c.written);
    // What is written reads back to the same symbol.
    const auto again = read_fill(fill->to_JSON());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->to_JSON(), c.written);
  }
  // The position of each token is the numeric value of its style, from 0 for backward diagonal to
  // 7 for vertical. Glyph names contain these numbers, so reordering the styles changes the names
  // as well.
  const char* const tokens[] = {"kaldoSFSBackwardDiagonal", "kaldoSFSCross",      "kaldoSFSDiagonalCross",
                                "kaldoSFSForwardDiagonal",  "kaldoSFSHorizontal", "kaldoSFSNull",
                                "kaldoSFSSolid",            "kaldoSFSVertical"};
  for (int style = 0; style < 8; ++style) {
    const auto fill = read_fill(std::string(R"({"type": "kaldoSFS", "style": ")") + tokens[style] + "\"}");
    ASSERT_TRUE(fill) << tokens[style];
    EXPECT_EQ(int(fill->style()), style);
  }
}

// The message of the shared Common::Exception that reading throws, and
// whether the symbol kept what was read before the failure.
struct Failure {
  std::string message;
  // The full signature of the function that reported the failure.
  std::string where;
  // The style the symbol has after the attempt, whether it failed or not.
  Simple_fill_symbol_style style;
};

// Reads into a fill that already exists, so "type" is not needed here. Exceptions are thrown as
// shared pointers, and a handler for one pointer type does not catch a pointer to a derived class;
// a shared_ptr to JSON_exception therefore passes through this function. Without a failure the
// message and place come back empty.
Failure failure_of(const std::string& json) {
  const auto fill = Simple_fill_symbol::create();
  try {
    fill->from_JSON(json);
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return {e->what(), e->where(), fill->style()};
  }
  return {"", "", fill->style()};
}

TEST(Simple_fill_symbol_JSON, failures_name_the_member_and_keep_what_was_read) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each object first sets the style to cross and then fails, so a style that is still cross shows
  // that earlier members stay applied. A repeated "style" is read a second time: its unknown value
  // fails but does not undo the first.
  const Case cases[] = {
      {R"([{"style": "kaldoSFSCross"}])", "Invalid JSON. Current token is not a start object"},
      {R"({"style": "kaldoSFSCross", "color": [1, 2, 3, 4], "style": "kaldoSFSWavy"})",
       "Invalid JSON. simapleFillSymbol type unknown"},
      // Tokens match exactly, letter case included.
      {R"({"style": "kaldoSFSCross", "color": [1, 2, 3, 4], "style": "kaldosfssolid"})",
       "Invalid JSON. simapleFillSymbol type unknown"},
      {R"({"style": "kaldoSFSCross", "style": 6})", "Invalid JSON. simapleFillSymbol type unknown"},
      {R"({"style": "kaldoSFSCross", "outline": {"type": "other"}})",
       "Invalid JSON. simapleFillSymbol failed to create outline symbol"},
      {R"({"style": "kaldoSFSCross", "outline": [1]})",
       "Invalid JSON. simapleFillSymbol failed to create outline symbol"},
      // A fill is no line: it cannot be an outline.
      {R"({"style": "kaldoSFSCross", "outline": {"type": "kaldoSFS"}})",
       "Invalid JSON. simapleFillSymbol failed to create outline symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Failure failure = failure_of(c.json);
    EXPECT_EQ(failure.message, c.message);
    // The expected text is a whole function signature, so renaming the class, a namespace or the
    // parameter type changes it.
    EXPECT_EQ(failure.where,
              "virtual void Kaldo_pelltide::Map_renderer::Simple_fill_symbol::from_JSON(Kaldo_pelltide::Common::"
              "JSON_parser&)");
    // The array fails before any member is read, which leaves the default style and nothing to
    // compare.
    if (c.json[0] == '{') {
      EXPECT_EQ(failure.style, Simple_fill_symbol_style::cross);
    }
  }
  // The outline's own failures and the parser's pass through.
  EXPECT_EQ(failure_of(R"({"outline": {"type": "kaldoSLS", "style": "kaldoSLSWavy"}})").message,
            "Invalid JSON. simpleLineSymbol type unknown");
  // The text ends in the middle of a member, so the parser itself fails. Its exception has another
  // pointer type than failure_of catches and is therefore expected directly.
  EXPECT_THROW(Simple_fill_symbol::create()->from_JSON(R"({"style": )"), std::shared_ptr<Common::JSON_exception>);

  // A style no token names cannot be written.
  const auto odd = read_fill(R"({"type": "kaldoSFS"})");
  // The styles with a token run from 0 to 7, so 8 is the first value that has none.
  odd->set_style(static_cast<Simple_fill_symbol_style>(8));
  try {
    odd->to_JSON();
    // Reached only when writing did not throw, which would otherwise go unnoticed.
    ADD_FAILURE() << "no failure";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Invalid JSON. style unknown");
  }
}

TEST(Simple_fill_symbol, defaults_setters_and_glyph_names) {
  const auto fill = Simple_fill_symbol::create();
  EXPECT_EQ(fill->type(), Symbol_type::simple_fill_symbol);
  EXPECT_EQ(fill->color(), Color(0, 0, 0, 0));
  EXPECT_EQ(fill->style(), Simple_fill_symbol_style::solid);
  EXPECT_FALSE(fill->outline());
  // Holds even though no outline is set: refreshing such a fill can still add an outline when its
  // graphic is selected.
  EXPECT_TRUE(fill->is_scale_dependent());
  const auto made = std::dynamic_pointer_cast<Simple_fill_symbol>(Symbol_2D::create(Symbol_type::simple_fill_symbol));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->to_JSON(), fill->to_JSON());
  // Equal looks do not make equal symbols: each newly created one has an index of its own.
  EXPECT_NE(made->index(), fill->index());

  // An unchanged style keeps the drawing form; a new one drops it.
  const auto built = fill->get_internal_symbol();
  fill->set_style(Simple_fill_symbol_style::solid);
  EXPECT_EQ(fill->get_internal_symbol(), built);
  fill->set_style(Simple_fill_symbol_style::vertical);
  EXPECT_FALSE(fill->has_internal_symbol());

  std::string name;
  // The name holds only the style's number, 7 for vertical. The second argument is 3 here and 0
  // below, and neither shows up in the name. The second call also replaces the old text in `name`
  // and does not append to it.
  EXPECT_TRUE(fill->get_unique_name_(name, 3));
  EXPECT_EQ(name, "sfss_7");
  fill->set_style(Simple_fill_symbol_style::solid);
  EXPECT_TRUE(fill->get_unique_name_(name, 0));
  EXPECT_EQ(name, "sfss_6");
}

TEST(Simple_fill_symbol, the_drawing_form_is_the_fill_under_the_outline_layers) {
  struct Case {
    const char* what;
    Simple_fill_symbol_style style;
    Color color;
    std::shared_ptr<Simple_line_symbol> outline;
    unsigned fills;
    unsigned strokes;
  };
  const Color red(255, 0, 0, 255);
  // A fill layer needs both a style other than null and a colour that is not fully transparent,
  // and an outline adds a stroke only if its own style is not null. The last case has neither, so
  // its drawing form is empty but still exists.
  const Case cases[] = {
      {"solid", Simple_fill_symbol_style::solid, red, nullptr, 1, 0},
      {"hatched with an outline", Simple_fill_symbol_style::cross, red,
       Simple_line_symbol::create(Color(0, 0, 255, 255), 2, Simple_line_symbol_style::solid), 1, 1},
      {"null with an outline", Simple_fill_symbol_style::null, red,
       Simple_line_symbol::create(Color(0, 0, 255, 255), 2, Simple_line_symbol_style::dash), 0, 1},
      {"transparent with a null outline", Simple_fill_symbol_style::solid, Color(255, 0, 0, 0),
       Simple_line_symbol::create(Color(0, 0, 255, 255), 2, Simple_line_symbol_style::null), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fill = Simple_fill_symbol::create();
    fill->set_style(c.style);
    fill->set_color(c.color);
    if (c.outline) fill->set_outline(c.outline);
    const auto symbol = fill->get_internal_symbol();
    ASSERT_EQ(symbol->get_layer_count(), c.fills + c.strokes);
    for (unsigned i = 0; i < symbol->get_layer_count(); ++i) {
      const bool fill_layer = dynamic_cast<const Cim_rasterizer::Fill_layer*>(symbol->get_layer(i).get()) != nullptr;
      // The fill layers must come before the strokes. With one of each, layer 0 is the fill and
      // layer 1 the outline.
      EXPECT_EQ(fill_layer, i < c.fills) << i;
    }
    if (c.strokes > 0) {
      // Compares the layers themselves and not their contents: the fill's form reuses the layer of
      // the outline's own drawing form.
      EXPECT_EQ(symbol->get_layer(c.fills), c.outline->get_internal_symbol()->get_layer(0));
    }
  }
}

TEST(Simple_fill_symbol, copies_own_their_outline_and_take_the_new_look) {
  const auto source = read_fill(
      R"({"type": "kaldoSFS", "style": "kaldoSFSHorizontal", "color": [1, 2, 3, 4],
          "outline": {"type": "kaldoSLS", "width": 3}})");
  ASSERT_TRUE(source);
  const auto clone = std::dynamic_pointer_cast<Simple_fill_symbol>(source->clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->to_JSON(), source->to_JSON());
  // A clone keeps the index of its source, unlike the target of an assignment below, which keeps
  // its own.
  EXPECT_EQ(clone->index(), source->index());
  ASSERT_TRUE(clone->outline());
  // The outline is a separate object, so changing it on the clone leaves the source alone.
  EXPECT_NE(clone->outline(), source->outline());

  // Assignment through the root copies the look (the target's drawing form
  // goes with the old look) and keeps the target's index.
  const auto target = Simple_fill_symbol::create();
  const auto old_form = target->get_internal_symbol();
  const std::int32_t index = target->index();
  // Both sides are seen as the root class here. Style and outline can come over only because the
  // assignment is dispatched to the actual class; a plain root assignment would copy the root
  // state alone.
  Symbol& as_root = *target;
  as_root = static_cast<const Symbol&>(*source);
  EXPECT_EQ(target->to_JSON(), source->to_JSON());
  EXPECT_EQ(target->index(), index);
  EXPECT_NE(target->outline(), source->outline());
  EXPECT_TRUE(target->is_scale_dependent());
  EXPECT_FALSE(target->has_internal_symbol());
  EXPECT_NE(target->get_internal_symbol(), old_form);
  // One layer for the horizontal hatch and one for the copied outline, so the new form was built
  // from the new look.
  EXPECT_EQ(target->get_internal_symbol()->get_layer_count(), 2u);

  // From another class only the root state comes over.
  const auto other = std::make_shared<Symbol_test::Solid_fill>();
  Symbol& again = *target;
  again = static_cast<const Symbol&>(*other);
  // The colour belongs to the root state and is taken over, while the style is the fill's own and
  // stays horizontal from the assignment before.
  EXPECT_EQ(target->color(), other->color());
  EXPECT_EQ(target->style(), Simple_fill_symbol_style::horizontal);
}

// An outline left out or null means that set_outline is not called, so the fill keeps its default
// of having none.
std::shared_ptr<Simple_fill_symbol> fill_of(Fill_style style, const Color& color,
                                            std::shared_ptr<Simple_line_symbol> outline = nullptr) {
  auto fill = Simple_fill_symbol::create();
  fill->set_style(style);
  fill->set_color(color);
  if (outline) fill->set_outline(std::move(outline));
  return fill;
}

class Simple_fill_symbol_sequences : public Symbol_test::Symbol_sequences {
 protected:
  // A glyph refers to its mosaic weakly, so it has to be locked first; the result is null if the
  // mosaic is gone. The width is in pixels, while the symbols take points.
  std::shared_ptr<Texture_mosaic> line_mosaic(Line_style style, float pixels) {
    return pipeline_->textures_manager()->get_line_glyph(style, pixels)->mosaic.lock();
  }
};

TEST_F(Simple_fill_symbol_sequences, registering_makes_the_fill_glyph_and_the_outlines) {
  const auto outline = Simple_line_symbol::create(kSimple_fill_symbol_blue, 3, Line_style::dot);
  const auto fill = fill_of(Fill_style::diagonal_cross, kSimple_fill_symbol_red, outline);
  EXPECT_TRUE(fill->register_symbol(buffer_));
  const auto manager = pipeline_->textures_manager();
  // Looking the name up must give the very glyph the manager keeps for the style. The 2 is the
  // number of diagonal cross.
  EXPECT_EQ(manager->get_symbol_glyph("sfss_2", nullptr, Textures_manager::packed),
            manager->get_fill_glyph(Fill_style::diagonal_cross));
  // Registering the fill registers its outline too, so the line's glyph is found without the line
  // symbol having been registered by the test.
  EXPECT_NE(manager->get_symbol_glyph("slss_3_40", nullptr, Textures_manager::packed), nullptr);
  EXPECT_TRUE(fill->unregister_symbol(buffer_));
  // Unregistering leaves the glyph with the manager, where other fills of the same style can still
  // use it.
  EXPECT_NE(manager->get_symbol_glyph("sfss_2", nullptr, Textures_manager::packed), nullptr);

  // A null buffer is no exception: registering reports false, and unregistering counts as done.
  EXPECT_FALSE(fill->register_symbol(nullptr));
  EXPECT_TRUE(fill->unregister_symbol(nullptr));
  struct Case {
    const char* what;
    std::shared_ptr<Graphic_buffer> buffer;
    Fill_style style;
  };
  // The two causes differ but end in the same message. In the second case the pipeline is a
  // temporary that nothing else owns, so it is destroyed once the buffer has been made, and the
  // buffer is left without it.
  const Case failures[] = {
      {"a style without a pattern", buffer_, Fill_style(8)},
      {"a buffer whose pipeline is gone",
       Graphic_buffer::create(Vector_pipeline::create(), HAL::Buffer_type::index_16,
                              Graphic_buffer_update_mode::deferred),
       Fill_style::solid},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    try {
      fill_of(c.style, kSimple_fill_symbol_red)->register_symbol(c.buffer);
      ADD_FAILURE() << "no failure";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_STREQ(e->what(), "Failed to create glyph for simple fill symbol");
    }
  }
}

TEST_F(Simple_fill_symbol_sequences, areas_get_a_fill_and_an_outline_by_the_outline_and_selection) {
  enum Outline { none, solid_line, null_line };
  struct Case {
    const char* what;
    Fill_style style;
    Outline outline;
    std::shared_ptr<Geometry::Geometry> geometry;
    bool selected;
    bool fill;
    // The outline's glyph: style and pixel width; no outline with a width of 0.
    Line_style outline_style;
    // The symbols are 3 points wide, which is 3 * 4 / 3 = 4 pixels, and the 1.5-point default is 2
    // pixels.
    float outline_pixels;
    Color outline_color;
  };
  const auto square = [] { return Cim_test::square(0, 0, 10, 10); };
  const Color halo_black(0, 0, 0, 255);
  // A null outline on an unselected fill counts as none. A polyline has no area, so it can get an
  // outline but no fill. The degenerate polygon has its three points on one line and is treated
  // the same way.
  const Case cases[] = {
      {"solid polygon", Fill_style::solid, none, square(), false, true, Line_style::solid, 0, kSimple_fill_symbol_red},
      {"outlined polygon", Fill_style::vertical, solid_line, square(), false, true, Line_style::solid, 4,
       kSimple_fill_symbol_blue},
      {"outlined envelope", Fill_style::solid, solid_line, std::make_shared<Geometry::Envelope>(0, 0, 10, 10), false,
       true, Line_style::solid, 4, kSimple_fill_symbol_blue},
      {"outlined polyline: no fill", Fill_style::solid, solid_line, Cim_test::polyline_of({{0, 0}, {10, 0}}), false,
       false, Line_style::solid, 4, kSimple_fill_symbol_blue},
      {"polyline without an outline", Fill_style::solid, none, Cim_test::polyline_of({{0, 0}, {10, 0}}), false, false,
       Line_style::solid, 0, kSimple_fill_symbol_red},
      {"null outline", Fill_style::solid, null_line, square(), false, true, Line_style::solid, 0,
       kSimple_fill_symbol_red},
      // Selected with a halo: a solid fill gets the 1.5-point solid default
      // outline in its own colour, any other the null default outline.
      {"solid, null outline, selected", Fill_style::solid, null_line, square(), true, true, Line_style::solid, 2,
       kSimple_fill_symbol_red},
      {"hatched, selected", Fill_style::cross, none, square(), true, true, Line_style::null, 1, halo_black},
      {"outlined, selected", Fill_style::cross, solid_line, square(), true, true, Line_style::solid, 4,
       kSimple_fill_symbol_blue},
      {"degenerate polygon: no fill", Fill_style::solid, solid_line, Cim_test::polygon_of({{0, 0}, {10, 0}, {20, 0}}),
       false, false, Line_style::solid, 4, kSimple_fill_symbol_blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<Simple_line_symbol> outline;
    // The other cases leave the pointer null, and fill_of then sets no outline.
    if (c.outline == solid_line) outline = Simple_line_symbol::create(kSimple_fill_symbol_blue, 3, Line_style::solid);
    if (c.outline == null_line) outline = Simple_line_symbol::create(kSimple_fill_symbol_blue, 3, Line_style::null);
    const auto fill = fill_of(c.style, kSimple_fill_symbol_red, outline);
    const auto graphic = Symbol_test::graphic_of(fill, c.geometry);
    // The selection has to be set before the sequences are built, because building is where it
    // decides on the extra outline.
    graphic->set_selected(c.selected);
    const auto set = sequences_of(fill, graphic);
    ASSERT_TRUE(set);
    const auto area = (*set)[Simple_fill_symbol::fill_sequence_name];
    const auto line = (*set)[Simple_fill_symbol::outline_sequence_name];
    // Counting as well as looking up by name shows that there is no further sequence under another
    // name. The selected hatch counts 1 + 1 = 2, although its outline has the null style.
    EXPECT_EQ(set->count(), int(c.fill) + int(c.outline_pixels > 0));
    ASSERT_EQ(area != nullptr, c.fill);
    if (area) {
      EXPECT_EQ(area->type(), Sequence_type::area);
      // The 3 and the 7 are the draw index and the id that graphic_of gives by default. The last
      // number is 1 for the fill and 2 for the outline, which puts the outline on top within one
      // graphic.
      EXPECT_EQ(area->z_order(), Sequence::Z_order(3, 7, 1));
      EXPECT_EQ(area->id(), 7u);
      // This is why a refresh leaves the fill alone, even though the symbol as a whole reports
      // that it depends on the scale.
      EXPECT_FALSE(area->scale_dependent());
      EXPECT_TRUE(area->uses_index_buffer());
      EXPECT_EQ(std::static_pointer_cast<Area_sequence>(area)->fill_color(), kSimple_fill_symbol_red);
      // The glyph belongs to the style alone. The colour travels in the sequence, so fills of
      // different colours can share one pattern.
      EXPECT_EQ(area->texture_mosaic(), pipeline_->textures_manager()->get_fill_glyph(c.style)->mosaic.lock());
    }
    ASSERT_EQ(line != nullptr, c.outline_pixels > 0);
    if (line) {
      EXPECT_EQ(line->type(), Sequence_type::line);
      EXPECT_EQ(line->z_order(), Sequence::Z_order(3, 7, 2));
      EXPECT_EQ(line->texture_mosaic(), line_mosaic(c.outline_style, c.outline_pixels));
    }
  }
  // Points and multipoints get no multi-sequence at all, nor does no graphic.
  const auto fill = fill_of(Fill_style::solid, kSimple_fill_symbol_red, Simple_line_symbol::create());
  // The fill has an outline here, so the null results come from the geometry and not from a lack
  // of things to draw.
  EXPECT_FALSE(sequences_of(fill, Symbol_test::graphic_of(fill, Cim_test::point_at(1, 1))));
  EXPECT_FALSE(sequences_of(fill, Symbol_test::graphic_of(fill, Cim_test::multipoint_of({{1, 1}, {2, 2}}))));
  EXPECT_FALSE(sequences_of(fill, nullptr));
  // Asked for directly, the area sequence is refused for a polyline too, not just left out by
  // create_sequences.
  EXPECT_FALSE(fill->create_area_sequence(buffer_, -1, 1, Symbol_test::graphic_of(fill, Cim_test::polyline_of({{0, 0}, {1, 1}})),
                                          1));
}

TEST_F(Simple_fill_symbol_sequences, a_refresh_redoes_only_the_outline) {
  // A wide outline is joined, so scale dependent: its vertices are renewed
  // in place, the fill's are not.
  const auto fill = fill_of(Fill_style::solid, kSimple_fill_symbol_red,
                            Simple_line_symbol::create(kSimple_fill_symbol_blue, 3, Line_style::solid));
  const auto graphic = Symbol_test::graphic_of(fill, Cim_test::square(0, 0, 10, 10));
  const auto set = sequences_of(fill, graphic);
  const auto area = (*set)[Simple_fill_symbol::fill_sequence_name];
  const auto outline = (*set)[Simple_fill_symbol::outline_sequence_name];
  ASSERT_TRUE(outline && outline->scale_dependent());
  const int area_vertices = area->vertex_list().vertex_count();
  const int outline_vertices = outline->vertex_list().vertex_count();
  // Five corners in place of four, so that renewed vertices can be told from old ones by their
  // count.
  graphic->set_geometry(Cim_test::polygon_of({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}}));
  fill->refresh_scale_dependent_sequences(buffer_, set, -1, 2.0, 0, Point_2D(0, 0), graphic);
  // The same objects must remain in the set: the outline is refilled in place and not replaced by
  // a new sequence.
  EXPECT_EQ((*set)[Simple_fill_symbol::fill_sequence_name], area);
  EXPECT_EQ((*set)[Simple_fill_symbol::outline_sequence_name], outline);
  // The graphic's geometry has changed, yet the fill still has the vertices of the square. A
  // refresh does not bring a new geometry into the fill.
  EXPECT_EQ(area->vertex_list().vertex_count(), area_vertices);
  EXPECT_GT(outline->vertex_list().vertex_count(), outline_vertices);

  // A fill without an outline gets the halo outline once selected, into the
  // buffer, and loses it again once no longer selected.
  const auto plain = fill_of(Fill_style::solid, kSimple_fill_symbol_red);
  const auto selected = Symbol_test::graphic_of(plain, Cim_test::square(0, 0, 10, 10));
  const auto plain_set = sequences_of(plain, selected);
  ASSERT_EQ(plain_set->count(), 1);
  plain->refresh_scale_dependent_sequences(buffer_, plain_set, -1, 2.0, 0, Point_2D(0, 0), selected);
  // Refreshing an unselected graphic must not add anything, so the outline that appears below is
  // due to the selection alone.
  EXPECT_EQ(plain_set->count(), 1);
  selected->set_selected(true);
  plain->refresh_scale_dependent_sequences(buffer_, plain_set, -1, 2.0, 0, Point_2D(0, 0), selected);
  const auto halo = (*plain_set)[Simple_fill_symbol::outline_sequence_name];
  ASSERT_TRUE(halo);
  // The test has not added any sequence to the buffer itself, so the refresh must have done it for
  // the outline it made.
  EXPECT_TRUE(halo->in_buffer());
  EXPECT_TRUE(halo->scale_dependent());
  selected->set_selected(false);
  plain->refresh_scale_dependent_sequences(buffer_, plain_set, -1, 2.0, 0, Point_2D(0, 0), selected);
  EXPECT_FALSE((*plain_set)[Simple_fill_symbol::outline_sequence_name]);
  // The set no longer knows the sequence, but the pointer kept here shows that it left the buffer
  // as well and was not merely forgotten.
  EXPECT_FALSE(halo->in_buffer());

  // A thin outline is not scale dependent: it stays as it is.
  const auto thin = fill_of(Fill_style::solid, kSimple_fill_symbol_red,
                            Simple_line_symbol::create(kSimple_fill_symbol_blue, 1, Line_style::solid));
  const auto thin_graphic = Symbol_test::graphic_of(thin, Cim_test::square(0, 0, 10, 10));
  const auto thin_set = sequences_of(thin, thin_graphic);
  const auto thin_outline = (*thin_set)[Simple_fill_symbol::outline_sequence_name];
  const int thin_vertices = thin_outline->vertex_list().vertex_count();
  // The same change of geometry as above, so an unchanged count means the refresh skipped the thin
  // outline.
  thin_graphic->set_geometry(Cim_test::polygon_of({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}}));
  thin->refresh_scale_dependent_sequences(buffer_, thin_set, -1, 2.0, 0, Point_2D(0, 0), thin_graphic);
  EXPECT_EQ(thin_outline->vertex_list().vertex_count(), thin_vertices);
}

class Simple_fill_symbol_GL : public Symbol_test::Symbol_GL {};

TEST_F(Simple_fill_symbol_GL, a_solid_fill_covers_the_polygon_under_its_outline) {
  // The square (-16, -16)-(16, 16) is frame pixels 16 to 48; its 1.5-point
  // (2-pixel) blue outline runs on the edges.
  const auto frame = draw(fill_of(Fill_style::solid, kSimple_fill_symbol_red,
                                  Simple_line_symbol::create(kSimple_fill_symbol_blue, 1.5f, Line_style::solid)),
                          Cim_test::square(-16, -16, 16, 16));
  const Test_support::Rgba red{255, 0, 0, 255};
  // The outline is centred on the edge at 16 and 2 pixels wide, so it covers 15 to 17, and on the
  // far side 47 to 49. From 18 to 46 the frame shows only the fill.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{18, 18, 46, 46}, red));
  // The outline is drawn over the fill's edge: blue dominates there.
  for (const auto& at : {std::pair<int, int>{16, 32}, {47, 32}, {32, 16}, {32, 47}}) {
    // Pixels 16 and 47 are the outermost inside the square, where fill and outline overlap. The
    // bounds are loose because the outline's soft edge can let some red through.
    const auto pixel = frame.at(at.first, at.second);
    EXPECT_GT(pixel.b, 150) << at.first << ", " << at.second;
    EXPECT_LT(pixel.r, 100) << at.first << ", " << at.second;
  }
  // The outline begins at 15, so everything before row 14 is clear with a pixel to spare for soft
  // edges.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 0, 64, 14}, Test_support::Rgba{}));
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 0, 14, 64}, Test_support::Rgba{}));

  // Half opacity halves the fill's alpha; a null fill draws nothing.
  const int half =
      draw(fill_of(Fill_style::solid, kSimple_fill_symbol_red), Cim_test::square(-16, -16, 16, 16), 128).at(32, 32).a;
  // The opacity of the graphic scales the opaque red: 255 * 128 / 255 = 128, give or take the
  // rounding.
  EXPECT_NEAR(half, 128, 1);
  EXPECT_EQ(Test_support::coverage(
                draw(fill_of(Fill_style::null, kSimple_fill_symbol_red), Cim_test::square(-16, -16, 16, 16)),
                Test_support::is_inked),
            0u);
}

TEST_F(Simple_fill_symbol_GL, hatches_repeat_their_ten_pixel_tile) {
  // One map unit per tile pixel and per frame pixel: the vertical hatch's
  // 2-pixel lines repeat every 10 pixels, on columns 31 and 32 and every 10
  // columns from there. The tile is sampled between its texels, so the
  // lines are a little soft: strong on their columns, faint beside them.
  const auto frame = draw(fill_of(Fill_style::vertical, kSimple_fill_symbol_blue), Cim_test::square(-20, -20, 20, 20));
  // The square covers pixels 12 to 52. Staying 2 pixels inside on each side keeps its own edges
  // out of the pattern check.
  for (int row = 14; row < 50; ++row) {
    for (int column = 14; column < 50; ++column) {
      // The distance from a line's first column, within the tile of ten. Adding 40 keeps the
      // number positive left of column 31: column 14 gives 23 % 10 = 3, column 30 gives 9, and
      // columns 31 and 32 give 0 and 1.
      const int phase = (column - 31 + 40) % 10;
      const auto pixel = frame.at(column, row);
      if (phase <= 1) {
        // The assertions in this loop end the test at the first wrong pixel, so a shifted pattern
        // does not report hundreds of them.
        ASSERT_TRUE(Test_support::pixel_is(frame, column, row, Test_support::Rgba{0, 0, 255, 255}, 64));
      } else if (phase == 2 || phase == 9) {
        // Phases 2 and 9 are the columns right and left of a line, where sampling between texels
        // may leave a faint trace of at most 16.
        ASSERT_LE(pixel.a, 16) << column << ", " << row;
      } else {
        ASSERT_EQ(pixel.a, 0) << column << ", " << row;
      }
    }
  }
  // Nothing outside the square.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 0, 64, 11}, Test_support::Rgba{}));
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 0, 11, 64}, Test_support::Rgba{}));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
