/*
 * Names longitude-latitude points as GARS and GEOREF cells and reads such names back, by plain
 * arithmetic on degrees. Both writers run through gars_georef_write_, which converts units, wraps
 * the longitude and passes over unusable points, then hands degrees to a callback that builds the
 * text. Both batch readers run through read_, which puts the unit factor and the centre flag into
 * a pe_not_info_t and lets n::read_batch apply the one-string parser. The letter tables must keep
 * their order, because a letter's place in its table is its value.
 */
#include "projection/notations/gars_georef.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/notations/notation_support.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace n = Notations;

// Each letter stands for 24 bands of half a degree, so the fifteen letters cover 15 * 24 = 360
// bands from pole to pole.
constexpr char kFirst_band_letters_[] = "ABCDEFGHJKLMNPQ";
constexpr char kGars_georef_alphabet_[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
// South-west is 3, south-east 4, north-west 1 and north-east 2. The parser undoes this by
// arithmetic and not through the table, so the two must change together.
constexpr char kQuadrants_[] = "3412";    // by 2 (north half) + (east half)
constexpr char kKeypad_[] = "789456123";  // by 3 (row from the south) + (column from the west)
constexpr char kLatitude_tiles_[] = "ABCDEFGHJKLM";
constexpr char kDegree_letters_[] = "ABCDEFGHJKLMNPQ";

// pe_eq widens the limit to the values it counts as equal to it, so that rounding in the unit
// conversion does not take a pole or the 180 degree meridian out of its special case.
bool at_or_below_(double v, double limit) { return v < limit || v == limit || pe_eq(v, limit) != 0; }
bool at_or_above_(double v, double limit) { return v > limit || v == limit || pe_eq(v, limit) != 0; }
bool gars_georef_digit_(char c) { return c >= '0' && c <= '9'; }

template <typename Write>
int gars_georef_write_(const pe_geogcs_t* gcs, int count, const double* points, char** strings, Write write) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  const double factor = n::unit_factor_of(gcs);
  int written = 0;
  for (int i = 0; i < count; ++i) {
    if (strings[i] == nullptr) continue;
    // A point that gets no name leaves an empty string behind, not old text, and is not counted.
    strings[i][0] = '\0';
    double phi = points[2 * i + 1] * factor;
    if (!n::writable_latitude(&phi)) continue;  // no cell to name
    const double lat = phi * Common::degrees_per_radian;
    const double lon = pe_delta(points[2 * i] * factor) * Common::degrees_per_radian;
    if (std::isnan(lon)) continue;
    write(strings[i], lon, lat);
    ++written;
  }
  return written;
}

int read_(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points, bool centre, n::Parser parse) {
  pe_not_info_t info;
  pe_not_info_init(&info);
  if (gcs != nullptr) info.unit_factor = n::unit_factor_of(gcs);
  info.gars_center = centre ? 1 : 0;
  return n::read_batch(&info, count, strings, points, parse);
}

void gars_(char* out, double lon, double lat) {
  int band, quadrant_row, keypad_row;
  if (at_or_below_(lat, -90.0)) {
    band = quadrant_row = keypad_row = 0;
  } else if (at_or_above_(lat, 90.0)) {
    // The north pole would open a band 360, which has no letters, so it is put in the top row of
    // band 359, written QZ.
    band = 359;
    quadrant_row = 2;
    keypad_row = 6;
  } else {
    // Latitude 12.4 gives 102.4 * 12 = 1228.8, so v is 1228, band 204 (letters JN) and r 4. That
    // makes quadrant row 2 and keypad row 3: the cell starting 15 + 5 minutes above 12 degrees.
    const int v = static_cast<int>((lat + 90.0) * 12.0);  // 5-minute rows from the south pole
    band = std::min(std::max(v / 6, 0), 359);
    const int r = v - 6 * (v / 6);
    quadrant_row = 2 * (r / 3);
    keypad_row = 3 * (r % 3);
  }
  int column, quadrant_column, keypad_column;
  if (at_or_below_(lon, -180.0) || at_or_above_(lon, 180.0)) {
    // Both ends of the longitude range are one meridian and share column 1, the cell that starts
    // there.
    column = 1;
    quadrant_column = keypad_column = 0;
  } else {
    const int w = static_cast<int>((lon + 180.0) * 12.0);
    // In the last cell w / 6 + 1 is 720, which the remainder turns into 0; the next line restores
    // it.
    column = (w / 6 + 1) % 720;
    if (column == 0) column = 720;
    const int s = w % 6;
    quadrant_column = s / 3;
    keypad_column = s % 3;
  }
  char* p = n::write_digits(out, column, 3);
  *p++ = kFirst_band_letters_[band / 24];
  *p++ = kGars_georef_alphabet_[band % 24];
  *p++ = kQuadrants_[quadrant_row + quadrant_column];
  *p++ = kKeypad_[keypad_row + keypad_column];
  *p = '\0';
}

