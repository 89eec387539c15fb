// Ring_orientation_fixer: orients the rings of one polygon geometry of an
// Edit_shape whose rings no longer cross: exterior rings clockwise (positive
// area), holes counter-clockwise, each exterior ring followed by its holes.
// A plane sweep upwards classifies every ring by the parity of the rings to
// its left. Works in place on the caller's shape; one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/storage/treap.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Index_multi_dc_list;

class Ring_orientation_fixer {
 public:
  /// Orients every ring of the polygon `geometry`. `sorted_vertices` holds the
  /// geometry's vertices in its first list, ascending y, then x, then owning
  /// path (as Edit_shape::sort_vertices_simple_by_y_ orders them). Returns
  /// true when a ring was reversed. Exterior rings get the exterior flag and
  /// are each followed by their holes. A ring whose vertices all lie at one
  /// height stays unclassified and keeps its orientation.
  /// With `fix_self_tangency`, every ring passing through one point more than
  /// once is first split there into separate rings (nested visits pair like
  /// brackets, the innermost loop going first; visits that interleave stay
  /// in one ring), which join the geometry and are oriented like the others;
  /// finding such a ring also makes the result true, unless the geometry then
  /// has exactly one ring, when the result only says whether it was reversed.
  static bool execute(Edit_shape& shape, int geometry, Index_multi_dc_list* sorted_vertices, bool fix_self_tangency);

  /// What execute would do to rings that do not cross (they may touch at
  /// vertices), told without its sweep. Ring k is xy[ring_start[k]] to
  /// xy[ring_start[k + 1] - 1], closed, in its own direction, the rings in
  /// path order (ring_start has ring_count + 1 entries). Each ring meets the
  /// sweep at its lowest vertex (least y, then x), where the nearest edge on
  /// its left and the direction that edge's ring is given decide the ring,
  /// as in the sweep. True with `out` filled where that tells the sweep's
  /// outcome; false (`out` unspecified) where it may not: fewer than two
  /// rings, a ring of fewer than three vertices, NaN, two rings or one ring
  /// twice at a ring's lowest point, a lowest vertex with no edge going up,
  /// edges too close to order on the left of a lowest vertex, or more edge
  /// visits than a few per vertex (rings stacked at one height).
  struct Apart_outcome {
    // Per ring: whether execute reverses it (keeping its first vertex), and
    // its role: 1 exterior, -1 hole, 0 flat (left unclassified).
    std::vector<bool> reversed;
    std::vector<signed char> role;
    // The rings in the order execute leaves them.
    std::vector<int> order;
  };
  static bool classify_apart(const Point_2D* xy, const int* ring_start, int ring_count, Apart_outcome& out);

  /// Finds in ascending heights (no NaN) the first not below a value, as
  /// std::lower_bound does, searching outward from where the last search
  /// ended: the edges of a ring, taken in turn, mostly start their spans
  /// near the last one's.
  class Height_cursor {
   public:
    explicit Height_cursor(const std::vector<double>& heights) : heights_(heights) {}
    std::size_t first_not_below(double value) {
      // Most often the last answer again (short edges between two heights).
      const std::size_t n = heights_.size();
      if ((near_ == n || !(heights_[near_] < value)) && (near_ == 0 || heights_[near_ - 1] < value)) return near_;
      return search_(value);
    }

   private:
    std::size_t search_(double value);

    const std::vector<double>& heights_;
    std::size_t near_ = 0;
  };

  /// execute without self-tangency for a polygon of rings that do not
  /// cross, through classify_apart on the rings' xy (`xy` and `ring_start`
  /// as there, read from the geometry in path order).
  /// Returns whether a ring was reversed, or nothing, the shape untouched,
  /// where classify_apart cannot tell.
  static std::optional<bool> execute_apart(Edit_shape& shape, int geometry, const Point_2D* xy,
                                           const int* ring_start);

  ~Ring_orientation_fixer();
  Ring_orientation_fixer(const Ring_orientation_fixer&) = delete;
  Ring_orientation_fixer& operator=(const Ring_orientation_fixer&) = delete;

  /// The edges of the sweep status: start vertex and the end vertex recorded
  /// when the edge was made. Freed handles are reused last freed first.
  class Edges {
   public:
    explicit Edges(Edit_shape& shape) : shape_(&shape) {}
    int new_edge(int start_vertex);
    void free_edge(int edge);
    int get_start(int edge) const { return starts_[edge]; }
    int get_end(int edge) const { return ends_[edge]; }
    /// Tail and head follow the ring's current direction, which a reversal
    /// after the edge was made has turned.
    int get_tail(int edge) const;
    int get_head(int edge) const;
    bool goes_up(int edge) const;
    /// The y of the higher of the two ends.
    double get_upper_y(int edge) const;
    /// The positions of the start and end vertices (which the sweep does
    /// not move), read when the edge was made.
    const Point_2D& get_start_xy(int edge) const { return ends_xy_[size_t(edge)].first; }
    const Point_2D& get_end_xy(int edge) const { return ends_xy_[size_t(edge)].second; }

   private:
    Edit_shape* shape_;
    Dynamic_array<int, 10> starts_;
    Dynamic_array<int, 10> ends_;  // also the free-list link of a freed edge
    std::vector<std::pair<Point_2D, Point_2D>> ends_xy_;
    int free_head_ = -1;
  };

  class Ring_orientation_test_comparator : public Treap::Comparator {
   public:
    explicit Ring_orientation_test_comparator(Ring_orientation_fixer& fixer) : fixer_(fixer) {}
    int compare(const Treap& treap, int element, int node) override;
    void clear_cache() { cached_element_ = -1; }

   private:
    double x_at_(int edge, double y) const;

    Ring_orientation_fixer& fixer_;
    int cached_element_ = -1;
    double cached_x_ = 0.0;
  };

 private:
  Ring_orientation_fixer(Edit_shape& shape, int geometry, Index_multi_dc_list* sorted_vertices, bool fix_self_tangency);

  bool fix_ring_orientation_();
  bool fix_ring_self_tangency_();
  // The two phases of fix_ring_self_tangency_: the points rings pass more
  // than once, and the loops cut off at them.
  void find_self_tangencies_(int list, int& group_index, int& recorded_index, Dynamic_array<int, 10>& group_counts,
                             Dynamic_array<int, 10>& rings);
  void cut_self_tangent_loops_(int ring, int group_index, int recorded_index, Dynamic_array<int, 10>& group_counts);
  bool insert_edge_(int vertex, int node);
  void process_bunch_for_ring_orientation_remove_edges_(Dynamic_array<int, 10>& bunch);
  bool process_bunch_for_ring_orientation_test_(Dynamic_array<int, 10>& bunch);
  bool process_bunch_for_ring_orientation_test_odd_even_(Dynamic_array<int, 10>& bunch);
  void dbg_verify_ring_orientation_() {}

  int ring_of_node_(int node) const;
  void reverse_ring_(int path);
  static void reverse_ring_of_(Edit_shape& shape, int path);
  void set_upper_end_slot_(int vertex, int node);
  void order_rings_();

  std::unique_ptr<Edges> edges_;
  std::shared_ptr<Ring_orientation_test_comparator> comparator_;
  Edit_shape& shape_;
  Treap sweep_status_;
  double sweep_y_;
  int geometry_;
  int unknown_rings_ = 0;
  Index_multi_dc_list* sorted_vertices_;
  Dynamic_array<int, 10> new_edges_;
  int upper_end_1_ = -1;
  int upper_end_2_ = -1;
  int ring_state_ = -1;
  int chain_link_ = -1;
  bool fix_self_tangency_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
