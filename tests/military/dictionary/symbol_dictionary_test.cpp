/*
 * Opens small SQLite dictionary files, written by the test data generator, and checks what
 * Symbol_dictionary answers for them. Each test starts from the standard content, often alters one
 * thing in it, writes it under a chosen file name and opens it through the registry with
 * get_instance. The file name matters as much as the content, since the dictionary's name and its
 * rule engine follow from it. Several tests share one open dictionary, so a test that changes its
 * search state has to restore it. Expected log lines are taken with a local Android_log_capture;
 * others fail the test in the fixture's TearDown.
 */
#include "military/dictionary/symbol_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "military/dictionary/dictionary_search_helper.h"
#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Symbol_dictionary;
using Kaldo_pelltide::Platform::Android_log_capture;
using Kaldo_pelltide::Platform::Android_log_priority;
namespace Military_test = Kaldo_pelltide::Military_test;
class Symbol_dictionary_test : public Military_test::Log_checked_test {};
using Field = Symbol_dictionary::Database_field;

std::shared_ptr<Symbol_dictionary> dictionary_test_standard_() {
  // The static writes and opens the file on the first call and holds the dictionary until the
  // process ends. Later callers get the same object, along with any filter left on it.
  static const auto dictionary = Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary()));
  return dictionary;
}

TEST_F(Symbol_dictionary_test, registry_by_path_and_by_name) {
  // No capture is open here, so both refusals must also be silent: a log line would fail the test
  // in TearDown.
  EXPECT_FALSE(Symbol_dictionary::get_instance(""));
  EXPECT_FALSE(Symbol_dictionary::get_instance("/nonexistent/app6b.dat"));
  const std::string path =
      Military_test::write_temporary_dictionary("app6b.dat", Military_test::standard_dictionary());
  const auto dictionary = Symbol_dictionary::get_instance(path);
  ASSERT_TRUE(dictionary);
  // The registry goes by the path text, so the same text gives back the same object, not a second
  // one with equal content.
  EXPECT_EQ(Symbol_dictionary::get_instance(path), dictionary);
  // Another text for the same file is another dictionary.
  const std::string other_text = path.substr(0, path.rfind('/')) + "/./app6b.dat";
  const auto other = Symbol_dictionary::get_instance(other_text);
  ASSERT_TRUE(other);
  EXPECT_NE(other, dictionary);
  // The content is the same as that written to mil2525c.dat, so the name can only come from the
  // file name.
  EXPECT_EQ(dictionary->name(), "APP6B");
  EXPECT_EQ(dictionary->version(), "10.2.1");
  EXPECT_EQ(dictionary->dictionary_database_path(), path);
  // Case is ignored, but the whole name must match: "app6" finds nothing. Only the name is
  // compared, because two dictionaries named APP6B are open at this point and either would do.
  EXPECT_EQ(Symbol_dictionary::get_instance_by_name("app6b")->name(), "APP6B");
  EXPECT_FALSE(Symbol_dictionary::get_instance_by_name("app6"));
  // Called for its effect as well: it makes sure that a 2525C dictionary is registered before the
  // next line looks for one, even when this test runs alone.
  EXPECT_TRUE(dictionary_test_standard_());
  EXPECT_EQ(Symbol_dictionary::get_instance_by_name("2525c")->name(), "2525C");
}

