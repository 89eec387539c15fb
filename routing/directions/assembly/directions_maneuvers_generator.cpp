/*
 * Walks recognition results in group order and builds a maneuver or an event from each, measuring
 * it, giving it a geometry and then generating its texts. Control runs from generate into
 * create_maneuver_ or create_event_, and from there through the add_ helpers to the text factory.
 * set_style has to come first, since it fills the factory, the two key maps and the set of string
 * ids that every later text lookup reads. Within a maneuver the order matters: geometry gives the
 * azimuth, the measures decide which texts appear, and the texts may still change the maneuver
 * type. The free functions at the top derive angles and turn types from coordinates alone.
 */
#include "routing/directions/assembly/directions_maneuvers_generator.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "common/numeric_constants.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/directions/assembly/maneuver_geometry_builder.h"
#include "routing/directions/core/attribute_units_converter.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/language/text_generator_factory.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Maneuver_type_ = Route_result::Direction_maneuver_type;
using Extra_ = Recognition_result::Extra_data_type;

constexpr int event_instruction_type_ = 9;  // Instruction_type "eITEvent"

// A millimetre in miles: below it a maneuver has no length worth a text.
constexpr double negligible_maneuver_length_ = 6.215040397762585e-7;

using String_type_ = Route_result::Direction_string_type;
// The types a maneuver group can supply. A type not listed gets no map entry, so
// fill_text_generators_ skips its resource and add_keyed_text_ finds nothing for it.
constexpr String_type_ maneuver_string_types_[] = {String_type_::street_name,
                                                   String_type_::alt_name,
                                                   String_type_::cross_street,
                                                   String_type_::exit,
                                                   String_type_::branch,
                                                   String_type_::toward,
                                                   String_type_::cumulative_length,
                                                   String_type_::estimated_arrival_time,
                                                   String_type_::length,
                                                   String_type_::time,
                                                   String_type_::summary};
// The stop counterpart. Cumulative length and arrival time are not in it because stops take those
// two texts from the maneuver keys.
constexpr String_type_ stop_string_types_[] = {
    String_type_::time,        String_type_::service_time, String_type_::wait_time, String_type_::violation_time,
    String_type_::time_window, String_type_::length,       String_type_::summary};

// Degrees clockwise from north (y up) of the step from a to b; 0 when they
// are the same point.
double maneuver_azimuth_(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  // Without this test two equal points would give atan2(0, 0), which is 0, and so come out as 90
  // degrees instead of 0.
  if (a.x == b.x && a.y == b.y) return 0.0;
  // atan2 counts counterclockwise from east, so subtracting it from a quarter turn gives a
  // clockwise angle from north. A step due west has atan2 = 180 degrees: 90 - 180 = -90, which the
  // next line lifts to 270.
  double azimuth = (Common::half_pi - std::atan2(b.y - a.y, b.x - a.x)) * Common::degrees_per_radian;
  if (azimuth < 0.0) azimuth += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360; this brings it back to 0 and
  // keeps the result in [0, 360).
  if (azimuth >= 360.0) azimuth -= 360.0;
  return azimuth;
}

// The type the turn angle a (degrees) stands for when no recognizer or
// instruction gave one.
Maneuver_type_ maneuver_type_of_turn_(double a) {
  // Must come first: every comparison with NaN is false, so a NaN angle would otherwise fall
  // through to bear_left.
  if (std::isnan(a)) return Maneuver_type_::unknown;
  // Angles grow clockwise, so right turns lie below 180 and left turns above. The tests run in
  // ascending order and each relies on the ones before: 30 is bear_right, 90 turn_right, 200
  // sharp_left, 270 turn_left and 330 bear_left. Both ends of the circle count as straight, for
  // example 10 and 350.
  if (a <= 15.0 || a >= 345.0) return Maneuver_type_::straight;
  if (a <= 45.0) return Maneuver_type_::bear_right;
  if (a <= 110.0) return Maneuver_type_::turn_right;
  if (a < 180.0) return Maneuver_type_::sharp_right;
  // Only exactly 180 is a U-turn here; 179 is sharp_right and 181 sharp_left.
  if (a == 180.0) return Maneuver_type_::u_turn;
  if (a < 250.0) return Maneuver_type_::sharp_left;
  if (a < 315.0) return Maneuver_type_::turn_left;
  return Maneuver_type_::bear_left;
}

