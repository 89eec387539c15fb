// The network view's attribute values, costs, restrictions, barriers and
// cost adjustments (all filled during construction, read afterwards).
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_evaluators.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using View_costs_value = Transportation_network_definition::Attribute_value;
using View_costs_value_type = Transportation_network_definition::Attribute_value_type;

// Callers pass their own method name as the text. Being noreturn, it can also end a
// value-returning method, as in the default branch of stored_value_, without a dummy return.
[[noreturn]] void view_costs_invalid(const char* text) {
  throw geodatabase_error(exceptions_geodatabase::invalid_argument, text);
}

// An evaluator's value as a cost; booleans count 1 and 0.
double view_costs_as_double(const View_costs_value& v) {
  switch (v.type) {
    case View_costs_value_type::boolean: return v.value.boolean ? 1.0 : 0.0;
    case View_costs_value_type::int32: return v.value.int32;
    case View_costs_value_type::float32: return v.value.float32;
    case View_costs_value_type::float64: return v.value.float64;
    // A value of any other type costs nothing, and so it does not restrict either when
    // view_costs_as_bool falls through to here.
    default: return 0.0;
  }
}

// An evaluator's value as a restriction: any non-zero value restricts.
bool view_costs_as_bool(const View_costs_value& v) {
  return v.type == View_costs_value_type::boolean ? v.value.boolean : view_costs_as_double(v) != 0.0;
}

// Positions are fractions of an edge. Equal ends are allowed and mean a single point, so 0.3 to
// 0.3 passes while 0.6 to 0.4 fails. A NaN at either end fails too, because comparisons with NaN
// are false.
bool view_costs_valid_range(double from, double to) { return 0.0 <= from && from <= to && to <= 1.0; }

}  // namespace

// The sign test must stay first: cast to size_t, a negative attribute would turn into a huge
// index. The size test in turn guards the element read after it. The operation text becomes the
// error message.
void Transportation_network_view::check_cost_attribute_(std::int32_t attribute, const char* operation) const {
  if (attribute < 0 || static_cast<std::size_t>(attribute) >= attribute_usage_types_.size() ||
      attribute_usage_types_[static_cast<std::size_t>(attribute)] != static_cast<std::int32_t>(Attribute_type::cost)) {
    view_costs_invalid(operation);
  }
}

// Reads the value from the network index, without evaluators or adjustments. It does not check eid
// or r itself, so the caller must have done so, as get_attribute_value does.
Transportation_network_view::Attribute_value Transportation_network_view::stored_value_(
    Element_type type, std::int64_t eid, std::int32_t r, const char* operation) const {
  Memory_mapped_network_index::Network_index& index = *network_index_;
  // An edge eid covers the edge and its direction, so it is split into the physical edge here and
  // the direction in the row below. Junction and turn eids are used as they are, narrowed to 32
  // bits.
  const std::int32_t id = type == Element_type::edge ? physical_edge_(eid) : static_cast<std::int32_t>(eid);
  // Each attribute owns two rows, one per edge direction: attribute 3 has row 6 for direction 0
  // and row 7 for direction 1. Junctions and turns have no direction and use the even row.
  const std::int32_t row = 2 * r + (type == Element_type::edge ? direction_of_(eid) : 0);
  // The choices below rely on the numeric order of Element_type: 0 is junction, 1 is edge and
  // anything else is read as a turn.
  const int kind = static_cast<int>(type);
  switch (static_cast<Attribute_value_type>(attribute_data_types_[static_cast<std::size_t>(r)])) {
    case Attribute_value_type::boolean:
      return Attribute_value::of_bool(kind == 0   ? index.get_junction_boolean_weight_value(id, row)
                                      : kind == 1 ? index.get_edge_boolean_weight_value(id, row)
                                                  : index.get_turn_boolean_weight_value(id, row));
    case Attribute_value_type::int32:
      return Attribute_value::of_int32(kind == 0   ? index.get_junction_integer_weight_value(id, row)
                                       : kind == 1 ? index.get_edge_integer_weight_value(id, row)
                                                   : index.get_turn_integer_weight_value(id, row));
    case Attribute_value_type::float32:
      return Attribute_value::of_float32(kind == 0   ? index.get_junction_float_weight_value(id, row)
                                         : kind == 1 ? index.get_edge_float_weight_value(id, row)
                                                     : index.get_turn_float_weight_value(id, row));
    case Attribute_value_type::float64:
      return Attribute_value::of_float64(kind == 0   ? index.get_junction_double_weight_value(id, row)
                                         : kind == 1 ? index.get_edge_double_weight_value(id, row)
                                                     : index.get_turn_double_weight_value(id, row));
    default:
      view_costs_invalid(operation);
  }
}

