/*
 * Two measuring tools and one driver for whole-map tests on headless GL. The counter swaps the
 * engine's table of GL entry points for one whose make and delete entries forward to the real ones
 * and keep a set of live names per kind. The memory functions read the process's resident pages
 * and the allocator's own count. The map fixture installs the counter before it makes the device
 * and map, so that their objects are counted too. From then on the test moves the clock, pulses
 * the map and draws published frames, all on its own thread; waiting for a still picture means
 * pulsing until a run of pulses brings nothing new.
 */
#include "tests/map_renderer/reliability/live_map.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "common/json_parser.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_functions.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/core/map_animator.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/layers/drawable.h"
#include "tests/map_renderer/tiles/tile_cache_test_support.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer by these macros, Clang through __has_feature. That test sits in a
// nested #if because a compiler without __has_feature could not parse the call.
#define PELLTIDE_RELIABILITY_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELLTIDE_RELIABILITY_SANITIZER_HEAP 1
#endif
#endif
#ifdef PELLTIDE_RELIABILITY_SANITIZER_HEAP
// The sanitizer runtime's count (its header is not installed here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Reliability {

// GoogleTest prints a value through this operator when a comparison of counts fails.
std::ostream& operator<<(std::ostream& out, const Gl_object_counts& c) {
  return out << "textures " << c.textures << ", buffers " << c.buffers << ", programs " << c.programs << ", shaders "
             << c.shaders << ", framebuffers " << c.framebuffers << ", renderbuffers " << c.renderbuffers
             << ", vertex arrays " << c.vertex_arrays;
}

// --- Gl_object_counter ---------------------------------------------------------

Gl_object_counter* Gl_object_counter::active_ = nullptr;

// The entries that make and delete objects: each calls the real one, then
// counts what it gave or took.
struct Gl_object_counter::Forward {
  // GL entry points are plain functions without a user argument, so they find their counter
  // through active_. It must be set for as long as the counting table is installed.
  static Gl_object_counter& self() { return *active_; }

  static void GL_APIENTRY GenTextures(GLsizei n, GLuint* names) {
    self().real_->GenTextures(n, names);
    // Counted after the real call, since the driver fills in names only then.
    self().add_(self().textures_, n, names);
  }
  static void GL_APIENTRY DeleteTextures(GLsizei n, const GLuint* names) {
    self().real_->DeleteTextures(n, names);
    self().remove_(self().textures_, n, names);
  }
  static void GL_APIENTRY GenBuffers(GLsizei n, GLuint* names) {
    self().real_->GenBuffers(n, names);
    self().add_(self().buffers_, n, names);
  }
  static void GL_APIENTRY DeleteBuffers(GLsizei n, const GLuint* names) {
    self().real_->DeleteBuffers(n, names);
    self().remove_(self().buffers_, n, names);
  }
  static void GL_APIENTRY GenFramebuffers(GLsizei n, GLuint* names) {
    self().real_->GenFramebuffers(n, names);
    self().add_(self().framebuffers_, n, names);
  }
  static void GL_APIENTRY DeleteFramebuffers(GLsizei n, const GLuint* names) {
    self().real_->DeleteFramebuffers(n, names);
    self().remove_(self().framebuffers_, n, names);
  }
  static void GL_APIENTRY DeleteRenderbuffers(GLsizei n, const GLuint* names) {
    self().real_->DeleteRenderbuffers(n, names);
    self().remove_(self().renderbuffers_, n, names);
  }
  static GLuint GL_APIENTRY CreateProgram() {
    const GLuint name = self().real_->CreateProgram();
    self().add_(self().programs_, 1, &name);
    return name;
  }
  static void GL_APIENTRY DeleteProgram(GLuint name) {
    self().real_->DeleteProgram(name);
    self().remove_(self().programs_, 1, &name);
  }
  static GLuint GL_APIENTRY CreateShader(GLenum type) {
    const GLuint name = self().real_->CreateShader(type);
    self().add_(self().shaders_, 1, &name);
    return name;
  }
  // GL only flags a shader still attached to a program and frees it later; the count drops at this
  // call all the same.
  static void GL_APIENTRY DeleteShader(GLuint name) {
    self().real_->DeleteShader(name);
    self().remove_(self().shaders_, 1, &name);
  }
  static void GL_APIENTRY GenVertexArraysOES(GLsizei n, GLuint* names) {
    self().real_->GenVertexArraysOES(n, names);
    self().add_(self().vertex_arrays_, n, names);
  }
  static void GL_APIENTRY DeleteVertexArraysOES(GLsizei n, const GLuint* names) {
    self().real_->DeleteVertexArraysOES(n, names);
    self().remove_(self().vertex_arrays_, n, names);
  }
};

