#include "common/json_writer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Common {

namespace {

bool starts_value(JSON_writer::Action action) {
  return action == JSON_writer::act_value || action == JSON_writer::act_start_object ||
         action == JSON_writer::act_start_array || action == JSON_writer::act_JSON;
}

[[noreturn]] void refuse() { throw std::logic_error("JSON_writer: call not allowed at this point of the document"); }

}  // namespace

void JSON_writer::reset() {
  states_.clear();
  states_.push_back(State_::accept);
  states_.push_back(State_::start);
}

void JSON_writer::next_(Action action) {
  State_& top = states_.back();
  switch (top) {
    case State_::start:
      if (action != act_start_object && action != act_start_array && action != act_JSON) refuse();
      states_.pop_back();
      return;
    case State_::accept:
      if (action != act_finish) refuse();
      return;
    case State_::object_start:
      if (action == act_field_name) {
        top = State_::pair_end;
        states_.push_back(State_::field_name_end);
      } else if (action == act_end_object) {
        states_.pop_back();
      } else {
        refuse();
      }
      return;
    case State_::field_name_end:
      if (!starts_value(action)) refuse();
      states_.pop_back();
      text_.push_back(':');
      return;
    case State_::pair_end:
      if (action == act_field_name) {
        text_.push_back(',');
        states_.push_back(State_::field_name_end);
      } else if (action == act_end_object) {
        states_.pop_back();
      } else {
        refuse();
      }
      return;
    case State_::array_start:
      if (starts_value(action)) {
        top = State_::element_end;
      } else if (action == act_end_array) {
        states_.pop_back();
      } else {
        refuse();
      }
      return;
    case State_::element_end:
      if (starts_value(action)) {
        text_.push_back(',');
      } else if (action == act_end_array) {
        states_.pop_back();
      } else {
        refuse();
      }
      return;
  }
}

void JSON_writer::start_object() {
  next_(act_start_object);
  text_.push_back('{');
  states_.push_back(State_::object_start);
}

void JSON_writer::start_array() {
  next_(act_start_array);
  text_.push_back('[');
  states_.push_back(State_::array_start);
}

void JSON_writer::end_object() {
  next_(act_end_object);
  text_.push_back('}');
}

void JSON_writer::end_array() {
  next_(act_end_array);
  text_.push_back(']');
}

void JSON_writer::add_field_name(const std::string& name) {
  next_(act_field_name);
  JSON_value::append_quote(name, text_);
}

void JSON_writer::add_string(const std::string& value) {
  next_(act_value);
  JSON_value::append_quote(value, text_);
}

void JSON_writer::add_int32(int value) {
  next_(act_value);
  String_utils::append_int32(value, text_);
}

void JSON_writer::add_int64(long long value) {
  next_(act_value);
  String_utils::append_int64(value, text_);
}

void JSON_writer::add_bool(bool value) {
  next_(act_value);
  text_ += value ? "true" : "false";
}

void JSON_writer::add_null() {
  next_(act_value);
  text_ += "null";
}

void JSON_writer::add_double(double value, int precision) {
  // NaN and infinities have no JSON form that a reader accepts.
  if (!std::isfinite(value)) {
    add_null();
    return;
  }
  next_(act_value);
  String_utils::append_double(value, precision, text_);
}

void JSON_writer::add_JSON(const std::string& text, bool validate) {
  if (validate) {
    JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &text));
    while (parser.next_token() != JSON_iterator::end_of_data) {
    }
    for (size_t i = parser.current_token_end_index(); i < text.size(); ++i) {
      const char c = text[i];
      if (c != ' ' && (c < 9 || c > 13))
        throw std::invalid_argument("JSON_writer::add_JSON: text follows the root value");
    }
  }
  next_(act_JSON);
  text_ += text;
}

std::string JSON_writer::get_JSON_string() {
  next_(act_finish);
  return text_;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
