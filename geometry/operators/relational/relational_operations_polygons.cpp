// The pair functions of Relational_operations whose first operand is a
// polygon: quick tests on envelopes and rasters, point classification, and
// for lines and areas a scan of the boundary contacts, with the DE-9IM
// relate on operands clipped near their meeting where the scan does not
// decide.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/relational/relational_helpers.h"
#include "geometry/operators/relational/relational_operations.h"
#include "geometry/operators/relational/relational_operations_matrix.h"
#include "geometry/topology/monotone_chains.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

using namespace Relational_helpers;

namespace {

using Ro = Relational_operations;

int raster_answer(const Geometry& a, const Geometry& b, double t, bool check_vertices) {
  return Ro::try_rasterized_contains_or_disjoint_(a, b, t, check_vertices);
}

Polygon_utils::Pi_p_result classify(const Polygon& a, const Point_2D& p, double t) {
  return Polygon_utils::is_point_in_polygon_2D(a, p, t);
}

// Where a point of a multipoint lies against a in relate's matrix at
// tolerance t: as the test with t tells, but between t and the reach of the
// merges (crack and cluster joins the point to a vertex of a up to sqrt(2) t
// away) the matrix decides whether it lies on the boundary. Farther, one
// test. (A lone point's matrix is the test with t.)
Polygon_utils::Pi_p_result classify_merged(const Polygon& a, const Point_2D& p, double t) {
  const Polygon_utils::Pi_p_result far = classify(a, p, merge_reach(t));
  if (far != Polygon_utils::pip_boundary) return far;
  const Polygon_utils::Pi_p_result near = classify(a, p, t);
  if (near == Polygon_utils::pip_boundary) return near;
  Multi_point alone;
  alone.add(p);
  return Relational_operations_matrix::polygon_relate_multi_point_(a, alone, t, "***T*****", nullptr)
             ? Polygon_utils::pip_boundary
             : near;
}

Polygon polygon_of(const Envelope& e) {
  Polygon p(e.get_description());
  p.add_envelope(e, false);
  return p;
}

// What the boundary scan found for one pair of segments.
enum class Contact { crossing, same_direction, touch };

bool known_simple(const Geometry& g) {
  double recorded = 0;
  return vertices_of(g).get_is_simple(0.0, recorded) > 0;
}

// A multipath's quad tree accelerator, or null; the holder keeps it alive.
const Quad_tree_impl* quad_tree_of(const Multi_path& g, std::shared_ptr<Geometry_accelerators>& holder) {
  holder = vertices_of(g).get_accelerators_();
  return holder ? holder->get_quad_tree() : nullptr;
}

// The squared distance from p to the segment from a to b.
double sqr_distance_to_segment(const Point_2D& p, const Point_2D& a, const Point_2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  double s = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
  s = s < 0 ? 0 : (s > 1 ? 1 : s);
  return sqr_distance(p, Point_2D(a.x + s * dx, a.y + s * dy));
}

// Whether a point lies within a distance of a segment of two multipaths,
// leaving out one segment of each: the first questions walk the segments
// (the first crossing usually decides), later ones query a quad tree of
// each, the accelerator's where there is one.
class Segment_lookup {
 public:
  Segment_lookup(const Multi_path& g1, const Multi_path& g2) : sides_{Side(paths_of(g1)), Side(paths_of(g2))} {}

  // Whether a segment of g1 other than the one that starts at vertex
  // skip_1, or of g2 other than the one at skip_2, passes within d of p.
  bool near(const Point_2D& p, double d, int skip_1, int skip_2) {
    const bool walk = ++questions_ <= walked_questions_;
    return near_(sides_[0], p, d, skip_1, walk) || near_(sides_[1], p, d, skip_2, walk);
  }

 private:
  struct Side {
    explicit Side(const Multi_path_impl& p) : paths(p), holder(p.get_accelerators_()) {
      if (holder) tree = holder->get_quad_tree();
    }
    const Multi_path_impl& paths;
    std::shared_ptr<Geometry_accelerators> holder;
    const Quad_tree_impl* tree = nullptr;
    std::unique_ptr<Quad_tree_impl> built;
    std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> iterator;
  };

  // The segment that starts at vertex, within d of p.
  static bool segment_near_(const Multi_path_impl& paths, int vertex, const Point_2D& p, double d) {
    const int path = paths.get_path_index_from_point_index(vertex);
    const int end = vertex + 1 < paths.get_path_end(path) ? vertex + 1 : paths.get_path_start(path);
    return sqr_distance_to_segment(p, paths.get_xy(vertex), paths.get_xy(end)) <= d * d;
  }

