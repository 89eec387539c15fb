// Scanline_rasterizer: scan-converts the rings of a multipath, a convex
// polygon or an envelope onto a grid of width x height cells and hands the
// covered cells to a client callback as horizontal spans, in batches. Edges
// step in 64-bit fixed point with 31 fractional bits along an active edge
// table kept sorted incrementally. The rasterizer shares its callback with
// the client; one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path_impl;
class Multi_point_impl;

/// Cell (column j, row i) covers [j - 0.5, j + 0.5] x [i - 0.5, i + 0.5] in
/// surface coordinates: a coordinate v belongs to cell floor(v + 0.5). A
/// cell is painted when its centre lies inside the shape (under the fill
/// rule). Spans reach the callback in full batches of 256 during a fill; up
/// to 255 may remain buffered until flush_spans or a later fill's batch.
class Scanline_rasterizer {
 public:
  /// Receives spans: the first count * 3 entries of spans are count spans of
  /// (first column, column after the last, row), with
  /// 0 <= first < last <= width and 0 <= row < height.
  class Scan_callback {
   public:
    virtual void flush(const std::vector<int>& spans, int count) = 0;

   protected:
    ~Scan_callback() = default;
  };

  Scanline_rasterizer();

  void set_rendering_surface(int width, int height, std::shared_ptr<Scan_callback> callback);
  /// Applied to every edge end point before rasterizing (not to
  /// fill_envelope's axis-aligned fast path, which needs the identity).
  void set_transformation(const Transformation_2D& transformation);

  /// Fills all rings of the multipath (closing segments included) under the
  /// non-zero winding rule (winding) or the even-odd rule. A segment that is
  /// not a line throws Geometry_exception internal_error before anything is
  /// painted.
  void fill_multi_path(const Multi_path_impl* multipath, bool winding);
  /// Fills the polygon p0 ... p(n-1) (closed implicitly), even-odd; fewer
  /// than three points paint nothing.
  void fill_convex_polygon(const Point_2D* points, int count);
  /// Paints the cells whose centres the envelope covers.
  void fill_envelope(const Envelope_2D& envelope);
  /// Points cannot be rasterized: always throws Geometry_exception
  /// internal_error.
  [[noreturn]] void fill_points(const Multi_point_impl* multipoint, double tolerance);

  /// Delivers the spans still buffered.
  void flush_spans();
  int get_span_count() const { return span_count_; }

 private:
  // edge_rows_ holds the rows left in bits 0-29 and the direction in bit 30.
  static constexpr int rows_mask_ = (1 << 30) - 1;
  static constexpr int direction_bit_ = 1 << 30;
  static constexpr int batch_spans_ = 256;

  class CompareEdges {
   public:
    explicit CompareEdges(const Scanline_rasterizer* owner) : owner_(owner) {}
    bool operator()(int a, int b) const { return owner_->edge_x_[a] < owner_->edge_x_[b]; }

   private:
    const Scanline_rasterizer* owner_;
  };

  int get_prev_(int edge) const { return edge_links_[2 * edge]; }
  int get_next_(int edge) const { return edge_links_[2 * edge + 1]; }
  void set_prev_(int edge, int value) { edge_links_[2 * edge] = value; }
  void set_next_(int edge, int value) { edge_links_[2 * edge + 1] = value; }

  void build_edge_list_prepare_();
  void build_edge_list_(const Multi_path_impl* multipath);
  void add_edge_(Point_2D p, Point_2D q);
  void add_edge_to_scanline_(int row, std::int64_t x, std::int64_t dx, int rows);
  void draw_internal_(bool winding);
  void next_scanline_();
  void add_new_edges_to_AET_(int y);
  void draw_AET_(int y, bool winding);
  void sort_AET_();
  void relink_AET_from_sort_buffer_();
  void add_span_(int first, int last, int row);

  Dynamic_array<std::int64_t, 10> edge_x_;
  Dynamic_array<std::int64_t, 10> edge_dx_;
  Dynamic_array<int, 10> edge_links_;
  Dynamic_array<int, 10> edge_rows_;
  Dynamic_array<int, 10> sort_buffer_;
  std::vector<int> spans_;
  int span_count_ = 0;
  int edge_count_ = 0;
  Transformation_2D transformation_;
  Envelope_2D surface_extent_;
  Envelope_2D row_clip_;
  Envelope_2D column_clip_;
  std::vector<int> row_heads_;
  int aet_head_ = -1;
  int aet_size_ = 0;
  int min_row_ = 0;
  int max_row_ = -1;
  double coordinate_limit_ = 134217727.0;
  bool arrays_reserved_ = false;
  bool is_identity_ = true;
  std::shared_ptr<Scan_callback> callback_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
