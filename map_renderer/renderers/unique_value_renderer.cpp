/*
 * Maps a feature's attribute values to a symbol through a map keyed by the joined value texts.
 * Both get_symbol forms turn their source into a list of variants in field order, with a fixed
 * text for missing values, and pass it to choose_symbol_, which looks the joined key up directly
 * or, once a floating value is present, walks the entries with a tolerance. Keys are built with
 * the delimiter in force when an entry is added, so the delimiter has to be set before the
 * entries. from_JSON keeps that order by reading the entries in a second pass. There is no locking
 * here.
 */
#include "map_renderer/renderers/unique_value_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/date_time.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "geodatabase/storage/binding.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Used as an ordinary value text, so an entry whose value is this text gives missing values a
// symbol of their own.
const char* const k_null_value_text = "<Null>";

namespace {

const char* const kUnique_value_renderer_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Unique_value_renderer::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";
const char* const k_where_row_symbol =
    "virtual const std::shared_ptr<Kaldo_pelltide::Map_renderer::Symbol>& "
    "Kaldo_pelltide::Map_renderer::Unique_value_renderer::get_symbol(const Kaldo_pelltide::Geodatabase::Cursor&, "
    "const Field_set&) const";

bool is_floating_(const Variant& value) {
  return value.value_type() == type_double || value.value_type() == type_float;
}

// The number of characters after the first '.' (0 without one).
std::size_t decimals_(const std::string& text) {
  const std::size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : text.size() - dot - 1;
}

// Digits after the point no longer tell the precision once an exponent follows: in "1.5e+20"
// decimals_ would count 5 characters. Such texts keep the tiny fixed tolerance instead.
bool has_exponent_mark_(const std::string& text) { return text.find_first_of("e_") != std::string::npos; }

// A floating feature value against an entry's text, within a tolerance
// taken from the decimals the two texts show.
bool floating_matches_(const std::string& entry, const Variant& value) {
  const std::string text = value.value_as_string();
  double tolerance = 2.220446049250313e-16;
  if (!has_exponent_mark_(entry) && !has_exponent_mark_(text)) {
    // The text with more decimals decides. Entry "1.5" against a value shown as "1.52" gives 2
    // digits and a tolerance of 0.01; the difference of 0.02 is too large, so they do not match.
    // Without decimals on either side the tolerance is 1, and the difference must stay below it.
    const std::size_t digits = std::max(decimals_(entry), decimals_(text));
    tolerance = std::pow(10.0, -static_cast<double>(digits));
  }
  return tolerance > std::fabs(std::strtod(entry.c_str(), nullptr) - value.value_as_number<double>());
}

// The text of a JSON number or Boolean "value": a double as %g writes it.
bool scalar_text_(const Common::JSON_parser& parser, std::string& text) {
  // On any other token the function returns false with text untouched and the parser not moved, so
  // the caller can still skip the value.
  switch (parser.current_token()) {
    case Common::JSON_parser::double_value: {
      char buffer[32];
      // %g keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 3.0
      // becomes "3". The longest result fits the buffer easily.
      std::snprintf(buffer, sizeof buffer, "%g", parser.current_double_value());
      text = buffer;
      return true;
    }
    case Common::JSON_parser::int32_value:
    case Common::JSON_parser::int64_value:
      text = std::to_string(parser.current_int64_value());
      return true;
    case Common::JSON_parser::true_value:
      text = "true";
      return true;
    case Common::JSON_parser::false_value:
      text = "false";
      return true;
    default:
      return false;
  }
}

// The value of one row column for matching; floating marks a float or double.
Variant row_variant_(const Geodatabase::Bound_row_value& column, bool& floating) {
  const Geodatabase::Row_value value(column);
  // Nulls are settled before the type is looked at, so a null in a float column does not set
  // floating and the row can still use the direct key lookup.
  if (value.is_null()) return Variant(k_null_value_text);
  switch (value.get_type()) {
    case Geodatabase::Value_type::int16:
      return Variant(static_cast<short>(value));
    case Geodatabase::Value_type::int32:
      return Variant(static_cast<int>(value));
    case Geodatabase::Value_type::int64:
    case Geodatabase::Value_type::object_id:
      return Variant(static_cast<long long>(value));
    case Geodatabase::Value_type::float32:
      // The flag is only ever raised, never lowered, so one variable passed along for all columns
      // ends up telling whether at least one was floating.
      floating = true;
      return Variant(static_cast<float>(value));
    case Geodatabase::Value_type::float64:
      floating = true;
      return Variant(static_cast<double>(value));
    case Geodatabase::Value_type::date:
      // Dates match by their Unix milliseconds.
      return Variant(
          Variant::Date_wrapper(static_cast<double>(static_cast<Common::Date_time>(value).to_unix_milliseconds())));
    case Geodatabase::Value_type::text:
    case Geodatabase::Value_type::xml:
      return Variant(static_cast<std::string>(value));
    default:
      // The exception is thrown as a shared pointer, so a handler has to catch that pointer type
      // and not the exception class.
      throw std::make_shared<Common::Not_implemented_exception>("Not implemented.", k_where_row_symbol);
  }
}

}  // namespace

