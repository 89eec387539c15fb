// The time tokens: clock times of stops, of the route's end and of a
// maneuver (printed in the context's locale, seconds left out), the parts
// of a duration in seconds (days, hours, minutes) and the text of a
// time-zone change. Made by the text generator factory; immutable, so
// several runs may render one token at once, each with its own context.
// A time of 0 (unset), an absent key or stop, or a departure from an
// intermediate stop gives the empty text, so the template drops the phrase.
#pragma once

#include <locale>
#include <memory>
#include <string>
#include <utility>

#include "common/date_time.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace Time_tokens {

/// `time` (local time, as stored) in `locale`: "%x %X" with the date, "%X"
/// without, the seconds field and the colon before it removed; the empty
/// text for the time 0 (to_time_t truncated), for Date_time::min() and
/// max() (an unset time window) and for a time gmtime refuses.
std::string format_time_stamp(const Common::Date_time& time, const std::locale& locale, bool with_date);

}  // namespace Time_tokens

/// "StopTimeWindowStart" / "StopTimeWindowEnd": date and time of the stop of
/// extra datum stop_index, from the evaluator of the key name it keeps.
class Stop_time_stamp_token : public Token_generator<Restrict_empty> {
 public:
  explicit Stop_time_stamp_token(std::string key_name) : key_name_(std::move(key_name)) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::string key_name_;
};

/// "TotalETAEnd": date and time at which the route leaves its second stop
/// ("STOP_DEPART_TIME" of stop 1); empty when the route has fewer than two
/// stops.
class Total_ETA_end_token : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "ArriveTime": the clock time of the result's arrive time.
class Arrive_time_token : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "DepartTime": date and time ("ETA") of the record after the maneuver's
/// record, or of the last record.
class Depart_time_token : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "Days": whole days of additional number 0 (seconds), "0" included.
class Days_token : public Token_generator<Restrict_empty> {
 public:
  explicit Days_token(int argument) : argument_(argument) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  int argument_;  // as the template gave it; rendering does not read it
};

/// "TotalHours": whole hours of additional number 0 (seconds), rounded up
/// when the remaining minutes round to 60; not reduced by days; empty for 0.
class Total_hours : public Token_generator<Restrict_empty> {
 public:
  explicit Total_hours(int argument) : argument_(argument) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  int argument_;  // as the template gave it; rendering does not read it
};

/// "RoundedMinutesOfHour": the minutes of additional number 0 (seconds)
/// past the whole hour, rounded, 60 giving 0; empty for 0.
class Rounded_minutes_of_hour : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "TZChange": renders its generator with the change of UTC offset at the
/// result's start record (seconds, from the evaluator at `key_index`) as
/// additional number 0; empty when the key index is -1.
class Time_zone_change_token : public Token_generator<Restrict_empty> {
 public:
  Time_zone_change_token(int key_index, std::shared_ptr<Text_generator> generator)
      : key_index_(key_index), generator_(std::move(generator)) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  int key_index_;
  std::shared_ptr<Text_generator> generator_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
