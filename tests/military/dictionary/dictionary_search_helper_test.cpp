/*
 * Checks symbol search as the caller sees it: filters, keywords and search text are collected in a
 * helper, which queries the provider it points to and hands out names whole or page by page.
 * Search results are compared with plain SQL run directly through sqlite3 on the same file, so the
 * expected names do not depend on the code under test. Further tests cover paging limits, rejected
 * filters, refreshing after a change, and the ranking and splitting of keywords. The provider must
 * have its file before a helper searches, and it must outlive the helper.
 */
#include "military/dictionary/dictionary_search_helper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Dictionary_data_provider;
using Kaldo_pelltide::Cim_rule_engine::Dictionary_search_helper;
namespace Military_test = Kaldo_pelltide::Military_test;
class Dictionary_search_keywords : public Military_test::Log_checked_test {};

std::string search_test_file_() {
  static const std::string path = [] {
    Military_test::Dictionary_content content = Military_test::standard_dictionary();
    // The 25 rows give the paging test a known number of results. Padding to two digits keeps each
    // ID at ten characters, the length that the compared SQL asks for, and makes the names sort as
    // numbers do.
    for (int i = 0; i < 25; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      content.symbols.push_back(Military_test::Symbol_row{"SFGPPAGE" + n, "Page " + n, "SFGPPAGE" + n + "-----", "P",
                                                          "GCT_Point", "Paging", "Units", "Page", "{}", "-1"});
    }
    // The only row here written to hold both a quote and a percent sign, in Name as well as in
    // Tags, so wrong escaping shows up as a missing or an extra name.
    content.symbols.push_back(Military_test::Symbol_row{"SFGPQUOTE-", "O'Brien 100%", "x", "P", "GCT_Point", "Air",
                                                        "Air", "it's; 100%", "{}", "-1"});
    return Military_test::write_temporary_dictionary("mil2525c.dat", content);
  }();
  return path;
}

