// Row_value, the tagged value in which the geodatabase passes field values
// (a Value_type, a null flag and the payload of the type), Bound_row_value,
// the light view of one column of a command's current row, and
// vectors_are_equal. Plain values; copies share geometry objects. A
// Bound_row_value is used on the thread of its command.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
struct Map_geometry;
}  // namespace Geometry

namespace Geodatabase {

class Database_command;
class Bound_row_value;

/// The bytes of a blob value.
using Byte_vector = std::vector<unsigned char>;

/// Whether both vectors have the same length and equal elements (operator==)
/// at every position; two empty vectors are equal.
template <class T>
bool vectors_are_equal(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

/// One field value. Invariants: a null value has type none, a zero payload
/// and empty text and blob; text is empty unless the type is text, the blob
/// empty unless the type is blob; the spatial reference is set only for a
/// geometry assigned from a Map_geometry. A default value is null.
class Row_value {
 public:
  Row_value() = default;
  Row_value(short value);
  Row_value(int value);
  Row_value(long long value);
  Row_value(const boost::uuids::uuid& value);
  Row_value(float value);
  Row_value(double value);
  /// Held as the date's Unix milliseconds.
  Row_value(const Common::Date_time& value);
  Row_value(std::string value);
  Row_value(const char* value);
  Row_value(const Byte_vector& value);
  /// Shares the geometry; no spatial reference.
  Row_value(std::shared_ptr<Geometry::Geometry> value);
  /// Null (type none) for a null column, else the converted column.
  Row_value(const Bound_row_value& column);
  /// A copy of `default_value` for a null column, else the converted column.
  Row_value(const Bound_row_value& column, const Row_value& default_value);
  Row_value(const Row_value&) = default;
  /// Leaves the source's text, blob and pointers empty.
  Row_value(Row_value&&) noexcept = default;
  ~Row_value() = default;

  Row_value& operator=(const Row_value&) = default;
  Row_value& operator=(Row_value&&) noexcept = default;
  Row_value& operator=(short value);
  Row_value& operator=(int value);
  Row_value& operator=(long long value);
  Row_value& operator=(const boost::uuids::uuid& value);
  Row_value& operator=(float value);
  Row_value& operator=(double value);
  Row_value& operator=(const std::string& value);
  Row_value& operator=(const char* value);
  Row_value& operator=(const Common::Date_time& value);
  Row_value& operator=(const Byte_vector& value);
  Row_value& operator=(Byte_vector&& value);
  /// Type geometry, spatial reference cleared.
  Row_value& operator=(std::shared_ptr<Geometry::Geometry> value);
  /// Type geometry with the map geometry's spatial reference.
  Row_value& operator=(const Geometry::Map_geometry& value);
  /// set_null for a null column, else the converted column.
  Row_value& operator=(const Bound_row_value& column);

  bool is_null() const { return null_; }
  Value_type get_type() const { return type_; }
  void set_null();

  // Conversions: each requires a non-null value of exactly its own type
  // (no widening). Throws geodatabase_error 55 for a null value (whatever its
  // type), else 19 for another type.
  operator short() const;
  operator int() const;
  operator long long() const;
  operator boost::uuids::uuid() const;
  operator float() const;
  operator double() const;
  operator std::string() const;
  operator Byte_vector() const;
  operator Common::Date_time() const;
  /// The held geometry, empty when none is held; no check.
  operator std::shared_ptr<Geometry::Geometry>() const { return geometry_; }
  /// The spatial reference a geometry assigned from a Map_geometry carries;
  /// empty otherwise.
  const std::shared_ptr<Geometry::Spatial_reference>& get_spatial_reference() const { return spatial_reference_; }

  /// Same type, and both null or equal payloads: integers and dates exactly,
  /// floats as numbers (NaN equals nothing), texts and blobs byte for byte,
  /// geometries by Geometry::equals within the xy tolerance of either side's
  /// spatial reference (exactly without one).
  bool operator==(const Row_value& other) const;
  bool operator!=(const Row_value& other) const { return !(*this == other); }

 private:
  void check_valid_(Value_type type) const;
  void reset_(Value_type type);

  union Payload {
    std::int16_t int16;
    std::int32_t int32;
    std::int64_t int64;
    std::uint8_t guid[16];
    float float32;
    double float64;
    std::int64_t date;  // Unix milliseconds
  };

  Value_type type_ = Value_type::none;
  Payload payload_{};
  std::string text_;
  Byte_vector blob_;
  std::shared_ptr<Geometry::Geometry> geometry_;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  bool null_ = true;
};

/// Column `column` (0-based) of the current row of a command, read only when
/// converted; meaningful while the command stays on that row. The command is
/// not owned.
class Bound_row_value {
 public:
  Bound_row_value(Database_command* command, int column) : command_(command), column_(column) {}
  Bound_row_value(const Bound_row_value&) = default;
  Bound_row_value(Bound_row_value&&) = default;
  Bound_row_value& operator=(const Bound_row_value&) = default;
  Bound_row_value& operator=(Bound_row_value&&) = default;
  virtual ~Bound_row_value() = default;

  bool is_null() const;
  int get_column() const { return column_; }

  // Each reads the column with the command's getter of the type; its
  // failures (55 for a null column, …) pass through.
  operator short() const;
  operator int() const;
  operator long long() const;
  operator boost::uuids::uuid() const;
  operator float() const;
  operator double() const;
  operator std::string() const;
  operator Common::Date_time() const;
  operator std::shared_ptr<Geometry::Geometry>() const;
  operator Byte_vector() const;
  /// The column by its column type (object id as int64, global id as GUID,
  /// XML as text). A raster column throws 33, a column of no known type 77;
  /// a null column makes the getter throw 55, except a geometry column,
  /// which gives a geometry value holding no geometry.
  operator Row_value() const;

 private:
  Database_command* command_;
  int column_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
