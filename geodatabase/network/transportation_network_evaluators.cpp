// The network view's evaluator set and the function evaluator.
#include "geodatabase/network/transportation_network_evaluators.h"

#include <functional>
#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/traffic_edge_evaluator.h"
#include "geodatabase/network/transportation_network.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Evaluators_value = Transportation_network_definition::Attribute_value;
using Evaluators_type = Transportation_network_definition::Attribute_value_type;
using Evaluators_element = Transportation_network_definition::Element_type;
using Evaluators_assignment = Transportation_network_definition::Assignment;

// Must not return: evaluators_make_function ends in this call with no value to give back, and the
// default cases of the switches below rely on it to leave the method.
[[noreturn]] void evaluators_fail(exceptions_geodatabase code, const std::string& text) {
  throw geodatabase_error(code, text);
}

// The definition's inconsistency: `where`, then what it names.
std::string evaluators_text(const char* where, const std::string& found) { return std::string(where) + ": " + found; }

// The result is a boolean value whatever types the two operands had, since both reach the operator
// as double.
template <class Compare>
class Evaluators_comparison : public Function_evaluator::Function {
 public:
  Evaluators_value operator()(double a, double b) const override { return Evaluators_value::of_bool(Compare()(a, b)); }
};

// The product is float64 even when both inputs were integers: 3 times 2 gives 6.0.
class Evaluators_multiply : public Function_evaluator::Function {
 public:
  Evaluators_value operator()(double a, double b) const override { return Evaluators_value::of_float64(a * b); }
};

// Operand order matters here: the attribute's value is divided by the parameter, so a value of 90
// with a parameter of 60 gives 1.5.
class Evaluators_divide : public Function_evaluator::Function {
 public:
  Evaluators_value operator()(double a, double b) const override { return Evaluators_value::of_float64(a / b); }
};

// Matches the operator text exactly, with no trimming, so " <" with a leading blank is rejected
// like any unknown operator. The caller owns the returned object.
std::unique_ptr<Function_evaluator::Function> evaluators_make_function(const std::string& text) {
  if (text == "<") return std::make_unique<Evaluators_comparison<std::less<double>>>();
  if (text == "<=") return std::make_unique<Evaluators_comparison<std::less_equal<double>>>();
  if (text == ">") return std::make_unique<Evaluators_comparison<std::greater<double>>>();
  if (text == ">=") return std::make_unique<Evaluators_comparison<std::greater_equal<double>>>();
  if (text == "==") return std::make_unique<Evaluators_comparison<std::equal_to<double>>>();
  if (text == "!=") return std::make_unique<Evaluators_comparison<std::not_equal_to<double>>>();
  if (text == "*") return std::make_unique<Evaluators_multiply>();
  if (text == "/") return std::make_unique<Evaluators_divide>();
  evaluators_fail(
      exceptions_geodatabase::network_corrupt,
      evaluators_text("Function_evaluator::Function_evaluator",
                      "a function assignment's operator \"" + text + "\" is none of <, <=, >, >=, ==, !=, * and /"));
}

bool evaluators_is_function(const Evaluators_assignment& a) {
  return a.evaluator_clsid == Transportation_network_evaluators::function_evaluator_clsid;
}
bool evaluators_is_traffic(const Evaluators_assignment& a) {
  return a.evaluator_clsid == Transportation_network_evaluators::traffic_evaluator_clsid;
}

}  // namespace

