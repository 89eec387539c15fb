// Dictionary_adapter: the map renderer's interface over a dictionary of
// military symbols; Military_dictionary_adapter is its implementation.
// Holds the dictionary folder; calls on one adapter must not overlap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/model/geometry.h"
#include "military/dictionary/symbol_dictionary.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Dictionary_search;

class Dictionary_adapter {
 public:
  // `path` with "/" appended unless it ends in "/" or "\" ("" becomes "/").
  explicit Dictionary_adapter(const std::string& path);
  virtual ~Dictionary_adapter() = default;
  Dictionary_adapter(const Dictionary_adapter&) = delete;
  Dictionary_adapter& operator=(const Dictionary_adapter&) = delete;

  virtual std::string name() const = 0;
  virtual std::string version() const = 0;
  virtual void symbol_id_to_json(const std::string& symbol_id, std::vector<std::string>& jsons) = 0;
  virtual void symbol_id_to_geometry_type(const std::string& symbol_id,
                                          Geometry::Geometry::Geometry_type& geometry_type) = 0;
  virtual void symbol_id_to_geometry_conversion_type(const std::string& symbol_id, std::string& conversion_type) = 0;
  virtual void symbol_id_to_json_ids(const std::string& symbol_id, Geometry::Geometry::Geometry_type geometry_type,
                                     std::vector<std::string>& json_ids) = 0;
  virtual void json_id_to_json(const std::string& json_id, std::string& json) = 0;
  virtual void json_id_to_json_and_label_ids(const std::string& json_id, std::string& json,
                                             std::vector<std::string>& label_ids) = 0;
  virtual bool get_symbol_attribute(const std::string& symbol, Cim_rule_engine::Symbol_dictionary::Database_field field,
                                    std::string& value) = 0;
  virtual bool get_symbol_attributes(const std::string& symbol,
                                     const std::vector<Cim_rule_engine::Symbol_dictionary::Database_field>& fields,
                                     std::vector<std::string>& values) = 0;
  virtual bool label_id_to_tuple(const std::string& label_id, std::vector<std::string>& tuple) = 0;
  virtual std::shared_ptr<Dictionary_search> create_search() = 0;
  // The symbol of an identifier, or of a symbol name, drawn width × height
  // pixels; null when it is neither a valid identifier nor the name of one.
  virtual std::shared_ptr<HAL::Image_ARGB_32> get_symbol_image(const std::string& symbol_id_or_name, int width,
                                                               int height) = 0;

  const std::string& dictionary_path() const { return dictionary_path_; }

 private:
  std::string dictionary_path_;  // set once
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
