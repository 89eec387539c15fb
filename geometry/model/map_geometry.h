// Map_geometry: a geometry paired with the spatial reference it is expressed
// in, as the geodatabase stores and binds it. A plain record of shared pointers.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Spatial_reference;

struct Map_geometry {
  std::shared_ptr<Geometry> geometry;
  /// Null when unknown.
  std::shared_ptr<Spatial_reference> spatial_reference;

  Map_geometry() = default;
  Map_geometry(std::shared_ptr<Geometry> g, std::shared_ptr<Spatial_reference> sr)
      : geometry(std::move(g)), spatial_reference(std::move(sr)) {}
  Map_geometry(const Map_geometry&) = default;
  Map_geometry(Map_geometry&&) = default;
  Map_geometry& operator=(const Map_geometry&) = default;
  Map_geometry& operator=(Map_geometry&&) = default;
  // The spatial reference goes first, then the geometry.
  ~Map_geometry() {
    spatial_reference.reset();
    geometry.reset();
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
