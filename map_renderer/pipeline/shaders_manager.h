// Shaders_manager: the sequence shaders of the vector pipeline, one object
// per vertex format (placeholder, point, line, area), handed out by format.
// Created and initialised off the GL thread (no GPU work); building,
// releasing and the deferred attribute reset run on the GL thread inside the
// pipeline's preparation. reset_attributes_state may be called from any
// thread. Held by std::shared_ptr.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "hal/state/sequence_enums.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
}
namespace Map_renderer {

class Sequence_shaders;

class Shaders_manager {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  // Not initialised: get_shaders_for gives null until initialize.
  static std::shared_ptr<Shaders_manager> create();
  explicit Shaders_manager(Private_key);
  ~Shaders_manager();

  // Creates the four objects once, in format order. True.
  bool initialize();
  // The object of that format; null before initialize or for a format
  // outside 0..3.
  std::shared_ptr<Sequence_shaders> get_shaders_for(HAL::Vertex_attributes_format format) const;
  // GL thread: loads the GL entry points (OpenGL ES), then builds every
  // object's programs, each even after an earlier failure; true when all did.
  bool init_graphics_hardware_resources(const Device_ptr& device);
  // GL thread: drops every object's programs. True.
  bool release_graphics_hardware_resources(const Device_ptr& device);
  // GL thread, every frame: performs a pending attribute reset; true when it did.
  bool prepare(const Device_ptr& device);
  // Any thread: asks the next prepare to reset the attribute bindings' state.
  void reset_attributes_state();

 private:
  bool initialized_ = false;                         // written by initialize, before the GL thread uses it
  std::atomic<bool> attributes_reset_pending_{false};  // set on any thread, taken on the GL thread
  std::array<std::shared_ptr<Sequence_shaders>, 4> shaders_;  // set once by initialize
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
