// Feature_family: what the label engine keeps of one feature: its parts as
// placement needs them (joined, normalised for a wrapping world, simplified
// for line labels), its symbol's size, a buffered extent, and one label
// family per label class that labels it. The engine owns feature families
// through shared pointers; a feature family owns its label families. Label
// update thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "labeling/families/feature_data.h"
#include "labeling/families/label_family.h"
#include "labeling/families/ref_ptr.h"
#include "labeling/placement/footprint.h"
#include "labeling/placement/points.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_class;
class Label_class_;

// The kinds of a feature (what get_feature_type gives for a position).
enum Feature_kind : std::int32_t { feature_none = 0, feature_point = 1, feature_line = 2, feature_polygon = 3 };

class Feature_family {
 public:
  using Label_family_map = std::map<ref_ptr<const Label_class>, std::shared_ptr<Label_family>>;

  int num_geometries() const { return static_cast<int>(parts.size()); }
  // The symbol, taken as square, at that scale (map units per pixel).
  double width(double scale) const { return width_pixels * scale; }
  double height(double scale) const { return width_pixels * scale; }
  Geometry::Point_2D size(double scale) const { return Geometry::Point_2D(width(scale), width(scale)); }
  // Half the symbol plus one pixel, map units.
  double buffered_radius(double scale) const { return width(scale) * 0.5 + scale; }

  // Requires: part i exists and has a point.
  const Geometry::Point_2D& get_point(int i) const { return parts[static_cast<std::size_t>(i)].points.front(); }
  // Moves a point feature's part i; the next normalize_geometry recomputes.
  // Requires: part i exists and has a point.
  void set_point(int i, const Geometry::Point_2D& p);

  // Takes the record's parts and gives it the old ones; returns the new kind
  // (none, point for one point, polygon for a closed first part, else line).
  std::int32_t swap_geometry(Feature_data_& data);
  // Joins line parts that meet end to end, where at most two parts meet;
  // drops repeats. Only for lines labelled at a line position.
  void connect_geometries(const Label_class_& label_class);
  // Simplifies line parts (from their unsimplified copy) with an eighth of
  // the label height at the labelling classes' largest scale.
  void simplify_coords();
  // Shifts the feature by whole world widths so its east edge, symbol
  // included, lies in the world's principal range, and sets the extent.
  void normalize_geometry(double scale, double wrap_width);
  bool does_wrap_around(double wrap_width) const;
  // Only a point feature can be outside: none of its points in the view.
  bool is_outside_extent(const Map_renderer::Normalized_extent_2D& view, double wrap_width) const;
  // Whether the footprint covers the feature's own symbol (a circle of 1.5
  // symbol widths across at each part's first point).
  bool overlaps(const Footprint& fp, double scale, double wrap_width) const;
  bool overlaps(const Footprint& fp, double scale, double wrap_width, int part) const;
  // The radius of the symbol's circle at that scale.
  double symbol_radius(double scale) const { return width(scale) * 1.5 * 0.5; }
  // The test of one part's circle, from copies of the feature's extent, the
  // part's first point and the symbol radius (as the engine's obstacle
  // index keeps them).
  static bool overlaps_symbol(const Footprint& fp, const Geometry::Envelope_2D& extent,
                              const Geometry::Point_2D& centre, double radius, double wrap_width) {
    return fp.overlaps(extent, wrap_width) && fp.overlaps_circle(centre, radius, wrap_width);
  }

  bool has_label_family(const Label_class& label_class) const;
  // The family of that class, or empty.
  std::shared_ptr<Label_family> get_label_family(const Label_class_& label_class) const;
  // The map's slot for that class, inserted empty when missing (counting a
  // class without data source among the graphic classes).
  std::shared_ptr<Label_family>& get_label_family(const Label_class_& label_class);
  std::shared_ptr<Label_family> get_or_create_label_family(const Label_class_& label_class);
  // Drops the class's family: on_family(family), then on_label(graphic id)
  // for each of its labels in order. False, and nothing called, when the
  // class has no entry. Empty callables throw std::bad_function_call.
  bool remove_labels(const Label_class_& label_class, const std::function<void(Label_family&)>& on_family,
                     const std::function<void(int)>& on_label);

  // The parts placement uses; part i belongs to label i of every family.
  std::vector<Points> parts;
  // Bumped by every change of the parts (the operations above bump it) and
  // by whoever changes the symbol width or a label family's text box,
  // origin or offset angle: layouts kept across passes compare it. First
  // with the parts: the placement pass reads both for every label.
  std::uint32_t changes = 0;
  Feature_data::Id id;
  // The parts before simplification; empty until simplify_coords first runs.
  std::vector<Points> unsimplified_parts;
  double width_pixels = 0.0;
  // Ordered by the class's address.
  Label_family_map label_families;
  // The box of all points grown by the buffered radius; set by
  // normalize_geometry (empty before).
  Geometry::Envelope_2D extent;
  // The scale extent and wrap shift were computed for; 0 never.
  double normalized_scale = 0.0;
  std::int32_t kind = feature_none;
  // Label families whose class has no data source (graphic labels); the
  // engine keeps such a feature when it leaves the reload extent.
  std::uint8_t graphic_class_families = 0;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
