// The attribute JSON array and the popup JSON: writers and readers.
#include "jni/bridge/attribute_json.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "common/date_time.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/number_text.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/java_exceptions.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/values/property_set.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

using Map_renderer::Variant;

// The Unicode replacement character, written for input that forms no character and for surrogates
// without a partner.
constexpr std::uint32_t attribute_json_replacement = 0xFFFD;

void append_unit_(std::string& out, std::uint32_t unit) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit & 0xFFFF));
  out += escape;
}

// In a UTF-16 pair the high half comes first, then the low one.
bool is_high_surrogate_(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate_(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes the character at text[i] (UTF-8, with the modified form's
// surrogates in three bytes each), advancing i; U+FFFD for bytes that form
// none. Overlong forms are refused except C0 80, the modified form's NUL.
std::uint32_t decode_character_(std::string_view text, std::size_t& i) {
  // char may be signed; without the cast a byte such as 0xC3 could turn negative and spoil the
  // tests and shifts below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // Requires i < text.size(). At least this byte is consumed on every path, so a caller looping
  // over i always ends.
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  // extra is the number of continuation bytes the lead announces, and least the smallest character
  // that needs that length.
  int extra = 0;
  std::uint32_t value = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return attribute_json_replacement;  // a continuation byte, or a lead beyond four bytes
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed and starts the next character: E2 41 gives
    // U+FFFD and then A.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return attribute_json_replacement;
    // Each continuation byte adds six bits. For C3 A9 the value goes from 3 to (3 << 6) | 0x29 =
    // 0xE9.
    value = (value << 6) | (byte(i++) & 0x3F);
  }
  // Must come before the check against least, which would refuse 0 as below 0x80.
  if (value == 0 && extra == 1) return 0;  // C0 80
  // C0 AF decodes to 0x2F, below 0x80, and is refused as overlong; F4 90 80 80 decodes to
  // 0x110000, past the last character. Surrogates get through, since append_escaped_ pairs them.
  if (value < least || value > 0x10FFFF) return attribute_json_replacement;
  return value;
}

// Printable ASCII that JSON takes as it is.
bool is_plain_json_byte_(char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

void append_escaped_(std::string& out, const std::string& text) {
  // The text ends at its first NUL byte. Without one, find gives npos and the whole text is taken.
  const std::string_view body = std::string_view(text).substr(0, text.find('\0'));
  for (std::size_t i = 0; i < body.size();) {
    // Runs of plain bytes, most texts whole, are copied at once.
    std::size_t plain = i;
    while (plain < body.size() && is_plain_json_byte_(body[plain])) ++plain;
    if (plain > i) {
      out.append(body.data() + i, plain - i);
      i = plain;
      continue;
    }
    std::uint32_t c = decode_character_(body, i);
    if (is_high_surrogate_(c)) {
      // Only a pair makes a character; the modified form writes one as two
      // three-byte surrogates.
      std::size_t next = i;
      // Decodes ahead on a copy of the index. If no low surrogate follows, i has not moved past
      // that character, and the next round reads it in its own right. At the end of the text 0
      // serves as a value that is no low surrogate.
      const std::uint32_t low = next < body.size() ? decode_character_(body, next) : 0;
      if (is_low_surrogate_(low)) {
        append_unit_(out, c);
        append_unit_(out, low);
        i = next;
        continue;
      }
      c = attribute_json_replacement;
    } else if (is_low_surrogate_(c) || c == 0) {
      c = attribute_json_replacement;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          append_unit_(out, c);
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c <= 0xFFFF) {
          append_unit_(out, c);
        } else {
          // Splits a character above 0xFFFF into its pair: U+1F600 less 0x10000 is 0xF600, whose
          // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
          c -= 0x10000;
          append_unit_(out, 0xD800 + (c >> 10));
          append_unit_(out, 0xDC00 + (c & 0x3FF));
        }
    }
  }
}

// The inverse of attribute_value_from_text for the kinds named here. An empty or unknown value
// gets tag_no_value, which reads back as an empty Variant.
int attribute_tag_(const Variant& value) {
  switch (value.value_type()) {
    case Map_renderer::type_string: return tag_text;
    case Map_renderer::type_int: return tag_int32;
    case Map_renderer::type_double: return tag_double;
    case Map_renderer::type_long_long: return tag_int64;
    case Map_renderer::type_bool: return tag_bool;
    case Map_renderer::type_float: return tag_float;
    case Map_renderer::type_date: return tag_date;
    case Map_renderer::type_short: return tag_int16;
    default: return tag_no_value;
  }
}

// The property-set column: the kinds without a tag of their own are text.
int property_tag_(const Variant& value) {
  // A short or an empty value in a property set is therefore tagged as text, unlike in the
  // attribute array.
  const int tag = attribute_tag_(value);
  return tag == tag_int16 || tag == tag_no_value ? tag_text : tag;
}

// Variant::value_as_string, with doubles and floats written as it writes
// them (the shortest of %g's six significant digits) but without a stream
// per value, the largest cost of a row's attributes.
std::string attribute_value_text_(const Variant& value) {
  const int kind = value.value_type();
  // Only doubles and floats take the faster path; 1234567.0 comes out as 1.23457e+06.
  if (kind != Map_renderer::type_double && kind != Map_renderer::type_float) return value.value_as_string();
  char digits[32];
  return std::string(digits, Common::write_general_number(value.value_as_number<double>(), 6, digits));
}

// Appends one {"n", "v", "t"} object to an array text that already has its opening bracket. Values
// other than null are written in quotes, numbers too, and the tag tells the reader what to make of
// them.
void append_entry_(std::string& out, const std::string& name, const std::string& value, bool null_value,
                   bool escape_value, int tag) {
  // The opening bracket alone has size 1, so anything longer already holds an entry and needs a
  // separator.
  if (out.size() > 1) out += ", ";
  out += "{\"n\":\"";
  append_escaped_(out, name);
  out += "\",\"v\":";
  if (null_value) {
    out += "null";
  } else {
    out += '"';
    // Callers may pass false only for values whose text holds no quote, backslash or control
    // character, such as numbers.
    if (escape_value)
      append_escaped_(out, value);
    else
      out += value;
    out += '"';
  }
  out += ",\"t\":";
  out += std::to_string(tag);
  out += '}';
}

// Whether the current field name is exactly `name` as written in the text
// (one letter or word between quotes, no escapes).
bool raw_name_is_(const Common::JSON_parser& parser, const std::string& text, const char* name) {
  // The indexes refer to the text being parsed, so text must be the string the parser reads, and
  // the call must come before next_token moves on.
  const unsigned start = parser.current_token_start_index(), end = parser.current_token_end_index();
  const std::string quoted = std::string("\"") + name + "\"";
  return end - start == quoted.size() && text.compare(start, quoted.size(), quoted) == 0;
}

// One member of an attribute triple, as it is read.
enum class Triple_member_ { none, name, value, tag };

const Caller_json attributes_text{"The attributes", "a JSON array of objects with \"n\", \"v\" and \"t\"", "are"};
const Caller_json message_attributes_text{"The message attributes",
                                          "a JSON array of objects with \"n\", \"v\" and \"t\"", "are"};
const Caller_json popup_text{"The popup", "a JSON object with \"title\" and \"content\""};

// What an element of the array, or a member of a popup, is found to be
// where the reader takes another kind.
std::string found_(const char* holder, Common::JSON_parser::JSON_token token) {
  const char* kind = json_value_kind(token);
  return std::string(holder) + (kind != nullptr ? kind : "nothing.");
}

// Reads the elements of the attribute JSON array whose start the parser has
// just read, through its end, calling store(name, value, tag, last member)
// whenever a triple is complete. An element that is no object, or a member
// of another kind than its own ("n" a string, "v" a string or null, "t" an
// integer), is refused with what it is: its entries would be dropped
// without a word, or the member read as what it is not.
template <class Store>
void read_attribute_array_(Common::JSON_parser& parser, const std::string& text, const Caller_json& what,
                           Store&& store) {
  // The parser must stand on the array's start. The end of the text is no object either, so it
  // goes to the refusal and cannot keep the loop running. The refusing call is relied on not to
  // return.
  for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
    if (token != Common::JSON_parser::start_object)
      refuse_parsed_caller_json(what, text, found_("an array holding ", token));
    // Declared for each element, so a triple is never put together from members of two objects.
    bool has_name = false, has_value = false, has_tag = false;
    std::string name, value;
    int tag = 0;
    while (parser.next_token() == Common::JSON_parser::field_name) {
      Triple_member_ member = Triple_member_::none;
      if (raw_name_is_(parser, text, "n"))
        member = Triple_member_::name;
      else if (raw_name_is_(parser, text, "v"))
        member = Triple_member_::value;
      else if (raw_name_is_(parser, text, "t"))
        member = Triple_member_::tag;
      // Read only after the name has been compared, because it replaces the current token.
      const auto value_token = parser.next_token();
      switch (member) {
        case Triple_member_::name:
          if (value_token != Common::JSON_parser::string_value)
            refuse_parsed_caller_json(what, text, found_("an array holding an object whose \"n\" is ", value_token));
          name = parser.current_string();
          has_name = true;
          break;
        case Triple_member_::value:
          if (value_token != Common::JSON_parser::string_value && value_token != Common::JSON_parser::null_value)
            refuse_parsed_caller_json(what, text, found_("an array holding an object whose \"v\" is ", value_token));
          // A null and an empty string both reach store as an empty value; only the tag can tell
          // them apart.
          value = value_token == Common::JSON_parser::null_value ? std::string() : parser.current_string();
          has_value = true;
          break;
        case Triple_member_::tag:
          // Only an integer that fits 32 bits has this token; a fraction or a quoted number is
          // refused.
          if (value_token != Common::JSON_parser::int32_value)
            refuse_parsed_caller_json(what, text, found_("an array holding an object whose \"t\" is ", value_token));
          tag = parser.current_int32_value();
          has_tag = true;
          break;
        case Triple_member_::none:
          // Passes over a whole nested object or array, so an "n" inside an unknown member is not
          // taken for one of this object.
          parser.skip_children();
          break;
      }
      // Fires on the member that completes the triple, in whatever order the three come, and
      // passes that member on. Clearing the flags lets one object hold several triples: n, v, t,
      // n, v, t gives two calls. A member repeated before completion replaces the earlier one.
      if (member != Triple_member_::none && has_name && has_value && has_tag) {
        store(name, value, tag, member);
        has_name = has_value = has_tag = false;
      }
    }
  }
}

// The same for a whole text, which must be such an array and nothing else
// (white space aside); the empty text gives nothing.
template <class Store>
void read_attribute_triples_(const std::string& text, const Caller_json& what, Store&& store) {
  // The parser would find no array start in an empty text, so this counts as no attributes instead
  // of a refusal.
  if (text.empty()) return;
  read_caller_json(what, Common::JSON_parser::start_array, text,
                   [&](Common::JSON_parser& parser) { read_attribute_array_(parser, text, what, store); });
}

}  // namespace

