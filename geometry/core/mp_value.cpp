// Exact rational arithmetic on 32-bit limbs: schoolbook multiplication, sums
// in two's complement with a spare top limb, no division and no gcd.
#include "geometry/core/mp_value.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Does exact arithmetic on fractions whose numerator and denominator are vectors of 32-bit limbs,
// least significant first, with the sign held apart. set() splits a double into such a fraction,
// the operators combine fractions through the limb helpers, and convert_to_double_() rounds back.
// An operation that changes limbs clears normalized_ and then calls normalize(), which shortens
// the limbs and settles the sign of zero. Fractions are not reduced to lowest terms, so equality
// goes through subtraction. A zero denominator stands for infinity or NaN.
constexpr unsigned int hidden_bit = 1u << 20;  // of the upper significand word

}  // namespace

MP_value::MP_value() {
  // Zero is stored as 0/1 with one limb each, the same form that normalize() gives to every zero
  // result.
  numerator_.add(0u);
  denominator_.add(1u);
}

MP_value::MP_value(double x) { set(x); }

MP_value::MP_value(const MP_value& other) { *this = other; }

MP_value::MP_value(MP_value&& other) noexcept
    : normalized_(other.normalized_),
      numerator_(std::move(other.numerator_)),
      denominator_(std::move(other.denominator_)),
      sign_(other.sign_) {}

MP_value& MP_value::operator=(const MP_value& other) {
  if (this != &other) {
    numerator_ = other.numerator_;
    denominator_ = other.denominator_;
    sign_ = other.sign_;
    normalized_ = other.normalized_;
  }
  return *this;
}

MP_value& MP_value::operator=(MP_value&& other) noexcept {
  if (this != &other) {
    numerator_ = std::move(other.numerator_);
    denominator_ = std::move(other.denominator_);
    sign_ = other.sign_;
    normalized_ = other.normalized_;
  }
  return *this;
}

MP_value::~MP_value() = default;

MP_value& MP_value::set(double x) {
  std::uint64_t bits;
  // Reads the IEEE 754 fields from the bit pattern: 1 sign bit, 11 exponent bits and 52 fraction
  // bits, of which the upper 20 sit in high.
  std::memcpy(&bits, &x, sizeof bits);
  const unsigned int high = unsigned(bits >> 32);
  const unsigned int low = unsigned(bits);
  const int exponent = int((high >> 20) & 0x7FF);
  const unsigned int fraction_high = high & (hidden_bit - 1);

  normalized_ = false;
  numerator_.clear();
  denominator_.clear();
  sign_ = (high >> 31) ? -1 : 1;

  if (exponent == 0 && fraction_high == 0 && low == 0) {
    numerator_.add(0u);
    denominator_.add(1u);
    sign_ = 0;
    return *this;
  }
  if (exponent == 0x7FF) {
    // Infinity and NaN: a zero denominator that the next operation rejects.
    numerator_.add((fraction_high | low) ? 0u : 1u);
    denominator_.add(0u);
    // Leaves before normalize(), which would throw on the zero denominator.
    return *this;
  }
  numerator_.add(low);
  int power;  // x = N * 2^power
  // A subnormal has no hidden bit and uses the fixed power -1074. For a normal value the 53-bit
  // significand is taken as an integer, which lowers the exponent by 1023 + 52 = 1075.
  if (exponent == 0) {
    numerator_.add(fraction_high);
    power = -1074;
  } else {
    numerator_.add(fraction_high + hidden_bit);
    power = exponent - 1075;
  }
  if (power > 0) {
    denominator_.add(1u);
    shift_left_(numerator_, power);
  } else {
    // Builds 2^-power as whole zero limbs and one limb with a single bit. For 0.5 the power is
    // -53, so the denominator is a zero limb and then 2^21, over a numerator of a zero limb and
    // 2^20; normalize() drops the shared zero limb and leaves 2^20 / 2^21. A power of 0 gives the
    // denominator 1.
    denominator_.resize(-power / 32, 0u);
    denominator_.add(1u << (-power % 32));
  }
  normalize();
  return *this;
}

void MP_value::check_finite_(const MP_value& other) const {
  // Called before anything is modified, so an operation that throws here leaves its left operand
  // as it was.
  if (longtype_is_zero_(denominator_) || longtype_is_zero_(other.denominator_)) throw std::out_of_range("NaN");
}

