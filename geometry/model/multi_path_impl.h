// Multi_path_impl: the storage behind every polyline and polygon: the
// multi-vertex storage plus paths (a path-start stream with one final entry
// equal to the point count, a per-path flags stream), a pending path start,
// and the cached length, ring areas and OGC exterior-ring flags. A flag fixed
// at construction tells polygon from polyline. Const queries may run on
// several threads (caches are installed under st_cri_sec, exterior-ring bits
// rewritten under st_OGC_cri_sec, always taken first); edits are exclusive.
// Negative path indices name the last path (or a new path when inserting),
// negative vertex positions the end of a path.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/storage/attribute_stream_of_int32.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_int_8;
struct Cache_mutex;
class Envelope;
class Point;
class Segment;
class Segment_buffer;
class Transformation_2D;
class Transformation_3D;

class Multi_path_impl : public Multi_vertex_geometry_impl {
 public:
  class Segment_iterator_impl;

  /// Bits of a path's flags byte.
  enum Path_flags : int { path_closed = 1, path_non_linear = 2, path_exterior = 4 };

  /// Guards the exterior-ring bit of every geometry's path flags.
  /// A std::mutex (geometry/model/cache_mutexes.h).
  static Cache_mutex st_OGC_cri_sec;

  explicit Multi_path_impl(bool polygon);
  Multi_path_impl(bool polygon, const Vertex_description* d);
  ~Multi_path_impl() override;

  Geometry_type get_geometry_type() const override {
    return polygon_ ? Geometry_type::polygon : Geometry_type::polyline;
  }
  int get_dimension() const override { return polygon_ ? 2 : 1; }
  /// Drops all paths and segment data; the vertex data is emptied.
  void set_empty() override;
  void apply_transformation(const Transformation_2D& t) override { apply_transformation(t, -1); }
  /// Adds z when missing.
  void apply_transformation(const Transformation_3D& t) override;
  std::unique_ptr<Geometry> create_instance() const override;
  double calculate_area_2D() const override;
  double calculate_length_2D() const override;
  /// Polygon: the polyline of its rings; polyline: the multipoint of the end
  /// points that occur an odd number of times among its open paths.
  std::unique_ptr<Geometry> get_boundary() const override;
  /// Only handles clone and swap: Geometry_exception reason 0.
  std::unique_ptr<Geometry> clone() const override;
  void swap(Geometry& other) override;
  int estimate_memory_size() const override;

  bool build_rasterized_geometry_accelerator_(double tolerance, Geometry_acceleration_degree degree) override;
  bool build_quad_tree_accelerator_(Geometry_acceleration_degree degree) override;
  int get_hash_code_impl_() const override;
  bool equals_impl_(const Multi_vertex_geometry_impl& other) const override;
  bool equals_impl_tol_(const Multi_vertex_geometry_impl& other, double tolerance) const override;
  void notify_modified_all_impl_() override;
  void verify_streams_after_size_change_extra_impl_() override;
  void copy_to_impl_(Multi_vertex_geometry_impl& target) const override;
  void clear_dirty_intervals_flag_(bool exact) const override;

  bool is_polygon() const { return polygon_; }

  // --- paths -------------------------------------------------------------------
  // Inline: vertex loops ask for path bounds per vertex.
  int get_path_count() const { return paths_ ? paths_->size() - 1 : 0; }
  /// Unchecked path index.
  int get_path_start(int path) const { return paths_->read(path); }
  int get_path_end(int path) const { return get_path_start(path + 1); }
  int get_path_size(int path) const { return get_path_end(path) - get_path_start(path); }
  /// n − 1 segments for an open path of n vertices, n for a closed one, 0 for an empty one.
  int get_segment_count(int path) const;
  /// All segments of all paths.
  int get_segment_count() const;
  const std::shared_ptr<Attribute_stream_of_int32>& get_path_starts_stream_() const { return paths_; }
  const std::shared_ptr<Attribute_stream_of_int_8>& get_path_flags_stream_() const { return path_flags_; }
  /// Install the path tables a format reader built: path starts (path count
  /// + 1 entries, the first 0, the last the vertex count) and path flags of
  /// the same size. Nothing is checked or recomputed here: the reader calls
  /// notify_modified(dirty_everything) afterwards, which makes the vertex
  /// count follow the last path start.
  void set_path_stream_ref(std::shared_ptr<Attribute_stream_of_int32> path_starts) { paths_ = std::move(path_starts); }
  void set_path_flags_stream_ref(std::shared_ptr<Attribute_stream_of_int_8> path_flags) {
    path_flags_ = std::move(path_flags);
  }
  int get_parameter_count_() const { return parameter_count_; }

