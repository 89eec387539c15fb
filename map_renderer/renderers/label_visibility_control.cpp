/*
 * Holds whether labels show and the scale range in which they do, and answers whether a given
 * scale is inside it. The three values are separate atomics: setters replace one at a time, and
 * the scale test reads them without a lock.
 */
#include "map_renderer/renderers/label_visibility_control.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Label_visibility_control::Label_visibility_control(bool visible, double min_scale, double max_scale)
    : labels_visible_(visible), min_label_scale_(min_scale), max_label_scale_(max_scale) {}

Label_visibility_control::Label_visibility_control(const Label_visibility_control& other)
    : Label_visibility_control(other.labels_visible(), other.min_label_scale(), other.max_label_scale()) {}

// std::atomic has no copy assignment, so each value is loaded and stored by itself; the three do
// not change as one unit.
Label_visibility_control& Label_visibility_control::operator=(const Label_visibility_control& other) {
  labels_visible_ = other.labels_visible_.load();
  min_label_scale_ = other.min_label_scale_.load();
  max_label_scale_ = other.max_label_scale_.load();
  return *this;
}

Label_visibility_control::~Label_visibility_control() = default;

bool Label_visibility_control::labels_visible() const { return labels_visible_; }

void Label_visibility_control::set_labels_visible(bool visible) { labels_visible_ = visible; }

double Label_visibility_control::min_label_scale() const { return min_label_scale_; }

void Label_visibility_control::set_min_label_scale(double scale) { min_label_scale_ = scale; }

double Label_visibility_control::max_label_scale() const { return max_label_scale_; }

void Label_visibility_control::set_max_label_scale(double scale) { max_label_scale_ = scale; }

bool Label_visibility_control::labels_visible_at_scale(double scale) const {
  // Written so that a NaN on either side of a comparison fails it.
  const double max_scale = max_label_scale_;
  const double min_scale = min_label_scale_;
  // With min 50000 and max 1000, scales 1000 and 50000 pass and 60000 fails. A limit of 0
  // short-circuits its comparison, so even a NaN scale passes it.
  return labels_visible_ && (max_scale <= 0 || scale >= max_scale) && (min_scale <= 0 || scale <= min_scale);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