Transportation_network_view::Attribute_value Transportation_network_view::get_attribute_value(
    Element_type type, std::int64_t eid, std::int32_t r) const {
  static const char* const text = "Transportation_network_view::get_attribute_value";
  check_eid_(type, eid, text);
  if (r < 0 || static_cast<std::size_t>(r) >= attribute_usage_types_.size()) view_costs_invalid(text);
  switch (static_cast<Attribute_type>(attribute_usage_types_[static_cast<std::size_t>(r)])) {
    // Costs go through the public cost getters, so junction and edge values include the view's
    // cost adjustments and come back as float64 whatever their stored type.
    case Attribute_type::cost:
      return Attribute_value::of_float64(type == Element_type::junction ? get_junction_cost(eid, r)
                                         : type == Element_type::edge   ? get_edge_cost(eid, r)
                                                                        : get_turn_cost(eid, r));
    case Attribute_type::restriction:
    case Attribute_type::descriptor: {
      const Transportation_network_evaluator* evaluator =
          type == Element_type::junction ? evaluators_->get_junction_evaluator(r, eid)
          : type == Element_type::edge
              ? evaluators_->get_edge_evaluator(r, physical_edge_(eid), static_cast<Edge_direction>(direction_of_(eid)))
              : evaluators_->get_turn_evaluator(r, eid);
      // An evaluator takes precedence over the stored value; a null one means that the attribute
      // has none for this element, and the index is read instead.
      if (evaluator != nullptr) return evaluator->get_value(eid);
      return stored_value_(type, eid, r, text);
    }
    default:
      // Any remaining usage type is answered with the edge's hierarchy value, which does not
      // depend on direction. Junctions and turns get 0.
      return Attribute_value::of_int32(type == Element_type::edge
                                           ? network_index_->get_edge_hierarchy_value(physical_edge_(eid))
                                           : 0);
  }
}

Transportation_network_view::Attribute_value Transportation_network_view::get_attribute_parameter_value(
    std::int32_t attribute, const std::string& name) const {
  static const char* const text = "Transportation_network_view::get_attribute_parameter_value";
  if (attribute < 0 || static_cast<std::size_t>(attribute) >= attribute_parameters_.size()) view_costs_invalid(text);
  const auto& parameters = attribute_parameters_[static_cast<std::size_t>(attribute)];
  auto it = parameters.find(name);
  // An unknown parameter name raises the same error as an attribute index out of range, so callers
  // cannot tell the two apart by the message.
  if (it == parameters.end()) view_costs_invalid(text);
  return it->second;
}

bool Transportation_network_view::are_attribute_values_time_aware(Element_type type, std::int32_t attribute) const {
  static const char* const text = "Transportation_network_view::are_attribute_values_time_aware";
  if (attribute < 0 || static_cast<std::size_t>(attribute) >= attribute_usage_types_.size()) view_costs_invalid(text);
  switch (type) {
    case Element_type::junction: return evaluators_->are_junction_values_time_aware(attribute);
    case Element_type::edge: return evaluators_->are_edge_values_time_aware(attribute);
    case Element_type::turn: return evaluators_->are_turn_values_time_aware(attribute);
  }
  // Reached only when type holds a number that is none of the three enumerators.
  view_costs_invalid(text);
}

// Gives the cost before adjustments. A null time asks the evaluator for its untimed value, and
// usage is then ignored. Without an evaluator the stored cost is returned, which is the same at
// every time. The arguments must have been checked by the caller.
double Transportation_network_view::junction_value_(std::int64_t eid, std::int32_t r, const Common::Date_time* time,
                                                    Time_usage usage) const {
  if (const Transportation_network_evaluator* evaluator = evaluators_->get_junction_evaluator(r, eid)) {
    return view_costs_as_double(time ? evaluator->get_value_at_time(eid, *time, usage) : evaluator->get_value(eid));
  }
  return network_index_->get_junction_double_weight_value(static_cast<std::int32_t>(eid), 2 * r);
}

