// Dictionary_renderer: the renderer of renderer JSON type "dictionary". It
// builds each graphic's symbol from the military symbol identifier in one of
// its attributes: the dictionary's parts as one multi-part CIM symbol, with
// the label rules' text layers filled per graphic through overrides. Shared
// objects; the setters and from_JSON are for set-up time, get_symbol runs on
// any layer worker, every construction of every dictionary renderer under
// the one class-wide ms_mutex, which also guards the caches.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/renderers/label_visibility_control.h"
#include "map_renderer/renderers/renderer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
class Overrides;
class Symbol;
class Symbol_layer;
class Text_placement;
}  // namespace Cim_rasterizer
namespace Map_renderer {

class CIM_symbol;
class Dictionary_adapter;

class Dictionary_renderer : public Renderer, public Label_visibility_control {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // One piece of a parsed label expression: literal text, or the name of a
  // graphic attribute whose value is inserted.
  struct Expression_part {
    std::string text;
    bool is_attribute = false;
  };

  // A renderer without a dictionary and field name.
  static std::shared_ptr<Dictionary_renderer> create();

  explicit Dictionary_renderer(Private_key);
  Dictionary_renderer(const std::shared_ptr<Dictionary_adapter>& dictionary, const std::string& field_name,
                      Private_key);
  // The base, the label visibility, the scale factor, the texts and the
  // dictionary (shared); the caches start empty.
  Dictionary_renderer(const Dictionary_renderer& other);
  // The field name, description, dictionary and scale factor only.
  Dictionary_renderer& operator=(const Dictionary_renderer& other);
  ~Dictionary_renderer() override;

  // "type", "description", "dictionaryType" (an open dictionary of that
  // standard, found by name; none or an incompatible one clears the
  // dictionary), "field", "symbolScaleFactor", "labelsVisible",
  // "minLabelScale", "maxLabelScale". Throws shared Common::Exception
  // "Invalid JSON. Current token is not a start object" and "Invalid JSON.
  // dictionaryRenderer failed to create military dictionary".
  using Renderer::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // The same members in that order; "" without a dictionary.
  std::string to_JSON() const override;
  std::shared_ptr<Renderer> clone() const override;

  // The graphic's multi-part CIM symbol, also installed on the graphic; null
  // without a dictionary or graphic, without the attribute (exact name) or
  // when a part's JSON does not import. Exceptions of the CIM symbol engine
  // pass through.
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const override;
  // Rows are not drawn: always null.
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const override;
  // All four bounds 0.
  Geometry::Envelope_2D get_symbol_envelope() const override;
  bool uses_attributes(const std::map<std::string, Variant>& attributes) const override;
  // The field name begins with the name ignoring case, or the base's answer.
  bool uses_attribute(const std::string& name) const override;
  void get_symbols_(Symbols& symbols) const override;
  void query_symbols_(Symbols& symbols) override;

  void set_dictionary(const std::shared_ptr<Dictionary_adapter>& dictionary) { dictionary_ = dictionary; }
  const std::shared_ptr<Dictionary_adapter>& dictionary() const { return dictionary_; }
  // The adapter's name, "" without one.
  std::string dictionary_type() const;
  const std::string& value_attribute_field_name() const { return value_attribute_field_name_; }
  void set_value_attribute_field_name(const std::string& name) { value_attribute_field_name_ = name; }
  const std::string& description() const { return description_; }
  void set_description(const std::string& description) { description_ = description; }
  // Size factor of point symbols, read by the Java bridge.
  double symbol_scale_factor() const { return symbol_scale_factor_; }
  void set_symbol_scale_factor(double factor) { symbol_scale_factor_ = factor; }

  // Builds the parts of symbol_id into cim_symbol (a multi-part symbol);
  // false when a part's symbol is missing. Runs under ms_mutex.
  bool construct_cim_symbol_(const std::string& symbol_id, const std::shared_ptr<Dictionary_adapter>& dictionary,
                             const std::shared_ptr<Graphic>& graphic,
                             const std::shared_ptr<CIM_symbol>& cim_symbol) const PELLTIDE_REQUIRES(ms_mutex);
  // The label layer of a rule: the text symbol's one layer (text,
  // placement, identifier set) or a group of its layers; null without
  // layers. Throws std::invalid_argument for a layer a group refuses.
  std::shared_ptr<Cim_rasterizer::Symbol_layer> build_label_layer_(
      const std::string& label_id, const std::shared_ptr<Cim_rasterizer::Symbol>& text_symbol,
      const std::string& expression, const std::shared_ptr<Cim_rasterizer::Text_placement>& placement) const;
  // Adds the text overrides of the symbol's text layers for the graphic.
  void parse_symbol_(const std::shared_ptr<Cim_rasterizer::Symbol>& symbol, const std::shared_ptr<Graphic>& graphic,
                     const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const PELLTIDE_REQUIRES(ms_mutex);

  // Every dictionary renderer's construction and caches.
  static Common::Mutex ms_mutex;

 private:
  void parse_layer_(const std::shared_ptr<Cim_rasterizer::Symbol_layer>& layer,
                    const std::shared_ptr<Graphic>& graphic,
                    const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const PELLTIDE_REQUIRES(ms_mutex);
  void process_text_(const std::string& layer_id, const std::string& expression,
                     const std::shared_ptr<Graphic>& graphic,
                     const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const PELLTIDE_REQUIRES(ms_mutex);
  bool assign_attributes_to_expressions_by_label_id_(const std::string& layer_id, const std::string& expression,
                                                     const std::shared_ptr<Graphic>& graphic, std::string& text) const
      PELLTIDE_REQUIRES(ms_mutex);
  // The cached parts of the identifier, parsed from expression on the
  // first call.
  const std::vector<Expression_part>& get_expression_parts_(const std::string& layer_id,
                                                            const std::string& expression) const
      PELLTIDE_REQUIRES(ms_mutex);
  bool use_expression_parts_(const std::vector<Expression_part>& parts, const std::shared_ptr<Graphic>& graphic,
                             std::string& text) const;
  // The label layers of the label ids, appended to symbol (and cached).
  void add_label_layers_(const std::shared_ptr<Dictionary_adapter>& dictionary,
                         const std::vector<std::string>& label_ids,
                         const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) const PELLTIDE_REQUIRES(ms_mutex);

  // Settings: changed at set-up time only.
  double symbol_scale_factor_ = 1.0;
  std::string value_attribute_field_name_;
  std::string description_;
  std::shared_ptr<Dictionary_adapter> dictionary_;
  // Grow only, guarded by ms_mutex.
  mutable std::map<std::string, std::shared_ptr<Cim_rasterizer::Symbol>> symbol_cache_ PELLTIDE_GUARDED_BY(ms_mutex);
  mutable std::map<int, std::shared_ptr<Cim_rasterizer::Symbol_layer>> label_layer_cache_
      PELLTIDE_GUARDED_BY(ms_mutex);
  mutable std::map<std::string, std::vector<Expression_part>> expression_cache_ PELLTIDE_GUARDED_BY(ms_mutex);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