// Keeps a pointer to the view, so the view must outlive the evaluator. The attribute and
// assignment are read during construction and no reference to them is kept.
Function_evaluator::Function_evaluator(const Transportation_network_definition::Attribute& attribute,
                                       const Transportation_network_definition::Assignment& assignment,
                                       const Transportation_network_view& view)
    : view_(&view),
      element_type_(assignment.element_type),
      is_restriction_(attribute.usage_type == Transportation_network_definition::Attribute_type::restriction) {
  static const char* const text = "Function_evaluator::Function_evaluator";
  std::string argument;
  // The data may come in any order, and keys other than these three are ignored. If a key appears
  // twice, the later value wins.
  for (const Transportation_network_definition::Evaluator_datum& datum : assignment.evaluator_data) {
    if (datum.key == "Arg1AttributeNameOrConstantValue") {
      argument = datum.value;
    } else if (datum.key == "Arg2ParameterNameOrConstantValue") {
      parameter_name_ = datum.value;
    } else if (datum.key == "Operator") {
      // An unknown operator throws right here, before the argument attribute or the parameter is
      // checked. A missing operator does not stop construction: function_ stays null and get_value
      // throws on the first call.
      function_ = evaluators_make_function(datum.value);
    }
  }
  // The name is resolved once to an index, so get_value needs no lookup by name. A negative index
  // means the definition has no such attribute.
  argument_attribute_ = view.get_definition_().find_attribute(argument);
  if (argument_attribute_ < 0) {
    evaluators_fail(exceptions_geodatabase::network_corrupt,
                    evaluators_text(text, "the function assignment of \"" + attribute.name + "\" reads \"" + argument +
                                              "\", none of the network's attributes"));
  }
  // The first parameter with the matching name decides. If it has no value the loop ends and the
  // throw below is reached; a later parameter of the same name is not tried.
  for (const Transportation_network_definition::Attribute::Parameter& p : attribute.parameters) {
    if (p.name == parameter_name_) {
      if (p.value.type == Evaluators_type::none) break;
      // Goes through the same conversion to double as later changes do, so a default and a value
      // set by the caller behave alike.
      set_parameter_value(parameter_name_, p.value);
      return;
    }
  }
  evaluators_fail(exceptions_geodatabase::network_corrupt,
                  evaluators_text(text, "the function assignment of \"" + attribute.name + "\" takes parameter \"" +
                                            parameter_name_ + "\", which the attribute lacks or holds no value of"));
}

// Reads the argument attribute for the same element through the view, turns it into a double, and
// applies the operator with the parameter as second operand. The result is computed anew on each
// call, so a changed parameter takes effect at once.
Evaluators_value Function_evaluator::get_value(std::int64_t eid) const {
  static const char* const text = "Function_evaluator::get_value";
  // Without an operator the assignment is inconsistent: never a call
  // through a null function.
  if (!function_)
    evaluators_fail(exceptions_geodatabase::network_corrupt,
                    evaluators_text(text, "a function assignment without an operator"));
  const Evaluators_value v = view_->get_attribute_value(element_type_, eid, argument_attribute_);
  double x = 0.0;
  // The value is a tagged union: type must be tested before a member is read. int32 and float32
  // widen to double without loss, but a float32 0.1 widened this way does not equal a float64 0.1,
  // which matters for == and !=.
  switch (v.type) {
    case Evaluators_type::boolean:
      // For a restriction a false argument settles the result, so the operator is not asked.
      if (!v.value.boolean && is_restriction_) return Evaluators_value::of_bool(false);
      x = v.value.boolean ? 1.0 : 0.0;
      break;
    case Evaluators_type::int32: x = v.value.int32; break;
    case Evaluators_type::float32: x = v.value.float32; break;
    case Evaluators_type::float64: x = v.value.float64; break;
    default:
      evaluators_fail(exceptions_geodatabase::network_corrupt,
                      evaluators_text(text, "a function assignment's argument attribute has no value type"));
  }
  // A zero argument means not restricted, whatever the operator says. With "<" and a parameter of
  // 5, an argument of 0 would give true, as 0 < 5, but a restriction returns false here. For other
  // usage types the same input reaches the operator and gives true.
  if (is_restriction_ && x == 0.0) return Evaluators_value::of_bool(false);
  // The attribute's value is the left operand and the parameter the right one; swapping them would
  // reverse <, <=, > and >= and invert a quotient.
  return (*function_)(x, operand_);
}

// The range's eid is an edge id. On a junction or turn evaluator it would be read as the id of an
// unrelated element, so the call is refused. For edges the result depends on the eid alone; the
// rest of the range has no influence.
Evaluators_value Function_evaluator::get_value(const Edge_range& range) const {
  if (element_type_ != Evaluators_element::edge) {
    evaluators_fail(exceptions_geodatabase::invalid_argument, "Function_evaluator::get_value(const Edge_range&)");
  }
  return get_value(range.eid);
}

