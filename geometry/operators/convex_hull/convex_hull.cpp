/*
 * Builds the hull by inserting points one at a time into a treap whose nodes, in clockwise order,
 * hold only a reference: a geometry vertex index, an array index or an edit shape vertex. Each
 * constructor picks the reader and remover that interpret the references, so one insertion routine
 * serves all three sources. An inserted node carries reference −1 until its caller stores the real
 * one, which has to happen before another insertion reads its coordinates. The convexity test
 * works on a path's vertices directly, without a hull, and the antipodal walk is a state machine
 * that treats a finished hull's nodes as a ring.
 */
#include "geometry/operators/convex_hull/convex_hull.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();  // 2^-52

// The tolerance is absolute and applies per axis. Once both coordinates have a magnitude of 2 or
// more, neighbouring doubles are further apart than 2^-52, so the test amounts to exact equality
// there.
bool same_point(const Point_2D& a, const Point_2D& b) {
  return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon;
}

int orientation(const Point_2D& p, const Point_2D& q, const Point_2D& r) {
  return Point_2D::orientation_robust(p, q, r);
}

// A turn the determinant shows clockwise beyond its rounding error.
bool reliably_clockwise(const Point_2D& p, const Point_2D& q, const Point_2D& r) {
  double error = 0;
  const double value = Convex_hull::determinant_(p, q, r, error);
  return value < 0 && (error < std::fabs(value) || error == 0);
}

}  // namespace

// --- construction and modes --------------------------------------------------

Convex_hull::Convex_hull()
    : shape_(std::make_shared<Edit_shape>()),
      vertex_reader_(&Convex_hull::get_xy_shape_),
      node_remover_(&Convex_hull::delete_node_shape_) {
  tree_hull_nodes_.set_capacity(20);
  // Only this constructor creates a shape. add_geometry and get_bounding_geometry dereference
  // shape_, so they can be called only on a hull made this way.
  shape_geometry_ = shape_->create_geometry(Geometry::multi_point);
  shape_path_ = shape_->insert_path(shape_geometry_, -1);
}

// The geometry is kept as a bare pointer and read at every orientation test, so it has to outlive
// the hull and keep its vertex order.
Convex_hull::Convex_hull(const Multi_vertex_geometry* geometry)
    : geometry_(geometry), vertex_reader_(&Convex_hull::get_xy_mvg_), node_remover_(&Convex_hull::delete_node_mvg_) {
  tree_hull_nodes_.set_capacity(20);
}

Convex_hull::Convex_hull(const Point_2D* points)
    : points_(points), vertex_reader_(&Convex_hull::get_xy_points_), node_remover_(&Convex_hull::delete_node_points_) {
  tree_hull_nodes_.set_capacity(20);
}

Convex_hull::~Convex_hull() = default;

Point_2D Convex_hull::get_xy_mvg_(int index) const { return geometry_->get_xy(index); }
Point_2D Convex_hull::get_xy_points_(int index) const { return points_[index]; }
Point_2D Convex_hull::get_xy_shape_(int vertex) const { return shape_->get_xy(vertex); }

void Convex_hull::delete_node_mvg_(int node) { tree_hull_nodes_.delete_node(node, -1); }
void Convex_hull::delete_node_points_(int node) { tree_hull_nodes_.delete_node(node, -1); }
void Convex_hull::delete_node_shape_(int node) {
  // The vertex handle is stored in the node, so the shape's vertex must be removed while the node
  // still exists.
  shape_->remove_vertex(tree_hull_nodes_.get_element(node), false);
  tree_hull_nodes_.delete_node(node, -1);
}

// --- insertion -------------------------------------------------------------------

