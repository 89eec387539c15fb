// The grid layer: which renderers each grid type makes with which default
// styles, host styles and properties, and what prepare publishes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/lat_lon_grid_renderer.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Builds layers with Grid_layer::create and inspects the renderers they hold, then binds layers to
// a map and calls prepare by hand. The renderer order is part of what is tested, because the tests
// pick renderers by index and cast them without a runtime check. Tests that call prepare need a
// map with a size and a spatial reference, and set_grid must come before prepare.
std::vector<std::string> grid_layer_names(const std::shared_ptr<Grid_layer>& layer) {
  std::vector<std::string> names;
  for (const auto& renderer : layer->renderers()) names.push_back(renderer->name());
  return names;
}

TEST(Grid_layer, renderers_per_type_and_level_count) {
  using Names = std::vector<std::string>;
  struct Case {
    int type;
    int levels;
    Names names;
  };
  // A count above the five MGRS levels is cut to five, and -1 asks for the full set. Types 1 and 2
  // yield a single renderer whatever count these rows pass. For type 5 the count cuts the list
  // from its end, so one level leaves the circles without the grid.
  const Case cases[] = {
      {3, -1, {"UTM", "100KM", "10KM", "1KM", "100M"}},
      {3, 9, {"UTM", "100KM", "10KM", "1KM", "100M"}},
      {3, 2, {"UTM", "100KM"}},
      {4, 3, {"UTM", "100KM", "10KM"}},
      {2, 5, {"UTM"}},
      {1, -1, {"Map"}},
      {5, -1, {"Circles", "Grid"}},
      {5, 1, {"Circles"}},
      {6, -1, {"Circles", "Grid"}},
      {7, 2, {"Circles", "Grid"}},
  };
  for (const Case& c : cases) {
    const auto layer = Grid_layer::create(c.type, c.levels);
    ASSERT_TRUE(layer) << c.type;
    EXPECT_EQ(grid_layer_names(layer), c.names) << c.type << " " << c.levels;
  }
  for (const int type : {0, 8, -1}) EXPECT_FALSE(Grid_layer::create(type, -1)) << type;
  // Zero and -5 give no layer at all; they are not treated like -1.
  EXPECT_FALSE(Grid_layer::create(3, 0));
  EXPECT_FALSE(Grid_layer::create(4, -5));
}

TEST(Grid_layer, the_finest_level_shows_at_every_larger_scale) {
  const auto two = Grid_layer::create(3, 2);
  const auto& hundred_km = two->renderers()[1];
  // With two levels nothing finer takes over below 1:1,000,000, so the lower limit is lifted to 0.
  // In the five-level layer further down the same level keeps 1000000 and hands over to the next
  // one.
  EXPECT_EQ(hundred_km->style().line_min_scale, 0);
  EXPECT_EQ(hundred_km->style().label_min_scale, 0);
  EXPECT_EQ(hundred_km->style().line_max_scale, 5000000);
  EXPECT_TRUE(std::static_pointer_cast<MGRS_grid_renderer>(hundred_km)->is_finest_level());
  const auto five = Grid_layer::create(3, -1);
  EXPECT_EQ(five->renderers()[1]->style().line_min_scale, 1000000);
  EXPECT_FALSE(std::static_pointer_cast<MGRS_grid_renderer>(five->renderers()[1])->is_finest_level());
  EXPECT_TRUE(std::static_pointer_cast<MGRS_grid_renderer>(five->renderers()[4])->is_finest_level());
  // Each level knows its ancestors, nearest first.
  const auto finest = std::static_pointer_cast<MGRS_grid_renderer>(five->renderers()[4]);
  // The ancestors of the 100 m level are 1 km, 10 km and 100 km; the "UTM" renderer is not among
  // them. Ratio is the ancestor's spacing over the level's own: 1000 / 100 = 10 for the nearest
  // and 100000 / 100 = 1000 for the farthest. ASSERT stops the test before the indexing below can
  // run past the end.
  ASSERT_EQ(finest->previous_levels().size(), 3u);
  EXPECT_EQ(finest->previous_levels()[0].spacing, 1000);
  EXPECT_EQ(finest->previous_levels()[0].ratio, 10);
  EXPECT_EQ(finest->previous_levels()[2].ratio, 1000);
}

