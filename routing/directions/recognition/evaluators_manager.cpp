#include "routing/directions/recognition/evaluators_manager.h"

#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "geodatabase/network/transportation_network.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/recognition/arrival_time_evaluators.h"
#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/directions/recognition/azimuth_evaluators.h"
#include "routing/directions/recognition/cost_evaluators.h"
#include "routing/directions/recognition/directions_name_generator.h"
#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/directions/recognition/fact_evaluators.h"
#include "routing/directions/recognition/field_value_evaluator.h"
#include "routing/directions/recognition/fix_unnamed_plugin.h"
#include "routing/directions/recognition/junction_evaluators.h"
#include "routing/directions/recognition/record_evaluators.h"
#include "routing/directions/recognition/signpost_cache.h"
#include "routing/directions/recognition/signpost_evaluators.h"
#include "routing/directions/recognition/stop_evaluators.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Keys_ = Recognition_data;

// The keys the manager gives its own evaluators. A style fact or source
// field bearing one would shadow the evaluator (lookups find the later one)
// or, for a required key, replace an evaluator others refer to.
const std::set<std::string_view>& manager_evaluator_keys() {
  static const std::set<std::string_view> keys = {
      Keys_::s_sid_evaluator, Keys_::s_eid_evaluator, Keys_::s_oid_evaluator, Keys_::s_shape_evaluator,
      Keys_::s_length_evaluator, Keys_::s_time_evaluator, Keys_::s_road_class_evaluator,
      Keys_::s_cross_border_evaluator, Keys_::s_base_name_evaluator, Keys_::s_direction_component_evaluator,
      Keys_::s_records_count_evaluator, Keys_::s_stops_evaluator, Keys_::s_begin_stops_position_evaluator,
      Keys_::s_end_stops_position_evaluator, Keys_::s_stop_name_evaluator, Keys_::s_stop_side_evaluator,
      Keys_::s_stop_arrive_time_evaluator, Keys_::s_stop_depart_time_evaluator, Keys_::s_stop_time_window_start,
      Keys_::s_stop_time_window_end, Keys_::s_stop_type_evaluator, Keys_::s_position_difference_evaluator,
      Keys_::s_from_position_evaluator, Keys_::s_to_position_evaluator, Keys_::s_UTC_ETA_evaluator,
      Keys_::s_ETA_evaluator, Keys_::s_UTC_shift_evaluator, Keys_::s_from_azimuth_evaluator,
      Keys_::s_to_azimuth_evaluator, Keys_::s_turn_angle_evaluator, Keys_::s_curve_angle_evaluator,
      Keys_::s_adjacencies_evaluator, Keys_::s_from_valency_evaluator, Keys_::s_to_valency_evaluator,
      Keys_::s_restrictions, Keys_::s_one_way_evaluator, Keys_::s_signpost_evaluator,
      Keys_::s_exit_name_evaluator, Keys_::s_branch_evaluator, Keys_::s_destination_evaluator,
      Keys_::s_fork_side_evaluator, Keys_::s_cumulative_length, Keys_::s_stop_stay_time_evaluator,
      Keys_::s_stop_wait_time_evaluator, Keys_::s_delta_z_evaluator,
  };
  return keys;
}

// The road-name keys: "NAME" and every attribute beginning "ALT_NAME".
bool is_road_name_key(const std::string& name) {
  return name == Directions_name_generator::s_name_evaluator ||
         name.compare(0, Directions_name_generator::s_alt_name_evaluator.size(),
                      Directions_name_generator::s_alt_name_evaluator) == 0;
}

void check_style_entry_key(const std::string& name) {
  if (manager_evaluator_keys().count(name) != 0 || is_road_name_key(name)) {
    throw std::runtime_error("Style entry collides with a built-in evaluator key: " + name);
  }
}

// Facts and source-mapped fields of the style, before anything is built.
void check_style_entry_keys(const Directions_configuration::Style& style) {
  for (const Directions_configuration::Fact& fact : style.facts) check_style_entry_key(fact.id);
  for (const Directions_configuration::Attribute& attribute : style.network.attributes) {
    if (attribute.origin_type == Directions_configuration::Attribute_origin_type::source) {
      check_style_entry_key(attribute.name);
    }
  }
}

