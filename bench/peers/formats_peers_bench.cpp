// The OGC format operators against GEOS, side by side on the same inputs:
// WKB and WKT written and read for a multipolygon of 10^6 vertices (1,000
// star rings of 1,000 vertices) and for 10^5 separate points. Both sides
// write the same record or text (GEOS's WKT with 17 significant digits,
// trimmed) and read what the engine wrote. Counters: engine_ns, peer_ns and
// ratio = engine / peer (bench/peers/side_by_side.h), per geometry.
#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

// Handed to both import operators as the requested type, so the same read call serves the single
// polygon and the separate points.
constexpr Geometry::Geometry_type any_type = static_cast<Geometry::Geometry_type>(0);

// 1,000 star rings of 1,000 vertices on a 40 x 25 grid: 10^6 vertices.
std::shared_ptr<Polygon> large_multipolygon() {
  auto polygon = std::make_shared<Polygon>();
  // One star is built and shared by all rings; only the offset below differs from ring to ring.
  const std::vector<Point_2D> star = Bench::star(1000);
  for (int k = 0; k < 1000; ++k) {
    // The integer division k / 40 picks the row (0 to 24) and k % 40 the column. For k = 41 both
    // are 1, so dx = 1000 + 5.043 = 1005.043 and dy = 1000 - 3.157 = 996.843. The small multiples
    // of k keep the offsets from being round thousands.
    const double dx = 1000.0 * (k % 40) + 0.123 * k, dy = 1000.0 * (k / 40) - 0.077 * k;
    polygon->start_path(star[0].x + dx, star[0].y + dy);
    // Starts at 1 because start_path has already placed vertex 0 of this ring.
    for (size_t i = 1; i < star.size(); ++i) polygon->line_to(star[i].x + dx, star[i].y + dy);
  }
  return polygon;
}

std::vector<std::shared_ptr<Point>> small_points() {
  std::vector<std::shared_ptr<Point>> points;
  for (const Point_2D& p : Bench::random_points(100000)) points.push_back(std::make_shared<Point>(p.x, p.y));
  return points;
}

// The inputs as both sides hold them: the engine's geometries, their WKB and
// WKT as the engine writes them, and GEOS's geometries read from that WKB.
struct Inputs {
  // Index i means the same geometry in all four vectors, which are filled together in one loop.
  std::vector<std::shared_ptr<Geometry>> geometries;
  std::vector<std::shared_ptr<Byte_buffer>> wkb;
  std::vector<std::string> wkt;
  std::vector<Geos_geometry> geos_geometries;
};

// The first call builds both sets, whichever one it asks for, and later calls only choose between
// them. Each benchmark calls this before its side_by_side, so the building stays out of the
// compared work. The returned reference stays valid because the sets are static.
const Inputs& inputs(bool points) {
  static const auto make = [](bool p) {
    Inputs in;
    if (p) {
      for (const auto& point : small_points()) in.geometries.push_back(point);
    } else {
      in.geometries.push_back(large_multipolygon());
    }
    GEOSWKBReader* reader = GEOSWKBReader_create_r(geos());
    for (const auto& g : in.geometries) {
      // The WKB has to come first: GEOS reads its geometry from these very bytes a few lines down,
      // so both sides start from the same coordinates.
      in.wkb.push_back(Operator_export_to_WKB::local()->execute(0, *g, nullptr));
      in.wkt.push_back(Operator_export_to_WKT::local()->execute(0, *g, nullptr));
      const auto& b = *in.wkb.back();
      in.geos_geometries.emplace_back(GEOSWKBReader_read_r(
          geos(), reader, reinterpret_cast<const unsigned char*>(b.data()), static_cast<size_t>(b.size())));
    }
    GEOSWKBReader_destroy_r(geos(), reader);
    return in;
  };
  static const Inputs polygon_inputs = make(false), point_inputs = make(true);
  return points ? point_inputs : polygon_inputs;
}

// Reports only the count, 1 for the multipolygon and 100,000 for the points; nothing is divided
// here.
void report_per_geometry(benchmark::State& state, const Inputs& in) {
  state.counters["geometries"] = double(in.geometries.size());
}

