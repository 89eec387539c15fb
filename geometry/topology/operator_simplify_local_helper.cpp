/*
 * Tests geometries for simplicity at a tolerance and repairs them. The static entry points settle
 * empty, point, envelope and segment input themselves and give the multi-vertex kinds to a
 * short-lived helper, whose checks stop at the first hard failure and leave its reason in
 * m_non_simple_result. Answers are 0 for not simple, 1 for weakly simple and 2 for simple. The
 * planar checks share state: sort_events_ fills the coordinate stream, the events and the table
 * from vertex to path, and the clustering, self-intersection and ring orientation sweeps read them
 * in that order. The repairs work at the conservative tolerance and mark what they return as
 * simple at it.
 */
#include "geometry/topology/operator_simplify_local_helper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_point_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/monotone_chains.h"
#include "geometry/topology/simplificator.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The reach, in tolerances, beyond which two vertices or segments are surely
// apart for the clustering and cracking tests (which look within one).
constexpr double k_clear_reach = 8;

// The downcast is unchecked, so the geometry must be of a multi-vertex kind; callers sort out
// points, envelopes and segments before they come here.
const Multi_vertex_geometry_impl& vertex_impl(const Geometry& g) {
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_());
}

// A segment is tested as a one-path polyline.
Polyline polyline_of(const Geometry& segment) {
  // The line takes over the segment's vertex description, so that attributes such as z take part
  // in the test or the repair as well.
  Polyline line(segment.get_description());
  line.add_segment(static_cast<const Segment&>(segment), true);
  return line;
}

// The out-parameter is optional: null means that the caller does not want the reason.
void reset(Non_simple_result* result) {
  if (result) *result = Non_simple_result();
}

}  // namespace

// --- entry points ---

int OperatorSimplifyLocalHelper::is_simple_as_feature(const Geometry& geometry,
                                                      const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                      Non_simple_result* result, Progress_tracker* tracker) {
  // Cleared first, because several returns below never write to it: a simple envelope or an answer
  // from the cache leaves the reason at none.
  reset(result);
  const int type = geometry.get_geometry_type();
  // These kinds answer 1 here, while planar_test_ answers 2 for the same input; in both, 0 alone
  // means not simple.
  if (geometry.is_empty() || type == Geometry::point) return 1;
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr, geometry, false);
  if (type == Geometry::envelope) {
    Envelope_2D e;
    static_cast<const Envelope&>(geometry).query_envelope(e);
    if (e.is_empty()) return 1;
    // An envelope has no vertex to point at, hence the indices of -1.
    if (e.is_degenerate(tolerance)) {
      if (result) *result = {Non_simple_result::degenerate_segments, -1, -1};
      return 0;
    }
    return 1;
  }
  // The temporary line lives until the nested call has returned, which the non-owning pointer
  // taken there relies on.
  if (Geometry::is_segment(type)) return is_simple_as_feature(polyline_of(geometry), sr, force, result, tracker);

  // -1 stands for nothing known at this tolerance. Any other stored answer is returned as it is
  // and without a reason, so a caller who needs the reason has to pass force.
  double cached_tolerance = 0.0;
  const int cached = vertex_impl(geometry).get_is_simple(tolerance, cached_tolerance);
  if (!force && cached != -1) return cached;

  // The caller's geometry outlives the helper: a non-owning reference.
  OperatorSimplifyLocalHelper helper(std::shared_ptr<const Geometry>(&geometry, [](const Geometry*) {}), sr, -1,
                                     tracker, false);
  int answer;
  switch (type) {
    case Geometry::multi_point:
      answer = helper.multi_point_is_simple_as_feature_();
      break;
    case Geometry::polyline:
      answer = helper.polyline_is_simple_as_feature_();
      break;
    case Geometry::polygon:
      answer = helper.polygon_is_simple_as_feature_();
      break;
    default:
      throw Geometry_exception(Geometry_exception::internal_error);
  }
  // Stored under force too, together with the tolerance it holds for, so that a later unforced
  // call can do without the test.
  vertex_impl(geometry).set_is_simple(answer, tolerance, false);
  if (result) *result = helper.m_non_simple_result;
  return answer;
}

// Without the OGC rules a hole listed out of order makes a polygon weakly simple (1) instead of
// failing it, and closed polyline paths may meet others at their ends.
int OperatorSimplifyLocalHelper::is_simple_planar(const Geometry& geometry,
                                                  const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                  Non_simple_result* result, Progress_tracker* tracker) {
  return planar_test_(geometry, sr, force, result, tracker, false);
}

// Under the OGC rules the answer is 0 or 2, never 1: what would be weakly simple fails.
int OperatorSimplifyLocalHelper::is_simple_OGC(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                               bool force, Non_simple_result* result, Progress_tracker* tracker) {
  return planar_test_(geometry, sr, force, result, tracker, true);
}

// Unlike the feature test, this one neither reads nor stores an answer for the geometry it gets;
// force matters just where a segment is passed on to the feature test.
int OperatorSimplifyLocalHelper::planar_test_(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                              bool force, Non_simple_result* result, Progress_tracker* tracker,
                                              bool ogc) {
  reset(result);
  const int type = geometry.get_geometry_type();
  if (geometry.is_empty() || type == Geometry::point) return 2;
  if (type == Geometry::envelope) {
    const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr, geometry, false);
    Envelope_2D e;
    static_cast<const Envelope&>(geometry).query_envelope(e);
    if (e.is_degenerate(tolerance)) {
      if (result) *result = {Non_simple_result::degenerate_segments, -1, -1};
      return 0;
    }
    return 2;
  }
  // A segment is tested as a one-path polyline (the planar test takes the
  // feature rules for it).
  if (Geometry::is_segment(type)) {
    const Polyline line = polyline_of(geometry);
    return ogc ? is_simple_OGC(line, sr, force, result, tracker)
               : is_simple_as_feature(line, sr, force, result, tracker);
  }
  // Checked before a helper is built, since its methods cast the geometry's implementation without
  // looking at the type.
  if (type != Geometry::multi_point && type != Geometry::polyline && type != Geometry::polygon)
    throw Geometry_exception(Geometry_exception::internal_error);

  OperatorSimplifyLocalHelper helper(std::shared_ptr<const Geometry>(&geometry, [](const Geometry*) {}), sr, -1,
                                     tracker, ogc);
  const int answer = helper.is_simple_planar_impl_();
  if (result) *result = helper.m_non_simple_result;
  return answer;
}

// Members are initialised in the order in which the class declares them, not in the order of this
// list. The description has to be read before the geometry pointer is moved away, and the two
// tolerances after m_geometry and m_spatial_reference, from which they are calculated.
OperatorSimplifyLocalHelper::OperatorSimplifyLocalHelper(std::shared_ptr<const Geometry> geometry,
                                                         std::shared_ptr<Spatial_reference> sr, int known_simple,
                                                         Progress_tracker* tracker, bool ogc)
    : m_description(geometry->get_description()),
      m_geometry(std::move(geometry)),
      m_spatial_reference(std::move(sr)),
      m_tolerance(Internal_utils::calculate_tolerance_from_geometry(m_spatial_reference, *m_geometry, false)),
      m_conservative_tolerance(
          Internal_utils::calculate_tolerance_from_geometry(m_spatial_reference, *m_geometry, true)),
      m_known_simple(known_simple),
      m_attribute_count(m_description->get_attribute_count()),
      m_progress(tracker),
      m_ogc(ogc),
      m_planar(ogc) {}

OperatorSimplifyLocalHelper::~OperatorSimplifyLocalHelper() = default;

// --- small accessors ---

