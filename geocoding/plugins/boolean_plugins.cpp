/*
 * Reduces inputs of mixed kinds to truth values and combines them into one boolean. Both calculate
 * methods convert through plugin_truth_value, passing the space setting that initialize stored, so
 * initialize has to run first for the setting to count. They set result to false before anything
 * can throw and write the outcome only at the end, so a failed conversion leaves false behind.
 */
#include "geocoding/plugins/boolean_plugins.h"

#include <cwctype>
#include <stdexcept>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const boolean_ignore_spaces_ = "IgnoreSpaces";

bool boolean_read_ignore_spaces_(Property_set& settings) {
  bool ignore = true;
  get_property<bool>(settings, boolean_ignore_spaces_, true, ignore);
  return ignore;
}

}  // namespace

bool plugin_truth_value(const Variant& value, bool ignore_spaces) {
  using Type = Variant::Variant_type;
  switch (value.type) {
    case Type::empty: return false;
    case Type::boolean: return value.value.b;
    // Negative numbers are false as well as zero: -3 gives false, 1 gives true.
    case Type::integer: return value.value.i > 0;
    case Type::real: return value.value.d > 0.0;
    case Type::text:
      // Without trimming, a text of one space is true; with it, the loop below finds no other
      // character and gives false.
      if (!ignore_spaces) return !value.text.empty();
      // Not empty once trimmed at both ends: some character is not a space.
      for (wchar_t c : value.text)
        if (!std::iswspace(static_cast<std::wint_t>(c))) return true;
      return false;
    default: throw std::runtime_error(variant_casting_issue);
  }
}

template <class Operation>
void Plugin_boolean_op<Operation>::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                              const std::unordered_map<std::string, unsigned>&) {
  ignore_spaces_ = boolean_read_ignore_spaces_(settings);
}

template <class Operation>
void Plugin_boolean_op<Operation>::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant(false);
  if (!inputs) throw Geocode_exception(Geocode_error::cannot_compute);
  bool accumulator = false;
  // The count is asked again before every step.
  for (unsigned i = 0; i < inputs->size(); ++i) {
    Variant v;
    inputs->get_value(i, v);
    const bool t = plugin_truth_value(v, ignore_spaces_);
    // The first truth value seeds the fold, since starting from false would make every And false.
    // Xor over more than two inputs thus tests for an odd number of true ones: true, true, true
    // gives false, then true.
    accumulator = i == 0 ? t : Operation::apply(accumulator, t);
  }
  result = Variant(accumulator);
}

// The member bodies are visible only in this file and the header declares these instantiations
// extern, so a new operation needs its own line here to link.
template class Plugin_boolean_op<Plugin_op_and>;
template class Plugin_boolean_op<Plugin_op_or>;
template class Plugin_boolean_op<Plugin_op_xor>;

void Plugin_op_not::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                               const std::unordered_map<std::string, unsigned>&) {
  ignore_spaces_ = boolean_read_ignore_spaces_(settings);
}

void Plugin_op_not::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant(false);
  // The null test must come first, as size() is called through the pointer.
  if (!inputs || inputs->size() != 1) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant v;
  inputs->get_value(0, v);
  result = Variant(!plugin_truth_value(v, ignore_spaces_));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