void WKB_write(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0) != 0);
  const auto writer = Operator_export_to_WKB::local();
  GEOSWKBWriter* geos_writer = GEOSWKBWriter_create_r(geos());
  // Both sides add their output sizes to this one total, and DoNotOptimize takes it at the end, so
  // the compiler cannot drop the writes as unused.
  size_t bytes = 0;
  Bench::side_by_side(
      state,
      [&] {
        // The returned buffer handle is dropped within the loop, as the GEOS side frees its buffer
        // within its own.
        for (const auto& g : in.geometries) bytes += size_t(writer->execute(0, *g, nullptr)->size());
      },
      [&] {
        for (const auto& g : in.geos_geometries) {
          size_t size = 0;
          // GEOS allocates the buffer and sets size; the caller owns it and must release it with
          // GEOSFree_r, which is therefore part of the measured work.
          unsigned char* b = GEOSWKBWriter_write_r(geos(), geos_writer, g.get(), &size);
          bytes += size;
          GEOSFree_r(geos(), b);
        }
      });
  GEOSWKBWriter_destroy_r(geos(), geos_writer);
  benchmark::DoNotOptimize(bytes);
  report_per_geometry(state, in);
}

void WKB_read(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0) != 0);
  const auto reader = Operator_import_from_WKB::local();
  GEOSWKBReader* geos_reader = GEOSWKBReader_create_r(geos());
  Bench::side_by_side(
      state,
      [&] {
        for (const auto& b : in.wkb) benchmark::DoNotOptimize(reader->execute(0, any_type, *b, nullptr));
      },
      [&] {
        // Each geometry is destroyed as soon as it is read, so none pile up and the peer's time
        // covers building and freeing, like the engine's temporary result.
        for (const auto& b : in.wkb)
          GEOSGeom_destroy_r(
              geos(), GEOSWKBReader_read_r(geos(), geos_reader, reinterpret_cast<const unsigned char*>(b->data()),
                                           static_cast<size_t>(b->size())));
      });
  GEOSWKBReader_destroy_r(geos(), geos_reader);
  report_per_geometry(state, in);
}

void WKT_write(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0) != 0);
  const auto writer = Operator_export_to_WKT::local();
  GEOSWKTWriter* geos_writer = GEOSWKTWriter_create_r(geos());
  // Both settings belong to the writer and must be made before the first write. Seventeen
  // significant digits are enough to bring any double back exactly, and trimming removes trailing
  // zeros.
  GEOSWKTWriter_setTrim_r(geos(), geos_writer, 1);
  GEOSWKTWriter_setRoundingPrecision_r(geos(), geos_writer, 17);
  size_t chars = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (const auto& g : in.geometries) chars += writer->execute(0, *g, nullptr).size();
      },
      [&] {
        for (const auto& g : in.geos_geometries) {
          char* text = GEOSWKTWriter_write_r(geos(), geos_writer, g.get());
          // GEOS returns only a NUL-terminated text, so its length has to be scanned for, within
          // the peer's time; the engine's string already knows its size.
          chars += std::char_traits<char>::length(text);
          GEOSFree_r(geos(), text);
        }
      });
  GEOSWKTWriter_destroy_r(geos(), geos_writer);
  benchmark::DoNotOptimize(chars);
  report_per_geometry(state, in);
}

void WKT_read(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0) != 0);
  const auto reader = Operator_import_from_WKT::local();
  GEOSWKTReader* geos_reader = GEOSWKTReader_create_r(geos());
  Bench::side_by_side(
      state,
      [&] {
        for (const auto& t : in.wkt) benchmark::DoNotOptimize(reader->execute(0, any_type, t, nullptr));
      },
      [&] {
        // Both sides parse the text the engine wrote, kept in in.wkt, so neither the writing nor a
        // difference in formatting enters the comparison.
        for (const auto& t : in.wkt) GEOSGeom_destroy_r(geos(), GEOSWKTReader_read_r(geos(), geos_reader, t.c_str()));
      });
  GEOSWKTReader_destroy_r(geos(), geos_reader);
  report_per_geometry(state, in);
}

// Argument 0: the multipolygon of 10^6 vertices; 1: 10^5 points.
BENCHMARK(WKB_write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WKB_read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WKT_write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WKT_read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to the program's main, so no other source linked into the same executable may define
// one.
BENCHMARK_MAIN();
