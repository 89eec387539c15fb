// A map drawn without a window into a PNG: a headless OpenGL ES 2 context
// and frame buffer, a 256 x 256 map in Web Mercator with a graphics layer
// holding a point, a line and a polygon named by a text, its symbols made
// from their JSON, and a label class that labels the point by its NAME
// attribute; the frames drawn by the map's own pulse thread, the last one
// read back and written as map.png in the folder it runs from (or the file
// named by the first argument). Checks the colours where the graphics and
// the texts must be and exits 1 on a mismatch.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/gl/headless_context.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/values/variant.h"
#include "map_frame.h"

namespace Geo = Kaldo_pelltide::Geometry;
namespace HAL = Kaldo_pelltide::HAL;
namespace Mr = Kaldo_pelltide::Map_renderer;
using Color = Kaldo_pelltide::Cim_rasterizer::Color_RGBA;

using Example_frame::Host;
using Example_frame::write_png;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// The symbol a JSON object describes; throws when the factory makes none.
std::shared_ptr<Mr::Symbol> symbol(const std::string& json) {
  std::shared_ptr<Mr::Symbol> made = Mr::Symbol_2D::create(json);
  if (!made) throw std::runtime_error("no symbol from " + json);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "map.png";
  const int size = 256;
  try {
    // The GL context current on this thread, and the frame the map draws into.
    HAL::Headless_context context;
    HAL::Headless_frame frame(size, size);
    auto device = HAL::Device::create(Kaldo_pelltide::Common::Graphics_API::OpenGL_ES, nullptr);

    // [readme: Maps]
    // The host draws when the map asks and learns when nothing more is in
    // preparation, as an app's GL view does (Example_frame::Host, map_frame.h).
    auto host = std::make_shared<Host>();
    auto map = Mr::Map::create(nullptr,  // told when the map takes its first layer's spatial reference
                               host,     // asked to draw: map->draw(device) on the GL thread
                               96, 72,   // pixels per inch, points per inch (symbol sizes are points)
                               false,    // no effect
                               true,     // with a pulse thread of its own that prepares the frames
                               HAL::Frame_buffer::Color_byte_order::rgba,  // no effect
                               host,                // told when frames start and stop being prepared
                               Color(0, 0, 0, 0));  // what its off-screen buffers are cleared to
    // [end-readme]
    map->set_size(size, size);
    map->set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
    // Centred on (0, 0), 100 metres a pixel: the frame shows ±12 800 m.
    map->set_map_anchor(0, 0);
    map->set_units_per_pixel(100);

    // The map takes its spatial reference from its first layer.
    auto layer = Mr::Graphics_layer::create(nullptr);
    layer->initialize(Geo::Spatial_reference::create(3857), nullptr, nullptr);
    map->add_layer(layer);

    auto park = std::make_shared<Geo::Polygon>();
    park->start_path(-10000, -10000);
    park->line_to(-2000, -10000);
    park->line_to(-2000, -2000);
    park->line_to(-10000, -2000);
    park->close_path_with_line();
    layer->add_graphic(Mr::Graphic_2D::create(
        symbol(R"({"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [0, 160, 0, 255],
                   "outline": {"type": "kaldoSLS", "style": "kaldoSLSSolid", "color": [0, 90, 0, 255], "width": 1}})"),
        park));
    // The polygon's name, a text graphic at its centre.
    layer->add_graphic(Mr::Graphic_2D::create(
        symbol(R"({"type": "kaldoTS", "text": "Park", "color": [0, 0, 0, 255],
                   "font": {"family": "DejaVu Sans", "size": 10, "weight": "bold"}})"),
        std::make_shared<Geo::Point>(-6000, -6000)));

    auto road = std::make_shared<Geo::Polyline>();
    road->start_path(-10000, 6000);
    road->line_to(10000, 6000);
    layer->add_graphic(Mr::Graphic_2D::create(
        symbol(R"({"type": "kaldoSLS", "style": "kaldoSLSSolid", "color": [0, 0, 255, 255], "width": 4})"),
        road));

    // [readme: Labels on a graphics layer]
    // A label class gives the layer's graphics labels: its expression picks
    // their attributes ("[NAME]"), its text symbol draws them, and the map's
    // label engine places them where they do not collide.
    layer->add_label_class(Kaldo_pelltide::Labeling::Label_class::create(
        R"({"labelExpression": "[NAME]", "labelPlacement": "kaldoServerPointLabelPlacementBelowCenter",
            "symbol": {"type": "kaldoTS", "color": [0, 0, 0, 255], "font": {"family": "DejaVu Sans", "size": 10}}})",
        std::make_shared<Mr::Label_text_symbol>()));
    layer->enable_labeling(true);
    auto well = Mr::Graphic_2D::create(
        symbol(R"({"type": "kaldoSMS", "style": "kaldoSMSSquare", "color": [255, 0, 0, 255], "size": 12})"),
        std::make_shared<Geo::Point>(6000, -6000));
    well->set_attribute("NAME", Mr::Variant("Well"));
    layer->add_graphic(well);
    // [end-readme]

    // Start the pulse thread and draw what it prepares until it is done.
    frame.bind();
    map->un_pause(device);
    check(host->draw_until_idle(*map, device, std::chrono::seconds(60)), "the map prepared its frame");
    // The label engine places the label once the view has been still a
    // moment (the map's label layer holds the placed labels); it fades in.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (map->label_layer()->graphics_count() == 0 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::uint8_t> pixels = Example_frame::settled_frame(*map, device, frame, std::chrono::seconds(10));
    check(write_png(output, size, size, pixels), "written to " + output);

    // The colour at a map point, against the expected one within tolerance.
    auto expect = [&](double x, double y, Color want, int tolerance, const std::string& what) {
      float sx = 0, sy = 0;
      map->map_to_display(sx, sy, x, y);
      const int px = int(sx), py = int(sy);
      bool ok = px >= 0 && py >= 0 && px < size && py < size;
      char seen[32] = "outside the frame";
      if (ok) {
        const std::uint8_t* p = pixels.data() + (std::size_t(py) * size + std::size_t(px)) * 4;
        const int want_channels[] = {want.red, want.green, want.blue, want.alpha};
        for (int c = 0; c < 4; ++c) ok = ok && std::abs(p[c] - want_channels[c]) <= tolerance;
        std::snprintf(seen, sizeof seen, "%d,%d,%d,%d", p[0], p[1], p[2], p[3]);
      }
      check(ok, what + " at pixel (" + std::to_string(px) + ", " + std::to_string(py) + "): " + seen);
    };
    expect(10000, 10000, Color(255, 255, 255, 255), 0, "white background");
    expect(6000, -6000, Color(255, 0, 0, 255), 8, "red marker");
    expect(0, 6000, Color(0, 0, 255, 255), 8, "blue line");
    expect(0, 6500, Color(255, 255, 255, 255), 8, "white beside the line");
    expect(-9000, -3000, Color(0, 160, 0, 255), 8, "green polygon");

    // The name: dark text pixels around the polygon's centre, none elsewhere.
    auto dark_pixels = [&](int left, int top, int right, int bottom) {
      return Example_frame::dark_pixels(pixels, size, size, left, top, right, bottom);
    };
    float cx = 0, cy = 0;
    map->map_to_display(cx, cy, -6000, -6000);
    const int text_pixels = dark_pixels(int(cx) - 30, int(cy) - 10, int(cx) + 30, int(cy) + 10);
    check(text_pixels > 20, "the polygon's name drawn at its centre (" + std::to_string(text_pixels) + " dark pixels)");
    // The marker's label, below it.
    float wx = 0, wy = 0;
    map->map_to_display(wx, wy, 6000, -6000);
    const int label_pixels = dark_pixels(int(wx) - 30, int(wy) + 6, int(wx) + 30, int(wy) + 30);
    check(label_pixels > 20, "the marker's label drawn below it (" + std::to_string(label_pixels) + " dark pixels)");
    check(dark_pixels(0, 0, size, size) == text_pixels + label_pixels, "no dark pixels but the name's and the label's");

    // GPU objects are freed while the context is current.
    map->pause(device, true);
  } catch (const std::exception& e) {  // no context, an incomplete frame, a bad symbol
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
