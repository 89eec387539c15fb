// The symbol factories of Symbol_2D: by kind and from symbol JSON.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/json_parser.h"
#include "map_renderer/symbols/cim_symbol.h"
#include "map_renderer/symbols/picture_fill_symbol.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/text_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Maker = std::shared_ptr<Symbol> (*)();

template <typename T>
std::shared_ptr<Symbol> make_() {
  return T::create();
}

// The kinds the factory makes, with their class's default maker. A kind whose
// class is not built yet has no maker and is made like an unknown kind.
struct Kind {
  Symbol_type type;
  const char* json_type;
  Maker maker;
};

const Kind k_kinds[] = {
    {Symbol_type::simple_marker_symbol, "kaldoSMS", &make_<Simple_marker_symbol>},
    {Symbol_type::simple_line_symbol, "kaldoSLS", &make_<Simple_line_symbol>},
    {Symbol_type::simple_fill_symbol, "kaldoSFS", &make_<Simple_fill_symbol>},
    {Symbol_type::picture_marker_symbol, "kaldoPMS", &make_<Picture_marker_symbol>},
    {Symbol_type::picture_fill_symbol, "kaldoPFS", &make_<Picture_fill_symbol>},
    {Symbol_type::text_symbol, "kaldoTS", &make_<Text_symbol>},
    {Symbol_type::cim_symbol, "kaldoMultiPartCIMSymbol", &make_<CIM_symbol>},
};

// The kind a "type" text names (exact comparison); any other text holding
// "CIM" or "cim" names a CIM symbol. False for an unknown text.
bool kind_of_type_text_(std::string_view text, Symbol_type& type) {
  for (const Kind& kind : k_kinds) {
    if (text == kind.json_type) {
      type = kind.type;
      return true;
    }
  }
  if (text.find("CIM") != std::string_view::npos || text.find("cim") != std::string_view::npos) {
    type = Symbol_type::cim_symbol;
    return true;
  }
  return false;
}

// The kind the object's "type" member names, passing over nulls and
// skipping the values of other members; false at the object's end and for
// a "type" that names no kind. Names are compared in place, without copies.
bool find_type_kind_(Common::JSON_parser& parser, Symbol_type& type) {
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const bool is_type = parser.current_string_view() == "type";
    const auto value = parser.next_token();
    if (value == Common::JSON_parser::null_value) continue;
    if (is_type)
      return value == Common::JSON_parser::string_value && kind_of_type_text_(parser.current_string_view(), type);
    parser.skip_children();
  }
  return false;
}

}  // namespace

std::shared_ptr<Symbol> Symbol_2D::create(Symbol_type type) {
  for (const Kind& kind : k_kinds) {
    if (kind.type == type) return kind.maker ? kind.maker() : nullptr;
  }
  return nullptr;
}

std::shared_ptr<Symbol> Symbol_2D::create(Common::JSON_parser& parser) {
  if (parser.current_token() == Common::JSON_parser::end_of_data) parser.next_token();
  if (parser.current_token() != Common::JSON_parser::start_object) return nullptr;
  if (!parser.push_position()) return nullptr;
  Symbol_type type = Symbol_type::simple_marker_symbol;
  const bool known = find_type_kind_(parser, type);
  // Back to the object's start: the chosen class reads the whole object.
  parser.pop_position();
  if (!known) return nullptr;
  std::shared_ptr<Symbol> symbol = create(type);
  if (symbol) symbol->from_JSON(parser);
  return symbol;
}

std::shared_ptr<Symbol> Symbol_2D::create(const std::string& json) {
  Common::JSON_parser parser(json);
  return create(parser);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
