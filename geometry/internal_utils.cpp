/*
 * Derives working tolerances and merged extents from geometries and an optional spatial reference.
 * The xy overloads all end in the one that takes an envelope, and it shares working_tolerance with
 * the z variant, so a change to the rule there reaches every caller.
 */
#include "geometry/internal_utils.h"

#include "geometry/geometry.h"
#include "geometry/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double data_factor = 4.0;
constexpr double spatial_reference_factor = 1.1;

// The larger of both; the spatial reference's value when they do not compare.
double working_tolerance(double data_tolerance, double sr_tolerance, bool conservative) {
  // Scaling happens before the comparison and can change which side wins: with 0.001 from the data
  // and 0.003 from the spatial reference the result is 0.003, but conservatively it is 0.004
  // against 0.0033, so the data decides.
  if (conservative) {
    data_tolerance *= data_factor;
    sr_tolerance *= spatial_reference_factor;
  }
  // A comparison with NaN is false, which is what selects the spatial reference's value.
  return data_tolerance > sr_tolerance ? data_tolerance : sr_tolerance;
}

}  // namespace

double Internal_utils::calculate_tolerance_from_geometry(const Spatial_reference* sr, const Envelope_2D& envelope,
                                                         bool conservative) {
  // Without a spatial reference the 0 lets any positive data tolerance win.
  const double sr_tolerance = sr ? sr->get_tolerance(Vertex_description::position) : 0.0;
  return working_tolerance(envelope.calculate_tolerance_from_envelope(), sr_tolerance, conservative);
}

double Internal_utils::calculate_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                         bool conservative) {
  Envelope_2D envelope;
  geometry.query_envelope(envelope);
  return calculate_tolerance_from_geometry(sr, envelope, conservative);
}

double Internal_utils::calculate_tolerance_from_geometry(const std::shared_ptr<Spatial_reference>& sr,
                                                         const Geometry& geometry, bool conservative) {
  // An empty shared pointer arrives as null and so counts as no spatial reference.
  return calculate_tolerance_from_geometry(sr.get(), geometry, conservative);
}

double Internal_utils::calculate_z_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                           bool conservative) {
  const Envelope_1D interval = geometry.query_interval(Vertex_description::z, 0);
  const double sr_tolerance = sr ? sr->get_tolerance(Vertex_description::z) : 0.0;
  return working_tolerance(interval.calculate_tolerance_from_envelope(), sr_tolerance, conservative);
}

Envelope_2D Internal_utils::get_merged_extent(const Geometry& a, const Geometry& b) {
  Envelope_2D result;
  // These are loose envelopes, unlike the envelope query behind the tolerance, so the result
  // should not be taken as the exact bounds.
  a.query_loose_envelope(result);
  Envelope_2D other;
  b.query_loose_envelope(other);
  result.merge(other);
  return result;
}

Envelope_2D Internal_utils::get_merged_extent(const Geometry& a, const Envelope_2D& envelope) {
  Envelope_2D result;
  a.query_loose_envelope(result);
  result.merge(envelope);
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
