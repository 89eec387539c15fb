#include "map_renderer/graphic_model/graphic.h"

#include <limits>
#include <stdexcept>

#include "common/json_parser.h"
#include "geometry/model/geometry.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Token = Common::JSON_iterator::JSON_token;

constexpr std::int64_t time_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t time_max = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void throw_invalid_uuid() { throw std::runtime_error("invalid uuid string"); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 32 hexadecimal digits of either case, optionally in braces, with hyphens
// after the 4th, 6th, 8th and 10th byte either all there or none.
Variant::Uuid parse_uuid(const std::string& text) {
  Variant::Uuid uuid{};
  std::size_t at = 0;
  const bool braced = !text.empty() && text[0] == '{';
  if (braced) ++at;
  bool hyphens = false;
  for (int byte = 0; byte < 16; ++byte) {
    if (byte == 4) {
      hyphens = at < text.size() && text[at] == '-';
      if (hyphens) ++at;
    } else if (hyphens && (byte == 6 || byte == 8 || byte == 10)) {
      if (at >= text.size() || text[at] != '-') throw_invalid_uuid();
      ++at;
    }
    if (at + 2 > text.size()) throw_invalid_uuid();
    const int high = hex_value(text[at]);
    const int low = hex_value(text[at + 1]);
    if (high < 0 || low < 0) throw_invalid_uuid();
    uuid.data[byte] = static_cast<std::uint8_t>(high << 4 | low);
    at += 2;
  }
  if (braced) {
    if (at >= text.size() || text[at] != '}') throw_invalid_uuid();
    ++at;
  }
  if (at != text.size()) throw_invalid_uuid();
  return uuid;
}

// The value of the member at the parser's current token as its type says;
// false when nothing is stored.
bool read_typed(Common::JSON_parser& parser, Token token, Attribute_type type, Variant& value) {
  switch (type) {
    case type_string:
      value = Variant(parser.current_string());
      return true;
    case type_short:
      value = Variant(static_cast<short>(static_cast<std::uint16_t>(parser.current_int32_value())));
      return true;
    case type_unsigned_short:
      value = Variant(static_cast<unsigned short>(parser.current_int32_value()));
      return true;
    case type_int:
      value = Variant(parser.current_int32_value());
      return true;
    case type_unsigned_int:
      value = Variant(static_cast<unsigned int>(parser.current_int32_value()));
      return true;
    case type_double:
      value = Variant(parser.current_double_value());
      return true;
    case type_long_long:
      value = Variant(parser.current_int64_value());
      return true;
    case type_unsigned_long_long:
      value = Variant(static_cast<unsigned long long>(parser.current_int64_value()));
      return true;
    case type_bool:
      value = Variant(token != Token::false_value);
      return true;
    case type_float:
      value = Variant(static_cast<float>(parser.current_double_value()));
      return true;
    case type_date:
      value = Variant(Variant::Date_wrapper(parser.current_double_value()));
      return true;
    case type_uuid:
      value = Variant(parse_uuid(parser.current_string()));
      return true;
    case type_unknown:
      value = Variant(Variant::Unknown());
      return true;
    case type_empty:
      value = Variant();
      return true;
    default:  // 11 and codes outside the table
      return false;
  }
}

bool read_untyped(Common::JSON_parser& parser, Token token, Variant& value) {
  switch (token) {
    case Token::string_value:
      value = Variant(parser.current_string());
      return true;
    case Token::double_value:
      value = Variant(parser.current_double_value());
      return true;
    case Token::int32_value:
      value = Variant(parser.current_int32_value());
      return true;
    case Token::int64_value:
      value = Variant(parser.current_int64_value());
      return true;
    case Token::true_value:
    case Token::false_value:
      value = Variant(token == Token::true_value);
      return true;
    default:
      return false;
  }
}

std::int64_t add_saturated(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? time_max : time_min;
}

}  // namespace

