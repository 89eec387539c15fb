#include "common/date_time.h"

#include <cmath>
#include <cstdio>

#include "common/exception.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr std::int64_t ms_per_day = 86400000;
constexpr double unix_epoch_julian_date = 2440587.5;
constexpr double ole_epoch_julian_date = 2415018.5;
constexpr std::int64_t filetime_epoch_offset_ms = 11644473600000;
constexpr std::int64_t filetime_epoch_offset = 116444736000000000;
// Milliseconds from the start (midnight) of Julian day 0 to the Unix epoch.
constexpr std::int64_t unix_epoch_from_julian_day_0 = 2440588 * ms_per_day;
constexpr std::int64_t first_gregorian_day = 2299161;  // 1582-10-15

// Two's complement arithmetic: out-of-range results wrap instead of being undefined.
std::int64_t wrap_add(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t wrap_mul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t trunc64(double x) { return static_cast<std::int64_t>(x); }

}  // namespace

std::int64_t Date_time::round_half_away(double x) {
  // Casting a NaN or a value beyond the 64-bit range is undefined: saturate.
  if (!(std::fabs(x) < 9.2e18)) return std::isnan(x) ? 0 : x > 0 ? INT64_MAX : INT64_MIN;
  if (x > 0) {
    const double f = std::floor(x);
    return trunc64(f) + (x - f >= 0.5 ? 1 : 0);
  }
  const double c = std::ceil(x);
  return trunc64(c) - (std::fabs(x - c) >= 0.5 ? 1 : 0);
}

Date_time Date_time::now() {
  return Date_time(std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()));
}

Date_time Date_time::from_time_t(std::time_t t) { return Date_time(milliseconds(wrap_mul(t, 1000))); }

std::time_t Date_time::to_time_t() const { return static_cast<std::time_t>(time_.count() / 1000); }

Date_time Date_time::from_filetime(std::int64_t filetime) {
  return Date_time(milliseconds(wrap_add(filetime, -filetime_epoch_offset) / 10000));
}

// 10000 units of 100 ns per millisecond, the inverse of from_filetime.
std::int64_t Date_time::to_filetime() const {
  return wrap_mul(wrap_add(time_.count(), filetime_epoch_offset_ms), 10000);
}

Date_time Date_time::from_julian_date(double julian_date) {
  return Date_time(milliseconds(round_half_away((julian_date - unix_epoch_julian_date) * 86400000.0)));
}

double Date_time::to_julian_date() const {
  return static_cast<double>(time_.count()) / 86400000.0 + unix_epoch_julian_date;
}

Date_time Date_time::from_ole(double ole_date) {
  const double whole = std::trunc(ole_date);
  const double fraction = ole_date - whole;
  if (ole_date < 0 && fraction < 0) ole_date = whole - fraction;
  return from_julian_date(ole_date + ole_epoch_julian_date);
}

double Date_time::to_ole() const {
  const double r = to_julian_date() - ole_epoch_julian_date;
  const double fraction = r - std::trunc(r);
  return r < 0 && fraction < 0 ? r - 2 * fraction - 2 : r;
}

std::string Date_time::to_string(bool round_up) const {
  // Day and time of day from the integer count: going through a floating
  // Julian date would print some instants a millisecond low.
  const std::int64_t t = wrap_add(time_.count(), unix_epoch_from_julian_day_0);
  const std::int64_t z = floor_div(t, ms_per_day);
  const std::int64_t ms_of_day = t - z * ms_per_day;

  std::int64_t a = z;
  if (z >= first_gregorian_day) {
    const std::int64_t alpha = trunc64((static_cast<double>(z) - 1867216.25) / 36524.25);
    a = z + 1 + alpha - alpha / 4;
  }
  const std::int64_t b = a + 1524;
  const std::int64_t c = trunc64((static_cast<double>(b) - 122.1) / 365.25);
  const std::int64_t d = c * 36525 / 100;
  const std::int64_t e = trunc64(static_cast<double>(b - d) / 30.6001);
  const long long day = b - d - trunc64(30.6001 * static_cast<double>(e));
  const long long month = e > 13 ? e - 13 : e - 1;
  const long long year = e > 13 ? c - 4715 : c - 4716;

  const std::int64_t seconds_of_day = round_up ? (ms_of_day + 999) / 1000 : ms_of_day / 1000;
  const std::int64_t ms_of_second = round_up ? 0 : ms_of_day % 1000;
  const long long hour = seconds_of_day / 3600;
  const long long minute = seconds_of_day % 3600 / 60;
  const double seconds = static_cast<double>(seconds_of_day % 60) + static_cast<double>(ms_of_second) / 1000.0;

  char text[128];
  const int length = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%09.6f", year, month, day,
                                   hour, minute, seconds);
  return std::string(text, length < 26 ? (length < 0 ? 0 : length) : 26);
}

Date_time Date_time::from_string(const std::string& text) {
  long long year, month, day, hour, minute;
  double seconds;
  String_utils::str_to_int64(text, 0, 4, year);
  String_utils::str_to_int64(text, 5, 2, month);
  String_utils::str_to_int64(text, 8, 2, day);
  String_utils::str_to_int64(text, 11, 2, hour);
  String_utils::str_to_int64(text, 14, 2, minute);
  String_utils::str_to_double(text, 17, 9, seconds);

  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  std::int64_t b = 0;
  if (year == 1582 && month == 10 && day >= 5 && day <= 14)
    throw_exception(
        "Invalid date.",
        "static Kaldo_pelltide::Common::Date_time Kaldo_pelltide::Common::Date_time::from_string(const string&)");
  if (year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)))) {
    const std::int64_t a = year / 100;
    b = 2 - a + a / 4;
  }
  // The Julian day starting at noon before this date's midnight, as in Meeus.
  const std::int64_t jdn = (year + 4716) * 36525 / 100 + (month + 1) * 306001 / 10000 + day + b;
  // Midnight of that date is Julian date jdn - 1524.5, i.e. the start of day
  // jdn - 1524; the seconds are rounded so that printed text reads back exactly.
  // The seconds window may read an infinity, saturated to the 64-bit range; the sum then wraps.
  const std::int64_t ms = wrap_add((jdn - 1524) * ms_per_day - unix_epoch_from_julian_day_0 + hour * 3600000 +
                                       minute * 60000,
                                   round_half_away(seconds * 1000.0));
  return Date_time(milliseconds(ms));
}

Date_time::milliseconds Date_time::round_seconds_to_nearest_tick(double seconds) {
  return milliseconds(round_half_away(seconds * 1000.0));
}

}  // namespace Common
}  // namespace Kaldo_pelltide
