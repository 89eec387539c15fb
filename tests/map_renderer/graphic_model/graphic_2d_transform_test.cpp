// Graphic_2D transforms: moving, turning, scaling, fading and re-offsetting a
// drawn marker graphic change the vertices of its sequences (checked against
// the vertices of the untransformed build), store the new state, and a moved
// marker draws at its new place on real GL.
#include "map_renderer/graphic_model/graphic_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;
using Pipeline_test::Vertex;


// The constructor draws a square marker once and keeps its vertices in built_. Tests then
// transform the graphic without a rebuild and compare against that copy, so a wrong result points
// to the transform and not to the build.
class Graphic_2D_transforms : public ::testing::Test {
 protected:
  Graphic_2D_transforms() {
    graphic_->set_id(1);
    // Has to run before vertices(), which dereferences the sequence set, and the graphic has none
    // until this call.
    graphic_->create_or_update_sequences(buffer_, symbol_, -1, 1, 0, Point_2D(0, 0));
    built_ = vertices();
  }
  // Gives an empty list when the set has no marker sequence, but needs the set itself to exist.
  // origin() has no such fallback and needs the marker too.
  std::vector<Vertex> vertices() const {
    const auto marker = (*graphic_->sequences())[Simple_marker_symbol::maker_sequence_name];
    return marker ? Pipeline_test::vertices_of(*marker) : std::vector<Vertex>();
  }
  Point_2D origin() const {
    return (*graphic_->sequences())[Simple_marker_symbol::maker_sequence_name]->origin();
  }
  // Every vertex's offset is f(built offset), within float rounding.
  template <typename F>
  void expect_offsets(F f) const {
    const auto now = vertices();
    // Guards the indexing into built_ below. A failed ASSERT leaves just this helper; the calling
    // test goes on.
    ASSERT_EQ(now.size(), built_.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      const Point_2D want = f(Point_2D(built_[i].ox, built_[i].oy));
      EXPECT_NEAR(now[i].ox, want.x, 1e-3) << i;
      EXPECT_NEAR(now[i].oy, want.y, 1e-3) << i;
    }
  }

  // Declared first, so it exists before the constructor body builds the marker. Tests multiply
  // points by two because of it: an anchor at x = 1 point is a pivot at 2 pixels.
  Symbol_test::Points_scale scale_{144, 72};  // two pixels per point
  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Graphic_buffer> buffer_ =
      Graphic_buffer::create(pipeline_, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  std::shared_ptr<Simple_marker_symbol> symbol_ =
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color_RGBA(255, 0, 0, 255));
  std::shared_ptr<Graphic_2D> graphic_ = Graphic_2D::create(symbol_, std::make_shared<Geometry::Point>(10.0, 20.0));
  // The reference for expect_offsets. A test that builds again has to refresh it, as the rotation
  // test does.
  std::vector<Vertex> built_;
};

// Points compare as (x, y) pairs.
std::pair<double, double> xy(const Point_2D& p) { return {p.x, p.y}; }

// Clockwise by degrees about pivot (pixels, y up).
Point_2D turned(const Point_2D& p, double degrees, const Point_2D& pivot) {
  // For example, (1, 0) turned by 90 degrees about the origin gives (0, -1), which is clockwise
  // with y up.
  const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  return Point_2D(dx * c + dy * s + pivot.x, -dx * s + dy * c + pivot.y);
}