// A file that is no symbol dictionary, or whose layout lacks a table or
// column the engine reads, is refused with an ERROR line saying why, and is
// not registered; an empty table is no damage.
TEST_F(Symbol_dictionary_test, damaged_or_foreign_files_are_refused) {
  // Takes one SQL statement that is applied to an otherwise complete file, so that a refusal can
  // be put down to that statement alone.
  auto layout_without = [](const std::string& change) {
    Military_test::Dictionary_content content = Military_test::standard_dictionary();
    content.layout_changes = {change};
    return Military_test::write_temporary_dictionary("mil2525c.dat", content);
  };
  auto valid = [] {
    return Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary());
  };
  // Damages a valid file on disk before the engine has opened it, and returns its path.
  auto bytes_changed = [&](const std::function<void(const std::string&)>& change) {
    const std::string path = valid();
    change(path);
    return path;
  };
  // All the files are written before the first is opened, so the cases rely on each write giving a
  // file of its own. The first two lose the header by which SQLite knows its files, hence "not a
  // database". The one cut in half keeps its header and is reported as malformed instead.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {bytes_changed(
           [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "plain text, no database"; }),
       "file is not a database"},
      {bytes_changed([](const std::string& path) {
         // Opening for both reading and writing keeps the rest of the file; with output alone it
         // would be emptied. The 16 zero bytes cover exactly the SQLite header string.
         std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).write(std::string(16, '\0').data(), 16);
       }),
       "file is not a database"},
      {bytes_changed(
           [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }),
       "database disk image is malformed"},
      {layout_without("DROP TABLE SymbolInfo"), "no such table: SymbolInfo"},
      {layout_without("ALTER TABLE SymbolInfo DROP COLUMN Json"), "no such column: Json"},
      {layout_without("ALTER TABLE SymbolInfo DROP COLUMN GeometryConversionType"),
       "no such column: GeometryConversionType"},
      {layout_without("ALTER TABLE LabelRules DROP COLUMN Placement"), "no such column: Placement"},
      {layout_without("DROP TABLE LnAExceptions"), "no such table: LnAExceptions"},
      {layout_without("DROP TABLE Keywords"), "no such table: Keywords"},
      {layout_without("ALTER TABLE DatabaseVersion RENAME COLUMN Version TO Edition"), "no such column: Version"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the count to that case, and keeps the expected ERROR line
    // from the fixture's check.
    Android_log_capture log;
    EXPECT_FALSE(Symbol_dictionary::get_instance(c.path)) << c.reason;
    EXPECT_EQ(log.count(Android_log_priority::error,
                        "Sqlite database " + c.path + " is damaged or not a symbol dictionary: " + c.reason),
              1)
        << c.reason;
  }
  // An empty DatabaseVersion table is no damage: the version stays unknown.
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  content.versions.clear();
  Android_log_capture log;
  const auto unversioned =
      Symbol_dictionary::get_instance(Military_test::write_temporary_dictionary("mil2525c.dat", content));
  ASSERT_TRUE(unversioned);
  // The dictionary opens although an ERROR line is logged, and the version reads as ten zeros, not
  // as an empty text.
  EXPECT_EQ(unversioned->version(), "0000000000");
  EXPECT_EQ(log.count(Android_log_priority::error, "Database is possibly corrupt. Could not determine version string"),
            1);
}

// A file of another name opens without engines: everything falls back.
TEST_F(Symbol_dictionary_test, other_file_names_have_no_engines) {
  const auto dictionary = Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("symbols.dat", Military_test::standard_dictionary()));
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(dictionary->name(), "");
  // The capture starts after the file is opened, so opening under an unfamiliar name must log
  // nothing.
  Android_log_capture log;
  std::vector<std::string> ids;
  dictionary->symbol_id_to_json_ids("SFGPUCI--------", ids);
  EXPECT_EQ(ids, std::vector<std::string>{"SUGPU-----"});
  std::string geometry_type, conversion_type;
  dictionary->symbol_id_to_geometry_type("GFGPGLF--------", geometry_type);
  dictionary->symbol_id_to_geometry_conversion_type("GFGPGLF--------", conversion_type);
  EXPECT_EQ(geometry_type, "Point");
  EXPECT_EQ(conversion_type, "GCT_Point");
  // One line for each of the three lookups above: JSON ids, geometry type and conversion type.
  EXPECT_EQ(log.count(Android_log_priority::warn, "Could not select a correct rule engine."), 3);
  // Database lookups still work.
  std::string json;
  // A JSON id is the key of a row, so no engine is needed to derive it.
  dictionary->json_id_to_json("SFGPUCI---", json);
  EXPECT_EQ(json, Military_test::point_symbol_json("SFGPUCI---"));
}

TEST_F(Symbol_dictionary_test, identifiers_of_the_wrong_length) {
  const auto dictionary = dictionary_test_standard_();
  // Lengths 0, 14 and 16: nothing at all, and one character to either side of the required 15.
  for (const std::string symbol_id : {"", "SFGPUCI-------", "SFGPUCI---------"}) {
    Android_log_capture log;
    std::vector<std::string> ids;
    dictionary->symbol_id_to_json_ids(symbol_id, ids);
    EXPECT_EQ(ids, std::vector<std::string>{"SUGPU-----"});
    std::string geometry_type, conversion_type;
    dictionary->symbol_id_to_geometry_type(symbol_id, geometry_type);
    dictionary->symbol_id_to_geometry_conversion_type(symbol_id, conversion_type);
    EXPECT_EQ(geometry_type, "Point");
    EXPECT_EQ(conversion_type, "GCT_Point");
    const auto lines = log.lines();
    // Stops the test here if the count is wrong, since the lines are indexed next. Their order is
    // that of the three calls.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].priority, Android_log_priority::info);
    EXPECT_EQ(lines[0].text, "Warning: " + symbol_id + " : SIDC does not contain 15 characters");
    EXPECT_EQ(lines[1].text, "Warning: " + symbol_id + "  : SIDC does not contain 15 characters. Treating as Point");
    EXPECT_EQ(lines[2].text, "Warning: " + symbol_id +
                                 " : SIDC does not contain 15 characters. Treating GeometryConversionType as GCT_Point");
    for (const auto& line : lines) EXPECT_EQ(line.tag, "Lumbrane");
  }
}