double OperatorSimplifyLocalHelper::x_(int v) const { return m_xy->read_as_dbl(2 * v); }
// Positions are interleaved, x of vertex v at 2v and y at 2v + 1, so vertex 3 has them at 6 and 7.
// The stream is fetched by sort_events_, which therefore has to run before either accessor is
// used.
double OperatorSimplifyLocalHelper::y_(int v) const { return m_xy->read_as_dbl(2 * v + 1); }

// Valid for polylines and polygons only; a multipoint has to be ruled out first, as
// check_structure_ does.
const Multi_path_impl& OperatorSimplifyLocalHelper::multi_path_() const {
  return static_cast<const Multi_path_impl&>(*m_geometry->get_impl_());
}

// A later call replaces an earlier reason: a ring_order noted during the orientation test gives
// way to a ring_orientation found after it.
void OperatorSimplifyLocalHelper::set_result_(int reason, int index1, int index2) {
  m_non_simple_result = {reason, index1, index2};
}

// --- per-type tests ---

int OperatorSimplifyLocalHelper::is_simple_planar_impl_() {
  // Set before any sorting: sort_events_ fills m_vertex_path, which the later sweeps index, only
  // for a planar or OGC test.
  m_planar = true;
  const int type = m_geometry->get_geometry_type();
  // Z is left out here: in the plane a vertical segment has no length, whatever its height.
  if (Geometry::is_multi_path(type) && (!check_structure_() || !check_degenerate_segments_(false))) return 0;
  // A polygon whose vertices and segments all keep far apart passes the
  // clustering and cracking tests; one ring needs then only its orientation,
  // more rings the sweeps of the other tests and of their orientation.
  if (type == Geometry::polygon && !m_ogc && !static_cast<const Multi_path&>(*m_geometry).has_non_linear_segments() &&
      clearly_apart_(k_clear_reach * m_tolerance)) {
    // For a single ring without the OGC rules the orientation test is the sign of the area and
    // reads no events, so nothing has to be sorted.
    if (multi_path_().get_path_count() == 1) return check_valid_ring_orientation_();
    // No two vertices within the tolerance: the lower events alone, in the
    // order they have among all events (no two of them tie).
    sort_events_(true);
    // No vertices coincide here, but the call is still needed: it creates the circulating
    // m_segment_iterator that the orientation sweep walks with, and empties the edge lists.
    if (!check_self_intersections_()) return 0;
    return check_valid_ring_orientation_();
  }
  // Comes before the tests below because it also sorts the events they read. Once it has passed,
  // path vertices that are not apart coincide exactly, so those tests can compare coordinates with
  // ==.
  if (!check_clustering_()) return 0;
  if (type == Geometry::multi_point) return 2;
  if (!check_cracking_()) return 0;
  if (type == Geometry::polyline) return check_self_intersections_polyline_planar_() ? 2 : 0;
  // For polygons this prepares the segment iterator for the orientation test, so the order of the
  // two calls matters.
  if (!check_self_intersections_()) return 0;
  return check_valid_ring_orientation_();
}

int OperatorSimplifyLocalHelper::polyline_is_simple_as_feature_() {
  // The feature rules ask no more of a polyline than enough vertices per path and no degenerate
  // segment; crossings are allowed, and a short segment passes if it climbs enough in z.
  return check_structure_() && check_degenerate_segments_(true) ? 2 : 0;
}

// Compares attribute by attribute in the order of the description, exactly and without a
// tolerance. Points at the same position that differ in z or another attribute are therefore
// different points.
int OperatorSimplifyLocalHelper::compare_vertices_multi_point_(int a, int b) const {
  const auto& impl = vertex_impl(*m_geometry);
  for (int attribute = 0; attribute < m_attribute_count; ++attribute) {
    const auto semantics = m_description->get_semantics(attribute);
    const auto stream = impl.get_attribute_stream_ref(semantics);
    const int components = Vertex_description::get_component_count(semantics);
    for (int c = 0; c < components; ++c) {
      // Components of one vertex lie side by side: with two components, component 1 of vertex 3 is
      // at 3 * 2 + 1 = 7.
      const double va = stream->read_as_dbl(a * components + c);
      const double vb = stream->read_as_dbl(b * components + c);
      if (va < vb) return -1;
      if (va > vb) return 1;
    }
  }
  return 0;
}

int OperatorSimplifyLocalHelper::multi_point_is_simple_as_feature_() {
  const int n = vertex_impl(*m_geometry).get_point_count();
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](int a, int b) { return compare_vertices_multi_point_(a, b) < 0; });
  // Sorting has put equal points next to each other, so comparing neighbours finds a duplicate if
  // there is one. Which of the two comes first in the report is not fixed, since std::sort does
  // not keep the order of equal elements.
  for (int i = 1; i < n; ++i) {
    if (compare_vertices_multi_point_(order[i - 1], order[i]) == 0) {
      set_result_(Non_simple_result::clustering, order[i - 1], order[i]);
      return 0;
    }
  }
  return 2;
}

// --- checks ---

bool OperatorSimplifyLocalHelper::check_structure_() {
  if (!Geometry::is_multi_path(m_geometry->get_geometry_type())) return true;
  const auto& mp = multi_path_();
  // The segment that closes a ring is implied and not stored as a vertex, so a triangle has three
  // vertices; a polyline path needs two.
  const int minimum = m_geometry->get_geometry_type() == Geometry::polygon ? 3 : 2;
  for (int path = 0, paths = mp.get_path_count(); path < paths; ++path) {
    if (mp.get_path_size(path) < minimum) {
      // index1 is the number of a path here, not of a vertex.
      set_result_(Non_simple_result::structure, path, 0);
      return false;
    }
  }
  return true;
}

bool OperatorSimplifyLocalHelper::check_degenerate_segments_(bool test_z) {
  const auto& mp = multi_path_();
  // First a plain pass over the vertices: a segment whose squared length is
  // more than four squared tolerances is longer than the tolerance, however
  // the two round; only a shape with a shorter one is walked segment by
  // segment, which also finds the first degenerate one to report.
  if (!static_cast<const Multi_path&>(*m_geometry).has_non_linear_segments()) {
    // With a tolerance of 0.001 this is 4e-6, so segments longer than 0.002 pass at once. One of
    // length 0.0015 fails this pass but is accepted by the exact walk below.
    const double least = 4 * m_tolerance * m_tolerance;
    bool long_enough = true;
    for (int path = 0, paths = mp.get_path_count(); path < paths && long_enough; ++path) {
      const int start = mp.get_path_start(path), end = mp.get_path_end(path);
      const int last = start + mp.get_segment_count(path);
      for (int v = start; v < last; ++v) {
        // The closing segment wraps round: a closed path with vertices 10 to 13 has four segments,
        // and the one from 13 ends at 10.
        const Point_2D a = mp.get_xy(v), b = mp.get_xy(v + 1 < end ? v + 1 : start);
        // Written as a negated comparison so that a NaN coordinate also leads to the exact walk
        // instead of passing as long enough.
        if (!((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) > least)) {
          long_enough = false;
          break;
        }
      }
    }
    if (long_enough) return true;
  }
  const bool with_z = test_z && mp.has_attribute(Vertex_description::z);
  double z_tolerance = 0.0;
  std::shared_ptr<Attribute_stream_base> z;
  if (with_z) {
    z_tolerance = Internal_utils::calculate_z_tolerance_from_geometry(m_spatial_reference.get(), *m_geometry, false);
    z = mp.get_attribute_stream_ref(Vertex_description::z);
  }
  auto it = mp.query_segment_iterator();
  while (it->next_path()) {
    while (it->has_next_segment()) {
      const Segment* s = it->next_segment();
      // A segment exactly as long as the tolerance still counts as degenerate.
      if (s->calculate_length_2D() > m_tolerance) continue;
      // Short in the plane but steep: the segment stands if its ends differ in z by more than the
      // z tolerance.
      if (with_z && std::fabs(z->read_as_dbl(it->get_end_point_index()) - z->read_as_dbl(it->get_start_point_index())) >
                        z_tolerance)
        continue;
      set_result_(Non_simple_result::degenerate_segments, it->get_start_point_index(), -1);
      return false;
    }
  }
  return true;
}

