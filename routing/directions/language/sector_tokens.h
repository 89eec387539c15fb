// The style's choice tokens of directions texts: sector tokens pick the
// template whose angle range holds a turn angle or an azimuth, switch tokens
// the template whose case equals an enumerated value of the maneuver; both
// set the maneuver type of the recognition result from what they chose, and
// the maneuver assembly reads that type after the texts are made.
// Threads: rendering writes the context's current result, so one language's
// generators render for one leg at a time (the route task's directions
// mutex); the tokens themselves never change after construction.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/text_generator.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Sector_token : public Token_generator<Restrict_empty> {
 public:
  using Maneuver_type = Route_result::Direction_maneuver_type;

  /// One entry of a style token's sectors: a range [from, to) in degrees,
  /// the none entry or the other entry.
  struct Sector_description {
    Directions_configuration::Sector_type span_type = Directions_configuration::Sector_type::range;
    double from = 0.0;
    double to = 0.0;
    Maneuver_type maneuver_type = Maneuver_type::unknown;  // unknown: sets none
    std::shared_ptr<Text_generator> generator;
  };

  /// A feed that lies in no range.
  static constexpr double s_invalid_feed_value = -1.0;

  /// Ranges are sorted by from; a later none or other entry replaces an
  /// earlier one; entries of other span types are ignored.
  explicit Sector_token(const std::vector<Sector_description>& sectors);

 protected:
  /// The first range with from <= feed < to renders (NaN matches none) and,
  /// when it names a maneuver type, sets it on the result (combined with a
  /// turn already there); with no range the other template renders, the
  /// none template never does.
  std::string get_text_(const Context& context) const override;
  virtual double get_feed_value_(const Context& context) const = 0;

 private:
  /// Whether the type turns left or right (bear, turn, sharp), and which.
  bool get_direction_(Maneuver_type type, bool& is_left) const;
  /// Two turns one after the other make a double turn (true); a ramp keeps
  /// its type; anything else leaves `out` as it was.
  bool calculate_maneuver_type_(Maneuver_type first, Maneuver_type second, Maneuver_type& out) const;

  // Set by the constructor.
  std::vector<Sector_description> ranges_;
  std::shared_ptr<Text_generator> other_;
  std::shared_ptr<Text_generator> none_;
};

/// Fed by the result's turn angle; 0 right after an elevator record.
class Turn_angle_token : public Sector_token {
 public:
  using Sector_token::Sector_token;

 protected:
  double get_feed_value_(const Context& context) const override;
};

/// Fed by the maneuver azimuth (extra datum 18); the invalid feed when the
/// maneuver record has a DIRECTION text or there is no azimuth.
class Azimuth_token : public Sector_token {
 public:
  using Sector_token::Sector_token;

 protected:
  double get_feed_value_(const Context& context) const override;
};

class Switch_token : public Token_generator<Restrict_empty> {
 public:
  using Maneuver_type = Route_result::Direction_maneuver_type;

  /// One case of a style token: its enumeration value, the maneuver type it
  /// sets (unknown: none) and its template.
  struct Case_description {
    int value = 0;
    Maneuver_type maneuver_type = Maneuver_type::unknown;
    std::shared_ptr<Text_generator> generator;
  };

  explicit Switch_token(std::vector<Case_description> cases) : cases_(std::move(cases)) {}

 protected:
  /// The first case equal to the feed renders and sets its maneuver type,
  /// if any, on the result; no case: the empty text.
  std::string get_text_(const Context& context) const override;
  virtual int get_feed_value_(const Context& context) const = 0;

 private:
  const std::vector<Case_description> cases_;
};

/// The fork side: extra datum 0, else FORK_SIDE at the start record, else
/// no fork (4).
class Fork_side_token : public Switch_token {
 public:
  using Switch_token::Switch_token;

 protected:
  int get_feed_value_(const Context& context) const override;
};

/// The road class: extra datum 8, else the ROADGROUP evaluator (whose key
/// index is given) at the start record.
class Road_class_token : public Switch_token {
 public:
  Road_class_token(int key_index, std::vector<Case_description> cases)
      : Switch_token(std::move(cases)), key_index_(key_index) {}

 protected:
  int get_feed_value_(const Context& context) const override;

 private:
  const int key_index_;
};

/// Extra datum 12, else none.
class Elevation_course_token : public Switch_token {
 public:
  using Switch_token::Switch_token;

 protected:
  int get_feed_value_(const Context& context) const override;
};

/// Extra datum 7, else none.
class Door_transition_token : public Switch_token {
 public:
  using Switch_token::Switch_token;

 protected:
  int get_feed_value_(const Context& context) const override;
};

/// Extra datum 21, else none.
class Landmark_position_token : public Switch_token {
 public:
  using Switch_token::Switch_token;

 protected:
  int get_feed_value_(const Context& context) const override;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
