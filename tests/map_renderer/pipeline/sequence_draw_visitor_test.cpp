// Sequence_draw_visitor on real GL: sequences built as layers build them, put
// into a graphic buffer of a prepared pipeline, drawn into a 64 × 64 frame
// and read back (exact: no anti-aliasing, nearest sampling or uniform
// textures); run building and batching counted through the GL recorder; the
// compatibility rules and the sampling rule as tables.
#include "map_renderer/pipeline/sequence_draw_visitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_functions.h"
#include "hal/image/image_argb_32.h"
#include "hal/resources/texture.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"
#include "tests/hal/hal_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/map_renderer/pipeline/buffer_test_support.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Color = Cim_rasterizer::Color_RGBA;
using Allow = Graphic_buffer::Allow_throttling;
using Pipeline_test::marker_glyph;
using Pipeline_test::polyline;
using Pipeline_test::white_image;

const Rgba sequence_draw_visitor_red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    sequence_draw_visitor_cyan{0, 255, 255, 255}, none{0, 0, 0, 0};

// The draw visitor with its hooks open to the tests, counting the
// sequences it is handed.
class Open_draw_visitor : public Sequence_draw_visitor {
 public:
  Open_draw_visitor(const Device_ptr& device, const std::shared_ptr<Display_properties>& view)
      : Sequence_draw_visitor(Private_key(), device, view) {}
  bool visit(const std::shared_ptr<Sequence>& sequence) override {
    ++visited;
    return Sequence_draw_visitor::visit(sequence);
  }
  bool compatible(const std::shared_ptr<Sequence>& reference, const std::shared_ptr<Sequence>& sequence) {
    return are_run_compatible_(reference, sequence);
  }
  int visited = 0;
};

class Draw_visitor_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // A frame as the map draws it: clear, prepare, one visit.
  std::shared_ptr<Open_draw_visitor> visit(const std::shared_ptr<Graphic_buffer>& graphics, unsigned at_rest = 1,
                                           Allow allow = Allow::allow) {
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline_->prepare(device_);
    auto visitor = std::make_shared<Open_draw_visitor>(device_, view_);
    visitor->m_map_at_rest = at_rest;
    graphics->visit_sequences(device_, visitor, allow);
    return visitor;
  }
  Test_support::Rgba_image draw(const std::shared_ptr<Graphic_buffer>& graphics, unsigned at_rest = 1) {
    visit(graphics, at_rest);
    return frame_.read_back();
  }
  std::size_t draw_calls(const Test_support::Gl_recorder& recorder) const {
    return recorder.count("DrawArrays") + recorder.count("DrawElements");
  }
  // The square x -10..12, y -6..14 filled in `colour` with the white tile of
  // the glyph, in a buffer of its own.
  std::shared_ptr<Graphic_buffer> square_fill(const std::shared_ptr<Texture_glyph>& glyph,
                                              const std::shared_ptr<Texture_mosaic>& mosaic, const Color& colour) {
    Geometry::Polygon square;
    square.start_path(-10, -6);
    square.line_to(12, -6);
    square.line_to(12, 14);
    square.line_to(-10, 14);
    auto area = Area_sequence::create(mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), colour, 1, 6);
    area->add_fill(std::make_shared<Pipeline_test::Fan_tessellator>(), square, glyph, 0, colour, 1, 1);
    EXPECT_EQ(area->plain_fill(), glyph->plain);
    auto graphics = buffer();
    area->add_to_buffer(graphics);
    return graphics;
  }
};

TEST_F(Draw_visitor_GL, a_marker_glyph_is_centred_at_its_anchor) {
  for (auto type : {HAL::Buffer_type::no_index, HAL::Buffer_type::index_16}) {
    SCOPED_TRACE(int(type));
    auto glyph = marker_glyph("m", 8, 6);
    auto graphics = buffer(type);
    auto sequence = marker(mosaic_with(glyph, white_image(8, 6)), glyph, Point_2D(10, -4), Color(255, 0, 0, 255), 0, 0,
                           type != HAL::Buffer_type::no_index);
    sequence->add_to_buffer(graphics);
    const auto frame = draw(graphics);
    // Map (10, -4) is frame pixel corner (42, 36): the 8 × 6 quad spans
    // columns 38..45 and rows 33..38.
    const auto box = Test_support::bounding_box(frame, Test_support::is_inked);
    EXPECT_EQ(box, (Pixel_box{38, 33, 46, 39}));
    EXPECT_TRUE(Test_support::region_is(frame, box, sequence_draw_visitor_red));
    EXPECT_EQ(Test_support::coverage(frame, sequence_draw_visitor_red), 48u);
  }
}

