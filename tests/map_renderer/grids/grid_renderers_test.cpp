// The zone, circle and map-unit renderers and the polar grid computed for
// views: cell counts and completeness, designations, named circles and their
// line styles, the map-unit spacing table, and polar bands and squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/lat_lon_circle_renderer.h"
#include "map_renderer/grids/lat_lon_grid_renderer.h"
#include "map_renderer/grids/map_grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/usn_grid.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/grids/utm_grid_renderer.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// Inches per degree at the equator and per metre.
constexpr double c_grs_inches_per_degree = 111319.49079327357 * 39.37;
constexpr double c_grs_inches_per_metre = 39.37;

// Binds renderer to a map of wkid and computes it for a display.
struct Grs_run {
  // The renderer is bound here, but nothing is computed until calculate is called. The map is a
  // member declared before the renderer because init receives it as a raw pointer, and it has to
  // live as long as the renderer uses it.
  Grs_run(int wkid, const std::shared_ptr<Grid_renderer>& r) : renderer(r) {
    map = Testing::make_map();
    Testing::give_spatial_reference(*map, wkid);
    renderer->init(map.get(), Projection_cache::create(Geometry::Spatial_reference::create(wkid)));
  }
  // Returns a reference to sequences owned by this object. A second call replaces them, so a
  // reference kept from the first call is then dangling; tests that need two results use two runs.
  Grid_renderer::Grid_sequences& calculate(const std::shared_ptr<Display_properties>& d) {
    sequences = std::make_unique<Grid_renderer::Grid_sequences>(map->vector_pipeline(), d->world_origin(),
                                                                 d->wrap_around() ? d->world_width() : -1);
    // Must be set before the renderer runs, since the recorded labels and vertices are collected
    // while it computes.
    sequences->record = true;
    changed = renderer->calculate(d, sequences.get());
    return *sequences;
  }
  // Needs a previous calculate, because sequences is null until then. Matches the whole text, so
  // "0" is not found inside "10e".
  bool labelled(const std::string& text) const {
    return std::any_of(sequences->recorded_labels.begin(), sequences->recorded_labels.end(),
                       [&](const auto& label) { return label.second == text; });
  }
  std::shared_ptr<Map> map;
  std::shared_ptr<Grid_renderer> renderer;
  std::unique_ptr<Grid_renderer::Grid_sequences> sequences;
  bool changed = false;
};

std::shared_ptr<Display_properties> grs_display(double inches_per_unit, const Point_2D& centre, double scale,
                                                int width = 1024, int height = 1024) {
  auto d = Display_properties::create(inches_per_unit, centre, scale, 0, width, height, 100);
  // With the origin at 0, 0 the tests can compare recorded vertices with absolute map coordinates.
  d->set_world_origin(Point_2D(0, 0));
  return d;
}

Grid_renderer::Style grs_unlimited(const std::string& name) {
  Grid_renderer::Style style = Grid_layer::default_style(name);
  // A maximum of 0 means no upper limit, so small-scale world views still get lines and labels.
  // Other fields keep the defaults for that name.
  style.label_max_scale = 0;
  style.line_max_scale = 0;
  return style;
}

TEST(UTM_grid_renderer, a_world_view_is_the_whole_grid) {
  struct Case {
    std::shared_ptr<UTM_grid> zones;
    int cells;
  };
  // 60 zones times 20 bands is 1200; zones 32X, 34X and 36X do not exist in the standard, which
  // leaves 1197.
  for (const Case& c : {Case{UTM_grid::create(), 1197}, Case{USN_grid::create(), 123}}) {
    Grs_run run(4326, UTM_grid_renderer::create("UTM", c.zones, nullptr, grs_unlimited("UTM")));
    // 1024 pixels are 10.24 inches, which at 1:400,000,000 cover about 935 degrees, well over the
    // whole world. Completeness can therefore be expected for lines and labels alike, with one
    // label per cell.
    const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(0, 0), 4e8));
    EXPECT_TRUE(s.lines_complete) << c.cells;
    EXPECT_TRUE(s.labels_complete) << c.cells;
    EXPECT_EQ(s.label_count, c.cells);
  }
}

