#include "map_renderer/pipeline/textures_manager.h"

#include <algorithm>

#include "common/exception.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/texture_mosaic.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const std::string Textures_manager::s_default_texture_font_name = "Sys_default";

std::shared_ptr<Textures_manager> Textures_manager::create() {
  return std::make_shared<Textures_manager>(Private_key());
}

Textures_manager::Textures_manager(Private_key) {}

bool Textures_manager::initialize() {
  lock_.lock_write();
  try {
    if (mosaics_.empty()) {
      auto first = Texture_mosaic::create(2048, 1024, true, c_default_texfont_json,
                                          Texture_mosaic::extract_texfont_image(c_default_texfont_json));
      first->set_manager(weak_from_this());
      mosaics_.push_back(first);
    }
  } catch (...) {
    lock_.unlock();
    throw;
  }
  lock_.unlock();
  return true;
}

bool Textures_manager::prepare(const std::shared_ptr<HAL::Device>& device) {
  lock_.lock_write();
  for (const auto& mosaic : mosaics_)
    if (!mosaic->glyphs().empty()) mosaic->prepare(device);
  mosaics_.erase(std::remove_if(mosaics_.begin(), mosaics_.end(),
                                [](const std::shared_ptr<Texture_mosaic>& m) { return m->glyphs().empty(); }),
                 mosaics_.end());
  lock_.unlock();
  return true;
}

bool Textures_manager::init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) { return true; }

void Textures_manager::release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device) {
  for (const auto& mosaic : mosaics_) mosaic->release_graphics_hardware_resources(device);
}

void Textures_manager::realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) {}

void Textures_manager::adopt_mosaic(const std::shared_ptr<Texture_mosaic>& mosaic) {
  lock_.lock_write();
  mosaic->set_manager(weak_from_this());
  mosaics_.push_back(mosaic);
  lock_.unlock();
}

void Textures_manager::release_symbol_glyph(const std::string& name) {
  if (name.empty()) {
    Common::throw_exception("Unique glyph name is empty",
                            "Kaldo_pelltide::Map_renderer::Texture_glyph::sptr "
                            "Kaldo_pelltide::Map_renderer::Textures_manager::find_glyph_(const string&) const");
  }
  lock_.lock_write();
  for (const auto& mosaic : mosaics_) {
    if (mosaic->has_glyph(name)) {
      mosaic->remove_glyph(name);
      break;
    }
  }
  lock_.unlock();
}

std::shared_ptr<Texture_font> Textures_manager::create_texture_font(const std::string& json,
                                                                   const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  const auto mosaic = Texture_mosaic::create(json, image);
  if (!mosaic) return nullptr;
  lock_.lock_write();
  mosaic->set_manager(weak_from_this());
  mosaics_.insert(mosaics_.begin(), mosaic);
  lock_.unlock();
  const auto fonts = mosaic->fonts();
  return fonts.empty() ? nullptr : fonts.front();
}

std::shared_ptr<Texture_font> Textures_manager::get_texture_font(const std::string& name, bool) {
  lock_.lock_read();
  std::shared_ptr<Texture_font> found;
  for (const auto& mosaic : mosaics_) {
    found = mosaic->font(name);
    if (found) break;
  }
  lock_.unlock();
  return found;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
