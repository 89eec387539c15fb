// Dictionary_renderer: the label layers built from the dictionary's label
// rules, and the label texts of one graphic, computed from the rules'
// expressions ("[attribute]" pieces) and handed over as text overrides so
// that the shared symbols never change per graphic. Runs under ms_mutex.
#include "military/symbols/dictionary_renderer.h"

#include <cctype>

#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property.h"
#include "map_renderer/graphic_model/graphic.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The property code of a text override (the whole text of a text layer).
constexpr int dictionary_labels_text_code_ = -1;
// Stands in the text of a label whose expression has an unclosed "[".
constexpr char dictionary_labels_error_[] = "*ERROR*";

}  // namespace

// Changes the layers of text_symbol in place, so the caller must pass a symbol of its own;
// add_label_layers_ imports one for each rule it builds.
std::shared_ptr<Cim_rasterizer::Symbol_layer> Dictionary_renderer::build_label_layer_(
    const std::string& label_id, const std::shared_ptr<Cim_rasterizer::Symbol>& text_symbol,
    const std::string& expression, const std::shared_ptr<Cim_rasterizer::Text_placement>& placement) const {
  if (!text_symbol) return nullptr;
  const unsigned count = text_symbol->get_layer_count();
  if (count == 0) return nullptr;
  if (count == 1) {
    const auto layer = text_symbol->get_layer(0);
    if (auto* text = dynamic_cast<Cim_rasterizer::Text_layer*>(layer.get())) {
      text->set_text_placement(placement);
      // The layer holds the raw expression, not a finished text. process_text_ later reads it back
      // and uses the identifier to key both the parsed parts and the override.
      text->set_text(expression);
      text->set_identifier(label_id);
    } else if (auto* boxed = dynamic_cast<Cim_rasterizer::Boxed_layer*>(layer.get())) {
      // Label rules give text symbols; another layer only takes the place.
      boxed->set_text_placement(placement);
    }
    // Returned whatever its kind, so a layer that is neither text nor boxed comes back unchanged.
    return layer;
  }
  auto group = std::make_shared<Cim_rasterizer::Group_layer>();
  // The placement goes on the group, so its layers are placed as one label.
  group->set_text_placement(placement);
  for (const auto& layer : text_symbol->layers()) group->add_layer(layer);
  group->set_identifier(label_id);
  return group;
}

