// The map's view operations: the requested settings, the live display
// properties made from them, navigation, limits, wrap-around and the
// conversions between screen positions (top-left origin, y down) and map
// coordinates. Public operations take the map lock unless said otherwise.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/mutex.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/view/angle_deg.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
// Inches per metre, and inches per radian of an angular map: the Earth's mean
// radius (6 371 008.8 m) in inches.
constexpr double inches_per_metre = 39.37;
constexpr double inches_per_radian = 250826146.76335776;

// The strict comparisons turn away points, lines and rectangles with NaN bounds.
bool has_area(const Geometry::Envelope_2D& e) { return e.xmax > e.xmin && e.ymax > e.ymin; }

using Lock = Common::Mutex_lock;

}  // namespace

// --- The live view -------------------------------------------------------------

Display_properties* Map::live_display_() const {
  // Null until initialize_layer_manager_ has succeeded. The operations below use this to choose
  // between the live view and the stored requests. The pointer carries no ownership, so use it
  // only while holding the map lock.
  return layer_manager_ ? layer_manager_->display_properties().get() : nullptr;
}

bool Map::calc_anchor_(Geometry::Point_2D& p, const Geometry::Envelope_2D& e) {
  if (!has_area(e)) return false;
  p = Geometry::Point_2D((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
  return true;
}

// Takes the coarser of the two axes so that the whole rectangle fits. A 200 by 100 extent in a 100
// by 100 window is the wider shape, so 200 / 100 gives 2 units per pixel and its height fills 50
// pixels. units is left alone when the rectangle or the window has no area.
bool Map::calc_units_per_pixel_(double& units, const Geometry::Envelope_2D& e, int width, int height) {
  if (!has_area(e) || width <= 0 || height <= 0) return false;
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  units = w / h > static_cast<double>(width) / height ? w / width : h / height;
  return units > 0;
}

// A foot, with a factor of 0.3048 metres, comes to about 12 inches. A missing unit or one of
// another kind gives NaN.
double Map::calc_inches_per_unit_(const std::shared_ptr<Geometry::Unit>& unit) {
  if (!unit) return nan_value;
  switch (unit->get_unit_type()) {
    case Geometry::Unit::linear:
      return unit->get_unit_factor() * inches_per_metre;
    case Geometry::Unit::angular:
      return unit->get_unit_factor() * inches_per_radian;
    default:
      return nan_value;
  }
}

// Fills in only what has not been set: a centre or resolution given by the host wins over the one
// derived from the initial extent. Both members are written at the end, so a failure changes
// neither.
bool Map::convert_initial_extent_() {
  Geometry::Point_2D center = map_anchor_;
  if (std::isnan(center.x) || std::isnan(center.y)) {
    if (!calc_anchor_(center, initial_extent_)) return false;
  }
  double units = requested_units_per_pixel_;
  if (std::isnan(units)) {
    if (!calc_units_per_pixel_(units, initial_extent_, viewport_width_, viewport_height_)) return false;
  }
  map_anchor_ = center;
  requested_units_per_pixel_ = units;
  return true;
}

// Makes the view live once the spatial reference, the window size and a centre and resolution are
// known. Setters call it while there is no live view, so the host may supply these in any order.
// The caller must hold the map lock, which is released during the host's callback.
bool Map::initialize_layer_manager_() {
  if (live_display_() != nullptr) return true;
  if (!spatial_reference_ || viewport_width_ <= 0 || viewport_height_ <= 0) return false;
  if (!convert_initial_extent_()) return false;
  const double ipu = calc_inches_per_unit_(spatial_reference_->get_unit());
  const double ppi = pixels_per_inch_;
  // A requested scale wins over the resolution. Otherwise, with metres, 1 unit per pixel and 96
  // pixels per inch, the scale is 39.37 * 1 * 96, about 3780.
  const double scale = requested_scale_ > 0 ? requested_scale_ : ipu * requested_units_per_pixel_ * ppi;
  const double rotation = rotation_ < 0 ? rotation_ + 360 : rotation_;
  std::shared_ptr<Display_properties> d = Display_properties::create(ipu, map_anchor_, scale, rotation,
                                                                     viewport_width_, viewport_height_,
                                                                     pixels_per_inch_);
  if (!d) return false;
  if (!std::isnan(display_anchor_x_) && !std::isnan(display_anchor_y_)) {
    // The stored anchor counts y from the top and the display from the bottom: y = 100 in a window
    // 600 high becomes 500. The map point found there becomes the new centre, so moving the anchor
    // does not shift the picture.
    const Geometry::Point_2D p(display_anchor_x_, viewport_height_ - static_cast<double>(display_anchor_y_));
    Geometry::Point_2D c;
    d->display_to_map(&p, &c, 1);
    d->update_transform(c, p, d->scale(), d->rotation(), true);
    d->set_changed(true);
  }
  if (d->time_extent() != time_extent_) {
    d->set_time_extent(time_extent_);
    d->set_time_extent_changed(true);
  }
  // The same steps as in set_maximum_extent, which only stores the rectangle while there is no
  // live view. Keep the two in line.
  if (has_area(maximum_extent_)) {
    d->set_requested_maximum_units_per_pixel(0);
    d->set_maximum_extent(maximum_extent_);
    d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
    d->update_maximum_units_per_pixel_();
  }
  // The zoomed-out limit, as a scale or else as a resolution.
  if (minimum_scale_ > 0) {
    // Scales are denominators, so a larger number is further out. A view beyond the limit is about
    // to change and is marked for it.
    if (d->scale() > minimum_scale_) d->set_changed(true);
    const double bound =
        d->zoomed_in_scale_bound() > 0 ? std::max(d->zoomed_in_scale_bound(), minimum_scale_) : minimum_scale_;
    d->set_zoomed_out_scale_bound(bound);
    d->set_maximum_units_per_pixel(bound / (d->inches_per_unit() * d->pixels_per_inch()));
    d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
    d->set_requested_maximum_units_per_pixel(d->maximum_units_per_pixel());
  } else if (maximum_units_per_pixel_ > 0) {
    d->set_requested_maximum_units_per_pixel(maximum_units_per_pixel_);
    d->update_maximum_units_per_pixel_();
  }
  // The zoomed-in limit, likewise.
  if (maximum_scale_ > 0) {
    if (maximum_scale_ > d->scale()) d->set_changed(true);
    // This limit comes after the zoomed-out one and gives way to it: with 10000 as the zoomed-out
    // bound, a zoomed-in limit of 20000 is cut to 10000.
    const double bound =
        d->zoomed_out_scale_bound() > 0 ? std::min(d->zoomed_out_scale_bound(), maximum_scale_) : maximum_scale_;
    d->set_zoomed_in_scale_bound(bound);
    d->set_minimum_units_per_pixel(bound / (d->inches_per_unit() * d->pixels_per_inch()));
    d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
  } else if (minimum_units_per_pixel_ > 0) {
    apply_minimum_units_per_pixel_(*d, minimum_units_per_pixel_);
  }
  // The view goes live only here, fully set up. It must come before the callback, so that a host
  // calling back into the map finds a live view and does not start a second initialization.
  layer_manager_->set_display_properties(d);
  if (sr_initialized_callback_) {
    // The host may call back into the map: the lock is released for the call.
    mutex_.unlock();
    try {
      sr_initialized_callback_->spatial_reference_initialized();
    } catch (...) {
      // The callers' lock guards release the mutex as the exception passes through, so it has to
      // be held again first.
      mutex_.lock();
      throw;
    }
    mutex_.lock();
  }
  return true;
}

void Map::apply_minimum_units_per_pixel_(Display_properties& d, double units) {
  // The zoomed-in limit may not pass the zoomed-out one; a zoomed-out limit of
  // 0 is no limit and caps nothing.
  const double maximum = d.maximum_units_per_pixel();
  const double limited = units > 0 && maximum > 0 && units > maximum ? maximum : units;
  d.set_minimum_units_per_pixel(limited);
  // The limit is kept both as a resolution and as a scale, and the two must agree: 2 units per
  // pixel at 96 pixels per inch and 39.37 inches per unit is a scale of about 7559.
  d.set_zoomed_in_scale_bound(limited * d.pixels_per_inch() * d.inches_per_unit());
  d.update_transform(d.center(), d.anchor(), d.scale(), d.rotation(), true);
  d.set_changed(true);
}

// --- View changes ----------------------------------------------------------------

bool Map::pan(float dx, float dy) {
  Lock lock(mutex_);
  Display_properties* d = live_display_();
  if (d == nullptr) return false;
  const Geometry::Point_2D a = d->anchor();
  // The picture follows the drag, so the map point that ends up under the anchor is the one that
  // lay the opposite way. With the anchor at (400, 300), pan(10, 20) brings in the point at (390,
  // 320); dy is added because display y runs upwards.
  const Geometry::Point_2D p(a.x - dx, a.y + dy);
  Geometry::Point_2D c;
  d->display_to_map(&p, &c, 1);
  d->update_transform(c, a, d->scale(), d->rotation(), true);
  d->set_changed(true);
  // Without this, query_extent would go on returning the rectangle from before the move.
  extent_cache_.set_empty();
  return true;
}

bool Map::zoom(double factor) {
  Lock lock(mutex_);
  Display_properties* d = live_display_();
  if (d == nullptr) return false;
  // A factor above 1 zooms in: 2 turns 10 units per pixel into 5.
  requested_units_per_pixel_ = d->units_per_pixel() / factor;
  d->set_units_per_pixel(requested_units_per_pixel_);
  extent_cache_.set_empty();
  return true;
}

bool Map::zoom(double factor, float x, float y) {
  Lock lock(mutex_);
  Display_properties* d = live_display_();
  if (d == nullptr) return false;
  requested_units_per_pixel_ = d->units_per_pixel() / factor;
  d->set_units_per_pixel(requested_units_per_pixel_, x, y);
  extent_cache_.set_empty();
  return true;
}

// Unlike zoom about a point, this recentres: the map point at (x, y) is moved to the anchor and
// also stored as the requested centre.
bool Map::zoom_to(double factor, float x, float y) {
  Lock lock(mutex_);
  Display_properties* d = live_display_();
  if (d == nullptr) return false;
  // (x, y) is taken as display pixels here, measured from the bottom.
  const Geometry::Point_2D p(x, y);
  d->display_to_map(&p, &map_anchor_, 1);
  requested_units_per_pixel_ = d->units_per_pixel() / factor;
  d->update_transform(map_anchor_, d->anchor(),
                      requested_units_per_pixel_ * d->pixels_per_inch() * d->inches_per_unit(), d->rotation(), true);
  d->set_changed(true);
  extent_cache_.set_empty();
  return true;
}

void Map::set_scale(double scale) {
  Lock lock(mutex_);
  requested_scale_ = scale;
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    d->set_scale(scale);
  } else {
    initialize_layer_manager_();
  }
}

void Map::set_scale(double scale, float x, float y) {
  Lock lock(mutex_);
  requested_scale_ = scale;
  extent_cache_.set_empty();
  if (live_display_() == nullptr && !initialize_layer_manager_()) return;
  // The view is fetched again, since the call above may just have created it, and the host's
  // callback may have run in between.
  if (Display_properties* d = live_display_()) d->set_scale(scale, x, y);
}

double Map::get_scale() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->scale() : requested_scale_;
}