// The evaluator receives a null pointer to fill, so the result can be null or empty and callers
// have to check both.
std::shared_ptr<Geometry::Polyline> maneuver_shape_of_(const Recognition_data& data, int record) {
  std::shared_ptr<Geometry::Polyline> shape;
  data.get_evaluator(Recognition_data::s_shape_key).get_edge_info(record, shape);
  return shape;
}

// The azimuth of a maneuver without geometry, from the shapes of the
// records it covers.
double azimuth_from_records_(const Recognition_data& data, const Recognition_result& result) {
  // A result that covers no distance has no direction.
  if (result.start == result.end) return 0.0;
  int count = 0;
  data.get_evaluator(Recognition_data::s_records_count_key).get_table_info(count);
  Recognition_data::Evaluator_base& eid = data.get_evaluator(Recognition_data::s_eid_key);
  bool has_edge = false;
  // Looks for any record with a non-negative edge id from the start record to the end of the
  // table, not just to the end of the result. If there is none, no shape is read at all.
  for (int k = result.start.record; k < count && !has_edge; ++k) {
    long long id = -1;
    eid.get_edge_info(k, id);
    has_edge = id >= 0;
  }
  if (!has_edge) return 0.0;
  const std::shared_ptr<Geometry::Polyline> first = maneuver_shape_of_(data, result.start.record);
  // The end is exclusive: with an end value of 7.0 the last record covered is 6. When that is not
  // past the start record, the first shape serves for both ends.
  const int last_record = static_cast<int>(std::trunc(result.end.value())) - 1;
  const std::shared_ptr<Geometry::Polyline> last =
      last_record > result.start.record ? maneuver_shape_of_(data, last_record) : first;
  if (!first || !last || first->get_point_count() == 0 || last->get_point_count() == 0) return 0.0;
  // This is the bearing of the straight chord from the first vertex to the last, so bends in
  // between do not count.
  return maneuver_azimuth_(first->get_xy(0), last->get_xy(last->get_point_count() - 1));
}

// Takes the chord between the end points in the coordinates of the geometry passed in, which the
// builder may already have projected. Points and geometries that are not multi-paths give 0.
double azimuth_from_geometry_(const Geometry::Geometry& geometry) {
  if (geometry.get_geometry_type() == Geometry::Geometry::Geometry_type::point) return 0.0;
  const auto* path = dynamic_cast<const Geometry::Multi_path*>(&geometry);
  // A straight line ending before its first edge comes out empty: it
  // points nowhere.
  if (!path || path->get_point_count() == 0) return 0.0;
  return maneuver_azimuth_(path->get_xy(0), path->get_xy(path->get_point_count() - 1));
}

}  // namespace

Directions_maneuvers_generator::Directions_maneuvers_generator() = default;

// Defined here, where Text_generator_factory is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Directions_maneuvers_generator::~Directions_maneuvers_generator() = default;

void Directions_maneuvers_generator::set_style(const Directions_configuration::Style& style,
                                               const Directions_resources::Language& language) {
  factory_ = std::make_unique<Text_generator_factory>(style, language);
  // Everything learned from the former style goes before the new groups are read, so a style
  // without a stop group leaves no stop keys behind.
  maneuver_text_keys_.clear();
  stop_text_keys_.clear();
  string_ids_.clear();
  // Collects the ids the language has a template for; generate_text_ checks against them before it
  // asks the factory.
  for (const auto& string : language.strings) string_ids_.insert(string.first);
  for (const std::unique_ptr<Directions_configuration::Group>& group : style.formatting.groups) {
    switch (group->type) {
      case Directions_configuration::Output_group_type::maneuver:
        initialize_maneuver_generators_(group);
        break;
      case Directions_configuration::Output_group_type::stop:
        initialize_stop_generators_(group);
        break;
      default:
        break;
    }
  }
}

void Directions_maneuvers_generator::initialize_maneuver_generators_(
    const std::unique_ptr<Directions_configuration::Group>& group) {
  // Indexing creates the entry and clear empties it. That opens the map to exactly the listed
  // types, and also wipes the keys of an earlier maneuver group, so groups replace each other
  // rather than merge.
  for (String_type type : maneuver_string_types_) maneuver_text_keys_[type].clear();
  fill_text_generators_(group, maneuver_text_keys_);
}

void Directions_maneuvers_generator::initialize_stop_generators_(
    const std::unique_ptr<Directions_configuration::Group>& group) {
  for (String_type type : stop_string_types_) stop_text_keys_[type].clear();
  fill_text_generators_(group, stop_text_keys_);
}

