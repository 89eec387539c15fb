// The values a table's row edits take and report: the row map (field name to
// value, names compared ignoring case) and Field_error, one finding of row
// validation (known as Table::Field_error). Plain values: any thread.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// A row as field name to value; names compare ignoring ASCII case.
using Row_map = std::map<std::string, Row_value, iless>;

/// One problem validation found with a row: its kind and the field's name.
class Field_error {
 public:
  enum class Error_code : int {
    wrong_type = 0,     // the value's type does not fit the field (a null value of a nullable field too)
    missing_value = 1,  // null for a non-nullable field, a required field absent on insert, no subtype
    invalid_value = 2,  // outside the field's domain, or a subtype code the table does not have
    no_such_field = 3,  // the map names a field the table does not have
  };

  Field_error(std::string field, Error_code code) : error_(code), field_(std::move(field)) {}

  Error_code get_error() const { return error_; }
  std::string get_field() const { return field_; }

  bool operator==(const Field_error& other) const { return error_ == other.error_ && field_ == other.field_; }
  bool operator!=(const Field_error& other) const { return !(*this == other); }

 private:
  Error_code error_;
  std::string field_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
