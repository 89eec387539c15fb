/*
 * Builds topology graphs from edit shapes and checks what they report against values worked out
 * independently from the input rings. Small helpers make polygons from point rings, walk clusters,
 * half-edges and chains into vectors, and compute areas, winding numbers and probe points. Two
 * shared checkers, one for links and one for chain parents, are run on many of the graphs before
 * the case's own numbers are compared. A test fills an Edit_shape first, cracks it where input
 * edges cross or pass through a vertex, and only then hands it to the graph, with or without the
 * sweep that assigns chain parents. The record pool behind the graph gets its own test.
 */
#include "geometry/topology/topo_graph.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topo_graph_records.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = std::vector<Point_2D>;

// Each ring becomes one path whose closing edge is implied, so a ring must not repeat its first
// point at the end. An empty ring is not allowed, since r[0] is read unconditionally.
Polygon topo_graph_polygon_of(const std::vector<Ring>& rings) {
  Polygon p;
  for (const Ring& r : rings) {
    p.start_path(r[0]);
    for (size_t i = 1; i < r.size(); ++i) p.line_to(r[i]);
  }
  return p;
}

// The clockwise order goes up the left side, along the top and down the right side. The turned
// version keeps r[0] as its start and reverses the rest, so both directions begin at the lower
// left corner.
Ring topo_square(double x, double y, double size, bool clockwise = true) {
  Ring r{{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
  if (!clockwise) r = {r[0], r[3], r[2], r[1]};
  return r;
}

// A ring of n vertices around (x, y).
Ring topo_circle(double x, double y, double radius, int n, bool clockwise = true) {
  // The first vertex is at (x + radius, y). A negative turn walks the angle downwards, which is
  // clockwise with y pointing up. The vertex at the full turn is left out because the polygon
  // closes itself.
  Ring r;
  const double turn = clockwise ? -2 * M_PI : 2 * M_PI;
  for (int i = 0; i < n; ++i) r.push_back({x + radius * std::cos(turn * i / n), y + radius * std::sin(turn * i / n)});
  return r;
}

// Signed area, clockwise positive, straight from the input rings.
double area_of(const std::vector<Ring>& rings) {
  // Sums the signed trapezoid under each edge. For the clockwise square of size 2 at the origin
  // only the top edge counts, 2 * (2 + 2) * 0.5 = 4, because the sides have no width and the
  // bottom has no height. A counter-clockwise hole comes out negative and is thereby subtracted.
  double a = 0;
  for (const Ring& r : rings)
    for (size_t i = 0; i < r.size(); ++i) {
      const Point_2D& p = r[i];
      const Point_2D& q = r[(i + 1) % r.size()];
      a += (q.x - p.x) * (q.y + p.y) * 0.5;
    }
  return a;
}

// Collects half-edges by turning around each cluster: the twin of h arrives at h's origin, and the
// half-edge after it leaves that origin again. Since a half-edge has a single origin, it is listed
// once. Clusters made only of points have no half-edge and are skipped.
std::vector<int> half_edges_of(const Topo_graph& g) {
  std::vector<int> out;
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c)) {
    const int first = g.get_cluster_half_edge(c);
    if (first == -1) continue;
    int h = first;
    do {
      out.push_back(h);
      h = g.get_half_edge_next(g.get_half_edge_twin(h));
    } while (h != first);
  }
  return out;
}

// The exterior chain comes first in this list. Callers that sum or compare areas have to leave it
// out, as its area is infinite.
std::vector<int> chains_of(const Topo_graph& g) {
  std::vector<int> out;
  for (int ch = g.get_first_chain(); ch != -1; ch = g.get_next_chain(ch)) out.push_back(ch);
  return out;
}

// Direction of h in [0, 2π). atan2 gives values down to -π, so negative ones are moved up by a
// full turn; the rotation check then has a single place where the angle may drop.
double angle_of(const Topo_graph& g, int h) {
  Point_2D a, b;
  g.get_half_edge_from_xy(h, a);
  g.get_half_edge_to_xy(h, b);
  const double t = std::atan2(b.y - a.y, b.x - a.x);
  return t < 0 ? t + 2 * M_PI : t;
}

// Every link of the half-edge structure checked against the others and
// against angles computed here: twins pair up, next/prev invert each other,
// rotations run counter-clockwise without repeats, each chain is one cycle,
// and no two half-edges join the same two clusters.
void expect_consistent(Topo_graph& g) {
  // Takes a snapshot of the half-edges, and its size is later compared with the number met by
  // walking the chains. The two walks use different links, so a half-edge missing from either one
  // shows up as a mismatch.
  const std::vector<int> edges = half_edges_of(g);
  std::set<std::pair<int, int>> joined;
  for (int h : edges) {
    const int t = g.get_half_edge_twin(h);
    EXPECT_EQ(g.get_half_edge_twin(t), h);
    // An edge must join two different clusters; a half-edge that starts and ends at one cluster is
    // not accepted.
    EXPECT_NE(g.get_half_edge_origin(h), g.get_half_edge_origin(t));
    EXPECT_EQ(g.get_half_edge_prev(g.get_half_edge_next(h)), h);
    EXPECT_EQ(g.get_half_edge_next(g.get_half_edge_prev(h)), h);
    EXPECT_EQ(g.get_half_edge_chain(g.get_half_edge_next(h)), g.get_half_edge_chain(h));
    EXPECT_EQ(g.get_half_edge_parentage(h), g.get_half_edge_parentage(t));
    // The insert reports false when the same ordered pair of clusters was seen before, which means
    // two coincident edges were not merged into one. The connector lookup that follows must then
    // lead back to this very half-edge.
    EXPECT_TRUE(joined.insert({g.get_half_edge_origin(h), g.get_half_edge_to(h)}).second);
    EXPECT_EQ(g.get_half_edge_connector(g.get_half_edge_origin(h), g.get_half_edge_to(h)), h);
  }
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c)) {
    const int first = g.get_cluster_half_edge(c);
    if (first == -1) continue;
    // The rotation turns once around: angles increase except for one wrap.
    int wraps = 0, h = first;
    do {
      const int n = g.get_half_edge_next(g.get_half_edge_twin(h));
      EXPECT_EQ(g.get_half_edge_origin(n), c);
      // Counts the places where the angle fails to grow. Directions 0, 90 and 180 degrees visited
      // in that order drop once, on the way back to 0; visited as 0, 180, 90 they drop twice and
      // the check fails. Two equal directions also count as a drop. A cluster with a single
      // half-edge returns to itself, which n != h excludes.
      if (n != h && angle_of(g, n) <= angle_of(g, h)) ++wraps;
      h = n;
    } while (h != first);
    EXPECT_LE(wraps, 1);
  }
  int finite_chains = 0;
  for (int ch : chains_of(g)) {
    // The exterior chain need not have a half-edge: in an empty graph it reports -1, so there is
    // nothing to look up.
    if (ch == g.get_first_chain()) continue;
    ++finite_chains;
    EXPECT_EQ(g.get_half_edge_chain(g.get_chain_half_edge(ch)), ch);
  }
  // Euler on the cycle count: every half-edge lies on exactly one chain.
  int on_chains = 0;
  for (int ch : chains_of(g)) {
    const int first = g.get_chain_half_edge(ch);
    if (first == -1) continue;
    int h = first;
    do {
      ++on_chains;
      h = g.get_half_edge_next(h);
    } while (h != first);
  }
  EXPECT_EQ(on_chains, int(edges.size()));
  // A chain other than the exterior owns at least one half-edge and shares none, so there cannot
  // be more of them than half-edges.
  EXPECT_LE(finite_chains, int(edges.size()));
}