MP_value& MP_value::operator+=(const MP_value& other) {
  op_plus_minus_(other, other.sign_);
  return *this;
}

MP_value& MP_value::operator-=(const MP_value& other) {
  op_plus_minus_(other, -other.sign_);
  return *this;
}

// Adds other with its sign replaced by s, so that subtraction only has to pass the negated sign.
// The magnitudes are brought over one denominator, added in two's complement, and split into sign
// and magnitude again.
void MP_value::op_plus_minus_(const MP_value& other, int s) {
  check_finite_(other);
  // Needed because the steps below change numerator_ and denominator_ while other is still being
  // read.
  if (&other == this) {
    const MP_value copy(other);
    op_plus_minus_(copy, s);
    return;
  }
  if (s == 0) return;  // adding zero

  const int own_sign = sign_;
  normalized_ = false;
  Long_type term(other.numerator_);
  const int power = power_of_two_(denominator_), other_power = power_of_two_(other.denominator_);
  bool cross_multiplied = false;
  // power_of_two_() returns -1 for anything but a single set bit. With 1/2 + 1/8 the powers are 1
  // and 3, so the first numerator is shifted by 2 and the sum is 4/8 + 1/8 = 5/8.
  if (power >= 0 && other_power >= 0) {
    // Values made from doubles have denominators 2^e: bringing both
    // numerators over the larger one keeps the limbs short.
    if (power < other_power) {
      shift_left_(numerator_, other_power - power);
      denominator_ = other.denominator_;
    } else if (other_power < power) {
      shift_left_(term, power - other_power);
    }
  } else if (!(denominator_.size() == other.denominator_.size() &&
               std::memcmp(denominator_.data(), other.denominator_.data(),
                           sizeof(unsigned int) * size_t(denominator_.size())) == 0)) {
    mult_longtype_(numerator_, other.denominator_);
    // Uses the old denominator_, which is why its own multiplication waits until the sum is done.
    mult_longtype_(term, denominator_);
    cross_multiplied = true;
  }
  equalize_longtype_(numerator_, term);
  // A free top limb: the two's-complement sum of two magnitudes cannot overflow.
  numerator_.add(0u);
  term.add(0u);
  // 5 - 8 runs as follows: 8 becomes FFFFFFF8 FFFFFFFF (low limb first), the sum is FFFFFFFD
  // FFFFFFFF, the top bit shows a negative result, and inverting it gives magnitude 3 with sign
  // -1.
  if (own_sign < 0) longtype_inv_(numerator_);
  if (s < 0) longtype_inv_(term);
  add_longtype_(numerator_, term);
  if (int(numerator_.back()) < 0) {
    longtype_inv_(numerator_);
    sign_ = -1;
  } else {
    // Also set for a sum of zero; normalize() then corrects the sign to 0.
    sign_ = 1;
  }
  if (cross_multiplied) mult_longtype_(denominator_, other.denominator_);
  normalize();
}

MP_value& MP_value::operator*=(const MP_value& other) {
  check_finite_(other);
  const MP_value* operand = &other;
  MP_value copy;
  if (&other == this) operand = &(copy = other);
  normalized_ = false;
  mult_longtype_(numerator_, operand->numerator_);
  mult_longtype_(denominator_, operand->denominator_);
  sign_ *= operand->sign_;
  normalize();
  return *this;
}

MP_value& MP_value::operator/=(const MP_value& other) {
  // A divisor of zero or NaN has a zero numerator and is rejected. An infinite divisor is stored
  // as 1/0 and passes: the new numerator becomes 0 and the result is zero.
  if (longtype_is_zero_(denominator_) || longtype_is_zero_(other.numerator_)) throw std::out_of_range("NaN");
  const MP_value* operand = &other;
  MP_value copy;
  // Without the copy, dividing a value by itself would multiply the denominator by the numerator
  // already changed on the line before.
  if (&other == this) operand = &(copy = other);
  normalized_ = false;
  mult_longtype_(numerator_, operand->denominator_);
  mult_longtype_(denominator_, operand->numerator_);
  sign_ *= operand->sign_;
  normalize();
  return *this;
}

