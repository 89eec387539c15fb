// Property_set: storing and reading typed values by index, the order and
// replacement of entries, copying and cloning with the dynamic class kept.
#include "cim_rasterizer/properties/property_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

using Kaldo_pelltide::Test_support::expect_throw_with_message;

TEST(Property_set, fresh_set_reads_the_defaults) {
  Property_set set;
  EXPECT_EQ(set.get_type(), -1);
  EXPECT_EQ(set.get_property_count(), 0u);
  EXPECT_EQ(set.get_(0), nullptr);
  EXPECT_FALSE(set.get_as_boolean(0));
  EXPECT_EQ(set.get_as_integer(0), 0);
  EXPECT_EQ(set.get_as_color(0), 0);
  EXPECT_EQ(set.get_as_RGBA(0), Color_RGBA());
  EXPECT_EQ(set.get_as_double(0), 0.0);
  EXPECT_EQ(set.get_as_string(0), "");
  EXPECT_TRUE(set.get_as_double_array(0).empty());
  EXPECT_EQ(set.get_as_marker(0), nullptr);
  EXPECT_EQ(set.get_as_symbol(0), nullptr);
  EXPECT_EQ(set.get_as_pattern(0), nullptr);
  EXPECT_EQ(set.get_as_marker_placement(0), nullptr);
}

TEST(Property_set, an_index_set_again_keeps_its_position) {
  Property_set set;
  set.set_as_double(3, 1.5);
  set.set_as_double(1, 2.5);
  set.set_as_double(3, 7.0);
  ASSERT_EQ(set.get_property_count(), 2u);
  EXPECT_EQ(set.get_property(0).index, 3);
  EXPECT_EQ(set.get_property(1).index, 1);
  EXPECT_EQ(set.get_as_double(3), 7.0);
  EXPECT_EQ(set.get_as_double(1), 2.5);
}

TEST(Property_set, position_past_the_end_is_out_of_range) {
  Property_set set;
  set.set_as_integer(0, 1);
  expect_throw_with_message<std::out_of_range>([&] { set.get_property(set.get_property_count()); },
                                               "property index out of range");
}