void Map::set_units_per_pixel(double units) {
  Lock lock(mutex_);
  requested_units_per_pixel_ = units;
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    d->set_units_per_pixel(units);
  } else {
    // The resolution may have been the last value missing for a live view.
    initialize_layer_manager_();
  }
}

void Map::set_units_per_pixel(double units, float x, float y) {
  Lock lock(mutex_);
  requested_units_per_pixel_ = units;
  extent_cache_.set_empty();
  if (live_display_() == nullptr && !initialize_layer_manager_()) return;
  if (Display_properties* d = live_display_()) d->set_units_per_pixel(units, x, y);
}

double Map::units_per_pixel() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->units_per_pixel() : requested_units_per_pixel_;
}

void Map::set_map_anchor(double x, double y) {
  Lock lock(mutex_);
  map_anchor_ = Geometry::Point_2D(x, y);
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    d->update_transform(map_anchor_, d->anchor(), d->scale(), d->rotation(), true);
    d->set_changed(true);
  } else {
    initialize_layer_manager_();
  }
}

// The live centre has to win, because pan moves it without updating map_anchor_.
void Map::query_map_anchor(double& x, double& y) const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  const Geometry::Point_2D& c = d ? d->center() : map_anchor_;
  x = c.x;
  y = c.y;
}

