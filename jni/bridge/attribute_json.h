// The attribute JSON array and the popup JSON the natives exchange with the
// Java side: graphic attributes, message properties and info templates as
// text in both directions. Pure functions of their arguments; any thread.
#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Cursor;
class Field_definition;
}  // namespace Geodatabase
namespace Map_renderer {
class Graphic;
class Property_set;
}  // namespace Map_renderer

namespace Pelltide_java {

using Attribute_map = std::map<std::string, Map_renderer::Variant>;

/// The type tags of the attribute JSON array ("t").
enum Attribute_tag : int {
  tag_text = 0,
  tag_int32 = 1,
  tag_double = 2,
  tag_int64 = 3,
  tag_bool = 4,
  tag_float = 5,
  tag_date = 6,
  tag_reserved = 7,
  tag_int16 = 8,
  tag_none = 9,
  tag_no_value = 10
};

/// The text, read as (modified) UTF-8 up to its first NUL byte, as the body
/// of a JSON string that every JSON reader accepts: the quote, the backslash
/// and \b \t \n \f \r escaped by letter, other control characters and DEL as
/// \u00XX, characters from U+0080 as \uXXXX (upper-case digits) and beyond
/// the BMP as a surrogate pair. Bytes that form no character, lone
/// surrogates and U+0000 become U+FFFD.
std::string escape_json_text(const std::string& text);

/// The attribute JSON array of the map: [{"n":…,"v":…,"t":…}, …], entries in
/// map order separated by ", ".
std::string attributes_to_json(const Attribute_map& attributes);
/// The map an attribute JSON array gives; an empty text gives an empty map.
/// The whole text must be JSON, white space alone after the array. Throws
/// std::invalid_argument (caller_json.h) "The attributes are not valid JSON:
/// <the parser's message, with its position>" for a text that does not
/// parse, "The attributes must be a JSON array of objects with "n", "v" and
/// "t", not <an object. | a string. | a number. | null. | a boolean.>" for a
/// valid text of another root, the same with "an array holding <a number.
/// | …>" for an element that is no object and "an array holding an object
/// whose "t" is <a string. | …>" for a member of another kind ("n" takes a
/// string, "v" a string or null, "t" an integer), and "The value "<v>" of the
/// attribute "<n>" does not read as a number of type <t>." (name and value
/// escaped as escape_json_text does) for a number that does not read.
Attribute_map attributes_from_json(const std::string& text);

/// The same array for a property set: every value quoted and escaped, the
/// tags of the property-set column.
std::string property_set_to_json(const Map_renderer::Property_set& properties);
/// NewStringUTF of property_set_to_json (never null; a failed allocation
/// throws Java_exception_pending).
jstring property_set_to_jstring(JNIEnv* env, const Map_renderer::Property_set& properties);
/// Stores the entries of an attribute JSON array as string values; which are
/// stored depends on the member of each triple that comes last. The text is
/// read whole, as attributes_from_json reads it, and refused as it refuses,
/// named "The message attributes" ("… are not valid JSON: …"); an empty text
/// stores nothing. A refused text may have stored the entries before the
/// fault.
void property_set_from_json(Map_renderer::Property_set& properties, const std::string& text);

/// The value of a tag and its text: numbers read by string_to_number, tag 4
/// true when the text starts with "true" in any case, 7 and 10 empty, every
/// other tag the text itself.
Map_renderer::Variant attribute_value_from_text(int tag, const std::string& text);

/// The number at the start of the text (leading white space skipped, the
/// rest ignored). Throws std::runtime_error whose message is the text when
/// none reads. Defined for short, int, long long, float and double.
template <class Number>
Number string_to_number(const std::string& text);

/// {"title":…,"content":…} of an info template.
std::string info_template_to_json(const std::string& title, const std::string& content);
/// The content and title (in that order) of a popup JSON object; empty texts
/// for what is missing and for an empty text. The text is read whole: throws
/// std::invalid_argument "The popup is not valid JSON: <the parser's message
/// and position>" for a text that does not parse (text after the object
/// included) and "The popup must be a JSON object with "title" and
/// "content", not <an array. | a string. | …>" for a valid text of another
/// root, or "… not an object whose "title" is <a number. | …>" for a title
/// or content that is no string.
std::pair<std::string, std::string> info_template_from_json(const std::string& text);
/// Sets the graphic's title and content from popup JSON as each is met;
/// refused as info_template_from_json refuses, possibly after setting what
/// came before the fault.
void set_info_template_from_json(Map_renderer::Graphic& graphic, const std::string& text);

/// The attributes of the row the cursor stands on, one entry per field in
/// order, by field type: int16 short, int32 int, int64 and object id long
/// long, GUID and global id the braced upper-case text (no entry when null),
/// float32 and float64 double, date long long Unix milliseconds, text and XML
/// string; blob, geometry, raster and other types no entry. Other nulls give
/// an empty value. The cursor's read failures pass through.
Attribute_map row_to_attributes(const std::vector<Geodatabase::Field_definition>& fields,
                                Geodatabase::Cursor& cursor);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
