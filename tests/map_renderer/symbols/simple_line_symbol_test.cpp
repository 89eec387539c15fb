// The simple line symbol's GPU side: its glyph name and registration, the
// line sequences it builds for graphics (joins, scale dependence, draw
// order, visibility, opacity), their refresh after a change of scale, and
// solid and dashed lines drawn on real GL.
#include "map_renderer/symbols/simple_line_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polyline.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Color = Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;
using Style = Simple_line_symbol_style;

// Green and blue are zero, so the pixel checks further down can require exactly zero in both
// channels for a fully covered pixel, whatever its alpha.
const Color kSimple_line_symbol_red(255, 0, 0, 255);

// Two paths of two points each.
std::shared_ptr<Geometry::Polyline> two_segments() {
  auto line = std::make_shared<Geometry::Polyline>();
  // The second start_path breaks the line. Each path has only a start and an end, so there is no
  // inner vertex where two segments meet and a join could go.
  line->start_path(Point_2D(0, 0));
  line->line_to(Point_2D(10, 0));
  line->start_path(Point_2D(0, 5));
  line->line_to(Point_2D(10, 5));
  return line;
}

class Simple_line_symbol_sequences : public Symbol_test::Symbol_sequences {};

// Checks that the name, the registration and the glyph lookup agree, then that missing resources
// are handled: a null buffer gives plain return values, while a buffer whose pipeline has gone
// makes registration throw.
TEST_F(Simple_line_symbol_sequences, the_glyph_is_named_after_the_style_and_the_pixel_width) {
  struct Case {
    Style style;
    float points;
    // The first number of the name differs for each style and the second follows the width: 0.75
    // points are 1 pixel and give 10, 3 points are 4 pixels and give 40. It is not always plain
    // tenths, since 1 point is 1.33 pixels and gives 15. The null style gives 10 even at 5 points.
    const char* name;
  };
  // 96 pixels per inch, 72 points: a point is 4/3 pixels.
  const Case cases[] = {
      {Style::solid, 0.75f, "slss_5_10"}, {Style::solid, 1, "slss_5_15"},  {Style::dash, 1.5f, "slss_0_20"},
      {Style::dot, 3, "slss_3_40"},       {Style::null, 5, "slss_4_10"},   {Style::dash_dot, 0, "slss_1_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = Simple_line_symbol::create(kSimple_line_symbol_red, c.points, c.style);
    std::string name;
    EXPECT_TRUE(line->get_unique_name_(name, 9));
    EXPECT_EQ(name, c.name);
    // Registering makes the glyph under that name, in the symbol's own pattern.
    EXPECT_TRUE(line->register_symbol(buffer_));
    const auto glyph = pipeline_->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed);
    // Must come before the next comparison: two null glyphs would compare equal there and hide a
    // failed registration.
    ASSERT_NE(glyph, nullptr);
    // Compares pointers, not contents. The lookup by name and the lookup by style and width have
    // to reach the same glyph object.
    EXPECT_EQ(glyph, pipeline_->textures_manager()->get_line_glyph(c.style, line->width_pixels()));
    EXPECT_TRUE(line->unregister_symbol(buffer_));
  }
  const auto line = Simple_line_symbol::create();
  EXPECT_FALSE(line->register_symbol(nullptr));
  EXPECT_TRUE(line->unregister_symbol(nullptr));
  // Once the pipeline is gone no glyph can be made.
  auto orphan = Graphic_buffer::create(Vector_pipeline::create(), HAL::Buffer_type::index_16,
                                       Graphic_buffer_update_mode::deferred);
  // The pipeline was a temporary in the call that made the buffer, and this test keeps no other
  // reference to it, so it has already been released when registration asks for a glyph.
  try {
    line->register_symbol(orphan);
    // Without this line the test would pass silently if registration returned normally, because
    // the handler would just be skipped.
    ADD_FAILURE() << "no failure";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Failed to create glyph for simple line symbol");
  }
  // Unlike registration, building sequences on the same buffer must not throw. It returns a set
  // that can be queried and holds nothing.
  EXPECT_EQ(line->create_sequences(orphan, -1, 1, 0, Point_2D(0, 0),
                                   Symbol_test::graphic_of(line, Cim_test::polyline_of({{0, 0}, {5, 0}})))
                ->count(),
            0);
}