// Without a live view the anchor is only stored; initialize_layer_manager_ applies it later and
// does not wait for it.
void Map::set_display_anchor(float x, float y) {
  Lock lock(mutex_);
  display_anchor_x_ = x;
  display_anchor_y_ = y;
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    // The map point under the new anchor stays where it is on the screen.
    const Geometry::Point_2D p(x, viewport_height_ - static_cast<double>(y));
    Geometry::Point_2D c;
    d->display_to_map(&p, &c, 1);
    d->update_transform(c, p, d->scale(), d->rotation(), true);
    d->set_changed(true);
  }
}

void Map::query_display_anchor(float& x, float& y) const {
  Lock lock(mutex_);
  if (const Display_properties* d = live_display_()) {
    x = static_cast<float>(d->anchor().x);
    // Turns the display's bottom-up y back into the top-down y that set_display_anchor takes.
    y = static_cast<float>(viewport_height_ - d->anchor().y);
  } else {
    x = display_anchor_x_;
    y = display_anchor_y_;
  }
}

void Map::set_orientation(double degrees) {
  Lock lock(mutex_);
  // Rotation animations may pass a full turn, so a step can arrive as 370 and is stored as 10.
  rotation_ = fold_angle_deg(degrees);
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    d->update_transform(d->center(), d->anchor(), d->scale(), rotation_, true);
    d->set_changed(true);
  }
}

