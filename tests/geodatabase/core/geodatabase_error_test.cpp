#include "geodatabase/core/geodatabase_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>

#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

TEST(Geodatabase_error, translate_maps_primary_sqlite_codes) {
  const struct {
    int sqlite;
    int code;
  } cases[] = {{1, 0},  {2, 1},  {6, 5},  {8, 6},  {14, 12}, {17, 15}, {18, 16}, {19, 18},
               {25, 24}, {26, 25}, {0, 77}, {100, 77}, {101, 77}, {266, 77}, {-1, 77}, {27, 77}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<int>(translate(c.sqlite)), c.code) << c.sqlite;
  EXPECT_THROW(translate(7), std::bad_alloc);
  EXPECT_THROW(geodatabase_error(7, "out of memory"), std::bad_alloc);
}

TEST(Geodatabase_error, messages_by_code) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {0, "SQL statement is not valid."},
      {4, "The database is locked. Did you commit a transaction while a cursor was open?"},
      {55, "Cannot extract a null row value. Call is_null to check."},
      {83, "Schema modifications are not supported for change tracking enabled tables. "},
      {91, "Cannot to the database because its last write time is in the future."},
      {94, "Could not read transportation network data."},
      {95, "Unknown geodatabase error"},
      {100, "Unknown geodatabase error"},
      {-1, "Unknown geodatabase error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geodatabase_error_message(static_cast<exceptions_geodatabase>(c.code)), c.message) << c.code;
  }
}

TEST(Geodatabase_error, codes_and_sqlite_results_construct_apart) {
  const geodatabase_error from_code(table_not_editable);
  EXPECT_EQ(from_code.get_error(), table_not_editable);
  EXPECT_EQ(from_code.get_additional_information(), "");
  // 41 as a plain int is a SQLite result code, and no known one.
  EXPECT_EQ(geodatabase_error(41).get_error(), internal_error);
  const geodatabase_error from_sqlite(19, "UNIQUE constraint failed");
  EXPECT_EQ(from_sqlite.get_error(), constraint_violation);
  geodatabase_error source(database_not_found, "/x.geodatabase");
  geodatabase_error moved(std::move(source));
  EXPECT_EQ(moved.get_additional_information(), "/x.geodatabase");
  EXPECT_EQ(source.get_additional_information(), "");
}

TEST(Geodatabase_error, what_names_the_message_code_and_detail) {
  const struct {
    geodatabase_error error;
    const char* what;
  } cases[] = {
      {geodatabase_error(table_not_editable), "(code 41)"},
      {geodatabase_error(19, "UNIQUE constraint failed"), "(code 18): UNIQUE constraint failed"},
      {geodatabase_error(static_cast<exceptions_geodatabase>(97), "x_schema"),
       "Unknown geodatabase error (code 97): x_schema"},
  };
  for (const auto& c : cases) {
    const std::string what = c.error.what();
    EXPECT_NE(what.find(geodatabase_error_message(c.error.get_error())), std::string::npos) << what;
    EXPECT_NE(what.find(c.what), std::string::npos) << what;
  }
  // Caught as std::exception, a copy and a moved-to error keep the text.
  geodatabase_error source(database_not_found, "/x.geodatabase");
  const geodatabase_error copy(source);
  const geodatabase_error moved(std::move(source));
  for (const std::exception* e : {static_cast<const std::exception*>(&copy), static_cast<const std::exception*>(&moved)}) {
    EXPECT_NE(std::string(e->what()).find(": /x.geodatabase"), std::string::npos) << e->what();
  }
}

TEST(Geodatabase_error, iless_and_name_equals_ignore_case_and_quotes) {
  const iless less;
  EXPECT_TRUE(less("abc", "ABD"));
  EXPECT_FALSE(less("Roads", "ROADS"));
  EXPECT_FALSE(less("ROADS", "Roads"));
  EXPECT_FALSE(less("\"Roads\"", "roads"));
  EXPECT_FALSE(less("roads", "\"Roads\""));
  EXPECT_TRUE(less("Road", "roads"));
  const name_equals owner("Owner");
  EXPECT_TRUE(owner("OWNER"));
  EXPECT_TRUE(owner("\"owner\""));
  EXPECT_FALSE(owner("Owners"));
  EXPECT_FALSE(owner(""));
  EXPECT_TRUE(name_equals("")(""));
}

TEST(Geodatabase_error, extract_floating_pt_reads_exactly_its_length) {
  const struct {
    std::string text;
    unsigned length;
    double expected;
  } cases[] = {
      {"-12.25", 6, -12.25}, {"3.5e+2", 6, 350.0}, {"12.5e+0", 7, 12.5}, {"1.0", 3, 1.0},
      {"2.5e-1", 6, 0.25},   {"42", 2, 42.0},      {"-0.5", 4, -0.5},    {"7.25", 3, 7.2},
      // Characters past the length are never read.
      {"12.59999", 4, 12.5}, {"", 0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(extract_floating_pt_from_buffer(c.text.data(), c.length), c.expected) << c.text;
  }
}

TEST(Geodatabase_error, extract_floating_pt_huge_exponents_end_at_zero_or_infinity) {
  // Once per unit of such an exponent would be 10^9 steps.
  const std::string up = "1.0e999999999";
  const std::string down = "1.0e-999999999";
  EXPECT_TRUE(std::isinf(extract_floating_pt_from_buffer(up.data(), static_cast<unsigned>(up.size()))));
  EXPECT_EQ(extract_floating_pt_from_buffer(down.data(), static_cast<unsigned>(down.size())), 0.0);
  const std::string digits(5000, '9');
  const std::string long_fraction = "0." + digits;
  EXPECT_NEAR(extract_floating_pt_from_buffer(long_fraction.data(), static_cast<unsigned>(long_fraction.size())),
              1.0, 1e-12);
}

TEST(Geodatabase_error, file_exists_asks_without_opening) {
  Geodatabase_test::Temp_directory dir;
  EXPECT_TRUE(file_exists(dir.path));
  EXPECT_FALSE(file_exists(dir.file("missing")));
  EXPECT_FALSE(file_exists(""));
  Geodatabase_test::write_file(dir.file("a.txt"), "x");
  EXPECT_TRUE(file_exists(dir.file("a.txt")));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
