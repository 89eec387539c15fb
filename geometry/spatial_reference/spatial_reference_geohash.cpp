// Spatial_reference_impl's geohashes: points, cells, containing cells and
// neighbours in the geographic system's angular unit. The cell arithmetic
// works on the bit store of Geohash_helper; nothing is projected.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "common/numeric_constants.h"
#include "geometry/spatial_reference/geohash_helper.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "geometry/spatial_reference/unit_codes.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Degrees per unit of the geographic system of sr (1 for degrees).
double degrees_per_unit_(const Spatial_reference& sr) {
  // get_GCS throws for a local reference, so the geohash methods that scale coordinates fail there
  // as well.
  const auto gcs = std::static_pointer_cast<Spatial_reference_impl>(sr.get_GCS());
  const auto unit = gcs->get_unit();
  // Degrees are recognised by ID and give exactly 1.0, which keeps rounding out and lets the cell
  // bounds be returned without a division.
  if (unit == nullptr || unit->get_ID() == Unit_code::degree) return 1.0;
  // The unit factor is in radians per unit. A unit of pi / 200 radians gives 0.9 degrees.
  return gcs->get_horz_unit_factor() * 180.0 / Common::pi;
}

// Splits the 5n bits of a geohash into its longitude and latitude indices
// (first bit most significant), and back.
struct Cell_index {
  uint64_t lon = 0, lat = 0;
  int lon_bits = 0, lat_bits = 0;
};

// The first bit of the text sits highest in the store, at total - 1 - k. Even k belong to
// longitude and odd k to latitude, so one character gives three longitude bits and two latitude
// bits.
Cell_index split_(const uint32_t bits[4], int n) {
  Cell_index c;
  const int total = 5 * n;
  for (int k = 0; k < total; ++k) {
    const uint64_t bit = Geohash_helper::get_bit(bits, total - 1 - k) ? 1 : 0;
    if (k % 2 == 0)
      c.lon = (c.lon << 1) | bit, ++c.lon_bits;
    else
      c.lat = (c.lat << 1) | bit, ++c.lat_bits;
  }
  return c;
}

// Inverse of split_. Longitude 5 (101) and latitude 2 (10) interleave to 11001.
void join_(uint64_t lon, uint64_t lat, int lon_bits, int lat_bits, uint32_t bits[4]) {
  bits[0] = bits[1] = bits[2] = bits[3] = 0;
  const int total = lon_bits + lat_bits;
  for (int k = 0; k < total; ++k) {
    const bool bit = k % 2 == 0 ? ((lon >> (lon_bits - 1 - k / 2)) & 1u) != 0
                                : ((lat >> (lat_bits - 1 - k / 2)) & 1u) != 0;
    Geohash_helper::set_bit(bits, total - 1 - k, bit);
  }
}

}  // namespace

std::string Spatial_reference_impl::to_geohash(const Point_2D& point, int precision) const {
  if (precision < 0 || precision > Geohash_helper::store_length) throw std::invalid_argument("precision");
  const double scale = degrees_per_unit_(*this);
  double lon = point.x * scale;
  double lat = point.y * scale;
  if (std::isnan(lon) || std::isnan(lat)) throw std::invalid_argument("NaN");
  // fmod keeps the sign, so -190 stays -190 and then becomes 170, while 540 becomes 180. Exactly
  // 180 is not wrapped and falls in the easternmost cell.
  if (lon < -180.0) {
    lon = std::fmod(lon, 360.0);
    if (lon < -180.0) lon += 360.0;
  } else if (lon > 180.0) {
    lon = std::fmod(lon, 360.0);
    if (lon > 180.0) lon -= 360.0;
  }
  lat = std::min(90.0, std::max(-90.0, lat));

  uint32_t bits[4] = {0, 0, 0, 0};
  double range[2][2] = {{-180.0, 180.0}, {-90.0, 90.0}};
  const double value[2] = {lon, lat};
  const int total = 5 * precision;
  // Each bit halves one of the ranges and tells which half holds the point; a value on the middle
  // goes to the upper half. Longitude 10, latitude 50 at precision 1 gives 1, 1, 0, 1, 0.
  for (int k = 0; k < total; ++k) {
    double* r = range[k % 2];
    const double mid = (r[0] + r[1]) * 0.5;
    const bool upper = value[k % 2] >= mid;
    (upper ? r[0] : r[1]) = mid;
    Geohash_helper::set_bit(bits, total - 1 - k, upper);
  }
  std::string text;
  Geohash_helper::encode_base32(bits, precision, precision, text);
  return text;
}

