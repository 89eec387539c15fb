// Prints what the engine computes on the benchmark inputs, so that a speed-up
// can be checked to leave every result bit for bit as it was: the overlay
// results (vertex and path counts, area, a hash of every coordinate), the
// vertices after crack and cluster, point-in-polygon answers with and without
// accelerators, the JSON parser's tokens and values, the document model
// written back, and the rectifying-to-geodetic latitudes. check_results.sh
// compares the output with expected_results.txt. "--quick" leaves out the
// inputs of a million vertices; names of parts (latitudes, json,
// point_in_polygon, crack_and_cluster, overlay) print only those.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/inputs/json_inputs.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/polygon_utils.h"
#include "geometry/topology/topological_operations.h"
#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Geometry;

// 64-bit FNV-1a over bytes.
class Hash {
 public:
  // Each byte is xored in before the multiplication, which wraps modulo 2^64, so the result
  // depends on the order of the bytes. Neither a length nor a separator goes in: adding "ab" then
  // "c" gives the same value as adding "abc".
  void add(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
  }
  // Hashes the stored bytes, not the numeric value: 0.0 and -0.0 compare equal but give different
  // hashes, and a change in the last bit of a coordinate shows.
  void add(double v) { add(&v, sizeof v); }
  // With overloads for both double and int, a size_t argument would be ambiguous, so callers cast
  // such values to int first.
  void add(int v) { add(&v, sizeof v); }
  void add(const std::string& s) { add(s.data(), s.size()); }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// The cast to Multi_path is unchecked, so callers must pass a geometry that really is one.
void print_geometry(const char* what, int n, const Geometry::Geometry& g) {
  const auto& m = static_cast<const Multi_path&>(g);
  Hash hash;
  for (int i = 0; i < m.get_point_count(); ++i) {
    const Point_2D p = m.get_xy(i);
    hash.add(p.x);
    hash.add(p.y);
  }
  // Path starts tell apart equal coordinates that are split differently: eight points as 4 + 4
  // start at 0 and 4, as 3 + 5 at 0 and 3. The index runs up to and including the path count, so
  // get_path_start must accept one past the last path.
  for (int i = 0; i <= m.get_path_count(); ++i) hash.add(m.get_path_start(i));
  // 17 significant digits are enough to tell any two different doubles apart, so the printed area
  // is exact too.
  std::printf("%s n=%d points=%d paths=%d area=%.17g coordinates=%016" PRIx64 "\n", what, n, m.get_point_count(),
              m.get_path_count(), g.calculate_area_2D(), hash.value());
}

// Sizes grow tenfold from 100: a largest of 100000 gives four sizes, 1000000 gives five. The star
// pair after the loop has a fixed size and runs whatever the limit.
void overlays(int largest) {
  for (int n = 100; n <= largest; n *= 10) {
    const std::shared_ptr<Geometry::Geometry> a = Bench::make_polygon(Bench::overlay_operand(n, 0));
    const std::shared_ptr<Geometry::Geometry> b = Bench::make_polygon(Bench::overlay_operand(n, 1));
    print_geometry("intersection", n, *Topological_operations::intersection(a, b, nullptr, nullptr));
    print_geometry("union", n, *Topological_operations::dissolve(a, b, nullptr, nullptr));
    // Shows the finished size before the next, ten times larger one starts, even when the output
    // goes to a file or pipe.
    std::fflush(stdout);
  }
  const int n = 100000;
  const std::shared_ptr<Geometry::Geometry> star = Bench::make_polygon(Bench::star(n));
  const std::shared_ptr<Geometry::Geometry> turned = Bench::make_polygon(Bench::star(n, 1.0));
  print_geometry("star_intersection", n, *Topological_operations::intersection(star, turned, nullptr, nullptr));
}

void crack_and_cluster(int largest) {
  for (int n = 1000; n <= largest; n *= 10) {
    Edit_shape shape;
    shape.add_geometry(Bench::make_segments(Bench::random_segments(n)));
    // Works on the shape in place, so the walk below reads the vertices as they are afterwards.
    const bool changed = Crack_and_cluster::execute(shape, 1e-7, nullptr);
    Hash hash;
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g))
      for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
        // The size marks where each path begins in the hash, so a vertex that moves from one path
        // to the next changes the value.
        hash.add(shape.get_path_size(p));
        int v = shape.get_first_vertex(p);
        // The path size ends this walk, not a handle of -1 as in the two outer loops, so it also
        // stops if the vertices are linked in a ring.
        for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) {
          hash.add(shape.get_xy(v).x);
          hash.add(shape.get_xy(v).y);
        }
      }
    std::printf("crack_and_cluster n=%d changed=%d points=%d vertices=%016" PRIx64 "\n", n, int(changed),
                shape.get_total_point_count(), hash.value());
  }
}

