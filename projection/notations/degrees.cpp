/*
 * Turns longitude and latitude pairs into degree text and reads such text back. The writers share
 * one loop that scales a point by the unit factor, splits it into magnitude and hemisphere, and
 * lets a lambda print the pair. The readers run a chain: a one-pass scanner normalises the text
 * and puts a "|" between the axes, a splitter cuts each half into one to three fields, and a value
 * routine chosen by the filled fields gives signed degrees. Text has the latitude first while
 * points hold the longitude first, so both directions swap the order.
 */
#include "projection/notations/degrees.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/notations/degrees_internal.h"
#include "projection/notations/notation_support.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace n = Notations;

// Bounds both the raw input and the normalised text, terminator excluded, so a buffer for the
// normal form needs 256 bytes.
constexpr int kDegrees_max_text_ = 255;

// ---- Writers -------------------------------------------------------------

// A latitude or longitude in degrees as magnitude and hemisphere letter.
struct Angle_ {
  // Not negative; the sign lives only in the letter.
  double magnitude;
  char hemisphere;
};

// False for a latitude no notation names (beyond a pole, NaN).
bool angles_(double lon, double lat, double factor, Angle_* latitude, Angle_* longitude) {
  // The factor brings the input to radians, the unit of the half_pi test below.
  double phi = lat * factor;
  const double lambda = pe_delta(lon * factor);
  if (!n::writable_latitude(&phi)) return false;
  // A pole gets exactly 90.0 rather than a product, whose rounding could show at high precision.
  if (std::fabs(phi) == Common::half_pi) {
    *latitude = {90.0, phi > 0 ? 'N' : 'S'};
  } else {
    const double d = phi * Common::degrees_per_radian;
    *latitude = {std::fabs(d), d >= 0.0 ? 'N' : 'S'};
  }
  // Zero, negative zero included, counts as east here and as north above.
  const double d = lambda * Common::degrees_per_radian;
  *longitude = {std::fabs(d), d >= 0.0 ? 'E' : 'W'};
  return true;
}

// Width of a fixed-point field of two integer digits (three with wide).
int width_(int precision, bool wide) { return precision > 0 ? precision + (wide ? 4 : 3) : (wide ? 3 : 2); }

// value, to be written with p decimals, carried into the next unit when it
// would read 60 as written (59.9996 at 2 decimals reads 60.00).
bool carries_(double value, int precision) {
  // Testing the printed form makes the decision agree with the rounding that the writer's own
  // printf will do. The value is below 60, so a text that starts with "60" can only come from
  // rounding up; 6 prints as "6" or "6.0" and does not match.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  return std::strncmp(text, "60", 2) == 0;
}

// Degrees and minutes of a magnitude, the minutes to be written with p
// decimals.
void minutes_(double magnitude, int precision, int* degrees, double* minutes) {
  *degrees = static_cast<int>(magnitude);
  *minutes = (magnitude - *degrees) * 60.0;
  // Without the carry, 12.9999999 at 2 decimals would read 12 60.00; it becomes 13 00.00.
  if (carries_(*minutes, precision)) {
    *degrees += 1;
    *minutes = 0.0;
  }
}

// Degrees, whole minutes and seconds, the seconds to be written with p
// decimals.
void seconds_(double magnitude, int precision, int* degrees, int* minutes, double* seconds) {
  *degrees = static_cast<int>(magnitude);
  const double m = (magnitude - *degrees) * 60.0;
  *minutes = static_cast<int>(m);
  *seconds = (m - *minutes) * 60.0;
  // The carry can run through both units: 29.99999999 splits into 29, 59 and 59.999964, which
  // reads 60.00 at 2 decimals, so the seconds go to 0, the minutes reach 60 and the result is 30
  // 00 00.00. It also absorbs the tiny losses of the trip through radians.
  if (carries_(*seconds, precision)) {
    *seconds = 0.0;
    if (++*minutes == 60) {
      *minutes = 0;
      *degrees += 1;
    }
  }
}

