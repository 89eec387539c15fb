/*
 * Paints geometries into a grid of two-bit cells and answers from the cells alone whether a point
 * or envelope is outside (0), inside (1) or undecided (2). init sizes the grid and maps the extent
 * onto it, add_geometry fills polygon interiors and strokes a band along the segments, and finish
 * builds coarser levels that query_envelope reads for large boxes. Painting must come before
 * finish, which drops the rasterizer, and queries after it, because the coarse levels are zero
 * until then.
 */
#include "geometry/index/rasterized_geometry_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/scanline_rasterizer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
// Cell codes; painting ORs them into a cell.
constexpr int code_interior = 1;
// Interior and boundary are separate bits, so a cell painted with both holds 3 and still counts as
// boundary.
constexpr int code_boundary = 2;
// Smallest side a level may have. The limit 16 in query_envelope is twice this value and has to
// change with it.
constexpr int smallest_level = 8;

// Two bits per cell, rounded up to whole 32-bit words: 64 cells need 4 words, 8 cells need 1.
int words_per_row_of(int size) { return (2 * size + 31) >> 5; }
}  // namespace

class Rasterized_geometry_2D::Impl {
 public:
  // Paints spans into level 0 with the current code.
  class Scan_callback_impl final : public Scanline_rasterizer::Scan_callback {
   public:
    // Copies the grid sizes, so init must set them on the owner before it creates the callback.
    Scan_callback_impl(Impl* owner, Scanline_rasterizer* rasterizer)
        : owner_(owner),
          words_per_row_(owner->words_per_row_),
          raster_size_(owner->raster_size_),
          rasterizer_(rasterizer) {}
    void flush(const std::vector<int>& spans, int count) override;

    Impl* owner_;
    int words_per_row_;
    int raster_size_;
    int color_ = -1;
    Scanline_rasterizer* rasterizer_;
  };

  void init(const Envelope_2D& extent, double tolerance, int requested);
  void add_geometry(const Geometry& geometry);
  void finish();
  int query_point(double x, double y) const;
  // With outside_only, an inside cell answers at once.
  int query_point(double x, double y, double reach, bool outside_only) const;
  int query_envelope(const Envelope_2D& envelope) const;
  bool save_bitmap(const char* path);

  // All levels back to back, the full-size one first; each row starts on a new word.
  std::vector<int> cells_;
  int requested_raster_size_ = 0;
  int words_per_row_ = 0;
  int raster_size_ = 0;
  double scale_x_ = 0, scale_y_ = 0, offset_x_ = 0, offset_y_ = 0;
  double tolerance_ = 0;
  double stroke_tolerance_ = 0;
  Envelope_2D extent_;
  Transformation_2D transformation_;
  // Both pointers are dropped by finish, and a null rasterizer_ marks that painting is over.
  std::shared_ptr<Scan_callback_impl> callback_;
  std::shared_ptr<Scanline_rasterizer> rasterizer_;

 private:
  void set_color_(int code);
  void add_multi_path_(const Multi_path_impl& multipath);
  void stroke_draw_poly_path_(const Multi_path_impl& multipath, double stroke_tolerance);
  // Level-0 cell of world x (or y), as a double; NaN stays NaN.
  double cell_x_(double x) const { return std::floor(scale_x_ * x + offset_x_ + 0.5); }
  // Cell k covers raster coordinates from k - 0.5 up to k + 0.5, so 11.6 falls in cell 12.
  double cell_y_(double y) const { return std::floor(scale_y_ * y + offset_y_ + 0.5); }
  // The lowest column sits in the lowest bits: column 37 is in word 37 >> 4 = 2, at bits 10 and
  // 11.
  static int get_cell_(const int* level, int words_per_row, int col, int row) {
    const unsigned word = static_cast<unsigned>(level[row * words_per_row + (col >> 4)]);
    return int((word >> (2 * (col & 15))) & 3u);
  }
};

