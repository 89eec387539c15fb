// Xml_reader: walks a catalog definition document in place, element by
// element, without building a tree. It keeps only positions into the text
// given to load (never copied, never owned: the caller keeps it alive and
// unchanged while reading) and reads exactly the given length, no terminator
// needed. A plain object used by one thread.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Xml_reader {
 public:
  /// At most this many levels of elements, the root's included; deeper text
  /// is refused (28) when loaded: each entered level rescans its element, so
  /// unbounded nesting would let hostile text cost quadratic time.
  static constexpr int max_nesting_depth = 64;

  /// One element, as positions into the loaded text. When a frame is filled
  /// every position is first set to the search limit; those the element does
  /// not have keep it, so a tag without attributes has attributes_begin ==
  /// attributes_end and an empty-element tag content_begin == content_end.
  struct Parse_frame {
    const char* name_begin = nullptr;        // after "<"
    const char* name_end = nullptr;          // first whitespace, or the end of the tag's name part
    const char* attributes_begin = nullptr;  // first non-whitespace after the name
    const char* attributes_end = nullptr;    // the tag's ">" (the "/" of an empty-element tag)
    const char* content_begin = nullptr;     // after the start tag's ">"
    const char* content_end = nullptr;       // the "<" of the matching end tag
    const char* after_end = nullptr;         // after the element's last ">"
  };

  /// The open elements, innermost last, and the end of the text.
  struct Parse_stack {
    Parse_stack() { frames.reserve(8); }
    std::vector<Parse_frame> frames;
    const char* document_end = nullptr;
  };

  Xml_reader() = default;
  Xml_reader(const Xml_reader&) = delete;
  Xml_reader& operator=(const Xml_reader&) = delete;

  /// Positions the reader on the first top-level element and returns true.
  /// Throws geodatabase_error 28 for a null text, a length of 3 or less, a
  /// UTF-16 or UTF-32 byte-order mark, no root element, malformed markup or
  /// nesting deeper than max_nesting_depth. A UTF-8 mark is skipped.
  bool load(const char* text, std::size_t length);

  // Moving. Each throws 28 when no element is current.

  /// The next sibling replaces the current element; false when none follows
  /// (and on every later call).
  bool move_next();
  /// move_next until the current element has the name; false when the
  /// siblings run out.
  bool move_next(const char* name);
  /// Enters the current element's first child; false, stack unchanged, when
  /// its content is empty or holds no element.
  bool move_to_inner();
  /// 28 unless the current element has the name; then move_to_inner.
  bool move_to_inner(const char* name);
  /// 28 unless the current element has the name and a child to enter.
  void move_to_nonempty_inner(const char* name);
  /// Back to the parent, still positioned on itself.
  void move_out_of_inner();
  /// 28 unless the current element has the name; with advance, moves to the
  /// next sibling, which must exist (28).
  void skip_element(const char* name, bool advance);

  // The current element (28 when none).

  /// Exact, case-sensitive comparison of the whole name (prefix included).
  bool is_element_name_equals(const char* name) const;
  std::string get_current_element_name() const;
  /// Whether the content is non-empty (whitespace counts).
  bool has_content() const;
  /// The content with the five predefined entities decoded; for an element
  /// with children, its inner markup.
  std::string get_content_as_string() const;
  std::string get_current_xml() const { return get_content_as_string(); }
  // Numbers from the raw content (at most 99 characters, leading whitespace
  // skipped, stopping at the first unfit character, 0 without a number).
  /// Read as int32, keeping the low 16 bits ("70000" → 4464).
  std::int16_t get_content_as_int16() const;
  std::int32_t get_content_as_int32() const;
  std::int64_t get_content_as_int64() const;
  /// A double narrowed to float (beyond the float range: an infinity).
  float get_content_as_float() const;
  double get_content_as_double() const;
  /// True exactly for the raw content "true".
  bool get_content_as_bool() const;
  /// The decoded content without one pair of enclosing braces, read as a
  /// GUID (32 hex digits, ungrouped or 8-4-4-4-12, braces once more
  /// allowed). Anything else throws std::runtime_error "invalid uuid string".
  boost::uuids::uuid get_content_as_guid() const;
  /// The decoded value of the attribute; empty when absent. A malformed
  /// attribute list throws 28.
  std::string get_attribute_value(const char* name) const;

  // Check the name (28 otherwise), read the content as the get_content_as_
  // of the type does (read_guid: 28 for content that is no GUID), then with
  // advance move to the next sibling, which must exist (28).
  std::string read_string(const char* name, bool advance);
  std::int32_t read_int32(const char* name, bool advance);
  std::int64_t read_int64(const char* name, bool advance);
  double read_double(const char* name, bool advance);
  bool read_bool(const char* name, bool advance);
  boost::uuids::uuid read_guid(const char* name, bool advance);

 private:
  struct Tag {
    const char* open;   // the "<", or the limit for none
    const char* close;  // the ">", or the limit for none
  };

  const Parse_frame& current_() const;
  void check_name_(const char* name) const;
  void advance_(bool advance);
  Tag find_tag_(const char* from, const char* limit, bool text_allowed) const;
  bool populate_frame_(const char* from, bool text_allowed);

  Parse_stack stack_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