// The signed areas of the chains covered by mask add up to the area the mask's
// polygons cover.
double covered_area(Topo_graph& g, int mask) {
  // Holes and pieces inside a face subtract themselves through their negative outer cycles. For a
  // square of side 10 with a separate polygon of side 3 inside, after the sweep, mask 1 picks up
  // 100, 9 and -9, which is the 100 that the first polygon covers.
  double sum = 0;
  for (int ch : chains_of(g))
    if (ch != g.get_first_chain() && (g.get_chain_parentage(ch) & mask) != 0) sum += g.get_chain_area(ch);
  return sum;
}

// After the sweep every chain but the exterior has a parent and sits exactly
// once in its parent's island list; a face bounded from inside (positive
// area) hangs under a negative-area outer cycle, and the rest under a face.
void expect_parents_consistent(Topo_graph& g) {
  // Counts how often a chain occurs in any island list. Reading a chain that was never listed
  // yields 0 from the map, so a missing entry fails the later comparison with 1 just as a double
  // entry does.
  std::map<int, int> listed;
  for (int ch : chains_of(g))
    for (int i = g.get_chain_first_island(ch); i != -1; i = g.get_chain_next_in_parent(i)) {
      EXPECT_EQ(g.get_chain_parent(i), ch);
      ++listed[i];
    }
  for (int ch : chains_of(g)) {
    if (ch == g.get_first_chain()) {
      EXPECT_EQ(g.get_chain_parent(ch), -1);
      continue;
    }
    const int parent = g.get_chain_parent(ch);
    // A fatal check is used because the parent is passed on to the area lookup below. It leaves
    // only this helper; the calling test carries on.
    ASSERT_NE(parent, -1);
    EXPECT_EQ(listed[ch], 1);
    // Levels alternate: face, outer cycle, surrounding face. An outermost cycle hangs under the
    // exterior chain, so the check in the else branch relies on that chain's infinite area being
    // positive. Chains of zero area, such as a dangling line, take the same branch and need a face
    // as parent.
    if (g.get_chain_area(ch) > 0)
      EXPECT_LT(g.get_chain_area(parent), 0);
    else
      EXPECT_GT(g.get_chain_area(parent), 0);
  }
}

// The field crack is set where input edges cross or run through another vertex, because the graph
// is then built from edges that meet only at their ends. The field edges counts undirected edges
// after merging, so twice as many half-edges are expected.
struct Topo_graph_polygon_case {
  std::string name;
  std::vector<std::vector<Ring>> polygons;
  bool crack;
  int clusters, edges;
};

TEST(Topo_graph, polygon_configurations_keep_links_and_areas) {
  // The counts follow from merging and splitting. Two squares sharing a side have 8 corners and 8
  // sides, of which 2 corners and 1 side coincide: 6 clusters, 7 edges. Two overlapping squares
  // gain 2 crossings, and a crossing splits two sides: 8 + 2 = 10 clusters and 8 + 4 = 12 edges.
  // In the three polygon case the bottom of the large square is split at (1, 1) and both halves
  // merge with the tops of the small ones, giving 7 + 3 = 10 edges.
  const std::vector<Topo_graph_polygon_case> cases = {
      {"triangle", {{{{0, 0}, {0, 2}, {3, 0}}}}, false, 3, 3},
      {"square with hole", {{topo_square(0, 0, 10), topo_square(2, 2, 3, false)}}, false, 8, 8},
      {"hole touching the exterior ring", {{topo_square(0, 0, 10), {{0, 0}, {5, 2}, {2, 5}}}}, false, 6, 7},
      {"shared edge", {{topo_square(0, 0, 1)}, {topo_square(1, 0, 1)}}, false, 6, 7},
      {"touching at a vertex", {{topo_square(0, 0, 1)}, {topo_square(1, 1, 1)}}, false, 7, 8},
      {"coincident squares", {{topo_square(0, 0, 1)}, {topo_square(0, 0, 1)}}, false, 4, 4},
      {"overlapping squares", {{topo_square(0, 0, 2)}, {topo_square(1, 1, 2)}}, true, 10, 12},
      {"ring inside another polygon", {{topo_square(0, 0, 10)}, {topo_square(2, 2, 3)}}, false, 8, 8},
      {"three polygons", {{topo_square(0, 0, 1)}, {topo_square(1, 0, 1)}, {topo_square(0, 1, 2)}}, true, 8, 10},
      // Rings of many vertices, whose cycles mostly follow the paths.
      {"many-sided rings crossing twice", {{topo_circle(0, 0, 1, 64)}, {topo_circle(1, 0, 1, 64)}}, true, 130, 132},
      {"many-sided ring with a hole", {{topo_circle(0, 0, 2, 48), topo_circle(0, 0, 1, 48, false)}}, false, 96, 96},
  };
  for (const Topo_graph_polygon_case& c : cases) {
    // Links, counts and covered areas have to agree in both modes. Only the parent check depends
    // on the sweep.
    for (bool sweep : {false, true}) {
      SCOPED_TRACE(c.name + (sweep ? " with sweep" : ""));
      auto shape = std::make_shared<Edit_shape>();
      for (const auto& rings : c.polygons) shape->add_geometry(topo_graph_polygon_of(rings));
      if (c.crack) Crack_and_cluster::execute(*shape, 1e-9, nullptr);
      Topo_graph g;
      g.set_edit_shape(shape, nullptr, sweep);
      int clusters = 0;
      for (int cl = g.get_first_cluster(); cl != -1; cl = g.get_next_cluster(cl)) ++clusters;
      EXPECT_EQ(clusters, c.clusters);
      EXPECT_EQ(int(half_edges_of(g).size()), 2 * c.edges);
      expect_consistent(g);
      if (sweep) expect_parents_consistent(g);
      // An edge adds its trapezoid to one chain and the negated trapezoid, through its twin, to
      // another or the same chain. The sum over the bounded chains therefore cancels, for instance
      // 3 and -3 for the triangle.
      double total = 0;
      for (int ch : chains_of(g))
        if (ch != g.get_first_chain()) total += g.get_chain_area(ch);
      EXPECT_NEAR(total, 0.0, 1e-12);
      // Geometries are walked in step with c.polygons, which works because they were added in that
      // order.
      int geometry = shape->get_first_geometry();
      for (const auto& rings : c.polygons) {
        // The tolerance is needed for the circle cases, whose coordinates come from cos and sin
        // and whose crossings are computed points.
        EXPECT_NEAR(covered_area(g, g.get_geometry_id(geometry)), area_of(rings), 1e-12);
        geometry = shape->get_next_geometry(geometry);
      }
    }
  }
}

