// Symbol JSON with the composite form.
#include "jni/bridge/symbol_json.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "common/json_parser.h"
#include "jni/bridge/caller_json.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

const char* const symbol_json_composite_type = "kaldoCS";
const Caller_json symbol_text{"The symbol", "a JSON object with \"type\""};

bool is_composite_(const Map_renderer::Symbol& symbol) {
  return (static_cast<std::int32_t>(symbol.type()) &
          static_cast<std::int32_t>(Map_renderer::Symbol_type::composite_symbol)) != 0;
}

std::shared_ptr<Map_renderer::Symbol> symbol_from_json_(Common::JSON_parser& parser, const std::string& text,
                                                        int depth);

// Reads the elements of the "symbols" array the parser stands on into the
// composite, one parser of their own reading them in turn.
void read_members_(Common::JSON_parser& parser, Map_renderer::Composite_symbol& composite, int depth) {
  const std::string text = parser.JSON_string();
  Common::JSON_parser member;
  for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
    if (token == Common::JSON_parser::end_of_data) return;
    if (token != Common::JSON_parser::start_object) {
      parser.skip_children();
      continue;
    }
    const unsigned start = parser.current_token_start_index();
    parser.skip_children();
    const unsigned end = parser.current_token_end_index();
    const std::string element = text.substr(start, end - start);
    composite.add_symbol(symbol_from_json_(member, element, depth + 1));
  }
}

// The symbol of the parser's text, the parser just started over on it.
std::shared_ptr<Map_renderer::Symbol> symbol_from_parser_(Common::JSON_parser& parser, int depth) {
  // The symbol tree's factory first: it gives up at the object's first
  // non-null "type" when that names no kind, having made nothing, and the
  // composite's type word names none. So a symbol from it is what the
  // composite reading below would give, and only a null (a composite, an
  // unknown kind, no object) needs that reading, over the text afresh.
  if (auto symbol = Map_renderer::Symbol_2D::create(parser)) return symbol;
  parser.reset_parser(parser.JSON_string());
  if (parser.next_token() != Common::JSON_parser::start_object) return nullptr;
  std::shared_ptr<Map_renderer::Composite_symbol> composite;
  // Only the object's own members are looked at: a nested object (an
  // outline, say) neither decides the type nor ends the search.
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const bool type = !composite && parser.current_string_view() == "type";
    const auto value = parser.next_token();
    if (type) {
      // Any other first "type" is the factory's, which gave none.
      if (value != Common::JSON_parser::string_value || parser.current_string_view() != symbol_json_composite_type)
        return nullptr;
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

// The parser is the caller's, started over on the text, which outlives the
// reading (the parser does not copy it).
std::shared_ptr<Map_renderer::Symbol> symbol_from_json_(Common::JSON_parser& parser, const std::string& text,
                                                        int depth) {
  if (depth > max_composite_symbol_depth) throw std::invalid_argument("Composite symbols nest too deeply.");
  if (text.empty()) return nullptr;
  parser.reset_parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
  return symbol_from_parser_(parser, depth);
}

// read()'s symbol of the caller's whole text: nothing but white space may
// follow its root, and a JSON error is refused as the caller's symbol text
// (members are read by parsers of their own, the outer one keeping its
// place in the text).
template <class Read>
std::shared_ptr<Map_renderer::Symbol> refusing_symbol_json_(Common::JSON_parser& parser, std::string_view text,
                                                            Read&& read) {
  try {
    std::shared_ptr<Map_renderer::Symbol> symbol = read();
    if (!text.empty()) finish_caller_root(parser, text);
    return symbol;
  } catch (const std::shared_ptr<Common::JSON_exception>& error) {
    refuse_caller_json(symbol_text, text, error);
  }
}

}  // namespace

std::shared_ptr<Map_renderer::Symbol> symbol_2d_from_json(const std::string& text) {
  if (text.empty()) return nullptr;
  return Map_renderer::Symbol_2D::create(text);
}

std::shared_ptr<Map_renderer::Symbol> symbol_from_json(std::string text) {
  Common::JSON_parser parser;
  return refusing_symbol_json_(parser, text, [&] { return symbol_from_json_(parser, text, 0); });
}

Symbol_json_reader::Symbol_json_reader() : parser_(std::make_unique<Common::JSON_parser>()) {}

Symbol_json_reader::~Symbol_json_reader() = default;

std::shared_ptr<Map_renderer::Symbol> Symbol_json_reader::operator()(std::string text) {
  return refusing_symbol_json_(*parser_, text, [&] { return symbol_from_json_(*parser_, text, 0); });
}

std::shared_ptr<Map_renderer::Symbol> Symbol_json_reader::operator()(std::string_view text) {
  if (text.empty()) return nullptr;
  // The copy reuses its buffer; the parser reads it in place.
  text_.assign(text.data(), text.size());
  return refusing_symbol_json_(*parser_, text_, [&] { return symbol_from_json_(*parser_, text_, 0); });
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