TEST_F(Draw_visitor_GL, a_solid_area_fills_its_polygon) {
  auto glyph = Texture_glyph::create("solid", 16, 16);
  auto mosaic = Texture_mosaic::create(glyph, white_image(16, 16), Graphics_abstraction::Texture_wrap_mode::repeat);
  pipeline_->textures_manager()->adopt_mosaic(mosaic);
  const auto frame = draw(square_fill(glyph, mosaic, Color(0, 0, 255, 255)));
  // x -10..12 → columns 22..43; y 14..-6 → rows 18..37.
  EXPECT_EQ(Test_support::bounding_box(frame, Test_support::is_inked), (Pixel_box{22, 18, 44, 38}));
  EXPECT_EQ(Test_support::coverage(frame, blue), 22u * 20u);
}

// A plain pattern is drawn by the plain fill program, pixel for pixel as the
// textured program draws the white tile, translucent colour included.
TEST_F(Draw_visitor_GL, a_plain_fill_draws_the_pixels_of_its_white_tile_without_it) {
  auto glyph = Texture_glyph::create("solid", 16, 16);
  auto mosaic = Texture_mosaic::create(glyph, white_image(16, 16), Graphics_abstraction::Texture_wrap_mode::repeat);
  pipeline_->textures_manager()->adopt_mosaic(mosaic);
  Test_support::Rgba_image frames[2];
  GLint programs[2] = {0, 0};
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain);
    glyph->plain = plain;
    frames[plain] = draw(square_fill(glyph, mosaic, Color(40, 130, 250, 150)));
    glGetIntegerv(GL_CURRENT_PROGRAM, &programs[plain]);
    EXPECT_EQ(Test_support::bounding_box(frames[plain], Test_support::is_inked), (Pixel_box{22, 18, 44, 38}));
  }
  EXPECT_NE(programs[0], programs[1]);
  EXPECT_TRUE(frames[0].bytes() == frames[1].bytes());
}

TEST_F(Draw_visitor_GL, a_line_is_a_band_of_its_width_joined_at_its_turn) {
  // The stroke pattern of a line glyph: upper half the stroke, lower half
  // its halo; the glyph is 8 pixels high around its centre line.
  auto glyph = Texture_glyph::create("stroke", Point_2D(0, 0), Point_2D(8, 8), Point_2D(0, 4), 8, 16);
  auto mosaic = Texture_mosaic::create(glyph, white_image(8, 16), Graphics_abstraction::Texture_wrap_mode::repeat);
  pipeline_->textures_manager()->adopt_mosaic(mosaic);
  auto line = Line_sequence::create(mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(0, 255, 0, 255), 1, 64);
  line->add_lines_with_connectors(glyph, polyline({{-24, 0}, {10, 0}, {10, 24}}), Color(0, 255, 0, 255), 1);
  auto graphics = buffer();
  line->add_to_buffer(graphics);
  const auto frame = draw(graphics);
  auto inked = [&](double x, double y) {
    return frame.at(int(std::floor(x + 32)), int(std::floor(32 - y))) == green;
  };
  // Across the horizontal leg at x = -10.5: 8 rows, y -4..4.
  for (double y = -3.5; y <= 3.5; y += 1) EXPECT_TRUE(inked(-10.5, y)) << y;
  EXPECT_FALSE(inked(-10.5, 4.5));
  EXPECT_FALSE(inked(-10.5, -4.5));
  // Across the vertical leg at y = 15.5: 8 columns, x 6..14.
  for (double x = 6.5; x <= 13.5; x += 1) EXPECT_TRUE(inked(x, 15.5)) << x;
  EXPECT_FALSE(inked(5.5, 15.5));
  EXPECT_FALSE(inked(14.5, 15.5));
  // The outer corner is closed by the join, up to 4 pixels from the vertex
  // on the bisector; the inner corner holds no more than both legs.
  EXPECT_TRUE(inked(10.5, -0.5));
  EXPECT_TRUE(inked(11.5, -1.5));
  EXPECT_TRUE(inked(12.5, -1.5));
  EXPECT_FALSE(inked(13.5, -3.5));
  EXPECT_FALSE(inked(5.5, 4.5));
  EXPECT_TRUE(inked(6.5, 4.5));
  EXPECT_EQ(Test_support::coverage(frame, [](const Rgba& c) { return c != green && c != none; }), 0u);
}

