// A geodatabase row as attribute entries, by field type, with the nulls that
// give an empty entry and those that give none.
#include "jni/bridge/attribute_json.h"

#include <gtest/gtest.h>

#include <vector>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

using Geodatabase::Field_definition;
using Geodatabase::Value_type;

// One field for each value type under test, with the names and order of the columns selected in
// entries_by_field_type; a change to one list needs the same change in the other.
std::vector<Field_definition> row_fields() {
  return {Field_definition("S", Value_type::int16, 0),     Field_definition("I", Value_type::int32, 0),
          Field_definition("L", Value_type::int64, 0),     Field_definition("O", Value_type::object_id, 0),
          Field_definition("G", Value_type::guid, 0),      Field_definition("F", Value_type::float32, 0),
          Field_definition("D", Value_type::float64, 0),   Field_definition("T", Value_type::text, 0),
          Field_definition("X", Value_type::xml, 0),       Field_definition("B", Value_type::blob, 0),
          Field_definition("SHAPE", Value_type::geometry, 0)};
}

// The entries come out in name order, D before F, not in field order. Both float types share tag
// 2, int64 and the object id share 3, and guid, text and xml share 0. B has bytes and SHAPE is
// null, and neither gives an entry.
TEST(Row_to_attributes, entries_by_field_type) {
  auto db = Geodatabase::Database::create_memory_database(4096);
  // 70000 does not fit 16 bits and 5000000000 does not fit 32, so a narrowed read would change the
  // expected text; 1.5 and 2.25 are exact in binary.
  Geodatabase::Cursor cursor = db->query(
      "SELECT 7 AS S, 70000 AS I, 5000000000 AS L, 12 AS O, "
      "'{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}' AS G, 1.5 AS F, 2.25 AS D, 'tx' AS T, '<a/>' AS X, "
      "x'0102' AS B, NULL AS SHAPE");
  // The cursor must stand on the row before its values are read.
  ASSERT_TRUE(cursor.next());
  const Attribute_map attributes = row_to_attributes(row_fields(), cursor);
  EXPECT_EQ(attributes_to_json(attributes),
            "[{\"n\":\"D\",\"v\":\"2.25\",\"t\":2}, {\"n\":\"F\",\"v\":\"1.5\",\"t\":2}, "
            "{\"n\":\"G\",\"v\":\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\",\"t\":0}, "
            "{\"n\":\"I\",\"v\":\"70000\",\"t\":1}, {\"n\":\"L\",\"v\":\"5000000000\",\"t\":3}, "
            "{\"n\":\"O\",\"v\":\"12\",\"t\":3}, {\"n\":\"S\",\"v\":\"7\",\"t\":8}, "
            "{\"n\":\"T\",\"v\":\"tx\",\"t\":0}, {\"n\":\"X\",\"v\":\"<a/>\",\"t\":0}]");
}

// The null number behaves like the null text: both keep their name, with a null value and tag 10
// in place of their own type's tag. Only G, here a global_id, drops out.
TEST(Row_to_attributes, a_null_guid_gives_no_entry_and_a_null_text_an_empty_one) {
  auto db = Geodatabase::Database::create_memory_database(4096);
  Geodatabase::Cursor cursor = db->query("SELECT NULL AS G, NULL AS T, NULL AS I");
  ASSERT_TRUE(cursor.next());
  const Attribute_map attributes = row_to_attributes(
      {Field_definition("G", Value_type::global_id, 0), Field_definition("T", Value_type::text, 0),
       Field_definition("I", Value_type::int32, 0)},
      cursor);
  EXPECT_EQ(attributes_to_json(attributes), "[{\"n\":\"I\",\"v\":null,\"t\":10}, {\"n\":\"T\",\"v\":null,\"t\":10}]");
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
