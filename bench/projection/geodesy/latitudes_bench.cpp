// Per-point cost of the auxiliary latitude conversions and the meridian arc on
// both sides of the series limit: below it one sine, one cosine and a Horner
// evaluation, above it closed forms, iterations or elliptic integrals.
#include <benchmark/benchmark.h>

#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double series_e2 = wgs84_e2;               // below the limit
constexpr double closed_e2 = 0.0069;                 // just above it

template <double (*Convert)(double, double)>
void latitude_conversion(benchmark::State& state) {
  const double e2 = state.range(0) ? closed_e2 : series_e2;
  double lat = -1.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Convert(e2, lat));
    lat = lat > 1.5 ? -1.5 : lat + 0.001;
  }
  state.SetLabel(state.range(0) ? "closed form" : "series");
}

void meridian_arc(benchmark::State& state) {
  const double e2 = state.range(0) ? closed_e2 : series_e2;
  double lat = -1.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pe_q(wgs84_a, e2, lat));
    lat = lat > 1.5 ? -1.5 : lat + 0.001;
  }
  state.SetLabel(state.range(0) ? "elliptic integral" : "series");
}

BENCHMARK(latitude_conversion<pe_phi_to_chi>)->Arg(0)->Arg(1);
BENCHMARK(latitude_conversion<pe_chi_to_phi>)->Arg(0)->Arg(1);
BENCHMARK(latitude_conversion<pe_phi_to_beta>)->Arg(0)->Arg(1);
BENCHMARK(latitude_conversion<pe_beta_to_phi>)->Arg(0)->Arg(1);
BENCHMARK(latitude_conversion<pe_phi_to_mu>)->Arg(0)->Arg(1);
BENCHMARK(latitude_conversion<pe_mu_to_phi>)->Arg(0)->Arg(1);
BENCHMARK(meridian_arc)->Arg(0)->Arg(1);

}  // namespace
