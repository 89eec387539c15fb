#include "projection/notations/utm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/notations/notation_support.h"
#include "projection/objects/projection.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace n = Notations;

bool utm_digit_(char c) { return c >= '0' && c <= '9'; }
bool utm_blank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading digits as a zone 1..60; the position after them, or null.
const char* zone_(const char* s, int* zone) {
  if (!utm_digit_(*s)) return nullptr;
  int z = 0;
  for (; utm_digit_(*s); ++s) z = std::min(z * 10 + (*s - '0'), 1000);
  if (z < 1 || z > 60) return nullptr;
  *zone = z;
  return s;
}

const char* skip_blanks_(const char* s) {
  while (utm_blank_(*s)) ++s;
  return s;
}

}  // namespace

extern "C" {

int pe_geog_to_utm(const pe_geogcs_t* gcs, int count, const double* points, int mode, char** strings) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  const n::System system = n::system_of(gcs);
  pe_not_info_t info;
  pe_not_info_init(&info);
  n::use_zone_cache(&info);
  info.sphere[0] = system.sphere[0];
  info.sphere[1] = system.sphere[1];
  const bool spaces = (mode & PE_UTM_ADD_SPACES) != 0, hemisphere_letters = (mode & PE_UTM_USE_NS) != 0;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    char* out = strings[i];
    if (out == nullptr) continue;
    out[0] = '\0';
    const double phi = points[2 * i + 1] * system.unit_factor;
    const double lambda = pe_delta(points[2 * i] * system.unit_factor);
    const double phi_deg = phi * Common::degrees_per_radian;
    if (!(phi >= -Common::half_pi && phi <= Common::half_pi) || phi_deg > 84.0 || phi_deg < -80.0) continue;
    const int north = phi_deg >= 0.0 ? 1 : 0;
    const int zone = n::utm_zone(lambda * Common::degrees_per_radian, phi_deg);
    char letter = n::utm_band(phi_deg);
    if (n::zone_setup(&info, zone, north) != 0) break;  // the registry gives no transverse Mercator
    double xy[2] = {lambda, phi};
    pe_projection_forward(info.projection)(info.sphere, info.parm, 1, xy, info.ivals, info.dvals);
    const double e = n::nudge(xy[0] + 500000.0);
    double nn = n::nudge(xy[1] + info.parm[1]);
    // A point a hair south of the equator may reach the northing of the
    // equator (its band may even round to N): it is written as the equator.
    if (north == 0 && nn >= 10000000.0) {
      letter = 'N';
      nn -= 10000000.0;
    }
    if (!(e >= 0.0 && e < 1e6 && nn >= 0.0 && nn < 1e7)) continue;
    if (hemisphere_letters) letter = letter >= 'N' ? 'N' : 'S';
    char* p = n::write_digits(out, zone, 2);
    *p++ = letter;
    if (spaces) *p++ = ' ';
    p = n::write_digits(p, static_cast<long long>(e), 6);
    if (spaces) *p++ = ' ';
    p = n::write_digits(p, static_cast<long long>(nn), 7);
    *p = '\0';
    ++written;
  }
  n::info_release(&info);
  return written;
}

int pe_not_utm_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  if (text == nullptr) return -1;
  char copy[128];
  pe_strncpy(copy, text, sizeof copy);
  char* s = pe_str_trim(copy);
  if (*s == '\0') return -1;
  int zone = 0;
  char letter;
  double easting, northing;
  if (std::strchr(s, ',') != nullptr) {
    pe_str_token_rec tokens;
    if (pe_str_tokenize(&tokens, s, ",", 0) != 3) return -1;
    easting = pe_atod(tokens.tokens[0]);
    northing = pe_atod(tokens.tokens[1]);
    const char* z = zone_(tokens.tokens[2], &zone);
    if (z == nullptr) return -1;
    z = skip_blanks_(z);
    letter = *z;
  } else {
    const char* z = zone_(s, &zone);
    if (z == nullptr) return -1;
    z = skip_blanks_(z);
    letter = *z;
    if (letter == '\0') return -1;
    const char* rest = skip_blanks_(z + 1);
    if (*rest == '\0' || pe_str_isnumeric(rest, 1) == 0) return -1;
    const char* blank = rest;
    while (*blank != '\0' && !utm_blank_(*blank)) ++blank;
    if (*blank != '\0') {
      easting = pe_atod(rest);
      northing = pe_atod(skip_blanks_(blank));
    } else {
      const size_t length = std::strlen(rest);
      for (size_t i = 0; i < length; ++i)
        if (!utm_digit_(rest[i])) return -1;
      char first[128];
      pe_strncpy(first, rest, static_cast<int>(length / 2) + 1);
      easting = pe_atod(first);
      northing = pe_atod(rest + length / 2);
    }
  }
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  int north;
  if (info->utm_hemisphere_letters != 0) {
    if (letter != 'N' && letter != 'S') return -1;
    north = letter == 'N' ? 1 : 0;
  } else {
    if (n::index_of(n::kBands, letter) < 0) return -1;
    north = letter > 'M' ? 1 : 0;
  }
  if (n::zone_setup(info, zone, north) != 0) return -1;
  double xy[2] = {easting - 500000.0, northing - info->parm[1]};
  if (info->inverse(info->sphere, info->parm, 1, xy, info->ivals, info->dvals) != 1) return -1;
  point[0] = xy[0] / info->unit_factor;
  point[1] = xy[1] / info->unit_factor;
  return 0;
}

int pe_utm_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points) {
  pe_not_info_t info;
  pe_not_info_init(&info);
  n::use_zone_cache(&info);
  n::apply_system(&info, n::system_of(gcs));
  if ((mode & PE_UTM_USE_NS) != 0) info.utm_hemisphere_letters = 1;
  const int read = n::read_batch(&info, count, strings, points, pe_not_utm_to_lat_lon);
  n::info_release(&info);
  return read;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
