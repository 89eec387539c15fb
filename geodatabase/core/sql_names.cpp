/*
 * Converts names, literals, blobs, GUIDs and column types to and from the text used in SQL. Most
 * name functions strip quotes through unquote_name and put them back through quote_name, so a name
 * may arrive bare or quoted and still end as one identifier. make_placeholder and read_placeholder
 * are a pair that depends on is_valid_name refusing names with the mark. The hexadecimal functions
 * share one digit order, high nibble first, while GUID parsing has its own lookup table.
 */
#include "geodatabase/core/sql_names.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char placeholder_mark_[] = "_____";
// Must equal the length of placeholder_mark_ without its terminating zero, because
// read_placeholder cuts the alias by it.
constexpr std::size_t placeholder_mark_length_ = 5;
constexpr std::size_t name_limit_ = 128;
// The declared types of GeoPackage geometry columns, lower case.
const char* const geopackage_geometry_types_[] = {
    "geometry",   "point",           "linestring",   "polygon",
    "multipoint", "multilinestring", "multipolygon", "geometrycollection"};

// rfind with position 0 can match only at the start, so the rest of the text is not searched.
bool starts_with_(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Independent of the locale; bytes of multi-byte UTF-8 characters pass unchanged.
char ascii_lower_(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_special_(char c) { return c == '"' || c == '\'' || c == ' ' || c == '.'; }

}  // namespace

bool is_quoted_name(const std::string& name) {
  if (name.empty()) return false;
  const char q = name.front();
  // A lone quote character is its own front and back and therefore counts as quoted; unquote_name
  // deals with that case by size.
  return (q == '"' || q == '\'') && name.back() == q;
}

// Quotes already present are taken as part of the name: a"b becomes "a""b", and "a" becomes
// """a""". Use quote_identifier for a name that may arrive quoted.
std::string quote_name(const std::string& name) {
  if (name == "*") return name;
  std::string result;
  result.reserve(name.size() + 2);
  result += '"';
  for (char c : name) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}

std::string quote_identifier(const std::string& name) { return quote_name(unquote_name(name)); }

// The text it's becomes 'it''s'.
std::string quote_literal(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  for (char c : text) {
    if (c == '\'') result += '\'';
    result += c;
  }
  result += '\'';
  return result;
}

std::string unquote_name(const std::string& name) {
  if (!is_quoted_name(name)) return name;
  const char q = name.front();
  std::string result;
  if (name.size() < 2) return result;
  const std::size_t last = name.size() - 1;
  for (std::size_t i = 1; i < last; ++i) {
    result += name[i];
    // Skips the second of a doubled quote. The bound i + 1 < last keeps the closing quote from
    // being taken as half of a pair.
    if (name[i] == q && i + 1 < last && name[i + 1] == q) ++i;
  }
  return result;
}

std::string quote_only_if_required(const std::string& name) {
  if (is_quoted_name(name)) {
    std::size_t first = std::string::npos;
    // Starts after the opening quote but includes the closing one, so the first special character
    // of a plain "abc" is its final quote at size - 1. Anything found earlier, such as the dot in
    // "a.b", means the quotes are needed.
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (is_special_(name[i])) {
        first = i;
        break;
      }
    }
    // The test for a double quote leaves a name in apostrophes as it is: 'abc' is returned with
    // them.
    if (first == std::string::npos || (first == name.size() - 1 && name[first] == '"')) return unquote_name(name);
    return name;
  }
  for (char c : name) {
    if (is_special_(c)) return quote_name(name);
  }
  return name;
}

std::vector<std::string> split_qualified_name(const std::string& name) {
  std::vector<std::string> pieces;
  std::string piece;
  bool inside_quotes = false;
  for (char c : name) {
    if (c == '"') {
      // A doubled quote inside a quoted piece flips the state twice and so changes nothing:
      // "a"".b".c splits into "a"".b" and c.
      inside_quotes = !inside_quotes;
    } else if (c == '.' && !inside_quotes) {
      pieces.push_back(piece);
      piece.clear();
      continue;
    }
    piece += c;
  }
  // The last piece is added even when empty, so the result has at least one element and unqualify
  // may call back() on it.
  pieces.push_back(piece);
  return pieces;
}

