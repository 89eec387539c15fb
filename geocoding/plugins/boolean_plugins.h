// The boolean plugins "OpAnd", "OpOr", "OpXor" (left folds of the truth
// values of any number of inputs) and "OpNot" (the negated truth value of one
// input). Each holds its "IgnoreSpaces" setting, read by initialize (default
// true); otherwise no state. Created by the plugin registry.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The truth value of an input: empty false, booleans themselves, numbers
// above 0 (NaN false), texts not empty (after trimming white space at both
// ends when `ignore_spaces`). Throws std::runtime_error "Variant casting
// issue" for geometries, spatial references, candidates and arrays.
bool plugin_truth_value(const Variant& value, bool ignore_spaces);

// calculate: result = a boolean, false without inputs; every input is read
// and converted even after the outcome is decided. Throws Geocode_exception
// code 10 without an input buffer. `Operation` supplies
// `static bool apply(bool, bool)`.
template <class Operation>
class Plugin_boolean_op : public Plugin_method {
 public:
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize.
  bool ignore_spaces_ = true;
};

class Plugin_op_and : public Plugin_boolean_op<Plugin_op_and> {
 public:
  static bool apply(bool a, bool b) { return a && b; }
};

class Plugin_op_or : public Plugin_boolean_op<Plugin_op_or> {
 public:
  static bool apply(bool a, bool b) { return a || b; }
};

class Plugin_op_xor : public Plugin_boolean_op<Plugin_op_xor> {
 public:
  static bool apply(bool a, bool b) { return a != b; }
};

extern template class Plugin_boolean_op<Plugin_op_and>;
extern template class Plugin_boolean_op<Plugin_op_or>;
extern template class Plugin_boolean_op<Plugin_op_xor>;

// calculate: result = the boolean negation of input 0's truth value. Throws
// Geocode_exception code 10 (result left false) unless there is exactly one
// input.
class Plugin_op_not : public Plugin_method {
 public:
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize.
  bool ignore_spaces_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
