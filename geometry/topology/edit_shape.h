// Edit_shape: the editable, integer-handle form of one or more multipoints,
// polylines and polygons on which the planar algorithms work. Geometries,
// paths and vertices are records of three pools named by int handles (-1:
// none); all vertices share one attribute store keyed by vertex row. The
// shape owns its pools; the store, the weight stream and the user-index
// streams are shared. One thread at a time; handles are not validated.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/attribute_stream_of_dbl.h"  // vertex reads are inline: they are the topology's inner loops
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/storage/strided_index_type_collection.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Line;
class Multi_path;
class Multi_vertex_geometry_impl;
class Point;
class Segment;
class Segment_intersector;
class Transformation_2D;

class Edit_shape {
 public:
  using Geometry_type = Geometry::Geometry_type;
  using Semantics = Vertex_description::Semantics;

  class Vertex_iterator;

  Edit_shape();
  ~Edit_shape();
  Edit_shape(const Edit_shape&) = delete;
  Edit_shape& operator=(const Edit_shape&) = delete;

  // --- whole shape --------------------------------------------------------

  /// Appends an empty geometry of the type; the store's description becomes
  /// the merge of every description given so far.
  int create_geometry(Geometry_type type, const Vertex_description* description);
  int create_geometry(Geometry_type type);
  /// Copies a polyline, polygon or multipoint in as a new geometry; another
  /// type throws std::invalid_argument (empty message) and adds nothing.
  /// Paths of fewer than two vertices are left out.
  int add_geometry(const Geometry& g);
  /// Appends the paths (or points) of g to an existing geometry.
  void append_geometry(int geometry, const Geometry& g);
  /// Adds one path of mp as a geometry of its own (closed when as_polygon).
  int add_path_from_multi_path(const Multi_path& mp, int path_index, bool as_polygon);
  /// A new geometry of the record's type holding its paths and vertices
  /// (owned by the caller); weights and user indices are not carried.
  std::shared_ptr<Geometry> get_geometry(int geometry) const;
  /// Removes the geometry with its paths; returns the geometry that followed.
  int remove_geometry(int geometry);
  /// The store's description, null before the first create_geometry.
  const Vertex_description* get_vertex_description() const { return description_; }
  /// The x, y box of every vertex (empty without vertices).
  Envelope_2D get_envelope_2D() const;
  /// Transforms the vertex store (every row).
  void apply_transformation(const Transformation_2D& t);
  int estimate_memory_size() const;
  void dbg_verify_integrity(int) const {}
  void dbg_verify_vertex_counts() const {}

  // --- navigation ---------------------------------------------------------

  int get_first_geometry() const { return first_geometry_; }
  int get_last_geometry() const { return last_geometry_; }
  int get_total_point_count() const { return total_point_count_; }
  int get_total_path_count() const { return total_path_count_; }

  int get_next_geometry(int g) const { return geometries_.get_field(g, g_next_); }
  int get_prev_geometry(int g) const { return geometries_.get_field(g, g_prev_); }
  Geometry_type get_geometry_type(int g) const { return Geometry_type(geometries_.get_field(g, g_type_)); }
  int get_geometry_index(int g) const { return geometries_.get_field(g, g_index_); }
  int get_first_path(int g) const { return geometries_.get_field(g, g_first_path_); }
  int get_last_path(int g) const { return geometries_.get_field(g, g_last_path_); }
  int get_path_count(int g) const { return geometries_.get_field(g, g_path_count_); }
  int get_point_count(int g) const { return geometries_.get_field(g, g_point_count_); }

  int get_next_path(int p) const { return paths_.get_field(p, p_next_); }
  int get_prev_path(int p) const { return paths_.get_field(p, p_prev_); }
  int get_geometry_from_path(int p) const { return paths_.get_field(p, p_geometry_); }
  int get_path_index(int p) const { return paths_.get_field(p, p_index_); }
  int get_path_size(int p) const { return paths_.get_field(p, p_size_); }
  int get_first_vertex(int p) const { return paths_.get_field(p, p_first_); }
  int get_last_vertex(int p) const { return paths_.get_field(p, p_last_); }
  bool is_closed_path(int p) const { return (paths_.get_field(p, p_flags_) & path_closed_) != 0; }
  bool is_exterior_path(int p) const { return (paths_.get_field(p, p_flags_) & path_exterior_) != 0; }
  void set_exterior_path(int p, bool exterior) { set_path_flag_(p, path_exterior_, exterior); }
  bool is_ring_area_valid(int p) const { return (paths_.get_field(p, p_flags_) & path_area_valid_) != 0; }
  void set_ring_area_valid(int p, bool valid) { set_path_flag_(p, path_area_valid_, valid); }