// A span is three ints: first column, end column (exclusive) and row; count is the number of
// spans, not of ints. Bits are ORed in, so earlier paint survives.
void Rasterized_geometry_2D::Impl::Scan_callback_impl::flush(const std::vector<int>& spans, int count) {
  // Each 32-bit word holds 16 cells; the code repeated over a whole word.
  const unsigned pattern = static_cast<unsigned>(color_) * 0x55555555u;
  int* const level = owner_->cells_.data();
  for (int s = 0; s < count; ++s) {
    const int first = spans[3 * s];
    const int last = std::min(spans[3 * s + 1], raster_size_);
    int* const row = level + spans[3 * s + 2] * words_per_row_;
    for (int c = first; c < last;) {
      const int word = c >> 4;
      const int lo = c & 15;
      const int hi = std::min(16, lo + (last - c));  // cells lo .. hi - 1 of this word
      // Cells 3 and 4 give ((1 << 4) - 1) << 6 = 0x3C0. A full word is handled apart, because
      // shifting a 32-bit value by 32 is undefined.
      const unsigned mask = (hi - lo == 16) ? 0xFFFFFFFFu : (((1u << (2 * (hi - lo))) - 1u) << (2 * lo));
      row[word] = int(static_cast<unsigned>(row[word]) | (pattern & mask));
      c += hi - lo;
    }
  }
}

// requested is roughly the byte size of the full-size level, not its side: 16384 gives a side of 2
// * 128 = 256, and 256 * 256 cells at two bits take 16384 bytes. Smaller sides are raised to 64.
void Rasterized_geometry_2D::Impl::init(const Envelope_2D& extent, double tolerance, int requested) {
  requested_raster_size_ = requested;
  int c = int(2.0 * std::sqrt(double(requested)) + 0.5);
  if (c <= 63) {
    c = 64;
    words_per_row_ = 4;
  } else {
    words_per_row_ = words_per_row_of(c);
  }
  raster_size_ = c;
  tolerance_ = stroke_tolerance_ = tolerance;

  // Adds up all levels in advance; the halving has to match finish and query_envelope, which
  // derive their offsets the same way. A side of 64 needs 256 + 64 + 16 + 8 = 344 words.
  long long words = 0;
  for (int s = c, wpr = words_per_row_; s >= smallest_level; s /= 2, wpr = words_per_row_of(s))
    words += (long long)wpr * s;
  cells_.assign(size_t(words), 0);

  rasterizer_ = std::make_shared<Scanline_rasterizer>();
  callback_ = std::make_shared<Scan_callback_impl>(this, rasterizer_.get());
  rasterizer_->set_rendering_surface(c, c, callback_);

  extent_ = extent;
  extent_.inflate(tolerance, tolerance);
  // A one-cell margin on every side; a cell is never smaller than the tolerance.
  const double min_size = (c - 3) * tolerance;
  Envelope_2D world;
  if (!extent_.is_empty()) {
    const Point_2D centre((extent_.xmin + extent_.xmax) * 0.5, (extent_.ymin + extent_.ymax) * 0.5);
    world.set_coords(centre, std::max(extent_.xmax - extent_.xmin, min_size),
                     std::max(extent_.ymax - extent_.ymin, min_size));
  }
  transformation_.initialize_from_rect(world, Envelope_2D(1, 1, c - 2, c - 2));
  // Mapping one upright rectangle onto another needs no rotation, so a factor and an offset per
  // axis are enough for the queries.
  scale_x_ = transformation_.xx;
  scale_y_ = transformation_.yy;
  offset_x_ = transformation_.xd;
  offset_y_ = transformation_.yd;
}

// The callback reads color_ only when spans reach it, so spans still held by the rasterizer would
// get the wrong code without the flush. The initial -1 matches neither code.
void Rasterized_geometry_2D::Impl::set_color_(int code) {
  if (callback_->color_ == code) return;
  rasterizer_->flush_spans();  // painted with the old code
  callback_->color_ = code;
}

