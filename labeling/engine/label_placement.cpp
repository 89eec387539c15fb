// The label engine's placement pass and its intake of features: greedy, by
// class priority, labels on screen before hidden ones, each taking the first
// candidate whose footprint is clear of point features and placed labels.
#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine_impl.h"
#include "labeling/expressions/label_expression.h"
#include "labeling/layout/label_layout_steps.h"
#include "labeling/placement/position_generators.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// Candidates along the line: 15 fractions of its length from the middle out.
constexpr double k_along_line_step = 0.0625;

// The second and third try of a line position that is not an Along one;
// false for any other position.
bool line_alternatives(Label_position preferred, Label_position (&out)[2]) {
  switch (preferred) {
    case Line_above_after: out[0] = Line_center_after, out[1] = Line_below_after; return true;
    case Line_above_before: out[0] = Line_center_before, out[1] = Line_below_before; return true;
    case Line_above_start: out[0] = Line_center_start, out[1] = Line_below_start; return true;
    case Line_above_end: out[0] = Line_center_end, out[1] = Line_below_end; return true;
    case Line_below_after: out[0] = Line_center_after, out[1] = Line_above_after; return true;
    case Line_below_before: out[0] = Line_center_before, out[1] = Line_above_before; return true;
    case Line_below_start: out[0] = Line_center_start, out[1] = Line_above_start; return true;
    case Line_below_end: out[0] = Line_center_end, out[1] = Line_above_end; return true;
    case Line_center_after: out[0] = Line_above_after, out[1] = Line_below_after; return true;
    case Line_center_before: out[0] = Line_above_before, out[1] = Line_below_before; return true;
    case Line_center_start: out[0] = Line_above_start, out[1] = Line_below_start; return true;
    case Line_center_end: out[0] = Line_above_end, out[1] = Line_below_end; return true;
    default: return false;
  }
}

bool is_along(Label_position position) {
  return position == Line_above_along || position == Line_below_along || position == Line_center_along;
}

// Whether use_alternative_positions has candidates to try after the
// position: most labels placed at a point's centre have none.
bool has_alternative_positions(Label_position position) {
  Label_position alternatives[2];
  return (position >= Point_center_right && position <= Point_below_right) || is_along(position) ||
         line_alternatives(position, alternatives);
}

// Whether the label's render position is the given one, so that setting it
// again would flag and change nothing.
bool holds_render_position(const Label& label, const Render_position_& rp) {
  const Render_position_& held = label.render_position;
  return same_point(held.angle(), rp.angle()) && same_point(held.feature_anchor(), rp.feature_anchor()) &&
         same_point(held.offset(), rp.offset());
}

}  // namespace

// ---- Taking in a feature ----

bool Label_engine_::add_feature(Feature_data& record) {
  features_touched_();
  auto& slot = features_[record.get_id()];
  if (!slot) {
    features_changed_ = true;
    slot = std::make_shared<Feature_family>();
    slot->id = record.get_id();
  }
  Feature_family& family = *slot;
  Feature_data_& data = dynamic_cast<Feature_data_&>(record);
  const Label_class_& label_class = dynamic_cast<const Label_class_&>(record.get_label_class());
  feature_epoch_touched_();
  family.swap_geometry(data);
  family.connect_geometries(label_class);
  family.width_pixels = record.get_width_pixel();

  if (family.kind == 1) {
    family.normalize_geometry(units_per_pixel_, world_width_);
    // The (possibly moved) point now covers the labels it overlaps.
    review_labels_under_(family, true);
  }

  if (!record.text().empty()) {
    const std::shared_ptr<Label_family> label_family = family.get_or_create_label_family(label_class);
    if (label_family->text != record.text()) {
      if (label_class.stacking() == Label_class::stacking_on)
        stack_string_if_needed(record.text(), label_class.stack_after_num_chars());
      label_family->set_text(record.text());
      const Geometry::Envelope_2D box = label_class.measure_text(record.text());
      label_family->box_size = Geometry::Point_2D(box.xmax - box.xmin, box.ymax - box.ymin);
      label_family->origin = Geometry::Point_2D(-box.xmin, -box.ymin);
      label_family->set_offset_angle(record.offset_angle());
    }
  }
  // The symbol width and a text box may have changed with the parts.
  ++family.changes;

  connections_.remove_feature_family(family);
  const size_t parts = size_t(family.num_geometries());
  for (auto& entry : family.label_families) {
    Label_family& label_family = *entry.second;
    if (label_family.labels.size() != parts)
      label_family.resize_labels(int(parts), [this](int graphic_id) { remove_graphic_label(graphic_id); });
    for (Label& label : label_family.labels)
      if (label.is_visible()) label.needs_review = true;
  }
  for (auto& entry : family.label_families) connections_.add_label(*entry.second);
  family.simplify_coords();
  return true;
}

