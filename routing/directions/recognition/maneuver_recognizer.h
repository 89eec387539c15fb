// Ruvalo::Maneuver_recognizer: the base of the recognizers that walk a leg's
// traversal records once, first to last, and report what they recognize as
// recognition results. The launcher drives each run: start once, recognize_at
// for every record in increasing order, stop once. Per-run state is set up
// in start and cleared in stop; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Maneuver_recognizer {
 public:
  using Results = std::vector<std::unique_ptr<Recognition_result>>;

  /// id: the recognition id text of the style entry; every result carries it
  /// (and its hash).
  Maneuver_recognizer(std::string id, Recognition_result::Recognizer_type recognizer_type);
  Maneuver_recognizer(const Maneuver_recognizer&) = delete;
  Maneuver_recognizer& operator=(const Maneuver_recognizer&) = delete;
  virtual ~Maneuver_recognizer();

  /// Prepares one run; false leaves the recognizer out of it. The base reads
  /// the records count and looks up TURNANGLE, FROMAZIMUTH and ETA (missing
  /// keys give 0 or a default time later).
  virtual bool start(const Recognition_data& data);
  /// Appends what is recognized at `record` to `results`; whether anything
  /// was appended. The base appends nothing.
  virtual bool recognize_at(int record, const Recognition_data& data, Results& results);
  /// Ends the run; an override calls the base last.
  virtual void stop();

  std::uint32_t get_id() const { return id_; }
  const std::string& get_id_text() const { return id_text_; }
  Recognition_result::Recognizer_type get_recognizer_type() const { return recognizer_type_; }
  bool is_started() const { return started_; }
  int get_records_count() const { return records_count_; }

  /// An edge record (EID not negative) that covers some length of its edge
  /// (POSITION_DIFFERENCE above 0). A record of a junction alone is none,
  /// nor the piece of no length where a stop on a junction meets its edge.
  static bool is_valid_edge(int record, const Recognition_data& data);

 protected:
  double get_turn_angle_(int record, const Recognition_data& data) const;
  double get_depart_bearing_angle_(int record, const Recognition_data& data) const;
  Common::Date_time get_local_arrive_time_(int record, const Recognition_data& data) const;
  static double get_position_difference_(int record, const Recognition_data& data);
  /// is_valid_edge of the record.
  bool check_valid_edge_(int record, const Recognition_data& data) const { return is_valid_edge(record, data); }
  /// Turn angle, depart bearing and arrival time of `record`, and the
  /// recognizer type as extra datum.
  void fill_common_properties_(int record, const Recognition_data& data,
                               std::unique_ptr<Recognition_result>& result) const;
  /// A new result of this recognizer.
  std::unique_ptr<Recognition_result> make_result_(Recognition_result::Result_type type) const;

 private:
  bool started_ = false;
  const std::string id_text_;
  const std::uint32_t id_;
  int records_count_ = 0;
  int turn_angle_key_ = Recognition_data::s_invalid_key_index;
  int from_azimuth_key_ = Recognition_data::s_invalid_key_index;
  int arrival_time_key_ = Recognition_data::s_invalid_key_index;
  const Recognition_result::Recognizer_type recognizer_type_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
