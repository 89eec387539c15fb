// Vector_pipeline: the GPU drawing context of one map's vector content. It
// owns the shaders manager, the textures manager, the pick frame buffer and
// the image renderer; it makes their GPU objects lazily in the first prepare,
// frees them on a pause with release and keeps the process-wide settings of
// the GPU path (selection colour and size, text rendering mode, symbol ids).
// create and the settings: any thread; prepare, release and re-allocation:
// the GL thread, serialised across every pipeline by m_ms_mutex. Held by
// std::shared_ptr (made only by create).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Frame_buffer;
class Image_ARGB_32;
class Image_renderer;
}  // namespace HAL
namespace Map_renderer {

class Resource_request_manager;
class Shaders_manager;
class Simple_line_symbol;
class Symbol;
class Symbol_image;
class Symbol_resource_bind;
class Texture_font_symbol;
class Textures_manager;

// How text symbols are made: 1 as texture-font symbols, 2 as ordinary text.
enum class Text_rendering_mode : int { texture_font = 1, text = 2 };

class Vector_pipeline : public std::enable_shared_from_this<Vector_pipeline> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  // hardware_state: 0 GPU resources not made, 1 made and ready, 2 making failed.
  static constexpr int hardware_not_created = 0;
  static constexpr int hardware_ready = 1;
  static constexpr int hardware_failed = 2;

  // A pipeline with its managers created and initialised, its pick frame
  // buffer and image renderer created; no GL call. When a manager's
  // initialize fails the later steps are skipped and the pipeline is
  // returned all the same. Throws what the first atlas's making throws.
  // Fills the new pipeline before it is shared.
  static std::shared_ptr<Vector_pipeline> create() PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  explicit Vector_pipeline(Private_key);
  ~Vector_pipeline();

  // GL thread, once per frame after the clear and before the drawables draw:
  // makes the GPU resources the first time (a failure is not retried until a
  // release), then lets the managers upload what is pending. True when the
  // resources are ready and the textures manager prepared.
  bool prepare(const Device_ptr& device);
  // GL thread, map paused with release: drops the pick frame buffer and the
  // managers' GPU objects; the next prepare makes everything again.
  void release_renderer_resources(const Device_ptr& device);
  // Map resumed: re-creates the CPU-side resources of the managers.
  void realloc_graphics_hardware_resources(const Device_ptr& device);

  // The manager through which symbol images and texture fonts are requested;
  // empty until the map attaches one.
  void set_resource_request_manager(const std::shared_ptr<Resource_request_manager>& manager);
  const std::shared_ptr<Resource_request_manager>& resource_request_manager() const { return manager_; }

  // Symbol resources (vector_pipeline_resources.cpp); any thread.
  // Binds the images and texture fonts the symbol needs, by its type code
  // (picture symbols, texture-font symbols, every part of a composite; other
  // kinds need nothing). What is at hand is bound at once; what is missing is
  // requested from the host and the bind target is told when it arrives.
  // True when everything is bound now. Throws
  // std::shared_ptr<Common::Exception> "Request manager is not initialized"
  // when something must be requested and no initialised manager is attached.
  bool bind_symbol_resources(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Symbol_resource_bind>& bind);
  // Makes the default outlines that are missing: opaque black, 1 point, null
  // style; opaque black, 1.5 points, solid. True when both exist.
  bool init_default_outlines_();
  std::shared_ptr<Simple_line_symbol> default_null_outline() const;
  std::shared_ptr<Simple_line_symbol> default_solid_outline() const;
  // What a layer gets for a symbol image that cannot be had: the red
  // prohibition sign, made when the map resumes; null before that.
  std::shared_ptr<HAL::Image_ARGB_32> download_error_image() const;

