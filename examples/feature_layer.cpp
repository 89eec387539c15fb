// A feature layer: a feature cache (a geodatabase file of its own) given a
// polygon layer's description with a unique-value renderer and a label
// class, three parcels written into it, and a feature layer over it drawn
// by a map without a window into feature_layer.png (or the file named by
// the first argument). Checks each parcel's colour, the renderer's, and its
// label, and exits 1 on a mismatch.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/exception.h"
#include "common/json_value.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/gl/headless_context.h"
#include "map_renderer/core/map.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "map_renderer/graphics/label_layer.h"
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

std::string fill(int r, int g, int b) {
  return R"({"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [)" + std::to_string(r) + ", " +
         std::to_string(g) + ", " + std::to_string(b) + ", 255]}";
}

// [readme: Feature layers]
// A layer's description as a feature service gives it, with no more than a
// source needs: its "id" and "name", the "type" and "geometryType", the
// "extent" with its spatial reference, the "fields" (the object id's among
// them; the cache adds the geometry's, "SHAPE") and the "drawingInfo" with
// its "renderer" and its "labelingInfo", the layer's label classes.
// "capabilities" must hold "Create" for rows to go in. Parcels of KIND 1
// are red, 2 blue, any other green, each labelled with its NAME.
const char* const parcels = R"({
  "id": 0, "name": "Parcels", "type": "Feature Layer", "capabilities": "Create,Query",
  "geometryType": "kaldoGeometryPolygon",
  "extent": {"xmin": 0, "ymin": 0, "xmax": 256, "ymax": 128, "spatialReference": {"wkid": 3857}},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID"}, {"name": "KIND", "type": "kaldoFieldTypeInteger"},
             {"name": "NAME", "type": "kaldoFieldTypeString", "length": 20}],
  "drawingInfo": {
    "renderer": {"type": "uniqueValue", "field1": "KIND",
      "defaultSymbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [0, 200, 0, 255]},
      "uniqueValueInfos": [
        {"value": "1", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [220, 0, 0, 255]}},
        {"value": "2", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [0, 0, 220, 255]}}]},
    "labelingInfo": [
      {"labelExpression": "[NAME]", "labelPlacement": "kaldoServerPolygonPlacementAlwaysHorizontal",
       "symbol": {"type": "kaldoTS", "color": [0, 0, 0, 255], "font": {"family": "DejaVu Sans", "size": 10}}}]}})";
// [end-readme]

std::shared_ptr<Geo::Polygon> square(double xmin, double ymin, double xmax, double ymax) {
  auto p = std::make_shared<Geo::Polygon>();
  p->start_path(xmin, ymin);
  p->line_to(xmin, ymax);
  p->line_to(xmax, ymax);
  p->line_to(xmax, ymin);
  p->close_path_with_line();
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "feature_layer.png";
  char folder[] = "/tmp/pelltide_feature_layer_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const int width = 256, height = 128;
  try {
    // The cache and its one feature source, in Web Mercator metres.
    auto cache = Mr::Feature_cache::create(std::string(folder) + "/parcels.geodatabase", false);
    cache->insert_feature_source(std::make_shared<Kaldo_pelltide::Common::JSON_object>(parcels), 0,
                                 Geo::Spatial_reference::create(3857));
    auto source = cache->get_feature_sources().back();
    struct Parcel {
      double xmin, xmax;
      int kind;
      const char* name;
      std::uint8_t colour[4];
    };
    const Parcel rows[] = {{20, 70, 1, "Ash", {220, 0, 0, 255}},
                           {100, 150, 2, "Elm", {0, 0, 220, 255}},
                           {180, 230, 7, "Oak", {0, 200, 0, 255}}};
    for (const Parcel& p : rows) {
      Mr::Feature_cache::Data_source::Field_values values;
      values["SHAPE"] = std::shared_ptr<Geo::Geometry>(square(p.xmin, 30, p.xmax, 100));
      values["KIND"] = p.kind;
      values["NAME"] = std::string(p.name);
      source->insert_row_(values, false);
    }
    check(source->get_row_count() == 3, "three parcels in the cache");

    // A map of 0…256 × 0…128 m, a metre a pixel, drawing on its own pulse
    // thread; the layer takes the source's renderer and reference.
    HAL::Headless_context context;
    HAL::Headless_frame frame(width, height);
    auto device = HAL::Device::create(Kaldo_pelltide::Common::Graphics_API::OpenGL_ES, nullptr);
    auto host = std::make_shared<Example_frame::Host>();
    auto map = Mr::Map::create(nullptr, host, 96, 72, false, true, HAL::Frame_buffer::Color_byte_order::rgba, host,
                               Color(0, 0, 0, 0));
    map->set_size(width, height);
    map->set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
    map->set_map_anchor(width / 2.0, height / 2.0);
    map->set_units_per_pixel(1);
    auto layer = Mr::Feature_source_layer::create(nullptr);
    layer->initialize(source);
    map->add_layer(layer);
    // The labels of the description's "labelingInfo" (add_label_class does
    // nothing on a feature layer).
    layer->enable_labeling(true);

    frame.bind();
    map->un_pause(device);
    check(host->draw_until_idle(*map, device, std::chrono::seconds(60)), "the map prepared its frame");
    // The label engine places the labels once the view has been still a
    // moment (the map's label layer holds the placed ones); they fade in.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (map->label_layer()->graphics_count() < 3 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::uint8_t> pixels =
        Example_frame::settled_frame(*map, device, frame, std::chrono::seconds(10));
    check(Example_frame::write_png(output, width, height, pixels), "written to " + output);

    // The label pixels of a box of the frame.
    auto dark_pixels = [&](int left, int top, int right, int bottom) {
      return Example_frame::dark_pixels(pixels, width, height, left, top, right, bottom);
    };
    int labelled = 0;
    for (const Parcel& p : rows) {
      std::string seen;
      // Below the label at the parcel's centre.
      const bool ok = Example_frame::pixel_matches(*map, pixels, width, height, (p.xmin + p.xmax) / 2, 40, p.colour, 8, seen);
      check(ok, "the parcel of KIND " + std::to_string(p.kind) + " in its renderer's colour, " + seen);
      float left = 0, top = 0, right = 0, bottom = 0;
      map->map_to_display(left, top, p.xmin, 100);
      map->map_to_display(right, bottom, p.xmax, 30);
      const int label = dark_pixels(int(left), int(top), int(right), int(bottom));
      check(label > 20, std::string("its label, ") + p.name + ", inside it (" + std::to_string(label) + " dark pixels)");
      labelled += label;
    }
    check(dark_pixels(0, 0, width, height) == labelled, "no dark pixels but the labels'");
    const std::uint8_t white[4] = {255, 255, 255, 255};
    std::string seen;
    const bool ok = Example_frame::pixel_matches(*map, pixels, width, height, 85, 110, white, 0, seen);
    check(ok, "the background above the parcels, " + seen);

    // A renderer that reads a field the table lacks is refused; the old one stays.
    try {
      layer->set_renderer(Mr::Renderer::create(R"({"type": "uniqueValue", "field1": "COLOUR", "defaultSymbol": )" +
                                               fill(0, 0, 0) + "}"));
      check(false, "a renderer over a missing field is refused");
    } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
      std::printf("a renderer over a missing field: %s\n", e->what());
      check(true, "a renderer over a missing field is refused");
    }
    map->pause(device, true);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {  // the cache's failures
    std::printf("FAIL %s\n", e->what());
    ++failures;
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}
