/*
 * Keeps a feature's parts ready for label placement and holds one label family per label class.
 * Parts arrive by swapping with a record, may be joined and simplified, and are then shifted and
 * bounded by normalize_geometry for one scale; the overlap and wrap tests read the extent it
 * leaves. Geometry edits bump changes, and a normalized_scale of 0 marks the extent as stale.
 * Joining belongs before the first simplification, whose copy of the parts later ones restart
 * from.
 */
#include "labeling/families/feature_family.h"

#include <algorithm>
#include <limits>

#include "labeling/classes/label_class.h"
#include "labeling/placement/rect.h"
#include "labeling/placement/simplify.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

// Whether at most two parts begin or end at p (a part counted once).
bool connection_allowed_at_point_(const Point_2D& p, const std::vector<Points>& parts) {
  int count = 0;
  for (const Points& part : parts) {
    if (part.points.empty()) continue;
    if (same_point(part.points.front(), p) || same_point(part.points.back(), p)) {
      // The part being tested is in parts too, so a limit of two leaves room for one neighbour: a
      // simple joint passes, a fork of three does not.
      if (++count > 2) return false;
    }
  }
  return true;
}

bool inside_(const Geometry::Envelope_2D& e, const Point_2D& p) {
  return p.x >= e.xmin && p.x <= e.xmax && p.y >= e.ymin && p.y <= e.ymax;
}

}  // namespace

// Part i must exist and hold a point. Resetting normalized_scale makes the next normalize_geometry
// rebuild the extent around the new position.
void Feature_family::set_point(int i, const Point_2D& p) {
  Points& part = parts[static_cast<std::size_t>(i)];
  part.points.front() = p;
  part.clear_caches();
  kind = feature_point;
  normalized_scale = 0.0;
  ++changes;
}

std::int32_t Feature_family::swap_geometry(Feature_data_& data) {
  parts.swap(data.geometry());
  // This copy belongs to the parts just handed to data; if kept, simplify_coords would bring the
  // old geometry back.
  unsimplified_parts.clear();
  ++changes;
  // The extent and wrap shift belong to the old parts.
  normalized_scale = 0.0;
  if (parts.empty() || parts.front().points.empty()) {
    kind = feature_none;
  } else if (parts.front().points.size() == 1) {
    kind = feature_point;
  } else if (is_closed(parts.front())) {
    kind = feature_polygon;
  } else {
    kind = feature_line;
  }
  return kind;
}

void Feature_family::connect_geometries(const Label_class_& label_class) {
  if (kind != feature_line || !is_line(label_class.placement_position())) return;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].points.empty()) continue;
    // Decided once for the part as it was; three or more parts meeting at
    // an end keep it apart there.
    const bool start_ok = connection_allowed_at_point_(parts[i].points.front(), parts);
    const bool end_ok = connection_allowed_at_point_(parts[i].points.back(), parts);
    if (!start_ok && !end_ok) continue;
    for (std::size_t j = i + 1; j < parts.size();) {
      std::vector<Point_2D>& g = parts[i].points;
      const std::vector<Point_2D>& h = parts[j].points;
      if (h.empty()) {
        ++j;
        continue;
      }
      const bool same = h.size() == g.size() && std::equal(h.begin(), h.end(), g.begin(), same_point);
      if (same) {
        // A repeat adds nothing.
      } else if (start_ok && same_point(g.front(), h.front())) {
        // h goes in reversed without the shared point: A-B with A-C-D becomes D-C-A-B.
        g.insert(g.begin(), h.rbegin(), h.rend() - 1);
      } else if (end_ok && same_point(g.back(), h.back())) {
        g.insert(g.end(), h.rbegin() + 1, h.rend());
      } else if (end_ok && same_point(g.back(), h.front())) {
        g.insert(g.end(), h.begin() + 1, h.end());
      } else if (start_ok && same_point(g.front(), h.back())) {
        g.insert(g.begin(), h.begin(), h.end() - 1);
      } else {
        ++j;
        continue;
      }
      parts[i].clear_caches();
      ++changes;
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
      // The longer part may now meet one passed over before: A-B skips C-D, takes B-C, and on the
      // restart takes C-D as well.
      j = i + 1;
    }
  }
}

void Feature_family::simplify_coords() {
  if (kind == feature_point || kind == feature_polygon) return;
  // Each run starts from this copy, so a coarse result does not limit a finer one later.
  if (unsimplified_parts.empty()) unsimplified_parts = parts;
  const Label_family* chosen = nullptr;
  double smallest = std::numeric_limits<double>::max();
  for (const auto& entry : label_families) {
    const Label_family* family = entry.second.get();
    if (family == nullptr || family->labels.empty()) continue;
    const double largest_scale = family->label_class->get_largest_scale();
    if (largest_scale < smallest) {
      smallest = largest_scale;
      chosen = family;
    }
  }
  // Without labels there is no height to measure by, and a scale of 0 cannot be inverted; the
  // parts then stay as they are.
  if (chosen == nullptr || smallest == 0) return;
  // An eighth of the label height: a height of 80 gives a tolerance of 10.
  const double tolerance = chosen->height(1 / smallest) * 0.125;
  const std::size_t n = std::min(parts.size(), unsimplified_parts.size());
  for (std::size_t i = 0; i < n; ++i) parts[i] = simplify(unsimplified_parts[i], tolerance);
  if (n != 0) ++changes;
}

