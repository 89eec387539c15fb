// Simple_grid: the map's background grid: evenly spaced lines drawn before
// any layer as one textured quad per level, its texture repeating across the
// view. The spacing in map units is the grid size times a power-of-two level
// value chosen from the resolution; a new level fades in over eight frames
// while the old one fades out. Held by value by the map: setters on the
// caller's thread, prepare on the pulse thread, draw and the GPU release on
// the GL thread, all under mutex_. GPU objects are made and freed on the GL
// thread only; a setter's replaced texture waits in retired_textures_.
#pragma once

#include <list>
#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Shader_program;
class Texture;
class Uniform_buffer;
class Vertex_attributes;
class Vertex_buffer;
}  // namespace HAL
namespace Map_renderer {

class Display_properties;

class Simple_grid {
 public:
  /// One zoom level of the grid: the resolution it was made or last matched
  /// at, its level value, and its opacity (0 to 1).
  struct Level {
    double resolution = 0;
    double level_value = 1;
    float alpha = 0;
    /// The power of two for a resolution, in [2^-30, 2^30]: above 1 the
    /// smallest power >= ceil(x), below 1 one over the smallest power >=
    /// floor(ceil(1 / x) / 2).
    static double calc_level_value(double resolution);
  };

  /// The line pattern of one cell: a square power-of-two bitmap until
  /// uploaded, then its GPU texture.
  class Grid_texture {
   public:
    /// Null for a size of 1 or less or a bitmap that cannot be allocated.
    static std::shared_ptr<Grid_texture> create(float grid_size, float line_size, Cim_rasterizer::Color_RGBA color);
    /// GL thread: the texture, uploaded (and the bitmap dropped) on first use;
    /// null on failure.
    std::shared_ptr<HAL::Texture> get_texture(const std::shared_ptr<HAL::Device>& device);
    /// Null once uploaded.
    const std::shared_ptr<SkBitmap>& bitmap() const { return bitmap_; }
    int side() const { return side_; }

   private:
    std::shared_ptr<SkBitmap> bitmap_;
    std::shared_ptr<HAL::Texture> gpu_texture_;
    int side_ = 0;
  };

  /// The "simple_grid" program with its quad buffer and uniforms.
  class Grid_shader_program {
   public:
    /// x, y relative to the world origin; s, t in cells.
    struct Vertex {
      float x, y, s, t;
    };
    static std::shared_ptr<Grid_shader_program> create(const std::shared_ptr<HAL::Device>& device);
    void activate(const std::shared_ptr<HAL::Device>& device);
    void deactivate(const std::shared_ptr<HAL::Device>& device);
    void set_matrix(const std::shared_ptr<HAL::Device>& device, const float (&matrix)[16]);
    void set_texture(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<HAL::Texture>& texture);
    void set_alpha(const std::shared_ptr<HAL::Device>& device, float alpha);
    void set_quad(const std::shared_ptr<HAL::Device>& device, const Vertex (&quad)[4]);
    void reset_attributes(const std::shared_ptr<HAL::Device>& device);

   private:
    std::shared_ptr<HAL::Shader_program> program_;
    std::shared_ptr<HAL::Vertex_attributes> attributes_;
    std::shared_ptr<HAL::Vertex_buffer> vertex_buffer_;
    int matrix_location_ = -1;
    int alpha_location_ = -1;
    int texture_location_ = -1;
  };

  void set_color(Cim_rasterizer::Color_RGBA color);
  void set_grid_size(float size);
  void set_line_size(float size);
  Cim_rasterizer::Color_RGBA color() const;
  float grid_size() const;
  float line_size() const;

  /// Pulse thread: true when a new level was started.
  bool prepare(const std::shared_ptr<Display_properties>& display);
  /// GL thread.
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display);
  bool init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  void release_graphics_hardware_resources();
  /// A level is still fading: the map keeps asking for frames.
  bool needs_another_frame() const;
  /// The levels, newest first (copies).
  std::list<Level> levels() const;
  /// The current pattern (null when off).
  std::shared_ptr<Grid_texture> texture() const;

 private:
  void replace_texture_() PELLTIDE_REQUIRES(mutex_);

  mutable Common::Mutex mutex_;
  std::list<std::shared_ptr<Level>> levels_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Grid_texture> texture_ PELLTIDE_GUARDED_BY(mutex_);
  std::list<std::shared_ptr<Grid_texture>> retired_textures_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Grid_shader_program> program_ PELLTIDE_GUARDED_BY(mutex_);
  Cim_rasterizer::Color_RGBA color_ PELLTIDE_GUARDED_BY(mutex_){0, 0, 0, 0};
  float grid_size_ PELLTIDE_GUARDED_BY(mutex_) = 32;
  float line_size_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  bool fading_ PELLTIDE_GUARDED_BY(mutex_) = false;
  bool changed_ PELLTIDE_GUARDED_BY(mutex_) = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
