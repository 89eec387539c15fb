#include "geodatabase/network/transportation_network_definition.h"

#include <cstring>
#include <utility>

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Factors of the units 0 (unknown) to 8 (hours): to meters, to miles, to
// seconds; -1 where the conversion does not apply.
struct Unit_factors_ {
  double meters;
  double miles;
  double seconds;
};
constexpr Unit_factors_ unit_factors_[] = {
    {-1.0, -1.0, -1.0},                         // unknown
    {0.3048, 0.0001893939393939394, -1.0},      // feet
    {1609.344, 1.0, -1.0},                      // miles
    {1.0, 0.0006213711922373339, -1.0},         // meters
    {1000.0, 0.621371192237334, -1.0},          // kilometers
    {1852.0, 1.1507794480235425, -1.0},         // nautical miles
    {111120.0, 69.04676688141255, -1.0},        // decimal degrees: 60 nautical miles
    {-1.0, -1.0, 60.0},                         // minutes
    {-1.0, -1.0, 3600.0},                       // hours
};

const Unit_factors_* unit_factors_of_(Transportation_network_definition::Attribute_units units) {
  const int k = static_cast<int>(units);
  if (k < 0 || k >= static_cast<int>(sizeof unit_factors_ / sizeof unit_factors_[0])) return &unit_factors_[0];
  return &unit_factors_[k];
}

template <class Record>
int find_by_name_(const std::vector<Record>& records, const std::string& name) {
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::string& candidate = records[k].name;
    if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

}  // namespace

Transportation_network_definition::Attribute_value Transportation_network_definition::Attribute_value::of_bool(bool v) {
  Attribute_value a;
  a.type = Attribute_value_type::boolean;
  a.value.boolean = v;
  return a;
}

Transportation_network_definition::Attribute_value Transportation_network_definition::Attribute_value::of_int32(int v) {
  Attribute_value a;
  a.type = Attribute_value_type::int32;
  a.value.int32 = v;
  return a;
}

Transportation_network_definition::Attribute_value Transportation_network_definition::Attribute_value::of_float32(
    float v) {
  Attribute_value a;
  a.type = Attribute_value_type::float32;
  a.value.float32 = v;
  return a;
}

Transportation_network_definition::Attribute_value Transportation_network_definition::Attribute_value::of_float64(
    double v) {
  Attribute_value a;
  a.type = Attribute_value_type::float64;
  a.value.float64 = v;
  return a;
}

bool Transportation_network_definition::Attribute_value::operator==(const Attribute_value& other) const {
  if (type != other.type) return false;
  switch (type) {
    case Attribute_value_type::boolean:
      return value.boolean == other.value.boolean;
    case Attribute_value_type::int32:
      return value.int32 == other.value.int32;
    case Attribute_value_type::float32:
      return value.float32 == other.value.float32;
    case Attribute_value_type::float64:
      return value.float64 == other.value.float64;
    default:
      return true;
  }
}

Transportation_network_definition::Transportation_network_definition(
    Transportation_network_definition&& other) noexcept
    : Item_definition(std::move(other)),
      spatial_reference_code_(other.spatial_reference_code_),
      sources_(std::exchange(other.sources_, {})),
      attributes_(std::exchange(other.attributes_, {})),
      time_zone_attribute_name_(std::exchange(other.time_zone_attribute_name_, {})),
      time_zone_table_name_(std::exchange(other.time_zone_table_name_, {})),
      directions_(std::exchange(other.directions_, {})),
      traffic_data_(std::exchange(other.traffic_data_, {})),
      assignments_(std::exchange(other.assignments_, {})) {}

void Transportation_network_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                                    std::string& info1, std::string& info2,
                                                                    std::string& text1, std::string& text2,
                                                                    int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 0);
}

int Transportation_network_definition::find_source(const std::string& name) const {
  return find_by_name_(sources_, name);
}

int Transportation_network_definition::find_attribute(const std::string& name) const {
  return find_by_name_(attributes_, name);
}

double Transportation_network_definition::convert_units_to_meters(Attribute_units units) {
  return unit_factors_of_(units)->meters;
}

double Transportation_network_definition::convert_units_to_miles(Attribute_units units) {
  return unit_factors_of_(units)->miles;
}

double Transportation_network_definition::convert_units_to_seconds(Attribute_units units) {
  return unit_factors_of_(units)->seconds;
}

std::string Transportation_network_definition::unqualify_table_name(const std::string& text) {
  const std::size_t dot = text.find('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

void Transportation_network_definition::reset_() {
  set_name(std::string());
  spatial_reference_code_ = 0;
  sources_.clear();
  attributes_.clear();
  time_zone_attribute_name_.clear();
  time_zone_table_name_.clear();
  directions_ = Directions();
  traffic_data_ = Traffic_data();
  assignments_.clear();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
