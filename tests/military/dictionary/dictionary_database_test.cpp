/*
 * Exercises the thin layer over a SQLite connection: opening and closing, running a query in its
 * scalar, column and table forms, and preparing, caching and binding statements. The tests share
 * one three-row file and each opens its own connection to it. They mainly pin what happens to the
 * caller's output when a cell is NULL, a row is missing or a call fails, as the three result forms
 * differ there. A true return means that the query ran, not that it found a value.
 */
#include "military/dictionary/dictionary_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Dictionary_database;
namespace Database = Kaldo_pelltide::Cim_rule_engine::Database;
namespace Military_test = Kaldo_pelltide::Military_test;
class Dictionary_database_test : public Military_test::Log_checked_test {};

// Three symbol rows whose Category is A, NULL and B, in that order.
std::string database_test_file_() {
  // Written on the first call and then shared. The content has no versions, keywords or labels, so
  // those tables exist without rows.
  static const std::string path = [] {
    Military_test::Dictionary_content content;
    // The first character of the category ends the ID, giving IDA and IDB. The NULL row gets the
    // first character of the null_cell text, and a later query rebuilds its ID in the same way.
    for (const char* category : {"A", Military_test::null_cell, "B"})
      content.symbols.push_back(Military_test::Symbol_row{std::string("ID") + category[0], "n", "s", "P", "GCT_Point",
                                                          category, "st", "t", "{}", "-1"});
    return Military_test::write_temporary_dictionary("database.dat", content);
  }();
  return path;
}

TEST_F(Dictionary_database_test, open_and_close) {
  Dictionary_database database;
  // Closing a database that was never opened counts as success and returns 0.
  EXPECT_EQ(database.close(), 0);
  EXPECT_FALSE(database.open("/nonexistent/folder/mil2525c.dat"));
  EXPECT_FALSE(database.is_open());
  ASSERT_TRUE(database.open(database_test_file_().c_str()));
  // A second open fails and keeps the first connection.
  EXPECT_FALSE(database.open(database_test_file_().c_str()));
  std::string count;
  EXPECT_TRUE(database.execute_scalar_query(count, "SELECT count(*) FROM SymbolInfo", 0));
  EXPECT_EQ(count, "3");
  EXPECT_EQ(database.close(), 0);
  // After a close the same object can be opened again.
  EXPECT_TRUE(database.open(database_test_file_().c_str()));
  EXPECT_EQ(database.close(), 0);
}

TEST_F(Dictionary_database_test, null_values_in_each_result_form) {
  Dictionary_database database(database_test_file_().c_str());
  std::vector<std::string> column;
  // A NULL cell repeats the text of the row before it in this form: the rows A, NULL, B arrive as
  // A, A, B.
  EXPECT_TRUE(database.execute_vector_query(column, "SELECT Category FROM SymbolInfo ORDER BY rowid", 0));
  EXPECT_EQ(column, (std::vector<std::string>{"A", "A", "B"}));
  std::vector<std::vector<std::string>> rows;
  // The table form gives an empty text for NULL instead, so each row stands on its own.
  EXPECT_TRUE(database.execute_query(rows, "SELECT Category FROM SymbolInfo ORDER BY rowid"));
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"A"}, {""}, {"B"}}));
  std::string value = "kept";
  // The row whose Category is NULL.
  EXPECT_TRUE(database.execute_scalar_query(value, "SELECT Category FROM SymbolInfo WHERE ID = ?", 0,
                                            {std::string("ID") + Military_test::null_cell[0]}));
  EXPECT_EQ(value, "kept");
  // No row has the ID IDZ. The call still returns true and leaves the value alone, so a missing
  // row looks the same as a NULL cell.
  EXPECT_TRUE(database.execute_scalar_query(value, "SELECT Category FROM SymbolInfo WHERE ID = ?", 0, {"IDZ"}));
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(database.execute_scalar_query(value, "SELECT Category FROM SymbolInfo WHERE ID = ?", 0, {"IDB"}));
  EXPECT_EQ(value, "B");
  database.close();
}

TEST_F(Dictionary_database_test, columns_out_of_range_and_failed_prepares) {
  Dictionary_database database(database_test_file_().c_str());
  std::string value;
  std::vector<std::string> column;
  // The query has one column, so 0 is the only valid index; -1 and 1 lie just outside on either
  // side.
  for (int bad : {-1, 1}) {
    EXPECT_FALSE(database.execute_scalar_query(value, "SELECT ID FROM SymbolInfo", bad));
    EXPECT_FALSE(database.execute_vector_query(column, "SELECT ID FROM SymbolInfo", bad));
  }
  EXPECT_TRUE(column.empty());
  EXPECT_FALSE(database.prepare_statement("", true));
  // SQLite compiles a text holding only a comment without error but yields no statement, so a
  // success code alone is not enough here.
  EXPECT_FALSE(database.prepare_statement("  -- nothing", false));
  EXPECT_FALSE(database.prepare_statement("SELECT nope FROM SymbolInfo", true));
  EXPECT_FALSE(database.execute_scalar_query(value, "SELEC", 0));
  // More values than parameters cannot be bound.
  EXPECT_FALSE(database.execute_scalar_query(value, "SELECT ID FROM SymbolInfo", 0, {"x"}));
  database.close();
  // The same text prepared well on an open connection; only the close makes it fail.
  EXPECT_FALSE(database.prepare_statement("SELECT ID FROM SymbolInfo", false));
}

TEST_F(Dictionary_database_test, statement_cache_and_named_binding) {
  Dictionary_database database(database_test_file_().c_str());
  const std::string sql = "SELECT Category FROM SymbolInfo WHERE ID = :json_id";
  const auto first = database.prepare_statement(sql, true);
  ASSERT_TRUE(first);
  // With true as the second argument, an equal SQL text returns the same statement object; with
  // false a separate one is made, even though a cached one exists.
  EXPECT_EQ(database.prepare_statement(sql, true), first);
  EXPECT_NE(database.prepare_statement(sql, false), first);
  // The statement has no parameter of this name, so binding reports false instead of being
  // ignored.
  EXPECT_FALSE(Database::bind_text(first->handle(), ":name", "IDA"));
  // A cached statement runs again after its reset, rebound.
  for (const char* id : {"IDA", "IDB"}) {
    ASSERT_TRUE(Database::bind_text(first->handle(), ":json_id", id));
    std::string value;
    EXPECT_TRUE(database.execute_scalar_query(value, first->handle(), 0));
    // The third character of the ID is the category of its row, so IDA must give A and IDB must
    // give B. An old binding would return A twice.
    EXPECT_EQ(value, std::string(1, id[2]));
  }
  database.close();
}

TEST_F(Dictionary_database_test, column_names) {
  Dictionary_database database(database_test_file_().c_str());
  std::vector<std::string> names;
  EXPECT_FALSE(database.get_column_names(names, "NoSuchTable"));
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(database.get_column_names(names, "Keywords"));  // no rows
  EXPECT_EQ(names, std::vector<std::string>{"Name"});
  EXPECT_TRUE(database.get_column_names(names, "SymbolInfo"));
  // Names are appended, not replaced: Name from the Keywords call is still in the list, and the
  // ten SymbolInfo columns make eleven.
  EXPECT_EQ(names.size(), 11u);
  database.close();
}

}  // namespace
