/*
 * Writes points as MGRS or USNG grid references and reads them back, projecting through UTM zones
 * or the two polar grids. A writer settles the lettering rules once in a Writer_, then
 * write_point_ picks the zone, projects, and turns easting and northing into letters and digits. A
 * reader cleans and splits the text in read_text_, then read_utm_ or read_polar_ rebuilds the
 * coordinates and inverts the projection. Both directions share one pe_not_info_t across a batch;
 * n::zone_setup must prepare it for the zone before its parameters are used, and the batch calls
 * release it at the end.
 */
#include "projection/notations/mgrs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/notations/notation_support.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace n = Notations;

constexpr char kMgrs_alphabet_[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // the 24 letters without I and O
// Three groups of nine, one for each value of (zone - 1) % 3. The stars fill column 0, so that the
// 100 km column of the easting, 1 to 8, can index a group directly.
constexpr char kUtm_columns_[] = "*ABCDEFGH*JKLMNPQR*STUVWXYZ";
// The twenty row letters, then the first fifteen again, so that an offset of up to 15 plus a row
// of up to 19 stays inside the table without a wrap.
constexpr char kUtm_rows_[] = "ABCDEFGHJKLMNPQRSTUVABCDEFGHJKLMNPQ";
constexpr char kNorth_columns_[] = "RSTUXYZABCFGHJ";
constexpr char kNorth_rows_[] = "ABCDEFGHJKLMNP";
// Twelve columns west of the pole, then twelve east of it. J, K, L, P, Q and R occur in both
// halves, so a reader needs the band letter, A or B, to tell them apart.
constexpr char kSouth_columns_[] = "JKLPQRSTUXYZABCFGHJKLPQR";
constexpr char kSouth_rows_[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr char kSouth_b_columns_[] = "ABCFGHJKLPQR";
constexpr char kNad27_[] = " (NAD 27)";
constexpr int kMgrs_max_text_ = 62;

// The reference spheroids and the datums on them that use the old
// lettering.
const char* const kSpheroids_[] = {
    "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]",      "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]",
    "SPHEROID[\"Bessel_Namibia\",6377483.865,299.1528128]", "SPHEROID[\"Clarke_1880_Arc\",6378249.145,293.466307656]",
    "SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.46602]",    "SPHEROID[\"Clarke_1880_RGS\",6378249.145,293.465]",
};
// The spheroid field is an index in kSpheroids_. The order there is fixed as well: pe_mgrs_mode
// takes entry 0 as Clarke 1866, 1 and 2 as Bessel and the rest as Clarke 1880.
struct Old_datum_ {
  const char* name;
  int spheroid;
};
const Old_datum_ kClarke_1866_[] = {
    {"D_Old_Hawaiian", 0}, {"D_Puerto_Rico", 0},    {"D_American_Samoa_1962", 0},
    {"D_Bermuda_1957", 0}, {"D_Luzon_1911", 0},     {"D_North_American_1927", 0},
    {"D_Guam_1963", 0},    {"D_Cape_Canaveral", 0}, {"D_LC5_1961", 0},
    {"D_NAD_1927", 0},  // the built-in database's name of D_North_American_1927
};
const Old_datum_ kBessel_[] = {
    {"D_Batavia", 1}, {"D_Bukit_Rimpah", 1},  {"D_Massawa", 1},      {"D_Schwarzeck", 2},
    {"D_Tokyo", 1},   {"D_Gunung_Segara", 1}, {"D_Estonia_1937", 1}, {"D_Hermannskogel", 1},
};
const Old_datum_ kClarke_1880_[] = {
    {"D_Dabola_1981", 5},
    {"D_Adindan", 5},
    {"D_Arc_1950", 3},
    {"D_Arc_1960", 5},
    {"D_Cape", 3},
    {"D_Carthage", 4},
    {"D_Leigon", 5},
    {"D_Liberia_1964", 5},
    {"D_Mahe_1971", 5},
    {"D_Merchich", 4},
    {"D_Minna", 5},
    {"D_Mporaloko", 4},
    {"D_Nahrwan_1967", 5},
    {"D_Pointe_Noire", 4},
    {"D_Voirol_1875", 4},
    {"D_Voirol_Unifie_1960", 5},
    {"D_Nord_Sahara_1959", 5},
    {"D_Antigua_1943", 5},
    {"D_Montserrat_1958", 5},
    {"D_Point_58", 5},
    {"D_Voirol_1879", 4},
    {"D_Ayabelle", 5},
    {"D_Viti_Levu_1916", 5},
    {"D_Deception_Island", 5},
    {"D_Sierra_Leone_1960", 5},
    {"D_Oman", 5},
    {"D_Fort_Thomas_1955", 5},
};

// The row letter offset of a UTM zone: 5 in the even zones, 10 more with
// the old lettering except for Clarke 1866 datums in zones 47 to 55.
int row_offset_(int zone, bool old_lettering, bool clarke) {
  // Zone 48 gives 5 with the new lettering, 15 with the old one, and 5 again with the old one on a
  // Clarke 1866 datum.
  int r = ((zone - 1) % 6) % 2 == 1 ? 5 : 0;
  if (old_lettering && !(clarke && zone >= 47 && zone <= 55)) r += 10;
  return r;
}

// The lettering and zone rules of one writing call.
struct Writer_ {
  int precision;
  bool nearest;
  bool spaces;
  bool zone_1_at_180;
  bool old_lettering;
  bool clarke;
  // Null when nothing is to be appended.
  const char* suffix;
  // Multiplies the caller's unit into radians.
  double factor;
};

// One point; false when it falls outside the letter tables (the string
// stays empty).
bool write_point_(const Writer_& w, pe_not_info_t* info, double lon, double lat, char* out) {
  out[0] = '\0';
  double phi = lat * w.factor;
  double lambda = pe_delta(lon * w.factor);
  if (!n::writable_latitude(&phi)) return false;
  // The pole is set to exactly 90 instead of being multiplied out, so rounding cannot push it past
  // the limit.
  const double phi_deg =
      std::fabs(phi) == Common::half_pi ? (phi > 0 ? 90.0 : -90.0) : phi * Common::degrees_per_radian;
  const int north = phi_deg >= 0.0 ? 1 : 0;
  // Longitude 180 is moved to -180, so that it falls in zone 1 and not at the end of zone 60.
  if (w.zone_1_at_180 && pe_eq(lambda, Common::pi) != 0) lambda = -Common::pi;
  const double lambda_deg = lambda * Common::degrees_per_radian;
  // Both comparisons are strict: latitudes 84 and -80 themselves still belong to the UTM bands X
  // and C.
  const bool polar = phi_deg > 84.0 || phi_deg < -80.0;
  const int zone = polar ? (north != 0 ? n::kPolar_north : n::kPolar_south) : n::utm_zone(lambda_deg, phi_deg);
  char band = polar ? '\0' : n::utm_band(phi_deg);
  if (n::zone_setup(info, zone, north) != 0) return false;

  double xy[2] = {lambda, phi};
  pe_projection_forward(info->projection)(info->sphere, info->parm, 1, xy, info->ivals, info->dvals);
  // The projection works relative to its origin; parm[0] and parm[1] are the false easting and
  // northing, which read_utm_ and read_polar_ subtract again.
  double e = xy[0] + info->parm[0];
  double nn = xy[1] + info->parm[1];
  // The size of the last digit in metres: 100000 for precision 0, 1 for 5 and 0.001 for 8.
  const double unit = std::pow(10.0, 5 - w.precision);
  if (w.nearest) {
    // Half a unit is added before the square letters are chosen, so a carry changes them too. At
    // precision 5 an easting of 499999.7 becomes 500000.2 and is written with column 5 and digits
    // 00000.
    e += unit / 2.0;
    nn += unit / 2.0;
  } else {
    e = n::nudge(e);
    nn = n::nudge(nn);
  }
  // Written as a negated test so that NaN is refused as well; the upper limit keeps the casts to
  // int below within range.
  if (!(e >= 0.0 && nn >= 0.0 && e < 1e8 && nn < 1e8)) return false;

  char column, row;
  if (polar) {
    const char* columns = north != 0 ? kNorth_columns_ : kSouth_columns_;
    const char* rows = north != 0 ? kNorth_rows_ : kSouth_rows_;
    const int columns_count = north != 0 ? 14 : 24, rows_count = north != 0 ? 14 : 24;
    band = north != 0 ? (e < 2000000.0 ? 'Y' : 'Z') : (e < 2000000.0 ? 'A' : 'B');
    const double shift = north != 0 ? 1300000.0 : 800000.0;
    e -= shift;
    nn -= shift;
    // Floor turns a coordinate just below the grid into -1, which the next test refuses. A bare
    // cast would round it to 0 and name the first square.
    const int c = static_cast<int>(std::floor(e / 100000.0)), r = static_cast<int>(std::floor(nn / 100000.0));
    if (c < 0 || c >= columns_count || r < 0 || r >= rows_count) return false;
    column = columns[c];
    row = rows[r];
  } else {
    const int set = (zone - 1) % 6;
    const int c = static_cast<int>(e / 100000.0);
    if (c < 1 || c > 8) return false;
    // In zone 31 the set is 0, so the central meridian at 500000 m gives c = 5 and the letter E.
    column = kUtm_columns_[9 * (set % 3) + c];
    // Rounding can lift a point just south of the equator onto it. At precision 5 a northing of
    // 9999999.8 becomes 10000000.3 and is written in band N with 0.3 m left.
    if (band == 'M' && nn >= 10000000.0) {
      band = 'N';
      nn -= 10000000.0;
    }
    // Row letters repeat every 2000 km, so the northing is reduced to 0..19 squares before the
    // offset is added.
    nn -= std::trunc(nn / 2000000.0) * 2000000.0;
    row = kUtm_rows_[row_offset_(zone, w.old_lettering, w.clarke) + static_cast<int>(nn / 100000.0)];
  }

  char* p = out;
  if (!polar) p = n::write_digits(p, zone, 2);
  *p++ = band;
  if (w.spaces) *p++ = ' ';
  *p++ = column;
  *p++ = row;
  if (w.precision > 0) {
    // Only the remainder within the 100 km square goes into the digits; the letters already carry
    // the rest.
    const double ue = e - std::trunc(e / 100000.0) * 100000.0;
    const double un = nn - std::trunc(nn / 100000.0) * 100000.0;
    if (w.spaces) *p++ = ' ';
    p = n::write_digits(p, static_cast<long long>(ue / unit), w.precision);
    if (w.spaces) *p++ = ' ';
    p = n::write_digits(p, static_cast<long long>(un / unit), w.precision);
  }
  *p = '\0';
  // The longest result is 24 characters with spaces and eight digits per axis, 33 with the suffix,
  // plus the terminator; the caller's buffer has to hold that.
  if (w.suffix != nullptr) std::strcat(out, w.suffix);
  return true;
}

// The reading of one string, after the text is cleaned.
struct Reading_ {
  int band_index;  // in kMgrs_alphabet_
  bool north;
  int zone;  // 1..60 or a polar key
  char column, row;
  // Offsets are metres inside the 100 km square. The tolerance, also in metres, is how far
  // read_utm_ may look beyond the edges of the band.
  double e_offset, n_offset, tolerance;
};

bool is_digit_(char c) { return c >= '0' && c <= '9'; }

const n::Letter_index alphabet_index_(kMgrs_alphabet_);
// The letters repeat in this table, so it only tells whether a letter is a row letter. Its
// position depends on the zone's offset and is looked up in read_utm_.
const n::Letter_index utm_row_index_(kUtm_rows_);
const n::Letter_index north_column_index_(kNorth_columns_);
const n::Letter_index north_row_index_(kNorth_rows_);
const n::Letter_index south_column_index_(kSouth_columns_);
const n::Letter_index south_b_column_index_(kSouth_b_columns_);

// Steps 1 to 9 of a reading: the text to its parts.
bool read_text_(const pe_not_info_t* info, const char* text, Reading_* r) {
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(kMgrs_max_text_)) return false;
  char copy[kMgrs_max_text_ + 1];
  int k = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',') continue;
    copy[k++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  copy[k] = '\0';
  if (info->usng != 0) {
    // Blanks are gone by now, so the writer's suffix appears as "(NAD27)". It is cut off, but
    // refused if the system is not NAD 1927. Without the usng flag the parenthesis stays and fails
    // the digit test below.
    char* open = k > 1 ? std::strchr(copy + 1, '(') : nullptr;
    if (open != nullptr) {
      if (std::strstr(open, "27") != nullptr && info->nad_1927 == 0) return false;
      *open = '\0';
    }
  }
  const char* s = copy;
  while (*s == '0') ++s;
  if (*s == '\0') return false;
  int i = 0;
  while (s[i] != '\0' && alphabet_index_(s[i]) < 0) ++i;
  // At most eight characters may precede the band letter, which keeps the zone number within an
  // int until its range is checked.
  if (s[i] == '\0' || i > 8) return false;
  r->band_index = alphabet_index_(s[i]);
  // Places 0 to 11 are A to M, the southern bands; N at place 12 is the first one north of the
  // equator.
  r->north = r->band_index > 11;
  const char band = s[i];
  const bool polar_band = band == 'A' || band == 'B' || band == 'Y' || band == 'Z';
  const n::Letter_index& columns =
      polar_band ? (r->north ? north_column_index_ : south_column_index_) : alphabet_index_;
  const n::Letter_index& rows = polar_band ? (r->north ? north_row_index_ : alphabet_index_) : utm_row_index_;
  r->column = s[i + 1];
  // The row is read only if there is a column letter, so a text ending at the band is not read
  // past its terminator.
  r->row = r->column != '\0' ? s[i + 2] : '\0';
  if (columns(r->column) < 0 || rows(r->row) < 0) return false;
  const char* digits = s + i + 3;
  int count = 0;
  for (; digits[count] != '\0'; ++count)
    if (!is_digit_(digits[count])) return false;
  if (i > 0) {
    // A zone stands before a UTM band only.
    if (polar_band) return false;
    int zone = 0;
    for (int j = 0; j < i; ++j) {
      if (!is_digit_(s[j])) return false;
      zone = zone * 10 + (s[j] - '0');
    }
    if (zone < 1 || zone > 60) return false;
    r->zone = zone;
  } else {
    if (!polar_band) return false;
    r->zone = r->north ? n::kPolar_north : n::kPolar_south;
  }
  if (count > 16 || count % 2 != 0) return false;
  if (count == 0) {
    r->e_offset = r->n_offset = 0.0;
    // Without digits the text names a whole 100 km square, whose south-west corner can lie that
    // far outside the band.
    r->tolerance = 100000.0;
    return true;
  }
  const int h = count / 2;
  long long e = 0, nv = 0;
  for (int j = 0; j < h; ++j) {
    e = e * 10 + (digits[j] - '0');
    nv = nv * 10 + (digits[h + j] - '0');
  }
  // Three digits per axis count in units of 100 m, so 123 becomes an offset of 12300 m.
  const double unit = std::pow(10.0, 5 - h);
  r->e_offset = static_cast<double>(e) * unit;
  r->n_offset = static_cast<double>(nv) * unit;
  // Truncated digits give a corner that may lie just south of the band the point was in. The
  // margin is two units, but at least 2 m, and a single unit of 10000 m for one digit per axis.
  r->tolerance = unit < 1.0 ? 2.0 : unit <= 1000.0 ? 2.0 * unit : unit;
  return true;
}

// The latitude reached from (lambda, edge) after t metres north (az 0) or
// south (az pi), in degrees.
double widened_edge_(const pe_not_info_t* info, double lambda, double edge_deg, double t, double az) {
  double lon = 0.0, lat = 0.0;
  pe_geodesic_coordinate(info->sphere[0], info->sphere[1], lambda, edge_deg * Common::radians_per_degree, t, az, &lon,
                         &lat);
  return lat * Common::degrees_per_radian;
}

int read_polar_(pe_not_info_t* info, const Reading_& r, double point[2]) {
  double e, nn;
  if (r.north) {
    e = 1300000.0 + r.e_offset + 100000.0 * north_column_index_(r.column);
    nn = 1300000.0 + r.n_offset + 100000.0 * north_row_index_(r.row);
  } else {
    int c;
    if (r.band_index == 0) {  // A
      c = south_column_index_(r.column);
      // Band A lies west of the pole, in the first twelve columns. A, B, C, F, G and H stand only
      // in the eastern half and are refused here.
      if (c > 11) return -1;
      e = 800000.0 + r.e_offset + 100000.0 * c;
    } else {  // B
      c = south_b_column_index_(r.column);
      if (c < 0) return -1;
      e = 2000000.0 + r.e_offset + 100000.0 * c;
    }
    // The southern row letters are the full alphabet in order, so the general index serves for
    // them.
    nn = 800000.0 + r.n_offset + 100000.0 * alphabet_index_(r.row);
  }
  double xy[2] = {e - info->parm[0], nn - info->parm[1]};
  info->inverse(info->sphere, info->parm, 1, xy, info->ivals, info->dvals);
  point[0] = xy[0] / info->unit_factor;
  point[1] = xy[1] / info->unit_factor;
  return 0;
}

int read_utm_(pe_not_info_t* info, const Reading_& r, double point[2]) {
  const int set = (r.zone - 1) % 6;
  // The zone's own eight letters give 0 to 7. A letter of another set is not refused but wrapped
  // to a square beside them: in zone 31, J gives 8 and thus 900000 m, while Z gives 23 - 24 = -1
  // and thus 0 m.
  int c = alphabet_index_(r.column) - 8 * (set % 3);
  if (c > 15) c -= 24;
  if (c <= -9) c += 24;
  const double e = (c + 1) * 100000.0 + r.e_offset;
  const int offset = row_offset_(r.zone, info->old_lettering != 0, info->clarke_1866_datum != 0);
  // Searching from the zone's offset inverts the table lookup in write_point_ and gives 0 to 19
  // squares.
  const int at = n::index_of(kUtm_rows_ + offset, r.row);
  if (at < 0) return -1;
  const double n0 = at * 100000.0 + r.n_offset;
  // Band C at place 2 starts at -80 and N at place 12 at 0. X at place 21 starts at 72 and is 12
  // degrees high instead of 8.
  const double south = (r.band_index - 2) * 8.0 - 80.0;
  const bool band_x = r.band_index == 21;
  const double north_edge = south + (band_x ? 12.0 : 8.0);
  // The six 2000 km shifts of the row letters; at most one of them lies in
  // the band (widened by the tolerance of the digits, under a degree), so
  // the shift that puts the band's middle near the central meridian's
  // northing (about 110.9 km a degree) is tried first.
  const double expected = 0.9996 * 110946.0 * (south + north_edge) / 2.0 - (n0 - info->parm[1]);
  const int likely = std::min(std::max(static_cast<int>(std::lround(expected / 2000000.0)), 0), 5);
  for (int k = 0; k < 6; ++k) {
    // Tries the likely shift first and then the others in ascending order without repeating it:
    // for likely = 2 the order is 2, 0, 1, 3, 4, 5.
    const int j = k == 0 ? likely : k <= likely ? k - 1 : k;
    double xy[2] = {e - info->parm[0], n0 + j * 2000000.0 - info->parm[1]};
    info->inverse(info->sphere, info->parm, 1, xy, info->ivals, info->dvals);
    const double lambda = xy[0], phi_deg = xy[1] * Common::degrees_per_radian;
    // A cheap filter before the two geodesic calculations; the negated form also passes over a NaN
    // latitude.
    if (!(phi_deg >= south - 1.0 && phi_deg <= north_edge + 1.0)) continue;
    // A latitude on a shared edge belongs to the band north of it. Band X has no band above it, so
    // it includes 84 itself, just as the writer does.
    bool inside = phi_deg >= south && (band_x ? phi_deg <= north_edge : phi_deg < north_edge);
    if (!inside) {
      const double lower = widened_edge_(info, lambda, south, r.tolerance, Common::pi);
      const double upper = widened_edge_(info, lambda, north_edge, r.tolerance, 0.0);
      inside = lower <= phi_deg && (band_x ? phi_deg <= upper : phi_deg < upper);
    }
    if (inside) {
      point[0] = n::from_degrees(lambda * Common::degrees_per_radian, info->unit_factor);
      point[1] = n::from_degrees(phi_deg, info->unit_factor);
      return 0;
    }
  }
  return -1;
}

// The reference spheroids are given to the digits of their usual texts;
// the databases hold the same ellipsoids with more digits of flattening
// (Clarke 1866: 294.978698213898 against 294.9786982), which an exact
// comparison would tell apart. Datums on them are known by name.
bool same_spheroid_(const pe_spheroid_t* a, const pe_spheroid_t* b) {
  if (a == nullptr || b == nullptr) return false;
  const double fa = pe_spheroid_flattening(a), fb = pe_spheroid_flattening(b);
  // The axes may differ by a millimetre and the flattenings by one part in 1e9. The Clarke 1866
  // values above differ by about 5e-11 and match, whereas the Arc and RGS forms of Clarke 1880,
  // with equal axes, differ by about 4e-6 and stay apart.
  return std::fabs(pe_spheroid_axis(a) - pe_spheroid_axis(b)) <= 1e-3 && std::fabs(fa - fb) <= 1e-9 * std::fabs(fb);
}

}  // namespace

