// Grids over a map: a map in Web Mercator of the Alps and their north (a
// grey land polygon in a graphics layer), drawn without a window once with
// a latitude/longitude grid and once with an MGRS grid, into
// grid_lat_lon.png and grid_mgrs.png (or the two files named by the
// arguments). Checks the grid lines at the pixels where their meridians,
// parallels, zone and band boundaries must be, and exits 1 on a mismatch.
#include <chrono>
#include <cmath>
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

constexpr int size = 200;
constexpr double pi = 3.14159265358979323846, radius = 6378137.0;
// Web Mercator metres of a longitude and a latitude.
double mercator_x(double lon) { return lon * pi / 180 * radius; }
double mercator_y(double lat) { return radius * std::log(std::tan(pi / 4 + lat * pi / 360)); }

// The default grid lines are reddish; the land is grey and the rest white.
bool reddish(const std::uint8_t* p) { return p[0] > 200 && p[1] < 170 && p[2] < 190; }

struct Drawn {
  std::shared_ptr<Mr::Map> map;
  std::vector<std::uint8_t> pixels;
};

// The map of 0 to 12 degrees east around 48 north, with the grid, drawn.
Drawn draw(const std::shared_ptr<Mr::Grid_layer>& grid, const std::string& output) {
  HAL::Headless_frame frame(size, size);
  auto device = HAL::Device::create(Kaldo_pelltide::Common::Graphics_API::OpenGL_ES, nullptr);
  auto host = std::make_shared<Example_frame::Host>();
  Drawn drawn;
  drawn.map = Mr::Map::create(nullptr, host, 96, 72, false, true, HAL::Frame_buffer::Color_byte_order::rgba, host,
                              Color(0, 0, 0, 0));
  Mr::Map& map = *drawn.map;
  map.set_size(size, size);
  map.set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
  map.set_map_anchor(mercator_x(6), mercator_y(48));
  map.set_units_per_pixel(mercator_x(12) / size);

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
  map.pause(device, true);
  return drawn;
}

// Whether a grid line passes within a pixel of the map point (a column
// line for a meridian, a row line for a parallel).
bool line_at(const Drawn& drawn, double x, double y, bool column, std::string& where) {
  float sx = 0, sy = 0;
  drawn.map->map_to_display(sx, sy, x, y);
  const int px = int(std::lround(sx)), py = int(std::lround(sy));
  where = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")";
  for (int d = -1; d <= 1; ++d) {
    const int cx = column ? px + d : px, cy = column ? py : py + d;
    if (cx < 0 || cy < 0 || cx >= size || cy >= size) continue;
    if (reddish(drawn.pixels.data() + (std::size_t(cy) * size + std::size_t(cx)) * 4)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string lat_lon_png = argc > 1 ? argv[1] : "grid_lat_lon.png";
  const std::string mgrs_png = argc > 2 ? argv[2] : "grid_mgrs.png";
  try {
    HAL::Headless_context context;
    std::string where;

    // Latitude and longitude in degrees; -1 precision levels: the type's own.
    {
      const Drawn drawn = draw(Mr::Grid_layer::create(Mr::Grid_layer::grid_lat_lon, -1), lat_lon_png);
      const bool meridian = line_at(drawn, mercator_x(10), mercator_y(46), true, where);
      check(meridian, "the meridian of 10 degrees east at " + where);
      const bool parallel = line_at(drawn, mercator_x(3), mercator_y(50), false, where);
      check(parallel, "the parallel of 50 degrees north at " + where);
      const bool between = line_at(drawn, mercator_x(7.3), mercator_y(46.7), true, where) ||
                           line_at(drawn, mercator_x(7.3), mercator_y(46.7), false, where);
      check(!between, "no line between them, at " + where);
    }

    // MGRS: the UTM zones (6 degrees wide) and latitude bands (8 degrees
    // high), the 100 km squares inside them.
    {
      const Drawn drawn = draw(Mr::Grid_layer::create(Mr::Grid_layer::grid_mgrs, -1), mgrs_png);
      const bool zone = line_at(drawn, mercator_x(6), mercator_y(46), true, where);
      check(zone, "the boundary of zones 31 and 32 at 6 degrees east, " + where);
      const bool band = line_at(drawn, mercator_x(2.5), mercator_y(48), false, where);
      check(band, "the boundary of bands T and U at 48 degrees north, " + where);
      int grid_pixels = 0;
      for (std::size_t k = 0; k < drawn.pixels.size(); k += 4) grid_pixels += reddish(drawn.pixels.data() + k);
      check(grid_pixels > 0 && grid_pixels < size * size / 3,
            "lines, not a filled frame (" + std::to_string(grid_pixels) + " grid pixels)");
    }
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