TEST_F(Draw_visitor_GL, a_halo_lies_over_the_earlier_runs_and_under_its_own_sequence) {
  auto under_glyph = marker_glyph("under", 16, 16);
  auto glyph = marker_glyph("selected", 8, 8);
  auto graphics = buffer();
  marker(mosaic_with(under_glyph, white_image(16, 16)), under_glyph, Point_2D(0, 0), Color(0, 255, 0, 255), 0)
      ->add_to_buffer(graphics);
  // The glyph is its inner 4 × 4 pixels; its halo covers the whole 8 × 8.
  auto selected = marker(mosaic_with(glyph, white_image(8, 8, 2, 2, 6, 6), white_image(8, 8)), glyph, Point_2D(0, 0),
                         Color(255, 0, 0, 255), 1);
  selected->set_halo_active(true);
  selected->add_to_buffer(graphics);

  Test_support::Gl_recorder recorder;
  const auto frame = draw(graphics);
  // Two runs; the halo run is drawn twice.
  EXPECT_EQ(draw_calls(recorder), 3u);
  EXPECT_TRUE(Test_support::region_is(frame, Pixel_box{30, 30, 34, 34}, sequence_draw_visitor_red));
  EXPECT_EQ(Test_support::coverage(frame, sequence_draw_visitor_red), 16u);
  EXPECT_EQ(Test_support::coverage(frame, sequence_draw_visitor_cyan), 64u - 16u);
  EXPECT_EQ(Test_support::coverage(frame, green), 256u - 64u);
  EXPECT_EQ(Test_support::bounding_box(frame, [](const Rgba& c) { return c == sequence_draw_visitor_cyan; }),
            (Pixel_box{28, 28, 36, 36}));

  // Not selected: no halo pass.
  selected->set_halo_active(false);
  recorder.clear();
  const auto plain = draw(graphics);
  EXPECT_EQ(draw_calls(recorder), 2u);
  EXPECT_EQ(Test_support::coverage(plain, sequence_draw_visitor_cyan), 0u);
  EXPECT_EQ(Test_support::coverage(plain, green), 256u - 16u);

  // An area run has no halo pass, whatever its halo.
  auto areas = buffer();
  auto fill = Pipeline_test::Filled_sequence::create(false);
  fill->add_triangle(Point_2D(0, 0), Point_2D(8, 0), Point_2D(0, 8));
  fill->set_halo_active(true);
  ASSERT_TRUE(fill->halo());
  fill->add_to_buffer(areas);
  recorder.clear();
  draw(areas);
  EXPECT_EQ(draw_calls(recorder), 1u);
}

TEST_F(Draw_visitor_GL, compatible_sequences_are_drawn_in_one_run_and_runs_are_kept) {
  auto glyph = marker_glyph("m", 4, 4);
  auto other_glyph = marker_glyph("o", 4, 4);
  auto mosaic = mosaic_with(glyph, white_image(4, 4));
  auto other = mosaic_with(other_glyph, white_image(4, 4));
  for (auto type : {HAL::Buffer_type::no_index, HAL::Buffer_type::index_16, HAL::Buffer_type::index_32}) {
    SCOPED_TRACE(int(type));
    auto graphics = buffer(type);
    const bool indexed = type != HAL::Buffer_type::no_index;
    std::vector<std::shared_ptr<Point_sequence>> markers;
    for (int i = 0; i < 5; ++i) {
      // The third one is hidden, the fourth has no vertices: neither ends the run.
      markers.push_back(i == 3 ? Point_sequence::create(mosaic, Point_2D(0, 0), 0,
                                                        Sequence::Z_order(0, 0, short(2 * i)), Color(), 1, 1)
                               : marker(mosaic, glyph, Point_2D(-20 + 8 * i, 0), Color(255, 0, 0, 255), 2 * i, 0,
                                        indexed));
      if (i == 3) markers.back()->set_use_index_buffer(indexed);
      if (i == 2) markers.back()->set_visible(false);
      markers.back()->add_to_buffer(graphics);
    }
    // One draw per run from an index buffer; without one, one per stretch
    // of consecutive vertices (the hidden and the empty sequence lie between).
    const std::size_t draws = indexed ? 1u : 2u;
    Test_support::Gl_recorder recorder;
    auto first = visit(graphics);
    EXPECT_EQ(first->visited, 5);
    EXPECT_EQ(draw_calls(recorder), draws);
    const auto runs = graphics->retrieve_sequence_runs(Sequence_draw_visitor::draw_runs_name);
    EXPECT_EQ(runs->run_count(), 1);
    EXPECT_EQ(Test_support::coverage(frame_.read_back(), sequence_draw_visitor_red), 3u * 16u);

    // Nothing changed: the kept runs are drawn without a walk.
    recorder.clear();
    EXPECT_EQ(visit(graphics)->visited, 0);
    EXPECT_EQ(draw_calls(recorder), draws);
    EXPECT_EQ(Test_support::coverage(frame_.read_back(), sequence_draw_visitor_red), 3u * 16u);

    // A sequence of another atlas between them splits the run in three.
    auto between = marker(other, other_glyph, Point_2D(0, 12), Color(255, 0, 0, 255), 3, 0, indexed);
    between->add_to_buffer(graphics);
    recorder.clear();
    EXPECT_EQ(visit(graphics)->visited, 6);
    EXPECT_EQ(runs->run_count(), 3);
    EXPECT_EQ(draw_calls(recorder), 3u);
    EXPECT_EQ(Test_support::coverage(frame_.read_back(), sequence_draw_visitor_red), 4u * 16u);
  }
}