void Map::set_orientation(double degrees, float x, float y) {
  Lock lock(mutex_);
  rotation_ = fold_angle_deg(degrees);
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) d->set_orientation(Angle_deg(rotation_), x, y);
}

double Map::rotation() const {
  Lock lock(mutex_);
  return rotation_;
}

void Map::set_viewport(int x, int y, int width, int height) {
  Lock lock(mutex_);
  // An unchanged window returns early and so keeps the cached extent.
  if (x == viewport_x_ && y == viewport_y_ && width == viewport_width_ && height == viewport_height_) return;
  viewport_x_ = x;
  viewport_y_ = y;
  viewport_width_ = width;
  viewport_height_ = height;
  extent_cache_.set_empty();
  if (Display_properties* d = live_display_()) {
    d->update_window_size(x, y, width, height);
  } else {
    // A spatial reference that came first gets its view (and its callback) now.
    initialize_layer_manager_();
  }
}

void Map::set_size(int width, int height) { set_viewport(0, 0, width, height); }

int Map::width() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->window_width() : viewport_width_;
}

int Map::height() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->window_height() : viewport_height_;
}

int Map::viewport_anchor_x() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->window_x() : viewport_x_;
}

int Map::viewport_anchor_y() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->window_y() : viewport_y_;
}

// Takes no lock itself: the caller must hold it, since initialize_layer_manager_ unlocks the mutex
// around its callback.
void Map::set_extent_(const Geometry::Envelope_2D& extent) {
  initial_extent_ = extent;
  extent_cache_.set_empty();
  Display_properties* d = live_display_();
  if (d == nullptr) {
    initialize_layer_manager_();
    return;
  }
  Geometry::Point_2D center;
  double units = 0;
  // An extent without area is remembered in initial_extent_ but leaves a live view where it is.
  if (calc_anchor_(center, extent) && calc_units_per_pixel_(units, extent, viewport_width_, viewport_height_)) {
    map_anchor_ = center;
    requested_units_per_pixel_ = units;
    d->update_transform(center, d->anchor(), units * d->inches_per_unit() * d->pixels_per_inch(), d->rotation(),
                        true);
    d->set_changed(true);
  }
}

// Returns the upright box around the four window corners, so a rotated view reports more than it
// shows: a square view 100 units wide, turned by 45 degrees, gives a box about 141 wide. Before
// the view is live the initial extent stands in. The result is false when there is no area.
bool Map::query_extent(Geometry::Envelope_2D& extent) const {
  Lock lock(mutex_);
  if (has_area(extent_cache_)) {
    extent = extent_cache_;
    return true;
  }
  if (live_display_() != nullptr) {
    const float w = static_cast<float>(viewport_width_), h = static_cast<float>(viewport_height_);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Geometry::Envelope_2D box;
    for (const auto& corner : corners) {
      double x = 0, y = 0;
      // The variant without a lock, because the lock is already held here.
      display_to_map_(x, y, corner[0], corner[1]);
      box.merge(x, y);
    }
    if (!has_area(box)) box.set_empty();
    extent_cache_ = box;
    extent = box;
    return has_area(box);
  }
  extent = initial_extent_;
  return has_area(extent);
}

