/*
 * Turns the current result's times and durations into text for the templates. The clock tokens
 * fetch a Date_time from the result or from an evaluator and hand it to format_time_stamp, which
 * maps unset times to the empty text, so a lookup that finds nothing needs no error path. The
 * duration tokens read additional number 0 as seconds through duration_seconds_ and format their
 * part of it themselves. The zone-change token puts an evaluator's shift into a nested context as
 * number 0, where duration tokens of the nested template can read it.
 */
#include "routing/directions/language/time_tokens.h"

#include <cmath>
#include <ctime>
#include <iterator>
#include <sstream>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_tokens.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Time_token_extra_ = Recognition_result::Extra_data_type;

constexpr double s_time_token_seconds_per_day = 86400.0;
constexpr double s_time_token_seconds_per_hour = 3600.0;
constexpr double s_time_token_seconds_per_minute = 60.0;
// Durations past this many seconds (or NaN) print nothing: their parts do
// not fit the integers they are printed from.
constexpr double s_time_token_max_seconds = 1e15;

// Field order and separators come from the time_put facet of the given locale; the stream is just
// the sink.
std::string format_tm(const std::tm& time, const std::locale& locale, const std::string& pattern) {
  std::ostringstream out;
  std::use_facet<std::time_put<char>>(locale).put(std::ostreambuf_iterator<char>(out), out, ' ', &time,
                                                   pattern.data(), pattern.data() + pattern.size());
  return out.str();
}

// False when number 0 is absent and also when it is NaN, because a comparison with NaN is false.
// Negative durations within the limit pass, so callers must cope with a sign.
bool duration_seconds_(const Text_generator::Context& context, double& seconds) {
  if (!context.get_additional_data(0, seconds)) return false;
  return std::fabs(seconds) <= s_time_token_max_seconds;
}

// An absent evaluator leaves the default time, which format_time_stamp prints as nothing. `stop`
// is passed on unchecked, so the caller vouches for it.
Common::Date_time stop_time_(const Text_generator::Context& context, std::string_view key_name, int stop) {
  Common::Date_time time;
  const int key = context.data.find_key(key_name);
  if (key != Recognition_data::s_invalid_key_index) context.data.get_evaluator(key).get_stop_info(stop, time);
  return time;
}

bool is_intermediate_departure_(const Text_generator::Context& context) {
  return Text_tokens::result_of(context).type == Recognition_result::Result_type::depart;
}

}  // namespace

namespace Time_tokens {

// The place of the seconds in %X depends on the locale, so it is found by comparison: the same
// time is printed with 0 and with 11 seconds, and the span where the two texts differ is cut from
// the real one. For 14:05:37 the texts 14:05:00 and 14:05:11 differ from i = 6 up to j = 8;
// erasing 3 characters from index 5 leaves 14:05.
std::string format_time_stamp(const Common::Date_time& time, const std::locale& locale, bool with_date) {
  // The evaluators give a stop without a time window the earliest and the
  // latest time: unset, like 0, rather than a date 292 million years away.
  if (time == Common::Date_time::min() || time == Common::Date_time::max()) return Text_tokens::empty_text();
  const std::time_t seconds = time.to_time_t();
  if (seconds == 0) return Text_tokens::empty_text();
  std::tm broken_down{};
  // Stored times are local already: no zone is applied.
  if (gmtime_r(&seconds, &broken_down) == nullptr) return Text_tokens::empty_text();
  const std::string pattern = with_date ? "%x %X" : "%X";
  // The seconds field is where the text for 0 and for 11 seconds differs.
  std::tm at_zero = broken_down;
  at_zero.tm_sec = 0;
  std::tm at_eleven = broken_down;
  // 11 differs from 00 in both digits. With 10 the second digit would match, the span would end
  // early and one digit of the seconds would stay behind.
  at_eleven.tm_sec = 11;
  const std::string a = format_tm(at_zero, locale, pattern);
  const std::string b = format_tm(at_eleven, locale, pattern);
  std::string c = format_tm(broken_down, locale, pattern);
  if (a.empty()) return c;
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Equal texts mean that the locale prints no seconds, so there is nothing to cut.
  if (i == a.size()) return c;
  std::size_t j = i + 1;
  while (j < a.size() && !(j < b.size() && a[j] == b[j])) ++j;
  // The span ends at the first matching character, so a suffix survives: 02:05:37 PM becomes 02:05
  // PM. Without a colon before the field the text keeps its seconds.
  if (i > 0 && i - 1 < c.size() && c[i - 1] == ':') c.erase(i - 1, j - i + 1);
  return c;
}

}  // namespace Time_tokens

