// The fixed texts the natives of com.kaldo.core.geometry raise that more than
// one native shares, one place each.
#pragma once

namespace Kaldo_pelltide {
namespace Pelltide_java {

inline constexpr const char* geometries_null = "geometries cannot be null";
inline constexpr const char* input_geometry_null = "Input geometry cannot be null";
inline constexpr const char* input_geometries_null = "Input Geometries cannot be null";
inline constexpr const char* intersector_null = "Intersector geometry cannot be null";
inline constexpr const char* input_distances_null = "Input distances cannot be null or empty";
inline constexpr const char* failed_to_project = "Failed to project.";
/// A spatial reference that cannot be made: M1 (with its trailing space) and
/// M2; which one a native raises is fixed per native.
inline constexpr const char* invalid_spatial_reference_m1 = "Error: Invalid Spatial Reference. ";
inline constexpr const char* invalid_spatial_reference = "Invalid SpatialReference.";

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