TEST_F(Symbol_dictionary_test, json_texts_names_and_attributes) {
  const auto dictionary = dictionary_test_standard_();
  std::vector<std::string> jsons;
  // One identifier gives several texts, base symbol first. The base id is the first ten characters
  // with the fourth, C, turned into P; the parts SC, HQ_H and SE- follow.
  dictionary->symbol_id_to_json("SHGCUCI---AE---", jsons);
  EXPECT_EQ(jsons, (std::vector<std::string>{Military_test::point_symbol_json("SHGPUCI---"),
                                             Military_test::point_symbol_json("SC"),
                                             Military_test::point_symbol_json("HQ_H"),
                                             Military_test::point_symbol_json("SE-")}));
  // An id without a row gives an empty text in its place.
  dictionary->symbol_id_to_json("SFGPUCI---NL---", jsons);
  // The vector still held four texts, so finding just two shows that the call replaces the old
  // content.
  EXPECT_EQ(jsons, (std::vector<std::string>{Military_test::point_symbol_json("SFGPUCI---"), ""}));

  // Four lookups below find no engine for a name taken as an identifier.
  Android_log_capture log;
  std::string name = "stale";
  EXPECT_TRUE(dictionary->symbol_id_to_name("SHGPUCI--------", name));
  EXPECT_EQ(name, "Infantry Hostile");
  EXPECT_FALSE(dictionary->symbol_id_to_name("XXGPUCI--------", name));
  // A failed lookup empties the output, so the name found before it does not linger.
  EXPECT_EQ(name, "");
  std::string symbol_id;
  EXPECT_TRUE(dictionary->symbol_name_to_id("Armour", symbol_id));
  EXPECT_EQ(symbol_id, "SFGPUCA--------");
  EXPECT_FALSE(dictionary->symbol_name_to_id("Nobody", symbol_id));

  std::string value;
  EXPECT_TRUE(dictionary->get_symbol_attribute("Armour", Field::category, value));
  EXPECT_EQ(value, "Land Unit");
  // Emptied by hand before the next call, so the test does not settle whether a successful call
  // replaces the text or adds to it.
  value.clear();
  EXPECT_TRUE(dictionary->get_symbol_attribute("WA-DPFC--------", Field::geometry_conversion_type, value));
  EXPECT_EQ(value, "GCT_Polyline");
  value.clear();
  EXPECT_FALSE(dictionary->get_symbol_attribute("Nobody", Field::category, value));
  // 7 is one past the last named field. The call is refused although the symbol exists.
  EXPECT_FALSE(dictionary->get_symbol_attribute("Armour", static_cast<Field>(7), value));
  std::vector<std::string> values;
  // The values come back in the order in which the fields are asked for.
  EXPECT_TRUE(dictionary->get_symbol_attributes("SFAPMF---------", {Field::name, Field::category, Field::tags}, values));
  EXPECT_EQ(values, (std::vector<std::string>{"Fixed Wing", "Air", "Air; Fixed wing"}));
  values.clear();
  // An empty list of fields counts as failure, even for a known symbol.
  EXPECT_FALSE(dictionary->get_symbol_attributes("Armour", {}, values));
  // These are the attribute calls given a name: three for Armour and one for Nobody.
  EXPECT_EQ(log.count(Android_log_priority::warn, "Could not select a correct rule engine."), 4);
  EXPECT_EQ(log.lines().size(), 4u);
  std::vector<std::vector<std::string>> table;
  EXPECT_TRUE(dictionary->get_symbol_table(table));
  EXPECT_EQ(table.size(), Military_test::standard_dictionary().symbols.size());
}

TEST_F(Symbol_dictionary_test, database_fields_as_text) {
  const char* texts[] = {"Name", "SymbolID", "StyleFile", "Category", "GeometryType", "Tags", "GeometryConversionType",
                         ""};
  // The index is cast to the field, so this also pins the numeric order of the enum. 7 has no
  // field and writes nothing.
  for (int i = 0; i <= 7; ++i) {
    std::ostringstream out;
    Symbol_dictionary::database_field_enum_to_string(static_cast<Field>(i), out);
    EXPECT_EQ(out.str(), texts[i]);
  }
}

