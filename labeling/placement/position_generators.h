// The other positions the placement pass tries, in order, when a label does
// not fit at its preferred one. Generators live on the placing code's stack
// (no virtual destructor, no heap); a generator over an array does not own
// it. Use: try current() (with get_offset() for a line fraction); while it
// does not fit, call next() and try again as long as next() returns true.
#pragma once

#include <cstdint>
#include <vector>

#include "labeling/classes/label_class.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Alternative_positions_generator {
 public:
  virtual bool next() = 0;
  virtual Label_position current() const = 0;
  // The fraction of the line's length to lay the label out at; 0 for
  // generators that do not move along a line.
  virtual double get_offset() const { return 0.0; }

 protected:
  Alternative_positions_generator() = default;
  Alternative_positions_generator(const Alternative_positions_generator&) = default;
  Alternative_positions_generator& operator=(const Alternative_positions_generator&) = default;
  ~Alternative_positions_generator() = default;
};

// The seven point positions after a preferred one of 0 to 7, counter-clockwise.
class Offset_point_positions_generator final : public Alternative_positions_generator {
 public:
  // Requires: 0 <= preferred <= 7.
  explicit Offset_point_positions_generator(Label_position preferred)
      : current_((static_cast<std::int32_t>(preferred) + 1) % 8), start_(preferred) {}
  bool next() override {
    current_ = current_ + 1 == 8 ? 0 : current_ + 1;
    return current_ != start_;
  }
  Label_position current() const override { return static_cast<Label_position>(current_); }

 private:
  std::int32_t current_;
  std::int32_t start_;
};

// The positions of a vector, in order.
class Positions_array_based_generator final : public Alternative_positions_generator {
 public:
  // Requires: positions is not empty and outlives the generator.
  explicit Positions_array_based_generator(const std::vector<Label_position>& positions) : positions_(&positions) {}
  Positions_array_based_generator(const Positions_array_based_generator&) = delete;
  Positions_array_based_generator& operator=(const Positions_array_based_generator&) = delete;

  bool next() override {
    ++index_;
    if (index_ == static_cast<std::int32_t>(positions_->size())) {
      done_ = true;
      return false;
    }
    return !done_;
  }
  // Requires: next() has not returned false.
  Label_position current() const override { return (*positions_)[static_cast<std::size_t>(index_)]; }

 private:
  const std::vector<Label_position>* positions_;
  std::int32_t index_ = 0;
  bool done_ = false;
};

// One line position at 15 fractions of the line, alternating out from the
// middle: 0.5, 0.5 + step, 0.5 - step, 0.5 + 2 step, ...
class Positions_along_line_generator final : public Alternative_positions_generator {
 public:
  static constexpr std::int32_t k_last_count = 15;

  Positions_along_line_generator(Label_position position, double step, std::int32_t count = 1)
      : position_(position), step_(step), count_(count) {}
  bool next() override { return ++count_ <= k_last_count; }
  Label_position current() const override { return position_; }
  double get_offset() const override {
    return 0.5 + static_cast<double>(count_ / 2) * step_ * (count_ % 2 != 0 ? -1.0 : 1.0);
  }

 private:
  Label_position position_;
  double step_;
  std::int32_t count_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
