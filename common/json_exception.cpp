/*
 * Builds the errors that the JSON parser and document model throw, and turns them into messages.
 * An exception keeps its code and, for syntax errors, a cleaned excerpt and a position; the
 * wording is looked up in a static table only when get_message is called. The two throw functions
 * at the end wrap a new exception in a shared pointer to the base class, so one handler type
 * catches both kinds.
 */
#include "common/json_exception.h"

#include <cstring>
#include <memory>

namespace Kaldo_pelltide {
namespace Common {

namespace {

// Searches row by row, so the order of a table is free but its closing -1 row is required: without
// it the loop runs past the array. That row's null text is never returned, as the loop ends before
// comparing it.
const char* find_text(const JSON_error_message* table, int code) {
  for (; table->code != -1; ++table) {
    if (table->code == code) return table->text;
  }
  return "?";
}

// The nearby text as a message quotes it: damaged input may hold any bytes
// and any length, so a short excerpt (some 32 characters), with every byte
// other than printable ASCII as \xNN.
std::string excerpt_(const char* text, std::size_t size) {
  constexpr std::size_t most = 32;
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  // The limit is tested before a byte is added, so an escape is never cut in half: after 31 plain
  // characters a newline still goes in whole as \x0A, giving 35.
  for (; i < size && out.size() < most; ++i) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside digits below.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 0xF];
    }
  }
  // Bytes remain only if the limit stopped the loop; exactly 32 printable characters get no dots.
  if (i < size) out += "...";
  return out;
}

}  // namespace

const JSON_error_message JSON_parser_exception::error_messages[] = {
    {success, "success"},
    {invalid_call, "invalid call with current token type"},
    {invalid_character, "invalid character"},
    {invalid_unicode, "invalid unicode"},
    {invalid_start_of_JSON, "invalid start of json - expecting { or ["},
    {invalid_end_of_pair, "invalid end of pair - expecting , or }"},
    {invalid_end_of_element, "invalid end of element - expecting , or ]"},
    {invalid_escape_sequence, "invalid escape sequence - expecting \", \\, /, b, f, n, r, t, or u"},
    {invalid_end_of_field_name, "invalid end of field name - expecting a colon"},
    {invalid_start_of_field_name, "invalid start of field name - expecting \""},
    {invalid_start_of_comment, "invalid start of comment - expecting c/c++ comment"},
    {invalid_decimal_digit, "invalid decimal digit"},
    {invalid_hexadecimal_digit, "invalid hexadecimal digit"},
    {expecting_null, "expecting null"},
    {expecting_true, "expecting true"},
    {expecting_false, "expecting false"},
    {expecting_quote, "expecting \""},
    {expecting_NaN, "expecting NaN"},
    {expecting_end_of_comment, "expecting ending of c/c++ comment"},
    {reached_end_of_data, "reached end of data"},
    {-1, nullptr},
};

// The text is copied into text_, so the caller's buffer may go once this returns. Its length comes
// from strlen, so the excerpt ends at the first zero byte.
JSON_parser_exception::JSON_parser_exception(JSON_error code, const char* text, unsigned position)
    : code_(code), text_(text != nullptr ? excerpt_(text, std::strlen(text)) : ""), position_(position) {}

JSON_parser_exception::JSON_parser_exception(JSON_error code, const char* text)
    : JSON_parser_exception(code, text, no_position) {}

// The explicit length of 1 lets a zero character appear as \x00 instead of as no text.
JSON_parser_exception::JSON_parser_exception(JSON_error code, char c, unsigned position)
    : code_(code), text_(excerpt_(&c, 1)), position_(position) {}

const char* JSON_parser_exception::code_to_str_(JSON_error code) { return find_text(error_messages, code); }

std::string JSON_parser_exception::get_message() const {
  std::string message = code_to_str_(code_);
  if (!text_.empty()) message += " : " + text_;
  // Position 0 is a real position and is printed, as in "invalid character : x : 0".
  if (position_ != no_position) message += " : " + std::to_string(position_);
  return message;
}

const JSON_error_message JSON_object_exception::error_messages[] = {
    {success, "success"},
    {expecting_start_object, "expecting the current token of the JSON_parser to be start_object"},
    {expecting_start_array, "expecting the current token of the JSON_parser to be start_array"},
    {expecting_value_object, "expecting value type to be value_object"},
    {expecting_value_array, "expecting value type to be value_array"},
    {expecting_value_int32, "expecting value type to be value_int32"},
    {expecting_value_int32_or_int64, "expecting value type to be value_int32 or value_int64"},
    {expecting_value_number, "expecting value type to be value_int32, value_int64, or value_double"},
    {expecting_value_string, "expecting value type to be value_string"},
    {expecting_value_bool, "expecting value type to be value_bool"},
    {iterator_not_started, "iterator has not been started"},
    {iterator_finished, "iterator is finished"},
    {key_not_found, "key not found"},
    {index_out_of_range, "index is out of range"},
    {-1, nullptr},
};

std::string JSON_object_exception::get_message() const { return find_text(error_messages, code_); }

void throw_JSON_parser_exception(JSON_parser_exception::JSON_error code, const std::string& text, unsigned position) {
  // The conversion to the base pointer matters: a handler for std::shared_ptr<JSON_exception>
  // would not match a thrown std::shared_ptr<JSON_parser_exception>.
  throw std::shared_ptr<JSON_exception>(std::make_shared<JSON_parser_exception>(code, text.c_str(), position));
}

void throw_JSON_object_exception(JSON_object_exception::JSON_error code) {
  throw std::shared_ptr<JSON_exception>(std::make_shared<JSON_object_exception>(code));
}

}  // namespace Common
}  // namespace Kaldo_pelltide
