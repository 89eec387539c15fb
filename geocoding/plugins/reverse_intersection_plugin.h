// Plugin_reverse_intersection ("ReverseGeocodeIntersections"): answers a
// reverse geocoding request with the nearest street intersection, where two
// differently named streets fed to one session end at the same vertex. The
// only session plugin: its session state lives in the object between
// start_session and finish_session, so sessions must not overlap (the
// locator serialises reverse geocoding requests).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Candidate;

class Plugin_reverse_intersection : public Plugin_method {
 public:
  Plugin_reverse_intersection();

  // Reads "Locator.SpatialReference" (WGS 1984 when absent; "Variant casting
  // issue" for another kind) and "FeatureNameFields" (a name or an array of
  // names, each looked up in `field_indexes`; Geocode_exception code 7 for an
  // unknown one).
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  bool requires_session() override { return true; }
  // Inputs: the query point and the search distance (in the coordinates'
  // units; degrees of latitude for a geographic reference). Clears the
  // session. Throws Geocode_exception code 10 for another input count or a
  // geometry that is no point, "Variant casting issue" for other kinds.
  void start_session(Value_buffer* inputs) override;
  // Input: one street candidate. A named street's end vertices within the
  // search distance and nearer than the best intersection so far are
  // remembered, or form the new best intersection with a remembered end of
  // a differently named street. `result` is never written. Throws
  // Geocode_exception code 10 for another input count or a named street
  // whose geometry is no polyline or polygon with vertices, "Variant
  // casting issue" for an input that is no candidate.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
  // result: the best intersection's end candidate, whose sources are the
  // two streets (the remembered one first); untouched when there is none.
  void finish_session(Property_set* properties, Variant& result) override;

 private:
  bool same_names_(Candidate& a, Candidate& b) const;

  // Session state, from start_session to finish_session.
  std::vector<std::shared_ptr<Candidate>> intersection_pair_;
  std::vector<std::shared_ptr<Candidate>> street_ends_;
  Geometry::Point_2D location_;
  double best_distance_;
  double max_distance_ = 0.0;
  double longitude_scale_ = 1.0;
  // Set by initialize.
  bool is_geographic_ = true;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  std::vector<unsigned> name_field_indexes_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