  int get_next_vertex(int v) const { return vertices_.get_field(v, v_next_); }
  int get_prev_vertex(int v) const { return vertices_.get_field(v, v_prev_); }
  int get_path_from_vertex(int v) const { return vertices_.get_field(v, v_path_); }
  /// The vertex row: the key of every per-vertex array.
  int get_vertex_index(int v) const { return vertices_.get_field(v, v_row_); }

  // --- vertex data --------------------------------------------------------

  /// The vertex's x, y in the store; valid until the store grows.
  const Point_2D& get_xy(int v) const { return xy_->read_point_2D(2 * get_vertex_index(v)); }
  void get_xy(int v, Point_2D& out) const { out = get_xy(v); }
  double get_y(int v) const { return get_xy(v).y; }
  void set_xy(int v, double x, double y);
  void set_xy(int v, const Point_2D& p) { set_xy(v, p.x, p.y); }
  /// The vertex with every attribute of the shape's description.
  void query_point(int v, Point& out) const;
  /// Sets every attribute of the vertex from p.
  void set_point(int v, const Point& p);
  double get_attribute_as_dbl(Semantics s, int v, int ordinate) const;
  void set_attribute(Semantics s, int v, int ordinate, double value);
  void set_attribute(Semantics s, int v, int ordinate, int value);
  /// 1 unless a weight was set.
  double get_weight(int v) const;
  /// Weights below 1 are stored as 1; without a weight stream, 1 and weights
  /// below 1 are ignored and any other weight creates the stream.
  void set_weight(int v, double w);
  /// The weight and every vertex user index that is set for from, to to.
  void transfer_all_data_to_the_vertex(int from, int to);
  /// The stored non-linear segment of v: always empty, since only straight
  /// segments exist.
  std::shared_ptr<Segment> get_segment(int v) const;
  /// The straight line from v to its next vertex; false, line untouched,
  /// when v has none.
  bool query_line_connector(int v, Line& line) const;
  bool is_equal_xy(int v, int w) const;
  bool is_equal_xy(int v, const Point_2D& p) const;

  // --- editing ------------------------------------------------------------

  /// A new last vertex of path holding p.
  int add_point(int path, const Point& p);
  /// A new last vertex of path copying v with every attribute.
  int add_vertex(int path, int v);
  /// New last vertices of path copying vertices[0, count) with every
  /// attribute, as that many add_vertex calls would make them.
  void add_vertices(int path, const int* vertices, int count);
  /// Unlinks and frees v; returns the vertex that followed it.
  int remove_vertex(int v, bool keep_previous_segment);
  /// As remove_vertex, but leaves the path's ends, size and the geometry's
  /// point count to the caller.
  int remove_vertex_internal_(int v, bool keep_previous_segment);
  /// Room for count more vertices, so that adding them grows no storage
  /// (a split that knows its crossings takes it once instead of growing
  /// every stream by half).
  void reserve_vertices(int count);
  /// Splits the segment from v at the parameters strictly inside (0, 1);
  /// returns the number of vertices inserted. v without a next vertex throws
  /// std::invalid_argument (empty message).
  int split_segment(int v, const double* t, int count);
  /// Replaces the segment from v by the result pieces of intersector input
  /// input_index (walked backwards when the segment runs against it).
  /// Known elsewhere as _SplitSegment.
  void split_segment_(int v, Segment_intersector& si, int input_index, bool forward);
  /// Removes vertices closer than tolerance along every polyline and polygon
  /// path (and with remove_degenerate_paths paths left too short): 0 nothing
  /// met, -1 only coincident vertices, 1 otherwise. An open path keeps at
  /// least one of its vertices unless it had only one to begin with.
  int filter_close_points(double tolerance, bool remove_degenerate_paths);
  /// A polygon path below 3 vertices, another below 2, or an edge not longer
  /// than tolerance, in a polyline or polygon.
  bool has_degenerate_segments(double tolerance) const;
  /// Whether two vertices of the geometry lie at one point as is_equal_xy
  /// compares them (0 and -0 alike). Coordinates that are not numbers count
  /// as one point.
  bool has_coincident_vertices(int geometry) const;
  /// The same for count points.
  static bool has_coincident_points(const Point_2D* points, int count);

