// Crack_and_cluster: makes an edit shape planar within a tolerance by
// alternating clustering, removal of close points and cracking until
// cracking changes nothing. Lives for one call on the caller's thread.
#pragma once

#include "geometry/topology/crossing_noder.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Progress_tracker;

class Crack_and_cluster {
 public:
  /// Clusters within tolerance * sqrt(2) (slightly widened), filters close
  /// points and cracks within tolerance, until a cracking pass changes
  /// nothing; true when any step changed the shape. Throws
  /// Geometry_exception internal_error with value 700 when the shape does
  /// not become stable within the iteration limit (1000 passes above 20
  /// vertices, (n + 10)^2 otherwise). What the progress callback throws
  /// passes through.
  static bool execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker);
  /// The clustering tolerance of a pass: vertices within tolerance of a
  /// segment end up to tolerance * sqrt(2) apart (slightly widened).
  static double cluster_tolerance(double tolerance) { return (tolerance * 1.4142135623730951) * 1.00001; }

 private:
  Crack_and_cluster(Edit_shape& shape, double tolerance, Progress_tracker* tracker)
      : shape_(shape), progress_tracker_(tracker), tolerance_(tolerance) {}

  bool cluster_(double cluster_tolerance);
  // first: the first pass, which may split plain crossings by itself;
  // separation: the clustering tolerance; isolated: set to whether that
  // split left every crossing apart from all vertices (see Crossing_noder);
  // record: what that split found apart, for the pass right after it.
  bool crack_(bool first, double separation, bool& isolated, Crossing_noder::Split_record& record);
  bool do_();

  Edit_shape& shape_;
  Progress_tracker* progress_tracker_;
  double tolerance_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
