// The fixed texts the GeometryEngineCore natives raise, one place each.
#pragma once

namespace Kaldo_pelltide {
namespace Pelltide_java {

inline constexpr const char* geometries_null = "geometries cannot be null";
inline constexpr const char* input_geometry_null = "Input geometry cannot be null";
inline constexpr const char* input_geometries_null = "Input Geometries cannot be null";
inline constexpr const char* intersector_null = "Intersector geometry cannot be null";
inline constexpr const char* input_distances_null = "Input distances cannot be null or empty";
inline constexpr const char* invalid_spatial_reference = "Invalid SpatialReference.";
inline constexpr const char* failed_to_project = "Failed to project.";

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
