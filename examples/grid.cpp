// Grids over a map: a map in Web Mercator of the Alps and their north (a
// grey land polygon in a graphics layer), drawn without a window once with
// a latitude/longitude grid and once with an MGRS grid, into
// grid_lat_lon.png and grid_mgrs.png (or the two files named by the
// arguments). Checks the grid lines at the pixels where their meridians,
// parallels, zone and band boundaries must be, and the labels each grid
// writes at its scale: latitudes along the left edge and longitudes along
// the top, the names of the circles (here the Prime Meridian), and the
// zone and band of the UTM cells at their centres; exits 1 on a mismatch.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/gl/headless_context.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/symbols/symbol.h"
#include "map_frame.h"

namespace Geo = Kaldo_pelltide::Geometry;
namespace HAL = Kaldo_pelltide::HAL;
namespace Mr = Kaldo_pelltide::Map_renderer;
using Color = Kaldo_pelltide::Cim_rasterizer::Color_RGBA;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

constexpr int size = 400;
constexpr double pi = 3.14159265358979323846, radius = 6378137.0;
// Web Mercator metres of a longitude and a latitude.
double mercator_x(double lon) { return lon * pi / 180 * radius; }
double mercator_y(double lat) { return radius * std::log(std::tan(pi / 4 + lat * pi / 360)); }

// The default grid lines and their labels are reddish, the circles and
// their names yellow; the land is grey and the rest white.
bool reddish(const std::uint8_t* p) { return p[0] > 200 && p[1] < 170 && p[2] < 190; }
bool yellowish(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 150; }

struct Drawn {
  std::shared_ptr<Mr::Map> map;
  std::vector<std::uint8_t> pixels;
};

// The map of width_degrees of longitude about a centre, with the grid,
// drawn once its frames have settled (the label font is in by then).
Drawn draw(const std::shared_ptr<Mr::Grid_layer>& grid, double lon, double lat, double width_degrees,
           const std::string& output) {
  HAL::Headless_frame frame(size, size);
  auto device = HAL::Device::create(Kaldo_pelltide::Common::Graphics_API::OpenGL_ES, nullptr);
  auto host = std::make_shared<Example_frame::Host>();
  Drawn drawn;
  drawn.map = Mr::Map::create(nullptr, host, 96, 72, false, true, HAL::Frame_buffer::Color_byte_order::rgba, host,
                              Color(0, 0, 0, 0));
  Mr::Map& map = *drawn.map;
  map.set_size(size, size);
  map.set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
  map.set_map_anchor(mercator_x(lon), mercator_y(lat));
  map.set_units_per_pixel(mercator_x(width_degrees) / size);

  auto layer = Mr::Graphics_layer::create(nullptr);
  layer->initialize(Geo::Spatial_reference::create(3857), nullptr, nullptr);
  map.add_layer(layer);
  auto land = std::make_shared<Geo::Polygon>();
  land->start_path(mercator_x(1), mercator_y(44));
  land->line_to(mercator_x(1), mercator_y(52));
  land->line_to(mercator_x(11), mercator_y(52));
  land->line_to(mercator_x(11), mercator_y(44));
  land->close_path_with_line();
  auto fill = Mr::Symbol_2D::create(R"({"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [225, 225, 225, 255]})");
  if (!fill) throw std::runtime_error("no fill symbol");
  layer->add_graphic(Mr::Graphic_2D::create(fill, land));

  // The map holds its grid apart from its layers and draws it over them.
  map.set_grid(grid);

  frame.bind();
  map.un_pause(device);
  check(host->draw_until_idle(map, device, std::chrono::seconds(60)), "the map prepared its frame");
  drawn.pixels = Example_frame::settled_frame(map, device, frame, std::chrono::seconds(10));
  check(Example_frame::write_png(output, size, size, drawn.pixels), "written to " + output);
  std::printf("     at 1:%.0f\n", map.get_scale());
  map.pause(device, true);
  return drawn;
}

// The frame pixel of a map point.
void pixel_of(const Drawn& drawn, double x, double y, int& px, int& py) {
  float sx = 0, sy = 0;
  drawn.map->map_to_display(sx, sy, x, y);
  px = int(std::lround(sx));
  py = int(std::lround(sy));
}

// Whether a grid line passes within a pixel of the map point (a column
// line for a meridian, a row line for a parallel).
bool line_at(const Drawn& drawn, double x, double y, bool column, std::string& where) {
  int px = 0, py = 0;
  pixel_of(drawn, x, y, px, py);
  where = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")";
  for (int d = -1; d <= 1; ++d) {
    const int cx = column ? px + d : px, cy = column ? py : py + d;
    if (cx < 0 || cy < 0 || cx >= size || cy >= size) continue;
    if (reddish(drawn.pixels.data() + (std::size_t(cy) * size + std::size_t(cx)) * 4)) return true;
  }
  return false;
}

