// HAL::Graphics_hardware_resource: the base of every class that owns GPU
// objects; those objects are released on the GL thread when it is destroyed.
#pragma once

namespace Kaldo_pelltide {
namespace HAL {

class Graphics_hardware_resource {
 public:
  virtual ~Graphics_hardware_resource() = default;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
