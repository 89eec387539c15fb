// Database_record: one record of a locator's data store as the virtual values,
// rows and candidates read it: an identifier, field texts by field number (the
// order of the definition's data-source fields) and a geometry.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Geocoding {

class Database_record {
 public:
  virtual ~Database_record() = default;
  virtual unsigned get_id() const = 0;
  // False when the record has no value for the field.
  virtual bool get_value(unsigned field_number, std::wstring& text) const = 0;
  // False when the record has no geometry.
  virtual bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