TEST(Topo_graph, empty_shape_has_only_the_exterior_chain) {
  auto shape = std::make_shared<Edit_shape>();
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  EXPECT_EQ(g.get_first_cluster(), -1);
  const int exterior = g.get_first_chain();
  // The later lookups take this chain as their argument, so the test stops here if it is absent.
  // Even a shape without geometry must yield an exterior chain, with no half-edge, no parentage
  // and no successor.
  ASSERT_NE(exterior, -1);
  EXPECT_EQ(g.get_next_chain(exterior), -1);
  EXPECT_EQ(g.get_chain_half_edge(exterior), -1);
  EXPECT_EQ(g.get_chain_parentage(exterior), 0);
  EXPECT_TRUE(std::isinf(g.get_chain_area(exterior)));
  EXPECT_TRUE(std::isinf(g.get_chain_perimeter(exterior)));
}

TEST(Topo_graph, points_become_clusters_without_edges) {
  auto shape = std::make_shared<Edit_shape>();
  Multi_point mp;
  mp.add(Point_2D(1, 1));
  mp.add(Point_2D(0, 2));
  mp.add(Point_2D(1, 1));
  // This geometry holds (1, 1) twice, so one cluster must collect two vertices of the same
  // geometry. The point (0, 2) occurs here and in the second geometry, so its cluster carries both
  // bits, 1 | 2 = 3.
  const int g0 = shape->add_geometry(mp);
  Multi_point other;
  other.add(Point_2D(0, 2));
  shape->add_geometry(other);
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  // Ascending y: (1, 1) first with both of its vertices, then (0, 2).
  const int first = g.get_first_cluster();
  const int second = g.get_next_cluster(first);
  ASSERT_NE(second, -1);
  EXPECT_EQ(g.get_next_cluster(second), -1);
  EXPECT_EQ(g.get_prev_cluster(second), first);
  Point_2D xy;
  g.get_xy(first, xy);
  EXPECT_EQ(xy.x, 1);
  EXPECT_EQ(xy.y, 1);
  EXPECT_EQ(g.get_cluster_parentage(first), 1);
  EXPECT_EQ(g.get_cluster_parentage(second), 3);
  EXPECT_EQ(g.get_cluster_half_edge(first), -1);
  // Walks the vertices of the first cluster and checks the mapping both ways: from the cluster to
  // its vertices and from a vertex back to the cluster.
  int listed = 0;
  for (int n = g.get_cluster_vertex_iterator(first); n != -1; n = g.increment_vertex_iterator(n)) {
    const int v = g.get_vertex_from_vertex_iterator(n);
    EXPECT_EQ(shape->get_geometry_from_path(shape->get_path_from_vertex(v)), g0);
    EXPECT_EQ(g.get_cluster_from_vertex(v), first);
    ++listed;
  }
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(g.get_half_edge_connector(first, second), -1);
  // Points bound nothing, so no chain follows the exterior one.
  EXPECT_EQ(g.get_next_chain(g.get_first_chain()), -1);
}

// A cluster's geometry bits come from its vertices' own geometries, which
// interleave by position, past an empty geometry and with shared vertices.
TEST(Topo_graph, cluster_parentage_follows_each_vertex_geometry) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 4)}));
  shape->add_geometry(Multi_point());
  Polyline line;  // through the square's corner (0, 4), across its right side
  line.start_path(Point_2D(-1, 1));
  line.line_to(Point_2D(0, 4));
  line.line_to(Point_2D(5, 3));
  shape->add_geometry(line);
  Multi_point points;  // one on the corner (4, 4), one inside
  points.add(Point_2D(4, 4));
  points.add(Point_2D(2, 2));
  shape->add_geometry(points);
  Crack_and_cluster::execute(*shape, 1e-9, nullptr);
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, true);
  int shared = 0;
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c)) {
    // The expected bits are gathered from the shape itself, vertex by vertex, rather than from
    // anything the graph stores about the cluster. Cracking has to come first so that the crossing
    // on the right side has vertices of both geometries.
    int expected = 0;
    for (int n = g.get_cluster_vertex_iterator(c); n != -1; n = g.increment_vertex_iterator(n)) {
      const int v = g.get_vertex_from_vertex_iterator(n);
      expected |= g.get_geometry_id(shape->get_geometry_from_path(shape->get_path_from_vertex(v)));
    }
    EXPECT_EQ(g.get_cluster_parentage(c), expected);
    // Clearing the lowest set bit leaves something only if at least two bits were set: 5 & 4 = 4
    // is counted, while 4 & 3 = 0 is not. The line falls from y = 4 at x = 0 to y = 3 at x = 5, so
    // it meets the right side x = 4 at 4 - 4/5 = 3.2.
    if ((expected & (expected - 1)) != 0) ++shared;
  }
  EXPECT_EQ(shared, 3);  // (0, 4), (4, 4) and the crossing at (4, 3.2)
}