std::string qualify(const std::string& prefix, const std::string& name) {
  return quote_name(prefix) + "." + quote_name(name);
}

std::string unqualify(const std::string& name) { return unquote_name(split_qualified_name(name).back()); }

bool is_valid_name(const std::string& name) {
  // The mark inside a table or field name would make it unclear where read_placeholder has to
  // split.
  if (name.find(placeholder_mark_) != std::string::npos) return false;
  // A code point takes at least one byte, so a name within the limit in bytes needs no counting.
  if (name.size() <= name_limit_) return true;
  std::size_t code_points = 0;
  for (char c : name) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: 100 two-byte
    // letters are 200 bytes but 100 code points, and pass.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++code_points;
  }
  return code_points <= name_limit_;
}

bool is_reserved_field_alias(const std::string& name) {
  using namespace Change_tracking;
  return name == GDB_MAX_FROM_DATE_ALIAS || name == GDB_MAX_TO_DATE_ALIAS || name == GDB_MIN_FROM_DATE_ALIAS ||
         name == GDB_MIN_TO_DATE_ALIAS;
}

bool is_reserved_field_name(const std::string& name) {
  using namespace Change_tracking;
  if (is_change_tracking_field(name)) return true;
  for (const char* prefix : {GDB_ORIGINAL_QUALIFIER, GDB_ALIAS_QUALIFIER}) {
    if (starts_with_(name, prefix)) return true;
    // Catches the prefix right after an opening double quote. The test for empty must come first,
    // since compare throws std::out_of_range when its position lies past the end; the count 4 is
    // the length of either prefix.
    if (!name.empty() && name[0] == '"' && name.compare(1, 4, prefix) == 0) return true;
  }
  return is_reserved_field_alias(name);
}

bool is_reserved_index_name(const std::string& name) { return Change_tracking::is_change_tracking_index(name); }

// A shorter name grows by the suffix and cannot equal its view name; one that is cut and already
// ends in the suffix comes back unchanged.
bool is_reserved_table_name(const std::string& name) { return name == construct_table_view_name(name); }

// The loop reads the name as given while it erases from the unquoted copy, so positions in the two
// are unrelated and each vowel is looked up by value. "Parcels" loses its a, then its e, and gives
// "Prcls"; the character at index 0 is not examined.
std::string trim_name(const std::string& name, std::size_t max_length) {
  std::string working = unquote_name(name);
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    const char lower = ascii_lower_(c);
    const bool vowel = lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u';
    if (!vowel || name[i - 1] == '_') continue;
    const std::size_t at = working.find(c);
    if (at != std::string::npos) working.erase(at, 1);
  }
  // Applied after the vowels are gone, so a name is cut only if dropping them did not shorten it
  // enough.
  if (working.size() > max_length) working.resize(max_length);
  return working;
}

std::string create_spatial_index_name(const std::string& table, const std::string& column) {
  return quote_name("st_spindex__" + unquote_name(table) + "_" + unquote_name(column));
}

std::string make_placeholder(const std::string& table, const std::string& field) {
  return quote_name(placeholder_mark_ + unquote_name(table) + placeholder_mark_ + unquote_name(field));
}

bool is_placeholder(const std::string& name) { return name.find(placeholder_mark_) != std::string::npos; }