extern "C" {

int pe_mgrs_mode_fix(int mode) {
  // Keeps the low 13 bits. The small numbers listed are translated into flags, and any other value
  // passes through as flags already.
  const int low = mode & 0x1FFF;
  switch (low) {
    case 1:
      return PE_MGRS_NEW;
    case 2:
      return PE_MGRS_OLD;
    case 9:
      return 0;
    case 10:
      return PE_MGRS_180_ZONE_1;
    case 11:
      return PE_MGRS_180_ZONE_1 | PE_MGRS_NEW;
    case 12:
      return PE_MGRS_180_ZONE_1 | PE_MGRS_OLD;
    default:
      return low;
  }
}

void pe_mgrs_mode(const pe_datum_t* datum, const pe_spheroid_t* spheroid, int mode, int* old_lettering,
                  int* clarke_1866_datum) {
  int old = 0, clarke = 0;
  // The new lettering wins if both flags are set. With PE_MGRS_OLD the datum is not consulted and
  // clarke stays 0, so row_offset_ adds its 10 in every zone. With neither flag the datum decides.
  if ((mode & PE_MGRS_NEW) != 0) {
    old = 0;
  } else if ((mode & PE_MGRS_OLD) != 0) {
    old = 1;
  } else {
    // The spheroid is matched first, so that datums are built and compared for one family only,
    // and not at all for a modern spheroid.
    int match = -1;
    for (int i = 0; i < 6 && match < 0; ++i) {
      pe_spheroid_t* reference = pe_spheroid_from_string(kSpheroids_[i]);
      if (same_spheroid_(spheroid, reference)) match = i;
      pe_spheroid_del(reference);
    }
    if (match >= 0) {
      const Old_datum_* list = match == 0 ? kClarke_1866_ : match <= 2 ? kBessel_ : kClarke_1880_;
      const size_t size = match == 0   ? sizeof kClarke_1866_ / sizeof *kClarke_1866_
                          : match <= 2 ? sizeof kBessel_ / sizeof *kBessel_
                                       : sizeof kClarke_1880_ / sizeof *kClarke_1880_;
      for (size_t i = 0; i < size; ++i) {
        // The datum equality drops a leading "D_" on either side, so a
        // datum named "North_American_1927" is found as well.
        pe_spheroid_t* reference_spheroid = pe_spheroid_from_string(kSpheroids_[list[i].spheroid]);
        pe_datum_t* reference = pe_datum_new(list[i].name, reference_spheroid);
        const bool equal = pe_datum_eq(datum, reference) != 0;
        // A datum that was created owns its spheroid and deletes it too. Only when creation failed
        // does the spheroid have to be deleted here.
        if (reference != nullptr)
          pe_datum_del(reference);
        else
          pe_spheroid_del(reference_spheroid);
        if (equal) {
          old = 1;
          clarke = match == 0 ? 1 : 0;
          break;
        }
      }
    }
  }
  if (old_lettering != nullptr) *old_lettering = old;
  if (clarke_1866_datum != nullptr) *clarke_1866_datum = clarke;
}

int pe_geog_to_mgrs_extended(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                             int mode, char** strings) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  const int m = pe_mgrs_mode_fix(mode);
  const n::System system = n::system_of(gcs);
  Writer_ w{};
  w.precision = precision < 0 ? 0 : precision > 8 ? 8 : precision;
  w.nearest = nearest != 0;
  // Spaces and USNG are tested on the mode as passed, because pe_mgrs_mode_fix drops bits above
  // 0x1FFF.
  w.spaces = (mode & PE_MGRS_ADD_SPACES) != 0;
  w.zone_1_at_180 = (m & PE_MGRS_180_ZONE_1) != 0;
  w.factor = system.unit_factor;
  w.suffix = (mode & PE_MGRS_USNG) != 0 && system.nad_1927 ? kNad27_ : nullptr;
  // Without a valid system the lettering flags keep their zeros, which means the new lettering.
  if (system.valid) {
    const pe_datum_t* datum = pe_geogcs_datum(gcs);
    int old = 0, clarke = 0;
    pe_mgrs_mode(datum, pe_datum_spheroid(datum), m, &old, &clarke);
    w.old_lettering = old != 0;
    w.clarke = clarke != 0;
  }
  pe_not_info_t info;
  pe_not_info_init(&info);
  // The zones set up along the way are kept for later points of the batch, so info must reach
  // info_release below; an early return in between would skip it.
  n::use_zone_cache(&info);
  info.sphere[0] = system.sphere[0];
  info.sphere[1] = system.sphere[1];
  int written = 0;
  for (int i = 0; i < count; ++i) {
    if (strings[i] == nullptr) continue;
    if (write_point_(w, &info, points[2 * i], points[2 * i + 1], strings[i])) ++written;
  }
  n::info_release(&info);
  return written;
}

