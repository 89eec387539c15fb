// The distance and threshold tokens of directions texts: route, maneuver and
// stop totals (lengths and times) rendered through a "BelowThreshold" or a
// "Standard" template, the cumulative distance, the numbers those templates
// print and the unit name. Tokens are made by the text generator factory and
// shared by std::shared_ptr.
// Threads: a threshold token writes its threshold part while it renders, so
// one token must not render on two threads at once; the language's generators
// belong to one directions generator, which the route task drives under its
// directions mutex, one leg at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// Sums one evaluator ("LENGTH" or "TIME") over the records of a span.
class Accumulated_token_data {
 public:
  explicit Accumulated_token_data(std::string key_name) : key_name_(std::move(key_name)) {}

  /// The start record counts whole whatever its fraction; the records after
  /// it count up to the one the end lies in, that one only when the end is
  /// at its end (fraction 1.0): (3, 0.4)..(5, 0.0) sums records 3 and 4. An
  /// end before the start gives the start record alone. Requires: the key
  /// has an evaluator (LENGTH and TIME are required keys) and the start
  /// record lies on the leg.
  double get_value(const Recognition_data& data, const Recognition_result::Position& start,
                   const Recognition_result::Position& end) const;
  /// From (first, 0.0) to (last, 0.0): records first to last - 1.
  double get_value(const Recognition_data& data, int first_record, int last_record) const;

 private:
  std::string key_name_;
};

/// The two templates of a threshold token and the total being rendered.
/// Below the threshold the "BelowThreshold" template renders with the
/// threshold as additional number 0, otherwise (or without that template)
/// the "Standard" one with the total.
class Threshold_token_base : public Token_generator<Restrict_empty> {
 public:
  using Attribute_units = Text_generator::Attribute_units;

  /// `threshold`: in the output distance unit for lengths, in the time
  /// attribute's unit for times. Either generator may be empty; an empty
  /// standard generator renders the empty text where it would be used.
  Threshold_token_base(double threshold, std::shared_ptr<Text_generator> below,
                       std::shared_ptr<Text_generator> standard);

  /// A time total, in the time attribute's unit.
  void set_total_value(double value, Attribute_units units);
  /// A length total, in the length attribute's unit (the network's).
  void set_total_value(double value, Distance_units units);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  /// Whether the total lies below the threshold: for a time total <
  /// threshold; for a length the threshold, converted from the context's
  /// distance unit to its length unit, less 0.00001, above the total.
  /// Throws std::invalid_argument "Unsupported conversion" when the context's
  /// length unit is no length.
  bool get_threshold_condition_(const Context& context) const;
  std::string generate_by_standard_text_generator_(const Context& context) const;

  // Set by the constructor.
  const double threshold_;
  const std::shared_ptr<Text_generator> below_;
  const std::shared_ptr<Text_generator> standard_;
  // Written by the owning token before each rendering (one thread at a
  // time, see the file comment); keep the last values between renderings.
  double total_ = 0.0;
  bool total_is_length_ = false;
  Attribute_units time_units_ = Attribute_units::minutes;
  Distance_units distance_units_ = Distance_units::miles;
};

/// What a threshold token holds: the part it renders through. Not itself a
/// generator of the factory.
class Threshold_part_token : public Token_generator<Restrict_empty> {
 public:
  Threshold_part_token(double threshold, std::shared_ptr<Text_generator> below,
                       std::shared_ptr<Text_generator> standard);

 protected:
  /// Sets the total on the threshold part and renders it.
  std::string render_length_(const Context& context, double total) const;
  std::string render_time_(const Context& context, double total, Attribute_units units) const;

 private:
  std::shared_ptr<Threshold_token_base> threshold_part_;
};

/// "TotalLength": the length of the whole leg.
class Total_length_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  Accumulated_token_data data_{"LENGTH"};
};

/// "ItemLength": the length of the maneuver, start to end.
class Item_length_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  Accumulated_token_data data_{"LENGTH"};
};

