// The spatial SQL extension's text support: UTF-16 strings, the growable
// builder, SES_wsprintf's quoting, the metadata and index names, the index
// trigger statements (run against SQLite) and the table-existence check.
#include "geodatabase/sql/sql_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;

// Converts the builder's UTF-16 text to UTF-8, so that it can be compared with ordinary string
// literals.
std::string text_of(const db_sql_builder& b) { return SES_u8(db_sql_builder_text(&b)); }

// Builds with f into a fresh builder and returns the text.
std::string built(const std::function<int(db_sql_builder*)>& f) {
  db_sql_builder b;
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. A failing f is
  // therefore reported, and whatever text it left is still returned.
  EXPECT_EQ(f(&b), 0);
  // Copied out before the free, as the text lies in the builder's own buffer.
  std::string text = text_of(b);
  db_sql_builder_free(&b);
  return text;
}

// The builder's allocator is SQLite's, reached through the routine table that
// the first registration stores: keep a connection open.
class Sql_text : public ::testing::Test {
 protected:
  Spatial_db db_;
};

TEST_F(Sql_text, formatter_quotes_every_name) {
  // What %U does depends on the quotes open in the format at that point. Inside '...' or "..." it
  // doubles that kind of quote in the name and adds none around it. Outside, it writes a whole
  // quoted identifier: a"b becomes "a""b", quotes included. %W copies its argument as it stands,
  // for names that are already quoted.
  struct Case {
    const char* format;
    const char16_t* name;
    const char* expected;
  } cases[] = {
      {"x = '%U'", u"O'Hare", "x = 'O''Hare'"},
      {"\"st_%U\"", u"a\"b", "\"st_a\"\"b\""},
      {"FROM %U", u"a\"b", "FROM \"a\"\"b\""},
      {"FROM %U", u"O'Hare", "FROM \"O'Hare\""},
      {"FROM %U.t", u"x\"; drop table t; --", "FROM \"x\"\"; drop table t; --\".t"},
      // Quotes inside arguments do not toggle the state.
      {"'%U'", u"'", "''''"},
      {"100%% %W", u"\"main\".\"t\"", "100% \"main\".\"t\""},
  };
  for (const Case& c : cases) {
    db_sql_builder b;
    EXPECT_EQ(SES_wsprintf(&b, c.format, c.name), 0) << c.format;
    EXPECT_EQ(text_of(b), c.expected) << c.format;
    db_sql_builder_free(&b);
  }
  db_sql_builder b;
  // -9000000000 does not fit in 32 bits, so it shows that %lld reads a full 64-bit argument. %s
  // takes a narrow string, unlike %U and %W.
  EXPECT_EQ(SES_wsprintf(&b, "%d,%lld,%s", -7, -9000000000LL, "ab"), 0);
  EXPECT_EQ(text_of(b), "-7,-9000000000,ab");
  db_sql_builder_free(&b);
  // An unknown conversion stops the formatter with -1, but the text before it stays in the
  // builder, which still has to be freed. The builder was freed just above and is used again here,
  // so a free leaves it empty and ready.
  EXPECT_EQ(SES_wsprintf(&b, "ab%xcd", 1), -1);
  EXPECT_EQ(text_of(b), "ab");
  db_sql_builder_free(&b);
}

TEST_F(Sql_text, builder_grows_in_blocks_of_2048_bytes) {
  // The capacity is the text plus a two-byte terminator, rounded up to a multiple of 2048. 3000
  // bytes need 3002 and get 4096; 2046 need exactly 2048; 2048 need 2050 and so take a second
  // block.
  for (const auto& [bytes, capacity] : {std::pair<int, int>{3000, 4096}, {2046, 2048}, {2048, 4096}}) {
    db_sql_builder b;
    const std::u16string text(static_cast<size_t>(bytes / 2), u'a');
    // ASSERT, because the checks below read the buffer and need the append to have worked.
    ASSERT_EQ(db_sql_builder_append_w(&b, text.c_str()), 0);
    EXPECT_EQ(b.capacity, capacity) << bytes;
    // length counts bytes and leaves out the terminator, while buffer is indexed in 16-bit units.
    // The terminator is therefore at bytes / 2.
    EXPECT_EQ(b.length, bytes);
    EXPECT_EQ(b.buffer[bytes / 2], 0);
    db_sql_builder_free(&b);
  }
  db_sql_builder b;
  // Appending a null pointer or an empty string succeeds and allocates nothing, so a builder may
  // still have a null buffer after successful calls.
  EXPECT_EQ(db_sql_builder_append_a(&b, nullptr), 0);
  EXPECT_EQ(db_sql_builder_append_a(&b, ""), 0);
  EXPECT_EQ(b.buffer, nullptr);
  // With growable cleared the builder may not allocate, and as it has no buffer yet, even one
  // character is too long.
  b.growable = 0;
  EXPECT_EQ(db_sql_builder_append_a(&b, "x"), SES_STATEMENT_TOO_LONG);
}

