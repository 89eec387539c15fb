// Military_point_rule_engine: the point family of the rule engines, with the
// modifier rules of point symbols (frame, damage, feint or dummy, task force,
// headquarters, mobility, installation, echelon), each appending at most one
// JSON id. Owned by a symbol dictionary.
#pragma once

#include <string>
#include <vector>

#include "military/dictionary/military_rule_engine.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Military_point_rule_engine : public Military_rule_engine {
 public:
  std::string base_rule_engine_geometry() const override;
  std::string name() const override;
  std::string central_icon_query(const std::string& central_icon_id) const override;

  // "S" and positions 11, 12 when position 11 is M or N (S, I, O, E).
  virtual void add_mobility(const std::string& symbol_id, std::vector<std::string>& ids);
  // "S" and the status when it is C, D, F or X (S, I, O).
  virtual void add_damaged(const std::string& symbol_id, std::vector<std::string>& ids);
  // The echelon id of position 12.
  virtual void add_echelon(const std::string& symbol_id, std::vector<std::string>& ids);
  // "SE" for position 11 B, D, E or G (S, I, O).
  virtual void add_task_force(const std::string& symbol_id, std::vector<std::string>& ids);
  // "SF-" for position 11 C, D, F, G, or H with position 12 B (S, I, O).
  virtual void add_feint_dummy(const std::string& symbol_id, std::vector<std::string>& ids);
  // "HQ_" and the mapped identity for position 11 A, B, C or D (S, I, O).
  virtual void add_head_quarters(const std::string& symbol_id, std::vector<std::string>& ids);
  // "SINSTALL" and the mapped identity for position 11 H (S, O, E).
  virtual void add_installation(const std::string& symbol_id, std::vector<std::string>& ids);
  // "EX_F", "JOKER" or "FAKER" by the identity (S, I, O, E).
  virtual void add_frame_modifier(const std::string& symbol_id, std::vector<std::string>& ids);
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