void Rasterized_geometry_2D::Impl::add_geometry(const Geometry& geometry) {
  if (!rasterizer_) throw std::logic_error("calling add_geometry after finish");
  Envelope_2D envelope;
  geometry.query_envelope(envelope);
  if (!envelope.is_intersecting(extent_)) return;
  switch (geometry.get_geometry_type()) {
    case Geometry::Geometry_type::polygon:
    case Geometry::Geometry_type::polyline:
      add_multi_path_(*static_cast<const Multi_path_impl*>(geometry.get_impl_()));
      return;
    case Geometry::Geometry_type::multi_point:
    case Geometry::Geometry_type::point:
      set_color_(code_boundary);
      rasterizer_->set_transformation(transformation_);
      rasterizer_->fill_points(nullptr, stroke_tolerance_);  // points cannot be rasterized: throws
    default:
      return;
  }
}

// The fill uses the world-to-raster transformation, but the stroke uses the identity, because
// stroke_draw_poly_path_ transforms the points itself and they would otherwise be mapped twice.
void Rasterized_geometry_2D::Impl::add_multi_path_(const Multi_path_impl& multipath) {
  if (multipath.is_polygon()) {
    set_color_(code_interior);
    rasterizer_->set_transformation(transformation_);
    rasterizer_->fill_multi_path(&multipath, false);
  }
  set_color_(code_boundary);
  rasterizer_->set_transformation(Transformation_2D());
  stroke_draw_poly_path_(multipath, stroke_tolerance_);
}

// Paints every segment's chord as a quad lengthened and widened by w raster
// units; runs of segments shorter than half a cell are merged into one quad.
void Rasterized_geometry_2D::Impl::stroke_draw_poly_path_(const Multi_path_impl& multipath, double stroke_tolerance) {
  const double w = transformation_.transform(stroke_tolerance) + 1.5;
  Point_2D quad[4];
  for (int p = 0; p < multipath.get_path_count(); ++p) {
    const int start = multipath.get_path_start(p);
    const int size = multipath.get_path_size(p);
    const int count = multipath.get_segment_count(p);
    // pending means quad holds a short chord not painted yet; first means prev must be taken from
    // a again.
    bool pending = false, first = true;
    Point_2D prev;
    for (int k = 0; k < count; ++k) {
      const Point_2D a = multipath.get_xy(start + k);
      // The closing segment of a closed path ends at its first point: with 4 points, k = 3 wraps
      // round to start.
      const Point_2D b = multipath.get_xy(k + 1 < size ? start + k + 1 : start);
      const Envelope_2D chord(a.x, a.y, b.x, b.y);
      // A chord outside the extent is not painted, but a merged run before it still must be, and
      // the next chord starts afresh from its own first point.
      if (!chord.is_intersecting(extent_)) {
        if (pending) rasterizer_->fill_convex_polygon(quad, 4);
        pending = false;
        first = true;
        continue;
      }
      const Point_2D e = transformation_.transform(b);
      if (first) prev = transformation_.transform(a);
      const Point_2D s = prev;
      Point_2D d(e.x - s.x, e.y - s.y);
      double len = std::sqrt(d.x * d.x + d.y * d.y);
      const bool is_short = len < 0.5;
      // A zero-length chord has no direction, so a fixed one is used and the quad becomes a square
      // of side 2w around the point. is_short is already set and stays true.
      if (len == 0.0) {
        d = Point_2D(1.0, 0.0);
        len = 1.0;
      }
      // A short chord leaves prev at the start of its run, so small steps add up: after two steps
      // of 0.3 in one direction the length is 0.6, and one quad covers both.
      if (!is_short) prev = e;
      // o runs along the chord with length w, and (-o.y, o.x) is perpendicular to it. From (10,
      // 10) to (20, 10) with w = 2 the corners are (8, 12), (8, 8), (22, 8) and (22, 12).
      const Point_2D o(d.x * (w / len), d.y * (w / len));
      quad[0] = Point_2D(s.x - o.x - o.y, s.y - o.y + o.x);
      quad[1] = Point_2D(s.x - o.x + o.y, s.y - o.y - o.x);
      quad[2] = Point_2D(e.x + o.x + o.y, e.y + o.y - o.x);
      quad[3] = Point_2D(e.x + o.x - o.y, e.y + o.y + o.x);
      first = false;
      if (is_short) {
        pending = true;
      } else {
        rasterizer_->fill_convex_polygon(quad, 4);
        pending = false;
      }
    }
    if (pending) rasterizer_->fill_convex_polygon(quad, 4);
  }
}

