#include "map_renderer/values/variant.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "common/exception.h"
#include "common/case_independent_less.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// A double as an integer T, truncated toward zero; NaN gives 0 and values
// beyond T's range its nearest limit (a plain cast would be undefined there).
template <class T>
T from_double(double value) {
  if constexpr (std::is_floating_point<T>::value) {
    return static_cast<T>(value);
  } else {
    if (std::isnan(value)) return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());  // 0 or -2^k: exact
    const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);     // max + 1: exact
    if (value <= low) return std::numeric_limits<T>::min();
    if (value >= high) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
  }
}

std::string double_text(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

void append_hex_byte(std::string& text, unsigned char byte) {
  static const char digits[] = "0123456789abcdef";
  text += digits[byte >> 4];
  text += digits[byte & 0x0F];
}

}  // namespace

template <class T>
T string_to_number(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T value;
  if (!(in >> value)) throw std::runtime_error(text);
  return value;
}
template double string_to_number<double>(const std::string& text);

const std::string Variant::ms_empty_string;

template <class T>
T Variant::value_as_number() const {
  switch (kind_) {
    case type_short:
      return static_cast<T>(*std::any_cast<short>(&value_));
    case type_unsigned_short:
      return static_cast<T>(*std::any_cast<unsigned short>(&value_));
    case type_int:
      return static_cast<T>(*std::any_cast<int>(&value_));
    case type_unsigned_int:
      return static_cast<T>(*std::any_cast<unsigned int>(&value_));
    case type_long_long:
      return static_cast<T>(*std::any_cast<long long>(&value_));
    case type_unsigned_long_long:
      return static_cast<T>(*std::any_cast<unsigned long long>(&value_));
    case type_double:
      return from_double<T>(*std::any_cast<double>(&value_));
    case type_float:
      return from_double<T>(*std::any_cast<float>(&value_));
    case type_date:
      return from_double<T>(std::any_cast<Date_wrapper>(&value_)->date);
    case type_bool:
      return *std::any_cast<bool>(&value_) ? T(1) : T(0);
    case type_string: {
      const std::string& text = *std::any_cast<std::string>(&value_);
      if (text.empty()) return std::is_floating_point<T>::value ? std::numeric_limits<T>::quiet_NaN() : T(0);
      return from_double<T>(string_to_number<double>(text));
    }
    default:  // uuid, unknown, empty
      return T(0);
  }
}

template int Variant::value_as_number<int>() const;
template unsigned int Variant::value_as_number<unsigned int>() const;
template long long Variant::value_as_number<long long>() const;
template unsigned long long Variant::value_as_number<unsigned long long>() const;
template double Variant::value_as_number<double>() const;

std::string Variant::value_as_string() const {
  switch (kind_) {
    case type_string:
      return *std::any_cast<std::string>(&value_);
    case type_short:
    case type_int:
    case type_long_long:
      return std::to_string(value_as_number<long long>());
    case type_unsigned_short:
    case type_unsigned_int:
    case type_unsigned_long_long:
      return std::to_string(value_as_number<unsigned long long>());
    case type_double:
      return double_text(*std::any_cast<double>(&value_));
    case type_float:
      return double_text(static_cast<double>(*std::any_cast<float>(&value_)));
    case type_date:
      return double_text(std::any_cast<Date_wrapper>(&value_)->date);
    case type_bool:
      return *std::any_cast<bool>(&value_) ? "true" : "false";
    case type_uuid: {
      const Uuid& uuid = *std::any_cast<Uuid>(&value_);
      std::string text;
      text.reserve(36);
      for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        append_hex_byte(text, uuid.data[i]);
      }
      return text;
    }
    default:  // unknown, empty
      return std::string();
  }
}

const std::string& Variant::value_as_const_string_ref() const {
  if (kind_ == type_string) return *std::any_cast<std::string>(&value_);
  if (kind_ == type_unknown || kind_ == type_empty) return ms_empty_string;
  Common::throw_exception("Value is not a string",
                          "const std::string& Kaldo_pelltide::Map_renderer::Variant::value_as_const_string_ref() const");
}

bool Variant::is_true_text_(const std::string& text) {
  static const char upper[] = "TRUE";
  if (text.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (Common::Case_independent_less::upper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
  }
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
