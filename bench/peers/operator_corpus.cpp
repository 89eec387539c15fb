// Records what every topological operator answers on a fixed corpus, so that
// a change of the topology engine can be checked to keep its results within
// the cluster tolerance: 10^4 seeded random pairs (polygons with and without
// holes, envelopes, polylines, lines, multipoints; on the integer grid and
// off it), near-degenerate pairs (shared edges, vertices on edges, collinear
// overlaps, tiny angles) and the benchmark inputs. Per pair: the four
// overlays, the full relation matrix, the simple predicates, buffers and the
// simplify of the two operands' rings taken as one polygon.
//
// Without arguments it prints the record (one line per result); with
// "--check FILE" it compares its results with a recorded FILE: kinds,
// counts, matrices and simplicity exactly, areas and lengths to 1e-12
// relative, the vertex sums (a fingerprint of the vertex set) to the
// cluster tolerance per vertex; it prints each difference and how many
// results are bit for bit the same, and fails on a difference.
// check_corpus.sh runs it against corpus_results.txt.xz.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/geometry/random_geometries.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Geometry;
using Shared = std::shared_ptr<Geometry::Geometry>;

// 64-bit FNV-1a over the bytes of doubles.
struct Hash {
  std::uint64_t value = 0xcbf29ce484222325ull;
  void add(double v) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes) value = (value ^ b) * 0x100000001b3ull;
  }
};

// One result line: name, kind, dimension, counts, area, length, vertex sums,
// simplicity, the cluster tolerance and an exact hash of the coordinates.
std::string describe(const std::string& name, const Shared& r) {
  char line[512];
  if (!r) {
    std::snprintf(line, sizeof line, "%s null", name.c_str());
    return line;
  }
  int points = 0, paths = 0;
  double sx = 0, sy = 0;
  Hash hash;
  const Geometry::Geometry::Geometry_type type = r->get_geometry_type();
  auto add = [&](const Point_2D& p) {
    sx += p.x;
    sy += p.y;
    hash.add(p.x);
    hash.add(p.y);
  };
  if (type == Geometry::Geometry::point) {
    if (!r->is_empty()) add(static_cast<const Point&>(*r).get_xy()), points = 1;
  } else if (Geometry::Geometry::is_multi_vertex(type)) {
    const auto& m = static_cast<const Multi_vertex_geometry&>(*r);
    points = m.get_point_count();
    for (int i = 0; i < points; ++i) add(m.get_xy(i));
    if (Geometry::Geometry::is_multi_path(type)) paths = static_cast<const Multi_path&>(*r).get_path_count();
  }
  const bool simple = r->is_empty() || !Geometry::Geometry::is_multi_vertex(type) ||
                      Operator_simplify::local()->is_simple_as_feature(*r, nullptr, true, nullptr, nullptr);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, *r, false);
  std::snprintf(line, sizeof line, "%s %d %d %d %d %.17g %.17g %.17g %.17g %d %.3g %016" PRIx64, name.c_str(),
                int(type), r->get_dimension(), points, paths, r->calculate_area_2D(), r->calculate_length_2D(), sx, sy,
                int(simple), tolerance, hash.value);
  return line;
}

// The relation matrix cell by cell through the relate operator.
std::string matrix(const Geometry::Geometry& a, const Geometry::Geometry& b) {
  std::string m(9, '?');
  for (int cell = 0; cell < 9; ++cell)
    for (const char value : {'F', '0', '1', '2'}) {
      std::string pattern(9, '*');
      pattern[size_t(cell)] = value;
      if (Operator_relate::local()->execute(a, b, nullptr, pattern, nullptr)) {
        m[size_t(cell)] = value;
        break;
      }
    }
  return m;
}

std::string predicates(const Geometry::Geometry& a, const Geometry::Geometry& b) {
  std::string bits;
  for (Operator_simple_relation* op : std::initializer_list<Operator_simple_relation*>{
           Operator_equals::local().get(), Operator_disjoint::local().get(), Operator_intersects::local().get(),
           Operator_touches::local().get(), Operator_crosses::local().get(), Operator_within::local().get(),
           Operator_contains::local().get(), Operator_overlaps::local().get()})
    bits += char('0' + op->execute(a, b, nullptr, nullptr));
  return bits;
}

