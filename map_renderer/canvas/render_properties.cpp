// Canvas_layer::Render_properties: the pieces of a pass's areas, its state
// changes and the merge of a newer pass into a waiting one.
#include "map_renderer/canvas/canvas_layer.h"

#include <cmath>
#include <utility>

#include "common/mutex.h"
#include "map_renderer/canvas/image_sandwich.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Counts an empty envelope as 0, so it adds nothing to the sums in merge_.
double render_properties_area(const Geometry::Envelope_2D& e) { return e.is_empty() ? 0 : e.get_area(); }

}  // namespace

Canvas_layer::Render_properties::Render_properties() = default;

Canvas_layer::Render_properties::~Render_properties() = default;

// Keeps the envelopes as given, which merge_ later reuses, and derives from them the pieces
// shifted into the central world. Each piece carries the centre point moved by the same distance,
// so their relative position is unchanged.
void Canvas_layer::Render_properties::set_envelope_information_(std::vector<Geometry::Envelope_2D> envelopes,
                                                                const Geometry::Envelope_2D& full_envelope,
                                                                const Geometry::Point_2D& centre_point,
                                                                double wrap_width) {
  wrap_width_ = wrap_width;
  full_envelope_ = full_envelope;
  centre_point_ = centre_point;
  envelopes_ = std::move(envelopes);
  pieces_.clear();
  for (const Geometry::Envelope_2D& e : envelopes_) {
    // Written as a negation so that NaN, like zero and negative widths, means no wrapping.
    if (!(wrap_width > 0)) {
      pieces_.emplace_back(e, centre_point);
      continue;
    }
    const double delta = to_central_world(e.xmin, wrap_width) - e.xmin;
    pieces_.emplace_back(Geometry::Envelope_2D(e.xmin + delta, e.ymin, e.xmax + delta, e.ymax),
                         Geometry::Point_2D(centre_point.x + delta, centre_point.y));
    // A piece reaching past the right edge is repeated one world to the left. With a width of 360,
    // an envelope from 170 to 200 also yields one from -190 to -160.
    if (e.xmax + delta > wrap_width / 2) {
      const double left = delta - wrap_width;
      pieces_.emplace_back(Geometry::Envelope_2D(e.xmin + left, e.ymin, e.xmax + left, e.ymax),
                           Geometry::Point_2D(centre_point.x + left, centre_point.y));
    }
  }
}

// True only for the call that makes the change. The drawing side can cancel a pass that has not
// begun, but not one being drawn; done and canceled passes stay as they are.
bool Canvas_layer::Render_properties::set_canceled(bool drawing_side) {
  Common::Mutex_lock guard(mutex_);
  const State current = state();
  if (current == State::new_pass || (current == State::drawing && !drawing_side)) {
    state_.store(static_cast<int>(State::canceled));
    return true;
  }
  return false;
}

// Also true when drawing is already under way, so further workers can join in.
bool Canvas_layer::Render_properties::begin_drawing_() {
  Common::Mutex_lock guard(mutex_);
  const State current = state();
  if (current == State::new_pass) state_.store(static_cast<int>(State::drawing));
  return current == State::new_pass || current == State::drawing;
}

void Canvas_layer::Render_properties::set_done_() {
  Common::Mutex_lock guard(mutex_);
  // The check keeps a canceled pass from turning into a done one.
  if (state() == State::drawing) state_.store(static_cast<int>(State::done));
}

// Holding the mutex throughout keeps begin_drawing_ from starting the pass halfway. The mutex of
// newer is not taken, so no other thread may be using that pass yet.
bool Canvas_layer::Render_properties::merge_(Render_properties& newer) {
  Common::Mutex_lock guard(mutex_);
  if (state() != State::new_pass || !sandwich_ || !newer.sandwich_ ||
      sandwich_->slice_count() != newer.sandwich_->slice_count()) {
    return false;
  }
  const double t = k_keep_margin_pixels * resolution_;
  device_anchor_ = newer.device_anchor_;
  width_ = newer.width_;
  height_ = newer.height_;
  for (std::size_t i = 0; i < sandwich_->slice_count(); ++i) {
    const Image_sandwich::Slice old = sandwich_->slice(i);
    // The waiting pass's opacities and finished marks win over those of newer and move into its
    // sandwich before that is adopted.
    newer.sandwich_->set_slice_opacity(i, old.opacity);
    if (old.finished) newer.sandwich_->set_image_slice(nullptr, i, false);
  }
  sandwich_ = newer.sandwich_;

  const Geometry::Envelope_2D& full = newer.full_envelope_;
  std::vector<Geometry::Envelope_2D> list;
  double covered = 0;
  for (const Geometry::Envelope_2D& e : envelopes_) {
    Geometry::Envelope_2D kept = e;
    if (!kept.intersect(full)) continue;
    if (kept.xmax - kept.xmin > t && kept.ymax - kept.ymin > t) {
      covered += render_properties_area(kept);
      list.push_back(kept);
    }
  }
  for (const Geometry::Envelope_2D& e : newer.envelopes_) {
    covered += render_properties_area(e);
    list.push_back(e);
  }
  // Overlaps count twice: envelopes of 30 and 40 in a full area of 100 give 70 however they lie.
  // Past the share, one full redraw replaces the list.
  if (covered >= k_full_redraw_share * render_properties_area(full)) list.assign(1, full);
  set_envelope_information_(std::move(list), full, newer.centre_point_, newer.wrap_width_);
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
