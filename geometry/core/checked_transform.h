// checked_transform: applies a per-point functor over an array of points,
// refusing output ranges that start strictly inside the input, and the
// functors that apply a transformation to one point.
#pragma once

#include <functional>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

/// Applies a whole transformation (Transformation_2D or Transformation_3D) to a point.
template <typename Transformation>
class Transformer {
 public:
  explicit Transformer(const Transformation& t) : t_(t) {}
  template <typename Point>
  Point operator()(const Point& p) const {
    return t_.transform(p);
  }

 private:
  const Transformation& t_;
};

/// Applies a 2D transformation without its translation.
template <typename Transformation>
class TransformerNoTranslate {
 public:
  explicit TransformerNoTranslate(const Transformation& t) : t_(t) {}
  template <typename Point>
  Point operator()(const Point& p) const {
    Point out;
    t_.transform_without_translate(p, out);
    return out;
  }

 private:
  const Transformation& t_;
};

/// Writes functor(p) for every p of [first, last) to out[0 .. last - first)
/// and returns the end of the output. The output may equal the input, lie
/// before it or start at or after its end.
/// Throws std::out_of_range("invalid range in checked_transform"), before
/// writing anything, when last < first or first < out < last.
template <typename Point, typename Functor>
Point* checked_transform(const Point* first, const Point* last, Point* out, Functor functor) {
  const std::less<const Point*> before;
  if (before(last, first) || (before(first, out) && before(out, last)))
    throw std::out_of_range("invalid range in checked_transform");
  for (; first != last; ++first, ++out) *out = functor(*first);
  return out;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
