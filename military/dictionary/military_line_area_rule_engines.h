// Military_line_rule_engine and Military_area_rule_engine: the line and area
// families of the rule engines. Their JSON ids are the central icon and the
// echelon, suffixed "/L" or "/A". Owned by a symbol dictionary.
#pragma once

#include <string>
#include <vector>

#include "military/dictionary/military_rule_engine.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Military_line_rule_engine : public Military_rule_engine {
 public:
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  std::string base_rule_engine_geometry() const override;
  // "GUGPGLB---".
  std::string unknown_symbol_json_id() const override;
  std::string name() const override;
  std::string central_icon_query(const std::string& central_icon_id) const override;
  // The point family's echelon id followed by "/L".
  virtual void add_echelon(const std::string& symbol_id, std::vector<std::string>& ids);
};

class Military_area_rule_engine : public Military_rule_engine {
 public:
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  std::string base_rule_engine_geometry() const override;
  // "GUGPGAG---".
  std::string unknown_symbol_json_id() const override;
  std::string name() const override;
  std::string central_icon_query(const std::string& central_icon_id) const override;
  // The point family's echelon id followed by "/A".
  virtual void add_echelon(const std::string& symbol_id, std::vector<std::string>& ids);
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
