/*
 * Moves field values between C++ types, the columns of a command's current row and one tagged
 * value. Setting a value goes through reset_, which picks the type and drops what was held before,
 * and then fills the one member that type uses. Reading goes through check_valid_, except for
 * geometry, so a value comes out only as the type it went in. A bound column holds no data: it
 * asks its command at each conversion, and its conversion to Row_value picks the getter by the
 * column's type.
 */
#include "geodatabase/core/row_value.h"

#include <cstring>

#include "geodatabase/core/database_command.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geometry/model/geometry.h"
#include "geometry/model/map_geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

// In each of these constructors reset_ must come first, because it overwrites the payload and
// clears the other holders.
Row_value::Row_value(short value) { reset_(Value_type::int16); payload_.int16 = value; }
Row_value::Row_value(int value) { reset_(Value_type::int32); payload_.int32 = value; }
Row_value::Row_value(long long value) { reset_(Value_type::int64); payload_.int64 = value; }
Row_value::Row_value(const boost::uuids::uuid& value) {
  reset_(Value_type::guid);
  std::memcpy(payload_.guid, value.data, 16);
}
Row_value::Row_value(float value) { reset_(Value_type::float32); payload_.float32 = value; }
Row_value::Row_value(double value) { reset_(Value_type::float64); payload_.float64 = value; }
Row_value::Row_value(const Common::Date_time& value) {
  reset_(Value_type::date);
  payload_.date = value.to_unix_milliseconds();
}
Row_value::Row_value(std::string value) {
  reset_(Value_type::text);
  text_ = std::move(value);
}
// The pointer must not be null, since std::string is built from it; a null value is made with the
// default constructor or set_null.
Row_value::Row_value(const char* value) : Row_value(std::string(value)) {}
Row_value::Row_value(const Byte_vector& value) {
  reset_(Value_type::blob);
  blob_ = value;
}
// An empty pointer still gives a value of type geometry whose is_null() is false; only the held
// pointer tells that there is no geometry.
Row_value::Row_value(std::shared_ptr<Geometry::Geometry> value) {
  reset_(Value_type::geometry);
  geometry_ = std::move(value);
}
// A null column leaves the members at their defaults, which is the null value. The conversion is
// called by name because Row_value(column) would select this same constructor again and never end.
Row_value::Row_value(const Bound_row_value& column) {
  if (!column.is_null()) *this = column.operator Row_value();
}
Row_value::Row_value(const Bound_row_value& column, const Row_value& default_value) {
  *this = column.is_null() ? default_value : column.operator Row_value();
}