// Every ring of two polygons in one polygon: overlapping rings for simplify
// to repair.
Shared rings_as_one(const Shared& a, const Shared& b) {
  auto p = std::make_shared<Polygon>();
  for (const Shared& g : {a, b}) {
    const auto& m = static_cast<const Multi_path&>(*g);
    for (int path = 0; path < m.get_path_count(); ++path) {
      p->start_path(m.get_xy(m.get_path_start(path)));
      for (int i = m.get_path_start(path) + 1; i < m.get_path_end(path); ++i) p->line_to(m.get_xy(i));
    }
  }
  return p;
}

void run_pair(const std::string& id, const Shared& a, const Shared& b, const std::function<void(std::string)>& out) {
  out(describe(id + ".intersection", Operator_intersection::local()->execute(a, b, nullptr, nullptr)));
  out(describe(id + ".union", Operator_union::local()->execute(a, b, nullptr, nullptr)));
  out(describe(id + ".difference", Operator_difference::local()->execute(a, b, nullptr, nullptr)));
  out(describe(id + ".symmetric_difference", Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr)));
  out(id + ".relation " + matrix(*a, *b) + " " + predicates(*a, *b));
  if (a->get_dimension() >= 1) {
    out(describe(id + ".buffer_out", Operator_buffer::local()->execute(a, nullptr, 0.75, nullptr)));
    if (a->get_dimension() == 2)
      out(describe(id + ".buffer_in", Operator_buffer::local()->execute(a, nullptr, -0.4, nullptr)));
  }
  if (a->get_geometry_type() == Geometry::Geometry::polygon && b->get_geometry_type() == Geometry::Geometry::polygon)
    out(describe(id + ".simplify", Operator_simplify::local()->execute(rings_as_one(a, b), nullptr, true, nullptr)));
}

Shared transformed(const Shared& g, const Transformation_2D& t) {
  Shared copy = g->create_instance();
  g->copy_to(*copy);
  copy->apply_transformation(t);
  return copy;
}

Shared moved(const Shared& g, double dx, double dy) { return transformed(g, Transformation_2D(1, 0, dx, 0, 1, dy)); }

Shared turned(const Shared& g, double radians, const Point_2D& about) {
  Transformation_2D t;
  t.set_rotate(std::cos(radians), std::sin(radians), about);
  return transformed(g, t);
}

// The polyline along the first `count` edges of a polygon's first ring,
// starting at the middle of edge `from`.
Shared along_edges(const Multi_path& p, int from, int count) {
  auto line = std::make_shared<Polyline>();
  const int n = p.get_path_size(0);
  const Point_2D u = p.get_xy(from % n), v = p.get_xy((from + 1) % n);
  line->start_path(Point_2D((u.x + v.x) / 2, (u.y + v.y) / 2));
  for (int k = 1; k <= count; ++k) line->line_to(p.get_xy((from + k) % n));
  return line;
}

// The polygon whose vertices are the middles of another's edges.
Shared midpoints(const Multi_path& p) {
  auto q = std::make_shared<Polygon>();
  const int n = p.get_path_size(0);
  for (int i = 0; i < n; ++i) {
    const Point_2D u = p.get_xy(i), v = p.get_xy((i + 1) % n), m((u.x + v.x) / 2, (u.y + v.y) / 2);
    if (i == 0)
      q->start_path(m);
    else
      q->line_to(m);
  }
  return q;
}

