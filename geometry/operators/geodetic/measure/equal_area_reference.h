// The equal-area projected reference ("EqualAreaPCS") in which the area
// operators measure a polygon: the geographic reference's own system with a
// chosen equal-area projection, metres, no false origin. Made per call;
// the engine objects are freed once the spatial reference (interned, shared)
// is made. Any thread.
#pragma once

#include <cmath>
#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Equal_area_reference {
 public:
  static constexpr int lambert_azimuthal = 43033;
  static constexpr int cylindrical = 43034;
  static constexpr int albers = 43007;

  /// Angles in the unit of the geographic reference; a NaN standard parallel
  /// is left out.
  struct Parameters {
    int projection;
    double central_meridian;
    double latitude_of_origin;
    double standard_parallel_1 = NAN;
    double standard_parallel_2 = NAN;
  };

  /// gcs must be geographic. An engine refusal throws Geometry_exception
  /// internal_error.
  static std::shared_ptr<Spatial_reference> create(const std::shared_ptr<Spatial_reference>& gcs,
                                                   const Parameters& parameters);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
