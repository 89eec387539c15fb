// Unique_value_renderer: the symbol of the entry whose value (or values, one
// per attribute field, joined by the field delimiter into the entry's key)
// equals a feature's attribute values, else the default symbol; renderer
// JSON of type "uniqueValue". Features with floating attribute values are
// matched entry by entry with a tolerance. Shared, without a lock (see
// Renderer).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/renderers/renderer.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// The text that stands for a missing value: an absent, empty or unknown
// attribute, a null column.
extern const char* const k_null_value_text;

// Appends to pieces the parts of text between occurrences of the whole
// delimiter, empty parts included; the text after the last occurrence is
// always appended (so the empty text gives one empty piece). With an empty
// delimiter the whole text is one piece.
void split_string(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces);

struct Unique_value_info {
  // Normally one text per attribute field, in field order.
  std::vector<std::string> values;
  std::shared_ptr<Symbol> symbol;  // may be null
  std::string description;
  std::string label;

  // Whether a feature's values (in field order) match: pairs side by side
  // until the entry's values are used up. A non-floating value matches its
  // text exactly; a double or float within a tolerance taken from the
  // texts' decimals (2^-52 when either text has an 'e' or '_'). An entry
  // without values matches every feature; one with more values than the
  // feature has matches none.
  bool is_match(const std::vector<Variant>& values) const;
};

class Unique_value_renderer : public Renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Unique_value_renderer> create();

  explicit Unique_value_renderer(Private_key);
  // The base part, the texts, the fields and every entry under its key with
  // a clone of its symbol, and a clone of the default symbol.
  Unique_value_renderer(const Unique_value_renderer& other);
  Unique_value_renderer& operator=(const Unique_value_renderer& other);
  ~Unique_value_renderer() override;

  using Renderer::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  std::string to_JSON() const override;
  std::shared_ptr<Renderer> clone() const override;

  // Null for a null graphic.
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const override;
  // The default symbol when a field is not among the row's; throws a shared
  // Common::Not_implemented_exception for a column of a type without a value
  // form here (GUID, global id, blob, geometry).
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const override;
  Geometry::Envelope_2D get_symbol_envelope() const override;
  // Always true.
  bool uses_attributes(const std::map<std::string, Variant>& attributes) const override;
  bool uses_attribute(const std::string& name) const override;
  // The attribute fields, then the rotation fields.
  void query_required_fields(std::vector<std::string>& fields) const override;
  void get_symbols_(Symbols& symbols) const override;
  void query_symbols_(Symbols& symbols) override;

  const std::vector<std::string>& attribute_fields() const { return attribute_fields_; }
  void set_attribute_fields(const std::vector<std::string>& fields) { attribute_fields_ = fields; }
  const std::string& field_delimiter() const { return field_delimiter_; }
  void set_field_delimiter(const std::string& delimiter) { field_delimiter_ = delimiter; }
  const std::shared_ptr<Symbol>& default_symbol() const { return default_symbol_; }
  // Shares the symbol; null is ignored.
  void set_default_symbol(const std::shared_ptr<Symbol>& symbol);
  const std::string& default_label() const { return default_label_; }
  void set_default_label(const std::string& label) { default_label_ = label; }

  // Adds a copy (sharing the symbol) under the values joined with the
  // current delimiter, unless an entry has that key: the existing one wins.
  void add_unique_value_info(const Unique_value_info& info);
  // The same as add_unique_value_info.
  void replace_unique_value_info(const Unique_value_info& info);
  // Removes the entry whose key the values joined with the delimiter give.
  void remove_unique_value_infos(const std::vector<std::string>& values);
  // Removes every entry, then adds the list's in order (the first of equal
  // keys wins).
  void set_unique_value_infos(const std::vector<Unique_value_info>& infos);
  // Replaces the list's content by copies of the entries in ascending key
  // order (sharing the symbols).
  void get_unique_value_infos(std::vector<Unique_value_info>& infos) const;

 private:
  std::string values_to_string_(const std::vector<std::string>& values) const;
  std::string values_to_string_(const std::vector<Variant>& values) const;
  const std::shared_ptr<Symbol>& choose_symbol_(const std::vector<Variant>& values, bool floating) const;
  void unique_value_info_from_json_(Common::JSON_parser& parser, Unique_value_info& info) const;

  std::shared_ptr<Symbol> default_symbol_;
  std::string default_label_;
  std::string field_delimiter_ = ",";
  std::vector<std::string> attribute_fields_;
  // Keyed by the values joined when the entry was added; byte-wise order.
  std::map<std::string, Unique_value_info> entries_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
