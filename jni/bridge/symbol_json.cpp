// Symbol JSON with the composite form.
#include "jni/bridge/symbol_json.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "common/json_parser.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

const char* const symbol_json_composite_type = "kaldoCS";

bool is_composite_(const Map_renderer::Symbol& symbol) {
  return (static_cast<std::int32_t>(symbol.type()) &
          static_cast<std::int32_t>(Map_renderer::Symbol_type::composite_symbol)) != 0;
}

std::shared_ptr<Map_renderer::Symbol> symbol_from_json_(std::string text, int depth);

// Reads the elements of the "symbols" array the parser stands on into the
// composite.
void read_members_(Common::JSON_parser& parser, Map_renderer::Composite_symbol& composite, int depth) {
  const std::string text = parser.JSON_string();
  for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
    if (token == Common::JSON_parser::end_of_data) return;
    if (token != Common::JSON_parser::start_object) {
      parser.skip_children();
      continue;
    }
    const unsigned start = parser.current_token_start_index();
    parser.skip_children();
    const unsigned end = parser.current_token_end_index();
    composite.add_symbol(symbol_from_json_(text.substr(start, end - start), depth + 1));
  }
}

std::shared_ptr<Map_renderer::Symbol> symbol_from_json_(std::string text, int depth) {
  if (depth > max_composite_symbol_depth) throw std::invalid_argument("Composite symbols nest too deeply.");
  if (text.empty()) return nullptr;
  // Without the composite's type word (or an escape that could spell it) the
  // text is no composite: the symbol tree reads it in one pass.
  const bool plain =
      text.find(symbol_json_composite_type) == std::string::npos && text.find('\\') == std::string::npos;
  Common::JSON_parser parser(std::move(text));
  if (plain) return Map_renderer::Symbol_2D::create(parser);
  if (parser.next_token() != Common::JSON_parser::start_object) return nullptr;
  // The tokens scanned from here on are kept, so the symbol class reads the
  // object again without a second scan of the text.
  parser.push_position();
  std::shared_ptr<Map_renderer::Composite_symbol> composite;
  // Only the object's own members are looked at: a nested object (an
  // outline, say) neither decides the type nor ends the search.
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const bool type = !composite && parser.current_string_view() == "type";
    const auto value = parser.next_token();
    if (type) {
      if (value != Common::JSON_parser::string_value || parser.current_string_view() != symbol_json_composite_type) {
        parser.pop_position();
        return Map_renderer::Symbol_2D::create(parser);
      }
      composite = Map_renderer::Composite_symbol::create();
      if (parser.next_token() != Common::JSON_parser::field_name) break;
      const bool members = parser.current_string_view() == "symbols";
      if (parser.next_token() == Common::JSON_parser::start_array && members)
        read_members_(parser, *composite, depth);
      else
        parser.skip_children();
      continue;
    }
    parser.skip_children();
  }
  return composite;
}

}  // namespace

std::shared_ptr<Map_renderer::Symbol> symbol_2d_from_json(const std::string& text) {
  if (text.empty()) return nullptr;
  return Map_renderer::Symbol_2D::create(text);
}

std::shared_ptr<Map_renderer::Symbol> symbol_from_json(std::string text) {
  return symbol_from_json_(std::move(text), 0);
}

std::string symbol_to_json(const std::shared_ptr<Map_renderer::Symbol>& symbol) {
  if (!symbol) return std::string();
  const auto* composite = is_composite_(*symbol) ? dynamic_cast<const Map_renderer::Composite_symbol*>(symbol.get())
                                                 : nullptr;
  if (composite == nullptr) return symbol->to_JSON();
  std::string out = std::string("{\"type\":\"") + symbol_json_composite_type + "\",\"symbols\":[";
  bool first = true;
  for (const auto& member : composite->get_symbols()) {
    if (!first) out += ',';
    first = false;
    out += symbol_to_json(member);
  }
  out += "]}";
  return out;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
