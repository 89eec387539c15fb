// The wave effect (operator type 22): each path of polylines and polygons
// becomes a wavy line that follows it, a sine, square, triangle or random
// wave of a given amplitude and period walked along the path with whole
// periods fitted between control points. Operator_wave is stateless and
// shared; its cursor belongs to the thread that pulls it. The random wave
// draws from the process-wide lrand48 sequence, which it never seeds.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/dash_pattern.h"
#include "cim_rasterizer/carto/geometry_walker.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// Properties: 0 "period", 1 "amplitude" (points, absolute values), 2
/// "waveform" (Sinus 0, Square 1, Triangle 2, Random 3; others draw a sine),
/// 3 "seed" (kept, not used to seed).
class Operator_wave final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return wave; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// One new polyline (polygon: one ring) per path: the wavy copy, the
/// unchanged path when the amplitude or period is 0 or the path has no
/// segment, the straight line from start to end when not one period fits.
/// The wave's offsets lie left (+) and right (-) of the walked direction.
class Operator_wave_cursor final : public Path_geometry_cursor {
 public:
  enum Waveform : int { sinus = 0, square = 1, triangle = 2, random = 3 };

  /// `period` and `amplitude` in geometry units (their absolute values are taken).
  Operator_wave_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double period, double amplitude,
                       int waveform, int seed);

  /// The square wave of the path the walker stands on, appended to `output`.
  void construct_square(Geometry::Multi_path& output, const std::shared_ptr<Geometry::Multi_path>& path_geometry,
                        int path_index);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  void construct_triangle_(Geometry::Multi_path& output);
  // Sine and random: a vertex every sixteenth of a period.
  void construct_smooth_(Geometry::Multi_path& output, double path_length);

  // Set once in the constructor.
  double amplitude_;
  double period_;
  int waveform_;
  int seed_;
  Dash_pattern pattern_;  // (P, P)
  Geometry_walker walker_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