int Convex_hull::tree_hull_(const Point_2D& p) {
  // a and b are the two ends of the tree's order, and the edge from b back to a closes the ring.
  // The side of that edge on which p lies selects the case: outside it, on its line, or on the
  // hull's side, where the tree has to be searched.
  const int a = get_first(), b = get_last();
  const Point_2D pa = get_xy(a), pb = get_xy(b);
  const int h = orientation(pb, p, pa);

  if (h < 0) {
    // The new node follows b, and vertices are then dropped on both sides of it. If the backward
    // walk gets as far as a, only a and the new node are left and there is nothing for a forward
    // walk to do.
    const int added = append_node_(-1);
    const int survivor = tree_hull_walk_backward_(p, b, a);
    if (survivor != a) tree_hull_walk_forward_(p, a, get_prev(survivor));
    return added;
  }

  if (h == 0) {
    line_.set_start_xy(pb);
    line_.set_end_xy(pa);
    // The coordinate is 0 at pb and 1 at pa and may fall outside that range. With pb = (0, 0) and
    // pa = (4, 0), p = (−1, 0) gives −0.25 and replaces b, (5, 0) gives 1.25 and replaces a, and
    // (2, 0) gives 0.5 and is rejected as a point of the edge.
    const double t = line_.get_closest_coordinate(p, true);
    if (t < 0) {
      const int before = get_prev(b);
      (this->*node_remover_)(b);
      const int added = append_node_(-1);
      tree_hull_walk_backward_(p, before, a);
      return added;
    }
    if (t > 1) {
      const int after = get_next(a);
      (this->*node_remover_)(a);
      const int added = insert_node_(-1, after, -1);
      tree_hull_walk_forward_(p, after, b);
      return added;
    }
    return -1;
  }

  // The hull edge facing p, found by descending the tree between a and b.
  int o = a, t = b;
  // Rays from a to successive hull vertices turn clockwise, so the tree can be searched by angle
  // around a: p left of the ray to l means the edge ends at l or earlier, otherwise it starts at l
  // or later. For the hull (0, 0), (0, 4), (4, 4), (4, 0) and p = (2, 5) the search ends with o =
  // (0, 4) and t = (4, 4).
  for (int l = tree_hull_nodes_.get_root(-1); l != -1 && o != get_prev(t);) {
    if (orientation(get_xy(l), p, pa) > 0) {
      t = l;
      l = tree_hull_nodes_.get_left(l);
    } else {
      o = l;
      l = tree_hull_nodes_.get_right(l);
    }
  }
  // If o is still a, the search has already shown p to be outside the first edge. Otherwise p must
  // lie strictly outside the edge from o to t: in the square above (2, 5) is inserted, while (2,
  // 3) reaches the same edge from inside and returns −1.
  if (o != a && !is_clockwise_(orientation(get_xy(o), p, get_xy(t)))) return -1;
  const int added = insert_node_(o, t, -1);
  tree_hull_walk_forward_(p, t, b);
  tree_hull_walk_backward_(p, o, a);
  return added;
}

// Drops vertices from start onward until the turn p, current, next is clockwise. The call passes a
// rotation of that triple, which has the same sign. A collinear vertex fails the test too and is
// removed.
int Convex_hull::tree_hull_walk_forward_(const Point_2D& p, int start, int stop) {
  int current = start;
  // The count includes the node just inserted, so the walk leaves at least one older vertex beside
  // it.
  while (get_point_count() > 2) {
    const int next = get_next(current);
    if (next == -1 || is_clockwise_(orientation(get_xy(next), p, get_xy(current)))) break;
    (this->*node_remover_)(current);
    current = next;
    if (current == stop) break;
  }
  return current;
}

// Mirrors the forward walk with the turn prev, current, p. The returned node is the new point's
// surviving neighbour, from which tree_hull_ derives the limit of the forward walk.
int Convex_hull::tree_hull_walk_backward_(const Point_2D& p, int start, int stop) {
  int current = start;
  while (get_point_count() > 2) {
    const int prev = get_prev(current);
    if (prev == -1 || is_clockwise_(orientation(get_xy(current), p, get_xy(prev)))) break;
    (this->*node_remover_)(current);
    current = prev;
    if (current == stop) break;
  }
  return current;
}

