// Ruvalo::Road_name (Directions_name_generator::Name): one street name of a
// route record as its parts (prefix direction, prefix type, base name, ...,
// full name) read from a source's street-name fields, with a priority and
// the difference level of two names. A plain value; the field evaluators it
// is read through belong to the name generator. One thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Evaluator_observer;

class Road_name {
 public:
  /// The parts of a name, in the order compare weighs them.
  enum class Component_type : int {
    prefix_direction = 0,
    prefix_type = 1,
    street_name = 2,
    suffix_direction = 3,
    suffix_type = 4,
    highway_direction = 5,
    language = 6,
    full_name = 7,
  };
  static constexpr int s_component_count = 8;
  /// One field evaluator per configured part.
  using Sources = std::map<Component_type, std::unique_ptr<Evaluator_observer>>;
  using Reader = std::function<std::string(std::unique_ptr<Evaluator_observer>&)>;

  /// Difference levels of compare.
  static constexpr unsigned s_identical = 0;
  static constexpr unsigned s_same_road_written_differently = 1;
  static constexpr unsigned s_same_road_other_suffix_type = 2;
  static constexpr unsigned s_other_road = 3;

  /// Priority 0, no parts.
  Road_name() = default;
  /// Each source's text through `read`, trimmed of white space. A full-name
  /// source gives the full name as read (even empty); without one, the full
  /// name is the other non-empty parts but the language, in part order,
  /// joined by single spaces (empty when there are no sources). An empty
  /// `read` throws std::bad_function_call once there is a source to read;
  /// the evaluators' failures propagate.
  Road_name(int priority, Sources& sources, const Reader& read);

  /// The name of the record's edge, of an adjacent edge at the record's end
  /// junction, and of that junction.
  static Road_name from_edge(int record, int priority, Sources& sources);
  static Road_name from_adjacent_edge(int record, int adjacent, int priority, Sources& sources);
  static Road_name from_junction(int record, int priority, Sources& sources);

  int get_priority() const { return priority_; }
  /// The part's text; the empty text when the name lacks the part.
  const std::string& get_component(Component_type component) const;
  /// Sets (or adds) one part.
  void set_component(Component_type component, std::string text) { components_[component] = std::move(text); }
  bool has_components() const { return !components_.empty(); }
  /// 0 identical parts, 1 the same road written or qualified differently
  /// (directions, language, full name), 2 the same road with another suffix
  /// type, 3 another road (prefix type or base name; the full name when
  /// neither name has a prefix type or base name part). A part only one
  /// name has counts as differing; texts compare byte for byte.
  unsigned compare(const Road_name& other) const;
  /// Every part's text is empty (also when there are none).
  bool is_empty() const;

 private:
  int priority_ = 0;
  std::map<Component_type, std::string> components_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