TEST_F(Draw_visitor_GL, a_throttled_frame_draws_the_previous_runs) {
  Testing::Manual_clock clock;
  auto glyph = marker_glyph("m", 4, 4);
  auto mosaic = mosaic_with(glyph, white_image(4, 4));
  auto graphics = buffer();
  graphics->set_update_interval_ms(40);
  marker(mosaic, glyph, Point_2D(-8, 0), Color(255, 0, 0, 255), 0)->add_to_buffer(graphics);
  clock.advance(0.050);
  EXPECT_EQ(Test_support::coverage(draw(graphics), sequence_draw_visitor_red), 16u);

  // Within the interval the add waits; the kept runs are drawn even after
  // they were invalidated.
  marker(mosaic, glyph, Point_2D(8, 0), Color(255, 0, 0, 255), 1)->add_to_buffer(graphics);
  graphics->retrieve_sequence_runs(Sequence_draw_visitor::draw_runs_name)->invalidate();
  clock.advance(0.010);
  auto throttled = visit(graphics);
  EXPECT_FALSE(throttled->buffer_updated());
  EXPECT_EQ(throttled->visited, 0);
  EXPECT_EQ(Test_support::coverage(frame_.read_back(), sequence_draw_visitor_red), 16u);

  clock.advance(0.040);
  EXPECT_EQ(Test_support::coverage(draw(graphics), sequence_draw_visitor_red), 32u);
}

TEST_F(Draw_visitor_GL, the_wrap_around_pass_draws_the_world_again_one_world_over) {
  // A world 100 units wide seen from x = 40: the frame shows x 8..72, so
  // x 50..72 is the next world's -50..-28.
  view_ = Display_properties::create(1, Point_2D(40, 0), 100, 0, 64, 64, 100);
  view_->set_wrap_around(true);
  view_->set_world_width(100);
  auto glyph = marker_glyph("m", 4, 4);
  auto mosaic = mosaic_with(glyph, white_image(4, 4));
  auto stroke = Texture_glyph::create("stroke", Point_2D(0, 0), Point_2D(8, 8), Point_2D(0, 4), 8, 16);
  auto stroke_mosaic =
      Texture_mosaic::create(stroke, white_image(8, 16), Graphics_abstraction::Texture_wrap_mode::repeat);
  pipeline_->textures_manager()->adopt_mosaic(stroke_mosaic);
  auto graphics = buffer();
  // At x -45 the marker shows only in the second pass, 15 pixels right of
  // the frame's middle.
  marker(mosaic, glyph, Point_2D(-45, 20), Color(255, 0, 0, 255), 0, 100)->add_to_buffer(graphics);
  // A line across the world's edge is split there; both parts show side by side.
  auto line = Line_sequence::create(stroke_mosaic, Point_2D(0, 0), 100, Sequence::Z_order(0, 0, 1),
                                    Color(0, 255, 0, 255), 1, 64);
  line->add_lines_without_connectors(stroke, polyline({{36, -10}, {60, -10}}), Color(0, 255, 0, 255), 1);
  line->add_to_buffer(graphics);

  Test_support::Gl_recorder recorder;
  const auto frame = draw(graphics);
  EXPECT_EQ(draw_calls(recorder), 4u);  // two runs, two passes
  EXPECT_EQ(Test_support::bounding_box(frame, [](const Rgba& c) { return c == sequence_draw_visitor_red; }),
            (Pixel_box{45, 10, 49, 14}));
  // x 36..60 → columns 28..51, y -10 ± 4 → rows 38..45.
  EXPECT_EQ(Test_support::bounding_box(frame, [](const Rgba& c) { return c == green; }), (Pixel_box{28, 38, 52, 46}));
  EXPECT_EQ(Test_support::coverage(frame, green), 24u * 8u);

  // Seen from x = 0 nothing repeats: one pass.
  view_ = Display_properties::create(1, Point_2D(0, 0), 100, 0, 64, 64, 100);
  view_->set_wrap_around(true);
  view_->set_world_width(100);
  recorder.clear();
  visit(graphics);
  EXPECT_EQ(draw_calls(recorder), 2u);
}

