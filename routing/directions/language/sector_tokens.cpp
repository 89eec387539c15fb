#include "routing/directions/language/sector_tokens.h"

#include <algorithm>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Extra_sector_ = Recognition_result::Extra_data_type;
using Sector_maneuver_ = Route_result::Direction_maneuver_type;

// Sets a switch or sector token's chosen type on the current result. The
// result belongs to the context of this rendering; the route task's
// directions mutex keeps two legs from rendering through one language.
void set_result_maneuver_type_(const Text_generator::Context& context, Sector_maneuver_ type) {
  context.result->maneuver_type = static_cast<int>(type);
}

// The int extra datum, or `otherwise`.
int extra_or_(const Recognition_result& result, Extra_sector_ type, int otherwise) {
  int value = otherwise;
  result.get_extra(type, value);
  return value;
}

}  // namespace

// --- Sector_token

Sector_token::Sector_token(const std::vector<Sector_description>& sectors) {
  for (const auto& sector : sectors) {
    switch (sector.span_type) {
      case Directions_configuration::Sector_type::range:
        ranges_.push_back(sector);
        break;
      case Directions_configuration::Sector_type::none:
        none_ = sector.generator;
        break;
      case Directions_configuration::Sector_type::other:
        other_ = sector.generator;
        break;
    }
  }
  std::stable_sort(ranges_.begin(), ranges_.end(),
                   [](const Sector_description& a, const Sector_description& b) { return a.from < b.from; });
}

std::string Sector_token::get_text_(const Context& context) const {
  const double feed = get_feed_value_(context);
  for (const auto& range : ranges_) {
    if (!(range.from <= feed && feed < range.to)) continue;
    std::string text;
    if (!range.generator || !range.generator->generate(context, text)) return std::string();
    if (range.maneuver_type != Maneuver_type::unknown) {
      const auto current = static_cast<Maneuver_type>(context.result->maneuver_type);
      Maneuver_type out = range.maneuver_type;
      if (current != Maneuver_type::unknown) calculate_maneuver_type_(current, range.maneuver_type, out);
      set_result_maneuver_type_(context, out);
    }
    return text;
  }
  std::string text;
  if (other_ && other_->generate(context, text)) return text;
  return std::string();
}

bool Sector_token::get_direction_(Maneuver_type type, bool& is_left) const {
  switch (type) {
    case Maneuver_type::bear_left:
    case Maneuver_type::turn_left:
    case Maneuver_type::sharp_left:
      is_left = true;
      return true;
    case Maneuver_type::bear_right:
    case Maneuver_type::turn_right:
    case Maneuver_type::sharp_right:
      is_left = false;
      return true;
    default:
      return false;
  }
}

bool Sector_token::calculate_maneuver_type_(Maneuver_type first, Maneuver_type second, Maneuver_type& out) const {
  bool first_left = false;
  bool second_left = false;
  if (get_direction_(first, first_left) && get_direction_(second, second_left)) {
    if (first_left) {
      out = second_left ? Maneuver_type::turn_left_left : Maneuver_type::turn_left_right;
    } else {
      out = second_left ? Maneuver_type::turn_right_left : Maneuver_type::turn_right_right;
    }
    return true;
  }
  if (first == Maneuver_type::ramp_right || first == Maneuver_type::ramp_left) out = first;
  return false;
}

double Turn_angle_token::get_feed_value_(const Context& context) const {
  const Recognition_result& result = *context.result;
  const int start = result.start.record;
  if (start > 0) {
    int road_class = 0;
    context.data.get_evaluator(Recognition_data::s_road_class_key).get_edge_info(start - 1, road_class);
    // Leaving an elevator is no turn.
    if (road_class == static_cast<int>(Recognition_data::Road_class::elevator)) return 0.0;
  }
  return result.turn_angle;
}

double Azimuth_token::get_feed_value_(const Context& context) const {
  const Recognition_result& result = *context.result;
  const int direction = context.data.find_key(Recognition_data::s_direction_component_evaluator);
  if (direction != Recognition_data::s_invalid_key_index) {
    const int record = extra_or_(result, Extra_sector_::maneuver_record, result.start.record);
    std::string text;
    context.data.get_evaluator(direction).get_edge_info(record, text);
    // The road's own direction text says where it goes.
    if (!text.empty()) return s_invalid_feed_value;
  }
  double feed = s_invalid_feed_value;
  result.get_extra(Extra_sector_::maneuver_azimuth, feed);
  return feed;
}

// --- Switch_token

std::string Switch_token::get_text_(const Context& context) const {
  const int feed = get_feed_value_(context);
  for (const auto& entry : cases_) {
    if (entry.value != feed) continue;
    std::string text;
    if (!entry.generator || !entry.generator->generate(context, text)) return std::string();
    if (entry.maneuver_type != Maneuver_type::unknown) set_result_maneuver_type_(context, entry.maneuver_type);
    return text;
  }
  return std::string();
}

int Fork_side_token::get_feed_value_(const Context& context) const {
  const Recognition_result& result = *context.result;
  int side = static_cast<int>(Recognition_result::Fork_side::no_fork);
  if (result.get_extra(Extra_sector_::fork_side, side)) return side;
  const int key = context.data.find_key(Recognition_data::s_fork_side_evaluator);
  if (key != Recognition_data::s_invalid_key_index)
    context.data.get_evaluator(key).get_edge_info(result.start.record, side);
  return side;
}

int Road_class_token::get_feed_value_(const Context& context) const {
  const Recognition_result& result = *context.result;
  int road_class = 0;
  if (result.get_extra(Extra_sector_::road_class, road_class)) return road_class;
  if (key_index_ != Recognition_data::s_invalid_key_index) {
    context.data.get_evaluator(key_index_).get_edge_info(result.start.record, road_class);
  }
  return road_class;
}

int Elevation_course_token::get_feed_value_(const Context& context) const {
  return extra_or_(*context.result, Extra_sector_::elevation_course, 0);
}

int Door_transition_token::get_feed_value_(const Context& context) const {
  return extra_or_(*context.result, Extra_sector_::door_transition_type, 0);
}

int Landmark_position_token::get_feed_value_(const Context& context) const {
  return extra_or_(*context.result, Extra_sector_::landmark_position, 0);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