TEST(Topo_graph, clockwise_triangle_has_inside_and_outside_cycles) {
  auto shape = std::make_shared<Edit_shape>();
  // Sides 3, 4 and 5 give area 6 and perimeter 12. The same three edges bound both bounded chains,
  // so their perimeters are equal and their areas differ only in sign.
  shape->add_geometry(topo_graph_polygon_of({{{0, 0}, {0, 4}, {3, 0}}}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  std::vector<int> chains = chains_of(g);
  ASSERT_EQ(chains.size(), 3u);
  // Keying by parentage separates the two chains, as the inside has 1 and the outside 0. If they
  // shared a value, one of the lookups with at() below would throw and fail the test.
  std::map<int, double> area_by_parentage;
  for (int ch : chains) {
    if (ch == g.get_first_chain()) continue;
    area_by_parentage[g.get_chain_parentage(ch)] = g.get_chain_area(ch);
    EXPECT_DOUBLE_EQ(g.get_chain_perimeter(ch), 12.0);
  }
  EXPECT_DOUBLE_EQ(area_by_parentage.at(1), 6.0);
  EXPECT_DOUBLE_EQ(area_by_parentage.at(0), -6.0);
  for (int h : half_edges_of(g)) {
    // The low bit is the first geometry and the top bit accompanies edges that come from a
    // polygon; the edge of a polyline carries its geometry bit alone. Comparing as unsigned avoids
    // the negative int that the top bit produces.
    EXPECT_EQ(unsigned(g.get_half_edge_parentage(h)), 0x80000001u);
    EXPECT_TRUE(g.does_half_edge_belong_to_a_polygon_boundary(h, 1));
    EXPECT_FALSE(g.does_half_edge_belong_to_a_polygon_interioir(h, 1));
    EXPECT_FALSE(g.does_half_edge_belong_to_a_polygon_exterior(h, 1));
    EXPECT_FALSE(g.does_half_edge_belong_to_a_polygon_boundary(h, 2));
  }
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c))
    EXPECT_TRUE(g.does_cluster_belong_to_a_polygon_boundary(c, 1));

  // The inside chain reads back as the input ring.
  int inside = -1;
  for (int ch : chains)
    if (g.get_chain_parentage(ch) == 1) inside = ch;
  std::shared_ptr<Polygon> out = g.extract_polygon_from_chain_and_islands(inside, -1);
  ASSERT_EQ(out->get_point_count(), 3);
  // The sum does not depend on which vertex the extracted path starts at, but it does depend on
  // direction. A result of +6 shows that the path is still clockwise.
  double extracted_area = 0;
  for (int i = 0; i < 3; ++i) {
    const Point_2D p = out->get_xy(i), q = out->get_xy((i + 1) % 3);
    extracted_area += (q.x - p.x) * (q.y + p.y) * 0.5;
  }
  EXPECT_DOUBLE_EQ(extracted_area, 6.0);
}

TEST(Topo_graph, opposite_shared_edge_keeps_each_start_vertex_on_its_direction) {
  auto shape = std::make_shared<Edit_shape>();
  const int a = shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 1)}));
  const int b = shape->add_geometry(topo_graph_polygon_of({topo_square(1, 0, 1)}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  // The shared edge x = 1: a runs it downwards, b upwards.
  int shared = -1;
  // Either half of the shared edge will do, since twins have the same parentage. The loop below
  // visits both directions anyway.
  for (int h : half_edges_of(g))
    if ((g.get_half_edge_parentage(h) & 3) == 3) shared = h;
  ASSERT_NE(shared, -1);
  EXPECT_EQ(unsigned(g.get_half_edge_parentage(shared)), 0x80000003u);
  for (int h : {shared, g.get_half_edge_twin(shared)}) {
    // The merged edge stands for two input edges of opposite direction. Each half-edge must list
    // exactly one vertex, the start of the input edge that runs its way, and that vertex must map
    // back to the same half-edge.
    const int node = g.get_half_edge_vertex_iterator(h);
    ASSERT_NE(node, -1);
    EXPECT_EQ(g.increment_vertex_iterator(node), -1);
    const int v = g.get_vertex_from_vertex_iterator(node);
    Point_2D from, to;
    g.get_half_edge_from_xy(h, from);
    g.get_half_edge_to_xy(h, to);
    // Comparing y is enough because the shared edge is vertical: both ends have x = 1 and differ
    // only in y.
    EXPECT_EQ(shape->get_xy(v).y, from.y);
    EXPECT_EQ(shape->get_xy(shape->get_next_vertex(v)).y, to.y);
    EXPECT_EQ(g.get_half_edge_from_vertex(v), h);
    // Each side of the shared edge is covered by exactly one of the two.
    EXPECT_TRUE(g.does_half_edge_belong_to_a_polygon_interioir(h, 3));
    // With mask 3 both sides are covered by one square or the other, so the edge is interior. With
    // mask 1 only the side of a is covered, which makes the same edge a boundary.
    EXPECT_FALSE(g.does_half_edge_belong_to_a_polygon_interioir(h, 1));
  }
  // Vertices of edges that were not merged have no half-edge entry.
  const int v0 = shape->get_first_vertex(shape->get_first_path(a));
  const int unshared = g.get_half_edge_from_vertex(v0);
  EXPECT_EQ(unshared, -1);
  (void)b;
}

TEST(Topo_graph, polyline_traced_back_is_one_edge_without_faces) {
  auto shape = std::make_shared<Edit_shape>();
  Polyline line;
  // The way back joins the same two clusters as the way out, so both segments must merge into one
  // edge with two half-edges.
  line.start_path(0, 0);
  line.line_to(2, 1);
  line.line_to(0, 0);
  shape->add_geometry(line);
  // Both ways of building are run on the same shape, one after the other. The first graph is
  // destroyed at the end of its pass, before the second one is built.
  for (int winding : {0, 1}) {
    SCOPED_TRACE(winding);
    Topo_graph g;
    if (winding)
      g.set_and_simplify_edit_shape_winding(shape, shape->get_first_geometry(), nullptr);
    else
      g.set_edit_shape(shape, nullptr, false);
    const std::vector<int> edges = half_edges_of(g);
    ASSERT_EQ(edges.size(), 2u);
    expect_consistent(g);
    EXPECT_EQ(g.get_half_edge_parentage(edges[0]), 1);
    // Walking the boundary goes out along one side and back along the other, so both half-edges
    // lie on one chain. It encloses nothing, hence area 0 and no parentage.
    EXPECT_EQ(g.get_half_edge_chain(edges[0]), g.get_half_edge_chain(edges[1]));
    EXPECT_EQ(g.get_chain_parentage(g.get_half_edge_chain(edges[0])), 0);
    EXPECT_DOUBLE_EQ(g.get_chain_area(g.get_half_edge_chain(edges[0])), 0.0);
    EXPECT_TRUE(g.does_half_edge_belong_to_a_polyline_interioir(edges[0], 1));
    EXPECT_FALSE(g.does_half_edge_belong_to_a_polyline_exterior(edges[0], 1));
  }
}

TEST(Topo_graph, deleting_the_shared_diagonal_joins_the_faces) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({{{0, 0}, {0, 2}, {2, 2}}}));
  shape->add_geometry(topo_graph_polygon_of({{{0, 0}, {2, 2}, {2, 0}}}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  // The two triangles share only the edge from (0, 0) to (2, 2), so it is the one edge that
  // carries both geometry bits.
  int diagonal = -1;
  for (int h : half_edges_of(g))
    if ((g.get_half_edge_parentage(h) & 3) == 3) diagonal = h;
  ASSERT_NE(diagonal, -1);
  // The chain has to be read before the deletion, because the half-edge is gone afterwards. The
  // chain of the half-edge passed in is the one used for the merged face.
  const int chain = g.get_half_edge_chain(diagonal);
  EXPECT_DOUBLE_EQ(g.get_chain_area(chain), 2.0);
  const int follower = g.delete_edge_internal_(diagonal);
  ASSERT_NE(follower, -1);
  // The measures were marked stale: the cycle left now bounds the square.
  EXPECT_DOUBLE_EQ(g.get_chain_area(chain), 4.0);
  // The chain's stored half-edge must be one that still exists, even if it was the diagonal
  // before. The limit of 10 steps stops the walk if the links no longer close into a cycle.
  const int first = g.get_chain_half_edge(chain);
  int h = first, count = 0;
  do {
    ++count;
    h = g.get_half_edge_next(h);
    EXPECT_EQ(g.get_half_edge_prev(g.get_half_edge_next(h)), h);
  } while (h != first && count < 10);
  EXPECT_EQ(count, 4);
  // Five edges gave 10 half-edges; without the diagonal the four sides of the square remain.
  EXPECT_EQ(half_edges_of(g).size(), 8u);
}

TEST(Topo_graph, user_indices_read_unset_as_minus_one_and_reuse_ids) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 1)}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, false);
  const int h = half_edges_of(g).back();
  const int c = g.get_first_cluster();
  const int ch = g.get_first_chain();
  // Two indices are alive at once, so writing through b must leave the value read through a at -1.
  // After a is deleted, its id is handed out again while b stays in use.
  const int a = g.create_user_index_for_half_edges();
  const int b = g.create_user_index_for_half_edges();
  EXPECT_NE(a, b);
  EXPECT_EQ(g.get_half_edge_user_index(h, a), -1);
  g.set_half_edge_user_index(h, b, 7);
  EXPECT_EQ(g.get_half_edge_user_index(h, b), 7);
  EXPECT_EQ(g.get_half_edge_user_index(h, a), -1);
  g.delete_user_index_for_half_edges(a);
  EXPECT_EQ(g.create_user_index_for_half_edges(), a);
  const int ci = g.create_user_index_for_clusters();
  g.set_cluster_user_index(c, ci, 3);
  EXPECT_EQ(g.get_cluster_user_index(c, ci), 3);
  // Setting a value on one cluster must not touch the next one, which still reads as unset.
  EXPECT_EQ(g.get_cluster_user_index(g.get_next_cluster(c), ci), -1);
  const int chi = g.create_user_index_for_chains();
  g.set_chain_user_index(ch, chi, 5);
  EXPECT_EQ(g.get_chain_user_index(ch, chi), 5);
}

