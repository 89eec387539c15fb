// Envelope_filter: whether a candidate's geometry lies in the search extent,
// with x wrapping once by 360 degrees for a geographic reference.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Envelope_filter {
 public:
  Envelope_filter() = default;
  Envelope_filter(const std::shared_ptr<Geometry::Envelope>& extent,
                  const std::shared_ptr<Geometry::Spatial_reference>& reference);
  void set_envelope(const std::shared_ptr<Geometry::Envelope>& extent) { extent_ = extent; }
  bool has_extent() const { return extent_ != nullptr; }
  // True without an extent; boundaries count as inside.
  bool filter(const std::shared_ptr<Geometry::Geometry>& geometry) const;

 private:
  bool geographic_ = false;
  std::shared_ptr<Geometry::Envelope> extent_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
