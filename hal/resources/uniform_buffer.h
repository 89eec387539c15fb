// HAL::Uniform_buffer: a named block of uniform values, for graphics APIs that
// have such blocks. OpenGL ES has none: create gives an empty pointer and
// callers fall back to plain uniforms.
#pragma once

#include <memory>
#include <string>

#include "hal/device/graphics_hardware_resource.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;

class Uniform_buffer : public Graphics_hardware_resource, public std::enable_shared_from_this<Uniform_buffer> {
 public:
  enum class Usage : int { static_draw = 1, dynamic_draw = 2 };

  // Always empty here: no back end has uniform blocks.
  static std::shared_ptr<Uniform_buffer> create(const std::shared_ptr<Device>& device, const std::string& name,
                                                int size, Usage usage);

  Uniform_buffer();
  ~Uniform_buffer() override;
  virtual bool initialize(const std::shared_ptr<Device>& device) = 0;
  // Uploads size bytes of values.
  virtual bool set_data(const std::shared_ptr<Device>& device, const void* values) = 0;

  int id() const { return id_; }

 protected:
  Usage usage_ = Usage::dynamic_draw;
  int size_ = 0;
  std::string name_;

 private:
  const int id_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