// Paints what the rasterizer still holds before the coarser levels are built from the cells.
// Releasing the rasterizer at the end is what makes a second call throw.
void Rasterized_geometry_2D::Impl::finish() {
  if (!rasterizer_) throw std::logic_error("duplicate call");
  rasterizer_->flush_spans();
  // Level k + 1 ORs each 2 x 2 block of level k.
  int offset = 0;
  for (int s = raster_size_, wpr = words_per_row_; s / 2 >= smallest_level;) {
    const int t = s / 2, twpr = words_per_row_of(t);
    const int* fine = cells_.data() + offset;
    int* coarse = cells_.data() + offset + wpr * s;
    for (int r = 0; r < t; ++r) {
      for (int i = 0; i < t; ++i) {
        // A boundary bit in one of the four cells carries over, so a coarse cell may be undecided
        // where some of its fine cells were not.
        const int code = get_cell_(fine, wpr, 2 * i, 2 * r) | get_cell_(fine, wpr, 2 * i + 1, 2 * r) |
                         get_cell_(fine, wpr, 2 * i, 2 * r + 1) | get_cell_(fine, wpr, 2 * i + 1, 2 * r + 1);
        int& word = coarse[r * twpr + (i >> 4)];
        word = int(static_cast<unsigned>(word) | (unsigned(code) << (2 * (i & 15))));
      }
    }
    offset += wpr * s;
    s = t;
    wpr = twpr;
  }
  callback_.reset();
  rasterizer_.reset();
}

int Rasterized_geometry_2D::Impl::query_point(double x, double y) const {
  const double col = cell_x_(x), row = cell_y_(y);
  // Written as a negation so that a NaN coordinate also gives 0.
  if (!(col >= 0 && col < raster_size_ && row >= 0 && row < raster_size_)) return 0;
  const int code = get_cell_(cells_.data(), words_per_row_, int(col), int(row));
  return code == 0 ? 0 : (code == code_interior ? 1 : 2);
}

// Tries the point's own cell first and falls back to a box of half-width reach, which is also the
// path for points off the grid.
int Rasterized_geometry_2D::Impl::query_point(double x, double y, double reach, bool outside_only) const {
  const double fx = scale_x_ * x + offset_x_ + 0.5, fy = scale_y_ * y + offset_y_ + 0.5;
  const double col = std::floor(fx), row = std::floor(fy);
  if (col >= 0 && col < raster_size_ && row >= 0 && row < raster_size_) {
    const int code = get_cell_(cells_.data(), words_per_row_, int(col), int(row));
    if (code & code_boundary) return 2;
    if (code != 0 && outside_only) return code;
    // Within reach of its cell's side, the neighbours decide too.
    const double rx = reach * std::fabs(scale_x_), ry = reach * std::fabs(scale_y_);
    // fx - col is the distance to the cell's lower side, in cells. With fx = 12.4, a reach of 0.3
    // cells stays within the cell and its code decides; 0.5 crosses the side.
    if (fx - col > rx && col + 1 - fx > rx && fy - row > ry && row + 1 - fy > ry) return code;
  }
  return query_envelope(Envelope_2D(x - reach, y - reach, x + reach, y + reach));
}

