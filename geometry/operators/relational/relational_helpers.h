// Small helpers the relational operations share: the envelope classes
// within a tolerance, grown and shrunk envelopes, squared distances and
// access to a geometry's storage and raster accelerator. Pure functions of
// their arguments; any thread.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/crack_and_cluster.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Relational_helpers {

constexpr int segment_bit = 0x1000;
constexpr int multi_vertex_bit = 0x2000;

/// How far crack and cluster at tolerance t may carry a vertex or pinch a
/// part of a polygon: twice its clustering distance. The quick tests of the
/// area predicates decide on what lies farther apart than this (a crossing,
/// a box reaching out of another); nearer, the matrix decides, so that each
/// predicate answers as relate does with its pattern.
inline double merge_reach(double t) { return 2 * Crack_and_cluster::cluster_tolerance(t); }

inline double width(const Envelope_2D& e) { return e.xmax - e.xmin; }
inline double height(const Envelope_2D& e) { return e.ymax - e.ymin; }

/// Both sides at most the tolerance.
inline bool is_point_like(const Envelope_2D& e, double t) { return width(e) <= t && height(e) <= t; }
/// Exactly one side at most the tolerance.
inline bool is_line_like(const Envelope_2D& e, double t) { return (width(e) <= t) != (height(e) <= t); }
/// Both sides above the tolerance.
inline bool is_area(const Envelope_2D& e, double t) { return width(e) > t && height(e) > t; }

/// e grown (t > 0) or shrunk (t < 0) on all four sides; shrunk past itself
/// it is empty.
inline Envelope_2D grown(const Envelope_2D& e, double t) { return e.get_inflated(t, t); }
/// A line-like e shrunk by t along its long axis only.
inline Envelope_2D shrunk_along(const Envelope_2D& e, double t) {
  return height(e) <= t ? e.get_inflated(-t, 0) : e.get_inflated(0, -t);
}
inline Point_2D centre(const Envelope_2D& e) { return Point_2D((e.xmin + e.xmax) * 0.5, (e.ymin + e.ymax) * 0.5); }
/// Closed containment; false for an empty e or a NaN point.
inline bool inside(const Envelope_2D& e, const Point_2D& p) {
  return e.xmin <= p.x && p.x <= e.xmax && e.ymin <= p.y && p.y <= e.ymax;
}
/// a lies strictly inside b.
inline bool strictly_inside(const Envelope_2D& a, const Envelope_2D& b) {
  return a.xmin > b.xmin && a.xmax < b.xmax && a.ymin > b.ymin && a.ymax < b.ymax;
}
/// a ∩ b (empty when they do not meet or either is empty).
inline Envelope_2D common(const Envelope_2D& a, const Envelope_2D& b) {
  Envelope_2D i = a;
  if (!i.intersect(b)) i.set_empty();
  return i;
}

inline double sqr_distance(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

inline Envelope_2D envelope_of(const Geometry& g) {
  Envelope_2D e;
  g.query_envelope(e);
  return e;
}

inline const Multi_vertex_geometry_impl& vertices_of(const Geometry& g) {
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_());
}
inline const Multi_path_impl& paths_of(const Multi_path& g) {
  return static_cast<const Multi_path_impl&>(*g.get_impl_());
}

/// The raster accelerator of a multipoint, polyline or polygon, or null; the
/// holder keeps it alive while the caller reads it.
inline const Rasterized_geometry_2D* raster_of(const Geometry& g, std::shared_ptr<Geometry_accelerators>& holder) {
  if ((g.get_geometry_type() & multi_vertex_bit) == 0) return nullptr;
  holder = vertices_of(g).get_accelerators_();
  return holder ? holder->get_rasterized_geometry() : nullptr;
}

/// g itself, or for a segment (a Line) the one-segment polyline it is, kept
/// in holder for as long as the caller uses it.
inline const Geometry& segment_as_polyline(const Geometry& g, std::unique_ptr<Polyline>& holder) {
  if ((g.get_geometry_type() & segment_bit) == 0) return g;
  holder = std::make_unique<Polyline>(g.get_description());
  holder->add_segment(static_cast<const Segment&>(g), true);
  return *holder;
}

/// The diagonal of an envelope, from corner 0 (xmin, ymin) to corner 2
/// (xmax, ymax), with the envelope's attributes, as a polyline.
inline Polyline diagonal_of(const Envelope& e) {
  Polyline d(e.get_description());
  Point corner;
  e.query_corner_by_val(0, corner);
  d.start_path(corner);
  e.query_corner_by_val(2, corner);
  d.line_to(corner);
  return d;
}

/// The straight segment that starts at a vertex of a multipath (the closing
/// segment for a ring's last vertex), as one reusable line: valid until the
/// next call.
class Segment_reader {
 public:
  explicit Segment_reader(const Multi_path_impl& paths) : paths_(paths) {}
  const Line& at(int vertex) {
    const int path = paths_.get_path_index_from_point_index(vertex);
    const int end = vertex + 1 < paths_.get_path_end(path) ? vertex + 1 : paths_.get_path_start(path);
    line_.set_start_xy(paths_.get_xy(vertex));
    line_.set_end_xy(paths_.get_xy(end));
    return line_;
  }

 private:
  const Multi_path_impl& paths_;
  Line line_;
};

}  // namespace Relational_helpers
}  // namespace Geometry
}  // namespace Kaldo_pelltide
