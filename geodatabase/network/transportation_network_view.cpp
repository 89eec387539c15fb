// The network view's construction and topology: element ids, counts,
// directions, azimuths, junction coordinates, turn participation and local
// time at an element.
#include "geodatabase/network/transportation_network_view.h"

#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_evaluators.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

// Azimuths are stored in 256ths of a circle.
constexpr double transportation_network_view_azimuth_unit = 1.40625;
constexpr const char* transportation_network_view_bad_parameter =
    "Transportation_network_view (invalid attribute parameter value)";

// Being noreturn, this can end a non-void function or a switch branch without a return after it.
[[noreturn]] void transportation_network_view_invalid(const char* text) {
  throw geodatabase_error(exceptions_geodatabase::invalid_argument, text);
}

}  // namespace

// The steps build on each other. Counts and weight numbers come first, then the attribute tables,
// then the evaluators, which are handed this partly built view. Parameter values, restrictions,
// barriers and adjustments follow, and the two plain shortcuts are worked out last, from
// everything before them. A throw at any step leaves no view behind.
Transportation_network_view::Transportation_network_view(
    const std::shared_ptr<Transportation_network>& network, Backtrack_policy backtrack_policy,
    const std::vector<std::int32_t>* in_use_restrictions,
    const std::vector<Attribute_parameter_value>* attribute_parameter_values, const Network_barriers* barriers,
    const Network_cost_adjustments* cost_adjustments)
    : network_(network) {
  network_index_ = std::make_unique<Memory_mapped_network_index::Network_index>(network_->get_schema(),
                                                                                 network_->get_file_sections());
  const Memory_mapped_network_index::Schema& schema = network_->get_schema();
  junction_count_ = schema.junction_count;
  // Each physical edge counts twice, once per direction: 3 edges give the eids 1 to 6.
  directed_edge_count_ = 2 * static_cast<std::int64_t>(schema.edge_count);
  turn_count_ = schema.turn_count;
  const Transportation_network_definition& definition = network_->get_definition();
  source_count_ = definition.get_source_count();
  const std::int32_t n = definition.get_attribute_count();
  // Attribute r has its values from weight 2r on, so the first 2n weights belong to the attributes
  // and the fixed ones follow in this order. With n = 3 the junction x is weight 6, the from
  // azimuth 8 and the turn interior flag 13.
  junction_x_weight_ = 2 * n;
  junction_y_weight_ = 2 * n + 1;
  from_azimuth_weight_ = 2 * n + 2;
  to_azimuth_weight_ = 2 * n + 3;
  partial_edge_weight_ = 2 * n + 4;
  hyperedge_weight_ = 2 * n + 5;
  turn_participation_weight_ = 2 * n + 6;
  turn_interior_weight_ = 2 * n + 7;
  // With no time-zone attribute named, time_zone_weight_ stays -1 and both time conversions hand
  // their input back unchanged.
  if (!definition.get_time_zone_attribute_name().empty()) {
    const int t = definition.find_attribute(definition.get_time_zone_attribute_name());
    if (t < 0) {
      throw geodatabase_error(exceptions_geodatabase::network_corrupt,
                              "Transportation_network_view::Transportation_network_view: the definition names the "
                              "time-zone attribute \"" +
                                  definition.get_time_zone_attribute_name() + "\", which is none of its attributes");
    }
    time_zone_weight_ = 2 * t;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  attribute_parameters_.resize(count);
  restriction_parameter_names_.resize(count);
  // A negative factor means prohibited, so a restriction that has no parameter of restriction
  // usage keeps -1 and prohibits.
  restriction_penalty_factors_.assign(count, -1.0);
  for (std::size_t r = 0; r < count; ++r) {
    const Transportation_network_definition::Attribute& a = definition.get_attributes()[r];
    attribute_usage_types_.push_back(static_cast<std::int32_t>(a.usage_type));
    attribute_data_types_.push_back(static_cast<std::int32_t>(a.data_type));
    for (const Transportation_network_definition::Attribute::Parameter& p : a.parameters) {
      attribute_parameters_[r][p.name] = p.value;
      // Only a restriction's own restriction-usage parameter sets its factor. Should an attribute
      // have several, the last one read wins.
      if (a.usage_type == Attribute_type::restriction &&
          p.usage_type == Transportation_network_definition::Parameter_usage_type::restriction) {
        restriction_parameter_names_[r] = p.name;
        restriction_penalty_factors_[r] = p.value.value.float64;
      }
    }
  }
  // One map per attribute, empty until an adjustment is made. They must be sized before the
  // adjustments and find_plain_costs_ index them by attribute.
  junction_adjustments_.resize(count);
  edge_adjustments_.resize(count);
  // The evaluators can read the view through its accessors, so the index reader, the hyperedge
  // weight and the attribute usage and data types are set by now. They must also exist before the
  // parameter values below are passed on to them.
  evaluators_ = std::make_unique<Transportation_network_evaluators>(*this);
  backtrack_policy_ = backtrack_policy;
  network_index_->set_backtrack_policy(backtrack_policy);
  if (attribute_parameter_values != nullptr) {
    // Entries are applied in list order, so a later one for the same attribute and name replaces
    // an earlier one.
    for (const Attribute_parameter_value& entry : *attribute_parameter_values) {
      const std::int32_t r = std::get<0>(entry);
      const std::string& name = std::get<1>(entry);
      const Attribute_value& value = std::get<2>(entry);
      if (r < 0 || r >= n) transportation_network_view_invalid(transportation_network_view_bad_parameter);
      auto& parameters = attribute_parameters_[static_cast<std::size_t>(r)];
      auto it = parameters.find(name);
      // A value can only replace a parameter the definition already has, and must be of the same
      // type; nothing is added or converted.
      if (it == parameters.end() || it->second.type != value.type) {
        transportation_network_view_invalid(transportation_network_view_bad_parameter);
      }
      it->second = value;
      // The penalty factor was copied from the definition's value above, so it has to follow the
      // new one. This happens before the restrictions in use are separated, so the factors are
      // final by then.
      if (attribute_usage_types_[static_cast<std::size_t>(r)] == static_cast<std::int32_t>(Attribute_type::restriction) &&
          name == restriction_parameter_names_[static_cast<std::size_t>(r)]) {
        restriction_penalty_factors_[static_cast<std::size_t>(r)] = value.value.float64;
      }
      evaluators_->set_attribute_parameter_value(r, name, value);
    }
  }
  // A null list leaves no restriction in use, and the soft, prohibiting and residual lists all
  // stay empty.
  if (in_use_restrictions != nullptr) {
    in_use_restrictions_ = *in_use_restrictions;
    separate_in_use_restrictions_();
  }
  if (barriers != nullptr) {
    for (std::int64_t eid : barriers->junctions) add_barrier_(Element_type::junction, eid);
    for (std::int64_t eid : barriers->edges) add_barrier_(Element_type::edge, eid);
    for (const Edge_position& p : barriers->edge_positions) add_barrier_(p);
    for (const Edge_range& range : barriers->edge_ranges) add_barrier_(range);
  }
  if (cost_adjustments != nullptr) {
    for (const auto& entry : cost_adjustments->junctions) adjust_cost_(Element_type::junction, entry.first, entry.second);
    for (const auto& entry : cost_adjustments->edges) adjust_cost_(Element_type::edge, entry.first, entry.second);
    for (const auto& entry : cost_adjustments->edge_positions) adjust_cost_(entry.first, entry.second);
    for (const auto& entry : cost_adjustments->edge_ranges) adjust_cost_(entry.first, entry.second);
  }
  // Tested only after restrictions and barriers are in place. A single barrier or soft restriction
  // sends every adjacency query of this view down the checked path; cost adjustments do not matter
  // here, since they change costs and not movements.
  plain_adjacencies_ = junction_residual_.empty() && edge_residual_.empty() && junction_soft_.empty() &&
                       edge_soft_.empty() && turn_soft_.empty() && junction_barriers_.empty() &&
                       edge_barriers_.empty();
  find_plain_costs_();
}

// Works out, per attribute, which costs can be read straight from the index. An attribute with all
// values stored and no adjustments gets bits 1 + 2 + 4 = 7. Adjusting one single edge clears both
// edge bits for that attribute and leaves 1, so its junction costs stay quick while its edge costs
// take the checked form.
void Transportation_network_view::find_plain_costs_() {
  plain_costs_.assign(attribute_usage_types_.size(), 0);
  // Null and not yet asked for: the decoded edge values are fetched on an attribute's first read,
  // not here.
  plain_edge_costs_.assign(attribute_usage_types_.size(), nullptr);
  plain_edge_costs_asked_.assign(attribute_usage_types_.size(), false);
  for (std::size_t r = 0; r < plain_costs_.size(); ++r) {
    // Other usages keep 0, so plain_cost_ answers false and the checked form deals with them.
    if (attribute_usage_types_[r] != static_cast<std::int32_t>(Attribute_type::cost)) continue;
    const std::int32_t a = static_cast<std::int32_t>(r);
    if (evaluators_->all_junction_values_stored(a) && junction_adjustments_[r].empty()) {
      plain_costs_[r] |= plain_junction_cost_;
    }
    if (edge_adjustments_[r].empty()) {
      // The directions are judged apart, because an attribute may have stored values in one and
      // not in the other.
      if (evaluators_->all_edge_values_stored(a, Edge_direction::along_digitized)) plain_costs_[r] |= plain_along_cost_;
      if (evaluators_->all_edge_values_stored(a, Edge_direction::against_digitized)) {
        plain_costs_[r] |= plain_against_cost_;
      }
    }
  }
}

// The index reader goes before the evaluators that point to it; the network
// (its index files) last.
Transportation_network_view::~Transportation_network_view() {
  // Left to themselves, members are destroyed in reverse order of declaration, which would take
  // the evaluators first; the explicit resets turn that round. network_ is declared ahead of both
  // and so outlives them.
  network_index_.reset();
  evaluators_.reset();
}

const Transportation_network_definition& Transportation_network_view::get_definition_() const {
  return network_->get_definition();
}

// Ids start at 1, so 0 is refused, and a type with no elements refuses every id. The operation's
// name becomes the error text.
void Transportation_network_view::check_eid_(Element_type type, std::int64_t eid, const char* operation) const {
  std::int64_t count = 0;
  switch (type) {
    case Element_type::junction: count = junction_count_; break;
    case Element_type::edge: count = directed_edge_count_; break;
    case Element_type::turn: count = turn_count_; break;
    default: transportation_network_view_invalid(operation);
  }
  if (eid < 1 || eid > count) transportation_network_view_invalid(operation);
}

std::int64_t Transportation_network_view::get_element_count(Element_type type) const {
  switch (type) {
    case Element_type::junction: return junction_count_;
    case Element_type::edge: return directed_edge_count_;
    case Element_type::turn: return turn_count_;
  }
  // Reached only by a value that is none of the enumerators.
  transportation_network_view_invalid("Transportation_network_view::get_element_count");
}

std::int32_t Transportation_network_view::get_max_valence() const { return network_->get_schema().max_valence; }

std::int32_t Transportation_network_view::get_max_edge_hierarchy_value() const {
  return network_index_->get_max_edge_hierarchy_value();
}

Transportation_network_view::Edge_direction Transportation_network_view::get_edge_direction(std::int64_t eid) const {
  check_eid_(Element_type::edge, eid, "Transportation_network_view::get_edge_direction");
  // Eid 7 gives (7 - 1) & 1 = 0 and eid 8 gives 1. The number is cast as it is, so the
  // enumerators' values must keep to this order.
  return static_cast<Edge_direction>(direction_of_(eid));
}

std::int64_t Transportation_network_view::get_edge_in_other_direction(std::int64_t eid) const {
  check_eid_(Element_type::edge, eid, "Transportation_network_view::get_edge_in_other_direction");
  // Flips the lowest bit of the zero-based id: 7 becomes 6, then 7, then 8, and 8 goes back to 7.
  return ((eid - 1) ^ 1) + 1;
}

std::pair<double, double> Transportation_network_view::get_junction_coordinates(std::int64_t eid) const {
  check_eid_(Element_type::junction, eid, "Transportation_network_view::get_junction_coordinates");
  const auto j = static_cast<std::int32_t>(eid);
  return {network_index_->get_junction_double_weight_value(j, junction_x_weight_),
          network_index_->get_junction_double_weight_value(j, junction_y_weight_)};
}

// The stored pair belongs to the digitized direction. Travelling against it swaps the ends and
// turns each azimuth by half a circle: stored 64 and 128 (90 and 180 degrees) come out as 0 and
// 270 degrees.
std::pair<double, double> Transportation_network_view::get_from_to_azimuths(std::int64_t eid) const {
  check_eid_(Element_type::edge, eid, "Transportation_network_view::get_from_to_azimuths");
  const std::int32_t edge = physical_edge_(eid);
  std::int32_t a = network_index_->get_edge_integer_weight_value(edge, from_azimuth_weight_);
  std::int32_t b = network_index_->get_edge_integer_weight_value(edge, to_azimuth_weight_);
  if (direction_of_(eid) == 0) {
    return {a * transportation_network_view_azimuth_unit, b * transportation_network_view_azimuth_unit};
  }
  // Adding or subtracting 128 by case keeps a value of 0 to 255 in that range, so no result
  // reaches 360 degrees.
  auto turned = [](std::int32_t v) { return v < 128 ? v + 128 : v - 128; };
  return {turned(b) * transportation_network_view_azimuth_unit, turned(a) * transportation_network_view_azimuth_unit};
}

// The return type is there so that the inline getter can return this call; it never yields a
// value.
Transportation_network_view::Turn_participation_type Transportation_network_view::refuse_turn_participation_type_()
    const {
  transportation_network_view_invalid("Transportation_network_view::get_turn_participation_type");
}

// Checks nothing itself: callers must have checked the eid and found time_zone_weight_ not
// negative. Both directions of an edge share one value, so eids 7 and 8 both read physical edge 4.
// The default branch is for turns, as check_eid_ has refused any other type.
std::int32_t Transportation_network_view::time_zone_of_(Element_type type, std::int64_t eid) const {
  switch (type) {
    case Element_type::junction:
      return network_index_->get_junction_integer_weight_value(static_cast<std::int32_t>(eid), time_zone_weight_);
    case Element_type::edge:
      return network_index_->get_edge_integer_weight_value(physical_edge_(eid), time_zone_weight_);
    default:
      return network_index_->get_turn_integer_weight_value(static_cast<std::int32_t>(eid), time_zone_weight_);
  }
}

Common::Date_time Transportation_network_view::convert_local_time_to_utc_time(Element_type type, std::int64_t eid,
                                                                              const Common::Date_time& local) const {
  // The id is checked before the time-zone test, so a bad one is refused even when there is
  // nothing to convert.
  check_eid_(type, eid, "Transportation_network_view::convert_local_time_to_utc_time");
  if (time_zone_weight_ < 0) return local;
  return network_->convert_local_time_to_utc_time(time_zone_of_(type, eid), local);
}

Common::Date_time Transportation_network_view::convert_utc_time_to_local_time(Element_type type, std::int64_t eid,
                                                                              const Common::Date_time& utc) const {
  check_eid_(type, eid, "Transportation_network_view::convert_utc_time_to_local_time");
  if (time_zone_weight_ < 0) return utc;
  return network_->convert_utc_time_to_local_time(time_zone_of_(type, eid), utc);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