TEST(Topo_graph, remove_shape_releases_the_shape_and_its_indices) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 1)}));
  // Learns which id the shape hands out first and returns it at once. At the end the same id must
  // come back, which would fail if the graph had left an index of its own on the shape.
  const int probe = shape->create_user_index();
  shape->remove_user_index(probe);
  {
    Topo_graph g;
    g.set_edit_shape(shape, nullptr, false);
    // One reference is the local variable, the other is held by the graph.
    EXPECT_EQ(shape.use_count(), 2);
    g.set_edit_shape(shape, nullptr, false);  // a rebuild replaces the content
    // Building again without remove_shape must not add to the old content: 4 sides give 8
    // half-edges, not 16.
    EXPECT_EQ(int(half_edges_of(g).size()), 8);
    g.remove_shape();
    // After the removal even the exterior chain is gone, unlike in a graph built from an empty
    // shape.
    EXPECT_EQ(g.get_first_cluster(), -1);
    EXPECT_EQ(g.get_first_chain(), -1);
    EXPECT_EQ(shape.use_count(), 1);
    // The graph is filled once more so that leaving the scope has to release the shape through the
    // destructor, without a call to remove_shape.
    g.set_edit_shape(shape, nullptr, false);
  }
  EXPECT_EQ(shape.use_count(), 1);
  // The graph's vertex indices are gone: the first free id is free again.
  EXPECT_EQ(shape->create_user_index(), probe);
}

TEST(Topo_graph, more_geometries_than_parentage_bits_is_refused) {
  auto shape = std::make_shared<Edit_shape>();
  // The squares are 1 wide and start 2 apart, so they do not touch and only their number matters.
  // With the top bit already used as the polygon flag on half-edges, 32 geometries are one more
  // than the bits left.
  for (int i = 0; i < 32; ++i) shape->add_geometry(topo_graph_polygon_of({topo_square(2.0 * i, 0, 1)}));
  Topo_graph g;
  EXPECT_THROW(g.set_edit_shape(shape, nullptr, false), std::invalid_argument);
  // The refusal must leave the graph without a shape rather than half built.
  EXPECT_EQ(g.get_shape(), nullptr);
}

// Growing past the reserved room copies every record taken; a freed record
// comes back first, the newest gives its place back to the end, and
// delete_all starts the positions again.
TEST(Topo_graph_records, records_survive_growth_and_places_are_reused) {
  Topo_graph_records<8> pool;
  std::vector<int> handles;
  // One hundred records are taken while the handles are kept, so a handle must stay valid when the
  // pool grows. Handles are positive and increasing, and positions count up from 0.
  for (int i = 0; i < 100; ++i) {
    const int h = pool.new_element();
    ASSERT_GT(h, 0);
    EXPECT_EQ(pool.element_to_index(h), i);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(pool.get_field(h, f), -1);
    // The first and the last of the eight fields are written, so a copy that stops short of a full
    // record, or a record that overlaps its neighbour, is noticed when the values are read back.
    pool.set_field(h, 0, i);
    pool.set_field(h, 7, -i);
    if (!handles.empty()) {
      EXPECT_GT(h, handles.back());
    }
    handles.push_back(h);
  }
  EXPECT_GE(pool.capacity(), 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(pool.get_field(handles[size_t(i)], 0), i);
    EXPECT_EQ(pool.get_field(handles[size_t(i)], 7), -i);
  }

  // Freed records are reused last in, first out: after 10 and then 20 are freed, the next request
  // returns 20 and the one after it 10. The reused record keeps its position 20, but its fields
  // are back at -1, although field 0 held 20 before.
  pool.delete_element(handles[10]);
  pool.delete_element(handles[20]);
  EXPECT_EQ(pool.size(), 98);
  const int reused = pool.new_element();
  EXPECT_EQ(reused, handles[20]);
  EXPECT_EQ(pool.element_to_index(reused), 20);
  EXPECT_EQ(pool.get_field(reused, 0), -1);
  EXPECT_EQ(pool.new_element(), handles[10]);
  pool.delete_element(handles[99]);
  EXPECT_EQ(pool.new_element(), handles[99]);
  EXPECT_EQ(pool.size(), 100);

  pool.delete_all();
  EXPECT_EQ(pool.size(), 0);
  const int first = pool.new_element();
  EXPECT_EQ(first, handles[0]);
  EXPECT_EQ(pool.get_field(first, 0), -1);

  // A negative capacity and one too large for the pool are both refused with an exception.
  EXPECT_THROW(pool.set_capacity(-1), std::invalid_argument);
  EXPECT_THROW(pool.set_capacity(INT_MAX), std::invalid_argument);
}