void Convex_hull::build_(int count) {
  // The hull starts from vertex 0 and the first vertex apart from it.
  int second = count - 1;
  const Point_2D first = get_xy_with_index(0);
  // Indices skipped here coincide with vertex 0 and can be left out: for (1, 1), (1, 1), (3, 0)
  // second becomes 2. If no point differs, second stays at the last index, so the hull is two
  // equal vertices and the insertion loop below does not run.
  for (int i = 1; i < count; ++i)
    if (!same_point(get_xy_with_index(i), first)) {
      second = i;
      break;
    }
  append_node_(0);
  append_node_(second);
  for (int j = second + 1; j < count; ++j) {
    const int node = tree_hull_(get_xy_with_index(j));
    if (node != -1) tree_hull_nodes_.set_element(node, j);
  }
}

std::shared_ptr<Polygon> Convex_hull::construct(const Multi_vertex_geometry& geometry) {
  auto polygon = std::make_shared<Polygon>(geometry.get_description());
  const int n = geometry.get_point_count();
  if (n == 0) return polygon;
  Convex_hull hull(&geometry);
  hull.build_(n);
  Point point;
  for (int node = hull.get_first(); node != -1; node = hull.get_next(node)) {
    geometry.get_point_by_val(hull.get_vertex_index(node), point);
    if (node == hull.get_first())
      polygon->start_path(point);
    else
      polygon->line_to(point);
  }
  return polygon;
}

int Convex_hull::construct(const Point_2D* points, int count, int* indices) {
  Convex_hull hull(points);
  hull.build_(count);
  int written = 0;
  for (int node = hull.get_first(); node != -1; node = hull.get_next(node))
    indices[written++] = hull.get_vertex_index(node);
  return written;
}

// --- the incremental mode ----------------------------------------------------------

int Convex_hull::add_point_(const Point_2D& point) {
  const int count = get_point_count();
  if (count == 0) return append_node_(-1);
  // tree_hull_ needs two distinct ends for its closing edge, so repeats of a lone first point are
  // refused here. Equal points therefore leave one node in this mode, whereas build_ leaves two.
  if (count == 1) return same_point(get_xy(get_first()), point) ? -1 : append_node_(-1);
  return tree_hull_(point);
}

int Convex_hull::add_point_(const Point& point) {
  if (point.is_empty()) throw_geometry_exception(Geometry_exception::empty_geometry);
  const int node = add_point_(point.get_xy());
  // The shape gets a vertex only after the hull has accepted the point, and displaced vertices
  // have been removed by then, so the path holds just the current hull's vertices.
  if (node != -1) tree_hull_nodes_.set_element(node, shape_->add_point(shape_path_, point));
  return node;
}

void Convex_hull::add_multi_vertex_geometry_(const Multi_vertex_geometry& geometry) {
  Point point;
  for (int i = 0, n = geometry.get_point_count(); i < n; ++i) {
    geometry.get_point_by_val(i, point);
    add_point_(point);
  }
}

void Convex_hull::add_envelope_(const Envelope_2D& envelope) {
  for (int i = 0; i < 4; ++i) add_point_(Point(envelope.query_corner(i)));
}

void Convex_hull::add_segment_(const Line& segment) {
  Point point;
  segment.query_start(point);
  add_point_(point);
  segment.get_(1, point);
  add_point_(point);
}

void Convex_hull::add_geometry(const Geometry& geometry) {
  const int type = geometry.get_geometry_type();
  // The points keep their attributes: the shape takes the geometry's
  // description into its own (made for a geometry, which is dropped again).
  if (geometry.get_description() != shape_->get_vertex_description())
    shape_->remove_geometry(shape_->create_geometry(Geometry::multi_point, geometry.get_description()));
  if (Geometry::is_multi_vertex(type)) {
    add_multi_vertex_geometry_(static_cast<const Multi_vertex_geometry&>(geometry));
  } else if (Geometry::is_segment(type)) {
    add_segment_(static_cast<const Line&>(geometry));
  } else if (type == Geometry::envelope) {
    Envelope_2D e;
    geometry.query_envelope(e);
    add_envelope_(e);
  } else if (type == Geometry::point) {
    add_point_(static_cast<const Point&>(geometry));
  } else {
    throw std::invalid_argument("invalid shape type");
  }
}