bool MP_value::operator==(const MP_value& other) const {
  if (sign_ != other.sign_) return false;
  if (sign_ == 0) return true;
  // The difference is exact, so 1/2 and 2/4 compare equal although their limbs differ. If either
  // value is infinite or NaN, the subtraction throws, but only when the signs match; with
  // different signs the answer is given above.
  MP_value difference(*this);
  difference -= other;
  return difference.sign_ == 0;
}

bool MP_value::operator<(const MP_value& other) const {
  if (sign_ != other.sign_) return sign_ < other.sign_;
  if (sign_ == 0) return false;
  MP_value difference(*this);
  difference -= other;
  return difference.sign_ < 0;
}

bool MP_value::operator>(const MP_value& other) const {
  if (sign_ != other.sign_) return sign_ > other.sign_;
  if (sign_ == 0) return false;
  MP_value difference(*this);
  difference -= other;
  return difference.sign_ > 0;
}

MP_value& MP_value::abs() {
  if (sign_ < 0) sign_ = 1;
  return *this;
}

void MP_value::normalize() {
  // Code that edits limbs directly must clear normalized_ first, or this call does nothing.
  if (normalized_) return;
  // Checked first, so that a failing value keeps its limbs.
  if (longtype_is_zero_(denominator_)) throw std::out_of_range("NaN");
  int common = 0;
  // Dropping a zero low limb from both parts divides each by 2^32 and keeps the quotient. At least
  // one limb stays in each part.
  while (numerator_.size() - common > 1 && denominator_.size() - common > 1 && numerator_[common] == 0 &&
         denominator_[common] == 0)
    ++common;
  drop_low_limbs_(numerator_, common);
  drop_low_limbs_(denominator_, common);
  trim_top_(numerator_);
  trim_top_(denominator_);
  if (longtype_is_zero_(numerator_)) {
    sign_ = 0;
    denominator_.clear();
    denominator_.add(1u);
  }
  normalized_ = true;
}

// Shortens both parts by the same number of low bits, so the quotient changes only by the
// truncation. With 100 and 80 bits and a limit of 64, the cut is 16 and 84 and 64 bits remain. A
// limit of 0 would shift the shorter part of a nonzero value down to zero, so bits must be
// positive.
void MP_value::limit_precision(int bits) {
  normalize();
  const int numerator_bits = number_of_bits_(numerator_);
  const int denominator_bits = number_of_bits_(denominator_);
  if (bits >= denominator_bits || bits >= numerator_bits) return;
  const int cut = (numerator_bits < denominator_bits ? numerator_bits : denominator_bits) - bits;
  shift_right_(numerator_, cut);
  shift_right_(denominator_, cut);
}

double MP_value::convert_to_double_() const {
  if (sign_ == 0) return 0.0;
  // The top three limbs of a as a double; lowest is the index of the last one used.
  auto leading = [](const Long_type& a, int& lowest) {
    int top = a.size() - 1;
    while (top > 0 && a[top] == 0) --top;
    double value = 0.0;
    lowest = top;
    for (int i = top; i >= 0 && i > top - 3; --i) {
      value = value * 4294967296.0 + double(a[i]);
      lowest = i;
    }
    return value;
  };
  int numerator_low, denominator_low;
  const double n = leading(numerator_, numerator_low);
  const double d = leading(denominator_, denominator_low);
  // Each part was read as if its lowest used limb were limb 0; ldexp() restores the difference, 32
  // bits for each skipped limb. A zero denominator gives an infinity or NaN through the
  // floating-point division, so those inputs survive the conversion.
  return std::ldexp(double(sign_) * n / d, 32 * (numerator_low - denominator_low));
}