// Works as junction_value_ does, but its result is already final: turns have no adjustments, since
// adjust_cost_ refuses them.
double Transportation_network_view::turn_value_(std::int64_t eid, std::int32_t r, const Common::Date_time* time,
                                                Time_usage usage) const {
  if (const Transportation_network_evaluator* evaluator = evaluators_->get_turn_evaluator(r, eid)) {
    return view_costs_as_double(time ? evaluator->get_value_at_time(eid, *time, usage) : evaluator->get_value(eid));
  }
  return network_index_->get_turn_double_weight_value(static_cast<std::int32_t>(eid), 2 * r);
}

// The cost of the range before adjustments: the evaluator's, or the stored
// whole-edge cost times the range's share.
double Transportation_network_view::edge_range_value_(const Edge_range& range, std::int32_t r,
                                                      const Common::Date_time* time, Time_usage usage) const {
  const std::int32_t edge = physical_edge_(range.eid);
  const std::int32_t direction = direction_of_(range.eid);
  // The exact comparison picks out the 0.0 to 1.0 range that the overloads taking an eid build. An
  // evaluator is then asked by eid rather than by range, and a stored cost is returned without any
  // rounding from a multiplication.
  const bool whole = range.from_position == 0.0 && range.to_position == 1.0;
  if (const Transportation_network_evaluator* evaluator =
          evaluators_->get_edge_evaluator(r, edge, static_cast<Edge_direction>(direction))) {
    if (whole) {
      return view_costs_as_double(time ? evaluator->get_value_at_time(range.eid, *time, usage)
                                       : evaluator->get_value(range.eid));
    }
    return view_costs_as_double(time ? evaluator->get_value_at_time(range, *time, usage) : evaluator->get_value(range));
  }
  const double cost = network_index_->get_edge_double_weight_value(edge, 2 * r + direction);
  // The cost is taken as spread evenly along the edge: a stored cost of 10 gives 5 for the range
  // 0.25 to 0.75, and 0 for a single point.
  return whole ? cost : cost * (range.to_position - range.from_position);
}

// Both checks come before junction_value_ and the adjustment lookup, because those index their
// tables by r without testing it. The time_at_start argument has no effect here, as the time is
// null.
double Transportation_network_view::junction_cost_(std::int64_t eid, std::int32_t r) const {
  static const char* const text = "Transportation_network_view::get_junction_cost";
  check_eid_(Element_type::junction, eid, text);
  check_cost_attribute_(r, text);
  return get_adjusted_junction_cost_(eid, r, junction_value_(eid, r, nullptr, Time_usage::time_at_start));
}

double Transportation_network_view::get_junction_cost_at_time(std::int64_t eid, std::int32_t r,
                                                              const Common::Date_time& time, Time_usage usage) const {
  static const char* const text = "Transportation_network_view::get_junction_cost_at_time";
  check_eid_(Element_type::junction, eid, text);
  check_cost_attribute_(r, text);
  return get_adjusted_junction_cost_(eid, r, junction_value_(eid, r, &time, usage));
}

double Transportation_network_view::get_edge_cost(std::int64_t eid, std::int32_t r) const {
  return get_edge_cost(Edge_range{eid, 0.0, 1.0}, r);
}

// Shortcut for whole edges whose attribute plain_cost_ accepts in the edge's direction: the stored
// cost is returned with no evaluator or adjustment consulted. Partial ranges and eids outside 1 to
// directed_edge_count_ go to edge_cost_, which does the full checks and raises the errors.
// Although const, the method fills plain_edge_costs_ on first use.
double Transportation_network_view::unread_edge_cost_(const Edge_range& range, std::int32_t r) const {
  if (range.eid >= 1 && range.eid <= directed_edge_count_ && range.from_position == 0.0 && range.to_position == 1.0 &&
      plain_cost_(r, direction_of_(range.eid) == 0 ? plain_along_cost_ : plain_against_cost_)) {
    const std::size_t a = static_cast<std::size_t>(r);
    if (!plain_edge_costs_asked_[a]) {
      // The flag is set before the request and whatever its outcome, so this method asks for the
      // decoded rows at most once per attribute, even when it gets null.
      plain_edge_costs_asked_[a] = true;
      // The decoded pair holds both directions and is indexed by directed eid less one, so eid 1
      // reads entry 0. Both directions must therefore be plain before the array may stand in for
      // the attribute's costs.
      if (plain_cost_(r, plain_along_cost_) && plain_cost_(r, plain_against_cost_)) {
        plain_edge_costs_[a] = network_index_->get_decoded_edge_row_pair(2 * r);
      }
      if (plain_edge_costs_[a] != nullptr) return plain_edge_costs_[a][range.eid - 1];
    }
    return network_index_->get_edge_double_weight_value(physical_edge_(range.eid), 2 * r + direction_of_(range.eid));
  }
  return edge_cost_(range, r);
}

