/*
 * Turns a sequence of calls into markup text, each call adding its piece at the end of one growing
 * buffer. Numbers are first printed into a fixed scratch array; text is copied in runs with the
 * special characters replaced. No record of open elements is kept, so the caller must begin, end
 * and close elements in nesting order and with matching names.
 */
#include "geodatabase/schema/xml/xml_writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "geodatabase/core/sql_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

// Doubles until the need fits, then resizes the vector to the same figure, which keeps
// bytes.size() equal to capacity: with 512 held and 1100 needed it goes to 2048. The resize may
// move the storage, so earlier pointers from get_bytes end here.
void Xml_writer::Vector_bytes::grow_(std::size_t needed) {
  std::size_t doubled = capacity;
  while (doubled < needed) doubled *= 2;
  capacity = static_cast<unsigned>(doubled);
  bytes.resize(capacity, '\0');
}

void Xml_writer::Vector_bytes::append(const char* text, std::size_t n) {
  if (n == 0) return;
  if (length + n > capacity) grow_(length + n);
  std::memcpy(bytes.data() + length, text, n);
  length += static_cast<unsigned>(n);
}

void Xml_writer::begin_start_element(const char* name) {
  buffer_.append('<');
  buffer_.append(name, std::strlen(name));
}

void Xml_writer::add_attribute(const char* name, const char* value) {
  buffer_.append(' ');
  buffer_.append(name, std::strlen(name));
  buffer_.append("=\"", 2);
  buffer_.append(value, std::strlen(value));
  buffer_.append('"');
}

void Xml_writer::end_start_element() { buffer_.append('>'); }

void Xml_writer::end_empty_element() { buffer_.append(" />", 3); }

void Xml_writer::add_end_element(const char* name) {
  buffer_.append("</", 2);
  buffer_.append(name, std::strlen(name));
  buffer_.append('>');
}

void Xml_writer::append_printed_(int printed) {
  // Nothing printed (or an encoding failure): nothing appended.
  if (printed <= 0) return;
  // snprintf returns the length the whole text would have had, even when it cut it. A result of
  // 200 means scratch holds 127 characters and a NUL, so 127 are appended.
  const std::size_t n = static_cast<std::size_t>(printed) < sizeof buffer_.scratch
                            ? static_cast<std::size_t>(printed)
                            : sizeof buffer_.scratch - 1;
  buffer_.append(buffer_.scratch, n);
}

void Xml_writer::add_content(std::int16_t value) {
  append_printed_(std::snprintf(buffer_.scratch, sizeof buffer_.scratch, "%hi", value));
}

void Xml_writer::add_content(std::int32_t value) {
  // PRId32, not "%li": a long is 64 bits wide on LP64, where "%li" of an
  // int32 is undefined; the text is the same.
  append_printed_(std::snprintf(buffer_.scratch, sizeof buffer_.scratch, "%" PRId32, value));
}

void Xml_writer::add_content(std::int64_t value) {
  append_printed_(std::snprintf(buffer_.scratch, sizeof buffer_.scratch, "%lli", static_cast<long long>(value)));
}

// Nine significant digits, and seventeen for a double, are enough to read the same value back.
void Xml_writer::add_content(float value) {
  append_printed_(std::snprintf(buffer_.scratch, sizeof buffer_.scratch, "%.9g", static_cast<double>(value)));
}

void Xml_writer::add_content(double value) {
  append_printed_(std::snprintf(buffer_.scratch, sizeof buffer_.scratch, "%.17g", value));
}

void Xml_writer::add_content(bool value) {
  if (value) {
    buffer_.append("true", 4);
  } else {
    buffer_.append("false", 5);
  }
}

void Xml_writer::add_content(const boost::uuids::uuid& value) {
  const std::string text = to_string(value, Guid_option::braced);
  buffer_.append(text.data(), text.size());
}

void Xml_writer::add_content(const char* text) {
  // Runs of plain bytes are appended at once; only the five specials expand.
  const char* run = text;
  for (const char* p = text;; ++p) {
    const char* entity = nullptr;
    std::size_t entity_length = 0;
    switch (*p) {
      case '\0':
        buffer_.append(run, static_cast<std::size_t>(p - run));
        return;
      case '<': entity = "&lt;", entity_length = 4; break;
      case '>': entity = "&gt;", entity_length = 4; break;
      case '&': entity = "&amp;", entity_length = 5; break;
      case '\'': entity = "&apos;", entity_length = 6; break;
      case '"': entity = "&quot;", entity_length = 6; break;
      // Here continue belongs to the loop, so a plain byte skips the flush below and only
      // lengthens the run.
      default: continue;
    }
    buffer_.append(run, static_cast<std::size_t>(p - run));
    buffer_.append(entity, entity_length);
    run = p + 1;
  }
}

void Xml_writer::add_raw_content(const char* text) { buffer_.append(text, std::strlen(text)); }

const char* Xml_writer::get_bytes() {
  // The terminator goes after the counted bytes, inside the buffer.
  buffer_.append('\0');
  // Taking the NUL back out of the count lets the next append overwrite it, so a document can be
  // read midway and continued.
  --buffer_.length;
  return buffer_.bytes.data();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
