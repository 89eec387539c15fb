// Composite_symbol: an ordered list of symbols drawn one on top of the other,
// first drawn first. The children are shared, never copied. Shared objects;
// one builder thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Composite_symbol : public Symbol_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Without children.
  static std::shared_ptr<Composite_symbol> create();
  explicit Composite_symbol(Private_key);
  ~Composite_symbol() override;
  Composite_symbol(const Composite_symbol&) = default;

  std::shared_ptr<Symbol> clone() const override;

  // Appends symbol and marks the composite dirty; a null symbol is ignored.
  void add_symbol(const std::shared_ptr<Symbol>& symbol);
  const std::vector<std::shared_ptr<Symbol>>& get_symbols() const { return symbols_; }

  // Draws through its children: no internal symbol of its own.
  void build_internal_symbol() override {}

 private:
  std::vector<std::shared_ptr<Symbol>> symbols_;  // never holds null
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
