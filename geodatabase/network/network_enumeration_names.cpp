/*
 * Holds fixed tables that pair enumeration values with their names, and the lookups between the
 * two. Each table is wrapped in a public Enumeration_names object, whose searches run from the
 * first entry and return on the first match. A failed search answers with the first entry instead
 * of an error, so the order of a table's rows matters: its first row is also its default.
 */
#include "geodatabase/network/network_enumeration_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr Enumeration_name edge_directions_[] = {
    {0, "kaldoNEDAlongDigitized", 0},
    {1, "kaldoNEDAgainstDigitized", 0},
};
constexpr Enumeration_name element_types_[] = {
    {0, "kaldoNETJunction", 0},
    {1, "kaldoNETEdge", 0},
    {2, "kaldoNETTurn", 0},
};
constexpr Enumeration_name attribute_usage_types_[] = {
    {0, "kaldoNAUTCost", 0},
    {1, "kaldoNAUTRestriction", 0},
    {2, "kaldoNAUTDescriptor", 0},
    {3, "kaldoNAUTHierarchy", 0},
};
// The variant types of boolean, 32-bit integer and double.
constexpr Enumeration_name attribute_data_types_[] = {
    {1, "kaldoNADTBoolean", 11},
    {2, "kaldoNADTInteger", 3},
    {4, "kaldoNADTDouble", 5},
};
// These names have no prefix, unlike the length units below, though values 0 to 6 mean the same
// units in both. The tables are not interchangeable: "kaldoNAUFeet" looked up here matches nothing
// and gives 0.
constexpr Enumeration_name attribute_units_[] = {
    {0, "Unknown", 0},         {1, "Feet", 0},    {2, "Miles", 0},   {3, "Meters", 0}, {4, "Kilometers", 0},
    {5, "NauticalMiles", 0},   {6, "DecimalDegrees", 0}, {7, "Minutes", 0}, {8, "Hours", 0},
};
constexpr Enumeration_name directions_length_units_[] = {
    {0, "kaldoNAUUnknown", 0},    {1, "kaldoNAUFeet", 0},          {2, "kaldoNAUMiles", 0},
    {3, "kaldoNAUMeters", 0},     {4, "kaldoNAUKilometers", 0},    {5, "kaldoNAUNauticalMiles", 0},
    {6, "kaldoNAUDecimalDegrees", 0},
};
constexpr Enumeration_name parameter_usage_types_[] = {
    {0, "kaldoNAPUTGeneral", 0},
    {1, "kaldoNAPUTRestriction", 0},
};

}  // namespace

const Enumeration_names edge_direction_names(edge_directions_);
const Enumeration_names element_type_names(element_types_);
const Enumeration_names attribute_usage_type_names(attribute_usage_types_);
const Enumeration_names attribute_data_type_names(attribute_data_types_);
const Enumeration_names attribute_units_names(attribute_units_);
const Enumeration_names directions_length_units_names(directions_length_units_);
const Enumeration_names parameter_usage_type_names(parameter_usage_types_);

// The comparison is exact, including case. An unknown name cannot be told from the first entry's:
// for the attribute data types it gives 1, the boolean type.
int Enumeration_names::get_value(const std::string& name) const {
  for (std::size_t k = 0; k < count_; ++k) {
    if (name == entries_[k].name) return entries_[k].value;
  }
  return entries_[0].value;
}

// Searches by value instead of indexing, since values need not equal positions: the data types are
// numbered 1, 2 and 4, so 4 is found at index 2 and 3 falls back to the first entry.
const Enumeration_name& Enumeration_names::find_(int value) const {
  for (std::size_t k = 0; k < count_; ++k) {
    if (entries_[k].value == value) return entries_[k];
  }
  return entries_[0];
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
