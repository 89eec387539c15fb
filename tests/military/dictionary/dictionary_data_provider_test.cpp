/*
 * Writes small dictionary files and reads them back through a data provider, pinning what a caller
 * gets on a hit, on a miss and on a refused file. A provider needs its file from
 * set_database_source before a lookup can find anything; the standard comes from the text of the
 * path, the version from the file. Column names end up in the SQL text while values are bound, so
 * the two are tested apart. Tests that only read share one fixture file, and tests that need
 * another layout alter a copy of the standard content and write their own.
 */
#include "military/dictionary/dictionary_data_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Dictionary_data_provider;
using Kaldo_pelltide::Platform::Android_log_capture;
using Kaldo_pelltide::Platform::Android_log_priority;
namespace Military_test = Kaldo_pelltide::Military_test;
class Dictionary_data_provider_test : public Military_test::Log_checked_test {};

// The static is set on the first call, so the standard fixture is written once per process. Tests
// that use this path share the file and must not change it.
std::string provider_test_file_() {
  static const std::string path =
      Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary());
  return path;
}

TEST_F(Dictionary_data_provider_test, standard_from_the_file_name) {
  const Military_test::Dictionary_content content = Military_test::standard_dictionary();
  // The match is case-sensitive: MIL2525C.DAT opens and gives its version like the others, yet its
  // standard stays empty.
  const struct {
    const char* file_name;
    const char* standard;
  } cases[] = {{"mil2525c.dat", "2525C"}, {"app6b.dat", "APP6B"}, {"MIL2525C.DAT", ""},
               {"App6b.dat", ""},         {"symbols.dat", ""}};
  for (const auto& c : cases) {
    Dictionary_data_provider provider;
    // Every call writes into a folder of its own, so the file can carry exactly the name under
    // test.
    EXPECT_TRUE(provider.set_database_source(Military_test::write_temporary_dictionary(c.file_name, content)));
    EXPECT_EQ(provider.standard_name(), c.standard) << c.file_name;
    EXPECT_EQ(provider.version(), "10.2.1");
  }
  // Both names in one path: the second wins; a later path without either
  // keeps the standard.
  Dictionary_data_provider provider;
  // Started after the files above were opened, so it sees only the two failing calls below.
  Android_log_capture log;
  // Nothing can be opened at this path, but the standard is taken from the path all the same, so
  // it changes even when the call fails.
  provider.set_database_source("/nonexistent/mil2525c.dat/app6b.dat");
  EXPECT_EQ(provider.standard_name(), "APP6B");
  EXPECT_FALSE(provider.set_database_source("/nonexistent/other.dat"));
  EXPECT_EQ(provider.standard_name(), "APP6B");
  // Ten zeros stand in for the version when none could be read, here because no file is open.
  EXPECT_EQ(provider.version(), "0000000000");
  EXPECT_EQ(log.count(Android_log_priority::error, "Could not find or open Sqlite database /nonexistent/other.dat"), 1);
}

TEST_F(Dictionary_data_provider_test, version_missing_or_not_a_database) {
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  // Leaves DatabaseVersion without a row while the symbol rows stay as they were.
  content.versions.clear();
  const std::string empty_version = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  // The dictionary written here is never opened. It provides a fresh folder, and the added .txt
  // names a new file beside it, which is then filled with plain text.
  const std::string not_sqlite = Military_test::write_temporary_dictionary("app6b.dat", content) + ".txt";
  FILE* file = std::fopen(not_sqlite.c_str(), "w");
  std::fputs("plain text, not a database", file);
  std::fclose(file);
  {
    Android_log_capture log;
    Dictionary_data_provider provider;
    // A missing version row is logged as an error but does not refuse the file, so the lookup at
    // the end of this block still finds its row.
    EXPECT_TRUE(provider.set_database_source(empty_version));
    EXPECT_EQ(provider.version(), "0000000000");
    EXPECT_EQ(log.count(Android_log_priority::error, "Database is possibly corrupt. Could not determine version string"), 1);
    EXPECT_EQ(provider.get_json_field("SUGPU-----", "Name"), "Unknown Ground");
  }
  // A file that is no database is refused and closed: lookups find nothing.
  Android_log_capture log;
  Dictionary_data_provider provider;
  EXPECT_FALSE(provider.set_database_source(not_sqlite));
  EXPECT_EQ(provider.version(), "0000000000");
  EXPECT_EQ(log.count(Android_log_priority::error, "is damaged or not a symbol dictionary: file is not a database"), 1);
  // One line in all: asking the refused provider for its version logged nothing further.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(provider.get_json_field("SUGPU-----", "Name"), "");
}

