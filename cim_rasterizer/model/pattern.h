// Pattern: the abstract base of how an area or a stroke is painted (solid,
// hatch, marker, gradient, tiled, texture). Patterns are value holders with
// deep copy, held through std::shared_ptr by fill layers and strokes. No locks.
#pragma once

#include <cstdint>

#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// What get_pattern_type returns.
enum class Pattern_type : std::int32_t { solid = 0, hatch = 1, marker = 2, gradient = 3, tiled = 4, texture = 5 };

class Pattern {
 public:
  Pattern() = default;
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  virtual ~Pattern();

  /// A new default pattern of the same class, owned by the caller.
  virtual Pattern* create_instance() const = 0;
  /// Overwrites target, a pattern of the same kind, with this one (owned
  /// objects deep-copied). Throws std::invalid_argument "not a <kind>
  /// pattern" for another kind, target unchanged.
  virtual void copy_to(Pattern& target) const = 0;
  virtual Pattern_type get_pattern_type() const = 0;

  /// create_instance, then copy_to: a deep copy owned by the caller.
  Pattern* clone() const;
  /// For a solid pattern writes its colour and returns true; for every other
  /// kind returns false and leaves color untouched.
  bool get_color(Color_RGBA& color) const;

 protected:
  /// Throws std::invalid_argument with message unless target has this
  /// pattern's kind.
  void check_same_kind_(const Pattern& target, const char* message) const;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