/// "TravelTime": the time of the whole leg.
class Travel_time_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  Accumulated_token_data data_{"TIME"};
};

/// "ItemTime": the time of the maneuver; nothing when the time unit is
/// unknown.
class Item_time_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  Accumulated_token_data data_{"TIME"};
};

/// "StopLength": the stop's LENGTH; 0 for a departure from an intermediate
/// stop (result type 4) or a result without a stop index.
class Stop_length_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;
};

/// "StopFullTime": the stop's stay time plus its wait time (each where its
/// key exists); 0 as for Stop_length_token.
class Stop_full_time_token : public Threshold_part_token {
 public:
  using Threshold_part_token::Threshold_part_token;

 protected:
  std::string get_text_(const Context& context) const override;
};

/// "StopStayTime", "StopWaitTime", "StopViolationTime": the stop's value
/// of the key named; 0 as for Stop_length_token or when the key is absent.
class Stop_time_span_token : public Threshold_part_token {
 public:
  Stop_time_span_token(std::string key_name, double threshold, std::shared_ptr<Text_generator> below,
                       std::shared_ptr<Text_generator> standard);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::string key_name_;
};

/// "TotalStopWaitTime", "TotalStopViolationTime": the key's values of stops
/// 0 and 1 added, whatever the result's stop; 0 as for Stop_time_span_token
/// and when the route has fewer than two stops.
class Stop_total_time_span_token : public Threshold_part_token {
 public:
  Stop_total_time_span_token(std::string key_name, double threshold, std::shared_ptr<Text_generator> below,
                             std::shared_ptr<Text_generator> standard);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::string key_name_;
};

/// "CumulativeDistance": the leg's length up to the maneuver's start (from
/// the first stop for the start stop), as additional number 0 of its
/// template.
class Cumulative_distance_token : public Token_generator<Restrict_empty> {
 public:
  explicit Cumulative_distance_token(std::shared_ptr<Text_generator> generator);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const std::shared_ptr<Text_generator> generator_;
};

/// "Distance": additional number 0, a network length, in the context's
/// distance unit. Throws std::invalid_argument "Unsupported conversion"
/// when the context's length unit is no length.
class Distance_paramater : public Token_generator<Restrict_empty> {
 public:
  /// The template's argument does not select the number; templates pass
  /// one all the same.
  explicit Distance_paramater(int) {}

 protected:
  std::string get_text_(const Context& context) const override;
};

/// "MinDistance": additional number 0 as given (a threshold already in the
/// output unit).
class Min_distance_parameter : public Token_generator<Restrict_empty> {
 public:
  /// As for Distance_paramater, the argument plays no part.
  explicit Min_distance_parameter(int) {}

 protected:
  std::string get_text_(const Context& context) const override;
};

/// "DistanceUnits": the "Neutral" name of the context's distance unit.
class Distance_units_token : public Token_generator<Restrict_empty> {
 public:
  /// `generators`: by string id, the templates of the units' resources.
  Distance_units_token(std::vector<Directions_configuration::Unit> units,
                       std::map<std::string, std::shared_ptr<Text_generator>> generators);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const std::vector<Directions_configuration::Unit> units_;
  const std::map<std::string, std::shared_ptr<Text_generator>> generators_;
};

/// The network attribute unit a directions distance unit stands for (feet
/// 1, miles 2, meters 3, kilometers 4).
Text_generator::Attribute_units network_units_of(Distance_units units);

/// The first unit of `units` whose id is the network unit `distance_units`
/// stands for; false, `out` untouched, when there is none.
bool find_unit(Distance_units distance_units, const std::vector<Directions_configuration::Unit>& units,
               Directions_configuration::Unit& out);

/// `value` with one decimal when its rounding to tenths has one, else with
/// none, printed in the process-wide default locale: 0.04 "0", 0.05 "0.1",
/// 12.96 "13".
std::string format_distance_number(double value);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
