// Multi_vertex_geometry_impl: the storage shared by multipoints, polylines and
// polygons: one attribute stream per vertex attribute, a point count and
// capacity, a cached envelope, a recorded simplicity state, dirty flags and a
// change counter, and optional accelerators. Handles own one such object.
// Const operations may run on several threads at once: cached values are
// computed outside any lock, the dirty-flags word changes only by
// compare-and-swap and cached values are installed under st_cri_sec. Every
// modification needs exclusive access.
#pragma once

#include <atomic>
#include <cstring>
#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/geometry_acceleration_degree.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_base;
class Geometry_accelerators;
class Point;
struct Recursive_cache_mutex;

class Multi_vertex_geometry_impl : public Geometry {
 public:
  using Semantics = Vertex_description::Semantics;

  /// Bits of the dirty-flags word.
  enum Dirty_flags : int {
    dirty_is_simple = 0x1,
    is_weak_simple = 0x2,
    is_strong_simple = 0x4,
    dirty_OGC_flags = 0x8,
    // Recorded: a vertex has an x or y that is not finite; valid while
    // dirty_finite_xy is clear.
    non_finite_xy_found = 0x10,
    dirty_verified_streams = 0x20,
    dirty_exact_intervals = 0x40,
    dirty_intervals = 0x80,
    dirty_finite_xy = 0x100,
    dirty_length_2D = 0x200,
    dirty_ring_areas_2D = 0x400,
    // Notification masks.
    dirty_coordinates = 0x7C9,
    dirty_reversed_path = 0x4C9,
    dirty_all = 0xFFFF,
    dirty_everything = 0xFFFFFF,
  };

  /// Guards the cached envelope, the multipath's length and ring areas and
  /// the read-and-clear of their dirty bits. Process-wide, recursive.
  /// A std::recursive_mutex (geometry/model/cache_mutexes.h).
  static Recursive_cache_mutex st_cri_sec;

  ~Multi_vertex_geometry_impl() override;

  // Geometry interface provided by the storage.
  const Vertex_description* get_description() const override { return description_; }
  void assign_vertex_description(const Vertex_description* d) override;
  void merge_vertex_description(const Vertex_description* d) override;
  bool has_attribute(Semantics semantics) const override { return description_->has_attribute(semantics); }
  void add_attribute(Semantics semantics) override;
  void drop_attribute(Semantics semantics) override;
  void drop_all_attributes() override;
  /// Empty for an empty geometry, else from the exact cached envelope.
  Envelope_1D query_interval(Semantics semantics, int ordinate) const override;
  void query_envelope(Envelope& out) const override;
  /// Inline, the fresh cached box copied out: every relational test starts
  /// by it.
  void query_envelope(Envelope_2D& out) const final {
    if (has_dirty_flag_protected_(dirty_exact_intervals | dirty_intervals)) return query_fresh_envelope_(out);
    cached_envelope_->query_envelope(out);
  }
  /// Inline as the above, and with the recorded finiteness (one read of the
  /// flags word for both): false when a vertex is not finite, the
  /// multipoints' too (their handles do not ask).
  bool query_finite_envelope(Envelope_2D& out) const final {
    const int flags = flags_.load(std::memory_order_acquire);
    if ((flags & (dirty_exact_intervals | dirty_intervals | dirty_finite_xy)) != 0) {
      query_fresh_envelope_(out);
      return !has_non_finite_xy();
    }
    cached_envelope_->query_envelope(out);
    return (flags & non_finite_xy_found) == 0;
  }
  void query_envelope(Envelope_3D& out) const override;
  void query_loose_envelope(Envelope_2D& out) const override;
  void query_loose_envelope(Envelope_3D& out) const override;
  bool is_empty() const override { return point_count_ == 0; }
  /// Transforms every vertex in x, y, z; adds z when missing.
  void apply_transformation(const Transformation_3D& t) override;
  using Geometry::apply_transformation;
  /// Requires: `target` has the same type code, else std::invalid_argument.
  void copy_to(Geometry& target) const override;
  /// False unless `other` is multi-vertex with the same description, point
  /// count and attribute values; then the subclass decides.
  bool equals(const Geometry& other) const override;
  bool equals(const Geometry& other, double tolerance) const override;
  int estimate_memory_size() const override;
  int get_state_flag() const override;
  int get_hash_code() const override;
  Geometry* get_impl_() override { return this; }
  const Geometry* get_impl_() const override { return this; }