  static bool near_(Side& side, const Point_2D& p, double d, int skip, bool walk) {
    if (!side.tree && !walk) {
      side.built = Internal_utils::build_quad_tree(side.paths);
      side.tree = side.built.get();
    }
    if (side.tree) {
      if (!side.iterator) side.iterator = side.tree->get_iterator();
      side.iterator->reset_iterator(Envelope_2D(p.x, p.y, p.x, p.y), d);
      for (int h = side.iterator->next(); h != -1; h = side.iterator->next()) {
        const int vertex = side.tree->get_element(h);
        if (vertex != skip && segment_near_(side.paths, vertex, p, d)) return true;
      }
      return false;
    }
    const Multi_path_impl& paths = side.paths;
    for (int path = 0; path < paths.get_path_count(); ++path) {
      const int start = paths.get_path_start(path), size = paths.get_path_size(path);
      for (int k = 0, n = paths.get_segment_count(path); k < n; ++k) {
        if (start + k == skip) continue;
        const Point_2D a = paths.get_xy(start + k), b = paths.get_xy(k + 1 < size ? start + k + 1 : start);
        // The box first: most segments are far.
        if ((a.x < p.x - d && b.x < p.x - d) || (a.x > p.x + d && b.x > p.x + d) || (a.y < p.y - d && b.y < p.y - d) ||
            (a.y > p.y + d && b.y > p.y + d))
          continue;
        if (sqr_distance_to_segment(p, a, b) <= d * d) return true;
      }
    }
    return false;
  }

