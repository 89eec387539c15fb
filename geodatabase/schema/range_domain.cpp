/*
 * Keeps an inclusive minimum and maximum as Row_value and checks values against them in the
 * arithmetic of the field type. The constructor opens the range as wide as the type allows, and
 * the setters then narrow or move it one bound at a time, each checked against the other. Reading
 * a document and copying set the bounds directly, without those checks.
 */
#include "geodatabase/schema/range_domain.h"

#include <functional>
#include <limits>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The Julian day of 9999-12-31 23:59:59.
constexpr double last_julian_day_ = 5373484.49998843;

// lowest() and not min(), because for floating-point types min() is the smallest positive value
// and would shut out zero and all negatives. A 16-bit short gives -32768 to 32767.
template <class T>
void set_whole_range_(Row_value& low, Row_value& high) {
  low = std::numeric_limits<T>::lowest();
  high = std::numeric_limits<T>::max();
}

// `op` on a and b read in the arithmetic of the field type; 51 for a type
// without an order.
template <class Op>
bool compare_(Value_type type, const Row_value& a, const Row_value& b, Op op) {
  // Each type keeps its own arithmetic because a common one would lose precision: as doubles, the
  // int64 values 9007199254740992 and 9007199254740993 would compare equal.
  switch (type) {
    case Value_type::int16:
      return op(static_cast<short>(a), static_cast<short>(b));
    case Value_type::int32:
      return op(static_cast<int>(a), static_cast<int>(b));
    case Value_type::int64:
      return op(static_cast<long long>(a), static_cast<long long>(b));
    case Value_type::float32:
      return op(static_cast<float>(a), static_cast<float>(b));
    case Value_type::float64:
      return op(static_cast<double>(a), static_cast<double>(b));
    case Value_type::date:
      return op(static_cast<Common::Date_time>(a), static_cast<Common::Date_time>(b));
    default:
      throw geodatabase_error(type_not_supported_by_domain);
  }
}

}  // namespace

Range_domain::Range_domain(const std::string& name, Value_type field_type) : Domain(name, field_type) {
  switch (field_type) {
    case Value_type::int16:
      set_whole_range_<short>(min_, max_);
      break;
    case Value_type::int32:
      set_whole_range_<int>(min_, max_);
      break;
    case Value_type::int64:
      set_whole_range_<long long>(min_, max_);
      break;
    case Value_type::float32:
      set_whole_range_<float>(min_, max_);
      break;
    case Value_type::float64:
      set_whole_range_<double>(min_, max_);
      break;
    case Value_type::date:
      min_ = Common::Date_time::from_julian_date(0);
      // Julian days begin at noon, so midnight falls on .5. This value lies 0.00001157 day, about
      // one second, before the midnight that starts the year 10000.
      max_ = Common::Date_time::from_julian_date(last_julian_day_);
      break;
    default:
      throw geodatabase_error(type_not_supported_by_domain);
  }
}

Range_domain& Range_domain::operator=(const Range_domain& other) {
  if (this == &other) return *this;
  // Comes before the bounds, so if it throws they still hold their old values.
  copy_definition_(other);
  min_ = other.min_;
  max_ = other.max_;
  return *this;
}

void Range_domain::write_(Xml_writer& writer, bool top_level) const {
  write_header_(writer, Xml_types::RANGE_DOMAIN, Xml_types::RANGE_DOMAIN_FULLNAME, top_level);
  // The maximum goes first; read_ demands the same order.
  write_value_with_type(writer, "MaxValue", max_);
  write_value_with_type(writer, "MinValue", min_);
  writer.add_end_element(Xml_types::RANGE_DOMAIN);
}

void Range_domain::read_(Xml_reader& reader) {
  read_header_(reader, Xml_types::RANGE_DOMAIN, Xml_types::RANGE_DOMAIN_FULLNAME);
  if (!reader.is_element_name_equals("MaxValue")) throw geodatabase_error(invalid_xml);
  max_ = read_value_with_type(reader);
  if (!reader.move_next() || !reader.is_element_name_equals("MinValue")) throw geodatabase_error(invalid_xml);
  min_ = read_value_with_type(reader);
  reader.move_out_of_inner();
}

bool Range_domain::is_valid(const Row_value& value) const {
  // The types must match exactly: an int16 value is refused for an int32 field, not widened.
  if (value.get_type() != get_field_type()) throw geodatabase_error(data_type_mismatch);
  // A NaN fails both comparisons.
  return compare_(get_field_type(), min_, value, std::less_equal<>()) &&
         compare_(get_field_type(), value, max_, std::less_equal<>());
}

void Range_domain::assign_(const Domain& other) {
  // Checked before anything is changed, and it is what makes the static_cast below valid.
  if (other.get_item_type() != Item_type::range_domain) throw geodatabase_error(wrong_item_type);
  Domain::assign_(other);
  const auto& range = static_cast<const Range_domain&>(other);
  min_ = range.min_;
  max_ = range.max_;
}

void Range_domain::set_min_value(const Row_value& value) {
  if (value.get_type() != get_field_type()) throw geodatabase_error(data_type_mismatch);
  // Strict, so a minimum equal to the maximum is accepted. When moving both bounds, order matters:
  // from 0..10 to 20..30, set the maximum first, since a minimum of 20 above 10 throws. Moving
  // downwards, set the minimum first.
  if (compare_(get_field_type(), max_, value, std::less<>())) throw geodatabase_error(range_minimum_above_maximum);
  min_ = value;
}

void Range_domain::set_max_value(const Row_value& value) {
  if (value.get_type() != get_field_type()) throw geodatabase_error(data_type_mismatch);
  if (compare_(get_field_type(), value, min_, std::less<>())) throw geodatabase_error(range_minimum_above_maximum);
  max_ = value;
}

bool Range_domain::operator==(const Range_domain& other) const {
  // Uses the equality of Row_value and not compare_, so a field type without an order does not
  // throw here.
  return header_equals_(other, false) && min_ == other.min_ && max_ == other.max_;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