// As with set_extent_, the caller holds the lock.
void Map::set_time_extent_(const Time_extent& extent) {
  time_extent_ = extent;
  if (Display_properties* d = live_display_()) {
    // The changed flag is raised only when the time extent really differs.
    if (d->time_extent() != extent) {
      d->set_time_extent(extent);
      d->set_time_extent_changed(true);
    }
  } else {
    initialize_layer_manager_();
  }
}

const Time_extent& Map::time_extent() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d ? d->time_extent() : time_extent_;
}

// The spatial reference can be set only once; a second one, or a null one, is refused with false.
bool Map::set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  if (spatial_reference_ || !spatial_reference) return false;
  extent_cache_.set_empty();
  spatial_reference_ = spatial_reference;
  // -1 stands for a map that cannot wrap around; the code that uses the width tests for a value
  // above 0.
  double width = -1;
  if (spatial_reference->is_pannable()) {
    const Geometry::Envelope_2D world = spatial_reference->get_pannable_extent();
    width = world.xmax - world.xmin;
  }
  // Stored before the view goes live, since the host's callback may already ask for it. The
  // release pairs with the acquire in wrap_around_boundary, which reads the width without the map
  // lock.
  world_width_.store(width, std::memory_order_release);
  initialize_layer_manager_();
  return true;
}

// --- Limits ----------------------------------------------------------------------

void Map::set_maximum_scale(double scale) {
  Lock lock(mutex_);
  maximum_scale_ = scale;
  Display_properties* d = live_display_();
  if (d == nullptr) return;
  if (scale > d->scale()) d->set_changed(true);
  const double zoomed_out = d->zoomed_out_scale_bound();
  // The limits may not cross. With a zoomed-out bound of 10000, a request for 20000 is held at
  // 10000 and one for 5000 is taken as it is. A bound of 0 on either side means no limit and skips
  // the cap.
  const double bound = scale > 0 && zoomed_out > 0 && scale > zoomed_out ? zoomed_out : scale;
  d->set_zoomed_in_scale_bound(bound);
  d->set_minimum_units_per_pixel(bound / (d->inches_per_unit() * d->pixels_per_inch()));
  d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
}

double Map::maximum_scale() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->initialized() ? d->zoomed_in_scale_bound() : maximum_scale_;
}

void Map::set_minimum_scale(double scale) {
  Lock lock(mutex_);
  minimum_scale_ = scale;
  Display_properties* d = live_display_();
  if (d == nullptr) return;
  if (scale < d->scale()) d->set_changed(true);
  const double zoomed_in = d->zoomed_in_scale_bound();
  // The mirror image of set_maximum_scale: with a zoomed-in bound of 10000, a request for 5000 is
  // raised to 10000.
  const double bound = scale > 0 && zoomed_in > 0 && zoomed_in > scale ? zoomed_in : scale;
  d->set_zoomed_out_scale_bound(bound);
  d->set_maximum_units_per_pixel(bound / (d->inches_per_unit() * d->pixels_per_inch()));
  d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
  // Read back from the display after the update, as in initialize_layer_manager_, so that the
  // requested limit matches the one in force.
  d->set_requested_maximum_units_per_pixel(d->maximum_units_per_pixel());
}

double Map::minimum_scale() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->initialized() ? d->zoomed_out_scale_bound() : minimum_scale_;
}

void Map::set_maximum_units_per_pixel(double units) {
  Lock lock(mutex_);
  maximum_units_per_pixel_ = units;
  if (Display_properties* d = live_display_()) {
    d->set_requested_maximum_units_per_pixel(units);
    d->update_maximum_units_per_pixel_();
  }
}

// Map_animator clamps its zoom targets with this value and its counterpart, and ignores a limit
// that is not above 0.
double Map::maximum_units_per_pixel() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->initialized() ? d->maximum_units_per_pixel() : maximum_units_per_pixel_;
}

void Map::set_minimum_units_per_pixel(double units) {
  Lock lock(mutex_);
  minimum_units_per_pixel_ = units;
  if (Display_properties* d = live_display_()) apply_minimum_units_per_pixel_(*d, units);
}

double Map::minimum_units_per_pixel() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->initialized() ? d->minimum_units_per_pixel() : minimum_units_per_pixel_;
}

