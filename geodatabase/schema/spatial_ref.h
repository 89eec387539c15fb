// Spatial_ref: the spatial reference record of a geometry field: the
// spatial reference, its well-known id, the srid under which the database
// knows it and the storage grid of its shapes. Shared by the field and the
// commands that read and write the field; not modified after it is made
// except by check_custom_srid.
#pragma once

#include <memory>
#include <string>

#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geodatabase {

class Database;

class Spatial_ref {
 public:
  /// The record of a well-known id; its srid is the id. Failures of
  /// Geometry::Spatial_reference::create pass through.
  static std::shared_ptr<Spatial_ref> create(int wkid);
  /// The record of a spatial reference text; its srid is its well-known id
  /// when it has one, else 0 until the database registers it.
  static std::shared_ptr<Spatial_ref> create(const std::string& text);
  explicit Spatial_ref(std::shared_ptr<Geometry::Spatial_reference> spatial_reference);
  virtual ~Spatial_ref() = default;

  int get_wkid() const { return wkid_; }
  int get_srid() const { return srid_; }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_ref() const { return spatial_reference_; }
  /// The storage grid and tolerances of the spatial reference.
  Geometry::Spatial_reference_precision_descriptor get_precision() const;
  /// Finds or adds the database's row of a custom spatial reference and
  /// takes its srid. Until the database's spatial reference table exists
  /// this throws geodatabase_error 26.
  void check_custom_srid(const std::shared_ptr<Database>& database);

 private:
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;  // set once by the constructor
  int wkid_ = 0;
  int srid_ = 0;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