// Starts from a full copy of the table in use, so entries not replaced below go straight to the
// real functions and are not counted.
Gl_object_counter::Gl_object_counter() : table_(std::make_unique<HAL::Gl_functions>()) {
  // Throwing here leaves the first counter installed: the destructor does not run for an object
  // whose constructor threw.
  if (active_ != nullptr) throw std::logic_error("one GL object counter at a time");
  // Loaded before the copy, so that the extension pointers are filled in when they are copied and
  // tested for null below.
  HAL::load_GL_functions();
  // Taken before the counting table goes in; taken afterwards, the forwarding functions would call
  // themselves.
  real_ = &HAL::gl();
  *table_ = *real_;
  table_->GenTextures = &Forward::GenTextures;
  table_->DeleteTextures = &Forward::DeleteTextures;
  table_->GenBuffers = &Forward::GenBuffers;
  table_->DeleteBuffers = &Forward::DeleteBuffers;
  table_->GenFramebuffers = &Forward::GenFramebuffers;
  table_->DeleteFramebuffers = &Forward::DeleteFramebuffers;
  table_->DeleteRenderbuffers = &Forward::DeleteRenderbuffers;
  table_->CreateProgram = &Forward::CreateProgram;
  table_->DeleteProgram = &Forward::DeleteProgram;
  table_->CreateShader = &Forward::CreateShader;
  table_->DeleteShader = &Forward::DeleteShader;
  // A missing extension keeps its null entry. A forwarder here would make the extension look
  // present and then call through null.
  if (real_->GenVertexArraysOES != nullptr) table_->GenVertexArraysOES = &Forward::GenVertexArraysOES;
  if (real_->DeleteVertexArraysOES != nullptr) table_->DeleteVertexArraysOES = &Forward::DeleteVertexArraysOES;
  // Set before the table is installed, because the first forwarded call already reads it.
  active_ = this;
  previous_ = HAL::set_gl_functions(table_.get());
}

Gl_object_counter::~Gl_object_counter() {
  // The reverse of the constructor's order: the old table is back before active_ becomes null, so
  // no later call through the table reaches a forwarder without a counter.
  HAL::set_gl_functions(previous_);
  active_ = nullptr;
}

// GL may hand out a deleted name again, so live is a set while made is a running sum: making 5,
// deleting it and making 5 again leaves one alive and two made.
void Gl_object_counter::add_(Kind& kind, int n, const unsigned* names) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < n; ++i) {
    if (names[i] == 0) continue;  // a failed make
    kind.live.insert(names[i]);
    ++kind.made;
  }
}

void Gl_object_counter::remove_(Kind& kind, int n, const unsigned* names) {
  std::lock_guard<std::mutex> lock(mutex_);
  // GL passes over names it never gave (and 0), and so does the count.
  for (int i = 0; i < n; ++i) kind.live.erase(names[i]);
}

// Reads all the kinds under one lock, so the counts belong to the same moment. The count function
// must not lock mutex_ itself, which is not recursive.
template <class Count>
Gl_object_counts Gl_object_counter::counts_(Count count) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Gl_object_counts c;
  c.textures = count(textures_);
  c.buffers = count(buffers_);
  c.programs = count(programs_);
  c.shaders = count(shaders_);
  c.framebuffers = count(framebuffers_);
  c.renderbuffers = count(renderbuffers_);
  c.vertex_arrays = count(vertex_arrays_);
  return c;
}

Gl_object_counts Gl_object_counter::live() const {
  return counts_([](const Kind& kind) { return kind.live.size(); });
}

Gl_object_counts Gl_object_counter::made() const {
  return counts_([](const Kind& kind) { return kind.made; });
}

// Call it before the new context makes its objects, or those are forgotten as well. A later delete
// of a forgotten name changes nothing unless the new context has given out the same number.
void Gl_object_counter::forget_live() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Kind* kind : {&textures_, &buffers_, &programs_, &shaders_, &framebuffers_, &renderbuffers_, &vertex_arrays_})
    kind->live.clear();
}

