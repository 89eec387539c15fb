// Fuzzes the military message processor. The first line is a message-type
// file, read by a processor of its own, which applies the messages too;
// every further line is a message
// (properties split at tabs, name and value at the first "=", a value
// starting with "#" an int) applied by a processor whose types are fixed,
// bound to a Web Mercator map. Each mapped message is then made back from
// its graphic and applied again, and each graphic's symbol is built by its
// layer's dictionary renderer, labels included. Nothing may throw but the
// processor's own failures (codes 1001 to 1007, "Value is not a string"),
// the parser's errors on the type file, the renderer reader's "Invalid
// JSON." errors on its renderer and std::runtime_error of a measure text
// that is no number.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/values/property_set.h"
#include "military/processing/military_message_processor.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

namespace Map_renderer = Kaldo_pelltide::Map_renderer;
namespace Military_test = Kaldo_pelltide::Military_test;
using Processor = Map_renderer::Message_processor;

// A symbol set folder holding the test dictionary and, in "messagetypes",
// the one file given.
std::string messages_fuzz_symbol_set_(const std::string& type_file) {
  const std::string dictionary = Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
  const std::string folder = dictionary.substr(0, dictionary.rfind('/'));
  mkdir((folder + "/messagetypes").c_str(), 0700);
  std::ofstream(folder + "/messagetypes/types.json", std::ios::binary) << type_file;
  return folder;
}

struct Messages_fuzz_state {
  std::shared_ptr<Map_renderer::Map> map = [] {
    auto made = Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false,
                                          Kaldo_pelltide::HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                          Kaldo_pelltide::Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    std::lock_guard<std::mutex> lock(made->map_lock());
    made->set_spatial_reference_(Kaldo_pelltide::Geometry::Spatial_reference::create(3857));
    made->set_extent_(Kaldo_pelltide::Geometry::Envelope_2D(0, 0, 64, 48));
    return made;
  }();
  std::string fixed_folder = messages_fuzz_symbol_set_(
      R"({"type":"spotrep","layerName":"Spot","renderer":{"type":"dictionary","dictionaryType":"2525C","field":"SIC"}})");
  // Rewritten with each input's first line.
  std::string fuzzed_folder = messages_fuzz_symbol_set_("{}");
};

Map_renderer::Property_set messages_fuzz_message_(const std::string& line) {
  Map_renderer::Property_set message;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t end = std::min(line.find('\t', start), line.size());
    const std::string field = line.substr(start, end - start);
    const std::size_t equals = field.find('=');
    if (equals != std::string::npos) {
      const std::string value = field.substr(equals + 1);
      if (!value.empty() && value[0] == '#')
        message.set_property(field.substr(0, equals), Map_renderer::Variant(std::atoi(value.c_str() + 1)));
      else
        message.set_property(field.substr(0, equals), Map_renderer::Variant(value));
    }
    start = end + 1;
  }
  return message;
}

// Applies f; the processor's own failures and a measure text that is no
// number are answers, any other Common::Exception is thrown on.
template <class F>
void messages_fuzz_apply_(F&& f) {
  try {
    f();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
    const std::string what = e->what();
    if (!(e->code() >= 1001 && e->code() <= 1007) && what != "Value is not a string") throw;
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Destroyed at exit, which ends the map's threads.
  static Messages_fuzz_state state_object;
  Messages_fuzz_state* const state = &state_object;
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);

  std::ofstream(state->fuzzed_folder + "/messagetypes/types.json", std::ios::binary | std::ios::trunc)
      << lines.texts[0];
  std::vector<Map_renderer::Property_set> messages;
  for (std::size_t i = 1; i < lines.texts.size(); ++i) messages.push_back(messages_fuzz_message_(lines.texts[i]));

  // The fuzzed type file, and the messages through its layers' renderer.
  try {
    auto group = Map_renderer::Group_layer_2D::create(nullptr);
    auto read = Processor::create(Processor::Processor_type::mil2525c, nullptr, nullptr, group, state->fuzzed_folder, 1.0);
    std::vector<std::string> types;
    read->get_message_types(types);
    if (types.size() != 1) std::abort();
    state->map->add_layer(group);
    for (const auto& message : messages) {
      try {
        messages_fuzz_apply_([&] { read->process_message(message); });
      } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
        // The renderer JSON of the file does not read.
        if (std::string(e->what()).compare(0, 12, "Invalid JSON") != 0) std::abort();
      }
    }
    state->map->remove_layer(0);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }

  auto group = Map_renderer::Group_layer_2D::create(nullptr);
  state->map->add_layer(group);
  auto processor =
      Processor::create(Processor::Processor_type::mil2525c, nullptr, nullptr, group, state->fixed_folder, 1.0);
  std::vector<std::string> ids;
  for (const auto& message : messages) {
    messages_fuzz_apply_([&] { processor->process_message(message); });
    const Map_renderer::Variant& id = message.property(Processor::msg_id);
    if (id.value_type() == Map_renderer::type_string) ids.push_back(id.value_as_const_string_ref());
  }
  for (const std::string& id : ids) {
    Map_renderer::Property_set back;
    messages_fuzz_apply_([&] {
      if (!processor->create_message_from(id, back)) return;
      back.set_property("_Action", Map_renderer::Variant("update"));
      processor->process_message(back);
    });
  }
  for (const auto& child : group->get_layers()) {
    const auto layer = std::dynamic_pointer_cast<Map_renderer::Graphics_layer>(child);
    if (!layer || !layer->renderer()) continue;
    for (const auto& graphic : layer->get_graphics()) layer->renderer()->get_symbol(graphic);
  }
  state->map->remove_layer(0);
  return 0;
}