TEST_F(Symbol_dictionary_test, labels) {
  const auto dictionary = dictionary_test_standard_();
  std::string json;
  std::vector<std::string> label_ids{"stale"};
  dictionary->json_id_to_json_and_label_ids("SUGPU-----", json, label_ids);
  EXPECT_EQ(label_ids, (std::vector<std::string>{"1", "2"}));
  // label_ids still holds two ids from the call before, so an empty result shows that it was
  // cleared.
  dictionary->json_id_to_json_and_label_ids("SFGPUCA---", json, label_ids);
  EXPECT_EQ(json, Military_test::point_symbol_json("SFGPUCA---"));
  EXPECT_TRUE(label_ids.empty());  // "-1"
  // A JSON id without a row takes the unknown symbol's.
  dictionary->json_id_to_json_and_label_ids("NOSUCHID--", json, label_ids);
  EXPECT_EQ(json, Military_test::point_symbol_json("SUGPU-----"));
  EXPECT_EQ(label_ids, (std::vector<std::string>{"1", "2"}));

  // An empty text fails and leaves the output alone, while "-1" succeeds and clears it. An empty
  // part in the middle is kept as an empty id, as in "1;;3", but a closing separator adds none, as
  // in "1;2;".
  const struct {
    const char* text;
    bool result;
    std::vector<std::string> ids;
  } cases[] = {{"", false, {"kept"}}, {"-1", true, {}}, {"4", true, {"4"}}, {"1;;3", true, {"1", "", "3"}},
               {"1;2;", true, {"1", "2"}}};
  for (const auto& c : cases) {
    std::vector<std::string> ids{"kept"};
    EXPECT_EQ(dictionary->label_string_to_label_ids(c.text, ids), c.result);
    EXPECT_EQ(ids, c.ids) << c.text;
  }
  std::vector<std::string> tuple;
  EXPECT_TRUE(dictionary->label_id_to_tuple("2", tuple));
  EXPECT_EQ(tuple[1], "[higherFormation]");
  // An unknown label id also empties the tuple filled just before.
  EXPECT_FALSE(dictionary->label_id_to_tuple("7", tuple));
  EXPECT_TRUE(tuple.empty());
}

// Without the unknown symbol's row the fallback is an empty text, no labels.
TEST_F(Symbol_dictionary_test, file_without_the_unknown_symbol) {
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  // The unknown symbol is taken to be the first row; the check below stops the test if the
  // generator's order changes.
  content.symbols.erase(content.symbols.begin());
  ASSERT_EQ(content.symbols.front().id, "SFGPUCI---");
  const auto dictionary =
      Symbol_dictionary::get_instance(Military_test::write_temporary_dictionary("mil2525c.dat", content));
  std::string json = "stale";
  std::vector<std::string> label_ids{"stale"};
  dictionary->json_id_to_json_and_label_ids("NOSUCHID--", json, label_ids);
  EXPECT_EQ(json, "");
  EXPECT_TRUE(label_ids.empty());
  std::vector<std::string> jsons;
  Android_log_capture log;
  dictionary->symbol_id_to_json("XFGPUCI--------", jsons);
  // No JSON id can be derived from an identifier starting with X, yet the result holds one empty
  // text, not none.
  EXPECT_EQ(jsons, std::vector<std::string>{""});
  EXPECT_EQ(log.count(Android_log_priority::warn, "Warning: get_json_ids empty for XFGPUCI--------"), 1);
}

TEST_F(Symbol_dictionary_test, own_and_new_searches) {
  const auto dictionary = dictionary_test_standard_();
  // This goes to the dictionary's own search, which lives on in the shared object until
  // clear_search.
  dictionary->add_filter("Category", "Weather");
  std::vector<std::string> names;
  // With an empty search text the filter alone selects the names.
  dictionary->search("", names);
  EXPECT_EQ(names, (std::vector<std::string>{"Thunderstorm", "Cold Front", "Icing Area"}));
  EXPECT_EQ(dictionary->applied_filters().size(), 1u);
  // The caller owns the new search. It starts without filters while the dictionary's own still has
  // one.
  std::unique_ptr<Kaldo_pelltide::Cim_rule_engine::Dictionary_search_helper> search(dictionary->create_search());
  EXPECT_TRUE(search->applied_filters().empty());
  // Needed for the other tests too, as they use the same dictionary.
  dictionary->clear_search();
  EXPECT_TRUE(dictionary->applied_filters().empty());
  EXPECT_EQ(dictionary->all_available_keywords(), (std::vector<std::string>{"Ground", "Infantry", "Weather"}));
}

}  // namespace
