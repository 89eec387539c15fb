// The dash effect (operator type 5): cuts every path of polylines and polygons
// into dashes after a dash template, optionally fitted so that a path begins
// and ends with a chosen piece of the pattern. Operator_dash is stateless and
// shared; its cursor belongs to the thread that pulls it.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/dash_pattern.h"
#include "cim_rasterizer/carto/geometry_walker.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
}
namespace Cim_rasterizer {

class Operator_dash final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return dash; }
  /// Properties: 0 "dashTemplate" (points), 1 "lineDashEnding", 2
  /// "offsetAlongLine", 3 "customEndingOffset"; lengths times `units`.
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// One polyline per dash. A dash is a curve polyline of the walker's, valid
/// until the next call and refilled by that or a later one (copy it to keep
/// it); a path left undashed (empty template,
/// or shorter than a tenth of the pattern) comes back whole as a new polyline.
/// On a closed path the dash across the path's start is one polyline of two
/// paths: the last dash and the first piece.
class Operator_dash_cursor final : public Path_geometry_cursor {
 public:
  /// How the pattern meets the ends of a path ("lineDashEnding").
  enum Ending : int {
    no_constraint = 0,
    half_pattern = 1,
    full_pattern = 2,
    half_gap = 3,
    full_gap = 4,
    custom = 5,
  };

  /// `pattern` in geometry units; the offsets too.
  Operator_dash_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, const Dash_pattern& pattern, int ending,
                       double offset_along_line, double custom_ending_offset);

  std::shared_ptr<Geometry::Geometry> next() override;
  /// Tells `listener` (empty: no one) of the windows the walk loads from now on.
  void set_window_listener(Geometry_walker::Window_listener* listener) { walker_.set_window_listener(listener); }

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  std::shared_ptr<Geometry::Geometry> start_path_(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                  int path_index);
  // The next dash, v pattern units long, then the gap after it.
  std::shared_ptr<Geometry::Geometry> emit_(double v);
  // A copy of the path as a new polyline, for a path left undashed.
  static std::shared_ptr<Geometry::Geometry> whole_path_(const Geometry::Multi_path& geometry, int path_index);
  // The held first piece joins `curve` as its second path.
  void add_first_piece_(Geometry::Polyline& curve);

  // Set once in the constructor.
  int ending_;
  double offset_along_line_;
  double custom_ending_offset_;
  // The pattern's end offset changes from path to path.
  Dash_pattern pattern_;
  Geometry_walker walker_;
  // The first dash of a closed path, joined to its last; empty when none.
  std::shared_ptr<Geometry::Polyline> first_piece_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
