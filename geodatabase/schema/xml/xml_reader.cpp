/*
 * Walks XML text in place with a stack of frames, each holding pointers to the parts of one open
 * element. load fills the root's frame, move_next refills the top frame with the following
 * sibling, move_to_inner pushes a frame for the first child and move_out_of_inner pops it. All
 * filling goes through populate_frame_, which uses find_tag_ to locate the start tag and then the
 * matching end tag. The getters convert the top frame's content on request, and the read_ methods
 * add a name check before and an optional move after.
 */
#include "geodatabase/schema/xml/xml_reader.h"

#include <boost/uuid/string_generator.hpp>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "common/string_utils.h"
#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

[[noreturn]] void invalid_() { throw geodatabase_error(invalid_xml); }

// Written out instead of calling isspace, whose answer depends on the locale and which is
// undefined for negative char values such as UTF-8 bytes.
bool is_space_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char* skip_space_(const char* p, const char* limit) {
  while (p < limit && is_space_(*p)) ++p;
  return p;
}

const char* find_char_(const char* p, const char* limit, char c) {
  // Returns limit rather than null when nothing is found, so callers compare with limit alone.
  // Without this check a p beyond limit would turn into a huge unsigned length.
  if (p >= limit) return limit;
  const void* found = std::memchr(p, c, static_cast<std::size_t>(limit - p));
  return found != nullptr ? static_cast<const char*>(found) : limit;
}

// The first "ab" pair at or after p whose both characters lie before limit.
const char* find_pair_(const char* p, const char* limit, char a, char b) {
  for (p = find_char_(p, limit, a); p + 1 < limit; p = find_char_(p + 1, limit, a)) {
    if (p[1] == b) return p;
  }
  return limit;
}