// Checks eid, attribute and range in that order, then takes the unadjusted cost of the range and
// hands it to get_adjusted_edge_range_cost_. The error text carries the public getter's name.
double Transportation_network_view::edge_cost_(const Edge_range& range, std::int32_t r) const {
  static const char* const text = "Transportation_network_view::get_edge_cost";
  check_eid_(Element_type::edge, range.eid, text);
  check_cost_attribute_(r, text);
  if (!view_costs_valid_range(range.from_position, range.to_position)) view_costs_invalid(text);
  return get_adjusted_edge_range_cost_(range, r, edge_range_value_(range, r, nullptr, Time_usage::time_at_start));
}

double Transportation_network_view::get_edge_cost_at_time(std::int64_t eid, std::int32_t r,
                                                          const Common::Date_time& time, Time_usage usage) const {
  return get_edge_cost_at_time(Edge_range{eid, 0.0, 1.0}, r, time, usage);
}

// Follows the same steps as edge_cost_, but passes the time on to the evaluator. Adjustments do
// not depend on time and are applied to the result in the same way.
double Transportation_network_view::get_edge_cost_at_time(const Edge_range& range, std::int32_t r,
                                                          const Common::Date_time& time, Time_usage usage) const {
  static const char* const text = "Transportation_network_view::get_edge_cost_at_time";
  check_eid_(Element_type::edge, range.eid, text);
  check_cost_attribute_(r, text);
  if (!view_costs_valid_range(range.from_position, range.to_position)) view_costs_invalid(text);
  return get_adjusted_edge_range_cost_(range, r, edge_range_value_(range, r, &time, usage));
}

double Transportation_network_view::get_turn_cost(std::int64_t eid, std::int32_t r) const {
  static const char* const text = "Transportation_network_view::get_turn_cost";
  check_eid_(Element_type::turn, eid, text);
  check_cost_attribute_(r, text);
  return turn_value_(eid, r, nullptr, Time_usage::time_at_start);
}

double Transportation_network_view::get_turn_cost_at_time(std::int64_t eid, std::int32_t r,
                                                          const Common::Date_time& time, Time_usage usage) const {
  static const char* const text = "Transportation_network_view::get_turn_cost_at_time";
  check_eid_(Element_type::turn, eid, text);
  check_cost_attribute_(r, text);
  return turn_value_(eid, r, &time, usage);
}

// Only restriction attributes have a meaningful factor here, so other usage types are refused. A
// negative factor marks a prohibiting restriction and 1 has no effect;
// separate_in_use_restrictions_ sorts by these values.
double Transportation_network_view::get_restriction_attribute_penalty_factor(std::int32_t attribute) const {
  if (attribute < 0 || static_cast<std::size_t>(attribute) >= attribute_usage_types_.size() ||
      attribute_usage_types_[static_cast<std::size_t>(attribute)] !=
          static_cast<std::int32_t>(Attribute_type::restriction)) {
    view_costs_invalid("Transportation_network_view::get_restriction_attribute_penalty_factor");
  }
  return restriction_penalty_factors_[static_cast<std::size_t>(attribute)];
}

