#include "geocoding/definition/mapping_schema.h"

#include <utility>

#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Mapping_schema::Datasource_field::Datasource_field(Datasource_field&& other) noexcept
    : name(std::move(other.name)), flag(other.flag), symbol(other.symbol), method(other.method) {
  other.method = nullptr;
}

Mapping_schema::Datasource_field& Mapping_schema::Datasource_field::operator=(Datasource_field&& other) noexcept {
  if (this != &other) {
    delete method;
    name = std::move(other.name);
    flag = other.flag;
    symbol = other.symbol;
    method = other.method;
    other.method = nullptr;
  }
  return *this;
}

Mapping_schema::Datasource_field::~Datasource_field() { delete method; }

Mapping_schema::Output_field::Output_field(Output_field&& other) noexcept
    : field_type(other.field_type), name(std::move(other.name)), alias(std::move(other.alias)),
      enabling_property(std::move(other.enabling_property)), first_number(other.first_number), length(other.length),
      result_output(other.result_output), candidate_output(other.candidate_output),
      data_field_index(other.data_field_index), enabled(other.enabled), value_calculator(other.value_calculator),
      formatter(other.formatter) {
  other.value_calculator = nullptr;
  other.formatter = nullptr;
}

Mapping_schema::Output_field& Mapping_schema::Output_field::operator=(Output_field&& other) noexcept {
  if (this != &other) {
    delete value_calculator;
    field_type = other.field_type;
    name = std::move(other.name);
    alias = std::move(other.alias);
    enabling_property = std::move(other.enabling_property);
    first_number = other.first_number;
    length = other.length;
    result_output = other.result_output;
    candidate_output = other.candidate_output;
    data_field_index = other.data_field_index;
    enabled = other.enabled;
    value_calculator = other.value_calculator;
    formatter = other.formatter;
    other.value_calculator = nullptr;
    other.formatter = nullptr;
  }
  return *this;
}

Mapping_schema::Output_field::~Output_field() { delete value_calculator; }

Mapping_schema::Mapping_schema(Mapping_schema&& other) noexcept
    : geometry_type(other.geometry_type), datasource_fields(std::move(other.datasource_fields)),
      output_fields(std::move(other.output_fields)), field_methods(std::move(other.field_methods)),
      geometry_method(other.geometry_method), dictionaries(std::move(other.dictionaries)),
      field_groups_1(std::move(other.field_groups_1)), field_groups_2(std::move(other.field_groups_2)),
      ranking_strategy(other.ranking_strategy), reverse_geocodings(std::move(other.reverse_geocodings)) {
  other.datasource_fields.clear();
  other.output_fields.clear();
  other.field_methods.clear();
  other.geometry_method = nullptr;
  other.dictionaries.clear();
  other.field_groups_1.clear();
  other.field_groups_2.clear();
  other.ranking_strategy = nullptr;
  other.reverse_geocodings.clear();
}

Mapping_schema::~Mapping_schema() {
  for (auto& entry : field_methods) delete entry.second;
  delete geometry_method;
  delete ranking_strategy;
}

int Mapping_schema::find_datasource_field(const std::string& name) const {
  for (std::size_t i = 0; i < datasource_fields.size(); ++i) {
    const std::string& candidate = datasource_fields[i].name;
    // gc_stricmp stops at a NUL; the lengths must agree as well.
    if (candidate.size() == name.size() && gc_stricmp(candidate, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
