// The renderers on geodatabase rows: a table of every column type in a real
// geodatabase file in a fresh directory, read through a cursor.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/uuid/uuid.hpp>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "map_renderer/renderers/class_breaks_renderer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/unique_value_renderer.h"
#include "tests/map_renderer/renderers/renderer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Renderer_test::line;
using Renderer_test::width_of;

// The 123 milliseconds beyond the whole second make the date column carry a fraction of a second;
// the value read back is compared within 1 ms.
const long long k_date_ms = 1700000000123LL;

// Row 1 holds a value in every column, row 2 nulls (and angle 90).
class Renderer_rows : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array. The
    // setup runs again for each test, which gives every test its own directory and database.
    char name[] = "/tmp/pelltide_renderers_XXXXXX";
    directory_ = ::mkdtemp(name);
    db_ = Geodatabase::Database::create_database(directory_ + "/rows.geodatabase",
                                                 Geodatabase::Create_option::fail_existing, 4096);
    db_->execute_sql_(
        "CREATE TABLE t (OBJECTID INTEGER PRIMARY KEY, s int16, i int32, l int64, f float32, d float64, "
        "tx text, x xmltext, dt realdate, b blob, g uuidtext, angle float64, n float64)");
    // OBJECTID is written as a literal, so parameter 1 belongs to s, the second column, and
    // parameter 12 to n. A column added in the middle shifts the numbers of the binds after it.
    Geodatabase::Command insert = db_->create_command(
        "INSERT INTO t (OBJECTID, s, i, l, f, d, tx, x, dt, b, g, angle, n) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    insert.bind(1, short(5));
    insert.bind(2, 7);
    // This value needs more than 32 bits, so a lookup that narrowed the column would miss the
    // entry "12345678901".
    insert.bind(3, 12345678901LL);
    insert.bind(4, 2.5f);
    insert.bind(5, 7.0);
    insert.bind(6, std::string("A"));
    insert.bind(7, std::string("<a/>"));
    insert.bind(8, Common::Date_time::from_unix_milliseconds(k_date_ms));
    insert.bind(9, Geodatabase::Byte_vector{1, 2});
    insert.bind(10, boost::uuids::uuid{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
    insert.bind(11, -30.0);
    insert.bind(12, 4.0);
    insert.execute();
    // The columns not named here are null, n included, which gives the class breaks test a null
    // divisor next to a usable angle.
    db_->execute_sql_("INSERT INTO t (OBJECTID, angle) VALUES (2, 90)");
  }
  void TearDown() override {
    // The database is closed before its directory goes. The error_code overload of remove_all
    // reports a failure through its argument, so a leftover file does not fail the test.
    Geodatabase::Database::close(db_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Runs a new query on each call and returns the cursor already advanced onto its row, so callers
  // can read columns at once. OBJECTID is the primary key, so at most one row matches; a missing
  // row is recorded as a failure, but the cursor is still returned.
  Geodatabase::Cursor row_(int id) {
    Geodatabase::Cursor cursor = db_->query("SELECT * FROM t WHERE OBJECTID = " + std::to_string(id));
    EXPECT_TRUE(cursor.next());
    return cursor;
  }

  const Renderer::Field_set fields_{"OBJECTID", "s", "i", "l", "f", "d", "tx", "x", "dt", "b", "g", "angle", "n"};
  std::string directory_;
  std::shared_ptr<Geodatabase::Database> db_;
};

TEST_F(Renderer_rows, unique_values_match_every_column_type) {
  // Dates match through the text of their Unix milliseconds, as Variant
  // writes a date.
  std::string date_text;
  {
    const Geodatabase::Cursor cursor = row_(1);
    // The entry text is built from the milliseconds read back, not from k_date_ms: the two may
    // differ by up to 1 ms, and one digit more or less would spoil a match on text.
    const long long ms = static_cast<Common::Date_time>(Geodatabase::Row_value(cursor["dt"])).to_unix_milliseconds();
    EXPECT_NEAR(double(ms), double(k_date_ms), 1.0);
    date_text = Variant(Variant::Date_wrapper(double(ms))).value_as_string();
  }
  struct Case {
    const char* field;
    int row;
    std::string entry;
    bool match;
  };
  // A column matches by its text form: the double 7.0 becomes "7" and a null becomes "<Null>", so
  // nulls can have an entry of their own.
  const Case cases[] = {
      {"s", 1, "5", true},    {"i", 1, "7", true},        {"l", 1, "12345678901", true}, {"OBJECTID", 1, "1", true},
      {"f", 1, "2.5", true},  {"f", 1, "2.6", false},     {"d", 1, "7", true},           {"d", 1, "7.5", false},
      {"tx", 1, "A", true},   {"TX", 1, "A", false},  // not among the offered fields
      {"x", 1, "<a/>", true}, {"dt", 1, date_text, true}, {"s", 2, "<Null>", true},      {"d", 2, "<Null>", true},
  };
  for (const Case& c : cases) {
    // The entry draws with width 1 and the default with width 9, so a miss cannot be mistaken for
    // a null symbol, which width_of reports as 0.
    const auto renderer = Unique_value_renderer::create();
    renderer->set_attribute_fields({c.field});
    renderer->set_default_symbol(line(9));
    renderer->add_unique_value_info({{c.entry}, line(1), "", ""});
    const Geodatabase::Cursor cursor = row_(c.row);
    EXPECT_EQ(width_of(renderer->get_symbol(cursor, fields_)), c.match ? 1 : 9) << c.field << " " << c.entry;
  }
  // Columns without a value form here.
  for (const char* field : {"b", "g"}) {
    const auto renderer = Unique_value_renderer::create();
    renderer->set_attribute_fields({field});
    const Geodatabase::Cursor cursor = row_(1);
    // Stays empty when nothing is thrown, so the comparison below fails in that case too. The
    // handler matches this exact shared_ptr type; a shared_ptr to a base exception would pass it
    // by.
    std::string message;
    try {
      renderer->get_symbol(cursor, fields_);
    } catch (const std::shared_ptr<Common::Not_implemented_exception>& e) {
      message = e->what();
    }
    EXPECT_EQ(message, "Not implemented.") << field;
  }
  // Several fields: joined with the delimiter; the row form hands out the
  // renderer's own symbol.
  const auto renderer = Unique_value_renderer::create();
  renderer->set_attribute_fields({"tx", "i", "s"});
  const auto symbol = line(3);
  // The values follow the order given to set_attribute_fields (tx, i, s), not the order of the
  // table's columns.
  renderer->add_unique_value_info({{"A", "7", "5"}, symbol, "", ""});
  const Geodatabase::Cursor cursor = row_(1);
  const std::shared_ptr<Symbol>& chosen = renderer->get_symbol(cursor, fields_);
  EXPECT_EQ(chosen, symbol);
  renderer->set_attribute_fields({"tx", "missing"});
  // This renderer has no default symbol, so a field that is not offered ends in null and not in a
  // fallback line.
  EXPECT_EQ(renderer->get_symbol(cursor, fields_), nullptr);
}

TEST_F(Renderer_rows, class_breaks_read_the_value_and_its_divisor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* field;
    const char* normalization_field;
    int row;
    Renderer::Field_set offered;
    float width;
  };
  const Renderer::Field_set all = fields_;
  // With upper bounds 5, 10 and 100, the value 7 falls in the second class and 7 / 4 = 1.75 in the
  // first. The null divisor leaves 90 undivided in the third class; an actual division by 0 would
  // end at the default width 9.
  const Case cases[] = {
      {"d", "", 1, all, 2},       // 7
      {"d", "n", 1, all, 1},      // 7 / 4
      {"d", "n", 1, {"d"}, 9},    // the divisor is not offered
      {"x1", "", 1, all, 9},      // the field is not offered
      {"d", "", 2, all, 9},       // null
      {"angle", "n", 2, all, 3},  // 90, a null divisor counts 0
      {"i", "", 1, all, 2},       // 7 from an integer column
  };
  for (const Case& c : cases) {
    const auto renderer = Class_breaks_renderer::create();
    renderer->set_attribute_field(c.field);
    // Set for every case, also where the divisor's name is empty; the value is then used as it is.
    renderer->set_normalization_type(Class_breaks_renderer::by_field);
    renderer->set_normalization_field(c.normalization_field);
    renderer->set_min_value(0);
    renderer->set_default_symbol(line(9));
    renderer->set_class_break_infos(
        {{nan, 5, line(1), "", ""}, {nan, 10, line(2), "", ""}, {nan, 100, line(3), "", ""}});
    const Geodatabase::Cursor cursor = row_(c.row);
    EXPECT_EQ(width_of(renderer->get_symbol(cursor, c.offered)), c.width) << c.field << " " << c.row;
  }
}

TEST_F(Renderer_rows, rotation_and_the_simple_symbol) {
  const auto renderer = Simple_renderer::create();
  const auto symbol = line(2);
  renderer->set_symbol(symbol);
  renderer->set_rotation_expression("[angle]");
  const Geodatabase::Cursor first = row_(1);
  EXPECT_FLOAT_EQ(renderer->evaluate_rotation_expression(first), 330);
  // The simple renderer needs no attribute to choose its symbol, so an empty field set is enough.
  EXPECT_EQ(renderer->get_symbol(first, {}), symbol);
  renderer->set_rotation_type(Renderer::arithmetic);
  const Geodatabase::Cursor second = row_(2);
  // Arithmetic angles are 90 minus the value: 90 - 90 = 0 here, and 90 - (-30) = 120 for the first
  // row below. The geographic default above only wraps -30 to 330.
  EXPECT_FLOAT_EQ(renderer->evaluate_rotation_expression(second), 0);
  renderer->set_rotation_expression("[ANGLE]");
  // Rotation takes no field set, and the column is found in spite of the other case. The first
  // cursor is still on its row although a second query has run since.
  EXPECT_FLOAT_EQ(renderer->evaluate_rotation_expression(first), 120);
  renderer->set_rotation_expression("[n]");
  // A null is not taken as the number 0, which would give 90 in arithmetic rotation.
  EXPECT_FLOAT_EQ(renderer->evaluate_rotation_expression(second), 0);  // null
  renderer->set_rotation_expression("");
  EXPECT_FLOAT_EQ(renderer->evaluate_rotation_expression(first), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