Envelope_2D Spatial_reference_impl::from_geohash_to_GCS_envelope(const std::string& geohash) const {
  uint32_t bits[4];
  Geohash_helper::decode_base32(geohash, bits);
  double range[2][2] = {{-180.0, 180.0}, {-90.0, 90.0}};
  const int total = 5 * static_cast<int>(geohash.size());
  // Replays the halvings of to_geohash from the stored bits, so the ranges end as the bounds of
  // the cell in degrees.
  for (int k = 0; k < total; ++k) {
    double* r = range[k % 2];
    const double mid = (r[0] + r[1]) * 0.5;
    (Geohash_helper::get_bit(bits, total - 1 - k) ? r[0] : r[1]) = mid;
  }
  const double scale = degrees_per_unit_(*this);
  if (scale == 1.0) return Envelope_2D(range[0][0], range[1][0], range[0][1], range[1][1]);
  return Envelope_2D(range[0][0] / scale, range[1][0] / scale, range[0][1] / scale, range[1][1] / scale);
}

std::string Spatial_reference_impl::calculate_containing_geohash(const Envelope_2D& envelope) const {
  const std::string a = to_geohash(Point_2D(envelope.xmin, envelope.ymin), Geohash_helper::max_decode_length);
  const std::string b = to_geohash(Point_2D(envelope.xmax, envelope.ymax), Geohash_helper::max_decode_length);
  // A longer geohash only subdivides the cell of its prefix, so the common prefix of the two
  // corners names the smallest cell holding both. Corners that differ in the first character give
  // an empty text.
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return a.substr(0, n);
}

std::vector<std::string> Spatial_reference_impl::calculate_geohash_neighbours(const std::string& geohash) const {
  std::vector<std::string> result;
  if (geohash.empty()) return result;
  uint32_t bits[4];
  Geohash_helper::decode_base32(geohash, bits);
  const int n = static_cast<int>(geohash.size());
  const Cell_index c = split_(bits, n);
  // One character has three longitude and two latitude bits, which gives a mask of 7 and a top row
  // of 3.
  const uint64_t lon_mask = (uint64_t{1} << c.lon_bits) - 1;
  const uint64_t lat_max = (uint64_t{1} << c.lat_bits) - 1;
  for (int d = -1; d <= 1; ++d) {
    for (int e = -1; e <= 1; ++e) {
      if (d == 0 && e == 0) continue;
      if ((e < 0 && c.lat == 0) || (e > 0 && c.lat == lat_max)) continue;
      // Minus one becomes the largest unsigned value and the mask brings the sum back into range,
      // so west of column 0 lies column 7 when there are three bits. Rows have no such wrap, so
      // those past a pole were skipped above.
      const uint64_t lon = (c.lon + static_cast<uint64_t>(static_cast<int64_t>(d))) & lon_mask;
      const uint64_t lat = c.lat + static_cast<uint64_t>(static_cast<int64_t>(e));
      uint32_t cell[4];
      join_(lon, lat, c.lon_bits, c.lat_bits, cell);
      std::string text;
      Geohash_helper::encode_base32(cell, n, n, text);
      result.push_back(text);
    }
  }
  if (c.lat == lat_max) result.push_back("N");
  if (c.lat == 0) result.push_back("S");
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
