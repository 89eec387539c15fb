// The JSON errors: syntax errors of the parser and misuse of a document. Each
// is made as a shared object and thrown as std::shared_ptr<JSON_exception>.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

class JSON_exception {
 public:
  virtual std::string get_message() const = 0;

 protected:
  // Errors are deleted through the shared pointer that carries them, which
  // knows their concrete type.
  JSON_exception() = default;
  JSON_exception(const JSON_exception&) = default;
  JSON_exception& operator=(const JSON_exception&) = default;
  ~JSON_exception() = default;
};

// A (code, text) entry of an error table; tables end with code -1.
struct JSON_error_message {
  int code;
  const char* text;
};

// A syntax error: its code, the text near it (some 32 characters of it, then
// "..."; bytes other than printable ASCII as \xNN) and its position in the
// input.
class JSON_parser_exception final : public JSON_exception {
 public:
  enum JSON_error : std::int32_t {
    success = 0,
    invalid_call = 1,
    invalid_character = 2,
    invalid_unicode = 3,
    invalid_start_of_JSON = 4,
    invalid_end_of_pair = 5,
    invalid_end_of_element = 6,
    invalid_escape_sequence = 7,
    invalid_end_of_field_name = 8,
    invalid_start_of_field_name = 9,
    invalid_start_of_comment = 10,
    invalid_decimal_digit = 11,
    invalid_hexadecimal_digit = 12,
    expecting_null = 13,
    expecting_true = 14,
    expecting_false = 15,
    expecting_quote = 16,
    expecting_NaN = 17,
    expecting_end_of_comment = 18,
    reached_end_of_data = 19
  };
  static constexpr unsigned no_position = 0xFFFFFFFF;
  static const JSON_error_message error_messages[];

  // A null text gives an empty nearby text.
  JSON_parser_exception(JSON_error code, const char* text, unsigned position);
  JSON_parser_exception(JSON_error code, const char* text);
  JSON_parser_exception(JSON_error code, char c, unsigned position);

  // The code's text, then " : " and the nearby text when there is one, then
  // " : " and the position when there is one.
  std::string get_message() const override;

 private:
  static const char* code_to_str_(JSON_error code);  // "?" for an unknown code

  JSON_error code_;
  std::string text_;
  unsigned position_;
};

// Misuse of a document: a wrong type, a missing key or index, an iterator
// used before it started or after it finished.
class JSON_object_exception final : public JSON_exception {
 public:
  enum JSON_error : std::int32_t {
    success = 0,
    expecting_start_object = 1,
    expecting_start_array = 2,
    expecting_value_object = 3,
    expecting_value_array = 4,
    expecting_value_int32 = 5,
    expecting_value_int32_or_int64 = 6,
    expecting_value_number = 7,
    expecting_value_string = 8,
    expecting_value_bool = 9,
    iterator_not_started = 10,
    iterator_finished = 11,
    key_not_found = 12,
    index_out_of_range = 13
  };
  static const JSON_error_message error_messages[];

  explicit JSON_object_exception(JSON_error code) : code_(code) {}

  std::string get_message() const override;  // "?" for an unknown code

 private:
  JSON_error code_;
};

// Throw the errors as the shared objects callers catch.
[[noreturn]] void throw_JSON_parser_exception(JSON_parser_exception::JSON_error code, const std::string& text,
                                              unsigned position);
[[noreturn]] void throw_JSON_object_exception(JSON_object_exception::JSON_error code);

}  // namespace Common
}  // namespace Kaldo_pelltide