// Time and usage are ignored, in keeping with is_time_aware returning false: the result is the
// same as that of get_value for the eid.
Evaluators_value Function_evaluator::get_value_at_time(std::int64_t eid, const Common::Date_time&, Time_usage) const {
  return get_value(eid);
}

Evaluators_value Function_evaluator::get_value_at_time(const Edge_range& range, const Common::Date_time&,
                                                       Time_usage) const {
  // The same element type check as in get_value for a range, repeated so that the error names the
  // method that was called.
  if (element_type_ != Evaluators_element::edge) {
    evaluators_fail(exceptions_geodatabase::invalid_argument,
                    "Function_evaluator::get_value_at_time(const Edge_range&)");
  }
  return get_value(range.eid);
}

// A name other than this evaluator's own parameter is ignored without an error, which lets
// set_attribute_parameter_value offer a value to the attribute's evaluators without knowing which
// one uses it. The name is tested before the type, so a value of an unsupported type throws only
// when it is meant for this evaluator. In that case operand_ keeps its former value.
void Function_evaluator::set_parameter_value(const std::string& name, const Evaluators_value& value) {
  if (name != parameter_name_) return;
  switch (value.type) {
    case Evaluators_type::boolean: operand_ = value.value.boolean ? 1.0 : 0.0; break;
    case Evaluators_type::int32: operand_ = value.value.int32; break;
    case Evaluators_type::float32: operand_ = value.value.float32; break;
    case Evaluators_type::float64: operand_ = value.value.float64; break;
    default: evaluators_fail(exceptions_geodatabase::invalid_argument, "Function_evaluator::set_parameter_value");
  }
}

// Decides by the assignment's class id. A null result is not an error: it tells the caller that
// the values come from the stored weights.
std::unique_ptr<Transportation_network_evaluator> Transportation_network_evaluators::create_evaluator(
    const Transportation_network_definition::Attribute& attribute, const Evaluators_assignment& assignment,
    const Transportation_network_view& view, const std::shared_ptr<Transportation_network>&) {
  if (evaluators_is_function(assignment)) return std::make_unique<Function_evaluator>(attribute, assignment, view);
  if (evaluators_is_traffic(assignment)) {
    return std::make_unique<Traffic_edge_evaluator>(attribute, assignment, view, view.get_hyperedge_weight_());
  }
  return nullptr;
}