// Each vertex gives two events, 2v where its band of one tolerance to either side in y begins and
// 2v + 1 where it ends. With a tolerance of 0.5, vertex 3 at y = 10 has event 6 at 9.5 and event 7
// at 10.5.
double OperatorSimplifyLocalHelper::event_key_(int event) const {
  const int v = event >> 1;
  return (event & 1) ? y_(v) + m_tolerance : y_(v) - m_tolerance;
}

// i and j are positions in m_events, not events or vertices. Key and x decide first, so the lower
// events of coincident vertices tie up to here and end up together.
int OperatorSimplifyLocalHelper::compare_vertices_(int i, int j, bool by_path) const {
  if (i == j) return 0;
  const int ei = m_events[i], ej = m_events[j];
  const double ki = event_key_(ei), kj = event_key_(ej);
  if (ki < kj) return -1;
  if (ki > kj) return 1;
  const double xi = x_(ei >> 1), xj = x_(ej >> 1);
  if (xi < xj) return -1;
  if (xi > xj) return 1;
  // Among coincident vertices those of one path become neighbours. This needs m_vertex_path to be
  // filled before the sort.
  if (by_path) {
    const int pi = m_vertex_path[ei >> 1], pj = m_vertex_path[ej >> 1];
    if (pi < pj) return -1;
    if (pi > pj) return 1;
  }
  return 0;
}

// Connects the event order to the bucket sort: get_value supplies the number that buckets are
// chosen by, user_sort orders a range exactly. Both start from event_key_, and have to, or the
// order within buckets would not agree with the order of the buckets.
struct OperatorSimplifyLocalHelper::Index_sorter {
  OperatorSimplifyLocalHelper* helper;
  bool by_path;
  double get_value(int position) const { return helper->event_key_(helper->m_events[position]); }
  void user_sort(int begin, int end, Dynamic_array<int, 10>& array) const {
    std::sort(&array[0] + begin, &array[0] + end,
              [this](int a, int b) { return helper->compare_vertices_(a, b, by_path) < 0; });
  }
};