std::string escape_json_text(const std::string& text) {
  std::string out;
  append_escaped_(out, text);
  return out;
}

// Writes the entries in the map's order. An empty value becomes null with tag_no_value.
std::string attributes_to_json(const Attribute_map& attributes) {
  std::string out = "[";
  for (const auto& entry : attributes) {
    const Variant& value = entry.second;
    const int kind = value.value_type();
    // These kinds can hold arbitrary text and need escaping; the others go out as they are. An
    // unknown kind keeps its text, although its tag is tag_no_value.
    const bool text_kind = kind == Map_renderer::type_string || kind == Map_renderer::type_unknown;
    append_entry_(out, entry.first, attribute_value_text_(value), kind == Map_renderer::type_empty, text_kind,
                  attribute_tag_(value));
  }
  out += ']';
  return out;
}

// Builds the map locally, so a refusal hands back nothing of what was read before it.
Attribute_map attributes_from_json(const std::string& text) {
  Attribute_map attributes;
  read_attribute_triples_(
      text, attributes_text, [&](const std::string& name, const std::string& value, int tag, Triple_member_) {
        try {
          // A name that comes twice keeps the later value.
          attributes[name] = attribute_value_from_text(tag, value);
        } catch (const std::runtime_error&) {
          // The number reader's text is the value alone,
          // empty for an empty one.
          throw Caller_json_refusal("The value \"" + escape_json_text(value) + "\" of the attribute \"" +
                                    escape_json_text(name) + "\" does not read as a number of type " +
                                    std::to_string(tag) + ".");
        }
      });
  return attributes;
}

