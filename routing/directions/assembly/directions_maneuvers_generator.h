// Ruvalo::Directions_maneuvers_generator: the last stage of directions. It
// turns a leg's evaluated, conflict-free recognition results into the route
// result's maneuvers and events, with their measures (time, length, angles,
// azimuth, arrival time), their texts from the style's formatting groups and
// their geometry from the maneuver geometry builder. The directions
// generator owns one, sets its style when the style or language changes and
// asks it once per leg; it keeps only the text generator factory and the
// key maps between calls. One thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/directions/language/text_generator.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Maneuver_geometry_builder;
class Recognition_data;
class Text_generator_factory;

class Directions_maneuvers_generator {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;
  using String_type = Route_result::Direction_string_type;
  using Result_groups = std::vector<std::vector<std::unique_ptr<Recognition_result>>>;

  /// No factory and no keys until set_style.
  Directions_maneuvers_generator();
  Directions_maneuvers_generator(const Directions_maneuvers_generator&) = delete;
  Directions_maneuvers_generator& operator=(const Directions_maneuvers_generator&) = delete;
  ~Directions_maneuvers_generator();

  /// A new text factory over the style and language (the old one and its
  /// cached generators released), and the text keys of the style's last
  /// "Maneuver" and last "Stop" group. Both must outlive the generator or
  /// the next set_style.
  void set_style(const Directions_configuration::Style& style, const Directions_resources::Language& language);

  /// One maneuver per result in group order, each result of instruction
  /// type event (9) added to the maneuver made last before it (events ahead
  /// of every maneuver go with the first one; without any maneuver they
  /// are dropped). Writes the azimuth (extra datum 18) into each maneuver
  /// result but stops. Lengths come out in `distance_units`, times in
  /// `time_units` (unknown (0): unconverted). Throws std::logic_error "The
  /// directions style is not set." before any set_style; std::invalid_argument "Unsupported
  /// conversion" for length units that are no distance or time units that
  /// are no duration; failures of the text generators and of the builder
  /// pass through. Nothing is returned of a failed call.
  std::vector<Route_result::Direction_maneuver> generate(const Recognition_data& data, Distance_units distance_units,
                                                         Attribute_units time_units, Attribute_units length_units,
                                                         bool with_arrival_time, bool with_time_windows,
                                                         const Maneuver_geometry_builder& builder,
                                                         Result_groups& results);

 private:
  using Key_map = std::map<String_type, std::string>;

  void initialize_maneuver_generators_(const std::unique_ptr<Directions_configuration::Group>& group);
  void initialize_stop_generators_(const std::unique_ptr<Directions_configuration::Group>& group);
  static void fill_text_generators_(const std::unique_ptr<Directions_configuration::Group>& group, Key_map& map);

  Route_result::Direction_maneuver create_maneuver_(const Recognition_data& data, Distance_units distance_units,
                                                    Attribute_units time_units, Attribute_units length_units,
                                                    bool with_arrival_time, bool with_time_windows,
                                                    const Maneuver_geometry_builder& builder,
                                                    std::unique_ptr<Recognition_result>& result);
  Route_result::Direction_event create_event_(const Recognition_data& data, const Maneuver_geometry_builder& builder,
                                              std::unique_ptr<Recognition_result>& result,
                                              Distance_units distance_units, Attribute_units time_units,
                                              Attribute_units length_units, bool with_arrival_time);

  void add_strings_(const Text_generator::Context& ctx, bool is_stop, Route_result::Direction_maneuver& m);
  void add_maneuver_strings_(const Text_generator::Context& ctx, Route_result::Direction_maneuver& m);
  void add_stop_strings_(const Text_generator::Context& ctx, Route_result::Direction_maneuver& m);
  bool add_maneuver_text_(String_type type, const Text_generator::Context& ctx, Route_result::Direction_maneuver& m);
  bool add_stop_text_(String_type type, const Text_generator::Context& ctx, Route_result::Direction_maneuver& m);
  bool add_event_text_(String_type type, const Text_generator::Context& ctx, Route_result::Direction_event& e);
  /// The text of `key`'s generator; false when generation failed or the
  /// language has no template of that id (such a text is absent, not an
  /// error).
  bool generate_text_(const std::string& key, const Text_generator::Context& ctx, std::string& text);
  /// The main text of a maneuver or event, of its instruction's string id;
  /// false when generation failed or the instruction names none. Throws
  /// the factory's std::runtime_error "Failed to parse string: the
  /// language "<id>" has no string "<key>"" when the language lacks it.
  bool generate_main_text_(const std::string& key, const Text_generator::Context& ctx, std::string& text);
  /// The keyed text of `map` appended when not empty; whether it was.
  bool add_keyed_text_(const Key_map& map, String_type type, const Text_generator::Context& ctx,
                       std::vector<Route_result::Direction_string>& strings);
  static bool is_start_stop_with_stay_time_(const Text_generator::Context& ctx);

  // Replaced whole by set_style.
  std::unique_ptr<Text_generator_factory> factory_;  // empty until set_style
  Key_map maneuver_text_keys_;                       // maneuver and event texts
  Key_map stop_text_keys_;                           // stop texts
  std::unordered_set<std::string> string_ids_;       // the language's templates
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
