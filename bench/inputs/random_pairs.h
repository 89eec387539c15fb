// Random (longitude, latitude) pairs in degrees, uniform over a box: the
// points the projection benchmarks convert, the same every run for a seed.
#pragma once

#include <random>
#include <vector>

namespace Kaldo_pelltide {
namespace Bench {

// count pairs lon, lat one after the other, lon in [lon0, lon1), lat in
// [lat0, lat1).
inline std::vector<double> random_pairs(unsigned seed, int count, double lon0, double lon1, double lat0, double lat1) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> lon(lon0, lon1), lat(lat0, lat1);
  std::vector<double> pairs(2 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    pairs[2 * i] = lon(random);
    pairs[2 * i + 1] = lat(random);
  }
  return pairs;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