// The minutes of one GEOREF axis: whole minutes and the decimals F.
void georef_minutes_(double v, double scale, long long* whole, long long* decimals) {
  *whole = static_cast<long long>(v);
  // Epsilon is about one unit in the 15th or 16th significant digit of v. It lifts a decimal that
  // binary holds just too low: 10800.3 may be stored slightly under its value, and truncating at
  // one decimal would then give 2 instead of 3. The lift can make the decimals equal to scale,
  // which the caller has to carry.
  double epsilon;
  if (v <= Common::negligible) {
    epsilon = 1e-16;
  } else {
    const double lg = std::log10(v);
    const int k = static_cast<int>(lg) - (lg <= 0.0 ? 1 : 0);
    epsilon = std::pow(10.0, k - 15);
  }
  *decimals = static_cast<long long>((v - static_cast<double>(*whole) + epsilon) * scale);
}

char* georef_axis_(char* p, long long minutes, long long decimals, int f) {
  // Sixty minutes belong to the next cell, but the cell letters are already fixed. The axis is
  // therefore written as the last value inside the cell, 59 followed by nines.
  if (minutes == 60) {
    p = n::write_digits(p, 59, 2);
    for (int i = 0; i < f; ++i) *p++ = '9';
    return p;
  }
  p = n::write_digits(p, minutes, 2);
  return f > 0 ? n::write_digits(p, decimals, f) : p;
}

}  // namespace

extern "C" {

int pe_geog_to_gars(const pe_geogcs_t* gcs, int count, const double* points, char** strings) {
  return gars_georef_write_(gcs, count, points, strings, gars_);
}

int pe_not_gars_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  if (text == nullptr || std::strlen(text) <= 4) return -1;
  char s[8];
  pe_strncpy(s, text, sizeof s);
  const size_t length = std::strlen(s);
  // A missing quadrant becomes 3 and a missing keypad digit 7, the south-west choices, so a short
  // name keeps the south-west corner of its larger cell.
  if (length == 5) std::strcat(s, "37");
  if (length == 6) std::strcat(s, "7");
  for (int i : {0, 1, 2, 5, 6})
    if (!gars_georef_digit_(s[i])) return -1;
  const int column = (s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[2] - '0');
  if (column < 1 || column > 720) return -1;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const int first = n::index_of(kFirst_band_letters_, upper(s[3]));
  const int second = n::index_of(kGars_georef_alphabet_, upper(s[4]));
  if (first < 0 || second < 0) return -1;
  // HN gives 24 * 7 + 12 = 180, whose southern edge is 180 * 0.5 - 90 = 0 degrees.
  const int band = 24 * first + second;
  const int quadrant = s[5] - '0', keypad = s[6] - '0';
  if (quadrant < 1 || quadrant > 4 || keypad < 1 || keypad > 9) return -1;
  const int xq = (quadrant == 2 || quadrant == 4) ? 1 : 0, yq = quadrant <= 2 ? 1 : 0;
  // Keypad digits run from the north down while yk counts from the south: 7 gives xk 0 and yk 0, 3
  // gives 2 and 2.
  const int xk = (keypad - 1) % 3, yk = 2 - (keypad - 1) / 3;
  double lon = (column - 1) * 0.5 + xq * 0.25 + xk / 12.0 - 180.0;
  double lat = band * 0.5 + yq * 0.25 + yk / 12.0 - 90.0;
  if (info->gars_center != 0) {
    // Half of the cell actually named: 30, 15 or 5 minutes wide. It depends on the length before
    // the default digits were appended.
    const double half = length == 5 ? 0.25 : length == 6 ? 0.125 : 0.041666666666666664;
    lon += half;
    lat += half;
  }
  point[0] = n::from_degrees(lon, info->unit_factor);
  point[1] = n::from_degrees(lat, info->unit_factor);
  return 0;
}

int pe_gars_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points) {
  return read_(gcs, count, strings, points, mode == 1, pe_not_gars_to_lat_lon);
}