// Whether a label of a colour is written about the pixel (px, py): enough
// pixels of the colour in the box of 2 half_width x 2 half_height pixels
// there, leaving out the line that may run through it (the pixel's row
// and its neighbours, or its column).
bool label_at(const Drawn& drawn, int px, int py, int half_width, int half_height, bool line_is_column,
              bool (*colour)(const std::uint8_t*), std::string& where) {
  where = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")";
  int count = 0;
  for (int y = py - half_height; y < py + half_height; ++y) {
    for (int x = px - half_width; x < px + half_width; ++x) {
      if (x < 0 || y < 0 || x >= size || y >= size || std::abs(line_is_column ? x - px : y - py) <= 1) continue;
      count += colour(drawn.pixels.data() + (std::size_t(y) * size + std::size_t(x)) * 4);
    }
  }
  where += ", " + std::to_string(count) + " pixels of text";
  return count >= 30;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string lat_lon_png = argc > 1 ? argv[1] : "grid_lat_lon.png";
  const std::string mgrs_png = argc > 2 ? argv[2] : "grid_mgrs.png";
  try {
    HAL::Headless_context context;
    std::string where;

    // Latitude and longitude in degrees; -1 precision levels: the type's own.
    // At 1:25,000,000 the lines are 10 degrees apart, labelled along the
    // left and top edges, 30 points (40 pixels) inside them.
    {
      const Drawn drawn = draw(Mr::Grid_layer::create(Mr::Grid_layer::grid_lat_lon, -1), 5, 48, 24, lat_lon_png);
      const bool meridian = line_at(drawn, mercator_x(10), mercator_y(46), true, where);
      check(meridian, "the meridian of 10 degrees east at " + where);
      const bool parallel = line_at(drawn, mercator_x(3), mercator_y(50), false, where);
      check(parallel, "the parallel of 50 degrees north at " + where);
      const bool between = line_at(drawn, mercator_x(7.3), mercator_y(46.7), true, where) ||
                           line_at(drawn, mercator_x(7.3), mercator_y(46.7), false, where);
      check(!between, "no line between them, at " + where);
      int x = 0, y = 0;
      pixel_of(drawn, mercator_x(10), mercator_y(50), x, y);
      const bool latitude = label_at(drawn, 40, y, 14, 6, false, reddish, where);
      check(latitude, "the label 50n on the left edge at " + where);
      const bool longitude = label_at(drawn, x, 40, 6, 14, true, reddish, where);
      check(longitude, "the label 10e on the top edge at " + where);
      // The circles' names sit on their lines; the Prime Meridian's 70 % of
      // the way up the view.
      pixel_of(drawn, 0, mercator_y(48), x, y);
      const bool circle = label_at(drawn, x, int(size * 0.3) - 6, 40, 8, true, yellowish, where);
      check(circle, "the name of the Prime Meridian at " + where);
    }

    // MGRS: the UTM zones (6 degrees wide) and latitude bands (8 degrees
    // high). Their designations show at the cells' centres from
    // 1:15,000,000 in, here at 1:12,600,000; the 100 km squares come at
    // 1:5,000,000.
    {
      const Drawn drawn = draw(Mr::Grid_layer::create(Mr::Grid_layer::grid_mgrs, -1), 6, 50, 12, mgrs_png);
      const bool zone = line_at(drawn, mercator_x(6), mercator_y(50), true, where);
      check(zone, "the boundary of zones 31 and 32 at 6 degrees east, " + where);
      const bool band = line_at(drawn, mercator_x(2.5), mercator_y(48), false, where);
      check(band, "the boundary of bands T and U at 48 degrees north, " + where);
      int grid_pixels = 0;
      for (std::size_t k = 0; k < drawn.pixels.size(); k += 4) grid_pixels += reddish(drawn.pixels.data() + k);
      check(grid_pixels > 0 && grid_pixels < size * size / 3,
            "lines and labels, not a filled frame (" + std::to_string(grid_pixels) + " grid pixels)");
      int x = 0, y = 0;
      pixel_of(drawn, mercator_x(9), mercator_y(52), x, y);
      const bool cell = label_at(drawn, x, y, 14, 6, false, reddish, where);
      check(cell, "the label 32U of zone 32, band U at " + where);
    }
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
