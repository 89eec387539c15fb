// Test support of the message processors: a symbol set folder (the coloured
// test dictionary as "mil2525c.dat" and message-type files in
// "messagetypes"), messages written as lists of texts, and a group layer on
// a Web Mercator map without a pulse thread.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "map_renderer/core/map.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/values/property_set.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace Kaldo_pelltide {
namespace Military_test {

// The renderer JSON of the test types: the dictionary renderer over "SIC".
inline std::string dictionary_renderer_json(const std::string& extra = std::string()) {
  return R"({"type":"dictionary","dictionaryType":"2525C","field":"SIC")" + extra + "}";
}

// A message-type file text.
inline std::string message_type_json(const std::string& type, const std::string& layer_name,
                                     const std::string& renderer = dictionary_renderer_json()) {
  return R"({"type":")" + type + R"(","layerName":")" + layer_name + R"(","renderer":)" + renderer + "}";
}

// A new symbol set folder holding the dictionary (the coloured one as
// "mil2525c.dat" unless given) and a "messagetypes" folder with the files
// given (name, text); a text "/" makes a folder of that name instead.
inline std::string write_symbol_set(std::initializer_list<std::pair<std::string, std::string>> files,
                                    const Dictionary_content& content = coloured_dictionary(),
                                    const std::string& dictionary_file = "mil2525c.dat") {
  const std::string dictionary = write_temporary_dictionary(dictionary_file, content);
  const std::string folder = dictionary.substr(0, dictionary.rfind('/'));
  const std::string types = folder + "/messagetypes";
  mkdir(types.c_str(), 0700);
  for (const auto& file : files) {
    const std::string path = types + "/" + file.first;
    if (file.second == "/") {
      mkdir(path.c_str(), 0700);
      continue;
    }
    std::ofstream(path, std::ios::binary) << file.second;
  }
  return folder;
}

// The standard symbol set of most tests: the types "spotrep" (layers "Spot
// Reports") and "trackrep" (layers "Tracks").
inline const std::string& standard_symbol_set() {
  static const std::string folder =
      write_symbol_set({{"spotrep.json", message_type_json("spotrep", "Spot Reports")},
                        {"trackrep.json", message_type_json("trackrep", "Tracks")}});
  return folder;
}

// A message of name, value texts.
inline Map_renderer::Property_set message(std::initializer_list<std::pair<std::string, std::string>> properties) {
  Map_renderer::Property_set set;
  for (const auto& property : properties) set.set_property(property.first, Map_renderer::Variant(property.second));
  return set;
}

// A group layer on a 64 × 48 Web Mercator map showing 0…64 × 0…48.
struct Bound_group {
  std::shared_ptr<Map_renderer::Map> map = Map_renderer::Graphics_test::make_map(64, 48);
  std::shared_ptr<Map_renderer::Group_layer_2D> group = [this] {
    auto made = Map_renderer::Group_layer_2D::create(nullptr);
    map->add_layer(made);
    return made;
  }();
};

}  // namespace Military_test
}  // namespace Kaldo_pelltide