  /// A new empty open path in front of before_path (-1: at the end).
  int insert_path(int geometry, int before_path);
  int remove_path(int path);
  void clear_path(int path);
  void remove_path_only_(int path);
  void move_path(int geometry, int before_path, int path);
  void set_closed_path(int path, bool closed);
  void close_all_paths(int geometry);
  int insert_closed_path_(int geometry, int ignored, int first_vertex, int preferred_first_vertex, bool& found);
  /// The 2D length along the path from from to to, around a closed path when
  /// to lies before from; std::runtime_error "invalid call" for a bad row,
  /// "cannot iterate across an open path" when to lies before from on an open one.
  double calculate_sub_length_2D(int path, int from, int to) const;
  void interpolate_attributes_for_closed_path(int path, int from, int to);
  /// Signed area of the ring (positive clockwise), cached per path until an
  /// edit of the path (a vertex added, removed or moved, closing or opening).
  double get_ring_area(int path);
  bool ring_parentage_check_internal_(int v, int w) const;
  void reverse_ring_internal_(int v);
  // Record fields, for algorithms that relink rings themselves (ring repair,
  // self-tangency splits) and then restore the bookkeeping they changed: the
  // path's ends and size, the owning path of each vertex and the counts.
  void set_next_vertex_(int v, int next) { vertices_.set_field(v, v_next_, next); }
  void set_prev_vertex_(int v, int prev) { vertices_.set_field(v, v_prev_, prev); }
  void set_path_to_vertex_(int v, int path) { vertices_.set_field(v, v_path_, path); }
  void set_first_vertex_(int path, int v) { paths_.set_field(path, p_first_, v); }
  void set_last_vertex_(int path, int v) { paths_.set_field(path, p_last_, v); }
  void set_path_size_(int path, int size) { paths_.set_field(path, p_size_, size); }
  void set_path_count_(int geometry, int count) { geometries_.set_field(geometry, g_path_count_, count); }
  void set_point_count_(int geometry, int count) { geometries_.set_field(geometry, g_point_count_, count); }
  void set_total_point_count_(int count) { total_point_count_ = count; }
  /// Whether the geometry, path and vertex records keep the invariants
  /// written beside their fields; O(vertices). Algorithms that relink
  /// records assert it in debug builds once their phase is done.
  bool check_invariants_() const;

  // --- user indices, iteration and order ----------------------------------

  int create_user_index();
  void remove_user_index(int index);
  int get_user_index(int v, int index) const {
    const Attribute_stream_of_int32& stream = *vertex_indices_[index];
    const int row = get_vertex_index(v);
    return row < stream.size() ? stream.read(row) : -1;
  }
  void set_user_index(int v, int index, int value);
  /// The index's values by vertex row (get_vertex_index), long enough for
  /// every row: for setting many at once.
  Attribute_stream_of_int32& get_user_index_rows(int index);
  int create_path_user_index();
  void remove_path_user_index(int index);
  int get_path_user_index(int p, int index) const;
  void set_path_user_index(int p, int index, int value);
  int create_geometry_user_index();
  void remove_geometry_user_index(int index);
  int get_geometry_user_index(int g, int index) const;
  void set_geometry_user_index(int g, int index, int value);

  Vertex_iterator query_vertex_iterator() const;
  Vertex_iterator query_vertex_iterator(bool multipaths_only) const;