void Directions_maneuvers_generator::fill_text_generators_(
    const std::unique_ptr<Directions_configuration::Group>& group, Key_map& map) {
  for (const auto& entry : group->resources) {
    // Uses find rather than indexing so that a resource of an unlisted type cannot add an entry.
    // Where a type occurs twice in the resources, the later one wins.
    const auto found = map.find(entry.first);
    if (found != map.end()) found->second = entry.second;
  }
}

std::vector<Route_result::Direction_maneuver> Directions_maneuvers_generator::generate(
    const Recognition_data& data, Distance_units distance_units, Attribute_units time_units,
    Attribute_units length_units, bool with_arrival_time, bool with_time_windows,
    const Maneuver_geometry_builder& builder, Result_groups& results) {
  if (!factory_) throw std::logic_error("The directions style is not set.");
  std::vector<Route_result::Direction_maneuver> maneuvers;
  // Events ahead of every maneuver (a style whose departure no instruction
  // matched) go with the first maneuver rather than being lost.
  std::vector<Route_result::Direction_event> leading_events;
  // The maneuver list runs across groups, so an event that opens the second group is attached to
  // the last maneuver of the first.
  for (auto& group : results) {
    for (std::unique_ptr<Recognition_result>& result : group) {
      if (result->instruction_type == event_instruction_type_) {
        Route_result::Direction_event event =
            create_event_(data, builder, result, distance_units, time_units, length_units, with_arrival_time);
        (maneuvers.empty() ? leading_events : maneuvers.back().events).push_back(std::move(event));
      } else {
        maneuvers.push_back(create_maneuver_(data, distance_units, time_units, length_units, with_arrival_time,
                                             with_time_windows, builder, result));
        // Events are held back only while there are no maneuvers, so this fires at most once, for
        // the first maneuver, whose own event list is still empty.
        if (!leading_events.empty()) maneuvers.back().events = std::move(leading_events);
        // A moved-from vector is valid but its content is unspecified; clearing it makes the empty
        // test above reliable on the next round.
        leading_events.clear();
      }
    }
  }
  return maneuvers;
}

Route_result::Direction_maneuver Directions_maneuvers_generator::create_maneuver_(
    const Recognition_data& data, Distance_units distance_units, Attribute_units time_units,
    Attribute_units length_units, bool with_arrival_time, bool with_time_windows,
    const Maneuver_geometry_builder& builder, std::unique_ptr<Recognition_result>& result) {
  Route_result::Direction_maneuver m;
  // The builder makes a new geometry on every call: it is the maneuver's own.
  m.geometry = builder.get_maneuver_geometry(result);
  // Decided once from the type the recognizer set. A token that changes the type during text
  // generation does not move the maneuver to the other set of texts.
  const bool stop_like = result->maneuver_type == static_cast<int>(Maneuver_type_::stop) ||
                         result->maneuver_type == static_cast<int>(Maneuver_type_::depart);

  double azimuth = 0.0;
  if (!stop_like) {
    // With geometry switched off, or no edge found, the builder returns null and the record shapes
    // are used instead.
    azimuth = m.geometry ? azimuth_from_geometry_(*m.geometry) : azimuth_from_records_(data, *result);
    result->set_extra(Extra_::maneuver_azimuth, azimuth);
  }
  // A U-turn reports 180 whatever angle was recorded, for example 172.
  const double turn_angle =
      result->maneuver_type == static_cast<int>(Maneuver_type_::u_turn) ? 180.0 : result->turn_angle;

  const Text_generator::Context ctx(result, data, distance_units, time_units, length_units, with_arrival_time,
                                    with_time_windows);
  double time = 0.0, length = 0.0;
  if (stop_like) {
    // The departure from an intermediate stop starts a leg whose stop time
    // the arrival before it already told.
    int stop = -1;
    // When the result is a departure or carries no stop index, time and length stay 0, which also
    // suppresses the summary, length and time texts of the stop.
    if (result->type != Recognition_result::Result_type::depart && result->get_extra(Extra_::stop_index, stop)) {
      data.get_evaluator(Recognition_data::s_time_key).get_stop_info(stop, time);
      data.get_evaluator(Recognition_data::s_length_key).get_stop_info(stop, length);
    }
  } else if (result->start < result->end) {
    Recognition_data::Evaluator_base& time_evaluator = data.get_evaluator(Recognition_data::s_time_key);
    Recognition_data::Evaluator_base& length_evaluator = data.get_evaluator(Recognition_data::s_length_key);
    // Sums whole records up to but not including the end: a start record of 3 and an end value of
    // 6.0 add up records 3, 4 and 5.
    const int end = static_cast<int>(std::trunc(result->end.value()));
    for (int record = result->start.record; record < end; ++record) {
      double value = 0.0;
      time_evaluator.get_edge_info(record, value);
      time += value;
      length_evaluator.get_edge_info(record, value);
      length += value;
    }
  }
  if (time_units != Attribute_units::unknown) time = Attribute_units_converter(false, time).to(time_units);
  length = Attribute_units_converter(length_units, length).to(distance_units);
  // The texts read the measures, and tokens may set the maneuver type.
  m.time = time;
  m.length = length;
  // Has to follow the two assignments above, since the add_ helpers test m.time and m.length to
  // choose texts, and precede the type below.
  add_strings_(ctx, stop_like, m);

  // Read only after the texts, to pick up a type set by a token. Type 0 means none was given, and
  // the turn angle decides: 90 becomes turn_right.
  m.maneuver_type = result->maneuver_type != 0 ? static_cast<Maneuver_type_>(result->maneuver_type)
                                               : maneuver_type_of_turn_(result->turn_angle);
  m.eta = result->arrive_time;
  m.turn_angle = turn_angle;
  m.depart_bearing = result->depart_bearing;
  m.azimuth = azimuth;
  return m;
}