// Finds the root by bisection on exact fractions, keeping lo * lo <= x <= hi * hi. tolerance is
// relative: the loop ends once the gap is at most (lo + hi) * tolerance. For x = 2 and a tolerance
// of 0.1 the bracket goes from 1..2 to 1..1.5 to 1.25..1.5, where the gap 0.25 is below 0.275, and
// the middle 1.375 is returned.
MP_value MP_value::sqrt(const MP_value& x, double tolerance) {
  if (x.sign_ < 0) throw std::out_of_range("MP_value: sqrt(-1)");
  // Written as a negation so that a NaN tolerance is rejected too.
  if (!(tolerance > 0)) throw std::invalid_argument("");
  if (x.sign_ == 0) return MP_value();  // bisection would never bracket zero

  auto square = [](const MP_value& v) {
    MP_value s(v);
    s *= v;
    return s;
  };
  auto halve = [](MP_value& v) {
    v.normalized_ = false;
    // Doubling the denominator halves the value exactly, without any division.
    shift_left_(v.denominator_, 1);
    v.normalize();
  };
  auto middle = [&](const MP_value& a, const MP_value& b) {
    MP_value m(a);
    m += b;
    halve(m);
    return m;
  };

  const MP_value t(tolerance);
  MP_value lo(1.0);
  while (square(lo) > x) halve(lo);
  MP_value hi(lo);
  // Starts from lo, which satisfies lo * lo <= x, and doubles until the root is enclosed; when lo
  // is already the exact root, hi stays equal to it and the gap is 0.
  while (square(hi) < x) {
    hi.normalized_ = false;
    shift_left_(hi.numerator_, 1);
    hi.normalize();
  }
  MP_value r = middle(lo, hi);
  for (;;) {
    MP_value gap(lo);
    gap -= hi;
    gap.abs();
    MP_value bound(lo);
    bound += hi;
    bound *= t;
    if (!(gap > bound)) break;
    if (square(r) > x)
      hi = r;
    else
      lo = r;
    r = middle(lo, hi);
  }
  return r;
}

// Returns false at the first failing check. Integer results are compared exactly, since they
// convert without rounding; the others allow an error of about 1e-15 of the expected value,
// because the decimal inputs are themselves rounded to doubles.
bool MP_value::unit_test_dbg() {
  auto near = [](const MP_value& v, double expected, double tolerance) {
    return std::fabs(v.convert_to_double_() - expected) <= tolerance;
  };
  const double small = 8.100000664200054e-8;

  const MP_value zero(0.0), negative_zero(-0.0);
  if (zero.get_sign() != 0 || negative_zero.get_sign() != 0 || !(zero == negative_zero)) return false;
  if (MP_value(12345678.0).convert_to_double_() != 12345678.0) return false;
  if (!near(MP_value(small), small, 8.100000664200055e-23)) return false;

  MP_value product(12345678.0);
  product *= MP_value(small);
  if (!near(product, 1.0, 1e-15)) return false;
  MP_value quotient(12345678.0);
  quotient /= MP_value(small);
  if (!near(quotient, 152415765279684.0, 0.152415765279684)) return false;

  MP_value difference(1235.0);
  difference -= MP_value(2235.0);
  if (difference > MP_value() || difference.get_sign() != -1 || difference.convert_to_double_() != -1000.0)
    return false;

  MP_value angle(-51.30521252294406);
  angle -= MP_value(-90.0);
  if (!near(angle, 38.69478747705594, 3.869478747705594e-14)) return false;
  MP_value thirds(1.3333333333333333);
  thirds -= MP_value(0.6666666666666666);
  return near(thirds, 0.6666666666666666, 6.666666666666667e-16);
}

// Long integer helpers. Limbs are least significant first.

void MP_value::add_longtype_(Long_type& a, const Long_type& b) {
  std::uint64_t carry = 0;
  for (int i = 0; i < a.size(); ++i) {
    const std::uint64_t sum = std::uint64_t(a[i]) + b[i] + carry;
    a[i] = unsigned(sum);
    carry = sum >> 32;
  }
}

void MP_value::mult_longtype_(Long_type& a, const Long_type& b) {
  const int length_a = a.size();
  const int length_b = b.size();
  Long_type product;
  product.resize(length_a + length_b + 1, 0u);
  int first_a = 0, first_b = 0;
  while (first_a < length_a && a[first_a] == 0) ++first_a;
  while (first_b < length_b && b[first_b] == 0) ++first_b;
  for (int j = first_b; j < length_b; ++j) {
    const std::uint64_t factor = b[j];
    if (factor == 0) continue;
    std::uint64_t carry = 0;
    for (int i = first_a; i < length_a; ++i) {
      // Cannot overflow 64 bits: the largest case is (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1.
      const std::uint64_t t = std::uint64_t(a[i]) * factor + product[i + j] + carry;
      product[i + j] = unsigned(t);
      carry = t >> 32;
    }
    // Earlier rows end one limb lower, so this limb is still zero and can be assigned instead of
    // added to.
    product[length_a + j] = unsigned(carry);
  }
  trim_top_(product);
  a = std::move(product);  // b may be a: it is read to the end first
}

