// Geometry::Typed_attribute_stream<T, Self>: the operations shared by the five
// concrete vertex attribute streams (Attribute_stream_of_int_8, _int32,
// _int64, _float, _dbl), over a block array of T. A stream owns its elements;
// no locking (see Attribute_stream_base).
#pragma once

#include <memory>

#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Self is the concrete stream class; T its element type.
template <typename T, typename Self>
class Typed_attribute_stream : public Attribute_stream_base {
 public:
  using Element = T;

  // size elements (zeroed), or size copies of value. Throws
  // std::invalid_argument for size < 0, std::bad_alloc.
  explicit Typed_attribute_stream(int size);
  Typed_attribute_stream(int size, T value);
  // Deep copy; the new stream's self-reference is empty.
  Typed_attribute_stream(const Typed_attribute_stream& other);
  // The same deep copy of the whole stream; size does not limit it.
  Typed_attribute_stream(const Typed_attribute_stream& other, int size);
  // Takes over other's elements; other may then only be destroyed.
  Typed_attribute_stream(Typed_attribute_stream&& other) noexcept = default;
  Typed_attribute_stream& operator=(const Typed_attribute_stream&) = delete;
  ~Typed_attribute_stream() override;

  // --- unchecked element access: 0 <= index < size() ---

  int size() const { return array_().size(); }
  T read(int index) const { return array_()[index]; }
  void write(int index, T value) { array_()[index] = value; }

  // --- range operations ---

  // Sets [start, start + count) to value. Throws std::invalid_argument unless
  // the range lies inside the stream.
  void set_range(T value, int start, int count);
  // Copies [start, start + count) into destination, in order or as groups of
  // stride in reverse group order. Throws std::invalid_argument for a negative
  // start or count or a bad stride, std::out_of_range past the end.
  void read_range(int start, int count, T* destination, bool forward, int stride) const;
  // Overwrites [start, start + count) from source, in order or group-reversed;
  // does not grow. Checks as read_range.
  void write_range(int start, int count, const T* source, bool forward, int stride);
  // Appends one element; a new block starts at about a quarter of the size.
  void add(T value);
  // Appends count elements in order; count <= 0 appends nothing.
  void add(const T* source, int count);

  // --- Attribute_stream_base ---

  int get_size() const override { return size(); }
  Vertex_description::Persistence get_persistence() const override;
  void resize(int new_size, double default_value) override;
  void resize(int new_size) override;
  void resize_rounded(int size, double default_value) override;
  void resize_rounded(int size) override;
  double read_as_dbl(int index) const override { return static_cast<double>(read(index)); }
  void write_as_dbl(int index, double value) override { write(index, from_double(value)); }
  int calculate_hash_impl(int seed, int start, int end) const override;
  std::shared_ptr<Attribute_stream_base> clone() const override;
  std::shared_ptr<Attribute_stream_base> restricted_clone(int size) const override;
  bool equals(const Attribute_stream_base& other, int start, int end) const override;
  bool equals(const Attribute_stream_base& other, int start, int end, double tolerance) const override;
  void insert_range(int index, const Attribute_stream_base& source, int source_start, int count, bool forward,
                    int stride, int valid_size) override;
  void insert_range(int index, double value, int count, int valid_size) override;
  void insert_attributes(int index, const Point& point, Vertex_description::Semantics semantics,
                         int valid_size) override;
  void erase_range(int index, int count, int valid_size) override;
  void reverse_range(int start, int count, int stride) override;
  void write_range(int start, int count, const Attribute_stream_base& source, int source_start, bool forward,
                   int stride) override;
  int estimate_memory_size() const override;

  // The element nearest to value by the stream's conversion rules.
  static T from_double(double value);

 protected:
  Block_array<T>& array_() { return impl_.array(); }
  const Block_array<T>& array_() const { return impl_.array(); }
  Attribute_stream_impl<T>& impl_ref_() { return impl_; }
  const Attribute_stream_impl<T>& impl_ref_() const { return impl_; }

  // Opens a gap of count elements at index (elements past valid_size are
  // slack). Requires: the checks of the calling operation passed.
  void open_gap_(int index, int count, int valid_size);
  // Throws std::out_of_range unless 0 <= index <= size, std::invalid_argument
  // unless valid_size is -1 or lies in [index, size].
  void check_insert_(int index, int valid_size) const;

 private:
  // Held in the stream itself: one allocation less for each stream made.
  Attribute_stream_impl<T> impl_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