// The loop behind the three writers; format receives the clamped precision and both angles. The
// result counts the strings written, so it falls below count when entries are skipped or refused.
template <typename Format>
int degrees_write_(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings,
                   Format format) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  const double factor = n::unit_factor_of(gcs);
  if (precision < 0) precision = 0;
  // The cap keeps the longest result at 2 * 16 + 22 = 54 characters, which fits kResult_size_ with
  // its terminator. The caller's buffers need that room, since their real size is not known here.
  if (precision > 16) precision = 16;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    // A null entry is passed over and not counted; its point is not looked at.
    if (strings[i] == nullptr) continue;
    Angle_ lat, lon;
    // A refused latitude leaves an empty string, so a caller can tell which entry failed while the
    // rest are still written.
    if (!angles_(points[2 * i], points[2 * i + 1], factor, &lat, &lon)) {
      strings[i][0] = '\0';
      continue;
    }
    format(strings[i], precision, lat, lon);
    ++written;
  }
  return written;
}

// Every result fits 56 characters (2p + 22 at most, p <= 16).
constexpr size_t kResult_size_ = 56;

// ---- Scanner -------------------------------------------------------------

enum State_ { start_, number_, prefix_, mark_, separator_, space_ };

bool blank_(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool digit_(unsigned char c) { return c >= '0' && c <= '9'; }
bool separator_char_(unsigned char c) { return c == ',' || c == '/' || c == '\\' || c == '|'; }
bool degree_mark_(unsigned char c) { return c == '~' || c == '^' || c == '*' || c == 0xB0 || c == 0xBA; }
bool minute_mark_(unsigned char c) { return c == '\'' || c == '"' || c == 0xA8; }
bool hemisphere_(unsigned char c) { return c == 'N' || c == 'S' || c == 'E' || c == 'W'; }
// Folds ASCII letters only, independent of the locale; this is what lets lower-case hemisphere
// letters through.
unsigned char upper_(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// The normalised text, refusing to grow past its buffer.
class Output_ {
 public:
  explicit Output_(char* out) : out_(out) { out_[0] = '\0'; }
  // The normal form can be longer than its source, because blanks are inserted after marks and
  // letters. Text past the limit is dropped and remembered in overflow_, so the scan can run on
  // and finish() refuses the result.
  void put(char c) {
    if (length_ < kDegrees_max_text_)
      out_[length_++] = c;
    else
      overflow_ = true;
  }
  char last() const { return length_ > 0 ? out_[length_ - 1] : '\0'; }
  void replace_last(char c) {
    if (length_ > 0) out_[length_ - 1] = c;
  }
  int length() const { return length_; }
  // Empties the text without terminating it at its length.
  void clear() { out_[0] = '\0'; }
  bool overflow() const { return overflow_; }
  // Terminates at the current length; put() never stores beyond index 254, so the terminator has
  // its place even after an overflow.
  char* text() {
    out_[length_] = '\0';
    return out_;
  }

 private:
  // Borrowed from the caller, and must outlive the scanner.
  char* out_;
  int length_ = 0;
  bool overflow_ = false;
};

// One pass over trimmed text: the normal form goes to the output with the
// counts that placing the latitude-longitude separator needs afterwards.
class Degree_scanner_ {
 public:
  explicit Degree_scanner_(char* out) : o_(out) {}
  // Scans text[begin, end); false for a character no degree text holds or
  // a mark out of place (the output then stays partial, unterminated).
  bool scan(const char* text, size_t begin, size_t end) {
    text_ = text;
    end_ = end;
    for (size_t i = begin; i < end_; ++i) {
      // The step gets the index by address because it may swallow following blanks; the loop's own
      // increment then moves on to the first character after them.
      const Step_ step = step_(&i);
      if (step == fail_) return false;
      if (step == stop_) break;
    }
    return true;
  }
  // Checks the counts and places the separator: 0, or -1 (the output
  // emptied when it overflowed).
  int finish() {
    if (o_.overflow()) {
      o_.clear();
      return -1;
    }
    char* s = o_.text();
    // Degree marks must stand on both axes or on neither. The number count allows one to three per
    // axis in total; how they fall on each side is checked when the text is split.
    if (marks_ != 0 && marks_ != 2) return -1;
    if (numbers_ < 2 || numbers_ > 6) return -1;
    if (separator_seen_) return 0;
    place_separator_(s);
    return 0;
  }

 private:
  enum Step_ { next_, stop_, fail_ };

  unsigned char at_(size_t i) const { return upper_(static_cast<unsigned char>(text_[i])); }
  void skip_blanks_(size_t* i) const {
    while (*i + 1 < end_ && blank_(static_cast<unsigned char>(text_[*i + 1]))) ++*i;
  }

  // The character at *i, which may move *i past blanks it swallows.
  Step_ step_(size_t* i) {
    const unsigned char c = at_(*i);
    const unsigned char next = *i + 1 < end_ ? at_(*i + 1) : '\0';
    // Runs of blanks and underscores shrink to one blank, and blanks after a separator vanish, so
    // a "|" is followed directly by its number or prefix.
    if (blank_(c) || c == '_') {
      if (state_ != separator_ && state_ != space_) {
        o_.put(' ');
        state_ = space_;
      }
    } else if (digit_(c) || c == '.') {
      // A digit right after a mark begins a new number, and the inserted blank keeps the two
      // apart: "12^30'15" becomes "12^ 30 15" with three numbers counted.
      if (state_ == mark_) {
        o_.put(' ');
        ++numbers_;
      } else if (state_ != number_) {
        ++numbers_;
      }
      o_.put(static_cast<char>(c));
      state_ = number_;
    } else if (c == '+') {
      // ignored
    } else if (c == '-') {
      // A hyphen after a number and before a blank or separator is a dash, not a sign: "10- 20"
      // becomes "10 20", while "10 -20" keeps its minus.
      if ((state_ == number_ || state_ == prefix_ || state_ == mark_) && (blank_(next) || separator_char_(next))) {
        o_.put(' ');
        state_ = space_;
      } else {
        o_.put('-');
        state_ = prefix_;
      }
    } else if (minute_mark_(c)) {
      // Minute and second marks are checked for position but not copied. A mark may follow a mark,
      // so two apostrophes can close the seconds.
      if (state_ != number_ && state_ != mark_) return fail_;
      state_ = mark_;
    } else if (degree_mark_(c)) {
      if (state_ != number_) return fail_;
      o_.put('^');
      // Remembers the length just past the second degree mark, from where place_separator_
      // searches backwards.
      if (++marks_ == 2) after_second_mark_ = o_.length();
      state_ = mark_;
    } else if (separator_char_(c)) {
      return separator_step_();
    } else if (hemisphere_(c)) {
      return hemisphere_step_(i, c, next);
    } else {
      return fail_;
    }
    return next_;
  }

  // The first separator becomes "|" (replacing a blank before it); later
  // ones must follow it directly.
  Step_ separator_step_() {
    if (!separator_seen_) {
      if (state_ == separator_ || state_ == space_)
        o_.replace_last('|');
      else
        o_.put('|');
      separator_seen_ = true;
    } else if (o_.last() != '|' || state_ != separator_) {
      // Blanks after a separator leave the state alone, so "10, / 20" passes as one separator,
      // while a second one after a number is refused.
      return fail_;
    }
    state_ = separator_;
    return next_;
  }

  // A hemisphere letter as a prefix, a suffix or the text's last character.
  Step_ hemisphere_step_(size_t* i, unsigned char c, unsigned char next) {
    // The first prefix wins: "-S10" is reduced to "-10", and the letter does not flip the sign
    // again.
    if (state_ == prefix_) {
      // ignored
    } else if (state_ == start_ || state_ == separator_) {
      o_.put(static_cast<char>(c));
      // Joins the letter to its number, "N 10" to "N10"; apart, they would be split into two
      // fields.
      skip_blanks_(i);
      state_ = prefix_;
    } else if (*i + 1 == end_) {
      // Taking the place of the blank attaches the letter as a suffix: "10 20 E" ends as "10 20E".
      if (o_.last() == ' ')
        o_.replace_last(static_cast<char>(c));
      else
        o_.put(static_cast<char>(c));
      return stop_;
    } else if (state_ == number_ || state_ == mark_) {
      // A letter right behind a number closes that coordinate, and the added blank separates it
      // from the next: "10N20E" becomes "10N 20E".
      o_.put(static_cast<char>(c));
      o_.put(' ');
      state_ = space_;
    } else if (digit_(next)) {
      o_.put(static_cast<char>(c));
      state_ = prefix_;
    } else if (c == 'N' || c == 'S') {
      // After a blank and with no digit next, N or S belongs to the number before it, so "10 N 20
      // E" becomes "10N 20E". An E or W in that position goes to the number after it instead, as
      // in "10 E 20" to "10 E20".
      o_.replace_last(static_cast<char>(c));
      state_ = prefix_;
    } else {
      o_.put(static_cast<char>(c));
      skip_blanks_(i);
      state_ = prefix_;
    }
    return next_;
  }

  // Without a separator in the text: after the second degree mark's
  // number, else before an east or west letter, else in the middle of the
  // numbers.
  void place_separator_(char* s) const {
    const int length = o_.length();
    if (marks_ == 2) {
      // Walks back from the second degree mark to the blank in front of its number, where the
      // longitude begins: "10^ 30 20^ 15" becomes "10^ 30|20^ 15".
      for (int i = after_second_mark_ - 1; i > 0; --i)
        if (s[i] == ' ') {
          s[i] = '|';
          break;
        }
      return;
    }
    const char* east = std::strchr(s, 'E');
    if (east == nullptr) east = std::strchr(s, 'W');
    // Only a letter with a blank before it is a prefix that opens the longitude, as in "10 30
    // E20". A suffix, as in "10 20E", falls through to the count below.
    if (east != nullptr && east > s && east[-1] == ' ') {
      s[east - s - 1] = '|';
      return;
    }
    // The blank after the first half of the numbers is replaced: with four, k is 2 and "10 30 20
    // 15" becomes "10 30|20 15". With an odd count the longitude gets the extra number. At least
    // two numbers are assured by finish(), so k starts at 1 or more.
    int k = numbers_ / 2;
    for (int i = 1; i < length; ++i)
      if (s[i] == ' ' && --k == 0) {
        s[i] = '|';
        break;
      }
  }

  Output_ o_;
  const char* text_ = nullptr;
  size_t end_ = 0;
  State_ state_ = start_;
  // Counts and state are never reset, so a scanner serves for one text only.
  int numbers_ = 0, marks_ = 0, after_second_mark_ = -1;
  bool separator_seen_ = false;
};

// ---- Components ------------------------------------------------------------

bool copy_part_(char* field, const char* token) {
  // Refuses a long token instead of cutting it. The value routines copy these fields with strcpy
  // into buffers of the same size and rely on this bound.
  if (std::strlen(token) >= static_cast<size_t>(PE_NOT_PART_TEXT)) return false;
  std::strcpy(field, token);
  return true;
}

// Hemisphere letters and signs: +1 / -1 for a letter of this axis or a
// sign, 0 for none, -2 for a letter of the other axis.
int sign_of_(char c, bool latitude) {
  switch (c) {
    case '+':
      return 1;
    case '-':
      return -1;
    case 'N':
      return latitude ? 1 : -2;
    case 'S':
      return latitude ? -1 : -2;
    case 'E':
      return latitude ? -2 : 1;
    case 'W':
      return latitude ? -2 : -1;
    default:
      return 0;
  }
}

// Removes a leading sign or hemisphere letter; sets *negative by it.
bool strip_prefix_(char* token, bool latitude, bool* negative) {
  if (token[0] == '\0') return false;
  const int s = sign_of_(token[0], latitude);
  // A letter of the other axis fails the whole text, so "E10 N20", with the longitude first, is
  // refused.
  if (s == -2) return false;
  if (s != 0) {
    *negative = s < 0;
    // Moves strlen(token) bytes from the second character on, which includes the terminator.
    std::memmove(token, token + 1, std::strlen(token));
  }
  return token[0] != '\0';
}

// Removes a trailing sign or hemisphere letter, then a trailing mark.
bool strip_suffix_(char* token, bool latitude, bool* negative) {
  size_t len = std::strlen(token);
  if (len == 0) return false;
  const int s = sign_of_(token[len - 1], latitude);
  if (s == -2) return false;
  // *negative changes only when a letter or sign is found, so a suffix replaces what a prefix set
  // before.
  if (s != 0) {
    *negative = s < 0;
    token[--len] = '\0';
  }
  // The letter goes first because it stands outside the mark: "10^N" loses "N", then "^".
  if (len == 0) return false;
  const char c = token[len - 1];
  if (c == '\'' || c == '"' || c == '^') token[--len] = '\0';
  return len > 0;
}

// Reads an axis given as one number. The count of digits before any decimal point decides the
// layout, and the last unit takes the decimals: "4530.5" is 45 degrees 30.5 minutes, or 45.50833,
// and "1203015" is 120 degrees 30 minutes 15 seconds, or 120.504167.
bool value_d_(const char* text, bool latitude, double* value) {
  char token[PE_NOT_PART_TEXT];
  std::strcpy(token, text);
  bool negative = false;
  if (!strip_prefix_(token, latitude, &negative) || !strip_suffix_(token, latitude, &negative)) return false;
  // Ensures at least one leading digit, so a text such as ".5" is refused.
  if (!digit_(static_cast<unsigned char>(token[0]))) return false;
  int digits = 0;
  while (digit_(static_cast<unsigned char>(token[digits]))) ++digits;
  auto number = [&](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) v = v * 10 + (token[i] - '0');
    return static_cast<double>(v);
  };
  double d = 0.0, m = 0.0, s = 0.0;
  switch (digits) {
    case 1:
    case 2:
    case 3:
      d = pe_atod(token);
      break;
    case 4:  // DDMM
      d = number(0, 2);
      m = pe_atod(token + 2);
      break;
    case 5:  // DDDMM
      d = number(0, 3);
      m = pe_atod(token + 3);
      break;
    case 6:  // DDMMSS
      d = number(0, 2);
      m = number(2, 2);
      s = pe_atod(token + 4);
      break;
    case 7:  // DDDMMSS
      d = number(0, 3);
      m = number(3, 2);
      s = pe_atod(token + 5);
      break;
    default:
      return false;
  }
  // The degrees are tested alone, so a latitude of "9030" passes as 90.5 and is stopped by the
  // range test in parse_.
  if (d > (latitude ? 90.0 : 180.0) || m > 59.0 || s >= 60.0) return false;
  const double v = d + m / 60.0 + s / 3600.0;
  *value = negative ? -v : v;
  return true;
}

bool value_dm_(const char* degrees_text, const char* minutes_text, bool latitude, double* value) {
  char d[PE_NOT_PART_TEXT], m[PE_NOT_PART_TEXT];
  std::strcpy(d, degrees_text);
  std::strcpy(m, minutes_text);
  bool negative = false;
  // The hemisphere may stand before or after the degrees or at the end of the minutes; all three
  // calls feed the same flag, and the magnitudes are taken without sign.
  if (!strip_prefix_(d, latitude, &negative) || !strip_suffix_(d, latitude, &negative) ||
      !strip_suffix_(m, latitude, &negative))
    return false;
  if (pe_str_isnumeric(d, 0) == 0) return false;
  const double v = std::fabs(pe_atod(d)) + std::fabs(pe_atod(m)) / 60.0;
  *value = negative ? -v : v;
  return true;
}

bool value_dms_(const char* degrees_text, const char* minutes_text, const char* seconds_text, bool latitude,
                double* value) {
  char d[PE_NOT_PART_TEXT], s[PE_NOT_PART_TEXT];
  std::strcpy(d, degrees_text);
  std::strcpy(s, seconds_text);
  bool negative = false;
  if (!strip_prefix_(d, latitude, &negative) || !strip_suffix_(d, latitude, &negative) ||
      !strip_suffix_(s, latitude, &negative))
    return false;
  // The minutes are tested as they stand, with nothing stripped: in a three-part value a letter
  // belongs at either end, not in the middle.
  if (pe_str_isnumeric(d, 0) == 0 || pe_str_isnumeric(minutes_text, 0) == 0) return false;
  const double v = std::fabs(pe_atod(d)) + std::fabs(pe_atod(minutes_text)) / 60.0 + std::fabs(pe_atod(s)) / 3600.0;
  *value = negative ? -v : v;
  return true;
}

// Reads packed degrees, with minutes and seconds as pairs of decimals: 45.3015 gives d = 45, m =
// 30 and s = 15, hence 45.504167.
bool value_ddp_(const char* text, bool latitude, double* value) {
  char token[PE_NOT_PART_TEXT];
  std::strcpy(token, text);
  bool negative = false;
  if (!strip_prefix_(token, latitude, &negative) || !strip_suffix_(token, latitude, &negative)) return false;
  const double v = pe_atod(token);
  const double d = std::trunc(v);
  const double m = std::trunc((v - d) * 100.0);
  const double s = (v - d - m / 100.0) * 100.0 * 100.0;
  // Phrased as a negated conjunction so that NaN is refused too.
  if (!(d <= (latitude ? 90.0 : 180.0) && m <= 59.0 && s < 60.0)) return false;
  const double r = d + m / 60.0 + s / 3600.0;
  *value = negative ? -r : r;
  return true;
}

bool axis_(const char* degrees, const char* minutes, const char* seconds, bool latitude, bool packed, double* value) {
  // A packed value is a single number, so a filled minutes field is an error. An empty field means
  // that the part was absent, which holds because the splitter zeroes all fields first.
  if (packed) return minutes[0] == '\0' && value_ddp_(degrees, latitude, value);
  if (minutes[0] == '\0') return value_d_(degrees, latitude, value);
  if (seconds[0] == '\0') return value_dm_(degrees, minutes, latitude, value);
  return value_dms_(degrees, minutes, seconds, latitude, value);
}

// Returns 0, or -1 with point untouched, since both axes are evaluated and checked before anything
// is stored. info must not be null: its unit_factor scales the result.
int parse_(const pe_not_info_t* info, const char* text, bool packed, double point[2]) {
  if (text == nullptr || std::strlen(text) > static_cast<size_t>(kDegrees_max_text_)) return -1;
  char normal[PE_NOT_DEGREES_TEXT];
  pe_not_parts_t parts;
  if (pe_not_scan_degrees(normal, text) != 0 || pe_not_split_degrees(normal, &parts) != 0) return -1;
  double lat = 0.0, lon = 0.0;
  if (!axis_(parts.lat_degrees, parts.lat_minutes, parts.lat_seconds, true, packed, &lat) ||
      !axis_(parts.lon_degrees, parts.lon_minutes, parts.lon_seconds, false, packed, &lon))
    return -1;
  // Tests the sum of the parts, which the two- and three-part routines leave unchecked. Longitudes
  // may run to a full turn either way.
  if (!(lon >= -360.0 && lon <= 360.0 && lat >= -90.0 && lat <= 90.0)) return -1;
  point[0] = n::from_degrees(lon, info->unit_factor);
  point[1] = n::from_degrees(lat, info->unit_factor);
  return 0;
}

}  // namespace

