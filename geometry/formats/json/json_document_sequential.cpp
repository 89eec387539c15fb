#include "geometry/formats/json/json_document_sequential.h"

#include <memory>

#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::JSON_value;

[[noreturn]] void fail(Common::JSON_parser_exception::JSON_error code) {
  throw std::shared_ptr<Common::JSON_exception>(std::make_shared<Common::JSON_parser_exception>(code, nullptr));
}

}  // namespace

JSON_document_sequential::JSON_token JSON_document_sequential::classify_(const JSON_value& value) {
  switch (value.get_value_type()) {
    case JSON_value::value_object:
      kinds_.push_back(JSON_value::value_object);
      objects_.push_back(static_cast<const Common::JSON_object&>(value).get_iterator());
      return start_object;
    case JSON_value::value_array:
      kinds_.push_back(JSON_value::value_array);
      arrays_.push_back(static_cast<const Common::JSON_array&>(value).get_iterator());
      return start_array;
    case JSON_value::value_null:
      return null_value;
    case JSON_value::value_string:
      return string_value;
    case JSON_value::value_bool:
      return static_cast<const Common::JSON_bool&>(value).get_bool() ? true_value : false_value;
    case JSON_value::value_int32:
      return int32_value;
    case JSON_value::value_int64:
      return int64_value;
    case JSON_value::value_double:
      return double_value;
  }
  return end_of_data;
}

JSON_document_sequential::JSON_token JSON_document_sequential::next_token() {
  if (!started_) {
    const JSON_value::Value_type kind = root_->get_value_type();
    if (kind != JSON_value::value_object && kind != JSON_value::value_array)
      fail(Common::JSON_parser_exception::invalid_start_of_JSON);
    started_ = true;
    return token_ = classify_(*root_);
  }
  if (kinds_.empty()) return token_ = end_of_data;
  if (kinds_.back() == JSON_value::value_object) {
    if (token_ == field_name) return token_ = classify_(*objects_.back().get_current_value_());
    if (objects_.back().next()) return token_ = field_name;
    kinds_.pop_back();
    objects_.pop_back();
    return token_ = end_object;
  }
  if (arrays_.back().next()) return token_ = classify_(*arrays_.back().get_current_value_());
  kinds_.pop_back();
  arrays_.pop_back();
  return token_ = end_array;
}

void JSON_document_sequential::skip_children() {
  if (token_ == start_object) {
    kinds_.pop_back();
    objects_.pop_back();
    token_ = end_object;
  } else if (token_ == start_array) {
    kinds_.pop_back();
    arrays_.pop_back();
    token_ = end_array;
  }
}

const JSON_value& JSON_document_sequential::current_value_() const {
  if (kinds_.back() == JSON_value::value_object) return *objects_.back().get_current_value_();
  return *arrays_.back().get_current_value_();
}

std::string JSON_document_sequential::current_string() const {
  if (token_ == field_name) return objects_.back().get_current_key_();
  if (token_ == string_value) return static_cast<const Common::JSON_string&>(current_value_()).get_string();
  fail(Common::JSON_parser_exception::invalid_call);
}

double JSON_document_sequential::current_double_value() const {
  if (token_ != double_value && token_ != int32_value && token_ != int64_value)
    fail(Common::JSON_parser_exception::invalid_call);
  return static_cast<const Common::JSON_number&>(current_value_()).get_double();
}

int JSON_document_sequential::current_int32_value() const {
  if (token_ != int32_value) fail(Common::JSON_parser_exception::invalid_call);
  return static_cast<const Common::JSON_number&>(current_value_()).get_int32();
}

long long JSON_document_sequential::current_int64_value() const {
  if (token_ != int32_value && token_ != int64_value) fail(Common::JSON_parser_exception::invalid_call);
  return static_cast<const Common::JSON_number&>(current_value_()).get_int64();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