// The range with the five predefined entities decoded, each only when it
// lies wholly inside the range; every other "&" is copied as it stands.
std::string decode_(const char* begin, const char* end) {
  std::string text;
  // An entity shrinks to one character, so the result never outgrows the source and one
  // reservation is enough.
  text.reserve(static_cast<std::size_t>(end - begin));
  struct Entity {
    const char* text;
    std::size_t length;
    char value;
  };
  static const Entity entities[] = {
      {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'}};
  const char* run = begin;
  // One pass, and decoded characters are not looked at again: "&amp;lt;" becomes "&lt;", not "<".
  // run marks the start of the text not yet copied.
  for (const char* p = find_char_(begin, end, '&'); p < end; p = find_char_(p, end, '&')) {
    text.append(run, p);
    run = p;
    const Entity* matched = nullptr;
    for (const auto& e : entities) {
      if (static_cast<std::size_t>(end - p) >= e.length && std::memcmp(p, e.text, e.length) == 0) {
        matched = &e;
        break;
      }
    }
    if (matched != nullptr) {
      text += matched->value;
      p += matched->length;
      run = p;
    } else {
      // run stays on the "&", so the character is copied with the next stretch. Numeric references
      // such as "&#65;" therefore come through unchanged.
      ++p;
    }
  }
  text.append(run, end);
  return text;
}

unsigned length_of_(const char* begin, const char* end) { return static_cast<unsigned>(end - begin); }

}  // namespace

const Xml_reader::Parse_frame& Xml_reader::current_() const {
  if (stack_.frames.empty()) invalid_();
  return stack_.frames.back();
}

void Xml_reader::check_name_(const char* name) const {
  if (!is_element_name_equals(name)) invalid_();
}

// Moving on is a demand here: a missing sibling throws, so callers pass false for an element that
// may be the last.
void Xml_reader::advance_(bool advance) {
  if (advance && !move_next()) invalid_();
}

// Returns the next start or end tag, stepping over comments and instructions, or a pair of limits
// when there is none. With text_allowed false only whitespace may come before the tag, which is
// how load refuses stray text ahead of the root.
Xml_reader::Tag Xml_reader::find_tag_(const char* from, const char* limit, bool text_allowed) const {
  const Tag none{limit, limit};
  const char* p = from;
  for (;;) {
    p = text_allowed ? find_char_(p, limit, '<') : skip_space_(p, limit);
    if (p >= limit) return none;
    // The shortest tag, "<a>", takes three characters, so p[1] and p[2] can be read from here on.
    if (*p != '<' || limit - p < 3 || is_space_(p[1])) invalid_();
    if (p[1] == '!') {
      // Only comments; a document type or CDATA section is refused.
      if (limit - p < 7 || p[2] != '-' || p[3] != '-') invalid_();
      // The first "--" after the opening must be the closing one: "<!-- a -- b -->" is refused.
      // Without any "--" the search yields limit and the length test below fails.
      const char* dashes = find_pair_(p + 4, limit, '-', '-');
      if (limit - dashes < 3 || dashes[2] != '>') invalid_();
      p = dashes + 3;
      continue;
    }
    if (p[1] == '?') {
      // Instructions, the XML declaration among them, are skipped anywhere.
      if (limit - p < 4) invalid_();
      // The search starts after "<?", so the "?" of "<?>" is not taken for the closing one.
      const char* end = find_pair_(p + 2, limit, '?', '>');
      if (end >= limit) invalid_();
      p = end + 2;
      continue;
    }
    const char* close = find_char_(p + 1, limit, '>');
    // A "<" before the ">" (inside a quoted value too) is malformed.
    if (close >= limit || find_char_(p + 1, close, '<') != close) invalid_();
    if (close == p + 1) invalid_();
    // An end tag needs its name directly after the slash: "</>" and "</ a>" are refused.
    if (p[1] == '/' && (p[2] == '>' || is_space_(p[2]))) invalid_();
    return Tag{p, close};
  }
}

// Fills the top frame with the first element at or after from. Returns false when there is none,
// and throws when an end tag comes first or the element is not closed.
bool Xml_reader::populate_frame_(const char* from, bool text_allowed) {
  const std::size_t depth_of_frame = stack_.frames.size();
  const char* limit = stack_.document_end;
  // A child is searched for only up to its parent's end tag, which is therefore never seen. That
  // is why an end tag met below is an error and not the end of the siblings.
  if (depth_of_frame > 1) {
    const Parse_frame& parent = stack_.frames[depth_of_frame - 2];
    if (parent.content_begin >= parent.content_end) invalid_();
    limit = parent.content_end;
  }
  if (from > limit) invalid_();
  Parse_frame& frame = stack_.frames.back();
  // after_end becomes limit too, so once the siblings have run out a repeated move_next starts at
  // limit and returns false again.
  frame = Parse_frame{limit, limit, limit, limit, limit, limit, limit};

  const Tag tag = find_tag_(from, limit, text_allowed);
  if (tag.open >= limit) return false;
  if (tag.open[1] == '/') invalid_();  // an end tag where an element was expected

  frame.name_begin = tag.open + 1;
  const bool empty_element = tag.close[-1] == '/';
  // Leaves the slash out, so "<a/>" is named "a" and its attribute range does not include the
  // slash.
  const char* tag_end = empty_element ? tag.close - 1 : tag.close;
  const char* name_end = frame.name_begin;
  while (name_end < tag_end && !is_space_(*name_end)) ++name_end;
  frame.name_end = name_end;
  if (name_end < tag_end) {
    const char* attributes = skip_space_(name_end, tag_end);
    if (attributes < tag_end) {
      frame.attributes_begin = attributes;
      frame.attributes_end = tag_end;
    }
  }
  if (empty_element) {
    frame.after_end = tag.close + 1;
    return true;
  }

  frame.content_begin = tag.close + 1;
  const std::size_t name_length = static_cast<std::size_t>(name_end - frame.name_begin);
  // The element stands depth_of_frame - 1 levels below the root; so loading
  // refuses any document deeper than the limit, and later scans stay within it.
  const int depth_allowed = max_nesting_depth - static_cast<int>(depth_of_frame - 1);
  // Counts open elements, this one included. The root's frame allows 64 levels and its child's
  // frame 63, so both stop at the same absolute depth.
  int depth = 1;
  for (const char* p = frame.content_begin;;) {
    // Comments are stepped over by find_tag_, so tags written inside them do not disturb the
    // count.
    const Tag inner = find_tag_(p, limit, true);
    if (inner.open >= limit) invalid_();  // unclosed
    p = inner.close + 1;
    if (inner.open[1] != '/') {
      if (inner.close[-1] == '/') continue;
      if (++depth > depth_allowed) invalid_();
      continue;
    }
    // Inner end tags only lower the count; an element's end name is compared when that element
    // gets its own frame.
    if (--depth > 0) continue;
    const char* end_name = inner.open + 2;
    // The length is tested first so that memcmp stays inside the tag.
    if (static_cast<std::size_t>(inner.close - end_name) < name_length ||
        std::memcmp(end_name, frame.name_begin, name_length) != 0) {
      invalid_();
    }
    frame.content_end = inner.open;
    frame.after_end = inner.close + 1;
    return true;
  }
}

bool Xml_reader::load(const char* text, std::size_t length) {
  // The byte-order mark tests below read four bytes, which this length check makes possible.
  if (text == nullptr || length <= 3) invalid_();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  // The little-endian UTF-32 mark, FF FE 00 00, begins with the UTF-16 one and is caught by the
  // second test.
  if ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE) ||
      (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF) ||
      (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFE)) {
    invalid_();
  }
  const char* start = text;
  // The mark must be stepped over, since the root search accepts only whitespace before the first
  // tag.
  if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start += 3;
  stack_.document_end = text + length;
  stack_.frames.clear();
  stack_.frames.emplace_back();
  // The scan ends at the root's end tag; what follows it is looked at only if move_next is called
  // on the root.
  if (!populate_frame_(start, false)) invalid_();
  return true;
}