TEST_F(Draw_visitor_GL, runs_join_by_the_six_compatibility_rules) {
  auto glyph = marker_glyph("m", 4, 4);
  auto mosaic = mosaic_with(glyph, white_image(4, 4));
  auto other = mosaic_with(marker_glyph("o", 4, 4), white_image(4, 4));
  // Two atlases carrying the built-in font, and one without it.
  auto font_image = Texture_mosaic::extract_texfont_image(c_default_texfont_json);
  auto fonts_a = Texture_mosaic::create(2048, 64, false, c_default_texfont_json, font_image);
  auto fonts_b = Texture_mosaic::create(2048, 64, false, c_default_texfont_json, font_image);
  auto built_in_a = fonts_a->font(Textures_manager::s_default_texture_font_name);
  auto built_in_b = fonts_b->font(Textures_manager::s_default_texture_font_name);
  ASSERT_TRUE(built_in_a && built_in_b);
  const float nan = std::numeric_limits<float>::quiet_NaN();

  using Make = std::function<Sequence::sptr()>;
  auto point = [&](std::shared_ptr<Texture_mosaic> on = nullptr) {
    return Make([&, on] { return Sequence::sptr(Point_sequence::create(on ? on : mosaic, Point_2D(0, 0), 0,
                                                                       Sequence::Z_order(0, 0, 0), Color(), 1, 1)); });
  };
  auto with = [](Make make, std::function<void(Sequence&)> change) {
    return Make([make, change] {
      auto s = make();
      change(*s);
      return s;
    });
  };
  auto text = [](std::shared_ptr<Texture_font> font) {
    return Make([font] {
      return Sequence::sptr(Text_sequence::create(font, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 1));
    });
  };
  auto oriented = [](float degrees, HAL::Orientation_mode mode = HAL::Orientation_mode::map) {
    return [degrees, mode](Sequence& s) { s.set_orientation(mode, degrees); };
  };
  auto scaled = [](float scale) { return [scale](Sequence& s) { s.set_screen_scale(scale); }; };
  auto line = [&] {
    return Sequence::sptr(
        Line_sequence::create(mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 1));
  };
  struct Case {
    const char* what;
    Make reference, sequence;
    bool compatible;
  };
  const Case cases[] = {
      {"same atlas, same settings", point(), point(), true},
      {"another atlas", point(), point(other), false},
      {"built-in text on another atlas that has the font", text(built_in_a), text(built_in_b), true},
      {"built-in text after a sequence whose atlas lacks the font", point(), text(built_in_b), false},
      {"a point on another atlas that has the font", text(built_in_a), point(fonts_b), false},
      {"another vertex format", point(), line, false},
      {"another orientation mode", with(point(), oriented(0, HAL::Orientation_mode::map)),
       with(point(), oriented(0, HAL::Orientation_mode::screen)), false},
      {"another orientation", with(point(), oriented(30)), with(point(), oriented(45)), false},
      {"the same orientation", with(point(), oriented(30)), with(point(), oriented(30)), true},
      {"NaN orientations", with(point(), oriented(nan)), with(point(), oriented(nan)), false},
      {"upright at unit scale and at scale 2", point(), with(point(), scaled(2)), false},
      {"scales 2 and 3", with(point(), scaled(2)), with(point(), scaled(3)), true},
      {"halo and none", with(point(), [](Sequence& s) { s.set_halo_active(true); }), point(), false},
      {"both hidden or not: not compared", point(), with(point(), [](Sequence& s) { s.set_visible(false); }), true},
  };
  Open_draw_visitor visitor(device_, view_);
  for (const Case& c : cases) {
    EXPECT_EQ(visitor.compatible(c.reference(), c.sequence()), c.compatible) << c.what;
  }
}

