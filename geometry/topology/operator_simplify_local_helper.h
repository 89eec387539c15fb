// OperatorSimplifyLocalHelper: decides whether a geometry is simple (as a
// feature, planar, or by the stricter OGC rules) and records why it is not.
// Made for one call and discarded; the checks share the vertex event order
// that the clustering sweep builds, so they run in a fixed order.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/storage/index_multi_dc_list.h"
#include "geometry/storage/treap.h"
#include "geometry/topology/non_simple_result.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Spatial_reference;
class Vertex_description;
class Attribute_stream_base;
class Attribute_stream_of_int32;
class Attribute_stream_of_int_8;

/// A vertex where rings of one polygon touch, recorded by the OGC polygon test.
struct Vertex_info_pg {
  double x;
  double y;
  int ring;
  int vertex;
  int polygon;  // polygon index of the ring (-1: a polygon without holes)

  bool operator==(const Vertex_info_pg& other) const {
    return x == other.x && y == other.y && ring == other.ring && vertex == other.vertex && polygon == other.polygon;
  }
};

class OperatorSimplifyLocalHelper {
 public:
  /// Simplicity values: -1 unknown, 0 not simple, 1 weakly simple (rings out
  /// of the expected order), 2 strongly simple.
  static int is_simple_as_feature(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                                  Non_simple_result* result, Progress_tracker* tracker);
  static int is_simple_planar(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                              Non_simple_result* result, Progress_tracker* tracker);

  OperatorSimplifyLocalHelper(std::shared_ptr<const Geometry> geometry, std::shared_ptr<Spatial_reference> sr,
                              int known_simple, Progress_tracker* tracker, bool ogc);
  OperatorSimplifyLocalHelper(const OperatorSimplifyLocalHelper&) = delete;
  OperatorSimplifyLocalHelper& operator=(const OperatorSimplifyLocalHelper&) = delete;
  ~OperatorSimplifyLocalHelper();

  // Known elsewhere as _IsSimplePlanarImpl.
  int is_simple_planar_impl_();
  // Known elsewhere as _PolylineIsSimpleAsFeature.
  int polyline_is_simple_as_feature_();
  // Known elsewhere as _PolygonIsSimpleAsFeature.
  int polygon_is_simple_as_feature_() { return is_simple_planar_impl_(); }
  // Known elsewhere as _MultiPointIsSimpleAsFeature.
  int multi_point_is_simple_as_feature_();

  // Known elsewhere as _CheckStructure.
  bool check_structure_();
  // Known elsewhere as _CheckDegenerateSegments.
  bool check_degenerate_segments_(bool test_z);
  // Known elsewhere as _CheckClustering.
  bool check_clustering_();
  /// The events of the sweeps (a vertex's lower and upper end of its
  /// tolerance, or with `lower_only` its lower one alone) in m_events, their
  /// order by key, x and path in m_event_order.
  void sort_events_(bool lower_only);
  // Known elsewhere as _CheckCracking.
  bool check_cracking_();
  // Known elsewhere as _CheckCrackingBrute.
  bool check_cracking_brute_();
  // Known elsewhere as _CheckCrackingPlanesweep.
  bool check_cracking_planesweep_();
  bool check_self_intersections_polyline_planar_();
  // Known elsewhere as _CheckSelfIntersections.
  bool check_self_intersections_();
  // Known elsewhere as _CheckValidRingOrientation.
  int check_valid_ring_orientation_();
  /// Whether every two vertices of the polygon, and every two of its
  /// segments away from the vertex they share, lie more than `reach` apart
  /// (a reach far beyond the tolerance): then the clustering and cracking
  /// tests find nothing and no two vertices share a position.
  bool clearly_apart_(double reach) const;

  // --- OGC rules ---
  /// The planar test with the OGC rules on: polyline paths meet only at the
  /// ends of open paths (or a path touches itself at one of its ends), a
  /// badly ordered hole makes a polygon not simple, no ring passes twice
  /// through a point, and the touching rings of a polygon form no cycle (which
  /// would split its interior). Neither reads nor writes the cached
  /// simplicity; force only reaches the segment case.
  static int is_simple_OGC(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                           Non_simple_result* result, Progress_tracker* tracker);
  /// Requires: a successful check_clustering_ on this helper.
  bool check_self_intersections_polygons_OGC_();
  /// Repairs `geometry` to the OGC rules: a multipoint, polyline or polygon
  /// is made planar by the odd-even rule, rings touching themselves split.
  /// Empty geometries, points and envelopes that are not degenerate come
  /// back as the same reference; a degenerate envelope gives a new empty
  /// envelope, a segment a one-path polyline. The cached simplicity is not
  /// read. Throws Geometry_exception internal_error for another type.
  static std::shared_ptr<Geometry> simplify_OGC(const std::shared_ptr<Geometry>& geometry,
                                                const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                Progress_tracker* tracker);

  const Non_simple_result& get_non_simple_result() const { return m_non_simple_result; }

