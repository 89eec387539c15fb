#include "routing/directions/language/position_token.h"

#include <utility>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Extra_position_ = Recognition_result::Extra_data_type;

}  // namespace

Position_token::Position_token(Origin_type origin, Position_type position, std::shared_ptr<Text_generator> generator)
    : origin_(origin),
      position_(position),
      generator_(std::move(generator)),
      is_system_key_(false),
      system_key_(s_no_system_key) {}

Position_token::Position_token(System_key key, std::shared_ptr<Text_generator> generator)
    : origin_(Origin_type::begin),
      position_(Position_type::current),
      generator_(std::move(generator)),
      is_system_key_(true),
      system_key_(key) {}

std::string Position_token::get_text_(const Context& context) const {
  const Recognition_result& current = *context.result;
  Recognition_result::Position start = current.start;
  Recognition_result::Position end = current.end;
  double turn_angle = current.turn_angle;

  int maneuver_record = Recognition_data::Evaluator_base::s_invalid_record_index;
  current.get_extra(Extra_position_::maneuver_record, maneuver_record);
  int second_part = end.record;
  const bool has_second_part = current.get_extra(Extra_position_::second_part_record, second_part);

  std::string text;
  if (is_system_key_ && system_key_ != System_key::destination) {
    generator_->generate(context, text);
    return text;
  }
  if (is_system_key_) {
    current.get_extra(Extra_position_::destination_record, maneuver_record);
  } else {
    switch (origin_) {
      case Origin_type::begin:
        end = Recognition_result::Position(second_part, Recognition_result::Position::s_feature_begin);
        maneuver_record = second_part - 1;
        break;
      case Origin_type::end:
        start = end;
        break;
      case Origin_type::other:
        if (has_second_part) {
          start = Recognition_result::Position(second_part, Recognition_result::Position::s_feature_begin);
          current.get_extra(Extra_position_::second_turn_angle, turn_angle);
        }
        break;
    }
    if (position_ == Position_type::previous && start.record > 0) --start.record;
  }

  auto moved = std::make_unique<Recognition_result>(current.recognizer_name(), current.type);
  moved->set_position(start, end);
  moved->turn_angle = turn_angle;
  moved->maneuver_type = current.maneuver_type;
  if (maneuver_record == Recognition_data::Evaluator_base::s_invalid_record_index) {
    maneuver_record = static_cast<int>(end.value());
  }
  moved->set_extra(Extra_position_::maneuver_record, maneuver_record);

  Context sub(moved, context.data, Distance_units::miles, Attribute_units::minutes, context.length_units,
              context.first_flag, false);
  generator_->generate(sub, text);
  // A sector or switch token inside may have chosen the type; the current
  // result is this rendering's own (one leg at a time, the route task's
  // directions mutex).
  context.result->maneuver_type = moved->maneuver_type;
  return text;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
