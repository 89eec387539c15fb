// The shape buffer and the VQ blob written, read and round-tripped (written
// then read back), in MiB/s of the record: a multipolygon of 10^6 vertices
// (1,000 star rings) and a polyline of 10^6 vertices with z and m. The VQ
// grid has 10^4 steps per unit.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

constexpr Geometry::Geometry_type any_type = static_cast<Geometry::Geometry_type>(0);

std::shared_ptr<Geometry> input(int which) {
  const std::vector<Point_2D> star = Bench::star(1000);
  if (which == 0) {
    auto polygon = std::make_shared<Polygon>();
    for (int k = 0; k < 1000; ++k) {
      const double dx = 1000.0 * (k % 40), dy = 1000.0 * (k / 40);
      polygon->start_path(star[0].x + dx, star[0].y + dy);
      for (size_t i = 1; i < star.size(); ++i) polygon->line_to(star[i].x + dx, star[i].y + dy);
    }
    return polygon;
  }
  auto polyline = std::make_shared<Polyline>();
  Point p;
  for (int i = 0; i < 1000000; ++i) {
    const Point_2D& s = star[size_t(i % 1000)];
    p.set_xy(s.x + 1000.0 * (i / 1000), s.y);
    p.set_z(0.25 * (i % 97));
    p.set_m(i * 0.5);
    if (i == 0)
      polyline->start_path(p);
    else
      polyline->line_to(p);
  }
  return polyline;
}

const std::shared_ptr<Geometry>& cached_input(int which) {
  static const std::shared_ptr<Geometry> inputs[2] = {input(0), input(1)};
  return inputs[which];
}

Spatial_reference_precision_descriptor grid() {
  Spatial_reference_precision_descriptor d;
  d.set_grid_params(-1000, -1000, 1e4);
  d.set_z_params(-1000, 1e4);
  d.set_m_params(-1000, 1e4);
  return d;
}

// Mode 0 writes, 1 reads, 2 writes and reads back.
template <class Write, class Read>
void run(benchmark::State& state, Write write, Read read) {
  const int mode = int(state.range(1));
  std::shared_ptr<Byte_buffer> record = write();
  const long long bytes = record->size();
  for (auto _ : state) {
    if (mode != 1) record = write();
    if (mode != 0) benchmark::DoNotOptimize(read(*record));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.counters["record_bytes"] = double(bytes);
}

void shape_buffer(benchmark::State& state) {
  const std::shared_ptr<Geometry>& g = cached_input(int(state.range(0)));
  run(
      state, [&] { return Operator_export_to_kaldo_shape::local()->execute(0, g.get(), nullptr); },
      [](Byte_buffer& b) { return Operator_import_from_kaldo_shape::local()->execute(0, any_type, b, nullptr); });
}

void vq_shape(benchmark::State& state) {
  const std::shared_ptr<Geometry>& g = cached_input(int(state.range(0)));
  const Spatial_reference_precision_descriptor d = grid();
  run(
      state, [&] { return Operator_export_to_vq_shape::local()->execute(g.get(), 4326, d, nullptr, nullptr, nullptr); },
      [&](Byte_buffer& b) { return Operator_import_from_vq_shape::local()->execute(d, b, nullptr); });
}

// Arguments: the input (0 the multipolygon, 1 the polyline with z and m)
// and the mode (0 write, 1 read, 2 round trip).
BENCHMARK(shape_buffer)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(vq_shape)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