std::string read_placeholder(const std::string& name) {
  // The last mark separates table and field: in _____roads_____name it is at 10, so the table is
  // the 5 characters from 5 and the field starts at 15.
  const std::size_t k = name.rfind(placeholder_mark_);
  // A position below the mark's length means that the only mark found is the leading one or
  // overlaps it; there is no table part to cut out.
  if (!starts_with_(name, placeholder_mark_) || k == std::string::npos || k < placeholder_mark_length_) return name;
  const std::string table = name.substr(placeholder_mark_length_, k - placeholder_mark_length_);
  const std::string field = name.substr(k + placeholder_mark_length_);
  return quote_only_if_required(table) + "." + quote_only_if_required(field);
}

char byte_to_hex(unsigned nibble) {
  if (nibble > 15) return 'F';
  return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + (nibble - 10));
}

unsigned hex_to_byte(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  throw geodatabase_error(invalid_argument);
}

std::string to_string(const std::vector<unsigned char>& blob) {
  std::string text;
  text.reserve(blob.size() * 2);
  for (unsigned char b : blob) {
    text += byte_to_hex(b >> 4);
    text += byte_to_hex(b & 0x0F);
  }
  return text;
}

// Inverse of to_string for blobs: "1F" gives (1 << 4) | 15 = 31. Empty text gives no bytes.
std::vector<unsigned char> blob_from_string(const std::string& text) {
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const unsigned high = hex_to_byte(text[i]);
    // An odd length: the missing second digit is no hexadecimal digit.
    if (i + 1 >= text.size()) throw geodatabase_error(invalid_argument);
    bytes.push_back(static_cast<unsigned char>((high << 4) | hex_to_byte(text[i + 1])));
  }
  return bytes;
}

std::string to_string(const boost::uuids::uuid& guid, Guid_option option) {
  const bool braced = option == Guid_option::braced;
  std::string text;
  // 32 digits, 4 hyphens and 2 braces.
  text.reserve(38);
  if (braced) text += '{';
  for (std::size_t i = 0; i < 16; ++i) {
    // Hyphens before these byte indexes give digit groups of 8, 4, 4, 4 and 12.
    if (braced && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
    text += byte_to_hex(guid.data[i] >> 4);
    text += byte_to_hex(guid.data[i] & 0x0F);
  }
  if (braced) text += '}';
  return text;
}

boost::uuids::uuid from_string(const std::string& text) { return from_string(text.data(), text.size()); }

// Walks the text once with `at` as the read position, checking it against size before each read,
// so the characters need no terminating zero.
boost::uuids::uuid from_string(const char* text, std::size_t size) {
  // A digit's value, 16 for any other character: every synchronised row's
  // ids are parsed, some of them more than once.
  static const auto values = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(16);
    for (int c = 0; c < 10; ++c) table['0' + c] = static_cast<std::uint8_t>(c);
    for (int c = 0; c < 6; ++c) {
      table['A' + c] = static_cast<std::uint8_t>(10 + c);
      table['a' + c] = static_cast<std::uint8_t>(10 + c);
    }
    return table;
  }();
  const auto fail = [] { throw std::runtime_error("invalid uuid string"); };
  boost::uuids::uuid guid{};
  std::size_t at = 0;
  const bool braced = size > 0 && text[0] == '{';
  if (braced) ++at;
  bool hyphens = false;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4) {
      // The first possible hyphen decides for the whole text: if it is there the other three are
      // required, and if not, a later hyphen fails as a digit.
      hyphens = at < size && text[at] == '-';
      if (hyphens) ++at;
    } else if (hyphens && (i == 6 || i == 8 || i == 10)) {
      if (at >= size || text[at] != '-') fail();
      ++at;
    }
    if (at + 2 > size) fail();
    // The cast is needed because a plain char may be negative, which would index outside the
    // table.
    const unsigned high = values[static_cast<unsigned char>(text[at])];
    const unsigned low = values[static_cast<unsigned char>(text[at + 1])];
    // Digits fit in four bits and the marker 16 sets the fifth, so one comparison on the combined
    // value finds a bad character in either place.
    if ((high | low) > 15) fail();
    guid.data[i] = static_cast<std::uint8_t>((high << 4) | low);
    at += 2;
  }
  if (braced && (at >= size || text[at] != '}')) fail();
  return guid;
}

