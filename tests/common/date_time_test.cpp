#include "common/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using ms = Date_time::milliseconds;

Date_time at(std::int64_t milliseconds) { return Date_time(ms(milliseconds)); }

TEST(Date_time, prints_and_reads_iso_text) {
  struct Case {
    std::int64_t ms;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000000"},
      {-1, "1969-12-31T23:59:59.999000"},
      {4, "1970-01-01T00:00:00.004000"},
      {1418511600123, "2014-12-13T23:00:00.123000"},
      {-12219292800000, "1582-10-15T00:00:00.000000"},
      {-12219292800000 - 86400000, "1582-10-04T00:00:00.000000"},
      {951782400000, "2000-02-29T00:00:00.000000"},
      {-2208988800000, "1900-01-01T00:00:00.000000"},
      {-62135596800000 - 2 * 86400000, "0001-01-01T00:00:00.000000"},  // Julian: two days after the proleptic Gregorian
      {253402300799999, "9999-12-31T23:59:59.999000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.ms).to_string(), c.text) << c.ms;
    EXPECT_EQ(Date_time::from_string(c.text), at(c.ms)) << c.text;
  }
}

TEST(Date_time, every_millisecond_round_trips_through_text) {
  // Contiguous runs where a floating Julian date used to print one in nine a
  // millisecond low, and random instants across ten millennia.
  for (const std::int64_t start : {std::int64_t{0}, std::int64_t{1418511600000}, std::int64_t{-12219292800000}})
    for (std::int64_t i = 0; i < 20000; ++i) {
      const Date_time t = at(start + i);
      ASSERT_EQ(Date_time::from_string(t.to_string()), t) << t.to_string();
    }
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::int64_t> instant(-62135596800000, 253402300799999);
  for (int i = 0; i < 100000; ++i) {
    const Date_time t = at(instant(random));
    ASSERT_EQ(Date_time::from_string(t.to_string()), t) << t.to_string();
  }
}

TEST(Date_time, round_up_goes_to_the_next_whole_second_within_the_day) {
  EXPECT_EQ(at(1234).to_string(true), "1970-01-01T00:00:02.000000");
  EXPECT_EQ(at(2000).to_string(true), "1970-01-01T00:00:02.000000");
  EXPECT_EQ(at(86399500).to_string(true), "1970-01-01T24:00:00.000000");
}

TEST(Date_time, reading_lenient_text) {
  // A shorter text reads what its windows hold; the separators are not examined.
  EXPECT_EQ(Date_time::from_string("2014-12-13T23:00:00.5"), at(1418511600500));
  EXPECT_EQ(Date_time::from_string("2014/12/13 23h00m00"), at(1418511600000));
  EXPECT_EQ(Date_time::from_string("1970-01-01T00:00:00.0005"), at(1));  // nearest millisecond
  // Seconds that read as an infinity saturate and the sum wraps, as the other conversions do.
  EXPECT_EQ(Date_time::from_string("1970-01-02T00:00:9e999999"), at(INT64_MIN + 86400000 - 1));
  EXPECT_EQ(Date_time::from_string("1969-12-31T00:00:-9e99999"), at(INT64_MAX - 86400000 + 1));
}

TEST(Date_time, days_skipped_by_the_calendar_reform_are_invalid) {
  for (const char* text : {"1582-10-05T00:00:00.000000", "1582-10-10T00:00:00.000000", "1582-10-14T12:00:00.000000"}) {
    try {
      Date_time::from_string(text);
      ADD_FAILURE() << text << " read without failure";
    } catch (const std::shared_ptr<Exception>& e) {
      EXPECT_STREQ(e->what(), "Invalid date.");
      EXPECT_STREQ(
          e->where(),
          "static Kaldo_pelltide::Common::Date_time Kaldo_pelltide::Common::Date_time::from_string(const string&)");
    }
  }
}

TEST(Date_time, numeric_conversions) {
  EXPECT_EQ(Date_time().to_filetime(), 116444736000000000);
  EXPECT_EQ(Date_time::from_filetime(116444736000000000), Date_time());
  EXPECT_EQ(Date_time::from_filetime(116444736000019999), at(1));  // truncated
  EXPECT_EQ(Date_time::from_filetime(at(-123456789).to_filetime()), at(-123456789));
  EXPECT_EQ(Date_time::from_time_t(-5), at(-5000));
  EXPECT_EQ(at(-1999).to_time_t(), -1);
  EXPECT_EQ(Date_time::from_unix_milliseconds(77).to_unix_milliseconds(), 77);
  EXPECT_DOUBLE_EQ(Date_time().to_julian_date(), 2440587.5);
  EXPECT_EQ(Date_time::from_julian_date(2440588.0), at(43200000));

  struct Ole {
    double ole;
    const char* text;
  };
  const Ole oles[] = {{0, "1899-12-30T00:00:00.000000"},
                      {-1.25, "1899-12-29T06:00:00.000000"},
                      {-2.5, "1899-12-28T12:00:00.000000"},
                      {-1, "1899-12-29T00:00:00.000000"},
                      {25569.5, "1970-01-01T12:00:00.000000"}};
  for (const auto& o : oles) {
    const Date_time t = Date_time::from_ole(o.ole);
    EXPECT_EQ(t.to_string(), o.text) << o.ole;
    EXPECT_DOUBLE_EQ(t.to_ole(), o.ole);
  }

  struct Tick {
    double seconds;
    std::int64_t ms;
  };
  const Tick ticks[] = {{0.0005, 1}, {-0.0005, -1}, {0.0004999, 0}, {2.5, 2500}, {-1.0015, -1002}};
  for (const auto& t : ticks) EXPECT_EQ(Date_time::round_seconds_to_nearest_tick(t.seconds).count(), t.ms) << t.seconds;
}

TEST(Date_time, arithmetic_and_order) {
  Date_time t = at(1000);
  t += ms(500);
  EXPECT_EQ(t, at(1500));
  t -= ms(2000);
  EXPECT_EQ(t, at(-500));
  EXPECT_EQ(t + ms(500), Date_time());
  EXPECT_EQ(ms(500) + t, Date_time());
  EXPECT_EQ(t - ms(1), at(-501));
  EXPECT_EQ(at(10) - at(25), ms(-15));
  EXPECT_TRUE(Date_time::min() < t && t <= t && t < Date_time() && Date_time::max() > t && t >= t && t != Date_time());
  EXPECT_EQ(Date_time::min().to_unix_milliseconds(), INT64_MIN);
  EXPECT_EQ(Date_time::max().to_unix_milliseconds(), INT64_MAX);
  EXPECT_LT(Date_time::from_time_t(1700000000), Date_time::now());
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
