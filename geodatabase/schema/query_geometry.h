// Query_geometry: the filter geometry of a sync replica definition, kept as
// the QueryGeometry element's decoded content (so that it is written back as
// read) and as the geometry built from it: a point, multipoint, polyline,
// polygon or envelope, with the extent and spatial reference the element
// holds. A value held by the replica definition; one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry

namespace Geodatabase {

class Spatial_ref;
class Xml_reader;
class Xml_writer;

class Query_geometry {
 public:
  /// No geometry, text, extent or spatial reference.
  Query_geometry() = default;

  /// The filter geometry; null when none was read.
  const std::shared_ptr<Geometry::Geometry>& get_geometry() const { return geometry_; }
  /// The spatial reference of the element's SpatialReference.
  /// Requires: one was read (else std::logic_error).
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_ref() const;
  const std::string& get_text() const { return text_; }
  const Geometry::Envelope_2D& get_extent() const { return extent_; }

  /// A QueryGeometry element: empty without text, else typed after the
  /// geometry and holding the text with its double quotes escaped.
  void write(Xml_writer& writer) const;
  /// Reads the QueryGeometry element the reader stands on (nothing happens
  /// on another element): its text, and the geometry its xsi:type names.
  /// Structural mismatches throw geodatabase_error 28.
  void read(Xml_reader& reader);

  /// Equal texts ignoring case.
  bool operator==(const Query_geometry& other) const;
  bool operator!=(const Query_geometry& other) const { return !(*this == other); }

 private:
  std::shared_ptr<Geometry::Geometry> geometry_;  // null: none
  Geometry::Envelope_2D extent_;                  // empty: none read
  std::shared_ptr<Spatial_ref> spatial_ref_;      // null: none read
  std::string text_;                              // the element's decoded content
  bool has_id_ = false;
  bool has_z_ = false;
  bool has_m_ = false;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
