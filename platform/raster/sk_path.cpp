// SkPath and its iterator.
#include "platform/raster/sk_path.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of points a verb stores.
int point_count(std::uint8_t verb) {
  // points_ and verbs_ run in parallel: each walk over a path steps its point index by this
  // number, so it must match what moveTo, lineTo, quadTo and cubicTo push. A close stores no
  // point.
  switch (verb) {
    case SkPath::kMove_Verb:
    case SkPath::kLine_Verb:
      return 1;
    case SkPath::kQuad_Verb:
      return 2;
    case SkPath::kCubic_Verb:
      return 3;
    default:
      return 0;
  }
}

// Kappa of the cubic quarter circle: 4/3 (sqrt 2 - 1).
constexpr SkScalar quarter_circle_control = 0.5522847498f;

}  // namespace

void SkPath::reset() {
  verbs_ = {};
  points_ = {};
  // −1 means no open contour; the next drawing verb then brings its own move.
  last_move_index_ = -1;
}

void SkPath::rewind() {
  verbs_.clear();
  points_.clear();
  last_move_index_ = -1;
}

void SkPath::moveTo(SkScalar x, SkScalar y) {
  last_move_index_ = int(points_.size());
  verbs_.push_back(kMove_Verb);
  points_.push_back(SkPoint{x, y});
}

// A drawing verb needs an open contour: after a close (or at the start) the
// new contour begins at the last move point, or at the origin.
void SkPath::inject_move_if_needed_() {
  if (last_move_index_ >= 0) return;
  SkPoint start{0, 0};
  // Walks back with p at the first point of verb v. For move, line, line, close with three points,
  // p goes 3, 2, 1, 0 and start becomes points_[0].
  for (std::size_t v = verbs_.size(), p = points_.size(); v-- > 0;) {
    p -= std::size_t(point_count(verbs_[v]));
    if (verbs_[v] == kMove_Verb) {
      start = points_[p];
      break;
    }
  }
  moveTo(start);
}

void SkPath::lineTo(SkScalar x, SkScalar y) {
  inject_move_if_needed_();
  verbs_.push_back(kLine_Verb);
  points_.push_back(SkPoint{x, y});
}

void SkPath::quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2) {
  inject_move_if_needed_();
  verbs_.push_back(kQuad_Verb);
  points_.push_back(SkPoint{x1, y1});
  points_.push_back(SkPoint{x2, y2});
}

void SkPath::cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3) {
  inject_move_if_needed_();
  verbs_.push_back(kCubic_Verb);
  points_.push_back(SkPoint{x1, y1});
  points_.push_back(SkPoint{x2, y2});
  points_.push_back(SkPoint{x3, y3});
}

void SkPath::close() {
  // Repeated closes, and a close on an empty path, store nothing.
  if (last_move_index_ < 0) return;
  if (!verbs_.empty() && verbs_.back() != kClose_Verb) verbs_.push_back(kClose_Verb);
  last_move_index_ = -1;
}

void SkPath::addRect(const SkRect& r, Direction dir) {
  moveTo(r.fLeft, r.fTop);
  if (dir == kCW_Direction) {
    lineTo(r.fRight, r.fTop);
    lineTo(r.fRight, r.fBottom);
    lineTo(r.fLeft, r.fBottom);
  } else {
    lineTo(r.fLeft, r.fBottom);
    lineTo(r.fRight, r.fBottom);
    lineTo(r.fRight, r.fTop);
  }
  // The fourth side is left to the close, which the iterator turns into a line back to the first
  // corner.
  close();
}

