/*
 * Turns the traversal of one leg into maneuvers, keeping language, style and exit azimuth from leg
 * to leg. A leg first installs any pending language document, then rebuilds the style with its
 * evaluators and landmarks recognizer if needed, and only then updates the evaluators for the
 * traversal. The recognition data drawn from the evaluators feeds the launcher, the landmarks
 * recognizer and the maneuvers generator in that order, the first two filling the groups the last
 * one reads. Two flags record which of the long-lived helpers still have to be given the current
 * style. The exit azimuth is stored last, so a leg that throws leaves the earlier one in place.
 */
#include "routing/directions/assembly/directions_generator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/exception.h"
#include "common/json_exception.h"
#include "geodatabase/network/transportation_network.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/assembly/directions_maneuvers_generator.h"
#include "routing/directions/assembly/maneuver_geometry_builder.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/recognition/evaluators_manager.h"
#include "routing/directions/recognition/landmarks_recognizer.h"
#include "routing/directions/recognition/landmarks_recognizer_factory.h"
#include "routing/directions/recognition/recognition_launcher.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

[[noreturn]] void throw_directions_content_empty() {
  throw Ruvalo_exception(Exception_value::set_up_errors, {Solve_condition(Solve_code::directions_language_invalid)},
                         "JSON-content is empty.");
}

[[noreturn]] void throw_directions_failure(const std::string& message) {
  throw Ruvalo_exception(Exception_value::directions_failure, {}, message);
}

// The list is held in a local because both iterators must come from the same vector.
bool is_built_in_style(const std::string& id) {
  const std::vector<std::string> styles = Directions_configuration::get_styles();
  return std::find(styles.begin(), styles.end(), id) != styles.end();
}

// Thrown as a plain runtime_error, which execute turns into a directions failure carrying this
// message.
[[noreturn]] void throw_unknown_directions_style(const std::string& id) {
  throw std::runtime_error("Unknown directions style: " + id);
}

}  // namespace

// Only the launcher and the maneuvers generator exist from the start. Language, style, evaluators
// and landmarks recognizer stay empty until the first execute that asks for directions.
Directions_generator::Directions_generator(std::shared_ptr<Geodatabase::Transportation_network> network,
                                           const std::string& json_content)
    : recognition_launcher_(std::make_unique<Recognition_launcher>()),
      network_(std::move(network)),
      maneuvers_generator_(std::make_unique<Directions_maneuvers_generator>()),
      pending_json_content_(json_content) {}

// Defined here because the header only declares the helper classes, and unique_ptr needs their
// complete types to delete them.
Directions_generator::~Directions_generator() = default;

void Directions_generator::set_directions_json_content(const std::string& json_content) {
  if (json_content.empty()) throw_directions_content_empty();
  // Replaces a document that is still waiting, so of two calls before an execute only the second
  // document is ever loaded.
  pending_json_content_ = json_content;
}

std::string Directions_generator::get_directions_language() const {
  return language_ ? language_->language : std::string();
}

std::string Directions_generator::get_directions_style() const { return style_ ? style_->id : std::string(); }

std::vector<Route_result::Direction_maneuver> Directions_generator::execute(Traversal_result& traversal,
                                                                            unsigned first_stop, unsigned last_stop,
                                                                            const std::vector<int>& stop_sequence,
                                                                            const Route_settings& settings) {
  // Every failure reaches the route task as its own exception: the JSON
  // reader and the engine's common errors travel as shared pointers, not as
  // std::exception, and must not pass by.
  try {
    return execute_(traversal, first_stop, last_stop, stop_sequence, settings);
  } catch (const Ruvalo_exception&) {
    // This handler has to come first: it keeps the conditions and the value of the exception,
    // while the handlers below pass on nothing but a message.
    throw;
  } catch (const std::exception& e) {
    throw_directions_failure(e.what());
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    // A handler for a shared_ptr to a base class does not catch a shared_ptr to a derived one, so
    // both pointer types need their own. A null pointer gives an empty message.
    throw_directions_failure(e ? e->get_message() : std::string());
  } catch (const std::shared_ptr<Common::Exception>& e) {
    throw_directions_failure(e ? e->what() : std::string());
  }
}