  static constexpr int walked_questions_ = 4;
  Side sides_[2];
  int questions_ = 0;
};

// Whether a proper crossing of s1 and s2 at p stays one in the matrix: no
// end of either segment lies within the merges' reach of the other segment,
// and no other segment of either boundary within it of p. Else crack and
// cluster may move the crossing onto a vertex or pinch a part there (a tip
// thinner than the tolerance that crosses an edge), and the boundary near p
// is more than the two segments.
bool stays_a_crossing(const Segment& s1, int vertex_1, const Segment& s2, int vertex_2, const Point_2D& p, double t,
                      Segment_lookup& segments) {
  const double d = merge_reach(t), dd = d * d;
  const Point_2D a1 = s1.get_start_xy(), b1 = s1.get_end_xy(), a2 = s2.get_start_xy(), b2 = s2.get_end_xy();
  if (sqr_distance_to_segment(a1, a2, b2) <= dd || sqr_distance_to_segment(b1, a2, b2) <= dd ||
      sqr_distance_to_segment(a2, a1, b1) <= dd || sqr_distance_to_segment(b2, a1, b1) <= dd)
    return false;
  return !segments.near(p, d, vertex_1, vertex_2);
}

// Whether a point beside the overlap of s1 (of polygon g1) and s2 (of
// polygon g2), running the same way, lies in both interiors farther than the
// merges' reach from either boundary: then it stays in both interiors in the
// matrix, so the interiors meet, whether or not the polygons are simple. The
// point lies off the overlap's middle, on the side where a simple polygon has
// its interior, then on the other: by a sixteenth of the overlap's length,
// and no more than ten thousand reaches, so that the nearest edges beside it
// are those two.
bool interiors_meet_beside(const Polygon& g1, const Polygon& g2, const Segment& s1, double from, double to, double t) {
  const double reach = merge_reach(t);
  const Point_2D a = s1.get_start_xy(), b = s1.get_end_xy();
  const double length = std::sqrt(sqr_distance(a, b));
  const double offset = std::min(0.0625 * (to - from) * length, 1e4 * reach);
  if (!(offset > 4 * reach)) return false;
  const Point_2D middle = s1.get_coord_2D(0.5 * (from + to));
  const double nx = (b.y - a.y) / length * offset, ny = (a.x - b.x) / length * offset;
  for (const double side : {1.0, -1.0}) {
    const Point_2D p(middle.x + side * nx, middle.y + side * ny);
    if (classify(g1, p, reach) == Polygon_utils::pip_inside && classify(g2, p, reach) == Polygon_utils::pip_inside)
      return true;
  }
  return false;
}

// How many same-direction overlaps of polygons not known simple the scan
// looks beside (interiors_meet_beside, two point tests a side each): the
// first usually tells.
constexpr int k_overlaps_looked_beside = 2;

// The scan of the segment pairs of g1 (a polygon) and g2 whose envelopes
// meet within t: f(contact) for each pair in contact, until f answers true.
// -1 when there is no candidate pair, 1 when f stopped the scan, else 0.
// The same-direction test runs only when asked; where both are known
// simple, a same-direction overlap longer than t is one, else where a point
// beside it shows the interiors meet (for the first few such overlaps).
// A proper crossing is one only where the matrix keeps it
// (stays_a_crossing), else a touch: at a vertex of either (where two rings
// of a polygon touch, or a path passes) the boundary is more than the two
// segments, and the segments alone do not tell which sides are inside; and
// near the tolerance the matrix, which may merge there, must decide.
// The pairs come from the monotone chains of both, or, when
// one side carries a quad tree, from querying that tree with the other's
// segments; the answers do not depend on the order of the pairs.
template <class F>
int scan_contacts(const Multi_path& g1, const Multi_path& g2, double t, bool direction_test, F&& f) {
  const bool directions = direction_test && known_simple(g1) && known_simple(g2);
  const bool both_polygons = g1.get_geometry_type() == Geometry::polygon && g2.get_geometry_type() == Geometry::polygon;
  int looks_beside = direction_test && !directions && both_polygons ? k_overlaps_looked_beside : 0;
  Segment_reader reader_1(paths_of(g1)), reader_2(paths_of(g2));
  std::vector<double> on_1(2), on_2(2);
  Segment_lookup segments(g1, g2);
  bool candidates = false;
  // Whether the pair stops the scan.
  const auto visit = [&](int vertex_1, int vertex_2) {
    candidates = true;
    const Segment& s1 = reader_1.at(vertex_1);
    const Segment& s2 = reader_2.at(vertex_2);
    const int n = s2.intersect_(s1, nullptr, &on_2, &on_1, t);
    if (n == 0) return false;
    Contact contact = Contact::touch;
    if (n == 1 && on_1[0] > 0.0 && on_1[0] < 1.0 && on_2[0] > 0.0 && on_2[0] < 1.0 &&
        stays_a_crossing(s1, vertex_1, s2, vertex_2, s1.get_coord_2D(on_1[0]), t, segments))
      contact = Contact::crossing;
    else if (n == 2 && (directions || looks_beside > 0) && (on_1[1] - on_1[0]) * s1.calculate_length_2D() > t) {
      if (directions)
        contact = Contact::same_direction;
      else if (looks_beside-- > 0 && interiors_meet_beside(static_cast<const Polygon&>(g1),
                                                           static_cast<const Polygon&>(g2), s1, on_1[0], on_1[1], t))
        contact = Contact::same_direction;
    }
    return f(contact);
  };

  std::shared_ptr<Geometry_accelerators> holder_1, holder_2;
  const Quad_tree_impl* tree_1 = quad_tree_of(g1, holder_1);
  const Quad_tree_impl* tree_2 = tree_1 ? nullptr : quad_tree_of(g2, holder_2);
  if (tree_1 || tree_2) {
    const Quad_tree_impl& tree = tree_1 ? *tree_1 : *tree_2;
    const Multi_path& queried = tree_1 ? g2 : g1;
    const Envelope_2D window = grown(envelope_of(tree_1 ? g1 : g2), t);
    const std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> it = tree.get_iterator();
    const Multi_path_impl& paths = paths_of(queried);
    Segment_reader reader(paths);
    for (int path = 0; path < paths.get_path_count(); ++path) {
      for (int k = 0, n = paths.get_segment_count(path); k < n; ++k) {
        const int vertex = paths.get_path_start(path) + k;
        const Line& s = reader.at(vertex);
        Envelope_2D e;
        s.query_envelope(e);
        if (!e.is_intersecting(window)) continue;
        it->reset_iterator(s, t);
        for (int h = it->next(); h != -1; h = it->next()) {
          const int other = tree.get_element(h);
          if (tree_1 ? visit(other, vertex) : visit(vertex, other)) return 1;
        }
      }
    }
    return candidates ? 0 : -1;
  }

  if (Monotone_chains::pairs(paths_of(g1), paths_of(g2), t, [&](int v1, int, int v2, int) { return visit(v1, v2); }))
    return 1;
  return candidates ? 0 : -1;
}

// With a raster on a: some vertex of b lies in an outside cell, farther
// than the merges' reach at t from a's boundary, so b is not contained.
// With `probes`, only that many vertices spread evenly over b are looked
// at: a first look, before the raster reads every cell under b's envelope
// (an outside vertex makes that read answer no or undecided).
bool raster_sees_vertex_outside(const Polygon& a, const Geometry& b, double t, int probes = 0) {
  std::shared_ptr<Geometry_accelerators> holder;
  const Rasterized_geometry_2D* raster = raster_of(a, holder);
  if (!raster) return false;
  const Multi_vertex_geometry_impl& vertices = vertices_of(b);
  const double reach = merge_reach(t);
  const int n = vertices.get_point_count();
  const int step = probes > 0 ? std::max(1, n / probes) : 1;
  for (int i = 0, looked = 0; i < n && (probes == 0 || looked < probes); i += step, ++looked) {
    const Point_2D p = vertices.get_xy(i);
    if (raster->is_point_outside(p.x, p.y, reach)) return true;
  }
  return false;
}

// The touching pairs after which the scan of a polygon pair gives up and
// leaves the answer to the matrix, which it then needs anyway unless a
// crossing comes later: along a shared boundary every pair touches, and the
// whole scan would cost about what the matrix does.
constexpr int k_touches_scanned = 64;

// The vertices of the first look of raster_sees_vertex_outside.
constexpr int k_probed_vertices = 8;

// The part of g near a window, for the matrix: g itself when it has at most
// 10 points, else clipped. The clipper sees g through a pointer it does not
// own and never changes it.
std::shared_ptr<const Geometry> near_window(const Geometry& g, const Envelope_2D& window, double t) {
  const std::shared_ptr<Geometry> view(std::shared_ptr<Geometry>(), const_cast<Geometry*>(&g));
  if (vertices_of(g).get_point_count() <= 10) return view;
  return Clipper::clip(view, window, t, 0.0);
}

Envelope_2D clip_window(const Geometry& a, const Geometry& b, double t) {
  return common(grown(envelope_of(a), 1000 * t), grown(envelope_of(b), 1000 * t));
}

// The matrix test of a polygon against a polyline or polygon, each part of
// them near the window; an empty part makes the predicate false.
template <class Second>
bool relate_near(const Polygon& a, const Second& b, const Envelope_2D* window_a, const Envelope_2D* window_b, double t,
                 const std::string& pattern, Progress_tracker* tracker) {
  const std::shared_ptr<const Geometry> a_part = window_a ? near_window(a, *window_a, t) : nullptr;
  const std::shared_ptr<const Geometry> b_part = window_b ? near_window(b, *window_b, t) : nullptr;
  if ((a_part && a_part->is_empty()) || (b_part && b_part->is_empty())) return false;
  const auto& pa = a_part ? static_cast<const Polygon&>(*a_part) : a;
  const auto& pb = b_part ? static_cast<const Second&>(*b_part) : b;
  if constexpr (std::is_same<Second, Polygon>::value)
    return Relational_operations_matrix::polygon_relate_polygon_(pa, pb, t, pattern, tracker);
  else
    return Relational_operations_matrix::polygon_relate_polyline_(pa, pb, t, pattern, tracker);
}

// How the paths of a polyline that meets no ring lie: each path is wholly
// inside or wholly outside, told by the midpoint of its first segment.
struct Path_sides {
  Path_sides(const Polygon& a, const Polyline& l) {
    const Multi_path_impl& paths = paths_of(l);
    for (int p = 0; p < paths.get_path_count(); ++p) {
      if (paths.get_segment_count(p) == 0) continue;
      const Point_2D s = paths.get_xy(paths.get_path_start(p));
      const Point_2D e = paths.get_xy(paths.get_path_start(p) + 1);
      const Point_2D mid((s.x + e.x) * 0.5, (s.y + e.y) * 0.5);
      if (classify(a, mid, 0.0) == Polygon_utils::pip_inside)
        inside = true;
      else
        outside = true;
    }
  }
  bool inside = false;
  bool outside = false;
};

}  // namespace