// ---- Obstacles ----

Layout_memo::Cells Label_engine_::cells_of_(const Geometry::Envelope_2D& bounds) const {
  Grid_cells::Range range;
  Layout_memo::Cells cells;
  if (placed_index_.cells_of(bounds, range)) {
    cells.flat = placed_index_.flat_at(range);
    cells.x_span = std::uint8_t(range.x1 - range.x0);
    cells.y_span = std::uint8_t(range.y1 - range.y0);
  }
  return cells;
}

void Label_engine_::add_placed_label_(Label& label, const Layout_memo* first) {
  if (first) {
    // The label's footprint is the first layout's.
    const Layout_memo::Cells& cells = first->own_cells;
    if (cells.flat >= 0)
      placed_index_.insert_flat(int(placed_labels_.size()), first->footprint.bounds, cells.flat, cells.x_span,
                                cells.y_span);
    else
      placed_index_.insert(int(placed_labels_.size()), first->footprint.bounds);
    placed_aligned_.push_back(first->aligned);
  } else {
    placed_index_.insert(int(placed_labels_.size()), label.footprint.bounds);
    placed_aligned_.push_back(label.footprint.rect.is_axis_aligned());
  }
  placed_labels_.push_back(ref_ptr<Label>(&label));
}

void Label_engine_::setup_caches() {
  placed_labels_.clear();
  placed_aligned_.clear();
  Geometry::Envelope_2D area = current_extent_.first;
  if (current_extent_.count == 2) area.merge(current_extent_.second);
  Obstacle_inputs inputs;
  inputs.feature_changes = feature_changes_;
  inputs.units_per_pixel = units_per_pixel_;
  inputs.world_width = world_width_;
  inputs.area = area;
  // The point obstacles and the cell size depend on nothing else: kept, they
  // answer every query in the same order as rebuilt ones would.
  const bool rebuild = !(inputs == obstacle_inputs_);
  if (rebuild) {
    obstacle_inputs_ = inputs;
    ++obstacle_builds_;
    // The groups and their grids are kept between passes, to be refilled.
    for (auto& entry : point_obstacles_) entry.second.refs.clear();
    // Grid cells about the size of a label; those over the view in the flat
    // part of the grids.
    double extents = 0.0;
    int families = 0;
    for (auto& feature : ordered_features_())
      for (auto& entry : feature.second->label_families) {
        extents += std::max(entry.second->box_size.x, entry.second->box_size.y);
        ++families;
      }
    cell_size_ = families == 0 ? 0.0 : extents / families * units_per_pixel_;
  }
  // The labels already placed come in as place_new_labels walks the features.
  placed_index_.reset(cell_size_, area);
  if (!rebuild) return;
  for (auto& feature : ordered_features_()) {
    Feature_family& family = *feature.second;
    if (family.kind != 1) continue;
    auto& refs = point_obstacles_[family.buffered_radius(units_per_pixel_)].refs;
    for (int i = 0; i < family.num_geometries(); ++i)
      if (!family.parts[size_t(i)].points.empty())
        refs.push_back(Point_feature_ref{&family, i, family.get_point(i), family.extent,
                                         family.symbol_radius(units_per_pixel_)});
  }
  for (auto it = point_obstacles_.begin(); it != point_obstacles_.end();) {
    Point_obstacles& obstacles = it->second;
    if (obstacles.refs.empty()) {
      it = point_obstacles_.erase(it);
      continue;
    }
    obstacle_points_.clear();
    obstacles.screens.clear();
    for (const Point_feature_ref& ref : obstacles.refs) {
      obstacle_points_.push_back(ref.point);
      obstacles.screens.push_back(Point_obstacles::Screen{ref.family, ref.extent.ymin, ref.extent.ymax});
    }
    obstacles.grid.build(cell_size_, area, obstacle_points_);
    ++it;
  }
  point_obstacle_groups_.clear();
  for (const auto& entry : point_obstacles_) point_obstacle_groups_.push_back(&entry);
}

