/*
 * Checks the adapter that stands between callers and a symbol dictionary: how it is made from a
 * folder and a standard name or from an open dictionary, what it answers for identifiers, part
 * JSON and labels, and how it hands out searches. The tests share one temporary dictionary,
 * written on first use, and each opens its own adapter on it. Most queries fill an output
 * argument, which is compared straight after the call. An identifier that is too short is logged,
 * so the test that passes one holds a log capture meanwhile.
 */
#include "military/symbols/military_dictionary_adapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "military/symbols/dictionary_search.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Symbol_dictionary;
using Kaldo_pelltide::Map_renderer::Dictionary_search;
using Kaldo_pelltide::Map_renderer::Military_dictionary_adapter;
namespace Geometry = Kaldo_pelltide::Geometry;
namespace Military_test = Kaldo_pelltide::Military_test;
class Military_dictionary_adapter_test : public Military_test::Log_checked_test {};
class Dictionary_search_test : public Military_test::Log_checked_test {};

// The path has no trailing slash; the tests add one where they need it, which lets them pass the
// folder in both forms.
std::string adapter_test_folder_() {
  static const std::string folder = [] {
    const std::string path =
        Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary());
    return path.substr(0, path.rfind('/'));
  }();
  return folder;
}

TEST_F(Military_dictionary_adapter_test, create_by_folder_and_standard) {
  const auto adapter = Military_dictionary_adapter::create(adapter_test_folder_(), "mil2525c");
  ASSERT_TRUE(adapter);
  EXPECT_EQ(adapter->dictionary_path(), adapter_test_folder_() + "/");
  EXPECT_EQ(adapter->name(), "2525C");
  EXPECT_EQ(adapter->version(), "10.2.1");
  const auto again = Military_dictionary_adapter::create(adapter_test_folder_() + "/", "mil2525c");
  ASSERT_TRUE(again);
  // The reported path ends in exactly one slash, whether or not the folder was given with one.
  EXPECT_EQ(again->dictionary_path(), adapter_test_folder_() + "/");
  // Creation gives null, not an exception, for a standard the folder has no dictionary of, for a
  // folder ending in a backslash and for an empty folder.
  EXPECT_FALSE(Military_dictionary_adapter::create(adapter_test_folder_(), "app6b"));
  EXPECT_FALSE(Military_dictionary_adapter::create(adapter_test_folder_() + "\\", "mil2525c"));
  EXPECT_FALSE(Military_dictionary_adapter::create("", "mil2525c"));

  const auto dictionary = Symbol_dictionary::get_instance(adapter_test_folder_() + "/mil2525c.dat");
  EXPECT_TRUE(Military_dictionary_adapter::is_compatible_dictionary(dictionary));
  EXPECT_FALSE(Military_dictionary_adapter::is_compatible_dictionary(nullptr));
  // The content is the same and only the file name differs, so the compatibility check goes by the
  // name and not by the rows.
  const auto other = Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("symbols.dat", Military_test::standard_dictionary()));
  EXPECT_FALSE(Military_dictionary_adapter::is_compatible_dictionary(other));
  const auto from_dictionary = Military_dictionary_adapter::create(dictionary);
  ASSERT_TRUE(from_dictionary);
  // Made from an open dictionary, the adapter reports the path of the file itself with a slash
  // after it, not the folder as above.
  EXPECT_EQ(from_dictionary->dictionary_path(), adapter_test_folder_() + "/mil2525c.dat/");
  EXPECT_EQ(from_dictionary->name(), "2525C");
}

TEST_F(Military_dictionary_adapter_test, geometry_types_and_forwarding) {
  const auto adapter = Military_dictionary_adapter::create(adapter_test_folder_(), "mil2525c");
  ASSERT_TRUE(adapter);
  const struct {
    const char* symbol_id;
    int geometry_type;
  } cases[] = {{"SFGPUCI--------", Geometry::Geometry::point},
               {"GFGPGLF--------", Geometry::Geometry::polyline},
               {"WA-DBAIF-------", Geometry::Geometry::polygon},
               {"short", Geometry::Geometry::point}};
  Kaldo_pelltide::Platform::Android_log_capture log;
  for (const auto& c : cases) {
    // Set anew for each row, so an answer left from the row before cannot pass for this one's.
    Geometry::Geometry::Geometry_type type{};
    adapter->symbol_id_to_geometry_type(c.symbol_id, type);
    EXPECT_EQ(type, c.geometry_type) << c.symbol_id;
  }
  EXPECT_EQ(log.lines().size(), 1u);  // the short identifier
  std::vector<std::string> ids;
  adapter->symbol_id_to_json_ids("GFGPGAY----F---", Geometry::Geometry::point, ids);
  // The first ten characters give GFGPGAY---, and the F in position twelve adds SFF/A;
  // symbol_id_to_json below returns one text for each of these two.
  EXPECT_EQ(ids, (std::vector<std::string>{"GFGPGAY---", "SFF/A"}));
  std::string kind;
  adapter->symbol_id_to_geometry_conversion_type("GFGPGAY----F---", kind);
  EXPECT_EQ(kind, "GCT_Circle");
  std::vector<std::string> jsons;
  adapter->symbol_id_to_json("GFGPGAY----F---", jsons);
  EXPECT_EQ(jsons.size(), 2u);
  std::string json;
  adapter->json_id_to_json("SFF/A", json);
  EXPECT_EQ(json, Military_test::point_symbol_json("SFF/A"));
  std::vector<std::string> labels, tuple;
  // The labels returned here are the keys that label_id_to_tuple takes, as the "1" passed next.
  adapter->json_id_to_json_and_label_ids("SFGPUCI---", json, labels);
  EXPECT_EQ(labels, std::vector<std::string>{"1"});
  EXPECT_TRUE(adapter->label_id_to_tuple("1", tuple));
  std::string value;
  EXPECT_TRUE(adapter->get_symbol_attribute("Infantry", Symbol_dictionary::Database_field::style_file, value));
  EXPECT_EQ(value, "Units");
}

TEST_F(Dictionary_search_test, facade_owns_its_search) {
  EXPECT_FALSE(Dictionary_search::create(nullptr));
  const auto adapter = Military_dictionary_adapter::create(adapter_test_folder_(), "mil2525c");
  const auto search = adapter->create_search();
  ASSERT_TRUE(search);
  search->add_keyword("Arrow");
  std::vector<std::string> page;
  EXPECT_TRUE(search->search("", 0, 1, page));
  // "Arrow" does not occur in this name, so the symbol was found by its keyword.
  EXPECT_EQ(page, std::vector<std::string>{"Axis of Advance"});
  EXPECT_EQ(search->applied_keywords().size(), 1u);
  EXPECT_EQ(search->available_filters().size(), 3u);
  // A second search has filters and keywords of its own.
  EXPECT_TRUE(adapter->create_search()->applied_keywords().empty());
}

}  // namespace
