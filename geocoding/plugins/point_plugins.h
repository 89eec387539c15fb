// The point plugins "CreatePoint" (a candidate from a longitude and a latitude
// with hemisphere letters) and "CalculatePolygonCentroid" (a point geometry
// at a point's own place or at the centre of a geometry's envelope). Made by
// the plugin registry, used by one query at a time; calculate changes nothing
// but its result.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Candidate;

// A new candidate at (x, y) without spatial reference, with the UTF-8 `text`
// and score 1: the answer of the coordinate plugins.
std::shared_ptr<Candidate> make_point_candidate(double x, double y, const std::string& text);

// Inputs longitude letter, longitude, latitude letter, latitude (a fifth is
// allowed and never read). "W" or "-" negates the longitude, "S" or "-" the
// latitude; "E", "N", "+" and blank letters leave them. result: a candidate
// at (x, y) without spatial reference, the text "Longitude: x; Latitude: y"
// (8 significant digits) and score 1. Throws Geocode_exception code 10 for
// another input count or letter, "Variant casting issue" for a coordinate
// without a number form.
class Plugin_create_point : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

// One geometry input. result: a point geometry at a point's own place, or at
// the centre of the bounding envelope of any other geometry (a multipoint
// included), without spatial reference; empty for an empty geometry. Throws
// Geocode_exception code 10 for another input count, "Variant casting issue"
// for an input that is no geometry; an empty point raises the geometry's own
// error.
class Plugin_calculate_polygon_centroid : public Plugin_method {
 public:
  // Keeps "Locator.SpatialReference" (WGS 1984 when absent); "Variant casting
  // issue" for another kind.
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize; calculate does not use it.
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
