// The writer's entries, its value forms, property sets and geometry members.
// Symbols and layers: json_cim_exporter_symbols.cpp; markers and patterns:
// json_cim_exporter_markers.cpp; the geometry-type tests:
// json_cim_render_types.cpp.
#include "cim_rasterizer/json/json_cim_exporter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_writing.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property_definitions.h"
#include "common/number_text.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using namespace Json_cim_writing;

namespace Json_cim_writing {

void append_framed(const char* prefix, std::size_t prefix_size, const char* text, const char* suffix,
                   std::size_t suffix_size, std::string& out) {
  const std::size_t text_size = std::strlen(text);
  char buffer[96];
  if (prefix_size + text_size + suffix_size > sizeof buffer) {
    out.append(prefix, prefix_size).append(text, text_size).append(suffix, suffix_size);
    return;
  }
  std::memcpy(buffer, prefix, prefix_size);
  std::memcpy(buffer + prefix_size, text, text_size);
  std::memcpy(buffer + prefix_size + text_size, suffix, suffix_size);
  out.append(buffer, prefix_size + text_size + suffix_size);
}

char* write_number(double value, int digits, char* at) {
  // The reader takes the bare word NaN, and a literal beyond the double range
  // as an infinity; general notation has neither form.
  if (std::isnan(value)) return copy_text("NaN", 3, at);
  if (std::isinf(value)) return value < 0 ? copy_text("-1e999", 6, at) : copy_text("1e999", 5, at);
  static_assert(k_number_room >= 32, "room for write_general_number");
  return Common::write_general_number(value, digits, at);
}

void append_number(double value, int digits, std::string& out) {
  char buffer[k_number_room];
  out.append(buffer, static_cast<std::size_t>(write_number(value, digits, buffer) - buffer));
}

void append_integer(int value, std::string& out) {
  char buffer[16];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

void append_quoted(const std::string& text, std::string& out) {
  static const char k_hex[] = "0123456789abcdef";
  out += '"';
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* p = run; p != end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The reader refuses the escape of NUL (\u0000) but takes the raw byte.
    if ((c >= 0x20 || c == 0) && c != '"' && c != '\\') continue;
    out.append(run, static_cast<std::size_t>(p - run));
    run = p + 1;
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += k_hex[c >> 4];
        out += k_hex[c & 15];
    }
  }
  out.append(run, static_cast<std::size_t>(end - run));
  out += '"';
}

}  // namespace Json_cim_writing

namespace {

// One short member ,"key":value built on the stack and appended at once;
// what does not fit goes to the output directly.
class Member_text {
 public:
  Member_text(const char* key, std::string& out) : out_(out) {
    add(",\"", 2);
    add(key, std::strlen(key));
    add("\":", 2);
  }
  ~Member_text() { out_.append(buffer_, size_); }
  Member_text(const Member_text&) = delete;
  Member_text& operator=(const Member_text&) = delete;

  void add(const char* text, std::size_t n) {
    if (size_ + n > sizeof buffer_) flush_();
    if (n > sizeof buffer_) {
      out_.append(text, n);
      return;
    }
    std::memcpy(buffer_ + size_, text, n);
    size_ += n;
  }
  void add(char c) { add(&c, 1); }
  void add_number(double value, int digits) {
    if (size_ + k_number_room > sizeof buffer_) flush_();
    size_ = static_cast<std::size_t>(write_number(value, digits, buffer_ + size_) - buffer_);
  }
  void add_integer(int value) {
    if (size_ + 16 > sizeof buffer_) flush_();
    size_ = static_cast<std::size_t>(std::to_chars(buffer_ + size_, buffer_ + size_ + 16, value).ptr - buffer_);
  }

 private:
  void flush_() {
    out_.append(buffer_, size_);
    size_ = 0;
  }

  std::string& out_;
  char buffer_[160];
  std::size_t size_ = 0;
};

}  // namespace

// Entries --------------------------------------------------------------------

bool export_symbol_to_JSON(const std::shared_ptr<Symbol>& symbol, std::string& out) {
  if (!symbol) return false;
  const std::size_t before = out.size();
  write_symbol_of_its_kind(*symbol, nullptr, out);
  return out.size() != before;
}

bool export_text_placement_to_JSON(const std::shared_ptr<Text_placement>& placement, std::string& out) {
  const std::size_t before = out.size();
  export_property_set(nullptr, placement.get(), s_text_placements, s_text_placement_count, out);
  return out.size() != before;
}