// Clips the box to the extent, turns it into a range of cells and reads them, giving up with 2 at
// the first boundary cell.
int Rasterized_geometry_2D::Impl::query_envelope(const Envelope_2D& envelope) const {
  Envelope_2D q = envelope;
  if (!q.intersect(extent_)) return 0;
  const double last = raster_size_ - 1;
  const double c0 = std::max(0.0, cell_x_(q.xmin)), c1 = std::min(last, cell_x_(q.xmax));
  const double r0 = std::max(0.0, cell_y_(q.ymin)), r1 = std::min(last, cell_y_(q.ymax));
  if (!(c0 <= c1 && r0 <= r1)) return 0;
  int col0 = int(c0), col1 = int(c1), row0 = int(r0), row1 = int(r1);
  int s = raster_size_, wpr = words_per_row_, offset = 0;
  auto area = [&] { return std::max(1, col1 - col0) * std::max(1, row1 - row0); };
  // Moves to coarser levels so that a large box costs few reads. Columns 10 to 20 by rows 10 to 14
  // give 10 * 4 = 40; one halving leaves 5 to 10 by 5 to 7, or 18 cells. The price is precision: a
  // band just outside the box can share a coarse cell and lead to 2.
  while (s >= 16 && area() > 31) {
    offset += wpr * s;
    s /= 2;
    wpr = words_per_row_of(s);
    col0 >>= 1;
    col1 >>= 1;
    row0 >>= 1;
    row1 >>= 1;
  }
  const int* level = cells_.data() + offset;
  bool seen_outside = false, seen_inside = false;
  for (int r = row0; r <= row1; ++r) {
    for (int c = col0; c <= col1; ++c) {
      const int code = get_cell_(level, wpr, c, r);
      if (code & code_boundary) return 2;
      (code ? seen_inside : seen_outside) = true;
    }
  }
  // Interior and exterior cells with no band between them cannot be told
  // apart here.
  if (seen_inside && seen_outside) return 2;
  return seen_inside ? 1 : 0;
}