// The integer, colour and RGBA setters store one 4-byte value that all three
// getters read alike; the little-endian integer has alpha in its top byte.
TEST(Property_set, colors_and_integers_read_each_other) {
  const Color_RGBA red_half(255, 0, 0, 128);
  const int red_half_int = static_cast<int>(0x800000FFu);
  struct Case {
    const char* name;
    std::function<void(Property_set&)> store;
  };
  const Case cases[] = {
      {"set_as_RGBA", [&](Property_set& s) { s.set_as_RGBA(4, red_half); }},
      {"set_as_color", [&](Property_set& s) { s.set_as_color(4, red_half_int); }},
      {"set_as_integer", [&](Property_set& s) { s.set_as_integer(4, red_half_int); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Property_set set;
    c.store(set);
    EXPECT_EQ(set.get_as_RGBA(4), red_half);
    EXPECT_EQ(set.get_as_color(4), red_half_int);
    EXPECT_EQ(set.get_as_integer(4), red_half_int);
  }
  EXPECT_EQ(Color_RGBA(0, 0, 0, 255).to_uint32(), 0xFF000000u);
  EXPECT_EQ(Color_RGBA::from_uint32(0xFFFFFFFFu), Color_RGBA(255, 255, 255, 255));
}

TEST(Property_set, a_value_of_another_kind_reads_as_the_default) {
  Property_set set;
  set.set_as_string(0, "text");
  set.set_as_double(1, 2.0);
  set.set_as_symbol(2, std::make_shared<Symbol>());
  EXPECT_EQ(set.get_as_double(0), 0.0);
  EXPECT_EQ(set.get_as_integer(0), 0);
  EXPECT_EQ(set.get_as_string(1), "");
  EXPECT_FALSE(set.get_as_boolean(1));
  EXPECT_EQ(set.get_as_marker(2), nullptr);
  EXPECT_EQ(set.get_as_pattern(2), nullptr);
}

TEST(Property_set, references_are_shared_and_lists_copied) {
  auto marker = std::make_shared<Simple_marker>();
  std::vector<double> dashes{1, 2};
  Property_set set;
  set.set_as_marker(0, marker);
  set.set_as_double_array(1, dashes);
  dashes.push_back(3);
  EXPECT_EQ(set.get_as_marker(0), marker);
  EXPECT_EQ(set.get_as_double_array(1), (std::vector<double>{1, 2}));
}

TEST(Property_set, copy_to_merges_into_the_target) {
  Property_set source;
  source.set_type(14);
  source.set_name("dashes");
  source.set_as_double(2, 5.0);
  source.set_as_boolean(0, true);
  Property_set target;
  target.set_as_integer(5, 9);
  target.set_as_double(2, 1.0);
  source.copy_to(target);
  EXPECT_EQ(target.get_type(), 14);
  EXPECT_EQ(target.get_name(), "dashes");
  ASSERT_EQ(target.get_property_count(), 3u);
  EXPECT_EQ(target.get_property(0).index, 5);
  EXPECT_EQ(target.get_as_integer(5), 9);
  EXPECT_EQ(target.get_property(1).index, 2);
  EXPECT_EQ(target.get_as_double(2), 5.0);
  EXPECT_TRUE(target.get_as_boolean(0));
}

// clone keeps the dynamic class of each set kind, and the copy is independent.
TEST(Property_set, clone_keeps_the_class_and_copies_deeply) {
  struct Case {
    const char* name;
    std::function<Property_set*()> make;
    std::function<bool(const Property_set*)> same_class;
  };
  const Case cases[] = {
      {"Geometric_effect", [] { return new Geometric_effect(); },
       [](const Property_set* s) { return dynamic_cast<const Geometric_effect*>(s) != nullptr; }},
      {"Marker_placement", [] { return new Marker_placement(); },
       [](const Property_set* s) { return dynamic_cast<const Marker_placement*>(s) != nullptr; }},
      {"Text_placement", [] { return new Text_placement(); },
       [](const Property_set* s) { return dynamic_cast<const Text_placement*>(s) != nullptr; }},
      {"Alignment", [] { return new Alignment(); },
       [](const Property_set* s) { return dynamic_cast<const Alignment*>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Property_set> source(c.make());
    source->set_type(11);
    source->set_as_double(1, 4.0);
    source->set_as_marker(2, std::make_shared<Simple_marker>());
    std::unique_ptr<Property_set> copy(source->clone());
    ASSERT_TRUE(c.same_class(copy.get()));
    EXPECT_EQ(copy->get_type(), 11);
    EXPECT_EQ(copy->get_as_double(1), 4.0);
    ASSERT_NE(copy->get_as_marker(2), nullptr);
    EXPECT_NE(copy->get_as_marker(2), source->get_as_marker(2));
    copy->set_as_double(1, 8.0);
    EXPECT_EQ(source->get_as_double(1), 4.0);
  }
}

// A cloned reference holds a deep copy of its object (a symbol's copy owned by
// a shared pointer, so it can measure itself); an empty one stays empty.
TEST(Property_set, cloned_references_copy_their_objects) {
  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(std::make_shared<Stroke_layer>());
  auto placement = std::make_shared<Marker_placement>();
  placement->set_type(104);
  Property_set source;
  source.set_as_symbol(0, symbol);
  source.set_as_pattern(1, std::make_shared<Solid_pattern>(Color_RGBA(1, 2, 3, 4)));
  source.set_as_marker_placement(2, placement);
  source.set_as_marker(3, nullptr);
  std::unique_ptr<Property_set> copy(source.clone());

  const std::shared_ptr<Symbol> symbol_copy = copy->get_as_symbol(0);
  ASSERT_NE(symbol_copy, nullptr);
  EXPECT_NE(symbol_copy, symbol);
  EXPECT_EQ(symbol_copy->get_layer_count(), 1u);
  EXPECT_NE(symbol_copy->get_layer(0), symbol->get_layer(0));
  EXPECT_EQ(symbol_copy->weak_from_this().lock(), symbol_copy);

  Color_RGBA color;
  ASSERT_NE(copy->get_as_pattern(1), nullptr);
  EXPECT_NE(copy->get_as_pattern(1), source.get_as_pattern(1));
  EXPECT_TRUE(copy->get_as_pattern(1)->get_color(color));
  EXPECT_EQ(color, Color_RGBA(1, 2, 3, 4));

  ASSERT_NE(copy->get_as_marker_placement(2), nullptr);
  EXPECT_NE(copy->get_as_marker_placement(2), placement);
  EXPECT_EQ(copy->get_as_marker_placement(2)->get_type(), 104);

  ASSERT_NE(copy->get_(3), nullptr);
  EXPECT_EQ(copy->get_as_marker(3), nullptr);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