// Throws on every path. An index outside the attribute list is reported by its number instead of
// its name, so building the message cannot itself read out of bounds.
void Transportation_network_view::refuse_unsummable_costs(std::int32_t attribute) const {
  const auto& attributes = get_definition_().get_attributes();
  const std::string name = attribute >= 0 && static_cast<std::size_t>(attribute) < attributes.size()
                               ? attributes[static_cast<std::size_t>(attribute)].name
                               : std::to_string(attribute);
  throw Network_file_error(network_corrupt,
                           network_->get_file_sections()[Memory_mapped_network_index::edge_weights_section].get_file(),
                           "the costs of \"" + name +
                               "\" are too large to sum: a total along the network passes the largest finite "
                               "number (1.8e+308)");
}

// Tells whether the restriction applies to the junction, whatever its penalty factor. An
// evaluator's value decides when there is one, any non-zero value counting as restricted;
// otherwise the stored boolean does.
bool Transportation_network_view::is_junction_restricted_(std::int64_t eid, std::int32_t r) const {
  if (const Transportation_network_evaluator* evaluator = evaluators_->get_junction_evaluator(r, eid)) {
    return view_costs_as_bool(evaluator->get_value(eid));
  }
  return network_index_->get_junction_boolean_weight_value(static_cast<std::int32_t>(eid), 2 * r);
}

// The answer belongs to one direction of travel: the same physical edge can be restricted along
// and free against its digitized direction, as each has its own row.
bool Transportation_network_view::is_edge_restricted_(std::int64_t eid, std::int32_t r) const {
  const std::int32_t edge = physical_edge_(eid);
  const std::int32_t direction = direction_of_(eid);
  if (const Transportation_network_evaluator* evaluator =
          evaluators_->get_edge_evaluator(r, edge, static_cast<Edge_direction>(direction))) {
    return view_costs_as_bool(evaluator->get_value(eid));
  }
  return network_index_->get_edge_boolean_weight_value(edge, 2 * r + direction);
}

bool Transportation_network_view::is_turn_restricted_(std::int64_t eid, std::int32_t r) const {
  if (const Transportation_network_evaluator* evaluator = evaluators_->get_turn_evaluator(r, eid)) {
    return view_costs_as_bool(evaluator->get_value(eid));
  }
  return network_index_->get_turn_boolean_weight_value(static_cast<std::int32_t>(eid), 2 * r);
}

// Multiplies the factors of the soft restrictions that apply: factors 1.5 and 2 together give 3,
// and none gives 1. Prohibiting restrictions are not looked at here, and
// separate_in_use_restrictions_ must have filled the list first.
double Transportation_network_view::get_junction_soft_restriction_penalty_factor_(std::int64_t eid) const {
  double factor = 1.0;
  for (std::int32_t r : junction_soft_) {
    if (is_junction_restricted_(eid, r)) factor *= restriction_penalty_factors_[static_cast<std::size_t>(r)];
  }
  return factor;
}

double Transportation_network_view::get_edge_soft_restriction_penalty_factor_(std::int64_t eid) const {
  double factor = 1.0;
  for (std::int32_t r : edge_soft_) {
    if (is_edge_restricted_(eid, r)) factor *= restriction_penalty_factors_[static_cast<std::size_t>(r)];
  }
  return factor;
}

double Transportation_network_view::get_turn_soft_restriction_penalty_factor_(std::int64_t eid) const {
  double factor = 1.0;
  for (std::int32_t r : turn_soft_) {
    if (is_turn_restricted_(eid, r)) factor *= restriction_penalty_factors_[static_cast<std::size_t>(r)];
  }
  return factor;
}