// A join needs two things together: a path with an inner vertex, and either enough width or a
// selection drawn as a halo. The width limit lies between 1.5 points (2 pixels, not joined) and 2
// points (2.67 pixels, joined).
TEST_F(Simple_line_symbol_sequences, graphics_get_one_line_joined_when_wide_or_selected_with_a_halo) {
  struct Case {
    const char* what;
    float points;
    Style style;
    std::shared_ptr<Geometry::Geometry> geometry;
    bool selected;
    Graphic::Selection_draw_mode mode;
    bool drawn;
    // Compared with the sequence's scale dependence, which is how a joined line shows itself. It
    // is read only for rows that draw something.
    bool joined;
  };
  // A lambda rather than one shared polyline, so each row owns a separate geometry.
  const auto bent = [] { return Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}}); };
  const Case cases[] = {
      {"1 point", 1, Style::solid, bent(), false, Graphic::halo, true, false},
      {"1.5 points", 1.5f, Style::solid, bent(), false, Graphic::halo, true, false},
      {"2 points", 2, Style::dash, bent(), false, Graphic::halo, true, true},
      {"1 point selected with a halo", 1, Style::solid, bent(), true, Graphic::halo, true, true},
      {"1 point selected with a symbol", 1, Style::solid, bent(), true, Graphic::selection_symbol, true, false},
      {"2 points, paths of two points", 2, Style::solid, two_segments(), false, Graphic::halo, true, false},
      {"polygon, 2 points", 2, Style::solid, Cim_test::square(0, 0, 10, 10), false, Graphic::halo, true, true},
      {"envelope selected", 1, Style::solid, std::make_shared<Geometry::Envelope>(0, 0, 10, 10), true,
       Graphic::halo, true, true},
      {"null style draws its halo pattern", 1, Style::null, bent(), false, Graphic::halo, true, false},
      {"no width", 0, Style::solid, bent(), false, Graphic::halo, false, false},
      {"one point", 1, Style::solid, Cim_test::polyline_of({{0, 0}}), false, Graphic::halo, false, false},
      {"empty polyline", 1, Style::solid, std::make_shared<Geometry::Polyline>(), false, Graphic::halo, false, false},
      {"point", 1, Style::solid, Cim_test::point_at(0, 0), false, Graphic::halo, false, false},
      {"multipoint", 1, Style::solid, Cim_test::multipoint_of({{0, 0}, {5, 5}}), false, Graphic::halo, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto line = Simple_line_symbol::create(kSimple_line_symbol_red, c.points, c.style);
    const auto graphic = Symbol_test::graphic_of(line, c.geometry);
    // Selection and its mode are set before the sequences are built, since the choice to join is
    // made from the graphic's state at that moment.
    graphic->set_selected(c.selected);
    graphic->set_selection_draw_mode(c.mode);
    const auto set = sequences_of(line, graphic);
    ASSERT_TRUE(set);
    // Undrawable input, such as zero width, a single point or an empty polyline, must still give a
    // set, only an empty one. The check above rules out null.
    ASSERT_EQ(set->count(), c.drawn ? 1 : 0);
    if (!c.drawn) continue;
    const auto sequence = (*set)[Simple_line_symbol::line_sequence_name];
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->type(), Sequence_type::line);
    EXPECT_EQ(sequence->scale_dependent(), c.joined);
    // The middle part equals the sequence id checked next. The last part is the draw order handed
    // to the line: the direct call below passes 2 and gets (3, 7, 2).
    EXPECT_EQ(sequence->z_order(), Sequence::Z_order(3, 7, 1));
    EXPECT_EQ(sequence->id(), 7u);
    EXPECT_TRUE(sequence->uses_index_buffer());
    EXPECT_TRUE(sequence->visible());
    // Building a sequence does not put it into the buffer; that is a separate step.
    EXPECT_FALSE(sequence->in_buffer());
    EXPECT_EQ(sequence->texture_mosaic(),
              pipeline_->textures_manager()->get_line_glyph(c.style, line->width_pixels())->mosaic.lock());
  }
  // Without a graphic nothing is drawn; joins can be forced.
  const auto line = Simple_line_symbol::create();
  EXPECT_EQ(sequences_of(line, nullptr)->count(), 0);
  const auto graphic = Symbol_test::graphic_of(line, Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}}));
  // The same bent graphic and the same symbol are used for both direct calls, so the last argument
  // alone decides whether the line is joined.
  EXPECT_FALSE(line->create_line_sequence(buffer_, -1, 1, graphic, 2, false)->scale_dependent());
  const auto forced = line->create_line_sequence(buffer_, -1, 1, graphic, 2, true);
  EXPECT_TRUE(forced->scale_dependent());
  EXPECT_EQ(forced->z_order(), Sequence::Z_order(3, 7, 2));
  // Joins add pieces at the turn.
  EXPECT_GT(forced->vertex_list().vertex_count(),
            line->create_line_sequence(buffer_, -1, 1, graphic, 2, false)->vertex_list().vertex_count());
}

