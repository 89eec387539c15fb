// Ruvalo::Directions_generator: the entry of directions. The route task owns
// one, hands it the language resources document the caller supplies and,
// after each leg of a solve, asks it for that leg's maneuvers. It keeps the
// language, the style it names and the last leg's exit azimuth between
// calls. No lock of its own: the route task calls it only under its
// directions mutex.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Directions_maneuvers_generator;
class Evaluators_manager;
class Landmarks_recognizer;
class Recognition_launcher;
class Traversal_result;

class Directions_generator {
 public:
  /// Keeps the network; `json_content` is the pending language resources
  /// document (the route task passes the empty text). Nothing is read here.
  Directions_generator(std::shared_ptr<Geodatabase::Transportation_network> network, const std::string& json_content);
  Directions_generator(const Directions_generator&) = delete;
  Directions_generator& operator=(const Directions_generator&) = delete;
  ~Directions_generator();

  /// Keeps the text as the pending document, read at the next execute. The
  /// empty text throws Ruvalo_exception (set-up errors) "JSON-content is
  /// empty." with one condition 26 and keeps the pending document.
  void set_directions_json_content(const std::string& json_content);

  /// The directions of one leg: `traversal` its traversal result,
  /// `first_stop` and `last_stop` the indexes in the settings' stop list of
  /// the stops where it begins and ends, `stop_sequence` the stop indexes in
  /// visiting order. Empty, touching nothing, when the settings ask for no
  /// directions. Otherwise loads a pending document (the language in use is
  /// the last document read, its strings too where it keeps the language
  /// and style ids of the one before; the settings' directions language and
  /// style name play no part), builds the style the language names with its
  /// evaluators and landmarks recognizer when none is installed or the
  /// settings' directions time attribute name has changed, brings the
  /// evaluators up to date for the leg, recognizes its maneuvers, events and
  /// landmarks, and returns them with their
  /// texts, measures (lengths in the settings' directions length units,
  /// times in the directions time attribute's units) and geometry (in the
  /// settings' output spatial reference when given, else the network's); it
  /// remembers the leg's exit azimuth for the next leg.
  /// Failures: a Ruvalo_exception passes unchanged ("JSON-content is
  /// empty." with condition 26 when no language was ever read; "Language
  /// was not recognized." with condition 26 for a document that names no
  /// style; the evaluators manager's set-up errors); every other failure,
  /// the JSON readers' syntax errors and templates that do not build
  /// included, becomes a Ruvalo_exception with value 4 (directions failure)
  /// and its message. A document that fails stays pending and leaves the
  /// installed language and style as they were. A style whose evaluators
  /// fail to build is not kept: the next execute builds it again.
  std::vector<Route_result::Direction_maneuver> execute(Traversal_result& traversal, unsigned first_stop,
                                                        unsigned last_stop, const std::vector<int>& stop_sequence,
                                                        const Route_settings& settings);

  /// The warnings of the installed style over the network: condition 34
  /// with the indexes of the network sources (ascending, each once) whose
  /// landmark feature classes the geodatabase lacks; none while no style is
  /// installed.
  std::vector<Solve_condition> get_warnings() const;

  /// The installed language's id; empty while none is installed.
  std::string get_directions_language() const;
  /// The installed style's id; empty while none is installed.
  std::string get_directions_style() const;

  /// The cumulative length where the leg starts, handed to the evaluators;
  /// the route task sets it before each execute and back to 0 after.
  double start_cumulative_length = 0.0;

 private:
  friend struct Directions_generator_test_access;

  std::vector<Route_result::Direction_maneuver> execute_(Traversal_result& traversal, unsigned first_stop,
                                                         unsigned last_stop, const std::vector<int>& stop_sequence,
                                                         const Route_settings& settings);
  /// Loads a pending document; whether a language was installed. Throws
  /// "JSON-content is empty." when no language is installed afterwards.
  bool change_language_();
  /// Builds the language's style and its evaluators when needed; whether
  /// they were rebuilt.
  bool change_style_(const Route_settings& settings);
  /// The to-azimuth of the leg's last edge, for the next leg.
  void remember_exit_azimuth_(const Traversal_result& traversal);

  // All state belongs to the caller's thread, under the route task's lock.
  // A style is installed only with the evaluators manager and the landmarks
  // recognizer built for it.
  std::unique_ptr<Directions_configuration::Style> style_;               // may be empty
  std::unique_ptr<Directions_resources::Language> language_;             // may be empty
  std::unique_ptr<Recognition_launcher> recognition_launcher_;           // made by the constructor
  std::unique_ptr<Evaluators_manager> evaluators_manager_;               // empty while style_ is
  std::shared_ptr<Geodatabase::Transportation_network> network_;         // set once
  std::unique_ptr<Directions_maneuvers_generator> maneuvers_generator_;  // made by the constructor
  std::unique_ptr<Landmarks_recognizer> landmarks_recognizer_;           // empty while style_ is
  // Set when the style was rebuilt (or the language changed) and cleared
  // once the launcher (the maneuvers generator) took the new one: a leg that
  // fails in between leaves them to be configured by the next leg, never
  // running over a style or evaluators that are gone.
  bool launcher_outdated_ = true;
  bool maneuvers_outdated_ = true;
  double previous_exit_azimuth_ = 0.0;  // degrees
  bool has_previous_azimuth_ = false;
  std::string time_attribute_name_;   // with which the style was built
  std::string pending_json_content_;  // a document handed over, not yet loaded
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
