// The recognizers that make the frame of every set of directions: the stops
// at both ends of a run, the departure onto the first road, the maneuvers and
// events a style states by a rule, and runs of consecutive records of one
// road class (ramps, roundabouts). One thread; see Maneuver_recognizer.
#pragma once

#include <string>

#include "routing/directions/language/directions_rule.h"
#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// The run's first and last stops: start stop, depart from or arrive at an
/// intermediate stop, end stop.
class Stop_recognizer : public Maneuver_recognizer {
 public:
  explicit Stop_recognizer(std::string id);
  ~Stop_recognizer() override;

  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

 private:
  std::unique_ptr<Recognition_result> create_result_(int stop_index, Recognition_result::Result_type type,
                                                     const Recognition_result::Position& position, int stop_side,
                                                     const Recognition_data& data) const;

  int arrive_time_key_ = Recognition_data::s_invalid_key_index;
  int depart_time_key_ = Recognition_data::s_invalid_key_index;
};

/// The departure at the first edge record of a run (or after non-edge
/// records), with the record after the first junction within the toward
/// threshold where the connection fact holds.
class Depart_recognizer : public Maneuver_recognizer {
 public:
  /// toward_threshold: in the network's length units.
  Depart_recognizer(std::string id, std::string connection_fact_id, double toward_threshold);
  ~Depart_recognizer() override;

  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  const std::string& get_connection_fact_id() const { return connection_fact_id_; }
  double get_toward_threshold() const { return toward_threshold_; }

 private:
  void add_connection_road_(int record, const Recognition_data& data,
                            std::unique_ptr<Recognition_result>& result) const;

  const std::string connection_fact_id_;
  int connection_fact_key_ = Recognition_data::s_invalid_key_index;
  const double toward_threshold_;
};

/// A maneuver (result type 10) or event (11) wherever the style's rule holds
/// between a valid edge and the record after it.
class Rule_based_recognizer : public Maneuver_recognizer {
 public:
  /// Compiles the rule now; syntax errors are thrown (Directions_rule::create).
  /// A rule that compiles to nothing keeps the recognizer out of every run.
  Rule_based_recognizer(std::string id, const std::string& rule_text, const Recognition_data& data,
                        Recognition_result::Result_type result_type);
  ~Rule_based_recognizer() override;

  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  bool is_compiled() const { return compiled_; }
  Recognition_result::Result_type get_result_type() const { return result_type_; }

 private:
  Directions_rule rule_;
  bool compiled_ = false;
  const Recognition_result::Result_type result_type_;
};

/// One maneuver over each run of consecutive records of the road class.
class Sequence_recognizer : public Maneuver_recognizer {
 public:
  Sequence_recognizer(std::string id, Recognition_data::Road_class road_class);
  ~Sequence_recognizer() override;

  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;
  void stop() override;

  Recognition_data::Road_class get_road_class() const { return road_class_; }

 private:
  void reset_result_();

  // Owned by the launcher's results list for the whole run.
  Recognition_result* open_result_ = nullptr;
  const Recognition_data::Road_class road_class_;
  int road_class_key_ = Recognition_data::s_invalid_key_index;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