// Works in four steps: gather defaults, spread them over the sources, let source assignments
// replace them, then build the evaluators. The view is still under construction when it makes this
// object, so its definition, network index, network and hyperedge weight must be set up before.
Transportation_network_evaluators::Transportation_network_evaluators(const Transportation_network_view& view)
    : network_index_(&view.get_network_index_()) {
  static const char* const text = "Transportation_network_evaluators";
  const Transportation_network_definition& definition = view.get_definition_();
  const std::size_t n = static_cast<std::size_t>(definition.get_attribute_count());
  const std::size_t sources = static_cast<std::size_t>(definition.get_source_count());
  const auto& assignments = definition.get_assignments();
  // 1. Default function assignments per element type.
  std::vector<const Evaluators_assignment*> junction_default(n), edge_default(n), turn_default(n);
  // An empty source name marks a default. Only function assignments count as defaults here; a
  // traffic assignment takes effect only when it names a source, in step 3.
  for (const Evaluators_assignment& a : assignments) {
    if (!a.source_name.empty() || !evaluators_is_function(a)) continue;
    const int r = definition.find_attribute(a.attribute_name);
    if (r < 0) {
      evaluators_fail(
          exceptions_geodatabase::network_corrupt,
          evaluators_text(text, "an assignment of \"" + a.attribute_name + "\", none of the network's attributes"));
    }
    // The tables hold pointers into the definition's assignments, which step 4 compares by
    // address. For two defaults of the same attribute and element type, the later one replaces the
    // earlier.
    auto& table = a.element_type == Evaluators_element::junction ? junction_default
                  : a.element_type == Evaluators_element::turn   ? turn_default
                                                                 : edge_default;
    table[static_cast<std::size_t>(r)] = &a;
  }
  // 2. Per attribute and source, primary and against.
  std::vector<const Evaluators_assignment*> primary(n * sources), against(n * sources);
  // Both tables are laid out by attribute, then source: with 3 sources, attribute 2 on source 1 is
  // at 2 * 3 + 1 = 7. Step 3 must use the same formula.
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t s = 0; s < sources; ++s) {
      switch (definition.get_sources()[s].element_type) {
        case Evaluators_element::junction: primary[r * sources + s] = junction_default[r]; break;
        case Evaluators_element::turn: primary[r * sources + s] = turn_default[r]; break;
        // An edge default serves both directions. Junction and turn sources have no direction, so
        // their entries in against stay null.
        default:
          primary[r * sources + s] = edge_default[r];
          against[r * sources + s] = edge_default[r];
      }
    }
  }
  // 3. Source assignments.
  for (const Evaluators_assignment& a : assignments) {
    if (a.source_name.empty()) continue;
    const int r = definition.find_attribute(a.attribute_name);
    const int s = definition.find_source(a.source_name);
    // Both names are checked before the evaluator kind, so an unknown attribute or source throws
    // even for an assignment that is of neither dynamic kind.
    if (r < 0 || s < 0) {
      evaluators_fail(exceptions_geodatabase::network_corrupt,
                      evaluators_text(text, "an assignment of \"" + a.attribute_name + "\" on source \"" +
                                                a.source_name + "\", not an attribute and a source of the network"));
    }
    const std::size_t at = static_cast<std::size_t>(r) * sources + static_cast<std::size_t>(s);
    // Only an edge assignment against the digitized direction goes to the second table. Replacing
    // one direction leaves the other as it was, so an edge source can have its own evaluator one
    // way and the default the other.
    const bool to_against = a.element_type == Evaluators_element::edge &&
                            a.edge_direction == Transportation_network_definition::Edge_direction::against_digitized;
    if (evaluators_is_function(a)) {
      (to_against ? against : primary)[at] = &a;
    } else if (evaluators_is_traffic(a)) {
      // Traffic applies to edges only; a junction or turn assignment stops the construction
      // instead of being skipped.
      if (a.element_type != Evaluators_element::edge) {
        evaluators_fail(exceptions_geodatabase::network_corrupt,
                        "Bad traffic edge evaluator: the traffic assignment of \"" + a.attribute_name +
                            "\" on source \"" + a.source_name + "\" is not on edges");
      }
      (to_against ? against : primary)[at] = &a;
    }
  }
  // 4. One cache per attribute: a shared evaluator per kind whose entries
  // all carry the same assignment, else one per source.
  enum { junction_kind, turn_kind, along_kind, against_kind, kind_count };
  // Goes through the attributes in definition order and adds one cache for each, so that caches_
  // can be indexed by the attribute's index.
  for (std::size_t r = 0; r < n; ++r) {
    const Transportation_network_definition::Attribute& attribute = definition.get_attributes()[r];
    const Evaluators_assignment* first[kind_count] = {};
    bool mixed[kind_count] = {};
    // Gives the kind for an entry of the primary table, so edge sources map to along_kind. Entries
    // of the against table are noted under against_kind directly.
    auto kind_of = [&](std::size_t s) {
      switch (definition.get_sources()[s].element_type) {
        case Evaluators_element::junction: return static_cast<int>(junction_kind);
        case Evaluators_element::turn: return static_cast<int>(turn_kind);
        default: return static_cast<int>(along_kind);
      }
    };
    // Compares addresses, not contents: two assignments with equal data count as different. If
    // three edge sources hold default A, first is A and mixed stays false; if the third has its
    // own B, mixed becomes true and the sources get separate evaluators.
    auto note = [&](int kind, const Evaluators_assignment* a) {
      if (a == nullptr) return;
      if (first[kind] == nullptr) {
        first[kind] = a;
      } else if (first[kind] != a) {
        mixed[kind] = true;
      }
    };
    for (std::size_t s = 0; s < sources; ++s) {
      note(kind_of(s), primary[r * sources + s]);
      note(against_kind, against[r * sources + s]);
    }
    Cache cache;
    // Sized to the number of sources and filled with nulls, so a lookup by source index is in
    // range even where no evaluator is made.
    cache.source_evaluators.resize(sources);
    cache.against_source_evaluators.resize(sources);
    // These three arrays are indexed by the kind enum, so their order must follow it: junction,
    // turn, along, against. They point into the local cache, which therefore may be moved only
    // after the last use.
    bool* stored[kind_count] = {&cache.all_junction_values_stored, &cache.all_turn_values_stored,
                                &cache.all_along_edge_values_stored, &cache.all_against_edge_values_stored};
    // Both edge directions point to the same flag, so a time aware evaluator in either one marks
    // the attribute's edge values as time aware.
    bool* aware[kind_count] = {&cache.junction_values_time_aware, &cache.turn_values_time_aware,
                               &cache.edge_values_time_aware, &cache.edge_values_time_aware};
    std::unique_ptr<Transportation_network_evaluator>* shared[kind_count] = {
        &cache.junction_evaluator, &cache.turn_evaluator, &cache.along_edge_evaluator, &cache.against_edge_evaluator};
    for (int kind = 0; kind < kind_count; ++kind) {
      // No source has a dynamic assignment of this kind, so the stored flag keeps its initial true
      // and lookups can stop there.
      if (first[kind] == nullptr) continue;
      *stored[kind] = false;
      // Leaving the shared evaluator null is what sends both the loop below and the later lookups
      // to the evaluators per source.
      if (mixed[kind]) continue;
      *shared[kind] = create_evaluator(attribute, *first[kind], view, view.get_network());
      if (*shared[kind] && (*shared[kind])->is_time_aware()) *aware[kind] = true;
    }
    // Fills in the kinds left without a shared evaluator. Sources do not share here, even if two
    // of them carry the same assignment.
    for (std::size_t s = 0; s < sources; ++s) {
      const int kind = kind_of(s);
      if (primary[r * sources + s] != nullptr && !*shared[kind]) {
        cache.source_evaluators[s] = create_evaluator(attribute, *primary[r * sources + s], view, view.get_network());
        if (cache.source_evaluators[s] && cache.source_evaluators[s]->is_time_aware()) *aware[kind] = true;
      }
      // Decided apart from the along direction: one can have a shared evaluator while the other
      // has one per source.
      if (against[r * sources + s] != nullptr && !cache.against_edge_evaluator) {
        cache.against_source_evaluators[s] =
            create_evaluator(attribute, *against[r * sources + s], view, view.get_network());
        if (cache.against_source_evaluators[s] && cache.against_source_evaluators[s]->is_time_aware()) {
          cache.edge_values_time_aware = true;
        }
      }
    }
    // The cache owns its evaluators through unique pointers and cannot be copied. The move leaves
    // the evaluators at their addresses.
    caches_.push_back(std::move(cache));
  }
}

