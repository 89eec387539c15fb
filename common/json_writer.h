// Streaming writer of compact JSON text whose call order is checked, so the
// text it hands out is always well formed. A writer belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {

// A call the document does not allow at that point (a scalar root, a value
// without a field name, closing the wrong container, get_JSON_string before
// the root is closed, anything after it) throws std::logic_error and writes nothing.
class JSON_writer {
 public:
  // The kinds of calls, as bits so that a state accepts several with one mask.
  enum Action : std::int32_t {
    act_finish = 0,
    act_start_object = 1,
    act_start_array = 2,
    act_JSON = 3,  // a raw document counts as both an object and an array start
    act_end_object = 4,
    act_end_array = 8,
    act_field_name = 16,
    act_value = 32
  };

  JSON_writer() { reset(); }

  // Starts a new document; the text written so far is kept.
  void reset();

  void start_object();
  void start_array();
  void end_object();
  void end_array();
  void add_field_name(const std::string& name);
  void add_string(const std::string& value);
  void add_int32(int value);
  void add_int64(long long value);
  void add_bool(bool value);
  void add_null();
  // precision significant digits (0..17); NaN and infinities are written as null.
  void add_double(double value, int precision);
  void add_double(double value) { add_double(value, 17); }
  // Inserts a whole document as it is. With validate, the text must parse as
  // one object or array with only white space after it: a syntax error throws
  // the parser's std::shared_ptr<JSON_exception>, text after the root throws
  // std::invalid_argument, before anything is written.
  void add_JSON(const std::string& text, bool validate);

  // The text, once the root is complete.
  std::string get_JSON_string();

 private:
  enum class State_ : std::uint8_t { start, accept, object_start, field_name_end, pair_end, array_start, element_end };

  // Tests action against the top state and applies its effect (a separator,
  // a change of state); throws before changing anything when it is refused.
  void next_(Action action);

  std::vector<State_> states_;  // the top state checks every call
  std::string text_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
