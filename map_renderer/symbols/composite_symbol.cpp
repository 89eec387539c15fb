/*
 * Makes a group of symbols act as one: its extent, drawing and registration are answered by
 * walking symbols_ and combining what the children return. For CPU drawing, push_symbols gathers
 * the children's pairs, while for the GPU path the composite hands itself to
 * symbol_sequence_builder(). Children are told apart by symbol index, not by address. The loops
 * dereference each child without a test; this relies on add_symbol refusing null and on assignment
 * copying a list built under the same rule.
 */
#include "map_renderer/symbols/composite_symbol.h"

#include <algorithm>
#include <string>

#include "common/exception.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Composite_symbol> Composite_symbol::create() {
  return std::make_shared<Composite_symbol>(Private_key());
}

Composite_symbol::Composite_symbol(Private_key)
    : Symbol_2D(Symbol_type::composite_symbol, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)) {}

Composite_symbol::~Composite_symbol() = default;

// A source that is not a composite passes on just its Symbol_2D part, and the children already
// held here stay.
Composite_symbol& Composite_symbol::operator=(const Symbol& other) {
  if (const auto* same = dynamic_cast<const Composite_symbol*>(&other)) return operator=(*same);
  Symbol_2D::operator=(other);
  return *this;
}

Composite_symbol& Composite_symbol::operator=(const Composite_symbol& other) {
  if (this == &other) return *this;
  // The qualified call is essential: an unqualified one would dispatch virtually to the Symbol
  // overload above, which finds a composite and comes back here without end.
  Symbol_2D::operator=(static_cast<const Symbol&>(other));
  symbols_ = other.symbols_;
  return *this;
}

void Composite_symbol::from_JSON(const std::string&) {
  // The thrown object is a shared_ptr, so a handler has to catch
  // std::shared_ptr<Common::Exception>; one written for Common::Exception& does not match. The
  // throws below work the same way.
  throw std::make_shared<Common::Exception>(
      "compositeSymbol from JSON not implemented", 0,
      "virtual void Kaldo_pelltide::Map_renderer::Composite_symbol::from_JSON(const std::string&)");
}

void Composite_symbol::from_JSON(Common::JSON_parser&) {
  throw std::make_shared<Common::Exception>(
      "compositeSymbol from JSON not implemented", 0,
      "virtual void Kaldo_pelltide::Map_renderer::Composite_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)");
}

std::string Composite_symbol::to_JSON() const {
  throw std::make_shared<Common::Exception>(
      "compositeSymbol to JSON not implemented", 0,
      "virtual std::string Kaldo_pelltide::Map_renderer::Composite_symbol::to_JSON() const");
}

std::shared_ptr<Symbol> Composite_symbol::clone() const { return std::make_shared<Composite_symbol>(*this); }

void Composite_symbol::add_symbol(const std::shared_ptr<Symbol>& symbol) {
  if (!symbol) return;
  symbols_.push_back(symbol);
  set_dirty();
}

// A symbol added twice has two entries, and one call erases just the earlier one, so the other
// keeps drawing.
bool Composite_symbol::remove_symbol(int index) {
  const auto found = std::find_if(symbols_.begin(), symbols_.end(),
                                  [index](const std::shared_ptr<Symbol>& symbol) { return symbol->index() == index; });
  if (found == symbols_.end()) return false;
  symbols_.erase(found);
  set_dirty();
  return true;
}

// The pointer serves only to read an index: a different object with the same index removes the
// child too. Null gives false.
bool Composite_symbol::remove_symbol(const std::shared_ptr<Symbol>& symbol) {
  return symbol && remove_symbol(symbol->index());
}

// The result refers to the element inside symbols_, so adding or removing a child can leave it
// dangling; copy the pointer to keep it. The static empty pointer gives the not-found case
// something lasting to refer to.
const std::shared_ptr<Symbol>& Composite_symbol::query_symbol(int index) const {
  static const std::shared_ptr<Symbol> none;
  for (const auto& symbol : symbols_) {
    if (symbol->index() == index) return symbol;
  }
  return none;
}

Geometry::Envelope_2D Composite_symbol::get_inflate_envelope() {
  // A point at the anchor, not an empty box: the children widen it.
  Geometry::Envelope_2D envelope(0, 0, 0, 0);
  // Since the start is the origin, a lone child spanning x from 2 to 9 yields 0 to 9, not 2 to 9.
  for (const auto& symbol : symbols_) envelope.merge(symbol->get_inflate_envelope());
  return envelope;
}

bool Composite_symbol::get_unique_name_(std::string& name, int) const {
  name = "composite_symbol_" + std::to_string(index());
  return true;
}

void Composite_symbol::push_symbols(Symbol_overrides& out, float angle) {
  for (const auto& symbol : symbols_) {
    // A nested composite adds its own children at this point, so out ends up flat and in
    // depth-first order. Children that are not 2D symbols are skipped.
    if (auto* child = symbol->as_symbol_2d()) child->push_symbols(out, angle);
  }
}

bool Composite_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  bool all = true;
  // The call stands to the left of && on purpose: with all first, short-circuiting would skip the
  // remaining children after one failure. A child that is not a 2D symbol does not affect the
  // result.
  for (const auto& symbol : symbols_)
    if (auto* child = symbol->as_symbol_2d()) all = child->register_symbol(buffer) && all;
  return all;
}

bool Composite_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  bool all = true;
  for (const auto& symbol : symbols_)
    if (auto* child = symbol->as_symbol_2d()) all = child->unregister_symbol(buffer) && all;
  return all;
}

std::shared_ptr<Multi_sequence> Composite_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                   double world_width, double units_per_pixel,
                                                                   float angle, const Geometry::Point_2D& origin,
                                                                   const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, units_per_pixel, angle, origin,
                                                    graphic);
}

void Composite_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                                         double units_per_pixel, float angle,
                                                         const Geometry::Point_2D& origin,
                                                         const std::shared_ptr<Graphic>& graphic) const {
  symbol_sequence_builder().refresh_scale_dependent_sequences(*this, buffer, current, world_width, units_per_pixel,
                                                              angle, origin, graphic);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
