// Simplificator: repairs one cracked and clustered polygon geometry of an
// Edit_shape in place. At every point where vertices coincide it removes
// spikes, cancels segments traversed twice (odd-even rule) and reconnects
// rings crossing there so that they only touch; then it orients the rings.
// Lives for one execute call on the caller's thread and works on its shape.
#pragma once

#include <optional>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/storage/index_multi_dc_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;

class Simplificator {
 public:
  /// Repairs the polygon `geometry` of `shape`, which must be cracked and
  /// clustered (Crack_and_cluster::execute), so that its rings are simple,
  /// do not cross, and are oriented and ordered as Ring_orientation_fixer
  /// leaves them (with `fix_self_tangency` a ring touching itself is also
  /// split there). Returns true when anything changed: a vertex or path
  /// removed or added, a link changed, a ring reversed. The third argument
  /// (a simplicity value the caller may know) is not used. Throws
  /// Geometry_exception internal_error when the rings do not settle within
  /// twelve passes, or the crossings at one point within a quarter of the
  /// square of its edge count plus ten rounds (the shape is then partly
  /// repaired), std::bad_alloc when
  /// memory runs out; vertex user indices made here stay on the shape when
  /// an exception passes. `coincident`, where the caller knows it, tells
  /// whether two vertices of the polygon lie at one point; `shared`, where
  /// given, lists ascending the places (in path order, from each path's
  /// first vertex) of every vertex whose position another may share.
  static bool execute(Edit_shape& shape, int geometry, int known_simplicity, bool fix_self_tangency,
                      std::optional<bool> coincident = std::nullopt, const std::vector<int>* shared = nullptr);

  Simplificator(const Simplificator&) = delete;
  Simplificator& operator=(const Simplificator&) = delete;

 private:
  Simplificator(Edit_shape& shape, int geometry, bool fix_self_tangency, std::optional<bool> coincident,
                const std::vector<int>* shared);

  // Orders edge numbers of the current bunch by angle around the bunch point.
  struct SimplificatorAngleComparer {
    Simplificator* parent;
    bool operator()(int a, int b) const { return parent->compare_angles_(a, b) < 0; }
  };

  bool simplify_();
  bool process_bunch_();
  bool process_cross_overs_(Point_2D bunch_point);
  bool remove_spike_(int vertex);
  bool resolve_overlap_(bool direction_1, bool direction_2, int vertex_a, int vertex_b, int vertex_c, int vertex_d);
  bool resolve_overlap_odd_even_(bool direction_1, bool direction_2, int vertex_a, int vertex_b, int vertex_c,
                                 int vertex_d);
  int detect_and_resolve_cross_over_(bool direction_1, bool direction_2, int end_1, int vertex_1, int far_1, int end_2,
                                     int vertex_2, int far_2);
  bool cleanup_spikes_();
  void fix_orphan_vertices_();
  void before_remove_vertex_(int vertex, bool fix_path_start);
  void transfer_vertex_data_(int from, int to);
  void remove_angle_sort_info_(int vertex);
  // Removes `vertex` in place of `twin`, which takes over its data.
  void remove_into_twin_(int vertex, int twin, bool keep_previous_segment);
  int compare_angles_(int edge_1, int edge_2) const;
  bool get_direction_(int bunch_vertex, int end_vertex) const;
  int get_next_edge_index_(int slot) const;
  int get_prev_edge_index_(int slot) const;

  // The edge at an angular slot, read from its end vertex.
  struct Edge_view {
    int end;     // far end
    int vertex;  // bunch vertex
    bool out;    // the path runs vertex -> end
    int far;     // vertex's neighbour on its other edge
  };
  Edge_view read_edge_(int slot, const Point_2D& bunch_point) const;

  // Set once in the constructor.
  Edit_shape& shape_;
  int geometry_;
  // Every live vertex of the geometry in sweep order (one list).
  Index_multi_dc_list sorted_vertices_;
  // Per edge of the current bunch: far end, bunch vertex it leaves from.
  Dynamic_array<int, 10> edge_ends_;
  Dynamic_array<int, 10> edge_origins_;
  // Edge numbers sorted by angle; -1 marks an edge that dropped out.
  Dynamic_array<int, 10> angular_order_;
  int sorted_list_ = -1;
  // Vertex user indices: vertex -> its node in the sorted list; vertex ->
  // its slot in the angular order (-1 none).
  int list_node_index_ = -1;
  int angle_index_ = -1;
  // The current bunch: its first node and the node after it (-1: the end).
  int bunch_end_ = -1;
  int bunch_start_ = -1;
  bool fix_self_tangency_;
  // Whether two vertices lie at one point, where the caller knew.
  std::optional<bool> coincident_;
  // The places that may share a position, where the caller knew.
  const std::vector<int>* shared_;
  // Whether the list holds only the vertices sharing a point; while it
  // does, every vertex removed is kept here.
  bool partial_ = false;
  std::vector<int> removed_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