extern "C" {

int pe_geog_to_dd(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings) {
  return degrees_write_(gcs, count, points, precision, strings,
                        [](char* s, int p, const Angle_& lat, const Angle_& lon) {
                          // The width zero-pads the integer digits, two for latitude and three for
                          // longitude: 5.5 on both axes at 2 decimals gives "05.50N 005.50E".
                          std::snprintf(s, kResult_size_, "%0*.*f%c %0*.*f%c", width_(p, false), p, lat.magnitude,
                                        lat.hemisphere, width_(p, true), p, lon.magnitude, lon.hemisphere);
                        });
}

int pe_geog_to_ddm(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings) {
  return degrees_write_(gcs, count, points, precision, strings,
                        [](char* s, int p, const Angle_& lat, const Angle_& lon) {
                          int lat_d = 0, lon_d = 0;
                          double lat_m = 0.0, lon_m = 0.0;
                          minutes_(lat.magnitude, p, &lat_d, &lat_m);
                          minutes_(lon.magnitude, p, &lon_d, &lon_m);
                          // One width serves both axes, since minutes have two integer digits on
                          // either; only the degrees differ, as in "45 30.0N 120 15.0W".
                          const int w = width_(p, false);
                          std::snprintf(s, kResult_size_, "%02d %0*.*f%c %03d %0*.*f%c", lat_d, w, p, lat_m,
                                        lat.hemisphere, lon_d, w, p, lon_m, lon.hemisphere);
                        });
}

int pe_geog_to_dms(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings) {
  return degrees_write_(gcs, count, points, precision, strings,
                        [](char* s, int p, const Angle_& lat, const Angle_& lon) {
                          int lat_d = 0, lat_m = 0, lon_d = 0, lon_m = 0;
                          double lat_s = 0.0, lon_s = 0.0;
                          seconds_(lat.magnitude, p, &lat_d, &lat_m, &lat_s);
                          seconds_(lon.magnitude, p, &lon_d, &lon_m, &lon_s);
                          const int w = width_(p, false);
                          std::snprintf(s, kResult_size_, "%02d %02d %0*.*f%c %03d %02d %0*.*f%c", lat_d, lat_m, w, p,
                                        lat_s, lat.hemisphere, lon_d, lon_m, w, p, lon_s, lon.hemisphere);
                        });
}

int pe_dms_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  pe_not_info_t info;
  pe_not_info_init(&info);
  // Without a coordinate system the factor set by pe_not_info_init stays in force.
  if (gcs != nullptr) info.unit_factor = n::unit_factor_of(gcs);
  return n::read_batch(&info, count, strings, points, pe_not_dms_to_lat_lon);
}

