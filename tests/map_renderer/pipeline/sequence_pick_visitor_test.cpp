// Sequence_pick_visitor on real GL: graphics drawn by the draw visitor, then
// picked under a small box of the window; the top-most and the collecting
// pass, transparent texels, identifier 0, identifiers past 24 bits (each
// buffer paints them in colours of its own), the wrap-around pass and the
// failures. Also the colour table itself.
#include "map_renderer/pipeline/sequence_pick_visitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/model/polygon.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/pick_colour_table.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::marker_glyph;
using Pipeline_test::polyline;
using Pipeline_test::white_image;
using Ids = std::vector<int>;

TEST(Pick_colour_table, gives_each_identifier_a_colour_of_its_own_and_maps_it_back) {
  Pick_colour_table table;
  std::uint32_t colour = 99;
  ASSERT_TRUE(table.colour_for(0, colour));
  EXPECT_EQ(colour, 0u);  // not pickable: the background's colour
  // Identifiers whose low 24 bits alias each other, 0 or 0xffffff.
  const std::uint32_t ids[] = {5, (1u << 24) + 5, 1u << 24, 0xffffff, 0x1ffffff};
  std::uint32_t expected = 1;
  for (std::uint32_t id : ids) {
    ASSERT_TRUE(table.colour_for(id, colour));
    EXPECT_EQ(colour, expected++) << id;
    EXPECT_EQ(table.id_of(colour), id);
  }
  ASSERT_TRUE(table.colour_for((1u << 24) + 5, colour));
  EXPECT_EQ(colour, 2u);  // kept
  EXPECT_EQ(table.id_of(0), 0u);
  EXPECT_EQ(table.id_of(77), 0u);
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  ASSERT_TRUE(table.colour_for(0x1ffffff, colour));
  EXPECT_EQ(colour, 1u);
}

class Pick_visitor_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // A frame drawn as the map draws it, so that the draw runs exist.
  void draw(const std::shared_ptr<Graphic_buffer>& graphics) {
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline_->prepare(device_);
    graphics->visit_sequences(device_, Sequence_draw_visitor::create(device_, view_),
                              Graphic_buffer::Allow_throttling::allow);
  }
  // The identifiers under a w × h box around window pixel (x, y), y down.
  Ids pick(const std::shared_ptr<Graphic_buffer>& graphics, double x, double y, int max, unsigned w = 4,
           unsigned h = 4) {
    auto visitor = Sequence_pick_visitor::create(device_, view_);
    visitor->set_pick_parameters(Point_2D(x, y), w, h, max);
    graphics->reverse_visit_sequences(device_, visitor, Graphic_buffer::Allow_throttling::force_updates);
    return visitor->m_results;
  }
  // An opaque 8 × 8 marker of its own graphic at a map point.
  std::shared_ptr<Point_sequence> graphic(const std::shared_ptr<Graphic_buffer>& graphics, unsigned id,
                                          const Point_2D& at, int draw_index, double world_width = 0) {
    auto sequence = Point_sequence::create(mosaic_, at, world_width,
                                           Sequence::Z_order(draw_index, int(id & 0x7fffffff), 0),
                                           Color(255, 0, 0, 255), id, 1);
    sequence->set_use_index_buffer(graphics->uses_index_buffer());
    sequence->add_glyph(glyph_, at, Point_2D(0, 0), Color(255, 0, 0, 255), 0, Point_2D(0, 0));
    sequence->add_to_buffer(graphics);
    return sequence;
  }

  std::shared_ptr<Texture_glyph> glyph_ = marker_glyph("square", 8, 8);
  std::shared_ptr<Texture_mosaic> mosaic_ = mosaic_with(glyph_, white_image(8, 8));
};