  // --- simplify as feature ---
  /// Makes `geometry` acceptable as a stored feature: exact duplicate points
  /// leave a multipoint; vertices within the conservative tolerance of the
  /// vertex kept before them leave a polyline path, seen from both of its
  /// ends, and paths left with fewer than two points go (crossings stay); a
  /// polygon is cracked, clustered and repaired by Simplificator. Empty
  /// geometries, points, envelopes that are not degenerate and geometries
  /// cached as strongly simple (unless `force`) come back as the same
  /// reference; a degenerate envelope gives a new empty envelope, a segment a
  /// one-path polyline. Every other result is a new geometry, cached as
  /// strongly simple at the conservative tolerance; the input is not
  /// changed. `sr` may be empty, `tracker` null. Throws Geometry_exception
  /// internal_error for another geometry type, and passes on what the
  /// repair or the progress callback throws.
  static std::shared_ptr<Geometry> SimplifyAsFeature(const std::shared_ptr<Geometry>& geometry,
                                                     const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                     Progress_tracker* tracker);
  // Known elsewhere as _MultiPointSimplifyAsFeature.
  std::shared_ptr<Geometry> multi_point_simplify_as_feature_();
  // Known elsewhere as _PolylineSimplifyAsFeature.
  std::shared_ptr<Geometry> polyline_simplify_as_feature_();
  // Known elsewhere as _PolygonSimplifyAsFeature.
  std::shared_ptr<Geometry> polygon_simplify_as_feature_() { return simplify_planar_(); }
  /// Cracks and clusters (unless the geometry is known weakly simple) and,
  /// for a polygon, runs Simplificator.
  /// Known elsewhere as _SimplifyPlanar.
  std::shared_ptr<Geometry> simplify_planar_();
  /// As compare_vertices_multi_point_, equal points ordered by index.
  /// Known elsewhere as _CompareVerticesMultiPoint2.
  int compare_vertices_multi_point2_(int a, int b) const;

  struct Edge {
    Line segment;
    int vertex = -1;
    int path = -1;
    bool reversed = false;
  };

  class ClusterTestComparator : public Treap::Comparator {
   public:
    explicit ClusterTestComparator(OperatorSimplifyLocalHelper* helper) : helper_(helper) {}
    int compare(const Treap& treap, int vertex, int node) override;

   private:
    OperatorSimplifyLocalHelper* helper_;
  };

  class Ring_orientation_test_comparator : public Treap::Comparator {
   public:
    explicit Ring_orientation_test_comparator(OperatorSimplifyLocalHelper* helper) : helper_(helper) {}
    int compare(const Treap& treap, int slot, int node) override;

   private:
    OperatorSimplifyLocalHelper* helper_;
  };

  /// Orders edges around their common vertex counter-clockwise from the
  /// positive x axis.
  /// Known elsewhere as _EdgeAngleCompare.
  static int edge_angle_compare_(const Edge& a, const Edge& b);

 private:
  struct Index_sorter;

  // The planar test, or with ogc the OGC test, of any geometry type.
  static int planar_test_(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                          Non_simple_result* result, Progress_tracker* tracker, bool ogc);

  // Known elsewhere as _ProcessBunchForSelfIntersectionTest.
  bool process_bunch_for_self_intersection_test_(const Dynamic_array<int, 10>& bunch);
  bool process_bunch_for_ring_orientation_test_(const Dynamic_array<int, 10>& bunch);
  // Known elsewhere as _TestToleranceDistance.
  bool test_tolerance_distance_(int a, int b) const;
  int compare_vertices_(int i, int j, bool by_path) const;
  double event_key_(int event) const;
  // Known elsewhere as _CompareVerticesMultiPoint.
  int compare_vertices_multi_point_(int a, int b) const;
  // Known elsewhere as _CreateEdge.
  std::shared_ptr<Edge> create_edge_(const Segment& segment, int vertex, int path, bool reversed);
  // Known elsewhere as _RecycleEdge.
  void recycle_edge_(std::shared_ptr<Edge> edge);
  void set_result_(int reason, int index1, int index2);
  double x_(int v) const;
  double y_(int v) const;
  const Multi_path_impl& multi_path_() const;

  const Vertex_description* m_description;
  std::shared_ptr<const Geometry> m_geometry;
  std::shared_ptr<Spatial_reference> m_spatial_reference;
  double m_tolerance;
  // Read by the simplify algorithms, which share this helper.
  [[maybe_unused]] double m_conservative_tolerance;
  [[maybe_unused]] int m_known_simple;
  int m_attribute_count;
  std::vector<std::shared_ptr<Edge>> m_edges;
  Dynamic_array<int, 10> m_free_edge_slots;
  std::vector<std::shared_ptr<Edge>> m_edge_pool;
  Dynamic_array<int, 10> m_new_nodes;
  std::shared_ptr<Multi_path_impl::Segment_iterator_impl> m_segment_iterator;
  Index_multi_dc_list m_list_pool;
  Progress_tracker m_progress;
  Treap m_treap;
  std::shared_ptr<Attribute_stream_of_int32> m_vertex_upper_node1, m_vertex_upper_node2;
  std::shared_ptr<Attribute_stream_of_int_8> m_ring_flags;
  std::shared_ptr<Attribute_stream_of_int32> m_ring_parent;
  int m_rings_left = 0;
  double m_sweep_y = 0.0;
  std::shared_ptr<Attribute_stream_base> m_xy;
  Dynamic_array<int, 10> m_events;
  Dynamic_array<int, 10> m_event_order;
  Dynamic_array<int, 10> m_vertex_path;
  bool m_ogc;
  bool m_planar;
  Non_simple_result m_non_simple_result;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
