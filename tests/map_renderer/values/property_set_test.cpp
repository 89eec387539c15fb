/*
 * Exercises a map from names to Variant values that ignores case but remembers spelling. Storing
 * under a known name replaces both the value and the spelling, so lookups, removal and listing see
 * one entry. Lookups return references, either into the set or to a shared empty value, and never
 * add an entry. Names and values are listed in the same case-independent order, so they can be
 * paired by index.
 */
#include "map_renderer/values/property_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Property_set, one_entry_per_name_in_any_case) {
  Property_set set;
  set.set_property("Name", Variant(1));
  set.set_property("NAME", Variant(2));
  EXPECT_EQ(set.count(), 1);
  EXPECT_EQ(set.name("name"), "NAME");  // the spelling stored last
  EXPECT_EQ(set.property("nAmE").value_as_number<int>(), 2);
  EXPECT_TRUE(set.exists("naME"));
  EXPECT_EQ(set.names(), std::vector<std::string>{"NAME"});

  // A name read from the set itself may be stored again.
  set.set_property(set.name("name"), set.property("name"));
  EXPECT_EQ(set.count(), 1);
  EXPECT_EQ(set.property("name").value_as_number<int>(), 2);
}

TEST(Property_set, absent_names) {
  Property_set set;
  set.set_property("a", Variant("x"));
  const std::string absent = "Missing";
  // 14 is the type number of an empty Variant, the same as for Variant().
  EXPECT_EQ(set.property(absent).value_type(), 14);
  // Absent names share one static empty value, so a caller can tell "absent" by address as well as
  // by type.
  EXPECT_EQ(&set.property(absent), &Property_set::m_empty);
  EXPECT_EQ(&set.property("other"), &Property_set::m_empty);
  // For an absent name the argument itself comes back by reference. The result is valid only as
  // long as the string passed in, so a temporary must not be used beyond the statement.
  EXPECT_EQ(&set.name(absent), &absent);
  EXPECT_FALSE(set.exists(absent));
  EXPECT_FALSE(set.remove(absent));
  EXPECT_EQ(set.take(absent).value_type(), 14);
  EXPECT_EQ(set.count(), 1);
}

TEST(Property_set, names_in_case_independent_order) {
  // Each pair is insertion order, then expected order. Letters compare as upper case: "_" is 0x5F,
  // above "Z" at 0x5A but below "a" at 0x61, so folding to lower case would move "_x" to the
  // front.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"b", "A", "_x"}, {"A", "b", "_x"}},  // "_" maps above the letters
      {{"ABCD", "abc"}, {"abc", "ABCD"}},    // a prefix first
      {{"z", "Y", "x1", "X"}, {"X", "x1", "Y", "z"}},
  };
  for (const auto& c : cases) {
    Property_set set;
    int i = 0;
    // The value records the insertion position. For b, A, _x the sorted values are 1, 0, 2, so a
    // list of values left in insertion order would be noticed.
    for (const std::string& name : c.first) set.set_property(name, Variant(i++));
    EXPECT_EQ(set.names(), c.second);
    const std::vector<Variant> values = set.values();
    // Stops the test on a size mismatch, since the loop indexes both lists together.
    ASSERT_EQ(values.size(), c.second.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      EXPECT_EQ(values[k].value_as_number<int>(), set.property(c.second[k]).value_as_number<int>());
  }
}

TEST(Property_set, remove_and_take) {
  Property_set set;
  EXPECT_TRUE(set.values().empty());
  set.set_property("_Type", Variant("unit"));
  set.set_property("_Action", Variant("update"));
  // take() hands the value over and removes the entry in one step; remove() only reports whether
  // there was one.
  const Variant taken = set.take("_TYPE");
  EXPECT_EQ(taken.value_as_string(), "unit");
  EXPECT_FALSE(set.exists("_Type"));
  EXPECT_TRUE(set.remove("_action"));
  EXPECT_EQ(set.count(), 0);
  set.set_property("again", Variant(true));
  EXPECT_EQ(set.count(), 1);
  EXPECT_TRUE(set.property("AGAIN").value_as_bool());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
