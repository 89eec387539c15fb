// The arithmetic plugins "OpAdd", "OpSubtract", "OpMultiply" and "OpDivide":
// left folds of any number of inputs made numeric with to_numeric, in 32-bit
// wrapping integers until the first double input, in IEEE doubles from then
// on. No settings, no state; created by the plugin registry.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The fold shared by the four operations; `Operation` supplies
// `static std::int32_t apply(std::int32_t, std::int32_t)` and
// `static double apply(double, double)`.
// calculate: result = the integer 0 for no inputs, else the fold; inputs that
// are not numeric count as the integer 0. Throws Geocode_exception code 10
// without an input buffer, and for an integer division by zero.
template <class Operation>
class Plugin_operation : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

class Plugin_op_add : public Plugin_operation<Plugin_op_add> {
 public:
  static std::int32_t apply(std::int32_t a, std::int32_t b);
  static double apply(double a, double b) { return a + b; }
};

class Plugin_op_sub : public Plugin_operation<Plugin_op_sub> {
 public:
  static std::int32_t apply(std::int32_t a, std::int32_t b);
  static double apply(double a, double b) { return a - b; }
};

class Plugin_op_mul : public Plugin_operation<Plugin_op_mul> {
 public:
  static std::int32_t apply(std::int32_t a, std::int32_t b);
  static double apply(double a, double b) { return a * b; }
};

// Integer quotients truncate towards zero; the least integer divided by -1
// wraps to itself.
class Plugin_op_div : public Plugin_operation<Plugin_op_div> {
 public:
  static std::int32_t apply(std::int32_t a, std::int32_t b);
  static double apply(double a, double b) { return a / b; }
};

extern template class Plugin_operation<Plugin_op_add>;
extern template class Plugin_operation<Plugin_op_sub>;
extern template class Plugin_operation<Plugin_op_mul>;
extern template class Plugin_operation<Plugin_op_div>;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
