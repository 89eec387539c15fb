// Ruvalo::Directions_configuration: the in-memory model of a directions
// style (facts, recognizers, conflict entries, evaluators with their
// instructions, tokens, formatting, network attributes, landmarks) and the
// three built-in styles. Records are plain values; a Style is made by the
// style document reader, owned by whoever takes it and never changed after,
// so any number of threads may read one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Directions_configuration {
 public:
  // The enumerations of a style; their texts are bound by Enums_converter.
  enum class Token_type : int { system = 0, sector = 1, select = 2, position = 3 };
  enum class Token_feed_type : int {
    azimuth = 0,
    turn_angle = 1,
    fork_side = 2,
    landmark_position = 3,
    class_value = 4,
    door_transition = 5,
    elevation_course = 6,
  };
  enum class Sector_type : int { range = 0, none = 1, other = 2 };
  enum class Token_parameter_type : int {
    sign_id = 0,
    threshold = 1,
    sign_id_attribute = 2,
    origin = 3,
    position = 4,
    element_type = 5,
    system_key = 6,
  };
  enum class Token_resource_key : int { none = 0, below_threshold = 1, standard = 2, side_left = 3, side_right = 4 };
  enum class Origin_type : int { begin = 0, end = 1, other = 2 };
  enum class Position_type : int { previous = 0, current = 1 };
  enum class System_key : int { department = 0, destination = 1, door_position = 2 };
  enum class Conflict_resolve_action : int {
    restrict = 0,
    restrict_beginning = 1,
    restrict_continuation = 2,
    extend = 3,
    merge = 4,
    absorb = 5,
    replace_primary = 6,
    replace_secondary = 7,
    merge_beginning = 8,
    merge_ending = 9,
  };
  enum class Evaluator_type : int { single = 0, multiple = 1 };
  enum class Landmark_recognizer_type : int { guidance = 0, passage = 1 };
  enum class Attribute_origin_type : int { none = 0, network = 1, source = 2 };
  enum class Unit_style_type : int { singular = 0, plural = 1, neutral = 2 };
  enum class Output_group_type : int { summary = 0, maneuver = 1, stop = 2 };
  enum class Instruction_type : int {
    turn = 0,
    u_turn = 1,
    ferry = 2,
    header = 3,
    footer = 4,
    depart = 5,
    arrive = 6,
    fork = 7,
    ramp = 8,
    event = 9,
    roundabout = 10,
    complex = 11,
    elevation = 12,
    passage = 13,
  };
  enum class Recognizer_type : int {
    stop = 0,
    depart = 1,
    simple = 2,
    sequence = 3,
    fork = 4,
    u_turn = 5,
    event = 6,
    restriction_violation = 7,
    complex = 8,
    area_passage = 9,
    elevation = 10,
    turning_arc = 11,
    time_zone = 12,
  };
  enum class Recognizer_parameter : int {
    fact_class_change = 0,
    class_value = 1,
    fact_connection_road = 2,
    fact_intersection = 3,
    distance_threshold = 4,
    depart_toward_threshold = 5,
    connection_threshold = 6,
    roundabout_threshold = 7,
    origin = 8,
    building_name_attribute = 9,
    close_points_threshold = 10,
  };
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;

  /// A named rule that recognizer rules refer to. id: never empty.
  struct Fact {
    Fact(std::string id_value, std::string rule_value) : id(std::move(id_value)), rule(std::move(rule_value)) {}
    std::string id;
    std::string rule;  // in the rule language; may be empty
  };

  /// A recognizer definition. parameters: at most one value per parameter.
  struct Recognizer {
    Recognizer(std::string id_value, Recognizer_type type_value, std::string rule_value,
               std::map<Recognizer_parameter, std::string> parameters_value)
        : id(std::move(id_value)),
          type(type_value),
          rule(std::move(rule_value)),
          parameters(std::move(parameters_value)) {}
    std::string id;  // the recognition id of what it finds; may be empty
    Recognizer_type type = Recognizer_type::stop;
    std::string rule;
    std::map<Recognizer_parameter, std::string> parameters;
  };

  /// A conflict-resolution entry over a pair of overlapping recognitions.
  struct Conflict {
    static constexpr double s_invalid_distance_threshold = -1.0;

    Conflict(std::string primary_value, std::string secondary_value, Conflict_resolve_action action_value,
             int priority_value, std::string result_value, std::string origin_value, double distance_threshold_value)
        : primary(std::move(primary_value)),
          secondary(std::move(secondary_value)),
          action(action_value),
          priority(priority_value),
          result(std::move(result_value)),
          origin(std::move(origin_value)),
          distance_threshold(distance_threshold_value) {}
    std::string primary;
    std::string secondary;
    Conflict_resolve_action action = Conflict_resolve_action::restrict;
    int priority = 0;
    std::string result;  // the recognition id of the outcome; may be empty
    std::string origin;  // may be empty
    double distance_threshold = s_invalid_distance_threshold;
  };

  /// One candidate instruction of an evaluator.
  struct Instruction {
    Instruction(Instruction_type type_value, std::string string_id_value, std::string rule_value,
                std::string keyed_string_id_value)
        : type(type_value),
          string_id(std::move(string_id_value)),
          rule(std::move(rule_value)),
          keyed_string_id(std::move(keyed_string_id_value)) {}
    Instruction_type type = Instruction_type::turn;
    std::string string_id;        // of the last resource without a key
    std::string rule;             // selects this instruction; may be empty
    std::string keyed_string_id;  // of the last resource with a non-empty key
  };

  /// The instructions that results of one recognition id become.
  struct Evaluator {
    Evaluator(std::string recognizer_id_value, Evaluator_type type_value, std::vector<Instruction> instructions_value)
        : recognizer_id(std::move(recognizer_id_value)),
          type(type_value),
          instructions(std::move(instructions_value)) {}
    std::string recognizer_id;  // never empty
    Evaluator_type type = Evaluator_type::single;
    std::vector<Instruction> instructions;
  };

  /// One span of a sector token.
  struct Sector {
    Sector_type span_type = Sector_type::range;
    double from = 0.0;
    double to = 0.0;
    Route_result::Direction_maneuver_type maneuver_type = Route_result::Direction_maneuver_type::unknown;
    std::string string_id;
  };

  /// One case of a select token.
  struct Case {
    std::string value;  // as written; its meaning depends on the feed type
    Route_result::Direction_maneuver_type maneuver_type = Route_result::Direction_maneuver_type::unknown;
    std::string string_id;
  };

  using Token_parameter = std::pair<Token_parameter_type, std::string>;
  using Token_resource = std::pair<Token_resource_key, std::string>;  // the text is a string id

  /// Invariants: every element of sectors spans a range; none_sector
  /// (other_sector) has span type none (other) exactly when the document
  /// gave one (the last one given), else it is a default Sector.
  struct Sector_token {
    std::string id;
    Token_type type = Token_type::sector;
    Token_feed_type feed_type = Token_feed_type::azimuth;
    Sector none_sector;
    Sector other_sector;
    std::vector<Sector> sectors;
  };

  struct Select_token {
    std::string id;
    Token_type type = Token_type::select;
    Token_feed_type feed_type = Token_feed_type::azimuth;
    std::vector<Case> cases;
  };

  struct System_token {
    std::string id;
    Token_type type = Token_type::system;
    std::vector<Token_parameter> parameters;
    std::vector<Token_resource> resources;
  };

  struct Position_token_definition {
    std::string id;
    Token_type type = Token_type::position;
    std::vector<Token_parameter> parameters;
  };

  /// A distance unit and the language strings of its forms.
  struct Unit {
    Attribute_units id = Attribute_units::unknown;  // "Yard" and "Second" give unknown
    Attribute_units base_unit = Attribute_units::unknown;
    double ratio = 1.0;  // between id and base_unit, as written (1 when absent)
    std::vector<std::pair<Unit_style_type, std::string>> resources;
  };

  /// An output group: which language string fills which kind of text. A
  /// stop group keeps the kind 6 (time_window) for its "StopTimeWindow".
  struct Group {
    Output_group_type type = Output_group_type::summary;
    std::vector<std::pair<Route_result::Direction_string_type, std::string>> resources;
  };

  struct Formatting {
    std::vector<Unit> units;
    std::vector<std::unique_ptr<Group>> groups;  // each owned by its pointer
  };

  /// A network attribute that the evaluators read.
  struct Attribute {
    Attribute(std::string name_value, std::string default_value_value)
        : name(std::move(name_value)), default_value(std::move(default_value_value)) {}
    Attribute(std::string name_value, std::string default_value_value, std::string origin_field_value,
              Attribute_origin_type origin_type_value)
        : name(std::move(name_value)),
          default_value(std::move(default_value_value)),
          origin_field(std::move(origin_field_value)),
          origin_type(origin_type_value) {}
    std::string name;  // never empty
    std::string default_value;
    std::string origin_field;  // after the first "." of "origin"
    Attribute_origin_type origin_type = Attribute_origin_type::none;
  };

  struct Plugin {
    std::string id;  // never empty
    double sensitivity = 0.0;  // NaN when the document's value is no number
  };

  struct Network {
    std::vector<Attribute> attributes;
    std::vector<Plugin> plugins;
  };

  struct Landmark_recognizer {
    Landmark_recognizer(Landmark_recognizer_type type_value, double distance_threshold_value,
                        std::string string_id_value)
        : type(type_value), distance_threshold(distance_threshold_value), string_id(std::move(string_id_value)) {}
    Landmark_recognizer_type type = Landmark_recognizer_type::guidance;
    double distance_threshold = 0.0;
    std::string string_id;  // never empty
  };

  /// One style; made on the heap, owned through std::unique_ptr, never
  /// copied.
  struct Style {
    Style() = default;
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    std::string id;
    bool is_default = false;
    std::vector<Fact> facts;
    std::vector<Recognizer> recognizers;
    std::vector<Conflict> conflicts;
    std::vector<Evaluator> evaluators;
    std::vector<Sector_token> sector_tokens;
    std::vector<Select_token> select_tokens;
    std::vector<System_token> system_tokens;
    std::vector<Position_token_definition> position_tokens;
    Formatting formatting;
    Network network;
    std::vector<Landmark_recognizer> landmarks;
  };

  /// Reads the built-in document of the style id (compared byte for byte)
  /// anew and returns its style; an empty pointer for an id that is none of
  /// get_styles(). Throws what the style document reader throws.
  static std::unique_ptr<Style> create_by_id(const std::string& id);
  /// "ZA Duruzed".
  static std::string get_default_style();
  /// "ZA Duruzed", "DE Revidavozo", "ZE Videdi".
  static std::vector<std::string> get_styles();
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
