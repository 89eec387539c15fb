// Graphics_layer transforms of drawn graphics on a real map drawn on headless
// Mesa GL: moving, turning, scaling, fading, re-offsetting and relabelling
// change the vertices of the existing sequences (checked against the first
// build) and the pixels drawn, without a rebuild; a missing geometry and a
// new label text rebuild. The map shows 96 pixels per inch at 72 points per
// inch: one point is 4/3 pixels, so a 12-point marker is 16 pixels wide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Graphics_test::box;
using Graphics_test::Color;
using Graphics_test::graphic;
using Graphics_test::k_red;
using Graphics_test::k_white;
using Graphics_test::make_layer;
using Graphics_test::not_white;
using Graphics_test::Recording_callback;
using Pipeline_test::Vertex;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Calls = std::vector<std::pair<std::string, std::vector<int>>>;

bool solid(const Rgba& c) { return c.g < 128; }

// Clockwise by degrees about pivot (pixels, y up).
Point_2D turned(const Point_2D& p, double degrees, const Point_2D& pivot) {
  const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  return Point_2D(dx * c + dy * s + pivot.x, -dx * s + dy * c + pivot.y);
}

Pixel_box shifted(const Pixel_box& b, int dx, int dy) {
  return Pixel_box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

class Graphics_transforms_GL : public Graphics_test::Layer_GL {
 protected:
  // A red square marker of 12 points at (x, y), drawn.
  int add_marker(double x, double y, float xoffset = 0) {
    marker_ = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 12, Color(255, 0, 0, 255));
    marker_->set_offset(xoffset, 0);
    held_ = graphic(marker_, std::make_shared<Geometry::Point>(x, y));
    const int id = layer_->add_graphic(held_);
    start_ = Test_support::bounding_box(settle_and_draw(), solid);
    built_ = vertices();
    sequences_ = held_->sequences();
    callback_ = std::make_shared<Recording_callback>();
    layer_->add_content_changed_callback(callback_);
    return id;
  }
  std::vector<Vertex> vertices() const {
    const auto sequence = (*held_->sequences())[Simple_marker_symbol::maker_sequence_name];
    return sequence ? Pipeline_test::vertices_of(*sequence) : std::vector<Vertex>();
  }
  // Every vertex's offset is f(built offset), within float rounding.
  template <typename F>
  void expect_offsets(F f) const {
    const auto now = vertices();
    ASSERT_EQ(now.size(), built_.size());
    ASSERT_FALSE(now.empty());
    for (std::size_t i = 0; i < now.size(); ++i) {
      const Point_2D want = f(Point_2D(built_[i].ox, built_[i].oy));
      EXPECT_NEAR(now[i].ox, want.x, 1e-3) << i;
      EXPECT_NEAR(now[i].oy, want.y, 1e-3) << i;
    }
  }
  // Whether the graphic still has the sequences of its first build.
  bool not_rebuilt() const { return held_->sequences() == sequences_; }
  // Takes the changed flag the way a frame does.
  bool take_changed() {
    std::shared_ptr<Drawable::Render_properties> properties;
    return layer_->prepare(properties, nullptr, nullptr);
  }

  std::shared_ptr<Graphics_layer> layer_ = show(make_layer());
  std::shared_ptr<Simple_marker_symbol> marker_;
  std::shared_ptr<Graphic_2D> held_;
  std::shared_ptr<Multi_sequence> sequences_;
  std::shared_ptr<Recording_callback> callback_;
  Pixel_box start_;
  std::vector<Vertex> built_;
};