// Unlike attributes_to_json, it writes an empty value as quoted text, not as null, and escapes
// every value.
std::string property_set_to_json(const Map_renderer::Property_set& properties) {
  std::string out = "[";
  // names and values are parallel lists: index i in both belongs to one property.
  const auto names = properties.names();
  const auto values = properties.values();
  for (std::size_t i = 0; i < names.size(); ++i)
    append_entry_(out, names[i], values[i].value_as_string(), false, true, property_tag_(values[i]));
  out += ']';
  return out;
}

jstring property_set_to_jstring(JNIEnv* env, const Map_renderer::Property_set& properties) {
  // NewStringUTF expects modified UTF-8; names and values are both escaped to ASCII, which reads
  // the same in either form.
  jstring result = env->NewStringUTF(property_set_to_json(properties).c_str());
  // A null result means the VM has already raised a Java exception; the C++ one only unwinds to
  // the native's edge.
  if (result == nullptr) throw Java_exception_pending{};
  return result;
}

// The tag must be present but is otherwise ignored, and each value is stored as text. Properties
// set before a later element is refused stay set.
void property_set_from_json(Map_renderer::Property_set& properties, const std::string& text) {
  read_attribute_triples_(text, message_attributes_text,
                          [&](const std::string& name, const std::string& value, int, Triple_member_ last) {
                            // The test depends on which member completed the triple. With the tag
                            // last, name and value must both be non-empty; with the value last,
                            // only the name; with the name last, only the value. So n "a", v "", t
                            // stores nothing, while n "a", t, v "" stores an empty text under a.
                            const bool store = last == Triple_member_::tag     ? !name.empty() && !value.empty()
                                               : last == Triple_member_::value ? !name.empty()
                                                                               : !value.empty();
                            if (store) properties.set_property(name, Variant(value));
                          });
}