// The first argument is a vertex about to be placed, the second a node whose element is a vertex.
// Equal x gives 0 even for different y, which is why check_clustering_ remembers nodes instead of
// searching for them.
int OperatorSimplifyLocalHelper::ClusterTestComparator::compare(const Treap& treap, int vertex, int node) {
  const double d = helper_->x_(vertex) - helper_->x_(treap.get_element(node));
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// True means that the pair is acceptable. A pair within the tolerance fails, with one exception:
// vertices of paths may coincide exactly, because whether they touch or cross there is for the
// later tests to decide. In a multipoint, of dimension 0, coincident points fail too.
bool OperatorSimplifyLocalHelper::test_tolerance_distance_(int a, int b) const {
  const double xa = x_(a), ya = y_(a), xb = x_(b), yb = y_(b);
  if (!Clusterer::is_cluster_candidate(xa, ya, xb, yb, m_tolerance)) return true;
  if (m_geometry->get_dimension() == 0) return false;
  return xa == xb && ya == yb;
}

// Sorts positions, not events: m_events stays in vertex order and m_event_order receives the
// sorted sequence. With both kinds, event e sits at position e; with lower events alone, event 2v
// sits at position v. Readers go through both arrays, as in m_events[m_event_order[k]].
void OperatorSimplifyLocalHelper::sort_events_(bool lower_only) {
  const int type = m_geometry->get_geometry_type();
  const bool by_path = (m_planar || m_ogc) && Geometry::is_multi_path(type);
  const auto& impl = vertex_impl(*m_geometry);
  const int n = impl.get_point_count();
  m_xy = impl.get_attribute_stream_ref(Vertex_description::position);
  m_events.clear();
  m_event_order.clear();
  m_vertex_path.clear();
  for (int v = 0; v < n; ++v) {
    m_events.add(2 * v);
    m_event_order.add(m_event_order.size());
    if (lower_only) continue;
    m_events.add(2 * v + 1);
    m_event_order.add(m_event_order.size());
  }
  // Path numbers are appended path after path, so entry v belongs to vertex v because the paths
  // follow each other in vertex order.
  if (by_path) {
    const auto& mp = multi_path_();
    for (int path = 0, paths = mp.get_path_count(); path < paths; ++path)
      for (int v = mp.get_path_start(path), end = mp.get_path_end(path); v < end; ++v) m_vertex_path.add(path);
  }
  // Has to come last, since comparing events reads the coordinates, the events and the path table
  // filled above.
  Bucket_sort sorter;
  sorter.sort(m_event_order, 0, m_event_order.size(), Index_sorter{this, by_path});
}

bool OperatorSimplifyLocalHelper::check_clustering_() {
  sort_events_(false);
  const int n = vertex_impl(*m_geometry).get_point_count();

  m_treap.clear();
  m_treap.set_comparator(std::make_shared<ClusterTestComparator>(this));
  m_treap.set_capacity(n);
  // Each vertex's own node: the comparator sees only x, so a search could find
  // another vertex of the same x, and deleting that one would hide its pairs.
  std::vector<int> node_of(n, -1);
  // Sweeps upward in y with the vertices whose bands are open kept in the treap by x. With a
  // tolerance of 1, vertices at y = 0 and y = 1.5 have the bands -1 to 1 and 0.5 to 2.5, so both
  // are in the tree between 0.5 and 1.
  for (int k = 0, count = m_event_order.size(); k < count; ++k) {
    const int event = m_events[m_event_order[k]];
    const int v = event >> 1;
    if ((event & 1) == 0) {
      const int node = m_treap.add_element(v, -1);
      node_of[v] = node;
      // A new vertex is tested against its two neighbours in x; pairs with others in between are
      // met when those in between leave.
      const int prev = m_treap.get_prev(node);
      if (prev != -1 && !test_tolerance_distance_(v, m_treap.get_element(prev))) {
        set_result_(Non_simple_result::clustering, v, m_treap.get_element(prev));
        return false;
      }
      const int next = m_treap.get_next(node);
      if (next != -1 && !test_tolerance_distance_(v, m_treap.get_element(next))) {
        set_result_(Non_simple_result::clustering, v, m_treap.get_element(next));
        return false;
      }
    } else {
      // The neighbours are read before the node goes, as its links are gone afterwards. Its
      // removal makes them adjacent, so they are now tested as a pair.
      const int node = node_of[v];
      const int prev = m_treap.get_prev(node);
      const int next = m_treap.get_next(node);
      m_treap.delete_node(node, -1);
      node_of[v] = -1;
      if (prev != -1 && next != -1) {
        const int a = m_treap.get_element(prev), b = m_treap.get_element(next);
        if (!test_tolerance_distance_(a, b)) {
          set_result_(Non_simple_result::clustering, a, b);
          return false;
        }
      }
    }
  }
  return true;
}

// True has to be certain, since the caller then skips the clustering and cracking tests; false is
// no verdict and merely sends the polygon through them. The segments must be straight, because
// only their end points are looked at.
bool OperatorSimplifyLocalHelper::clearly_apart_(double reach) const {
  const Multi_path_impl& paths = multi_path_();
  // Whether segment a..b (p, q its ends) keeps more than reach from point x.
  const auto far_from = [reach](Point_2D x, Point_2D p, Point_2D q) {
    // s is the place along p..q nearest to x, held between 0 and 1 so that it stays on the
    // segment. A segment without length takes s = 0, which measures the distance to p.
    const double dx = q.x - p.x, dy = q.y - p.y, length = dx * dx + dy * dy;
    double s = length > 0 ? ((x.x - p.x) * dx + (x.y - p.y) * dy) / length : 0.0;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    const double ex = x.x - (p.x + s * dx), ey = x.y - (p.y + s * dy);
    // Compared as squares, which spares the root. A NaN makes this false, so such a segment counts
    // as near.
    return ex * ex + ey * ey > reach * reach;
  };
  const auto side = [](Point_2D p, Point_2D q, Point_2D x) {
    // The sign tells on which side of the line through p and q the point x lies; 0 means on it.
    const double c = (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
  };
  // Stops at the first pair that comes near.
  const bool near = Monotone_chains::self_pairs(paths, reach, [&](int v1, int e1, int v2, int e2) {
    const Point_2D a = paths.get_xy(v1), b = paths.get_xy(e1), c = paths.get_xy(v2), d = paths.get_xy(e2);
    if (e1 == v2 || e2 == v1) {
      // Two segments that join the same two vertices lie on top of each other.
      if (e1 == v2 && e2 == v1) return true;
      // Neighbours: each far end keeps off the other segment.
      const Point_2D far_1 = e1 == v2 ? a : b, far_2 = e1 == v2 ? d : c;
      return !far_from(far_1, c, d) || !far_from(far_2, a, b);
    }
    // The ends of each segment are not strictly on one side of the other: they cross, touch or lie
    // on one line. Segments on one line count as near even with a gap between them, which costs no
    // more than the full tests.
    if (side(a, b, c) * side(a, b, d) <= 0 && side(c, d, a) * side(c, d, b) <= 0) return true;
    // Segments that do not cross are nearest at an end of one of them, so four distances from a
    // point to a segment are enough.
    return !far_from(a, c, d) || !far_from(b, c, d) || !far_from(c, a, b) || !far_from(d, a, b);
  });
  return !near;
}

// Small shapes do without an Edit_shape: a ring of 9 vertices has 9 segments and so 36 pairs to
// try.
bool OperatorSimplifyLocalHelper::check_cracking_() {
  return vertex_impl(*m_geometry).get_point_count() > 9 ? check_cracking_planesweep_() : check_cracking_brute_();
}

bool OperatorSimplifyLocalHelper::check_cracking_brute_() {
  const auto& mp = multi_path_();
  auto it1 = mp.query_segment_iterator();
  auto it2 = mp.query_segment_iterator();
  while (it1->next_path()) {
    while (it1->has_next_segment()) {
      const Segment* s1 = it1->next_segment();
      // The second iterator carries on from where the first stands, just past s1, so that each
      // pair is tried once and no segment meets itself. The do loop finishes the current path
      // before next_path moves on.
      it2->reset_to(*it1);
      do {
        while (it2->has_next_segment()) {
          const Segment* s2 = it2->next_segment();
          const int answer = s1->is_intersecting_(*s2, m_tolerance, true);
          if (answer != 0) {
            // An answer of 2 is reported as a crossing, any other nonzero answer as a place that
            // needs cracking. The indices are the start vertices of the two segments.
            set_result_(answer == 2 ? Non_simple_result::cross_over : Non_simple_result::cracking,
                        it1->get_start_point_index(), it2->get_start_point_index());
            return false;
          }
        }
      } while (it2->next_path());
    }
  }
  return true;
}

bool OperatorSimplifyLocalHelper::check_cracking_planesweep_() {
  Edit_shape shape;
  shape.add_geometry(*m_geometry);
  Non_simple_result found;
  if (!Cracker::needs_cracking(shape, m_tolerance, &found, &m_progress)) return true;
  // The cracker reports vertices of the shape, whose handles are its own; they are translated back
  // to indices of the geometry under test.
  set_result_(found.reason, shape.get_vertex_index(found.index1), shape.get_vertex_index(found.index2));
  return false;
}

// Relies on the clustering and cracking tests having passed: paths can then meet only at vertices
// with equal coordinates. The sort has made these neighbours, so each vertex is compared with the
// one before it.
bool OperatorSimplifyLocalHelper::check_self_intersections_polyline_planar_() {
  const auto& mp = multi_path_();
  std::vector<char> closed(mp.get_path_count());
  for (int path = 0, paths = mp.get_path_count(); path < paths; ++path)
    closed[path] = mp.is_closed_path_in_xy_plane(path);
  const auto is_end = [&](int v) {
    int const path = m_vertex_path[v];
    return v == mp.get_path_start(path) || v == mp.get_path_end(path) - 1;
  };
  // Without the OGC rules this is the same as is_end. Under them the ends of a closed path do not
  // count, so another path may not touch it there.
  const auto is_open_end = [&](int v) { return is_end(v) && (!m_ogc || !closed[m_vertex_path[v]]); };
  int u = -1;
  for (int k = 0, count = m_event_order.size(); k < count; ++k) {
    const int event = m_events[m_event_order[k]];
    // The upper events repeat the same vertices and are passed over.
    if (event & 1) continue;
    const int v = event >> 1;
    if (u != -1 && x_(v) == x_(u) && y_(v) == y_(u)) {
      if (!m_ogc) {
        // Paths may meet where each has its first or last vertex; if either passes through the
        // point, it is a crossing.
        if (!(is_end(v) && is_end(u))) {
          set_result_(Non_simple_result::cross_over, v, u);
          return false;
        }
      } else if (!(is_open_end(v) && is_open_end(u))) {
        // One path may meet itself only where it closes: a path passing
        // through its own start or end (a "6") is not simple under OGC.
        if (m_vertex_path[v] != m_vertex_path[u] || !(is_end(v) && is_end(u))) {
          set_result_(Non_simple_result::OGC_self_tangency, v, u);
          return false;
        }
      }
    }
    u = v;
  }
  return true;
}

// --- edges ---

std::shared_ptr<OperatorSimplifyLocalHelper::Edge> OperatorSimplifyLocalHelper::create_edge_(const Segment& segment,
                                                                                             int vertex, int path,
                                                                                             bool reversed) {
  // An edge stores its segment as a Line by value, so curves have no place in it. The copy also
  // keeps the edge valid when the iterator it came from moves on.
  if (segment.get_geometry_type() != Geometry::line) throw Geometry_exception(Geometry_exception::internal_error);
  std::shared_ptr<Edge> edge;
  if (m_edge_pool.empty()) {
    edge = std::make_shared<Edge>();
  } else {
    edge = std::move(m_edge_pool.back());
    m_edge_pool.pop_back();
  }
  // All four fields are written, since an edge from the pool still holds those of its last use.
  edge->segment = static_cast<const Line&>(segment);
  edge->vertex = vertex;
  edge->path = path;
  edge->reversed = reversed;
  return edge;
}

// The caller's pointer is left null by the move, so the slot it came from has to be dropped or
// refilled.
void OperatorSimplifyLocalHelper::recycle_edge_(std::shared_ptr<Edge> edge) { m_edge_pool.push_back(std::move(edge)); }

int OperatorSimplifyLocalHelper::edge_angle_compare_(const Edge& a, const Edge& b) {
  // std::sort may compare an element with itself, which has to give 0.
  if (&a == &b) return 0;
  // Both directions point away from the common vertex.
  const auto direction = [](const Edge& e) {
    // The segment before a vertex ends there, so its direction is turned round: one from (0, 0) to
    // (3, 1) leaves its end vertex as (-3, -1).
    double const s = e.reversed ? -1.0 : 1.0;
    return Point_2D(s * (e.segment.get_end_xy().x - e.segment.get_start_xy().x),
                    s * (e.segment.get_end_xy().y - e.segment.get_start_xy().y));
  };
  const Point_2D da = direction(a), db = direction(b);
  // Quarters are compared first, because the sign of a cross product orders directions by angle
  // only while they are less than half a turn apart. Within one quarter, (2, 1) and (1, 2) give 2
  // * 2 - 1 * 1 = 3, so the first sorts before the second.
  const int qa = da.get_quarter(), qb = db.get_quarter();
  if (qa != qb) return qa < qb ? -1 : 1;
  const double cross = da.x * db.y - da.y * db.x;
  return cross > 0 ? -1 : (cross < 0 ? 1 : 0);
}

// --- crossings at coincident vertices ---

bool OperatorSimplifyLocalHelper::check_self_intersections_() {
  m_edges.clear();
  m_edge_pool.clear();
  m_edges.reserve(20);
  m_edge_pool.reserve(20);
  m_segment_iterator = multi_path_().query_segment_iterator();
  // Circulating lets the segment before a ring's first vertex be its closing segment.
  m_segment_iterator->set_circulator(true);
  Dynamic_array<int, 10> bunch;
  for (int k = 0, count = m_event_order.size(); k < count; ++k) {
    const int event = m_events[m_event_order[k]];
    if (event & 1) continue;
    const int v = event >> 1;
    // A bunch is a set of vertices at exactly the same point. The sort puts them in sequence, so a
    // change of coordinates ends the bunch, and the last one is handled after the loop.
    if (bunch.size() > 0 && (x_(v) != x_(bunch.back()) || y_(v) != y_(bunch.back()))) {
      if (!process_bunch_for_self_intersection_test_(bunch)) return false;
      bunch.clear();
    }
    bunch.add(v);
  }
  return bunch.size() == 0 || process_bunch_for_self_intersection_test_(bunch);
}

bool OperatorSimplifyLocalHelper::process_bunch_for_self_intersection_test_(const Dynamic_array<int, 10>& bunch) {
  // A vertex alone at its point cannot cross anything.
  if (bunch.size() < 2) return true;
  for (int i = 0; i < bunch.size(); ++i) {
    const int v = bunch[i];
    const int ring = m_vertex_path[v];
    m_segment_iterator->reset_to_vertex(v, ring);
    m_edges.push_back(create_edge_(*m_segment_iterator->previous_segment(), v, ring, true));
    // Stepping to the previous segment has moved the iterator, so it is put back on v before it
    // steps forward.
    m_segment_iterator->reset_to_vertex(v, ring);
    m_edges.push_back(create_edge_(*m_segment_iterator->next_segment(), v, ring, false));
  }
  std::sort(m_edges.begin(), m_edges.end(), [](const std::shared_ptr<Edge>& a, const std::shared_ptr<Edge>& b) {
    return edge_angle_compare_(*a, *b) < 0;
  });

  // Around a point where rings only touch, each vertex's two edges can be
  // paired off as nested brackets; a crossing leaves edges unpaired.
  int list = m_list_pool.get_first_list();
  // The pool's first list is kept and merely emptied after use, so it is created once for all
  // bunches.
  if (list == -1) list = m_list_pool.create_list(0);
  for (int i = 0, m = int(m_edges.size()); i < m; ++i) m_list_pool.add_element(list, i);
  int last_a = -1, last_b = -1;
  bool deleted = true;
  // Removes neighbouring edges of the same vertex until nothing more goes. The order u v v u loses
  // v v, then u u, and ends empty: the rings touch. In u v u v no neighbours belong together,
  // nothing goes, and the rings cross. A plain list is enough for the circle, since nested pairs
  // stay nested wherever it is cut.
  while (deleted && !m_list_pool.is_empty(list)) {
    deleted = false;
    int a = m_list_pool.get_first(list);
    while (a != -1) {
      const int b = m_list_pool.get_next(a);
      if (b == -1) break;
      last_a = m_list_pool.get_data(a);
      last_b = m_list_pool.get_data(b);
      if (m_edges[last_a]->vertex != m_edges[last_b]->vertex) {
        a = b;
        continue;
      }
      // Both outer neighbours are read before the deletions, which would take the links with them.
      const int before = m_list_pool.get_prev(a);
      const int after = m_list_pool.get_next(b);
      m_list_pool.delete_element(list, a);
      m_list_pool.delete_element(list, b);
      deleted = true;
      if (before == -1 || after == -1) break;  // rescan from the first element
      // Steps back by one, because the edges on either side of the removed pair now stand next to
      // each other and may match.
      a = before;
    }
  }
  const bool passes = m_list_pool.is_empty(list);
  m_list_pool.clear(list);
  if (!passes) {
    // The last pass removed nothing, so the last two edges it looked at belong to different
    // vertices, and these are reported.
    set_result_(Non_simple_result::cross_over, m_edges[last_a]->vertex, m_edges[last_b]->vertex);
    return false;
  }
  // The edges go back to the pool for the next bunch. The moves leave null pointers behind, so the
  // list has to be cleared as well.
  for (auto& edge : m_edges) recycle_edge_(std::move(edge));
  m_edges.clear();
  return true;
}

// --- ring orientation ---

int OperatorSimplifyLocalHelper::Ring_orientation_test_comparator::compare(const Treap& treap, int slot, int node) {
  // The elements of the treap are slots in m_edges, and slot is that of the edge being placed.
  // Both edges must reach m_sweep_y and neither may be horizontal, which the insertion step sees
  // to.
  const Edge& a = *helper_->m_edges[slot];
  const Edge& b = *helper_->m_edges[treap.get_element(node)];
  const double y = helper_->m_sweep_y;
  const double xa = a.segment.intersection_of_y_monotonic_with_axis_x(y, 0.0);
  const double xb = b.segment.intersection_of_y_monotonic_with_axis_x(y, 0.0);
  if (xa != xb) return xa < xb ? -1 : 1;
  // Both pass through one point of the sweep line: compare a little above it.
  const double ya = a.reversed ? a.segment.get_start_xy().y : a.segment.get_end_xy().y;
  const double yb = b.reversed ? b.segment.get_start_xy().y : b.segment.get_end_xy().y;
  // Above the lower of the two upper ends one of the edges no longer exists, so the second
  // comparison must not go beyond it. With the sweep at 2 and tops at 6 and 10 it is made at (6 -
  // 2) * 0.5 + 2 = 4.
  const double m = std::min(ya, yb);
  double above = (m - y) * 0.5 + y;
  // When the two heights are so close that the midpoint rounds to the sweep line itself, the upper
  // end is used instead.
  if (above == y) above = m;
  const double xa2 = a.segment.intersection_of_y_monotonic_with_axis_x(above, 0.0);
  const double xb2 = b.segment.intersection_of_y_monotonic_with_axis_x(above, 0.0);
  return xa2 < xb2 ? -1 : (xa2 > xb2 ? 1 : 0);
}

int OperatorSimplifyLocalHelper::check_valid_ring_orientation_() {
  const auto& mp = multi_path_();
  const int rings = mp.get_path_count();
  // Exterior rings have positive area and holes negative, and holes are smaller than what encloses
  // them, so the sum over a valid polygon is positive. For a single ring this settles the
  // orientation.
  if (mp.calculate_area_2D() <= 0) {
    set_result_(Non_simple_result::ring_orientation, rings == 1 ? 1 : -1, -1);
    return 0;
  }
  if (rings == 1) return m_ogc ? (check_self_intersections_polygons_OGC_() ? 2 : 0) : 2;

  // Flags are 0 for a ring not yet classified, 1 for an exterior and 2 for a hole. The parent is
  // what the order of the rings claims; the sweep checks it against where the hole really lies.
  m_ring_flags = std::make_shared<Attribute_stream_of_int_8>(rings, static_cast<signed char>(0));
  m_ring_parent = std::make_shared<Attribute_stream_of_int32>(rings, -1);
  int last_exterior = -1;
  double last_exterior_area = 0.0;
  for (int ring = 0; ring < rings; ++ring) {
    const double area = mp.calculate_ring_area_2D(ring);
    if (area > 0) {
      last_exterior = ring;
      last_exterior_area = area;
    } else if (area == 0) {
      set_result_(Non_simple_result::ring_orientation, ring, -1);
      return 0;
    } else {
      // A hole before any exterior, or larger than the one it follows, is out of order. That is
      // not final without the OGC rules, so the sweep still runs and may find a wrong orientation.
      if (last_exterior == -1 || -area > last_exterior_area) {
        set_result_(Non_simple_result::ring_order, ring, -1);
        if (m_ogc) return 0;
      }
      // The last exterior before a hole is taken as its parent: areas 10, -2, 5, -1 give the
      // parents -1, 0, -1, 2.
      m_ring_parent->write(ring, last_exterior);
    }
  }

  const int n = mp.get_point_count();
  m_rings_left = rings;
  m_new_nodes.clear();
  m_free_edge_slots.clear();
  m_new_nodes.reserve(10);
  m_free_edge_slots.reserve(10);
  // NaN differs from every y, so the first vertex always opens a new stop.
  m_sweep_y = std::numeric_limits<double>::quiet_NaN();
  // For each vertex, the treap nodes of the at most two edges that have their upper end there, so
  // that they can be removed when the sweep arrives.
  m_vertex_upper_node1 = std::make_shared<Attribute_stream_of_int32>(n, -1);
  m_vertex_upper_node2 = std::make_shared<Attribute_stream_of_int32>(n, -1);
  m_treap.clear();
  m_treap.set_comparator(std::make_shared<Ring_orientation_test_comparator>(this));

  Dynamic_array<int, 10> bunch;
  // Ends as soon as all rings are classified; the rest of the sweep could not change the answer.
  for (int k = 0, count = m_event_order.size(); k < count && m_rings_left > 0; ++k) {
    const int event = m_events[m_event_order[k]];
    if (event & 1) continue;
    const int v = event >> 1;
    // A bunch here is every vertex at one height, not at one point as in the crossing test.
    if (y_(v) != m_sweep_y) {
      if (bunch.size() > 0 && !process_bunch_for_ring_orientation_test_(bunch)) return 0;
      bunch.clear();
      // Moved on only after the previous bunch is done, because the comparator measures edges at
      // this height.
      m_sweep_y = y_(v);
    }
    bunch.add(v);
  }
  if (m_rings_left > 0 && bunch.size() > 0 && !process_bunch_for_ring_orientation_test_(bunch)) return 0;
  // A reason left at this point is a ring_order, the one failure that does not end the test at
  // once without the OGC rules.
  const bool clean = m_non_simple_result.reason == Non_simple_result::none;
  // Under the OGC rules a badly ordered hole is a failure, not weak simplicity.
  if (m_ogc) return clean && check_self_intersections_polygons_OGC_() ? 2 : 0;
  return clean ? 2 : 1;
}

// Handles one stop in a fixed order: edges that end here are removed first, so that no new edge is
// compared with one that does not reach above the line, then edges that start here are added, then
// new rings are classified.
bool OperatorSimplifyLocalHelper::process_bunch_for_ring_orientation_test_(const Dynamic_array<int, 10>& bunch) {
  // Edges whose upper end is at this stop leave the sweep.
  for (int i = 0; i < bunch.size(); ++i) {
    const int v = bunch[i];
    for (auto* stream : {m_vertex_upper_node1.get(), m_vertex_upper_node2.get()}) {
      const int node = stream->read(v);
      if (node == -1) continue;
      const int slot = m_treap.get_element(node);
      // The slot is released once its node is out of the tree, as a comparison with that node
      // would read an empty edge.
      m_free_edge_slots.add(slot);
      m_treap.delete_node(node, -1);
      recycle_edge_(std::move(m_edges[slot]));
      m_edges[slot].reset();
      stream->write(v, -1);
    }
  }

  // Edges running upward from this stop enter it; horizontal ones never do.
  auto insert = [this](const Segment& segment, int v, int ring, bool reversed, int upper) {
    int slot;
    // Slots are reused and m_edges never shrinks during the sweep, because the tree refers to
    // edges by slot number.
    if (m_free_edge_slots.size() > 0) {
      slot = m_free_edge_slots.back();
      m_free_edge_slots.resize(m_free_edge_slots.size() - 1);
    } else {
      slot = int(m_edges.size());
      m_edges.emplace_back();
    }
    // Stored before the node is added, since the comparator looks up the edge while the tree finds
    // its place.
    m_edges[slot] = create_edge_(segment, v, ring, reversed);
    int const node = m_treap.add_element(slot, -1);
    if (m_vertex_upper_node1->read(upper) == -1)
      m_vertex_upper_node1->write(upper, node);
    else
      m_vertex_upper_node2->write(upper, node);
    // Edges of rings already classified still count for the parity of others but need no look of
    // their own.
    if ((m_ring_flags->read(ring) & 3) == 0) m_new_nodes.add(node);
  };
  for (int i = 0; i < bunch.size(); ++i) {
    const int v = bunch[i];
    const int ring = m_vertex_path[v];
    m_segment_iterator->reset_to_vertex(v, ring);
    const Segment* before = m_segment_iterator->previous_segment();
    // The ring comes down into v along this segment, so seen from v it rises: reversed marks edges
    // on which the ring runs downward.
    if (before->get_start_xy().y > before->get_end_xy().y)
      insert(*before, v, ring, true, m_segment_iterator->get_start_point_index());
    m_segment_iterator->reset_to_vertex(v, ring);
    const Segment* after = m_segment_iterator->next_segment();
    if (after->get_end_xy().y > after->get_start_xy().y)
      insert(*after, v, ring, false, m_segment_iterator->get_end_point_index());
  }

  // Classify the new rings by the parity of the edges to their left.
  const auto ring_of = [this](int node) { return m_edges[m_treap.get_element(node)]->path; };
  const auto flags_of = [this](int ring) { return m_ring_flags->read(ring) & 3; };
  for (int i = 0; i < m_new_nodes.size() && m_rings_left > 0; ++i) {
    const int target = m_new_nodes[i];
    if (flags_of(ring_of(target)) != 0) continue;
    int start = target, leftmost = target;
    int prev = m_treap.get_prev(target);
    // Goes left past edges of rings not yet classified until one with a known role is found, or
    // the tree ends.
    while (prev != -1 && flags_of(ring_of(prev)) == 0) {
      leftmost = prev;
      prev = m_treap.get_prev(prev);
    }
    int parity, candidate;
    // Nothing known lies to the left, so the leftmost edge borders the outside. Parity 1 means
    // that the next edge enters the polygon and its ring has to run upward there.
    if (prev == -1) {
      start = leftmost;
      parity = 1;
      candidate = -1;
    } else {
      const Edge& p = *m_edges[m_treap.get_element(prev)];
      // Right of an edge that runs upward lies the interior, so the next edge has to run downward
      // (parity 0); right of a downward edge it is the other way round.
      parity = p.reversed ? 1 : 0;
      // The exterior that a hole found next would lie in: the known ring itself if it is an
      // exterior, else the parent of that hole.
      candidate = flags_of(p.path) == 1 ? p.path : m_ring_parent->read(p.path);
      start = m_treap.get_next(prev);
    }
    // Classifies all open rings from start to target. For a hole just right of the left edge of
    // exterior ring 0, parity starts at 0 and candidate at 0; the hole's edge has to run downward,
    // gets flag 2, and its listed parent has to be 0.
    for (int q = start;; q = m_treap.get_next(q)) {
      const Edge& e = *m_edges[m_treap.get_element(q)];
      const int flags = flags_of(e.path);
      if (flags == 1) {
        candidate = e.path;
      } else if (flags == 0) {
        const int upward = e.reversed ? 0 : 1;
        if (upward != parity) {
          set_result_(Non_simple_result::ring_orientation, e.path, -1);
          return false;
        }
        if (parity == 1) {
          m_ring_flags->write(e.path, 1);
          candidate = e.path;
        } else {
          m_ring_flags->write(e.path, 2);
          // The hole lies in another exterior than the order claims. The first such reason is
          // kept, and without the OGC rules the sweep goes on to check the orientation of the
          // rest.
          if (m_non_simple_result.reason == Non_simple_result::none && m_ring_parent->read(e.path) != candidate) {
            set_result_(Non_simple_result::ring_order, e.path, -1);
            if (m_ogc) return false;
          }
        }
        if (--m_rings_left == 0) return true;
      }
      // Every edge passed changes between inside and outside, whatever ring it belongs to.
      parity ^= 1;
      if (q == target) break;
    }
  }
  m_new_nodes.clear();
  return true;
}

// --- simplify as feature ---

namespace {

using Repair = std::shared_ptr<Geometry> (*)(const std::shared_ptr<Geometry>&,
                                             const std::shared_ptr<Spatial_reference>&, bool, Progress_tracker*);

// What both repairs do alike with the kinds that have no vertex storage: an
// envelope stays unless it is degenerate within the tolerance (then a new
// empty envelope), a segment is repaired as a one-path polyline. Null for
// every other kind.
std::shared_ptr<Geometry> repair_envelope_or_segment(const std::shared_ptr<Geometry>& geometry, double tolerance,
                                                     Repair repair, const std::shared_ptr<Spatial_reference>& sr,
                                                     bool force, Progress_tracker* tracker) {
  const int type = geometry->get_geometry_type();
  if (type == Geometry::envelope) {
    Envelope_2D e;
    static_cast<const Envelope&>(*geometry).query_envelope(e);
    if (e.is_degenerate(tolerance)) return std::shared_ptr<Geometry>(geometry->create_instance());
    return geometry;
  }
  // Put in a shared pointer because a repair may return the very object it was given.
  if (Geometry::is_segment(type)) return repair(std::make_shared<Polyline>(polyline_of(*geometry)), sr, force, tracker);
  return nullptr;
}

}  // namespace

std::shared_ptr<Geometry> OperatorSimplifyLocalHelper::SimplifyAsFeature(const std::shared_ptr<Geometry>& geometry,
                                                                         const std::shared_ptr<Spatial_reference>& sr,
                                                                         bool force, Progress_tracker* tracker) {
  const int type = geometry->get_geometry_type();
  // Handed back as the same object, not as a copy, so the caller then shares it with the input.
  if (geometry->is_empty() || type == Geometry::point) return geometry;
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr, *geometry, false);
  if (auto done = repair_envelope_or_segment(geometry, tolerance, SimplifyAsFeature, sr, force, tracker)) return done;

  double cached_tolerance = 0.0;
  // A stored 2 ends the work here. A stored 1 is passed on, so that simplify_planar_ can leave out
  // the cracking; force discards either.
  int known = vertex_impl(*geometry).get_is_simple(tolerance, cached_tolerance);
  if (force)
    known = -1;
  else if (known == 2)
    return geometry;

  OperatorSimplifyLocalHelper helper(geometry, sr, known, tracker, false);
  switch (type) {
    case Geometry::multi_point:
      return helper.multi_point_simplify_as_feature_();
    case Geometry::polyline:
      return helper.polyline_simplify_as_feature_();
    case Geometry::polygon:
      return helper.polygon_simplify_as_feature_();
    default:
      throw Geometry_exception(Geometry_exception::internal_error);
  }
}

std::shared_ptr<Geometry> OperatorSimplifyLocalHelper::simplify_OGC(const std::shared_ptr<Geometry>& geometry,
                                                                    const std::shared_ptr<Spatial_reference>& sr,
                                                                    bool force, Progress_tracker* tracker) {
  if (geometry->is_empty() || geometry->get_geometry_type() == Geometry::point) return geometry;
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr, *geometry, false);
  if (auto done = repair_envelope_or_segment(geometry, tolerance, simplify_OGC, sr, force, tracker)) return done;
  // The pointer cast below does not check the type, so other kinds are turned away first.
  if (!Geometry::is_multi_vertex(geometry->get_geometry_type()))
    throw Geometry_exception(Geometry_exception::internal_error);
  return Topological_operations::simplify_OGC(std::static_pointer_cast<Multi_vertex_geometry>(geometry), tolerance,
                                              false, tracker);
}