bool Label_engine_::overlaps_feature(const Footprint& footprint, const Feature_family& own,
                                     Overlap_obstacle& obstacle) const {
  for (const auto* group : point_obstacle_groups_) {
    const auto& entry = *group;
    // Only points whose x lies within the radius of the footprint can touch
    // it (across the seam too: the x test is not shifted), and only those
    // whose y does can meet its buffered extent.
    const double radius = entry.first;
    const double low = footprint.bounds.xmin - radius;
    const double high = footprint.bounds.xmax + radius;
    Geometry::Envelope_2D near;
    near.xmin = low;
    near.ymin = footprint.bounds.ymin - radius;
    near.xmax = high;
    near.ymax = footprint.bounds.ymax + radius;
    // What the four-value constructor would do; ordered values stay as they are.
    if (!(near.xmax >= near.xmin && near.ymax >= near.ymin)) near.normalize();
    const auto& refs = entry.second.refs;
    const auto& screens = entry.second.screens;
    const double ymin = footprint.bounds.ymin, ymax = footprint.bounds.ymax;
    const bool found = entry.second.grid.any(near, low, high, [&](int index) {
      const Point_obstacles::Screen& screen = screens[size_t(index)];
      // The y part of the footprint's test against the extent, as written
      // there: every path of that test (the seam moves x only) needs it.
      if (!(screen.ymin >= ymin ? screen.ymin <= ymax : screen.ymax >= ymin)) return false;
      const Feature_family* family = screen.family;
      if (family == &own || family == obstacle.family) return false;
      const Point_feature_ref& ref = refs[size_t(index)];
      if (!Feature_family::overlaps_symbol(footprint, ref.extent, ref.point, ref.radius, world_width_)) return false;
      obstacle.family = family;
      return true;
    });
    if (found) return true;
  }
  return false;
}

bool Label_engine_::overlaps_placed_label(const Feature_family& own, const Label& label, const Footprint& footprint,
                                          bool must_be_inside, int buffer_pixels, Overlap_obstacle& obstacle,
                                          Layout_memo* first) const {
  if (must_be_inside && !is_degenerate(current_extent_) && !footprint.is_contained_in(current_extent_, world_width_))
    return true;
  if (obstacle.family && obstacle.family != &own &&
      obstacle.family->overlaps(footprint, units_per_pixel_, world_width_))
    return true;
  // Without a buffer the footprint is tested as it is, not copied.
  Footprint grown;
  const Footprint* tested = &footprint;
  const double distance = buffer_pixels * units_per_pixel_;
  if (distance != 0.0) {
    grown = footprint;
    grown.rect.expand(distance);
    grown.bounds = grown.rect.bnds();
    grown.normalize_for_wrap_around(world_width_);
    tested = &grown;
  }
  const Footprint& buffered = *tested;
  if (obstacle.label && obstacle.label != &label && buffered.overlaps(obstacle.label->footprint, world_width_))
    return true;
  if (first && first->obstacles == obstacle_builds_) {
    if (first->blocking) {
      obstacle.family = first->blocking;
      return true;
    }
  } else {
    const bool blocked = overlaps_feature(footprint, own, obstacle);
    if (first) {
      first->obstacles = obstacle_builds_;
      first->blocking = blocked ? obstacle.family : nullptr;
      first->query_cells = cells_of_(buffered.bounds);
      first->own_cells = tested == &footprint ? first->query_cells : cells_of_(footprint.bounds);
    }
    if (blocked) return true;
  }
  const bool aligned = first && tested == &footprint ? first->aligned : buffered.rect.is_axis_aligned();
  return meets_placed_label_(label, buffered, aligned, first ? &first->query_cells : nullptr, obstacle);
}