// --- relate switches -----------------------------------------------------------------------

bool Relational_operations::polygon_relate_point_(const Polygon& a, const Point& b, double t, Relation relation,
                                                  Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polygon_contains_point_(a, b, t, tracker);
    case disjoint:
      return polygon_disjoint_point_(a, b, t, tracker);
    case touches:
      return polygon_touches_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polygon_relate_envelope_(const Polygon& a, const Envelope& b, double t, Relation relation,
                                                     Progress_tracker* tracker) {
  if (polygon_disjoint_envelope_(a, b, t, tracker)) return relation == disjoint;
  switch (relation) {
    case contains:
      return polygon_contains_envelope_(a, b, t, tracker);
    case within:
      return polygon_within_envelope_(a, b, t, tracker);
    case equals:
      return polygon_equals_envelope_(a, b, t, tracker);
    case touches:
      return polygon_touches_envelope_(a, b, t, tracker);
    case crosses:
      return polygon_crosses_envelope_(a, b, t, tracker);
    case overlaps:
      return polygon_overlaps_envelope_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polygon_relate_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                        Relation relation, Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polygon_contains_multi_point_(a, b, t, tracker);
    case disjoint:
      return polygon_disjoint_multi_point_(a, b, t, true, tracker);
    case touches:
      return polygon_touches_multi_point_(a, b, t, tracker);
    case crosses:
      return polygon_crosses_multi_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polygon_relate_polyline_(const Polygon& a, const Polyline& b, double t, Relation relation,
                                                     Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polygon_contains_polyline_(a, b, t, tracker);
    case disjoint:
      return polygon_disjoint_polyline_(a, b, t, tracker);
    case touches:
      return polygon_touches_polyline_(a, b, t, tracker);
    case crosses:
      return polygon_crosses_polyline_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polygon_relate_polygon_(const Polygon& a, const Polygon& b, double t, Relation relation,
                                                    Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polygon_contains_polygon_(a, b, t, tracker);
    case within:
      return polygon_contains_polygon_(b, a, t, tracker);
    case equals:
      return polygon_equals_polygon_(a, b, t, tracker);
    case disjoint:
      return polygon_disjoint_polygon_(a, b, t, tracker);
    case touches:
      return polygon_touches_polygon_(a, b, t, tracker);
    case overlaps:
      return polygon_overlaps_polygon_(a, b, t, tracker);
    default:
      return false;
  }
}

// --- polygon and point -------------------------------------------------------------------

bool Relational_operations::polygon_disjoint_point_(const Polygon& a, const Point& b, double t, Progress_tracker*) {
  return Polygon_utils::is_point_in_polygon_2D(a, b, t) == Polygon_utils::pip_outside;
}

bool Relational_operations::polygon_touches_point_(const Polygon& a, const Point& b, double t,
                                                   Progress_tracker* tracker) {
  return polygon_touches_point_impl_(a, b.get_xy(), t, tracker);
}

bool Relational_operations::polygon_contains_point_(const Polygon& a, const Point& b, double t,
                                                    Progress_tracker* tracker) {
  return polygon_contains_point_impl_(a, b.get_xy(), t, tracker);
}

bool Relational_operations::polygon_touches_point_impl_(const Polygon& a, const Point_2D& b, double t,
                                                        Progress_tracker*) {
  return classify(a, b, t) == Polygon_utils::pip_boundary;
}

bool Relational_operations::polygon_contains_point_impl_(const Polygon& a, const Point_2D& b, double t,
                                                         Progress_tracker*) {
  return classify(a, b, t) == Polygon_utils::pip_inside;
}

// --- polygon and multipoint ---------------------------------------------------------------

bool Relational_operations::polygon_disjoint_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                          bool boundary_counts, Progress_tracker*) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == disjoint) return true;
  if (raster == contains) return false;
  const Envelope_2D e = grown(envelope_of(a), merge_reach(t));
  const Multi_vertex_geometry_impl& points = vertices_of(b);
  for (int i = 0, n = points.get_point_count(); i < n; ++i) {
    const Point_2D p = points.get_xy(i);
    if (!inside(e, p)) continue;
    const Polygon_utils::Pi_p_result c = classify_merged(a, p, t);
    if (c == Polygon_utils::pip_inside || (c == Polygon_utils::pip_boundary && boundary_counts)) return false;
  }
  return true;
}