// Breaks ties by index, which makes the order total: of equal points the one with the smallest
// index sorts first, whatever the sort algorithm does.
int OperatorSimplifyLocalHelper::compare_vertices_multi_point2_(int a, int b) const {
  const int order = compare_vertices_multi_point_(a, b);
  if (order != 0) return order;
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::shared_ptr<Geometry> OperatorSimplifyLocalHelper::multi_point_simplify_as_feature_() {
  const auto& input = static_cast<const Multi_point&>(*m_geometry);
  const int n = input.get_point_count();
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](int a, int b) { return compare_vertices_multi_point2_(a, b) < 0; });
  // Of each group of equal points the first in sorted order, the smallest index, stays.
  std::vector<bool> kept(n, false);
  // Compared without the index this time, so that duplicates show as equal.
  for (int i = 0; i < n; ++i) kept[order[i]] = i == 0 || compare_vertices_multi_point_(order[i - 1], order[i]) != 0;

  std::shared_ptr<Geometry> result(input.create_instance());
  auto& points = static_cast<Multi_point&>(*result);
  // Copies runs of consecutive kept points in one go and in their original order: with point 2 of
  // four dropped, the ranges are 0 to 2 and 3 to 4, the end excluded.
  for (int start = 0; start < n;) {
    if (!kept[start]) {
      ++start;
      continue;
    }
    int end = start + 1;
    while (end < n && kept[end]) ++end;
    points.add(input, start, end);
    start = end;
  }
  vertex_impl(*result).set_is_simple(2, m_conservative_tolerance, false);
  return result;
}

