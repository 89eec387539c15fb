// Range_domain: an attribute domain that allows the values between a minimum
// and a maximum, both inclusive, for integer, floating-point and date fields;
// stored in the catalog as a "GPRangeDomain2" document (item type 4). A plain
// value used by one thread at a time; open domains are shared.
#pragma once

#include <string>

#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/domain.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Range_domain : public Domain {
 public:
  /// No name, field type 0, policies 2, null minimum and maximum.
  Range_domain() = default;
  /// The name through set_name, policies 2, and the whole range of the type
  /// (int16, int32, int64, float32, float64: lowest to highest finite value;
  /// date: Julian day 0 to the last second of the year 9999). Any other type
  /// throws geodatabase_error 51.
  Range_domain(const std::string& name, Value_type field_type);
  Range_domain(const Range_domain& other) = default;
  Range_domain(Range_domain&& other) noexcept = default;
  /// The other's name through set_name (this name becomes the previous
  /// name), dataset id, field type, policies, description and the bounds.
  Range_domain& operator=(const Range_domain& other);

  Item_type get_item_type() const override { return Item_type::range_domain; }
  /// "GPRangeDomain2": the shared header, then MaxValue and MinValue as
  /// typed values.
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Reads the document in that exact order (28 otherwise), without checking
  /// the bounds' types or order.
  void read_(Xml_reader& reader) override;
  /// 19 when the value's type is not the field type, 51 for a field type
  /// without a range; else minimum <= value <= maximum in the type's own
  /// arithmetic (a NaN is never valid). A null value fails with 55.
  bool is_valid(const Row_value& value) const override;
  /// From another range domain: description, field type and bounds (name,
  /// id and policies stay); any other kind throws 38.
  void assign_(const Domain& other) override;

  Row_value get_min_value() const { return min_; }
  Row_value get_max_value() const { return max_; }
  /// 19 when the value's type is not the field type, 51 for a field type
  /// without a range, 52 when it lies above the maximum (the minimum stays).
  void set_min_value(const Row_value& value);
  /// The same, 52 when the value lies below the minimum.
  void set_max_value(const Row_value& value);

  /// Names equal ignoring case, dataset ids equal or one of them -1, the
  /// same field type, description (exactly), policies and bounds.
  bool operator==(const Range_domain& other) const;
  bool operator!=(const Range_domain& other) const { return !(*this == other); }

 private:
  Row_value min_;
  Row_value max_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
