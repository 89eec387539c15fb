// Vector_pipeline: draws the GPU sequences of a map's layers. Shaders,
// atlases and visitors come with the vector pipeline; here it has its
// per-frame and resource operations (with nothing to prepare yet) and the
// process-wide selection size. GL thread, except the settings.
#pragma once

#include <memory>
#include <mutex>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Image_ARGB_32;
}  // namespace HAL
namespace Map_renderer {

class Resource_request_manager;
class Simple_line_symbol;
class Symbol;
class Symbol_image;
class Symbol_resource_bind;
class Texture_font_symbol;
class Textures_manager;

class Vector_pipeline : public std::enable_shared_from_this<Vector_pipeline> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Vector_pipeline> create();
  explicit Vector_pipeline(Private_key);

  // Once per frame before the drawables draw; true when ready.
  bool prepare(const std::shared_ptr<HAL::Device>& device);
  void release_renderer_resources(const std::shared_ptr<HAL::Device>& device);
  void realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  // The manager through which symbol images and texture fonts are requested.
  void set_resource_request_manager(const std::shared_ptr<Resource_request_manager>& manager);
  const std::shared_ptr<Resource_request_manager>& resource_request_manager() const { return manager_; }
  const std::shared_ptr<Textures_manager>& textures_manager() const { return textures_manager_; }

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

  // The width of selection halos, set in points: pixels = points × pixels per
  // inch ÷ points factor (truncated); only more than 3 pixels is stored, odd
  // pixel counts rounded up to even. Read back in points. Process-wide.
  static void set_selection_size(int points);
  static int selection_size();
  static int selection_size_in_pixels() { return s_selection_size_in_pixels; }

  // The colour of selection halos, opaque cyan until set; a graphics layer
  // sets its own before it draws. Process-wide, read on the GL thread.
  static void set_selection_color(const Cim_rasterizer::Color_RGBA& color) { s_selection_color = color; }
  static Cim_rasterizer::Color_RGBA s_selection_color;

  // Serialises preparation, release and re-allocation of every pipeline.
  static Common::Mutex m_ms_mutex;

 private:
  static int s_selection_size_in_pixels;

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

  std::shared_ptr<Textures_manager> textures_manager_;
  std::shared_ptr<Resource_request_manager> manager_;
  // Guarded by resources_mutex_: fill symbols make the outlines from any
  // thread, handlers read the error image on the host's thread.
  mutable std::mutex resources_mutex_;
  std::shared_ptr<Simple_line_symbol> default_null_outline_;
  std::shared_ptr<Simple_line_symbol> default_solid_outline_;
  std::shared_ptr<HAL::Image_ARGB_32> download_error_image_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