bool Relational_operations::polygon_touches_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                         Progress_tracker*) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == disjoint) return false;
  const Envelope_2D e = grown(envelope_of(a), merge_reach(t));
  const Multi_vertex_geometry_impl& points = vertices_of(b);
  bool touch = false;
  for (int i = 0, n = points.get_point_count(); i < n; ++i) {
    const Point_2D p = points.get_xy(i);
    if (!inside(e, p)) continue;
    const Polygon_utils::Pi_p_result c = classify_merged(a, p, t);
    if (c == Polygon_utils::pip_inside) return false;
    if (c == Polygon_utils::pip_boundary) touch = true;
  }
  return touch;
}

bool Relational_operations::polygon_crosses_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                         Progress_tracker*) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == disjoint) return false;
  const Envelope_2D e = grown(envelope_of(a), merge_reach(t));
  const Multi_vertex_geometry_impl& points = vertices_of(b);
  bool in = false, out = false;
  for (int i = 0, n = points.get_point_count(); i < n; ++i) {
    const Point_2D p = points.get_xy(i);
    const Polygon_utils::Pi_p_result c = inside(e, p) ? classify_merged(a, p, t) : Polygon_utils::pip_outside;
    if (c == Polygon_utils::pip_inside) in = true;
    if (c == Polygon_utils::pip_outside) out = true;
    if (in && out) return true;
  }
  return false;
}

bool Relational_operations::polygon_contains_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                          Progress_tracker*) {
  const Envelope_2D ea = grown(envelope_of(a), merge_reach(t));
  if (!envelope_inf_contains_envelope_(ea, envelope_of(b), 0.0)) return false;
  const int raster = raster_answer(a, b, t, false);
  if (raster == disjoint) return false;
  if (raster == contains) return true;
  const Multi_vertex_geometry_impl& points = vertices_of(b);
  bool in = false;
  for (int i = 0, n = points.get_point_count(); i < n; ++i) {
    const Point_2D p = points.get_xy(i);
    if (!inside(ea, p)) return false;
    const Polygon_utils::Pi_p_result c = classify_merged(a, p, t);
    if (c == Polygon_utils::pip_outside) return false;
    if (c == Polygon_utils::pip_inside) in = true;
  }
  return in;
}

// --- polygon and envelope -------------------------------------------------------------------

bool Relational_operations::polygon_within_envelope_(const Polygon& a, const Envelope& b, double t, Progress_tracker*) {
  return envelope_inf_contains_envelope_(envelope_of(b), envelope_of(a), t);
}

bool Relational_operations::polygon_equals_envelope_(const Polygon& a, const Envelope& b, double t,
                                                     Progress_tracker* tracker) {
  if (!envelope_equals_envelope_(envelope_of(a), envelope_of(b), t, tracker)) return false;
  return linear_path_equals_linear_path_(a, polygon_of(b), t);
}