// The chain with the given signed area (unique in the fixtures below).
int chain_with_area(Topo_graph& g, double area) {
  // Exact comparison of doubles works here because the fixtures use small whole coordinates, whose
  // areas are represented exactly. The result is -1 if no chain matches, which a caller may pass
  // on only after checking it.
  for (int ch : chains_of(g))
    if (ch != g.get_first_chain() && g.get_chain_area(ch) == area) return ch;
  return -1;
}

TEST(Topo_graph_sweep, square_chains_get_parents) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 2)}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, true);
  // One ring yields two chains over the same edges: the face with +4 and the outer cycle with -4.
  // The face hangs under its outer cycle, and that cycle hangs under the exterior chain.
  const int inside = chain_with_area(g, 4), outside = chain_with_area(g, -4);
  ASSERT_NE(inside, -1);
  ASSERT_NE(outside, -1);
  EXPECT_EQ(g.get_chain_parentage(inside), 1);
  EXPECT_EQ(g.get_chain_parentage(outside), 0);
  EXPECT_EQ(g.get_chain_parent(inside), outside);
  EXPECT_EQ(g.get_chain_parent(outside), g.get_first_chain());
  EXPECT_EQ(g.get_chain_first_island(g.get_first_chain()), outside);
}

TEST(Topo_graph_sweep, ring_inside_another_polygon_takes_its_parentage) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 10)}));
  shape->add_geometry(topo_graph_polygon_of({topo_square(2, 2, 3)}));
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, true);
  // The inner square lies in both polygons, 1 | 2 = 3. Its outer cycle looks into the ring between
  // the squares, which only the first polygon covers.
  EXPECT_EQ(g.get_chain_parentage(chain_with_area(g, 9)), 3);
  EXPECT_EQ(g.get_chain_parentage(chain_with_area(g, -9)), 1);
  // The inner piece hangs in the outer face; the outer face lists it.
  const int outer_face = chain_with_area(g, 100);
  EXPECT_EQ(g.get_chain_parent(chain_with_area(g, -9)), outer_face);
  EXPECT_EQ(g.get_chain_first_island(outer_face), chain_with_area(g, -9));
  // The face contributes the outer path and its island becomes a second path, running the other
  // way. The area is therefore 100 - 9 = 91.
  std::shared_ptr<Polygon> p = g.extract_polygon_from_chain_and_islands(outer_face, -1);
  EXPECT_EQ(p->get_path_count(), 2);
  EXPECT_DOUBLE_EQ(p->calculate_area_2D(), 91.0);
}

TEST(Topo_graph_sweep, isolated_points_find_their_face) {
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 10), topo_square(2, 2, 4, false)}));
  Polyline dangling;  // an edge with one face on both sides, left of a point
  dangling.start_path(6.5, 1);
  dangling.line_to(6.5, 9);
  shape->add_geometry(dangling);
  Multi_point points;
  for (Point_2D p : {Point_2D(3, 4), Point_2D(8, 5), Point_2D(-1, 5), Point_2D(11, 5), Point_2D(7, 5)}) points.add(p);
  shape->add_geometry(points);
  Topo_graph g;
  g.set_edit_shape(shape, nullptr, true);
  // The five points have different x values, so x alone identifies a point in the checks below.
  std::map<double, int> chain_at_x;
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c)) {
    if (g.get_cluster_half_edge(c) != -1) {
      // Only clusters without edges are placed in a face by their own chain; a cluster on an edge
      // reports -1.
      EXPECT_EQ(g.get_cluster_chain(c), -1);
      continue;
    }
    Point_2D xy;
    g.get_xy(c, xy);
    chain_at_x[xy.x] = g.get_cluster_chain(c);
  }
  // A face is named by one of its boundary cycles: the cycle nearest on the
  // left of the point.
  const int hole = chain_with_area(g, 16);
  EXPECT_EQ(chain_at_x.at(3), hole);
  EXPECT_EQ(chain_at_x.at(7), chain_with_area(g, -16));
  EXPECT_EQ(chain_at_x.at(8), chain_with_area(g, -16));
  EXPECT_EQ(chain_at_x.at(-1), g.get_first_chain());
  EXPECT_EQ(chain_at_x.at(11), chain_with_area(g, -100));
  EXPECT_EQ(g.get_chain_parent(chain_with_area(g, -16)), chain_with_area(g, 100));
  for (int c = g.get_first_cluster(); c != -1; c = g.get_next_cluster(c)) {
    if (g.get_cluster_half_edge(c) != -1) continue;
    Point_2D xy;
    g.get_xy(c, xy);
    // The point in the hole counts as exterior to the polygon, just like the two points outside
    // the outer ring.
    const bool inside = xy.x == 7 || xy.x == 8;
    EXPECT_EQ(g.does_cluster_belong_to_a_polygon_interioir(c, 1), inside) << xy.x;
    EXPECT_EQ(g.does_cluster_belong_to_a_polygon_exterior(c, 1), !inside) << xy.x;
  }
}

// Fill rules on one polygon with two nested rings: the boundary edges are
// those with different parentage on their two sides.
struct Fill_case {
  std::string name;
  bool alternate;
  bool inner_clockwise;
  bool inner_ring_is_boundary;
  int inner_face;
};