TEST_F(Graphics_transforms_GL, a_marker_turns_and_scales_about_its_point) {
  const int id = add_marker(32, 24);
  ASSERT_EQ(start_, (Pixel_box{24, 16, 40, 32}));
  layer_->rotate_graphic(id, 45);
  EXPECT_TRUE(take_changed());
  expect_offsets([](const Point_2D& p) { return turned(p, 45, Point_2D(0, 0)); });
  // The diamond reaches 8·√2 pixels from the centre and leaves the corners.
  auto frame = settle_and_draw();
  const auto diamond = Test_support::bounding_box(frame, solid);
  EXPECT_NEAR(diamond.right - diamond.left, 22.6, 1.5);
  EXPECT_TRUE(Test_support::pixel_is(frame, 32, 24, k_red));
  EXPECT_TRUE(Test_support::pixel_is(frame, 25, 17, k_white));
  EXPECT_FLOAT_EQ(layer_->get_graphic_rotation(id), 45);

  // Angles are kept in (−180, 180]: 405 is the same turn.
  layer_->rotate_graphic(id, 405);
  expect_offsets([](const Point_2D& p) { return turned(p, 45, Point_2D(0, 0)); });
  layer_->rotate_graphic(id, 0);
  layer_->scale_graphic(id, 2);
  expect_offsets([](const Point_2D& p) { return Point_2D(p.x * 2, p.y * 2); });
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), (Pixel_box{16, 8, 48, 40}));
  EXPECT_TRUE(not_rebuilt());
  EXPECT_EQ(callback_->calls, (Calls{{"updated", {id}}, {"updated", {id}}, {"updated", {id}}, {"updated", {id}}}));
}

// In marker_offset mode a marker turns about its own offset centre; with the
// point as anchor the offset turns with it.
TEST_F(Graphics_transforms_GL, the_anchor_mode_picks_the_pivot) {
  struct Case {
    Graphics_layer::Marker_transformation_anchor mode;
    Point_2D pivot;  // pixels, y up
    int dx, dy;      // of the drawn square after 90 degrees, y down
  };
  const Case cases[] = {
      {Graphics_layer::Marker_transformation_anchor::marker_offset, Point_2D(8, 0), 0, 0},
      {Graphics_layer::Marker_transformation_anchor::graphic_point, Point_2D(0, 0), -8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    layer_->remove_all_graphics();
    layer_->set_marker_anchor_mode(c.mode);
    // Six points (8 pixels) right of the point.
    const int id = add_marker(24, 24, 6);
    ASSERT_EQ(start_, (Pixel_box{24, 16, 40, 32}));
    layer_->rotate_graphic(id, 90);
    expect_offsets([&](const Point_2D& p) { return turned(p, 90, c.pivot); });
    EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), shifted(start_, c.dx, c.dy));
  }
}

TEST_F(Graphics_transforms_GL, moving_keeps_the_sequences_and_folds_into_the_world) {
  const int id = add_marker(16, 24);
  layer_->move_graphic(id, 40, 16);
  EXPECT_TRUE(take_changed());
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), shifted(start_, 24, 8));
  EXPECT_TRUE(not_rebuilt());
  EXPECT_EQ(held_->geometry_type(), 0x201);

  // A polygon's loose envelope centre lands on the new place.
  auto red = fill(Color(255, 0, 0, 255));
  const int area = layer_->add_graphic(graphic(red, box(4, 4, 12, 20)));
  settle_and_draw();
  layer_->move_graphic(area, 52, 36);
  Geometry::Envelope_2D moved;
  layer_->get_geometry(area)->query_envelope(moved);
  EXPECT_TRUE(moved.xmin == 48 && moved.ymin == 28 && moved.xmax == 56 && moved.ymax == 44);
  EXPECT_EQ(red->builds.load(), 1);

  // Under wrap-around a place beyond the date line is moved into the world.
  map_->enable_wrap_around();
  settle_and_draw();
  const double width = 2 * 20037508.342789244;
  layer_->move_graphic(id, width / 2 + 100, 16);
  EXPECT_NEAR(std::static_pointer_cast<Geometry::Point>(held_->geometry())->get_xy().x, -width / 2 + 100, 1e-3);
  layer_->move_graphic(id, -1.5 * width - 100, 16);
  EXPECT_NEAR(std::static_pointer_cast<Geometry::Point>(held_->geometry())->get_xy().x, width / 2 - 100, 1e-3);
}

// NaN takes the geometry away; a graphic without one gets a new point.
TEST_F(Graphics_transforms_GL, moving_without_a_geometry_rebuilds) {
  const int id = add_marker(16, 24);
  layer_->move_graphic(id, std::nan(""), 10);
  EXPECT_EQ(layer_->get_geometry(id), nullptr);
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), not_white), Pixel_box());
  layer_->move_graphic(id, 40, 16);
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), shifted(start_, 24, 8));
  EXPECT_EQ(layer_->geometry_type(id), 0x201);
  EXPECT_FALSE(not_rebuilt());
  EXPECT_EQ(callback_->calls, (Calls{{"updated", {id}}, {"updated", {id}}}));
}