namespace {

// Joins the vertices kept walking forward and backward along one path where
// the two sides met, and drops the kept vertices that the join leaves within
// the tolerance of each other (not `apart`). Leaves the path's vertices in
// out and returns how many of them stay (fewer than 2: the path goes).
template <class Apart>
size_t join_sides(Dynamic_array<int, 10>& forward, Dynamic_array<int, 10>& backward, bool closed, const Apart& apart,
                  std::vector<int>& out) {
  // Both sides must hold at least one vertex. Where they met exactly or overlapped, the backward
  // side gives up the repeats. With vertices 0 to 4 all apart, forward holds 0 1 2 and backward 4
  // 3 2, and one 2 goes; with 0 to 3 they hold 0 1 2 and 3 2 1, and both 2 and 1 go from backward.
  const int a = forward.back(), b = backward.back();
  if (a < b) {
    if (forward.size() > backward.size())
      forward.resize(forward.size() - 1);
    else
      backward.resize(backward.size() - 1);
  } else if (a == b) {
    backward.resize(backward.size() - 1);
  } else {
    backward.resize(backward.size() > 1 ? backward.size() - 2 : 0);
  }
  if (forward.size() + backward.size() <= 1) return 0;

  out.clear();
  for (int v : forward) out.push_back(v);
  for (int i = backward.size() - 1; i >= 1; --i) out.push_back(backward[i]);
  // The first backward vertex is the end of an open path. On a closed path it is the start vertex,
  // which the forward side has already contributed.
  if (!closed && !backward.empty()) out.push_back(backward[0]);
  // Where the sides met, and across the closing segment, the join can
  // still leave two kept vertices within the tolerance: the later one
  // goes, except the end of an open path, which stays in place of the
  // vertex before it.
  size_t kept = 0;
  // Compacts out in place: kept never runs ahead of i, so no vertex is overwritten before it is
  // read.
  for (size_t i = 0; i < out.size(); ++i) {
    const int v = out[i];
    if (kept > 0 && !apart(out[kept - 1], v)) {
      if (closed || i + 1 != out.size()) continue;
      while (kept > 1 && !apart(out[kept - 1], v)) --kept;
      // The start of the path is never dropped; an end that lies within the tolerance of it goes
      // instead, which leaves a single vertex and so removes the path.
      if (!apart(out[kept - 1], v)) continue;
    }
    out[kept++] = v;
  }
  if (closed) {
    while (kept > 1 && !apart(out[kept - 1], out[0])) --kept;
  }
  return kept;
}

// Vertices with a NaN coordinate are empty points, with no place in a
// feature: a copy of the paths without them, or null when there is none.
std::shared_ptr<Geometry> without_empty_vertices(const Multi_path& input) {
  // The search for the first such vertex comes before any copying, so the usual input costs one
  // pass and no allocation.
  const int n = input.get_point_count();
  int i = 0;
  const auto lacking = [&input](int v) {
    const Point_2D p = input.get_xy(v);
    return std::isnan(p.x) || std::isnan(p.y);
  };
  while (i < n && !lacking(i)) ++i;
  if (i == n) return nullptr;
  std::shared_ptr<Geometry> copy(input.create_instance());
  auto& out = static_cast<Multi_path&>(*copy);
  Point point;
  for (int path = 0, paths = input.get_path_count(); path < paths; ++path) {
    // A path starts at its first vertex with real coordinates; one that has none is not started
    // and does not appear in the copy.
    bool started = false;
    for (int v = input.get_path_start(path), end = input.get_path_end(path); v < end; ++v) {
      if (lacking(v)) continue;
      input.get_point_by_val(v, point);
      if (started) {
        out.line_to(point);
      } else {
        out.start_path(point);
        started = true;
      }
    }
    if (started && input.is_closed_path(path)) out.close_path_with_line();
  }
  return copy;
}

}  // namespace