[[noreturn]] void throw_manager_failure(Solve_code code, const char* message) {
  throw Ruvalo_exception(Exception_value::invalid_network, {Solve_condition(code)}, message);
}

}  // namespace

Evaluators_manager::Observer_base::~Observer_base() = default;

void Evaluators_manager::Observer_base::update(const Evaluators_settings&) {}

Evaluators_manager::Evaluators_manager()
    : required_keys_(Recognition_data::get_required_keys()),
      evaluators_(required_keys_.size()),
      references_(required_keys_.size()) {}

Evaluators_manager::~Evaluators_manager() = default;

void Evaluators_manager::set_language(const std::string& language) { name_generator_->set_language(language); }

const std::string& Evaluators_manager::get_language() const { return name_generator_->get_language(); }

const std::vector<std::string>& Evaluators_manager::get_road_names() const { return name_generator_->get_name_keys(); }

std::unique_ptr<Fix_unnamed_plugin> Evaluators_manager::create_fix_unnamed_plugin_(
    const std::vector<Directions_configuration::Plugin>& plugins, Evaluator_observer& length_evaluator,
    Geodatabase::Transportation_network_definition::Attribute_units units) {
  for (const Directions_configuration::Plugin& plugin : plugins) {
    if (plugin.id == Directions_name_generator::s_fix_unnamed_plugin) {
      return std::make_unique<Fix_unnamed_plugin>(plugin.sensitivity, length_evaluator, units);
    }
  }
  return nullptr;
}

Evaluator_observer* Evaluators_manager::attach_(std::unique_ptr<Evaluator_observer> evaluator) {
  Evaluator_observer* const attached = evaluator.get();
  const auto required = required_keys_.find(evaluator->get_key_name());
  if (required == required_keys_.end()) {
    evaluators_.push_back(std::move(evaluator));
    references_.emplace_back(*attached);
    return attached;
  }
  const auto slot = static_cast<std::size_t>(required->second);
  if (evaluators_[slot] != nullptr) {
    throw std::logic_error("Evaluator slot already filled: " + required->first);
  }
  evaluators_[slot] = std::move(evaluator);
  references_[slot] = Recognition_data::Evaluator_reference(*attached);
  return attached;
}

std::unique_ptr<Evaluator_observer> Evaluators_manager::create_cost_evaluator_(
    const std::string& key, const std::string& attribute_name,
    const std::vector<Directions_configuration::Attribute>& style_attributes,
    const std::vector<Geodatabase::Transportation_network_definition::Attribute>& network_attributes) {
  bool in_style = false;
  for (const Directions_configuration::Attribute& attribute : style_attributes) {
    if (attribute.name == key) {
      in_style = true;
      break;
    }
  }
  if (in_style) {
    for (std::size_t i = 0; i < network_attributes.size(); ++i) {
      if (network_attributes[i].name == attribute_name) {
        return std::make_unique<Cost_evaluator_ex>(key, static_cast<int>(i), network_attributes[i]);
      }
    }
  }
  throw std::runtime_error("Invalid cost specified: " + attribute_name);
}