TEST_F(Simple_line_symbol_sequences, lines_follow_the_graphics_visibility_and_buffer_kind) {
  const auto line = Simple_line_symbol::create();
  const auto graphic = Symbol_test::graphic_of(line, Cim_test::polyline_of({{0, 0}, {10, 0}}));
  graphic->set_visible(false);
  // A hidden graphic still gets its sequence, with the visible flag off. Code that looks it up by
  // name finds it either way.
  EXPECT_FALSE((*sequences_of(line, graphic))[Simple_line_symbol::line_sequence_name]->visible());
  // Turned back on so that the next check can fail only because of the time extent.
  graphic->set_visible(true);
  // Outside the time extent.
  graphic->set_attribute("t", Variant(5));
  // The attribute value 5 lies before the start of the extent at 10, so the graphic drops out even
  // though its own visible flag is on.
  graphic->update_for_time_extent({10, 20}, "t", "", 0);
  EXPECT_FALSE((*sequences_of(line, graphic))[Simple_line_symbol::line_sequence_name]->visible());

  auto plain = Graphic_buffer::create(pipeline_, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  // The assignment inside the call also replaces the fixture's buffer for the rest of this test.
  // GoogleTest builds a new fixture object for each test, so the others are not affected.
  EXPECT_FALSE(line->create_line_sequence(buffer_ = plain, -1, 1, graphic, 1, false)->uses_index_buffer());
}

// At 3 points, or 4 pixels, and with a turn, this line is joined and therefore scale dependent,
// which is what makes the refresh act on it.
TEST_F(Simple_line_symbol_sequences, a_refresh_gives_a_joined_line_new_vertices_in_place) {
  const auto line = Simple_line_symbol::create(kSimple_line_symbol_red, 3, Style::solid);
  const auto graphic = Symbol_test::graphic_of(line, Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}}));
  const auto set = sequences_of(line, graphic);
  const auto before = (*set)[Simple_line_symbol::line_sequence_name];
  ASSERT_TRUE(before && before->scale_dependent());
  // Kept as a number because the refresh changes this same sequence object; reading the count
  // later would give only the new value.
  const int vertices = before->vertex_list().vertex_count();
  // The refresh reads the graphic as it is now.
  graphic->set_geometry(Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}}));
  line->refresh_scale_dependent_sequences(buffer_, set, -1, 2.0, 0, Point_2D(0, 0), graphic);
  // The pointer must stay the same, so that anyone already holding the sequence sees the new
  // vertices. The count grows because the path now has three turns instead of one.
  EXPECT_EQ((*set)[Simple_line_symbol::line_sequence_name], before);
  EXPECT_GT(before->vertex_list().vertex_count(), vertices);

  // A line without joins is left as it is.
  const auto thin = Simple_line_symbol::create(kSimple_line_symbol_red, 1, Style::solid);
  const auto thin_graphic = Symbol_test::graphic_of(thin, Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}}));
  const auto thin_set = sequences_of(thin, thin_graphic);
  const int thin_vertices = (*thin_set)[Simple_line_symbol::line_sequence_name]->vertex_list().vertex_count();
  thin_graphic->set_geometry(Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}}));
  thin->refresh_scale_dependent_sequences(buffer_, thin_set, -1, 2.0, 0, Point_2D(0, 0), thin_graphic);
  // The geometry gained two points, yet the count stays. The refresh goes by the sequence's scale
  // dependence, not by whether the graphic has changed.
  EXPECT_EQ((*thin_set)[Simple_line_symbol::line_sequence_name]->vertex_list().vertex_count(), thin_vertices);
  // There is no expectation here: the call passes by returning normally when given no set.
  thin->refresh_scale_dependent_sequences(buffer_, nullptr, -1, 2.0, 0, Point_2D(0, 0), thin_graphic);
}

