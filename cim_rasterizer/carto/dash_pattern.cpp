/*
 * Fills, scales and clears a dash pattern, keeping its period length in step with the values as
 * they change.
 */
#include "cim_rasterizer/carto/dash_pattern.h"

#include <algorithm>
#include <cmath>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {
// The smallest value a clamped pattern holds, so that a walk always advances.
constexpr double k_min_value = 1e-7;
}  // namespace

bool Dash_pattern::init(const std::vector<double>& values, bool double_if_odd, bool clamp_min) {
  set_empty();
  if (values.empty()) return false;
  values_.reserve(values.size());
  for (double v : values) {
    v = std::fabs(v);
    if (clamp_min) v = std::max(v, k_min_value);
    add_value(v);
  }
  // Values 3, 1, 2 sum to 6 but have a period of 12: the second pass starts with a gap, so dashes
  // and gaps repeat only after two passes.
  if (double_if_odd && values_.size() % 2 == 1) length_ *= 2.0;
  if (length_ == 0.0) return false;
  end_offset_ = 0.0;
  control_point_offset_ = 0.0;
  index_ = -1;
  return true;
}

void Dash_pattern::add_value(double v) {
  values_.push_back(v);
  length_ += v;
}

// The index is kept, so a walk under way goes on with the next value.
void Dash_pattern::scale(double f) {
  for (double& v : values_) v *= f;
  length_ *= f;
  end_offset_ *= f;
  control_point_offset_ *= f;
}

void Dash_pattern::set_empty() {
  values_.clear();
  length_ = 0.0;
  end_offset_ = 0.0;
  control_point_offset_ = 0.0;
  index_ = -1;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