TEST(Topo_graph_sweep, fill_rules_decide_which_rings_bound) {
  // In the inner square the winding number is 2 when both rings are clockwise and 1 - 1 = 0 when
  // the inner one is turned. Odd-even treats 2 as outside and marks it with 2, so the ring bounds.
  // Under the winding rule 2 and the surrounding 1 are both non-zero, so nothing changes across
  // the ring and the face gets 0; winding 0 differs from 1, and the face is marked 1.
  const std::vector<Fill_case> cases = {
      {"alternate, both clockwise", true, true, true, 2},
      {"winding, both clockwise", false, true, false, 0},
      {"winding, inner counter-clockwise", false, false, true, 1},
  };
  for (const Fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = std::make_shared<Edit_shape>();
    const int geometry =
        shape->add_geometry(topo_graph_polygon_of({topo_square(0, 0, 10), topo_square(3, 3, 2, c.inner_clockwise)}));
    Topo_graph g;
    if (c.alternate)
      g.set_and_simplify_edit_shape_alternate(shape, geometry, nullptr);
    else
      g.set_and_simplify_edit_shape_winding(shape, geometry, nullptr);
    expect_consistent(g);
    expect_parents_consistent(g);
    const int inner_face = chain_with_area(g, 4), inner_cycle = chain_with_area(g, -4);
    const int outer_face = chain_with_area(g, 100), outer_cycle = chain_with_area(g, -100);
    EXPECT_EQ(g.get_chain_parentage(inner_face), c.inner_face);
    EXPECT_EQ(g.get_chain_parentage(inner_face) != g.get_chain_parentage(inner_cycle), c.inner_ring_is_boundary);
    EXPECT_NE(g.get_chain_parentage(outer_face), g.get_chain_parentage(outer_cycle));
    EXPECT_EQ(g.get_chain_parentage(outer_face), 1);
  }
}

// Even-odd point in the rings of one polygon.
bool inside_rings(const std::vector<Ring>& rings, const Point_2D& p) {
  // Casts a ray to the right and flips on each edge it crosses. The test on y treats one end as
  // open, so a vertex at the height of p is not counted twice, and a level edge never passes it,
  // which keeps the division from having a zero denominator.
  bool inside = false;
  for (const Ring& r : rings)
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Point_2D& a = r[i];
      const Point_2D& b = r[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
  return inside;
}

// A point just inside a face of area: clockwise faces lie on the right of
// their half-edges; the first half-edge with another chain across is taken.
Point_2D point_inside(const Topo_graph& g, int chain) {
  // Edges with this chain on both sides are skipped, since they may be lines dangling into the
  // face. The chain must have an edge with another chain across, as a face with area does;
  // otherwise the loop would not end.
  int h = g.get_chain_half_edge(chain);
  while (g.get_half_edge_chain(g.get_half_edge_twin(h)) == chain) h = g.get_half_edge_next(h);
  Point_2D a, b;
  g.get_half_edge_from_xy(h, a);
  g.get_half_edge_to_xy(h, b);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // Starts at the middle of the edge and steps 1e-6 to its right, along (dy, -dx) divided by the
  // length. For an edge going straight up the step is towards +x, which is inside a clockwise
  // ring. The face must be wider than that step.
  return Point_2D(0.5 * (a.x + b.x) + 1e-6 * (b.y - a.y) / length, 0.5 * (a.y + b.y) - 1e-6 * (b.x - a.x) / length);
}

// The bounded faces of area (every chain but the exterior one).
std::vector<int> faces_of(Topo_graph& g) {
  std::vector<int> out;
  for (int ch : chains_of(g))
    if (ch != g.get_first_chain() && g.get_chain_area(ch) > 0) out.push_back(ch);
  return out;
}

// Winding number of a ring around p, clockwise rings counting positive.
int winding_of(const Ring& r, const Point_2D& p) {
  int w = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Point_2D& a = r[i];
    const Point_2D& b = r[(i + 1) % r.size()];
    // The sign is positive when p lies to the left of the direction a to b. Together with the two
    // conditions below, only edges passing to the left of p count: upward ones add 1 and downward
    // ones subtract 1. In a clockwise square the left side goes up and gives +1, while the right
    // side is not counted.
    const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y && b.y > p.y && side < 0) ++w;
    if (a.y > p.y && b.y <= p.y && side > 0) --w;
  }
  return w;
}

// Polylines are kept apart because they shape the graph but cover nothing. Their bits must not
// appear in the parentage of any face.
struct Connected_case {
  std::string name;
  std::vector<std::vector<Ring>> polygons;
  std::vector<Ring> polylines;
};

// Graphs of one piece, polygons crossing and touching each other and
// polylines hanging into faces or reaching below every ring: each face with
// area knows which polygons cover it, as a point just inside it tells.
TEST(Topo_graph_sweep, faces_of_a_connected_graph_know_their_polygons) {
  // In the first case the squares overlap in a 2 by 2 area, so three faces are expected, covered
  // by the first polygon, by both, and by the second.
  const std::vector<Connected_case> cases = {
      {"crossing squares", {{topo_square(0, 0, 4)}, {topo_square(2, 2, 4)}}, {}},
      {"toothed triangle across a square",
       {{topo_square(0, 0, 4)}, {{{-1, 1}, {5, 2}, {-1, 3}, {5, 4.5}, {6, -1}}}},
       {}},
      {"hole touching the exterior, crossed",
       {{topo_square(0, 0, 10), {{0, 0}, {5, 2}, {2, 5}}}, {topo_square(1, 1, 3)}},
       {}},
      {"polyline through a square, ends inside and below",
       {{topo_square(0, 0, 4)}},
       {{{2, -3}, {2, 2}, {3, 3}}, {{-1, 1}, {6, 1}}}},
      {"polyline spanning two crossing squares", {{topo_square(0, 0, 4)}, {topo_square(2, 2, 4)}}, {{{-1, 3}, {7, 3}}}},
  };
  for (const Connected_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = std::make_shared<Edit_shape>();
    // Polygons go in before polylines, so the walk over geometries further down pairs the leading
    // ones with c.polygons.
    for (const auto& rings : c.polygons) shape->add_geometry(topo_graph_polygon_of(rings));
    for (const Ring& line : c.polylines) {
      Polyline p;
      p.start_path(line[0]);
      for (size_t i = 1; i < line.size(); ++i) p.line_to(line[i]);
      shape->add_geometry(p);
    }
    Crack_and_cluster::execute(*shape, 1e-9, nullptr);
    Topo_graph g;
    g.set_edit_shape(shape, nullptr, true);
    expect_consistent(g);
    expect_parents_consistent(g);
    const std::vector<int> faces = faces_of(g);
    for (int ch : faces) {
      const Point_2D probe = point_inside(g, ch);
      int expected = 0, geometry = shape->get_first_geometry();
      for (const auto& rings : c.polygons) {
        if (inside_rings(rings, probe)) expected |= g.get_geometry_id(geometry);
        geometry = shape->get_next_geometry(geometry);
      }
      EXPECT_EQ(g.get_chain_parentage(ch), expected) << probe.x << " " << probe.y;
    }
    // Ensures that the loop above compared something and that the input was really split into
    // several faces.
    EXPECT_GT(faces.size(), 1u);
  }
}

