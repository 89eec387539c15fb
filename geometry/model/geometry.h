// Geometry: the abstract root of every geometry value class (point, envelope,
// line, multipoint, polyline, polygon) and of their implementation objects,
// the geometry type codes and the factory Geometry::create. Geometries are
// shared read-only between threads; every modification needs exclusive access.
#pragma once

#include <memory>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/vertex_description.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
struct Envelope_2D;
struct Envelope_3D;
class Transformation_2D;
class Transformation_3D;

class Geometry {
 public:
  /// Type codes. The low byte numbers the kind; the bits above classify it:
  /// 0x200 point-like (dimension 0), 0x400 dimension at least 1, 0x800 area,
  /// 0x1000 segment, 0x2000 multi-vertex, 0x4000 multipath. 0x1403 and 0x1404
  /// are reserved for curve segments, which do not exist.
  enum Geometry_type : int {
    point = 0x201,
    line = 0x1402,
    envelope = 0xC05,
    multi_point = 0x2206,
    polyline = 0x6407,
    polygon = 0x6C08,
  };
  /// The classes a type code's bits name: point-like (point, multipoint),
  /// segments (line), multi-vertex geometries (multipoint, polyline, polygon),
  /// multipaths (polyline, polygon).
  static constexpr bool is_point_like(int type) { return (type & 0x200) != 0; }
  static constexpr bool is_segment(int type) { return (type & 0x1000) != 0; }
  static constexpr bool is_multi_vertex(int type) { return (type & 0x2000) != 0; }
  static constexpr bool is_multi_path(int type) { return (type & 0x4000) != 0; }

  virtual ~Geometry();

  virtual Geometry_type get_geometry_type() const = 0;
  /// 0 for point and multipoint, 1 for line and polyline, 2 for envelope and polygon.
  virtual int get_dimension() const = 0;
  /// The exact x, y extent, and whether the operators may compute with the
  /// coordinates: false when a vertex of a line or area (a polyline's, a
  /// polygon's, an end of a segment) has an x or y that is NaN or infinite.
  /// A point or an envelope with a NaN coordinate is empty, and so is such a
  /// point of a multipoint: they answer true. One call, for the tests that
  /// start every relation (its slot beside those they read first).
  virtual bool query_finite_envelope(Envelope_2D& envelope) const;
  /// The interned description; no reference is added.
  virtual const Vertex_description* get_description() const = 0;
  /// Replaces the description: attributes it lacks are dropped, new ones take
  /// their default values.
  virtual void assign_vertex_description(const Vertex_description* description) = 0;
  /// Adds the attributes of description that the geometry lacks.
  virtual void merge_vertex_description(const Vertex_description* description) = 0;
  virtual bool has_attribute(Vertex_description::Semantics semantics) const = 0;
  /// No-op when present.
  virtual void add_attribute(Vertex_description::Semantics semantics) = 0;
  /// No-op when absent.
  virtual void drop_attribute(Vertex_description::Semantics semantics) = 0;
  /// Keeps only the position.
  virtual void drop_all_attributes() = 0;
  /// Interval of one component of an attribute over all vertices.
  virtual Envelope_1D query_interval(Vertex_description::Semantics semantics, int ordinate) const = 0;
  /// Envelope with all attribute intervals.
  virtual void query_envelope(Envelope& envelope) const = 0;
  /// Exact x, y extent.
  virtual void query_envelope(Envelope_2D& envelope) const = 0;
  /// Exact x, y, z extent.
  virtual void query_envelope(Envelope_3D& envelope) const = 0;
  /// An extent that contains the geometry, possibly larger.
  virtual void query_loose_envelope(Envelope_2D& envelope) const = 0;
  virtual void query_loose_envelope(Envelope_3D& envelope) const = 0;
  /// No vertices (a segment is never empty).
  virtual bool is_empty() const = 0;
  /// Removes all vertices, keeps the description.
  virtual void set_empty() = 0;
  virtual void apply_transformation(const Transformation_2D& transformation) = 0;
  virtual void apply_transformation(const Transformation_3D& transformation) = 0;
  /// A new empty geometry of the same class and description.
  virtual std::unique_ptr<Geometry> create_instance() const = 0;
  /// Makes target an exact copy. Requires: the same type code, else std::invalid_argument.
  virtual void copy_to(Geometry& target) const = 0;
  virtual double calculate_area_2D() const = 0;
  virtual double calculate_length_2D() const = 0;
  /// The boundary as a new geometry; null where it is empty (point, multipoint).
  virtual std::unique_ptr<Geometry> get_boundary() const = 0;
  /// A deep copy.
  virtual std::unique_ptr<Geometry> clone() const = 0;
  /// Exact equality of type, description and every attribute value.
  virtual bool equals(const Geometry& other) const = 0;
  /// Equality within a tolerance.
  virtual bool equals(const Geometry& other, double tolerance) const = 0;
  /// Exchanges contents with a geometry of the same type.
  virtual void swap(Geometry& other) = 0;
  /// Approximate bytes held, the object itself included.
  virtual int estimate_memory_size() const = 0;
  /// Change counter: a 31-bit value that differs from the previous call's
  /// when the geometry was modified in between. Writes the counter.
  virtual int get_state_flag() const = 0;
  /// 32-bit hash of description and values, never negative.
  virtual int get_hash_code() const = 0;
  /// The implementation object of a handle, the object itself for an
  /// implementation, null for point, envelope and segments.
  virtual Geometry* get_impl_() = 0;
  virtual const Geometry* get_impl_() const = 0;

  /// A new empty geometry of the class that type names, with description (the
  /// default 2D description when null). Another code throws
  /// std::invalid_argument.
  static std::unique_ptr<Geometry> create(Geometry_type type, const Vertex_description* description);

 protected:
  Geometry() = default;
  Geometry(const Geometry&) = default;
  Geometry& operator=(const Geometry&) = default;

  /// Assigns the merge of this geometry's description and other.
  void merge_vertex_description_impl_(const Vertex_description* other);

  /// The change-counter protocol of the value classes: touching adds 1 to the
  /// 31-bit counter and sets the sign bit as the change mark, at most once
  /// between two reads (the counter wraps to 0 without the mark).
  static void touch_state_flag_(int& flag) {
    if (flag >= 0) flag = int(static_cast<unsigned>(flag) - 2147483647u);
  }
  /// Clears the change mark and returns the counter.
  static int read_state_flag_(int& flag) {
    flag &= 0x7FFFFFFF;
    return flag;
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
