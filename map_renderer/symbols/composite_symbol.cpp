#include "map_renderer/symbols/composite_symbol.h"

#include <algorithm>
#include <string>

#include "common/exception.h"

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Composite_symbol> Composite_symbol::create() {
  return std::make_shared<Composite_symbol>(Private_key());
}

Composite_symbol::Composite_symbol(Private_key)
    : Symbol_2D(Symbol_type::composite_symbol, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)) {}

Composite_symbol::~Composite_symbol() = default;

Composite_symbol& Composite_symbol::operator=(const Symbol& other) {
  if (const auto* same = dynamic_cast<const Composite_symbol*>(&other)) return operator=(*same);
  Symbol_2D::operator=(other);
  return *this;
}

Composite_symbol& Composite_symbol::operator=(const Composite_symbol& other) {
  if (this == &other) return *this;
  Symbol_2D::operator=(static_cast<const Symbol&>(other));
  symbols_ = other.symbols_;
  return *this;
}

void Composite_symbol::from_JSON(const std::string&) {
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

bool Composite_symbol::remove_symbol(int index) {
  const auto found = std::find_if(symbols_.begin(), symbols_.end(),
                                  [index](const std::shared_ptr<Symbol>& symbol) { return symbol->index() == index; });
  if (found == symbols_.end()) return false;
  symbols_.erase(found);
  set_dirty();
  return true;
}

bool Composite_symbol::remove_symbol(const std::shared_ptr<Symbol>& symbol) {
  return symbol && remove_symbol(symbol->index());
}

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
  for (const auto& symbol : symbols_) envelope.merge(symbol->get_inflate_envelope());
  return envelope;
}

bool Composite_symbol::get_unique_name_(std::string& name, int) const {
  name = "composite_symbol_" + std::to_string(index());
  return true;
}

void Composite_symbol::push_symbols(Symbol_overrides& out, float angle) {
  for (const auto& symbol : symbols_) {
    if (auto* child = symbol->as_symbol_2d()) child->push_symbols(out, angle);
  }
}

bool Composite_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  bool all = true;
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
  auto result = Multi_sequence::create();
  short sub_order = 0;
  for (const auto& symbol : symbols_) {
    const auto* child = symbol->as_symbol_2d();
    if (!child) continue;
    const auto built = child->create_sequences(buffer, world_width, units_per_pixel, angle, origin, graphic);
    if (!built) continue;
    const std::string suffix = "_" + std::to_string(index_) + "_" + std::to_string(child->index()) + "_";
    const int count = built->count();
    for (int i = 0; i < count; ++i) {
      const auto& sequence = (*built)[i];
      if (graphic)
        sequence->change_z_order(Sequence::Z_order(graphic->draw_index(), graphic->id(), short(sub_order + i)));
      result->add_or_replace(Sequence_name(built->name(i).str() + suffix + std::to_string(i)), sequence);
    }
    sub_order = short(sub_order + count);
  }
  return result;
}

void Composite_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                                         double units_per_pixel, float angle,
                                                         const Geometry::Point_2D& origin,
                                                         const std::shared_ptr<Graphic>& graphic) const {
  if (!current || !current->scale_dependent()) return;
  const auto fresh = create_sequences(buffer, world_width, units_per_pixel, angle, origin, graphic);
  // A fresh build with fewer sequences fails the look-up with the set's own
  // "Index out of range", which the caller sees.
  const int count = current->count();
  for (int i = 0; i < count; ++i) {
    const Sequence_name& name = fresh->name(i);
    const auto target = (*current)[name];
    if (target && target->scale_dependent()) target->transfer_vertices((*fresh)[name]);
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