// Returns the first column of each row, in the order SQLite delivers them. A text that does not
// compile gives an empty list.
std::vector<std::string> search_test_plain_sql_(const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(search_test_file_().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> names;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    // The selected column must not be NULL in any row, as its text goes straight into a string.
    while (sqlite3_step(statement) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  // The statement has to be finalized first, since sqlite3_close refuses to close a connection
  // that still has one. Finalizing a null statement does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return names;
}

class Dictionary_search_helper_test : public Military_test::Log_checked_test {
 protected:
  void SetUp() override {
    Log_checked_test::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test searches
    // without a file.
    ASSERT_TRUE(provider_.set_database_source(search_test_file_()));
  }
  // Each test gets a new fixture and so a new provider. The helpers are locals of the test body
  // and are gone before it is destroyed.
  Dictionary_data_provider provider_;
};

// Filters, keywords and search text select what the same condition written
// in plain SQL selects.
TEST_F(Dictionary_search_helper_test, search_matches_plain_sql) {
  // Values for the same filter are alternatives and become an IN list; different filters, the
  // keywords and the text must all hold. The words Point, Line and Area stand for the stored
  // letters P, L and A, and the keyword front also matches Front, as LIKE ignores ASCII case.
  const struct {
    std::vector<std::pair<std::string, std::string>> filters;
    std::vector<std::string> keywords;
    std::string text;
    std::string where;
  } cases[] = {
      {{}, {}, "", ""},
      {{}, {}, "Inf", " AND Name LIKE '%Inf%'"},
      {{{"Category", "Land Unit"}, {"Category", "Weather"}, {"GeometryType", "Line"}}, {"front"}, "",
       " AND Category IN ('Land Unit', 'Weather') AND GeometryType = 'L' AND Tags LIKE '%front%'"},
      {{{"GeometryType", "Point"}, {"GeometryType", "Area"}, {"StyleFile", "Graphics"}}, {}, "",
       " AND GeometryType IN ('P', 'A') AND StyleFile = 'Graphics'"},
      {{}, {"Ground", "Infantry"}, "", " AND Tags LIKE '%Ground%' AND Tags LIKE '%Infantry%'"},
      // Quotes and wildcards are text.
      {{}, {}, "O'Brien", " AND Name = 'O''Brien 100%'"},
      {{}, {"100%"}, "", " AND Name = 'O''Brien 100%'"},
      {{}, {}, "%", " AND Name = 'O''Brien 100%'"},
      {{}, {}, "_", " AND 0"},
      {{}, {"it's"}, "Brien", " AND Name = 'O''Brien 100%'"},
  };
  for (const auto& c : cases) {
    // A new helper for each case, so no filter or keyword carries over.
    Dictionary_search_helper search(&provider_);
    for (const auto& filter : c.filters) search.add_filter(filter.first, filter.second);
    for (const auto& keyword : c.keywords) search.add_keyword(keyword);
    std::vector<std::string> names{"stale"};
    search.search(c.text, names);
    // The lists are compared in order, so search has to return the names in the row order of the
    // plain query.
    EXPECT_EQ(names, search_test_plain_sql_("SELECT Name FROM SymbolInfo WHERE length(ID) = 10" + c.where))
        << c.where;
    // Two empty lists would compare equal and prove nothing, so each case must find something. The
    // exception is the underscore: as a wildcard it would match every name, as text it matches
    // none.
    EXPECT_FALSE(names.empty() && c.where != " AND 0") << c.where;
  }
}

TEST_F(Dictionary_search_helper_test, pages_of_results) {
  Dictionary_search_helper search(&provider_);
  search.add_filter("Category", "Paging");
  // The result is true when the page could be filled. From 25 rows, start 20 with count 10 gives 5
  // names and false, while count 5 gives 5 names and true. A count of zero or less asks for
  // nothing and counts as filled; the largest int just returns all 25.
  const struct {
    int start, count;
    bool result;
    std::size_t size;
  } cases[] = {{20, 10, false, 5}, {20, 5, true, 5}, {25, 1, false, 0}, {0, 0, true, 0},
               {24, 1, true, 1},   {0, 25, true, 25}, {3, -1, true, 0}, {0, 2147483647, false, 25}};
  for (const auto& c : cases) {
    std::vector<std::string> page{"stale"};
    EXPECT_EQ(search.search("Page", c.start, c.count, page), c.result) << c.start << " " << c.count;
    EXPECT_EQ(page.size(), c.size) << c.start << " " << c.count;
  }
  std::vector<std::string> page;
  // Positions start at 0 with Page 00, so position 20 is Page 20.
  ASSERT_TRUE(search.search("Page", 20, 1, page));
  EXPECT_EQ(page, std::vector<std::string>{"Page 20"});
  // A negative start throws, whereas a negative count only gives an empty page.
  EXPECT_THROW(search.search("Page", -1, 3, page), std::out_of_range);
  // Another text on the same helper must run a new search and not cut a page from the earlier
  // names.
  EXPECT_FALSE(search.search("no such name", 0, 3, page));
  EXPECT_TRUE(page.empty());
}

TEST_F(Dictionary_search_helper_test, filters_are_checked_and_removed) {
  Dictionary_search_helper search(&provider_);
  EXPECT_EQ(search.available_filters(), (std::vector<std::string>{"StyleFile", "Category", "GeometryType"}));
  std::vector<std::string> values;
  // The values are offered as words, in a fixed order, and these same words are what add_filter
  // accepts.
  search.valid_values_for_filter("GeometryType", values);
  EXPECT_EQ(values, (std::vector<std::string>{"Point", "Line", "Area"}));
  search.valid_values_for_filter("MyCategoryFilter", values);  // by containment
  EXPECT_EQ(values.front(), "Air");
  // Tags is a column of the file but not a filter, so the list is emptied.
  search.valid_values_for_filter("Tags", values);
  EXPECT_TRUE(values.empty());

  // None of these five is taken: an unknown geometry, a known one in the wrong case, a column that
  // is no filter, a category no symbol has, and an empty value.
  search.add_filter("GeometryType", "Volume");
  search.add_filter("GeometryType", "point");
  search.add_filter("Tags", "Page");
  search.add_filter("Category", "No such category");
  search.add_filter("Category", "");
  EXPECT_TRUE(search.applied_filters().empty());
  search.add_filter("Category", "Air");
  search.add_filter("Category", "Weather");
  // A repeated value is stored a second time, and the removal below takes out both copies of Air
  // at once.
  search.add_filter("Category", "Air");
  EXPECT_EQ(search.applied_filters().at("Category"), (std::vector<std::string>{"Air", "Weather", "Air"}));
  search.remove_filter("Category", "Air");
  EXPECT_EQ(search.applied_filters().at("Category"), std::vector<std::string>{"Weather"});
  // Removing the last value drops the filter's entry too, so the map never shows a filter with an
  // empty list.
  search.remove_filter("Category", "Weather");
  EXPECT_TRUE(search.applied_filters().empty());
  search.add_filter("StyleFile", "Meteo");
  search.add_filter("StyleFile", "Air");
  // An empty value removes all values of the filter.
  search.remove_filter("StyleFile", "");
  EXPECT_TRUE(search.applied_filters().empty());
  search.add_keyword("Ground");
  search.add_keyword("");
  EXPECT_EQ(search.applied_keywords().size(), 1u);
  search.clear();
  EXPECT_TRUE(search.applied_keywords().empty());
}

// A change of filters or keywords is seen by the next page and keyword list.
TEST_F(Dictionary_search_helper_test, refresh_after_changes) {
  Dictionary_search_helper search(&provider_);
  std::vector<std::string> page;
  // With fewer than 100 symbols the page is not full and search returns false, so a page that
  // holds anything is accepted as well.
  ASSERT_TRUE(search.search("", 0, 100, page) || !page.empty());
  const std::size_t all = page.size();
  search.add_filter("GeometryType", "Volume");  // changes nothing, refreshes
  search.add_keyword("Weather");
  // Text and range equal the first search, so names kept from that search would show up here if
  // the change went unnoticed.
  search.search("", 0, 100, page);
  EXPECT_EQ(page, (std::vector<std::string>{"Thunderstorm", "Cold Front", "Icing Area"}));
  // The keywords come from the tags of the current results. Weather is in all three and leads; the
  // rest follow alphabetically.
  EXPECT_EQ(search.available_keywords(0, 10), (std::vector<std::string>{"Weather", "Front", "Icing", "Storm"}));
  search.remove_keyword("Weather");
  search.search("", 0, 100, page);
  EXPECT_EQ(page.size(), all);
}

TEST_F(Dictionary_search_keywords, ranking_of_tags) {
  Military_test::Dictionary_content content;
  content.symbols = {{"SFGPUAAAAA", "One", "x", "P", "GCT_Point", "C", "S", "A; B", "{}", "-1"},
                     {"SFGPUBBBBB", "Two", "x", "P", "GCT_Point", "C", "S", "B;  C ", "{}", "-1"},
                     {"SFGPUCCCCC", "Three", "x", "P", "GCT_Point", "C", "S", "A; B", "{}", "-1"}};
  content.keywords = {"Zulu", "Alpha"};
  // A file without a version row makes the provider log an error when it is opened.
  content.versions = {"1"};
  const std::string path = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  Dictionary_data_provider provider;
  ASSERT_TRUE(provider.set_database_source(path));
  Dictionary_search_helper search(&provider);
  // Identical Tags texts count once; trailing blanks stay.
  EXPECT_EQ(search.available_keywords(0, 10), (std::vector<std::string>{"B", "A", "C "}));
  EXPECT_EQ(search.available_keywords(1, 1), std::vector<std::string>{"A"});
  EXPECT_TRUE(search.available_keywords(3, 1).empty());
  EXPECT_TRUE(search.available_keywords(0, 0).empty());
  EXPECT_THROW(search.available_keywords(-1, 2), std::out_of_range);
  // This list is the sorted Keywords table, not the tags: neither word appears in a symbol.
  EXPECT_EQ(search.all_available_keywords(), (std::vector<std::string>{"Alpha", "Zulu"}));
  // Read once: a keyword added to the file later is not seen.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "INSERT INTO Keywords VALUES ('Beta')", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(search.all_available_keywords(), (std::vector<std::string>{"Alpha", "Zulu"}));
}

TEST_F(Dictionary_search_keywords, ranking_and_splitting) {
  using Words = std::vector<std::string>;
  // More frequent words come first and ties follow byte order, so X precedes x. With b three
  // times, a twice and c once the result is b, a, c. Empty words are dropped, except that a list
  // of one word comes back as it is.
  const struct {
    Words words, ranked;
  } ranking[] = {{{}, {}},
                 {{""}, {""}},
                 {{"b"}, {"b"}},
                 {{"", ""}, {}},
                 {{"b", "a", "c", "b", "", "a", "b"}, {"b", "a", "c"}},
                 {{"x", "X"}, {"X", "x"}}};
  for (const auto& c : ranking) EXPECT_EQ(Dictionary_search_helper::quash_like_lucene(c.words), c.ranked);
  // Leading and inner separators produce empty pieces, but one at the end does not: "a;;b" gives
  // three pieces, "a;" only one.
  const struct {
    const char* text;
    Words pieces;
  } splitting[] = {{"", {}}, {"a", {"a"}}, {"a;", {"a"}}, {"a;;b", {"a", "", "b"}}, {";a", {"", "a"}},
                   {"1;2;3", {"1", "2", "3"}}};
  for (const auto& c : splitting) EXPECT_EQ(Dictionary_search_helper::split(c.text, ';'), c.pieces) << c.text;
  Words pieces{"kept"};
  // The form with a list appends to it and keeps what was there.
  EXPECT_EQ(Dictionary_search_helper::split("x;y", ';', pieces), (Words{"kept", "x", "y"}));
  EXPECT_TRUE(Dictionary_search_helper::contains(pieces, "x"));
  EXPECT_FALSE(Dictionary_search_helper::contains(std::set<std::string>{"X"}, "x"));
}

}  // namespace
