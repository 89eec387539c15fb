// Geometry_cursor: the lazy sequence of geometries that operators take and
// return; Simple_geometry_cursor: its plain form over one geometry or a vector.
// Geometries are handed out as shared pointers; a cursor belongs to one thread.
#pragma once

#include <memory>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;

/// A sequence of geometries read one at a time.
class Geometry_cursor {
 public:
  virtual ~Geometry_cursor() = default;
  /// The next geometry, or null when the sequence is exhausted.
  virtual std::shared_ptr<Geometry> next() = 0;
  /// The identifier of the geometry that `next` returned last.
  virtual int get_geometry_ID() = 0;
};

/// Yields one geometry, or the elements of a vector in order. The count is
/// fixed at construction: growth of a shared vector afterwards is not seen.
class Simple_geometry_cursor : public Geometry_cursor {
 public:
  using Geometry_vector = std::vector<std::shared_ptr<Geometry>>;

  /// Yields `geometry` once; a null geometry yields nothing.
  explicit Simple_geometry_cursor(const std::shared_ptr<Geometry>& geometry);
  /// Yields the elements of the shared vector; a null vector yields nothing.
  explicit Simple_geometry_cursor(const std::shared_ptr<Geometry_vector>& geometries);
  /// Takes the vector over and yields its elements.
  explicit Simple_geometry_cursor(Geometry_vector&& geometries);

  std::shared_ptr<Geometry> next() override;
  /// -1 before the first `next`, then the index of the geometry returned last.
  int get_geometry_ID() override { return index_; }

 private:
  // Set once in the constructor (the vector's content is the caller's).
  std::shared_ptr<Geometry> single_geometry_;
  std::shared_ptr<Geometry_vector> geometry_vector_;
  int index_ = -1;
  int count_ = 0;
};

/// A shared pointer to `cursor` that neither owns it nor allocates: the
/// one-geometry forms of the operators hand their own stack cursors to the
/// cursor forms this way. Requires: `cursor` outlives every copy.
inline std::shared_ptr<Geometry_cursor> borrowed_cursor(Geometry_cursor& cursor) {
  return std::shared_ptr<Geometry_cursor>(std::shared_ptr<Geometry_cursor>(), &cursor);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