// These assignments build a fresh value and move it in, so type, null flag and spatial reference
// are replaced together and nothing of the old value remains.
Row_value& Row_value::operator=(short value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(int value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(long long value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(const boost::uuids::uuid& value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(float value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(double value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(const std::string& value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(const char* value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(const Common::Date_time& value) { return *this = Row_value(value); }
Row_value& Row_value::operator=(const Byte_vector& value) { return *this = Row_value(value); }
// Takes over the caller's buffer instead of copying the bytes, as the const overload does.
Row_value& Row_value::operator=(Byte_vector&& value) {
  reset_(Value_type::blob);
  blob_ = std::move(value);
  return *this;
}
Row_value& Row_value::operator=(std::shared_ptr<Geometry::Geometry> value) {
  return *this = Row_value(std::move(value));
}
// The only place that sets a spatial reference; it is stored after reset_, which would otherwise
// clear it. Both pointers are shared with the map geometry, not cloned.
Row_value& Row_value::operator=(const Geometry::Map_geometry& value) {
  reset_(Value_type::geometry);
  geometry_ = value.geometry;
  spatial_reference_ = value.spatial_reference;
  return *this;
}
// Null is tested before converting, because the getters of most column types throw for a null
// column.
Row_value& Row_value::operator=(const Bound_row_value& column) {
  if (column.is_null()) {
    set_null();
    return *this;
  }
  return *this = column.operator Row_value();
}

// Leaves the value marked as not null, so a caller has to store the matching member next, or set
// the flag as set_null does.
void Row_value::reset_(Value_type type) {
  type_ = type;
  payload_ = Payload{};
  text_.clear();
  blob_.clear();
  geometry_.reset();
  spatial_reference_.reset();
  null_ = false;
}

// The flag is set after reset_, which clears it.
void Row_value::set_null() {
  reset_(Value_type::none);
  null_ = true;
}

// The null test comes first because a null value has type none and would otherwise be reported as
// a type mismatch. Types must match exactly: a value made from the int 5 is int32, so reading it
// as long long throws data_type_mismatch although 5 would fit.
void Row_value::check_valid_(Value_type type) const {
  if (null_) throw geodatabase_error(null_row_value);
  if (type_ != type) throw geodatabase_error(data_type_mismatch);
}

Row_value::operator short() const {
  check_valid_(Value_type::int16);
  return payload_.int16;
}
Row_value::operator int() const {
  check_valid_(Value_type::int32);
  return payload_.int32;
}
Row_value::operator long long() const {
  check_valid_(Value_type::int64);
  return payload_.int64;
}
Row_value::operator boost::uuids::uuid() const {
  check_valid_(Value_type::guid);
  boost::uuids::uuid guid;
  std::memcpy(guid.data, payload_.guid, 16);
  return guid;
}
Row_value::operator float() const {
  check_valid_(Value_type::float32);
  return payload_.float32;
}
Row_value::operator double() const {
  check_valid_(Value_type::float64);
  return payload_.float64;
}
Row_value::operator std::string() const {
  check_valid_(Value_type::text);
  return text_;
}
Row_value::operator Byte_vector() const {
  check_valid_(Value_type::blob);
  return blob_;
}
Row_value::operator Common::Date_time() const {
  check_valid_(Value_type::date);
  return Common::Date_time::from_unix_milliseconds(payload_.date);
}

// The type is compared before any content, so a short 5 and an int 5 are unequal. Two nulls are
// equal, unlike in SQL.
bool Row_value::operator==(const Row_value& other) const {
  if (type_ != other.type_) return false;
  if (null_ && other.null_) return true;
  if (null_ != other.null_) return false;
  switch (type_) {
    case Value_type::int16: return payload_.int16 == other.payload_.int16;
    case Value_type::int32: return payload_.int32 == other.payload_.int32;
    case Value_type::int64: return payload_.int64 == other.payload_.int64;
    case Value_type::date: return payload_.date == other.payload_.date;
    // Floats are compared as numbers, so 0.0 equals -0.0, which a comparison of bytes would deny.
    case Value_type::float32: return payload_.float32 == other.payload_.float32;
    case Value_type::float64: return payload_.float64 == other.payload_.float64;
    case Value_type::text: return text_ == other.text_;
    case Value_type::blob: return vectors_are_equal(blob_, other.blob_);
    case Value_type::geometry: {
      // Two geometry values that hold no geometry are equal; one that holds none never equals one
      // that does. These tests also guard the dereferences below.
      if (!geometry_) return !other.geometry_;
      if (!other.geometry_) return false;
      // When both sides carry a spatial reference, this value's own one supplies the tolerance.
      const auto& sr = spatial_reference_ ? spatial_reference_ : other.spatial_reference_;
      if (!sr) return geometry_->equals(*other.geometry_);
      Geometry::Spatial_reference_precision_descriptor precision;
      sr->query_precision_descriptor(precision);
      return geometry_->equals(*other.geometry_, precision.get_tolerance(Geometry::Vertex_description::position));
    }
    // GUIDs are compared here, over the 16 bytes that their constructor fills and that make up the
    // whole payload.
    default: return std::memcmp(&payload_, &other.payload_, sizeof(Payload)) == 0;
  }
}

bool Bound_row_value::is_null() const { return command_->is_null(column_); }
Bound_row_value::operator short() const { return command_->get_as_int16(column_); }
Bound_row_value::operator int() const { return command_->get_as_int32(column_); }
Bound_row_value::operator long long() const { return command_->get_as_int64(column_); }
Bound_row_value::operator boost::uuids::uuid() const { return command_->get_as_guid(column_); }
Bound_row_value::operator float() const { return command_->get_as_float32(column_); }
Bound_row_value::operator double() const { return command_->get_as_float64(column_); }
Bound_row_value::operator std::string() const { return command_->get_as_text(column_); }
Bound_row_value::operator Common::Date_time() const { return command_->get_as_time(column_); }
Bound_row_value::operator std::shared_ptr<Geometry::Geometry>() const { return command_->get_as_geometry(column_); }
Bound_row_value::operator Byte_vector() const { return command_->get_as_bytes(column_); }

// Related column types fold into one value type: an object id column yields int64, so the result
// can be read as long long despite the exact type check. Null is not tested here; the Row_value
// constructors and assignment that take a column do that before they call this.
Bound_row_value::operator Row_value() const {
  switch (command_->get_column_type(column_)) {
    case Value_type::int16: return Row_value(command_->get_as_int16(column_));
    case Value_type::int32: return Row_value(command_->get_as_int32(column_));
    case Value_type::int64:
    case Value_type::object_id: return Row_value(command_->get_as_int64(column_));
    case Value_type::guid:
    case Value_type::global_id: return Row_value(command_->get_as_guid(column_));
    case Value_type::float32: return Row_value(command_->get_as_float32(column_));
    case Value_type::float64: return Row_value(command_->get_as_float64(column_));
    case Value_type::date: return Row_value(command_->get_as_time(column_));
    case Value_type::text:
    case Value_type::xml: return Row_value(command_->get_as_text(column_));
    case Value_type::blob: return Row_value(command_->get_as_bytes(column_));
    case Value_type::geometry: return Row_value(command_->get_as_geometry(column_));
    case Value_type::raster: throw geodatabase_error(raster_not_supported);
    default: throw geodatabase_error(internal_error);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
