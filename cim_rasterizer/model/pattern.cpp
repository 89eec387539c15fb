/*
 * Gives the pattern kinds their cloning, kind check and colour query, all built on the virtual
 * create_instance, copy_to and get_pattern_type.
 */
#include "cim_rasterizer/model/pattern.h"

#include <memory>
#include <stdexcept>

#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Pattern::~Pattern() = default;

Pattern* Pattern::clone() const {
  std::unique_ptr<Pattern> copy(create_instance());
  copy_to(*copy);
  return copy.release();
}

bool Pattern::get_color(Color_RGBA& color) const {
  if (get_pattern_type() != Pattern_type::solid)
    return false;
  // The kind test above is what makes this downcast valid; the call is Solid_pattern's getter
  // without arguments, not this method again.
  color = static_cast<const Solid_pattern&>(*this).get_color();
  return true;
}

void Pattern::check_same_kind_(const Pattern& target, const char* message) const {
  if (target.get_pattern_type() != get_pattern_type())
    throw std::invalid_argument(message);
}

std::shared_ptr<Pattern> clone_shared(const Pattern& pattern) { return std::shared_ptr<Pattern>(pattern.clone()); }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
