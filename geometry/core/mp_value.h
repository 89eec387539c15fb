// MP_value: exact signed rational number over unbounded integers of 32-bit
// limbs. Every finite double converts exactly, and +, -, * and / are exact, so
// the sign of a short expression (an orientation determinant) is certain.
// Values are plain objects; one value must not be used by two threads at once.
#pragma once

#include "geometry/core/dynamic_array.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Exact rational sign * N / D. N and D are never reduced by a common factor
/// beyond whole zero limbs, so equality is decided through the sign of a
/// difference, never by comparing limbs.
///
/// A value made from an infinity or a NaN has a zero denominator; the first
/// operation on it throws std::out_of_range("NaN") and leaves both operands as
/// they were. So does a division by zero.
class MP_value {
 public:
  /// Zero.
  MP_value();
  /// The exact value of x.
  MP_value(double x);
  MP_value(const MP_value& other);
  /// Leaves other with empty arrays: it may then only be destroyed or assigned to.
  MP_value(MP_value&& other) noexcept;
  MP_value& operator=(const MP_value& other);
  MP_value& operator=(MP_value&& other) noexcept;
  ~MP_value();

  /// Replaces the value by the exact value of x.
  MP_value& set(double x);

  MP_value& operator+=(const MP_value& other);
  MP_value& operator-=(const MP_value& other);
  MP_value& operator*=(const MP_value& other);
  MP_value& operator/=(const MP_value& other);

  bool operator==(const MP_value& other) const;
  bool operator<(const MP_value& other) const;
  bool operator>(const MP_value& other) const;
  /// True when the value is zero.
  bool operator!() const { return sign_ == 0; }

  MP_value& abs();
  /// -1, 0 or +1.
  int get_sign() const { return sign_; }

  /// Brings the value into normal form: no common whole zero limbs at the low
  /// end, no zero limbs at the top, zero as 0 / 1 with sign 0.
  void normalize();
  /// Cuts N and D so that the shorter keeps about `bits` significant bits;
  /// the value changes slightly.
  void limit_precision(int bits);
  /// Nearest-effort double of the value, from the top three limbs of N and D.
  double convert_to_double_() const;

  /// Square root of x by exact bisection, within tolerance * (lo + hi) / 2 of
  /// the true root; the root of zero is zero.
  /// Requires: x >= 0 (else std::out_of_range("MP_value: sqrt(-1)")) and
  /// tolerance > 0 (else std::invalid_argument).
  static MP_value sqrt(const MP_value& x, double tolerance);

  /// Built-in self-check of conversions and arithmetic; true when all hold.
  static bool unit_test_dbg();

 private:
  using Long_type = Dynamic_array<unsigned int, 10>;

  static void add_longtype_(Long_type& a, const Long_type& b);
  static void mult_longtype_(Long_type& a, const Long_type& b);
  static void longtype_inv_(Long_type& a);
  static void equalize_longtype_(Long_type& a, Long_type& b);
  static bool longtype_is_zero_(const Long_type& a);
  static void shift_left_(Long_type& a, int bits);
  static void shift_right_(Long_type& a, int bits);
  static int number_of_bits_(const Long_type& a);
  // k when a is 2^k, else -1.
  static int power_of_two_(const Long_type& a);
  static void trim_top_(Long_type& a);
  static void drop_low_limbs_(Long_type& a, int count);

  void op_plus_minus_(const MP_value& other, int s);
  void check_finite_(const MP_value& other) const;

  bool normalized_ = false;  // in normal form; cleared by every change of N or D
  Long_type numerator_;      // N, least significant limb first
  Long_type denominator_;    // D, least significant limb first
  int sign_ = 0;             // -1, 0 or +1
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