void Map::set_maximum_extent(const Geometry::Envelope_2D& extent) {
  Lock lock(mutex_);
  // Four zeros, never an empty rectangle, mean "no maximum extent".
  maximum_extent_ = extent.is_empty() ? Geometry::Envelope_2D(0, 0, 0, 0) : extent;
  if (Display_properties* d = live_display_()) {
    // The requested resolution limit is cleared before the new rectangle is set, and
    // update_maximum_units_per_pixel_ comes last, when the rectangle is in place.
    d->set_requested_maximum_units_per_pixel(0);
    d->set_maximum_extent(maximum_extent_);
    d->update_transform(d->center(), d->anchor(), d->scale(), d->rotation(), true);
    d->update_maximum_units_per_pixel_();
  }
}

Geometry::Envelope_2D Map::maximum_extent() const {
  Lock lock(mutex_);
  Geometry::Envelope_2D extent;
  // The four zeros that stand for no maximum are not handed out; the caller gets a default
  // rectangle.
  if (has_area(maximum_extent_)) extent = maximum_extent_;
  return extent;
}

// --- Frame state -----------------------------------------------------------------

void Map::set_animating(bool animating) {
  Lock lock(mutex_);
  // A count and not a flag, because animations overlap: a zoom to a centre runs as two. Each true
  // needs its own false.
  if (Display_properties* d = live_display_()) d->set_animation_count(d->animation_count() + (animating ? 1 : -1));
}

bool Map::animating() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->animation_count() > 0;
}

void Map::set_interacting(bool interacting) {
  Lock lock(mutex_);
  if (Display_properties* d = live_display_()) d->set_interacting(interacting);
}

bool Map::interacting() const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  return d && d->interacting();
}

void Map::query_world_origin(Geometry::Point_2D& origin) const {
  Lock lock(mutex_);
  const Display_properties* d = live_display_();
  // NaN tells the caller that there is no live view yet.
  origin = d ? d->world_origin() : Geometry::Point_2D(nan_value, nan_value);
}

// --- Wrap-around -----------------------------------------------------------------

double Map::wrap_around_boundary() { return world_width_.load(std::memory_order_acquire); }

void Map::enable_wrap_around() {
  int disabled = 0;
  // Only a disabled map changes state, so calling this again does not set back one that has
  // already reached 3.
  wrap_around_state_.compare_exchange_strong(disabled, 1);
}

// Not yet true right after enable_wrap_around, which sets 1.
bool Map::wrap_around_enabled() const { return wrap_around_state_.load() == 3; }

// The lock covers only the redraw request and the width; it is released before query_map_anchor
// and set_map_anchor, which take it themselves.
void Map::disable_wrap_around() {
  if (wrap_around_state_.load() == 0) return;
  wrap_around_state_.store(0);
  double w = -1;
  {
    // The pulse may be giving the map its spatial reference meanwhile.
    Lock lock(mutex_);
    redraw_requested_ = true;
    w = wrap_around_boundary();
  }
  double x = 0, y = 0;
  query_map_anchor(x, y);
  // The view may have been panned into a neighbouring copy of the world, so its centre is brought
  // back to the central one. A width of -1 skips this.
  if (w > 0) x = to_central_world(x, w);
  set_map_anchor(x, y);
}

void Map::normalize_extent(Geometry::Envelope_2D& extent) {
  double c = (extent.xmin + extent.xmax) / 2;
  if (wrap_around_state_.load() == 3) {
    const double w = wrap_around_boundary();
    if (w > 0) c = to_central_world(c, w);
  }
  if (extent.is_empty()) return;
  // The whole rectangle moves by the shift of its centre and keeps its width. If a centre of 120
  // is brought to 20, the shift is -100 and 110 to 130 becomes 10 to 30. In any wrap-around state
  // but 3 the shift is 0.
  const double shift = c - (extent.xmin + extent.xmax) / 2;
  extent.xmin += shift;
  extent.xmax += shift;
}

// --- Conversions -----------------------------------------------------------------

bool Map::display_to_map(double& x, double& y, float sx, float sy) const {
  Lock lock(mutex_);
  if (live_display_() == nullptr) return false;
  return display_to_map_(x, y, sx, sy);
}

bool Map::map_to_display(float& sx, float& sy, double x, double y) const {
  Lock lock(mutex_);
  if (live_display_() == nullptr) return false;
  return map_to_display_(sx, sy, x, y);
}

