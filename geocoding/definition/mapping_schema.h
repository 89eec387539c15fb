// Mapping_schema: the part of a locator definition that ties the data store's
// records to the outputs: the data-source fields (in record order), fields
// computed by methods, the geometry rule, the dictionaries over data-source
// fields, the output fields of forward geocoding and of each reverse kind, the
// ranking table, and the virtual record that hosts the output fields' value
// calculators. Filled once while the definition loads; afterwards only the
// virtual record's host state changes (per candidate, under the locator's lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/virtual_value.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate_formatter;
class Plugin_method;
class Ranking_strategy;
class Symbol;

constexpr std::uint32_t mapping_no_field = 0xFFFFFFFFu;

class Mapping_schema {
 public:
  struct Datasource_field {
    Datasource_field() = default;
    Datasource_field(Datasource_field&& other) noexcept;
    Datasource_field& operator=(Datasource_field&& other) noexcept;
    ~Datasource_field();

    std::string name;
    // Read with the field; nothing interprets it.
    bool flag = false;
    // The grammar symbol whose dictionary holds the field's values; not owned.
    Symbol* symbol = nullptr;
    // Scores the field; owned, may be null.
    Virtual_value_method* method = nullptr;
  };

  struct Output_field {
    Output_field() = default;
    Output_field(Output_field&& other) noexcept;
    Output_field& operator=(Output_field&& other) noexcept;
    ~Output_field();

    // A Geocoding::Field type code (7 geometry).
    std::uint8_t field_type = 0;
    std::string name;
    std::string alias;
    // The locator property that switches the field on; empty: always on.
    std::string enabling_property;
    std::uint16_t first_number = 0;
    std::uint32_t length = 0;
    bool result_output = true;
    bool candidate_output = true;
    // The data-source field of a plain data value, else mapping_no_field.
    std::uint32_t data_field_index = mapping_no_field;
    bool enabled = false;
    // Hosted by the schema's virtual record; owned, may be null.
    Virtual_value* value_calculator = nullptr;
    // The definition's formatter; not owned.
    Candidate_formatter* formatter = nullptr;
  };

  struct Dictionary_info {
    std::uint32_t field_index = mapping_no_field;
    bool first_flag = false;
    bool indexed = false;
    std::string input_name;
    std::string word_separators;
    bool kind_1_flag = false;
    bool kind_2_flag = false;
  };

  struct Reverse_geocoding {
    std::string text;
    bool uses_reverse_search = false;
    std::vector<Output_field> output_fields;
    std::shared_ptr<Plugin_method> plugin;
  };

  Mapping_schema() = default;
  // Takes every list, map and owned pointer; the new schema has its own,
  // detached virtual record (move only before output fields are read).
  Mapping_schema(Mapping_schema&& other) noexcept;
  Mapping_schema(const Mapping_schema&) = delete;
  Mapping_schema& operator=(const Mapping_schema&) = delete;
  ~Mapping_schema();

  // Position of the first data-source field whose name equals `name`
  // ignoring ASCII case; -1 when there is none.
  int find_datasource_field(const std::string& name) const;

  // Point 0x201, polyline 0x6407 or polygon 0x6C08.
  std::uint32_t geometry_type = 0;
  std::vector<Datasource_field> datasource_fields;
  std::vector<Output_field> output_fields;
  // Owned methods by data-source field name.
  std::unordered_map<std::string, Virtual_value_method*> field_methods;
  // Owned; null: the record's own geometry.
  Virtual_value_method* geometry_method = nullptr;
  std::vector<Dictionary_info> dictionaries;
  std::vector<std::vector<std::uint32_t>> field_groups_1;
  std::vector<std::vector<std::uint32_t>> field_groups_2;
  // Owned; may be null.
  Ranking_strategy* ranking_strategy = nullptr;
  std::unordered_map<std::string, Reverse_geocoding> reverse_geocodings;
  Virtual_record_base virtual_record;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
