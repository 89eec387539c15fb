// The line and area engines of appendixes C ("W", meteorological and
// oceanographic) and B ("G", tactical graphics). Each accepts only the
// identifiers whose central icon exists with its geometry. The appendix C
// engines keep identity and status as given and add no echelon; the
// appendix B engines add the family echelon and take their control-geometry
// kind from the dictionary's line and area exceptions. Owned by a symbol
// dictionary.
#pragma once

#include <string>
#include <vector>

#include "military/dictionary/military_line_area_rule_engines.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Appendix_c_line_rule_engine : public Military_line_rule_engine {
 public:
  bool is_line(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  char replace_second_character(char c) const override;
  char replace_fourth_character(char c) const override;
  Shared_id_table<bool>& main_id_table() override;
  // Appends nothing.
  void add_echelon(const std::string& symbol_id, std::vector<std::string>& ids) override;
};

class Appendix_c_area_rule_engine : public Military_area_rule_engine {
 public:
  bool is_area(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  char replace_second_character(char c) const override;
  char replace_fourth_character(char c) const override;
  Shared_id_table<bool>& main_id_table() override;
  // Appends nothing.
  void add_echelon(const std::string& symbol_id, std::vector<std::string>& ids) override;
};

class Appendix_b_line_rule_engine : public Military_line_rule_engine {
 public:
  bool is_line(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  Shared_id_table<bool>& main_id_table() override;
  // "GCT_Indeterminate" when not a line; else the line exception of
  // positions 3 to 10, or "GCT_Polyline".
  std::string get_geometry_conversion_type(const std::string& symbol_id) override;
};

class Appendix_b_area_rule_engine : public Military_area_rule_engine {
 public:
  bool is_area(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  Shared_id_table<bool>& main_id_table() override;
  // "GCT_Indeterminate" when not an area; else the area exception of
  // positions 3 to 10, or "GCT_Polygon".
  std::string get_geometry_conversion_type(const std::string& symbol_id) override;
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
