// Military_dictionary_adapter: the dictionary adapter over one shared symbol
// dictionary (MIL-STD-2525C or APP-6(B)), made only through its factories.
// The dictionary is shared with every adapter of the same file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "military/symbols/dictionary_adapter.h"
#include "military/symbols/symbol_draw_helper_military.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Military_dictionary_adapter : public Dictionary_adapter {
  struct Private_key {};

 public:
  // The adapter of the file "<path><standard_name>.dat" ("mil2525c",
  // "app6b"); empty when it cannot be opened.
  static std::shared_ptr<Military_dictionary_adapter> create(const std::string& path, const std::string& standard_name);
  // The same; when the result is empty, `failure` says why, naming the file
  // (Symbol_dictionary::get_instance).
  static std::shared_ptr<Military_dictionary_adapter> create(const std::string& path, const std::string& standard_name,
                                                             std::string& failure);
  // The adapter of `dictionary`. Requires: is_compatible_dictionary(dictionary).
  static std::shared_ptr<Military_dictionary_adapter> create(
      const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary);
  // Whether the dictionary's standard is "2525C" or "APP6B" (any case).
  static bool is_compatible_dictionary(const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary);

  Military_dictionary_adapter(Private_key, const std::string& path);

  std::string name() const override;
  std::string version() const override;
  void symbol_id_to_json(const std::string& symbol_id, std::vector<std::string>& jsons) override;
  // Point, polyline or polygon by the geometry class; 0 for any other class.
  void symbol_id_to_geometry_type(const std::string& symbol_id,
                                  Geometry::Geometry::Geometry_type& geometry_type) override;
  void symbol_id_to_geometry_conversion_type(const std::string& symbol_id, std::string& conversion_type) override;
  // The geometry type is not used.
  void symbol_id_to_json_ids(const std::string& symbol_id, Geometry::Geometry::Geometry_type geometry_type,
                             std::vector<std::string>& json_ids) override;
  void json_id_to_json(const std::string& json_id, std::string& json) override;
  void json_id_to_json_and_label_ids(const std::string& json_id, std::string& json,
                                     std::vector<std::string>& label_ids) override;
  bool get_symbol_attribute(const std::string& symbol, Cim_rule_engine::Symbol_dictionary::Database_field field,
                            std::string& value) override;
  bool get_symbol_attributes(const std::string& symbol,
                             const std::vector<Cim_rule_engine::Symbol_dictionary::Database_field>& fields,
                             std::vector<std::string>& values) override;
  bool label_id_to_tuple(const std::string& label_id, std::vector<std::string>& tuple) override;
  std::shared_ptr<Dictionary_search> create_search() override;
  // In the process's export byte order (BGRA when so set), as every swatch.
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_image(const std::string& symbol_id_or_name, int width,
                                                       int height) override;

  bool is_dashed_frame(const std::string& symbol_id) const { return symbol_drawer_.is_dashed_frame(symbol_id); }
  bool is_dashed_all(const std::string& symbol_id) const { return symbol_drawer_.is_dashed_all(symbol_id); }

 private:
  bool init_(const std::string& standard_name, std::string& failure);
  bool init_(const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary);

  std::shared_ptr<Cim_rule_engine::Symbol_dictionary> dictionary_;  // set once by init_
  Symbol_draw_helper_military symbol_drawer_;                        // given the dictionary by init_
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