TEST(Grid_layer, host_styles_override_colours_and_flags_but_not_scales) {
  Grid_renderer::Style host;
  host.line_color = {1, 2, 3, 4};
  host.line_style = Simple_line_symbol_style::dash_dot;
  host.line_width = 7;
  host.label_color = {5, 6, 7, 8};
  host.labels_visible = false;
  // Set so that the check below can show it being ignored: the layer keeps 0 from its own default.
  host.line_max_scale = 123;
  const auto layer = Grid_layer::create(1, {host}, -1);
  const auto style = layer->renderers()[0]->style();
  EXPECT_EQ(style.line_color, host.line_color);
  EXPECT_EQ(style.line_style, Simple_line_symbol_style::dash_dot);
  EXPECT_EQ(style.line_width, 7);
  EXPECT_EQ(style.label_color, host.label_color);
  EXPECT_FALSE(style.labels_visible);
  EXPECT_EQ(style.line_max_scale, 0);
  // Two styles make two MGRS levels; the second overrides "100KM" only.
  const auto mgrs = Grid_layer::create(3, {Grid_renderer::Style(), host}, -1);
  ASSERT_EQ(mgrs->renderers().size(), 2u);
  EXPECT_EQ(mgrs->renderers()[1]->style().line_width, 7);
  EXPECT_EQ(mgrs->renderers()[0]->style().line_color, (Cim_rasterizer::Color_RGBA{255, 255, 255, 192}));
}

TEST(Grid_layer, host_styles_out_of_range_draw_nothing_for_their_lines) {
  auto map = Testing::make_map();
  map->set_size(200, 100);
  Testing::give_spatial_reference(*map, 4326);
  // The same map takes a new layer for each width. Prepare must still report something to publish,
  // because a line that cannot be drawn must not hold back the rest of the layer.
  for (const int width : {-4, 0, 100000}) {
    Grid_renderer::Style host = Grid_layer::default_style("Grid");
    host.line_width = width;
    host.line_style = static_cast<Simple_line_symbol_style>(99);
    const auto layer = Grid_layer::create(5, {host, host}, -1);
    map->set_grid(layer);
    std::shared_ptr<Drawable::Render_properties> properties;
    // The first argument is inches per map unit, and the unit is a degree on this 4326 map.
    const auto display = Display_properties::create(4382657, Geometry::Point_2D(0, 0), 5e7, 0, 200, 100, 100);
    EXPECT_TRUE(layer->prepare(properties, nullptr, display)) << width;
  }
  map->set_grid(nullptr);
}

TEST(Grid_layer, degrees_minutes_seconds_type_and_properties) {
  const auto dms = Grid_layer::create(6, -1);
  EXPECT_EQ(std::static_pointer_cast<Lat_lon_grid_renderer>(dms->renderers()[1])->label_notation(), 1);
  // One property map goes to the whole layer. The label scale reaches both renderers, as the last
  // check shows, and the label style is read back from the grid. The double 2.0 arrives as a
  // float.
  const auto plain = create(5, {{grid_property_lat_lon_label_style, Variant(1)}, {grid_property_label_scale, Variant(2.0)}},
                            {}, -1);
  const auto grid = std::static_pointer_cast<Lat_lon_grid_renderer>(plain->renderers()[1]);
  EXPECT_EQ(grid->label_notation(), 0);
  EXPECT_EQ(grid->label_style(), 1);
  EXPECT_EQ(grid->label_scale(), 2.0f);
  EXPECT_EQ(plain->renderers()[0]->label_scale(), 2.0f);
}

TEST(Grid_layer, prepare_waits_for_the_map_and_follows_visibility) {
  auto map = Testing::make_map();
  map->set_size(200, 100);
  const auto layer = Grid_layer::create(5, -1);
  map->set_grid(layer);
  std::shared_ptr<Drawable::Render_properties> properties;
  const auto display = Display_properties::create(39.37, Geometry::Point_2D(0, 0), 5e7, 0, 200, 100, 100);
  // The map has a size but no spatial reference yet, so prepare declines and leaves the renderers
  // unbound. The same call succeeds once the reference is given, which means a refusal is not
  // remembered.
  EXPECT_FALSE(layer->prepare(properties, nullptr, display));
  EXPECT_FALSE(layer->initialized());
  Testing::give_spatial_reference(*map, 3857);
  EXPECT_TRUE(layer->prepare(properties, nullptr, display));
  EXPECT_TRUE(layer->initialized());
  // The published object is seen through its base pointer. The cast proves its real type, and
  // properties keeps ownership, so the raw pointer stays valid while properties is unchanged.
  const auto* grid_properties = dynamic_cast<Grid_layer::Grid_render_properties*>(properties.get());
  ASSERT_NE(grid_properties, nullptr);
  // One sequence for "Circles" and one for "Grid".
  EXPECT_EQ(grid_properties->sequences.size(), 2u);
  // Hidden: only the changed flag, no content.
  layer->set_visible(false);
  // A fresh pointer, because properties still holds the earlier content and could not show that
  // nothing was written. The first prepare after hiding returns true once so that the change gets
  // through; the second has no news and returns false.
  std::shared_ptr<Drawable::Render_properties> hidden;
  EXPECT_TRUE(layer->prepare(hidden, nullptr, display));
  EXPECT_FALSE(hidden);
  EXPECT_FALSE(layer->prepare(hidden, nullptr, display));
  // Removed from the map, it gives its renderers up.
  map->set_grid(nullptr);
  EXPECT_FALSE(layer->initialized());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