  /// The order sort_vertices_simple_by_y_ gives: by y, then x, then path
  /// handle; shared with those who sort copies of the vertices.
  static bool precedes_by_y(const Point_2D& a, int path_a, const Point_2D& b, int path_b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return path_a < path_b;
  }
  /// Sorts handles[begin, end) by y, then x, then owning path.
  void sort_vertices_simple_by_y_(Dynamic_array<int, 10>& vertices, int begin, int end);
  void sort_vertices_simple_by_y_helper_(Dynamic_array<int, 10>& vertices, int begin, int end) const;
  /// Sorts `order`, indices into `xy` and `vertices` (each vertex's position
  /// beside its handle), so that vertices[order[i]] come as
  /// sort_vertices_simple_by_y_ would leave them from the same input order,
  /// ties included; the positions are read from `xy` instead of the records.
  void sort_positions_by_y_(Dynamic_array<int, 10>& order, const Point_2D* xy, const int* vertices);
  /// Sorts by y, then x.
  void sort_vertices_simple_by_x_(Dynamic_array<int, 10>& vertices, int begin, int end) const;
  int compare_vertices_simple_x_(int v, int w) const;
  /// The path's vertex of least y, then least x; -1 for an empty path.
  int get_min_path_vertex_y(int path) const;
  /// Every vertex of every path of the listed geometries (all when null), by
  /// y then x, by merging the monotone arcs of the rings.
  void sort_vertices_simple_by_y_heap_merge(Dynamic_array<int, 10>& out,
                                            const Dynamic_array<int, 10>* geometries) const;

  class Edit_shape_bucket_sort_helper {
   public:
    explicit Edit_shape_bucket_sort_helper(const Edit_shape* shape) : shape_(shape) {}
    double get_value(int v) const { return shape_->get_y(v); }
    void user_sort(int begin, int end, Dynamic_array<int, 10>& vertices) const {
      shape_->sort_vertices_simple_by_y_helper_(vertices, begin, end);
    }

   private:
    const Edit_shape* shape_;
  };

 private:
  friend class Vertex_iterator;

  // Geometry record. The geometries form one list from first_geometry_ to
  // last_geometry_ by g_next_ (g_prev_ of the first is -1, next(prev(g)) ==
  // g). The paths of g form one list from g_first_path_ to g_last_path_ by
  // p_next_, each naming g as its p_geometry_; there are g_path_count_ of
  // them and they hold g_point_count_ vertices. total_point_count_ is the sum
  // of g_point_count_ over the geometries.
  static constexpr int g_prev_ = 0, g_next_ = 1, g_type_ = 2, g_first_path_ = 3, g_last_path_ = 4, g_point_count_ = 5,
                       g_path_count_ = 6, g_index_ = 7;
  // Path record. p_size_ equals the vertices reachable from p_first_ by
  // v_next_, and p_last_ is the last of them; a closed path is a ring
  // (next(last) == first, prev(first) == last), an open one ends in -1 both
  // ways; an empty path has neither first nor last (-1).
  static constexpr int p_index_ = 0, p_prev_ = 1, p_next_ = 2, p_size_ = 3, p_first_ = 4, p_last_ = 5, p_flags_ = 6,
                       p_geometry_ = 7;
  // Vertex record (the x, y address is computed from the row). v_path_ is
  // the path whose list holds the vertex; next(prev(v)) == v and
  // prev(next(v)) == v along it.
  static constexpr int v_row_ = 0, v_prev_ = 1, v_next_ = 2, v_path_ = 3;
  // Path flags.
  static constexpr int path_closed_ = 1, path_exterior_ = 2, path_area_valid_ = 4;

  using Index_slots = Dynamic_array<std::shared_ptr<Attribute_stream_of_int32>, 10>;

  int new_geometry_(Geometry_type type);
  void free_geometry_(int g);
  int new_path_(int geometry);
  void free_path_(int p);
  // A vertex record bound to row; a row < 0 takes a free row of its own.
  int new_vertex_(int row);
  // A row for a new vertex: the last freed one, else a new one (growing the
  // store); its weight and user indices read as unset.
  int take_row_();
  // The store's size after growing from rows.
  static int grown_rows_(int rows) { return rows <= 15 ? 16 : rows * 3 / 2; }
  // Grows the store as count take_row_ calls would, at once.
  void ensure_rows_for_taking_(int count);
  // Appends count new vertices to the end of path, the k-th bound to the
  // row that the k-th call of row_of() returns.
  template <class Row_of>
  void append_vertices_(int path, int count, Row_of&& row_of);
  void free_vertex_(int v);
  int insert_vertex_(int path, int before, const Point* point);
  // Without a point the vertex is bound to row, which holds its values.
  int insert_vertex_(int path, int before, const Point* point, int row);
  // Appends the vertices at rows first_row ... first_row + count - 1 to the
  // end of path, as that many insert_vertex_(path, -1, nullptr, row) would.
  void append_rows_to_path_(int path, int first_row, int count);
  // Closes a run of count vertices, head to last, appended to path's end
  // (linked already), and sets the path's ends and the counts.
  void close_appended_run_(int path, int head, int last, int count);
  int add_multi_path_(const Geometry& mp);
  void append_multi_path_(int geometry, const Geometry& mp);
  int add_multi_point_(const Geometry& mp);
  void append_multi_point_(int geometry, const Geometry& mp);
  Point& get_helper_point_();
  void set_point_from_piece_(int v, const Segment& piece, int end);
  int insert_vertex_from_piece_(int path, int before, const Segment& piece, int end);
  void split_segment_forward_(int v, Segment_intersector& si, int input_index);
  void split_segment_backward_(int v, Segment_intersector& si, int input_index);
  void interpolate_attributes_for_closed_path_(Semantics s, int path, int from, int to, double total_length,
                                               int ordinate);

