// Recognition results: positions compared as record + fraction, the typed
// extra data, and recognition ids matched by hash and text.
#include "routing/directions/core/recognition_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Position = Recognition_result::Position;
using Extra = Recognition_result::Extra_data_type;

// The two parts of a position act as one number: {3, 0.0} is greater than {2, 0.75} because 3.0 >
// 2.75, and {4, 1.0} equals {5, 0.0} although neither member matches.
TEST(Recognition_result, positions_compare_by_record_plus_fraction) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Position a, b;
    bool less, greater, equal;
  };
  const Case cases[] = {
      {{4, 1.0}, {5, 0.0}, false, false, true},   // the end of a record is the start of the next
      {{4, 0.5}, {5, 0.0}, true, false, false},
      {Position(), {0, 0.0}, true, false, false},  // the default (-1, 0.0)
      {{2, 0.25}, {2, 0.25}, false, false, true},
      {{3, 0.0}, {2, 0.75}, false, true, false},
      {{1, nan}, {1, nan}, false, false, false},  // NaN equals nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.record << "+" << c.a.fraction << " vs " << c.b.record << "+" << c.b.fraction);
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    // These two are the negations of less and greater. In the NaN row both therefore hold while ==
    // does not, so writing >= as "greater or equal" would change the result.
    EXPECT_EQ(c.a >= c.b, !c.less);
    EXPECT_EQ(c.a <= c.b, !c.greater);
  }
  const Position defaulted;
  EXPECT_EQ(defaulted.record, -1);
  EXPECT_EQ(defaulted.fraction, 0.0);
}

TEST(Recognition_result, initial_members) {
  const Recognition_result result("SimpleTurn", Recognition_result::Result_type::maneuver);
  // A new result starts and ends at record 0, unlike a bare Position, whose record is -1.
  EXPECT_EQ(result.start.record, 0);
  EXPECT_EQ(result.end.record, 0);
  EXPECT_EQ(result.type, Recognition_result::Result_type::maneuver);
  EXPECT_EQ(result.maneuver_type, 0);
  EXPECT_EQ(result.instruction_type, 0);
  EXPECT_TRUE(result.string_id.empty());
  EXPECT_EQ(result.arrive_time.to_unix_milliseconds(), 0);
}

TEST(Recognition_result, extra_data_keeps_one_kind_per_type) {
  Recognition_result result("Fork", Recognition_result::Result_type::maneuver);
  // A value no call stores, so that a failed read which wrote to its output would show.
  int number = -7;
  EXPECT_FALSE(result.get_extra(Extra::maneuver_record, number));  // no extra data yet
  EXPECT_EQ(number, -7);

  // The type of the argument fixes the kind stored under a key: int here, then string, double and
  // long long below.
  result.set_extra(Extra::maneuver_record, 3);
  result.set_extra(Extra::maneuver_record, 9);  // replaced in place
  result.set_extra(Extra::landmark_name, std::string("Tower"));
  result.set_extra(Extra::maneuver_azimuth, 12.5);
  result.set_extra(Extra::fork_side, 1);
  // Too large for 32 bits, so a value narrowed on the way in or out would not compare equal below.
  result.set_extra(Extra::landmark_object_id, 5000000000LL);

  EXPECT_TRUE(result.get_extra(Extra::maneuver_record, number));
  EXPECT_EQ(number, 9);
  double real = -1.0;
  // Reads do not convert between kinds: the stored 9 is not handed out as 9.0, and the output
  // keeps its -1.0.
  EXPECT_FALSE(result.get_extra(Extra::maneuver_record, real));  // an int read as double
  EXPECT_EQ(real, -1.0);
  EXPECT_TRUE(result.get_extra(Extra::maneuver_azimuth, real));
  EXPECT_EQ(real, 12.5);
  std::string text = "kept";
  EXPECT_FALSE(result.get_extra(Extra::restriction_text, text));  // absent
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(result.get_extra(Extra::landmark_name, text));
  EXPECT_EQ(text, "Tower");
  long long wide = 0;
  EXPECT_TRUE(result.get_extra(Extra::landmark_object_id, wide));
  EXPECT_EQ(wide, 5000000000LL);
  EXPECT_TRUE(result.get_extra(Extra::fork_side, number));
  EXPECT_EQ(number, 1);

  // Another kind for a type already set is refused, the value kept.
  EXPECT_THROW(result.set_extra(Extra::maneuver_record, 2.0), std::logic_error);
  EXPECT_TRUE(result.get_extra(Extra::maneuver_record, number));
  EXPECT_EQ(number, 9);
}

TEST(Recognition_result, recognition_id_hash_is_murmur2_of_32_bits) {
  // Values of MurmurHash2 with seed 0xc70f6907, computed apart from the engine.
  const struct {
    const char* id;
    std::uint32_t hash;
  } cases[] = {{"", 0xedd39288u},       {"a", 0x8129eeeeu},      {"Stop", 0x6d245b27u},
               {"SimpleTurn", 0x7f6936dau}, {"RampTo", 0x8b673213u}, {"UTurnViaRoundabout", 0x5f622a4du}};
  // MurmurHash2 takes four bytes at a time and then the rest: "Stop" is one whole block, "a" is
  // all remainder, and "SimpleTurn" is two blocks and two bytes.
  for (const auto& c : cases) EXPECT_EQ(recognition_id_hash(c.id), c.hash) << c.id;
}

TEST(Recognition_result, ids_sharing_a_hash_are_told_apart) {
  // "Turn8004" and "Turn290647" share their hash.
  ASSERT_EQ(recognition_id_hash("Turn8004"), recognition_id_hash("Turn290647"));
  // The result bears one id while the hash below is taken from the other, so the hash alone cannot
  // decide between them.
  Recognition_result result("Turn8004", Recognition_result::Result_type::maneuver);
  const std::uint32_t hash = recognition_id_hash("Turn290647");
  EXPECT_EQ(result.recognizer_id(), hash);
  EXPECT_TRUE(result.is_from(hash, "Turn8004"));
  // The hash matches here, so it is the comparison of the text that must refuse.
  EXPECT_FALSE(result.is_from(hash, "Turn290647"));

  // Renaming has to replace the name and the hash together, since is_from checks both; a stale
  // hash would make the new name fail.
  result.set_recognizer("RampTo");
  EXPECT_EQ(result.recognizer_name(), "RampTo");
  EXPECT_TRUE(result.is_from(recognition_id_hash("RampTo"), "RampTo"));
  EXPECT_FALSE(result.is_from(hash, "Turn8004"));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