bool Relational_operations::polygon_disjoint_envelope_(const Polygon& a, const Envelope& b, double t,
                                                       Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == disjoint) return true;
  if (raster == contains || raster == within) return false;
  const Envelope_2D ee = envelope_of(b);
  if (envelope_inf_contains_envelope_(ee, envelope_of(a), t)) return false;
  const Point_2D corners[] = {{ee.xmin, ee.ymin}, {ee.xmax, ee.ymin}, {ee.xmax, ee.ymax}, {ee.xmin, ee.ymax}};
  for (const Point_2D& corner : corners)
    if (classify(a, corner, t) != Polygon_utils::pip_outside) return false;
  const Envelope_2D outer = grown(ee, t);
  const Multi_vertex_geometry_impl& vertices = vertices_of(a);
  for (int i = 0, n = vertices.get_point_count(); i < n; ++i)
    if (inside(outer, vertices.get_xy(i))) return false;
  return !linear_path_intersects_envelope_(a, ee, t, tracker);
}

bool Relational_operations::polygon_touches_envelope_(const Polygon& a, const Envelope& b, double t,
                                                      Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == within || raster == disjoint) return false;
  const Envelope_2D ee = envelope_of(b);
  if (envelope_inf_contains_envelope_(ee, envelope_of(a), t)) return false;
  if (is_point_like(ee, t)) return polygon_touches_point_impl_(a, centre(ee), t, tracker);
  if (is_line_like(ee, t)) return polygon_touches_polyline_impl_(a, diagonal_of(b), t, tracker);
  return polygon_touches_polygon_impl_(a, polygon_of(b), t, tracker);
}

bool Relational_operations::polygon_contains_envelope_(const Polygon& a, const Envelope& b, double t,
                                                       Progress_tracker* tracker) {
  const Envelope_2D ee = envelope_of(b);
  if (!envelope_inf_contains_envelope_(envelope_of(a), ee, t)) return false;
  const int raster = raster_answer(a, b, t, false);
  if (raster == within || raster == disjoint) return false;
  if (raster == contains) return true;
  if (is_point_like(ee, t)) return polygon_contains_point_impl_(a, centre(ee), t, tracker);
  if (is_line_like(ee, t)) return polygon_contains_polyline_impl_(a, diagonal_of(b), t, tracker);
  return polygon_contains_polygon_impl_(a, polygon_of(b), t, tracker);
}

bool Relational_operations::polygon_crosses_envelope_(Polygon a, const Envelope& b, double t,
                                                      Progress_tracker* tracker) {
  const Envelope_2D ee = envelope_of(b);
  if (envelope_inf_contains_envelope_(ee, envelope_of(a), t)) return false;
  if (!is_line_like(ee, t)) return false;
  return polygon_crosses_polyline_impl_(a, diagonal_of(b), t, tracker);
}

bool Relational_operations::polygon_overlaps_envelope_(const Polygon& a, const Envelope& b, double t,
                                                       Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == within || raster == disjoint) return false;
  const Envelope_2D ee = envelope_of(b);
  if (envelope_inf_contains_envelope_(ee, envelope_of(a), t)) return false;
  if (!is_area(ee, t)) return false;
  return polygon_overlaps_polygon_impl_(a, polygon_of(b), t, tracker);
}

// --- polygon and polyline --------------------------------------------------------------------

bool Relational_operations::polygon_disjoint_polyline_(const Polygon& a, const Polyline& b, double t,
                                                       Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, true);
  if (raster == disjoint) return true;
  if (raster == intersects || raster == contains) return false;
  return polygon_disjoint_multi_path_(a, b, t, tracker);
}

bool Relational_operations::polygon_touches_polyline_(const Polygon& a, const Polyline& b, double t,
                                                      Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == disjoint) return false;
  return polygon_touches_polyline_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_touches_polyline_impl_(const Polygon& a, const Polyline& b, double t,
                                                           Progress_tracker* tracker) {
  bool touch = false;
  const int scan = scan_contacts(a, b, t, false, [&](Contact c) {
    if (c == Contact::crossing) return true;
    touch = true;
    return false;
  });
  if (scan == 1) return false;
  if (!touch) return only_within_reach_(a, b, t) && matrix_near_(a, b, t, true, tracker);
  const Envelope_2D window = clip_window(a, b, t);
  return relate_near(a, b, &window, &window, t, "F********", tracker);
}

bool Relational_operations::polygon_crosses_polyline_(const Polygon& a, const Polyline& b, double t,
                                                      Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == disjoint) return false;
  return polygon_crosses_polyline_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_crosses_polyline_impl_(const Polygon& a, const Polyline& b, double t,
                                                           Progress_tracker* tracker) {
  bool touch = false;
  const int scan = scan_contacts(a, b, t, false, [&](Contact c) {
    if (c == Contact::crossing) return true;
    touch = true;
    return false;
  });
  if (scan == 1) return true;
  if (!touch) {
    // No path meets a ring: each lies wholly inside or wholly outside, and
    // the polyline crosses when there are paths of both kinds.
    const Path_sides sides(a, b);
    return sides.inside && sides.outside;
  }
  if (!interior_env_exterior_env_(envelope_of(b), envelope_of(a), merge_reach(t)))
    return relate_near(a, b, nullptr, nullptr, t, "T*****T**", tracker);
  const Envelope_2D window = clip_window(a, b, t);
  return relate_near(a, b, &window, &window, t, "T********", tracker);
}

