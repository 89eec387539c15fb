// Overrides: the property overrides a caller hands to the traversal with a
// symbol, each naming a layer or marker by identifier (empty: the whole
// symbol), a property code and the replacement value, which the record owns.
// Shared with the traversal, which may change it while drawing; no locks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Overrides {
 public:
  struct Override {
    std::string identifier;
    int property_code = 0;
    std::unique_ptr<Property> value;
  };

  Overrides() = default;
  Overrides(const Overrides&) = delete;
  Overrides& operator=(const Overrides&) = delete;

  /// The records, in order; their makers add and replace them directly.
  std::vector<Override>& get_overrides() { return overrides_; }
  const std::vector<Override>& get_overrides() const { return overrides_; }

  /// Appends to target a copy of every record, each value cloned (a record
  /// without a value is copied without one).
  void copy_to(Overrides& target) const;
  /// A new list holding copies of the records, owned by the caller.
  Overrides* clone() const;

 private:
  std::vector<Override> overrides_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
