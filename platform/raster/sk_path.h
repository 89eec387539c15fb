// SkPath: contours of lines and quadratic and cubic curves with a fill rule,
// and SkPath::Iter, which walks them. A plain value (copies are deep); any
// thread, one writer at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/sk_matrix.h"
#include "platform/raster/sk_types.h"

class SkPath {
 public:
  enum FillType { kWinding_FillType = 0, kEvenOdd_FillType = 1 };
  // Contour direction: kCW_Direction is clockwise on a y-down device.
  enum Direction { kCW_Direction = 0, kCCW_Direction = 1 };
  // The number of points each verb adds: move 1, line 1, quad 2, cubic 3, close 0.
  enum Verb { kMove_Verb, kLine_Verb, kQuad_Verb, kCubic_Verb, kClose_Verb, kDone_Verb };

  FillType getFillType() const { return fill_type_; }
  void setFillType(FillType type) { fill_type_ = type; }

  // True when the path has no verbs.
  bool isEmpty() const { return verbs_.empty(); }
  // Empties the path and keeps the fill rule (rewind also keeps the storage).
  void reset();
  void rewind();

  void moveTo(SkScalar x, SkScalar y);
  void moveTo(const SkPoint& p) { moveTo(p.fX, p.fY); }
  // A line from the last point; with no contour open, the contour starts at
  // the last move point (or the origin).
  void lineTo(SkScalar x, SkScalar y);
  void lineTo(const SkPoint& p) { lineTo(p.fX, p.fY); }
  void quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2);
  void cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3);
  // Closes the current contour; nothing when none is open.
  void close();

  void addRect(const SkRect& rect, Direction dir = kCW_Direction);
  void addRect(SkScalar l, SkScalar t, SkScalar r, SkScalar b, Direction dir = kCW_Direction) {
    addRect(SkRect{l, t, r, b}, dir);
  }
  // The ellipse inscribed in rect: four cubic quarters from the right-hand
  // end of the horizontal axis, closed.
  void addOval(const SkRect& rect, Direction dir = kCW_Direction);
  void addCircle(SkScalar x, SkScalar y, SkScalar radius, Direction dir = kCW_Direction);
  void addPath(const SkPath& other);

  int countPoints() const { return int(points_.size()); }
  int countVerbs() const { return int(verbs_.size()); }
  SkPoint getPoint(int index) const { return points_[std::size_t(index)]; }
  // False when the path has no points.
  bool getLastPt(SkPoint* last) const;
  // The bounds of every point (control points included); empty for no points.
  SkRect getBounds() const;
  // Maps every point through matrix, into dst (or this path when dst is null).
  void transform(const SkMatrix& matrix, SkPath* dst = nullptr) const;
  void offset(SkScalar dx, SkScalar dy) { transform(SkMatrix::MakeTrans(dx, dy)); }
  void transform(const SkMatrix& matrix) { transform(matrix, nullptr); }

  const std::vector<std::uint8_t>& verbs() const { return verbs_; }
  const std::vector<SkPoint>& points() const { return points_; }

  // Walks the path contour by contour. next() fills pts with the verb's start
  // point followed by its own points (a move gives its one point, a close
  // gives nothing). Before a close, and at the end of every contour when
  // forceClose is set, the iterator adds a line back to the contour's start
  // if the last point lies elsewhere; isCloseLine() tells such a line. With
  // degenerates consumed, repeated moves, zero-length lines and curves and
  // contours of a move alone are skipped.
  class Iter {
   public:
    Iter();
    Iter(const SkPath& path, bool forceClose);
    void setPath(const SkPath& path, bool forceClose);
    Verb next(SkPoint pts[4], bool doConsumeDegenerates = true);
    // True after next() returned a line that the iterator added to close a contour.
    bool isCloseLine() const { return close_line_; }
    // True when the current contour ends in a close (or forceClose is set).
    bool isClosedContour() const;

   private:
    Verb raw_next_(SkPoint pts[4]);
    bool is_degenerate_(Verb verb, const SkPoint pts[4]) const;

    const SkPath* path_ = nullptr;
    std::size_t verb_ = 0;
    std::size_t point_ = 0;
    bool force_close_ = false;
    bool close_line_ = false;
    bool need_close_ = false;   // a contour is open and not yet closed
    bool pending_move_ = false; // the contour's move point is not handed out yet
    SkPoint move_to_;
    SkPoint last_;
  };

 private:
  void inject_move_if_needed_();

  std::vector<std::uint8_t> verbs_;
  std::vector<SkPoint> points_;
  FillType fill_type_ = kWinding_FillType;
  int last_move_index_ = -1;  // point index of the open contour's move; -1 when none is open
};
