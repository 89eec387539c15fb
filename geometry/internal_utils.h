// Internal_utils: stateless helpers that the topology engine and the
// operators share, above all the working tolerance within which two
// coordinates count as one point. Nothing here keeps state; any thread.
#pragma once

#include <memory>

#include "geometry/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Spatial_reference;

class Internal_utils {
 public:
  /// The working xy tolerance of data spanning envelope: the larger of the
  /// data-derived tolerance (Envelope_2D::calculate_tolerance_from_envelope)
  /// and the spatial reference's position tolerance (0 when sr is null).
  /// With conservative the first is multiplied by 4 and the second by 1.1.
  /// When the two do not compare (a NaN), the spatial reference's value.
  static double calculate_tolerance_from_geometry(const Spatial_reference* sr, const Envelope_2D& envelope,
                                                  bool conservative);
  /// The same over the geometry's exact 2D envelope.
  static double calculate_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                  bool conservative);
  static double calculate_tolerance_from_geometry(const std::shared_ptr<Spatial_reference>& sr,
                                                  const Geometry& geometry, bool conservative);

  /// The working z tolerance, from the geometry's z interval and the spatial
  /// reference's z tolerance, by the same rules.
  static double calculate_z_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                    bool conservative);

  /// The union of both geometries' loose envelopes.
  static Envelope_2D get_merged_extent(const Geometry& a, const Geometry& b);
  /// The union of the geometry's loose envelope and envelope.
  static Envelope_2D get_merged_extent(const Geometry& a, const Envelope_2D& envelope);

  Internal_utils() = delete;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