TEST_F(Dictionary_data_provider_test, lookups_by_json_id_symbol_id_and_name) {
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(provider_test_file_()));
  // The json lookups take the ten-character ID, the symbol lookups further down the
  // fifteen-character SymbolId of the same row.
  EXPECT_EQ(provider.get_json_field("SFGPUCI---", "Name"), "Infantry");
  EXPECT_EQ(provider.get_json_field("SFGPUCI---", "name"), "Infantry");  // column names ignore case
  EXPECT_EQ(provider.get_json_field("SFGPUCI---", ""), "");
  EXPECT_EQ(provider.get_json_field("NOSUCHID--", "Name"), "");
  EXPECT_EQ(provider.get_symbol_field("SFGPUCI--------", "Category"), "Land Unit");
  EXPECT_EQ(provider.get_symbol_field("SFGPUCI--------", "SymbolID"), "SFGPUCI--------");
  EXPECT_EQ(provider.get_json_field_2("SFGPUCI---", "Json", "LabelRules").size(), 2u);
  // With two empty column names the result is an empty list, not a list of two empty texts.
  EXPECT_TRUE(provider.get_json_field_2("SFGPUCI---", "", "").empty());
  EXPECT_TRUE(provider.get_json_field_2("NOSUCHID--", "Json", "LabelRules").empty());

  // A preset value tells "not found" from "found but empty": a miss leaves the caller's text as it
  // was, so callers have to initialise it.
  std::string value = "kept";
  provider.get_symbol_attribute("Nobody", "Category", value);
  EXPECT_EQ(value, "kept");
  provider.get_symbol_attribute("Armour", "Tags", value);
  EXPECT_EQ(value, "Armour; Ground");
  std::vector<std::string> values{"kept"};
  provider.get_symbol_attributes("Nobody", "Name,Category", values);
  EXPECT_EQ(values, std::vector<std::string>{"kept"});
  // The columns are given as one comma-separated text and the values come back in that order,
  // replacing what the list held before.
  provider.get_symbol_attributes("Armour", "Name,Category,Tags", values);
  EXPECT_EQ(values, (std::vector<std::string>{"Armour", "Land Unit", "Armour; Ground"}));

  std::vector<std::vector<std::string>> table;
  provider.get_symbol_table(table);
  ASSERT_EQ(table.size(), Military_test::standard_dictionary().symbols.size());
  // A table row holds Name, SymbolId, GeometryType, Category, StyleFile and Tags. GeometryType is
  // the stored letter P, not the word Point.
  EXPECT_EQ(table[1], (std::vector<std::string>{"Infantry", "SFGPUCI--------", "P", "Land Unit", "Units",
                                                "Infantry; Ground"}));
  std::vector<std::string> fields;
  EXPECT_TRUE(provider.get_symbol_fields(fields));
  // Ten is the number of standard SymbolInfo columns, so a fixture with extra columns would give
  // more.
  EXPECT_EQ(fields.size(), 10u);
}

TEST_F(Dictionary_data_provider_test, label_tuples_only_for_unique_ids) {
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(provider_test_file_()));
  // The tuple is the label's symbol, expression and placement, without the ID it was looked up by.
  EXPECT_EQ(provider.get_label_tuple("1"),
            (std::vector<std::string>{"{\"type\":\"CIMTextSymbol\"}", "[uniqueDesignation]", "Right"}));
  // An ID that is not unique counts as not found; neither row is picked.
  EXPECT_TRUE(provider.get_label_tuple("7").empty());  // two rows
  EXPECT_TRUE(provider.get_label_tuple("9").empty());
}