TEST(Sql_text_strings, compare_copy_and_convert) {
  EXPECT_EQ(SES_wstrcasecmp(u"Main", u"MAIN"), 0);
  // When one string is a prefix of the other, the shorter sorts first.
  EXPECT_EQ(SES_wstrcasecmp(u"mai", u"main"), -1);
  EXPECT_EQ(SES_wstrcasecmp(u"main", u"mai"), 1);
  EXPECT_EQ(SES_wa_strcasecmp(u"RTreeXY", "RTREEXY"), 0);
  // The size passed is in UTF-16 units and must include the terminator: "main" needs five, so four
  // are refused. The count reported for the successful call, 5, includes the terminator as well.
  char16_t four[4];
  EXPECT_EQ(SES_wstrfromUTF8(four, 4, "main", 4, nullptr), SES_BUFFER_TOO_SMALL);
  char16_t five[5];
  int units = 0;
  EXPECT_EQ(SES_wstrfromUTF8(five, 5, "main", 4, &units), 0);
  EXPECT_EQ(units, 5);
  // At most n + 1 units, no terminator added.
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  SES_wstrncpy(out, u"abcdef", 2);
  EXPECT_EQ(std::u16string(out, 4), u"abcx");
  // A clause of blanks only gives a null pointer, so callers can treat it like a missing one.
  // Otherwise the result is the clause from its first non-blank character on.
  EXPECT_EQ(db_leftjust_where_clause(u" \t "), nullptr);
  EXPECT_EQ(std::u16string(db_leftjust_where_clause(u"\t a = 1")), u"a = 1");
  char16_t pair[2];
  char16_t* p = pair;
  // Above U+FFFF a character takes two units. 0x1F600 - 0x10000 is 0xF600; its upper ten bits,
  // 0x3D, are added to 0xD800 and its lower ten, 0x200, to 0xDC00. The pointer is moved past both
  // units.
  convert_32_to_16(0x1F600, &p);
  EXPECT_EQ(p - pair, 2);
  EXPECT_EQ(pair[0], 0xD83D);
  EXPECT_EQ(pair[1], 0xDE00);
  EXPECT_EQ(SES_u8(SES_u16("Zürich").c_str()), "Zürich");
}