// Inline: the pass's common path reaches it for every label.
inline __attribute__((always_inline)) bool Label_engine_::meets_placed_label_(
    const Label& label, const Footprint& buffered, bool aligned, const Layout_memo::Cells* cells,
    Overlap_obstacle& obstacle) const {
  const Label* remembered = obstacle.label;
  if (cells && cells->flat >= 0 && !(world_width_ > 0)) {
    // The common query: cells of the flat array, no seam, so that bounds
    // that meet are all that two axis-aligned footprints need to overlap.
    const auto visit_flat = [&](int index, const Geometry::Envelope_2D& bounds) {
      if (!buffered.bounds.is_intersecting_ne(bounds)) return false;
      const Label* other = placed_labels_[size_t(index)].get();
      if (!other || other == &label || other == remembered) return false;
      if (!(aligned && placed_aligned_[size_t(index)]) && !buffered.overlaps(other->footprint, world_width_))
        return false;
      obstacle.label = other;
      return true;
    };
    return placed_index_.any_flat(cells->flat, cells->x_span, cells->y_span, visit_flat);
  }
  const auto visit = [&](int index, const Geometry::Envelope_2D& bounds) {
    // The index's copy of the bounds first: most labels met are apart.
    if (Footprint::bounds_apart(buffered.bounds, bounds, world_width_)) return false;
    const Label* other = placed_labels_[size_t(index)].get();
    if (!other || other == &label || other == remembered) return false;
    // Two axis-aligned footprints whose bounds meet overlap: the test needs
    // nothing of the other label but what the index and the pass keep.
    if (!(aligned && placed_aligned_[size_t(index)] && buffered.bounds.is_intersecting_ne(bounds)) &&
        !buffered.overlaps(other->footprint, world_width_))
      return false;
    obstacle.label = other;
    return true;
  };
  return placed_index_.any(buffered.bounds, world_width_, visit);
}

// ---- Candidates ----

bool Label_engine_::can_place_at_position(const Label_family& family, const Label& label, Label_position position,
                                          double offset_along, const Points& part, Render_position_& render_position,
                                          Footprint& footprint, Overlap_obstacle& obstacle) const {
  Layout_spec spec;
  Layout_steps::spec_at(family, position, offset_along, part, spec);
  Layout_steps::render_position(family, spec, rotation_direction_, position, render_position);
  Layout_steps::footprint(family.size(1), family.origin, units_per_pixel_, world_width_, rotation_direction_,
                          render_position, footprint);
  const Label_class_& label_class = (*family.label_class);
  return !overlaps_placed_label(family.get_feature_family(), label, footprint, !overlap_extent_allowed(label_class),
                                label_class.num_label_buffer_pixels(), obstacle);
}

bool Label_engine_::apply_alternative_position_generator(const Label_family& family, const Label& label,
                                                         Alternative_positions_generator& generator,
                                                         const Points& part, Label_position& position,
                                                         Render_position_& render_position, Footprint& footprint,
                                                         Overlap_obstacle& obstacle) const {
  do {
    if (can_place_at_position(family, label, generator.current(), generator.get_offset(), part, render_position,
                              footprint, obstacle)) {
      position = generator.current();
      return true;
    }
  } while (generator.next());
  return false;
}

bool Label_engine_::use_alternative_positions(const Label_family& family, const Label& label, const Points& part,
                                              Label_position& position, Render_position_& render_position,
                                              Footprint& footprint, Overlap_obstacle& obstacle) const {
  if (position >= Point_center_right && position <= Point_below_right) {
    Offset_point_positions_generator generator(position);
    return apply_alternative_position_generator(family, label, generator, part, position, render_position, footprint,
                                                obstacle);
  }
  if (is_along(position)) {
    Positions_along_line_generator generator(position, k_along_line_step, 1);
    return apply_alternative_position_generator(family, label, generator, part, position, render_position, footprint,
                                                obstacle);
  }
  Label_position tries[2];
  if (!line_alternatives(position, tries)) return false;
  const std::vector<Label_position> alternatives(std::begin(tries), std::end(tries));
  Positions_array_based_generator generator(alternatives);
  return apply_alternative_position_generator(family, label, generator, part, position, render_position, footprint,
                                              obstacle);
}

bool Label_engine_::is_duplicate_already_placed(const Label_family& family, const Label& label) const {
  const int removal = (*family.label_class).remove_duplicates();
  if (removal == 0) return false;
  const bool same_type_only = removal == 1 || removal == 2;
  const int kind = family.get_feature_family().kind;
  for (const auto& feature : ordered_features_()) {
    if (same_type_only && feature.second->kind != kind) continue;
    for (const auto& entry : feature.second->label_families) {
      if (entry.second->text != family.text) continue;
      for (const Label& other : entry.second->labels)
        if (&other != &label && other.is_visible() && !other.needs_review) return true;
    }
  }
  return false;
}

// ---- The pass ----

void Label_engine_::Bucket::clear() {
  shown.clear();
  hidden.clear();
  all.clear();
  merged = false;
}

const std::vector<const Label_engine_::Family_entry*>& Label_engine_::Bucket::all_families() {
  if (!merged) {
    // Both in walk order, which is the order of the entries' addresses.
    std::merge(shown.begin(), shown.end(), hidden.begin(), hidden.end(), std::back_inserter(all),
               std::less<const Family_entry*>());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    merged = true;
  }
  return all;
}