TEST(UTM_grid_renderer, designations_and_boundaries_once) {
  // Zones 31 and 32, bands V and W (Norway): four cells, each labelled
  // with two zone digits and its band.
  Grs_run run(4326, UTM_grid_renderer::create("UTM", UTM_grid::create(), nullptr, grs_unlimited("UTM")));
  // 4 inches at 1:12,000,000 are about 11 degrees, so the view runs from about 0.5 west to 10.5
  // east and from 58.5 to 69.5 north. It straddles 64 north, where band V meets band W.
  const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(5, 64), 1.2e7, 400, 400));
  for (const char* text : {"31V", "32V", "31W", "32W"}) EXPECT_TRUE(run.labelled(text)) << text;
  EXPECT_FALSE(s.lines_complete);
  // Each cell adds its west and south edges, and north and east only at the
  // edge of the range: no boundary twice.
  int vertical_at_3e = 0;
  // Vertices are taken in pairs, two to a segment. Writing the condition as i + 1 < size keeps an
  // empty list from wrapping the unsigned size below zero. In band V the boundary between zones 31
  // and 32 is at 3 east, in band W it is at 6, so hits at 3 east belong to band V.
  for (std::size_t i = 0; i + 1 < s.recorded_vertices.size(); i += 2) {
    const Point_2D& a = s.recorded_vertices[i];
    const Point_2D& b = s.recorded_vertices[i + 1];
    if (std::fabs(a.x - 3) < 1e-9 && std::fabs(b.x - 3) < 1e-9) ++vertical_at_3e;
  }
  EXPECT_LE(vertical_at_3e, 2);
}

TEST(UTM_grid_renderer, across_the_date_line_zone_60_draws_no_east_edge) {
  Grs_run run(3857, UTM_grid_renderer::create("UTM", UTM_grid::create(), nullptr, grs_unlimited("UTM")));
  const double half_world = 20037508.342789244;
  // About 2,032 km across, or 18 degrees, centred on the date line: zone 60 is on one side and
  // zone 1 on the other.
  auto d = grs_display(c_grs_inches_per_metre, Point_2D(half_world, 0), 2e7, 400, 400);
  d->set_wrap_around(true);
  d->set_world_width(2 * half_world);
  const auto& s = run.calculate(d);
  ASSERT_TRUE(s.crosses_world_edge);
  // 179.9999 degrees in metres: zone 60's east edge and, at -179.9999, zone 1's west edge.
  const double edge = 179.9999 / 180 * half_world;
  int east_of_60 = 0;
  int west_of_1 = 0;
  // Steps by one vertex, unlike the test above, so every pair of neighbours is looked at.
  for (std::size_t i = 0; i + 1 < s.recorded_vertices.size(); ++i) {
    const Point_2D& a = s.recorded_vertices[i];
    const Point_2D& b = s.recorded_vertices[i + 1];
    // Skips pairs that are not vertical and pairs without any height, which would otherwise count
    // a repeated point as an edge.
    if (std::fabs(a.x - b.x) > 1e-3 || a.y == b.y) continue;
    // 0.0001 degrees is about 11 metres at the equator, so a tolerance of 1 metre tells the
    // clipped edges from the world edge itself.
    if (std::fabs(a.x - edge) < 1) ++east_of_60;
    if (std::fabs(a.x + edge) < 1) ++west_of_1;
  }
  EXPECT_EQ(east_of_60, 0);
  // Keeps the test from passing with nothing drawn: the date line must appear once, as zone 1's
  // west edge.
  EXPECT_GT(west_of_1, 0);
}

TEST(Lat_lon_circle_renderer, named_circles_in_view) {
  // Gives each block a new renderer, since a renderer is bound to its run's map.
  const auto make = [] { return Lat_lon_circle_renderer::create("Circles", Grid_layer::default_style("Circles")); };
  {
    // 70..80 north (with the margin 69..81), away from 0: no circle at all.
    Grs_run run(4326, make());
    const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(30, 75), 1e7, 400, 400));
    EXPECT_EQ(s.label_count, 0);
  }
  {
    // Around 0, 0: the Equator and the Prime Meridian, both solid; with 18
    // degrees in view (and the margin) the tropics are out.
    Grs_run run(4326, make());
    const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(0, 0), 2e7, 400, 400));
    EXPECT_TRUE(run.labelled("Equator"));
    EXPECT_TRUE(run.labelled("Prime Meridian"));
    EXPECT_FALSE(run.labelled("Tropic of Cancer"));
    // Line sequences are keyed by line style in the upper 16 bits and width in pixels in the
    // lower: style 5 at width 1 gives 5 * 65536 + 1 = 327681.
    const std::uint32_t solid = (5u << 16) | 1u;
    const std::uint32_t dash = (0u << 16) | 1u;
    EXPECT_EQ(s.line_sequences.count(solid), 1u);
    EXPECT_EQ(s.line_sequences.count(dash), 0u);
  }
  {
    // The Tropic of Cancer takes the renderer's dashes.
    Grs_run run(4326, make());
    // 4 inches at 1:40,000,000 are about 36.5 degrees, so the view reaches from about 4.7 to 41.3
    // north and holds the tropic near 23.4.
    const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(20, 23), 4e7, 400, 400));
    EXPECT_TRUE(run.labelled("Tropic of Cancer"));
    EXPECT_EQ(s.line_sequences.count((0u << 16) | 1u), 1u);
  }
}