bool Xml_reader::move_next() {
  const char* from = current_().after_end;
  return populate_frame_(from, true);
}

// Starts with the sibling after the current element, so a match on the current one is not
// reported. After false no element is current by name.
bool Xml_reader::move_next(const char* name) {
  while (move_next()) {
    if (is_element_name_equals(name)) return true;
  }
  return false;
}

bool Xml_reader::move_to_inner() {
  const Parse_frame& frame = current_();
  if (frame.content_begin >= frame.content_end) return false;
  // Taken before the push, because emplace_back may reallocate the frames and leave the reference
  // above dangling.
  const char* from = frame.content_begin;
  stack_.frames.emplace_back();
  if (!populate_frame_(from, true)) {
    // Content such as plain text or a comment holds no element, so the pushed frame is removed and
    // the parent is current again.
    stack_.frames.pop_back();
    return false;
  }
  return true;
}

bool Xml_reader::move_to_inner(const char* name) {
  check_name_(name);
  return move_to_inner();
}

void Xml_reader::move_to_nonempty_inner(const char* name) {
  if (!move_to_inner(name)) invalid_();
}

void Xml_reader::move_out_of_inner() {
  if (stack_.frames.empty()) invalid_();
  // Popping the root's frame empties the stack, after which current_ throws until the next load.
  stack_.frames.pop_back();
}

void Xml_reader::skip_element(const char* name, bool advance) {
  check_name_(name);
  advance_(advance);
}

bool Xml_reader::is_element_name_equals(const char* name) const {
  const Parse_frame& frame = current_();
  const std::size_t length = std::strlen(name);
  // Equal lengths are required before memcmp, so "Name" does not match "NameX" and nothing past
  // the name is read.
  return static_cast<std::size_t>(frame.name_end - frame.name_begin) == length &&
         std::memcmp(frame.name_begin, name, length) == 0;
}

std::string Xml_reader::get_current_element_name() const {
  const Parse_frame& frame = current_();
  return std::string(frame.name_begin, frame.name_end);
}

bool Xml_reader::has_content() const {
  const Parse_frame& frame = current_();
  return frame.content_begin < frame.content_end;
}

std::string Xml_reader::get_content_as_string() const {
  const Parse_frame& frame = current_();
  return decode_(frame.content_begin, frame.content_end);
}

std::int16_t Xml_reader::get_content_as_int16() const {
  // The low 16 bits, two's complement, as the stored documents expect.
  const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(get_content_as_int32()));
  // Subtracting in int keeps the value in range before the cast: 40000 has its top bit set and
  // becomes 40000 - 65536 = -25536.
  return static_cast<std::int16_t>(low >= 0x8000 ? static_cast<int>(low) - 0x10000 : static_cast<int>(low));
}

std::int32_t Xml_reader::get_content_as_int32() const {
  const Parse_frame& frame = current_();
  int value = 0;
  // The range is passed by pointer and length because the text has no terminator there. value
  // keeps its 0 when no number is found.
  Common::String_utils::str_to_int32(frame.content_begin, length_of_(frame.content_begin, frame.content_end), value);
  return value;
}

std::int64_t Xml_reader::get_content_as_int64() const {
  const Parse_frame& frame = current_();
  long long value = 0;
  Common::String_utils::str_to_int64(frame.content_begin, length_of_(frame.content_begin, frame.content_end), value);
  return value;
}