TEST_F(Draw_visitor_GL, samples_upright_points_and_areas_at_rest_at_the_nearest_texel) {
  auto glyph = marker_glyph("m", 4, 4);
  auto mosaic = mosaic_with(glyph, white_image(4, 4));
  using Mode = Graphics_abstraction::Texture_sampling_mode;
  struct Case {
    const char* what;
    std::function<Sequence::sptr()> make;
    unsigned at_rest;
    Mode expected;
  };
  auto point = [&](float degrees, HAL::Orientation_mode mode, float scale) {
    return [&, degrees, mode, scale] {
      auto s = marker(mosaic, glyph, Point_2D(0, 0), Color(255, 0, 0, 255));
      s->set_orientation(mode, degrees);
      s->set_screen_scale(scale);
      return Sequence::sptr(s);
    };
  };
  auto area = [&] {
    auto s = Area_sequence::create(mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 3);
    Geometry::Polygon triangle;
    triangle.start_path(0, 0);
    triangle.line_to(4, 0);
    triangle.line_to(0, 4);
    s->add_fill(std::make_shared<Pipeline_test::Fan_tessellator>(), triangle, glyph, 0, Color(255, 0, 0, 255), 1, 1);
    return Sequence::sptr(s);
  };
  auto line = [&] {
    auto s = Line_sequence::create(mosaic, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 8);
    s->add_lines_without_connectors(glyph, polyline({{0, 0}, {8, 0}}), Color(255, 0, 0, 255), 1);
    return Sequence::sptr(s);
  };
  const auto map = HAL::Orientation_mode::map, screen = HAL::Orientation_mode::screen;
  const Case cases[] = {
      {"a point at rest turned by 180", point(180, map, 1), 1, Mode::nearest},
      {"a point at rest, upright", point(0, map, 1), 1, Mode::nearest},
      {"the same while the map moves", point(180, map, 1), 0, Mode::linear},
      {"turned by 45", point(45, map, 1), 1, Mode::linear},
      {"oriented to the screen", point(0, screen, 1), 1, Mode::linear},
      {"at scale 2", point(0, map, 2), 1, Mode::linear},
      {"an area at rest", area, 1, Mode::nearest},
      {"a line at rest", line, 1, Mode::linear},
  };
  for (const Case& c : cases) {
    auto graphics = buffer();
    auto sequence = c.make();
    sequence->add_to_buffer(graphics);
    pipeline_->prepare(device_);
    // The opposite first, so that every case sets its mode.
    mosaic->texture()->set_sampling_mode(c.expected == Mode::nearest ? Mode::linear : Mode::nearest);
    visit(graphics, c.at_rest);
    EXPECT_EQ(mosaic->texture()->desc().sampling_mode, c.expected) << c.what;
  }
}

// Element-array stores that cannot be made: the index upload of the runs fails.
const HAL::Gl_functions* g_real = nullptr;
void GL_APIENTRY refuse_index_store(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  g_real->BufferData(target, target == GL_ELEMENT_ARRAY_BUFFER ? -1 : size, data, usage);
}

TEST_F(Draw_visitor_GL, runs_whose_index_upload_failed_draw_nothing) {
  auto glyph = marker_glyph("m", 4, 4);
  auto graphics = buffer(HAL::Buffer_type::index_16);
  marker(mosaic_with(glyph, white_image(4, 4)), glyph, Point_2D(0, 0), Color(255, 0, 0, 255), 0, 0, true)
      ->add_to_buffer(graphics);
  pipeline_->prepare(device_);
  g_real = &HAL::gl();
  HAL::Gl_functions failing = *g_real;
  failing.BufferData = &refuse_index_store;
  const HAL::Gl_functions* previous = HAL::set_gl_functions(&failing);
  std::size_t draws = 0;
  {
    Test_support::Gl_recorder recorder;
    visit(graphics);
    draws = draw_calls(recorder);
  }
  HAL::set_gl_functions(previous);
  HAL::clear_gl_errors();
  EXPECT_EQ(draws, 0u);
  EXPECT_EQ(Test_support::coverage(frame_.read_back(), sequence_draw_visitor_red), 0u);
  // The runs stay valid and are kept; they still draw nothing.
  const auto runs = graphics->retrieve_sequence_runs(Sequence_draw_visitor::draw_runs_name);
  EXPECT_TRUE(runs->is_valid());
  EXPECT_EQ(runs->run_count(), 1);
  EXPECT_EQ(Test_support::coverage(draw(graphics), sequence_draw_visitor_red), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