const Variant& Graphic::get_attribute(const std::string& name) const {
  const auto found = m_attributes.find(name);
  return found == m_attributes.end() ? m_empty_attribute : found->second;
}

int Graphic::symbol_type() const { return m_symbol ? static_cast<int>(m_symbol->type()) : -1; }

std::shared_ptr<Symbol> Graphic::symbol_copy() const { return m_symbol->clone(); }

int Graphic::geometry_type() const { return m_geometry ? static_cast<int>(m_geometry->get_geometry_type()) : 0; }

Time_extent Graphic::graphic_time(const std::string& start_field, const std::string& end_field,
                                  std::int64_t time_offset) const {
  const Variant& start = start_field.empty() ? m_empty_attribute : get_attribute(start_field);
  const Variant& end = end_field.empty() ? m_empty_attribute : get_attribute(end_field);
  Time_extent interval;  // unbounded
  const bool has_start = start.value_type() != type_empty;
  if (!has_start && end.value_type() == type_empty) return interval;
  // A graphic with a time value is one instant: the start, else the end.
  const std::int64_t instant = (has_start ? start : end).value_as_number<long long>();
  interval.start = instant == time_min ? instant : add_saturated(instant, time_offset);
  interval.end = instant == time_max ? instant : add_saturated(instant, time_offset);
  return interval;
}

bool Graphic::intersects_time_extent(const Time_extent& extent, const std::string& start_field,
                                     const std::string& end_field, std::int64_t time_offset) const {
  const Time_extent interval = graphic_time(start_field, end_field, time_offset);
  if (interval.start == time_min && interval.end == time_max) return true;
  return interval.start <= extent.end && interval.end >= extent.start;
}

Graphic::Attributes Graphic::attributes_from_JSON(Common::JSON_parser& parser, const Attribute_types& types) {
  Attributes attributes;
  if (parser.current_token() == Token::end_of_data) parser.next_token();
  if (parser.current_token() != Token::start_object) return attributes;
  while (parser.next_token() == Token::field_name) {
    std::string name = parser.current_string();
    const Token token = parser.next_token();
    if (token == Token::start_object || token == Token::start_array) {
      parser.skip_children();
      continue;
    }
    if (token == Token::null_value) continue;
    Variant value;
    bool stored;
    if (types.empty()) {
      stored = read_untyped(parser, token, value);
    } else {
      const auto type = types.find(name);
      stored = type != types.end() && read_typed(parser, token, type->second, value);
    }
    if (stored) attributes[std::move(name)] = std::move(value);
  }
  return attributes;
}

Graphic::Attributes Graphic::attributes_from_JSON(const std::string& text, const Attribute_types& types) {
  Common::JSON_parser parser(text);
  return attributes_from_JSON(parser, types);
}

void Graphic::from_JSON(Common::JSON_parser& parser, const Attribute_types& types) {
  m_attributes = attributes_from_JSON(parser, types);
}

void Graphic::from_JSON(const std::string& text, const Attribute_types& types) {
  m_attributes = attributes_from_JSON(text, types);
}

Graphic& Graphic::operator=(const Graphic& other) {
  if (this == &other) return *this;
  m_symbol.reset();
  m_geometry.reset();
  if (other.m_symbol) m_symbol = other.m_symbol->clone();
  if (other.m_geometry) m_geometry = std::shared_ptr<Geometry::Geometry>(other.m_geometry->clone());
  m_attributes = other.m_attributes;
  m_id = other.m_id;
  m_visible = other.m_visible;
  m_text_visible = other.m_text_visible;
  m_selected = other.m_selected;
  m_info_template_name = other.m_info_template_name;
  m_info_template_string = other.m_info_template_string;
  m_draw_index = other.m_draw_index;
  m_orientation_angle = other.m_orientation_angle;
  m_scale_factor = other.m_scale_factor;
  m_alpha = other.m_alpha;
  return *this;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
