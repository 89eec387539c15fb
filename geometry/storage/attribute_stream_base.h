// Geometry::Attribute_stream_base: the abstract, shared column of one vertex
// attribute (or of path starts and flags), with the factories that make the
// five typed streams. Streams are held through std::shared_ptr; they have no
// locks: concurrent reads of an unchanging stream are safe, every change needs
// the caller's exclusion.
#pragma once

#include <memory>

#include "geometry/core/vertex_description.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Point;

// Elements are addressed by a flat index: an attribute of c components keeps
// vertex v in elements c*v .. c*v + c - 1. Operations that move a stream's
// tail take a valid size, the count of leading elements in use (-1 for the
// whole stream); elements past it are slack that may be overwritten.
//
// Misuse throws standard exceptions with empty messages (std::invalid_argument,
// std::out_of_range); every check runs before anything changes. Element access
// by index (read_as_dbl, write_as_dbl) is unchecked: 0 <= index < size.
//
// Conversions from double: integers truncate toward zero (saturating outside
// their range, NaN giving 0), bytes keep the low 8 bits of the int32
// truncation (300.0 -> 44), floats round to nearest.
class Attribute_stream_base : public std::enable_shared_from_this<Attribute_stream_base> {
 public:
  virtual ~Attribute_stream_base() = default;

  virtual int get_size() const = 0;
  virtual Vertex_description::Persistence get_persistence() const = 0;

  // New elements take default_value. Throws std::invalid_argument for
  // new_size < 0.
  virtual void resize(int new_size, double default_value) = 0;
  // New elements have unspecified values; 0 releases every block.
  virtual void resize(int new_size) = 0;
  // The size rounded up to whole blocks (nothing when that is the size).
  virtual void resize_rounded(int size, double default_value) = 0;
  virtual void resize_rounded(int size) = 0;

  virtual double read_as_dbl(int index) const = 0;
  virtual void write_as_dbl(int index, double value) = 0;

  // seed folded with the elements [start, min(end, size)); never negative
  // once an element is folded.
  virtual int calculate_hash_impl(int seed, int start, int end) const = 0;

  // Independent deep copies of the same type; restricted_clone copies the
  // whole stream whatever size says.
  virtual std::shared_ptr<Attribute_stream_base> clone() const = 0;
  virtual std::shared_ptr<Attribute_stream_base> restricted_clone(int size) const = 0;

  // Element-wise comparison of [start, end); false for another element type
  // or when either stream holds fewer than end elements. NaN equals NaN.
  virtual bool equals(const Attribute_stream_base& other, int start, int end) const = 0;
  virtual bool equals(const Attribute_stream_base& other, int start, int end, double tolerance) const = 0;

  // Inserts at index min(count, source size - source_start) elements of a
  // stream of the same type starting at source_start, in order or reversed in
  // groups of stride. The source may be this stream unless index lies strictly
  // inside the source range (Geometry_exception not_implemented).
  // Throws std::invalid_argument (other type, count < 0, bad stride or valid
  // size), std::out_of_range (index outside [0, size], source_start outside
  // the source).
  virtual void insert_range(int index, const Attribute_stream_base& source, int source_start, int count, bool forward,
                            int stride, int valid_size) = 0;
  // Inserts count copies of value at index.
  virtual void insert_range(int index, double value, int count, int valid_size) = 0;
  // Inserts the components of one attribute of point at index. Throws what
  // the point's attribute read throws (an empty point: Geometry_exception).
  virtual void insert_attributes(int index, const Point& point, Vertex_description::Semantics semantics,
                                 int valid_size) = 0;
  // Removes count elements at index; count 0 does nothing. Throws
  // std::out_of_range when [index, index + count) is not inside the stream.
  virtual void erase_range(int index, int count, int valid_size) = 0;
  // Reverses the order of the groups of stride elements in [start, start + count).
  virtual void reverse_range(int start, int count, int stride) = 0;
  // Overwrites [start, start + count) from a stream of the same type (possibly
  // this one), growing this stream when needed.
  virtual void write_range(int start, int count, const Attribute_stream_base& source, int source_start, bool forward,
                           int stride) = 0;

  // Bytes held: the stream's own objects, the block entries and the elements.
  virtual int estimate_memory_size() const = 0;

  // --- factories: new streams whose self-reference is set ---
  // Without a fill value the elements are unspecified until written.

  static std::shared_ptr<Attribute_stream_base> create_byte_stream(int size);
  static std::shared_ptr<Attribute_stream_base> create_byte_stream(int size, signed char fill);
  static std::shared_ptr<Attribute_stream_base> create_index_stream(int size);
  static std::shared_ptr<Attribute_stream_base> create_index_stream(int size, int fill);
  static std::shared_ptr<Attribute_stream_base> create_double_stream(int size);
  static std::shared_ptr<Attribute_stream_base> create_double_stream(int size, double fill);

  // Throws std::logic_error for an unknown persistence code.
  static std::shared_ptr<Attribute_stream_base> create_attribute_stream(Vertex_description::Persistence persistence,
                                                                        int size);
  static std::shared_ptr<Attribute_stream_base> create_attribute_stream(Vertex_description::Persistence persistence,
                                                                        int size, double fill);
  // The stream of one attribute for vertex_count vertices, filled with the
  // attribute's default value.
  static std::shared_ptr<Attribute_stream_base> create_attribute_stream(Vertex_description::Semantics semantics,
                                                                        int vertex_count);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