std::string Stop_time_stamp_token::get_text_(const Context& context) const {
  Common::Date_time time;
  int stop = -1;
  // The evaluator is asked only once the stop index has been read, so the initial -1 does not
  // reach it.
  if (!is_intermediate_departure_(context) && Text_tokens::read_extra(context, Time_token_extra_::stop_index, stop))
    time = stop_time_(context, key_name_, stop);
  return Time_tokens::format_time_stamp(time, *context.locale, true);
}

std::string Total_ETA_end_token::get_text_(const Context& context) const {
  Common::Date_time time;
  // The route's second stop is read by its fixed index: only a route that
  // has one.
  if (!is_intermediate_departure_(context) && Text_tokens::route_stop_count(context.data) >= 2)
    time = stop_time_(context, Recognition_data::s_stop_depart_time_evaluator, 1);
  return Time_tokens::format_time_stamp(time, *context.locale, true);
}

std::string Arrive_time_token::get_text_(const Context& context) const {
  return Time_tokens::format_time_stamp(Text_tokens::result_of(context).arrive_time, *context.locale, false);
}

// ETA is the time at the start of a record, so the end of the maneuver's record is read as the
// start of the next one. With 5 records, record 3 reads record 4, while record 4, the last, reads
// itself.
std::string Depart_time_token::get_text_(const Context& context) const {
  int record = Text_tokens::result_of(context).start.record;
  // The start record set above stays in force when the result has no maneuver_record, as
  // read_extra then leaves it untouched.
  Text_tokens::read_extra(context, Time_token_extra_::maneuver_record, record);
  int count = 0;
  context.data.get_evaluator(Recognition_data::s_records_count_key).get_table_info(count);
  if (record < count - 1) ++record;
  Common::Date_time time;
  const int key = context.data.find_key(Recognition_data::s_ETA_evaluator);
  if (key != Recognition_data::s_invalid_key_index) context.data.get_evaluator(key).get_edge_info(record, time);
  return Time_tokens::format_time_stamp(time, *context.locale, true);
}

// Truncates: 200000 s is 2.31 days and gives 2. An hour gives 0 as text, whereas the hours and
// minutes tokens drop a zero.
std::string Days_token::get_text_(const Context& context) const {
  double seconds = 0.0;
  if (!duration_seconds_(context, seconds)) return Text_tokens::empty_text();
  return std::to_string(static_cast<long long>(seconds / s_time_token_seconds_per_day));
}

std::string Total_hours::get_text_(const Context& context) const {
  double seconds = 0.0;
  if (!duration_seconds_(context, seconds)) return Text_tokens::empty_text();
  const double minutes = std::fabs(seconds / s_time_token_seconds_per_minute);
  long long hours = static_cast<long long>(minutes / 60.0);
  // Minutes are rounded before the hours are final, in step with Rounded_minutes_of_hour. 7190 s
  // is 119.83 minutes: 1 hour, the rest rounds to 60 and carries, giving 2 hours, while the
  // minutes token wraps to 0 and prints nothing.
  const long long rest = static_cast<long long>(minutes - 60.0 * static_cast<double>(hours) + 0.5);
  hours += rest / 60;
  if (hours == 0) return Text_tokens::empty_text();
  return std::to_string(hours);
}

std::string Rounded_minutes_of_hour::get_text_(const Context& context) const {
  double seconds = 0.0;
  if (!duration_seconds_(context, seconds)) return Text_tokens::empty_text();
  const double of_hour = std::fmod(std::fabs(seconds), s_time_token_seconds_per_hour);
  const long long minutes = static_cast<long long>(of_hour / s_time_token_seconds_per_minute + 0.5) % 60;
  if (minutes == 0) return Text_tokens::empty_text();
  return std::to_string(minutes);
}

std::string Time_zone_change_token::get_text_(const Context& context) const {
  if (key_index_ == Recognition_data::s_invalid_key_index) return Text_tokens::empty_text();
  int shift = 0;
  context.data.get_evaluator(key_index_).get_edge_info(Text_tokens::result_of(context).start.record, shift);
  // The nested context starts without numbers, so the shift added next becomes number 0. The hours
  // and minutes tokens take its absolute value: -3600 prints as 1 hour, without its direction.
  Context nested = Text_tokens::sub_context(context, Distance_units::miles, Attribute_units::minutes,
                                            context.length_units);
  nested.add_additional_data(static_cast<double>(shift));
  return Text_tokens::render(*generator_, nested);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