void Feature_family::normalize_geometry(double scale, double wrap_width) {
  if (parts.empty() || scale == normalized_scale) return;
  normalized_scale = scale;
  ++changes;
  const double r = buffered_radius(scale);
  parts.front().clear_caches();
  if (parts.size() == 1 && parts.front().points.size() == 1) {
    Point_2D& p = parts.front().points.front();
    p.x += wrap_shift(p.x + r, wrap_width);
    extent.set_coords(p.x, p.y, p.x, p.y);
  } else {
    if (wrap_width > 0) {
      double east = -std::numeric_limits<double>::infinity();
      for (const Points& part : parts)
        for (const Point_2D& p : part.points) east = std::max(east, p.x);
      // The east edge plus the symbol radius picks the shift, and one shift moves all parts so
      // that they keep their places relative to each other.
      const double change = wrap_shift(east + r, wrap_width);
      if (change != 0) {
        for (Points& part : parts) {
          for (Point_2D& p : part.points) p.x += change;
          part.clear_caches();
        }
      }
    }
    extent.set_empty();
    for (const Points& part : parts)
      for (const Point_2D& p : part.points) extent.merge(p);
  }
  extent.inflate(r, r);
}

// Needs the extent from normalize_geometry. With a wrap_width of 360, an xmin of -190 gives true
// and -180 gives false.
bool Feature_family::does_wrap_around(double wrap_width) const {
  return wrap_width > 0 && extent.xmin < -wrap_width / 2;
}

bool Feature_family::is_outside_extent(const Map_renderer::Normalized_extent_2D& view, double wrap_width) const {
  if (kind != feature_point) return false;
  // One part inside the view, borders included, is enough for false; a point feature without
  // points counts as outside.
  for (const Points& part : parts) {
    if (part.points.empty()) continue;
    Point_2D p = part.points.front();
    p.x += wrap_shift(p.x, wrap_width);
    if (inside_(view.first, p) || (view.count == 2 && inside_(view.second, p))) return false;
  }
  return true;
}

bool Feature_family::overlaps(const Footprint& fp, double scale, double wrap_width) const {
  // The extent rules out distant footprints before the parts are tested one by one; its margin
  // depends on the scale it was normalized for.
  if (!fp.overlaps(extent, wrap_width)) return false;
  const double radius = symbol_radius(scale);
  for (const Points& part : parts)
    if (!part.points.empty() && fp.overlaps_circle(part.points.front(), radius, wrap_width)) return true;
  return false;
}

bool Feature_family::overlaps(const Footprint& fp, double scale, double wrap_width, int part) const {
  if (part < 0 || part >= num_geometries() || parts[static_cast<std::size_t>(part)].points.empty()) return false;
  return overlaps_symbol(fp, extent, get_point(part), symbol_radius(scale), wrap_width);
}

bool Feature_family::has_label_family(const Label_class& label_class) const {
  return label_families.count(ref_ptr<const Label_class>(&label_class)) != 0;
}

std::shared_ptr<Label_family> Feature_family::get_label_family(const Label_class_& label_class) const {
  const auto found = label_families.find(ref_ptr<const Label_class>(&label_class));
  return found == label_families.end() ? std::shared_ptr<Label_family>() : found->second;
}

// A missing class gets an empty slot for the caller to fill; until then has_label_family is true
// while the family is null.
std::shared_ptr<Label_family>& Feature_family::get_label_family(const Label_class_& label_class) {
  const ref_ptr<const Label_class> key(&label_class);
  auto found = label_families.find(key);
  if (found == label_families.end()) {
    if (label_class.get_data_source() == nullptr) ++graphic_class_families;
    found = label_families.emplace(key, nullptr).first;
  }
  return found->second;
}

std::shared_ptr<Label_family> Feature_family::get_or_create_label_family(const Label_class_& label_class) {
  std::shared_ptr<Label_family>& slot = get_label_family(label_class);
  if (!slot) {
    slot = std::make_shared<Label_family>(label_class, *this);
    // Until the next swap or set_point, kind follows the class's placement instead of the parts,
    // and so decides whether joining and simplification run.
    kind = get_feature_type(label_class.placement_position());
  }
  return slot;
}

bool Feature_family::remove_labels(const Label_class_& label_class,
                                   const std::function<void(Label_family&)>& on_family,
                                   const std::function<void(int)>& on_label) {
  const auto found = label_families.find(ref_ptr<const Label_class>(&label_class));
  if (found == label_families.end()) return false;
  // Undoes the count made when the slot was added, so a class must not gain or lose its data
  // source in between.
  if (label_class.get_data_source() == nullptr) --graphic_class_families;
  // An empty slot is erased without callbacks, and the result is still true.
  if (Label_family* family = found->second.get()) {
    // Both callbacks run before the erase, while the map still holds the family; they must not
    // remove this entry themselves.
    on_family(*family);
    for (const Label& label : family->labels) on_label(label.graphic_id);
  }
  label_families.erase(found);
  return true;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