// Sorts the restrictions in use into prohibiting and soft lists per element kind, then gives the
// prohibiting ones to the index. The lists are cleared first, so a repeated call starts afresh
// instead of adding duplicates.
void Transportation_network_view::separate_in_use_restrictions_() {
  junction_soft_.clear();
  edge_soft_.clear();
  turn_soft_.clear();
  junction_prohibiting_.clear();
  edge_prohibiting_.clear();
  turn_prohibiting_.clear();
  junction_residual_.clear();
  edge_residual_.clear();
  turn_residual_.clear();
  // Indexes outside the attribute list are no restriction of this network
  // and are left out of every list.
  const std::int32_t n = static_cast<std::int32_t>(attribute_usage_types_.size());
  // A factor of -1 goes to the prohibiting list, 0.5 or 2 to the soft list, and exactly 1 to
  // neither, since multiplying by it changes nothing.
  auto place = [&](std::int32_t i, std::vector<std::int32_t>& prohibiting, std::vector<std::int32_t>& soft) {
    const double p = restriction_penalty_factors_[static_cast<std::size_t>(i)];
    if (p < 0) {
      prohibiting.push_back(i);
    } else if (!(p == 1.0)) {
      soft.push_back(i);
    }
  };
  for (std::int32_t i : in_use_restrictions_) {
    if (i < 0 || i >= n) continue;
    // A restriction whose row is constantly false for an element kind is left out of that kind's
    // lists, which spares the per-element loops a test that cannot succeed.
    if (!network_index_->is_constant_false_weight_value(0, 2 * i)) place(i, junction_prohibiting_, junction_soft_);
    // Edges have a row per direction, so both must be constantly false before the restriction can
    // be left out; for attribute 4 these are rows 8 and 9.
    if (!(network_index_->is_constant_false_weight_value(1, 2 * i) &&
          network_index_->is_constant_false_weight_value(1, 2 * i + 1))) {
      place(i, edge_prohibiting_, edge_soft_);
    }
    if (!network_index_->is_constant_false_weight_value(2, 2 * i)) place(i, turn_prohibiting_, turn_soft_);
  }
  // This comes last because the prohibiting lists must be complete. The residual lists are still
  // empty when they are passed.
  network_index_->set_in_use_restrictions(junction_prohibiting_, edge_prohibiting_, turn_prohibiting_,
                                          junction_residual_, edge_residual_, turn_residual_);
}

void Transportation_network_view::add_barrier_(Element_type type, std::int64_t eid) {
  switch (type) {
    case Element_type::junction: junction_barriers_.insert(eid); break;
    // A barrier on an edge covers its whole length, in the direction that the eid stands for.
    case Element_type::edge: add_barrier_(Edge_range{eid, 0.0, 1.0}); break;
    case Element_type::turn: throw std::runtime_error("Barriers can not be applied to turns.");
  }
}

// A barrier at a point is kept as a range of zero length, so it merges with other ranges by the
// same rules.
void Transportation_network_view::add_barrier_(const Edge_position& p) {
  add_barrier_(Edge_range{p.eid, p.position, p.position});
}

// Keeps each edge's ranges sorted by start, with no two overlapping or touching. For example,
// adding 0.2 to 0.5 to the ranges 0.1 to 0.2 and 0.5 to 0.6 leaves the single range 0.1 to 0.6.
void Transportation_network_view::add_barrier_(const Edge_range& range) {
  static const char* const text = "Transportation_network_view::add_barrier_for_edge_range";
  check_eid_(Element_type::edge, range.eid, text);
  if (!view_costs_valid_range(range.from_position, range.to_position)) view_costs_invalid(text);
  // Creates the edge's list when this is its first barrier. It stands after the checks so that
  // refused input leaves no empty list behind.
  std::vector<Range>& list = edge_barriers_[range.eid];
  // Finds the first range that ends at or after the new start. All earlier ones lie wholly before
  // the new range and stay untouched.
  auto first = std::find_if(list.begin(), list.end(),
                            [&](const Range& r) { return r.to_position >= range.from_position; });
  if (first == list.end() || range.to_position < first->from_position) {
    list.insert(first, Range{range.from_position, range.to_position});
    return;
  }
  // Overlapping or touching: merge every range that starts by the new end.
  auto last = first;
  double to = range.to_position;
  // Comparing with the new range's own end, not the growing one, is enough: if an old range
  // reaches further, its next neighbour starts beyond it, as stored ranges do not touch.
  while (last != list.end() && last->from_position <= range.to_position) {
    to = std::max(to, last->to_position);
    ++last;
  }
  // Must be built before the erase, which invalidates first; the iterator that erase returns marks
  // the place for the merged range.
  const Range merged{std::min(first->from_position, range.from_position), to};
  first = list.erase(first, last);
  list.insert(first, merged);
}

// Returns a pointer into the view's own table, not a copy, or null when the edge has no barriers.
const std::vector<Transportation_network_view::Range>* Transportation_network_view::get_edge_barrier_ranges_(
    std::int64_t eid) const {
  // Most views have no barriers: no hashing then.
  if (edge_barriers_.empty()) return nullptr;
  auto it = edge_barriers_.find(eid);
  return it == edge_barriers_.end() ? nullptr : &it->second;
}

