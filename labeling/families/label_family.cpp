/*
 * Keeps one label per geometry part of a feature and flags what changed on each. A label's index
 * in its family's vector is its link to the part, so labels are added and dropped at the end.
 * Setters only raise dirty bits; clearing them is left to the caller.
 */
#include "labeling/families/label_family.h"

#include <algorithm>

#include "labeling/families/feature_family.h"
#include "labeling/placement/rect.h"

namespace Kaldo_pelltide {
namespace Labeling {

void Label::set_render_position(const Render_position& rp, double wrap_width) {
  if (!same_point(rp.angle(), render_position.angle())) {
    render_position.set_angle(rp.angle());
    set_graphic_dirty(angle_dirty);
  }
  const Geometry::Point_2D& stored = render_position.feature_anchor();
  if (!same_point(rp.feature_anchor(), stored)) {
    // With wrap_width 360, a stored x of -170 and a new x of 190 give d = 360, which wrap_shift
    // brings back to 0, so the stored anchor stays and no flag is raised.
    double d = rp.feature_anchor().x - stored.x;
    d += wrap_shift(d, wrap_width);
    if (!(stored.x + d == stored.x && rp.feature_anchor().y == stored.y)) {
      render_position.set_feature_anchor(rp.feature_anchor());
      set_graphic_dirty(anchor_dirty);
    }
  }
  if (!same_point(rp.offset(), render_position.offset())) {
    render_position.set_offset(rp.offset());
    set_graphic_dirty(offset_dirty);
  }
  render_position.set_align_to_map(rp.align_to_map());
}

const Points* Label::get_geometry() const {
  const std::vector<Label>& labels = family->labels;
  // The index comes from the label's own address, so a copy held outside the family's vector gets
  // null.
  if (labels.empty() || this < labels.data() || this >= labels.data() + labels.size()) return nullptr;
  const auto index = static_cast<std::size_t>(this - labels.data());
  const std::vector<Points>& parts = family->feature_family->parts;
  return index < parts.size() ? &parts[index] : nullptr;
}

const std::string& Label::get_text() const { return family->text; }

Label_family::Label_family(const Label_class_& cls, const Feature_family& feature)
    : label_class(&cls), feature_family(&feature) {
  labels.assign(static_cast<std::size_t>(feature.num_geometries()), Label(this));
}

void Label_family::set_text(const std::string& new_text) {
  if (new_text == text) return;
  text = new_text;
  for (Label& label : labels) label.set_graphic_dirty(Label::text_dirty);
}

// False for a family without labels, as are the two tests below.
bool Label_family::any_labels_need_review() const {
  return std::any_of(labels.begin(), labels.end(), [](const Label& l) { return l.needs_review; });
}

bool Label_family::any_labels_visible() const {
  return std::any_of(labels.begin(), labels.end(), [](const Label& l) { return l.is_visible(); });
}

bool Label_family::any_labels_invisible() const {
  return std::any_of(labels.begin(), labels.end(), [](const Label& l) { return l.is_invisible(); });
}

void Label_family::resize_labels(std::size_t n, const std::function<void(int)>& on_remove) {
  while (labels.size() > n) {
    on_remove(labels.back().graphic_id);
    labels.pop_back();
  }
  // Growing can reallocate the vector, after which pointers to its labels from before the call are
  // invalid.
  if (labels.size() < n) labels.resize(n, Label(this));
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