TEST_F(Graphic_2D_transforms, rotate_turns_by_the_difference_of_the_normalised_angles) {
  // With no vertices expect_offsets would compare nothing and pass.
  ASSERT_FALSE(built_.empty());
  struct Case {
    float degrees;
    Point_2D anchor;  // points
    float stored;
    double turned_total;  // from the build
  };
  // Angles are stored from -180 up to but not including 180: 370 - 360 = 10, 540 - 720 = -180 and
  // -190 + 360 = 170. The marker starts at 0, so it turns by the stored angle; -180 and 180
  // degrees give the same vertices.
  const Case cases[] = {
      {370, {0, 0}, 10, 10},
      {540, {0, 0}, -180, 180},
      {-190, {1, 2}, 170, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Rotation is relative to the stored angle, so it goes back to 0 before the rebuild. Otherwise
    // the next case would turn by the difference from the previous case's angle.
    graphic_->rotate(0, Point_2D(0, 0));
    graphic_->create_or_update_sequences(buffer_, symbol_, -1, 1, 0, Point_2D(0, 0));
    built_ = vertices();
    EXPECT_TRUE(graphic_->rotate(c.degrees, c.anchor));
    EXPECT_EQ(graphic_->orientation_angle(), c.stored);
    const Point_2D pivot(2 * c.anchor.x, 2 * c.anchor.y);
    expect_offsets([&](const Point_2D& p) { return turned(p, c.turned_total, pivot); });
  }
}

TEST_F(Graphic_2D_transforms, scale_fade_and_offset_change_the_vertices) {
  // The anchor at 1 point is x = 2 in pixels, and distances from it double: a vertex at x = 4 goes
  // to 2 + 2 * 2 = 6.
  EXPECT_TRUE(graphic_->scale(2, Point_2D(1, 0)));
  expect_offsets([](const Point_2D& p) { return Point_2D(2 + (p.x - 2) * 2, p.y * 2); });
  // The argument is the new total factor, not a further one. Going from 2 to 1 scales the vertices
  // by 1/2, which brings back the built offsets.
  EXPECT_TRUE(graphic_->scale(1, Point_2D(1, 0)));  // by 1/2 back
  expect_offsets([](const Point_2D& p) { return p; });
  EXPECT_EQ(graphic_->scale_factor(), 1.0f);

  EXPECT_TRUE(graphic_->set_graphic_alpha(128));
  EXPECT_EQ(graphic_->alpha(), 128);
  // The alpha is the top byte of the packed vertex colour.
  for (const auto& v : vertices()) EXPECT_EQ(v.color >> 24, 128u);

  // Offsets in points: 3 points are 6 pixels here.
  EXPECT_FALSE(graphic_->set_symbol_offset(Point_2D(1e-7, 0)));
  EXPECT_TRUE(graphic_->set_symbol_offset(Point_2D(3, -1)));
  // The offset is written into the symbol object itself, so it is visible through symbol_ and to
  // anything else that shares the symbol.
  EXPECT_EQ(symbol_->xoffset(), 3.0f);
  EXPECT_EQ(symbol_->yoffset(), -1.0f);
  expect_offsets([](const Point_2D& p) { return Point_2D(p.x + 6, p.y - 2); });
  EXPECT_FALSE(graphic_->set_symbol_offset(Point_2D(3, -1)));

  // Only a marker symbol has an offset.
  graphic_->set_symbol(Simple_line_symbol::create());
  EXPECT_FALSE(graphic_->set_symbol_offset(Point_2D(5, 5)));
}

TEST_F(Graphic_2D_transforms, move_to_moves_the_geometry_centre_and_the_sequence_origin) {
  const Point_2D before = origin();
  EXPECT_TRUE(graphic_->move_to(Point_2D(13, 16)));
  const auto at = std::static_pointer_cast<Geometry::Point>(graphic_->geometry())->get_xy();
  EXPECT_EQ(xy(at), xy(Point_2D(13, 16)));
  // The origin shifts by the same (3, -4) as the geometry, from (10, 20) to (13, 16). The vertex
  // offsets are relative to that origin and must stay as built.
  EXPECT_EQ(xy(origin()), xy(Point_2D(before.x + 3, before.y - 4)));
  expect_offsets([](const Point_2D& p) { return p; });
  EXPECT_FALSE(graphic_->move_to(Point_2D(13, 16)));  // already there

  // A polygon's loose-envelope centre goes onto the location.
  auto square = std::make_shared<Geometry::Polygon>();
  square->start_path(Point_2D(0, 0));
  square->line_to(Point_2D(4, 0));
  square->line_to(Point_2D(4, 2));
  square->line_to(Point_2D(0, 2));
  graphic_->set_geometry(square);
  // The box from (0, 0) to (4, 2) has its centre at (2, 1), so it moves by (8, 9) and then spans 8
  // to 12 and 9 to 11. The graphic moves the object it was given, which is why the test can read
  // the result from square.
  EXPECT_TRUE(graphic_->move_to(Point_2D(10, 10)));
  Geometry::Envelope_2D moved;
  square->query_loose_envelope(moved);
  EXPECT_EQ(moved.xmin, 8);
  EXPECT_EQ(moved.ymin, 9);
  EXPECT_EQ(moved.xmax, 12);
  EXPECT_EQ(moved.ymax, 11);
}

TEST_F(Graphic_2D_transforms, transform_applies_only_the_flagged_changes) {
  graphic_->set_graphic_alpha(200);
  Transform_info info;
  info.rotation = 100;
  info.scale_factor = 3;
  info.alpha = 10;
  info.location = Point_2D(-50, -50);
  // The alpha and the location in info are filled in but not flagged, so they must have no effect;
  // the checks below look for the old alpha of 200 and the old origin.
  info.change_flags = Transform_info::rotate | Transform_info::scale;
  const Point_2D before = origin();
  // Taken after the fade to 200, so the colour comparison below is with the faded vertices and not
  // with built_.
  const auto faded = vertices();
  EXPECT_TRUE(graphic_->transform(info, Point_2D(0, 0)));
  EXPECT_EQ(graphic_->orientation_angle(), 100);
  EXPECT_EQ(graphic_->scale_factor(), 3);
  EXPECT_EQ(graphic_->alpha(), 200);
  EXPECT_EQ(xy(origin()), xy(before));
  // Both changes use the origin as pivot, so turning before scaling or after it gives the same
  // offsets.
  expect_offsets([](const Point_2D& p) {
    const Point_2D t = turned(p, 100, Point_2D(0, 0));
    return Point_2D(t.x * 3, t.y * 3);
  });
  for (std::size_t i = 0; i < faded.size(); ++i) EXPECT_EQ(vertices()[i].color, faded[i].color);

  info.change_flags = Transform_info::move | Transform_info::fade;
  EXPECT_TRUE(graphic_->transform(info, Point_2D(0, 0)));
  EXPECT_EQ(xy(std::static_pointer_cast<Geometry::Point>(graphic_->geometry())->get_xy()), xy(Point_2D(-50, -50)));
  // From (10, 20) to (-50, -50) is a shift of (-60, -70), and the sequence origin follows it.
  EXPECT_EQ(xy(origin()), xy(Point_2D(before.x - 60, before.y - 70)));
  EXPECT_EQ(graphic_->alpha(), 10);

  // A geometry that cannot move: none of the changes.
  graphic_->set_geometry(std::make_shared<Geometry::Envelope>(0.0, 0.0, 1.0, 1.0));
  info.change_flags = Transform_info::move | Transform_info::rotate;
  info.rotation = 5;
  // The move cannot be done on an envelope, and the rotation flagged with it is then not applied
  // either: the angle stays 100 instead of becoming 5.
  EXPECT_FALSE(graphic_->transform(info, Point_2D(0, 0)));
  EXPECT_EQ(graphic_->orientation_angle(), 100);
}

TEST(Graphic_2D_transform, without_sequences_the_values_wait_for_the_next_build) {
  const auto graphic =
      Graphic_2D::create(Simple_marker_symbol::create(), std::make_shared<Geometry::Point>(1.0, 1.0));
  // False means that no drawn vertex changed, yet the normalised angle is stored. The scale factor
  // and the alpha behave the same way below.
  EXPECT_FALSE(graphic->rotate(370, Point_2D(0, 0)));
  EXPECT_EQ(graphic->orientation_angle(), 10);
  EXPECT_FALSE(graphic->scale(2, Point_2D(0, 0)));
  EXPECT_EQ(graphic->scale_factor(), 2);
  EXPECT_FALSE(graphic->set_graphic_alpha(7));
  EXPECT_EQ(graphic->alpha(), 7);
  Transform_info info;
  info.rotation = 50;
  info.change_flags = Transform_info::rotate;
  // Unlike the single calls above, transform() stores nothing when there are no sequences: the
  // angle remains 10, not 50.
  EXPECT_FALSE(graphic->transform(info, Point_2D(0, 0)));
  EXPECT_EQ(graphic->orientation_angle(), 10);
  // move_to still moves the geometry itself.
  EXPECT_TRUE(graphic->move_to(Point_2D(2, 3)));
  EXPECT_EQ(xy(std::static_pointer_cast<Geometry::Point>(graphic->geometry())->get_xy()), xy(Point_2D(2, 3)));
}

TEST(Graphic_2D_transform, is_near_only_for_points) {
  struct Case {
    std::shared_ptr<Geometry::Geometry> geometry;
    Point_2D probe;
    double tolerance;
    bool near;
  };
  auto line = std::make_shared<Geometry::Polyline>(Pipeline_test::polyline({{0, 0}, {10, 0}}));
  // The point (3, 4) is exactly 5 from the origin, so a distance equal to the tolerance counts as
  // near and 4.99 is too small. An empty point is not near even with a tolerance of 1e9, nor is a
  // line that the probe lies on.
  const Case cases[] = {
      {std::make_shared<Geometry::Point>(3.0, 4.0), {0, 0}, 5, true},
      {std::make_shared<Geometry::Point>(3.0, 4.0), {0, 0}, 4.99, false},
      {std::make_shared<Geometry::Point>(), {0, 0}, 1e9, false},
      {line, {5, 0}, 1, false},
      {nullptr, {0, 0}, 1, false},
  };
  for (const Case& c : cases) {
    const auto graphic = Graphic_2D::create(nullptr, c.geometry);
    EXPECT_EQ(graphic->is_near(c.probe, c.tolerance), c.near);
  }
}

const Test_support::Rgba red{255, 0, 0, 255};

class Graphic_2D_transform_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // Clears the frame first, so each image shows the graphic's state at this call alone, without
  // the marker at its earlier place.
  Test_support::Rgba_image draw(const std::shared_ptr<Graphic_buffer>& graphics) {
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline_->prepare(device_);
    auto visitor = Sequence_draw_visitor::create(device_, view_);
    visitor->m_map_at_rest = 1;
    graphics->visit_sequences(device_, visitor, Graphic_buffer::Allow_throttling::allow);
    return frame_.read_back();
  }
};

