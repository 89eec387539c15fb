// The result streams of marker and text placements: Transformation_cursor
// yields one placement transformation per marker, Text_transformation_cursor
// one per text, each with its empty variant. A cursor overwrites its one
// transformation object at every next; it belongs to the thread that pulls it.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// A pull stream of marker placements. A placement at point P with angle a
/// is the transformation (cos a, -sin a, P.x, sin a, cos a, P.y).
class Transformation_cursor {
 public:
  Transformation_cursor();
  virtual ~Transformation_cursor() = default;
  Transformation_cursor(const Transformation_cursor&) = delete;
  Transformation_cursor& operator=(const Transformation_cursor&) = delete;

  /// The next placement (the cursor's own transformation, overwritten by the
  /// following call), or empty when the stream is exhausted.
  virtual std::shared_ptr<Geometry::Transformation_2D> next() = 0;
  /// The next placement, writing its anchor point in the geometry's own
  /// coordinates. The base returns empty and writes nothing.
  virtual std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D& anchor);
  /// Whether next(anchor) is the form to pull; the base answers false.
  virtual bool supports_world_anchor() const { return false; }

 protected:
  // Made as the identity in the constructor; the derived cursors write it.
  std::shared_ptr<Geometry::Transformation_2D> transformation_;
};

/// Places nothing: next returns empty at once.
class Empty_transfo_cursor final : public Transformation_cursor {
 public:
  std::shared_ptr<Geometry::Transformation_2D> next() override { return nullptr; }
  using Transformation_cursor::next;
};

/// A pull stream of text placements.
class Text_transformation_cursor {
 public:
  Text_transformation_cursor();
  virtual ~Text_transformation_cursor() = default;
  Text_transformation_cursor(const Text_transformation_cursor&) = delete;
  Text_transformation_cursor& operator=(const Text_transformation_cursor&) = delete;

  /// The next text placement, or empty when exhausted. Writes the anchor point,
  /// and each alignment output only where the placement overrides it
  /// (horizontal: Left 0, Center 1, Right 2, Justify 3; vertical: Top 0,
  /// Center 1, Baseline 2, Bottom 3). Callers set both outputs to -1 first and
  /// keep their own alignment where an output stays -1.
  virtual std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D& anchor, int& horizontal_alignment,
                                                            int& vertical_alignment) = 0;

 protected:
  // Made as the identity in the constructor; the derived cursors write it.
  std::shared_ptr<Geometry::Transformation_2D> transformation_;
};

/// Places no text: next returns empty and leaves all three outputs untouched.
class Empty_text_transfo_cursor final : public Text_transformation_cursor {
 public:
  std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D&, int&, int&) override { return nullptr; }
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
