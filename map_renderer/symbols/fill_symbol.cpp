/*
 * Keeps the two promises shared by area fills: scale dependence stays on, and copying a fill gives
 * the copy an outline of its own, whereas set_outline shares the caller's.
 */
#include "map_renderer/symbols/fill_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Fill_symbol::Fill_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color) : Symbol_2D(type, color) {
  scale_dependent_ = true;
}

Fill_symbol::Fill_symbol(const Fill_symbol& other) : Symbol_2D(other) { operator=(other); }

Fill_symbol::~Fill_symbol() = default;

Fill_symbol& Fill_symbol::operator=(const Symbol& other) { return assign_as_<Fill_symbol>(other); }

Fill_symbol& Fill_symbol::operator=(const Symbol_2D& other) { return operator=(static_cast<const Symbol&>(other)); }

Fill_symbol& Fill_symbol::operator=(const Fill_symbol& other) {
  if (this != &other) {
    Symbol_2D::operator=(static_cast<const Symbol_2D&>(other));
    // Cloned so that later edits to one fill's outline do not show in the other; clone() returns
    // the base type, hence the cast back.
    std::shared_ptr<Line_symbol> outline;
    if (other.outline_) outline = std::dynamic_pointer_cast<Line_symbol>(other.outline_->clone());
    outline_ = std::move(outline);
  }
  // Placed after the block so that it also holds on self-assignment and overrides whatever the
  // base assignment left.
  set_scale_dependent(true);
  return *this;
}

void Fill_symbol::set_outline(std::shared_ptr<Line_symbol> outline) {
  outline_ = std::move(outline);
  set_dirty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