// An event carries at most two texts, the main one and the arrival time, and no measures. The
// arrival time itself is set in eta whether or not its text is wanted.
Route_result::Direction_event Directions_maneuvers_generator::create_event_(
    const Recognition_data& data, const Maneuver_geometry_builder& builder, std::unique_ptr<Recognition_result>& result,
    Distance_units distance_units, Attribute_units time_units, Attribute_units length_units, bool with_arrival_time) {
  Route_result::Direction_event e;
  const Text_generator::Context ctx(result, data, distance_units, time_units, length_units, with_arrival_time, false);
  std::string text;
  if (generate_main_text_(result->string_id, ctx, text)) e.strings.emplace_back(std::move(text), String_type::general);
  if (with_arrival_time) add_event_text_(String_type::estimated_arrival_time, ctx, e);
  e.eta = result->arrive_time;
  e.geometry = builder.get_event_geometry(result);
  return e;
}

// Appends in a fixed order: main text, cumulative length, arrival time, then the stop or maneuver
// texts. A text that cannot be made is left out without stopping the others.
void Directions_maneuvers_generator::add_strings_(const Text_generator::Context& ctx, bool is_stop,
                                                  Route_result::Direction_maneuver& m) {
  std::string text;
  if (generate_main_text_(ctx.result->string_id, ctx, text)) {
    // Read after the main text was generated, so the label reflects a type that a token may just
    // have set.
    const int type = ctx.result->maneuver_type;
    m.strings.emplace_back(std::move(text), type == static_cast<int>(Maneuver_type_::depart) ? String_type::depart
                                            : type == static_cast<int>(Maneuver_type_::stop) ? String_type::arrive
                                                                                             : String_type::general);
  }
  // This and the arrival time use the maneuver keys for stops as well.
  add_maneuver_text_(String_type::cumulative_length, ctx, m);
  if (ctx.first_flag) add_maneuver_text_(String_type::estimated_arrival_time, ctx, m);
  if (is_stop) {
    add_stop_strings_(ctx, m);
  } else {
    add_maneuver_strings_(ctx, m);
  }
}

void Directions_maneuvers_generator::add_maneuver_strings_(const Text_generator::Context& ctx,
                                                           Route_result::Direction_maneuver& m) {
  const bool has_length = m.length > negligible_maneuver_length_;
  if (m.time > 0.0 || has_length) {
    std::string key;
    // A string id carried by the result itself takes the place of the style's summary. If its text
    // cannot be made there is no summary; the style's one is not tried.
    if (ctx.result->get_extra(Extra_::keyed_string_id, key)) {
      std::string text;
      if (generate_text_(key, ctx, text)) m.strings.emplace_back(std::move(text), String_type::summary);
    } else {
      add_maneuver_text_(String_type::summary, ctx, m);
    }
    if (has_length) add_maneuver_text_(String_type::length, ctx, m);
    if (m.time > 0.0) add_maneuver_text_(String_type::time, ctx, m);
  }
  // These names do not depend on the measures, so a maneuver of zero length and time still gets
  // them.
  for (String_type type : {String_type::street_name, String_type::alt_name, String_type::cross_street,
                           String_type::exit, String_type::branch, String_type::toward}) {
    add_maneuver_text_(type, ctx, m);
  }
}

