// Tile_layer: textures, the render list and drawing (GL thread), and the
// layer's GPU resources.
#include <cmath>

#include "common/mutex.h"
#include "hal/device/device.h"
#include "hal/renderers/offscreen_buffer.h"
#include "hal/renderers/tex_quad_shader_program.h"
#include "hal/resources/texture.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/tiles/tile_layer.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_abstraction::Blend_factor;

}  // namespace

// Until the textures cover the whole span the layer counts as busy; after that only an unfinished
// fade keeps it so. Both flags are set from get_render_list_, so a draw that returns before
// calling it leaves them as they were.
bool Tile_layer::processing_() {
  if (coverage_complete_) return fades_pending_;
  return true;
}

void Tile_layer::init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) { init_program_(device); }

// Keeps the program only if init succeeds. A failed attempt leaves program_ null, so the next draw
// simply tries again.
bool Tile_layer::init_program_(const std::shared_ptr<HAL::Device>& device) {
  if (!program_) {
    auto program = HAL::Tex_quad_shader_program::create();
    if (program && program->init(device)) program_ = std::move(program);
  }
  return program_ != nullptr;
}

// All three lists go, so a request that is still running finds no fetch entry when it completes
// and process_message_ ignores its result. A null program_ makes the next draw build a new one.
void Tile_layer::release_graphics_hardware_resources() {
  Common::Mutex_lock lock(tile_mutex_);
  fetch_list_.clear();
  process_list_.clear();
  texture_list_.clear();
  program_.reset();
}

void Tile_layer::draw(const std::shared_ptr<HAL::Device>& device,
                      const std::shared_ptr<Render_properties>& render_properties,
                      const std::shared_ptr<Display_properties>& display) {
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked() || !render_properties || !display) return;
  const float layer_opacity = group_opacity() * opacity();
  // The negated comparison also skips the draw when the opacity is not a number.
  if (!group_visible() || !visible() || !(layer_opacity > 0) || !is_in_scale_range(display->scale())) return;
  const auto* properties = dynamic_cast<const Tile_render_properties*>(render_properties.get());
  if (properties == nullptr || properties->incomplete) return;
  if (!init_program_(device)) return;
  program_->set_brightness(brightness_);
  program_->set_contrast(contrast_);
  program_->set_gamma(gamma_);

  // Runs before the render list is built, so tiles converted in this frame can already be drawn in
  // it.
  generate_new_textures_(device, *properties);
  std::vector<std::shared_ptr<Tile>> render_list;
  std::multimap<std::int32_t, std::shared_ptr<Tile>> fallback_tiles;
  fades_pending_ = get_render_list_(render_list, fallback_tiles, *properties);
  if (render_list.empty() && fallback_tiles.empty()) return;

  // Corners go relative to an origin in the world the view shows, so that
  // single-precision vertices stay exact there.
  Geometry::Point_2D origin = display->world_origin();
  float matrix[16];
  const double world_width = display->world_width();
  if (display->wrap_around()) {
    Geometry::Point_2D lower_left;
    Geometry::Point_2D upper_right;
    display->query_north_aligned_visible_bounds(lower_left, upper_right);
    // k counts whole worlds between the view's centre and the world around zero. With a world 360
    // wide and a view from 500 to 600, the centre is 550 and floor((550 + 180) / 360) = 2, so the
    // origin moves by 720.
    const double k =
        world_width > 0 ? std::floor(((lower_left.x + upper_right.x) / 2 + world_width / 2) / world_width) : 0;
    origin.x += k * world_width;
    // The matrix must use the same origin that draw_tile_ subtracts from the corners. The shift
    // goes into a copy, so the display passed in keeps its own origin.
    const auto shifted = display->copy();
    shifted->set_world_origin(origin);
    shifted->set_changed(true);
    shifted->query_model_view_proj_mat(matrix);
  } else {
    display->query_model_view_proj_mat(matrix);
  }

  HAL::Offscreen_buffer* offscreen = nullptr;
  // Below full opacity the tiles are first drawn at full strength into an offscreen buffer, and
  // the layer's opacity is applied once to the result. Applied tile by tile, a parent at 0.5 under
  // a child at 0.5 would cover 1 - 0.5 * 0.5 = 0.75 instead of 0.5.
  if (layer_opacity >= 1.0f) {
    program_->begin_draw(device, matrix, layer_opacity);
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
  } else {
    HAL::Offscreen_buffer* buffer = binding.map()->offscreen_buffer().get();
    if (buffer == nullptr) return;
    if (buffer->bind(device, display->window_width(), display->window_height(), true)) {
      offscreen = buffer;
      program_->begin_draw(device, matrix, 1.0f);
    } else {
      // The buffer could not be bound, so the opacity goes on each tile after all and overlapping
      // tiles look denser.
      program_->begin_draw(device, matrix, layer_opacity);
    }
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one);
  }
  // The multimap runs by ascending level, so coarser fallback tiles lie beneath finer ones, and
  // the span's own tiles are drawn over both.
  for (const auto& entry : fallback_tiles) draw_tile_(device, *entry.second, origin);
  for (const auto& tile : render_list) draw_tile_(device, *tile, origin);
  program_->finish_draw(device);
  if (offscreen != nullptr) {
    offscreen->un_bind(device);
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
    offscreen->draw(device, Graphics_abstraction::Texture_sampling_mode::nearest, layer_opacity);
  }
}

