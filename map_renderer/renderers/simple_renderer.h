// Simple_renderer: one symbol for every graphic and row, with a label and a
// description for legends; renderer JSON of type "simple". Shared, without a
// lock (see Renderer).
#pragma once

#include <memory>
#include <string>

#include "map_renderer/renderers/renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Simple_renderer : public Renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // A renderer holding a new default simple marker symbol.
  static std::shared_ptr<Simple_renderer> create();

  explicit Simple_renderer(Private_key);
  // Holds a clone of the symbol, or the default simple marker for null.
  Simple_renderer(const std::shared_ptr<Symbol>& symbol, Private_key);
  // The base part, the texts and a clone of the symbol.
  Simple_renderer(const Simple_renderer& other);
  // The base part and the texts; a symbol of the same kind is assigned in
  // place (whoever shares it sees the change), another is cloned.
  Simple_renderer& operator=(const Simple_renderer& other);
  ~Simple_renderer() override;

  using Renderer::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  std::string to_JSON() const override;
  std::shared_ptr<Renderer> clone() const override;

  // The symbol, for every graphic (a null one included) and every row.
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const override;
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const override;
  Geometry::Envelope_2D get_symbol_envelope() const override;
  void get_symbols_(Symbols& symbols) const override;
  void query_symbols_(Symbols& symbols) override;

  const std::shared_ptr<Symbol>& symbol() const { return symbol_; }
  // Shares the symbol (no copy); null is ignored.
  void set_symbol(const std::shared_ptr<Symbol>& symbol);
  const std::string& label() const { return label_; }
  void set_label(const std::string& label) { label_ = label; }
  const std::string& description() const { return description_; }
  void set_description(const std::string& description) { description_ = description; }

 private:
  std::string description_;
  std::string label_;
  // Never null once the simple marker class is part of the engine.
  std::shared_ptr<Symbol> symbol_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
