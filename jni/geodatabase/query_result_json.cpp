#include "jni/geodatabase/query_result_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "common/date_time.h"
#include "common/number_text.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "jni/bridge/attribute_json.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

using Geodatabase::Value_type;

void query_result_append_string_(const std::string& text, std::string& out) {
  out += '"';
  // Most texts are printable ASCII without a quote or backslash: as they are.
  bool plain = true;
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += text;
  } else {
    out += escape_json_text(text);
  }
  out += '"';
}

// The default form of a standard output stream (six significant digits,
// %g), whatever the process's locale.
void query_result_append_double_(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "\"NaN\"";  // JSON has no form for these
    return;
  }
  char text[32];
  out.append(text, Common::write_general_number(value, 6, text));
}

void query_result_append_integer_(long long value, std::string& out) {
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

// The last field whose name contains `needle` (and, when given, not `unless`).
int query_result_find_column_(const std::vector<Geodatabase::Field_definition>& fields, const char* needle,
                              const char* unless) {
  int found = -1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& name = fields[i].get_name();
    if (name.find(needle) == std::string::npos) continue;
    if (unless != nullptr && name.find(unless) != std::string::npos) continue;
    found = static_cast<int>(i);
  }
  return found;
}

}  // namespace

const char* field_type_to_json(Value_type type) {
  switch (type) {
    case Value_type::none:
    case Value_type::float32:
    case Value_type::float64:
      return "kaldoFieldTypeDouble";
    case Value_type::int16:
    case Value_type::int32:
    case Value_type::int64:
      return "kaldoFieldTypeInteger";
    case Value_type::text:
      return "kaldoFieldTypeString";
    case Value_type::object_id:
      return "kaldoFieldTypeOID";
    default:
      return "";
  }
}

namespace {

// The value alone of that column of the current row.
void query_result_append_value_(const Geodatabase::Cursor& cursor, int column, Value_type type, std::string& out) {
  const Geodatabase::Bound_row_value value = cursor[column];
  if (value.is_null()) {
    out += type == Value_type::text ? "\"null\"" : "\"NaN\"";
    return;
  }
  switch (type) {
    case Value_type::none: {
      // A statistic: numeric text, written as it is; any other text quoted
      // so that the document stays JSON.
      const std::string text = value;
      char* end = nullptr;
      std::strtod(text.c_str(), &end);
      if (!text.empty() && end == text.c_str() + text.size() && text.find_first_of("nNiIxX") == std::string::npos) {
        out += text;
      } else {
        query_result_append_string_(text, out);
      }
      return;
    }
    case Value_type::int16:
      query_result_append_integer_(static_cast<short>(value), out);
      return;
    case Value_type::int32:
    case Value_type::int64:
    case Value_type::object_id:
      query_result_append_integer_(static_cast<long long>(value), out);
      return;
    case Value_type::float32:
    case Value_type::float64:
      query_result_append_double_(static_cast<double>(value), out);
      return;
    case Value_type::date:
      out += std::to_string(static_cast<Common::Date_time>(value).to_unix_milliseconds());
      return;
    case Value_type::text:
      query_result_append_string_(static_cast<std::string>(value), out);
      return;
    default:
      // Blobs, rasters and XML have no form here: a string the reader skips.
      out += "\"\"";
      return;
  }
}

}  // namespace

void field_value_to_json(const Geodatabase::Cursor& cursor, int column, const Geodatabase::Field_definition& field,
                         std::string& out) {
  query_result_append_string_(field.get_name(), out);
  out += ':';
  query_result_append_value_(cursor, column, field.get_type(), out);
}

std::vector<std::string> feature_set_to_json_pieces(Geodatabase::Cursor& cursor) {
  // Pieces of a fixed room, each closed at a row end well before it is full:
  // a result of many rows is never moved to a larger buffer, whose fresh
  // pages would cost more than the text itself.
  constexpr std::size_t piece_size = std::size_t(1) << 20;
  constexpr std::size_t piece_full = piece_size - piece_size / 16;
  const std::vector<Geodatabase::Field_definition> described = cursor.describe();
  std::vector<int> columns;
  std::vector<Value_type> types;
  std::vector<std::string> keys;  // "name": of each written field, with its separator
  std::vector<std::string> pieces(1);
  std::string* out = &pieces.back();
  out->reserve(piece_size);
  *out = "{\"displayFieldName\":\"\",\"fields\":[";
  for (std::size_t i = 0; i < described.size(); ++i) {
    const Value_type type = described[i].get_type();
    if (type == Value_type::guid || type == Value_type::global_id || type == Value_type::geometry) continue;
    if (!columns.empty()) *out += ',';
    std::string key = columns.empty() ? "" : ",";
    query_result_append_string_(described[i].get_name(), key);
    key += ':';
    columns.push_back(static_cast<int>(i));
    types.push_back(type);
    keys.push_back(std::move(key));
    *out += "{\"name\":";
    query_result_append_string_(described[i].get_name(), *out);
    *out += ",\"type\":\"";
    *out += field_type_to_json(type);
    *out += "\"}";
  }
  *out += "],\"features\":[";
  bool first_row = true;
  while (cursor.next()) {
    if (out->size() >= piece_full) {
      pieces.emplace_back();
      out = &pieces.back();
      out->reserve(piece_size);
    }
    if (!first_row) *out += ',';
    first_row = false;
    *out += "{\"attributes\":{";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      *out += keys[i];
      query_result_append_value_(cursor, columns[i], types[i], *out);
    }
    *out += "}}";
  }
  *out += "]}";
  return pieces;
}

std::string feature_set_to_json(Geodatabase::Cursor& cursor) {
  std::vector<std::string> pieces = feature_set_to_json_pieces(cursor);
  if (pieces.size() == 1) return std::move(pieces.front());
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string& piece : pieces) text += piece;
  return text;
}

std::string related_ids_to_json(Geodatabase::Cursor& cursor) {
  const std::vector<Geodatabase::Field_definition> described = cursor.describe();
  const int origin = query_result_find_column_(described, ".OBJECTID", nullptr);
  const int related = query_result_find_column_(described, "OBJECTID", ".OBJECTID");
  if (origin < 0 || related < 0) throw std::runtime_error("The related rows carry no origin or related object id.");
  std::map<long long, std::vector<long long>> groups;
  while (cursor.next()) {
    groups[static_cast<long long>(cursor[origin])].push_back(static_cast<long long>(cursor[related]));
  }
  std::string out = "{\"relatedRecordGroups\":[";
  bool first_group = true;
  for (const auto& group : groups) {
    if (!first_group) out += ',';
    first_group = false;
    out += "{\"objectId\":" + std::to_string(group.first) + ",\"relatedRecords\":[";
    for (std::size_t i = 0; i < group.second.size(); ++i) {
      if (i != 0) out += ',';
      out += std::to_string(group.second[i]);
    }
    out += "]}";
  }
  return out + "]}";
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
