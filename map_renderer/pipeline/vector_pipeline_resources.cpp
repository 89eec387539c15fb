// Vector_pipeline, its symbol-resource side: binding symbols to the images
// and texture fonts they need (requesting what is missing from the host),
// the default outlines of fill symbols and the download-error image.
#include <string>

#include "common/mutex.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/download_error_icon.h"
#include "map_renderer/pipeline/resource_request_manager.h"
#include "map_renderer/pipeline/symbol_image_received_handler.h"
#include "map_renderer/pipeline/texture_font_received_handler.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/symbol_image.h"
#include "map_renderer/symbols/texture_font_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Gives the outline opaque black (alpha 255); only width and style vary between the callers.
std::shared_ptr<Simple_line_symbol> make_outline(float width_points, Simple_line_symbol_style style) {
  auto outline = Simple_line_symbol::create();
  outline->set_color(Cim_rasterizer::Color_RGBA(0, 0, 0, 255));
  outline->set_width_points(width_points);
  outline->set_style(style);
  return outline;
}

}  // namespace

// Returns true when the symbol has nothing left to wait for, and false when some resource was
// still missing during this call. A null symbol, a type without resources and a symbol whose class
// does not match its type tag (the cast gives null) all count as bound. A composite recurses with
// the same bind object: if the second of three parts lacks its font, the result is false although
// the other two are bound.
bool Vector_pipeline::bind_symbol_resources(const std::shared_ptr<Symbol>& symbol,
                                            const std::shared_ptr<Symbol_resource_bind>& bind) {
  if (!symbol) return true;
  switch (symbol->type()) {
    case Symbol_type::picture_marker_symbol:
    case Symbol_type::picture_fill_symbol:
      return bind_symbol_image_(std::dynamic_pointer_cast<Symbol_image>(symbol), bind);
    case Symbol_type::texture_font_symbol:
      return bind_texture_font_(std::dynamic_pointer_cast<Texture_font_symbol>(symbol), bind);
    case Symbol_type::composite_symbol: {
      const auto composite = std::dynamic_pointer_cast<Composite_symbol>(symbol);
      if (!composite) return true;
      // The recursive call has to stand left of the && below: the other way round, the first false
      // would short-circuit the remaining parts and their requests would not go out.
      bool all = true;
      // Every part is bound, also after one had to be requested.
      for (const auto& part : composite->get_symbols()) all = bind_symbol_resources(part, bind) && all;
      return all;
    }
    default:
      return true;
  }
}

std::shared_ptr<Resource_request_manager> Vector_pipeline::request_manager_() const {
  std::shared_ptr<Resource_request_manager> manager;
  {
    // The lock covers just the copying of the pointer. The copy keeps the manager alive for the
    // caller even if manager_ is replaced meanwhile, and neither the throw nor the later request
    // runs with resources_mutex_ held.
    Common::Mutex_lock guard(resources_mutex_);
    manager = manager_;
  }
  if (!manager) Resource_request_manager::throw_not_initialized();
  return manager;
}

bool Vector_pipeline::bind_symbol_image_(const std::shared_ptr<Symbol_image>& symbol,
                                         const std::shared_ptr<Symbol_resource_bind>& bind) {
  if (!symbol) return true;
  if (symbol->image_download_required()) {
    const auto self = shared_from_this();
    const auto handler = Symbol_image_received_handler::create(self, symbol, bind);
    // Content that is already at hand comes back in the result and is converted and set at once,
    // without waiting for the handler to be called. With is_null set, the symbol stays without its
    // image in this call.
    const auto resource = request_manager_()->get_or_request_resource(symbol->source_name(), handler);
    if (!resource->is_null) symbol->set_image(handler->convert_to_image(*resource), false);
  }
  // The symbol is asked again because set_image may just have met its need.
  return !symbol->image_download_required();
}

bool Vector_pipeline::bind_texture_font_(const std::shared_ptr<Texture_font_symbol>& symbol,
                                         const std::shared_ptr<Symbol_resource_bind>& bind) {
  if (!symbol) return true;
  const bool ok = symbol->bind_texture_font(textures_manager());
  if (!ok) {
    const auto handler = Texture_font_received_handler::create(shared_from_this(), symbol, bind);
    // The result of the request is not looked at, so this call reports false whatever the manager
    // returns.
    request_manager_()->get_or_request_resource(symbol->texture_font_uri(), handler);
  }
  return ok;
}

bool Vector_pipeline::init_default_outlines_() {
  // Holding the lock over test and creation keeps two callers from both creating an outline.
  // Existing outlines stay, so repeated calls do no harm.
  Common::Mutex_lock guard(resources_mutex_);
  if (!default_null_outline_) default_null_outline_ = make_outline(1.0f, Simple_line_symbol_style::null);
  if (!default_solid_outline_) default_solid_outline_ = make_outline(1.5f, Simple_line_symbol_style::solid);
  return default_null_outline_ && default_solid_outline_;
}

std::shared_ptr<Simple_line_symbol> Vector_pipeline::default_null_outline() const {
  Common::Mutex_lock guard(resources_mutex_);
  return default_null_outline_;
}

std::shared_ptr<Simple_line_symbol> Vector_pipeline::default_solid_outline() const {
  Common::Mutex_lock guard(resources_mutex_);
  return default_solid_outline_;
}

std::shared_ptr<HAL::Image_ARGB_32> Vector_pipeline::download_error_image() const {
  Common::Mutex_lock guard(resources_mutex_);
  return download_error_image_;
}

void Vector_pipeline::make_download_error_image_() {
  // The image is built before the lock is taken, so readers of the other resources do not wait for
  // it.
  auto image = HAL::Image_ARGB_32::create(std::string(c_image_download_error_icon));
  Common::Mutex_lock guard(resources_mutex_);
  download_error_image_ = std::move(image);
}

void Vector_pipeline::drop_symbol_resources_() {
  // These locals outlive the locked block, so the last references they may hold are released after
  // the mutex is free. Afterwards the getters return null until the resources are made again.
  std::shared_ptr<Simple_line_symbol> null_outline, solid_outline;
  std::shared_ptr<HAL::Image_ARGB_32> image;
  {
    Common::Mutex_lock guard(resources_mutex_);
    null_outline.swap(default_null_outline_);
    solid_outline.swap(default_solid_outline_);
    image.swap(download_error_image_);
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