Transportation_network_evaluators::~Transportation_network_evaluators() = default;

// Tries the cheapest answer first: the stored flag, then the shared evaluator, and only then the
// index lookup of the junction's source. Null means a stored value. The pointer remains owned by
// the cache and must not be deleted by the caller.
const Transportation_network_evaluator* Transportation_network_evaluators::get_junction_evaluator(
    std::int32_t attribute, std::int64_t eid) const {
  const Cache& c = caches_[static_cast<std::size_t>(attribute)];
  if (c.all_junction_values_stored) return nullptr;
  if (c.junction_evaluator) return c.junction_evaluator.get();
  std::int32_t source = -1, object_id = -1;
  // The index takes a 32-bit id, so eid must fit that range.
  network_index_->get_junction_source_oid(static_cast<std::int32_t>(eid), source, object_id);
  return source < 0 ? nullptr : c.source_evaluators[static_cast<std::size_t>(source)].get();
}

// Works like get_junction_evaluator with the turn fields. Sources of all element types share
// source_evaluators, so the index must give the source's position in the definition's list.
const Transportation_network_evaluator* Transportation_network_evaluators::get_turn_evaluator(std::int32_t attribute,
                                                                                             std::int64_t eid) const {
  const Cache& c = caches_[static_cast<std::size_t>(attribute)];
  if (c.all_turn_values_stored) return nullptr;
  if (c.turn_evaluator) return c.turn_evaluator.get();
  std::int32_t source = -1, object_id = -1;
  network_index_->get_turn_source_oid(static_cast<std::int32_t>(eid), source, object_id);
  return source < 0 ? nullptr : c.source_evaluators[static_cast<std::size_t>(source)].get();
}