void Label_engine_::place_new_labels() {
  setup_caches();
  // One walk takes in the labels already placed (obstacles from the start)
  // and sorts the families to review into their priority's bucket. The
  // buckets stay between passes, to be refilled.
  for (auto& kept : buckets_) kept.second.clear();
  Bucket* bucket = nullptr;
  int bucket_priority = 0;
  // Whether the class last met is visible at the scale.
  const Label_class_* visible_of = nullptr;
  bool visible_at_scale = false;
  // Whether a line label is among the placed ones: only those have to be
  // committed at the end.
  bool line_placed = false;
  // Right after a review of every label (nothing ran since), each family's
  // labels are all under review as that walk saw them: none is placed yet.
  const bool all_reviewed = all_reviewed_.event == events_run_ && all_reviewed_.feature_changes == feature_changes_;
  for (const Family_entry& entry : ordered_families_()) {
    if (entry.starts_feature && cancel_.load()) return;
    bool shown = all_reviewed && entry.reviewed_shown, hidden = all_reviewed && entry.reviewed_hidden;
    for (std::uint32_t i = 0; !all_reviewed && i < entry.label_count; ++i) {
      Label& label = entry.labels[i];
      if (label.needs_review) {
        if (label.is_visible())
          shown = true;
        else
          hidden = true;
      } else if (label.is_visible()) {
        add_placed_label_(label);
        line_placed = line_placed || is_line(entry.label_class->placement_position());
      }
    }
    if (!shown && !hidden) continue;
    Label_family& family = *entry.family;
    const Label_class_& label_class = *entry.label_class;
    if (&label_class != visible_of) {
      visible_of = &label_class;
      visible_at_scale = is_visible_at_scale(label_class, scale_);
      // The class's bucket, looked up again only when the class changes.
      const int priority = label_class.label_priority();
      if (visible_at_scale && (!bucket || priority != bucket_priority)) {
        bucket = &buckets_[priority];
        bucket_priority = priority;
      }
    }
    if (!visible_at_scale) {
      for (Label& label : family.labels) {
        if (label.is_visible()) set_label_visible(family, label, false);
        label.needs_review = false;
      }
      continue;
    }
    if (shown) bucket->shown.push_back(&entry);
    if (hidden) bucket->hidden.push_back(&entry);
  }

  // Only a label giving way (hidden again, still to review) changes what a
  // family has to review after its bucket was filled; from then on every
  // family is swept.
  bool any_gave_way = false;
  for (auto& entry : buckets_) {
    Bucket& families_of = entry.second;
    for (const bool sweep_visible : {true, false}) {
      // The class's settings, read again only when the class changes.
      const Label_class_* settings_of = nullptr;
      bool line = false, must_be_inside = false, no_duplicates = false;
      int buffer_pixels = 0;
      std::uint32_t settings = 0;
      Label_position class_position = Point_center_center;
      // Neither the view nor a buffer bounds the footprint: what a kept
      // layout clear of point symbols needs is the placed labels' test.
      bool plain = false;
      // A family without labels of the sweep's kind has nothing to review
      // in it until a label gives way.
      const std::vector<const Family_entry*>* families =
          any_gave_way ? &families_of.all_families() : sweep_visible ? &families_of.shown : &families_of.hidden;
      for (size_t k = 0; k < families->size(); ++k) {
        if (cancel_.load()) return;
        const Family_entry& walked = *(*families)[k];
        Label_family& family = *walked.family;
        const Label_class_& label_class = *walked.label_class;
        const Feature_family& feature = *walked.feature;
        if (&label_class != settings_of) {
          settings_of = &label_class;
          line = is_line(label_class.placement_position());
          must_be_inside = !overlap_extent_allowed(label_class);
          buffer_pixels = label_class.num_label_buffer_pixels();
          no_duplicates = label_class.remove_duplicates() != 0;
          settings = label_class.settings_version();
          class_position = label_class.placement_position();
          plain = !must_be_inside && buffer_pixels * units_per_pixel_ == 0.0;
        }
        for (size_t i = 0; i < walked.label_count; ++i) {
          Label& label = walked.labels[i];
          if (!label.needs_review || label.is_visible() != sweep_visible) continue;
          // Read only when needed: a label placed as before needs nothing
          // of its feature but what the epoch check below spares.
          const auto part = [&feature, i]() -> const Points& { return feature.parts[i]; };
          // Only line labels are connected.
          if (line && !connections_.should_attempt_placement(family, label, part())) continue;
          bool placed = false;
          if (!no_duplicates || !is_duplicate_already_placed(family, label)) {
            Label_position position =
                label.position == -1 ? class_position : Label_position(label.position);
            // The first candidate's layout, kept from the last pass while
            // nothing it is computed from changed.
            Layout_memo& first = label.first_layout;
            // The first candidate's render position: kept only in the label
            // that holds it, computed again (the same bits while the memo's
            // inputs stay) for a label placed there anew.
            const auto first_render_position = [&](Render_position_& out) {
              Layout_spec spec;
              Layout_steps::spec(family, position, part(), spec);
              Layout_steps::render_position(family, spec, rotation_direction_, position, out);
            };
            // The feature's change count needs reading only after a call
            // that may have changed one (the epoch moved on).
            bool feature_same = first.feature_epoch == feature_epoch_;
            if (!feature_same && first.feature == feature.changes) {
              feature_same = true;
              first.feature_epoch = feature_epoch_;
            }
            if (first.view != view_changes_ || !feature_same || first.settings != settings ||
                first.position != position) {
              Render_position_ render_position;
              first_render_position(render_position);
              Layout_steps::footprint(family.size(1), family.origin, units_per_pixel_, world_width_,
                                      rotation_direction_, render_position, first.footprint);
              first.view = view_changes_;
              first.feature = feature.changes;
              first.feature_epoch = feature_epoch_;
              first.settings = settings;
              first.position = position;
              first.obstacles = 0;
              first.held = false;
              first.aligned = first.footprint.rect.is_axis_aligned();
            }
            // The first candidate's layout comes with its cells, and is not
            // copied again while the label holds it.
            const auto commit = [&](const Render_position_& render_position, const Footprint& footprint,
                                    Layout_memo* from_first) {
              if (Label* gives_way = line ? connections_.label_to_remove(family, label) : nullptr) {
                any_gave_way = true;
                std::replace(placed_labels_.begin(), placed_labels_.end(), ref_ptr<Label>(gives_way), ref_ptr<Label>());
                gives_way->pending = false;
                set_label_visible(*gives_way->family, *gives_way, false);
              }
              label.position = position;
              if (!from_first || !from_first->held) {
                label.set_render_position(render_position, world_width_);
                label.footprint = footprint;
                first.held = from_first && holds_render_position(label, render_position);
              }
              add_placed_label_(label, from_first);
            };
            Overlap_obstacle obstacle;
            if (plain && first.obstacles == obstacle_builds_ && !first.blocking) {
              // What overlaps_placed_label comes to for a kept layout clear
              // of point symbols, with no buffer and nothing met yet.
              placed = !meets_placed_label_(label, first.footprint, first.aligned, &first.query_cells, obstacle);
            } else {
              placed = !overlaps_placed_label(feature, label, first.footprint, must_be_inside, buffer_pixels,
                                              obstacle, &first);
            }
            if (placed) {
              if (first.held) {
                // Not read: the label holds it.
                commit(label.render_position, first.footprint, &first);
              } else {
                Render_position_ render_position;
                first_render_position(render_position);
                commit(render_position, first.footprint, &first);
              }
            } else if (has_alternative_positions(position)) {
              Render_position_ render_position;
              Footprint footprint;
              placed =
                  use_alternative_positions(family, label, part(), position, render_position, footprint, obstacle);
              if (placed)
                commit(render_position, footprint, nullptr);
              else
                label.position = -1;
            } else {
              label.position = -1;
            }
          }
          if (line && placed) {
            label.pending = true;
            line_placed = true;
          } else {
            set_label_visible(family, label, placed);
            label.needs_review = false;
          }
        }
        if (any_gave_way && families != &families_of.all) {
          // On over every family of the bucket, from this one's place.
          families = &families_of.all_families();
          k = size_t(std::lower_bound(families->begin(), families->end(), &walked,
                                      std::less<const Family_entry*>()) -
                     families->begin());
        }
      }
    }
  }
  if (line_placed) commit_placed_line_labels();
}

void Label_engine_::commit_placed_line_labels() {
  for (const auto& placed : placed_labels_) {
    if (!placed) continue;
    Label& label = *placed;
    const Label_family& family = *label.family;
    if (!is_line((*family.label_class).placement_position())) continue;
    set_label_visible(family, label, true);
    label.needs_review = false;
    label.pending = false;
  }
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
