// Clusterer: snaps together the vertices of an edit shape that lie within a
// tolerance of each other. Clusters take the weighted mean of the positions
// they absorb (weights are the shape's vertex weights, which accumulate), and
// every vertex of a cluster finally moves onto its cluster's position. A hash
// grid of cells twice the tolerance wide finds neighbours in four cells.
// One run per call on the caller's thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/storage/index_hash_table.h"
#include "geometry/storage/index_multi_list.h"
#include "geometry/storage/scratch_memory.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;

class Clusterer {
 public:
  /// Clusters the whole shape transitively; true when a vertex moved.
  /// Coincident vertices merge without moving. A shape without vertices
  /// answers false.
  static bool execute_non_reciprocal(Edit_shape& shape, double tolerance);
  /// As above, given the shape's count vertices and their positions in the
  /// walk geometry by geometry and path by path. Where every pair of
  /// candidates was exactly coincident or a lone pair (so that afterwards
  /// no two vertices at differing positions are within tolerance), sets
  /// near_known and near to the places in that walk of the vertices that had
  /// another within three tolerances: among them every vertex that moved or
  /// shares its position afterwards. Else clears near, near_known false.
  /// Where may_have_candidates of the points answers false, sets apart and
  /// changes nothing (near_known false); one ordering of the points in x
  /// serves both.
  /// kept: where not null, takes the places of the points as the candidate
  /// look dealt them along x (ready where it did), for a later search.
  /// extent: where not null, every point is finite and this is their
  /// extent as a walk in their order finds it (std::min and std::max from
  /// the first point on).
  class Positions_in_x;
  struct Extent {
    double left, right, bottom, top;
  };
  static bool execute_non_reciprocal(Edit_shape& shape, double tolerance, const Point_2D* points,
                                     const int* vertices, int count, bool& apart, std::vector<int>& near,
                                     bool& near_known, Positions_in_x* kept = nullptr,
                                     const Extent* extent = nullptr);
  /// The nearest-neighbour-chain variant; same contract.
  static bool execute_reciprocal(Edit_shape& shape, double tolerance);

  /// Whether some two vertices of the shape may be cluster candidates: false
  /// only where no two are, so that a clustering run would merge nothing.
  /// Each vertex is compared with those before it in its cell of a grid of
  /// cells 256 tolerances wide, and in the 3 x 3 cells around where it lies
  /// within 1/256 + 1/512 of a cell's side: with cell numbers below 2^40
  /// rounding moves a vertex by less than 2^-11 cell, so a candidate pair
  /// lies in neighbouring cells, and in one cell where either of them is
  /// farther from the sides. Vertices with a coordinate that is not finite
  /// are never candidates. Answers true where it cannot tell: no positive
  /// finite cell size, cell numbers beyond 2^40 (a tolerance tiny beside the
  /// coordinates). Without coincident, exactly coincident
  /// vertices do not count: then false means that a run would move nothing
  /// (it merges such vertices without moving them).
  static bool may_have_candidates(const Edit_shape& shape, double tolerance, bool coincident = true);
  /// The same for count points in the order the shape would give them.
  static bool may_have_candidates(const Point_2D* points, int count, double tolerance, bool coincident = true);
  /// The Euclidean distance is at most tolerance (a NaN distance is not).
  static bool is_cluster_candidate(double x1, double y1, double x2, double y2, double tolerance);
  /// The grid-cell hash: the four 32-bit halves of both doubles xor 5381,
  /// sign bit cleared.
  static int hash_function_(double cell_x, double cell_y);

  /// The nearest cluster found for a query.
  struct Cluster_candidate {
    int cluster = -1;
    double distance = 1.7976931348623157e308;
  };

  class Cluster_hash_function;

  ~Clusterer();

 private:
  Clusterer(Edit_shape& shape, double tolerance);
  Clusterer(const Clusterer&) = delete;
  Clusterer& operator=(const Clusterer&) = delete;

  // Sets up the grid, one cluster per vertex and the table; false when the
  // shape has no vertex.
  bool start_(int bucket_count_divisor);
  void finish_();
  int representative_(int cluster) const { return clusters_.get_first_element(cluster); }
  int calculate_hash_(int cluster) const;
  // Table nodes of the four cells around vertex's position.
  void find_buckets_(const Point_2D& p);
  void collect_cluster_candidates_(int vertex, Dynamic_array<int, 10>& nodes);
  void find_cluster_candidate_(int vertex, Cluster_candidate& candidate);
  bool merge_vertices_(int a, int b);
  bool merge_clusters_(int a, int b);
  void apply_cluster_positions_();
  bool cluster_non_reciprocal_();
  bool cluster_reciprocal_();

  Point_2D origin_;
  double tolerance_;
  double cell_size_;
  int bucket_slots_[4] = {-1, -1, -1, -1};
  int vertex_index_ = -1;
  Edit_shape& shape_;
  Index_multi_list clusters_;
  std::shared_ptr<Cluster_hash_function> hash_function_object_;
  std::unique_ptr<Index_hash_table> table_;
};

/// The places of the n finite points of a candidate look, dealt into as
/// many buckets of x as there are, in their order within each (a bucket
/// never falls as x grows).
class Clusterer::Positions_in_x {
 public:
  bool ready = false;  // dealt
  std::size_t n = 0;
  double lo = 0, hi = 0, bottom = 0, top = 0, scale = 0;
  Scratch_vector<int> ends;     // where each bucket ends
  Unfilled_scratch<int> order;  // the places so dealt, then some slots of 0 (read ahead, masked)

  /// x from lo on.
  std::size_t bucket_of(double x) const {
    return x >= hi ? n - 1 : std::min(std::size_t((x - lo) * scale), n - 1);
  }
  /// Calls visit(place) for the place of every point whose x lies within
  /// reach of x, a finite value (and for some others): the buckets from
  /// that of x - reach to that of x + reach. Ready only.
  template <class Visit>
  void for_each_within(double x, double reach, Visit&& visit) const {
    const double from = x - reach, to = x + reach;
    if (to < lo || from > hi) return;
    const std::size_t first = from > lo ? bucket_of(from) : 0, last = to > lo ? bucket_of(to) : 0;
    for (int k = first == 0 ? 0 : ends[first - 1], end = ends[last]; k < end; ++k) visit(order[k]);
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
