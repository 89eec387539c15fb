/*
 * Folds a row of inputs into one number, starting from the first and passing each later one to the
 * operation class's apply. The integer versions here deal with overflow and zero divisors, while
 * the double versions in the header are plain operators. The running value stays in the caller's
 * result, so calculate brings it and the next input to the same kind before each apply.
 */
#include "geocoding/plugins/arithmetic_plugins.h"

#include <climits>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Two's-complement wrap-around without signed overflow.
std::int32_t arithmetic_wrap_(std::uint32_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

// Unsigned addition is defined modulo 2^32 where signed overflow is undefined, so 2147483647 + 1
// gives -2147483648.
std::int32_t Plugin_op_add::apply(std::int32_t a, std::int32_t b) {
  return arithmetic_wrap_(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Plugin_op_sub::apply(std::int32_t a, std::int32_t b) {
  return arithmetic_wrap_(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t Plugin_op_mul::apply(std::int32_t a, std::int32_t b) {
  return arithmetic_wrap_(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t Plugin_op_div::apply(std::int32_t a, std::int32_t b) {
  if (b == 0) throw Geocode_exception(Geocode_error::cannot_compute);
  // The true quotient, 2147483648, does not fit, and evaluating a / b here would be undefined.
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}

template <class Operation>
void Plugin_operation<Operation>::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant(0);
  if (!inputs) throw Geocode_exception(Geocode_error::cannot_compute);
  const unsigned n = inputs->size();
  if (n == 0) return;
  using Type = Variant::Variant_type;
  Type working = Type::integer;
  for (unsigned i = 0; i < n; ++i) {
    Variant v;
    inputs->get_value(i, v);
    to_numeric(v, false);
    // Kinds only move from integer to double, never back.
    if (v.type == Type::real && working == Type::integer) {
      // Converts the running value itself, so integer steps already taken keep their truncation:
      // dividing 7, 2, 0.5 gives 7 / 2 = 3, then 3.0 / 0.5 = 6.0.
      result.change_type(Type::real);
      working = Type::real;
    } else if (v.type == Type::integer && working == Type::real) {
      v.change_type(Type::real);
    }
    if (i == 0) {
      result = v;
    } else if (working == Type::integer) {
      result.value.i = Operation::apply(result.value.i, v.value.i);
    } else {
      result.value.d = Operation::apply(result.value.d, v.value.d);
    }
  }
}

template class Plugin_operation<Plugin_op_add>;
template class Plugin_operation<Plugin_op_sub>;
template class Plugin_operation<Plugin_op_mul>;
template class Plugin_operation<Plugin_op_div>;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