TEST(Lat_lon_grid_renderer, label_steps_from_the_lines_in_view) {
  // 1:30,000,000 gives 10 degrees; the computed extent (1.3 times the view)
  // runs from -5 to 25 east and -65 to 55 north: three meridians and twelve
  // parallels.
  const auto grid = Lat_lon_grid_renderer::create("Grid", Grid_layer::default_style("Grid"));
  // Style 1 replaces the default of 18 and must be applied before the run computes, because the
  // labels are laid out during calculate.
  grid->apply_properties({{grid_property_lat_lon_label_style, Variant(1)}});
  Grs_run run(4326, grid);
  const auto& s = run.calculate(grs_display(c_grs_inches_per_degree, Point_2D(10, -5), 3e7, 337, 1348));
  EXPECT_EQ(grid->interval(), 10);
  EXPECT_EQ(grid->meridian_label_step(), 2);
  EXPECT_EQ(grid->parallel_label_step(), 10);
  // Intersection labels only, none along the screen edges.
  EXPECT_TRUE(run.labelled("10e"));
  EXPECT_TRUE(run.labelled("0"));
  EXPECT_GT(s.label_count, 0);
}

TEST(Lat_lon_grid_renderer, polar_maps_stop_short_of_the_pole) {
  const auto grid = Lat_lon_grid_renderer::create("Grid", Grid_layer::default_style("Grid"));
  Grs_run run(3413, grid);
  // The pole is at 0, 0 on this map and the view reaches about 1,016 km to each side, roughly 9
  // degrees of latitude, so the limit near the pole falls well inside it.
  run.calculate(grs_display(c_grs_inches_per_metre, Point_2D(0, 0), 2e7, 400, 400));
  // No line vertex lies north of 87 N.
  double north = -90;
  const auto polar = Projection_cache::create(Geometry::Spatial_reference::create(3413));
  const auto wgs84 = Geometry::Spatial_reference::create(4326);
  // The vertices are in map coordinates and have to be taken back to longitude/latitude before
  // their latitude can be compared.
  for (const auto& v : run.sequences->recorded_vertices) {
    Point_2D g;
    // Preset to NaN so that a point the projection leaves unset is recognised and skipped.
    g.set_NAN();
    polar->project_from(wgs84, v, g);
    if (!g.is_NAN()) north = std::max(north, g.y);
  }
  EXPECT_LE(north, 87 + 1e-6);
  // Without this check an empty vertex list would pass, since north would still be -90.
  EXPECT_GT(north, 80);
}

TEST(Map_grid_renderer, spacing_from_window_and_resolution) {
  struct Case {
    int width;
    int height;
    double units_per_pixel;
    double spacing;
    int decimals;
  };
  // Half the shorter side in map units is 400 * 10 = 4000, 200 * 0.0003 = 0.06 and 200 * 1 = 200.
  // The spacings 4000, 0.04 and 200 are equal to it or the next step below, and 0.04 needs two
  // decimals.
  for (const Case& c : {Case{1000, 800, 10, 4000, 0}, Case{400, 600, 0.0003, 0.04, 2}, Case{400, 400, 1, 200, 0}}) {
    const auto grid = Map_grid_renderer::create("Map", Grid_layer::default_style("Map"));
    // 100 pixels per inch times 39.37 inches per metre is 3937 pixels per metre, so this factor
    // turns metres per pixel into a scale.
    const auto d = grs_display(c_grs_inches_per_metre, Point_2D(0, 0), c.units_per_pixel * 3937, c.width, c.height);
    grid->calculate_new_grid_params_(*d);
    EXPECT_NEAR(grid->spacing(), c.spacing, 1e-12 * c.spacing) << c.units_per_pixel;
    EXPECT_EQ(grid->decimals(), c.decimals) << c.units_per_pixel;
    // For the first case the lower end of the resolution band is 0.896 * 4000 / 400 = 8.96 units
    // per pixel.
    EXPECT_NEAR(grid->low_resolution(), 0.8959999999999999 * c.spacing / (std::min(c.width, c.height) / 2.0), 1e-12);
  }
  const auto grid = Map_grid_renderer::create("Map", Grid_layer::default_style("Map"));
  const auto d = grs_display(c_grs_inches_per_metre, Point_2D(0, 0), 10 * 3937, 1000, 800);
  EXPECT_TRUE(grid->need_to_recalculate_grid_(*d));
  grid->calculate_new_grid_params_(*d);
  EXPECT_FALSE(grid->need_to_recalculate_grid_(*d));
  // The band held for this spacing is thus 8.96 to 21.7 units per pixel, which is why the
  // resolution of 20 used next does not force a new grid.
  EXPECT_NEAR(grid->high_resolution(), 21.7, 1e-9);
  // Moved within 2 spacings, resolution inside the band: held.
  EXPECT_FALSE(grid->need_to_recalculate_grid_(*grs_display(c_grs_inches_per_metre, Point_2D(7000, -7000), 20 * 3937,
                                                           1000, 800)));
  // A move of 9000 exceeds two spacings, 2 * 4000 = 8000.
  EXPECT_TRUE(grid->need_to_recalculate_grid_(*grs_display(c_grs_inches_per_metre, Point_2D(9000, 0), 10 * 3937,
                                                          1000, 800)));
  // The shorter side is still 800, so the spacing would come out the same, yet a changed window
  // width alone asks for a recalculation.
  EXPECT_TRUE(grid->need_to_recalculate_grid_(*grs_display(c_grs_inches_per_metre, Point_2D(0, 0), 10 * 3937, 900,
                                                          800)));
}

