// The built-in styles by id: exact ids, a new style per call, the list and
// the default.
#include "routing/directions/language/directions_configuration.h"

#include <gtest/gtest.h>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

TEST(Directions_configuration, built_in_styles_by_id) {
  EXPECT_EQ(Directions_configuration::get_styles(),
            (std::vector<std::string>{"ZA Duruzed", "DE Revidavozo", "ZE Videdi"}));
  EXPECT_EQ(Directions_configuration::get_default_style(), Directions_configuration::get_styles().front());
  for (const std::string& id : Directions_configuration::get_styles()) {
    const auto style = Directions_configuration::create_by_id(id);
    ASSERT_NE(style, nullptr) << id;
    EXPECT_EQ(style->id, id);
    EXPECT_EQ(style->is_default, id == "ZA Duruzed") << id;  // only the default document says "yes"
  }
  for (const char* id : {"za duruzed", "ZA Duruzed ", " ZE Videdi", ""})
    EXPECT_EQ(Directions_configuration::create_by_id(id), nullptr) << '"' << id << '"';
}

TEST(Directions_configuration, each_call_reads_a_new_style) {
  const auto first = Directions_configuration::create_by_id("DE Revidavozo");
  const auto second = Directions_configuration::create_by_id("DE Revidavozo");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->id, second->id);
  EXPECT_EQ(first->is_default, second->is_default);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