std::shared_ptr<Polygon> Convex_hull::get_bounding_geometry() const {
  auto polygon = std::make_shared<Polygon>(shape_->get_vertex_description());
  polygon->reserve(get_point_count());
  Point point;
  // Ring order comes from the tree; the shape only supplies each vertex with its attributes.
  for (int node = get_first(); node != -1; node = get_next(node)) {
    shape_->query_point(get_vertex_index(node), point);
    if (node == get_first())
      polygon->start_path(point);
    else
      polygon->line_to(point);
  }
  return polygon;
}

// --- convexity -------------------------------------------------------------------------

double Convex_hull::determinant_(const Point_2D& p, const Point_2D& q, const Point_2D& r, double& error) {
  const double dx1 = q.x - p.x, dy1 = q.y - p.y, dx2 = r.x - p.x, dy2 = r.y - p.y;
  const double f = dx1 * dy2, g = dy1 * dx2;
  const double d = f - g;
  const double e = epsilon;
  // Sums the rounding errors of the four differences as carried into the two products, then those
  // of the products and of the final subtraction. For p = (0, 0), q = (0, 1), r = (1, 0) the
  // determinant is −1 and the bound about 4 · 2^-52, so the turn counts as reliably clockwise.
  error = std::fabs(dy2) * (std::fabs(dx1) * e) + std::fabs(dx1) * (std::fabs(dy2) * e) +
          (std::fabs(dx1) * e) * (std::fabs(dy2) * e) + std::fabs(f) * e + std::fabs(dx2) * (std::fabs(dy1) * e) +
          std::fabs(dy1) * (std::fabs(dx2) * e) + (std::fabs(dx2) * e) * (std::fabs(dy1) * e) + std::fabs(g) * e +
          std::fabs(d) * e;
  return d;
}

bool Convex_hull::is_path_convex(const Multi_path& multipath, int path_index, Progress_tracker*) {
  const auto& impl = static_cast<const Multi_path_impl&>(*multipath.get_impl_());
  const int start = impl.get_path_start(path_index);
  int n = impl.get_path_size(path_index);
  // An open path may repeat its first vertex at the end. Counting that copy would add a
  // zero-length edge, whose degenerate turn would fail the test.
  if (!impl.is_closed_path(path_index) && impl.is_closed_path_in_xy_plane(path_index)) --n;
  if (n < 3) return true;
  const auto v = [&](int i) { return impl.get_xy(start + i); };
  const Point_2D v0 = v(0), v1 = v(1);
  if (!reliably_clockwise(v0, v1, v(2))) return false;
  for (int i = 3; i < n; ++i) {
    const Point_2D vi = v(i), previous = v(i - 1);
    // Local turns alone do not prove a single winding, so each new vertex is also tested against
    // v0 and the first edge. A five-pointed star drawn in one stroke turns clockwise at every tip
    // but winds twice; it fails at i = 3, where the turn back to v0 is counter-clockwise.
    if (!reliably_clockwise(previous, vi, v0) || !reliably_clockwise(v1, vi, v0) ||
        !reliably_clockwise(v(i - 2), previous, vi))
      return false;
  }
  return true;
}

// --- antipodal pairs ---------------------------------------------------------------------

Convex_hull::Antipodal_pairs_iterator::Antipodal_pairs_iterator(const Convex_hull* hull)
    : hull_(hull),
      cross_product_(std::numeric_limits<double>::quiet_NaN()),
      state_(&Antipodal_pairs_iterator::intialize_) {
  if (hull_->get_point_count() == 0) done_();
}

int Convex_hull::Antipodal_pairs_iterator::next_(int node) const {
  const int n = hull_->get_next(node);
  return n == -1 ? hull_->get_first() : n;
}