// Skips leading white space and stops at the first character that does not belong to the number,
// so "12abc" gives 12. An empty text, or a value out of range such as 40000 for a short, fails.
template <class Number>
Number string_to_number(const std::string& text) {
  std::istringstream in(text);
  Number number{};
  // The message is the input alone; attributes_from_json catches this and throws a refusal that
  // names the attribute.
  if (!(in >> number)) throw std::runtime_error(text);
  return number;
}

// The template's body is in this .cpp, so other sources can link only against the types
// instantiated here. A further type needs a line of its own.
template short string_to_number<short>(const std::string&);
template int string_to_number<int>(const std::string&);
template long long string_to_number<long long>(const std::string&);
template float string_to_number<float>(const std::string&);
template double string_to_number<double>(const std::string&);

// Throws std::runtime_error when a numeric tag meets text that does not read as a number. tag_text
// and unlisted tags keep the text as it is.
Variant attribute_value_from_text(int tag, const std::string& text) {
  switch (tag) {
    case tag_int32: return Variant(string_to_number<int>(text));
    case tag_double: return Variant(string_to_number<double>(text));
    case tag_int64: return Variant(string_to_number<long long>(text));
    case tag_bool: {
      static const char* const true_text = "true";
      // True for any text that begins with "true" in any case, and false for the rest, "1"
      // included. The length test keeps the loop within the text, and | 0x20 turns T (0x54) into t
      // (0x74).
      bool is_true = text.size() >= 4;
      for (std::size_t i = 0; is_true && i < 4; ++i)
        is_true = (text[i] | 0x20) == true_text[i];
      return Variant(is_true);
    }
    case tag_float: return Variant(string_to_number<float>(text));
    // The text of a date is a number too, read as a double before it is wrapped.
    case tag_date: return Variant(Variant::Date_wrapper(string_to_number<double>(text)));
    // The text is ignored for both tags, so even a non-empty one gives an empty value.
    case tag_reserved:
    case tag_no_value: return Variant();
    case tag_int16: return Variant(string_to_number<short>(text));
    default: return Variant(text);
  }
}

// Both members are always written, an empty one as "".
std::string info_template_to_json(const std::string& title, const std::string& content) {
  std::string out = "{\"title\":\"";
  append_escaped_(out, title);
  out += "\",\"content\":\"";
  append_escaped_(out, content);
  out += "\"}";
  return out;
}