class Simple_line_symbol_GL : public Symbol_test::Symbol_GL {};

// The line glyphs are anti-aliased across the line (their texture is
// sampled between texels there), not along it.
bool is_core(const Test_support::Rgba& c) { return c.a >= 200 && c.r >= 180 && c.g == 0 && c.b == 0; }
// Requires some coverage but at most about a quarter of full alpha, so an empty pixel does not
// count as fringe.
bool is_fringe(const Test_support::Rgba& c) { return c.a > 0 && c.a <= 64; }

TEST_F(Simple_line_symbol_GL, a_solid_line_covers_its_width_along_the_path) {
  // 1.5 points are 2 pixels: a horizontal line on y = 0 (frame rows 31 and
  // 32) from x = -20 to 20 (columns 12 to 51), then up to y = 20 (columns
  // 51 and 52, rows 12 to 32).
  const auto frame = draw(Simple_line_symbol::create(kSimple_line_symbol_red, 1.5f, Style::solid),
                          Cim_test::polyline_of({{-20, 0}, {20, 0}, {20, 20}}));
  // Stops at column 49, because column 50 is already beside the vertical part, where coverage from
  // the two segments meets.
  for (int column = 12; column < 50; ++column) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(is_core(frame.at(column, 31)) && is_core(frame.at(column, 32)));
    EXPECT_TRUE(is_fringe(frame.at(column, 30)) && is_fringe(frame.at(column, 33)));
  }
  // Leaves out the rows next to the line's end at row 12 and those near the corner at rows 31 and
  // 32, where coverage is not that of a plain straight stretch.
  for (int row = 14; row < 30; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(is_core(frame.at(51, row)) && is_core(frame.at(52, row)));
  }
  // The line starts exactly at its first point; nothing beside it.
  EXPECT_EQ(frame.at(11, 31).a, 0);
  EXPECT_EQ(frame.at(11, 32).a, 0);
  // The box ends before column 49 and row 30, its right and bottom edges being exclusive. That
  // keeps it clear of the fringe in row 30 and of the vertical part. The box below starts at row
  // 34, just past the lower fringe.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 0, 49, 30}, Test_support::Rgba{}));
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{0, 34, 64, 64}, Test_support::Rgba{}));
}

TEST_F(Simple_line_symbol_GL, dashes_repeat_along_the_line_and_opacity_fades_it) {
  // A 1.5-point (2-pixel) dash line from x = -28 (column 4): dashes of 4
  // pixels with round ends every 8 pixels.
  const auto frame = draw(Simple_line_symbol::create(kSimple_line_symbol_red, 1.5f, Style::dash),
                          Cim_test::polyline_of({{-28, 0}, {28, 0}}));
  for (int column = 0; column < 60; ++column) {
    SCOPED_TRACE(column);
    // Column 4 has phase 0 and column 12 has phase 0 again. For columns 0 to 3 the remainder is
    // negative in C++, so the branch for those columns has to be tested first.
    const int phase = (column - 4) % 8;
    const auto pixel = frame.at(column, 31);
    if (column < 4) {
      EXPECT_EQ(pixel.a, 0);
    } else if (phase >= 1 && phase <= 4) {
      // Phases 0 and 5 are left unchecked: they hold the rounded ends of a dash, where coverage is
      // only partial.
      EXPECT_TRUE(is_core(pixel));
    } else if (phase == 6 || phase == 7) {
      EXPECT_EQ(pixel.a, 0);
    }
  }

  // A graphic at half opacity draws its line at half the alpha.
  const auto solid = Simple_line_symbol::create(kSimple_line_symbol_red, 1.5f, Style::solid);
  const int full = draw(solid, Cim_test::polyline_of({{-20, 0}, {20, 0}})).at(32, 31).a;
  const int half = draw(solid, Cim_test::polyline_of({{-20, 0}, {20, 0}}), 128).at(32, 31).a;
  // Opacity runs from 0 to 255. A full alpha of 200 would give 200 * 128 / 255 = 100 after integer
  // division, and the tolerance of 1 absorbs the difference in rounding.
  EXPECT_NEAR(half, full * 128 / 255, 1);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
