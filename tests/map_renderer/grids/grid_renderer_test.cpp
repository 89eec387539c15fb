// The grid renderer framework: visibility by scale, the 1.3 margin of
// computed content, wrap-around edges split in two, corners that do not
// project, the view extents, and the properties every renderer reads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

// Drives Grid_renderer::calculate through a subclass that draws nothing and stores the geographic
// envelopes it is handed, so the base's own decisions can be checked apart from any real grid. The
// fixture's bind makes the map, the projection cache and the renderer; display builds a view;
// calculate runs the renderer into new sequences. Bind must run before calculate, which
// dereferences the map. The return value tells whether anything changed, and computations() tells
// whether work was done.
constexpr double c_grt_mercator_half = 20037508.342789244;
// Inches per map unit: metres and degrees (at the equator).
constexpr double c_grt_inches_per_metre = 39.37;

// Records what the base hands to the subclass.
class Recording_grid_renderer : public Grid_renderer {
 public:
  explicit Recording_grid_renderer(const Style& style) : Grid_renderer("Recording", style) {}
  // One entry per call from the base, in call order. It is not cleared between calculations.
  std::vector<Envelope_2D> geographic;
  using Grid_renderer::invalidate_;
  using Grid_renderer::map_to_geographic_;

 protected:
  void calc_intersecting_geographic_(const Envelope_2D& envelope, bool, bool,
                                     const std::shared_ptr<Display_properties>&, Grid_sequences*) override {
    geographic.push_back(envelope);
  }
};

// A renderer bound to a map in wkid; its displays are made by display().
class Grid_renderer_test : public ::testing::Test {
 protected:
  // The map gets its spatial reference before init, and the cache is built for the same wkid. The
  // renderer is given the map as a raw pointer; map_ is declared first among the members and is
  // therefore destroyed last.
  void bind(int wkid, const Grid_renderer::Style& style = Grid_renderer::Style()) {
    map_ = Testing::make_map();
    Testing::give_spatial_reference(*map_, wkid);
    cache_ = Projection_cache::create(Geometry::Spatial_reference::create(wkid));
    renderer_ = std::make_shared<Recording_grid_renderer>(style);
    renderer_->init(map_.get(), cache_);
  }
  // A 400 x 200 window at 100 pixels per inch centred on (x, y).
  std::shared_ptr<Display_properties> display(double x, double y, double scale, bool wrap = false) const {
    // 400 pixels at 100 per inch are 4 inches, so at 1:1,000,000 the window spans 4,000,000 /
    // 39.37, about 101,600 metres.
    auto d = Display_properties::create(c_grt_inches_per_metre, Point_2D(x, y), scale, 0, 400, 200, 100);
    if (wrap) {
      d->set_wrap_around(true);
      d->set_world_width(2 * c_grt_mercator_half);
    }
    d->set_world_origin(Point_2D(0, 0));
    return d;
  }
  bool calculate(const std::shared_ptr<Display_properties>& d) {
    // New sequences for each run, so results do not add up across calls. A world width of -1
    // stands for a map that does not wrap.
    sequences_ = std::make_unique<Grid_renderer::Grid_sequences>(map_->vector_pipeline(), d->world_origin(),
                                                                 d->wrap_around() ? d->world_width() : -1);
    return renderer_->calculate(d, sequences_.get());
  }

  std::shared_ptr<Map> map_;
  std::shared_ptr<Projection_cache> cache_;
  std::shared_ptr<Recording_grid_renderer> renderer_;
  std::unique_ptr<Grid_renderer::Grid_sequences> sequences_;
};

TEST(Grid_renderer_style, scale_ranges) {
  Grid_renderer::Style style;
  style.line_min_scale = 1000000;
  style.line_max_scale = 5000000;
  struct Case {
    double scale;
    bool shown;
  };
  // Both limits are inclusive: 1000000 and 5000000 are shown, one unit outside either is not.
  for (const Case& c : {Case{1000000, true}, Case{5000000, true}, Case{999999, false}, Case{5000001, false}}) {
    EXPECT_EQ(style.lines_in_range(c.scale), c.shown) << c.scale;
  }
  Grid_renderer::Style unlimited;
  // With the maximum left at its default, a minimum of 1e9 does not exclude scale 1. The
  // visibility flags are separate, so switching the lines off leaves the labels in range.
  unlimited.line_min_scale = 1e9;
  EXPECT_TRUE(unlimited.lines_in_range(1));
  unlimited.lines_visible = false;
  EXPECT_FALSE(unlimited.lines_in_range(1));
  EXPECT_TRUE(unlimited.labels_in_range(1));
}

TEST_F(Grid_renderer_test, before_init_nothing_is_computed) {
  // Uses none of the fixture's objects: without init there is no map or cache, and calculate must
  // return false before needing either.
  Recording_grid_renderer unbound{Grid_renderer::Style()};
  auto d = Display_properties::create(c_grt_inches_per_metre, Point_2D(0, 0), 1e6, 0, 400, 200, 100);
  Grid_renderer::Grid_sequences sequences(nullptr, Point_2D(0, 0), -1);
  EXPECT_FALSE(unbound.calculate(d, &sequences));
  EXPECT_EQ(unbound.computations(), 0);
}

