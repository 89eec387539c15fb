/*
 * Checks the helpers that quote, split, validate, shorten and parse SQL names, and those that turn
 * blobs, GUIDs and declared column types into values and back. Most tests feed a table of inputs
 * and expected texts and stream the input, so that a failure names its case. Several go both ways,
 * for example quoting and then unquoting, to show that nothing is lost. Failures are compared
 * through error_code_of, except for GUID texts, which must throw std::runtime_error.
 */
#include "geodatabase/core/sql_names.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

struct Text_case {
  std::string input;
  std::string expected;
};

TEST(Sql_names, quote_name_always_makes_one_identifier) {
  const Text_case cases[] = {
      {"Parcels", "\"Parcels\""},
      {"*", "*"},
      {"", "\"\""},
      {"a\"b", "\"a\"\"b\""},
      // Already quoted names are quoted again: a name in quotes is never
      // trusted to be a well-formed identifier.
      {"'x'", "\"'x'\""},
      {"\"x\"", "\"\"\"x\"\"\""},
      {"\"a\" ; drop table t; --\"", "\"\"\"a\"\" ; drop table t; --\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_name(c.input), c.expected) << c.input;
  // Unquoting gives back the name whatever it held.
  for (const auto& c : cases) {
    // The star is passed through bare by quote_name, so it has no quoting to undo and is left out
    // of the round trip.
    if (c.input != "*") {
      EXPECT_EQ(unquote_name(quote_name(c.input)), c.input) << c.input;
    }
  }
}

// Quotes come off only as a matching pair: 'x without its end stays as it is, while a lone double
// quote becomes empty. An inner quote that is not doubled is kept.
TEST(Sql_names, unquote_name) {
  const Text_case cases[] = {
      {"\"a\"\"b\"", "a\"b"}, {"'x'", "x"}, {"Roads", "Roads"}, {"'it''s'", "it's"},
      {"\"", ""},             {"\"\"", ""}, {"\"a\"b\"", "a\"b"}, {"'x", "'x"},
  };
  for (const auto& c : cases) EXPECT_EQ(unquote_name(c.input), c.expected) << c.input;
}

// Double quotes are removed when the bare name can stand alone and kept or added when it cannot,
// as with a space or a dot. Single quotes are left in place.
TEST(Sql_names, quote_only_if_required) {
  const Text_case cases[] = {
      {"\"Parcels\"", "Parcels"}, {"\"Land use\"", "\"Land use\""}, {"Land use", "\"Land use\""},
      {"'Parcels'", "'Parcels'"}, {"Parcels", "Parcels"},            {"a.b", "\"a.b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_only_if_required(c.input), c.expected) << c.input;
}

TEST(Sql_names, qualified_names_split_outside_quotes) {
  EXPECT_EQ(split_qualified_name("a..b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(split_qualified_name("x.\"y.z\""), (std::vector<std::string>{"x", "\"y.z\""}));
  EXPECT_EQ(split_qualified_name(""), (std::vector<std::string>{""}));
  // The doubled quote inside the first part does not close it, so the dot after it belongs to the
  // name and only the last dot separates.
  EXPECT_EQ(split_qualified_name("\"a\"\".b\".c"), (std::vector<std::string>{"\"a\"\".b\"", "c"}));
  EXPECT_EQ(unqualify("main.\"Roads.2014\""), "Roads.2014");
  EXPECT_EQ(unqualify("Roads"), "Roads");
  EXPECT_EQ(unqualify(""), "");
  EXPECT_EQ(qualify("t", "*"), "\"t\".*");
  EXPECT_EQ(qualify("t", "c"), "\"t\".\"c\"");
}

TEST(Sql_names, name_rules) {
  std::string two_byte_128;
  // Each step appends one character of two UTF-8 bytes, giving 128 characters in 256 bytes. The
  // name is accepted below, so the limit of 128 counts characters and not bytes.
  for (int i = 0; i < 128; ++i) two_byte_128 += "\xC3\xA9";
  // Five underscores in a row are what make_placeholder puts between table and field, so a name
  // holding them could not be split again.
  EXPECT_FALSE(is_valid_name("a_____b"));
  EXPECT_FALSE(is_valid_name(std::string(129, 'a')));
  EXPECT_TRUE(is_valid_name(std::string(128, 'a')));
  EXPECT_TRUE(is_valid_name(two_byte_128));

  for (const char* reserved : {"gdb_to_date", "old$x", "\"gdb$x\"", "gdb_min_to_date", "gdb_archive_oid"}) {
    EXPECT_TRUE(is_reserved_field_name(reserved)) << reserved;
  }
  // Field names are matched by case: the upper-case form of a reserved name is free. For index
  // names below, the upper-case form is the reserved one.
  for (const char* free : {"GDB_TO_DATE", "x_old$", "gdb"}) EXPECT_FALSE(is_reserved_field_name(free)) << free;
  EXPECT_TRUE(is_reserved_index_name("GDB_CT_1"));
  EXPECT_FALSE(is_reserved_index_name("gdb_ct_1"));

  // 124 letters and the four of the suffix make exactly 128 characters. The short name below has
  // the same suffix and is not reserved, so the suffix alone does not decide.
  EXPECT_TRUE(is_reserved_table_name(std::string(124, 'a') + "_evw"));
  EXPECT_FALSE(is_reserved_table_name("Roads_evw"));
  // An invalid name raises error 31 instead of returning false.
  EXPECT_EQ(error_code_of([] { is_reserved_table_name("a_____b"); }), 31);
}

TEST(Sql_names, trim_name_drops_vowels_not_after_underscores) {
  const struct {
    std::string name;
    std::size_t length;
    std::string expected;
  } cases[] = {{"area", 10, "ra"},         {"Shape_area", 10, "Shp_ra"}, {"Parcels", 10, "Prcls"},
               {"OBJECTID", 10, "OBJCTD"}, {"Parcels", 3, "Prc"},       {"\"area\"", 10, "r"}};
  // "Parcels" loses its vowels to become "Prcls", and a length of 3 then leaves "Prc". The last
  // letter of "area" survives, but in the quoted form the closing quote comes last, so both vowels
  // at its ends go.
  for (const auto& c : cases) EXPECT_EQ(trim_name(c.name, c.length), c.expected) << c.name;
}

TEST(Sql_names, placeholders_carry_table_and_field) {
  const std::string alias = make_placeholder("Parcels", "OBJECTID");
  EXPECT_EQ(alias, "\"_____Parcels_____OBJECTID\"");
  EXPECT_TRUE(is_placeholder(alias));
  EXPECT_EQ(read_placeholder(unquote_name(alias)), "Parcels.OBJECTID");
  // The table arrives quoted and comes back bare, while the field gains quotes because of its
  // space, so reading normalises both parts.
  EXPECT_EQ(read_placeholder(unquote_name(make_placeholder("\"Parcels\"", "Land use"))), "Parcels.\"Land use\"");
  EXPECT_FALSE(is_placeholder("Parcels"));
}

TEST(Sql_names, blob_texts) {
  EXPECT_EQ(to_string(std::vector<unsigned char>{0x0A, 0xFF, 0x00}), "0AFF00");
  EXPECT_EQ(to_string(std::vector<unsigned char>{}), "");
  EXPECT_EQ(blob_from_string("0aFF"), (std::vector<unsigned char>{0x0A, 0xFF}));
  EXPECT_EQ(blob_from_string(""), std::vector<unsigned char>{});
  // Both a character that is no hex digit and an odd number of digits must give error 92.
  for (const char* bad : {"0g", "abc", "0", "zz"}) {
    EXPECT_EQ(error_code_of([&] { blob_from_string(bad); }), 92) << bad;
  }
  EXPECT_EQ(byte_to_hex(9), '9');
  EXPECT_EQ(byte_to_hex(12), 'C');
  // A value above 15 has no single digit; 200 is expected to give the highest one, F.
  EXPECT_EQ(byte_to_hex(200), 'F');
}

TEST(Sql_names, guid_texts) {
  boost::uuids::uuid guid;
  // Multiplying by 0x11 repeats the digit, so byte 10 is 0xAA. Every byte differs, and a swapped
  // byte order would show in the texts.
  for (int i = 0; i < 16; ++i) guid.data[i] = static_cast<std::uint8_t>(i * 0x11);
  EXPECT_EQ(to_string(guid, Guid_option::plain), "00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(to_string(guid, Guid_option::braced), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  // An option value outside the named ones falls back to the plain form.
  EXPECT_EQ(to_string(guid, static_cast<Guid_option>(7)), "00112233445566778899AABBCCDDEEFF");
  // Either letter case and missing braces are accepted, and text after a closing brace is ignored.
  for (const char* text : {"00112233445566778899AABBCCDDEEFF", "{00112233-4455-6677-8899-aabbccddeeff}",
                           "00112233-4455-6677-8899-AABBCCDDEEFF", "{00112233445566778899AABBCCDDEEFF}trailing"}) {
    EXPECT_EQ(from_string(text), guid) << text;
  }
  // These fail through a missing or wrong closing brace, missing or misplaced hyphens, too few
  // digits, or a character that is no hex digit.
  for (const char* bad : {"", "{00112233-4455-6677-8899-AABBCCDDEEFF", "00112233-44556677-8899-AABBCCDDEEFF",
                          "0011223344556677", "{00112233-4455-6677-8899-AABBCCDDEEFF]", "0011223344-55-66778899AABBCCDDEEFF",
                          "g0112233445566778899AABBCCDDEEFF"}) {
    EXPECT_THROW(from_string(bad), std::runtime_error) << bad;
  }
}

TEST(Sql_names, declared_types) {
  const struct {
    std::string declared;
    Value_type type;
  } cases[] = {
      {"INTEGER", Value_type::int64},   {"int16", Value_type::int16},      {"INT32", Value_type::int32},
      {"VARCHAR(20)", Value_type::text}, {"uuidtext", Value_type::guid},
      {"xmltext", Value_type::xml},     {"CLOB", Value_type::text},        {"globalidblob", Value_type::global_id},
      {"geometryblob", Value_type::geometry}, {"rasterblob", Value_type::raster}, {"BLOB", Value_type::blob},
      {"float32", Value_type::float32}, {"realdate", Value_type::date},    {"DOUBLE", Value_type::float64},
      {"REAL", Value_type::float64},    {"DATETIME", Value_type::none},    {"", Value_type::blob},
      // GeoPackage geometry columns hold blobs, "POINT" and "MULTIPOINT"
      // though they hold "int"; only the whole names.
      {"POINT", Value_type::blob},      {"multipoint", Value_type::blob},  {"GEOMETRY", Value_type::blob},
      {"LineString", Value_type::blob}, {"POLYGON", Value_type::blob},     {"MULTILINESTRING", Value_type::blob},
      {"MULTIPOLYGON", Value_type::blob}, {"GEOMETRYCOLLECTION", Value_type::blob}, {"POINTS", Value_type::int64},
  };
  for (const auto& c : cases) EXPECT_EQ(get_type(c.declared), c.type) << c.declared;
  // A null declaration gives none, whereas the empty text in the table gives blob.
  EXPECT_EQ(get_type(static_cast<const char*>(nullptr)), Value_type::none);
  // Every declared type names its value type again, except the field-only
  // object and global ids, which callers tell apart themselves.
  for (int t = 1; t <= 14; ++t) {
    const auto type = static_cast<Value_type>(t);
    const Value_type back = get_type(get_type_name(type));
    if (type == Value_type::object_id) {
      EXPECT_EQ(back, Value_type::int64);
    } else if (type == Value_type::global_id) {
      EXPECT_EQ(back, Value_type::guid);
    } else {
      EXPECT_EQ(back, type) << t;
    }
  }
  EXPECT_EQ(error_code_of([] { get_type_name(Value_type::none); }), 77);
  // 15 is one past the last value the loop tries, so it must be refused like none.
  EXPECT_EQ(error_code_of([] { get_type_name(static_cast<Value_type>(15)); }), 77);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