void point_in_polygon() {
  const std::shared_ptr<Polygon> polygon = Bench::make_polygon(Bench::star(100000));
  const std::vector<Point_2D> points = Bench::random_points(4096);
  for (const double tolerance : {0.0, 0.5}) {
    // -1 stands for no accelerators; 0 to 2 are cast to the acceleration degree. With two
    // tolerances this prints eight lines.
    for (int accelerated = -1; accelerated <= 2; ++accelerated) {
      auto& storage = *static_cast<Multi_path_impl*>(polygon->get_impl_());
      // The same polygon serves every pass, so what the previous pass built, perhaps for the other
      // tolerance, has to go first.
      storage.clear_accelerators_();
      if (accelerated >= 0) {
        storage.build_rasterized_geometry_accelerator_(tolerance, Geometry_acceleration_degree(accelerated));
        storage.build_quad_tree_accelerator_(Geometry_acceleration_degree(accelerated));
      }
      std::string answers;
      for (const Point_2D& p : points)
        answers += char('0' + Polygon_utils::is_point_in_polygon_2D(*polygon, p, tolerance));
      // Points on vertices and on edges.
      for (int i = 0; i < 100000; i += 997) {
        // The last i is 99700, so i + 1 stays below the 100000 vertices asked for.
        const Point_2D a = polygon->get_xy(i), b = polygon->get_xy(i + 1);
        answers += char('0' + Polygon_utils::is_point_in_polygon_2D(*polygon, a, tolerance));
        answers += char('0' + Polygon_utils::is_point_in_polygon_2D(
                                  *polygon, Point_2D(0.5 * (a.x + b.x), 0.5 * (a.y + b.y)), tolerance));
      }
      Hash hash;
      hash.add(answers);
      size_t inside = 0;
      // Counts only the answers equal to 1; the other values show up in the hash alone. Each line
      // covers 4096 random points plus 101 vertices and 101 edge midpoints.
      for (const char c : answers) inside += c == '1';
      std::printf("point_in_polygon tolerance=%g accelerators=%d inside=%zu answers=%016" PRIx64 "\n", tolerance,
                  accelerated, inside, hash.value());
    }
  }
}

void json() {
  const auto text = std::make_shared<const std::string>(Bench::features_text());
  Common::JSON_parser parser(text);
  Hash hash;
  long long tokens = 0;
  for (auto token = parser.next_token(); token != Common::JSON_iterator::end_of_data; token = parser.next_token()) {
    ++tokens;
    // The enumerator's number is hashed, so renumbering the token enum changes the digest even if
    // parsing stays the same.
    hash.add(int(token));
    switch (token) {
      case Common::JSON_iterator::field_name:
      case Common::JSON_iterator::string_value:
        hash.add(parser.current_string());
        break;
      case Common::JSON_iterator::double_value:
      case Common::JSON_iterator::int32_value:
      case Common::JSON_iterator::int64_value:
        hash.add(parser.current_double_value());
        // The text keeps what a double may lose: 9007199254740993 rounds to 9007199254740992.
        hash.add(parser.current_text());
        break;
      default:
        break;
    }
    hash.add(int(parser.current_token_start_index()));
    hash.add(int(parser.current_token_end_index()));
  }
  std::printf("json_tokens count=%lld tokens=%016" PRIx64 "\n", tokens, hash.value());
  // Parses the text afresh, independently of the token loop above.
  const Common::JSON_array document(*text);
  std::string written;
  document.to_JSON_string(written);
  Hash text_hash;
  text_hash.add(written);
  std::printf("json_document elements=%u written_bytes=%zu written=%016" PRIx64 "\n", document.size(), written.size(),
              text_hash.value());
}

void latitudes() {
  for (const double e2 : {Test_support::wgs84_e2, 0.0069, 0.05, 0.3}) {
    Hash hash;
    // The step is added up, so mu carries its rounding errors along. Computing it as -1.6 + i *
    // 0.0001 would give slightly different inputs and so other hashes. The range reaches a little
    // beyond a quarter turn (about 1.5708) on both sides.
    for (double mu = -1.6; mu <= 1.6; mu += 0.0001) hash.add(Projection::pe_mu_to_phi(e2, mu));
    std::printf("mu_to_phi e2=%g phi=%016" PRIx64 "\n", e2, hash.value());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments: "--quick", and optionally the names of the parts to print.
  bool quick = false;
  std::vector<std::string> parts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      quick = true;
    else
      parts.emplace_back(argv[i]);
  }
  // An empty list selects every part. A name that matches no part still makes the list non-empty,
  // so alone it prints nothing.
  auto wanted = [&parts](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  // The order is fixed here and does not follow the arguments: "overlay json" prints json first.
  if (wanted("latitudes")) latitudes();
  if (wanted("json")) json();
  if (wanted("point_in_polygon")) point_in_polygon();
  if (wanted("crack_and_cluster")) crack_and_cluster(quick ? 100000 : 1000000);
  if (wanted("overlay")) overlays(quick ? 100000 : 1000000);
  return 0;
}
