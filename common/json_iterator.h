// The token interface shared by every JSON reader: the pull parser over text
// and readers that present an already built document as tokens.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

class JSON_iterator {
 public:
  enum JSON_token : std::int32_t {
    end_of_data = 0,   // before the first token, and after the root has closed
    start_object = 1,  // {
    start_array = 2,   // [
    end_object = 3,    // }
    end_array = 4,     // ]
    field_name = 5,    // a member name before its colon
    string_value = 6,
    double_value = 7,  // a fraction or exponent, an integer beyond 64 bits, or NaN
    int32_value = 8,
    int64_value = 9,
    null_value = 10,
    true_value = 11,
    false_value = 12
  };

  // Advances and returns the new current token.
  virtual JSON_token next_token() = 0;
  virtual JSON_token current_token() const = 0;
  // At a start_object or start_array, advances to its matching end token;
  // otherwise does nothing.
  virtual void skip_children() = 0;
  // The current field name or string, unescaped.
  virtual std::string current_string() const = 0;
  virtual double current_double_value() const = 0;
  virtual int current_int32_value() const = 0;
  virtual long long current_int64_value() const = 0;

 protected:
  // Readers are destroyed through their own type, never through this interface.
  JSON_iterator() = default;
  JSON_iterator(const JSON_iterator&) = default;
  JSON_iterator& operator=(const JSON_iterator&) = default;
  ~JSON_iterator() = default;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