bool Map::display_to_map_(double& x, double& y, float sx, float sy) const {
  const Display_properties* d = live_display_();
  if (d == nullptr) return false;
  // Flips y to count from the bottom: 0 in a window 600 high becomes 600. The same point serves as
  // input and output.
  Geometry::Point_2D p(sx, viewport_height_ - static_cast<double>(sy));
  d->display_to_map(&p, &p, 1);
  x = p.x;
  y = p.y;
  return true;
}

bool Map::map_to_display_(float& sx, float& sy, double x, double y) const {
  const Display_properties* d = live_display_();
  if (d == nullptr) return false;
  Geometry::Point_2D p(x, y);
  d->map_to_display(&p, &p, 1);
  sx = static_cast<float>(p.x);
  sy = static_cast<float>(viewport_height_ - p.y);
  return true;
}

// Finds the view that shows a geometry, without changing the map. A point has no size to fit, so
// it gets the current resolution and centre. geometry must not be null.
void Map::calculate_resolution_and_center(const std::shared_ptr<Geometry::Geometry>& geometry, float margin,
                                          double& resolution, double& x, double& y) {
  const int type = geometry->get_geometry_type();
  if (type == Geometry::Geometry::point) {
    resolution = units_per_pixel();
    query_map_anchor(x, y);
    return;
  }
  int width = 0, height = 0;
  double rotation = 0, units = 0;
  {
    // Copied in one go under the lock, which is then released because map_to_display takes it for
    // every vertex.
    Lock lock(mutex_);
    width = viewport_width_;
    height = viewport_height_;
    rotation = rotation_;
    const Display_properties* d = live_display_();
    units = d ? d->units_per_pixel() : requested_units_per_pixel_;
  }
  // The margin is the total in pixels for both sides together. One larger than either window side
  // is dropped: 700 in an 800 by 600 window counts as 0.
  const double m = margin > width || margin > height ? 0 : margin;
  if (rotation == 0) {
    Geometry::Envelope_2D e;
    geometry->query_envelope(e);
    e.reaspect(width, height);
    // After reaspect the box has the window's shape, so its width alone decides. A box 1400 units
    // wide in an 800 pixel window with a margin of 100 needs 1400 / 700, or 2 units per pixel.
    resolution = (e.xmax - e.xmin) / (width - m);
    x = (e.xmin + e.xmax) / 2;
    y = (e.ymin + e.ymax) / 2;
    return;
  }
  // Rotated: bound the geometry on the screen, where the view is upright.
  float min_x = std::numeric_limits<float>::quiet_NaN(), min_y = min_x, max_x = min_x, max_y = min_x;
  const auto add = [&](double px, double py) {
    float sx = 0, sy = 0;
    if (!map_to_display(sx, sy, px, py)) return;
    // fmin and fmax skip the NaN start.
    min_x = std::fmin(min_x, sx);
    min_y = std::fmin(min_y, sy);
    max_x = std::fmax(max_x, sx);
    max_y = std::fmax(max_y, sy);
  };
  if (type == Geometry::Geometry::envelope) {
    Geometry::Envelope_2D e;
    geometry->query_envelope(e);
    // All four corners are needed, since under rotation any of them may be the outermost on the
    // screen.
    add(e.xmin, e.ymin);
    add(e.xmax, e.ymin);
    add(e.xmin, e.ymax);
    add(e.xmax, e.ymax);
  } else if (type == Geometry::Geometry::polygon || type == Geometry::Geometry::polyline ||
             type == Geometry::Geometry::multi_point) {
    const auto& vertices = static_cast<const Geometry::Multi_vertex_geometry&>(*geometry);
    for (int i = 0, n = vertices.get_point_count(); i < n; ++i) {
      const Geometry::Point_2D p = vertices.get_xy(i);
      add(p.x, p.y);
    }
  }
  // The middle of the screen box, taken back to map coordinates, is the new centre. For the
  // resolution, a box 350 pixels wide with 700 usable needs half the current value, so 10 units
  // per pixel becomes 5, unless the height asks for more.
  display_to_map(x, y, (min_x + max_x) / 2, (min_y + max_y) / 2);
  // The screen box over the window, times the resolution the box was measured at.
  resolution = std::max((max_y - min_y) / (height - m), (max_x - min_x) / (width - m)) * units;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