// Draws the full-size level only, and returns false if opening, writing or closing fails. Row 0 is
// written first, which the format shows at the bottom when the height is positive.
bool Rasterized_geometry_2D::Impl::save_bitmap(const char* path) {
  // Before finish, spans may still be waiting and would be absent from the picture.
  if (rasterizer_) rasterizer_->flush_spans();
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const int c = raster_size_;
  const std::uint32_t pixels = std::uint32_t(c) * std::uint32_t(c) * 4u;
  unsigned char header[54] = {'B', 'M'};
  // Stores the lowest byte first, whatever the machine's own byte order.
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  put32(2, 54u + pixels);
  put32(10, 54u);
  put32(14, 40u);
  put32(18, std::uint32_t(c));
  put32(22, std::uint32_t(c));
  header[26] = 1;
  header[28] = 32;
  put32(34, pixels);
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
  // Indexed by cell code, as ARGB: outside white, interior green, boundary red, both blue.
  static const std::uint32_t palette[4] = {0xFFFFFFFFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu};
  // At four bytes per pixel a row is already a multiple of four bytes, so it needs no padding.
  std::vector<unsigned char> line(size_t(c) * 4u);
  for (int r = 0; r < c && ok; ++r) {
    for (int col = 0; col < c; ++col) {
      const std::uint32_t v = palette[get_cell_(cells_.data(), words_per_row_, col, r)];
      for (int i = 0; i < 4; ++i) line[size_t(col) * 4u + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    }
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  // fclose stands first in the test, so the file is closed even after a failed write.
  return std::fclose(file) == 0 && ok;
}

// ---------------------------------------------------------------------------

int Rasterized_geometry_2D::raster_size_from_acceleration_degree(Geometry_acceleration_degree degree) {
  // In init these sizes give sides of 64, 256 and 1024 cells.
  switch (int(degree)) {
    case 0:
      return 1024;
    case 1:
      return 16384;
    case 2:
      return 262144;
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
}

Rasterized_geometry_2D::Rasterized_geometry_2D(Envelope_2D extent, double tolerance, int raster_size)
    : impl_(std::make_shared<Impl>()) {
  impl_->init(extent, tolerance, raster_size);
}

// Moving hands over the pointer to the Impl, not the Impl itself, so the callback's owner_ stays
// valid.
Rasterized_geometry_2D::Rasterized_geometry_2D(Rasterized_geometry_2D&& other) noexcept = default;
Rasterized_geometry_2D& Rasterized_geometry_2D::operator=(Rasterized_geometry_2D&& other) noexcept = default;
Rasterized_geometry_2D::~Rasterized_geometry_2D() = default;

// Lines and envelopes are turned into a polyline or polygon, so that they go through the path code
// of Impl. An empty geometry returns before its type is looked at.
void Rasterized_geometry_2D::add_geometry(const Geometry& geometry) {
  if (geometry.is_empty()) return;
  const int type = geometry.get_geometry_type();
  switch (type) {
    case Geometry::Geometry_type::polygon:
    case Geometry::Geometry_type::polyline:
    case Geometry::Geometry_type::multi_point:
    case Geometry::Geometry_type::point:
      impl_->add_geometry(geometry);
      return;
    case Geometry::Geometry_type::line: {
      Polyline polyline;
      polyline.add_segment(static_cast<const Line&>(geometry), true);
      impl_->add_geometry(polyline);
      return;
    }
    case Geometry::Geometry_type::envelope: {
      Envelope_2D e;
      geometry.query_envelope(e);
      Polygon polygon;
      polygon.add_envelope(e, false);
      impl_->add_geometry(polygon);
      return;
    }
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
}

void Rasterized_geometry_2D::finish() { impl_->finish(); }

int Rasterized_geometry_2D::query_point_in_geometry(double x, double y) const { return impl_->query_point(x, y); }

// Within the raster's own tolerance the cells answer alone: their
// boundary band is that wide.
int Rasterized_geometry_2D::query_point_in_geometry(double x, double y, double reach) const {
  return reach <= impl_->tolerance_ ? impl_->query_point(x, y) : impl_->query_point(x, y, reach, false);
}

// True only when the cells settle it. An undecided point gives false too, so false does not mean
// inside.
bool Rasterized_geometry_2D::is_point_outside(double x, double y, double reach) const {
  return (reach <= impl_->tolerance_ ? impl_->query_point(x, y) : impl_->query_point(x, y, reach, true)) == 0;
}

// A reach above the raster's tolerance widens the box; a smaller one is left to the boundary band.
int Rasterized_geometry_2D::query_envelope_in_geometry(const Envelope_2D& envelope, double reach) const {
  return impl_->query_envelope(reach <= impl_->tolerance_ ? envelope : envelope.get_inflated(reach, reach));
}

int Rasterized_geometry_2D::query_envelope_in_geometry(const Envelope_2D& envelope) const {
  return impl_->query_envelope(envelope);
}

double Rasterized_geometry_2D::get_tolerance_xy() const { return impl_->tolerance_; }

int Rasterized_geometry_2D::get_requested_raster_size() const { return impl_->requested_raster_size_; }

// Counts the words of the full-size level, not its side or the requested bytes: a request of 1024
// gives 4 * 64 = 256.
int Rasterized_geometry_2D::get_raster_size() const { return impl_->words_per_row_ * impl_->raster_size_; }

int Rasterized_geometry_2D::estimate_memory_size() const {
  return int(impl_->cells_.capacity() * sizeof(int) + sizeof(Impl) + sizeof(*this));
}

// Can be const although save_bitmap may flush spans into the cells, because constness does not
// pass through the pointer.
bool Rasterized_geometry_2D::dbg_save_to_bitmap(const char* path) const { return impl_->save_bitmap(path); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