bool Relational_operations::polygon_contains_polyline_(const Polygon& a, const Polyline& b, double t,
                                                       Progress_tracker* tracker) {
  if (!envelope_inf_contains_envelope_(envelope_of(a), envelope_of(b), merge_reach(t))) return false;
  if (raster_sees_vertex_outside(a, b, t, k_probed_vertices)) return false;
  const int raster = raster_answer(a, b, t, false);
  if (raster == disjoint) return false;
  if (raster == contains) return true;
  if (raster_sees_vertex_outside(a, b, t)) return false;
  return polygon_contains_polyline_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_contains_polyline_impl_(const Polygon& a, const Polyline& b, double t,
                                                            Progress_tracker* tracker) {
  bool touch = false;
  const int scan = scan_contacts(a, b, t, false, [&](Contact c) {
    if (c == Contact::crossing) return true;
    touch = true;
    return false;
  });
  if (scan == 1) return false;
  if (touch) {
    const Envelope_2D window = grown(envelope_of(b), 1000 * t);
    return relate_near(a, b, &window, nullptr, t, "T*****F**", tracker);
  }
  // No path meets a ring: every path must lie inside, not only the first.
  const Path_sides sides(a, b);
  return sides.inside && !sides.outside;
}

// --- polygon and polygon ---------------------------------------------------------------------

bool Relational_operations::polygon_equals_polygon_(const Polygon& a, const Polygon& b, double t,
                                                    Progress_tracker* tracker) {
  if (!envelope_equals_envelope_(envelope_of(a), envelope_of(b), t, tracker)) return false;
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == within || raster == disjoint) return false;
  if (multi_path_exactly_equals_multi_path_(a, b, t, tracker)) return true;
  return linear_path_equals_linear_path_(a, b, t);
}

bool Relational_operations::polygon_disjoint_polygon_(const Polygon& a, const Polygon& b, double t,
                                                      Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, true);
  if (raster == disjoint) return true;
  if (raster == contains || raster == within || raster == intersects) return false;
  return polygon_disjoint_multi_path_(a, b, t, tracker);
}

bool Relational_operations::polygon_touches_polygon_(const Polygon& a, const Polygon& b, double t,
                                                     Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == within || raster == disjoint) return false;
  return polygon_touches_polygon_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_touches_polygon_impl_(const Polygon& a, const Polygon& b, double t,
                                                          Progress_tracker* tracker) {
  int touches = 0;
  const int scan =
      scan_contacts(a, b, t, true, [&](Contact c) { return c != Contact::touch || ++touches > k_touches_scanned; });
  if (scan == 1 && touches <= k_touches_scanned) return false;
  const bool touch = touches > 0;
  if (!touch) return only_within_reach_(a, b, t) && matrix_near_(a, b, t, true, tracker);
  const Envelope_2D window = clip_window(a, b, t);
  return relate_near(a, b, &window, &window, t, "F********", tracker);
}