const Transportation_network_evaluator* Transportation_network_evaluators::get_edge_evaluator(
    std::int32_t attribute, std::int32_t edge, Edge_direction direction) const {
  const Cache& c = caches_[static_cast<std::size_t>(attribute)];
  const bool against = direction == Edge_direction::against_digitized;
  // The direction selects the stored flag, the shared evaluator and the table per source; the
  // three must agree, or an edge would be evaluated with the opposite direction's assignment.
  if (against ? c.all_against_edge_values_stored : c.all_along_edge_values_stored) return nullptr;
  const auto& shared = against ? c.against_edge_evaluator : c.along_edge_evaluator;
  if (shared) return shared.get();
  std::int32_t source = -1, object_id = -1;
  network_index_->get_edge_source_oid(edge, source, object_id);
  if (source < 0) return nullptr;
  return (against ? c.against_source_evaluators : c.source_evaluators)[static_cast<std::size_t>(source)].get();
}

// False says that at least one source has a dynamic assignment, not that each junction has an
// evaluator: get_junction_evaluator can still return null.
bool Transportation_network_evaluators::all_junction_values_stored(std::int32_t attribute) const {
  return caches_[static_cast<std::size_t>(attribute)].all_junction_values_stored;
}
bool Transportation_network_evaluators::all_turn_values_stored(std::int32_t attribute) const {
  return caches_[static_cast<std::size_t>(attribute)].all_turn_values_stored;
}
bool Transportation_network_evaluators::all_edge_values_stored(std::int32_t attribute, Edge_direction direction) const {
  const Cache& c = caches_[static_cast<std::size_t>(attribute)];
  return direction == Edge_direction::against_digitized ? c.all_against_edge_values_stored
                                                        : c.all_along_edge_values_stored;
}
bool Transportation_network_evaluators::are_junction_values_time_aware(std::int32_t attribute) const {
  return caches_[static_cast<std::size_t>(attribute)].junction_values_time_aware;
}
// One answer for both directions: true as soon as an evaluator of either is time aware.
bool Transportation_network_evaluators::are_edge_values_time_aware(std::int32_t attribute) const {
  return caches_[static_cast<std::size_t>(attribute)].edge_values_time_aware;
}
bool Transportation_network_evaluators::are_turn_values_time_aware(std::int32_t attribute) const {
  return caches_[static_cast<std::size_t>(attribute)].turn_values_time_aware;
}

// Reaches this attribute's evaluators only. Another attribute with a parameter of the same name
// keeps its value and needs its own call.
void Transportation_network_evaluators::set_attribute_parameter_value(std::int32_t attribute, const std::string& name,
                                                                      const Evaluators_value& value) {
  Cache& c = caches_[static_cast<std::size_t>(attribute)];
  // A kind has either a shared evaluator or evaluators per source, so the shared ones and both
  // tables have to be visited to reach them all, with nulls skipped.
  for (auto* shared : {&c.along_edge_evaluator, &c.against_edge_evaluator, &c.junction_evaluator, &c.turn_evaluator}) {
    if (*shared) (*shared)->set_parameter_value(name, value);
  }
  for (auto& e : c.source_evaluators) {
    if (e) e->set_parameter_value(name, value);
  }
  for (auto& e : c.against_source_evaluators) {
    if (e) e->set_parameter_value(name, value);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