void Transportation_network_view::adjust_cost_(Element_type type, std::int64_t eid, const Cost_adjustment& a) {
  switch (type) {
    case Element_type::junction: {
      // An adjustment that changes nothing makes no entry, so the table can stay empty and
      // get_adjusted_junction_cost_ can return at once.
      if ((a.type == Cost_adjustment_type::add_cost && a.value == 0.0) ||
          (a.type == Cost_adjustment_type::scale_cost && a.value == 1.0)) {
        return;
      }
      // Repeated adjustments gather in one entry, sums and factors apart, so their order does not
      // matter. The at call throws on an attribute outside the table, including a negative one.
      Junction_adjustment& entry = junction_adjustments_.at(static_cast<std::size_t>(a.attribute))[eid];
      if (a.type == Cost_adjustment_type::add_cost) entry.added_cost += a.value;
      if (a.type == Cost_adjustment_type::scale_cost) entry.factor *= a.value;
      return;
    }
    // The whole edge is a range with length, so an add_cost other than at a single position ends
    // in the exception below; only scaling works by eid alone.
    case Element_type::edge: adjust_cost_(Edge_range{eid, 0.0, 1.0}, a); return;
    case Element_type::turn: throw std::runtime_error("Adjustments can not be applied to turns.");
  }
}

// Meant for add_cost: on a zero-length range a scale_cost is dropped without an error.
void Transportation_network_view::adjust_cost_(const Edge_position& p, const Cost_adjustment& a) {
  adjust_cost_(Edge_range{p.eid, p.position, p.position}, a);
}

void Transportation_network_view::adjust_cost_(const Edge_range& rg, const Cost_adjustment& a) {
  static const char* const text = "Transportation_network_view::adjust_cost_for_edge_range";
  check_eid_(Element_type::edge, rg.eid, text);
  if (!view_costs_valid_range(rg.from_position, rg.to_position)) view_costs_invalid(text);
  const double from = rg.from_position, to = rg.to_position;
  const bool add = a.type == Cost_adjustment_type::add_cost;
  if (add && from != to) {
    throw std::runtime_error(
        "Cost_adjustment_type::add_cost can only be applied for an edge range with from_position == to_position.");
  }
  // Adjustments without effect return before the edge's list is created, which keeps the lookup
  // table empty for edges that need no adjusting.
  if (add && a.value == 0.0) return;
  if (!add && (a.type != Cost_adjustment_type::scale_cost || a.value == 1.0 || from == to)) return;
  std::vector<Range_adjustment>& list = edge_adjustments_.at(static_cast<std::size_t>(a.attribute))[rg.eid];
  if (list.empty()) {
    list.push_back({from, to, a.value, a.type});
    return;
  }
  // From here on, l is the start of the part not yet placed and k the first piece that ends at or
  // after it.
  double l = from;
  std::size_t k = 0;
  while (k < list.size() && list[k].to_position < l) ++k;
  // The new range ends before the next piece starts, or no piece is left, so it goes in whole.
  if (k == list.size() || to < list[k].from_position) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), {l, to, a.value, a.type});
    return;
  }
  for (;;) {
    Range_adjustment& p = list[k];
    if (p.from_position > l) {
      // The gap before this piece.
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), {l, list[k].from_position, a.value, a.type});
      // The insertion may have moved the list's storage, so p can no longer be used; the piece it
      // referred to is now at k + 1.
      l = list[k + 1].from_position;
      ++k;
      // The next piece starts just where the new range ends, so filling the gap has finished the
      // work.
      if (l == to) return;
      continue;
    }
    if (p.to_position > l) {
      // The point falls on a scale piece. It splits the piece and goes between the halves: adding
      // 5 at 0.3 to a piece 0.2 to 0.6 by 2 gives 0.2 to 0.3 by 2, the point, and 0.3 to 0.6 by 2.
      if (add) {
        if (p.from_position < l) {
          const Range_adjustment right{l, p.to_position, p.value, p.type};
          p.to_position = l;
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(k + 1), right);
          ++k;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), {l, l, a.value, Cost_adjustment_type::add_cost});
        return;
      }
      // Cuts off the part before l, which keeps its old factor, so that the piece at k starts
      // exactly at l.
      if (p.from_position < l) {
        const Range_adjustment right{l, p.to_position, p.value, p.type};
        p.to_position = l;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k + 1), right);
        ++k;
      }
      // Fetched anew because the split above may have moved the list's storage and changed k.
      Range_adjustment& q = list[k];
      // The piece reaches past the new range, so its tail is split off with the old factor and
      // only the part up to the new end is multiplied.
      if (q.to_position > to) {
        const Range_adjustment right{to, q.to_position, q.value, q.type};
        q.to_position = to;
        q.value *= a.value;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k + 1), right);
        return;
      }
      q.value *= a.value;
      if (q.to_position == to) return;
      l = q.to_position;
    } else if (add && p.type == Cost_adjustment_type::add_cost && p.from_position == l) {
      // A second cost added at the same position is summed into the existing point.
      p.value += a.value;
      return;
    }
    // Steps past the piece just multiplied, or one that merely ends at l. The latter may be an
    // added cost, which scaling therefore leaves unchanged.
    ++k;
    if (k == list.size() || to < list[k].from_position) {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), {l, to, a.value, a.type});
      return;
    }
  }
}