std::unique_ptr<Evaluators_manager> Evaluators_manager::create(
    const Directions_configuration::Style& style, std::shared_ptr<Geodatabase::Transportation_network> network,
    const Route_settings& settings) {
  using Definition = Geodatabase::Transportation_network_definition;
  check_style_entry_keys(style);
  const Definition& definition = network->get_definition();
  const Definition::Directions& directions = definition.get_directions();
  std::unique_ptr<Evaluators_manager> manager(new Evaluators_manager());
  Evaluators_manager& m = *manager;

  Evaluator_observer& sid = *m.attach_(std::make_unique<Sid_evaluator>());
  Evaluator_observer& eid = *m.attach_(std::make_unique<Eid_evaluator>());
  m.attach_(std::make_unique<Oid_evaluator>());
  Evaluator_observer& shape = *m.attach_(std::make_unique<Shape_evaluator>(
      settings.output_lines == Route_shape_type::true_shape_with_measures, settings.impedance_attribute_name));

  if (directions.length_attribute_name.empty()) {
    throw_manager_failure(Solve_code::invalid_directions_length_attribute,
                          "Directions length attribute cannot be empty.");
  }
  const int length_index = definition.find_attribute(directions.length_attribute_name);
  if (length_index < 0) {
    throw_manager_failure(Solve_code::invalid_directions_length_attribute,
                          "Specified directions length attribute cannot be found.");
  }
  Evaluator_observer& length = *m.attach_(create_cost_evaluator_(
      std::string(Keys_::s_length_evaluator), directions.length_attribute_name, style.network.attributes,
      definition.get_attributes()));
  m.fix_unnamed_plugin_ = create_fix_unnamed_plugin_(
      style.network.plugins, length,
      definition.get_attributes()[static_cast<std::size_t>(length_index)].units);
  m.name_generator_ = Directions_name_generator::create(style.network.attributes, directions.source_directions,
                                                        m.fix_unnamed_plugin_.get());

  Evaluator_observer& time =
      settings.directions_time_attribute_name.empty()
          ? *m.attach_(std::make_unique<Cost_evaluator_ex>(std::string(Keys_::s_time_evaluator), -1,
                                                           Definition::Attribute()))
          : *m.attach_(create_cost_evaluator_(std::string(Keys_::s_time_evaluator),
                                              settings.directions_time_attribute_name, style.network.attributes,
                                              definition.get_attributes()));

  int road_class_index = Recognition_data::s_invalid_key_index;
  if (!directions.road_class_attribute_name.empty()) {
    road_class_index = definition.find_attribute(directions.road_class_attribute_name);
    if (road_class_index < 0) {
      throw_manager_failure(Solve_code::directions_road_class_missing,
                            "Specified directions road class attribute cannot be found.");
    }
  }
  Evaluator_observer& road_class = *m.attach_(std::make_unique<Road_class_evaluator>(road_class_index));

  if (std::unique_ptr<Evaluator_observer> border = Field_evaluator_factory::create(
          std::string(Keys_::s_cross_border_evaluator), Cross_admin_border_field(), String_field(),
          style.network.attributes, directions.source_directions)) {
    m.attach_(std::move(border));
  }
  for (std::unique_ptr<Evaluator_observer>& mapped :
       Field_evaluator_factory::create_mapping_fields(style.network.attributes, directions.source_directions)) {
    m.attach_(std::move(mapped));
  }
  {
    using Part = Road_name::Component_type;
    const std::vector<std::string>& names = m.name_generator_->get_name_keys();
    const auto road_name = [&](const std::string& key, std::size_t index, Part part) {
      m.attach_(std::make_unique<Road_name_evaluator>(key, *m.name_generator_, static_cast<int>(index), sid, eid,
                                                      part));
    };
    for (std::size_t i = 0; i < names.size(); ++i) road_name(names[i], i, Part::full_name);
    if (!names.empty()) {
      road_name(std::string(Keys_::s_base_name_evaluator), 0, Part::street_name);
      road_name(std::string(Keys_::s_direction_component_evaluator), 0, Part::highway_direction);
    }
  }

  Evaluator_observer& records_count = *m.attach_(std::make_unique<Records_count_evaluator>());
  auto& stops = static_cast<Stops_evaluator&>(*m.attach_(std::make_unique<Stops_evaluator>(records_count)));
  Evaluator_observer& begin_stops = *m.attach_(
      std::make_unique<Stops_position_evaluator>(stops, Stops_evaluator::Stop_position_type::begin));
  m.attach_(std::make_unique<Stops_position_evaluator>(stops, Stops_evaluator::Stop_position_type::end));
  m.attach_(std::make_unique<Stop_name_evaluator>(stops));
  m.attach_(std::make_unique<Stops_side_evaluator>(stops));
  m.attach_(std::make_unique<Stop_arrive_time_evaluator>(stops));
  Evaluator_observer& depart_time = *m.attach_(std::make_unique<Stop_depart_time_evaluator>(stops));
  m.attach_(std::make_unique<Stop_time_window_start_evaluator>(stops));
  m.attach_(std::make_unique<Stop_time_window_end_evaluator>(stops));
  Evaluator_observer& stop_type = *m.attach_(std::make_unique<Stop_type_evaluator>(stops));
  m.attach_(std::make_unique<Position_difference_evaluator>());
  m.attach_(std::make_unique<From_position_evaluator>());
  m.attach_(std::make_unique<To_position_evaluator>());
  Evaluator_observer& utc_eta = *m.attach_(
      std::make_unique<UTC_arrival_time_evaluator>(records_count, begin_stops, depart_time, time));
  Evaluator_observer& eta = *m.attach_(std::make_unique<Local_arrival_time_evaluator>(utc_eta));
  m.attach_(std::make_unique<UTC_shift_evaluator>(utc_eta, eta));

  m.azimuth_calculator_ = std::make_shared<Azimuth_calculator>(
      shape, road_class, Geometry::Spatial_reference::create(definition.get_spatial_reference_code()));
  Evaluator_observer& from_azimuth = *m.attach_(std::make_unique<Azimuth_evaluator>(true, m.azimuth_calculator_));
  Evaluator_observer& to_azimuth = *m.attach_(std::make_unique<Azimuth_evaluator>(false, m.azimuth_calculator_));
  Evaluator_observer& turn_angle = *m.attach_(std::make_unique<Turn_angle_evaluator>(from_azimuth, to_azimuth));
  m.attach_(std::make_unique<Curve_angle_evaluator>(from_azimuth, to_azimuth));
  auto& adjacencies =
      static_cast<Adjacencies_evaluator&>(*m.attach_(std::make_unique<Adjacencies_evaluator>()));
  Evaluator_observer& from_valency = *m.attach_(std::make_unique<Valency_evaluator>(adjacencies, true));
  m.attach_(std::make_unique<Valency_evaluator>(adjacencies, false));
  m.attach_(std::make_unique<Violated_restrictions_evaluator>());
  m.attach_(std::make_unique<Oneway_fact_evaluator>());

  m.signpost_cache_ = std::make_shared<Signpost_cache>();
  if (m.signpost_cache_->initialize(network)) {
    m.attach_(std::make_unique<Signpost_evaluator>(m.signpost_cache_));
    m.attach_(std::make_unique<Signpost_exit_evaluator>(m.signpost_cache_));
    m.attach_(std::make_unique<Branch_evaluator>(m.signpost_cache_));
    m.attach_(std::make_unique<Destination_evaluator>(m.signpost_cache_));
  }

  m.attach_(std::make_unique<Fork_side_evaluator>(turn_angle, adjacencies));
  m.attach_(std::make_unique<Cumulative_length_evaluator>(length, stops, stop_type));
  m.attach_(std::make_unique<Stop_stay_time_evaluator>(time));
  m.attach_(std::make_unique<Stop_wait_time>(stops));
  m.attach_(std::make_unique<Delta_Z_evaluator>(eid, shape));

  for (const Directions_configuration::Fact& fact : style.facts) {
    if (!fact.rule.empty()) {
      auto evaluator = std::make_unique<Rule_based_evaluator>(fact.id, fact.rule, m.references_);
      if (evaluator->compiled()) m.attach_(std::move(evaluator));
    } else if (fact.id == Keys_::s_intersection_evaluator) {
      m.attach_(std::make_unique<Intersection_evaluator>(from_valency));
    }
  }
  // The recognition data reads every entry of the list.
  for (const auto& required : m.required_keys_) {
    if (m.evaluators_[static_cast<std::size_t>(required.second)] == nullptr) {
      throw std::logic_error("Required evaluator missing: " + required.first);
    }
  }
  return manager;
}

void Evaluators_manager::update(const Traversal_result& traversal, const Route_settings& settings,
                                unsigned first_stop, unsigned last_stop, const std::vector<int>& stop_sequence,
                                double start_cumulative_length, double previous_exit_azimuth,
                                bool has_previous_azimuth) {
  const Evaluators_settings record{traversal,        settings, first_stop, last_stop, stop_sequence,
                                   start_cumulative_length, previous_exit_azimuth, has_previous_azimuth};
  if (fix_unnamed_plugin_) fix_unnamed_plugin_->update(record);
  name_generator_->update(record);
  signpost_cache_->update(traversal);
  azimuth_calculator_->reset(traversal);
  for (const std::unique_ptr<Evaluator_observer>& evaluator : evaluators_) evaluator->update(record);
  restriction_names_ = settings.restriction_attribute_names;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
