// Common::Date_time: the engine's time point, a signed 64-bit count of
// milliseconds since 1970-01-01T00:00:00 without a time zone (UTC or local is
// the caller's business), with conversions to time_t, FILETIME, Julian and OLE
// dates and ISO-8601 text. A plain value; calendar algorithms after J. Meeus,
// Astronomical Algorithms, chapter 7 (Julian calendar up to 1582-10-04).
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

class Date_time {
 public:
  using milliseconds = std::chrono::duration<std::int64_t, std::milli>;

  // The epoch.
  Date_time() = default;
  explicit Date_time(milliseconds since_epoch) : time_(since_epoch) {}

  static Date_time min() { return Date_time(milliseconds::min()); }
  static Date_time max() { return Date_time(milliseconds::max()); }
  // The system clock, truncated to milliseconds.
  static Date_time now();

  // Conversions that leave the 64-bit range wrap without notice.
  static Date_time from_time_t(std::time_t t);  // t x 1000
  std::time_t to_time_t() const;                // truncated toward zero
  static Date_time from_unix_milliseconds(std::int64_t ms) { return Date_time(milliseconds(ms)); }
  std::int64_t to_unix_milliseconds() const { return time_.count(); }
  // In units of 100 ns since 1601-01-01.
  static Date_time from_filetime(std::int64_t filetime);
  std::int64_t to_filetime() const;
  // Days since noon of 4713-01-01 BC (Julian calendar); rounded to the nearest
  // millisecond, halves away from zero. A NaN gives an unspecified value.
  static Date_time from_julian_date(double julian_date);
  double to_julian_date() const;
  // OLE automation dates: days since 1899-12-30; before it the integer part is
  // the day and the fraction, read as positive, the time of day (-1.25 is
  // 1899-12-29T06:00).
  static Date_time from_ole(double ole_date);
  double to_ole() const;

  // "YYYY-MM-DDThh:mm:ss.ssssss", 26 characters (cut there when the year needs
  // more). round_up first rounds the time of day up to a whole second, without
  // advancing the day (23:59:59.5 prints as 24:00:00.000000).
  std::string to_string(bool round_up = false) const;
  // Reads that form by fixed character positions (separators are not checked;
  // a missing field reads as 0), the seconds rounded to the nearest millisecond,
  // so that from_string(d.to_string()) == d. Throws std::shared_ptr<Exception>
  // "Invalid date." for 1582-10-05 to 1582-10-14, the days the reform skipped.
  static Date_time from_string(const std::string& text);

  // seconds x 1000, rounded half away from zero.
  static milliseconds round_seconds_to_nearest_tick(double seconds);

  Date_time& operator+=(milliseconds d) {
    time_ += d;
    return *this;
  }
  Date_time& operator-=(milliseconds d) {
    time_ -= d;
    return *this;
  }
  Date_time operator+(milliseconds d) const { return Date_time(time_ + d); }
  Date_time operator-(milliseconds d) const { return Date_time(time_ - d); }
  milliseconds operator-(const Date_time& other) const { return time_ - other.time_; }

  bool operator==(const Date_time& o) const { return time_ == o.time_; }
  bool operator!=(const Date_time& o) const { return time_ != o.time_; }
  bool operator<(const Date_time& o) const { return time_ < o.time_; }
  bool operator<=(const Date_time& o) const { return time_ <= o.time_; }
  bool operator>(const Date_time& o) const { return time_ > o.time_; }
  bool operator>=(const Date_time& o) const { return time_ >= o.time_; }

 private:
  static std::int64_t round_half_away(double x);

  milliseconds time_{0};
};

inline Date_time operator+(Date_time::milliseconds d, const Date_time& t) { return t + d; }

}  // namespace Common
}  // namespace Kaldo_pelltide