// Column names pasted into SQL are the file's own SymbolInfo columns, quoted;
// anything else finds nothing and never runs as SQL.
TEST_F(Dictionary_data_provider_test, hostile_column_names_find_nothing) {
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(provider_test_file_()));
  // Includes texts that are valid SQL in other places: a comma list, a quoted name and the star
  // are refused too, because the whole text has to be the name of one column.
  const char* hostile[] = {"Name FROM SymbolInfo --", "Name,Json", "'Name'", "\"Name\"", "SELECT Name from Keywords",
                           "Nme", "Name;DROP TABLE SymbolInfo", "*"};
  for (const char* field : hostile) {
    EXPECT_EQ(provider.get_json_field("SFGPUCI---", field), "") << field;
    std::string value;
    provider.get_symbol_attribute("Infantry", field, value);
    EXPECT_EQ(value, "") << field;
    // Filled beforehand to show that a refused column empties the list, unlike a missed row in
    // get_symbol_attributes, which leaves it alone.
    std::vector<std::string> values{"x"};
    provider.get_unique_attribute_list(field, values);
    EXPECT_TRUE(values.empty()) << field;
  }
  std::vector<std::string> values;
  // One unknown name spoils the whole list: Name alone would give Infantry, but no partial result
  // is returned.
  provider.get_symbol_attributes("Infantry", "Name,Nme", values);
  EXPECT_TRUE(values.empty());
  provider.get_symbol_attributes("Infantry", "", values);
  EXPECT_TRUE(values.empty());
  // SymbolInfo still answers after the DROP TABLE text above was passed in as a column name.
  EXPECT_EQ(provider.get_json_field("SFGPUCI---", "Name"), "Infantry");
}

// A statement longer than any fixed buffer still runs whole.
TEST_F(Dictionary_data_provider_test, long_column_names_are_not_cut) {
  // At 600 characters, the name alone makes the statement longer than a typical small text buffer
  // would hold.
  const std::string long_column(600, 'C');
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  content.extra_symbol_columns = {{long_column, "filled"}};
  const std::string path = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(path));
  EXPECT_EQ(provider.get_json_field("SFGPUCI---", long_column), "filled");
  std::string value;
  provider.get_symbol_attribute("Infantry", long_column, value);
  EXPECT_EQ(value, "filled");
  // Naming the column twice puts it into one statement twice, about 1200 characters of names, and
  // both values still arrive.
  EXPECT_EQ(provider.get_json_field_2("SFGPUCI---", long_column, long_column),
            (std::vector<std::string>{"filled", "filled"}));
}

TEST_F(Dictionary_data_provider_test, unique_values_of_a_column_or_of_a_query) {
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(provider_test_file_()));
  std::vector<std::string> values{"old"};
  provider.get_unique_attribute_list("StyleFile", values);
  // Each value appears once and in alphabetical order, however many symbols carry it; the old
  // entry is gone.
  EXPECT_EQ(values, (std::vector<std::string>{"Air", "Emergency", "Graphics", "Meteo", "Modifiers", "Signals",
                                              "Stability", "Units"}));
  provider.get_unique_query_list("SELECT Name from Keywords", {}, values);
  EXPECT_EQ(values, (std::vector<std::string>{"Ground", "Infantry", "Weather"}));
  // Values are bound in list order, Weather to the first mark and %Front% to the second. A percent
  // sign inside a bound value still acts as a wildcard, since LIKE interprets it.
  provider.get_unique_query_list("SELECT Name FROM SymbolInfo WHERE Category = ? AND Tags LIKE ?", {"Weather", "%Front%"},
                                 values);
  EXPECT_EQ(values, std::vector<std::string>{"Cold Front"});
  EXPECT_EQ(provider.get_scalar_value("SELECT ID FROM SymbolInfo WHERE Name = ?", {"Armour"}), "SFGPUCA---");
  // The quote and the comment dashes are compared as a plain name. No symbol has that name, so the
  // scalar is empty.
  EXPECT_EQ(provider.get_scalar_value("SELECT ID FROM SymbolInfo WHERE Name = ?", {"'; --"}), "");
}

