// Fuzzes the common string readers on the same bytes: base64 decoding (and
// the round trip of what it decodes), ISO-8601 date text, UTF-8 to UTF-16,
// wide and back, UTF-16 units to UTF-8, the character readers and the
// number and hex scanners.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/date_time.h"
#include "common/exception.h"
#include "common/string_utils.h"

namespace {

namespace c = Kaldo_pelltide::Common;

// The trap compares decoded bytes, not texts, so input that differs from the encoder's own form
// still passes if its bytes survive the trip.
void base64_(const std::string& text) {
  const std::string bytes = c::base64_decode(text);
  const std::string again =
      c::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
  if (c::base64_decode(again) != bytes) __builtin_trap();
}

// Formatting runs only on a date that parsed. The shared Exception is an accepted refusal; an
// exception of another type escapes and ends the run.
void date_(const std::string& text) {
  try {
    const c::Date_time d = c::Date_time::from_string(text);
    (void)d.to_string();
  } catch (const std::shared_ptr<c::Exception>&) {
  }
}

void utf_(const std::string& text, const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned short> units;
  c::String_utils::UTF8_to_UTF16(text, units);
  std::string back;
  c::String_utils::UTF16_to_UTF8(units, back);
  // An odd last byte is dropped: 5 bytes give 2 units.
  std::vector<unsigned short> raw(size / 2);
  // Low byte first: 0x3D, 0xD8 become 0xD83D, so surrogates without a partner can reach the
  // converter.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<unsigned short>(data[2 * i] | data[2 * i + 1] << 8);
  c::String_utils::UTF16_to_UTF8(raw, back);
  std::wstring wide;
  c::String_utils::string_to_wstring(text, wide);
  c::String_utils::wstring_to_string(wide, back);
  c::String_utils::append_wstring_to_string(wide, back);
  int code = 0;
  // Ends at the first zero byte, even one inside the text, or when the reader returns null.
  for (const char* p = text.c_str(); p != nullptr && *p != 0;) p = c::String_utils::next_utf8(p, code);
  const auto* u = reinterpret_cast<const unsigned char*>(text.data());
  // A reader result of 0 still advances one byte; otherwise the loop would never end.
  for (unsigned i = 0, n = 0; i < text.size(); i += n != 0 ? n : 1) {
    unsigned point = 0;
    n = c::read_C32_from_UTF8(u + i, static_cast<unsigned>(text.size() - i), point);
  }
  c::String_utils::UTF8_is_ASCII(text.c_str());
  c::String_utils::UTF8_is_ASCII(text.data(), static_cast<unsigned>(text.size()));
}

void numbers_(const std::string& text) {
  const unsigned size = static_cast<unsigned>(text.size());
  // With 14 bytes, pos takes 0, 7 and 14. The inclusive bound makes the last scan zero characters
  // long, and gives empty text one pass.
  for (unsigned pos = 0; pos <= size; pos += 7) {
    double d;
    int i;
    long long l;
    c::String_utils::str_to_double(text, pos, size - pos, d);
    c::String_utils::str_to_int32(text, pos, size - pos, i);
    c::String_utils::str_to_int64(text, pos, size - pos, l);
    c::String_utils::hex_str_to_int(text, pos, size - pos, i);
  }
  int i;
  c::String_utils::hex_str_to_int(text.c_str(), size, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  base64_(text);
  date_(text);
  utf_(text, data, size);
  numbers_(text);
  return 0;
}
