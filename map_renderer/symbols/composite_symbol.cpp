#include "map_renderer/symbols/composite_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Composite_symbol> Composite_symbol::create() {
  return std::make_shared<Composite_symbol>(Private_key());
}

Composite_symbol::Composite_symbol(Private_key)
    : Symbol_2D(Symbol_type::composite_symbol, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)) {}

Composite_symbol::~Composite_symbol() = default;

std::shared_ptr<Symbol> Composite_symbol::clone() const {
  auto copy = std::make_shared<Composite_symbol>(*this);
  for (auto& symbol : copy->symbols_) symbol = symbol->clone();
  return copy;
}

void Composite_symbol::add_symbol(const std::shared_ptr<Symbol>& symbol) {
  if (!symbol) return;
  symbols_.push_back(symbol);
  set_dirty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
