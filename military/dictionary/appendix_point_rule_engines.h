// The point engines of the standard's appendixes: A (warfighting, "S"),
// E (stability operations, "O"), G (emergency management, "E"), D (signals
// intelligence, "I"), C (meteorological and oceanographic points, "W") and
// B (tactical graphic points, "G"). Each fixes its accepted letter, its main
// id table and its modifier rules. Owned by a symbol dictionary.
#pragma once

#include <string>
#include <vector>

#include "military/dictionary/military_point_rule_engine.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// Accepts every non-empty "S" identifier; central icon, frame modifier,
// damaged, feint or dummy, task force, headquarters, mobility, installation,
// echelon.
class Appendix_a_point_rule_engine : public Military_point_rule_engine {
 public:
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  Shared_id_table<bool>& main_id_table() override;
};

// "O" identifiers, with the rules of appendix A.
class Appendix_e_point_rule_engine : public Appendix_a_point_rule_engine {
 public:
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  Shared_id_table<bool>& main_id_table() override;
};

// "E" identifiers: central icon, frame modifier, installation, mobility.
class Appendix_g_point_rule_engine : public Military_point_rule_engine {
 public:
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  Shared_id_table<bool>& main_id_table() override;
};

// "I" identifiers: central icon, frame modifier, damaged.
class Appendix_d_point_rule_engine : public Military_point_rule_engine {
 public:
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  Shared_id_table<bool>& main_id_table() override;
};

// "W" point identifiers with a point central icon: the central icon only.
// Identity and status stay as given.
class Appendix_c_point_rule_engine : public Military_point_rule_engine {
 public:
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  char replace_second_character(char c) const override;
  char replace_fourth_character(char c) const override;
  Shared_id_table<bool>& main_id_table() override;
};

// "G" identifiers with a point central icon: the central icon only, else
// "GUGPGPP---".
class Appendix_b_point_rule_engine : public Military_point_rule_engine {
 public:
  bool is_point(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  std::string appendix_string() const override;
  std::string name() const override;
  std::string unknown_symbol_json_id() const override;
  Shared_id_table<bool>& main_id_table() override;
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