  // Slots added by the storage, overridden by the concrete implementations.
  virtual bool build_rasterized_geometry_accelerator_(double tolerance, Geometry_acceleration_degree degree) = 0;
  virtual bool build_quad_tree_accelerator_(Geometry_acceleration_degree degree) = 0;
  virtual int get_hash_code_impl_() const = 0;
  virtual bool equals_impl_(const Multi_vertex_geometry_impl& other) const = 0;
  virtual bool equals_impl_tol_(const Multi_vertex_geometry_impl& other, double tolerance) const = 0;
  virtual void notify_modified_all_impl_() {}
  virtual void verify_streams_after_size_change_extra_impl_() {}
  /// The x,y extent of every vertex, computed afresh; records whether a
  /// vertex is not finite (has_non_finite_xy) in the same pass.
  virtual Envelope_2D update_xy_impl_(bool exact) const;
  virtual void copy_to_impl_(Multi_vertex_geometry_impl& target) const = 0;
  virtual void clear_dirty_intervals_flag_(bool exact) const;

  int get_point_count() const { return point_count_; }

  // Vertex access; i is a vertex index, ordinate a component of the attribute.
  /// Unchecked (the handles check). Inline: vertex loops call it per vertex.
  /// Copied as bytes (the point is trivially copyable): a copy of the stored
  /// point went through the stack on its way to the return registers.
  Point_2D get_xy(int i) const {
    Point_2D p;
    std::memcpy(static_cast<void*>(&p), xy_stream_().get_element_address(2 * i), sizeof p);
    return p;
  }
  /// i outside [0, point count) throws std::out_of_range; z defaults to 0.
  Point_3D get_xyz(int i) const;
  /// Range-checked (std::out_of_range); an absent attribute gives its default.
  double get_attribute_as_dbl(Semantics semantics, int i, int ordinate) const;
  int get_attribute_as_int(Semantics semantics, int i, int ordinate) const;
  void set_xy(int i, const Point_2D& p);
  void set_xy(int i, double x, double y) { set_xy(i, Point_2D(x, y)); }
  /// Adds z when missing.
  void set_xyz(int i, const Point_3D& p);
  /// Adds the attribute when missing.
  void set_attribute(Semantics semantics, int i, int ordinate, double value);
  void set_attribute(Semantics semantics, int i, int ordinate, int value);
  /// `out` takes this description and every value of vertex i.
  void get_point_by_val(int i, Point& out) const;
  /// Writes every attribute of `p` (merging its description first); those p
  /// lacks keep their values. An empty p throws std::invalid_argument.
  void set_point_by_val(int i, const Point& p);
  /// `out` takes this description and (1 − t)·value(i) + t·value(j) for every
  /// component, whatever the interpolation kind.
  void interpolate_two_vertices_(int i, int j, double t, Point& out) const;
  /// Copies vertices [begin, min(begin + dst_size, end)) (end < 0: the point
  /// count) and returns the index after the last one copied.
  int query_coordinates(Point_2D* dst, int dst_size, int begin, int end) const;
  int query_coordinates(Point_3D* dst, int dst_size, int begin, int end) const;

