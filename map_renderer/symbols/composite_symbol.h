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

  Composite_symbol& operator=(const Symbol& other) override;
  // Root assignment and the same children (shared, not copied).
  Composite_symbol& operator=(const Composite_symbol& other);

  // A composite has no JSON form: both directions always throw.
  void from_JSON(const std::string& json) override;
  void from_JSON(Common::JSON_parser& parser) override;
  std::string to_JSON() const override;
  // The same index and the same children: a change to a child shows in both.
  std::shared_ptr<Symbol> clone() const override;

  // Appends symbol and marks the composite dirty; a null symbol is ignored.
  void add_symbol(const std::shared_ptr<Symbol>& symbol);
  // Removes the first child with that symbol index, marking the composite
  // dirty; false, with nothing changed, when no child has it.
  bool remove_symbol(int index);
  bool remove_symbol(const std::shared_ptr<Symbol>& symbol);
  // The first child with that symbol index, or an empty pointer.
  const std::shared_ptr<Symbol>& query_symbol(int index) const;
  const std::vector<std::shared_ptr<Symbol>>& get_symbols() const { return symbols_; }

  // The anchor point (0, 0, 0, 0) merged with every child's.
  Geometry::Envelope_2D get_inflate_envelope() override;
  // "composite_symbol_<index>".
  bool get_unique_name_(std::string& name, int variant) const override;
  // The children's drawing, in child order.
  void push_symbols(Symbol_overrides& out, float angle) override;

  // Draws through its children: no internal symbol of its own.
  void build_internal_symbol() override {}

  // Every child registers (all of them, also after one fails); true when
  // all did, and with no children. The same for unregistering.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // The children's sequences in one set, in child order: each renamed
  // "<name>_<composite index>_<child index>_<i>" so that children of one
  // kind never collide, and given the graphic's z order with a sub-order
  // running over all children. Never null.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Builds afresh and moves the new vertices into the current sequences
  // that are scale dependent; nothing when current is not.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

 private:
  std::vector<std::shared_ptr<Symbol>> symbols_;  // never holds null
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
