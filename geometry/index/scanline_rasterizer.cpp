/*
 * Turns shapes into horizontal runs of grid cells by sweeping rows in increasing y. A multipath or
 * polygon fill resets the edge state, sends its segments through add_edge_, which trims them and
 * files each under its first row, then sweeps those rows with an active edge list (the AET) sorted
 * by x. Crossings where the fill rule switches between outside and inside become spans in one
 * buffer that all fills share. An envelope under the identity transformation writes its spans
 * directly. A surface must be set before the first fill, and flush_spans must follow the last one
 * or the final spans stay undelivered.
 */
#include "geometry/index/scanline_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr double fixed_one_ = 2147483648.0;  // 2^31: the fixed-point unit
constexpr std::int64_t half_fixed_ = std::int64_t(1) << 30;
// Keeps the per-row step of nearly horizontal edges inside the 64-bit range.
constexpr double max_step_ = 1152921504606846976.0;  // 2^60

// Rounds to the nearest multiple of 2^-31, so 0.5 becomes 2^30. The clamp comes before the cast
// because converting a double outside the 64-bit range is undefined.
std::int64_t to_fixed(double v) {
  const double f = std::floor(v * fixed_one_ + 0.5);
  return std::int64_t(std::max(-max_step_, std::min(max_step_, f)));
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

Scanline_rasterizer::Scanline_rasterizer() {
  const double inf = std::numeric_limits<double>::infinity();
  column_clip_.xmin = -coordinate_limit_;
  column_clip_.xmax = coordinate_limit_;
  column_clip_.ymin = -inf;
  column_clip_.ymax = inf;
}

void Scanline_rasterizer::set_rendering_surface(int width, int height, std::shared_ptr<Scan_callback> callback) {
  const double inf = std::numeric_limits<double>::infinity();
  width_ = width;
  height_ = height;
  // Spans still buffered are kept and would go to the new callback, so flush_spans has to run
  // before a switch of surface.
  callback_ = std::move(callback);
  surface_extent_.xmin = -0.5;
  surface_extent_.ymin = -0.5;
  surface_extent_.xmax = width - 0.5;
  surface_extent_.ymax = height - 0.5;
  // Unbounded in x on purpose: clipping to the rows must not drop edges to the left or right,
  // which still count for parity and winding.
  row_clip_.xmin = -inf;
  row_clip_.xmax = inf;
  row_clip_.ymin = -0.5;
  row_clip_.ymax = height - 0.5;
}

void Scanline_rasterizer::set_transformation(const Transformation_2D& t) {
  transformation_ = t;
  is_identity_ = t.xx == 1.0 && t.xy == 0.0 && t.xd == 0.0 && t.yx == 0.0 && t.yy == 1.0 && t.yd == 0.0;
}

void Scanline_rasterizer::fill_multi_path(const Multi_path_impl* multipath, bool winding) {
  build_edge_list_prepare_();
  build_edge_list_(multipath);
  draw_internal_(winding);
}

void Scanline_rasterizer::fill_convex_polygon(const Point_2D* points, int count) {
  edge_count_ = 0;
  if (count < 3) return;
  // The implicit reset of the edge state must come before the first add_edge_, which appends at
  // edge_count_ and widens the row range.
  build_edge_list_prepare_();
  for (int i = 1; i < count; ++i) add_edge_(points[i - 1], points[i]);
  add_edge_(points[count - 1], points[0]);
  draw_internal_(false);
}

void Scanline_rasterizer::fill_envelope(const Envelope_2D& envelope) {
  // A transformation may turn or skew the box, so its corners go through the general edge path,
  // which applies it.
  if (!is_identity_) {
    Point_2D corners[4];
    envelope.query_corners(corners);
    fill_convex_polygon(corners, 4);
    return;
  }
  Envelope_2D e = envelope;
  if (!e.intersect(surface_extent_)) return;
  if (!std::isfinite(e.xmin) || !std::isfinite(e.xmax) || !std::isfinite(e.ymin) || !std::isfinite(e.ymax)) return;
  // Both ends round to the cell that holds them and the upper one is exclusive: x from 0.2 to 3.7
  // gives x0 = 0 and x1 = 4, columns 0 to 3. An envelope clipped at width - 0.5 gives x1 = width,
  // so the last column is still painted.
  int x0 = int(std::floor(e.xmin + 0.5)), x1 = int(std::floor(e.xmax + 0.5));
  int y0 = int(std::floor(e.ymin + 0.5)), y1 = int(std::floor(e.ymax + 0.5));
  if (x0 >= width_) return;
  x0 = clamp(x0, 0, width_);
  x1 = clamp(x1, 0, width_);
  y0 = clamp(y0, 0, height_);
  y1 = clamp(y1, 0, height_);
  if (!(x0 < x1 && y0 < y1)) return;
  for (int y = y0; y < y1; ++y) add_span_(x0, x1, y);
}

void Scanline_rasterizer::fill_points(const Multi_point_impl*, double) {
  throw_geometry_exception(Geometry_exception::internal_error);
}

void Scanline_rasterizer::flush_spans() {
  if (span_count_ > 0) callback_->flush(spans_, span_count_);
  span_count_ = 0;
}

void Scanline_rasterizer::build_edge_list_prepare_() {
  // An inverted row range makes draw_internal_ do nothing when no edge survives add_edge_. The
  // row_heads_ lists need no reset, since the sweep empties each one as it reaches its row.
  min_row_ = height_ + 1;
  max_row_ = -1;
  aet_head_ = -1;
  aet_size_ = 0;
  edge_count_ = 0;
}

void Scanline_rasterizer::build_edge_list_(const Multi_path_impl* multipath) {
  const int paths = multipath->get_path_count();
  // Refuse curves before any edge is queued, so no half-built state stays.
  for (int p = 0; p < paths; ++p)
    if (multipath->has_non_linear_segments(p)) throw_geometry_exception(Geometry_exception::internal_error);
  for (int p = 0; p < paths; ++p) {
    const int start = multipath->get_path_start(p);
    const int size = multipath->get_path_size(p);
    const int count = multipath->get_segment_count(p);
    // When the segment count equals the vertex count, the last segment wraps to the start: with 4
    // vertices, k = 3 joins vertex 3 to vertex 0.
    for (int k = 0; k < count; ++k)
      add_edge_(multipath->get_xy(start + k), multipath->get_xy(k + 1 < size ? start + k + 1 : start));
  }
}

void Scanline_rasterizer::add_edge_(Point_2D p, Point_2D q) {
  if (!is_identity_) {
    transformation_.transform(p);
    transformation_.transform(q);
  }
  // A NaN or infinite end point names no cell: its rows would come from
  // int(floor(NaN)), which is undefined.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return;
  const double top = height_ - 0.5;
  if ((p.y < -0.5 && q.y < -0.5) || (p.y > top && q.y > top)) return;
  // Trimming to the surface rows keeps r1 and r2 within 0 to height_; with r1 < r2 ensured below,
  // r1 is then a valid index into row_heads_.
  if (row_clip_.clip_line(p, q) == 0) return;
  int r1 = int(std::floor(p.y + 0.5)), r2 = int(std::floor(q.y + 0.5));
  if (r1 == r2) return;  // crosses no row centre
  // Edges are stored with y increasing so that the sweep can step them one way; the original
  // direction survives only in this flag, for the winding rule.
  const bool direction = p.y > q.y;
  if (direction) {
    std::swap(p, q);
    std::swap(r1, r2);
  }
  // Beside the surface an edge still flips parity and winding.
  if (p.x < -0.5 && q.x < -0.5) {
    // Pinning both ends to one column outside makes the step zero and keeps far coordinates out of
    // the fixed-point range. Column -1 is later clamped to 0, and width_ + 1 to width_.
    p.x = q.x = -1.5;
  } else if (p.x > width_ - 0.5 && q.x > width_ - 0.5) {
    p.x = q.x = width_ + 0.5;
  }
  // The limit is 2^27 - 1, so x in fixed point stays below 2^58 and leaves headroom in 64 bits.
  if (std::fabs(p.x) > coordinate_limit_ || std::fabs(q.x) > coordinate_limit_) {
    if (column_clip_.clip_line(p, q) == 0) return;
  }
  if (!arrays_reserved_) {
    edge_x_.reserve(256);
    edge_dx_.reserve(256);
    edge_links_.reserve(512);
    edge_rows_.reserve(256);
    arrays_reserved_ = true;
  }
  if (int(row_heads_.size()) < height_) row_heads_.assign(height_, -1);
  min_row_ = clamp(std::min(min_row_, r1), 0, height_ - 1);
  max_row_ = clamp(std::max(max_row_, r2), 0, height_ - 1);
  const double dy = q.y - p.y;
  const std::int64_t x = to_fixed(p.x);
  // The change of x per row: an edge from (1, 0) to (3, 4) steps by 0.5, stored as 2^30. It covers
  // rows 0 to 3, so its row count is 4 and row 4 is left to the next edge.
  const std::int64_t dx = dy > 0.0 ? to_fixed((q.x - p.x) / dy) : 0;
  add_edge_to_scanline_(r1, x, dx, (r2 - r1) | (direction ? direction_bit_ : 0));
}

// Stores the edge and pushes it at the front of its first row's list, unsorted. The arrays never
// shrink between fills: slots left by an earlier fill are overwritten, and two link entries per
// edge keep edge_links_ in step with the others.
void Scanline_rasterizer::add_edge_to_scanline_(int row, std::int64_t x, std::int64_t dx, int rows) {
  const int edge = edge_count_++;
  if (edge == edge_x_.size()) {
    edge_x_.add(x);
    edge_dx_.add(dx);
    edge_rows_.add(rows);
    edge_links_.add(-1);
    edge_links_.add(-1);
  } else {
    edge_x_[edge] = x;
    edge_dx_[edge] = dx;
    edge_rows_[edge] = rows;
  }
  const int head = row_heads_[row];
  set_prev_(edge, -1);
  set_next_(edge, head);
  if (head != -1) set_prev_(head, edge);
  row_heads_[row] = edge;
}

void Scanline_rasterizer::draw_internal_(bool winding) {
  for (int y = min_row_; y <= max_row_; ++y) {
    // Stepping comes before new edges join; otherwise a new edge would move by one row before it
    // was ever drawn.
    next_scanline_();
    if (row_heads_[y] != -1) add_new_edges_to_AET_(y);
    if (aet_head_ != -1) draw_AET_(y, winding);
  }
}

void Scanline_rasterizer::next_scanline_() {
  bool inverted = false;
  int previous = -1;
  for (int e = aet_head_; e != -1;) {
    const int following = get_next_(e);
    const int rows = edge_rows_[e] & rows_mask_;
    if (rows == 1) {
      // Done: unlink.
      const int prev = get_prev_(e);
      if (prev == -1)
        aet_head_ = following;
      else
        set_next_(prev, following);
      if (following != -1) set_prev_(following, prev);
      --aet_size_;
    } else {
      edge_rows_[e] = (rows - 1) | (edge_rows_[e] & direction_bit_);
      edge_x_[e] += edge_dx_[e];
      // Comparing neighbours is enough to detect any disorder, so the list is sorted again only
      // after edges have crossed.
      if (previous != -1 && edge_x_[e] < edge_x_[previous]) inverted = true;
      previous = e;
    }
    e = following;
  }
  if (inverted) sort_AET_();
}

void Scanline_rasterizer::sort_AET_() {
  sort_buffer_.clear();
  for (int e = aet_head_; e != -1; e = get_next_(e)) sort_buffer_.add(e);
  // Edges of equal x may come out in any order: they share a column, so the painted cells are the
  // same even if a run splits into two spans.
  std::sort(sort_buffer_.begin(), sort_buffer_.end(), CompareEdges(this));
  relink_AET_from_sort_buffer_();
}

void Scanline_rasterizer::relink_AET_from_sort_buffer_() {
  const int n = sort_buffer_.size();
  aet_head_ = n > 0 ? sort_buffer_[0] : -1;
  for (int i = 0; i < n; ++i) {
    set_prev_(sort_buffer_[i], i > 0 ? sort_buffer_[i - 1] : -1);
    set_next_(sort_buffer_[i], i + 1 < n ? sort_buffer_[i + 1] : -1);
  }
}

void Scanline_rasterizer::add_new_edges_to_AET_(int y) {
  sort_buffer_.clear();
  sort_buffer_.reserve(256);
  // The row's list and the AET use the same links, so the whole list is copied out before the
  // merge rewrites them.
  for (int e = row_heads_[y]; e != -1; e = get_next_(e)) sort_buffer_.add(e);
  row_heads_[y] = -1;
  std::sort(sort_buffer_.begin(), sort_buffer_.end(), CompareEdges(this));
  const int n = sort_buffer_.size();
  // Merge: a new edge goes after AET edges of equal x.
  int i = 0;
  int previous = -1;
  // Both sequences are sorted, so one pass suffices: an AET with x 2, 5, 9 and new edges 3 and 9
  // becomes 2, 3, 5, 9, 9, the new 9 last. New edges left over are appended below.
  for (int a = aet_head_; a != -1 && i < n;) {
    const int fresh = sort_buffer_[i];
    if (edge_x_[a] > edge_x_[fresh]) {
      set_prev_(fresh, previous);
      set_next_(fresh, a);
      if (previous == -1)
        aet_head_ = fresh;
      else
        set_next_(previous, fresh);
      set_prev_(a, fresh);
      previous = fresh;
      ++i;
    } else {
      previous = a;
      a = get_next_(a);
    }
  }
  for (; i < n; ++i) {
    const int fresh = sort_buffer_[i];
    set_prev_(fresh, previous);
    set_next_(fresh, -1);
    if (previous == -1)
      aet_head_ = fresh;
    else
      set_next_(previous, fresh);
    previous = fresh;
  }
  aet_size_ += n;
}

void Scanline_rasterizer::draw_AET_(int y, bool winding) {
  if (int(spans_.size()) < 3 * batch_spans_) spans_.resize(3 * batch_spans_);
  int s = 0;
  bool inside = false;
  int start = 0;
  for (int e = aet_head_; e != -1; e = get_next_(e)) {
    // Adding a half and shifting gives floor(x + 0.5), the cell holding the crossing: 2.25 gives 2
    // and 2.5 gives 3.
    const int c = int((edge_x_[e] + half_fixed_) >> 31);
    // Even-odd flips s between 0 and 1 at each edge; winding adds or subtracts one by direction,
    // so a run ends only when the sum returns to 0.
    if (winding)
      s += (edge_rows_[e] & direction_bit_) ? 1 : -1;
    else
      s = 1 - s;
    if (s != 0 && !inside) {
      start = c;
      inside = true;
    } else if (s == 0 && inside) {
      inside = false;
      const int first = clamp(start, 0, width_);
      const int last = clamp(c, 0, width_);
      if (first < width_ && first < last) add_span_(first, last, y);
    }
  }
}

void Scanline_rasterizer::add_span_(int first, int last, int row) {
  if (int(spans_.size()) < 3 * batch_spans_) spans_.resize(3 * batch_spans_);
  int* out = &spans_[3 * span_count_];
  out[0] = first;
  out[1] = last;
  out[2] = row;
  if (++span_count_ == batch_spans_) {
    // The buffer is overwritten from the start afterwards, so the callback has to use or copy the
    // spans before it returns.
    callback_->flush(spans_, batch_spans_);
    span_count_ = 0;
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