  // --- building ------------------------------------------------------------------
  /// Remember a new path start; nothing is added to the vertex data yet.
  void start_path(double x, double y);
  void start_path(const Point_2D& p) { start_path(p.x, p.y); }
  /// The geometry gains z when it lacked it.
  void start_path(const Point_3D& p);
  /// The point's description is merged in. An empty point throws std::invalid_argument.
  void start_path(const Point& p);
  /// One straight segment from the current end (a new path after a start).
  void line_to(double x, double y);
  void line_to(const Point_2D& p) { line_to(p.x, p.y); }
  void line_to(const Point_3D& p);
  void line_to(const Point& p);
  /// Closes the last path; without vertices Geometry_exception reason 3.
  void close_path_with_line();
  /// Closes every path of a polyline.
  void close_all_paths();
  /// Unreversed: clockwise from (xmin, ymin) through (xmin, ymax).
  void add_envelope(const Envelope_2D& e, bool reverse);
  /// With attributes; reversed starts at (xmax, ymin).
  void add_envelope(const Envelope& e, bool reverse);
  /// Lines only (Geometry_exception reason 0 otherwise).
  void add_segment(const Segment& segment, bool start_new_path);
  /// Reserves vertex capacity; creates the path streams for a count ≥ 1.
  void reserve(int count);

  // --- per-path and per-vertex queries (unchecked) --------------------------------
  bool is_closed_path(int path) const;
  bool has_non_linear_segments(int path) const;
  /// Closed, or first and last vertices exactly equal in x and y.
  bool is_closed_path_in_xy_plane(int path) const;
  int get_segment_flags(int vertex) const;
  /// The path holding a vertex; Geometry_exception reason 1 when none does.
  int get_path_index_from_point_index(int vertex) const { return get_path_index_from_point_index(vertex, -1); }
  /// hint -1: the remembered hint.
  int get_path_index_from_point_index(int vertex, int hint) const;

  void set_segment_data(std::shared_ptr<Attribute_stream_of_int32> parameter_index,
                        std::shared_ptr<Attribute_stream_of_dbl> parameters,
                        std::shared_ptr<Attribute_stream_of_int_8> segment_flags, int parameter_count);
  void init_segment_data_(int count);

  // --- segment iteration ------------------------------------------------------------
  /// A new iterator before the first path.
  std::shared_ptr<Segment_iterator_impl> query_segment_iterator() const;
  /// Before the segment that starts at the vertex; std::out_of_range outside the geometry.
  std::shared_ptr<Segment_iterator_impl> query_segment_iterator_at_vertex(int vertex) const;
  /// The segment that starts at a vertex, with the default 2D description
  /// when xy_only. std::out_of_range at the last vertex of an open path.
  void get_segment(int start_vertex, Segment_buffer& buffer, bool xy_only) const;

  // --- measures ----------------------------------------------------------------------
  /// Compensated sum of one path's segment lengths; 0 for an empty path.
  double calculate_path_length_2D(int path) const;
  /// Along the geometry from one vertex to a later one; std::runtime_error
  /// "invalid call" for positions outside the geometry or out of order.
  double calculate_sub_length_2D(int from_path, int from_vertex, int to_path, int to_vertex) const;
  /// Along one path, wrapping around a closed path when to_vertex < from_vertex.
  double calculate_sub_length_2D(int path, int from_vertex, int to_vertex) const;
  /// Signed ring area (positive clockwise with y up); 0 for a polyline.
  double calculate_ring_area_2D(int path) const;
  bool is_exterior_ring(int path) const;
  int get_OGC_polygon_count() const;
  void update_ring_areas_2D() const;
  void update_ring_areas_2D_protected_() const;
  void update_OGC_flags_unsafe_() const;
  void update_OGC_flags_protected_() const;
  /// The vertex with the greatest y (then x), -1 for an empty path.
  int get_highest_point_index(int path) const;
  /// The point at a distance from the start of a path; returns the start
  /// vertex of its segment, or -1. std::invalid_argument
  /// "query_point_along_path" for a path outside the paths.
  int query_point_along_path(int path, double distance, Point& out) const;
  void query_path_envelope(int path, Envelope_2D& out) const;
  Envelope_2D calculate_envelope_2D(bool exact) const { return update_xy_impl_(exact); }

