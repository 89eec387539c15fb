// Property_set_impl and get_property<T>.
#include "geocoding/values/property_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

// Names match by exact case, so a value stored as "fields" is not found as "Fields". The miss
// returns false instead of throwing, and v is still empty after it.
TEST(Property_set_impl, names_are_case_sensitive_and_values_replaced) {
  Property_set_impl set;
  set.set_property("fields", Variant(L"Street"));
  Variant v;
  EXPECT_FALSE(set.get_property("Fields", v));
  EXPECT_EQ(v.type, Variant::Variant_type::empty);
  // Storing under a name already present replaces the type along with the value: the text becomes
  // the integer 3.
  set.set_property("fields", Variant(3));
  ASSERT_TRUE(set.get_property("fields", v));
  EXPECT_EQ(v.value.i, 3);
}

TEST(Property_set_impl, copy_moves_in_and_keeps_the_rest) {
  Property_set_impl a;
  a.set_property("x", Variant(1));
  a.set_property("y", Variant(L"why"));
  Property_set_impl b;
  b.set_property("y", Variant(2));
  b.set_property("z", Variant(true));
  // Where both sets hold a name, the source's value wins: y goes from 2 to "why", while z, which
  // only b holds, stays.
  b.copy(a);
  std::vector<std::string> keys;
  b.get_property_keys(keys);
  // The keys are sorted first so that the test does not rest on the order in which the set lists
  // them.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y", "z"}));
  Variant v;
  ASSERT_TRUE(b.get_property("y", v));
  EXPECT_EQ(v.text, L"why");

  Property_set_impl moved(std::move(b));
  // keys still holds three names from the earlier call, so an empty result also shows that
  // get_property_keys drops what the vector held before.
  b.get_property_keys(keys);  // NOLINT(bugprone-use-after-move): a move leaves the source empty
  EXPECT_TRUE(keys.empty());
  moved.clear();
  moved.get_property_keys(keys);
  EXPECT_TRUE(keys.empty());
}

TEST(Get_property, typed_reads_with_defaults) {
  Property_set_impl set;
  set.set_property("half", Variant(L"2.5"));
  set.set_property("unit", Variant(L"Kilometers"));
  set.set_property("wide", Variant(L"\u00e9t\u00e9"));
  set.set_property("shape", Variant(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(1.0, 2.0))));

  double d = 0;
  get_property(set, "missing", 7.5, d);
  EXPECT_EQ(d, 7.5);
  get_property(set, "half", 0.0, d);
  EXPECT_EQ(d, 2.5);
  int i = 0;
  // The same text gives 2 as an integer, because reading stops at the dot, and false as a bool.
  // The defaults -1 and true are ignored, since the property exists.
  get_property(set, "half", -1, i);
  EXPECT_EQ(i, 2);
  bool b = true;
  get_property(set, "half", true, b);
  EXPECT_FALSE(b);
  std::string s;
  get_property(set, "wide", std::string(), s);
  // Narrow reads encode the wide text as UTF-8, so U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(s, "\xC3\xA9t\xC3\xA9");
  std::wstring w;
  get_property(set, "wide", std::wstring(), w);
  EXPECT_EQ(w, L"\u00e9t\u00e9");
  Unit_type u = Unit_type::none;
  get_property(set, "unit", Unit_type::none, u);
  EXPECT_EQ(u, Unit_type::kilometers);
  // The default covers only a missing name. A property that is present but cannot be converted
  // throws.
  Test_support::expect_throw_with_message<std::runtime_error>([&] { get_property(set, "shape", 0.0, d); },
                                                              "Variant casting issue");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
