// Test support of the reliability tests: a whole map as an app keeps it open,
// on headless Mesa GL, and what the tests measure it by.
//   Gl_object_counter  the GL objects the engine holds alive, counted by a
//                      table of GL entry points forwarding to the one in use
//   Live_map           a map drawn into a Gl_frame on the current context: a
//                      tiled layer over the generated package layer.TPK, a
//                      GPU graphics layer, a canvas graphics layer and the
//                      map's label layer showing the labels of both graphics
//                      layers; pulsed on the calling thread as a host without
//                      a pulse thread does, on a clock the test moves
//   resident_bytes, heap_bytes  the process's memory
// The home view shows map units 256…768 on both axes in 128 × 128 pixels
// (4 units per pixel, the package's level 0: tiles of 64 pixels, whose edges
// fall on pixels 0, 64 and 128). Pixel (px, py) shows map point
// (256 + 4 px, 768 − 4 py).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "geometry/core/envelope_2d.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_class;
}
namespace HAL {
struct Gl_functions;
}
namespace Map_renderer {
namespace Reliability {

// GL objects alive, by kind.
struct Gl_object_counts {
  std::size_t textures = 0;
  std::size_t buffers = 0;
  std::size_t programs = 0;
  std::size_t shaders = 0;
  std::size_t framebuffers = 0;
  std::size_t renderbuffers = 0;
  std::size_t vertex_arrays = 0;

  std::size_t total() const {
    return textures + buffers + programs + shaders + framebuffers + renderbuffers + vertex_arrays;
  }
  bool operator==(const Gl_object_counts& o) const {
    return textures == o.textures && buffers == o.buffers && programs == o.programs && shaders == o.shaders &&
           framebuffers == o.framebuffers && renderbuffers == o.renderbuffers && vertex_arrays == o.vertex_arrays;
  }
  bool operator!=(const Gl_object_counts& o) const { return !(*this == o); }
  // Every kind at most as many as in bound.
  bool within(const Gl_object_counts& bound) const {
    return textures <= bound.textures && buffers <= bound.buffers && programs <= bound.programs &&
           shaders <= bound.shaders && framebuffers <= bound.framebuffers && renderbuffers <= bound.renderbuffers &&
           vertex_arrays <= bound.vertex_arrays;
  }
};
// "textures 3, buffers 4, programs 2, shaders 4, framebuffers 1, renderbuffers 0, vertex arrays 0"
std::ostream& operator<<(std::ostream& out, const Gl_object_counts& counts);

// Counts the GL objects made and deleted through the engine's table of GL
// entry points (hal/gl/gl_functions.h) while it is installed: names given by
// glGen*, glCreateProgram and glCreateShader until their glDelete*. Objects
// made by GL directly (the harness's Gl_frame) are not seen. Made and
// destroyed on the GL thread with a context current; one at a time; any
// thread may read the counts.
class Gl_object_counter {
 public:
  // Loads the extension entry points, then installs the counting table over
  // the one in use.
  Gl_object_counter();
  // Puts the table it replaced back.
  ~Gl_object_counter();
  Gl_object_counter(const Gl_object_counter&) = delete;
  Gl_object_counter& operator=(const Gl_object_counter&) = delete;

  // Alive now: made and not deleted.
  Gl_object_counts live() const;
  // Made since installed, deleted or not.
  Gl_object_counts made() const;
  // The context went away and took its objects with it (a lost context):
  // nothing is alive any more; what was made stays counted.
  void forget_live();

 private:
  struct Kind {
    std::unordered_set<unsigned> live;
    std::size_t made = 0;
  };
  struct Forward;

  // Each kind's count, under the mutex.
  template <class Count>
  Gl_object_counts counts_(Count count) const;
  void add_(Kind& kind, int n, const unsigned* names);
  void remove_(Kind& kind, int n, const unsigned* names);

