// Grid layers drawn by a map on real GL (headless Mesa): grid lines at their
// pixel rows and columns on geographic, Web Mercator and UTM maps, a
// translucent grid through the offscreen buffer, and pans inside the computed
// margin that do no grid work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Test_support::Rgba;
using Test_support::Rgba_image;

constexpr int c_gld_size = 200;
constexpr double c_gld_radius = 6378137.0;
constexpr double c_gld_pi = 3.14159265358979323846;

double gld_mercator_y(double lat) { return c_gld_radius * std::log(std::tan(c_gld_pi / 4 + lat * c_gld_pi / 360)); }
double gld_mercator_x(double lon) { return lon * c_gld_pi / 180 * c_gld_radius; }

// A line pixel of a reddish grid colour over the white background.
bool gld_reddish(const Rgba& p) { return p.r > 200 && p.g < 170 && p.b < 190; }

class Grid_layer_GL : public Test_support::Gl_test {
 protected:
  Grid_layer_GL() : frame_(c_gld_size, c_gld_size) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  ~Grid_layer_GL() override { map_.reset(); }

  void make_map(int wkid, const Envelope_2D& extent, const std::shared_ptr<Grid_layer>& grid) {
    map_ = Testing::make_map();
    Testing::set_extent(*map_, extent);
    Testing::give_spatial_reference(*map_, wkid);
    map_->set_size(c_gld_size, c_gld_size);
    map_->set_background({255, 255, 255, 255}, {0, 0, 0, 0}, 0, 0, true);
    grid_ = grid;
    map_->set_grid(grid_);
  }
  // Pulses and draws until three pulses in a row publish nothing.
  Rgba_image settle() {
    int quiet = 0;
    for (int i = 0; i < 200 && quiet < 3; ++i) {
      if (map_->on_pulse_()) {
        draw();
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    EXPECT_EQ(quiet, 3) << "the map never settled";
    return draw();
  }
  Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // Whether a column within one pixel of x is a line at row y.
  static bool column_line(const Rgba_image& image, int x, int y) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (gld_reddish(image.at(x + dx, y))) return true;
    }
    return false;
  }
  static bool row_line(const Rgba_image& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (gld_reddish(image.at(x, y + dy))) return true;
    }
    return false;
  }
  int computations() const {
    int total = 0;
    for (const auto& renderer : grid_->renderers()) total += renderer->computations();
    return total;
  }

  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Map> map_;
  std::shared_ptr<Grid_layer> grid_;
};

TEST_F(Grid_layer_GL, latitude_longitude_lines_on_a_geographic_map) {
  // 2..12 degrees in 200 pixels: a 10 degree interval, meridian and parallel
  // 10 at column 160 and row 40.
  make_map(4326, Envelope_2D(2, 2, 12, 12), Grid_layer::create(5, -1));
  const Rgba_image image = settle();
  EXPECT_TRUE(column_line(image, 160, 100));
  EXPECT_TRUE(row_line(image, 100, 40));
  EXPECT_FALSE(column_line(image, 100, 100));
  EXPECT_FALSE(row_line(image, 100, 130));
  // Translucent: drawn through the offscreen buffer, lighter.
  const Rgba opaque = image.at(100, 40).g < image.at(100, 39).g ? image.at(100, 40) : image.at(100, 39);
  grid_->set_opacity(0.5f);
  const Rgba_image faded = settle();
  const Rgba half = faded.at(100, 40).g < faded.at(100, 39).g ? faded.at(100, 40) : faded.at(100, 39);
  EXPECT_GT(half.g, opaque.g + 40);
  EXPECT_LT(half.g, 250);
}

TEST_F(Grid_layer_GL, utm_zone_and_band_boundaries_on_web_mercator) {
  // 0..12 degrees east around 48 north: the 6 degree zone boundary at column
  // 100 and the T/U band boundary at 48 north at row 100.
  const double half = gld_mercator_x(6);
  const double y = gld_mercator_y(48);
  make_map(3857, Envelope_2D(0, y - half, 2 * half, y + half), Grid_layer::create(2, -1));
  const Rgba_image image = settle();
  EXPECT_TRUE(column_line(image, 100, 150));
  EXPECT_TRUE(column_line(image, 100, 50));
  EXPECT_TRUE(row_line(image, 50, 100));
  EXPECT_TRUE(row_line(image, 150, 100));
  EXPECT_FALSE(column_line(image, 50, 50));
  EXPECT_FALSE(row_line(image, 50, 140));
}

TEST_F(Grid_layer_GL, the_central_meridian_of_a_utm_map_is_its_middle_column) {
  // UTM 33N, 1 km per pixel: a 2.5 degree interval; 15 east is easting 500000.
  make_map(32633, Envelope_2D(400000, 5200000, 600000, 5400000), Grid_layer::create(5, -1));
  const Rgba_image image = settle();
  for (const int y : {60, 100, 130}) EXPECT_TRUE(column_line(image, 100, y)) << y;
  EXPECT_FALSE(column_line(image, 60, 100));
  // The default labels stand along the left and top edges: the meridian's
  // label crosses the top rows, not the bottom ones.
  EXPECT_TRUE(column_line(image, 100, 190));
  int label_pixels_top = 0;
  int label_pixels_bottom = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 90; x < 110; ++x) {
      if (gld_reddish(image.at(x, y))) ++label_pixels_top;
      if (gld_reddish(image.at(x, c_gld_size - 1 - y))) ++label_pixels_bottom;
    }
  }
  EXPECT_GT(label_pixels_top, label_pixels_bottom + 20);
}

TEST_F(Grid_layer_GL, a_pan_inside_the_margin_does_no_grid_work) {
  // MGRS at 1:25,000 around 10 east, 48 north.
  const double x = gld_mercator_x(10);
  const double y = gld_mercator_y(48);
  const double half = 25000.0 / 3937 * c_gld_size / 2;
  make_map(3857, Envelope_2D(x - half, y - half, x + half, y + half), Grid_layer::create(3, -1));
  settle();
  const int before = computations();
  EXPECT_GT(before, 0);
  // 1.3 times the view leaves 30 pixels either side.
  for (int i = 0; i < 5; ++i) {
    map_->pan(5, 4);
    settle();
  }
  EXPECT_EQ(computations(), before);
  map_->pan(60, 0);
  settle();
  EXPECT_GT(computations(), before);
  // Nothing new while the view moves; the first still frame is published
  // even so.
  const auto display = map_->copy_display_properties();
  display->set_interacting(true);
  std::shared_ptr<Drawable::Render_properties> moving;
  EXPECT_FALSE(grid_->prepare(moving, nullptr, display));
  EXPECT_FALSE(moving);
  display->set_interacting(false);
  std::shared_ptr<Drawable::Render_properties> still;
  EXPECT_TRUE(grid_->prepare(still, nullptr, display));
  EXPECT_TRUE(still);
  std::shared_ptr<Drawable::Render_properties> again;
  EXPECT_FALSE(grid_->prepare(again, nullptr, display));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
