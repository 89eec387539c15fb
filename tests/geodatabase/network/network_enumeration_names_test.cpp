// The name tables of network dataset enumerations, both directions, with
// the first entry standing in for values and tokens no entry has.
#include "geodatabase/network/network_enumeration_names.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

// One expected pairing of a value and a token. The table is held by pointer, so a single array can
// mix rows of several tables.
struct Name_case {
  const Enumeration_names* table;
  int value;
  const char* name;
};

TEST(Network_enumeration_names, every_entry_both_ways) {
  // Both directions are checked for each row, so only true entries belong here. Value 3 of
  // attribute_data_type_names would fail: it reads as "kaldoNADTBoolean", which maps back to 1.
  // The values are not positions either, as that table runs 1, 2, 4.
  const Name_case cases[] = {
      {&edge_direction_names, 0, "kaldoNEDAlongDigitized"},
      {&edge_direction_names, 1, "kaldoNEDAgainstDigitized"},
      {&element_type_names, 0, "kaldoNETJunction"},
      {&element_type_names, 1, "kaldoNETEdge"},
      {&element_type_names, 2, "kaldoNETTurn"},
      {&attribute_usage_type_names, 0, "kaldoNAUTCost"},
      {&attribute_usage_type_names, 1, "kaldoNAUTRestriction"},
      {&attribute_usage_type_names, 2, "kaldoNAUTDescriptor"},
      {&attribute_usage_type_names, 3, "kaldoNAUTHierarchy"},
      {&attribute_data_type_names, 1, "kaldoNADTBoolean"},
      {&attribute_data_type_names, 2, "kaldoNADTInteger"},
      {&attribute_data_type_names, 4, "kaldoNADTDouble"},
      {&attribute_units_names, 0, "Unknown"},
      {&attribute_units_names, 1, "Feet"},
      {&attribute_units_names, 2, "Miles"},
      {&attribute_units_names, 3, "Meters"},
      {&attribute_units_names, 4, "Kilometers"},
      {&attribute_units_names, 5, "NauticalMiles"},
      {&attribute_units_names, 6, "DecimalDegrees"},
      {&attribute_units_names, 7, "Minutes"},
      {&attribute_units_names, 8, "Hours"},
      {&directions_length_units_names, 0, "kaldoNAUUnknown"},
      {&directions_length_units_names, 1, "kaldoNAUFeet"},
      {&directions_length_units_names, 2, "kaldoNAUMiles"},
      {&directions_length_units_names, 3, "kaldoNAUMeters"},
      {&directions_length_units_names, 4, "kaldoNAUKilometers"},
      {&directions_length_units_names, 5, "kaldoNAUNauticalMiles"},
      {&directions_length_units_names, 6, "kaldoNAUDecimalDegrees"},
      {&parameter_usage_type_names, 0, "kaldoNAPUTGeneral"},
      {&parameter_usage_type_names, 1, "kaldoNAPUTRestriction"},
  };
  for (const Name_case& c : cases) {
    // Compares the characters, not the pointers, and a null name fails against the expected text.
    EXPECT_STREQ(c.table->get_name(c.value), c.name) << c.value;
    EXPECT_EQ(c.table->get_value(c.name), c.value) << c.name;
  }
}

TEST(Network_enumeration_names, unknown_values_and_tokens_give_the_first_entry) {
  // Values past the end (5 and 2), below zero (-1) and in a gap between entries (3). Only the name
  // is checked, since the way back gives the first entry's value: -1 becomes "kaldoNETJunction",
  // which is 0.
  const Name_case cases[] = {
      {&edge_direction_names, 5, "kaldoNEDAlongDigitized"},
      {&element_type_names, -1, "kaldoNETJunction"},
      {&attribute_data_type_names, 3, "kaldoNADTBoolean"},
      {&parameter_usage_type_names, 2, "kaldoNAPUTGeneral"},
  };
  for (const Name_case& c : cases) EXPECT_STREQ(c.table->get_name(c.value), c.name) << c.value;
  // Tokens match byte for byte: another letter case is no token.
  EXPECT_EQ(edge_direction_names.get_value("kaldonedagainstdigitized"), 0);
  // The result equals that of the token "Unknown", so a caller can't tell the two apart by value.
  EXPECT_EQ(attribute_units_names.get_value("Furlongs"), 0);
  // The fallback is the first entry's own value, not zero: this table starts at 1.
  EXPECT_EQ(attribute_data_type_names.get_value(""), 1);
}

TEST(Network_enumeration_names, parameters_take_the_variant_type_of_their_data_type) {
  EXPECT_EQ(attribute_data_type_names.get_variant_type(1), 11);
  EXPECT_EQ(attribute_data_type_names.get_variant_type(2), 3);
  EXPECT_EQ(attribute_data_type_names.get_variant_type(4), 5);
  // Data type 3 has no entry, so it takes the first entry's variant type, 11. The 3 expected for
  // data type 2 is a variant type, a separate numbering.
  EXPECT_EQ(attribute_data_type_names.get_variant_type(3), 11);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