std::vector<Route_result::Direction_maneuver> Directions_generator::execute_(Traversal_result& traversal,
                                                                             unsigned first_stop, unsigned last_stop,
                                                                             const std::vector<int>& stop_sequence,
                                                                             const Route_settings& settings) {
  using Definition = Geodatabase::Transportation_network_definition;
  // Returns before the pending document is looked at, so that document and the exit azimuth wait
  // for a leg that wants directions.
  if (!settings.return_directions) return {};
  // The language must be settled before the style, because change_style_ takes the style id from
  // it. The flag is set right away, so it survives if a later step throws.
  if (change_language_()) maneuvers_outdated_ = true;
  if (change_style_(settings)) {
    evaluators_manager_->set_language(language_->language);
    time_attribute_name_ = settings.directions_time_attribute_name;
    // Both helpers were configured for the style just replaced, and the launcher also with data
    // from the old evaluators, so both must be set up again before they run.
    launcher_outdated_ = maneuvers_outdated_ = true;
  }
  // Has to run before the recognition data is made, since that is built from what the manager
  // returns. The azimuth is the one stored by the previous leg, and the flag tells whether there
  // is one.
  evaluators_manager_->update(traversal, settings, first_stop, last_stop, stop_sequence, start_cumulative_length,
                              previous_exit_azimuth_, has_previous_azimuth_);
  const Recognition_data data(evaluators_manager_->get_evaluator_references(), evaluators_manager_->get_road_names(),
                              evaluators_manager_->get_restriction_names());

  const Definition& definition = network_->get_definition();
  // The evaluators manager was only built with a length attribute the
  // network has.
  Definition::Attribute_units length_units = Definition::Attribute_units::unknown;
  for (const Definition::Attribute& attribute : definition.get_attributes()) {
    if (attribute.name == definition.get_directions().length_attribute_name) {
      length_units = attribute.units;
      break;
    }
  }
  if (maneuvers_outdated_) {
    maneuvers_generator_->set_style(*style_, *language_);
    // Cleared only after set_style has returned, so if it throws the next leg tries again. The
    // launcher's flag below works the same way.
    maneuvers_outdated_ = false;
  }
  if (launcher_outdated_) {
    recognition_launcher_->set_style(*style_, data, length_units);
    launcher_outdated_ = false;
  }

  Recognition_launcher::Result_groups groups;
  // The launcher fills the groups first, and the landmarks recognizer then works on those same
  // groups, so the two calls cannot change places.
  recognition_launcher_->execute(data, groups);
  landmarks_recognizer_->recognize(data, groups);

  const bool use_time = settings.start_time.has_value() && !settings.directions_time_attribute_name.empty();
  const Maneuver_geometry_builder builder(data, settings.output_lines,
                                          Geometry::Spatial_reference::create(definition.get_spatial_reference_code()),
                                          settings.output_spatial_reference);
  // A negative index means the network has no attribute of that name. The units are then unknown,
  // and the index must not be used on the attribute list.
  const int time_attribute = definition.find_attribute(settings.directions_time_attribute_name);
  const Definition::Attribute_units time_units =
      time_attribute < 0 ? Definition::Attribute_units::unknown
                         : definition.get_attributes()[static_cast<std::size_t>(time_attribute)].units;
  std::vector<Route_result::Direction_maneuver> maneuvers = maneuvers_generator_->generate(
      data, settings.directions_length_units, time_units, length_units, use_time, false, builder, groups);
  // Reached only when the maneuvers were generated; after a failure the next leg still sees the
  // azimuth from before.
  remember_exit_azimuth_(traversal);
  return maneuvers;
}

