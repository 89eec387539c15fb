// Military_rule_engine: the base of the military rule engines, with the
// central icon logic (identity and status mapping, the friendly present
// fallback, the cached test against the dictionary) and the echelon table
// the geometry families share. Engines take no lock; the process-wide
// tables they fill have locks of their own.
#pragma once

#include <string>
#include <vector>

#include "military/dictionary/shared_id_table.h"
#include "military/dictionary/symbol_rule_engine.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// Positions of the identifier are counted from 1: position 1 the coding
// scheme, 2 the standard identity, 4 the status, 11 and 12 the symbol
// modifiers. A rule that reads a position the identifier lacks does not hold.
class Military_rule_engine : public Symbol_rule_engine {
 public:
  // The central icon id alone.
  std::vector<std::string> get_json_ids(const std::string& symbol_id) override;
  // "Point", "Line" or "Area" by is_point, is_line, is_area; else "Point".
  std::string get_geometry_type(const std::string& symbol_id) override;
  // "GCT_Point", "GCT_Polyline" or "GCT_Polygon" likewise; else "GCT_Point".
  std::string get_geometry_conversion_type(const std::string& symbol_id) override;
  bool is_point(const std::string& symbol_id) override;
  bool is_line(const std::string& symbol_id) override;
  bool is_area(const std::string& symbol_id) override;
  bool is_symbol_id_valid_for_engine(const std::string& symbol_id) override;
  // The first ten characters upper-cased, positions 2 and 4 mapped; "F" and
  // "P" there when that id has no central icon. An identifier shorter than
  // 4 keeps what it has of those positions.
  std::string symbold_id_to_central_icon_id(const std::string& symbol_id) override;
  // A null provider is stored and logged ("Data Provider not set in the
  // Rule Engine!!").
  void set_data_provider(Dictionary_data_provider* provider) override;

  virtual std::string appendix_string() const = 0;
  virtual std::string base_rule_engine_geometry() const;
  virtual std::string unknown_symbol_json_id() const;
  // Appends the central icon id, or the unknown-symbol id without one.
  virtual void add_central_icon_id(const std::string& symbol_id, std::vector<std::string>& ids);
  virtual std::string name() const;
  // A, D, F, M -> F; H, J, K, S -> H; L, N -> N; anything else -> U.
  virtual char replace_second_character(char c) const;
  // Always P.
  virtual char replace_fourth_character(char c) const;
  // From the engine's main id table, else from the dictionary (and then
  // cached for the process). Without a provider an unknown id has none and
  // nothing is cached.
  virtual bool has_central_icon(const std::string& central_icon_id);
  // The SQL that finds `central_icon_id` (its one bound parameter) with the
  // family's geometry.
  virtual std::string central_icon_query(const std::string& central_icon_id) const = 0;
  virtual Shared_id_table<bool>& main_id_table() = 0;

 protected:
  // Whether position 1 is `letter` and the central icon exists; throws
  // std::out_of_range for an empty identifier.
  bool geometry_test_(const std::string& symbol_id, char letter);
  // The point family's echelon id of position 12, or "" when none applies.
  static std::string echelon_id_(const std::string& symbol_id);
  // The SQL of central_icon_query for a geometry code ('P', 'L', 'A').
  static std::string central_icon_sql_(char geometry_code);

  Dictionary_data_provider* data_provider_ = nullptr;  // not owned
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
