// Military symbols and messages: the sample symbol set's dictionary turns a
// 15-character symbol identifier into the CIM symbol JSON of its parts; a
// message processor over a group layer of a map then takes two insert
// messages of the type "spotrep", and the map is drawn without a window
// into military.png (or the file named by the first argument), checked
// where the symbols must be. Exits 1 when an answer is not the expected
// one. The samples' folder is the engine's (PELLTIDE_SAMPLES_DIR).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/gl/headless_context.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/values/property_set.h"
#include "military/processing/message_processor.h"
#include "military/symbols/military_dictionary_adapter.h"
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

// A message: property names and their texts.
Mr::Property_set message(const std::vector<std::pair<std::string, std::string>>& properties) {
  Mr::Property_set set;
  for (const auto& p : properties) set.set_property(p.first, Mr::Variant(p.second));
  return set;
}

// The colour of the first solid fill in a symbol's JSON, opaque. (Each part
// of the sample dictionary is a square of a colour of its own.)
bool fill_colour(const std::string& json, std::uint8_t (&rgba)[4]) {
  const std::string key = "\"color\":[";
  const std::size_t at = json.find(key);
  int r = 0, g = 0, b = 0;
  if (at == std::string::npos || std::sscanf(json.c_str() + at + key.size(), "%d,%d,%d", &r, &g, &b) != 3) return false;
  rgba[0] = std::uint8_t(r), rgba[1] = std::uint8_t(g), rgba[2] = std::uint8_t(b), rgba[3] = 255;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "military.png";
  const std::string symbol_set = std::string(PELLTIDE_SAMPLES_DIR) + "/military";
  const int size = 128;
  try {
    // The dictionary "<folder>/mil2525c.dat": an identifier's parts and
    // their CIM symbol JSON.
    auto dictionary = Mr::Military_dictionary_adapter::create(symbol_set + "/", "mil2525c");
    check(dictionary != nullptr, "the sample dictionary opened");
    if (!dictionary) return 1;
    const std::string infantry = "SFGPUCI--------", hostile = "SHGPUCI--------";
    std::vector<std::string> ids, jsons;
    dictionary->symbol_id_to_json_ids(infantry, Geo::Geometry::Geometry_type::point, ids);
    dictionary->symbol_id_to_json(infantry, jsons);
    for (std::size_t k = 0; k < ids.size() && k < jsons.size(); ++k)
      std::printf("  %s: %.60s...\n", ids[k].c_str(), jsons[k].c_str());
    check(!ids.empty() && ids.size() == jsons.size(), "the identifier's parts, each with its JSON");
    check(!jsons.empty() && jsons[0].find("\"CIMPointSymbol\"") != std::string::npos,
          "a part's JSON is a CIM point symbol");
    // The central icon's part: the colour the map must show at a symbol's centre.
    std::string infantry_json, hostile_json;
    dictionary->json_id_to_json(infantry.substr(0, 10), infantry_json);
    dictionary->json_id_to_json(hostile.substr(0, 10), hostile_json);
    std::uint8_t infantry_colour[4], hostile_colour[4];
    check(fill_colour(infantry_json, infantry_colour) && fill_colour(hostile_json, hostile_colour),
          "the central parts' colours read from their JSON");

    // A map in Web Mercator (its first layer's reference), 10 m a pixel
    // around (0, 0), drawing on its own pulse thread into a headless frame.
    HAL::Headless_context context;
    HAL::Headless_frame frame(size, size);
    auto device = HAL::Device::create(Kaldo_pelltide::Common::Graphics_API::OpenGL_ES, nullptr);
    auto host = std::make_shared<Example_frame::Host>();
    auto map = Mr::Map::create(nullptr, host, 96, 72, false, true, HAL::Frame_buffer::Color_byte_order::rgba, host,
                               Color(0, 0, 0, 0));
    map->set_size(size, size);
    map->set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
    map->set_map_anchor(0, 0);
    map->set_units_per_pixel(10);
    auto base = Mr::Graphics_layer::create(nullptr);
    base->initialize(Geo::Spatial_reference::create(3857), nullptr, nullptr);
    map->add_layer(base);

    auto group = Mr::Group_layer_2D::create(nullptr);
    map->add_layer(group);
    // The map takes its reference when it starts preparing frames; the
    // processor needs it.
    frame.bind();
    map->un_pause(device);
    check(host->draw_until_idle(*map, device, std::chrono::seconds(60)), "the map started");

    // The processor puts each message type's graphics into layers of their
    // own inside the group layer ("Spot Reports" for "spotrep"), drawn by
    // the type's renderer from the folder's "messagetypes".
    auto processor = Mr::Message_processor::create(Mr::Message_processor::Processor_type::mil2525c, nullptr, nullptr,
                                                   group, symbol_set, 1.0);
    check(processor != nullptr, "a message processor over the symbol set");
    if (!processor) return 1;
    // "update" of a new "_ID" inserts it; control points "x,y" in the map's
    // reference (a "_WKID" would name another).
    check(processor->process_message(message({{"_ID", "friend"}, {"_Action", "update"}, {"_Type", "spotrep"},
                                              {"SIC", infantry}, {"_Control_Points", "-300,0"}})),
          "a friendly infantry unit inserted");
    check(processor->process_message(message({{"_ID", "foe"}, {"_Action", "update"}, {"_Type", "spotrep"},
                                              {"SIC", hostile}, {"_Control_Points", "300,0"}})),
          "a hostile one inserted");
    check(group->get_layer_by_name("Spot Reports") != nullptr, "the type's layer made in the group layer");

    // A message the processor refuses: its failure is a Common::Exception.
    try {
      processor->process_message(message({{"_ID", "x"}, {"_Action", "update"}, {"_Type", "unknown type"},
                                          {"SIC", infantry}, {"_Control_Points", "0,0"}}));
      check(false, "an unknown message type is refused");
    } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
      std::printf("an unknown message type: %s (code %d)\n", e->what(), e->code());
      check(true, "an unknown message type is refused");
    }

    host->expect_more();
    check(host->draw_until_idle(*map, device, std::chrono::seconds(60)), "the map prepared its frame");
    const std::vector<std::uint8_t> pixels =
        Example_frame::settled_frame(*map, device, frame, std::chrono::seconds(10));
    check(Example_frame::write_png(output, size, size, pixels), "written to " + output);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    auto expect = [&](double x, double y, const std::uint8_t(&want)[4], int tolerance, const std::string& what) {
      std::string seen;
      const bool ok = Example_frame::pixel_matches(*map, pixels, size, size, x, y, want, tolerance, seen);
      check(ok, what + ", " + seen);
    };
    expect(-300, 0, infantry_colour, 8, "the friendly unit's colour at its point");
    expect(300, 0, hostile_colour, 8, "the hostile unit's colour at its point");
    expect(0, 0, white, 0, "the background between them");
    map->pause(device, true);
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    ++failures;
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
    std::printf("FAIL %s\n", e->what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