TEST_F(Sql_text, metadata_and_index_names) {
  // A null or empty schema is left out of the name, along with its dot. An index type or trigger
  // kind that has no name gives an empty text and not an error, since built() expects status 0 for
  // these cases too. Callers have to check for the empty text themselves.
  struct Case {
    std::function<int(db_sql_builder*)> make;
    const char* expected;
  } cases[] = {
      {[](db_sql_builder* b) { return db_make_geocol_table_name(nullptr, b); }, "\"st_geometry_columns\""},
      {[](db_sql_builder* b) { return db_make_geocol_table_name(u"", b); }, "\"st_geometry_columns\""},
      {[](db_sql_builder* b) { return db_make_geocol_table_name(u"main", b); }, "\"main\".\"st_geometry_columns\""},
      {[](db_sql_builder* b) { return db_make_srid_table_name(u"main", b); }, "\"st_spatial_reference_systems\""},
      {[](db_sql_builder* b) { return db_make_geopackage_vtspindex_table_name(1, b); },
       "\"temp\".\"st_gpvtspindex_interface\""},
      {[](db_sql_builder* b) { return db_make_spindex_table_name(u"main", u"roads", u"shape", 2, b); },
       "\"main\".\"st_spindex__roads_shape\""},
      {[](db_sql_builder* b) { return db_make_spindex_table_name(u"main", u"roads", u"shape", 1, b); }, ""},
      {[](db_sql_builder* b) { return db_make_spindex_trigger_name(nullptr, u"roads", u"shape", 2, 3, b); },
       "\"st_update1_trigger_roads_shape\""},
      {[](db_sql_builder* b) { return db_make_spindex_trigger_name(nullptr, u"roads", u"shape", 2, 4, b); }, ""},
      {[](db_sql_builder* b) { return db_make_geopackage_spindex_table_name(u"main", u"a\"b", u"geom", 2, b); },
       "\"main\".\"rtree_a\"\"b_geom\""},
      {[](db_sql_builder* b) { return db_make_geopackage_spindex_trigger_name(nullptr, u"t", u"g", 2, 6, b); },
       "\"rtree_t_g_update4\""},
      {[](db_sql_builder* b) { return db_make_geopackage_spindex_trigger_name(nullptr, u"t", u"g", 2, 2, b); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(built(c.make), c.expected);
}

// The trigger statements create working triggers, also for names that need
// quoting, in an attached schema whose name is itself SQL.
TEST_F(Sql_text, index_triggers_run_on_awkward_names) {
  Geodatabase_test::Temp_directory dir;
  // If the quote in this name were not doubled, it would end the identifier and the rest would run
  // as a statement of its own. Table t in the main schema is there to be dropped in that case.
  const std::u16string schema = u"x\"; drop table t; --";
  db_.exec("create table t (a)");
  db_.exec("attach database '" + dir.file("x.db") + "' as \"x\"\"; drop table t; --\"");
  db_.exec("create table \"x\"\"; drop table t; --\".\"O'Hare\" (\"a\"\"b\" blob)");
  // No row is ever inserted into the table and no index table exists: the statements must create
  // the triggers, but the triggers never fire here.
  for (int kind : db_spindex_trigger_kinds) {
    const std::string sql = built([&](db_sql_builder* b) {
      return db_make_spindex_trigger_create_statement(schema.c_str(), u"O'Hare", u"a\"b", 2, kind, b);
    });
    db_.exec(sql);
  }
  // Both families are created on the same table and column, so their trigger names must not
  // collide.
  for (int kind : db_geopackage_spindex_trigger_kinds) {
    db_.exec(built([&](db_sql_builder* b) {
      return db_make_geopackage_spindex_trigger_create_statement(schema.c_str(), u"O'Hare", u"a\"b", 2, kind, b);
    }));
  }
  // Four triggers of the first family and six of the second, as the count of 6 after the drops
  // below confirms.
  EXPECT_EQ(db_.text("select count(*) from \"x\"\"; drop table t; --\".sqlite_master where type = 'trigger'"), "10");
  // Table t is still there, so nothing in the schema name ran as SQL.
  EXPECT_EQ(db_.text("select count(*) from main.sqlite_master where name = 't'"), "1");
  // One statement needs both kinds of quoting. The index table's name is a string argument, so its
  // apostrophe is doubled and its double quote left alone. Table and column are identifiers, where
  // it is the other way round.
  EXPECT_EQ(db_.text("select sql from \"x\"\"; drop table t; --\".sqlite_master where name = "
                     "'st_insert_trigger_O''Hare_a\"b'"),
            // SQLite keeps the trigger's text without its schema.
            "CREATE TRIGGER \"st_insert_trigger_O'Hare_a\"\"b\" AFTER INSERT ON "
            "\"O'Hare\" FOR EACH ROW BEGIN SELECT InsertIndexEntry ('st_spindex__O''Hare_a\"b',NEW.\"a\"\"b\","
            "NEW._ROWID_,2); END");
  // Only the first family is dropped; the other six triggers must stay.
  for (int kind : db_spindex_trigger_kinds) {
    db_.exec(built([&](db_sql_builder* b) {
      return db_make_spindex_trigger_drop_statement(schema.c_str(), u"O'Hare", u"a\"b", 2, kind, b);
    }));
  }
  EXPECT_EQ(db_.text("select count(*) from \"x\"\"; drop table t; --\".sqlite_master where type = 'trigger'"), "6");
  // An unknown trigger kind gives an empty statement with status 0, as the name functions do.
  EXPECT_EQ(built([&](db_sql_builder* b) {
              return db_make_spindex_trigger_create_statement(nullptr, u"t", u"c", 2, 7, b);
            }),
            "");
}

TEST_F(Sql_text, tables_exist_and_one_statement_runner) {
  db_.exec("create table \"Gpkg_Contents\" (a); create table other (b)");
  // The flags start at 5, a value the function does not set, so a flag it failed to write would be
  // noticed whether 0 or 1 is expected.
  int a = 5, b = 5, c = 5;
  // One call checks up to three names, each with its own flag. Case is ignored in both directions:
  // gpkg_contents finds Gpkg_Contents, and OTHER finds other.
  EXPECT_EQ(db_tables_exist(db_.handle(), u"main", u"gpkg_contents", u"missing", u"OTHER", &a, &b, &c), SQLITE_OK);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  // An empty name is reported as not existing. A name that is not needed is passed as null,
  // together with a null flag pointer.
  EXPECT_EQ(db_tables_exist(db_.handle(), u"main", u"other", u"", nullptr, &a, &b, nullptr), SQLITE_OK);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // A schema that does not exist is an error and is not reported as "table not found".
  EXPECT_EQ(db_tables_exist(db_.handle(), u"nosuch", u"other", nullptr, nullptr, &a, nullptr, nullptr), SQLITE_ERROR);
  int no_row = -1;
  // The last argument tells whether the statement ended without a row: 1 for the empty table, 0
  // once it has one. The return value is SQLITE_OK either way, so the flag is the only sign.
  EXPECT_EQ(db_run_statement(db_.handle(), u"select 1 from other", &no_row), SQLITE_OK);
  EXPECT_EQ(no_row, 1);
  db_.exec("insert into other values (1)");
  EXPECT_EQ(db_run_statement(db_.handle(), u"select 1 from other", &no_row), SQLITE_OK);
  EXPECT_EQ(no_row, 0);
  // A statement that cannot be prepared comes back as an error code.
  EXPECT_EQ(db_run_statement(db_.handle(), u"select 1 from nosuch", &no_row), SQLITE_ERROR);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