// --- Memory ----------------------------------------------------------------------

std::size_t resident_bytes() {
  // The first two fields of statm are the total and the resident size, both in pages: 2500
  // resident pages of 4096 bytes give 10,240,000. A result of 0 means that the size could not be
  // read.
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &size, &resident);
  std::fclose(file);
  return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

std::size_t heap_bytes() {
#ifdef PELLTIDE_RELIABILITY_SANITIZER_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks that malloc maps on their own are not part of uordblks; hblkhd adds them.
  return info.uordblks + info.hblkhd;
#endif
}

// --- Live_map ----------------------------------------------------------------------

namespace {

const Cim_rasterizer::Color_RGBA k_white(255, 255, 255, 255);

}  // namespace

Live_map::Live_map(const Live_map_options& options)
    : frame_(options.width, options.height), home_(options.extent) {
  frame_.bind();
  if (options.count_gl_objects) counter_ = std::make_unique<Gl_object_counter>();
  device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  // The second false asks for no pulse thread, so frames come only from the on_pulse_ calls made
  // here or by a test.
  map_ = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                     Color(0, 0, 0, 0));
  if (!map_) throw std::runtime_error("no map");
  {
    // The setters with a trailing underscore run under the map's lock, here and in go_home. The
    // block releases it before the calls that follow.
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
    map_->set_extent_(home_);
  }
  map_->set_size(options.width, options.height);
  map_->set_background(k_white, Color(0, 0, 0, 0), 0, 0, true);
  // The location display's graphics would wait for a location that never comes.
  map_->GPS_layer()->set_visible(false);

  const auto web_mercator = Geometry::Spatial_reference::create(3857);
  if (!options.tile_cache.empty()) {
    tiles_ = Cache_tile_layer::create(nullptr);
    tiles_->initialize(std::string(PELLTIDE_TILE_CACHES) + "/" + options.tile_cache);
    // The package's own scale range (1000 to 500) would hide every view here.
    tiles_->set_minimum_scale(0);
    tiles_->set_maximum_scale(0);
    map_->add_layer(tiles_);
  }
  if (options.graphics_layer) {
    graphics_ = Graphics_layer::create(nullptr);
    graphics_->initialize(web_mercator, nullptr, nullptr);
    map_->add_layer(graphics_);
    // Built changes reach the frame at the next pulse, not after the
    // buffer's refresh interval.
    if (auto buffer = graphics_->graphic_buffer()) buffer->set_update_interval_ms(0);
  }
  if (options.canvas_layer) {
    canvas_ = Graphics_canvas_layer::create(nullptr);
    canvas_->initialize(web_mercator, nullptr, nullptr);
    map_->add_layer(canvas_);
  }
  // Each layer gets a label class of its own. Without either graphics layer the option has no
  // effect.
  if (options.labels) {
    if (graphics_) {
      graphics_->add_label_class(name_label_class());
      graphics_->enable_labeling(true);
    }
    if (canvas_) {
      canvas_->add_label_class(name_label_class());
      canvas_->enable_labeling(true);
    }
  }
}

// The counter is a member declared before the device and map, so it outlives this body and still
// counts the deletes made here. Its table is taken out after that, before the frame goes.
Live_map::~Live_map() {
  frame_.bind();
  if (map_) {
    map_->map_animator()->stop_all_animations();
    while (!map_->layers().empty()) map_->remove_layer(0);
    // Still the device made in the constructor, even if a test has resumed the map on another one.
    map_->pause(device_, true);
  }
  canvas_.reset();
  graphics_.reset();
  tiles_.reset();
  map_.reset();
  device_.reset();
}

// The clock moves first, so that animations are worked out for the new time. A pulse that
// publishes nothing leaves the frame's pixels as they were.
bool Live_map::pulse(double step_seconds) {
  clock_.advance(step_seconds);
  const bool published = map_->on_pulse_();
  if (published) {
    frame_.bind();
    map_->draw(device_);
  }
  return published;
}

Test_support::Rgba_image Live_map::draw() {
  frame_.bind();
  map_->draw(device_);
  image_ = frame_.read_back();
  return image_;
}

