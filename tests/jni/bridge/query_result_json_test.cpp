// The feature set JSON of a large result, written in pieces that each end
// at a row's end and read one after the other as the whole text.
#include "jni/geodatabase/query_result_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

// Reads 30000 rows through one cursor into pieces, checks each piece's two ends, then joins them
// and checks the feature count, the head, the tail and equality with the one-string form.
TEST(Feature_set_json, a_large_result_comes_in_pieces_split_between_rows) {
  constexpr int rows = 30000;  // some 2.5 MB of text
  auto db = Geodatabase::Database::create_memory_database(4096);
  db->execute_sql_("create table T (NAME text, POP int32)");
  // The recursive query counts k from 1 to 30000; %040d pads NAME to 40 digits, so every row has a
  // wide, predictable text.
  db->execute_sql_("with recursive n(k) as (select 1 union all select k + 1 from n where k < " + std::to_string(rows) +
                   ") insert into T select printf('%040d', k), k from n");
  Geodatabase::Cursor cursor = db->query("select NAME, POP from T order by POP");
  const std::vector<std::string> pieces = feature_set_to_json_pieces(cursor);
  // With a single piece the boundary checks below would pass without testing a split.
  ASSERT_GT(pieces.size(), 1u);
  std::string joined;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    if (k > 0) {
      // rfind from position 0 matches only at the start, so the comma between two rows must open
      // the later piece.
      EXPECT_EQ(pieces[k].rfind(",{\"attributes\":{", 0), 0u);
    }
    if (k + 1 < pieces.size()) {
      // The braces close the attributes and the feature; the last piece is left out because it
      // also carries the closing ]}.
      EXPECT_EQ(pieces[k].substr(pieces[k].size() - 2), "}}");
    }
    joined += pieces[k];
  }
  std::size_t features = 0;
  for (std::size_t at = joined.find("{\"attributes\""); at != std::string::npos;
       at = joined.find("{\"attributes\"", at + 1)) {
    ++features;
  }
  EXPECT_EQ(features, std::size_t(rows));
  EXPECT_EQ(
      joined.rfind("{\"displayFieldName\":\"\",\"fields\":[{\"name\":\"NAME\",\"type\":\"kaldoFieldTypeString\"},"
                   "{\"name\":\"POP\",\"type\":\"kaldoFieldTypeInteger\"}],\"features\":[{\"attributes\":{\"NAME\":"
                   "\"0000000000000000000000000000000000000001\",\"POP\":1}}",
                   0),
      0u);
  // 35 zeros and the five digits of 30000 make the 40 of the padded NAME.
  const std::string last = "\"NAME\":\"" + std::string(35, '0') + "30000\",\"POP\":30000}}]}";
  // A shorter text would wrap the unsigned subtraction below.
  ASSERT_GT(joined.size(), last.size());
  EXPECT_EQ(joined.substr(joined.size() - last.size()), last);
  Geodatabase::Cursor again = db->query("select NAME, POP from T order by POP");
  EXPECT_EQ(feature_set_to_json(again), joined);
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
