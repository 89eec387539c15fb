// Per-call cost of the geodesic inverse and direct problems on the WGS 84
// spheroid, the engine's Vincenty solution side by side with GeographicLib's
// Geodesic::Inverse and Direct, on the same 10^6 random point pairs (and, for
// the direct problem, the distances and azimuths GeographicLib found for them);
// and side by side, the inverse of 10^5 pairs whose second point lies within
// 1 degree of the first one's antipode.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "projection/geodesy/geodesic.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;

constexpr double pi = 3.141592653589793;
constexpr double deg = pi / 180;
constexpr size_t pairs = 1000000;

struct Pair {
  double lat1, lon1, lat2, lon2;  // degrees
  double dist, azimuth;           // GeographicLib's inverse solution
};

const std::vector<Pair>& pairs_() {
  static const std::vector<Pair> data = [] {
    const GeographicLib::Geodesic g(wgs84_a, wgs84_f);
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Pair> v(pairs);
    for (Pair& p : v) {
      p.lat1 = std::asin(u(rng)) / deg;
      p.lat2 = std::asin(u(rng)) / deg;
      p.lon1 = 180 * u(rng);
      p.lon2 = 180 * u(rng);
      double azi2;
      g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, p.dist, p.azimuth, azi2);
    }
    return v;
  }();
  return data;
}

// One inverse problem each way, as a user calls it.
void engine_inverse(const Pair& p) {
  double dist, az12, az21;
  pe_geodesic_distance(wgs84_a, wgs84_e2, p.lon1 * deg, p.lat1 * deg, p.lon2 * deg, p.lat2 * deg, &dist, &az12, &az21);
  benchmark::DoNotOptimize(dist);
  benchmark::DoNotOptimize(az21);
}

void peer_inverse(const GeographicLib::Geodesic& g, const Pair& p) {
  double dist, azi1, azi2;
  g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, dist, azi1, azi2);
  benchmark::DoNotOptimize(dist);
  benchmark::DoNotOptimize(azi2);
}

void inverse_engine(benchmark::State& state) {
  const std::vector<Pair>& v = pairs_();
  size_t i = 0;
  for (auto _ : state) {
    engine_inverse(v[i]);
    if (++i == v.size()) i = 0;
  }
}

void inverse_geographiclib(benchmark::State& state) {
  const std::vector<Pair>& v = pairs_();
  const GeographicLib::Geodesic g(wgs84_a, wgs84_f);
  size_t i = 0;
  for (auto _ : state) {
    peer_inverse(g, v[i]);
    if (++i == v.size()) i = 0;
  }
}

void direct_engine(benchmark::State& state) {
  const std::vector<Pair>& v = pairs_();
  size_t i = 0;
  for (auto _ : state) {
    const Pair& p = v[i];
    double lon, lat;
    pe_geodesic_coordinate(wgs84_a, wgs84_e2, p.lon1 * deg, p.lat1 * deg, p.dist, p.azimuth * deg, &lon, &lat);
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    if (++i == v.size()) i = 0;
  }
}

void direct_geographiclib(benchmark::State& state) {
  const std::vector<Pair>& v = pairs_();
  const GeographicLib::Geodesic g(wgs84_a, wgs84_f);
  size_t i = 0;
  for (auto _ : state) {
    const Pair& p = v[i];
    double lat, lon;
    g.Direct(p.lat1, p.lon1, p.azimuth, p.dist, lat, lon);
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    if (++i == v.size()) i = 0;
  }
}

// Second points within a degree of the first one's antipode, in latitude and
// in longitude; half the first points near the equator, where the iteration
// swings longest.
const std::vector<Pair>& near_antipodal_pairs_() {
  static const std::vector<Pair> data = [] {
    std::mt19937_64 rng(37);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Pair> v(pairs / 10);
    for (size_t i = 0; i < v.size(); ++i) {
      Pair& p = v[i];
      p.lat1 = i % 2 == 0 ? u(rng) : std::asin(u(rng)) / deg * 0.98;
      p.lat2 = -p.lat1 + u(rng);
      p.lon1 = 180 * u(rng);
      p.lon2 = p.lon1 + 180 + u(rng);
      if (p.lon2 > 180) p.lon2 -= 360;
    }
    return v;
  }();
  return data;
}

void inverse_near_antipode(benchmark::State& state) {
  const std::vector<Pair>& v = near_antipodal_pairs_();
  const GeographicLib::Geodesic g(wgs84_a, wgs84_f);
  size_t engine_i = 0, peer_i = 0;
  Kaldo_pelltide::Bench::side_by_side(
      state,
      [&] {
        engine_inverse(v[engine_i]);
        if (++engine_i == v.size()) engine_i = 0;
      },
      [&] {
        peer_inverse(g, v[peer_i]);
        if (++peer_i == v.size()) peer_i = 0;
      },
      100);
}
BENCHMARK(inverse_near_antipode)->Iterations(pairs / 1000);

// Enough iterations to visit every pair once.
BENCHMARK(inverse_engine)->Iterations(pairs);
BENCHMARK(inverse_geographiclib)->Iterations(pairs);
BENCHMARK(direct_engine)->Iterations(pairs);
BENCHMARK(direct_geographiclib)->Iterations(pairs);

}  // namespace