int pe_ddm_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  // The same reader serves decimal degrees, degrees and minutes, and full triples, because axis_
  // picks the layout from the text itself.
  return pe_dms_to_geog(gcs, count, strings, points);
}

int pe_dd_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points) {
  return pe_dms_to_geog(gcs, count, strings, points);
}

int pe_not_dms_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  return parse_(info, text, false, point);
}

int pe_not_ddp_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]) {
  return parse_(info, text, true, point);
}

int pe_not_scan_degrees(char* out, const char* text) {
  // Building the scanner first writes an empty string to out, so the early refusals below leave it
  // empty. out must not be null.
  Degree_scanner_ scanner(out);
  if (text == nullptr) return -1;
  size_t begin = 0, end = std::strlen(text);
  if (end > static_cast<size_t>(kDegrees_max_text_)) return -1;
  while (begin < end && blank_(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && blank_(static_cast<unsigned char>(text[end - 1]))) --end;
  if (begin == end) return -1;
  // After this failure out may hold an unterminated piece, so it must not be read.
  if (!scanner.scan(text, begin, end)) return -1;
  return scanner.finish();
}

int pe_not_split_degrees(const char* text, pe_not_parts_t* parts) {
  std::memset(parts, 0, sizeof(*parts));
  // Two records are needed, as the halves are still being read while each is cut into pieces.
  pe_str_token_rec halves, pieces;
  if (pe_str_tokenize(&halves, text, "|", 0) != 2) return -1;
  char* fields[2][3] = {{parts->lat_degrees, parts->lat_minutes, parts->lat_seconds},
                        {parts->lon_degrees, parts->lon_minutes, parts->lon_seconds}};
  for (int h = 0; h < 2; ++h) {
    const int count = pe_str_tokenize(&pieces, halves.tokens[h], "", 0);
    // Checked for each half because the scanner counts only the total: "1 2 3 4|5" has five
    // numbers and passes there, but its first half has four pieces and fails here.
    if (count < 1 || count > 3) return -1;
    for (int k = 0; k < count; ++k)
      if (!copy_part_(fields[h][k], pieces.tokens[k])) return -1;
  }
  return 0;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