  // Rows of the store: make room for rows [0, n); appends source vertices
  // [begin, end) at rows from first_row on.
  void ensure_rows_(int n);
  void copy_rows_from_(const Multi_vertex_geometry_impl& source, int begin, int end, int first_row);
  // The vertex rows of a bulk addition of count vertices: first row.
  int reserve_bulk_rows_(int count);
  void refresh_store_access_();
  void set_path_flag_(int p, int flag, bool on) {
    const int f = paths_.get_field(p, p_flags_);
    paths_.set_field(p, p_flags_, on ? (f | flag) : (f & ~flag));
  }
  // An edit changed the ring of path p (-1: a vertex between paths, during a
  // relinking): its cached area is stale.
  void ring_changed_(int p) {
    if (p != -1) set_path_flag_(p, path_area_valid_, false);
  }
  double edge_length_(int v) const;
  static int create_index_(Index_slots& slots);
  void link_geometry_last_(int g);

  int total_path_count_ = 0;
  int total_point_count_ = 0;
  int first_geometry_ = -1;
  int last_geometry_ = -1;
  Strided_index_type_collection vertices_;
  // The attribute store: a multipoint whose rows hold the vertices' values.
  std::shared_ptr<Geometry> store_;
  Multi_vertex_geometry_impl* store_impl_ = nullptr;
  Attribute_stream_of_dbl* xy_ = nullptr;  // the store's position stream
  const Vertex_description* description_ = nullptr;
  bool has_attributes_ = false;
  // Rows [0, used_rows_) are bound to a vertex or free; free_rows_ lists the
  // free ones, so that rows stay unique among live vertices whatever the
  // order of single and bulk additions and removals.
  int used_rows_ = 0;
  std::vector<int> free_rows_;
  std::shared_ptr<Attribute_stream_of_dbl> weights_;
  Index_slots vertex_indices_;
  Strided_index_type_collection paths_;
  std::vector<double> ring_areas_;
  Index_slots path_indices_;
  Strided_index_type_collection geometries_;
  Index_slots geometry_indices_;
  Bucket_sort vertex_sorter_;
  std::unique_ptr<Point> helper_point_;
};

/// Walks every vertex of a shape: geometries in list order, their paths in
/// list order, each path from its first vertex along the next links.
class Edit_shape::Vertex_iterator {
 public:
  Vertex_iterator(const Edit_shape& shape, int geometry, int path, int vertex, int first_vertex, int position,
                  bool multipaths_only);
  // Known elsewhere as _Create.
  static Vertex_iterator create_(const Edit_shape& shape, int geometry, int path, int vertex, int first_vertex,
                                 int position, bool multipaths_only) {
    return Vertex_iterator(shape, geometry, path, vertex, first_vertex, position, multipaths_only);
  }
  /// A copy stands at the same place and returns its current vertex first.
  Vertex_iterator(const Vertex_iterator& other);
  Vertex_iterator& operator=(const Vertex_iterator& other);

  /// The next vertex, -1 at the end.
  int next();
  int current_geometry() const { return geometry_; }
  int CurrentPath() const { return path_; }
  // Known elsewhere as _MoveToNextHelper.
  int move_to_next_helper_();

 private:
  const Edit_shape* shape_;
  int geometry_;
  int path_;
  int vertex_;
  int first_vertex_;
  int position_;
  bool first_call_ = true;
  bool multipaths_only_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