void corpus(const std::function<void(std::string)>& out) {
  Testing::Random_geometries gen(20261218);
  const std::function<Shared(const Geometry::Geometry*)> makers[] = {
      [&](const Geometry::Geometry*) { return gen.polygon(); },
      [&](const Geometry::Geometry*) { return gen.envelope(); },
      [&](const Geometry::Geometry*) { return gen.polyline(); },
      [&](const Geometry::Geometry*) { return gen.line(); },
      [&](const Geometry::Geometry* near) { return gen.multi_point(near); },
  };
  // Random pairs: every combination of kinds, on and off the grid.
  for (int trial = 0; trial < 8000; ++trial) {
    gen.set_grid(trial % 3 != 2);
    const Shared a = makers[trial % 5](nullptr);
    const Shared b = makers[(trial / 5) % 5](a.get());
    run_pair("random" + std::to_string(trial), a, b, out);
  }
  // Near-degenerate pairs built from random polygons.
  for (int trial = 0; trial < 2000; ++trial) {
    gen.set_grid(trial % 2 == 0);
    const Shared a = gen.polygon();
    const auto& p = static_cast<const Multi_path&>(*a);
    const Envelope_2D e = [&] {
      Envelope_2D env;
      a->query_envelope(env);
      return env;
    }();
    const std::string id = "degenerate" + std::to_string(trial);
    switch (trial % 5) {
      case 0:  // sharing an edge or a stretch of one: moved by its width or height
        run_pair(id, a, moved(a, trial % 10 == 0 ? e.xmax - e.xmin : 0, trial % 10 == 0 ? 0 : e.ymax - e.ymin), out);
        break;
      case 1:  // the other's vertices on the edges
        run_pair(id, a, midpoints(p), out);
        break;
      case 2:  // a polyline running along the boundary
        run_pair(id, a, along_edges(p, trial % p.get_path_size(0), 1 + trial % 3), out);
        break;
      case 3:  // turned by a tiny angle about a vertex
        run_pair(id, a, turned(a, 1e-9 * (1 + trial % 7), p.get_xy(0)), out);
        break;
      default:  // moved by less than the tolerance and by a little more
        run_pair(id, a, moved(a, trial % 10 == 4 ? 1e-13 : 1e-7, 3e-8), out);
        break;
    }
  }
  // The benchmark inputs of up to 10^4 vertices.
  for (int n = 100; n <= 10000; n *= 10) {
    const Shared a = Bench::make_polygon(Bench::overlay_operand(n, 0));
    const Shared b = Bench::make_polygon(Bench::overlay_operand(n, 1));
    run_pair("toothed" + std::to_string(n), a, b, out);
    const Shared star = Bench::make_polygon(Bench::star(n));
    run_pair("star" + std::to_string(n), star, Bench::make_polygon(Bench::star(n, 1.0)), out);
    out(describe("wavy_line" + std::to_string(n) + ".buffer",
                 Operator_buffer::local()->execute(Bench::make_polyline(Bench::wavy_line(n)), nullptr, 5, nullptr)));
  }
}

// Splits a line into fields.
std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// Whether a recorded line and a new one agree within the tolerances.
bool agree(const std::string& recorded, const std::string& now) {
  if (recorded == now) return true;
  const std::vector<std::string> r = fields(recorded), n = fields(now);
  if (r.size() != 12 || n.size() != 12) return false;
  for (const int i : {0, 1, 2, 3, 4, 9})
    if (r[size_t(i)] != n[size_t(i)]) return false;
  auto close = [](double x, double y, double absolute) {
    return std::fabs(x - y) <= absolute + 1e-12 * std::fmax(std::fabs(x), std::fabs(y));
  };
  // Each vertex may move by the cluster tolerance.
  const double tolerance = std::stod(r[3]) * std::stod(r[10]);
  return close(std::stod(r[5]), std::stod(n[5]), 1e-20) && close(std::stod(r[6]), std::stod(n[6]), 1e-20) &&
         close(std::stod(r[7]), std::stod(n[7]), tolerance) && close(std::stod(r[8]), std::stod(n[8]), tolerance);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    corpus([](const std::string& line) { std::puts(line.c_str()); });
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "--check") != 0) {
    std::fprintf(stderr, "usage: %s [--check recorded-file]\n", argv[0]);
    return 2;
  }
  std::ifstream recorded(argv[2]);
  if (!recorded) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  long lines = 0, identical = 0, differences = 0;
  corpus([&](const std::string& now) {
    std::string was;
    if (!std::getline(recorded, was)) was = "(missing)";
    ++lines;
    if (was == now)
      ++identical;
    else if (!agree(was, now)) {
      if (++differences <= 50) std::printf("recorded %s\n     now %s\n", was.c_str(), now.c_str());
    }
  });
  std::string extra;
  if (std::getline(recorded, extra)) {
    ++differences;
    std::printf("the record has more lines than the corpus\n");
  }
  std::printf("%ld results, %ld bit for bit the same, %ld within tolerance, %ld different\n", lines, identical,
              lines - identical - differences, differences);
  return differences == 0 ? 0 : 1;
}