void SkPath::addOval(const SkRect& r, Direction dir) {
  const SkScalar cx = r.centerX(), cy = r.centerY();
  const SkScalar rx = r.width() * 0.5f, ry = r.height() * 0.5f;
  const SkScalar kx = rx * quarter_circle_control, ky = ry * quarter_circle_control;
  // Quarter ends clockwise on a y-down device: right, bottom, left, top.
  const SkPoint ends[4] = {{cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}};
  // Tangent directions at each end, clockwise.
  const SkPoint tangents[4] = {{0, ky}, {-kx, 0}, {0, -ky}, {kx, 0}};
  moveTo(ends[0]);
  for (int q = 0; q < 4; ++q) {
    // Both directions start at the right end: clockwise visits 0, 1, 2, 3, 0 and the other way 0,
    // 3, 2, 1, 0.
    const int from = dir == kCW_Direction ? q : (4 - q) % 4;
    const int to = dir == kCW_Direction ? (q + 1) % 4 : (3 - q + 4) % 4;
    const SkScalar sign = dir == kCW_Direction ? 1.f : -1.f;
    const SkPoint a = ends[from], b = ends[to];
    // The controls lie along the tangent ahead of the start and behind the end. A clockwise circle
    // of radius 100 about the origin begins with controls (100, 55.2) and (55.2, 100) and an end
    // at (0, 100).
    cubicTo(a.fX + sign * tangents[from].fX, a.fY + sign * tangents[from].fY, b.fX - sign * tangents[to].fX,
            b.fY - sign * tangents[to].fY, b.fX, b.fY);
  }
  close();
}

void SkPath::addCircle(SkScalar x, SkScalar y, SkScalar radius, Direction dir) {
  // Zero, negative and NaN radii add nothing.
  if (radius > 0) addOval(SkRect{x - radius, y - radius, x + radius, y + radius}, dir);
}

void SkPath::addPath(const SkPath& other) {
  std::size_t p = 0;
  // Replaying through the public methods keeps last_move_index_ right, so a contour left open at
  // the end of other can be continued here.
  for (std::uint8_t v : other.verbs_) {
    const SkPoint* pts = other.points_.data() + p;
    switch (v) {
      case kMove_Verb: moveTo(pts[0]); break;
      case kLine_Verb: lineTo(pts[0]); break;
      case kQuad_Verb: quadTo(pts[0].fX, pts[0].fY, pts[1].fX, pts[1].fY); break;
      case kCubic_Verb: cubicTo(pts[0].fX, pts[0].fY, pts[1].fX, pts[1].fY, pts[2].fX, pts[2].fY); break;
      default: close(); break;
    }
    p += std::size_t(point_count(v));
  }
}

bool SkPath::getLastPt(SkPoint* last) const {
  if (points_.empty()) return false;
  // After a close this is the contour's last stored point, not the start it returned to.
  if (last) *last = points_.back();
  return true;
}

SkRect SkPath::getBounds() const {
  if (points_.empty()) return SkRect{};
  SkRect r{points_[0].fX, points_[0].fY, points_[0].fX, points_[0].fY};
  // Control points count too, so the box can exceed the curve: a quad (0, 0), (50, 100), (100, 0)
  // gives bottom 100 though the curve reaches only 50.
  for (const SkPoint& p : points_) {
    r.fLeft = std::min(r.fLeft, p.fX);
    r.fTop = std::min(r.fTop, p.fY);
    r.fRight = std::max(r.fRight, p.fX);
    r.fBottom = std::max(r.fBottom, p.fY);
  }
  return r;
}

void SkPath::transform(const SkMatrix& matrix, SkPath* dst) const {
  // With dst null the path's own points are mapped, although the method is const.
  SkPath* out = dst ? dst : const_cast<SkPath*>(this);
  if (out != this) *out = *this;
  matrix.mapPoints(out->points_.data(), int(out->points_.size()));
}

SkPath::Iter::Iter() = default;

SkPath::Iter::Iter(const SkPath& path, bool forceClose) { setPath(path, forceClose); }

void SkPath::Iter::setPath(const SkPath& path, bool forceClose) {
  *this = Iter();
  // Only a pointer is kept, so the path must outlive the iteration and stay unchanged during it.
  path_ = &path;
  force_close_ = forceClose;
}

bool SkPath::Iter::isClosedContour() const {
  if (!path_) return false;
  if (force_close_) return true;
  std::size_t v = verb_;
  // Past the current contour's move: look from the verb after it.
  if (v < path_->verbs_.size() && path_->verbs_[v] == kMove_Verb && need_close_) ++v;
  for (; v < path_->verbs_.size(); ++v) {
    if (path_->verbs_[v] == kMove_Verb) return false;
    if (path_->verbs_[v] == kClose_Verb) return true;
  }
  return false;
}