// Negates in two's complement by inverting the bits and adding 1; applying it twice restores the
// value. The inversion happens in 32 bits before widening, so no stray high bits reach the carry.
void MP_value::longtype_inv_(Long_type& a) {
  std::uint64_t carry = 1;
  for (int i = 0; i < a.size(); ++i) {
    const std::uint64_t t = std::uint64_t(~a[i]) + carry;
    a[i] = unsigned(t);
    carry = t >> 32;
  }
}

// Pads with zero limbs, which is right only for magnitudes, so it has to run before either operand
// is negated.
void MP_value::equalize_longtype_(Long_type& a, Long_type& b) {
  if (a.size() < b.size())
    a.resize(b.size(), 0u);
  else if (b.size() < a.size())
    b.resize(a.size(), 0u);
}

bool MP_value::longtype_is_zero_(const Long_type& a) {
  for (unsigned int limb : a)
    if (limb != 0) return false;
  return true;
}

void MP_value::shift_left_(Long_type& a, int bits) {
  const int limbs = bits / 32;
  const int rest = bits % 32;
  if (limbs > 0) {
    const int old_size = a.size();
    a.resize(old_size + limbs);
    // The old and new positions can overlap, hence memmove; the freed low limbs are cleared
    // afterwards.
    std::memmove(a.data() + limbs, a.data(), sizeof(unsigned int) * size_t(old_size));
    std::memset(a.data(), 0, sizeof(unsigned int) * size_t(limbs));
  }
  // A shift by 32 - rest would be a shift by the full width when rest is 0, which is undefined.
  // For 37 bits, one limb is moved and rest is 5.
  if (rest != 0) {
    unsigned int carry = 0;
    for (unsigned int& limb : a) {
      const unsigned int next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry != 0) a.add(carry);
  }
}

void MP_value::shift_right_(Long_type& a, int bits) {
  const int limbs = bits / 32;
  const int rest = bits % 32;
  if (limbs > a.size()) throw std::out_of_range("");
  drop_low_limbs_(a, limbs);
  if (rest != 0) {
    for (int i = 0; i < a.size(); ++i) {
      // Going upwards, the next limb is still unshifted when its low bits are taken. Zero limbs
      // left at the top are not trimmed here.
      const unsigned int above = i + 1 < a.size() ? a[i + 1] : 0u;
      a[i] = (a[i] >> rest) | (above << (32 - rest));
    }
  }
}

// Returns the exponent when exactly one bit is set in the whole number, and -1 otherwise, zero
// included. The limbs 0 and 4 give 32 + 2 = 34.
int MP_value::power_of_two_(const Long_type& a) {
  int found = -1;
  for (int i = 0; i < a.size(); ++i) {
    const unsigned int limb = a[i];
    if (limb == 0) continue;
    if (found >= 0 || (limb & (limb - 1)) != 0) return -1;
    found = 32 * i + __builtin_ctz(limb);
  }
  return found;
}

// Position of the highest set bit plus one, ignoring zero top limbs; 0 for zero. The limbs 0 and 5
// give 32 + 3 = 35.
int MP_value::number_of_bits_(const Long_type& a) {
  for (int i = a.size() - 1; i >= 0; --i) {
    if (a[i] != 0) {
      int bits = 0;
      for (unsigned int limb = a[i]; limb != 0; limb >>= 1) ++bits;
      return 32 * i + bits;
    }
  }
  return 0;
}

void MP_value::trim_top_(Long_type& a) {
  // Stops at one limb, so zero keeps a limb to hold it.
  int size = a.size();
  while (size > 1 && a[size - 1] == 0) --size;
  a.resize(size);
}

// Divides by 2^(32 * count), discarding the remainder. count must not exceed the size: normalize()
// leaves at least one limb, and shift_right_() checks before calling.
void MP_value::drop_low_limbs_(Long_type& a, int count) {
  if (count <= 0) return;
  std::memmove(a.data(), a.data() + count, sizeof(unsigned int) * size_t(a.size() - count));
  a.resize(a.size() - count);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