TEST_F(Pick_visitor_GL, finds_the_upper_graphic_first_and_the_hidden_ones_after_it) {
  for (auto type : {HAL::Buffer_type::no_index, HAL::Buffer_type::index_16}) {
    SCOPED_TRACE(int(type));
    auto graphics = buffer(type);
    graphic(graphics, 11, Point_2D(0, 0), 0);   // lower
    graphic(graphics, 22, Point_2D(2, 2), 1);   // upper, overlapping it
    graphic(graphics, 33, Point_2D(-20, 0), 2);  // elsewhere, top-most
    draw(graphics);
    struct Case {
      double x, y;  // window pixels, y down
      unsigned box;
      int max;
      Ids expected;
    };
    const Case cases[] = {
        {32, 32, 4, 1, {22}},      // settled by the top-most pass
        {32, 32, 4, 2, {22, 11}},  // the hidden one after the upper one
        {32, 32, 4, 5, {22, 11}},  // no more than cover the box
        {28, 36, 2, 1, {11}},      // only the lower one lies there
        {12, 32, 4, 3, {33}},      // the top-most run alone
        {50, 10, 4, 3, {}},        // nothing under the box
    };
    for (const Case& c : cases) {
      EXPECT_EQ(pick(graphics, c.x, c.y, c.max, c.box, c.box), c.expected)
          << c.x << "," << c.y << " max " << c.max;
    }
  }
}

TEST_F(Pick_visitor_GL, picks_without_draw_runs_through_the_collecting_pass) {
  auto empty = buffer();
  EXPECT_EQ(pick(empty, 32, 32, 3), Ids{});
  // Never drawn: the pick runs alone answer, top-most first.
  auto graphics = buffer();
  graphic(graphics, 11, Point_2D(0, 0), 0);
  graphic(graphics, 22, Point_2D(2, 2), 1);
  EXPECT_EQ(pick(graphics, 32, 32, 1), Ids{22});
  EXPECT_EQ(pick(graphics, 32, 32, 2), (Ids{22, 11}));
  // One pick run per graphic.
  EXPECT_EQ(graphics->retrieve_sequence_runs(Sequence_pick_visitor::pick_runs_name)->run_count(), 2);
}

TEST_F(Pick_visitor_GL, identifiers_past_24_bits_read_back_as_themselves) {
  auto graphics = buffer();
  // Low 24 bits 5, 5, 0 and 0xffffff: the last two would read as the
  // background or be dropped, the first two as each other.
  graphic(graphics, 5, Point_2D(-16, 0), 0);
  graphic(graphics, (1u << 24) + 5, Point_2D(-14, 2), 1);
  graphic(graphics, 1u << 24, Point_2D(10, 0), 2);
  graphic(graphics, 0x1ffffff, Point_2D(20, 0), 3);
  draw(graphics);
  EXPECT_EQ(pick(graphics, 18, 30, 1), Ids{(1 << 24) + 5});
  EXPECT_EQ(pick(graphics, 18, 30, 2), (Ids{(1 << 24) + 5, 5}));
  EXPECT_EQ(pick(graphics, 42, 32, 1), Ids{1 << 24});
  EXPECT_EQ(pick(graphics, 52, 32, 1), Ids{0x1ffffff});
}

TEST_F(Pick_visitor_GL, identifier_zero_hides_what_lies_beneath_and_is_never_reported) {
  auto graphics = buffer();
  graphic(graphics, 11, Point_2D(0, 0), 0);
  graphic(graphics, Sequence::not_pickable, Point_2D(0, 0), 1);
  draw(graphics);
  EXPECT_EQ(pick(graphics, 32, 32, 2), Ids{});
  // Never drawn: the collecting pass leaves it out and finds the one beneath.
  auto fresh = buffer();
  graphic(fresh, 11, Point_2D(0, 0), 0);
  graphic(fresh, Sequence::not_pickable, Point_2D(0, 0), 1);
  EXPECT_EQ(pick(fresh, 32, 32, 2), Ids{11});
}