std::shared_ptr<Geometry> OperatorSimplifyLocalHelper::polyline_simplify_as_feature_() {
  // Must come before the reference below is taken, since it may replace m_geometry. The tolerances
  // stay those of the original geometry.
  if (auto placed = without_empty_vertices(static_cast<const Multi_path&>(*m_geometry))) m_geometry = placed;
  const auto& input = static_cast<const Multi_path&>(*m_geometry);
  std::shared_ptr<Geometry> result(input.create_instance());
  auto& output = static_cast<Multi_path&>(*result);
  const bool with_z = input.has_attribute(Vertex_description::z);
  const double z_tolerance =
      with_z ? Internal_utils::calculate_z_tolerance_from_geometry(m_spatial_reference.get(), input, true) : 0.0;
  const double limit = m_conservative_tolerance;
  const auto distance = [&input](int a, int b) {
    Point_2D const p = input.get_xy(a), q = input.get_xy(b);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  const auto z_apart = [&](int a, int b) {
    return with_z && std::fabs(input.get_attribute_as_dbl(Vertex_description::z, b, 0) -
                               input.get_attribute_as_dbl(Vertex_description::z, a, 0)) > z_tolerance;
  };
  // Vertices count as apart if they differ enough in the plane or in z, so a vertical step
  // survives.
  const auto apart = [&](int a, int b) { return distance(a, b) > limit || z_apart(a, b); };

  Dynamic_array<int, 10> forward;
  Dynamic_array<int, 10> backward;
  const int reserve = input.get_point_count() / 2 + 1;
  forward.reserve(reserve);
  backward.reserve(reserve);
  std::vector<int> out;
  Point point;
  for (int path = 0, paths = input.get_path_count(); path < paths; ++path) {
    const int size = input.get_path_size(path);
    if (size < 2) continue;
    const int start = input.get_path_start(path);
    const bool closed = input.is_closed_path(path);
    // A closed path has one more segment than an open one with the same vertices, the one back to
    // its start.
    const int segments = closed ? size : size - 1;
    forward.clear();
    backward.clear();
    // Segment k runs from start + k to the next vertex, the closing one back to start.
    const auto end_of = [&](int k) { return k == size - 1 ? start : start + k + 1; };
    // Walks inward from both ends at once, so that both ends of the path are kept and what has to
    // give way lies towards the middle.
    for (int kf = 0, kb = segments - 1; kf < segments; ++kf, --kb) {
      const int f_start = start + kf, b_start = start + kb;
      if (f_start > b_start) break;  // the two sides have passed each other
      const int f_end = end_of(kf), b_end = end_of(kb);
      if (kf == 0) {
        forward.add(f_start);
        backward.add(b_end);
      }
      // A candidate next to the vertex kept before it is measured along
      // their segment. On a closed path the backward side starts at the
      // first vertex, so adjacency is told by the segment, not by indices.
      const int a = forward.back();
      const double df = a == f_start ? distance(f_start, f_end) : distance(a, f_end);
      // Measured from the last vertex kept, not the last one seen, so that small steps add up:
      // with a limit of 1 and x at 0, 0.6 and 1.2, the vertex at 0.6 is dropped and the one at 1.2
      // kept.
      if (df > limit || z_apart(a, f_end)) forward.add(f_end);
      const int b = backward.back();
      const double db = b == b_end ? distance(b_start, b_end) : distance(b_start, b);
      if (db > limit || z_apart(b_start, b)) backward.add(b_start);
    }

    const size_t kept = join_sides(forward, backward, closed, apart, out);
    // A path that has shrunk to a point is left out, so the result can be empty.
    if (kept < 2) continue;

    input.get_point_by_val(out[0], point);
    output.start_path(point);
    for (size_t i = 1; i < kept; ++i) {
      input.get_point_by_val(out[i], point);
      output.line_to(point);
    }
    // The start vertex is not repeated in out; closing the path adds the last segment.
    if (closed) output.close_path_with_line();
  }
  vertex_impl(*result).set_is_simple(2, m_conservative_tolerance, false);
  return result;
}

std::shared_ptr<Geometry> OperatorSimplifyLocalHelper::simplify_planar_() {
  Edit_shape shape;
  const int g = shape.add_geometry(*m_geometry);
  // A weakly simple geometry only has its rings out of order or nesting.
  if (m_known_simple != 1) Crack_and_cluster::execute(shape, m_conservative_tolerance, &m_progress);
  const bool polygon = m_geometry->get_geometry_type() == Geometry::polygon;
  // Polygons also need their rings put right, which is all that is left to do when the input was
  // already known to be weakly simple.
  if (polygon) Simplificator::execute(shape, g, m_known_simple, false);
  std::shared_ptr<Geometry> result = shape.get_geometry(g);
  if (polygon) static_cast<const Multi_path_impl&>(*result->get_impl_()).update_OGC_flags_unsafe_();
  // Marked at the conservative tolerance because the cracking and clustering above worked with
  // that one.
  vertex_impl(*result).set_is_simple(2, m_conservative_tolerance, false);
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
