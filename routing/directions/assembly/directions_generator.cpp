#include "routing/directions/assembly/directions_generator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/exception.h"
#include "common/json_exception.h"
#include "geodatabase/network/transportation_network.h"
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

bool is_built_in_style(const std::string& id) {
  const std::vector<std::string> styles = Directions_configuration::get_styles();
  return std::find(styles.begin(), styles.end(), id) != styles.end();
}

[[noreturn]] void throw_unknown_directions_style(const std::string& id) {
  throw std::runtime_error("Unknown directions style: " + id);
}

}  // namespace

Directions_generator::Directions_generator(std::shared_ptr<Geodatabase::Transportation_network> network,
                                           const std::string& json_content)
    : network_(std::move(network)), pending_json_content_(json_content) {}

Directions_generator::~Directions_generator() = default;

void Directions_generator::set_directions_json_content(const std::string& json_content) {
  if (json_content.empty()) throw_directions_content_empty();
  pending_json_content_ = json_content;
}

std::string Directions_generator::get_directions_language() const {
  return language_ ? language_->language : std::string();
}

std::string Directions_generator::get_directions_style() const { return style_ ? style_->id : std::string(); }

// The stops and the starting cumulative length are what the evaluators of a
// leg are brought up to date with; the style has none yet.
std::vector<Route_result::Direction_maneuver> Directions_generator::execute(Traversal_result& traversal,
                                                                            unsigned /*first_stop*/,
                                                                            unsigned /*last_stop*/,
                                                                            const std::vector<int>& /*stop_sequence*/,
                                                                            const Route_settings& settings) {
  // Every failure reaches the route task as its own exception: the JSON
  // reader and the engine's common errors travel as shared pointers, not as
  // std::exception, and must not pass by.
  try {
    return execute_(traversal, settings);
  } catch (const Ruvalo_exception&) {
    throw;
  } catch (const std::exception& e) {
    throw_directions_failure(e.what());
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    throw_directions_failure(e ? e->get_message() : std::string());
  } catch (const std::shared_ptr<Common::Exception>& e) {
    throw_directions_failure(e ? e->what() : std::string());
  }
}

std::vector<Route_result::Direction_maneuver> Directions_generator::execute_(Traversal_result& traversal,
                                                                             const Route_settings& settings) {
  if (!settings.return_directions) return {};
  change_language_();
  if (change_style_(settings)) time_attribute_name_ = settings.directions_time_attribute_name;
  // The leg's index of the style's evaluators, over which the recognizers
  // of the style run.
  const Recognition_data data(evaluators_, {}, settings.restriction_attribute_names);
  std::vector<Route_result::Direction_maneuver> maneuvers;
  remember_exit_azimuth_(traversal);
  return maneuvers;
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
    if (!language_ || language_->language != loaded->language || language_->style_id != loaded->style_id) {
      language_ = std::move(loaded);
      changed = true;
    }
    if (style_ && style_->id != language_->style_id) style_.reset();
    pending_json_content_.clear();
  }
  if (!language_) throw_directions_content_empty();
  return changed;
}

bool Directions_generator::change_style_(const Route_settings& settings) {
  const bool time_attribute_changed = settings.directions_time_attribute_name != time_attribute_name_;
  if (!time_attribute_changed && style_) return false;
  // Built aside and installed only whole: a failure keeps what was there.
  std::unique_ptr<Directions_configuration::Style> style = Directions_configuration::create_by_id(language_->style_id);
  if (!style) throw_unknown_directions_style(language_->style_id);
  style_ = std::move(style);
  return true;
}

void Directions_generator::remember_exit_azimuth_(const Traversal_result& traversal) {
  if (!traversal.records.empty()) {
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
