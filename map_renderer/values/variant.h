// Variant: the typed attribute value of the map renderer (graphic attributes,
// property sets, label expressions, renderers, the Java bridge). It holds one
// value of one of thirteen kinds, or nothing, owns it, and copies it when it is
// copied. No lock: concurrent reads are safe, a write needs the owner's lock.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/uuid/uuid.hpp>

namespace Kaldo_pelltide {
namespace Map_renderer {

// The kind codes of Variant::value_type, which are also the type codes of the
// graphic attribute JSON reader. 11 names no kind and is never reported.
enum Attribute_type : int {
  type_string = 0,
  type_short = 1,
  type_unsigned_short = 2,
  type_int = 3,
  type_unsigned_int = 4,
  type_double = 5,
  type_long_long = 6,
  type_unsigned_long_long = 7,
  type_bool = 8,
  type_float = 9,
  type_date = 10,
  type_no_attribute = 11,
  type_uuid = 12,
  type_unknown = 13,
  type_empty = 14
};

// The first double the text starts with, read by a standard input stream with
// its default settings (leading white space skipped, the rest ignored: "12abc"
// gives 12). Throws std::runtime_error whose message is the text itself when
// no number starts it ("abc", "nan", ""). Instantiated for double.
template <class T>
T string_to_number(const std::string& text);
extern template double string_to_number<double>(const std::string& text);

class Variant {
 public:
  // A date as a bare number; the Variant gives it no unit.
  struct Date_wrapper {
    Date_wrapper() = default;
    explicit Date_wrapper(double value) : date(value) {}
    double date = 0.0;
  };
  // A value whose type its producer maps to no kind.
  struct Unknown {};
  using Uuid = boost::uuids::uuid;

 private:
  // The types the constructors below take (numbers convert among them).
  template <class T>
  struct is_kind_type_
      : std::integral_constant<bool, std::is_same<T, Variant>::value || std::is_same<T, std::string>::value ||
                                         std::is_same<T, const char*>::value || std::is_same<T, char*>::value ||
                                         std::is_arithmetic<T>::value || std::is_same<T, Date_wrapper>::value ||
                                         std::is_same<T, Uuid>::value || std::is_same<T, Unknown>::value> {};

 public:
  // The text that value_as_const_string_ref hands out for kinds without text.
  static const std::string ms_empty_string;

  Variant() = default;  // empty (kind 14)
  Variant(const std::string& value) : value_(value), kind_(type_string) {}
  Variant(std::string&& value) : value_(std::move(value)), kind_(type_string) {}
  Variant(const char* value) : value_(std::string(value)), kind_(type_string) {}
  Variant(short value) : value_(value), kind_(type_short) {}
  Variant(unsigned short value) : value_(value), kind_(type_unsigned_short) {}
  Variant(int value) : value_(value), kind_(type_int) {}
  Variant(unsigned int value) : value_(value), kind_(type_unsigned_int) {}
  Variant(double value) : value_(value), kind_(type_double) {}
  Variant(long long value) : value_(value), kind_(type_long_long) {}
  Variant(unsigned long long value) : value_(value), kind_(type_unsigned_long_long) {}
  // std::int64_t and std::uint64_t are long and unsigned long here: they are
  // held as the 64-bit kinds rather than as values of no kind.
  Variant(long value) : Variant(static_cast<long long>(value)) {}
  Variant(unsigned long value) : Variant(static_cast<unsigned long long>(value)) {}
  Variant(bool value) : value_(value), kind_(type_bool) {}
  Variant(float value) : value_(value), kind_(type_float) {}
  Variant(Date_wrapper value) : value_(value), kind_(type_date) {}
  Variant(const Uuid& value) : value_(value), kind_(type_uuid) {}
  Variant(Unknown value) : value_(value), kind_(type_unknown) {}
  // A value of any other (copyable) type is held as it is and reports 13.
  template <class T, class = std::enable_if_t<!is_kind_type_<std::decay_t<T>>::value>>
  explicit Variant(T&& value) : value_(std::forward<T>(value)), kind_(type_unknown) {}

  Variant(const Variant& other) = default;
  Variant(Variant&& other) noexcept : value_(std::move(other.value_)), kind_(other.kind_) {
    other.value_.reset();
    other.kind_ = type_empty;
  }
  // Copies the source's value first, then drops the old one: self-assignment
  // keeps the value.
  Variant& operator=(const Variant& other) {
    Variant copy(other);
    swap(copy);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    Variant taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~Variant() = default;

  void swap(Variant& other) noexcept {
    value_.swap(other.value_);
    std::swap(kind_, other.kind_);
  }

  // The kind code (Attribute_type), 14 when empty.
  int value_type() const { return kind_; }

  // The value as T (int, unsigned int, long long, unsigned long long or
  // double): integers by the usual integer conversions; floating values and
  // dates truncated toward zero for integer T (NaN gives 0, values beyond T's
  // range its nearest limit); bool 1 or 0; text parsed by string_to_number
  // (empty text gives 0, or a quiet NaN for double; text that starts with no
  // number throws its std::runtime_error); uuid, unknown and empty give 0.
  template <class T>
  T value_as_number() const;

  // The value as text: integers in decimal, doubles, floats and dates as a
  // default output stream writes them (%g, six digits), "true"/"false", a
  // uuid in its 36-character lowercase form, "" for unknown and empty.
  std::string value_as_string() const;

  // Kind 8 its bool; text true exactly when it is "true" in any letter case;
  // everything else value_as_number<double>() != 0 (so NaN is true).
  bool value_as_bool() const {
    if (kind_ == type_bool) return *std::any_cast<bool>(&value_);
    if (kind_ == type_string) return is_true_text_(*std::any_cast<std::string>(&value_));
    return value_as_number<double>() != 0.0;
  }

  // The held text without a copy; ms_empty_string for unknown and empty.
  // Throws std::shared_ptr<Common::Exception> "Value is not a string" for any
  // other kind.
  const std::string& value_as_const_string_ref() const;

  // The held value when it is of type T, else null.
  template <class T>
  const T* value_if() const {
    return std::any_cast<T>(&value_);
  }

 private:
  static bool is_true_text_(const std::string& text);

  // kind_ is the kind of value_'s content, type_empty exactly when it has none.
  std::any value_;
  Attribute_type kind_ = type_empty;
};

extern template int Variant::value_as_number<int>() const;
extern template unsigned int Variant::value_as_number<unsigned int>() const;
extern template long long Variant::value_as_number<long long>() const;
extern template unsigned long long Variant::value_as_number<unsigned long long>() const;
extern template double Variant::value_as_number<double>() const;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
