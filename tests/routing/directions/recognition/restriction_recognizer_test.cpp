// The restriction recognizer over hand-built traversals: restrictions
// entered on edges, at junctions and by turns.
#include "routing/directions/recognition/restriction_recognizer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Recognition_test::extra_int;
using Recognition_test::extra_text;
using Recognition_test::Leg;
using Names = std::vector<std::string>;

// Runs one recognizer over a five-record leg per case and compares the restrictions it reports,
// with their records, against a table. An edge restriction counts as entered where the previous
// edge lacks it: A on edges 1 and 3 but not 2 is expected at both 1 and 3.
TEST(Restriction_recognizer_test, restrictions_entered) {
  struct Case {
    const char* name;
    // Keyed by record. A junction entry surfaces one record later, so Gate at key 1 is expected at
    // record 2, while key -1 yields nothing at record 0.
    std::map<int, Names> edges, junctions, turns;       // junctions: at the end of the record
    // Order matters, since the vectors are compared element by element. Names within a record sort
    // by character code, uppercase first: edge names b, B and turn names A, B merge to A, B, b.
    std::vector<std::pair<int, std::string>> expected;  // record, name
  };
  const Case cases[] = {
      {"along edges 2 to 4: once, at the first",
       {{2, {"NoTrucks"}}, {3, {"NoTrucks"}}, {4, {"NoTrucks"}}},
       {},
       {},
       {{2, "NoTrucks"}}},
      {"left and entered again", {{1, {"A"}}, {3, {"A"}}}, {}, {}, {{1, "A"}, {3, "A"}}},
      {"by the turn and on the edge: once", {{3, {"Oneway"}}}, {}, {{3, {"Oneway"}}}, {{3, "Oneway"}}},
      {"the turn of a continued edge restriction", {{2, {"A"}}, {3, {"A"}}}, {}, {{3, {"A"}}}, {{2, "A"}, {3, "A"}}},
      {"two at once, in text order", {{2, {"b", "B"}}}, {}, {{2, {"A", "B"}}}, {{2, "A"}, {2, "B"}, {2, "b"}}},
      {"at the junction where a record starts", {}, {{1, {"Gate"}}}, {}, {{2, "Gate"}}},
      {"nothing before record 0", {}, {{-1, {"Gate"}}}, {}, {}},
      {"none", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(5, {"RESTRICTIONS", "TURNANGLE"});
    leg.key("RESTRICTIONS").text_lists = c.edges;
    leg.key("RESTRICTIONS").to_junction_text_lists = c.junctions;
    leg.key("RESTRICTIONS").turn_text_lists = c.turns;
    // Only record 2 gets an angle; results at other records must report 0.0.
    leg.key("TURNANGLE").doubles = {{2, 270.0}};
    Restriction_recognizer recognizer("restriction");
    // Twice: each run starts without a previous edge.
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(recognizer.start(*leg.data));
      std::vector<std::pair<int, std::string>> found;
      for (int r = 0; r < 5; ++r) {
        // Fresh for each record, so the returned flag can be checked against what this call alone
        // appended.
        Maneuver_recognizer::Results results;
        const bool appended = recognizer.recognize_at(r, *leg.data, results);
        EXPECT_EQ(appended, !results.empty());
        for (const auto& result : results) {
          found.emplace_back(r, extra_text(*result, Extra::restriction_text));
          EXPECT_EQ(result->type, Recognition_result::Result_type::event);
          EXPECT_EQ(result->start, Recognition_result::Position(r, 0.0));
          // The event is a point: it starts and ends at offset 0.0 of its record.
          EXPECT_EQ(result->end, result->start);
          EXPECT_EQ(result->turn_angle, r == 2 ? 270.0 : 0.0);
          EXPECT_EQ(extra_int(*result, Extra::maneuver_record), r);
          EXPECT_EQ(extra_int(*result, Extra::recognizer_type), 5);
        }
      }
      recognizer.stop();
      EXPECT_EQ(found, c.expected);
    }
  }
  // This leg is built without naming any keys, and start must refuse it by returning false.
  Leg without(2);
  Restriction_recognizer recognizer("restriction");
  EXPECT_FALSE(recognizer.start(*without.data));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
