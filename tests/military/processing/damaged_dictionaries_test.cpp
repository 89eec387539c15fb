// Damaged copies of the APP6B test symbol set, made as the damaged-file
// survey made them (a zeroed 4096-byte page, two pages swapped, a cut of the
// dictionary), opened as an app opens a symbol set: through the adapter and
// a message processor, with a few identifiers looked up and processed. Each
// copy is refused with a message naming its file, or answers as the intact
// copy does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "military/processing/message_processor.h"
#include "military/symbols/dictionary_search.h"
#include "military/symbols/military_dictionary_adapter.h"
#include "platform/log/android_log.h"
#include "tests/geodatabase/temp_directory.h"
#include "tests/military/log_checked_test.h"
#include "tests/military/processing/message_processor_test_support.h"
#include "tests/support/damaged_bytes.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Field = Cim_rule_engine::Symbol_dictionary::Database_field;

// The identifiers an app looks up, each with the control points of its kind.
const struct {
  const char* sic;
  const char* control_points;
} damage_identifiers_[] = {
    {"SFGPUCI--------", "10,10"},          {"SHGPUCI--------", "12,10"},
    {"SFAPMF---------", "14,10"},          {"EFOPA----------", "16,10"},
    {"IFGPSCC--------", "18,10"},          {"WAS-PHT--------", "20,10"},
    {"WA-DPFC--------", "0,0;10,10"},      {"GFGPGLF--------", "0,0;10,10"},
    {"GFGPOLAV-------", "0,0;10,10;5,5"},  {"GFGPGAA--------", "0,0;10,0;10,10;0,10"},
};

std::string damage_joined_(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& text : texts) out += text + "|";
  return out;
}

// What an app gets of a symbol set folder: the answers of its adapter and of
// a message processor over it, or the reasons each was refused for.
struct Symbol_set_answers {
  std::string adapter_refusal;
  std::string processor_refusal;
  std::vector<std::string> answers;
};

Symbol_set_answers answers_of_(const std::string& folder) {
  Symbol_set_answers out;
  const auto adapter = Military_dictionary_adapter::create(folder, "app6b", out.adapter_refusal);
  if (adapter) {
    out.answers.push_back(adapter->name() + " " + adapter->version());
    for (const auto& identifier : damage_identifiers_) {
      std::vector<std::string> ids, jsons;
      adapter->symbol_id_to_json_ids(identifier.sic, Geometry::Geometry::Geometry_type(0), ids);
      adapter->symbol_id_to_json(identifier.sic, jsons);
      Geometry::Geometry::Geometry_type type{};
      adapter->symbol_id_to_geometry_type(identifier.sic, type);
      std::string conversion, name;
      adapter->symbol_id_to_geometry_conversion_type(identifier.sic, conversion);
      adapter->get_symbol_attribute(identifier.sic, Field::name, name);
      out.answers.push_back(damage_joined_(ids) + damage_joined_(jsons) + std::to_string(int(type)) + conversion + name);
    }
    // Parts of the modifiers, the last rows of the symbol table.
    for (const char* json_id : {"EX_F", "HQ_F", "SA/L", "SG/A"}) {
      std::string json;
      adapter->json_id_to_json(json_id, json);
      out.answers.push_back(json_id + std::string(" ") + json);
    }
    std::vector<std::string> names, tuple;
    adapter->create_search()->search("", names);
    adapter->label_id_to_tuple("1", tuple);
    out.answers.push_back(damage_joined_(names) + damage_joined_(tuple));
  }

  Military_test::Bound_group bound;
  try {
    const auto processor = Message_processor::create(Message_processor::Processor_type::app6b, nullptr, nullptr,
                                                     bound.group, folder, 1.0);
    int n = 0;
    for (const auto& identifier : damage_identifiers_) {
      try {
        processor->process_message(Military_test::message({{"_ID", std::to_string(n++)},
                                                           {"_Action", "update"},
                                                           {"_Type", "spotrep"},
                                                           {"SIC", identifier.sic},
                                                           {"_Control_Points", identifier.control_points}}));
      } catch (const std::shared_ptr<Common::Exception>& e) {
        out.answers.push_back(identifier.sic + std::string(" failed ") + std::to_string(e->code()));
      }
    }
    for (const auto& layer : bound.group->get_layers()) {
      const auto graphics = std::dynamic_pointer_cast<Graphics_layer>(layer);
      out.answers.push_back(layer->name() + " " + std::to_string(graphics ? graphics->get_graphics().size() : 0));
    }
  } catch (const std::shared_ptr<Common::Exception>& e) {
    out.processor_refusal = std::to_string(e->code()) + " " + e->what();
  }
  return out;
}

class Damaged_dictionary_test : public Military_test::Log_checked_test {};

TEST_F(Damaged_dictionary_test, refused_naming_the_file_or_answering_as_the_intact_copy) {
  const std::string intact = Military_test::write_symbol_set(
      {{"spotrep.json", Military_test::message_type_json(
                            "spotrep", "Spot Reports",
                            R"({"type":"dictionary","dictionaryType":"APP6B","field":"SIC"})")}},
      Military_test::standard_dictionary(), "app6b.dat");
  const std::string bytes = Damage_test::read_file(intact + "/app6b.dat");
  // The damages below were found on a file of this size.
  ASSERT_EQ(bytes.size(), 40960u);

  Platform::Android_log_capture log;
  const Symbol_set_answers reference = answers_of_(intact);
  ASSERT_TRUE(reference.adapter_refusal.empty());
  ASSERT_TRUE(reference.processor_refusal.empty());
  ASSERT_EQ(log.count(Platform::Android_log_priority::error), 0);

  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"zeroed page 2", [](std::string& b) { Damage_test::zero_page(b, 2); }},
      {"pages 1 and 7 swapped", [](std::string& b) { Damage_test::swap_pages(b, 1, 7); }},
      {"pages 7 and 6 swapped", [](std::string& b) { Damage_test::swap_pages(b, 7, 6); }},
      {"cut at 38662", [](std::string& b) { Damage_test::cut(b, 38662); }},
  };
  const Geodatabase_test::Temp_directory copies;
  for (const auto& c : cases) {
    const std::string folder = copies.file(std::to_string(&c - cases));
    std::filesystem::copy(intact, folder, std::filesystem::copy_options::recursive);
    std::string damaged = bytes;
    c.damage(damaged);
    const std::string file = folder + "/app6b.dat";
    Damage_test::write_file(file, damaged);

    log.clear();
    const Symbol_set_answers got = answers_of_(folder);
    if (got.adapter_refusal.empty()) {
      EXPECT_EQ(got.answers, reference.answers) << c.name << ": opened, answering otherwise without a word";
      EXPECT_EQ(got.processor_refusal, "") << c.name;
      continue;
    }
    const std::string reason = "Sqlite database " + file + " is damaged or not a symbol dictionary: ";
    EXPECT_EQ(got.adapter_refusal.rfind(reason, 0), 0u) << c.name << ": " << got.adapter_refusal;
    EXPECT_EQ(got.processor_refusal, "2004 Failed to create_ military symbol dictionary: " + got.adapter_refusal)
        << c.name;
    EXPECT_EQ(log.count(Platform::Android_log_priority::error, reason), 2) << c.name;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