namespace {

// Calls member(is_title, text) for each "title" and "content" string member
// of the popup object, the whole text read.
template <class Member>
void read_info_template_(const std::string& text, Member&& member) {
  // For an empty text member is never called, so both callers leave their target as it was.
  if (text.empty()) return;
  read_caller_json(popup_text, Common::JSON_parser::start_object, text, [&](Common::JSON_parser& parser) {
    while (parser.next_token() == Common::JSON_parser::field_name) {
      // Both names are compared before next_token replaces the current token.
      const bool title = raw_name_is_(parser, text, "title");
      const bool content = !title && raw_name_is_(parser, text, "content");
      const auto value = parser.next_token();
      if (!title && !content) {
        parser.skip_children();
        continue;
      }
      // A null is refused here, unlike for the "v" of an attribute.
      if (value != Common::JSON_parser::string_value)
        refuse_parsed_caller_json(
            popup_text, text,
            found_(title ? "an object whose \"title\" is " : "an object whose \"content\" is ", value));
      member(title, parser.current_string());
    }
  });
}

}  // namespace

// The pair holds the content first and the title second. A member the text lacks stays an empty
// string, and a repeated one keeps its last value.
std::pair<std::string, std::string> info_template_from_json(const std::string& text) {
  std::pair<std::string, std::string> result;
  read_info_template_(text, [&](bool title, std::string value) {
    (title ? result.second : result.first) = std::move(value);
  });
  return result;
}

// Only members present in the text are set; the graphic keeps its other one. The title goes to the
// template name, the content to the template string.
void set_info_template_from_json(Map_renderer::Graphic& graphic, const std::string& text) {
  read_info_template_(text, [&](bool title, const std::string& value) {
    if (title)
      graphic.set_info_template_name(value);
    else
      graphic.set_info_template_string(value);
  });
}

// Reads the cursor's current row into a map, choosing for each column the Variant kind that later
// decides its tag.
Attribute_map row_to_attributes(const std::vector<Geodatabase::Field_definition>& fields,
                                Geodatabase::Cursor& cursor) {
  using Geodatabase::Value_type;
  Attribute_map attributes;
  for (const auto& field : fields) {
    const std::string& name = field.get_name();
    const Value_type type = field.get_type();
    const bool guid = type == Value_type::guid || type == Value_type::global_id;
    // The column types that have a Variant form here. Others are left out before the cursor is
    // asked for their value.
    const bool kept = guid || type == Value_type::int16 || type == Value_type::int32 || type == Value_type::int64 ||
                      type == Value_type::object_id || type == Value_type::float32 ||
                      type == Value_type::float64 || type == Value_type::date || type == Value_type::text ||
                      type == Value_type::xml;
    if (!kept) continue;
    const auto& value = cursor[name];
    // A null GUID or global id is left out altogether, while a null of another kept type gives an
    // entry with an empty value.
    if (value.is_null()) {
      if (!guid) attributes[name] = Variant();
      continue;
    }
    switch (type) {
      case Value_type::int16: attributes[name] = Variant(static_cast<short>(value)); break;
      case Value_type::int32: attributes[name] = Variant(static_cast<int>(value)); break;
      case Value_type::int64:
      case Value_type::object_id: attributes[name] = Variant(static_cast<long long>(value)); break;
      case Value_type::guid:
      case Value_type::global_id:
        attributes[name] = Variant(
            Geodatabase::to_string(static_cast<boost::uuids::uuid>(value), Geodatabase::Guid_option::braced));
        break;
      case Value_type::float32:
      // A float32 is widened, so it is tagged as a double.
      case Value_type::float64: attributes[name] = Variant(static_cast<double>(value)); break;
      case Value_type::date:
        // Dates become a plain 64-bit count of milliseconds since the Unix epoch, not a
        // Date_wrapper, so they carry the tag of an integer and not tag_date.
        attributes[name] =
            Variant(static_cast<long long>(static_cast<Common::Date_time>(value).to_unix_milliseconds()));
        break;
      // Only text and xml get this far, as the other kept types have a case above.
      default: attributes[name] = Variant(static_cast<std::string>(value)); break;
    }
  }
  return attributes;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