void split_string(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces) {
  // An empty delimiter occurs everywhere and nowhere: the text is one piece.
  if (delimiter.empty()) {
    pieces.push_back(text);
    return;
  }
  // For "A,,B" and "," the loop finds positions 1 and 2 and appends "A" and an empty piece; the
  // line after the loop adds "B". The search resumes behind the whole delimiter, so occurrences do
  // not overlap. Pieces already in the list are kept.
  std::size_t start = 0;
  for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  pieces.push_back(text.substr(start));
}

bool Unique_value_info::is_match(const std::vector<Variant>& feature) const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The feature ran out of values before the entry did. The opposite case is no mismatch: an
    // entry with the single value "A" matches the feature values "A" and "B".
    if (i == feature.size()) return false;
    const Variant& value = feature[i];
    const bool matches =
        is_floating_(value) ? floating_matches_(values[i], value) : value.value_as_string() == values[i];
    if (!matches) return false;
  }
  return true;
}

std::shared_ptr<Unique_value_renderer> Unique_value_renderer::create() {
  return std::make_shared<Unique_value_renderer>(Private_key());
}

Unique_value_renderer::Unique_value_renderer(Private_key) : Renderer(Renderer_type::unique_value) {}

Unique_value_renderer::Unique_value_renderer(const Unique_value_renderer& other)
    : Renderer(other),
      default_symbol_(other.default_symbol_ ? other.default_symbol_->clone() : nullptr),
      default_label_(other.default_label_),
      field_delimiter_(other.field_delimiter_),
      attribute_fields_(other.attribute_fields_),
      entries_(other.entries_) {
  // Copying the map copied only the pointers, so each symbol is replaced by its own clone here;
  // otherwise a change to a symbol would show in both renderers. The keys stay as they were, even
  // if the delimiter has changed since the entries were added.
  for (auto& entry : entries_) {
    if (entry.second.symbol) entry.second.symbol = entry.second.symbol->clone();
  }
}

Unique_value_renderer& Unique_value_renderer::operator=(const Unique_value_renderer& other) {
  if (this == &other) return *this;
  // All cloning happens in a temporary before this object is touched, so an exception from it
  // leaves the renderer as it was. The members are then moved over without cloning again.
  Unique_value_renderer copy(other);
  Renderer::operator=(other);
  default_symbol_ = std::move(copy.default_symbol_);
  default_label_ = std::move(copy.default_label_);
  field_delimiter_ = std::move(copy.field_delimiter_);
  attribute_fields_ = std::move(copy.attribute_fields_);
  entries_ = std::move(copy.entries_);
  return *this;
}

Unique_value_renderer::~Unique_value_renderer() = default;

void Unique_value_renderer::set_default_symbol(const std::shared_ptr<Symbol>& symbol) {
  if (symbol) default_symbol_ = symbol;
}

// The values "A" and "B" with the delimiter "," give "A,B". The single value "A,B" gives the same
// key, so a delimiter that can occur inside values makes different entries collide. No values at
// all give the empty key.
std::string Unique_value_renderer::values_to_string_(const std::vector<std::string>& values) const {
  std::string key;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) key += field_delimiter_;
    key += values[i];
  }
  return key;
}

// Must join exactly as the overload for texts does, since choose_symbol_ looks up keys made here
// among keys made there. A non-floating number is therefore found only if its text form equals the
// entry's text character for character.
std::string Unique_value_renderer::values_to_string_(const std::vector<Variant>& values) const {
  std::string key;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) key += field_delimiter_;
    key += values[i].value_as_string();
  }
  return key;
}

void Unique_value_renderer::add_unique_value_info(const Unique_value_info& info) {
  entries_.emplace(values_to_string_(info.values), info);
}

void Unique_value_renderer::replace_unique_value_info(const Unique_value_info& info) { add_unique_value_info(info); }