Text_horizontal_alignment to_text_h_alignment(Text_info::Horizontal_alignment alignment) {
  switch (alignment) {
    case Text_info::Horizontal_alignment::left: return Text_horizontal_alignment::left;
    case Text_info::Horizontal_alignment::right: return Text_horizontal_alignment::right;
    case Text_info::Horizontal_alignment::justify: return Text_horizontal_alignment::justify;
    default: return Text_horizontal_alignment::center;
  }
}

Text_vertical_alignment to_text_v_alignment(Text_info::Vertical_alignment alignment) {
  switch (alignment) {
    case Text_info::Vertical_alignment::bottom: return Text_vertical_alignment::bottom;
    case Text_info::Vertical_alignment::top: return Text_vertical_alignment::top;
    case Text_info::Vertical_alignment::baseline: return Text_vertical_alignment::baseline;
    default: return Text_vertical_alignment::center;
  }
}

// Property sets ------------------------------------------------------------------

void export_property_set(const char* key, const Property_set* set, const Property_set_def* family, unsigned count,
                         std::string& out) {
  if (set == nullptr) return;
  const Property_set_def* kind = find_property_set_def(set->get_type(), family, count);
  if (kind == nullptr) return;
  if (key != nullptr) open_member(key, out);
  export_property_set(*set, *kind, out);
}

void export_property_set(const Property_set& set, const Property_set_def& kind, std::string& out) {
  open_object(kind.name, out);
  for (unsigned i = 0, n = set.get_property_count(); i < n; ++i) {
    const int index = set.get_property(i).index;
    if (index < 0 || !set.get_property(i).value) continue;
    const Property_def* property = find_property_in_set(index, kind.properties, kind.property_count);
    if (property == nullptr) continue;
    switch (property->kind) {
      case Property_value_kind::boolean:
        if (set.get_as_boolean(index)) Member_text(property->name, out).add("true", 4);
        else Member_text(property->name, out).add("false", 5);
        break;
      case Property_value_kind::integer:
        Member_text(property->name, out).add_integer(set.get_as_integer(index));
        break;
      case Property_value_kind::enumeration:
        export_enum(property->name, property->enums, set.get_as_integer(index), out);
        break;
      case Property_value_kind::number:
      case Property_value_kind::length:
      case Property_value_kind::angle:
        Member_text(property->name, out).add_number(set.get_as_double(index), k_set_digits);
        break;
      case Property_value_kind::text:
        open_member(property->name, out);
        append_quoted(set.get_as_string(index), out);
        break;
      case Property_value_kind::number_list:
        open_member(property->name, out);
        export_double_array(set.get_as_double_array(index), out);
        break;
    }
  }
  out += '}';
}

// Geometry members ---------------------------------------------------------------

void export_geometry(const char* key, const Geometry::Geometry* geometry, std::string& out, bool keep_empty) {
  if (geometry == nullptr || (!keep_empty && geometry->is_empty())) return;
  // The factory's operators are made once and never change: looked up once.
  static Geometry::Operator_export_to_JSON* const exporter = dynamic_cast<Geometry::Operator_export_to_JSON*>(
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_export_to_JSON).get());
  // The operator replaces its output: written into a buffer kept per thread.
  thread_local std::string text;
  exporter->execute(k_geometry_flags, geometry, nullptr, text, nullptr);
  open_member(key, out);
  out += text;
}

// Values -------------------------------------------------------------------------

void export_bool(const char* key, bool value, std::string& out) {
  if (!value) return;
  Member_text(key, out).add("true", 4);
}

void export_int32(const char* key, int value, std::string& out) {
  if (value == 0) return;
  Member_text(key, out).add_integer(value);
}

void export_double(const char* key, double value, std::string& out) {
  if (value == 0) return;
  Member_text(key, out).add_number(value, k_member_digits);
}

void export_string(const char* key, const std::string& value, std::string& out) {
  if (value.empty()) return;
  open_member(key, out);
  append_quoted(value, out);
}

void export_enum(const char* key, const Property_enum_def* table, int value, std::string& out) {
  Member_text member(key, out);
  const char* token = find_enum_token(table, value);
  member.add('"');
  member.add(token, std::strlen(token));
  member.add('"');
}

void export_enum_(const Property_enum_def* table, int value, std::string& out) {
  append_framed("\"", 1, find_enum_token(table, value), "\"", 1, out);
}

void export_color(const char* key, Color_RGBA color, std::string& out) {
  Member_text member(key, out);
  member.add('[');
  member.add_integer(color.red);
  member.add(',');
  member.add_integer(color.green);
  member.add(',');
  member.add_integer(color.blue);
  member.add(',');
  member.add_integer(color.alpha);
  member.add(']');
}

void export_double_array(const std::vector<double>& values, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ',';
    append_number(values[i], k_set_digits, out);
  }
  out += ']';
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