SkPath::Verb SkPath::Iter::raw_next_(SkPoint pts[4]) {
  // Tells next() whether the line just returned was made up for a close, so it must be cleared on
  // each call.
  close_line_ = false;
  if (!path_) return kDone_Verb;
  const auto& verbs = path_->verbs_;
  const bool at_end = verb_ >= verbs.size();
  // Before a move or at the end, a close is made up only when forced and still owed; elsewhere it
  // takes a stored close verb.
  const bool closing = (at_end || verbs[verb_] == kMove_Verb) ? (need_close_ && force_close_)
                                                              : verbs[verb_] == kClose_Verb;
  if (closing) {
    // A close can take two calls. The first returns the line back to the start and leaves verb_
    // alone; the second finds last_ equal to move_to_ and returns the close. A clockwise rectangle
    // from (0, 0) to (10, 10) yields the line (0, 10) to (0, 0), then the close.
    if (last_ != move_to_) {
      pts[0] = last_;
      pts[1] = move_to_;
      last_ = move_to_;
      close_line_ = true;
      return kLine_Verb;
    }
    // Cleared so that no forced close follows this one for the same contour.
    need_close_ = false;
    // A forced close has no verb of its own to step over.
    if (!at_end && verbs[verb_] == kClose_Verb) ++verb_;
    pts[0] = move_to_;
    return kClose_Verb;
  }
  // Tested only after the closing branch, or the last contour would lose its forced close.
  if (at_end) return kDone_Verb;
  const std::uint8_t v = verbs[verb_++];
  const SkPoint* src = path_->points_.data() + point_;
  point_ += std::size_t(point_count(v));
  switch (v) {
    case kMove_Verb:
      move_to_ = last_ = pts[0] = src[0];
      need_close_ = true;
      return kMove_Verb;
    case kLine_Verb:
      pts[0] = last_;
      pts[1] = src[0];
      last_ = src[0];
      return kLine_Verb;
    case kQuad_Verb:
      pts[0] = last_;
      pts[1] = src[0];
      pts[2] = src[1];
      last_ = src[1];
      return kQuad_Verb;
    // Only cubics arrive here, since close verbs were dealt with above.
    default:
      pts[0] = last_;
      pts[1] = src[0];
      pts[2] = src[1];
      pts[3] = src[2];
      last_ = src[2];
      return kCubic_Verb;
  }
}

bool SkPath::Iter::is_degenerate_(Verb verb, const SkPoint pts[4]) const {
  const int n = verb == kLine_Verb ? 1 : verb == kQuad_Verb ? 2 : verb == kCubic_Verb ? 3 : 0;
  if (n == 0) return false;
  for (int i = 1; i <= n; ++i)
    if (pts[i] != pts[0]) return false;
  return true;
}

SkPath::Verb SkPath::Iter::next(SkPoint pts[4], bool doConsumeDegenerates) {
  if (!doConsumeDegenerates) return raw_next_(pts);
  for (;;) {
    const Verb v = raw_next_(pts);
    if (v == kMove_Verb) {
      // A move counts only when its contour draws something before the next move.
      bool draws = false;
      SkPoint last = pts[0];
      std::size_t p = point_;
      // Looks ahead on local indices, leaving the iterator where it is; a point that differs from
      // the end of the verb before shows that the contour draws.
      for (std::size_t i = verb_; i < path_->verbs_.size() && !draws; ++i) {
        const std::uint8_t w = path_->verbs_[i];
        if (w == kMove_Verb) break;
        for (int k = 0; k < point_count(w); ++k)
          if (path_->points_[p + std::size_t(k)] != last) draws = true;
        if (point_count(w) > 0) last = path_->points_[p + std::size_t(point_count(w)) - 1];
        p += std::size_t(point_count(w));
      }
      if (!draws) {
        // Skip the whole contour, its close included.
        while (verb_ < path_->verbs_.size() && path_->verbs_[verb_] != kMove_Verb)
          point_ += std::size_t(point_count(path_->verbs_[verb_++]));
        // The skipped contour's move was never handed out, so no forced close may follow for it.
        need_close_ = false;
        continue;
      }
      return v;
    }
    // Drops zero-length segments within a contour that draws: move (0, 0), line to (0, 0), line to
    // (5, 0) comes out as the move and one line.
    if (!close_line_ && is_degenerate_(v, pts)) continue;
    return v;
  }
}
