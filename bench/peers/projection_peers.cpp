// The projection engine's rectifying-to-geodetic latitude above the series
// limit (Newton's method on the meridian arc) against the series form below
// it and GeographicLib's inverse rectifying latitude, per point.
#include <GeographicLib/Ellipsoid.hpp>
#include <cmath>

#include "bench/peers/side_by_side.h"
#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;
namespace Bench = Kaldo_pelltide::Bench;

constexpr double series_e2 = wgs84_e2;               // below the series limit
constexpr double closed_e2 = 0.0069;                 // just above it
constexpr int points_per_round = 256;

// mu swept over -1.5 .. 1.5 radians.
double next_latitude(double mu) { return mu > 1.5 ? -1.5 : mu + 0.001; }

void mu_to_phi_newton_vs_series(benchmark::State& state) {
  double engine_mu = -1.5, peer_mu = -1.5;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(pe_mu_to_phi(closed_e2, engine_mu));
        engine_mu = next_latitude(engine_mu);
      },
      [&] {
        benchmark::DoNotOptimize(pe_mu_to_phi(series_e2, peer_mu));
        peer_mu = next_latitude(peer_mu);
      },
      points_per_round);
}
BENCHMARK(mu_to_phi_newton_vs_series);

void mu_to_phi_newton_vs_geographiclib(benchmark::State& state) {
  const double f = 1 - std::sqrt(1 - closed_e2);
  const GeographicLib::Ellipsoid ellipsoid(wgs84_a, f);
  constexpr double degree = 57.29577951308232;
  double engine_mu = -1.5, peer_mu = -1.5;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(pe_mu_to_phi(closed_e2, engine_mu));
        engine_mu = next_latitude(engine_mu);
      },
      [&] {
        benchmark::DoNotOptimize(ellipsoid.InverseRectifyingLatitude(peer_mu * degree));
        peer_mu = next_latitude(peer_mu);
      },
      points_per_round);
}
BENCHMARK(mu_to_phi_newton_vs_geographiclib);

}  // namespace
