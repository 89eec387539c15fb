// Symbol_rule_engine: the interface of the rule engines that turn a
// 15-character military symbol identifier into the JSON ids of its symbol
// parts, its geometry class and its control-geometry kind. Engines are owned
// by their symbol dictionary and keep nothing but the data provider.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Dictionary_data_provider;

class Symbol_rule_engine {
 public:
  virtual ~Symbol_rule_engine() = default;
  // The JSON ids of the symbol, the central icon's first.
  virtual std::vector<std::string> get_json_ids(const std::string& symbol_id) = 0;
  // "Point", "Line" or "Area".
  virtual std::string get_geometry_type(const std::string& symbol_id) = 0;
  // One of the GCT_ kinds.
  virtual std::string get_geometry_conversion_type(const std::string& symbol_id) = 0;
  virtual bool is_point(const std::string& symbol_id) = 0;
  virtual bool is_line(const std::string& symbol_id) = 0;
  virtual bool is_area(const std::string& symbol_id) = 0;
  virtual bool is_symbol_id_valid_for_engine(const std::string& symbol_id) = 0;
  // The JSON id of the central icon.
  virtual std::string symbold_id_to_central_icon_id(const std::string& symbol_id) = 0;
  // Not owned; outlives the engine.
  virtual void set_data_provider(Dictionary_data_provider* provider) = 0;
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