// Called as declared: the where clause is appended to the select as it
// stands, its values bound in order, never spliced into the text; a clause
// that fails, or values that do not fit it, leave no names.
static_assert(std::is_same<decltype(&Dictionary_data_provider::get_symbol_names),
                           void (Dictionary_data_provider::*)(std::string, const std::vector<std::string>&,
                                                              std::vector<std::string>&)>::value,
              "get_symbol_names(where_clause, values, names)");
TEST_F(Dictionary_data_provider_test, symbol_names_of_a_where_clause_with_bound_values) {
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(provider_test_file_()));
  // In the third case the whole text, quotes and OR included, is compared with Category, so no row
  // matches. With a value missing, the comparison is with NULL, which is true for no row.
  const struct {
    std::string where_clause;
    std::vector<std::string> values;
    std::vector<std::string> names;
  } cases[] = {
      {"WHERE Category = ? AND length(ID) = 10", {"Air"}, {"Fixed Wing"}},
      {"WHERE Category = ? AND Tags LIKE ?", {"Weather", "%Front%"}, {"Cold Front"}},
      {"WHERE Category = ?", {"Air' OR '1'='1"}, {}},
      {"WHERE Category = ?", {}, {}},                 // an unbound parameter is NULL
      {"WHERE Category = ?", {"Air", "Air"}, {}},     // more values than parameters
      {"WHERE Nme = ?", {"Air"}, {}},                 // does not prepare
  };
  for (const auto& c : cases) {
    // The stale entry has to vanish in the failing cases as well, so a caller never mistakes old
    // names for a result.
    std::vector<std::string> names{"stale"};
    provider.get_symbol_names(c.where_clause, c.values, names);
    EXPECT_EQ(names, c.names) << c.where_clause;
  }
  std::vector<std::string> names{"stale"};
  // An empty clause selects every row, modifiers included, and the first row of the file comes
  // first.
  provider.get_symbol_names("", {}, names);
  EXPECT_EQ(names.size(), Military_test::standard_dictionary().symbols.size());
  EXPECT_EQ(names.front(), "Unknown Ground");
}

// The exception tables keep the first value of a key, across files too.
TEST_F(Dictionary_data_provider_test, geometry_exceptions_first_value_wins) {
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  // Replaces the standard exceptions with keys of this test's own. The tables are static and keep
  // the first value, so a key loaded earlier in the process would hide the values given here.
  content.exceptions = {{"XPRVDR1-", "GCT_Horns", "L"}, {"XPRVDR2-", "GCT_T", "A"}};
  Dictionary_data_provider first;
  ASSERT_TRUE(first.set_database_source(Military_test::write_temporary_dictionary("mil2525c.dat", content)));
  // XPRVDR1- comes again with another kind and must lose, while XPRVDR3- is new and must be added.
  content.exceptions = {{"XPRVDR1-", "GCT_Hook", "L"}, {"XPRVDR3-", "GCT_Circle", "L"}};
  Dictionary_data_provider second;
  ASSERT_TRUE(second.set_database_source(Military_test::write_temporary_dictionary("app6b.dat", content)));
  second.read_geometry_exceptions("Appendix C");  // does nothing
  std::string kind;
  ASSERT_TRUE(Dictionary_data_provider::s_appendix_b_line_exceptions.find("XPRVDR1-", kind));
  EXPECT_EQ(kind, "GCT_Horns");
  ASSERT_TRUE(Dictionary_data_provider::s_appendix_b_line_exceptions.find("XPRVDR3-", kind));
  EXPECT_EQ(kind, "GCT_Circle");
  ASSERT_TRUE(Dictionary_data_provider::s_appendix_b_area_exceptions.find("XPRVDR2-", kind));
  EXPECT_EQ(kind, "GCT_T");
  // The geometry type of the row picks the table: L went to the line exceptions, so the area
  // exceptions do not know this key.
  EXPECT_FALSE(Dictionary_data_provider::s_appendix_b_area_exceptions.find("XPRVDR1-", kind));
}

}  // namespace