TEST_F(Graphics_transforms_GL, fading_changes_the_colours_and_announces_nothing) {
  const int id = add_marker(32, 24);
  layer_->set_graphic_alpha(id, 128);
  EXPECT_TRUE(take_changed());
  for (const auto& v : vertices()) EXPECT_EQ(v.color >> 24, 128u);
  const Rgba centre = settle_and_draw().at(32, 24);
  EXPECT_EQ(centre.r, 255);
  EXPECT_NEAR(centre.g, 127, 2);

  struct Step {
    int delta;
    unsigned char alpha;
    bool marked;
  };
  for (const auto& s : {Step{-300, 0, true}, Step{300, 255, true}, Step{0, 255, false}, Step{-55, 200, true}}) {
    SCOPED_TRACE(s.delta);
    EXPECT_EQ(layer_->set_graphic_alpha_delta(id, s.delta), s.alpha);
    EXPECT_EQ(held_->alpha(), s.alpha);
    EXPECT_EQ(take_changed(), s.marked);
  }
  EXPECT_TRUE(callback_->calls.empty());
  EXPECT_TRUE(not_rebuilt());
}

TEST_F(Graphics_transforms_GL, transform_applies_the_flagged_changes_at_once) {
  const int id = add_marker(16, 24);
  Transform_info info;
  info.location = Point_2D(40, 24);
  info.scale_factor = 0.5f;
  info.rotation = 90;  // not flagged: ignored
  info.change_flags = Transform_info::move | Transform_info::scale;
  layer_->transform_graphic(id, info);
  expect_offsets([](const Point_2D& p) { return Point_2D(p.x / 2, p.y / 2); });
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), (Pixel_box{36, 20, 44, 28}));
  EXPECT_FLOAT_EQ(layer_->get_graphic_rotation(id), 0);
  EXPECT_TRUE(not_rebuilt());
  EXPECT_EQ(callback_->calls, (Calls{{"updated", {id}}}));
}

TEST_F(Graphics_transforms_GL, a_new_marker_offset_moves_the_drawn_marker) {
  const int id = add_marker(32, 24);
  layer_->set_graphic_symbol_offset(id, Point_2D(3, -6));
  EXPECT_TRUE(take_changed());
  expect_offsets([](const Point_2D& p) { return Point_2D(p.x + 4, p.y - 8); });
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid), shifted(start_, 4, 8));
  const Point_2D offset = layer_->get_graphic_symbol_offset(id);
  EXPECT_EQ(offset.x, 3);
  EXPECT_EQ(offset.y, -6);
  // Within 1e-6 of the current offset: nothing changes, but it is announced.
  layer_->set_graphic_symbol_offset(id, Point_2D(3 + 1e-7, -6));
  EXPECT_FALSE(take_changed());
  EXPECT_EQ(callback_->calls, (Calls{{"updated", {id}}, {"updated", {id}}}));
  EXPECT_TRUE(not_rebuilt());

  const int area = layer_->add_graphic(graphic(fill(Color(0, 0, 255, 255)), box(0, 0, 4, 4)));
  const Point_2D none = layer_->get_graphic_symbol_offset(area);
  EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y));
}

// A new label text rebuilds the graphic; the same text or a symbol that is
// no text symbol changes nothing.
TEST_F(Graphics_transforms_GL, a_new_label_text_rebuilds) {
  auto text = Text_symbol::create();
  text->set_text("old");
  auto labelled = graphic(text, std::make_shared<Geometry::Point>(32.0, 24.0));
  const int id = layer_->add_graphic(labelled);
  const int area = layer_->add_graphic(graphic(fill(Color(0, 0, 255, 255)), box(0, 0, 4, 4)));
  settle_and_draw();
  auto callback = std::make_shared<Recording_callback>();
  layer_->add_content_changed_callback(callback);
  const auto built = labelled->sequences();

  layer_->set_graphic_symbol_text(id, "old");
  layer_->set_graphic_symbol_text(area, "new");
  EXPECT_TRUE(callback->calls.empty());
  layer_->set_graphic_symbol_text(id, "new");
  EXPECT_EQ(text->text(), "new");
  EXPECT_EQ(callback->calls, (Calls{{"updated", {id}}}));
  settle_and_draw();
  EXPECT_NE(labelled->sequences(), built);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