float Xml_reader::get_content_as_float() const {
  const double value = get_content_as_double();
  // Out of the float range the narrowing is undefined, so it is made
  // explicit: values below FLT_MAX plus half its spacing (2^103) round to
  // FLT_MAX, as "%.9g" of FLT_MAX ("3.40282347e+38") must read back; beyond
  // that comes the hardware's answer, an infinity of the sign.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
    const double rounds_to_max = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::fabs(value) < rounds_to_max) return value > 0 ? FLT_MAX : -FLT_MAX;
    return value > 0 ? HUGE_VALF : -HUGE_VALF;
  }
  // What arrives here is within the float range, infinite or NaN, and a float can hold each of
  // these.
  return static_cast<float>(value);
}

double Xml_reader::get_content_as_double() const {
  const Parse_frame& frame = current_();
  double value = 0;
  Common::String_utils::str_to_double(frame.content_begin, length_of_(frame.content_begin, frame.content_end), value);
  return value;
}

bool Xml_reader::get_content_as_bool() const {
  const Parse_frame& frame = current_();
  // The length is compared first, so " true" with its leading space is false, as are "1" and
  // "TRUE".
  return frame.content_end - frame.content_begin == 4 && std::memcmp(frame.content_begin, "true", 4) == 0;
}

boost::uuids::uuid Xml_reader::get_content_as_guid() const {
  std::string text = get_content_as_string();
  if (!text.empty() && text[0] == '{') {
    // The first and the last character; a lone "{" is both.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  }
  return boost::uuids::string_generator()(text);
}

// Parses from the first attribute up to the wanted one and stops, so a malformed attribute after
// it goes unnoticed. Whitespace around "=" is accepted.
std::string Xml_reader::get_attribute_value(const char* name) const {
  const Parse_frame& frame = current_();
  const std::size_t name_length = std::strlen(name);
  const char* end = frame.attributes_end;
  const char* p = frame.attributes_begin;
  while (p < end) {
    const char* name_begin = p;
    while (p < end && *p != '=' && !is_space_(*p)) ++p;
    if (p >= end) invalid_();
    const char* attribute_name_end = p;
    p = skip_space_(p, end);
    if (p >= end || *p != '=') invalid_();
    p = skip_space_(p + 1, end);
    if (p >= end || (*p != '"' && *p != '\'')) invalid_();
    const char* value_begin = p + 1;
    // Searches for the same quote that opened the value, so an apostrophe inside double quotes is
    // kept.
    const char* value_end = find_char_(value_begin, end, *p);
    if (value_end >= end) invalid_();
    if (static_cast<std::size_t>(attribute_name_end - name_begin) == name_length &&
        std::memcmp(name_begin, name, name_length) == 0) {
      return decode_(value_begin, value_end);
    }
    p = skip_space_(value_end + 1, end);
  }
  // An absent attribute and one with an empty value give the same result.
  return std::string();
}

std::string Xml_reader::read_string(const char* name, bool advance) {
  check_name_(name);
  // The value is taken out before the move, because moving on overwrites the frame it is read
  // from. The other read_ methods keep this order too.
  std::string value = get_content_as_string();
  advance_(advance);
  return value;
}

std::int32_t Xml_reader::read_int32(const char* name, bool advance) {
  check_name_(name);
  const std::int32_t value = get_content_as_int32();
  advance_(advance);
  return value;
}

std::int64_t Xml_reader::read_int64(const char* name, bool advance) {
  check_name_(name);
  const std::int64_t value = get_content_as_int64();
  advance_(advance);
  return value;
}

double Xml_reader::read_double(const char* name, bool advance) {
  check_name_(name);
  const double value = get_content_as_double();
  advance_(advance);
  return value;
}

bool Xml_reader::read_bool(const char* name, bool advance) {
  check_name_(name);
  const bool value = get_content_as_bool();
  advance_(advance);
  return value;
}

boost::uuids::uuid Xml_reader::read_guid(const char* name, bool advance) {
  check_name_(name);
  boost::uuids::uuid value;
  // Only the conversion is guarded. invalid_ does not return, so value is assigned whenever the
  // code after the try block runs.
  try {
    value = get_content_as_guid();
  } catch (const std::runtime_error&) {
    // A definition's element that holds no GUID is a document out of form.
    invalid_();
  }
  advance_(advance);
  return value;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