// The label layer is asked separately because it is the map's own and not among the layers added
// to it. Layers that are not Drawable are passed over.
bool Live_map::busy() const {
  for (const auto& layer : map_->layers()) {
    auto* drawable = dynamic_cast<Drawable*>(layer.get());
    if (drawable != nullptr && drawable->processing_()) return true;
  }
  return map_->label_layer()->processing_() || !map_->label_layer()->animated_graphic_ids_().empty() ||
         map_->label_engine()->has_pending_events() || map_->map_animator()->has_pending_animations();
}

// Any published or busy pulse starts the count of quiet ones again. Even a still map therefore
// takes 8 pulses, and a limit below 8 returns false.
bool Live_map::settle(int limit) {
  // Label placement runs on threads of its own after a quiet pulse; a run of
  // quiet pulses gives it the time to show.
  constexpr int k_quiet_pulses = 8;
  int quiet = 0;
  for (int i = 0; i < limit; ++i) {
    Map_renderer::Label_layer_test_access::age_last_extent_change(*map_->label_layer(), 1);
    // Set again each round, so that it holds for whatever buffer the layer has at this pulse.
    if (auto buffer = graphics_ ? graphics_->graphic_buffer() : nullptr) buffer->set_update_interval_ms(0);
    const bool published = pulse(1.0);
    if (published || busy()) {
      // Label fades run on wall-clock time.
      quiet = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (++quiet >= k_quiet_pulses) {
      // Pulses do not read back, so this last draw is what brings image() up to date.
      draw();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  draw();
  return false;
}

// Does not go through pulse(), which draws only published frames: here done sees a frame every
// round, and image() keeps the one it accepted. A limit of 0 draws nothing.
bool Live_map::frames_until(const std::function<bool(const Test_support::Rgba_image&)>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    Map_renderer::Label_layer_test_access::age_last_extent_change(*map_->label_layer(), 1);
    clock_.advance(1.0);
    map_->on_pulse_();
    if (done(draw())) return true;
    std::this_thread::yield();
  }
  return false;
}

void Live_map::go_home() {
  // Stopped first, or a running animation would move the view away again at the next pulse.
  map_->map_animator()->stop_all_animations();
  map_->set_orientation(0);
  std::lock_guard<std::mutex> lock(map_->map_lock());
  map_->set_extent_(home_);
}

// On failure px and py keep their old values. A point outside the view can give a pixel outside
// the frame, which the caller has to check.
bool Live_map::pixel_of(double x, double y, int& px, int& py) const {
  float sx = 0, sy = 0;
  if (!map_->map_to_display(sx, sy, x, y)) return false;
  // Rounded down before the cast, which alone cuts towards zero: -0.5 must give column -1, just
  // outside the frame, and not 0. In the home view, map point (300, 700) falls on pixel (11, 17).
  px = int(std::floor(sx));
  py = int(std::floor(sy));
  return true;
}

Test_support::Rgba Live_map::tile_colour(int level, double x, double y) {
  if (x < 0 || y < 0 || x >= 1024 || y >= 1024) return Test_support::Rgba{255, 255, 255, 255};
  // A tile is 64 pixels wide, so it covers 64 × 4 = 256 map units at level 0 and 64 × 2 = 128 at
  // level 1.
  const double size = level == 0 ? 256 : 128;
  const int column = int(x / size);
  // Rows count down from the top edge at y = 1024 while map y grows upwards. Point (300, 700) lies
  // in column 1, row 1 at level 0 and in column 2, row 2 at level 1.
  const int row = int((1024 - y) / size);
  const std::uint32_t c = Tile_cache_test::tile_argb(level, row, column);
  // Turns 0xAARRGGBB into separate bytes, each cast keeping the low 8 bits: 0xFF285080 gives red
  // 0x28, green 0x50, blue 0x80 and alpha 0xFF.
  return Test_support::Rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}

std::shared_ptr<Simple_fill_symbol> Live_map::solid_fill(const Color& color) {
  auto fill = Simple_fill_symbol::create();
  fill->set_color(color);
  fill->set_outline(nullptr);
  return fill;
}

std::shared_ptr<Labeling::Label_class> Live_map::name_label_class() {
  auto symbol = std::make_shared<Label_text_symbol>();
  Common::JSON_parser parser(R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":10}})");
  symbol->init_from_JSON(parser);
  // The bracketed name picks the graphic's attribute, so a test must set "NAME" on a graphic to
  // see its label.
  return Labeling::Label_class::create(symbol, "[NAME]");
}

}  // namespace Reliability
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