TEST_F(Grid_renderer_test, content_covers_the_view_with_a_margin) {
  bind(3857);
  const double scale = 1e6;
  auto d = display(1e6, 5e6, scale);
  ASSERT_TRUE(calculate(d));
  EXPECT_EQ(renderer_->computations(), 1);
  const Envelope_2D extent = sequences_->extent;
  Point_2D ll;
  Point_2D ur;
  d->query_north_aligned_visible_bounds(ll, ur);
  // The view is about 101,600 metres wide, so the content should span about 132,080. The tolerance
  // is a thousandth of the view width, about 100 metres.
  EXPECT_NEAR(extent.xmax - extent.xmin, 1.3 * (ur.x - ll.x), 1e-3 * (ur.x - ll.x));
  ASSERT_EQ(renderer_->geographic.size(), 1u);
  // x = 1,000,000 metres is about 8.98 degrees east and the margin reaches some 0.6 degrees either
  // side, so 9 lies inside the envelope.
  EXPECT_LT(renderer_->geographic[0].xmin, 9);
  EXPECT_GT(renderer_->geographic[0].xmax, 9);
}

TEST_F(Grid_renderer_test, a_view_across_the_world_edge_is_two_envelopes) {
  bind(3857);
  // Centred on the world edge and about 5,080,000 metres wide, the view has half its width on each
  // side of 180 degrees.
  auto d = display(c_grt_mercator_half, 0, 5e7, true);
  ASSERT_TRUE(calculate(d));
  EXPECT_TRUE(sequences_->crosses_world_edge);
  ASSERT_EQ(renderer_->geographic.size(), 2u);
  // The part that ends at 180 comes first and the one that begins at -180 second. They stop at
  // 179.9999 and -179.9999, short of the edge itself, where the two longitudes would name the same
  // meridian.
  EXPECT_NEAR(renderer_->geographic[0].xmax, 179.9999, 1e-9);
  EXPECT_NEAR(renderer_->geographic[1].xmin, -179.9999, 1e-9);
  EXPECT_LT(renderer_->geographic[0].xmin, 180);
  EXPECT_GT(renderer_->geographic[1].xmax, -180);
}

TEST_F(Grid_renderer_test, animation_holds_the_content_unless_the_flags_allow) {
  bind(3857);
  auto d = display(0, 0, 1e6);
  // A running animation holds back even the first computation, so the count stays at 0 until the
  // update flags permit work.
  d->set_animation_count(1);
  EXPECT_FALSE(calculate(d));
  EXPECT_EQ(renderer_->computations(), 0);
  renderer_->apply_properties({{grid_property_update_flags, Variant(7)}});
  EXPECT_TRUE(calculate(d));
  EXPECT_EQ(renderer_->computations(), 1);
}

TEST_F(Grid_renderer_test, out_of_range_changes_visibility_without_computing) {
  Grid_renderer::Style style;
  style.line_min_scale = 1;
  style.line_max_scale = 10;
  // The labels have a range of their own, so they are switched off too; otherwise they could call
  // for a computation while the lines are out of range.
  style.labels_visible = false;
  bind(3857, style);
  // Nothing in range: nothing dirty, nothing to compute.
  EXPECT_FALSE(calculate(display(0, 0, 1e6)));
  EXPECT_EQ(renderer_->computations(), 0);
}

TEST_F(Grid_renderer_test, a_projected_box_becomes_the_envelope_of_its_outline) {
  // UTM zone 33N is not pannable: the eight points around the box go to
  // longitude/latitude.
  bind(32633);
  std::vector<Envelope_2D> out;
  // The box lies 100 km either side of the central meridian, 15 east, at northings of 5,000 to
  // 5,200 km, which is roughly 45 to 47 north. The bounds below are loose because the outline
  // bends in longitude/latitude, and they hold for however many envelopes come back.
  renderer_->map_to_geographic_(Envelope_2D(400000, 5000000, 600000, 5200000), out);
  ASSERT_FALSE(out.empty());
  for (const auto& e : out) {
    EXPECT_GT(e.xmin, 12);
    EXPECT_LT(e.xmax, 18);
    EXPECT_GT(e.ymin, 45);
    EXPECT_LT(e.ymax, 47.5);
  }
}

TEST(Normalized_extent, splits_at_the_world_edge) {
  auto d = Display_properties::create(c_grt_inches_per_metre, Point_2D(c_grt_mercator_half, 0), 5e7, 0, 400, 200, 100);
  Normalized_extent_2D plain = normalized_view_extent(*d);
  // Without wrap-around the view stays in one part although it reaches past the world edge.
  EXPECT_EQ(plain.count, 1u);
  d->set_wrap_around(true);
  d->set_world_width(2 * c_grt_mercator_half);
  const Normalized_extent_2D split = normalized_view_extent(*d);
  ASSERT_EQ(split.count, 2u);
  EXPECT_FALSE(same_extent(plain, split));
  EXPECT_TRUE(same_extent(split, split));
  // A segment in the second part only is in view, one beyond both is not.
  Point_2D p(split.second.xmin + 1, 0);
  // The segment runs from one to two metres inside the second part's western edge.
  Point_2D q(split.second.xmin + 2, 0);
  EXPECT_TRUE(in_view(split, p, q));
  // The view reaches about 2,540 km either side of the world edge, so a segment at x = 0 is far
  // from both parts.
  Point_2D far_p(0, 0);
  Point_2D far_q(1, 0);
  EXPECT_FALSE(in_view(split, far_p, far_q));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