int pe_geog_to_mgrs(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                    char** strings) {
  return pe_geog_to_mgrs_extended(gcs, count, points, precision, nearest, PE_MGRS_NEW, strings);
}

int pe_geog_to_usng(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest, int spaces,
                    char** strings) {
  const int mode = PE_MGRS_USNG | PE_MGRS_NEW | (spaces != 0 ? PE_MGRS_ADD_SPACES : 0);
  return pe_geog_to_mgrs_extended(gcs, count, points, precision, nearest, mode, strings);
}

int pe_not_mgrs_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  Reading_ r{};
  if (text == nullptr || !read_text_(info, text, &r)) return -1;
  if (Notations::zone_setup(info, r.zone, r.north ? 1 : 0) != 0) return -1;
  // The sign of the zone picks the reader, so the polar keys must not be positive.
  return r.zone > 0 ? read_utm_(info, r, point) : read_polar_(info, r, point);
}

int pe_mgrs_to_geog_extended(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  pe_not_info_t info;
  pe_not_info_init(&info);
  n::use_zone_cache(&info);
  const n::System system = n::system_of(gcs);
  n::apply_system(&info, system);
  if (system.valid) {
    const pe_datum_t* datum = pe_geogcs_datum(gcs);
    pe_mgrs_mode(datum, pe_datum_spheroid(datum), pe_mgrs_mode_fix(mode), &info.old_lettering, &info.clarke_1866_datum);
  }
  // Lets read_text_ accept and check a datum suffix in parentheses.
  if ((mode & PE_MGRS_USNG) != 0) info.usng = 1;
  const int read = n::read_batch(&info, count, strings, points, pe_not_mgrs_to_lat_lon);
  n::info_release(&info);
  return read;
}

int pe_mgrs_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  return pe_mgrs_to_geog_extended(gcs, count, strings, PE_MGRS_NEW, points);
}

int pe_usng_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  return pe_mgrs_to_geog_extended(gcs, count, strings, PE_MGRS_USNG | PE_MGRS_NEW, points);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