// Not fully reversible through get_type: object_id is written as "integer", which reads back as
// int64, and global_id shares "uuidtext" with guid and reads back as guid.
std::string get_type_name(Value_type type) {
  switch (type) {
    case Value_type::int16: return "int16";
    case Value_type::int32: return "int32";
    case Value_type::int64: return "int64";
    case Value_type::guid: return "uuidtext";
    case Value_type::float32: return "float32";
    case Value_type::float64: return "float64";
    case Value_type::date: return "realdate";
    case Value_type::text: return "text";
    case Value_type::object_id: return "integer";
    case Value_type::global_id: return "uuidtext";
    case Value_type::blob: return "blob";
    case Value_type::geometry: return "geometryblob";
    case Value_type::raster: return "rasterblob";
    case Value_type::xml: return "xmltext";
    default: break;
  }
  throw geodatabase_error(internal_error);
}

Value_type get_type(const std::string& declared_type) {
  std::string t;
  t.reserve(declared_type.size());
  for (char c : declared_type) t += ascii_lower_(c);
  const auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
  // An empty declaration gives blob, whereas a null pointer given to the other overload gives
  // none.
  if (t.empty()) return Value_type::blob;
  // A GeoPackage geometry column declares its geometry type, and "point"
  // holds "int": its GeoPackage blobs are blobs.
  for (const char* geometry_type : geopackage_geometry_types_) {
    if (t == geometry_type) return Value_type::blob;
  }
  // The order of these word tests matters and matches SQLite's affinity rules: the first word
  // found decides. Within a group the exact names give the special types and the rest a general
  // one, so "BIGINT" is int64, "VARCHAR(20)" is text and "DOUBLE PRECISION" is float64.
  if (has("int")) {
    if (t == "int16") return Value_type::int16;
    if (t == "int32") return Value_type::int32;
    return Value_type::int64;
  }
  if (has("char") || has("clob") || has("text")) {
    if (t == "xmltext") return Value_type::xml;
    if (t == "uuidtext") return Value_type::guid;
    return Value_type::text;
  }
  if (has("blob")) {
    if (t == "globalidblob") return Value_type::global_id;
    if (t == "geometryblob") return Value_type::geometry;
    if (t == "rasterblob") return Value_type::raster;
    return Value_type::blob;
  }
  if (has("real") || has("floa") || has("doub")) {
    if (t == "float32") return Value_type::float32;
    if (t == "realdate") return Value_type::date;
    return Value_type::float64;
  }
  // Declarations without a known word, such as "NUMERIC" or "DATE", end here.
  return Value_type::none;
}

Value_type get_type(const char* declared_type) {
  // Must precede the conversion, as a std::string cannot be built from a null pointer.
  if (declared_type == nullptr) return Value_type::none;
  return get_type(std::string(declared_type));
}

namespace Change_tracking {

bool is_change_tracking_field(const std::string& name) {
  return name == GDB_FROM_DATE || name == GDB_TO_DATE || name == GDB_ARCHIVE_OID;
}

bool is_change_tracking_index(const std::string& name) {
  return starts_with_(name, GDB_CHANGE_TRACKING_INDEX_PREFIX);
}

}  // namespace Change_tracking

std::string construct_table_view_name(const std::string& table_name) {
  std::string view = unquote_name(table_name);
  // Only the table part is shortened, so the suffix stays whole however long the name is.
  if (view.size() > Change_tracking::GDB_EDIT_VIEW_TABLE_PART) view.resize(Change_tracking::GDB_EDIT_VIEW_TABLE_PART);
  view += Change_tracking::GDB_EDIT_VIEW_SUFFIX;
  // The suffix can complete the placeholder mark: a table name ending in four underscores gets a
  // fifth from "_evw" and is refused here.
  if (!is_valid_name(view)) throw geodatabase_error(name_too_long, view);
  return view;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
