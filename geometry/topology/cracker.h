// Cracker: tells whether the segments of an edit shape cross, overlap or
// touch within a tolerance away from a common vertex, and cracks them: splits
// the segments at a common position wherever that happens and snaps points
// of multipoints onto the segments they lie on. Static entry points; each
// call works on the caller's thread and changes only the given shape.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/storage/treap.h"
#include "geometry/topology/crossing_noder.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Sweep_comparator;
struct Non_simple_result;

class Cracker {
 public:
  /// What a crack tells of the vertices it changed.
  struct Touched {
    /// Whether vertices holds every vertex it added or moved; else any
    /// vertex may have changed.
    bool known = false;
    /// Those, and vertices it set where they were; repeats possible.
    std::vector<int> vertices;
  };
  /// Cracks every crossing and every touching within tolerance; true when
  /// the shape changed. Shapes of up to 14 vertices are cracked pair by
  /// pair, larger ones by a plane sweep. record: what the crossing noder
  /// left to the sweep of this untouched shape, if any; it is emptied.
  /// touched, when given, is set (the sweep's alone are known).
  /// handles_ascend, positions and vertices: as for
  /// Plane_sweep_cracker_helper::sweep.
  static bool execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                      Crossing_noder::Split_record* record = nullptr, Touched* touched = nullptr,
                      bool handles_ascend = false, const Point_2D* positions = nullptr,
                      const int* vertices = nullptr);
  /// The same with the shape's envelope given.
  static bool execute(Edit_shape& shape, Envelope_2D extent, double tolerance, Progress_tracker* tracker);
  /// True when two segments cross, overlap or touch within tolerance away
  /// from a common vertex; then result (when given) gets reason 4 (cracking)
  /// or 5 (cross-over) and the start vertices of the two segments. The
  /// shape's coordinates are swapped during the call and restored.
  static bool needs_cracking(Edit_shape& shape, double tolerance, Non_simple_result* result, Progress_tracker* tracker);
  /// Some geometry of the shape is a polyline or polygon.
  static bool can_be_cracked(const Edit_shape& shape);

  Cracker(const Cracker&) = delete;
  Cracker& operator=(const Cracker&) = delete;
  ~Cracker();

 private:
  Cracker(Edit_shape& shape, double tolerance, Progress_tracker* tracker);

  bool needs_cracking_impl_();
  bool crack_brute_force_();
  bool planesweep_(Crossing_noder::Split_record* record, Touched* touched, bool handles_ascend,
                   const Point_2D* positions, const int* vertices);
  bool check_for_intersections_(int node, int other_node);
  void copy_reason_();
  void dbg_print_sweep_edge_(int) const {}
  void dbg_print_sweep_structure_() const {}
  void dbg_check_sweep_structure_() const {}

  Edit_shape* shape_;
  Progress_tracker progress_tracker_;
  int non_simple_reason_ = 0;
  int non_simple_vertex_1_ = -1;
  int non_simple_vertex_2_ = -1;
  double tolerance_;
  Treap sweep_structure_;
  std::shared_ptr<Sweep_comparator> sweep_comparator_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
