// Property and its holders: one stored value of a property set or of an
// override record. A holder is owned by exactly one holder record and
// destroyed with it; clone() makes an equal holder owned by the caller.
// Reference holders share their object, and their clone deep-copies it.
// No locks: one thread at a time per holder.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Marker;
class Marker_placement;
class Pattern;
class Symbol;

class Property {
 public:
  virtual ~Property() = default;
  /// A new holder of the same class with an equal value (a deep copy for
  /// reference holders), owned by the caller.
  virtual Property* clone() const = 0;

 protected:
  Property() = default;
  Property(const Property&) = default;
  Property& operator=(const Property&) = default;
};

/// A plain value: bool, int, Color_RGBA, double, std::string or
/// std::vector<double>.
template <typename T>
class Property_val final : public Property {
 public:
  explicit Property_val(T value) : value_(std::move(value)) {}
  Property* clone() const override { return new Property_val<T>(value_); }
  const T& get() const { return value_; }
  void set(T value) { value_ = std::move(value); }

 private:
  T value_;
};

// The deep copies behind Property_ref::clone, each defined with its class:
// the copy is a new shared object (a symbol's weak self-reference is set).
std::shared_ptr<Pattern> clone_shared(const Pattern& pattern);
std::shared_ptr<Marker> clone_shared(const Marker& marker);
std::shared_ptr<Symbol> clone_shared(const Symbol& symbol);
std::shared_ptr<Marker_placement> clone_shared(const Marker_placement& placement);

/// clone_shared of the object, or an empty pointer for an empty one.
template <typename T>
std::shared_ptr<T> clone_or_empty(const std::shared_ptr<T>& object) {
  return object ? clone_shared(*object) : std::shared_ptr<T>();
}

/// A shared pointer to a pattern, marker, symbol or marker placement (possibly
/// empty). The object is shared, not copied; clone() deep-copies it.
template <typename T>
class Property_ref final : public Property {
 public:
  explicit Property_ref(std::shared_ptr<T> value) : value_(std::move(value)) {}
  Property* clone() const override {
    return new Property_ref<T>(clone_or_empty(value_));
  }
  const std::shared_ptr<T>& get() const { return value_; }
  void set(std::shared_ptr<T> value) { value_ = std::move(value); }

 private:
  std::shared_ptr<T> value_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