void Tile_layer::draw_tile_(const std::shared_ptr<HAL::Device>& device, const Tile& tile,
                            const Geometry::Point_2D& origin) {
  // generate_new_textures_ lists a tile without checking that its conversion worked, so the check
  // is made here.
  if (tile.state != Tile::textured || !tile.texture || !program_) return;
  const Geometry::Envelope_2D& e = tile.envelope;
  // Subtracted in double: around 20,000,000 a float only holds every second whole number, which
  // would shift tile edges visibly at close range.
  const double corners[8] = {e.xmin - origin.x, e.ymin - origin.y, e.xmin - origin.x, e.ymax - origin.y,
                             e.xmax - origin.x, e.ymin - origin.y, e.xmax - origin.x, e.ymax - origin.y};
  program_->draw_quad(device, tile.texture, tile.opacity(), Graphics_abstraction::Texture_sampling_mode::linear,
                      corners);
}

void Tile_layer::generate_new_textures_(const std::shared_ptr<HAL::Device>& device,
                                        const Tile_render_properties& properties) {
  bool more = false;
  {
    Common::Mutex_lock lock(tile_mutex_);
    std::int32_t made = 0;
    for (auto it = process_list_.begin(); it != process_list_.end();) {
      // A limit of zero or less means no limit. Only converted tiles count towards it: with a
      // limit of 2 and five queued tiles, the first of them outside the span, this frame drops
      // one, converts two and leaves two.
      if (max_textures_per_frame_ > 0 && made >= max_textures_per_frame_) break;
      const std::shared_ptr<Tile> tile = it->second;
      it = process_list_.erase(it);
      // Dropped, not put back: if the tile comes into view again, request_missing_tiles_ finds it
      // in no list and asks for it anew.
      if (properties.coarse || !properties.is_tile_key_valid(tile->key)) continue;
      tile->convert_bitmap_to_texture(device);
      texture_list_.emplace(tile->key, tile);
      ++made;
    }
    more = !process_list_.empty();
  }
  // The rest waits for the next frame.
  if (more) set_changed_();
}

