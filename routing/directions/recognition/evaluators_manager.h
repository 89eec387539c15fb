// Ruvalo::Evaluators_manager: the evaluators of one directions style over
// one network, owned here and brought up to date before each leg; with the
// interface through which every evaluator is updated and the settings one
// update hands them. The manager owns every evaluator and the signpost
// cache and azimuth calculator they share; evaluators, rules and the
// recognition data refer to them for the manager's whole life. One thread
// (the route task serializes directions).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/language/directions_configuration.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Azimuth_calculator;
class Directions_name_generator;
class Evaluator_observer;
class Fix_unnamed_plugin;
class Signpost_cache;
class Traversal_result;
struct Route_settings;

class Evaluators_manager {
 public:
  /// What one update hands every evaluator. Built on the stack by update;
  /// valid only during that call (evaluators keep no reference to it, only
  /// to the traversal, which outlives the leg).
  struct Evaluators_settings {
    const Traversal_result& traversal;  // the leg's records
    const Route_settings& settings;     // the route settings of the solve
    unsigned first_stop;                // settings' stop index where the leg begins
    unsigned last_stop;                 // settings' stop index where the leg ends
    std::vector<int> stop_sequence;     // the route's stop indexes in visiting order
    double start_cumulative_length;     // length travelled before the leg
    double previous_exit_azimuth;       // degrees; meaningful when has_previous_azimuth
    bool has_previous_azimuth;
  };

  /// How the manager updates an evaluator; every evaluator derives from it
  /// through Evaluator_observer. The default update does nothing.
  class Observer_base {
   public:
    Observer_base() = default;
    Observer_base(const Observer_base&) = delete;
    Observer_base& operator=(const Observer_base&) = delete;
    virtual ~Observer_base();
    virtual void update(const Evaluators_settings& settings);
  };

  /// Builds every evaluator of `style` over `network` for the route
  /// `settings`: the fourteen required keys at their fixed indexes (0 to
  /// 13), then the others in registration order (the style's source-mapped
  /// fields, the road names NAME, ALT_NAME<n>, BASE_NAME and DIRECTION
  /// among them), ending with the style's facts whose rules compile (a fact
  /// that does not compile is dropped). The style's "FixUnnamed" plugin, if
  /// listed, repairs the road names.
  /// Throws Ruvalo_exception 3 (condition 14) "Directions length attribute
  /// cannot be empty." or "Specified directions length attribute cannot be
  /// found.", Ruvalo_exception 3 (condition 28) "Specified directions road
  /// class attribute cannot be found.", std::runtime_error "Invalid cost
  /// specified: <attribute>" (no LENGTH or TIME style attribute, or a time
  /// attribute the network lacks), std::runtime_error "Style entry collides
  /// with a built-in evaluator key: <name>" for a style fact or source field
  /// bearing a key the manager gives its own evaluators (they would shadow
  /// or replace an evaluator others refer to); the name generator's
  /// failures (no NAME attribute, alternate numbers not consecutive), the
  /// plugin's ("Unsupported conversion" for a length attribute without a
  /// length unit) and a rule's syntax error propagate. Nothing is kept of a
  /// failed create.
  static std::unique_ptr<Evaluators_manager> create(const Directions_configuration::Style& style,
                                                    std::shared_ptr<Geodatabase::Transportation_network> network,
                                                    const Route_settings& settings);
  Evaluators_manager(const Evaluators_manager&) = delete;
  Evaluators_manager& operator=(const Evaluators_manager&) = delete;
  ~Evaluators_manager();

  /// Prepares every evaluator for one leg, in list order (the required
  /// slots first). Requires: `traversal` stays alive and unchanged until the
  /// next update or the manager's end.
  void update(const Traversal_result& traversal, const Route_settings& settings, unsigned first_stop,
              unsigned last_stop, const std::vector<int>& stop_sequence, double start_cumulative_length,
              double previous_exit_azimuth, bool has_previous_azimuth);
  /// The language id of the texts, kept by the name generator.
  void set_language(const std::string& language);
  const std::string& get_language() const;
  /// The road-name keys for the recognition data: "NAME", then the style's
  /// alternate-name attributes.
  const std::vector<std::string>& get_road_names() const;
  /// The evaluator list for the recognition data (position i is key index i).
  const std::vector<Recognition_data::Evaluator_reference>& get_evaluator_references() const { return references_; }
  /// The settings' restriction attribute names as of the last update.
  const std::vector<std::string>& get_restriction_names() const { return restriction_names_; }

 private:
  Evaluators_manager();

  /// Takes the evaluator: into its required slot, or appended. Returns it.
  /// Throws std::logic_error, the evaluator dropped, for a required slot
  /// already filled: a registered evaluator is never destroyed.
  Evaluator_observer* attach_(std::unique_ptr<Evaluator_observer> evaluator);
  static std::unique_ptr<Evaluator_observer> create_cost_evaluator_(
      const std::string& key, const std::string& attribute_name,
      const std::vector<Directions_configuration::Attribute>& style_attributes,
      const std::vector<Geodatabase::Transportation_network_definition::Attribute>& network_attributes);
  /// The plugin of the style's first "FixUnnamed" entry; none without one.
  static std::unique_ptr<Fix_unnamed_plugin> create_fix_unnamed_plugin_(
      const std::vector<Directions_configuration::Plugin>& plugins, Evaluator_observer& length_evaluator,
      Geodatabase::Transportation_network_definition::Attribute_units units);

  // Set by create, then only read (the evaluators' caches change by update).
  // Released last to first: the shared parts and the name generator (whose
  // evaluators the road-name evaluators read) before the evaluators.
  const std::map<std::string, int> required_keys_;
  std::vector<std::unique_ptr<Evaluator_observer>> evaluators_;
  std::vector<Recognition_data::Evaluator_reference> references_;
  // Replaced by update.
  std::vector<std::string> restriction_names_;
  // Set by create; names are recomputed by update, the language by
  // set_language.
  std::unique_ptr<Directions_name_generator> name_generator_;
  // Shared with the evaluators that read them.
  std::shared_ptr<Signpost_cache> signpost_cache_;
  std::unique_ptr<Fix_unnamed_plugin> fix_unnamed_plugin_;
  std::shared_ptr<Azimuth_calculator> azimuth_calculator_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
