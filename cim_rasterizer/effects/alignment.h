// Alignment: the property set (type 300, "Anchor") that aligns a layer's box
// on another layer's box, plus the offset the traversal computes for it. The
// offset is not a property: copy_to and clone leave it out, so a clone starts
// at (0, 0). Shared through std::shared_ptr by its layer; no locks.
#pragma once

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Alignment : public Property_set {
 public:
  /// A new, empty Alignment with offset (0, 0), owned by the caller.
  Property_set* create_instance() const override;

  void get_offset(double& x, double& y) const {
    x = offset_x_;
    y = offset_y_;
  }
  void set_offset(double x, double y) {
    offset_x_ = x;
    offset_y_ = y;
  }

 private:
  // Written by the traversal while it draws.
  double offset_x_ = 0.0;
  double offset_y_ = 0.0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