bool Tile_layer::get_render_list_(std::vector<std::shared_ptr<Tile>>& render_list,
                                  std::multimap<std::int32_t, std::shared_ptr<Tile>>& fallback_tiles,
                                  const Tile_render_properties& properties) {
  // Computed in 64 bits so that extreme indices cannot overflow. An inverted span gives zero
  // cells.
  const std::int64_t columns = std::int64_t(properties.column_max) - properties.column_min + 1;
  const std::int64_t rows = std::int64_t(properties.row_max) - properties.row_min + 1;
  const std::size_t cells = columns > 0 && rows > 0 ? std::size_t(columns * rows) : 0;
  Common::Mutex_lock lock(tile_mutex_);
  if (texture_list_.empty()) {
    // No tile yet covers a span of cells: the layer is still busy, so the
    // map keeps producing frames while the first tiles are fetched.
    coverage_complete_ = properties.coarse || cells == 0;
    return false;
  }
  // Tiles outside the extent go first, whatever their level, so neither the coverage test nor the
  // fallback tiles have to deal with them.
  for (auto it = texture_list_.begin(); it != texture_list_.end();) {
    if (it->second->envelope.is_intersecting(properties.extent)) {
      ++it;
    } else {
      it = texture_list_.erase(it);
    }
  }
  // One flag per cell, row by row. With columns 3 to 6 and rows 2 to 4, the tile at row 3, column
  // 5 sets flag 1 * 4 + 2 = 6.
  std::vector<bool> covered(cells, false);
  if (properties.coarse) {
    texture_list_.clear();
    coverage_complete_ = true;
    return false;
  }
  // A substitute's children may lie outside the span, so positions are checked before the flag is
  // set.
  const auto mark = [&](std::int32_t row, std::int32_t column) {
    const std::int64_t r = std::int64_t(row) - properties.row_min;
    const std::int64_t c = std::int64_t(column) - properties.column_min;
    if (r >= 0 && r < rows && c >= 0 && c < columns) covered[std::size_t(r * columns + c)] = true;
  };
  // Current-level tiles at the back (drawn last, on top), substitutes for
  // failed tiles at the front.
  std::vector<std::shared_ptr<Tile>> substitutes;
  std::vector<std::shared_ptr<Tile>> current;
  bool fading = false;
  for (const auto& entry : texture_list_) {
    const std::shared_ptr<Tile>& tile = entry.second;
    if (!properties.is_tile_key_valid(tile->key)) continue;
    // A fader is stepped at most once per call: here for tiles the span accepts, in the fallback
    // branch below for the others.
    tile->fader.step();
    fading = fading || tile->opacity() < 1.0f;
    if (tile->key.level == properties.level) {
      current.push_back(tile);
      mark(tile->key.row, tile->key.column);
    } else {
      substitutes.push_back(tile);
      // The children are the failed tiles this one stands in for, so their cells count as covered
      // and the layer can come to rest without them.
      for (const auto& child : tile->key.children) mark(child.row, child.column);
    }
  }
  // Each substitute went to the front in turn: the last one visited first.
  render_list.assign(substitutes.rbegin(), substitutes.rend());
  render_list.insert(render_list.end(), current.begin(), current.end());

  bool complete = true;
  // With no cells at all, complete stays true.
  for (const bool cell : covered) complete = complete && cell;
  coverage_complete_ = complete;
  // Tiles the span no longer accepts are let go only once it is fully covered and nothing fades.
  // Until then they are drawn as fallbacks, which avoids holes while new tiles arrive or are still
  // translucent.
  if (complete && !fading) {
    for (auto it = texture_list_.begin(); it != texture_list_.end();) {
      if (properties.is_tile_key_valid(it->second->key)) {
        ++it;
      } else {
        it = texture_list_.erase(it);
      }
    }
  } else {
    for (const auto& entry : texture_list_) {
      const std::shared_ptr<Tile>& tile = entry.second;
      if (properties.is_tile_key_valid(tile->key)) continue;
      tile->fader.step();
      fading = fading || tile->opacity() < 1.0f;
      fallback_tiles.emplace(tile->key.level, tile);
    }
  }
  return fading;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