  static Gl_object_counter* active_;
  const HAL::Gl_functions* real_ = nullptr;
  const HAL::Gl_functions* previous_ = nullptr;
  std::unique_ptr<HAL::Gl_functions> table_;
  mutable std::mutex mutex_;
  Kind textures_, buffers_, programs_, shaders_, framebuffers_, renderbuffers_, vertex_arrays_;
};

// The process's resident set (/proc/self/statm), in bytes.
std::size_t resident_bytes();
// Bytes the program has allocated and not freed: the sanitizer allocator's
// count under AddressSanitizer or ThreadSanitizer (freed blocks waiting in
// ASan's quarantine are not counted, though they stay resident), else
// malloc's.
std::size_t heap_bytes();

struct Live_map_options {
  int width = 128;
  int height = 128;
  // A file or folder under the tile-cache fixtures (PELLTIDE_TILE_CACHES);
  // empty for no tiled layer.
  std::string tile_cache = "layer.TPK";
  bool graphics_layer = true;
  bool canvas_layer = true;
  // Both graphics layers label their graphics with the "NAME" attribute.
  bool labels = true;
  // Counts the GL objects from before the map's first draw.
  bool count_gl_objects = true;
  // The view's extent (default: the home view).
  Geometry::Envelope_2D extent{256, 256, 768, 768};
};

// A map of white background with the layers of the options, in draw order:
// tiles, GPU graphics, canvas graphics (then the map's own label layer on
// top). Made and destroyed on the GL thread with the context current (a
// Gl_test's, say). While it lives, the process-wide animation clock is the
// fixture's, which moves only when the test pulses or advances it.
class Live_map {
 public:
  using Color = Cim_rasterizer::Color_RGBA;

  explicit Live_map(const Live_map_options& options = Live_map_options());
  // Removes the layers and pauses the map with its GPU objects released,
  // then drops it.
  ~Live_map();
  Live_map(const Live_map&) = delete;
  Live_map& operator=(const Live_map&) = delete;

  const std::shared_ptr<Map>& map() const { return map_; }
  const std::shared_ptr<HAL::Device>& device() const { return device_; }
  Test_support::Gl_frame& frame() { return frame_; }
  // Null where the options left the layer out.
  const std::shared_ptr<Cache_tile_layer>& tiles() const { return tiles_; }
  const std::shared_ptr<Graphics_layer>& graphics() const { return graphics_; }
  const std::shared_ptr<Graphics_canvas_layer>& canvas() const { return canvas_; }
  // Null without counting.
  Gl_object_counter* gl_objects() const { return counter_.get(); }

  // --- Frames -----------------------------------------------------------------

  // Moves the animation clock.
  void advance_clock(double seconds) { clock_.advance(seconds); }
  // One frame as a host draws it: the clock moves by step, the map is
  // pulsed, and a published frame is drawn (not read back). True when a frame
  // was published.
  bool pulse(double step_seconds = 1.0 / 60);
  // Draws the last published frame and reads it back.
  Test_support::Rgba_image draw();
  // Whether any layer (the label layer too) still has work in progress.
  bool busy() const;
  // Pulses (by big clock steps, so that tile fades and map animations end,
  // and with the label layer's view old enough to place labels again at
  // once) and draws until nothing is in progress and a number of pulses in a
  // row have published nothing; then draws and reads back. Label fades run
  // on the wall clock: a busy pulse waits a millisecond. False when that does
  // not happen within limit pulses; the frame is in image() either way.
  bool settle(int limit = 20000);
  // Pulses and draws (reading back) until done holds after a frame; false
  // when it never does within limit frames.
  bool frames_until(const std::function<bool(const Test_support::Rgba_image&)>& done, int limit = 20000);
  // The last frame read back.
  const Test_support::Rgba_image& image() const { return image_; }

  // --- The view ---------------------------------------------------------------

  // Stops the map's animations and puts the view back to the options'
  // extent, north up.
  void go_home();
  // The pixel showing a map point in the current view (rounded down).
  bool pixel_of(double x, double y, int& px, int& py) const;

  // --- What the frames show ---------------------------------------------------

  // The colour of the package's tile at a map point at a level (0: 4 units
  // per pixel, 1: 2), or white outside the package's 0…1024 square.
  static Test_support::Rgba tile_colour(int level, double x, double y);
  // A solid fill of a colour without outline (exact pixels inside the area).
  static std::shared_ptr<Simple_fill_symbol> solid_fill(const Color& color);
  // Black 10-point text of the "NAME" attribute.
  static std::shared_ptr<Labeling::Label_class> name_label_class();

 private:
  Testing::Manual_clock clock_;
  Test_support::Gl_frame frame_;
  std::unique_ptr<Gl_object_counter> counter_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Map> map_;
  std::shared_ptr<Cache_tile_layer> tiles_;
  std::shared_ptr<Graphics_layer> graphics_;
  std::shared_ptr<Graphics_canvas_layer> canvas_;
  Geometry::Envelope_2D home_;
  Test_support::Rgba_image image_;
};

}  // namespace Reliability
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