TEST_F(Graphic_2D_transform_GL, a_moved_and_faded_marker_draws_at_its_new_place) {
  // One pixel per point here, not two as in the fixture above. The object has to live through all
  // the builds and draws of the test.
  const Symbol_test::Points_scale unit(72, 72);
  const auto symbol = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color_RGBA(255, 0, 0, 255));
  const auto graphics = buffer();
  const auto graphic = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
  graphic->set_id(1);
  graphic->create_or_update_sequences(graphics, symbol, -1, 1, 0, Point_2D(0, 0));
  const auto solid = [](const Test_support::Rgba& c) { return c.a >= 128; };
  const auto at_start = Test_support::bounding_box(draw(graphics), solid);
  ASSERT_FALSE(at_start.empty());

  // Ten map units right and four up are ten pixels right and four rows up.
  ASSERT_TRUE(graphic->move_to(Point_2D(10, 4)));
  // No rebuild happens between the draws, so the new picture comes from the changed sequence in
  // the same buffer.
  const auto frame = draw(graphics);
  const auto moved = Test_support::bounding_box(frame, solid);
  // Image rows count downwards, so moving up by 4 lowers top and bottom by 4. Comparing all four
  // edges also shows that the size did not change.
  EXPECT_EQ(moved, (Test_support::Pixel_box{at_start.left + 10, at_start.top - 4, at_start.right + 10,
                                            at_start.bottom - 4}));
  EXPECT_TRUE(Test_support::pixel_is(frame, (moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2, red));

  // Faded to half: the same square, half transparent (premultiplied red).
  ASSERT_TRUE(graphic->set_graphic_alpha(128));
  const auto faded = draw(graphics);
  const auto centre = faded.at((moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2);
  // The tolerance lets the alpha come out as 126, below the limit of 128 in solid. That is why the
  // boxes below are compared with is_inked for both frames.
  EXPECT_NEAR(centre.a, 128, 2);
  EXPECT_EQ(Test_support::bounding_box(faded, Test_support::is_inked),
            Test_support::bounding_box(frame, Test_support::is_inked));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