TEST_F(Pick_visitor_GL, transparent_texels_do_not_hit_while_an_area_hits_wherever_it_covers) {
  // A marker whose glyph is only its left half, over a transparent area.
  auto half_glyph = marker_glyph("half", 8, 8);
  auto half = mosaic_with(half_glyph, white_image(8, 8, 0, 0, 4, 8));
  auto graphics = buffer();
  auto hollow = Texture_glyph::create("hollow", 16, 16);
  auto hollow_mosaic =
      Texture_mosaic::create(hollow, white_image(16, 16, 0, 0, 0, 0), Graphics_abstraction::Texture_wrap_mode::repeat);
  pipeline_->textures_manager()->adopt_mosaic(hollow_mosaic);
  Geometry::Polygon square;
  square.start_path(10, -4);
  square.line_to(20, -4);
  square.line_to(20, 4);
  square.line_to(10, 4);
  auto area = Area_sequence::create(hollow_mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 1, 0), Color(0, 0, 255, 0),
                                    7, 6);
  area->add_fill(std::make_shared<Pipeline_test::Fan_tessellator>(), square, hollow, 0, Color(0, 0, 255, 0), 1, 1);
  area->add_to_buffer(graphics);
  auto point = Point_sequence::create(half, Point_2D(0, 0), 0, Sequence::Z_order(0, 2, 0), Color(255, 0, 0, 255), 9, 1);
  point->add_glyph(half_glyph, Point_2D(0, 0), Point_2D(0, 0), Color(255, 0, 0, 255), 0, Point_2D(0, 0));
  point->add_to_buffer(graphics);
  draw(graphics);
  EXPECT_EQ(pick(graphics, 30, 32, 2, 2, 2), Ids{9});  // the opaque half
  EXPECT_EQ(pick(graphics, 34, 32, 2, 2, 2), Ids{});   // the transparent half
  EXPECT_EQ(pick(graphics, 47, 32, 2, 2, 2), Ids{7});  // inside the area
}

TEST_F(Pick_visitor_GL, a_box_over_the_edge_of_the_world_finds_graphics_on_both_sides) {
  // A world 100 units wide seen from x = 50: the box at the middle of the
  // frame straddles x = 50, where -50 begins again.
  view_ = Display_properties::create(1, Point_2D(50, 0), 100, 0, 64, 64, 100);
  view_->set_wrap_around(true);
  view_->set_world_width(100);
  auto graphics = buffer();
  graphic(graphics, 44, Point_2D(47, 0), 0, 100);
  graphic(graphics, 55, Point_2D(-47, 0), 1, 100);
  draw(graphics);
  EXPECT_EQ(pick(graphics, 32, 32, 3, 8, 8), (Ids{55, 44}));
  EXPECT_EQ(pick(graphics, 29, 32, 1, 2, 2), Ids{44});
  EXPECT_EQ(pick(graphics, 35, 32, 1, 2, 2), Ids{55});
}

TEST_F(Pick_visitor_GL, the_map_frame_is_bound_again_after_a_pick_and_failures_are_reported) {
  auto graphics = buffer();
  graphic(graphics, 11, Point_2D(0, 0), 0);
  draw(graphics);
  EXPECT_EQ(pick(graphics, 32, 32, 1), Ids{11});
  // The next frame draws into the map's frame at its size again.
  draw(graphics);
  EXPECT_EQ(Test_support::coverage(frame_.read_back(), Test_support::Rgba{255, 0, 0, 255}), 64u);

  // Released with the map's pause: no pick frame buffer until the next prepare.
  pipeline_->release_renderer_resources(device_);
  auto visitor = Sequence_pick_visitor::create(device_, view_);
  visitor->set_pick_parameters(Point_2D(32, 32), 4, 4, 1);
  const auto failure = Test_support::message_of<std::shared_ptr<Common::Exception>>(
      [&] { graphics->reverse_visit_sequences(device_, visitor, Graphic_buffer::Allow_throttling::force_updates); });
  EXPECT_EQ(failure, "Failed to bind pick frame buffer");
  pipeline_->prepare(device_);
  EXPECT_EQ(pick(graphics, 32, 32, 1), Ids{11});
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
