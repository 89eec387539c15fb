// The map's view operations the frame loop needs: the spatial reference, the
// window, wrap-around, and the creation of the live display properties from
// the requested settings. Public operations take the map lock unless said
// otherwise.
#include "map_renderer/core/map.h"

#include <cmath>

#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

bool has_area_(const Geometry::Envelope_2D& e) { return e.xmax > e.xmin && e.ymax > e.ymin; }

// Inches per metre, and per radian of an angular unit.
constexpr double inches_per_metre = 39.37;
constexpr double inches_per_radian = 250826146.76335776;

}  // namespace

bool Map::set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  if (spatial_reference_ || !spatial_reference) return false;
  extent_cache_.set_empty();
  spatial_reference_ = spatial_reference;
  initialize_layer_manager_();
  return true;
}

void Map::set_viewport(int x, int y, int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (x == viewport_x_ && y == viewport_y_ && width == viewport_width_ && height == viewport_height_) return;
  viewport_x_ = x;
  viewport_y_ = y;
  viewport_width_ = width;
  viewport_height_ = height;
  extent_cache_.set_empty();
  if (const auto& display = layer_manager_->display_properties()) {
    display->update_window_size(x, y, width, height);
  } else {
    initialize_layer_manager_();
  }
}

void Map::set_size(int width, int height) { set_viewport(0, 0, width, height); }

double Map::wrap_around_boundary() {
  if (!spatial_reference_) return -1;
  if (!std::isnan(world_width_cache_)) return world_width_cache_;
  world_width_cache_ = -1;
  if (spatial_reference_->is_pannable()) {
    const Geometry::Envelope_2D world = spatial_reference_->get_pannable_extent();
    world_width_cache_ = world.xmax - world.xmin;
  }
  return world_width_cache_;
}

void Map::enable_wrap_around() {
  int disabled = 0;
  wrap_around_state_.compare_exchange_strong(disabled, 1);
}

bool Map::wrap_around_enabled() const { return wrap_around_state_ == 3; }

void Map::disable_wrap_around() {
  if (wrap_around_state_.exchange(0) == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  redraw_requested_ = true;
}

bool Map::initialize_layer_manager_() {
  if (layer_manager_->display_properties()) return true;
  if (!spatial_reference_ || viewport_width_ <= 0 || viewport_height_ <= 0) return false;
  Geometry::Point_2D centre = map_anchor_;
  if (std::isnan(centre.x) || std::isnan(centre.y)) {
    if (!has_area_(initial_extent_)) return false;
    centre = Geometry::Point_2D((initial_extent_.xmin + initial_extent_.xmax) / 2,
                                (initial_extent_.ymin + initial_extent_.ymax) / 2);
  }
  double units = requested_units_per_pixel_;
  if (std::isnan(units)) {
    if (!has_area_(initial_extent_)) return false;
    const double w = initial_extent_.xmax - initial_extent_.xmin;
    const double h = initial_extent_.ymax - initial_extent_.ymin;
    units = w / h > double(viewport_width_) / viewport_height_ ? w / viewport_width_ : h / viewport_height_;
    if (!(units > 0)) return false;
  }
  map_anchor_ = centre;
  requested_units_per_pixel_ = units;
  const std::shared_ptr<Geometry::Unit> unit = spatial_reference_->get_unit();
  double inches_per_unit = std::nan("");
  if (unit && unit->get_unit_type() == Geometry::Unit::linear) inches_per_unit = unit->get_unit_factor() * inches_per_metre;
  if (unit && unit->get_unit_type() == Geometry::Unit::angular) {
    inches_per_unit = unit->get_unit_factor() * inches_per_radian;
  }
  const double scale = requested_scale_ > 0 ? requested_scale_ : inches_per_unit * units * pixels_per_inch_;
  const double rotation = rotation_ < 0 ? rotation_ + 360 : rotation_;
  auto display = Display_properties::create(inches_per_unit, centre, scale, rotation, viewport_width_,
                                            viewport_height_, pixels_per_inch_);
  if (!display) return false;
  if (display->time_extent() != time_extent_) {
    display->set_time_extent(time_extent_);
    display->set_time_extent_changed(true);
  }
  layer_manager_->set_display_properties(display);
  if (sr_initialized_callback_) {
    // Told without the map lock; the caller holds it again afterwards.
    mutex_.unlock();
    sr_initialized_callback_->spatial_reference_initialized();
    mutex_.lock();
  }
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