  // Set once in create; read by the visitors, layers and symbols.
  const std::shared_ptr<Shaders_manager>& shaders_manager() const { return shaders_manager_; }
  const std::shared_ptr<Textures_manager>& textures_manager() const { return textures_manager_; }
  const std::shared_ptr<HAL::Image_renderer>& image_renderer() const { return image_renderer_; }
  // GL thread: the pick visitor's render target; empty after a release until
  // the next prepare.
  const std::shared_ptr<HAL::Frame_buffer>& pick_frame_buffer() const { return pick_frame_buffer_; }
  int hardware_state() const { return hardware_state_.load(); }

  // The width of selection halos, set in points: pixels = points × pixels per
  // inch ÷ points factor (single precision, truncated); only more than 3
  // pixels is stored, odd pixel counts raised to even. Read back in points,
  // truncated. Process-wide, without a lock.
  static void set_selection_size(int points);
  static int selection_size();
  static int selection_size_in_pixels() { return s_selection_size_in_pixels; }

  // The colour of selection halos, opaque cyan until set; a graphics layer
  // sets its own before it draws. Process-wide, read on the GL thread.
  static void set_selection_color(const Cim_rasterizer::Color_RGBA& color) { s_selection_color = color; }
  static Cim_rasterizer::Color_RGBA s_selection_color;

  // Read by Text_symbol::create. Process-wide, without a lock.
  static void set_text_rendering_mode(Text_rendering_mode mode) { s_text_rendering_mode = mode; }
  static Text_rendering_mode text_rendering_mode() { return s_text_rendering_mode; }

  // Process-wide counter of symbol identifiers: a builder takes the current
  // value and increments it in one step (fetch_add).
  static std::atomic<std::uint32_t> s_next_symbol_id;

  // Serialises preparation, release and re-allocation of every pipeline.
  static Common::Mutex m_ms_mutex;

 private:
  // The steps of the first prepare; the caller holds m_ms_mutex.
  bool init_graphics_hardware_resources_(const Device_ptr& device) PELLTIDE_REQUIRES(m_ms_mutex);

  static int s_selection_size_in_pixels;
  static Text_rendering_mode s_text_rendering_mode;

  // Set once in create.
  std::shared_ptr<Shaders_manager> shaders_manager_;
  std::shared_ptr<Textures_manager> textures_manager_;
  std::shared_ptr<HAL::Image_renderer> image_renderer_;
  // Guarded by m_ms_mutex (GL thread).
  std::shared_ptr<HAL::Frame_buffer> pick_frame_buffer_ PELLTIDE_GUARDED_BY(m_ms_mutex);
  std::atomic<int> hardware_state_{hardware_not_created};

  bool bind_symbol_image_(const std::shared_ptr<Symbol_image>& symbol, const std::shared_ptr<Symbol_resource_bind>& bind);
  bool bind_texture_font_(const std::shared_ptr<Texture_font_symbol>& symbol,
                          const std::shared_ptr<Symbol_resource_bind>& bind);
  // The manager requests go to; throws "Request manager is not initialized"
  // while none is attached, as an unconnected manager would.
  std::shared_ptr<Resource_request_manager> request_manager_() const;
  // Decodes the download-error icon into download_error_image (on resume).
  void make_download_error_image_();
  // Drops the default outlines and the download-error image (on release).
  void drop_symbol_resources_();

  // Guarded by resources_mutex_: the map attaches the manager on the host's
  // thread, fill symbols make the outlines from any thread, handlers read
  // the error image on the host's thread.
  mutable Common::Mutex resources_mutex_;
  std::shared_ptr<Resource_request_manager> manager_ PELLTIDE_GUARDED_BY(resources_mutex_);
  std::shared_ptr<Simple_line_symbol> default_null_outline_ PELLTIDE_GUARDED_BY(resources_mutex_);
  std::shared_ptr<Simple_line_symbol> default_solid_outline_ PELLTIDE_GUARDED_BY(resources_mutex_);
  std::shared_ptr<HAL::Image_ARGB_32> download_error_image_ PELLTIDE_GUARDED_BY(resources_mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