bool Relational_operations::polygon_overlaps_polygon_(const Polygon& a, const Polygon& b, double t,
                                                      Progress_tracker* tracker) {
  const int raster = raster_answer(a, b, t, false);
  if (raster == contains || raster == within || raster == disjoint) return false;
  return polygon_overlaps_polygon_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_overlaps_polygon_impl_(const Polygon& a, const Polygon& b, double t,
                                                           Progress_tracker* tracker) {
  // Where a box reaches out of the other's beyond the matrix's merges, the
  // interior there lies in the other's exterior.
  const Envelope_2D ea = envelope_of(a), eb = envelope_of(b);
  const bool a_out = interior_env_exterior_env_(ea, eb, merge_reach(t));
  const bool b_out = interior_env_exterior_env_(eb, ea, merge_reach(t));
  bool interiors_meet = false;
  const int scan = scan_contacts(a, b, t, true, [&](Contact c) {
    if (c == Contact::crossing) return true;
    if (c == Contact::same_direction) {
      if (a_out && b_out) return true;
      interiors_meet = true;
    }
    return false;
  });
  if (scan == 1) return true;
  // Cells the envelopes and the scan already decided are left open.
  std::string pattern = interiors_meet ? "**" : "T*";
  pattern += a_out ? "****" : "T***";
  pattern += b_out ? "***" : "T**";
  const Envelope_2D window = clip_window(a, b, t);
  return relate_near(a, b, b_out ? &window : nullptr, a_out ? &window : nullptr, t, pattern, tracker);
}

bool Relational_operations::polygon_contains_polygon_(const Polygon& a, const Polygon& b, double t,
                                                      Progress_tracker* tracker) {
  if (!envelope_inf_contains_envelope_(envelope_of(a), envelope_of(b), merge_reach(t))) return false;
  if (raster_sees_vertex_outside(a, b, t, k_probed_vertices)) return false;
  const int raster = raster_answer(a, b, t, false);
  if (raster == within || raster == disjoint) return false;
  if (raster == contains) return true;
  if (raster_sees_vertex_outside(a, b, t)) return false;
  return polygon_contains_polygon_impl_(a, b, t, tracker);
}

bool Relational_operations::polygon_contains_polygon_impl_(const Polygon& a, const Polygon& b, double t,
                                                           Progress_tracker* tracker) {
  int touches = 0;
  if (scan_contacts(a, b, t, false,
                    [&](Contact c) { return c == Contact::crossing || ++touches > k_touches_scanned; }) == 1 &&
      touches <= k_touches_scanned)
    return false;
  if (touches == 0) {
    // No ring of either meets a ring of the other: every ring lies wholly on
    // one side of the other polygon, so points decide without the matrix.
    // Every ring of B (each part, not only the first) must lie inside A, and
    // no ring of A (a hole) inside B.
    const Multi_path_impl &pa = paths_of(a), &pb = paths_of(b);
    for (int ring = 0; ring < pb.get_path_count(); ++ring)
      if (classify(a, pb.get_xy(pb.get_path_start(ring)), 0.0) != Polygon_utils::pip_inside) return false;
    for (int ring = 0; ring < pa.get_path_count(); ++ring)
      if (classify(b, pa.get_xy(pa.get_path_start(ring)), 0.0) != Polygon_utils::pip_outside) return false;
    return true;
  }
  const Envelope_2D window = grown(envelope_of(b), 1000 * t);
  return relate_near(a, b, &window, nullptr, t, "T*****F**", tracker);
}

// --- shared ----------------------------------------------------------------------------------

bool Relational_operations::matrix_near_(const Multi_path& a, const Multi_path& b, double t, bool touch,
                                         Progress_tracker* tracker) {
  const bool a_polygon = a.get_geometry_type() == Geometry::polygon;
  const bool b_polygon = b.get_geometry_type() == Geometry::polygon;
  const auto matches = [&](const char* pattern) {
    if (!a_polygon)
      return Relational_operations_matrix::polyline_relate_polyline_(
          static_cast<const Polyline&>(a), static_cast<const Polyline&>(b), t, pattern, tracker);
    const auto& pa = static_cast<const Polygon&>(a);
    return b_polygon ? relate_near(pa, static_cast<const Polygon&>(b), nullptr, nullptr, t, pattern, tracker)
                     : relate_near(pa, static_cast<const Polyline&>(b), nullptr, nullptr, t, pattern, tracker);
  };
  if (!touch) return matches("FF*FF****");
  // The interiors apart, and the boundaries meeting or a line's interior on
  // the other's boundary.
  return matches("F***T****") || (!b_polygon && matches("F**T*****")) || (!a_polygon && matches("FT*******"));
}

bool Relational_operations::only_within_reach_(const Multi_path& a, const Multi_path& b, double t) {
  return linear_path_contact_(a, b, t, merge_reach(t)) == Segment_contact::within_reach;
}

bool Relational_operations::disjoint_by_contact_(const Multi_path& a, const Multi_path& b, double t,
                                                 Progress_tracker* tracker) {
  switch (linear_path_contact_(a, b, t, merge_reach(t))) {
    case Segment_contact::within_tolerance:
      return false;
    case Segment_contact::within_reach:
      return matrix_near_(a, b, t, false, tracker);
    case Segment_contact::none:
      break;
  }
  return true;
}

bool Relational_operations::polygon_disjoint_multi_path_(const Polygon& a, const Multi_path& b, double t,
                                                         Progress_tracker* tracker) {
  Dynamic_array<int, 10> parts_a, parts_b;
  const std::unique_ptr<Envelope_2D_intersector_impl> pairs =
      Internal_utils::get_envelope_2D_intersector_for_ogc_parts(paths_of(a), paths_of(b), t, parts_a, parts_b);
  if (pairs) {
    const bool b_is_polygon = b.get_geometry_type() == Geometry::polygon;
    const Multi_path_impl &pa = paths_of(a), &pb = paths_of(b);
    while (pairs->next()) {
      const int red = pairs->get_handle_a(), blue = pairs->get_handle_b();
      const Point_2D first_b = pb.get_xy(pb.get_path_start(parts_b[blue]));
      if (inside(grown(pairs->get_red_envelope(red), t), first_b) &&
          classify(a, first_b, 0.0) != Polygon_utils::pip_outside)
        return false;
      if (b_is_polygon) {
        const Point_2D first_a = pa.get_xy(pa.get_path_start(parts_a[red]));
        if (inside(grown(pairs->get_blue_envelope(blue), t), first_a) &&
            Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(b), first_a, 0.0) !=
                Polygon_utils::pip_outside)
          return false;
      }
    }
  }
  return disjoint_by_contact_(a, b, t, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