  // Streams.
  /// Empty geometry: Geometry_exception reason 3; absent attribute:
  /// std::logic_error "AttributeStream : Geometry does not have the attribute".
  std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics semantics) const;
  bool attribute_stream_is_allocated_(Semantics semantics) const;
  /// The x, y stream itself, without a copy of its shared pointer; null
  /// without a vertex. For loops that read or overwrite vertices in place.
  Attribute_stream_of_dbl* get_xy_stream_() const {
    return has_streams_() && point_count_ > 0 ? &xy_stream_() : nullptr;
  }
  /// Installs a shared stream for the attribute (adding it when missing); its
  /// size is the caller's responsibility.
  void set_attribute_stream_ref(Semantics semantics, const std::shared_ptr<Attribute_stream_base>& stream);
  void throw_if_empty() const;

  // Size.
  void resize_impl_(int n);
  void reserve_impl_(int n) { reserve_impl_(n, false); }
  void reserve_rounded_(int n) { reserve_impl_(n, true); }
  void set_empty_impl_();

  // Notification and cached state.
  void notify_modified(int mask);
  void touch_();
  /// Sets or clears the bits by compare-and-swap; returns the old word.
  int set_dirty_flag_protected_(int mask, bool set) const;
  bool has_dirty_flag_protected_(int mask) const { return (flags_.load(std::memory_order_acquire) & mask) != 0; }
  /// -1 unknown (also after a recorded 0 or when recorded for a smaller
  /// tolerance), 1 simple, 2 strongly simple; out_tolerance is the recorded
  /// tolerance (0 with -1).
  int get_is_simple(double tolerance, double& out_tolerance) const;
  /// kind -1..2 (else Geometry_exception reason 0).
  void set_is_simple(int kind, double tolerance, bool OGC_known) const;
  /// Whether a vertex has an x or y that is NaN or infinite: a scan after
  /// each change of the coordinates (the one that computes the envelope, if
  /// that comes first), then the answer recorded in the flags word. Any
  /// thread may ask: the recording is one atomic update.
  bool has_non_finite_xy() const {
    const int flags = flags_.load(std::memory_order_acquire);
    if ((flags & dirty_finite_xy) != 0) return scan_finite_xy_();
    return (flags & non_finite_xy_found) != 0;
  }
  std::shared_ptr<Geometry_accelerators> get_accelerators_() const { return accelerators_; }
  void clear_accelerators_() { accelerators_.reset(); }
  /// Keeps an envelope stored in imported data; its description must be this
  /// geometry's, else std::invalid_argument.
  void SetEnvelopeForImport(const Envelope& e);
  /// The copy without the type check; `target` is of the same kind.
  void copy_to_unsafe(Multi_vertex_geometry_impl& target) const;

 protected:
  Multi_vertex_geometry_impl();
  explicit Multi_vertex_geometry_impl(const Vertex_description* d);
  Multi_vertex_geometry_impl(const Multi_vertex_geometry_impl&) = delete;
  Multi_vertex_geometry_impl& operator=(const Multi_vertex_geometry_impl&) = delete;

  /// Values per vertex of the attribute.
  static int components_(Semantics s) { return Vertex_description::get_component_count(s); }
  /// The x,y stream; requires the streams to exist.
  Attribute_stream_of_dbl& xy_stream_() const { return static_cast<Attribute_stream_of_dbl&>(*streams_[0]); }
  Attribute_stream_base& stream_(int attribute_position) const {
    return *streams_[attribute_position];
  }
  bool has_streams_() const { return !streams_.empty(); }
  int capacity_() const { return capacity_value_; }
  void set_point_count_(int n) { point_count_ = n; }
  void set_capacity_(int n) { capacity_value_ = n; }
  void check_vertex_(int i) const;
  void update_all_dirty_intervals_(bool exact) const;
  // Scans the vertices for a non-finite x or y (with the box: update_xy_impl_)
  // and answers what it recorded.
  bool scan_finite_xy_() const;
  // Records the answer (non_finite_xy_found) and clears dirty_finite_xy, in
  // one update.
  void record_finite_xy_(bool non_finite) const;
  std::shared_ptr<Geometry_accelerators>& accelerators_ref_() { return accelerators_; }

 private:
  // Both forms of equals: exact when tolerance is null.
  bool equals_(const Geometry& other, const double* tolerance) const;
  void query_envelope_3D_(Envelope_3D& out, bool exact) const;
  // query_envelope after updating the cache, out of line so that the inline
  // part keeps no registers.
  void query_fresh_envelope_(Envelope_2D& out) const;
  void reserve_impl_(int n, bool rounded);
  void verify_all_streams_after_size_change_impl_();
  void assign_vertex_description_impl_(const Vertex_description* d);
  int flags_word_() const { return flags_.load(std::memory_order_acquire); }

  // Simplicity record: tolerance and bits published together, versioned by
  // simple_sequence_ (odd while a writer is between its two increments).
  mutable std::atomic<double> simple_tolerance_{0.0};
  const Vertex_description* description_ = nullptr;  // one counted reference
  // One slot per attribute; x,y and one more are held inline, so most
  // geometries need no allocation for the list itself.
  using Stream_list_ = Dynamic_array<std::shared_ptr<Attribute_stream_base>, 2>;
  Stream_list_ streams_;
  std::shared_ptr<Geometry_accelerators> accelerators_;
  // Replaced only under st_cri_sec while its dirty bits are set.
  mutable std::unique_ptr<Envelope> cached_envelope_;
  int point_count_ = 0;
  int capacity_value_ = -1;  // -1: unknown, checked at the next growth
  mutable std::atomic<int> flags_{0xFFDF};
  mutable std::atomic<int> state_{0};
  mutable std::atomic<int> simple_sequence_{0};
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
