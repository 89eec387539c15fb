// Field_definition: the description of one field (name, type, width) as a
// command reports its result columns and tables declare their columns. A
// plain value. (Domains, defaults and geometry properties join it with the
// catalog's field definitions.)
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Field_definition {
 public:
  using Geometry_storage = Geodatabase::Geometry_storage;

  Field_definition() = default;
  Field_definition(std::string name, Value_type type, int width)
      : name_(std::move(name)), type_(type), width_(width) {}

  const std::string& get_name() const { return name_; }
  Value_type get_type() const { return type_; }
  int get_width() const { return width_; }

 private:
  std::string name_;
  Value_type type_ = Value_type::none;
  int width_ = 0;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