struct Crossing_ring_case {
  std::string name;
  Ring ring;
};

// One ring crossing itself makes one connected graph; the fill rule decides
// from the winding number which faces are inside (1) and which outside (the
// odd-even rule marks those with 2, the non-zero rule with 0).
TEST(Topo_graph_sweep, fill_rules_label_the_faces_of_a_self_crossing_ring) {
  const std::vector<Crossing_ring_case> cases = {
      {"pentagram", {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}},
      {"figure eight", {{0, 0}, {0, 2}, {2, 0}, {2, 2}}},
      {"loop twice around", {{0, 0}, {0, 4}, {4, 4}, {4, 1}, {1, 1}, {1, 3}, {3, 3}, {3, -1}, {0, -1}}},
      // Level edges go up or down by x; a zero of either sign is one position.
      {"bow tie with level edges on signed zeros", {{-0.0, 0.0}, {4, 2}, {0, 2}, {4, -0.0}}},
  };
  for (const Crossing_ring_case& c : cases) {
    for (bool alternate : {true, false}) {
      SCOPED_TRACE(c.name + (alternate ? ", odd-even" : ", non-zero"));
      auto shape = std::make_shared<Edit_shape>();
      const int geometry = shape->add_geometry(topo_graph_polygon_of({c.ring}));
      // The ring crosses itself, so it must be split at the crossings before the graph is built;
      // the faces exist only between those crossings.
      Crack_and_cluster::execute(*shape, 1e-9, nullptr);
      Topo_graph g;
      if (alternate)
        g.set_and_simplify_edit_shape_alternate(shape, geometry, nullptr);
      else
        g.set_and_simplify_edit_shape_winding(shape, geometry, nullptr);
      expect_consistent(g);
      expect_parents_consistent(g);
      const std::vector<int> faces = faces_of(g);
      for (int ch : faces) {
        const int w = winding_of(c.ring, point_inside(g, ch));
        // The winding number can be negative: the figure eight has one lobe with 1 and the other
        // with -1. In C++ -1 % 2 is -1, so the remainder is compared with 0 and not with 1. The
        // centre of the pentagram has 2, which is outside for odd-even and inside for non-zero.
        const bool inside = alternate ? w % 2 != 0 : w != 0;
        EXPECT_EQ(g.get_chain_parentage(ch), inside ? 1 : (alternate ? 2 : 0)) << "winding " << w;
      }
      EXPECT_GT(faces.size(), 1u);
    }
  }
}

struct Pieces_case {
  std::string name;
  std::vector<Ring> rings;  // of one polygon, every chain area distinct
  // Per chain area, the parent's area (0: the exterior chain) and the areas
  // of its islands in list order.
  std::vector<std::pair<double, double>> parents;
  // The order matters, as the lists are compared as vectors. Only the chains named here are
  // checked for their exact islands.
  std::vector<std::pair<double, std::vector<double>>> islands;
};

// Several pieces under the non-zero rule: each piece's outer cycle hangs in
// the face around it, or in that face's parent where the nearest edge on
// the left is another piece's outer cycle; a face is marked where its
// winding number is zero or not unlike the face its piece lies in.
TEST(Topo_graph_sweep, pieces_under_the_winding_rule_hang_in_the_face_around_them) {
  // In the nested case the winding numbers from outside in are 1, 0 and 1, so each face differs
  // from the one around it and all three are marked. Side by side in a face, the two small squares
  // have winding 2 within 1, so they are not marked although they are covered.
  const std::vector<Pieces_case> cases = {
      {"two squares apart",
       {topo_square(0, 0, 2), topo_square(5, 1, 3)},
       {{-4, 0}, {-9, 0}, {4, -4}, {9, -9}},
       {{0, {-9, -4}}}},
      {"nested three deep, the middle turned",
       {topo_square(0, 0, 10), topo_square(2, 2, 6, false), topo_square(4, 4, 2)},
       {{-100, 0}, {-36, 100}, {-4, 36}},
       {{100, {-36}}, {36, {-4}}}},
      {"two squares side by side in a face",
       {topo_square(0, 0, 10), topo_square(2, 2, 2), topo_square(6, 2, 3)},
       {{-4, 100}, {-9, 100}, {4, -4}},
       {{100, {-9, -4}}}},
      {"a square right of another in the open",
       {topo_square(0, 0, 4), topo_square(6, 1, 1, false)},
       {{-16, 0}, {-1, 0}},
       {{0, {-1, -16}}}},
  };
  for (const Pieces_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = std::make_shared<Edit_shape>();
    const int geometry = shape->add_geometry(topo_graph_polygon_of(c.rings));
    Topo_graph g;
    g.set_and_simplify_edit_shape_winding(shape, geometry, nullptr);
    expect_consistent(g);
    expect_parents_consistent(g);
    // An area of 0 stands for the exterior chain, so the tables can name it like the others. This
    // is possible because none of the pieces has a chain of zero area.
    auto chain_of = [&](double area) { return area == 0 ? g.get_first_chain() : chain_with_area(g, area); };
    for (const auto& [area, parent] : c.parents) {
      ASSERT_NE(chain_of(area), -1) << area;
      EXPECT_EQ(g.get_chain_parent(chain_of(area)), chain_of(parent)) << area;
    }
    for (const auto& [area, expected] : c.islands) {
      std::vector<double> listed;
      for (int i = g.get_chain_first_island(chain_of(area)); i != -1; i = g.get_chain_next_in_parent(i))
        listed.push_back(g.get_chain_area(i));
      EXPECT_EQ(listed, expected) << area;
    }
    // Adds the winding numbers of the polygon's rings at a point inside the chain's face. The
    // exterior chain is answered first, since it may have no half-edge from which to find such a
    // point.
    auto winding_at = [&](int chain) {
      if (chain == g.get_first_chain()) return 0;
      int w = 0;
      for (const Ring& r : c.rings) w += winding_of(r, point_inside(g, chain));
      return w;
    };
    for (int ch : faces_of(g)) {
      // Two steps up lead from a face to its piece's outer cycle and from there to the face the
      // piece lies in, or to the exterior chain. The mark records a change between zero and
      // non-zero across the piece's boundary, not whether the face itself is filled.
      const int around = g.get_chain_parent(g.get_chain_parent(ch));
      const bool marked = (winding_at(ch) != 0) != (winding_at(around) != 0);
      EXPECT_EQ(g.get_chain_parentage(ch), marked ? 1 : 0) << g.get_chain_area(ch);
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