  // --- attribute interpolation (linear in the planar distance) -------------------------
  void interpolate_attributes(int from_path, int from_vertex, int to_path, int to_vertex);
  void interpolate_attributes(Semantics semantics, int from_path, int from_vertex, int to_path, int to_vertex);
  void interpolate_attributes(int path, int from_vertex, int to_vertex);
  void interpolate_attributes(Semantics semantics, int path, int from_vertex, int to_vertex);

  /// Writes a readable dump (kind, area, length, counts, envelope and
  /// attribute ranges, then each path with its vertices). A null name throws
  /// std::invalid_argument, a file that cannot be written Geometry_exception
  /// reason 12.
  void save_to_text_file_dbg(const char* file_name) const;
  /// Replaces the paths by those of such a dump (x y per line after each
  /// "path" line). Failures as for save_to_text_file_dbg.
  void load_from_text_file_dbg(const char* file_name);

  /// One path's vertices, or all for a negative path; the identity changes nothing.
  void apply_transformation(const Transformation_2D& t, int path);

  // --- path editing -------------------------------------------------------------------
  void add(const Multi_path_impl& source, bool reverse);
  void add_path(const Multi_path_impl& source, int source_path, bool forward);
  void add_path(const Point_2D* points, int count, bool forward);
  void insert_path(int before_path, const Multi_path_impl& source, int source_path, bool forward);
  void insert_path(int before_path, const Point_2D* points, int start, int count, bool forward);
  void insert_points(int path, int position, const Multi_path_impl& source, int source_path, int source_start,
                     int count, bool forward);
  void insert_points(int path, int position, const Point_2D* points, int start, int count, bool forward);
  void insert_point(int path, int position, const Point_2D& p);
  void insert_point(int path, int position, const Point& p);
  void remove_point(int path, int position);
  void remove_path(int path);
  void reverse_path(int path);
  void reverse_all_paths();
  void add_segments_from_path(const Multi_path_impl& source, int source_path, int first_segment, int segment_count,
                              bool start_new_path);
  void open_path(int path);
  void open_path_and_duplicate_start_vertex(int path);
  void open_all_paths_and_duplicate_start_vertex();

 private:
  friend class Segment_iterator_impl;

  // The path starts and, for a polyline, the path flags of both equal.
  bool equal_paths_(const Multi_path_impl& other) const;

  const Attribute_stream_of_dbl* positions_() const;
  void prepare_start_point_();
  // Turns a pending start into a path and grows the vertex data by n (+1).
  void prepare_segment_(int n);
  void append_path_entry_();
  // Makes the path streams [0] / [0] when missing.
  void ensure_path_streams_();
  // Flags of a new path copied from a source path: no exterior bit, closed in a polygon.
  signed char new_path_flags_(int source_flags) const;
  double segment_length_(int start_vertex, int end_vertex) const;
  // Every ring's signed area, handed to store(path, area), and their sum;
  // never NaN for finite coordinates.
  template <class Store>
  double measure_ring_areas_(Store store) const;
  void mark_closedness_changed_();
  bool has_non_linear_segments_any_() const;
  void interpolate_run_(int attribute, int component, int s, int e, double length);
  void interpolate_ring_run_(int attribute, int component, int path, int s, int e, double length);
  void check_no_closed_paths_between_(int from_path, int to_path) const;
  int resolve_attribute_for_interpolation_(Semantics semantics) const;
  // The accelerators holder, created when missing.
  Geometry_accelerators& accelerators_holder_();

  // Set once by the constructor.
  bool polygon_;
  // Scratch points reused by the builders (exclusive access).
  std::unique_ptr<Point> path_start_point_;
  std::unique_ptr<Point> scratch_point_;
  // Valid while dirty_length_2D / dirty_ring_areas_2D are clear; written under st_cri_sec.
  mutable double cached_length_2D_ = 0.0;
  mutable double cached_area_2D_ = 0.0;
  mutable std::atomic<int> path_index_hint_{0};
  mutable std::shared_ptr<Attribute_stream_of_dbl> ring_areas_;
  bool start_pending_ = false;
  std::shared_ptr<Attribute_stream_of_int32> paths_;
  // Bit 4 is rewritten by const OGC updates under st_OGC_cri_sec.
  mutable std::shared_ptr<Attribute_stream_of_int_8> path_flags_;
  std::shared_ptr<Attribute_stream_of_int_8> segment_flags_;
  std::shared_ptr<Attribute_stream_of_int32> segment_param_index_;
  std::shared_ptr<Attribute_stream_of_dbl> segment_params_;
  int parameter_count_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