void Dictionary_renderer::parse_symbol_(const std::shared_ptr<Cim_rasterizer::Symbol>& symbol,
                                        const std::shared_ptr<Graphic>& graphic,
                                        const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const {
  // Without a symbol the overrides stay as they were passed in.
  if (!symbol) return;
  for (const auto& layer : symbol->layers()) parse_layer_(layer, graphic, overrides);
}

void Dictionary_renderer::parse_layer_(const std::shared_ptr<Cim_rasterizer::Symbol_layer>& layer,
                                       const std::shared_ptr<Graphic>& graphic,
                                       const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const {
  if (!layer) return;
  // The type value decides the static_casts below, so it must match the layer's real class. Groups
  // are walked recursively to any depth; other kinds carry no label text and add no override.
  switch (layer->get_symbol_layer_type()) {
    case Cim_rasterizer::Symbol_layer_type::text: {
      const auto& text = static_cast<const Cim_rasterizer::Text_layer&>(*layer);
      process_text_(text.get_identifier(), text.get_text(), graphic, overrides);
      break;
    }
    case Cim_rasterizer::Symbol_layer_type::group:
      for (const auto& child : static_cast<const Cim_rasterizer::Group_layer&>(*layer).layers())
        parse_layer_(child, graphic, overrides);
      break;
    default:
      break;
  }
}

// Records an override even when the text comes out empty: without one, the layer would keep its
// raw expression, such as "[speed]", as its text.
void Dictionary_renderer::process_text_(const std::string& layer_id, const std::string& expression,
                                        const std::shared_ptr<Graphic>& graphic,
                                        const std::shared_ptr<Cim_rasterizer::Overrides>& overrides) const {
  std::string text;
  assign_attributes_to_expressions_by_label_id_(layer_id, expression, graphic, text);
  auto& records = overrides->get_overrides();
  // If several layers share an identifier, the records already present take the newest text too,
  // so all records of that identifier agree. Each record gets its own value object.
  for (auto& record : records) {
    if (record.identifier == layer_id && record.property_code == dictionary_labels_text_code_)
      record.value.reset(new Cim_rasterizer::Property_val<std::string>(text));
  }
  Cim_rasterizer::Overrides::Override record;
  record.identifier = layer_id;
  record.property_code = dictionary_labels_text_code_;
  record.value.reset(new Cim_rasterizer::Property_val<std::string>(text));
  records.push_back(std::move(record));
}

bool Dictionary_renderer::assign_attributes_to_expressions_by_label_id_(const std::string& layer_id,
                                                                        const std::string& expression,
                                                                        const std::shared_ptr<Graphic>& graphic,
                                                                        std::string& text) const {
  // use_expression_parts_ only appends, so leftovers must go first.
  text.clear();
  return use_expression_parts_(get_expression_parts_(layer_id, expression), graphic, text);
}

const std::vector<Dictionary_renderer::Expression_part>& Dictionary_renderer::get_expression_parts_(
    const std::string& layer_id, const std::string& expression) const {
  // The identifier alone is the key, so within one renderer it must stand for one expression. The
  // returned reference stays valid after the cache grows, because std::map does not move its
  // elements.
  const auto cached = expression_cache_.find(layer_id);
  if (cached != expression_cache_.end()) return cached->second;
  std::vector<Expression_part> parts;
  std::size_t position = 0;
  // "T [speed] kn" gives the literal "T ", the attribute "speed" and the literal " kn": "[" is at
  // 2 and "]" at 8, so the name is the 5 characters from 3 and the scan resumes at 9.
  while (position < expression.size()) {
    const std::size_t open = expression.find('[', position);
    if (open == std::string::npos) {
      parts.push_back({expression.substr(position), false});
      break;
    }
    // No empty literal is stored, so "[a][b]" gives just two attribute parts.
    if (open > position) parts.push_back({expression.substr(position, open - position), false});
    const std::size_t close = expression.find(']', open);
    if (close == std::string::npos) {
      // The rest of the expression is dropped: "A [b" becomes "A " followed by the error mark.
      parts.push_back({dictionary_labels_error_, false});
      break;
    }
    parts.push_back({expression.substr(open + 1, close - open - 1), true});
    position = close + 1;
  }
  return expression_cache_.emplace(layer_id, std::move(parts)).first->second;
}

// Joins the parts in order and judges the result only at the end, since one attribute with a value
// is enough to keep the label: "[a]/[b]" with only a = 5 gives "5/".
bool Dictionary_renderer::use_expression_parts_(const std::vector<Expression_part>& parts,
                                                const std::shared_ptr<Graphic>& graphic, std::string& text) const {
  if (parts.empty()) return true;
  bool has_attribute = false, has_value = false;
  for (const Expression_part& part : parts) {
    if (!part.is_attribute) {
      text += part.text;
      continue;
    }
    has_attribute = true;
    // Without a graphic each attribute counts as missing, while literals are still collected.
    if (!graphic) continue;
    const Variant& value = graphic->get_attribute(part.text);
    if (value.value_type() == type_empty || value.value_type() == type_unknown) continue;
    text += value.value_as_string();
    has_value = true;
  }
  // Removes punctuation left around missing values: "([speed])" without a speed would leave "()"
  // and is cleared, while "SPD [speed]" keeps "SPD ". A purely literal expression such as "---" is
  // not touched, and the error mark survives because it has letters.
  if (has_attribute && !has_value) {
    bool has_alphanumeric = false;
    // The unsigned type matters: std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (unsigned char c : text) has_alphanumeric = has_alphanumeric || std::isalnum(c) != 0;
    if (!has_alphanumeric) text.clear();
  }
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