int Convex_hull::Antipodal_pairs_iterator::prev_(int node) const {
  const int n = hull_->get_prev(node);
  return n == -1 ? hull_->get_last() : n;
}

// (to − from) × (other − from) on the hull's vertices.
double Convex_hull::Antipodal_pairs_iterator::cross_(int from, int to, int other) const {
  const Point_2D f = hull_->get_xy(from), t = hull_->get_xy(to), o = hull_->get_xy(other);
  return (t.x - f.x) * (o.y - f.y) - (t.y - f.y) * (o.x - f.x);
}

bool Convex_hull::Antipodal_pairs_iterator::next() {
  // A state that returns true has only prepared the next one, so the loop continues until a state
  // reports a pair or the walk is done.
  while (!done_flag_ && (this->*state_)()) {
  }
  return !done_flag_;
}

void Convex_hull::Antipodal_pairs_iterator::done_() {
  done_flag_ = true;
  p_ = q_ = support_ = -1;
}

bool Convex_hull::Antipodal_pairs_iterator::intialize_() {
  // p starts on the last node because increment_p_ advances before it reports, which makes the
  // first reported p the hull's first node.
  p_ = hull_->get_last();
  const int first = hull_->get_first();
  double running = 0;
  q_ = first;
  for (;;) {
    // The distance of next(q) from the edge from p to the first vertex,
    // negative inside the clockwise hull: q moves to the farthest vertex.
    const double value = cross_(p_, first, next_(q_));
    if (!(value < running)) break;
    running = value;
    q_ = next_(q_);
  }
  state_ = &Antipodal_pairs_iterator::increment_p_;
  return true;
}

bool Convex_hull::Antipodal_pairs_iterator::increment_p_() {
  p_ = next_(p_);
  support_ = p_;
  // Values are negative inside the clockwise hull, so a smaller cross product means a vertex
  // farther from the edge that starts at p. increment_ compares next(q) with this stored value.
  cross_product_ = cross_(p_, next_(p_), q_);
  state_ = &Antipodal_pairs_iterator::increment_;
  return false;
}

bool Convex_hull::Antipodal_pairs_iterator::increment_() {
  const double c = cross_(p_, next_(p_), next_(q_));
  // Equal distances mean the edge at q is parallel to the edge at p, and both of its ends pair
  // with p. On a unit square A, B, C, D the walk reports AB, AC, AD, BC, BD, CD, with AD coming
  // from this branch.
  if (std::fabs(c - cross_product_) <= epsilon) {
    state_ = &Antipodal_pairs_iterator::parallel_edge_with_q_support_;
  } else if (cross_product_ > c) {
    cross_product_ = c;
    state_ = &Antipodal_pairs_iterator::increment_q_;
  } else {
    state_ = &Antipodal_pairs_iterator::increment_p_;
  }
  return true;
}

bool Convex_hull::Antipodal_pairs_iterator::increment_q_() {
  q_ = next_(q_);
  // q returning to the first node completes the circuit and ends the walk.
  if (q_ == hull_->get_first()) {
    done_();
    return false;
  }
  support_ = q_;
  state_ = &Antipodal_pairs_iterator::increment_;
  return false;
}

bool Convex_hull::Antipodal_pairs_iterator::parallel_edge_with_q_support_() {
  q_ = next_(q_);
  // The wrapped node is not reported, but control still passes to the state that steps q back.
  if (q_ == hull_->get_first()) {
    state_ = &Antipodal_pairs_iterator::parallel_edge_with_p_support_;
    return true;
  }
  support_ = q_;
  state_ = &Antipodal_pairs_iterator::parallel_edge_with_p_support_;
  return false;
}

bool Convex_hull::Antipodal_pairs_iterator::parallel_edge_with_p_support_() {
  // Undoes the step made for the parallel edge, so that the next p is paired with the earlier q
  // first.
  q_ = prev_(q_);
  state_ = &Antipodal_pairs_iterator::increment_p_;
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