void Directions_maneuvers_generator::add_stop_strings_(const Text_generator::Context& ctx,
                                                       Route_result::Direction_maneuver& m) {
  const bool has_length = m.length > negligible_maneuver_length_;
  // Either measure is enough for the summary, while length and time each need their own: a stop
  // with time 5 and length 0 gets a summary and a time, but no length.
  if (m.time > 0.0 || has_length) {
    add_stop_text_(String_type::summary, ctx, m);
    if (has_length) add_stop_text_(String_type::length, ctx, m);
    if (m.time > 0.0) add_stop_text_(String_type::time, ctx, m);
  }
  // Service time rests on the stop's stay time rather than on m.time, so it can appear when the
  // block above was skipped.
  if (is_start_stop_with_stay_time_(ctx)) add_stop_text_(String_type::service_time, ctx, m);
  if (ctx.second_flag) add_stop_text_(String_type::time_window, ctx, m);
}

bool Directions_maneuvers_generator::add_keyed_text_(const Key_map& map, String_type type,
                                                     const Text_generator::Context& ctx,
                                                     std::vector<Route_result::Direction_string>& strings) {
  const auto found = map.find(type);
  if (found == map.end()) return false;
  std::string text;
  // An empty text counts as absent, so no blank string of this type reaches the result.
  if (!generate_text_(found->second, ctx, text) || text.empty()) return false;
  strings.emplace_back(std::move(text), type);
  return true;
}

bool Directions_maneuvers_generator::add_maneuver_text_(String_type type, const Text_generator::Context& ctx,
                                                        Route_result::Direction_maneuver& m) {
  return add_keyed_text_(maneuver_text_keys_, type, ctx, m.strings);
}

bool Directions_maneuvers_generator::add_stop_text_(String_type type, const Text_generator::Context& ctx,
                                                    Route_result::Direction_maneuver& m) {
  return add_keyed_text_(stop_text_keys_, type, ctx, m.strings);
}

// Events have no key map of their own and share the maneuver keys.
bool Directions_maneuvers_generator::add_event_text_(String_type type, const Text_generator::Context& ctx,
                                                     Route_result::Direction_event& e) {
  return add_keyed_text_(maneuver_text_keys_, type, ctx, e.strings);
}

bool Directions_maneuvers_generator::generate_text_(const std::string& key, const Text_generator::Context& ctx,
                                                    std::string& text) {
  // The factory refuses an id without a template; to the texts keyed by the
  // style's formatting groups (and an instruction's keyed text) it is a text
  // the language does not give.
  if (string_ids_.count(key) == 0) return false;
  // factory_ is used unchecked here and in generate_main_text_; generate has already thrown if it
  // is not set.
  return factory_->create(key, ctx.data)->generate(ctx, text);
}

bool Directions_maneuvers_generator::generate_main_text_(const std::string& key, const Text_generator::Context& ctx,
                                                         std::string& text) {
  // The text of the instruction the maneuver was recognized by: a language
  // without it is refused naming it (the factory's refusal), as a template
  // naming a string the language lacks is. An instruction without a string
  // id gives none.
  if (key.empty()) return false;
  return factory_->create(key, ctx.data)->generate(ctx, text);
}

// True only for a result that is not a departure, has a stop index and whose stop has a stay time
// above 0.
bool Directions_maneuvers_generator::is_start_stop_with_stay_time_(const Text_generator::Context& ctx) {
  if (ctx.result->type == Recognition_result::Result_type::depart) return false;
  const int key = ctx.data.find_key(Recognition_data::s_stop_stay_time_evaluator);
  // The stay time evaluator is optional. Its key is looked up first so that get_evaluator is not
  // called with the invalid index.
  if (key == Recognition_data::s_invalid_key_index) return false;
  int stop = -1;
  if (!ctx.result->get_extra(Extra_::stop_index, stop)) return false;
  double stay = 0.0;
  ctx.data.get_evaluator(key).get_stop_info(stop, stay);
  return stay > 0.0;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