TEST(Map_grid_renderer, labels_and_wrap_around) {
  Grs_run run(3857, Map_grid_renderer::create("Map", Grid_layer::default_style("Map")));
  const auto d = grs_display(c_grs_inches_per_metre, Point_2D(0, 0), 0.0003 * 3937, 400, 400);
  const auto& s = run.calculate(d);
  // The spacing is 0.04 and the lines run from -0.24 to 0.24, which makes 13 in each direction and
  // 26 together.
  EXPECT_EQ(s.line_count, 26);
  EXPECT_TRUE(run.labelled("0.04"));
  EXPECT_TRUE(run.labelled("-0.24"));
  auto wrapped = grs_display(c_grs_inches_per_metre, Point_2D(0, 0), 1e6, 400, 400);
  wrapped->set_wrap_around(true);
  wrapped->set_world_width(40075016.68557849);
  Grs_run wrapping(3857, Map_grid_renderer::create("Map", Grid_layer::default_style("Map")));
  // On a map that wraps around, this renderer draws no lines at all.
  EXPECT_EQ(wrapping.calculate(wrapped).line_count, 0);
}

TEST(Polar_grid, north_polar_bands_and_squares) {
  // Two levels: "UTM" for the polar bands at index 0 and "100KM" for the squares at index 1.
  const auto layer = Grid_layer::create(3, 2);
  auto map = Testing::make_map();
  Testing::give_spatial_reference(*map, 32661);
  const auto cache = Projection_cache::create(Geometry::Spatial_reference::create(32661));
  for (const auto& renderer : layer->renderers()) renderer->init(map.get(), cache);
  // The pole at 1:3,000,000, 1024 pixels about 800 km.
  const auto d = grs_display(c_grs_inches_per_metre, Point_2D(2000000, 2000000), 3e6);
  // The two renderers get separate sequences, so the labels of the bands cannot mix with those of
  // the squares checked below.
  Grid_renderer::Grid_sequences zone(map->vector_pipeline(), d->world_origin(), -1);
  zone.record = true;
  layer->renderers()[0]->calculate(d, &zone);
  const auto has = [](const Grid_renderer::Grid_sequences& s, const std::string& text) {
    return std::any_of(s.recorded_labels.begin(), s.recorded_labels.end(),
                       [&](const auto& label) { return label.second == text; });
  };
  EXPECT_TRUE(has(zone, "Y"));
  EXPECT_TRUE(has(zone, "Z"));
  EXPECT_EQ(zone.line_sequences.count(2u), 1u);  // the dashed divider, 2 pixels wide
  Grid_renderer::Grid_sequences squares(map->vector_pipeline(), d->world_origin(), -1);
  squares.record = true;
  layer->renderers()[1]->calculate(d, &squares);
  EXPECT_GT(squares.line_count, 8);
  // ASSERT rather than EXPECT, so that the loop below cannot pass for lack of labels. Every label
  // left must be a two-letter square name, with no single band letter among them.
  ASSERT_GT(squares.recorded_labels.size(), 4u);
  for (const auto& label : squares.recorded_labels) EXPECT_EQ(label.second.size(), 2u) << label.second;
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
