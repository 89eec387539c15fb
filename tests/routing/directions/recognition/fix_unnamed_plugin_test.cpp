// The fix-unnamed plugin over tables of records (names per slot and length,
// in miles): short gaps between two stretches of one road take its names,
// long gaps, gaps before another road and gaps at the route's start do not;
// a very short unnamed end takes the last names. And its limits by
// sensitivity and length unit.
#include "routing/directions/recognition/fix_unnamed_plugin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/routing/directions/recognition/recorded_evaluators.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Units_ = Geodatabase::Transportation_network_definition::Attribute_units;

// "A|B:0.5": slot texts (empty: an unnamed slot) and the record's length.
struct Fix_unnamed_record_ {
  std::vector<std::string> names;
  double length;
};

// "A|:0.05" becomes the slots "A" and "" with length 0.05. The text must contain a colon, since
// both the length and the slots are cut at it.
Fix_unnamed_record_ fix_unnamed_record(const std::string& text) {
  const std::size_t colon = text.find(':');
  Fix_unnamed_record_ record{{}, std::stod(text.substr(colon + 1))};
  const std::string slots = text.substr(0, colon);
  // The loop has no condition of its own; it returns after the slot that no bar follows. With
  // nothing before the colon it still adds one empty slot, so ":0.05" is a record with one unnamed
  // slot, not one without slots.
  for (std::size_t begin = 0;;) {
    const std::size_t bar = slots.find('|', begin);
    // For the last slot bar is npos, and substr cuts the oversized count down to the end of the
    // string.
    record.names.push_back(slots.substr(begin, bar - begin));
    if (bar == std::string::npos) return record;
    begin = bar + 1;
  }
}

TEST(Fix_unnamed_plugin, repairs) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> expected;  // the slots after the repair, "|"-joined
  };
  const Case cases[] = {
      {"short gap", {"A:0.5", ":0.05", "A:0.5"}, {"A", "A", "A"}},
      {"long gap between much longer neighbours", {"A:10.0", ":0.12", "A:9.0"}, {"A", "A", "A"}},
      {"long gap, ratios of 5", {"A:1.0", ":0.2", "A:1.0"}, {"A", "", "A"}},
      {"the stretch after the gap counts only while its names hold",
       {"A:10.0", ":0.12", "A:1.0", "B:100.0"},
       {"A", "", "A", "B"}},
      {"gap before another road", {"A:1.0", ":0.05", "B:1.0"}, {"A", "", "B"}},
      {"two records of gap", {"A:1.0", ":0.03", ":0.03", "A:1.0"}, {"A", "A", "A", "A"}},
      {"after another road, a gap of that road",
       {"A:1.0", ":0.05", "B:1.0", ":0.05", "B:1.0"},
       {"A", "", "B", "B", "B"}},
      {"short unnamed end", {"A:1.0", ":0.005"}, {"A", "A"}},
      {"unnamed end too long", {"A:1.0", ":0.01"}, {"A", ""}},
      {"two records of short unnamed end", {"A:1.0", ":0.003", ":0.003"}, {"A", "A", "A"}},
      {"unnamed start stays", {":0.01", "A:1.0", ":0.01", "A:1.0"}, {"", "A", "A", "A"}},
      {"every record unnamed", {":0.01", ":0.01", ":0.01"}, {"", "", ""}},
      {"a missing alternate is fillable", {"A|X:1.0", "A|:0.05", "A|X:1.0"}, {"A|X", "A|X", "A|X"}},
      {"another alternate is not", {"A|X:1.0", "A|Y:0.05", "A|X:1.0"}, {"A|X", "A|Y", "A|X"}},
      {"no records", {}, {}},
  };
  for (const Case& c : cases) {
    Evaluator_test::Recorded_evaluator length("LENGTH");
    std::vector<Fix_unnamed_plugin::Names> names;
    for (const std::string& text : c.records) {
      const Fix_unnamed_record_ record = fix_unnamed_record(text);
      // The length is keyed by the record's index, which is the size of names before the new list
      // is added; after emplace_back the key would be one too high.
      length.edge_doubles[static_cast<int>(names.size())] = record.length;
      names.emplace_back();
      for (const std::string& slot : record.names) {
        Road_name name;
        if (!slot.empty()) {
          name.set_component(Road_name::Component_type::street_name, slot);
          name.set_component(Road_name::Component_type::full_name, slot);
        }
        // An unnamed slot is added too, as a name without components, so that slot positions stay
        // the same across records.
        names.back().push_back(name);
      }
    }
    Fix_unnamed_plugin plugin(0.5, length, Units_::miles);
    plugin.update_names(names);
    std::vector<std::string> got;
    for (const auto& list : names) {
      std::string joined;
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Unnamed slots still get their bar, so a record left with "A" and an empty second slot
        // would read "A|" and not pass for a plain "A".
        joined += (i == 0 ? "" : "|") + list[i].get_component(Road_name::Component_type::full_name);
      }
      got.push_back(joined);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// A list shorter than the reference's is refused, not read past.
TEST(Fix_unnamed_plugin, short_list) {
  Evaluator_test::Recorded_evaluator length("LENGTH");
  Road_name a;
  a.set_component(Road_name::Component_type::full_name, "A");
  // The first record has two slots and the second only one, so slot 1 of the second does not
  // exist.
  std::vector<Fix_unnamed_plugin::Names> names = {{a, a}, {a}};
  Fix_unnamed_plugin plugin(0.5, length, Units_::miles);
  EXPECT_THROW(plugin.update_names(names), std::out_of_range);
}

// Sensitivities 0.25 and 0.75 give the same limits, each twice those at 0.5. The lengths follow
// the unit: 0.1 miles is 160.9344 meters or 528 feet, while the ratio has no unit and stays at 70.
TEST(Fix_unnamed_plugin, limits) {
  struct Case {
    double sensitivity;
    Units_ units;
    double gap, trailing, ratio;
  };
  const Case cases[] = {
      {0.5, Units_::miles, 0.1, 0.00625, 70.0},  {0.25, Units_::miles, 0.2, 0.0125, 140.0},
      {0.75, Units_::miles, 0.2, 0.0125, 140.0}, {0.5, Units_::meters, 160.9344, 10.0584, 70.0},
      {0.5, Units_::feet, 528.0, 33.0, 70.0},
  };
  Evaluator_test::Recorded_evaluator length("LENGTH");
  for (const Case& c : cases) {
    const Fix_unnamed_plugin plugin(c.sensitivity, length, c.units);
    // The tolerance scales with the expected length, because these values run from 0.00625 to 528.
    EXPECT_NEAR(plugin.get_gap_length_limit(), c.gap, 1e-9 * c.gap) << c.sensitivity;
    EXPECT_NEAR(plugin.get_trailing_gap_length_limit(), c.trailing, 1e-9 * c.trailing) << c.sensitivity;
    EXPECT_NEAR(plugin.get_ratio_limit(), c.ratio, 1e-9) << c.sensitivity;
  }
  // Minutes measure time, so a length limit cannot be converted to them, and the constructor
  // throws.
  EXPECT_THROW(Fix_unnamed_plugin(0.5, length, Units_::minutes), std::invalid_argument);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