void Unique_value_renderer::remove_unique_value_infos(const std::vector<std::string>& values) {
  entries_.erase(values_to_string_(values));
}

void Unique_value_renderer::set_unique_value_infos(const std::vector<Unique_value_info>& infos) {
  entries_.clear();
  for (const Unique_value_info& info : infos) add_unique_value_info(info);
}

void Unique_value_renderer::get_unique_value_infos(std::vector<Unique_value_info>& infos) const {
  infos.clear();
  for (const auto& entry : entries_) infos.push_back(entry.second);
}

// One floating value sends the whole list to the slow walk, because a tolerance cannot be
// expressed in a key lookup; the cost then grows with the number of entries, and the first match
// in key order wins. A matching entry with a null symbol yields null, not the default symbol. The
// returned reference points into this renderer and lasts only until the entry or the default
// symbol is changed or removed.
const std::shared_ptr<Symbol>& Unique_value_renderer::choose_symbol_(const std::vector<Variant>& values,
                                                                     bool floating) const {
  if (!floating) {
    const auto found = entries_.find(values_to_string_(values));
    return found != entries_.end() ? found->second.symbol : default_symbol_;
  }
  for (const auto& entry : entries_) {
    if (entry.second.is_match(values)) return entry.second.symbol;
  }
  return default_symbol_;
}

std::shared_ptr<Symbol> Unique_value_renderer::get_symbol(const std::shared_ptr<Graphic>& graphic) const {
  if (graphic == nullptr) return nullptr;
  std::vector<Variant> values;
  values.reserve(attribute_fields_.size());
  bool floating = false;
  for (const std::string& field : attribute_fields_) {
    const Variant& value = graphic->get_attribute(field);
    // The placeholder is a text, so a missing value leaves floating as it is. The list keeps one
    // value per field, which holds later values at their right place in the key.
    if (value.value_type() == type_empty || value.value_type() == type_unknown) {
      values.emplace_back(k_null_value_text);
    } else {
      floating = floating || is_floating_(value);
      values.push_back(value);
    }
  }
  return choose_symbol_(values, floating);
}

const std::shared_ptr<Symbol>& Unique_value_renderer::get_symbol(const Geodatabase::Cursor& row,
                                                                 const Field_set& fields) const {
  std::vector<Variant> values;
  values.reserve(attribute_fields_.size());
  bool floating = false;
  for (const std::string& field : attribute_fields_) {
    // Tested before the row is asked for the column. Unlike a null column, a field the row lacks
    // ends the search at once, even if the remaining fields are present.
    if (fields.count(field) == 0) return default_symbol_;
    values.push_back(row_variant_(row[field], floating));
  }
  return choose_symbol_(values, floating);
}

Geometry::Envelope_2D Unique_value_renderer::get_symbol_envelope() const {
  Symbols symbols;
  get_symbols_(symbols);
  return merged_envelope_(symbols);
}

bool Unique_value_renderer::uses_attributes(const std::map<std::string, Variant>&) const { return true; }

bool Unique_value_renderer::uses_attribute(const std::string& name) const {
  for (const std::string& field : attribute_fields_) {
    if (name_matches_(field, name)) return true;
  }
  return Renderer::uses_attribute(name);
}

void Unique_value_renderer::query_required_fields(std::vector<std::string>& fields) const {
  // Appends, so names the caller has already collected stay in the list.
  fields.insert(fields.end(), attribute_fields_.begin(), attribute_fields_.end());
  Renderer::query_required_fields(fields);
}

void Unique_value_renderer::get_symbols_(Symbols& symbols) const {
  append_symbols_(entries_, default_symbol_, symbols);
}

void Unique_value_renderer::query_symbols_(Symbols& symbols) { get_symbols_(symbols); }

