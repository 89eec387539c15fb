/*
 * Checks that a historical marker survives the trip to XML and back, that malformed documents fail
 * with the expected codes, and what copying, moving and assignment carry over. The tests build
 * their markers through one helper. Equality looks at the name, with its case, and the time stamp
 * but not the dataset id, so markers with different ids can compare equal.
 */
#include "geodatabase/schema/historical_marker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;

Historical_marker marker(const std::string& name, long long milliseconds) {
  Historical_marker m;
  m.set_name(name);
  m.set_time_stamp(Common::Date_time::from_unix_milliseconds(milliseconds));
  return m;
}

TEST(Historical_marker, written_and_read_back) {
  const auto stamped = marker("DEFAULT", 1766035800000);  // a whole second
  const std::string text = document_of(stamped, false);
  // rfind with position 0 can match only at the very start, so this is a prefix check that leaves
  // the time text itself open.
  EXPECT_EQ(text.rfind("<GPHistoricalMarker xsi:type=\"typens:GPHistoricalMarker\"><Name>DEFAULT</Name>"
                       "<TimeStamp xsi:type=\"xs:dateTime\">",
                       0),
            0u)
      << text;
  const std::string top = document_of(stamped, true);
  EXPECT_TRUE(is_well_formed(top.data(), top.size()));
  EXPECT_EQ(read_document<Historical_marker>(top), stamped);
  EXPECT_EQ(read_document<Historical_marker>(text), stamped);

  // The stamp's element is read by its type whatever its name.
  std::string renamed = text;
  // "When" does not contain "TimeStamp", so each pass removes one occurrence and the loop ends.
  for (std::size_t at; (at = renamed.find("TimeStamp")) != std::string::npos;) renamed.replace(at, 9, "When");
  EXPECT_EQ(read_document<Historical_marker>(renamed), stamped);
}

TEST(Historical_marker, faults) {
  // The "no name" stamp is an xs:int, yet 28 is expected rather than 19: the missing Name is
  // reported before the stamp's type.
  const struct {
    const char* what;
    const char* text;
    int code;
  } cases[] = {
      {"another root", "<GPMarker><Name>a</Name><T xsi:nil=\"true\"/></GPMarker>", 28},
      {"nothing after the name", "<GPHistoricalMarker><Name>a</Name></GPHistoricalMarker>", 28},
      {"no name", "<GPHistoricalMarker><TimeStamp xsi:type=\"xs:int\">1</TimeStamp></GPHistoricalMarker>", 28},
      {"not a date", "<GPHistoricalMarker><Name>a</Name><T xsi:type=\"xs:int\">1</T></GPHistoricalMarker>", 19},
      {"a nil stamp", "<GPHistoricalMarker><Name>a</Name><T xsi:nil=\"true\"/></GPHistoricalMarker>", 55},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_code_of([&] { read_document<Historical_marker>(c.text); }), c.code) << c.what;
  }
}

TEST(Historical_marker, equality_and_copies) {
  const auto a = marker("DEFAULT", 1000);
  EXPECT_NE(a, marker("Default", 1000));
  EXPECT_NE(a, marker("DEFAULT", 2000));

  auto registered = marker("DEFAULT", 1000);
  registered.set_dataset_id_(4);
  const Historical_marker copy(registered);
  // The copy drops the id 4 to -1, while the move below keeps it.
  EXPECT_EQ(copy, a);
  EXPECT_EQ(copy.get_dataset_id(), -1);
  Historical_marker moved(std::move(registered));
  EXPECT_EQ(moved.get_dataset_id(), 4);

  auto target = marker("old", 5);
  target.set_dataset_id_(9);
  target = a;
  EXPECT_EQ(target, a);
  EXPECT_EQ(target.get_dataset_id(), 9);
  // Assignment acts as a rename: the target keeps its own id 9 and remembers "old" as its original
  // name.
  EXPECT_EQ(target.get_original_name_(), "old");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
