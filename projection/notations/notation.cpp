/*
 * Picks a reader for each string from where its letters and digits fall, and leaves the full
 * syntax check to that reader. The batch call fills one parse context from the options and the
 * geographic system, then makes a plain ASCII copy of each string, matches its shape and runs the
 * chosen reader on the copy. That context serves the whole batch, so it is prepared before the
 * loop and released after it.
 */
#include "projection/notations/notation.h"

#include <cstring>

#include "projection/notations/degrees.h"
#include "projection/notations/gars_georef.h"
#include "projection/notations/mgrs.h"
#include "projection/notations/notation_support.h"
#include "projection/notations/utm.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace n = Notations;

constexpr int kNotation_max_text_ = 127;

bool letter_(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool notation_digit_(char c) { return c >= '0' && c <= '9'; }
bool hemisphere_(char c) { return c == 'N' || c == 'S' || c == 'E' || c == 'W'; }
bool notation_blank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

using n::Parser;

// DMS wins when both degree bits are set.
Parser degrees_(int mode) {
  if ((mode & PE_NOTATION_DMS) != 0) return pe_not_dms_to_lat_lon;
  if ((mode & PE_NOTATION_DDP) != 0) return pe_not_ddp_to_lat_lon;
  return nullptr;
}

// The reader for a string by its shape, or null.
Parser choose_(const char* sanitised, int mode) {
  // Holds the text without blanks and in capitals. The zero fill lets the tests below read up to
  // u[3] past the last letter and meet NUL, which is neither letter nor digit.
  char shape[kNotation_max_text_ + 4] = {};  // room to look three past the last character
  int length = 0, dot = -1, first = -1, last = -1;
  for (const char* p = sanitised; *p != '\0'; ++p) {
    if (notation_blank_(*p)) continue;
    const char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 32) : *p;
    if (c == '.' && dot < 0) dot = length;
    if (letter_(c)) {
      if (first < 0) first = length;
      last = length;
    }
    shape[length++] = c;
  }
  if (dot >= 0 || first < 0) return degrees_(mode);
  const char* u = shape + first;
  // Two letters and a digit are GARS only after exactly three characters, as in 006AG39; no other
  // reader is tried.
  if (letter_(u[1]) && notation_digit_(u[2]))
    return first == 3 && (mode & PE_NOTATION_GARS) != 0 ? pe_not_gars_to_lat_lon : nullptr;
  if (first == 0 && letter_(u[1]) && letter_(u[2]) && letter_(u[3]))
    return (mode & PE_NOTATION_GEOREF) != 0 ? pe_not_georef_to_lat_lon : nullptr;
  // 31NAA6602100000 has its first letter at index 2, followed by A, A and 6, so it matches here.
  if (letter_(u[1]) && letter_(u[2]) && notation_digit_(u[3]))
    return (mode & (PE_NOTATION_MGRS | PE_NOTATION_USNG)) != 0 ? pe_not_mgrs_to_lat_lon : nullptr;
  // A lone letter, as in 31N 500000 4649776, goes to UTM whenever that bit is set; 45N is
  // therefore read as degrees only without it.
  if (first == last) {
    if ((mode & PE_NOTATION_UTM) != 0) return pe_not_utm_to_lat_lon;
    return hemisphere_(*u) ? degrees_(mode) : nullptr;
  }
  return hemisphere_(shape[last]) ? degrees_(mode) : nullptr;
}

}  // namespace

extern "C" {

int pe_notation_convert(const pe_geogcs_t* gcs, int options, int count, const char* const* strings, const int* modes,
                        double* points, int32_t* statuses) {
  if (strings == nullptr || points == nullptr || count < 0) return 0;
  if (options == 0) options = PE_NOTATION_DEFAULT;
  pe_not_info_t info;
  pe_not_info_init(&info);
  n::use_zone_cache(&info);
  const n::System system = n::system_of(gcs);
  n::apply_system(&info, system);
  if (system.valid) {
    // The mask keeps the MGRS, new and old bits. The default 0x3D00 leaves 0x100, so the datum
    // decides; with the new bit set neither branch runs and the zeroed flags stand.
    const int lettering = options & 0x103;
    if (lettering == (PE_NOTATION_MGRS | PE_NOTATION_MGRS_OLD)) {
      info.old_lettering = 1;
    } else if (lettering == PE_NOTATION_MGRS) {
      const pe_datum_t* datum = pe_geogcs_datum(gcs);
      pe_mgrs_mode(datum, pe_datum_spheroid(datum), 0, &info.old_lettering, &info.clarke_1866_datum);
    }
  }
  // Follows the lettering choice because USNG overrides an old lettering.
  if ((options & PE_NOTATION_USNG) != 0) {
    info.usng = 1;
    info.old_lettering = 0;
  }
  if ((options & (PE_NOTATION_GARS | PE_NOTATION_GARS_CENTER)) == (PE_NOTATION_GARS | PE_NOTATION_GARS_CENTER))
    info.gars_center = 1;
  if ((options & (PE_NOTATION_UTM | PE_NOTATION_UTM_NS)) == (PE_NOTATION_UTM | PE_NOTATION_UTM_NS))
    info.utm_hemisphere_letters = 1;

  int read = 0;
  for (int i = 0; i < count; ++i) {
    double* point = &points[2 * i];
    point[0] = point[1] = pe_double_nan();
    int status = -1;
    const char* text = strings[i];
    if (text != nullptr && text[0] != '\0') {
      const int mode = modes != nullptr && modes[i] != 0 ? modes[i] : options;
      // Control bytes become blanks, the degree signs of Latin-1 "~", other
      // bytes beyond ASCII "?", which no reader accepts.
      char sanitised[kNotation_max_text_ + 1];
      int k = 0;
      for (; k < kNotation_max_text_ && text[k] != '\0'; ++k) {
        // Unsigned, because a plain char may be negative and would then pass the test for control
        // bytes.
        const unsigned char c = static_cast<unsigned char>(text[k]);
        sanitised[k] = c < 0x20 ? ' ' : c <= 0x7F ? static_cast<char>(c) : (c == 0xB0 || c == 0xBA) ? '~' : '?';
      }
      sanitised[k] = '\0';
      const Parser parser = choose_(sanitised, mode);
      if (parser != nullptr) status = parser(&info, sanitised, point) == 0 ? 0 : -1;
    }
    if (status == 0) ++read;
    if (statuses != nullptr) statuses[i] = status;
  }
  n::info_release(&info);
  return read;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
