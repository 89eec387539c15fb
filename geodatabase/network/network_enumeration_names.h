// The name tables of a network dataset's enumerations as its
// "DENetworkDataset" document writes them: edge directions, element types,
// attribute usage types, data types (with the variant type of their
// parameters), attribute units, directions length units and parameter usage
// types. Constant tables; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {

/// One value of an enumeration and its token.
struct Enumeration_name {
  int value;
  const char* name;
  int variant_type;  // data types only: the "VarType" of their parameters
};

class Enumeration_names {
 public:
  template <std::size_t N>
  constexpr explicit Enumeration_names(const Enumeration_name (&entries)[N]) : entries_(entries), count_(N) {}

  /// The token of the value; the first entry's for a value no entry has.
  const char* get_name(int value) const { return find_(value).name; }
  /// The value of the token (same bytes, letter case included); the first
  /// entry's for a token no entry has.
  int get_value(const std::string& name) const;
  /// The variant type of the value; the first entry's for a value no entry
  /// has.
  int get_variant_type(int value) const { return find_(value).variant_type; }

 private:
  const Enumeration_name& find_(int value) const;

  const Enumeration_name* entries_;
  std::size_t count_;
};

/// "NetworkEdgeDirection": Transportation_network_definition::Edge_direction.
extern const Enumeration_names edge_direction_names;
/// "ElementType", "NetworkElementType": Transportation_network_definition::Element_type.
extern const Enumeration_names element_type_names;
/// "UsageType" of a network attribute.
extern const Enumeration_names attribute_usage_type_names;
/// "DataType" of a network attribute; its variant types are the "VarType"
/// of the attribute's parameters (11 for an unlisted data type).
extern const Enumeration_names attribute_data_type_names;
/// "Units": Transportation_network_definition::Attribute_units.
extern const Enumeration_names attribute_units_names;
/// "DefaultOutputLengthUnits" of "NetworkDirections".
extern const Enumeration_names directions_length_units_names;
/// "ParameterUsageType" of an attribute parameter.
extern const Enumeration_names parameter_usage_type_names;

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
