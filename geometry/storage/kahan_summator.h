// Geometry::Math_utils::Kahan_summator: compensated (Kahan) summation of long
// runs of doubles. A plain value of two doubles; no sharing rules.
// W. Kahan, "Further remarks on reducing truncation errors", CACM 8(1), 1965.
#pragma once

#include "geometry/storage/math_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Holds a running sum and its rounding excess: the exact value of what was
// added is sum - compensation. The steps rely on strict IEEE evaluation
// order: never build this code with -ffast-math or -ffp-contract=fast.
class Math_utils::Kahan_summator {
 public:
  explicit Kahan_summator(double start) : sum_(start) {}

  void reset() { reset(0.0); }
  void reset(double start) {
    sum_ = start;
    compensation_ = 0.0;
  }

  Kahan_summator& add(double x) {
    step_(x - compensation_);
    return *this;
  }

  // Holds factor * (sum - compensation) + x afterwards, compensated.
  Kahan_summator& scale_add(double factor, double x) {
    sum_ = factor * sum_;
    step_(x - factor * compensation_);
    return *this;
  }

  Kahan_summator& add(const Kahan_summator& other) {
    step_((other.sum_ - other.compensation_) - compensation_);
    return *this;
  }

  Kahan_summator& sub(const Kahan_summator& other) {
    step_(-(other.sum_ - other.compensation_) - compensation_);
    return *this;
  }

  // The running sum, what callers read as the result.
  double get_result() const { return sum_; }

 private:
  void step_(double y) {
    const double t = sum_ + y;
    compensation_ = (t - sum_) - y;
    sum_ = t;
  }

  double sum_;
  double compensation_ = 0.0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