// Finds the largest cost times penalty factor over all junctions that can be crossed, or 0 if
// there is none. Costs 4 with factor 2 and 7 with factor 1 give 8. The scan visits every junction,
// so the result is kept per attribute and reflects the view as it was when computed.
double Transportation_network_view::get_max_penalized_junction_cost_(std::int32_t attribute) const {
  const auto known = max_penalized_junction_costs_.find(attribute);
  if (known != max_penalized_junction_costs_.end()) return known->second;
  double largest = 0.0;
  for (std::int64_t j = 1; j <= junction_count_; ++j) {
    const double f = check_traversable_junction(j);
    // A negative result marks a junction that cannot be crossed, so its cost must not count.
    if (f < 0) continue;
    const double c = get_junction_cost(j, attribute);
    if (c > 0 && f * c > largest) largest = f * c;
  }
  max_penalized_junction_costs_.emplace(attribute, largest);
  return largest;
}

double Transportation_network_view::get_adjusted_junction_cost_(std::int64_t eid, std::int32_t r, double cost) const {
  const auto& table = junction_adjustments_[static_cast<std::size_t>(r)];
  if (table.empty()) return cost;
  auto it = table.find(eid);
  // The factor applies to the base cost alone: cost 10 with factor 2 and added cost 8 gives 28.
  return it == table.end() ? cost : cost * it->second.factor + it->second.added_cost;
}

// Walks the pieces along the range, spreading x evenly over its length. With x 10 over the whole
// edge, a piece 0.2 to 0.6 by 2 and 5 added at 0.8, the sum is 2 + 8 + 2 + 5 + 2 = 19.
double Transportation_network_view::get_adjusted_edge_range_cost_(const Edge_range& range, std::int32_t r,
                                                                  double x) const {
  const auto& table = edge_adjustments_[static_cast<std::size_t>(r)];
  if (table.empty()) return x;
  auto it = table.find(range.eid);
  if (it == table.end()) return x;
  // Marks how far the cost has been summed and moves forward below, so length has to be taken
  // before the loop starts.
  double c = range.from_position;
  const double b = range.to_position, length = b - c;
  double d = 0.0;
  const std::vector<Range_adjustment>& list = it->second;
  std::size_t k = 0;
  while (k < list.size() && list[k].to_position < c) ++k;
  for (; k < list.size() && list[k].from_position <= b; ++k) {
    const Range_adjustment& p = list[k];
    // The stretch between the last piece and this one has no adjustment and counts at its plain
    // share.
    if (p.from_position > c && length > 0) d += x * (p.from_position - c) / length;
    if (p.type == Cost_adjustment_type::scale_cost) {
      if (length > 0) d += x * (std::min(p.to_position, b) - std::max(c, p.from_position)) / length * p.value;
    } else {
      // An added cost counts in full however short the range is, and also when it lies exactly on
      // either end.
      d += p.value;
    }
    c = std::min(p.to_position, b);
  }
  // Adds the unadjusted rest after the last piece. A point has no length to share x over, so its
  // cost is just what was added there, and the division by zero is avoided.
  return length > 0 ? x * (b - c) / length + d : d;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