// Reads the renderer in two passes over one object: first the plain members, then the entries,
// from a saved parser position. The fields and entries are emptied at the start, while the
// delimiter, the default symbol and the default label keep their earlier values when their members
// are absent or null.
void Unique_value_renderer::from_JSON(Common::JSON_parser& parser) {
  Renderer_JSON::begin_object(parser, kUnique_value_renderer_where_from_JSON);
  attribute_fields_.clear();
  entries_.clear();
  bool infos_saved = false;
  std::string text;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    // Fields are stored in the order their members appear in the text, and the parts of each
    // entry's value are matched to them by that order.
    if (name == "field1" || name == "field2" || name == "field3") {
      if (Renderer_JSON::read_string(parser, text) && !text.empty()) attribute_fields_.push_back(text);
    } else if (name == "fieldDelimiter") {
      if (Renderer_JSON::read_string(parser, text) && !text.empty()) field_delimiter_ = text;
    } else if (name == "defaultSymbol") {
      default_symbol_ = Renderer_JSON::read_symbol(parser);
    } else if (name == "defaultLabel") {
      Renderer_JSON::read_string(parser, default_label_);
    } else if (name == "uniqueValueInfos" && !infos_saved &&
               parser.current_token() == Common::JSON_parser::start_array) {
      // Read after the whole object, once the fields and the delimiter are
      // known; a repeated member is passed over.
      infos_saved = parser.push_position();
      // The first pass steps over the array to reach members written behind it. If
      // "fieldDelimiter" with ";" came after the entries, reading them at once would split "A;B"
      // with the old delimiter and leave it in one piece.
      parser.skip_children();
    } else if (!read_rotation_member_(name, parser)) {
      parser.skip_children();
    }
  }
  if (!infos_saved || !parser.pop_position()) return;
  // Elements that are not objects are passed over. The test for the end of the data keeps a
  // truncated text from looping forever, as no closing bracket would come.
  for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
    if (token == Common::JSON_parser::end_of_data) return;
    if (token != Common::JSON_parser::start_object) {
      parser.skip_children();
      continue;
    }
    // A fresh object for each element, so a label or symbol missing in one entry is not taken over
    // from the one before.
    Unique_value_info info;
    unique_value_info_from_json_(parser, info);
    add_unique_value_info(info);
  }
  // On to the object's end, so that a caller reading an enclosing document
  // goes on after the renderer.
  Renderer_JSON::skip_members(parser);
}

// Reads up to the end of one entry's object and leaves adding it to the caller. Members that are
// null or unknown are passed over, so the matching parts of info keep their initial state.
void Unique_value_renderer::unique_value_info_from_json_(Common::JSON_parser& parser, Unique_value_info& info) const {
  std::string text;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    if (name == "value") {
      if (parser.current_token() == Common::JSON_parser::string_value) {
        info.values.clear();
        // The string holds all the values of the entry in one text: with the delimiter "," the
        // text "A,B" becomes "A" and "B", which add_unique_value_info joins to the same key again.
        split_string(parser.current_string(), field_delimiter_, info.values);
      } else if (scalar_text_(parser, text)) {
        // A number or Boolean is a single value and is not split, so a delimiter that occurs in
        // its text does no harm.
        info.values.push_back(text);
      } else {
        parser.skip_children();
      }
    } else if (name == "label") {
      Renderer_JSON::read_string(parser, info.label);
    } else if (name == "description") {
      Renderer_JSON::read_string(parser, info.description);
    } else if (name == "symbol") {
      info.symbol = Renderer_JSON::read_symbol(parser);
    } else {
      parser.skip_children();
    }
  }
}

std::string Unique_value_renderer::to_JSON() const {
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("uniqueValue");
  for (std::size_t i = 0; i < attribute_fields_.size(); ++i) {
    // Numbering starts at 1, so two fields are written as "field1" and "field2", names that
    // from_JSON looks for.
    writer.add_field_name("field" + std::to_string(i + 1));
    writer.add_string(attribute_fields_[i]);
  }
  Renderer_JSON::write_string(writer, "fieldDelimiter", field_delimiter_);
  Renderer_JSON::write_symbol(writer, "defaultSymbol", default_symbol_);
  Renderer_JSON::write_string(writer, "defaultLabel", default_label_);
  write_rotation_(writer);
  if (!entries_.empty()) {
    writer.add_field_name("uniqueValueInfos");
    writer.start_array();
    // Entries go out in descending key order, "B" before "A". Reading them back sorts them into
    // the map again, so the order in the text has no effect on matching.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      writer.start_object();
      // Writes the stored key, not the values joined anew. Reading splits it correctly as long as
      // the delimiter written above is the one the key was built with.
      Renderer_JSON::write_string(writer, "value", entry->first);
      Renderer_JSON::write_string(writer, "label", entry->second.label);
      Renderer_JSON::write_string(writer, "description", entry->second.description);
      Renderer_JSON::write_symbol(writer, "symbol", entry->second.symbol);
      writer.end_object();
    }
    writer.end_array();
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Renderer> Unique_value_renderer::clone() const {
  // Goes through the copy constructor, so the new renderer has symbols of its own and can be
  // changed without affecting this one.
  return std::make_shared<Unique_value_renderer>(*this);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