std::vector<Solve_condition> Directions_generator::get_warnings() const {
  std::vector<std::int32_t> sources;
  // The recognizer is empty until a style is installed, and the list of sources then stays empty.
  if (landmarks_recognizer_) {
    for (const Landmarks_recognizer::Missing_source& missing : landmarks_recognizer_->get_missing_sources()) {
      sources.push_back(missing.network_source);
    }
  }
  // unique removes only neighbouring duplicates, so the sort must come first: 5, 2, 5 becomes 2,
  // 5, 5 and then 2, 5.
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  std::vector<Solve_condition> warnings;
  append_indexed_condition(warnings, Solve_code::landmark_classes_missing, std::move(sources));
  return warnings;
}

bool Directions_generator::change_language_() {
  bool changed = false;
  if (!pending_json_content_.empty()) {
    // Everything is checked before anything is installed, so that a
    // document that fails stays pending and the installed language and
    // style stay as they were.
    std::unique_ptr<Directions_resources::Language> loaded =
        Directions_resources::load_from_string(pending_json_content_);
    if (!loaded) Directions_resources::throw_language_not_recognized();
    if (!is_built_in_style(loaded->style_id)) throw_unknown_directions_style(loaded->style_id);
    // The document handed over is the one spoken, also when it keeps the
    // language and style ids of the one installed (its strings may differ).
    language_ = std::move(loaded);
    changed = true;
    // The three are dropped together because the evaluators and the recognizer were made for the
    // old style. The empty style_ is what makes change_style_ build a new one even if the time
    // attribute is unchanged.
    if (style_ && style_->id != language_->style_id) {
      style_.reset();
      evaluators_manager_.reset();
      landmarks_recognizer_.reset();
    }
    // Cleared only now: an exception from the checks above leaves the document pending, and the
    // next execute meets it again.
    pending_json_content_.clear();
  }
  if (!language_) throw_directions_content_empty();
  return changed;
}

bool Directions_generator::change_style_(const Route_settings& settings) {
  // If the style was built with "Minutes" and the settings now name "TruckMinutes", everything is
  // rebuilt, because the evaluators are created from the settings. With the same name an installed
  // style is kept.
  const bool time_attribute_changed = settings.directions_time_attribute_name != time_attribute_name_;
  if (!time_attribute_changed && style_) return false;
  // Built aside and installed only whole, the style with the evaluators made
  // for it: a failure keeps what was there (and the next leg, still seeing
  // another time attribute or no style, tries again).
  std::unique_ptr<Directions_configuration::Style> style = Directions_configuration::create_by_id(language_->style_id);
  if (!style) throw_unknown_directions_style(language_->style_id);
  std::unique_ptr<Evaluators_manager> manager = Evaluators_manager::create(*style, network_, settings);
  std::unique_ptr<Landmarks_recognizer> landmarks = Landmarks_recognizer_factory::create(*style, *network_, settings);
  style_ = std::move(style);
  evaluators_manager_ = std::move(manager);
  landmarks_recognizer_ = std::move(landmarks);
  return true;
}

void Directions_generator::remember_exit_azimuth_(const Traversal_result& traversal) {
  if (!traversal.records.empty()) {
    // On a later leg, a last record running from 0.4 to 0.4 leaves the stored azimuth alone, while
    // one from 0.4 to 0.7 replaces it. On the first leg either one sets it.
    const Traversal_result::Traversal_result_record& last = traversal.records.back();
    if (last.edge.eid >= 0) {
      const double to_azimuth = traversal.network_view->get_from_to_azimuths(last.edge.eid).second;
      // A last record that covers none of its edge keeps the azimuth from
      // before the leg, unless there is none yet.
      if (!has_previous_azimuth_ || std::abs(last.edge.from_position - last.edge.to_position) > 0.0)
        previous_exit_azimuth_ = to_azimuth;
    }
  }
  has_previous_azimuth_ = true;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