int pe_geog_to_georef(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                      char** strings) {
  const int p = precision <= 1 ? 2 : precision > 9 ? 9 : precision;
  // Two digits of each axis are whole minutes and the other f are decimals of a minute. Precision
  // 4 gives f = 2, scale 100 and, for nearest, half = 0.005.
  const int f = p - 2;
  const double scale = std::pow(10.0, f);
  const double half = nearest != 0 ? 0.5 / scale : 0.0;
  return gars_georef_write_(gcs, count, points, strings, [=](char* out, double lon, double lat) {
    if (at_or_below_(lat, -90.0)) lat = -90.0;
    if (at_or_above_(lat, 90.0)) lat = 90.0;
    // Minutes count from the south pole and from 180 west, which keeps them from going negative.
    // Half is added before the letters are chosen, so rounding up can carry into the next degree
    // or tile.
    const double y = lat * 60.0 + 5400.0 + half;
    const double x = at_or_below_(lon, -180.0)  ? half
                     : at_or_above_(lon, 180.0) ? 21600.0 + half
                                                : lon * 60.0 + 10800.0 + half;
    long long xi, xf, yi, yf;
    georef_minutes_(x, scale, &xi, &xf);
    georef_minutes_(y, scale, &yi, &yf);
    const int a = std::min(static_cast<int>(x / 900.0), 23);
    const int b = std::min(static_cast<int>((x - 900.0 * a) / 60.0), 14);
    // The limits matter at the upper edges. Latitude 90 without rounding gives y = 10800, so c
    // falls from 12 to 11 and d from 15 to 14, leaving nm = 60 for georef_axis_ to write as 59.
    const int c = std::min(static_cast<int>(y / 900.0), 11);
    const int d = std::min(static_cast<int>((y - 900.0 * c) / 60.0), 14);
    long long m = xi - 900 * a - 60 * b, nm = yi - 900 * c - 60 * d;
    if (xf >= static_cast<long long>(scale)) {
      ++m;
      xf = 0;
    }
    if (yf >= static_cast<long long>(scale)) {
      ++nm;
      yf = 0;
    }
    char* q = out;
    *q++ = kGars_georef_alphabet_[a];
    *q++ = kLatitude_tiles_[c];
    *q++ = kDegree_letters_[b];
    *q++ = kDegree_letters_[d];
    q = georef_axis_(q, m, xf, f);
    q = georef_axis_(q, nm, yf, f);
    *q = '\0';
  });
}

int pe_not_georef_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  if (text == nullptr) return -1;
  char copy[64];
  pe_strncpy(copy, text, sizeof copy);
  pe_str_trim_buf(copy);
  pe_strupper(copy, copy);
  if (copy[0] == '\0') return -1;
  const char* s = copy;
  while (*s != '\0' && n::index_of(kGars_georef_alphabet_, *s) < 0) ++s;
  if (*s == '\0') return -1;
  const int a = n::index_of(kGars_georef_alphabet_, s[0]);
  // A letter is looked up only if the one before it was found, so the single test below covers a
  // miss at any of the three places.
  const int c = n::index_of(kLatitude_tiles_, s[1]);
  const int b = c >= 0 ? n::index_of(kDegree_letters_, s[2]) : -1;
  const int d = b >= 0 ? n::index_of(kDegree_letters_, s[3]) : -1;
  if (c < 0 || b < 0 || d < 0) return -1;
  const char* digits = s + 4;
  const size_t k = std::strlen(digits);
  for (size_t i = 0; i < k; ++i)
    if (!gars_georef_digit_(digits[i])) return -1;
  // Each axis needs its two digits of whole minutes and may have up to seven decimals, as many as
  // the writer produces; nine digits fit easily in a long long.
  if (k % 2 != 0 || k < 4 || k > 18) return -1;
  const size_t h = k / 2;
  long long x = 0, y = 0;
  for (size_t i = 0; i < h; ++i) {
    x = x * 10 + (digits[i] - '0');
    y = y * 10 + (digits[h + i] - '0');
  }
  // With h = 4 the digits 3025 are scaled by 0.01 to 30.25 minutes.
  const double unit = std::pow(10.0, 2.0 - static_cast<double>(h));
  const double lon = 15.0 * a - 180.0 + b + static_cast<double>(x) * unit / 60.0;
  const double lat = 15.0 * c - 90.0 + d + static_cast<double>(y) * unit / 60.0;
  point[0] = n::from_degrees(lon, info->unit_factor);
  point[1] = n::from_degrees(lat, info->unit_factor);
  return 0;
}

int pe_georef_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  return read_(gcs, count, strings, points, false, pe_not_georef_to_lat_lon);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
