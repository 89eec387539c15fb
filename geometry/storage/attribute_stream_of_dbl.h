// Geometry::Attribute_stream_of_dbl: double stream of the position (x, y
// pairs), z and m, with point-wise operations for the position.
// See Typed_attribute_stream for ownership and threading.
#pragma once

#include "geometry/core/point_2d.h"
#include "geometry/storage/typed_attribute_stream.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Transformation_2D;

// Point operations take element indices; a point starts at an even element,
// so its x and y never straddle a block.
class Attribute_stream_of_dbl final : public Typed_attribute_stream<double, Attribute_stream_of_dbl> {
 public:
  using Typed_attribute_stream::Typed_attribute_stream;

  // The point formed by elements index (x) and index + 1 (y); index even,
  // unchecked. Invalidated by any resize.
  const Point_2D& read_point_2D(int index) const {
    return *reinterpret_cast<const Point_2D*>(get_element_address(index));
  }
  // Sets elements index and index + 1; index even, unchecked.
  void write(int index, const Point_2D& point) {
    double* const p = get_element_address(index);
    p[0] = point.x;
    p[1] = point.y;
  }
  using Typed_attribute_stream::write;

  // Opens a gap of two elements at index and writes the point there. Throws
  // std::out_of_range for index outside [0, size], std::invalid_argument for
  // an odd index or a bad valid size.
  void insert(int index, const Point_2D& point, int valid_size);

  // Opens a gap of 2 * count elements at index and writes points[first ..
  // first + count), in array order or last point first. count <= 0 does
  // nothing. Checks as insert.
  void insert_range(int index, const Point_2D* points, int first, int count, bool forward, int valid_size);
  using Typed_attribute_stream::insert_range;

  // Transforms the x, y pairs of count points from element start in place,
  // block run by block run. Throws std::invalid_argument for an odd start or
  // start + 2 * count > size; count <= 0 does nothing.
  void apply_transformation(const Transformation_2D& transformation, int start, int count);

  // Address of an element; the elements to the end of its block follow it
  // contiguously. Valid until the stream is resized. Unchecked.
  double* get_element_address(int index) { return &array_()[index]; }
  const double* get_element_address(int index) const { return &array_()[index]; }
  // How many elements from index on lie in its block (the stream's size
  // aside): the contiguous run that get_element_address(index) starts.
  int get_block_run(int index) const { return array_().block_size() - (index & (array_().block_size() - 1)); }
};

extern template class Typed_attribute_stream<double, Attribute_stream_of_dbl>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
